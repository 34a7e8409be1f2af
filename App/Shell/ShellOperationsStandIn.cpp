// The stand-in of the settings, checks and open-in operations.
#include "App/Shell/ShellOperations.h"

#include "App/Shell/KivGlobals.h"
#include "Host/Foundation/DeviceReports.h"
#include "Platform/Log/PI_Log.h"

namespace Shell {

// Answers the shell's operations with little behind them: two calls log the request and go no
// further, the memory report logs figures it reads on the spot, and page views pass straight to
// the shared globals' usage object. No state is kept between calls, so they can come in any order.
void ShellOperationsStandIn::checkAndUpdateFromDeviceShowingProgress(bool showProgress, bool forceRebuild) {
  PI_Log(AREA_UIAPP, LOG_INFO, "device check asked (progress %@, rebuild %@); the library check is not built yet",
         showProgress ? "YES" : "NO", forceRebuild ? "YES" : "NO");
}

bool ShellOperationsStandIn::performOpenIn(const std::string& url) {
  PI_Log(AREA_UIAPP, LOG_ERROR, "open-in of %@ refused: the import is not built yet", url);
  // The caller learns from false that the file was not taken.
  return false;
}

void ShellOperationsStandIn::reportMemoryUsage() {
  if (auto report = Foundation::ProcessMemoryReport())
    PI_Log(AREA_UIAPP, LOG_INFO, "memory: resident %@ KB, virtual %@ KB", report->residentBytes / 1024,
           report->virtualBytes / 1024);
}

void ShellOperationsStandIn::trackWithPage(const std::string& page) { KivGlobals::sharedGlobals().usage().trackPage(page); }

}  // namespace Shell
