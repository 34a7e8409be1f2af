// The text layer's interface, as far as the engine core uses it: which font and look objects
// the letters of a text refer to (traversers that follow references list them too). The text
// layer itself, with the rest of its editing interface, is one of the standard objects.
#pragma once

#include <cstdint>
#include <string>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZEngine {

class ITextLayer : public ObjectInterface {
 public:
  // The distinct font objects the letters use; an index at or beyond the count answers the
  // layer's current font.
  virtual int32_t GetFontCount() = 0;
  virtual int32_t GetFontID(int32_t index) = 0;
  // The same for the look objects.
  virtual int32_t GetLookCount() = 0;
  virtual int32_t GetLookID(int32_t index) = 0;
  // Whether any letter, or the layer's current choice, uses the font (look) object.
  virtual bool IsFontInUse(int32_t fontID) = 0;
  virtual bool IsLookInUse(int32_t lookID) = 0;
  // Replaces the whole text by `text` (UTF-8), keeping the look of the old letters as far as it
  // can; false when nothing was replaced.
  virtual bool ReplaceText(const std::string& text) = 0;
};

}  // namespace REZEngine
