// Readers of the app dictionary and the metadata.
#include "Components/WebEngine/WebEngine/WEConstants.h"

namespace WebEngine {

std::string WEAppDictionaryString(const WEAppDictionary& dictionary, const std::string& key) {
  auto found = dictionary.find(key);
  if (found == dictionary.end()) return {};
  if (const auto* text = std::any_cast<std::string>(&found->second)) return *text;
  if (const auto* literal = std::any_cast<const char*>(&found->second)) return *literal ? *literal : "";
  return {};
}

std::string WEMetadataString(const WEMetadata& metadata, const std::string& key) {
  auto found = metadata.find(key);
  if (found == metadata.end()) return {};
  if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
  return {};
}

}  // namespace WebEngine
