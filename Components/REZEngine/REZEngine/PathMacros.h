// Path macros: stored paths begin with a token such as "?{UserDocuments}" instead of the
// device's folder, so scenes name files independently of where the app's folders are.
#pragma once

#include <string>

namespace REZEngine {

// Enters one macro; `folder` is absolute and ends with "/". Its folder becomes one of the
// app folders that `IsPathInAppFolders` accepts.
void AddPathMacro(const std::string& token, const std::string& folder);

// Fills the tables with the app's folders; the conversions call it while the tables are empty.
void InitializePathMacros();
// Empties the tables, so the next conversion fills them from the app's folders again (tests,
// between their homes).
void ResetPathMacros();

// Expands the first token of `path` and turns every "\" into "/".
std::string PathToSystem(const std::string& path);

// Replaces the first occurrence of the longest known folder by its token.
std::string SystemToPath(const std::string& path);

// Whether a file name read from a document names a file inside the app's own folders (the
// bundle, the documents and the caches folder, and every macro folder): absolute paths and
// "file://" URLs after removing "." and ".." steps, or a photo-library URL ("photoid:",
// "assets-library:"). An empty name is accepted; relative paths and other URLs are not.
bool IsPathInAppFolders(const std::string& path);

}  // namespace REZEngine
