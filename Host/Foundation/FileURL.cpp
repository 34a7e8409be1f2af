// Percent escapes of file URLs.
#include "Host/Foundation/FileURL.h"

namespace Foundation {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string PercentEscape(std::string_view text, std::string_view kept) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (unsigned char c : text) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // Bytes from 0x80 up are escaped even when `kept` holds them, so a UTF-8 "é" becomes "%C3%A9"
    // and the result is plain ASCII.
    if (alnum || (c < 0x80 && kept.find(static_cast<char>(c)) != std::string_view::npos)) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  return escaped;
}

std::string FileURLForPath(std::string_view absolutePath) { return "file://" + PercentEscape(absolutePath, "-._~/"); }

std::string DecodePercentEscapes(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a "%" or "%4" at its end is copied as it stands.
    // With "%2F" the digits 2 and 15 give 2 * 16 + 15 = 47, a "/". Decoded bytes are not looked at
    // again: "%2541" yields "%41", not "A".
    const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (high >= 0 && low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace Foundation
