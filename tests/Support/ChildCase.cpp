// The current case started again as a child process of this test program.
#include "tests/Support/ChildCase.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "tests/Support/FullDisk.h"

extern char** environ;

namespace TestSupport {
namespace {

constexpr const char* kRoleVariable = "TARNWICK_TEST_CHILD_ROLE";
constexpr const char* kHomeVariable = "TARNWICK_TEST_CHILD_HOME";

std::string Variable(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// Variables the parent runs with that would change what the child runs or where it reports.
bool PassedOn(std::string_view entry) {
  for (std::string_view name : {"GTEST_SHARD_INDEX=", "GTEST_TOTAL_SHARDS=", "GTEST_OUTPUT=", "TARNWICK_TEST_CHILD_ROLE=",
                                "TARNWICK_TEST_CHILD_HOME=", "TARNWICK_TEST_FULL_DISK=", "TARNWICK_TEST_READ_ONLY="})
    if (entry.starts_with(name)) return false;
  return true;
}

}  // namespace

const std::string& ChildRole() {
  static const std::string role = Variable(kRoleVariable);
  return role;
}

std::string SharedHomeOfChild() { return ChildRole().empty() ? std::string() : Variable(kHomeVariable); }

pid_t StartCaseAsChild(const std::string& role, const std::vector<std::string>& environment) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!test || role.empty()) return -1;
  std::error_code error;
  std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) return -1;
  std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::vector<std::string> variables = {std::string(kRoleVariable) + "=" + role,
                                        std::string(kHomeVariable) + "=" + Variable("TARNWICK_HOME")};
  variables.insert(variables.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (char** entry = environ; *entry; ++entry)
    if (PassedOn(*entry)) envp.push_back(*entry);
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  char* argv[] = {self.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? child : -1;
}

int WaitForChild(pid_t child) {
  if (child <= 0) return -1;
  int status = 0;
  for (;;) {
    if (waitpid(child, &status, 0) == child) return status;
    if (errno != EINTR) return -1;
  }
}

int RunCaseAsChild(const std::string& role, const std::vector<std::string>& environment) {
  return WaitForChild(StartCaseAsChild(role, environment));
}

int ExitCodeOf(int status) { return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

bool BecomeUnprivilegedUser() {
  if (geteuid() != 0) return true;
  if (ChildRole().empty()) return false;
  constexpr uid_t kNobody = 65534;
  const std::string home = Variable("TARNWICK_HOME");
  if (home.empty() || lchown(home.c_str(), kNobody, kNobody) != 0) return false;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(home, error), end; !error && it != end; it.increment(error))
    if (lchown(it->path().c_str(), kNobody, kNobody) != 0) return false;
  return !error && setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

void PrepareChildProcess() {
  if (ChildRole().empty()) return;
  PrepareFullDiskChild();
}

}  // namespace TestSupport
