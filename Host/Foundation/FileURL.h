// Percent escapes, and file URLs as the desktop hands files to a program: the path's bytes
// escaped, so that a name with "#", "?", "%", blanks or non-ASCII letters reads back as the same name.
#pragma once

#include <string>
#include <string_view>

namespace Foundation {

// "file://" and the absolute path with every byte escaped but the unreserved ones and "/".
std::string FileURLForPath(std::string_view absolutePath);

// The text with every byte "%XX"-escaped but ASCII letters, digits and the bytes of `kept`.
std::string PercentEscape(std::string_view text, std::string_view kept);

// Undoes %XX escapes; a "%" not followed by two hex digits stays as it is.
std::string DecodePercentEscapes(std::string_view text);

}  // namespace Foundation
