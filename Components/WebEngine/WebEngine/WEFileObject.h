// A node of a remote (or local) folder tree: what the file tables show and the providers fill.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace WebEngine {

enum WEFileObjectType : int { WEFileObjectTypeFolder = 1, WEFileObjectTypeFile = 2 };

struct WEFileObject {
  int type = 0;
  std::string objectId;  // empty: the provider's root
  std::string parentId;
  std::string name;
  std::string parentName;
  std::string desc;
  std::string subTitle;
  uint64_t size = 0;
  std::string sizeString;
  std::string uploadLocation;
  std::string thumbnailURL;
  std::vector<std::shared_ptr<WEFileObject>> children;
  bool isBasicInfoLoaded = false;
  bool isFullInfoLoaded = false;
  bool showDisabled = false;
};

}  // namespace WebEngine
