// Doubles of the precision trimmer and the tools over the preview, which the editor reaches through
// EditorFactories.h, so that the editor is tested whatever the tools do: each does the little the
// editor needs of it, plainly drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Editor/EditingToolViews.h"
#include "App/Editor/EditorOverlays.h"

namespace UI {
class UILabel;
}

namespace EditorTest {

using TimelineModel::Time;

class PrecisionTrimControllerDouble : public Editor::IPrecisionTrimController {
 public:
  void loadView() override;
  void selectOut(const void* sender) override { outSelected_ = true; }
  void selectIn(const void* sender) override { outSelected_ = false; }
  bool outSelected() const { return outSelected_; }

 private:
  bool outSelected_ = false;
};

// The scrub and mark bar: a track with the playhead and the marked range.
class KivTrimmerDouble : public Editor::IKivTrimmer {
 public:
  KivTrimmerDouble();
  int64_t timeStep() const override { return timeStep_; }
  void setTimeStep(int64_t step) override { timeStep_ = step; }
  Time startTime() const override { return startTime_; }
  void setStartTime(Time time) override { startTime_ = time; }
  Time endTime() const override { return endTime_; }
  void setEndTime(Time time) override { endTime_ = time; }
  Time currentTime() const override { return currentTime_; }
  void setCurrentTime(Time time) override;
  Time markInTime() const override { return markInTime_; }
  void setMarkInTime(Time time) override;
  Time markOutTime() const override { return markOutTime_; }
  void setMarkOutTime(Time time) override;
  bool hideMarks() const override { return hideMarks_; }
  void setHideMarks(bool hide) override;
  void drawRect(Graphics::Context& context, const UI::Rect& rect) override;
  bool beginTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) override;
  bool continueTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) override;

 private:
  void follow(const UI::UITouch& touch);
  int64_t timeStep_ = 20;
  Time startTime_{0, 600};
  Time endTime_{0, 600};
  Time currentTime_{0, 600};
  Time markInTime_{0, 600};
  Time markOutTime_{0, 600};
  bool hideMarks_ = false;
};

// The jog strip: dragging it moves the time by one step per 8 points; it never decelerates.
class KivJogWheelDouble : public Editor::IKivJogWheel {
 public:
  KivJogWheelDouble();
  int64_t timeStep() const override { return timeStep_; }
  void setTimeStep(int64_t step) override { timeStep_ = step; }
  Time startTime() const override { return startTime_; }
  void setStartTime(Time time) override { startTime_ = time; }
  Time endTime() const override { return endTime_; }
  void setEndTime(Time time) override { endTime_ = time; }
  Time currentTime() const override { return currentTime_; }
  void setCurrentTime(Time time) override;
  bool decelerating() const override { return false; }
  void stopDecelerating() override {}
  void drawRect(Graphics::Context& context, const UI::Rect& rect) override;
  bool beginTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) override;
  bool continueTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) override;

 private:
  int64_t timeStep_ = 20;
  Time startTime_{0, 600};
  Time endTime_{0, 600};
  Time currentTime_{0, 600};
  double lastX_ = 0;
};

class QuickGuideViewDouble : public Editor::IQuickGuideView {
 public:
  QuickGuideViewDouble();
  void setText(const std::string& text) override;
  std::string text() const override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<UI::UILabel> label_;
};

// Keeps the flashes it was asked for and fades in and out.
class ActionIndicatorViewDouble : public Editor::IActionIndicatorView {
 public:
  void animateWithType(int type) override;
  const std::vector<int>& flashes() const { return flashes_; }

 private:
  std::vector<int> flashes_;
};

// Draws the outline of its bounds in its style's colour.
class TransformWidgetDouble : public Editor::ITransformWidget {
 public:
  TransformWidgetDouble();
  int style() const override { return style_; }
  void setStyle(int style) override;
  REZEngine::Bounds rezBounds() const override { return bounds_; }
  void setRezBounds(const REZEngine::Bounds& bounds) override;
  void drawRect(Graphics::Context& context, const UI::Rect& rect) override;

 private:
  int style_ = 0;
  REZEngine::Bounds bounds_;
};

// The voice-over range marker: a plain red band.
class VoiceoverIndicatorViewDouble : public Editor::IVoiceoverIndicatorView {
 public:
  VoiceoverIndicatorViewDouble();
  bool isFrozen() const override { return isFrozen_; }
  void setIsFrozen(bool frozen) override { isFrozen_ = frozen; }

 private:
  bool isFrozen_ = false;
};

// The factories of the seven make these doubles.
void UseToolDoubles();

}  // namespace EditorTest
