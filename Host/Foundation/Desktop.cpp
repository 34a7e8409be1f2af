// The desktop opener: posix_spawnp of "xdg-open" with the URL as its one argument; a thread of
// its own reaps the child so none is left as a zombie.
#include "Host/Foundation/Desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <thread>

extern char** environ;

namespace Foundation {
namespace {

struct Opener {
  std::mutex mutex;
  DesktopOpener opener;
};

Opener& CurrentOpener() {
  static Opener* opener = new Opener();
  return *opener;
}

bool SpawnXdgOpen(const std::string& url) {
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    std::fputs("Desktop: xdg-open could not be started\n", stderr);
    return false;
  }
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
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
  DesktopOpener opener;
  {
    Opener& current = CurrentOpener();
    std::lock_guard<std::mutex> lock(current.mutex);
    opener = current.opener;
  }
  return opener ? opener(std::string(url)) : SpawnXdgOpen(std::string(url));
}

void SetDesktopOpener(DesktopOpener opener) {
  Opener& current = CurrentOpener();
  std::lock_guard<std::mutex> lock(current.mutex);
  current.opener = std::move(opener);
}

}  // namespace Foundation
