// The keyboard: keys and typed text (with the input method's composition) go to the first
// responder; edit shortcuts become actions sent along its chain. While a responder that takes
// text is first, the keyboard area is shown at the bottom of the screen, with the responder's
// input accessory view docked above it, and will-show and will-hide notifications carry the
// area's end frame. On the desktop the keys are real, so the area is 0 points high unless set.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Host/UI/Geometry.h"

namespace UI {

class UIResponder;
class UIView;

enum class UIKey { Character, Return, Backspace, Delete, Tab, Escape, Left, Right, Up, Down, Home, End };

enum UIKeyModifier : uint32_t { UIKeyModifierShift = 1 << 0, UIKeyModifierControl = 1 << 1, UIKeyModifierAlt = 1 << 2 };

struct UIKeyPress {
  UIKey key = UIKey::Character;
  uint32_t modifiers = 0;
  char32_t character = 0;  // for Character: the key's own letter, lower case
};

enum class UIKeyboardAppearance { Default = 0, Dark = 1, Light = 2 };

// A responder that takes typed text: text fields and text views.
class UITextInput {
 public:
  virtual ~UITextInput() = default;
  // Replaces the selection (or the marked text) with `text`.
  virtual void insertText(const std::string& text) = 0;
  virtual void deleteBackward() = 0;
  virtual bool hasText() const = 0;
  // The input method's composition, shown marked in place of the selection; `cursor` is a byte
  // offset into it. An empty text ends the composition without committing it.
  virtual void setMarkedText(const std::string& text, size_t cursor) = 0;
  virtual void unmarkText() = 0;
  virtual bool hasMarkedText() const = 0;
  // Where the caret is, in window coordinates (the input method puts its candidates there).
  virtual Rect caretRectInWindow() const = 0;
};

// An input or accessory view that asks for keyboard clicks while it is shown.
class UIInputViewAudioFeedback {
 public:
  virtual ~UIInputViewAudioFeedback() = default;
  virtual bool enableInputClicksWhenVisible() const { return false; }
};

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";

// The user info of the keyboard's notifications, in screen coordinates.
struct UIKeyboardInfo {
  Rect frameBegin;
  Rect frameEnd;
  double animationDuration = 0.25;
};

class UIKeyboard {
 public:
  static UIKeyboard& shared();

  // --- Input, sent to the first responder. False when nothing took it.
  // Ctrl+C, X, V and A become "copy:", "cut:", "paste:" and "selectAll:" for the first responder
  // in the chain that can perform them; other keys go along the chain through keyPressed.
  bool pressKey(const UIKeyPress& press);
  bool insertText(const std::string& text);
  bool setMarkedText(const std::string& text, size_t cursor);
  // SDL's key, text-input and text-editing events.
  bool handleSDLEvent(const SDL_Event& event);

  // --- The keyboard area.
  bool isVisible() const { return visible_; }
  // Its frame in screen coordinates: at the bottom, the screen's width, `height` high; when
  // hidden it lies just below the screen.
  Rect frame() const;
  double height() const { return height_; }
  void setHeight(double height);
  // The first responder's accessory view while it is docked.
  std::shared_ptr<UIView> dockedAccessoryView() const { return accessory_; }

  // Told by the responder chain when the first responder changed.
  void firstResponderDidChange();
  // Keyboard clicks: nothing to play here.
  void playInputClick() {}

 private:
  UIKeyboard() = default;
  UITextInput* textInput() const;
  void show(const std::shared_ptr<UIResponder>& responder);
  void hide();
  void dockAccessory(const std::shared_ptr<UIResponder>& responder);
  Rect frameWhen(bool visible) const;

  bool visible_ = false;
  double height_ = 0;
  std::shared_ptr<UIView> accessory_;
  bool sdlTextInput_ = false;
};

}  // namespace UI
