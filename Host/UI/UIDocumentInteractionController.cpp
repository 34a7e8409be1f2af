// The open-in menu over the desktop's chooser and opener.
#include "Host/UI/UIDocumentInteractionController.h"

#include <filesystem>

#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Desktop.h"
#include "Host/Foundation/FileURL.h"
#include "Host/UI/UILog.h"

namespace UI {
namespace {

// Presenting checks that the URL names a regular file, marks the menu shown and queues finish on
// the main queue. finish asks the chooser, closes the menu through dismissMenuAnimated, then hands
// the file over and tells the delegate. Each presentation and each dismissal raises generation_,
// so a finish queued for a menu that has since closed does nothing. The chooser and hand-off are
// shared by all controllers. A controller must be owned by a shared_ptr, because the queued call
// and the dismissal take their references from it.
UIDocumentInteractionController::ApplicationChooser& Chooser() {
  static auto* chooser = new UIDocumentInteractionController::ApplicationChooser();
  return *chooser;
}

// While this is empty, finish uses the desktop opener.
UIDocumentInteractionController::HandOff& CurrentHandOff() {
  static auto* handOff = new UIDocumentInteractionController::HandOff();
  return *handOff;
}

}  // namespace

std::shared_ptr<UIDocumentInteractionController> UIDocumentInteractionController::interactionControllerWithURL(
    const std::string& url) {
  return std::make_shared<UIDocumentInteractionController>(url);
}

// A plain path comes back as it stands, percent signs included; only the URL form is decoded.
std::string UIDocumentInteractionController::path() const {
  if (!url_.empty() && url_.front() == '/') return url_;
  if (url_.rfind("file://", 0) != 0) return {};
  std::string encoded = url_.substr(7);
  // Dropping 9 of the 10 characters keeps the slash: "localhost/a%20b" becomes "/a%20b", then "/a
  // b". Another host leaves no leading slash and gives an empty path.
  if (encoded.rfind("localhost/", 0) == 0) encoded = encoded.substr(9);
  const std::string decoded = Foundation::DecodePercentEscapes(encoded);
  return decoded.empty() || decoded.front() != '/' ? std::string() : decoded;
}

std::string UIDocumentInteractionController::name() const {
  return std::filesystem::path(path()).filename().string();
}

void UIDocumentInteractionController::setApplicationChooser(ApplicationChooser chooser) {
  Chooser() = std::move(chooser);
}

void UIDocumentInteractionController::setHandOff(HandOff handOff) { CurrentHandOff() = std::move(handOff); }

bool UIDocumentInteractionController::presentOpenInMenuFromRect(const Rect&, UIView*, bool) {
  return present(Menu::OpenIn);
}

bool UIDocumentInteractionController::presentOptionsMenuFromRect(const Rect&, UIView*, bool) {
  return present(Menu::Options);
}

bool UIDocumentInteractionController::present(Menu menu) {
  if (menu_ != Menu::None) return false;
  std::error_code error;
  const std::string file = path();
  // With the error argument, a failed lookup counts as no file instead of throwing.
  if (file.empty() || !std::filesystem::is_regular_file(file, error)) {
    LogUIProblem("Open in: no file to hand over at " + url_);
    return false;
  }
  menu_ = menu;
  const uint64_t generation = ++generation_;
  // The queued call does not keep the controller alive; if it is released first, no delegate call
  // follows.
  std::weak_ptr<UIDocumentInteractionController> weak = weak_from_this();
  Dispatch::MainQueue().Async([weak, generation] {
    if (auto self = weak.lock()) self->finish(generation);
  });
  return true;
}

void UIDocumentInteractionController::dismissMenuAnimated(bool) {
  if (menu_ == Menu::None) return;
  const Menu menu = menu_;
  // Cleared before the delegate is told, so the delegate can present a new menu from its callback.
  menu_ = Menu::None;
  ++generation_;
  auto keep = shared_from_this();
  if (auto d = delegate()) {
    if (menu == Menu::OpenIn) d->documentInteractionControllerDidDismissOpenInMenu(*this);
    else d->documentInteractionControllerDidDismissOptionsMenu(*this);
  }
}

void UIDocumentInteractionController::finish(uint64_t generation) {
  if (generation != generation_ || menu_ == Menu::None) return;
  auto keep = shared_from_this();
  const std::string file = path();
  // A copy, so a chooser that replaces itself while running is not destroyed under its own call.
  const ApplicationChooser chooser = Chooser();
  const std::optional<std::string> application =
      chooser ? chooser(file) : std::optional<std::string>(UIDocumentInteractionDesktopDefaultApplication);
  // The platform closes the menu before it tells of the chosen program.
  dismissMenuAnimated(false);
  if (!application) return;
  const HandOff handOff = CurrentHandOff();
  const bool handed = handOff ? handOff(file, *application) : Foundation::OpenURL(Foundation::FileURLForPath(file));
  if (!handed) {
    LogUIProblem("Open in: " + *application + " could not take " + file);
    return;
  }
  if (auto d = delegate()) {
    d->willBeginSendingToApplication(*this, *application);
    d->didEndSendingToApplication(*this, *application);
  }
}

}  // namespace UI
