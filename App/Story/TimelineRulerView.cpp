// Measuring and drawing the timeline ruler.
#include "App/Story/TimelineRulerView.h"

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/Text.h"


namespace Story {

using TimelineModel::Time;

// Holds the ruler's scale (start time, start pixel, step in time and in points) and turns it into
// labels and ticks at drawing time. The factory and resizeWithFrame store the scale, marks()
// computes positions from it and the view's bounds, and drawRect paints them. The timeline has to
// be set before measureMargin, which formats with its timecode, and the margin has to be known
// before applyFrame widens the frame by it.
std::shared_ptr<TimelineRulerView> TimelineRulerView::initWithFrame(const UI::Rect& frame, int64_t timeIncrement,
                                                                    float pixelsPerIncrement,
                                                                    int32_t subIncrementCount, int64_t startTime,
                                                                    double startPixel, const TimelinePtr& timeline) {
  auto ruler = std::make_shared<TimelineRulerView>(Passkey{});
  ruler->timeline_ = timeline;
  ruler->measureMargin();
  ruler->applyFrame(frame);
  ruler->lastFrame_ = ruler->frame();
  ruler->timeIncrement_ = timeIncrement;
  ruler->pixelsPerIncrement_ = pixelsPerIncrement;
  ruler->subIncrementCount_ = subIncrementCount;
  ruler->startTime_ = startTime;
  ruler->startPixel_ = startPixel;
  return ruler;
}

TimelineRulerView::TimelineRulerView(Passkey) : font_(Shell::KivStyle::getFontWithSize(10)) {
  setBackgroundColor(UI::Color::Clear());
  setAccessibilityIdentifier("Ruler");
}

// Half the width of the zero timecode serves as the overhang for the labels. Without a timeline
// the margin is 0 and the view takes the requested frame unchanged.
void TimelineRulerView::measureMargin() {
  font_ = Shell::KivStyle::getFontWithSize(10);
  sideMargin_ = 0;
  if (!timeline_) return;
  const std::string zero = Time::ToTimecodeString(Time(0, Shell::KivGlobals::sharedGlobals().timeScale()),
                                                  timeline_->GetTimecode(), false);
  sideMargin_ = Graphics::MeasureText(zero, font_).width / 2;
}

// With a margin of 20, a request for x 100 and width 300 becomes x 80 and width 340, so the
// requested area begins at view coordinate 20.
void TimelineRulerView::applyFrame(const UI::Rect& requested) {
  setFrame(UI::Rect(requested.MinX() - sideMargin_, requested.MinY(), requested.Width() + 2 * sideMargin_,
                    requested.Height()));
}

void TimelineRulerView::resizeWithFrame(const UI::Rect& frame, int64_t timeIncrement, float pixelsPerIncrement,
                                        int32_t subIncrementCount, int64_t startTime, double startPixel) {
  bool changed = false;
  if (frame != lastFrame_) {
    lastFrame_ = frame;
    measureMargin();
    applyFrame(frame);
    changed = true;
  }
  // New values over the same frame would otherwise leave stale labels.
  changed = changed || timeIncrement != timeIncrement_ || double(pixelsPerIncrement) != pixelsPerIncrement_ ||
            subIncrementCount != subIncrementCount_ || startTime != startTime_ || startPixel != startPixel_;
  timeIncrement_ = timeIncrement;
  pixelsPerIncrement_ = pixelsPerIncrement;
  subIncrementCount_ = subIncrementCount;
  startTime_ = startTime;
  startPixel_ = startPixel;
  if (changed) setNeedsDisplay();
}

TimelineRulerView::Marks TimelineRulerView::marks() const {
  Marks marks;
  // The negated comparison turns NaN away too. With a step of 0 or less x would not grow and the
  // loop below would not end.
  if (!timeline_ || !(pixelsPerIncrement_ > 0)) return marks;
  const TimelineModel::Timecode mode = timeline_->GetTimecode();
  const int32_t timescale = Time::GetTimeScale(mode);
  const double width = bounds().Width();
  const double height = bounds().Height();
  double x = startPixel_ + sideMargin_;
  // With margin 20, step 100, start pixel 0 and width 340 the labels fall at 20, 120, 220 and 320;
  // the next, 420, is past 342 and ends the loop.
  for (int64_t k = 0; x < width + 2; ++k) {
    // Labels stick out of the view where they must; short ticks keep clear of its ends.
    std::string text = Time::ToTimecodeString(Time(startTime_ + k * timeIncrement_, timescale), mode, true);
    const Graphics::Size size = Graphics::MeasureText(text, font_);
    marks.labels.push_back({std::move(text), UI::Rect(x - size.width / 2, height - 10 - size.height, size.width,
                                                      size.height)});
    marks.ticks.push_back({x, 10});
    // Five subdivisions of a 100-point step lie 20 points apart. From a label at -10 with a margin
    // of 20, the tick at 10 is skipped and those at 30, 50 and 70 are kept. A count of 0 or 1 adds
    // none and never reaches the division.
    for (int32_t i = 1; i < subIncrementCount_; ++i) {
      const double sx = x + pixelsPerIncrement_ / subIncrementCount_ * i;
      if (sx > width - sideMargin_ + 2 || sx < sideMargin_) continue;
      marks.ticks.push_back({sx, 4});
    }
    // Computed afresh from k, so rounding errors do not add up along the ruler.
    x = startPixel_ + double(k + 1) * pixelsPerIncrement_ + sideMargin_;
  }
  return marks;
}

void TimelineRulerView::drawRect(Graphics::Context& context, const UI::Rect&) {
  const Marks drawn = marks();
  if (drawn.ticks.empty()) return;
  const double height = bounds().Height();
  context.SaveState();
  context.SetStrokeColor(UI::Color{0.6, 0.6, 0.6, 1.0});
  context.SetLineCap(Graphics::LineCap::Square);
  context.SetLineWidth(1);
  Graphics::TextStyle style;
  style.font = font_;
  style.color = Shell::KivStyle::getKivColor(7).value_or(UI::Color::White());
  style.alignment = Graphics::TextAlignment::Right;
  style.lineBreak = Graphics::LineBreakMode::Clip;
  for (const Label& label : drawn.labels) Graphics::DrawText(context, label.text, label.rect, style);
  // All ticks in one stroke.
  context.BeginPath();
  for (const Tick& tick : drawn.ticks) {
    // The half point centres the 1-point line on a whole column when x is whole. Square caps add
    // half a point at each end: at height 30 a 10-point tick runs from 20.5 to 30.5 and covers 20
    // to 31.
    context.MoveTo(UI::Point{tick.x + 0.5, height - tick.height + 0.5});
    context.AddLineTo(UI::Point{tick.x + 0.5, height + 0.5});
  }
  context.StrokePath();
  context.RestoreState();
}

}  // namespace Story
