// Small helpers shared by the text layer's source files: parameter access, live objects, the
// scene size a layer lays out for, justification offsets and the trace categories.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/Segment.h"
#include "Components/REZEngine/REZProvider/TextProviderRaster/ITextProvider2.h"
#include "Components/REZEngine/REZObjectsStandard/Scene.h"

namespace REZObjectsStandard::TextLayerParts {

constexpr int32_t kLogNoGlyphCache = 37;
constexpr int32_t kLogTextMaterial = 58;
constexpr int32_t kLogTextFrame = 61;
constexpr int32_t kLogTextBuild = 62;
constexpr int32_t kLogTextFont = 65;

// The one channel of the glyph cache: every glyph of every detail is placed there.
constexpr int32_t kGlyphAtlasChannel = 0;

inline REZEngine::Parameter& Parm(REZEngine::Object& object, const char* name) {
  return object.GetParameterList().FindParameter(name);
}
inline REZEngine::Value Calc(REZEngine::Object& object, const char* name) { return Parm(object, name).GetCalcValue(); }
inline REZEngine::Value Stored(REZEngine::Object& object, const char* name) { return Parm(object, name).GetValue(); }

// The object while it is part of its graph; null once it was destroyed.
template <class T>
std::shared_ptr<T> Alive(const std::weak_ptr<T>& weak) {
  std::shared_ptr<T> object = weak.lock();
  return object && !object->IsDestroyed() ? object : nullptr;
}

inline void SetSegmentValue(REZEngine::Segment& segment, int32_t index, double value) {
  segment.GetParameterList().GetParameter(index).SetValue(REZEngine::Value(value));
}
inline void SetSegmentCalc(REZEngine::Segment& segment, int32_t index, const REZEngine::Value& value) {
  segment.GetParameterList().GetParameter(index).SetCalcValue(value);
}

// Letters with a glyph to draw, and (as ever) the glyph index 32.
inline bool HasDetails(const REZEngine::TextLetterInfo2& letter) {
  return letter.letter.code == 32 || !letter.isSeparator;
}

struct SceneSize {
  int32_t width = 720;
  int32_t height = 480;
  double pixelAspect = 1.0;
};

// The scene's calculated size, each side truncated and kept within 1 to the layer's largest
// side, and a pixel aspect that is finite and positive (else 1).
inline SceneSize CalculatedSceneSize(REZEngine::Object& scene) {
  const auto side = [](double value) {
    if (!(value >= 1.0)) return int32_t{1};
    return static_cast<int32_t>(std::min(value, static_cast<double>(Scene::MaxSceneSide)));
  };
  SceneSize size;
  size.width = side(Calc(scene, "SceneWidth").AsDouble());
  size.height = side(Calc(scene, "SceneHeight").AsDouble());
  const double aspect = Calc(scene, "ScenePixelAspect").AsDouble();
  size.pixelAspect = std::isfinite(aspect) && aspect > 0.0 ? aspect : 1.0;
  return size;
}

// Where the layer's anchor sits for its stored justification, in text extents.
inline double HorizontalJustifyOffset(REZEngine::Object& layer, double width) {
  const std::string justify = Stored(layer, "JustifyHorizontal").AsString();
  return justify == "tjhRight" ? -width : justify == "tjhCenter" ? 0.0 : width;
}
inline double VerticalJustifyOffset(REZEngine::Object& layer, double height) {
  const std::string justify = Stored(layer, "JustifyVertical").AsString();
  return justify == "tjvTop" ? -height : justify == "tjvCenter" ? 0.0 : height;
}

}  // namespace REZObjectsStandard::TextLayerParts
