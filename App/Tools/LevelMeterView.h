// The microphone's input level in the voice-over overlay: a row of 16 segments over -55 to +5 dB,
// lit up to the average, the peak's segment lit, the rest dim; green, then yellow from -20 dB,
// red from 0 dB.
#pragma once

#include <vector>

#include "Host/UI/UIView.h"

namespace Tools {

class LevelMeterView : public UI::UIView {
 public:
  explicit LevelMeterView(const UI::Rect& frame = UI::Rect());

  // Decibels as the recorder reports them (-160 for silence); equal values draw nothing new.
  void updateLevelsWithAverage(float average, float peak);
  void drawRect(Graphics::Context& context, const UI::Rect& rect) override;

  float average() const { return average_; }
  float peak() const { return peak_; }
  // The segments' state as drawn: lit or dim, left to right.
  std::vector<bool> litSegments() const;
  // The rectangle of segment i in the view's bounds.
  UI::Rect segmentRect(int i) const;
  // Redraws asked for by level changes.
  int redrawCount() const { return redrawCount_; }

  static constexpr float kDbMin = -55, kDbMax = 5, kDbYellow = -20, kDbRed = 0;
  static constexpr int kDivisions = 16;
  static constexpr float kDbPerDivision = (kDbMax - kDbMin) * 0.0625f;
  static constexpr int kDivisionYellow = static_cast<int>((kDbYellow - kDbMin) / kDbPerDivision);
  static constexpr int kDivisionRed = static_cast<int>((kDbRed - kDbMin) / kDbPerDivision);

 private:
  int segmentOf(float db) const;
  float average_ = kDbMin;
  float peak_ = kDbMax;
  int redrawCount_ = 0;
};

}  // namespace Tools
