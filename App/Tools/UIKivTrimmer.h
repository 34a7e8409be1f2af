// The scrub and mark bar under the preview: a thin track with the playhead marker and, unless the
// marks are hidden, the marked stretch with a handle at each end. Dragging a handle moves its
// mark and the playhead; a double tap marks the whole span. It only reports through control
// events; its owner seeks the player and stores the marks.
#pragma once

#include <memory>

#include "App/Editor/EditingToolViews.h"
#include "App/Tools/TouchFollower.h"
#include "Host/UI/UIImageView.h"

namespace Tools {

using TimelineModel::Time;

class UIKivTrimmer : public Editor::IKivTrimmer {
 public:
  explicit UIKivTrimmer(const UI::Rect& frame = UI::Rect());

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

  void layoutSubviews() override;
  void didMoveToSuperview() override { attachSubviews(); }
  bool beginTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) override;
  bool continueTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) override;
  void endTrackingWithTouch(const UI::UITouch* touch, const UI::UIEvent* event) override;
  void handleDoubleTap();

  void touchesBegan(const UI::UITouchSet& touches, const UI::UIEvent* event) override;
  void touchesMoved(const UI::UITouchSet& touches, const UI::UIEvent* event) override;
  void touchesEnded(const UI::UITouchSet& touches, const UI::UIEvent* event) override;
  void touchesCancelled(const UI::UITouchSet& touches, const UI::UIEvent* event) override;

  // --- Looked at by tests.
  int touchType() const { return touchType_; }
  UI::Rect markInRect() const { return markInRect_; }
  UI::Rect markOutRect() const { return markOutRect_; }
  const std::shared_ptr<UI::UIView>& track() const { return track_; }
  const std::shared_ptr<UI::UIView>& fill() const { return fill_; }
  const std::shared_ptr<UI::UIView>& current() const { return current_; }
  const std::shared_ptr<UI::UIImageView>& markIn() const { return markIn_; }
  const std::shared_ptr<UI::UIImageView>& markOut() const { return markOut_; }

 private:
  // Subviews and the double tap go in once the control is shared.
  void attachSubviews();
  bool attached_ = false;
  double xOfTime(int64_t value) const;
  // A drag position as a time, snapped to the step.
  int64_t timeAtX(double x) const;

  int64_t timeStep_ = 0;
  Time startTime_{0, 600};
  Time endTime_{0, 600};
  Time currentTime_{0, 600};
  Time markInTime_{0, 600};
  Time markOutTime_{0, 600};
  bool hideMarks_ = false;
  int touchType_ = 2;
  UI::Point touchStartPoint_;
  bool touchTrackChanges_ = false;
  UI::Rect markInRect_;
  UI::Rect markOutRect_;
  TouchFollower follower_;
  std::shared_ptr<UI::UIView> track_;
  std::shared_ptr<UI::UIView> fill_;
  std::shared_ptr<UI::UIView> current_;
  std::shared_ptr<UI::UIImageView> markIn_;
  std::shared_ptr<UI::UIImageView> markOut_;
};

}  // namespace Tools
