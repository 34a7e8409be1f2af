// The 128-bit key of a rasterised glyph: ordered as one unsigned number, printed high half first.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

namespace REZEngine {

struct ShapeID2 {
  uint64_t low = 0;  // first in memory
  uint64_t high = 0;

  friend bool operator==(const ShapeID2&, const ShapeID2&) = default;
  friend bool operator<(const ShapeID2& a, const ShapeID2& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  }
  friend bool operator!=(const ShapeID2& a, const ShapeID2& b) { return !(a == b); }
  friend bool operator>(const ShapeID2& a, const ShapeID2& b) { return b < a; }

  // "0X0000000000000000-0X00000000000000AB" style: each half as "%#.16" PRIX64.
  std::string ToString() const {
    char text[64];
    std::snprintf(text, sizeof text, "%#.16" PRIX64 "-%#.16" PRIX64, high, low);
    return text;
  }
};

}  // namespace REZEngine
