// The app delegate's library for tests in which the delegate only holds the window: nothing is
// launched, so nothing is opened, read or enumerated.
#pragma once

#include "App/Shell/KivAppDelegate.h"

namespace AppTest {

class WindowOnlyLibrary : public Shell::DelegateLibrary {
 public:
  bool OpenLibrary(bool) override { return true; }
  void CloseLibrary() override {}
  void ClearLibrary() override {}
  bool IsEnumerating() override { return false; }
  void StopEnumeration() override {}
};

}  // namespace AppTest
