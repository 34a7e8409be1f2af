// Formatting one settings value.
#include "App/Projects/SettingsValueText.h"

#include <cctype>

#include "Host/Foundation/Format.h"
#include "Host/Foundation/Locale.h"

namespace Projects {

// Formats the value, then replaces each point standing between two digits with the locale's
// separator, so points in the format's own wording stay. With a comma as separator, "1.5 sec."
// becomes "1,5 sec.".
std::string SettingsValueText(const std::string& format, double value) {
  const std::string text = Foundation::FormatLocalised(format, value);
  const std::string decimal = Foundation::Locale::Current().DecimalSeparator();
  if (decimal == ".") return text;
  // Only a point between two digits is the number's.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The index tests come first, so no neighbour is read outside the text; the casts keep
    // negative chars from reaching isdigit.
    const bool numberPoint = text[i] == '.' && i > 0 && i + 1 < text.size() &&
                             std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
                             std::isdigit(static_cast<unsigned char>(text[i + 1]));
    if (numberPoint) {
      out += decimal;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace Projects
