// Hands an outside web address or a file to the desktop's default program, and a mail to its mail
// program. Only http, https, mailto and file URLs are handed on: an address that comes from a
// document or a web answer must never start a program of its own choosing.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// A mail for the desktop's mail program to show, ready to send.
struct MailDraft {
  std::vector<std::string> recipients;
  std::string subject;
  std::string body;
  std::vector<std::string> attachmentPaths;
};

// True when the desktop has its mail helper ("xdg-email" on the search path).
bool CanComposeMail();
// Opens the desktop's mail program with the draft ("xdg-email", a fixed argument list, no shell).
// False (and `done` is not called) when the helper could not be started or a recipient could be
// read as an option. Else `done` (optional) runs on another thread when the helper has ended,
// with whether a mail program took the draft (the helper finds none on a desktop without one).
bool ComposeMail(const MailDraft& draft, std::function<void(bool taken)> done = {});
// Replaces the mail helper for the rest of the process (tests record the drafts); while one is
// set, the desktop can compose mail. An empty function puts "xdg-email" back.
using MailComposer = std::function<bool(const MailDraft& draft)>;
void SetMailComposer(MailComposer composer);

}  // namespace Foundation
