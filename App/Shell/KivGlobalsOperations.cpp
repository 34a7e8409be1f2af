// The delegate's operations answered by the globals object.
#include "App/Shell/KivGlobals.h"
#include "App/Shell/ShellOperations.h"

namespace Shell {

// Each method passes its arguments unchanged to the shared KivGlobals object and keeps nothing
// itself.
void KivGlobalsOperations::checkAndUpdateFromDeviceShowingProgress(bool showProgress, bool forceRebuild) {
  KivGlobals::sharedGlobals().checkAndUpdateFromDeviceShowingProgress(showProgress, forceRebuild);
}

// True means only that the file was accepted: a media copy still runs on a queue and can fail
// later.
bool KivGlobalsOperations::performOpenIn(const std::string& url) { return KivGlobals::sharedGlobals().performOpenIn(url); }

void KivGlobalsOperations::reportMemoryUsage() { KivGlobals::sharedGlobals().reportMemoryUsage(); }

void KivGlobalsOperations::trackWithPage(const std::string& page) { KivGlobals::sharedGlobals().trackWithPage(page); }

// False when the bundle identifier or the portalBundleIds setting is empty.
bool KivGlobalsOperations::isBrannoway() const { return KivGlobals::sharedGlobals().isBrannoway(); }

}  // namespace Shell
