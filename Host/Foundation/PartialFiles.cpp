// Partial names, whether the process that wrote a partial file still runs (from /proc), and the
// move into place.
#include "Host/Foundation/PartialFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include "Host/Foundation/FileSystem.h"

namespace Foundation {
namespace {

constexpr std::string_view kOwnMark = ".tw-partial-";
constexpr std::string_view kOlderMark = ".partial";
constexpr std::string_view kJournalSuffix = "-journal";
constexpr std::string_view kUnknownDigest = "00000000";
constexpr size_t kDigestLength = 8;
// How long a file whose writer cannot be seen stays unchanged before it counts as left.
constexpr time_t kUnseenWriterSeconds = 24 * 60 * 60;

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsDigest(std::string_view text) {
  return text.size() == kDigestLength && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

template <typename Number>
std::optional<Number> NumberOf(std::string_view text) {
  Number value{};
  if (!AllDigits(text) || std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
    return std::nullopt;
  return value;
}

// Where a process runs, as a partial name tells it.
struct Place {
  std::string host;
  std::string boot;
  unsigned long long pidSpace = 0;  // 0: the process cannot see itself in /proc
};

struct PartialName {
  enum class Kind { None, Older, Own } kind = Kind::None;
  std::optional<long> writer;  // the writing process, when the name tells it
  Place place;                 // a name of this scheme's only
  unsigned long long start = 0;
};

// "-<host>-<boot>-<pid space>-<process id>-<start>-<n>" after the mark, without its first dash.
bool ParseOwnTail(std::string_view tail, PartialName& name) {
  std::vector<std::string_view> fields;
  for (size_t at = 0;;) {
    const size_t dash = tail.find('-', at);
    fields.push_back(tail.substr(at, dash == std::string_view::npos ? std::string_view::npos : dash - at));
    if (dash == std::string_view::npos) break;
    at = dash + 1;
  }
  if (fields.size() != 6 || !IsDigest(fields[0]) || !IsDigest(fields[1]) || !AllDigits(fields[5])) return false;
  const auto space = NumberOf<unsigned long long>(fields[2]);
  const auto writer = NumberOf<long>(fields[3]);
  const auto start = NumberOf<unsigned long long>(fields[4]);
  if (!space || !writer || *writer <= 0 || !start) return false;
  name.kind = PartialName::Kind::Own;
  name.place = {std::string(fields[0]), std::string(fields[1]), *space};
  name.writer = *writer;
  name.start = *start;
  return true;
}

PartialName Parse(std::string_view name) {
  if (name.ends_with(kJournalSuffix)) name.remove_suffix(kJournalSuffix.size());
  if (name.size() < 2 || name.front() != '.') return {};
  PartialName parsed;
  // Something of the final name must stand between the leading dot and the mark.
  if (const size_t mark = name.rfind(kOwnMark); mark != std::string_view::npos && mark >= 2) {
    if (ParseOwnTail(name.substr(mark + kOwnMark.size()), parsed)) return parsed;
    return {};
  }
  const size_t mark = name.rfind(kOlderMark);
  if (mark == std::string_view::npos || mark < 2) return {};
  const std::string_view tail = name.substr(mark + kOlderMark.size());
  parsed.kind = PartialName::Kind::Older;
  if (tail.empty()) return parsed;
  // "-<process id>-<n>"
  if (tail.front() != '-') return {};
  const size_t dash = tail.find('-', 1);
  if (dash == std::string_view::npos || !AllDigits(tail.substr(dash + 1))) return {};
  const auto writer = NumberOf<long>(tail.substr(1, dash - 1));
  if (!writer || *writer <= 0) return {};
  parsed.writer = *writer;
  return parsed;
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
  bool seen = false;     // /proc has an entry of that id
  bool running = false;
  long id = 0;           // the id the entry gives itself
  unsigned long long startTicks = 0;  // clock ticks after the boot
};

ProcessFacts FactsOfProcess(const std::string& entry) {
  ProcessFacts facts;
  std::ifstream in("/proc/" + entry + "/stat");
  std::string text;
  if (!in || !std::getline(in, text)) return facts;
  // "<id> (<command>) <state> ... <start time>": the command may hold spaces and parentheses.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return facts;
  facts.seen = true;
  std::from_chars(text.data(), text.data() + text.size(), facts.id);
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  std::string state;
  for (int index = 3; fields >> field && index <= 22; ++index) {
    if (index == 3) state = field;
    if (index == 22) std::from_chars(field.data(), field.data() + field.size(), facts.startTicks);
  }
  // A process that has ended but is not yet reaped writes nothing more.
  facts.running = state != "Z" && state != "X";
  return facts;
}

std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// A short digest of the host name (32-bit FNV-1a), so that any name fits in a file name. Made
// without the crypto library, which may have ended when the settings are written at exit.
std::string HostDigest(std::string_view host) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : host) {
    hash ^= c;
    hash *= 16777619u;
  }
  char text[kDigestLength + 1];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

// This process: where it runs, from the host name, the boot id and /proc.
struct Self {
  Place place;
  unsigned long long startTicks = 0;
};

Self FindSelf() {
  Self self;
  char host[256] = {};
  self.place.host = std::string(kUnknownDigest);
  if (gethostname(host, sizeof host - 1) == 0) self.place.host = HostDigest(host);
  // The boot id's first hexadecimal digits: random for every boot.
  std::string boot;
  for (char c : FirstLine("/proc/sys/kernel/random/boot_id"))
    if (c != '-') boot.push_back(c);
  boot = boot.substr(0, kDigestLength);
  self.place.boot = IsDigest(boot) ? boot : std::string(kUnknownDigest);
  // A /proc of another pid namespace (one not mounted for this process's own) tells nothing of
  // the processes this one can name.
  const ProcessFacts facts = FactsOfProcess("self");
  if (!facts.seen || facts.id != getpid() || facts.startTicks == 0) return self;
  std::error_code error;
  const std::string space = std::filesystem::read_symlink("/proc/self/ns/pid", error).string();  // "pid:[<n>]"
  if (error || !space.starts_with("pid:[") || !space.ends_with("]")) return self;
  self.place.pidSpace = NumberOf<unsigned long long>(std::string_view(space).substr(5, space.size() - 6)).value_or(0);
  if (self.place.pidSpace != 0) self.startTicks = facts.startTicks;
  return self;
}

std::mutex gSelfMutex;
std::optional<WriterPlace> gPlaceForTesting;

// Found once per process (a forked child finds its own). Never destroyed: the settings store
// writes its file under a partial name while the program ends.
Self CurrentSelf() {
  static pid_t foundFor = 0;
  static Self* const self = new Self();
  std::lock_guard<std::mutex> lock(gSelfMutex);
  if (foundFor != getpid()) {
    *self = FindSelf();
    foundFor = getpid();
  }
  return *self;
}

std::optional<struct stat> StatOf(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

bool UnchangedForADay(const std::string& path) {
  const auto info = StatOf(path);
  return info && info->st_mtim.tv_sec < std::time(nullptr) - kUnseenWriterSeconds;
}

bool IsLeftOwn(const std::string& path, const PartialName& name) {
  const Self self = CurrentSelf();
  if (name.place.host != self.place.host) return UnchangedForADay(path);
  const bool bootsKnown = name.place.boot != kUnknownDigest && self.place.boot != kUnknownDigest;
  if (bootsKnown && name.place.boot != self.place.boot) {
    // A file of an earlier boot was written before this boot began; a later one comes from
    // another machine of the same name.
    const auto info = StatOf(path);
    const auto boot = BootTime();
    if (info && boot && double(info->st_mtim.tv_sec) < *boot) return true;
    return UnchangedForADay(path);
  }
  if (!bootsKnown || name.place.pidSpace == 0 || self.place.pidSpace == 0 || name.place.pidSpace != self.place.pidSpace)
    return UnchangedForADay(path);
  const ProcessFacts writer = FactsOfProcess(std::to_string(*name.writer));
  if (!writer.seen) {
    // No such process; or one whose entry this process may not read (/proc mounted with hidepid).
    if (kill(pid_t(*name.writer), 0) != 0 && errno == ESRCH) return true;
    return UnchangedForADay(path);
  }
  return !writer.running || writer.startTicks != name.start;
}

bool IsLeftOlder(const std::string& path, const PartialName& name) {
  if (!name.writer) return true;
  const ProcessFacts writer = FactsOfProcess(std::to_string(*name.writer));
  if (!writer.seen) {
    // No /proc: the process is there when it can be signalled (or belongs to someone else).
    return !(kill(pid_t(*name.writer), 0) == 0 || errno == EPERM);
  }
  if (!writer.running) return true;
  const long ticks = sysconf(_SC_CLK_TCK);
  const auto boot = BootTime();
  const auto info = StatOf(path);
  if (!boot || ticks <= 0 || writer.startTicks == 0 || !info) return false;
  const double started = *boot + double(writer.startTicks) / double(ticks);
  const double written = double(info->st_mtim.tv_sec) + info->st_mtim.tv_nsec / 1e9;
  // The process of that id started after the file was last written: the id is another's now.
  // Two seconds of slack for the boot time's whole seconds.
  return written < started - 2;
}

std::mutex gHookMutex;
std::function<int(const std::string&, const std::string&)> gMoveStepHook;

int Step(const std::string& step, const std::string& path) {
  std::function<int(const std::string&, const std::string&)> hook;
  {
    std::lock_guard<std::mutex> lock(gHookMutex);
    hook = gMoveStepHook;
  }
  return hook ? hook(step, path) : 0;
}

// Writes what the system holds of the file or folder at `path` to its disk: 0 or the error.
int SyncPath(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int result = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return result;
}

// A plain rename onto a name where nothing stands. Between the look and the rename another
// writer may make the name: a file there would be replaced, which is why this comes last; a
// folder that holds something never is (the system refuses it), and one that holds nothing
// loses nothing.
int RenameOntoNothing(const std::string& from, const std::string& to) {
  struct stat target {};
  if (lstat(to.c_str(), &target) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  if (rename(from.c_str(), to.c_str()) == 0) return 0;
  return errno == ENOTEMPTY ? EEXIST : errno;
}

int Rename(const std::string& from, const std::string& to, Placing placing) {
  if (placing == Placing::Replace) return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int renameError = errno;
  if (renameError != EINVAL && renameError != ENOSYS) return renameError;
  // A file system without the no-replace rename (NFS, say). A folder cannot be linked: it moves
  // by a plain rename onto nothing.
  struct stat source {};
  if (lstat(from.c_str(), &source) != 0) return errno;
  if (S_ISDIR(source.st_mode)) return RenameOntoNothing(from, to);
  // A hard link never replaces either; where files cannot be linked, the plain rename.
  if (link(from.c_str(), to.c_str()) != 0) {
    const int linkError = errno;
    if (linkError != EPERM && linkError != EOPNOTSUPP && linkError != ENOSYS) return linkError;
    return RenameOntoNothing(from, to);
  }
  unlink(from.c_str());
  return 0;
}

// The folder that holds `path`: "." for a bare name.
std::string FolderHolding(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

}  // namespace

std::string PartialPathFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const Self self = CurrentSelf();
  std::string host = self.place.host, boot = self.place.boot, space = std::to_string(self.place.pidSpace),
              start = std::to_string(self.startTicks);
  {
    std::lock_guard<std::mutex> lock(gSelfMutex);
    if (gPlaceForTesting) {
      for (auto [field, given] : {std::pair{&host, &gPlaceForTesting->host}, {&boot, &gPlaceForTesting->boot},
                                  {&space, &gPlaceForTesting->pidSpace}, {&start, &gPlaceForTesting->start}})
        if (!given->empty()) *field = *given;
    }
  }
  const std::filesystem::path file(path);
  const std::string tail = std::string(kOwnMark) + host + "-" + boot + "-" + space + "-" + std::to_string(getpid()) +
                           "-" + start + "-" + std::to_string(counter.fetch_add(1));
  // The tail makes the name unique: the final name's part gives way to it, so that the partial
  // name, and a database's journal beside it, fit the folder's limit whatever the final name's
  // length. At least one byte of it stays.
  const size_t longest = LongestFileName(FolderHolding(path), kJournalSuffix);
  const size_t room = std::max<size_t>(longest > tail.size() + 1 ? longest - tail.size() - 1 : 0, 1);
  return (file.parent_path() / ("." + ShortenedName(file.filename().string(), room, false) + tail)).string();
}

bool IsPartialName(const std::string& name) { return Parse(name).kind != PartialName::Kind::None; }

bool IsLeftPartialFile(const std::string& path, PartialNames names) {
  const PartialName name = Parse(std::filesystem::path(path).filename().string());
  switch (name.kind) {
    case PartialName::Kind::None: return false;
    case PartialName::Kind::Own: return IsLeftOwn(path, name);
    case PartialName::Kind::Older: return names == PartialNames::OwnAndOlder && IsLeftOlder(path, name);
  }
  return false;
}

bool MovePartialIntoPlace(const std::string& from, const std::string& to, Placing placing, std::string* reason) {
  int error = Step("sync", from);
  if (error == 0) error = SyncPath(from);
  if (error == 0) error = Step("rename", to);
  if (error == 0) error = Rename(from, to, placing);
  if (error != 0) {
    if (reason) *reason = std::strerror(error);
    errno = error;
    return false;
  }
  // The new name is in place; a folder that cannot be synced keeps it until the system writes it.
  const std::string folder = FolderHolding(to);
  if (Step("sync folder", folder) == 0) SyncPath(folder);
  return true;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to, std::string* reason) {
  int error = Step("rename", to);
  if (error == 0) error = Rename(from, to, Placing::NeverReplace);
  if (error != 0) {
    if (reason) *reason = std::strerror(error);
    errno = error;
    return false;
  }
  const std::string folder = FolderHolding(to);
  SyncPath(folder);
  return true;
}

void SetMoveStepHookForTesting(std::function<int(const std::string& step, const std::string& path)> hook) {
  std::lock_guard<std::mutex> lock(gHookMutex);
  gMoveStepHook = std::move(hook);
}

void SetWriterPlaceForTesting(std::optional<WriterPlace> place) {
  std::lock_guard<std::mutex> lock(gSelfMutex);
  gPlaceForTesting = std::move(place);
}

}  // namespace Foundation
