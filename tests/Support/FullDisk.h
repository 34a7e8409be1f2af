// A full disk for a test: a small file system mounted over a folder, in a mount namespace of a
// child process of its own (the case run again, see ChildCase.h), so nothing else sees it and it
// goes away with the child. A read-only folder the same way, which no write reaches even as root.
#pragma once

#include <functional>
#include <string>

namespace TestSupport {

// What RunOnFullDisk answers where no file system can be mounted (no privileges, no namespaces):
// the test then skips.
inline constexpr int kNoFullDisk = 77;

// Runs the current case again in a child whose `folder` is a fresh file system of `bytes` (what
// lay there is hidden). The child's fixture sets up on it with room to spare; then the disk is
// filled to its last byte and `check` runs. Answers the child's exit status: `check`'s answer (0
// for all good), kNoFullDisk, or -1 when the child did not end by itself. In the child the call
// does not return.
int RunOnFullDisk(const std::string& folder, const std::function<int()>& check, size_t bytes = 32 * 1024 * 1024);

// In the child of RunOnFullDisk: gives the disk of `folder` its room back (what filled it goes).
bool MakeRoomOnFullDisk(const std::string& folder);

// Runs the current case again in a child that sees `folder` (an existing one) read-only from its
// start, and there runs `check`. The case's steps before the call run in the child too, on the
// read-only folder: what the check needs there is made by the parent alone (ChildRole() empty),
// in the home they share. Answers as RunOnFullDisk does.
int RunOnReadOnlyFolder(const std::string& folder, const std::function<int()>& check);

// For the test main, before any thread starts: the mount of a full-disk or read-only child.
void PrepareFullDiskChild();

}  // namespace TestSupport
