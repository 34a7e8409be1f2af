// The naming overlay's delegate lives with the shell, so that any screen can ask for a name
// through its presenter (ScreenPresenters.h).
#pragma once

#include "App/Shell/ScreenPresenters.h"

namespace Projects {

using NamingControllerDelegate = Shell::NamingControllerDelegate;

}  // namespace Projects
