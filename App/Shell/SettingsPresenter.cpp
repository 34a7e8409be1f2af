// The one registered opener of the settings popover.
#include "App/Shell/SettingsPresenter.h"

#include "Platform/Log/PI_Log.h"

namespace Shell {
namespace {

// Keeps a single settings opener, made empty on first use and never freed; setting another
// replaces it, and PresentSettings forwards to whichever is current.
SettingsPresenter& Presenter() {
  static auto* presenter = new SettingsPresenter();
  return *presenter;
}

}  // namespace

void SetSettingsPresenter(SettingsPresenter presenter) { Presenter() = std::move(presenter); }

bool PresentSettings(const UI::Rect& fromRect, const std::shared_ptr<UI::UIView>& inView,
                     std::function<void()> completion) {
  const auto& presenter = Presenter();
  // On this path the completion is dropped without being run, so a caller must act on the false.
  if (!presenter) {
    PI_Log(AREA_UIAPP, LOG_WARNING, "the settings cannot be opened: no settings screen is registered");
    return false;
  }
  presenter(fromRect, inView, std::move(completion));
  return true;
}

}  // namespace Shell
