// Splitting at any of a set of separator characters.
#include "Host/Foundation/TextSplit.h"

namespace Foundation {

std::vector<std::string> SplitText(std::string_view text, std::string_view separators) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t end = text.find_first_of(separators, start);
    fields.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

}  // namespace Foundation
