// A file layer under SQLite for tests: every change of a file (write, truncate, sync, delete) can be
// counted, made to fail, or met by a kill of the process just before it (crash tests).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>

namespace TestSupport {

// The default file layer with a hook before every change of a file (write, truncate, sync, delete):
// a change can be made to fail, or the process can kill itself with SIGKILL just before the n-th
// one. Syncs reach no disk: a killed process loses nothing that the system already holds.
class FaultFiles {
 public:
  enum class Change { Write, Truncate, Sync, Delete };
  using Failure = std::function<bool(Change change, const std::string& path)>;

  // Once per process; the layer becomes SQLite's default.
  static void Install() { ASSERT_TRUE(Installed()); }
  // The same where no check may fail (before the test program's first case); whether it is in place.
  static bool Installed() {
    static const bool installed = [] {
      State& state = Get();
      state.base = sqlite3_vfs_find(nullptr);
      sqlite3_vfs& vfs = state.vfs;
      vfs.iVersion = 2;
      vfs.szOsFile = static_cast<int>(sizeof(File)) + state.base->szOsFile;
      vfs.mxPathname = state.base->mxPathname;
      vfs.zName = "tarnwick-test-files";
      vfs.xOpen = &Open;
      vfs.xDelete = &Delete;
      vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
        return Base()->xAccess(Base(), name, flags, out);
      };
      vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
        return Base()->xFullPathname(Base(), name, size, out);
      };
      vfs.xDlOpen = [](sqlite3_vfs*, const char* name) { return Base()->xDlOpen(Base(), name); };
      vfs.xDlError = [](sqlite3_vfs*, int size, char* out) { Base()->xDlError(Base(), size, out); };
      vfs.xDlSym = [](sqlite3_vfs*, void* handle, const char* symbol) { return Base()->xDlSym(Base(), handle, symbol); };
      vfs.xDlClose = [](sqlite3_vfs*, void* handle) { Base()->xDlClose(Base(), handle); };
      vfs.xRandomness = [](sqlite3_vfs*, int size, char* out) { return Base()->xRandomness(Base(), size, out); };
      // Waits for a lock pass no real time: the time asked for is counted, and whatever the test
      // does at that moment (let the lock go) runs instead.
      vfs.xSleep = [](sqlite3_vfs*, int micro) {
        State& state = Get();
        state.slept += micro;
        if (state.onSleep) state.onSleep(state.slept);
        return micro;
      };
      vfs.xCurrentTime = [](sqlite3_vfs*, double* now) { return Base()->xCurrentTime(Base(), now); };
      vfs.xGetLastError = [](sqlite3_vfs*, int size, char* out) { return Base()->xGetLastError(Base(), size, out); };
      vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* now) {
        return Base()->xCurrentTimeInt64(Base(), now);
      };
      return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
    }();
    return installed;
  }

  // Counting starts again at 0; a kill point of 0 kills never. With `under`, only the changes of
  // files whose path starts with it count (a project's file and its journal, say).
  static void Arm(int64_t killAt, std::string under = "") {
    Get().changes = 0;
    Get().killAt = killAt;
    Get().under = std::move(under);
  }
  // A change that fails gives SQLite `code` (0: the file system's write, truncate, sync or
  // delete error; SQLITE_FULL: a full disk).
  static void FailWhen(Failure failure, int code = 0) {
    Get().failure = std::move(failure);
    Get().failureCode = code;
  }
  // What runs at each wait for a lock, with the microseconds waited in all so far.
  static void OnSleep(std::function<void(int64_t slept)> onSleep) {
    Get().slept = 0;
    Get().onSleep = std::move(onSleep);
  }
  static int64_t Slept() { return Get().slept; }
  static void Reset() {
    Arm(0);
    FailWhen(nullptr);
    OnSleep(nullptr);
  }
  static int64_t Changes() { return Get().changes; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    const char* path;  // valid until the file is closed
  };
  struct State {
    sqlite3_vfs* base = nullptr;
    sqlite3_vfs vfs{};
    int64_t changes = 0;
    int64_t killAt = 0;
    std::string under;
    Failure failure;
    int failureCode = 0;
    int64_t slept = 0;
    std::function<void(int64_t)> onSleep;
  };
  static State& Get() {
    static State state;
    return state;
  }
  static sqlite3_vfs* Base() { return Get().base; }
  static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

  // True when the change must fail.
  static bool Before(Change change, const char* path) {
    State& state = Get();
    const bool counted = state.under.empty() || (path && std::string_view(path).starts_with(state.under));
    if (counted && ++state.changes == state.killAt) kill(getpid(), SIGKILL);
    return state.failure && state.failure(change, path ? path : "");
  }
  static int Code(int fileSystemError) { return Get().failureCode ? Get().failureCode : fileSystemError; }

  static const sqlite3_io_methods* Methods() {
    static const sqlite3_io_methods methods = [] {
      sqlite3_io_methods m{};
      m.iVersion = 1;
      m.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
      m.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
      };
      m.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (Before(Change::Write, reinterpret_cast<File*>(f)->path)) return Code(SQLITE_IOERR_WRITE);
        return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
      };
      m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        if (Before(Change::Truncate, reinterpret_cast<File*>(f)->path)) return Code(SQLITE_IOERR_TRUNCATE);
        return Real(f)->pMethods->xTruncate(Real(f), size);
      };
      m.xSync = [](sqlite3_file* f, int) {
        return Before(Change::Sync, reinterpret_cast<File*>(f)->path) ? Code(SQLITE_IOERR_FSYNC) : SQLITE_OK;
      };
      m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); };
      m.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
      m.xUnlock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); };
      m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); };
      m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); };
      m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
      m.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
      return m;
    }();
    return &methods;
  }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    File* shim = reinterpret_cast<File*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->path = name;
    const int result = Base()->xOpen(Base(), name, shim->real, flags, outFlags);
    shim->base.pMethods = shim->real->pMethods ? Methods() : nullptr;
    return result;
  }
  static int Delete(sqlite3_vfs*, const char* name, int syncFolder) {
    if (Before(Change::Delete, name)) return Code(SQLITE_IOERR_DELETE);
    return Base()->xDelete(Base(), name, syncFolder);
  }
};

}  // namespace TestSupport
