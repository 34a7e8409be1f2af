// The delegate's operations answered by the globals object.
#include "App/Shell/KivGlobals.h"
#include "App/Shell/ShellOperations.h"

namespace Shell {

// Not wired in yet: the story area's tiles still drag through their own bracket.
void KivGlobals::prepareToDrag() {}
void KivGlobals::dragClipWithGesture(const ClipPtr&, UI::UIGestureRecognizer&, const std::shared_ptr<UI::UIView>&) {}

void KivGlobalsOperations::checkAndUpdateFromDeviceShowingProgress(bool showProgress, bool forceRebuild) {
  KivGlobals::sharedGlobals().checkAndUpdateFromDeviceShowingProgress(showProgress, forceRebuild);
}

bool KivGlobalsOperations::performOpenIn(const std::string& url) { return KivGlobals::sharedGlobals().performOpenIn(url); }

void KivGlobalsOperations::reportMemoryUsage() { KivGlobals::sharedGlobals().reportMemoryUsage(); }

void KivGlobalsOperations::trackWithPage(const std::string& page) { KivGlobals::sharedGlobals().trackWithPage(page); }

bool KivGlobalsOperations::isBrannoway() const { return KivGlobals::sharedGlobals().isBrannoway(); }

}  // namespace Shell
