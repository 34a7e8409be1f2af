// Names of files still being written: hidden beside the name they get once whole, and tagged with
// the process that writes them, so that a start removes what an ended process left and never
// what a process still running writes.
#pragma once

#include <string>

namespace Foundation {

// "<folder>/.<name>.partial-<process id>-<n>" beside `path`: a new name on every call.
std::string PartialPathFor(const std::string& path);

// A partial file's name: ".<name>.partial-<process id>-<n>", the older ".<name>.partial", and
// either with a database's "-journal" after it.
bool IsPartialName(const std::string& name);

// Whether the partial file at `path` was left by a writer that is gone: its name tells no process,
// the process has ended, or the process of that id started after the file was last written (the
// id is another process's now). False for a name that is no partial name.
bool IsLeftPartialFile(const std::string& path);

}  // namespace Foundation
