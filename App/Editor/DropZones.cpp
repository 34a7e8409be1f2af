// Matching a zone's inputs by whole ids, so an id that begins another ("Drop 1", "Drop 10")
// fills only its own input.
#include "App/Editor/DropZones.h"

#include <sstream>

namespace Editor {

bool SourceRefNamesInput(const std::string& sourceRefIDs, const std::string& inputID) {
  if (inputID.empty()) return false;
  if (sourceRefIDs == inputID) return true;
  std::string list = sourceRefIDs;
  for (char& ch : list)
    if (ch == ',' || ch == ';') ch = '\n';
  std::istringstream lines(list);
  for (std::string item; std::getline(lines, item);) {
    const auto first = item.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    const auto last = item.find_last_not_of(" \t");
    if (item.compare(first, last - first + 1, inputID) == 0) return true;
  }
  return false;
}

}  // namespace Editor
