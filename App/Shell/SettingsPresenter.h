// How the screens of the shell open the settings popover, which lives with the project screens:
// the app registers the opener at start.
#pragma once

#include <functional>
#include <memory>

#include "Host/UI/Geometry.h"

namespace UI {
class UIView;
}

namespace Shell {

// Opens the popover from a rectangle of a view; `completion` (may be empty) runs after it closed.
using SettingsPresenter = std::function<void(const UI::Rect& fromRect, const std::shared_ptr<UI::UIView>& inView,
                                             std::function<void()> completion)>;

void SetSettingsPresenter(SettingsPresenter presenter);
// False, with a warning logged, while no opener is registered.
bool PresentSettings(const UI::Rect& fromRect, const std::shared_ptr<UI::UIView>& inView,
                     std::function<void()> completion = {});

}  // namespace Shell
