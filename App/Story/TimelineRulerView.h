// The time ruler above the timeline's tracks: timecode labels over long ticks, shorter ticks
// between them. It draws what the timeline tells it: where it starts in time and in points, the
// time and the points between two labels, and the subdivisions of each interval. Labels are
// centred on their ticks, so the view is wider than the area it measures by half a label on
// each side (the side margin).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Graphics/Font.h"
#include "Host/UI/UIView.h"

namespace Story {

class TimelineRulerView : public UI::UIView {
  struct Passkey {};

 public:
  using TimelinePtr = std::shared_ptr<TimelineModel::ITimeline>;

  // What one drawing puts down, in the view's coordinates.
  struct Label {
    std::string text;
    UI::Rect rect;
  };
  struct Tick {
    double x;       // the line runs at x + 0.5
    double height;  // 10 under a label, 4 between
  };
  struct Marks {
    std::vector<Label> labels;
    std::vector<Tick> ticks;
  };

  static std::shared_ptr<TimelineRulerView> initWithFrame(const UI::Rect& frame, int64_t timeIncrement,
                                                          float pixelsPerIncrement, int32_t subIncrementCount,
                                                          int64_t startTime, double startPixel,
                                                          const TimelinePtr& timeline);
  explicit TimelineRulerView(Passkey);

  // Redraws when the frame or any of the values changed.
  void resizeWithFrame(const UI::Rect& frame, int64_t timeIncrement, float pixelsPerIncrement,
                       int32_t subIncrementCount, int64_t startTime, double startPixel);
  void drawRect(Graphics::Context& context, const UI::Rect& rect) override;
  // Nothing without a timeline or a positive step.
  Marks marks() const;

  int64_t startTime() const { return startTime_; }
  int64_t timeIncrement() const { return timeIncrement_; }
  double pixelsPerIncrement() const { return pixelsPerIncrement_; }
  double startPixel() const { return startPixel_; }
  int32_t subIncrementCount() const { return subIncrementCount_; }
  double sideMargin() const { return sideMargin_; }
  UI::Rect lastFrame() const { return lastFrame_; }
  const Graphics::Font& font() const { return font_; }

 private:
  void measureMargin();
  void applyFrame(const UI::Rect& requested);

  int64_t startTime_ = 0;
  int64_t timeIncrement_ = 0;
  double pixelsPerIncrement_ = 0;
  double startPixel_ = 0;
  int32_t subIncrementCount_ = 0;
  Graphics::Font font_;
  double sideMargin_ = 0;
  TimelinePtr timeline_;
  UI::Rect lastFrame_;
};

}  // namespace Story
