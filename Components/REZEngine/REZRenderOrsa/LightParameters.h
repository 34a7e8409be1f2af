// The light routines of the handlers of the scene and of geometries: whether a light below an
// object changed, and the copy of its lights into the four light slots of the object's node (or
// of the render-engine scene).
#pragma once

#include <memory>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZRenderOrsa {

class RenderOrsa;

// The render engine's light slots: "lights[0]." to "lights[3].".
constexpr int32_t kLightSlotCount = 4;

// Any light connected below the object has changed calculated values.
bool AnyLightChanged(const std::shared_ptr<REZEngine::Object>& object);
// `force` resends every light's kind; `keepSlot0` leaves slot 0 to the scene's default light.
// False only when the object has no lights and nothing is forced.
bool SetLightParameters(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object, bool force,
                        bool keepSlot0);

}  // namespace REZRenderOrsa
