// Puts the process back to no globals object, no scenes, no popover and photo access decided.
#pragma once

namespace AppTest {

void ResetShell();

}  // namespace AppTest
