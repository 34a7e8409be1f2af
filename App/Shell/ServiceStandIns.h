// Named stand-ins of the services the shell holds until their own screens and services exist:
// the thumbnail and waveform service, the popup help manager and the portal's sign-in provider.
#pragma once

#include <cstdint>
#include <memory>

namespace UI {
class UIView;
}

namespace Shell {

// The thumbnail and waveform service: nothing cached yet, so a purge only counts.
class PiconWaveformManagerStandIn {
 public:
  void purgeCache() { ++purgeCount_; }
  int purgeCount() const { return purgeCount_; }

 private:
  int purgeCount_ = 0;
};

// The popup help: keeps its root view and conditions, shows no items.
class PopupHelpManagerStandIn {
 public:
  static constexpr uint32_t kConditionEditor = 4;
  static constexpr uint32_t kConditionPrecisionTrimmer = 8;
  static constexpr uint32_t kConditionHideAll = 0x10000000;

  void setRootView(const std::shared_ptr<UI::UIView>& view) { rootView_ = view; }
  std::shared_ptr<UI::UIView> rootView() const { return rootView_.lock(); }
  void setCondition(uint32_t condition) { conditions_ |= condition; }
  void clearCondition(uint32_t condition) { conditions_ &= ~condition; }
  uint32_t conditions() const { return conditions_; }
  void updateHelpViewPositions() { ++positionUpdates_; }
  int positionUpdates() const { return positionUpdates_; }

 private:
  std::weak_ptr<UI::UIView> rootView_;
  uint32_t conditions_ = 0;
  int positionUpdates_ = 0;
};

// The portal's sign-in provider: always signed out.
class WEProviderStandIn {
 public:
  virtual ~WEProviderStandIn() = default;
  virtual bool isAuthenticated() const { return false; }
};

}  // namespace Shell
