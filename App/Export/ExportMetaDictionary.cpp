// The metadata form's result dictionary.
#include "App/Export/ExportMetaDictionary.h"

namespace Export {

// The picked files live outside the map, so their key is answered from the flag alone; an empty
// set of files still counts as present.
bool ExportMetaDictionary::contains(const std::string& key) const {
  if (key == ExportMetaFileObjects) return hasFileObjects_;
  return values_.count(key) != 0;
}

std::string ExportMetaDictionary::stringForKey(const std::string& key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return {};
  // A list under the key gives a null pointer here rather than an exception, and the caller gets
  // an empty text.
  const auto* text = std::get_if<std::string>(&found->second);
  return text ? *text : std::string();
}

std::vector<std::string> ExportMetaDictionary::listForKey(const std::string& key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return {};
  const auto* list = std::get_if<std::vector<std::string>>(&found->second);
  return list ? *list : std::vector<std::string>();
}

// Replaces whatever the key held, even a list.
void ExportMetaDictionary::setString(const std::string& key, std::string value) { values_[key] = std::move(value); }

void ExportMetaDictionary::setList(const std::string& key, std::vector<std::string> list) { values_[key] = std::move(list); }

void ExportMetaDictionary::setValue(const std::string& key, WebEngine::WEMetadataValue value) {
  values_[key] = std::move(value);
}

void ExportMetaDictionary::remove(const std::string& key) {
  // Clearing the flag is what makes fileObjects() return null again; emptying the vector alone
  // would still report files as set.
  if (key == ExportMetaFileObjects) {
    fileObjects_.clear();
    hasFileObjects_ = false;
    return;
  }
  values_.erase(key);
}

void ExportMetaDictionary::setFileObjects(FileObjects objects) {
  fileObjects_ = std::move(objects);
  hasFileObjects_ = true;
}

}  // namespace Export
