// Which montage inputs a drop zone shows: its image provider's "SourceRefID" names them.
#pragma once

#include <string>

namespace Editor {

// Whether the input id is one of the ids the zone names (blank, comma or semicolon separated):
// "Drop 1" is not "Drop 10". An empty id is named by nothing.
bool SourceRefNamesInput(const std::string& sourceRefIDs, const std::string& inputID);

}  // namespace Editor
