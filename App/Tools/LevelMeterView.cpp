// The level meter's segments.
#include "App/Tools/LevelMeterView.h"

#include <algorithm>
#include <cmath>

#include "Host/Graphics/Context.h"

namespace Tools {

LevelMeterView::LevelMeterView(const UI::Rect& frame) : UI::UIView(frame) {
  setBackgroundColor(UI::Color::Clear());
  setOpaque(false);
}

// The comparison is exact, so the slightest change in either value asks for a redraw and counts as
// one.
void LevelMeterView::updateLevelsWithAverage(float average, float peak) {
  if (average == average_ && peak == peak_) return;
  average_ = average;
  peak_ = peak;
  ++redrawCount_;
  setNeedsDisplay();
}

// Cut toward zero after the limit: a level less than one segment below the scale still gives 0,
// a lower one a negative index that matches no segment.
int LevelMeterView::segmentOf(float db) const {
  // One segment covers 60 / 16 = 3.75 dB: -20 dB gives 35 / 3.75 = 9.33, segment 9, while +5 dB
  // gives 16 and is held to the last one, 15.
  const float segment = std::min((db - kDbMin) / kDbPerDivision, static_cast<float>(kDivisions - 1));
  return static_cast<int>(segment);
}

std::vector<bool> LevelMeterView::litSegments() const {
  const int p = segmentOf(peak_), a = segmentOf(average_);
  std::vector<bool> lit(kDivisions);
  // With the average at -20 dB and the peak at 0 dB, segments 0 to 9 and segment 14 are lit.
  for (int i = 0; i < kDivisions; ++i) lit[static_cast<size_t>(i)] = i == p || i <= a;
  return lit;
}

UI::Rect LevelMeterView::segmentRect(int i) const {
  const UI::Rect bounds = this->bounds();
  // A width of 160 gives cells of 10 with a gap of 2, so bars of 8. Cells under 4 points have no
  // gap.
  const double cell = std::max(std::ceil(bounds.size.width / kDivisions), 2.0);
  const double gap = std::floor(cell * 0.25);
  return UI::Rect(i * cell, 0, cell - gap, bounds.size.height);
}

void LevelMeterView::drawRect(Graphics::Context& context, const UI::Rect&) {
  static const Graphics::Color kGreen{0, 1, 0, 1}, kYellow{1, 0.7, 0, 1}, kRed{1, 0, 0, 1};
  const std::vector<bool> lit = litSegments();
  // The colour carries over from one segment to the next, so the loop must run left to right:
  // green for 0 to 8, yellow for 9 to 13, red for 14 and 15.
  Graphics::Color fill = kGreen;
  for (int i = 0; i < kDivisions; ++i) {
    if (i == kDivisionYellow) fill = kYellow;
    if (i == kDivisionRed) fill = kRed;
    Graphics::Color color = fill;
    color.alpha = lit[static_cast<size_t>(i)] ? 1.0 : static_cast<double>(0.3f);
    context.SetFillColor(color);
    context.FillRect(segmentRect(i));
  }
}

}  // namespace Tools
