// The scene text of a new pan-and-zoom clip with every motion-curve key made linear.
#pragma once

#include <optional>
#include <string>

namespace Editor {

// Every "rezCurveKey" element gets Type="cktLinear", over a Type it already has; the rest of the
// scene is kept. Nothing when the text is no well-formed scene.
std::optional<std::string> WithLinearCurveKeys(const std::string& sceneXML);

}  // namespace Editor
