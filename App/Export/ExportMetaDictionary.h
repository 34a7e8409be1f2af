// The result of the metadata form: the web engine's metadata by key ("mdtitle", "mdfilename",
// ...), the form's own values ("empResolutionPreset", ...) and, for an import, the files picked.
// Texts and lists go to a provider's upload as they stand; the picked files are kept apart.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEConstants.h"
#include "Components/WebEngine/WebEngine/WEFileObject.h"

namespace Export {

// The form's own keys; the process page reads the last three as well.
inline constexpr const char* ExportMetaResolutionPreset = "empResolutionPreset";
inline constexpr const char* ExportMetaCompressionPreset = "empCompressionPreset";
inline constexpr const char* ExportMetaFramerate = "empFramerate";
inline constexpr const char* ExportMetaAudioRate = "empAudioRate";
inline constexpr const char* ExportMetaArchiveFormat = "empArchiveFormat";
inline constexpr const char* ExportMetaOriginalFramerate = "empOriginalFramerate";
inline constexpr const char* ExportMetaFileObjects = "empFileObjects";

class ExportMetaDictionary {
 public:
  using FileObjects = std::vector<std::shared_ptr<WebEngine::WEFileObject>>;

  bool contains(const std::string& key) const;
  // The text under the key; empty when there is none or the value is a list.
  std::string stringForKey(const std::string& key) const;
  // The list under the key; empty when there is none or the value is a text.
  std::vector<std::string> listForKey(const std::string& key) const;
  void setString(const std::string& key, std::string value);
  void setList(const std::string& key, std::vector<std::string> list);
  void setValue(const std::string& key, WebEngine::WEMetadataValue value);
  void remove(const std::string& key);

  // Every text and list: what an upload takes.
  const WebEngine::WEMetadata& values() const { return values_; }
  // "empFileObjects": null until files are set.
  const FileObjects* fileObjects() const { return hasFileObjects_ ? &fileObjects_ : nullptr; }
  void setFileObjects(FileObjects objects);

 private:
  WebEngine::WEMetadata values_;
  FileObjects fileObjects_;
  bool hasFileObjects_ = false;
};

}  // namespace Export
