// UTF-8 encoding and strict decoding.
#include "Host/Foundation/UTF8.h"

namespace Foundation {

// Text is converted between UTF-8 bytes and code points under one set of rules. DecodeUTF8, IsUTF8
// and ValidUTF8 walk the bytes through the same DecodeOne, so they agree on what is valid; they
// differ in what they do when it returns 0. In the other direction EncodeUTF8 checks each
// character and AppendUTF8 writes its bytes.
bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

namespace {

// The one strict UTF-8 sequence at `at`: its value and length, or 0 when none begins there.
size_t DecodeOne(std::string_view text, size_t at, char32_t& c) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  } else {
    // These bytes cannot lead: 80 to BF only continue a sequence, C0 and C1 would start overlong
    // forms, and F5 and up would pass U+10FFFF.
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end when the text stops inside
  // a sequence.
  if (at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    c = (c << 6) | (next & 0x3F);
  }
  // The least value that needs each length, indexed by length. E0 80 80 decodes to 0, below 0x800,
  // and is refused as overlong.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || !IsScalarValue(c)) return 0;
  return length;
}

}  // namespace

// Decodes strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
std::optional<std::u32string> DecodeUTF8(std::string_view text) {
  std::u32string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t length = DecodeOne(text, i, c);
    if (length == 0) return std::nullopt;
    result += c;
    i += length;
  }
  return result;
}

bool IsUTF8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t length = DecodeOne(text, i, c);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string ValidUTF8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t length = DecodeOne(text, i, c);
    if (length == 0) {
      AppendUTF8(valid, 0xFFFD);
      // Only one byte is skipped, so a valid character right after a broken sequence survives: E2
      // 82 41 becomes two U+FFFD and "A".
      ++i;
    } else {
      valid.append(text.substr(i, length));
      i += length;
    }
  }
  return valid;
}

// Does not check `c`: callers must pass a scalar value, as EncodeUTF8 makes sure of.
void AppendUTF8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<std::string> EncodeUTF8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (!IsScalarValue(c)) return std::nullopt;
    AppendUTF8(out, c);
  }
  return out;
}

}  // namespace Foundation
