// Reports a call through an upward hook that no layer registered: once per hook, at error level,
// so a missing registration at start shows in the log instead of failing silently.
#pragma once

#include "Platform/Log/PI_Log.h"

// Logs "<hook> called while unset" the first time for each hook name; later calls log nothing.
void PI_Log_UnsetHook(PI_LogArea area, const char* hookName);
// Forgets which hooks were reported, so a test sees the first report again.
void PI_Log_ResetUnsetHooksForTesting();
