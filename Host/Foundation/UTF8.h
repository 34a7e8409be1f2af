// UTF-8 encoding and strict decoding, shared by every module that converts text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

// True for a Unicode scalar value (no surrogates, nothing past U+10FFFF).
bool IsScalarValue(char32_t c);

// Strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF); nothing when invalid.
std::optional<std::u32string> DecodeUTF8(std::string_view text);

// True for strict UTF-8, as DecodeUTF8 reads it.
bool IsUTF8(std::string_view text);
// The text with every byte that begins no strict UTF-8 sequence replaced by U+FFFD: what a store
// that holds only UTF-8 keeps of a name that is not (a file name is any bytes).
std::string ValidUTF8(std::string_view text);

// Nothing when a character is not a scalar value.
std::optional<std::string> EncodeUTF8(std::u32string_view text);

void AppendUTF8(std::string& out, char32_t c);

}  // namespace Foundation
