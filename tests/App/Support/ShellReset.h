// Puts the process back to no globals object, no scenes, no popover and photo access decided;
// the alerts left up (NoLibrary is the delegate's library for fixtures that launch nothing).
#pragma once

#include "tests/App/Support/NoLibrary.h"

namespace UI {
class UIView;
}

namespace AppTest {

void ResetShell();

// Takes down every alert shown over the app's windows, or over that one window.
void DismissAlerts();
void DismissAlertsIn(UI::UIView& window);

}  // namespace AppTest
