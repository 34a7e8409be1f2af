// Names of files still being written: hidden beside the name they get once whole, and tagged with
// the machine, its boot and the process that writes them, so that a start removes what an ended
// process left and never what a process still running writes, on this machine or another one
// that shares the folder. And the one move of a whole file into place.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Foundation {

// "<folder>/.<name>.tw-partial-<host>-<boot>-<pid space>-<process id>-<start>-<n>" beside `path`:
// a new name on every call. <host> is a short digest of the host name, <boot> the first digits of
// the boot id, <pid space> the process-id namespace the id belongs to and <start> when the process
// started (clock ticks after the boot); both 0 where the process cannot see itself in /proc.
// <name> is the final name, or as much of its start as leaves room for the rest and a journal's
// "-journal" in the folder's limit on a name (LongestFileName).
std::string PartialPathFor(const std::string& path);

// A partial file's name: this scheme's, the older ".<name>.partial-<process id>-<n>" and
// ".<name>.partial", and any of them with a database's "-journal" after it.
bool IsPartialName(const std::string& name);

// Which partial names a clean-up may take.
enum class PartialNames {
  Own,          // only this scheme's, which carry its mark: in any folder
  OwnAndOlder,  // the older names too, which carry no mark: only in the app's own folders
};

// Whether the partial file or folder at `path` was left by a writer that is gone. A name of this
// scheme: written in an earlier boot of this machine, or in this boot by a process that has ended
// (none of that id, or one that started at another time). One of another machine, or of a writer
// this process cannot see (another pid namespace), only once it has not changed for a day. An
// older name, with `names` OwnAndOlder only: no process named, or that process has ended. False
// for a name that is no partial name.
bool IsLeftPartialFile(const std::string& path, PartialNames names = PartialNames::Own);

// Whether a move into place may take the place of a file already at the final name.
enum class Placing { NeverReplace, Replace };

// Moves the whole partial file (or folder) `from` to `to`: its data reaches the disk first, then
// it takes the final name, then that name's folder reaches the disk, so that a power cut leaves
// what was there before or the whole new file. With NeverReplace an existing `to` (a file, or a
// folder, empty or not) stays and the move fails ("File exists"), on a file system without the
// rename that never replaces (NFS) too. False, with the system's reason in `reason`, when the
// data could not be written out or the name not taken (errno tells it too); `from` is then left
// to the caller.
bool MovePartialIntoPlace(const std::string& from, const std::string& to, Placing placing,
                          std::string* reason = nullptr);

// Renames `from` (a file, a folder, a link, a pipe: it is not opened) to `to` unless something is
// there already ("File exists"), then syncs the folder. False with the system's reason in `reason`
// (and errno) when it could not be renamed. The test hook below sees its "rename" step.
bool RenameWithoutReplacing(const std::string& from, const std::string& to, std::string* reason = nullptr);

// Tests: sees each step of a move into place before it is made: "sync" with the partial path,
// "rename" with the final path, "sync folder" with the final path's folder. An answer other than 0
// fails "sync" or "rename" with that error; a folder that cannot be synced keeps the move.
void SetMoveStepHookForTesting(std::function<int(const std::string& step, const std::string& path)> hook);

// Tests: where and when the names this process makes say it runs, in place of its own: another
// host, boot or pid namespace, or another start (as if its id were another process's). Each field
// as it stands in a name, empty for this process's own; nothing for its own again.
struct WriterPlace {
  std::string host;      // 8 hexadecimal digits
  std::string boot;      // 8 hexadecimal digits
  std::string pidSpace;  // decimal digits
  std::string start;     // decimal digits
};
void SetWriterPlaceForTesting(std::optional<WriterPlace> place);

}  // namespace Foundation
