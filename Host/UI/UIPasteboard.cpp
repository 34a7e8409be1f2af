// The pasteboard over the desktop clipboard when SDL's video is up, else in the process.
#include "Host/UI/UIPasteboard.h"

#include <SDL.h>

namespace UI {
namespace {

bool HasDesktopClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetCurrentVideoDriver() != nullptr; }

}  // namespace

UIPasteboard& UIPasteboard::generalPasteboard() {
  static UIPasteboard pasteboard;
  return pasteboard;
}

std::string UIPasteboard::string() const {
  if (HasDesktopClipboard() && SDL_HasClipboardText()) {
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
  }
  return text_;
}

void UIPasteboard::setString(const std::string& text) {
  text_ = text;
  if (HasDesktopClipboard()) SDL_SetClipboardText(text.c_str());
}

}  // namespace UI
