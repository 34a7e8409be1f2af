// Where a project's rendered movies live, and the one guarded way to delete one of them.
#pragma once

#include <string>

namespace TimelineModel {

// Caches root / "RenderFiles" / project name; "" for a name that cannot be a folder name.
std::string ProjectRenderFolder(const std::string& projectName);

// Removes the file that a rendered-movie URL (or path) names, but only a regular file (not a
// link) inside the project's render folder: stored URLs can come from imported projects, and
// must never make us delete a user's file. False when refused or when the removal failed.
bool RemoveProjectRenderFile(const std::string& projectName, const std::string& renderedURL);

}  // namespace TimelineModel
