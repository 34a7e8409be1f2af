// The error overlay: filling its labels from the error, and its one answer.
#include "App/Export/ErrorViewController.h"

#include <algorithm>
#include <cmath>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Log/PI_Log.h"

namespace Export {

// The error and the delegate are set before the overlay is shown, because viewDidLoad reads the
// error once to fill the labels, and a later setError does not refresh them. The caller must keep
// the delegate alive, as only a weak reference is held. Null comes back when the scene cannot be
// made, and then completedError is never called.
std::shared_ptr<ErrorViewController> ErrorViewController::presentError(
    const ExportErrorRef& error, const std::shared_ptr<ErrorViewControllerDelegateProtocol>& delegate) {
  auto* storyboard = Shell::KivGlobals::sharedGlobals().commonStoryboard();
  auto controller = std::dynamic_pointer_cast<ErrorViewController>(
      storyboard ? storyboard->instantiateViewControllerWithIdentifier("error-overlay") : nullptr);
  if (!controller) return nullptr;  // logged by the storyboard
  controller->setError(error);
  controller->setDelegate(delegate);
  Shell::KivStyle::presentOverlayViewController(controller, true);
  return controller;
}

ErrorViewController::ErrorViewController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ErrorViewController::init"); }

ErrorViewController::~ErrorViewController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ErrorViewController::dealloc"); }

void ErrorViewController::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().bounds());
  view->setBackgroundColor(UI::Color::Black(0.5));
  view->setAccessibilityIdentifier("error-overlay");
  auto panel = std::make_shared<Shell::UIKivPopBackground>();
  view->addSubview(panel);
  auto title = std::make_shared<Shell::UIKivPopTitle>();
  title->setTextAlignment(UI::NSTextAlignment::Center);
  panel->addSubview(title);
  titleLabel_ = title;
  // The panel owns each label and the slot only watches it, which is why the accessors can return
  // null and their users check. Zero lines means no limit, so long texts wrap.
  auto label = [&](std::weak_ptr<Shell::UIKivPopLabel>& slot, const char* identifier) {
    auto made = std::make_shared<Shell::UIKivPopLabel>();
    made->setNumberOfLines(0);
    made->setTextAlignment(UI::NSTextAlignment::Center);
    made->setAccessibilityIdentifier(identifier);
    panel->addSubview(made);
    slot = made;
  };
  label(descriptionLabel_, "error-description");
  label(reasonLabel_, "error-reason");
  label(recoveryLabel_, "error-recovery");
  label(urlLabel_, "error-url");
  auto ok = std::make_shared<Shell::UIKivPopButton>();
  ok->setAccessibilityIdentifier("error-ok");
  panel->addSubview(ok);
  okButton_ = ok;
  panel_ = panel;
  setView(view);
}

void ErrorViewController::viewDidLoad() {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  const ExportError none;
  // Without an error an empty record stands in, so the code below needs no null checks.
  const ExportError& error = error_ ? *error_ : none;
  // Empty text stays empty and is not looked up, so that the layout can leave its row out.
  auto withModel = [&](const std::string& text) { return text.empty() ? std::string() : globals.localizedWithModel(text); };
  if (auto v = titleLabel()) v->setText(globals.localizedWithModel("ERROR"));
  std::string description = withModel(error.localizedDescription());
  // Only the code is compared, not the domain. This replaces the fixed English description that
  // ExportErrorFromMovie sets; the reason and recovery texts still come from the error.
  if (error.code == kMediaUnknownErrorCode) description = Foundation::LocalizedString("EXPORT_ERROR_MEDIA");
  if (auto v = descriptionLabel()) v->setText(description);
  if (auto v = reasonLabel()) v->setText(withModel(error.localizedFailureReason()));
  if (auto v = recoveryLabel()) v->setText(withModel(error.localizedRecoverySuggestion()));
  if (auto v = urlLabel()) v->setText(error.failingURLText());
  if (auto ok = okButton()) {
    ok->setTitle(Foundation::LocalizedString("OK"), UI::UIControlStateNormal);
    ok->addTarget(std::static_pointer_cast<ErrorViewController>(sharedController()), &ErrorViewController::pressedOk,
                  UI::UIControlEventTouchUpInside);
  }
}

void ErrorViewController::viewWillLayoutSubviews() {
  auto panel = panel_.lock();
  if (!panel) return;
  const UI::Rect bounds = view()->bounds();
  // At most 480 wide, with 12 free on either side of a narrow screen: a width of 320 gives a panel
  // of 296 and texts of 256.
  const double width = std::min(480.0, bounds.size.width - 24);
  const double inner = width - 40;
  double y = 18;
  if (auto v = titleLabel()) {
    v->setFrame(UI::Rect(20, y, inner, 28));
    y += 40;
  }
  for (const auto& label : {descriptionLabel(), reasonLabel(), recoveryLabel(), urlLabel()}) {
    if (!label) continue;
    // An empty label gets no height and adds no gap, so the rows below move up. Rounding up keeps
    // a fractional height from cutting the last line.
    const double height = label->text().empty() ? 0 : std::ceil(label->sizeThatFits(UI::Size{inner, 1000}).height);
    label->setFrame(UI::Rect(20, y, inner, height));
    if (height > 0) y += height + 10;
  }
  y += 8;
  if (auto ok = okButton()) ok->setFrame(UI::Rect((width - 140) / 2, y, 140, 40));
  // The button's 40 plus a bottom margin of 18; y is now the panel's height. With a title and one
  // description 20 high it runs 18, 58, 88, 96 (the button's top) and ends at 154.
  y += 58;
  // The panel is centred, but its top stays at least 12 down, so a panel taller than the screen
  // runs off at the bottom and keeps its title visible.
  panel->setFrame(UI::Rect((bounds.size.width - width) / 2, std::max(12.0, (bounds.size.height - y) / 2), width, y));
}

void ErrorViewController::pressedOk() {
  // A second press, for instance while the overlay is being dismissed, does nothing. The flag is
  // set before any outside call, so the delegate is told at most once.
  if (answered_) return;
  answered_ = true;
  // This strong reference keeps the controller alive until the method returns, even if the
  // dismissal or the delegate lets go of it.
  auto self = std::static_pointer_cast<ErrorViewController>(sharedController());
  Shell::KivStyle::dismissOverlayViewController(self, true);
  if (auto delegate = delegate_.lock()) delegate->completedError();
}

}  // namespace Export
