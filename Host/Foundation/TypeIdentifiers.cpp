// The type registry: globs2 lines are "weight:type:glob[:flags]"; only "*.ext" globs name an
// extension. The highest weight wins, the earlier file and line on a tie.
#include "Host/Foundation/TypeIdentifiers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "Host/Foundation/TextNumbers.h"

namespace Foundation {
namespace {

// File types are found by extension in maps filled once from the globs2 files and only read
// afterwards. Construction runs Load over the files in order, sorting case-sensitive globs into
// exactCase_ and the rest, lowered, into lower_. TypeForFileName cuts out the extension and hands
// it to TypeForExtension, which tries the app's own type, both maps and then the built-in table.
// The free functions at the end ask the shared Standard() registry.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// What the app must know even where the desktop has no MIME database.
const std::map<std::string, std::string>& BuiltInTypes() {
  // Keys must be in lower case, since the lookup uses the lowered extension.
  static const std::map<std::string, std::string> types = {
      {"3gp", "video/3gpp"},   {"aac", "audio/aac"},        {"aif", "audio/x-aiff"},   {"aiff", "audio/x-aiff"},
      {"bmp", "image/bmp"},    {"caf", "audio/x-caf"},      {"gif", "image/gif"},      {"heic", "image/heif"},
      {"html", "text/html"},   {"jpeg", "image/jpeg"},      {"jpg", "image/jpeg"},     {"json", "application/json"},
      {"m4a", "audio/mp4"},    {"m4v", "video/mp4"},        {"mov", "video/quicktime"}, {"mp3", "audio/mpeg"},
      {"mp4", "video/mp4"},    {"png", "image/png"},        {"tif", "image/tiff"},     {"tiff", "image/tiff"},
      {"txt", "text/plain"},   {"wav", "audio/x-wav"},      {"xml", "application/xml"}, {"zip", "application/zip"},
  };
  return types;
}

// The user's own folder comes before the system ones, and the order counts: Load keeps the earlier
// file's type when weights are equal. A variable that is set but empty is treated as unset.
std::vector<std::string> StandardGlobFiles() {
  std::vector<std::string> files;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (dataHome && *dataHome) {
    files.push_back(std::string(dataHome) + "/mime/globs2");
  } else if (home && *home) {
    files.push_back(std::string(home) + "/.local/share/mime/globs2");
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  // The last folder sets `start` to one past the size, which ends the loop. Empty parts are
  // skipped: "/a::/b" gives two files.
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (end > start) files.push_back(dirs.substr(start, end - start) + "/mime/globs2");
    start = end + 1;
  }
  return files;
}

}  // namespace

const TypeRegistry& TypeRegistry::Standard() {
  // Built on the first call and not deleted, so the reference stays valid even while other static
  // objects are destroyed at exit.
  static const TypeRegistry* registry = new TypeRegistry(StandardGlobFiles());
  return *registry;
}

TypeRegistry::TypeRegistry(const std::vector<std::string>& globFiles) {
  for (const auto& file : globFiles) Load(file);
}

void TypeRegistry::Load(const std::string& path) {
  // A file that cannot be opened yields no lines and so adds nothing; a listed folder need not
  // have a database.
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t first = line.find(':');
    size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    // A line needs both colons: without a weight, a type and a glob there is nothing to register.
    if (second == std::string::npos) continue;
    // "50:video/quicktime:*.mov" gives weight 50, type "video/quicktime" and glob "*.mov"; a
    // weight that is no number counts as 0.
    const int weight = static_cast<int>(IntegerFromText(std::string_view(line).substr(0, first)));
    std::string mimeType = line.substr(first + 1, second - first - 1);
    size_t third = line.find(':', second + 1);
    std::string glob = line.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
    const bool caseSensitive = third != std::string::npos && line.find("cs", third) != std::string::npos;
    // At least one character must follow "*.", so the extension cannot be empty.
    if (glob.size() < 3 || glob.compare(0, 2, "*.") != 0) continue;
    std::string extension = glob.substr(2);
    // Extensions are looked up by equality, so one that still holds a wildcard could not match as
    // a pattern.
    if (extension.find_first_of("*?[]") != std::string::npos) continue;
    // Leaving out the catch-all lets another glob or the built-in table name the type instead.
    if (mimeType.empty() || mimeType == "application/octet-stream") continue;
    auto& entries = caseSensitive ? exactCase_ : lower_;
    if (!caseSensitive) extension = Lower(extension);
    auto found = entries.find(extension);
    // Strictly greater, so that the earlier entry stays on a tie: after weight 50, another 50 is
    // ignored and a 60 replaces it.
    if (found == entries.end() || weight > found->second.weight) entries[extension] = Glob{weight, std::move(mimeType)};
  }
}

std::optional<FileType> TypeRegistry::TypeForExtension(std::string_view extension) const {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  if (extension.empty()) return std::nullopt;
  const std::string lower = Lower(extension);
  // Checked before the maps, so no desktop entry can take over the app's own extension.
  if (lower == "rado") return FileType{std::string(kProjectArchiveTypeIdentifier), std::string(kProjectArchiveMIMEType)};
  // Looked up in the spelling given: a case-sensitive "*.C" matches "C" here, while "c" goes on to
  // lower_.
  auto exact = exactCase_.find(std::string(extension));
  if (exact != exactCase_.end()) return FileType{exact->second.mimeType, exact->second.mimeType};
  auto found = lower_.find(lower);
  if (found != lower_.end()) return FileType{found->second.mimeType, found->second.mimeType};
  auto builtIn = BuiltInTypes().find(lower);
  if (builtIn != BuiltInTypes().end()) return FileType{builtIn->second, builtIn->second};
  return std::nullopt;
}

std::optional<FileType> TypeRegistry::TypeForFileName(std::string_view name) const {
  // Only the last path component counts, so a dot in a folder name is not taken for an extension:
  // "/a.b/clip" has none.
  name = name.substr(name.find_last_of('/') == std::string_view::npos ? 0 : name.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  // A leading dot marks a hidden file, not an extension: ".profile" has no type. A name ending in
  // a dot passes here, but TypeForExtension refuses its empty extension.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return TypeForExtension(name.substr(dot + 1));
}

std::optional<std::string> MIMETypeForExtension(std::string_view extension) {
  auto type = TypeRegistry::Standard().TypeForExtension(extension);
  return type ? std::optional<std::string>(type->mimeType) : std::nullopt;
}

std::optional<std::string> TypeIdentifierForExtension(std::string_view extension) {
  auto type = TypeRegistry::Standard().TypeForExtension(extension);
  return type ? std::optional<std::string>(type->identifier) : std::nullopt;
}

}  // namespace Foundation
