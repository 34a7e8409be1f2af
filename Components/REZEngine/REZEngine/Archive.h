// A title-engine XML document ("rezDocument") as an item tree, written and read through libxml2.
// Reading refuses document type declarations, never touches the network and bounds the sizes
// it accepts, so documents from other users can be read safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Components/REZEngine/REZEngine/ArchiveItem.h"

namespace REZEngine {

// What serialisers do with an archive. Writing: adWrite, adStateWrite; the rest read.
enum ArchiveDirection : int32_t {
  adRead = 0,
  adWrite = 1,
  adStateWrite = 2,
  adStateRead = 3,
  adReadKeepingFreshRefIDs = 4,
};

inline bool IsWriteDirection(int32_t direction) { return direction == adWrite || direction == adStateWrite; }

class Archive {
 public:
  static constexpr size_t kMaxDocumentBytes = 64u * 1024 * 1024;
  static constexpr int32_t kMaxDepth = 256;  // element levels, the root included

  // The root item starts named "rezDocument" with the attributes "Name" (the name in path-macro
  // form), "Type" and "Version".
  Archive(const std::string& name, const std::string& type, const std::string& version, int32_t direction,
          const std::string& text);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  int32_t GetDirection() const { return direction_; }
  const std::string& GetName() const { return name_; }
  const std::string& GetType() const { return type_; }
  const std::string& GetVersion() const { return version_; }
  const std::string& GetText() const { return text_; }
  ArchiveItem& GetRootItem() { return root_; }
  const ArchiveItem& GetRootItem() const { return root_; }

  // Replaces the file only when the whole document was written.
  bool WriteArchiveToFile(const std::string& path);
  // The document text, or "" on failure.
  std::string WriteArchiveToString();
  // On failure the root item is left as it was.
  bool ReadArchiveFromFile(const std::string& path);
  bool ReadArchiveFromString(const std::string& text);

  // Why the last read or write failed ("" after a success).
  const std::string& GetLastError() const { return lastError_; }

 private:
  bool WriteDocument(std::string& text);
  bool ReadDocument(const char* bytes, size_t size, const char* url, const char* encoding, bool fromFile);

  std::string name_;
  std::string type_;
  std::string version_;
  int32_t direction_;
  std::string text_;
  ArchiveItem root_;
  std::string lastError_;
};

}  // namespace REZEngine
