// What the shell and the screens ask of the popup help: a switch, a mask of conditions the
// screens set and clear, and the evaluation that shows and hides the bubbles over the root view.
// The manager itself lives with the project screens; the app registers its maker at start, and
// the globals object makes the one manager together with the root view controller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace UI {
class UIView;
}

namespace Shell {

class PopupHelpService {
 public:
  // Condition bits.
  static constexpr uint64_t kConditionAlways = 0x1;
  static constexpr uint64_t kConditionEnabled = 0x2;
  static constexpr uint64_t kConditionEditor = 0x4;
  static constexpr uint64_t kConditionPrecisionTrimmer = 0x8;
  static constexpr uint64_t kConditionHideAll = 0x10000000;

  virtual ~PopupHelpService() = default;

  // The view under which anchors are searched and bubbles are added; held weakly.
  virtual void setRootView(const std::shared_ptr<UI::UIView>& view) = 0;
  virtual std::shared_ptr<UI::UIView> rootView() const = 0;
  // A change of the switch evaluates again; the same value changes nothing.
  virtual void setHelpVisible(bool visible) = 0;
  virtual bool helpVisible() const = 0;
  // Add or remove bits; a change of the mask evaluates again while help is visible.
  virtual void setCondition(uint64_t mask) = 0;
  virtual void clearCondition(uint64_t mask) = 0;
  virtual uint64_t conditions() const = 0;
  // Shows what qualifies now and hides what no longer does.
  virtual void updateHelpViews() = 0;
  // Puts every shown bubble back on its anchor (after a rotation or a new layout).
  virtual void updateHelpViewPositions() = 0;
};

using PopupHelpFactory = std::function<std::unique_ptr<PopupHelpService>()>;

// What createControllers makes the popup help with; none: the app runs without popup help.
void SetPopupHelpFactory(PopupHelpFactory factory);

// Puts the shown tips in their places again on a later turn, once what moved has been laid out
// (the tips keep clear of the controls shown and of the selected clip's tiles); nothing while the
// story plays or is scrubbed, or while help is off.
void PlaceTipsAgainLater();

}  // namespace Shell
