// Stored paths with folder tokens such as "?{UserDocuments}", expanded and confined.
#include "Components/REZEngine/REZEngine/PathMacros.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "Host/Foundation/Folders.h"
#include "Platform/Paths/PI_Paths.h"

namespace REZEngine {
namespace {

// Translates between stored paths with folder tokens and system paths, and decides whether a path
// lies in a folder the app may use. One process-wide table maps tokens to folders; the lookups
// fill it on first use. Its mutex is not recursive, so the public functions take it once, and the
// helpers that touch the table expect it to be held already.
struct MacroTables {
  std::mutex mutex;
  std::map<std::string, std::string> folderOfToken;
  // Ordered by folder length so that SystemToPath can walk it backwards, longest first; several
  // tokens may have the same length.
  std::multimap<int32_t, std::string> tokensByFolderLength;
};

MacroTables& Tables() {
  static MacroTables tables;
  return tables;
}

void AddLocked(MacroTables& tables, const std::string& token, const std::string& folder) {
  tables.folderOfToken[token] = folder;
  tables.tokensByFolderLength.emplace(static_cast<int32_t>(folder.size()), token);
}

void InitializeLocked(MacroTables& tables) {
  struct Folder {
    bool (*get)(char*, size_t);
    std::vector<const char*> tokens;
  };
  const Folder folders[] = {
      {&PI_Paths_GetContentFolder, {"?{TarnwickContent}"}},
      {&PI_Paths_GetAppDataFolder, {"?{UserAppData}", "?{AllAppData}"}},
      {&PI_Paths_GetDocumentsFolder, {"?{UserDocuments}", "?{AllDocuments}"}},
  };
  for (const Folder& folder : folders) {
    char buffer[1024];
    // A folder the platform cannot give is left out together with its tokens.
    if (!folder.get(buffer, sizeof buffer)) continue;
    // The slash belongs to the token's folder, so "?{UserDocuments}a.png" expands with a
    // separator, and a sibling folder named "Documents2" is not taken for "Documents".
    std::string path = std::string(buffer) + "/";
    for (const char* token : folder.tokens) AddLocked(tables, token, path);
  }
}

void EnsureInitialized(MacroTables& tables) {
  // A macro added earlier through AddPathMacro makes the table non-empty, and the built-in folders
  // are then not loaded here; InitializePathMacros has to be called for them.
  if (tables.folderOfToken.empty()) InitializeLocked(tables);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a complete pair is decoded: "%2F" gives 2 * 16 + 15 = 47, a slash, while "%4" at the
    // end or "%zz" is copied as it stands. It is a single pass, so "%252F" becomes "%2F".
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Whether the normalised `path` is `root` or lies below it, compared step by step.
bool IsInside(const std::filesystem::path& path, const std::string& root) {
  if (root.empty()) return false;
  std::filesystem::path base = std::filesystem::path(root).lexically_normal();
  if (!base.is_absolute()) return false;
  auto baseEnd = base.end();
  if (!base.empty() && base.filename().empty()) --baseEnd;  // a trailing "/" leaves an empty step
  // Comparing whole steps keeps "/a/bc" out of "/a/b", which a text prefix test would let in. The
  // path is inside when all the root's steps were matched.
  auto [baseStep, pathStep] = std::mismatch(base.begin(), baseEnd, path.begin(), path.end());
  return baseStep == baseEnd;
}

}  // namespace

void AddPathMacro(const std::string& token, const std::string& folder) {
  MacroTables& tables = Tables();
  std::lock_guard lock(tables.mutex);
  AddLocked(tables, token, folder);
}

void InitializePathMacros() {
  MacroTables& tables = Tables();
  std::lock_guard lock(tables.mutex);
  InitializeLocked(tables);
}

void ResetPathMacros() {
  MacroTables& tables = Tables();
  std::lock_guard lock(tables.mutex);
  // Emptying the tokens makes the next lookup load the built-in folders again; added macros are
  // gone.
  tables.folderOfToken.clear();
  tables.tokensByFolderLength.clear();
}

std::string PathToSystem(const std::string& path) {
  MacroTables& tables = Tables();
  std::string result = path;
  {
    std::lock_guard lock(tables.mutex);
    EnsureInitialized(tables);
    size_t tokenStart = result.find_first_of("?{");
    size_t tokenEnd = tokenStart == std::string::npos ? std::string::npos : result.find('}');
    if (tokenEnd != std::string::npos && tokenEnd > tokenStart) {
      // In "?{UserDocuments}a.png" the token runs from 0 to 15, so 16 characters are looked up.
      // Only the first token is expanded, and an unknown one stays in the text.
      auto found = tables.folderOfToken.find(result.substr(tokenStart, tokenEnd - tokenStart + 1));
      if (found != tables.folderOfToken.end()) {
        result.replace(tokenStart, tokenEnd - tokenStart + 1, found->second);
      }
    }
  }
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

std::string SystemToPath(const std::string& path) {
  MacroTables& tables = Tables();
  std::lock_guard lock(tables.mutex);
  EnsureInitialized(tables);
  std::string result = path;
  // Longest folder first, so a path in a nested folder gets that folder's token and not its
  // parent's. Among tokens of equal length the last added wins: "?{AllDocuments}" is written
  // rather than "?{UserDocuments}", though both expand on reading.
  for (auto entry = tables.tokensByFolderLength.rbegin(); entry != tables.tokensByFolderLength.rend(); ++entry) {
    auto folder = tables.folderOfToken.find(entry->second);
    // An empty folder would match at position 0 of any path and put its token in front.
    if (folder == tables.folderOfToken.end() || folder->second.empty()) continue;
    size_t at = result.find(folder->second);
    if (at != std::string::npos) {
      result.replace(at, folder->second.size(), entry->second);
      break;
    }
  }
  return result;
}

bool IsPathInAppFolders(const std::string& path) {
  if (path.empty()) return true;
  if (StartsWith(path, "photoid:") || StartsWith(path, "assets-library:")) return true;
  std::string filePath = path;
  if (StartsWith(path, "file://")) {
    // Decoded before normalising, so that an encoded ".." is resolved like a plain one.
    filePath = PercentDecoded(path.substr(7));
  } else if (path.find("://") != std::string::npos) {
    return false;
  }
  std::filesystem::path normal = std::filesystem::path(filePath).lexically_normal();
  // Relative paths are refused, which includes paths whose token was not expanded.
  if (!normal.is_absolute()) return false;

  std::vector<std::string> roots = {Foundation::BundleFolder(), Foundation::BundleContentFolder(),
                                    Foundation::DocumentsFolder(), Foundation::CachesFolder()};
  {
    MacroTables& tables = Tables();
    std::lock_guard lock(tables.mutex);
    EnsureInitialized(tables);
    // Folders registered through AddPathMacro count as roots too, so adding a macro also widens
    // what is accepted here.
    for (const auto& [token, folder] : tables.folderOfToken) roots.push_back(folder);
  }
  return std::any_of(roots.begin(), roots.end(), [&](const std::string& root) { return IsInside(normal, root); });
}

}  // namespace REZEngine
