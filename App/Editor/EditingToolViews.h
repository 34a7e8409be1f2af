// The editing tools the composition area places over and around the preview: the scrub and
// mark bar, the jog strip, the tip view, the flash indicator and the title-geometry overlay.
// Each is made with a zero frame and placed and faded by the composition area.
#pragma once

#include <cstdint>
#include <string>

#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Components/REZEngine/REZEngine/Bounds.h"
#include "Host/UI/UIControl.h"
#include "Host/UI/UIView.h"

namespace Editor {

using TimelineModel::Time;

// Sends value-changed while dragged, touch-up-inside or -outside when released.
class IKivTrimmer : public UI::UIControl {
 public:
  virtual int64_t timeStep() const = 0;
  virtual void setTimeStep(int64_t step) = 0;
  virtual Time startTime() const = 0;
  virtual void setStartTime(Time time) = 0;
  virtual Time endTime() const = 0;
  virtual void setEndTime(Time time) = 0;
  virtual Time currentTime() const = 0;
  // Lays the bar out again.
  virtual void setCurrentTime(Time time) = 0;
  virtual Time markInTime() const = 0;
  // A mark-in equal to the end time goes back one time step.
  virtual void setMarkInTime(Time time) = 0;
  virtual Time markOutTime() const = 0;
  // A zero mark-out becomes one time step.
  virtual void setMarkOutTime(Time time) = 0;
  virtual bool hideMarks() const = 0;
  virtual void setHideMarks(bool hide) = 0;
};

// Sends value-changed while it moves; hiding it stops a deceleration without an event.
class IKivJogWheel : public UI::UIControl {
 public:
  virtual int64_t timeStep() const = 0;
  virtual void setTimeStep(int64_t step) = 0;
  virtual Time startTime() const = 0;
  virtual void setStartTime(Time time) = 0;
  virtual Time endTime() const = 0;
  virtual void setEndTime(Time time) = 0;
  virtual Time currentTime() const = 0;
  // The strip follows unless dragged or decelerating.
  virtual void setCurrentTime(Time time) = 0;
  // It still turns after the finger left it.
  virtual bool decelerating() const = 0;
  // Ends a deceleration and sends touch-up-inside.
  virtual void stopDecelerating() = 0;
};

class IQuickGuideView : public UI::UIView {
 public:
  virtual void setText(const std::string& text) = 0;
  virtual std::string text() const = 0;
};

enum ActionIndicatorType : int {
  ActionIndicatorOneFrameBack = 0,
  ActionIndicatorOneFrameForward = 1,
  ActionIndicatorTenFramesBack = 2,
  ActionIndicatorTenFramesForward = 3,
  ActionIndicatorMarkIn = 4,
  ActionIndicatorMarkOut = 5,
};

class IActionIndicatorView : public UI::UIView {
 public:
  virtual void animateWithType(int type) = 0;
};

// Styles: 0 nothing, 1 handles, 2 blue, 3 green, 4 red outline.
class ITransformWidget : public UI::UIView {
 public:
  virtual int style() const = 0;
  // A different style redraws.
  virtual void setStyle(int style) = 0;
  virtual REZEngine::Bounds rezBounds() const = 0;
  // Bounds that are not valid are ignored.
  virtual void setRezBounds(const REZEngine::Bounds& bounds) = 0;
};

// The voice-over range on the timeline, made by the story area; frozen once the take has ended.
class IVoiceoverIndicatorView : public UI::UIView {
 public:
  explicit IVoiceoverIndicatorView(const UI::Rect& frame = UI::Rect()) : UI::UIView(frame) {}
  virtual bool isFrozen() const = 0;
  virtual void setIsFrozen(bool frozen) = 0;
};

}  // namespace Editor
