// The interface through which a scene carries an embedded icon picture.
#pragma once

#include <cstdint>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZEngine {

class IEmbeddedIcons : public ObjectInterface {
 public:
  // False, leaving no icon, for a size the scene does not keep.
  virtual bool SetIcon(int32_t size, const uint8_t* data) = 0;
  virtual bool ClearIcon() = 0;
  virtual int32_t GetIconSize() = 0;
  // Owned by the scene; null when there is no icon.
  virtual const uint8_t* GetIconData() = 0;
};

}  // namespace REZEngine
