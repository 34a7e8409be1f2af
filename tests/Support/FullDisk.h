// A full disk for a test: a small file system mounted over a folder and filled to its last byte,
// in a mount namespace of a child process of its own, so nothing else sees it and it goes away
// with the child.
#pragma once

#include <functional>
#include <string>

namespace TestSupport {

// What RunOnFullDisk answers where no file system can be mounted (no privileges, no namespaces):
// the test then skips.
inline constexpr int kNoFullDisk = 77;

// Forks a child that mounts a full file system of `bytes` over `folder` (made when missing) and
// runs `check` there; answers the child's exit status: `check`'s answer (0 for all good),
// kNoFullDisk, or -1 when the child did not end by itself.
int RunOnFullDisk(const std::string& folder, const std::function<int()>& check, size_t bytes = 64 * 1024);

}  // namespace TestSupport
