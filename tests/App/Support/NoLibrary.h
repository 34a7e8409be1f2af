// A library for an app delegate that only holds the window: nothing is opened or enumerated.
#pragma once

#include "tests/App/Support/ShellReset.h"

namespace AppTest {

using NoLibrary = IdleLibrary;

}  // namespace AppTest
