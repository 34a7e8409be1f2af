// Hands an outside web address or a file to the desktop's default program. Only http, https,
// mailto and file URLs are handed on: an address that comes from a document or a web answer must
// never start a program of its own choosing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Foundation {

// True for an http, https, mailto or file URL without blanks or control characters.
bool IsOpenableURL(std::string_view url);

// Opens `url` with "xdg-open" (a fixed argument list, no shell). False when the URL is refused
// or the opener could not be started; the answer does not wait for the program it starts.
bool OpenURL(std::string_view url);

// Replaces the opener for the rest of the process (tests record the requests); an empty function
// puts "xdg-open" back. Refused URLs never reach it.
using DesktopOpener = std::function<bool(const std::string& url)>;
void SetDesktopOpener(DesktopOpener opener);

}  // namespace Foundation
