// The naming overlay: its scene, the character filter, OK with the blank-name alert, and Cancel.
#include "App/Projects/NamingController.h"

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UTF8.h"
#include "Platform/Log/PI_Log.h"

namespace Projects {
namespace {

// Asks for one name in a small panel and hands the result to a weakly held delegate. The caller's
// title, identifier and initial name are stored first and reach the views when they load; each
// edit then passes the character filter. OK and Return share one path, which trims the text and
// either raises an alert or dismisses the overlay, while Cancel dismisses it directly. Both
// endings set the same finishing flag, so one overlay reports at most once, and the delegate is
// called from the dismissal's completion.
std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// White space and line ends as the platform's character set counts them.
bool IsWhitespaceOrNewline(char32_t c) {
  // The first range takes in tab, line feed and carriage return. The range from 0x2000 stops
  // before the zero-width space 0x200B, which therefore counts as an ordinary character.
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Trimming works on decoded characters, because spaces such as U+3000 take several bytes in UTF-8.
// For "  Dice tower " begin stops at 2 and end at 12, which leaves "Dice tower". For blank text
// begin runs up to end, the second loop does not start and the result is empty.
std::string Trimmed(const std::string& text) {
  auto decoded = Foundation::DecodeUTF8(text);
  // Text that cannot be decoded goes back untouched.
  if (!decoded) return text;
  size_t begin = 0, end = decoded->size();
  while (begin < end && IsWhitespaceOrNewline((*decoded)[begin])) ++begin;
  while (end > begin && IsWhitespaceOrNewline((*decoded)[end - 1])) --end;
  return Foundation::EncodeUTF8(std::u32string_view(*decoded).substr(begin, end - begin)).value_or(std::string());
}

// Counts code points, so a two-byte "é" is one character, while a letter followed by a combining
// accent is two. Text that cannot be decoded is counted in bytes.
size_t CharacterCount(std::string_view text) {
  auto decoded = Foundation::DecodeUTF8(text);
  return decoded ? decoded->size() : text.size();
}

}  // namespace

void NamingController::presentWithDelegate(const std::shared_ptr<NamingControllerDelegate>& delegate,
                                           const std::string& title, const std::string& identifier,
                                           const std::string& initialName) {
  auto* storyboard = Shell::KivGlobals::sharedGlobals().commonStoryboard();
  auto controller = std::dynamic_pointer_cast<NamingController>(
      storyboard ? storyboard->instantiateViewControllerWithIdentifier("naming-overlay") : nullptr);
  if (!controller) return;  // logged by the storyboard
  // The values must be in place before the overlay is presented, because viewDidLoad copies the
  // title and the name into the views.
  controller->setDelegate(delegate, title, identifier, initialName);
  Shell::KivStyle::presentOverlayViewController(controller, true);
}

// Judges the inserted piece alone, not the length of the name it would lead to. A piece of 31
// characters passes and one of 32 is refused; empty text, as in a deletion, passes. The byte
// search is enough because the refused characters are ASCII, and an ASCII byte never occurs inside
// a longer UTF-8 sequence.
bool NamingController::acceptsInsertion(std::string_view text) {
  if (text.find_first_of(kRefusedCharacters) != std::string_view::npos) return false;
  return CharacterCount(text) <= kLongestInsertion;
}

NamingController::NamingController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "NamingController::init"); }

NamingController::~NamingController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "NamingController::dealloc"); }

void NamingController::setDelegate(const std::shared_ptr<NamingControllerDelegate>& delegate, const std::string& title,
                                   const std::string& identifier, const std::string& initialName) {
  // These values are just stored, so a call after the view has loaded does not change what is on
  // screen. The initial name does not go through acceptsInsertion.
  delegate_ = delegate;
  title_ = title;
  identifier_ = identifier;
  name_ = initialName;
}

void NamingController::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().bounds());
  view->setBackgroundColor(UI::Color::Black(0.5));
  view->setAccessibilityIdentifier("naming-overlay");
  auto background = std::make_shared<Shell::UIKivPopBackground>();
  view->addSubview(background);
  auto titleLabel = std::make_shared<Shell::UIKivPopTitle>();
  titleLabel->setTextAlignment(UI::NSTextAlignment::Center);
  auto field = std::make_shared<Shell::UIKivPopTextField>();
  field->setAccessibilityIdentifier("naming-name");
  field->setReturnKeyType(UI::UIReturnKeyType::Done);
  // Light text on the field's dark ground.
  field->setTextColor(Shell::KivStyle::getKivColor(45).value_or(UI::Color::White()));
  auto ok = std::make_shared<Shell::UIKivPopButton>();
  ok->setAccessibilityIdentifier("naming-ok");
  auto cancel = std::make_shared<Shell::UIKivPopButton>();
  cancel->setAccessibilityIdentifier("naming-cancel");
  auto activity = std::make_shared<UI::UIActivityIndicatorView>(UI::UIActivityIndicatorViewStyle::White);
  for (const std::shared_ptr<UI::UIView>& child :
       std::initializer_list<std::shared_ptr<UI::UIView>>{titleLabel, field, cancel, ok, activity})
    background->addSubview(child);
  // The weak members stay valid because the panel holds the controls and the root view, handed to
  // setView below, holds the panel.
  backgroundView_ = background;
  titleLabel_ = titleLabel;
  nameTextField_ = field;
  okButton_ = ok;
  cancelButton_ = cancel;
  activityIndicator_ = activity;
  setView(view);
}

void NamingController::viewDidLoad() {
  auto self = std::static_pointer_cast<NamingController>(sharedController());
  if (auto label = titleLabel()) label->setText(title_);
  if (auto field = nameTextField()) {
    field->setText(name_);
    field->setDelegate(self);
  }
  if (auto ok = okButton()) {
    ok->setTitle(L("OK"), UI::UIControlStateNormal);
    ok->addTarget(self, &NamingController::pressedOk, UI::UIControlEventTouchUpInside);
  }
  if (auto cancel = cancelButton()) {
    cancel->setTitle(L("CANCEL"), UI::UIControlStateNormal);
    cancel->addTarget(self, &NamingController::pressedCancel, UI::UIControlEventTouchUpInside);
  }
}

void NamingController::viewDidAppear(bool animated) {
  // Out of a window the field cannot take the keyboard, so it does as soon as it is shown.
  if (auto field = nameTextField()) field->becomeFirstResponder();
}

void NamingController::viewWillLayoutSubviews() {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  topConstraint_ = (globals.isSmallScreen && !globals.isPortrait) ? 0 : kPanelTop;
  auto background = backgroundView();
  if (!background) return;
  const UI::Rect bounds = view()->bounds();
  // The panel leaves 10 points on each side and grows no wider than 400. With bounds 320 wide it
  // is 300 wide at x 10, inner is 268 and each button 126, so OK starts at 158 and ends at 284, 16
  // short of the panel's edge. The control frames are relative to the panel, not to the screen.
  const double width = std::min(400.0, bounds.size.width - 20);
  background->setFrame(UI::Rect((bounds.size.width - width) / 2, topConstraint_, width, 166));
  const double inner = width - 32;
  if (auto v = titleLabel()) v->setFrame(UI::Rect(16, 14, inner, 26));
  if (auto v = activityIndicator()) v->setFrame(UI::Rect(width - 16 - 20, 17, 20, 20));
  if (auto v = nameTextField()) v->setFrame(UI::Rect(16, 52, inner, 36));
  const double button = (inner - 16) / 2;
  if (auto v = cancelButton()) v->setFrame(UI::Rect(16, 108, button, 40));
  if (auto v = okButton()) v->setFrame(UI::Rect(16 + button + 16, 108, button, 40));
}

bool NamingController::shouldChangeCharactersInRange(UI::UITextField& field, UI::NSRange range,
                                                     const std::string& replacement) {
  return acceptsInsertion(replacement);
}

bool NamingController::textFieldShouldReturn(UI::UITextField& field) {
  field.endEditing(true);
  // Return takes the same path as the OK button, including the blank check.
  pressedOk();
  return false;
}

void NamingController::pressedOk() {
  // While the overlay is being dismissed its buttons may still be pressed; the flag keeps a second
  // press from dismissing and reporting again.
  if (finishing_) return;
  auto field = nameTextField();
  const std::string text = field ? field->text() : name_;
  const std::string trimmed = Trimmed(text);
  if (field) field->resignFirstResponder();
  if (text.empty() || trimmed.empty()) {
    auto alert = std::make_shared<UI::UIAlertView>(L("BLANK TITLE"), L("BLANK TITLE DESCRIPTION"),
                                                   std::static_pointer_cast<NamingController>(sharedController()),
                                                   L("CANCEL"));
    // finishing_ is still false on this path, so the user can correct the name and press OK again
    // once the alert is closed.
    blankAlert_ = alert;
    alert->show();
    return;
  }
  finishing_ = true;
  if (auto activity = activityIndicator()) activity->startAnimating();
  if (field) field->setText(trimmed);
  // The completion below reads name_, so the trimmed name has to be stored before the dismissal.
  name_ = trimmed;
  auto self = std::static_pointer_cast<NamingController>(sharedController());
  // The completion holds the controller strongly, so it lives until the delegate has been told.
  // The delegate is locked at that moment; if it has gone by then, nothing is reported.
  Shell::KivStyle::dismissOverlayViewController(self, true, [self] {
    if (auto delegate = self->delegate()) delegate->namingControllerDidCompleteWithName(self->name_, self->identifier_);
  });
}

void NamingController::pressedCancel() {
  if (finishing_) return;
  // Shared with pressedOk, so whichever button comes first decides the outcome. The text in the
  // field is dropped and the delegate gets the identifier alone.
  finishing_ = true;
  if (auto field = nameTextField()) field->resignFirstResponder();
  auto self = std::static_pointer_cast<NamingController>(sharedController());
  Shell::KivStyle::dismissOverlayViewController(self, true, [self] {
    if (auto delegate = self->delegate()) delegate->namingControllerDidCancelWithIdentifier(self->identifier_);
  });
}

void NamingController::clickedButtonAtIndex(UI::UIAlertView& alert, int index) {
  // pressedOk took the keyboard away before showing the alert, so it is given back here, whichever
  // button closed it.
  if (auto field = nameTextField()) field->becomeFirstResponder();
}

}  // namespace Projects
