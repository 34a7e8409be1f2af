// The jog strip for frame-accurate scrubbing: a strip with a repeating texture dragged like a
// dial. A drag across the whole width moves the time by at most 12000 ticks in whole steps;
// released fast enough it keeps turning and slows down by itself. It only reports through
// control events; its owner moves the player.
#pragma once

#include <memory>

#include "App/Editor/EditingToolViews.h"
#include "App/Tools/TouchFollower.h"
#include "Host/Dispatch/Timer.h"
#include "Host/UI/UIImageView.h"

namespace Tools {

using TimelineModel::Time;

class UIKivJogWheel : public Editor::IKivJogWheel {
 public:
  explicit UIKivJogWheel(const UI::Rect& frame = UI::Rect());
  ~UIKivJogWheel() override;

  int64_t timeStep() const override { return timeStep_; }
  void setTimeStep(int64_t step) override { timeStep_ = step; }
  Time startTime() const override { return startTime_; }
  void setStartTime(Time time) override;
  Time endTime() const override { return endTime_; }
  void setEndTime(Time time) override;
  Time currentTime() const override { return currentTime_; }
  void setCurrentTime(Time time) override;
  // A hidden wheel has stopped turning (its timer goes at its next tick, without an event).
  bool decelerating() const override { return decelerating_ && !isHidden(); }
  void stopDecelerating() override;

  void layoutSubviews() override;
  void didMoveToSuperview() override { attachSubviews(); }
  bool beginTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) override;
  bool continueTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) override;
  void endTrackingWithTouch(const UI::UITouch* touch, const UI::UIEvent* event) override;
  void cancelTrackingWithEvent(const UI::UIEvent* event) override { held_ = false; }
  void touchesBegan(const UI::UITouchSet& touches, const UI::UIEvent* event) override;
  void touchesMoved(const UI::UITouchSet& touches, const UI::UIEvent* event) override;
  void touchesEnded(const UI::UITouchSet& touches, const UI::UIEvent* event) override;
  void touchesCancelled(const UI::UITouchSet& touches, const UI::UIEvent* event) override;
  void handleDecelerationTimer();

  // --- Looked at by tests.
  int64_t maxTimeForWidth() const { return maxTimeForWidth_; }
  double pixelsPerTime() const { return pixelsPerTime_; }
  int64_t timeVelocity() const { return timeVelocity_; }
  int jogDirection() const { return jogDirection_; }
  int64_t jogImageWidth() const { return jogImageWidth_; }
  const std::shared_ptr<UI::UIImageView>& jogWheelImage() const { return jogWheelImage_; }
  const std::shared_ptr<UI::UIImageView>& shadowImage() const { return shadowImage_; }

 private:
  // Subviews go in once the control is shared.
  void attachSubviews();
  bool attached_ = false;
  void setSpan();
  void adjustJogImageForOffset(int64_t offset);
  void calculateChangesWithTouch(const UI::UITouch& touch, bool calculateVelocity);
  Time clamped(Time time) const;
  // Ends a deceleration without an event.
  void endDeceleration();

  int64_t timeStep_ = 20;
  Time startTime_{0, 600};
  Time endTime_{60000, 600};
  Time currentTime_{0, 600};
  int64_t maxTimeForWidth_ = 12000;
  double pixelsPerTime_ = 0;
  UI::Point startTouchPosition_;
  UI::Point lastTouchPosition_;
  Time touchStartTime_{0, 600};
  int64_t jogImageWidth_ = 0;
  int jogDirection_ = 0;
  int64_t timeVelocity_ = 0;
  std::shared_ptr<Dispatch::Timer> decelerateTimer_;
  bool decelerating_ = false;
  bool held_ = false;
  UI::Rect stripFrame_;
  TouchFollower follower_;
  std::shared_ptr<UI::UIImageView> jogWheelImage_;
  std::shared_ptr<UI::UIImageView> shadowImage_;
};

}  // namespace Tools
