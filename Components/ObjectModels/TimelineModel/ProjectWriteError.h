// Why a change of the project could not be stored, as the user is told it: the device is full,
// another program has the project, the file or its folder may not be written, or the file cannot
// be written for another reason.
#pragma once

#include <string>

namespace TimelineModel {

enum class ProjectWriteFailure { None, DiskFull, InUse, ReadOnly, Other };

struct ProjectWriteError {
  ProjectWriteFailure failure = ProjectWriteFailure::None;
  std::string detail;  // the database's own words

  explicit operator bool() const { return failure != ProjectWriteFailure::None; }
};

// From the database's result code (SQLite's primary codes) and message.
ProjectWriteError ProjectWriteErrorFor(int resultCode, const std::string& message);

}  // namespace TimelineModel
