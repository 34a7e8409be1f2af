// The desktop opener and mail: posix_spawnp of "xdg-open" with the URL as its one argument, and
// of "xdg-email" with the draft's parts; a thread of its own reaps each child so none is left as a
// zombie.
#include "Host/Foundation/Desktop.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

extern char** environ;

namespace Foundation {
namespace {

struct Opener {
  std::mutex mutex;
  DesktopOpener opener;
  MailComposer composer;
};

Opener& CurrentOpener() {
  static Opener* opener = new Opener();
  return *opener;
}

// A copy of one of the replacements, taken under the lock.
template <class Function>
Function Current(Function Opener::*member) {
  Opener& current = CurrentOpener();
  std::lock_guard<std::mutex> lock(current.mutex);
  return current.*member;
}

// Starts `arguments[0]` from the search path with the arguments as they are (no shell); a thread
// of its own reaps it and tells `ended` (optional) whether it ended well.
bool Spawn(std::vector<std::string> arguments, std::function<void(bool succeeded)> ended = {}) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "Desktop: %s could not be started\n", argv[0]);
    return false;
  }
  std::thread([pid, ended = std::move(ended)] {
    int status = 0;
    const bool reaped = waitpid(pid, &status, 0) == pid;
    if (ended) ended(reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }).detach();
  return true;
}

bool SpawnXdgOpen(const std::string& url) { return Spawn({"xdg-open", url}); }

bool OnSearchPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool SpawnXdgEmail(const MailDraft& draft, std::function<void(bool)> done) {
  std::vector<std::string> arguments = {"xdg-email", "--utf8"};
  if (!draft.subject.empty()) arguments.insert(arguments.end(), {"--subject", draft.subject});
  if (!draft.body.empty()) arguments.insert(arguments.end(), {"--body", draft.body});
  for (const std::string& path : draft.attachmentPaths) arguments.insert(arguments.end(), {"--attach", path});
  for (const std::string& recipient : draft.recipients) arguments.push_back(recipient);
  return Spawn(std::move(arguments), std::move(done));
}

}  // namespace

bool IsOpenableURL(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "file") return false;
  std::string_view rest = url.substr(colon + 1);
  if ((scheme == "http" || scheme == "https") && (rest.size() < 3 || rest.substr(0, 2) != "//")) return false;
  if (scheme == "file" && (rest.empty() || rest.front() != '/')) return false;
  if (scheme == "mailto" && rest.empty()) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
}

bool OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    std::fputs("Desktop: an address that is not an http, https, mailto or file URL was refused\n", stderr);
    return false;
  }
  const DesktopOpener opener = Current(&Opener::opener);
  return opener ? opener(std::string(url)) : SpawnXdgOpen(std::string(url));
}

void SetDesktopOpener(DesktopOpener opener) {
  Opener& current = CurrentOpener();
  std::lock_guard<std::mutex> lock(current.mutex);
  current.opener = std::move(opener);
}

bool CanComposeMail() { return Current(&Opener::composer) || OnSearchPath("xdg-email"); }

bool ComposeMail(const MailDraft& draft, std::function<void(bool taken)> done) {
  for (const std::string& recipient : draft.recipients) {
    // A recipient is an address: one that starts like an option, or holds controls, is refused.
    if (recipient.empty() || recipient.front() == '-' ||
        std::any_of(recipient.begin(), recipient.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
      std::fputs("Desktop: a mail recipient that is no address was refused\n", stderr);
      return false;
    }
  }
  const MailComposer composer = Current(&Opener::composer);
  if (!composer) return SpawnXdgEmail(draft, std::move(done));
  if (!composer(draft)) return false;
  if (done) done(true);
  return true;
}

void SetMailComposer(MailComposer composer) {
  Opener& current = CurrentOpener();
  std::lock_guard<std::mutex> lock(current.mutex);
  current.composer = std::move(composer);
}

}  // namespace Foundation
