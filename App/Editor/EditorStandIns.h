// Named stand-ins of the screens and tools the editor reaches through EditorFactories.h, until
// their own screens are registered: each does the little the editor needs of it, plainly drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Editor/EditingToolViews.h"
#include "App/Editor/EditorOverlays.h"
#include "App/Editor/IAlbumController.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "App/Shell/KivObserver.h"

namespace UI {
class UILabel;
}

namespace Editor {

class PrecisionTrimControllerStandIn : public IPrecisionTrimController {
 public:
  void loadView() override;
  void selectOut(const void* sender) override { outSelected_ = true; }
  void selectIn(const void* sender) override { outSelected_ = false; }
  bool outSelected() const { return outSelected_; }

 private:
  bool outSelected_ = false;
};

// The scrub and mark bar: a track with the playhead and the marked range.
class KivTrimmerStandIn : public IKivTrimmer {
 public:
  KivTrimmerStandIn();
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
class KivJogWheelStandIn : public IKivJogWheel {
 public:
  KivJogWheelStandIn();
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

class QuickGuideViewStandIn : public IQuickGuideView {
 public:
  QuickGuideViewStandIn();
  void setText(const std::string& text) override;
  std::string text() const override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<UI::UILabel> label_;
};

// Keeps the flashes it was asked for and fades in and out.
class ActionIndicatorViewStandIn : public IActionIndicatorView {
 public:
  void animateWithType(int type) override;
  const std::vector<int>& flashes() const { return flashes_; }

 private:
  std::vector<int> flashes_;
};

// Draws the outline of its bounds in its style's colour.
class TransformWidgetStandIn : public ITransformWidget {
 public:
  TransformWidgetStandIn();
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
class VoiceoverIndicatorViewStandIn : public IVoiceoverIndicatorView {
 public:
  VoiceoverIndicatorViewStandIn();
  bool isFrozen() const override { return isFrozen_; }
  void setIsFrozen(bool frozen) override { isFrozen_ = frozen; }

 private:
  bool isFrozen_ = false;
};

}  // namespace Editor
