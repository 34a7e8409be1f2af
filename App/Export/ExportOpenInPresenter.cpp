// Relays the document interaction controller's callbacks to the provider's events; the
// controller and its relay live until the hand-off has ended or the menu closed without one.
#include "App/Export/ExportOpenInPresenter.h"

#include <vector>

#include "Host/Dispatch/MainQueue.h"
#include "Host/UI/UIDocumentInteractionController.h"
#include "Host/UI/UIView.h"

namespace Export {
namespace {

// Shows a file's Open In menu and passes what happens to it on to the provider's events. Each menu
// gets its own relay, which owns the controller and, through keepAlive, itself, so both outlast
// the call that showed the menu. The relay lets go in a queued block after a dismissal without a
// hand-off, or else when sending has ended.
class Relay : public UI::UIDocumentInteractionControllerDelegate, public std::enable_shared_from_this<Relay> {
 public:
  explicit Relay(std::shared_ptr<WebEngine::WEOpenInEvents> events) : events_(std::move(events)) {}
  std::shared_ptr<UI::UIDocumentInteractionController> controller;
  std::shared_ptr<Relay> keepAlive;

  void documentInteractionControllerDidDismissOpenInMenu(UI::UIDocumentInteractionController&) override {
    if (events_) events_->menuDismissed();
    // A hand-off is told right after the dismissal, in the same turn: let go only after it.
    Dispatch::MainQueue().Async([self = shared_from_this()] {
      if (!self->sending_) self->release();
    });
  }
  void willBeginSendingToApplication(UI::UIDocumentInteractionController&, const std::string& application) override {
    // Set before the block queued by the dismissal runs, so that block leaves the relay alive and
    // didEndSendingToApplication releases it.
    sending_ = true;
    if (events_) events_->willBeginSendingToApplication(application);
  }
  void didEndSendingToApplication(UI::UIDocumentInteractionController&, const std::string& application) override {
    if (events_) events_->didEndSendingToApplication(application);
    release();
  }

 private:
  void release() {
    // The local takes over the self-reference, so the relay cannot be destroyed while its own
    // members are being reset.
    auto self = std::move(keepAlive);
    keepAlive.reset();
    controller.reset();
  }
  std::shared_ptr<WebEngine::WEOpenInEvents> events_;
  bool sending_ = false;
};

class Presenter : public WebEngine::WEOpenInPresenter {
 public:
  bool presentOpenInMenu(const std::string& filePath, const std::any& rect, const std::any& view,
                         const std::shared_ptr<WebEngine::WEOpenInEvents>& events) override {
    auto relay = std::make_shared<Relay>(events);
    relay->controller = UI::UIDocumentInteractionController::interactionControllerWithURL(filePath);
    relay->controller->setDelegate(relay);
    // The pointer form of any_cast gives null instead of throwing, and it matches the exact type
    // only: a shared_ptr to a class derived from UIView counts as no view.
    const auto* from = std::any_cast<UI::Rect>(&rect);
    const auto* in = std::any_cast<std::shared_ptr<UI::UIView>>(&view);
    relay->keepAlive = relay;
    const bool shown = relay->controller->presentOpenInMenuFromRect(from ? *from : UI::Rect(), in ? in->get() : nullptr, true);
    if (!shown) {
      // With no menu up, the self-reference is cut here; otherwise the relay would go on holding
      // itself and the controller.
      relay->keepAlive.reset();
      relay->controller.reset();
    }
    return shown;
  }
};

}  // namespace

std::shared_ptr<WebEngine::WEOpenInPresenter> MakeOpenInPresenter() { return std::make_shared<Presenter>(); }

}  // namespace Export
