// Runs a program (the ffmpeg command-line tool the benchmarks measure against) with a fixed
// argument list, never through a shell, and tells how long it took and how much memory it used.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace BenchSupport {

// The peak resident memory of a process, from its status file; 0 when it has none (gone).
inline long HighWaterKB(const std::string& statusFile = "/proc/self/status") {
  std::ifstream status(statusFile);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

struct ChildRun {
  bool ok = false;
  double seconds = 0;
  long peakKB = 0;
  std::string errorText;
};

// Its standard error is kept in the file, its standard output dropped. `extraEnvironment`
// ("NAME=value") is added to this process's environment for it.
inline ChildRun RunProgram(const std::vector<std::string>& arguments, const std::string& errorFile,
                           const std::vector<std::string>& extraEnvironment = {}) {
  ChildRun run;
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  for (const std::string& e : extraEnvironment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  // The child's peak is its own memory's high-water mark, read while it runs: its rusage figure
  // would start from this process's peak, which a spawned child inherits up to its exec.
  const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
  int status = 0;
  for (;;) {
    const long mark = HighWaterKB(statusFile);
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0) return run;
    run.peakKB = std::max(run.peakKB, mark);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::ifstream in(errorFile);
  std::stringstream text;
  text << in.rdbuf();
  run.errorText = text.str();
  return run;
}

}  // namespace BenchSupport
