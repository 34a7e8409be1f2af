// The outcome of a media operation that failed: a kind the caller can test and a text for people.
#pragma once

#include <ostream>
#include <string>

namespace AV {

enum class ErrorCode {
  None = 0,
  InvalidArgument,   // a size, time or setting the operation cannot take
  NotLocalFile,      // a URL or path that is not a plain local file
  FileNotFound,
  NotReadable,       // not a media file, a broken one, or one without audio or video
  NoSuchTrack,
  DecodeFailed,
  Damaged,           // a source cut short, or whose data cannot be decoded at all
  EncodeFailed,
  WriteFailed,
  Cancelled,
};

struct Error {
  ErrorCode code = ErrorCode::None;
  std::string description;
  int systemError = 0;  // the system's error number behind it (ENOSPC, EACCES, ...), when there is one
  std::string path;     // the file being written when it failed, when known

  explicit operator bool() const { return code != ErrorCode::None; }
};

const char* ErrorCodeName(ErrorCode code);
std::ostream& operator<<(std::ostream& os, const Error& error);  // "NotReadable: ..."

}  // namespace AV
