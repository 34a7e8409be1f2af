// Bytes to the archives' hexadecimal text (low nibble first) and back.
#include "Components/REZEngine/REZEngine/HexText.h"

namespace REZEngine {
namespace {

// Converts between bytes and hex text in which each byte's low digit comes first. CountHexPairs
// gives a buffer size for a text, and HexToBytes then fills that buffer, skipping white space even
// between the two digits of a byte.
bool IsHexSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int NibbleOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string BytesToHex(const uint8_t* bytes, int32_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  if (count <= 0) return text;
  text.reserve(static_cast<size_t>(count) * 2);
  for (int32_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] & 0x0F];
    text += kDigits[bytes[i] >> 4];
  }
  return text;
}

int32_t CountHexPairs(std::string_view text) {
  if (text.empty() || text.size() % 2 != 0) return 0;
  for (char c : text) {
    if (NibbleOf(c) < 0 && !IsHexSpace(c)) return 0;
  }
  // White space counts too, so this is an upper bound: "A5 0" gives 2 though only one byte can be
  // decoded.
  return static_cast<int32_t>(text.size() / 2);
}

bool HexToBytes(std::string_view text, uint8_t* buffer, int32_t count, int32_t* decoded) {
  size_t at = 0;
  int32_t done = 0;
  auto skipSpace = [&] {
    while (at < text.size() && IsHexSpace(text[at])) ++at;
  };
  bool result = true;
  while (done < count) {
    skipSpace();
    if (at >= text.size()) {
      result = done > 0;
      break;
    }
    int low = NibbleOf(text[at]);
    // Fails even after good bytes; those stay in the buffer and are counted in `decoded`.
    if (low < 0) {
      result = false;
      break;
    }
    ++at;
    skipSpace();
    int high = at < text.size() ? NibbleOf(text[at]) : -1;
    // A low digit without its partner is dropped: "F1A" yields 0x1F and true, "A" alone false.
    if (high < 0) {
      result = done > 0;
      break;
    }
    ++at;
    buffer[done++] = static_cast<uint8_t>(high * 16 + low);
  }
  if (decoded) *decoded = done;
  return result;
}

}  // namespace REZEngine
