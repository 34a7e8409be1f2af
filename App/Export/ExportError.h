// The errors the export process page ends with and the error overlay shows, made from the lower
// layers' errors.
#pragma once

#include <cstdint>
#include <string>

#include "App/Shell/ExportError.h"
#include "Host/Net/Error.h"

namespace AV {
struct Error;
}
namespace Archive {
struct ArchiveError;
}

namespace Export {

// The media framework's unknown-error code, which the overlay words itself.
inline constexpr int64_t kMediaUnknownErrorCode = -11800;
inline constexpr const char* kMediaErrorDomain = "AVFoundationErrorDomain";
// The page's own errors: 1 a cancelled render, 2 no movie could be prepared.
inline constexpr const char* kExportErrorDomain = "export";
// The system's errors by their number (errno).
inline constexpr const char* kPosixErrorDomain = "NSPOSIXErrorDomain";

// The record lives with the shell, whose openers hear it through their delegate.
using ExportError = Shell::ExportError;
using ExportErrorRef = Shell::ExportErrorRef;

ExportErrorRef MakeExportError(std::string domain, int64_t code, std::string description = {});
// None for none (the shell's, which the project browser uses too).
using Shell::ExportErrorFromNet;
ExportErrorRef ExportErrorFromArchive(const Archive::ArchiveError& error);
// A movie that could not be written: the media framework's unknown error, the session's own
// text as its failure reason; for a damaged source (cut short, or a photo that cannot be
// decoded) a recovery that says what to do about the file. A write that failed because its
// folder is full or cannot be written is told as that, naming the folder: the one of the file
// being written, else `outputFolder`; its domain is the system's and its code the error number.
// A name too long for a file there is told as that, naming the movie's `movieName`.
ExportErrorRef ExportErrorFromMovie(const AV::Error& error, const std::string& outputFolder,
                                    const std::string& movieName = {});
// A movie that cannot be written into `folder` for the system's error `cause` (full, read-only):
// the cause in the user's words, naming the folder.
ExportErrorRef ExportErrorForFolder(int cause, const std::string& folder);
// A movie refused before it starts: its files need `need` bytes on the disk of `folder`, which
// has `freeSpace`.
ExportErrorRef ExportErrorForRoom(int64_t need, uint64_t freeSpace, const std::string& folder);

}  // namespace Export
