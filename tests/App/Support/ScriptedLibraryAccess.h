// The globals object's media library for the screens' tests: a case sets what it answers and
// reads back what it was asked, as calls in order: "begin", "count", "force", "force(bump)",
// "add <file URL>", "reload".
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "App/Shell/LibraryAccess.h"

namespace AppTest {

class ScriptedLibraryAccess : public Shell::LibraryAccess {
 public:
  int assets = 0;  // every type
  bool enumerating = false;
  bool beginStartsEnumerating = false;  // a begun enumeration runs until the case ends it
  bool deviceChanged = false;
  bool majorChange = false;
  std::optional<bool> countFindsChange;  // what a device count finds (none: it changes nothing)
  bool countStarts = true;               // StartDeviceCount's answer
  bool forceStarts = true;               // ForceEnumeration's answer
  bool takesFiles = false;               // AddUserFile's answer for a file not refused
  std::vector<std::string> refused;      // names of files AddUserFile cannot read
  std::map<std::string, std::shared_ptr<LibraryModel::IAsset>> titled;
  std::vector<std::string> calls;
  std::vector<std::string> added;  // the file URLs taken in

  // How many calls of that name were made.
  int count(std::string_view call) const { return int(std::count(calls.begin(), calls.end(), call)); }

  int GetAssetCount() override { return assets; }
  bool IsEnumerating() override { return enumerating; }
  bool BeginEnumeration() override {
    calls.push_back("begin");
    if (beginStartsEnumerating) enumerating = true;
    return true;
  }
  bool IsDeviceChanged() override { return deviceChanged; }
  bool IsMajorDeviceChange() override { return majorChange; }
  bool StartDeviceCount() override {
    calls.push_back("count");
    if (countFindsChange) deviceChanged = *countFindsChange;
    return countStarts;
  }
  bool ForceEnumeration(bool bump) override {
    calls.push_back(bump ? "force(bump)" : "force");
    return forceStarts;
  }
  std::shared_ptr<LibraryModel::IAsset> GetAssetForTitle(const std::string& title) override {
    const auto found = titled.find(title);
    return found == titled.end() ? nullptr : found->second;
  }
  bool AddUserFile(const std::string& fileURL) override {
    calls.push_back("add " + fileURL);
    for (const std::string& name : refused)
      if (std::string_view(fileURL).ends_with(name)) return false;
    if (takesFiles) added.push_back(fileURL);
    return takesFiles;
  }
  void ReloadCategoriesAndGroups() override { calls.push_back("reload"); }
};

}  // namespace AppTest
