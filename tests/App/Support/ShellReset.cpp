// The shell's process-wide state, reset between tests.
#include "tests/App/Support/ShellReset.h"

#include <optional>

#include "App/Shell/KivGlobals.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIWindow.h"

namespace AppTest {

void ResetShell() {
  Shell::ResetShellForTesting();
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(std::nullopt);
  PI_Library_AccessGranted = false;
  // Media a case could not import would be reported by the next case's progress screen.
  PI_Library_BadMediaCount = 0;
}

void DismissAlertsIn(UI::UIView& window) {
  // A copy of the list: each alert taken down leaves it.
  const std::vector<std::shared_ptr<UI::UIView>> views = window.subviews();
  for (const auto& view : views)
    if (auto alert = std::dynamic_pointer_cast<UI::UIAlertView>(view)) alert->dismissWithClickedButtonIndex(-1, false);
}

void DismissAlerts() {
  for (const auto& window : UI::UIApplication::shared().windows())
    if (window) DismissAlertsIn(*window);
}

}  // namespace AppTest
