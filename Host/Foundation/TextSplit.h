// Splitting a text into fields at separator characters: lists of names, "key=value" items,
// path components.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

// Every character of `separators` ends a field; empty fields are kept, so there is always one
// field more than separators: "" -> {""}, "a,,b;" with ",;" -> {"a", "", "b", ""}.
std::vector<std::string> SplitText(std::string_view text, std::string_view separators);

}  // namespace Foundation
