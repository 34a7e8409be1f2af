// Layer settings of the video composition and their values over time.
#include "Host/AV/VideoComposition.h"

#include <algorithm>

namespace AV {

// Keeps opacity and transform settings as keys sorted by start time, and reads a value back for a
// time. The setters turn a single setting or a ramp into one key and hand it to Insert; OpacityAt
// and TransformAt walk the sorted keys through ValueAt, which relies on that order to stop early.
// InstructionsAt is separate: it picks the instructions whose range holds a time, for the caller
// to draw.
template <class V>
void VideoCompositionLayerInstruction::Insert(std::vector<Key<V>>& keys, Key<V> key) {
  // upper_bound places a key after those with an equal start, so of two settings at the same time
  // the one made last is read last and wins.
  auto at = std::upper_bound(keys.begin(), keys.end(), key.start,
                             [](double t, const Key<V>& k) { return t < k.start; });
  keys.insert(at, key);
}

template <class V, class Lerp>
V VideoCompositionLayerInstruction::ValueAt(const std::vector<Key<V>>& keys, double t, V none, Lerp lerp) {
  if (keys.empty()) return none;
  // Before the first setting: its start value.
  V value = keys.front().from;
  for (const Key<V>& k : keys) {
    // Relies on the sorted order: no later key can have started either.
    if (k.start > t) break;
    // A ramp from 0 to 1 over 2 s to 4 s gives f = 0.5 at 3 s. A single setting has start equal to
    // end, so it skips this and only leaves its value below.
    if (t < k.end && k.end > k.start) return lerp(k.from, k.to, (t - k.start) / (k.end - k.start));
    value = k.to;
  }
  return value;
}

void VideoCompositionLayerInstruction::SetOpacityAtTime(float opacity, const Time& time) {
  // An invalid time leaves the list as it was.
  if (time.IsValid()) Insert(opacity_, Key<float>{time.Seconds(), time.Seconds(), opacity, opacity});
}

void VideoCompositionLayerInstruction::SetTransformAtTime(const Graphics::AffineTransform& transform,
                                                          const Time& time) {
  if (time.IsValid()) {
    Insert(transform_, Key<Graphics::AffineTransform>{time.Seconds(), time.Seconds(), transform, transform});
  }
}

void VideoCompositionLayerInstruction::SetOpacityRamp(float startOpacity, float endOpacity, const TimeRange& range) {
  if (range.IsValid()) {
    Insert(opacity_, Key<float>{range.start.Seconds(), range.End().Seconds(), startOpacity, endOpacity});
  }
}

void VideoCompositionLayerInstruction::SetTransformRamp(const Graphics::AffineTransform& start,
                                                        const Graphics::AffineTransform& end, const TimeRange& range) {
  if (range.IsValid()) {
    Insert(transform_, Key<Graphics::AffineTransform>{range.start.Seconds(), range.End().Seconds(), start, end});
  }
}

float VideoCompositionLayerInstruction::OpacityAt(const Time& time) const {
  return ValueAt(opacity_, time.Seconds(), 1.0f,
                 [](float a, float b, double f) { return static_cast<float>(a + (b - a) * f); });
}

Graphics::AffineTransform VideoCompositionLayerInstruction::TransformAt(const Time& time) const {
  return ValueAt(transform_, time.Seconds(), Graphics::AffineTransform{},
                 [](const Graphics::AffineTransform& a, const Graphics::AffineTransform& b, double f) {
                   // The six entries are mixed one by one, so a ramp between two rotations does
                   // not keep the picture's size on the way.
                   auto mix = [f](double x, double y) { return x + (y - x) * f; };
                   return Graphics::AffineTransform{mix(a.a, b.a), mix(a.b, b.b),   mix(a.c, b.c),
                                                    mix(a.d, b.d), mix(a.tx, b.tx), mix(a.ty, b.ty)};
                 });
}

std::vector<const VideoCompositionInstruction*> VideoComposition::InstructionsAt(const Time& time) const {
  std::vector<const VideoCompositionInstruction*> out;
  for (const VideoCompositionInstruction& instruction : instructions) {
    // The pointers lead into `instructions` and last only until that vector changes. The order is
    // that of the list, not of start times.
    if (!instruction.timeRange.IsEmpty() && instruction.timeRange.Contains(time)) out.push_back(&instruction);
  }
  return out;
}

}  // namespace AV
