// A library for an app delegate that only holds the window: nothing is opened or enumerated.
#pragma once

#include "App/Shell/KivAppDelegate.h"

namespace AppTest {

class NoLibrary : public Shell::DelegateLibrary {
 public:
  bool OpenLibrary(bool) override { return true; }
  void CloseLibrary() override {}
  void ClearLibrary() override {}
  bool IsEnumerating() override { return false; }
  void StopEnumeration() override {}
};

}  // namespace AppTest
