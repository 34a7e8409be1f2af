// Keyboard routing to the first responder, the keyboard area and its notifications.
#include "Host/UI/UIKeyboard.h"

#include <algorithm>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIScreen.h"
#include "Host/UI/UIView.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

// Feeds SDL events to whichever responder is first and keeps the keyboard area in step with that
// responder. Key events pass through handleSDLEvent and KeyFromSDL to pressKey, which either sends
// an edit action or hands the key to the responder. Typed and composed text takes a separate path
// and needs a first responder that is a UITextInput. Changes of first responder end in show or
// hide, which share visible_, accessory_ and sdlTextInput_ and post their notifications around the
// change of state.
std::optional<UIKeyPress> KeyFromSDL(const SDL_Keysym& sym) {
  UIKeyPress press;
  if (sym.mod & KMOD_SHIFT) press.modifiers |= UIKeyModifierShift;
  if (sym.mod & KMOD_CTRL) press.modifiers |= UIKeyModifierControl;
  if (sym.mod & KMOD_ALT) press.modifiers |= UIKeyModifierAlt;
  switch (sym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: press.key = UIKey::Return; break;
    case SDLK_BACKSPACE: press.key = UIKey::Backspace; break;
    case SDLK_DELETE: press.key = UIKey::Delete; break;
    case SDLK_TAB: press.key = UIKey::Tab; break;
    case SDLK_ESCAPE: press.key = UIKey::Escape; break;
    case SDLK_LEFT: press.key = UIKey::Left; break;
    case SDLK_RIGHT: press.key = UIKey::Right; break;
    case SDLK_UP: press.key = UIKey::Up; break;
    case SDLK_DOWN: press.key = UIKey::Down; break;
    case SDLK_HOME: press.key = UIKey::Home; break;
    case SDLK_END: press.key = UIKey::End; break;
    default:
      // Only key codes 32 to 126 count as characters; other keys, such as the function keys, give
      // no press, and handleSDLEvent then reports the event as not taken.
      if (sym.sym < 32 || sym.sym >= 127) return std::nullopt;
      press.key = UIKey::Character;
      press.character = char32_t(sym.sym);
  }
  return press;
}

const char* ShortcutAction(const UIKeyPress& press) {
  // The modifiers must be Control exactly: Ctrl+Shift+C is no shortcut and goes on to keyPressed.
  if (press.key != UIKey::Character || press.modifiers != UIKeyModifierControl) return nullptr;
  switch (press.character) {
    case 'c': return "copy:";
    case 'x': return "cut:";
    case 'v': return "paste:";
    case 'a': return "selectAll:";
    default: return nullptr;
  }
}

}  // namespace

UIKeyboard& UIKeyboard::shared() {
  static UIKeyboard keyboard;
  return keyboard;
}

UITextInput* UIKeyboard::textInput() const {
  // The cast gives null when there is no first responder or it takes no text. The result is a
  // borrowed pointer, so callers hold the responder themselves while they use it.
  return dynamic_cast<UITextInput*>(UIApplication::shared().firstResponder().get());
}

bool UIKeyboard::pressKey(const UIKeyPress& press) {
  auto first = UIApplication::shared().firstResponder();
  if (!first) return false;
  if (const char* action = ShortcutAction(press)) {
    auto target = first->targetForAction(action, nullptr);
    // A shortcut that nothing can perform ends here; it is not offered to keyPressed as a plain
    // key.
    if (!target) return false;
    target->performAction(action, nullptr);
    return true;
  }
  return first->keyPressed(press);
}

bool UIKeyboard::insertText(const std::string& text) {
  UITextInput* input = textInput();
  if (!input) return false;
  // Keeps the responder alive through the call, since handling the text may change the first
  // responder and drop other references to it.
  auto keep = UIApplication::shared().firstResponder();
  input->insertText(text);
  return true;
}

bool UIKeyboard::setMarkedText(const std::string& text, size_t cursor) {
  UITextInput* input = textInput();
  if (!input) return false;
  auto keep = UIApplication::shared().firstResponder();
  // A cursor past the end is pulled back to the text's length in bytes.
  input->setMarkedText(text, std::min(cursor, text.size()));
  return true;
}

bool UIKeyboard::handleSDLEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      auto press = KeyFromSDL(event.key.keysym);
      // Plain characters come as text input; only keys with Ctrl or Alt are keys.
      if (!press) return false;
      // Shift alone does not make a letter a key: Shift+A returns false here and arrives as
      // SDL_TEXTINPUT, while Ctrl+A goes to pressKey.
      if (press->key == UIKey::Character && !(press->modifiers & (UIKeyModifierControl | UIKeyModifierAlt))) return false;
      return pressKey(*press);
    }
    case SDL_TEXTINPUT: return insertText(event.text.text);
    case SDL_TEXTEDITING: {
      // The composition's cursor comes in characters; the toolkit counts bytes.
      const std::string text = event.edit.text;
      size_t cursor = 0;
      // Each round steps over one lead byte and then its UTF-8 continuation bytes (10xxxxxx). For
      // "éa", bytes C3 A9 61, a start of 1 gives cursor 2 and a start of 2 gives 3. A start beyond
      // the text stops at its end.
      for (int chars = 0; cursor < text.size() && chars < event.edit.start; ++chars) {
        ++cursor;
        while (cursor < text.size() && (uint8_t(text[cursor]) & 0xC0) == 0x80) ++cursor;
      }
      return setMarkedText(text, cursor);
    }
    default: return false;
  }
}

Rect UIKeyboard::frameWhen(bool visible) const {
  // On a screen 800 high with height_ 200 the top edge is at 600 when visible and at 800 when
  // hidden. With height_ 0 both frames are the same empty strip at 800.
  const Rect screen = UIScreen::mainScreen().bounds();
  return visible ? Rect(0, screen.Height() - height_, screen.Width(), height_)
                 : Rect(0, screen.Height(), screen.Width(), height_);
}

Rect UIKeyboard::frame() const { return frameWhen(visible_); }

void UIKeyboard::setHeight(double height) { height_ = std::max(height, 0.0); }

// Going from one text input to another calls show again without a hide, so the area stays up and
// no notification is posted.
void UIKeyboard::firstResponderDidChange() {
  auto first = UIApplication::shared().firstResponder();
  if (first && dynamic_cast<UITextInput*>(first.get())) {
    show(first);
  } else {
    hide();
  }
}

void UIKeyboard::show(const std::shared_ptr<UIResponder>& responder) {
  // Both frames are worked out before anything changes. Will-show observers still find isVisible()
  // false; did-show observers find it true, with the accessory view already switched.
  if (!visible_) {
    UIKeyboardInfo info{frameWhen(false), frameWhen(true)};
    Foundation::NotificationCenter::Default().Post(UIKeyboardWillShowNotification, this, info);
    visible_ = true;
    dockAccessory(responder);
    Foundation::NotificationCenter::Default().Post(UIKeyboardDidShowNotification, this, info);
  } else {
    dockAccessory(responder);
  }
  // Without SDL's video subsystem the SDL calls are skipped, but the area and its notifications
  // still work. The caret rectangle is passed on at each call, while text input is started only
  // once.
  if (auto* input = dynamic_cast<UITextInput*>(responder.get()); input && SDL_WasInit(SDL_INIT_VIDEO)) {
    const Rect caret = input->caretRectInWindow();
    SDL_Rect rect{int(caret.MinX()), int(caret.MinY()), int(caret.Width()), int(caret.Height())};
    SDL_SetTextInputRect(&rect);
    if (!sdlTextInput_) SDL_StartTextInput();
    sdlTextInput_ = true;
  }
}

void UIKeyboard::hide() {
  // Without this check, moving between responders that take no text would post hide notifications
  // for an area that is not shown.
  if (!visible_) return;
  UIKeyboardInfo info{frameWhen(true), frameWhen(false)};
  Foundation::NotificationCenter::Default().Post(UIKeyboardWillHideNotification, this, info);
  visible_ = false;
  dockAccessory(nullptr);
  if (sdlTextInput_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  sdlTextInput_ = false;
  Foundation::NotificationCenter::Default().Post(UIKeyboardDidHideNotification, this, info);
}

void UIKeyboard::dockAccessory(const std::shared_ptr<UIResponder>& responder) {
  std::shared_ptr<UIView> view = responder ? responder->inputAccessoryView() : nullptr;
  // Two fields that share one accessory view leave it in place rather than removing and adding it
  // again.
  if (view == accessory_) return;
  if (accessory_) accessory_->removeFromSuperview();
  accessory_ = view;
  auto window = UIApplication::shared().keyWindow();
  if (!accessory_ || !window) return;
  const Rect keyboard = frameWhen(true);
  const double height = accessory_->bounds().Height();
  // The view keeps its own height and takes the keyboard's width: 44 high over a keyboard whose
  // top is at 600, it lands at y 556.
  accessory_->setFrame(Rect(0, keyboard.MinY() - height, keyboard.Width(), height));
  accessory_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
  window->addSubview(accessory_);
}

}  // namespace UI
