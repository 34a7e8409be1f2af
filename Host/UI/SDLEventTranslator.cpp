// SDL events to touches, application states and screen changes.
#include "Host/UI/SDLEventTranslator.h"

#include "Host/Dispatch/Clock.h"
#include "Host/UI/Letterbox.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIKeyboard.h"
#include "Host/UI/UIScreen.h"

namespace UI {
namespace {

// SDL's own fingers get identifiers with the top bit set, apart from the mouse's.
uint64_t FingerIdentifier(SDL_TouchID device, SDL_FingerID finger) {
  // The multiplication binds tighter than the xor and wraps in 64 bits: it spreads the device over
  // the word, so that equal finger numbers on two touch screens normally stay apart. The same pair
  // gives the same identifier each time, which ties a finger's moves and its end to its beginning.
  const uint64_t mixed = uint64_t(device) * 0x9E3779B97F4A7C15ull ^ uint64_t(finger);
  return (mixed | (1ull << 63));
}

}  // namespace

// A ratio of zero or below is taken as 1.
SDLEventTranslator::SDLEventTranslator(Size hostSize, double pixelRatio)
    : hostSize_(hostSize), pixelRatio_(pixelRatio > 0 ? pixelRatio : 1) {}

// The letterbox is built afresh on each call, so a resize or a new screen profile counts from the
// next event on.
Point SDLEventTranslator::toScreen(Point host) const {
  return Letterbox(UIScreen::mainScreen().bounds().size, hostSize_).hostToScreen(host);
}

// Changes of one call go out as one batch with one time, so both fingers of an emulated pair move
// together. Without a key window they are dropped.
void SDLEventTranslator::send(const std::vector<TouchChange>& changes) {
  if (auto window = UIApplication::shared().keyWindow()) window->handleTouchChanges(changes, Dispatch::Now());
}

bool SDLEventTranslator::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: UIApplication::shared().terminate(); return true;
    case SDL_WINDOWEVENT: return handleWindowEvent(event.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return handleKey(event.key);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return handleMouseButton(event.button);
    case SDL_MOUSEMOTION: return handleMouseMotion(event.motion);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return handleFinger(event.tfinger);
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING: return UIKeyboard::shared().handleSDLEvent(event);
    default: return false;
  }
}

bool SDLEventTranslator::handleWindowEvent(const SDL_WindowEvent& event) {
  UIApplication& app = UIApplication::shared();
  switch (event.event) {
    // On the desktop a window that loses the focus, is covered or minimised is no app sent to the
    // background: what runs (an export, an upload, a title render) goes on, and only quitting
    // ends it. Fingers on the screen do not survive the window going, though.
    case SDL_WINDOWEVENT_FOCUS_GAINED: return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      for (const auto& window : app.windows()) window->cancelAllTouches(Dispatch::Now());
      return true;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      for (const auto& window : app.windows()) window->setNeedsComposite();
      return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // The new size is stored first because the ratio, the screen and later toScreen() calls all
      // belong to it.
      hostSize_ = {double(event.data1), double(event.data2)};
      if (SDL_Window* window = SDL_GetWindowFromID(event.windowID)) {
        int pixelWidth = 0, pixelHeight = 0;
        SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
        // For example 2560 pixels over 1280 window units give 2. A width of zero keeps the former
        // ratio.
        if (pixelWidth > 0 && event.data1 > 0) pixelRatio_ = double(pixelWidth) / event.data1;
      }
      UIScreen::mainScreen().windowDidResize(hostSize_, pixelRatio_);
      // The letterbox moved even when the profile stayed.
      for (const auto& window : app.windows()) window->setNeedsComposite();
      return true;
    }
    case SDL_WINDOWEVENT_EXPOSED:
      for (const auto& window : app.windows()) window->setNeedsComposite();
      return true;
    case SDL_WINDOWEVENT_CLOSE: app.terminate(); return true;
    default: return false;
  }
}

bool SDLEventTranslator::handleKey(const SDL_KeyboardEvent& event) {
  const bool down = event.type == SDL_KEYDOWN;
  switch (event.keysym.sym) {
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      // Only the first press sets the anchor: key repeats arrive as further key-downs while ctrl_
      // is already true. If the pointer has not been seen yet the anchor becomes empty, and the
      // button press fills it.
      if (down && !ctrl_) anchor_ = mouse_;
      ctrl_ = down;
      return true;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: shift_ = down; return true;
    case SDLK_LALT:
    case SDLK_RALT: alt_ = down; return true;
    case SDLK_m:
      // Holding the chord warns once, as repeats are excluded.
      if (down && ctrl_ && alt_ && !event.repeat) {
        UIApplication::shared().receiveMemoryWarning();
        return true;
      }
      return down && UIKeyboard::shared().handleSDLEvent(SDL_Event{.key = event});
    // SDL_Event is a union whose members share the leading type field, so the wrapped key event
    // still tells its type. Key releases are not passed on.
    default: return down && UIKeyboard::shared().handleSDLEvent(SDL_Event{.key = event});
  }
}

std::vector<TouchChange> SDLEventTranslator::mouseFingers(UITouchPhase phase, Point p) const {
  std::vector<TouchChange> changes{{kMouseFinger, phase, p}};
  if (mouseFingers_ == MouseFingers::Mirrored) {
    const Point a = anchor_.value_or(p);
    // The anchor is the midpoint of both fingers: anchor (100, 100) and pointer (130, 110) put the
    // second finger at (70, 90).
    changes.push_back({kSecondMouseFinger, phase, {2 * a.x - p.x, 2 * a.y - p.y}});
  } else if (mouseFingers_ == MouseFingers::Parallel) {
    // The offset was fixed at the press: anchor (100, 100) and press at (130, 110) give (-30,
    // -10), so a move to (140, 110) takes the second finger to (110, 100).
    changes.push_back({kSecondMouseFinger, phase, {p.x + secondFingerOffset_.x, p.y + secondFingerOffset_.y}});
  }
  return changes;
}

bool SDLEventTranslator::handleMouseButton(const SDL_MouseButtonEvent& event) {
  // SDL also makes mouse events out of touches. Those are skipped, since handleFinger() already
  // reports the same finger.
  if (event.which == SDL_TOUCH_MOUSEID || event.button != SDL_BUTTON_LEFT) return false;
  const Point p = toScreen({double(event.x), double(event.y)});
  mouse_ = p;
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    // A finger that is already down must not begin twice.
    if (mouseFingers_ != MouseFingers::None) return true;
    if (!ctrl_) {
      mouseFingers_ = MouseFingers::One;
    } else {
      if (!anchor_) {
        const Rect screen = UIScreen::mainScreen().bounds();
        anchor_ = Point{screen.MidX(), screen.MidY()};
      }
      // The mode is chosen at the press and kept until the release, so letting go of Ctrl or Shift
      // midway does not lose the second finger.
      mouseFingers_ = shift_ ? MouseFingers::Parallel : MouseFingers::Mirrored;
      secondFingerOffset_ = {anchor_->x - p.x, anchor_->y - p.y};
    }
    send(mouseFingers(UITouchPhase::Began, p));
    return true;
  }
  if (mouseFingers_ == MouseFingers::None) return true;
  // The end is sent before the mode is reset, because mouseFingers() reads the mode: the other way
  // round the second finger would never be lifted.
  send(mouseFingers(UITouchPhase::Ended, p));
  mouseFingers_ = MouseFingers::None;
  return true;
}

bool SDLEventTranslator::handleMouseMotion(const SDL_MouseMotionEvent& event) {
  if (event.which == SDL_TOUCH_MOUSEID) return false;
  const Point p = toScreen({double(event.x), double(event.y)});
  mouse_ = p;
  // A hovering pointer makes no touch, but its place is kept for the next anchor.
  if (mouseFingers_ == MouseFingers::None) return true;
  send(mouseFingers(UITouchPhase::Moved, p));
  return true;
}

bool SDLEventTranslator::handleFinger(const SDL_TouchFingerEvent& event) {
  // The reverse case: touches SDL makes out of the mouse, which handleMouseButton() and
  // handleMouseMotion() already cover.
  if (event.touchId == SDL_MOUSE_TOUCHID) return false;
  // SDL gives finger positions as fractions of the window: 0.5 in a window 800 units wide is 400.
  const Point p = toScreen({double(event.x) * hostSize_.width, double(event.y) * hostSize_.height});
  UITouchPhase phase = event.type == SDL_FINGERDOWN   ? UITouchPhase::Began
                       : event.type == SDL_FINGERUP ? UITouchPhase::Ended
                                                    : UITouchPhase::Moved;
  send({{FingerIdentifier(event.touchId, event.fingerId), phase, p}});
  return true;
}

}  // namespace UI
