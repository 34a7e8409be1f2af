// Puts the process back to no globals object, no scenes, no popover and photo access decided;
// the application delegate's library for fixtures that launch nothing; the alerts left up.
#pragma once

#include "App/Shell/KivAppDelegate.h"

namespace AppTest {

void ResetShell();

// The delegate is only the window's holder: its library is never asked for anything real.
class IdleLibrary : public Shell::DelegateLibrary {
 public:
  bool OpenLibrary(bool) override { return true; }
  void CloseLibrary() override {}
  void ClearLibrary() override {}
  bool IsEnumerating() override { return false; }
  void StopEnumeration() override {}
};

// Takes down every alert shown over the app's windows.
void DismissAlerts();

}  // namespace AppTest
