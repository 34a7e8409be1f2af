// Partial names and whether the process that wrote a partial file still runs (from /proc).
#include "Host/Foundation/PartialFiles.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace Foundation {
namespace {

constexpr std::string_view kPartialMark = ".partial";
constexpr std::string_view kJournalSuffix = "-journal";

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

struct PartialName {
  bool partial = false;
  std::optional<long> writer;  // the writing process, when the name tells it
};

PartialName Parse(std::string_view name) {
  if (name.ends_with(kJournalSuffix)) name.remove_suffix(kJournalSuffix.size());
  if (name.size() < 2 || name.front() != '.') return {};
  const size_t mark = name.rfind(kPartialMark);
  // Something of the final name must stand between the leading dot and the mark.
  if (mark == std::string_view::npos || mark < 2) return {};
  const std::string_view tail = name.substr(mark + kPartialMark.size());
  if (tail.empty()) return {true, std::nullopt};
  // "-<process id>-<n>"
  if (tail.front() != '-') return {};
  const size_t dash = tail.find('-', 1);
  if (dash == std::string_view::npos) return {};
  const std::string_view process = tail.substr(1, dash - 1);
  if (!AllDigits(process) || !AllDigits(tail.substr(dash + 1))) return {};
  long id = 0;
  if (std::from_chars(process.data(), process.data() + process.size(), id).ec != std::errc() || id <= 0) return {};
  return {true, id};
}

// The boot time of the machine in seconds since 1970, from /proc/stat.
std::optional<double> BootTime() {
  std::ifstream in("/proc/stat");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("btime ", 0) != 0) continue;
    long long seconds = 0;
    if (std::from_chars(line.data() + 6, line.data() + line.size(), seconds).ec != std::errc()) return std::nullopt;
    return double(seconds);
  }
  return std::nullopt;
}

struct ProcessFacts {
  bool running = false;
  std::optional<double> startTime;  // seconds since 1970
};

ProcessFacts FactsOfProcess(long id) {
  ProcessFacts facts;
  std::ifstream in("/proc/" + std::to_string(id) + "/stat");
  std::string text;
  if (in && std::getline(in, text)) {
    // "<id> (<command>) <state> ... <start time>": the command may hold spaces and parentheses.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return facts;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    std::string state;
    unsigned long long startTicks = 0;
    for (int index = 3; fields >> field && index <= 22; ++index) {
      if (index == 3) state = field;
      if (index == 22) std::from_chars(field.data(), field.data() + field.size(), startTicks);
    }
    // A process that has ended but is not yet reaped writes nothing more.
    facts.running = state != "Z" && state != "X";
    const long ticks = sysconf(_SC_CLK_TCK);
    if (const auto boot = BootTime(); boot && ticks > 0 && startTicks > 0)
      facts.startTime = *boot + double(startTicks) / double(ticks);
    return facts;
  }
  // No /proc: the process is there when it can be signalled (or belongs to someone else).
  facts.running = kill(pid_t(id), 0) == 0 || errno == EPERM;
  return facts;
}

}  // namespace

std::string PartialPathFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path file(path);
  const std::string name = "." + file.filename().string() + std::string(kPartialMark) + "-" +
                           std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
  return (file.parent_path() / name).string();
}

bool IsPartialName(const std::string& name) { return Parse(name).partial; }

bool IsLeftPartialFile(const std::string& path) {
  const PartialName name = Parse(std::filesystem::path(path).filename().string());
  if (!name.partial) return false;
  if (!name.writer) return true;
  const ProcessFacts writer = FactsOfProcess(*name.writer);
  if (!writer.running) return true;
  struct stat info {};
  if (!writer.startTime || lstat(path.c_str(), &info) != 0) return false;
  const double written = double(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9;
  // Two seconds of slack for the boot time's whole seconds.
  return written < *writer.startTime - 2;
}

}  // namespace Foundation
