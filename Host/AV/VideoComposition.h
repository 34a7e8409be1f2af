// How the video tracks of a composition make one picture: instructions over time ranges, each with
// layers (opacity and transform, set or ramped; the first layer on top), a render size and a frame
// duration. Instructions that overlap are all drawn, later ones over earlier ones.
#pragma once

#include <cstdint>
#include <vector>

#include "Host/Graphics/Geometry.h"
#include "Host/AV/Time.h"

namespace AV {

class VideoCompositionLayerInstruction {
 public:
  explicit VideoCompositionLayerInstruction(int64_t trackID = 0) : trackID_(trackID) {}

  int64_t TrackID() const { return trackID_; }

  // From `time` until the next setting.
  void SetOpacityAtTime(float opacity, const Time& time);
  void SetTransformAtTime(const Graphics::AffineTransform& transform, const Time& time);
  // Linear over the range: the start value before it (back to the previous setting), the end
  // value after it.
  void SetOpacityRamp(float startOpacity, float endOpacity, const TimeRange& range);
  void SetTransformRamp(const Graphics::AffineTransform& start, const Graphics::AffineTransform& end,
                        const TimeRange& range);

  // Opacity 1 and the identity where nothing is set.
  float OpacityAt(const Time& time) const;
  Graphics::AffineTransform TransformAt(const Time& time) const;

 private:
  template <class V>
  struct Key {
    double start = 0, end = 0;
    V from{}, to{};
  };
  template <class V>
  static void Insert(std::vector<Key<V>>& keys, Key<V> key);
  template <class V, class Lerp>
  static V ValueAt(const std::vector<Key<V>>& keys, double t, V none, Lerp lerp);

  int64_t trackID_;
  std::vector<Key<float>> opacity_;
  std::vector<Key<Graphics::AffineTransform>> transform_;
};

struct VideoCompositionInstruction {
  TimeRange timeRange;
  bool enablePostProcessing = true;
  std::vector<VideoCompositionLayerInstruction> layerInstructions;  // first on top
};

struct VideoComposition {
  Graphics::Size renderSize{};
  Time frameDuration = Time(1, 30);
  float renderScale = 1.0f;
  std::vector<VideoCompositionInstruction> instructions;

  // The instructions that draw at `time`, in drawing order (the earliest first).
  std::vector<const VideoCompositionInstruction*> InstructionsAt(const Time& time) const;
};

}  // namespace AV
