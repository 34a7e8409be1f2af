// Bytes as hexadecimal text in archives: two upper-case digits per byte, the LOW nibble first
// (0x1F, 0xA0, 0x05 are written F10A50).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace REZEngine {

std::string BytesToHex(const uint8_t* bytes, int32_t count);

// The number of byte pairs of a text made only of hex digits and white space, counted as half
// its length; 0 when another character occurs or the length is odd.
int32_t CountHexPairs(std::string_view text);

// Decodes up to `count` bytes, skipping white space; `decoded` receives how many were decoded.
// False when a low nibble is not a hex digit, or when nothing was decoded.
bool HexToBytes(std::string_view text, uint8_t* buffer, int32_t count, int32_t* decoded = nullptr);

}  // namespace REZEngine
