// The move-step recorder over the partial files' test hook, and the test program's own fsync,
// fdatasync and renameat2, which stand before the C library's: they see what the system is asked
// for, and can answer as another file system would.
#include "tests/Support/MoveSteps.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "Host/Foundation/PartialFiles.h"

namespace TestSupport {
namespace {

std::mutex gRecorderMutex;
MoveStepRecorder* gRecorder = nullptr;  // the one that lives, under gRecorderMutex
std::atomic<int> gNoReplaceRefusals{0};

// The path the system has for an open descriptor.
std::string PathOfDescriptor(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[PATH_MAX];
  const ssize_t length = readlink(link, path, sizeof path - 1);
  return length > 0 ? std::string(path, size_t(length)) : std::string();
}

// `path` as the system names it: its links and ".." resolved as far as it exists.
std::string SystemName(const std::string& path) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

template <typename Function>
Function* Next(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void NoteSystemSync(const std::string& path) {
  std::lock_guard<std::mutex> lock(gRecorderMutex);
  if (!gRecorder) return;
  std::lock_guard<std::mutex> steps(gRecorder->mutex_);
  gRecorder->steps_.emplace_back("fsync", path);
}

MoveStepRecorder::MoveStepRecorder() {
  {
    std::lock_guard<std::mutex> lock(gRecorderMutex);
    gRecorder = this;
  }
  Foundation::SetMoveStepHookForTesting([this](const std::string& step, const std::string& path) {
    std::function<void(const Step&)> seen;
    int answer = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      steps_.emplace_back(step, path);
      const auto failure = failures_.find(step);
      answer = failure == failures_.end() ? 0 : failure->second;
      seen = seen_;
    }
    if (seen) seen({step, path});
    return answer;
  });
}

MoveStepRecorder::~MoveStepRecorder() {
  Foundation::SetMoveStepHookForTesting({});
  std::lock_guard<std::mutex> lock(gRecorderMutex);
  if (gRecorder == this) gRecorder = nullptr;
}

void MoveStepRecorder::Fail(const std::string& step, int error) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_[step] = error;
}

void MoveStepRecorder::OnStep(std::function<void(const Step& step)> seen) {
  std::lock_guard<std::mutex> lock(mutex_);
  seen_ = std::move(seen);
}

std::vector<MoveStepRecorder::Step> MoveStepRecorder::Steps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return steps_;
}

bool MoveStepRecorder::MovedIntoPlace(const std::string& path) const {
  const std::filesystem::path file(path);
  const std::string folder = file.parent_path().string();
  const std::string name = file.filename().string();
  const std::vector<Step> steps = Steps();
  // The next step at or after `from` that is `wanted`; steps.size() when none is.
  auto find = [&](size_t from, const Step& wanted) {
    while (from < steps.size() && steps[from] != wanted) ++from;
    return from;
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::filesystem::path partial(steps[i].second);
    const std::string partialName = partial.filename().string();
    // A partial name beside `path` starts with a dot and the start of the name (all of it, or as
    // much as leaves room for the tail).
    const size_t mark = partialName.rfind(".tw-partial-");
    if (steps[i].first != "sync" || partial.parent_path() != file.parent_path() ||
        !Foundation::IsPartialName(partialName) || mark == std::string::npos || mark < 2 ||
        !name.starts_with(std::string_view(partialName).substr(1, mark - 1)))
      continue;
    const size_t synced = find(i + 1, {"fsync", SystemName(steps[i].second)});
    const size_t renamed = find(i + 1, {"rename", path});
    if (synced >= renamed || renamed == steps.size()) continue;
    const size_t told = find(renamed + 1, {"sync folder", folder});
    if (told < steps.size() && find(told + 1, {"fsync", SystemName(folder)}) < steps.size()) return true;
  }
  return false;
}

NoReplaceRenameUnsupported::NoReplaceRenameUnsupported() { ++gNoReplaceRefusals; }

NoReplaceRenameUnsupported::~NoReplaceRenameUnsupported() { --gNoReplaceRefusals; }

}  // namespace TestSupport

// Before the C library's, for the whole test program: a sync is seen, then made.
extern "C" int fsync(int fd) {
  static auto* const next = TestSupport::Next<int(int)>("fsync");
  TestSupport::NoteSystemSync(TestSupport::PathOfDescriptor(fd));
  return next(fd);
}

extern "C" int fdatasync(int fd) {
  static auto* const next = TestSupport::Next<int(int)>("fdatasync");
  TestSupport::NoteSystemSync(TestSupport::PathOfDescriptor(fd));
  return next(fd);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
  static auto* const next = TestSupport::Next<int(int, const char*, int, const char*, unsigned int)>("renameat2");
  if ((flags & RENAME_NOREPLACE) && TestSupport::gNoReplaceRefusals.load() > 0) {
    errno = EINVAL;
    return -1;
  }
  return next(fromFolder, from, toFolder, to, flags);
}
