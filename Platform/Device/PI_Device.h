// The device facts the models ask the platform layer for: screen scale, system version, idiom.
#pragma once

#include <cstdint>

// True when the main screen's scale is exactly 2.0 (a 3.0 screen, or one that does not tell its
// scale, gives false).
bool PI_Device_IsRetinaScreen();

// The first "."-separated component of the system version as an integer, read on the first call
// and kept for the rest of the process.
int32_t PI_Device_GetIOSMajorVersion();
// Tests only, between cases: forgets the kept major version, so the next call reads it again.
void PI_Device_ResetForTesting();

// True when the user-interface idiom is phone, and also when the device reports no idiom.
bool PI_Device_IsPhone();
