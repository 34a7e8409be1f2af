// Type identifiers and MIME types by file-name extension: the app's own project archive first,
// then the desktop's shared MIME database (globs2 of the XDG data folders), then a small built-in
// table of the media kinds the app reads. An unknown extension has no type: never the catch-all
// "application/octet-stream".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

struct FileType {
  std::string identifier;  // the app's own types have their own name; desktop types are named by MIME type
  std::string mimeType;
  bool operator==(const FileType&) const = default;
};

// The project archive of the app's own format.
inline constexpr std::string_view kProjectArchiveTypeIdentifier = "org.tarnwick.rado";
inline constexpr std::string_view kProjectArchiveMIMEType = "application/vnd.tarnwick.rado";

class TypeRegistry {
 public:
  // The registry over the globs2 files of $XDG_DATA_HOME and $XDG_DATA_DIRS (read once).
  static const TypeRegistry& Standard();
  // A registry over the given globs2 files, earlier files first (tests).
  explicit TypeRegistry(const std::vector<std::string>& globFiles);

  // `extension` with or without its dot, in any case: "mov", ".MOV".
  std::optional<FileType> TypeForExtension(std::string_view extension) const;
  // The type of the extension of a path or file name ("clip.mov", "/a/b.rado"); none without one.
  std::optional<FileType> TypeForFileName(std::string_view name) const;

 private:
  struct Glob {
    int weight;
    std::string mimeType;
  };
  void Load(const std::string& path);

  std::map<std::string, Glob> lower_;      // lower-case extension -> best glob
  std::map<std::string, Glob> exactCase_;  // case-sensitive globs
};

std::optional<std::string> MIMETypeForExtension(std::string_view extension);
std::optional<std::string> TypeIdentifierForExtension(std::string_view extension);

}  // namespace Foundation
