// The type-safe printf-style formatter with the object placeholder "%@".
#include "Host/Foundation/Format.h"

#include "Host/Foundation/UTF8.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace Foundation {

// Turns a format text and a list of typed arguments into a string. FormatWithArgs walks the format
// byte by byte, parses each conversion into flags, width and precision, and picks its argument by
// order or by position. The argument's kind then decides the route: numbers go through
// AppendNumber and snprintf, text goes through Describe and AppendText. Length modifiers are
// skipped, because a FormatArg already knows its type and numbers are widened to 64 bits or double
// before printing.
FormatArg& FormatArg::operator=(const FormatArg& other) {
  if (this == &other) return *this;
  kind_ = other.kind_;
  // The union's members share the same eight bytes, so copying them raw carries over whichever one
  // kind_ makes current.
  std::memcpy(static_cast<void*>(&signed_), &other.signed_, sizeof(signed_));
  owned_ = other.owned_;
  // A copy that owns its text must view its own buffer, since a view of the other object's buffer
  // would dangle once that object is gone.
  text_ = other.owned_.empty() ? other.text_ : std::string_view(owned_);
  return *this;
}

int64_t FormatArg::AsSigned() const {
  switch (kind_) {
    case Kind::Signed:
    case Kind::Boolean:
    case Kind::Character: return signed_;
    case Kind::Unsigned: return static_cast<int64_t>(unsigned_);
    case Kind::Floating: return static_cast<int64_t>(floating_);
    case Kind::Pointer: return static_cast<int64_t>(reinterpret_cast<uintptr_t>(pointer_));
    case Kind::Text: return 0;
  }
  return 0;
}

// Negative values wrap to 64 bits, so -1 under "%x" prints sixteen f digits whatever the width of
// the original integer type.
uint64_t FormatArg::AsUnsigned() const {
  if (kind_ == Kind::Unsigned) return unsigned_;
  return static_cast<uint64_t>(AsSigned());
}

double FormatArg::AsDouble() const {
  switch (kind_) {
    case Kind::Floating: return floating_;
    // Converted directly, because going through AsSigned would turn values of 2^63 and above
    // negative.
    case Kind::Unsigned: return static_cast<double>(unsigned_);
    case Kind::Text: return 0.0;
    default: return static_cast<double>(AsSigned());
  }
}

std::string FormatArg::Describe() const {
  char buffer[64];
  switch (kind_) {
    case Kind::Text: return std::string(text_);
    case Kind::Signed:
    case Kind::Boolean: std::snprintf(buffer, sizeof buffer, "%" PRId64, signed_); break;
    case Kind::Unsigned: std::snprintf(buffer, sizeof buffer, "%" PRIu64, unsigned_); break;
    // Fifteen significant digits hide binary rounding noise: 0.1 gives "0.1", not
    // "0.10000000000000001".
    case Kind::Floating: std::snprintf(buffer, sizeof buffer, "%.15g", floating_); break;
    case Kind::Character: {
      std::string out;
      AppendUTF8(out, static_cast<char32_t>(signed_));
      return out;
    }
    case Kind::Pointer:
      if (!pointer_) return "(null)";
      std::snprintf(buffer, sizeof buffer, "%p", pointer_);
      break;
  }
  return buffer;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends `text` padded to the conversion's width and cut to its precision, as "%s" would.
void AppendText(std::string& out, std::string_view text, const std::string& flags, int width,
                int precision) {
  // Width and precision count bytes, and a negative precision means no cut. "abcdef" with width 5
  // and precision 3 becomes "abc" after two spaces.
  if (precision >= 0 && static_cast<size_t>(precision) < text.size()) text = text.substr(0, precision);
  size_t pad = width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
  bool left = flags.find('-') != std::string::npos;
  if (!left) out.append(pad, ' ');
  out.append(text);
  if (left) out.append(pad, ' ');
}

// The spec must end in a conversion that fits T exactly, since snprintf cannot check it: "ll"
// forms go with long long types, floating forms with double.
template <class T>
void AppendNumber(std::string& out, const std::string& spec, T value) {
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
  if (n < 0) return;
  // snprintf's count leaves out the terminating zero, so a result of exactly 512 bytes has been
  // cut and must take the longer route below.
  if (static_cast<size_t>(n) < sizeof buffer) {
    out.append(buffer, n);
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), spec.c_str(), value);
  out.append(big.data(), n);
}

}  // namespace

std::string FormatWithArgs(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  size_t nextArg = 0;
  // Every argument lookup goes through this bounds check, so a format that asks for more arguments
  // than it was given gets null.
  auto take = [&](size_t index) -> const FormatArg* {
    return index < args.size() ? &args[index] : nullptr;
  };

  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    size_t start = i++;
    if (i >= format.size()) {
      out += '%';
      break;
    }
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    // Positional argument "n$".
    std::optional<size_t> position;
    {
      // Looks ahead without moving i, because digits may turn out to be a width: "%2$@" selects
      // index 1, while "%12d" leaves the 12 for the width step.
      size_t j = i;
      size_t n = 0;
      while (j < format.size() && IsDigit(format[j])) n = n * 10 + (format[j++] - '0');
      if (j > i && j < format.size() && format[j] == '$' && n > 0) {
        position = n - 1;
        i = j + 1;
      }
    }
    std::string flags;
    while (i < format.size() && std::strchr("-+ #0'", format[i])) flags += format[i++];
    int width = -1;
    if (i < format.size() && format[i] == '*') {
      const FormatArg* w = take(nextArg++);
      width = w ? static_cast<int>(w->AsSigned()) : -1;
      // A negative "*" width means left-aligned, as in printf: -8 becomes the flag "-" with width
      // 8.
      if (width < 0 && w) {
        flags += '-';
        width = -width;
      }
      ++i;
    } else if (i < format.size() && IsDigit(format[i])) {
      width = 0;
      while (i < format.size() && IsDigit(format[i])) width = width * 10 + (format[i++] - '0');
    }
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      precision = 0;
      if (i < format.size() && format[i] == '*') {
        const FormatArg* p = take(nextArg++);
        // A negative or missing "*" precision counts as none given, whereas a bare "." means 0.
        precision = p ? static_cast<int>(p->AsSigned()) : -1;
        ++i;
      } else {
        while (i < format.size() && IsDigit(format[i])) precision = precision * 10 + (format[i++] - '0');
      }
    }
    while (i < format.size() && std::strchr("hlLqjzt", format[i])) ++i;
    if (i >= format.size()) {
      out.append(format.substr(start));
      break;
    }
    char conversion = format[i];
    // The caps bound how much padding or how many digits one conversion can produce.
    if (width > 4096) width = 4096;
    if (precision > 4096) precision = 4096;

    // The spec is rebuilt from the parsed parts, so position, "*" and length modifiers never reach
    // snprintf.
    std::string spec = "%" + flags;
    if (width >= 0) spec += std::to_string(width);
    if (precision >= 0) spec += "." + std::to_string(precision);

    if (conversion == 'n') continue;  // never writes through an argument
    const FormatArg* arg = take(position ? *position : nextArg);
    // Positional conversions leave the running index alone: in "%2$@ %@" the second conversion
    // takes the first argument.
    if (!position) ++nextArg;
    if (!arg) continue;

    switch (conversion) {
      case 'd':
      case 'i':
        if (arg->kind() == FormatArg::Kind::Text) {
          // Passing -1 drops the precision, so an empty optional under "%.2f" still shows the
          // whole "(null)". Optionals holding a number also arrive here as text.
          AppendText(out, arg->Describe(), flags, width, -1);
        } else if (arg->kind() == FormatArg::Kind::Unsigned) {
          // Unsigned values keep their own conversion, or those above the signed 64-bit maximum
          // would print as negative.
          AppendNumber(out, spec + "llu", static_cast<unsigned long long>(arg->AsUnsigned()));
        } else {
          AppendNumber(out, spec + "lld", static_cast<long long>(arg->AsSigned()));
        }
        break;
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        if (arg->kind() == FormatArg::Kind::Text) {
          AppendText(out, arg->Describe(), flags, width, -1);
        } else {
          AppendNumber(out, spec + "ll" + conversion, static_cast<unsigned long long>(arg->AsUnsigned()));
        }
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (arg->kind() == FormatArg::Kind::Text) {
          AppendText(out, arg->Describe(), flags, width, -1);
        } else {
          AppendNumber(out, spec + conversion, arg->AsDouble());
        }
        break;
      case 'c':
      case 'C':
        if (arg->kind() == FormatArg::Kind::Text) {
          AppendText(out, arg->Describe(), flags, width, -1);
        } else {
          // A number becomes a character by its code point: 65 prints "A".
          AppendText(out, FormatArg(static_cast<char32_t>(arg->AsUnsigned())).Describe(), flags, width, -1);
        }
        break;
      case 'p':
        // AsPointer is null for every other kind, so a non-pointer argument prints "(null)".
        AppendText(out, FormatArg(arg->AsPointer()).Describe(), flags, width, -1);
        break;
      case 's':
      case 'S':
      case '@':
        AppendText(out, arg->Describe(), flags, width, precision);
        break;
      // The argument is already used up here, so a following unpositioned conversion takes the one
      // after it.
      default:
        // Unknown conversion: keep the text as it stands.
        out.append(format.substr(start, i - start + 1));
        break;
    }
  }
  return out;
}

}  // namespace Foundation
