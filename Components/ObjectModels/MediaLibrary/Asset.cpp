// The asset record: defaults, inputs, tags and the reach back into the library singleton.
#include "Components/ObjectModels/MediaLibrary/Asset.h"

#include <iterator>

#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Platform/Log/PI_Log.h"

namespace LibraryModel {

namespace {

// Holds one asset's values in memory and answers lookups that find nothing with defaults instead
// of failing. Icon reads fall through to the library singleton when the record has no bytes of its
// own; marks and key values are written through to it on request. Getters that return a reference
// hand out this one long-lived empty string when there is nothing to refer to.
const std::string kEmptyText;

}  // namespace

bool Asset::IsREZScene() const {
  return assetType_ == atMontage || assetType_ == atTitle || assetType_ == atPreset;
}

int32_t Asset::GetIconSize() const {
  if (icon_) return static_cast<int32_t>(icon_->size());
  return AssetLibrary::Shared()->GetAssetIconSize(*this);
}

IconBytes Asset::GetIcon() const {
  if (icon_) return icon_;
  return AssetLibrary::Shared()->GetAssetIcon(*this);
}

const Asset::AssetInputData* Asset::InputAt(int32_t index) const {
  if (index < 0 || index >= GetInputCount()) return nullptr;
  return &inputs_[static_cast<size_t>(index)];
}

const std::string& Asset::GetInput(int32_t index, double& startPercent, double& durationPercent,
                                   bool& isPlaceholder) const {
  const AssetInputData* input = InputAt(index);
  startPercent = input ? input->startPercent : 0.0;
  // An index outside the list reads as a whole scene, 1.0, while a blank entry left by SetInput
  // inside the list reads as 0.0.
  durationPercent = input ? input->durationPercent : 1.0;
  isPlaceholder = input ? input->isPlaceholder : false;
  return input ? input->filePath : kEmptyText;
}

const std::string& Asset::GetInputSourceRefID(int32_t index) const {
  const AssetInputData* input = InputAt(index);
  return input ? input->sourceRefID : kEmptyText;
}

double Asset::GetInputStartPercent(int32_t index) const {
  const AssetInputData* input = InputAt(index);
  return input ? input->startPercent : 0.0;
}

double Asset::GetInputDurationPercent(int32_t index) const {
  const AssetInputData* input = InputAt(index);
  return input ? input->durationPercent : 1.0;
}

const std::string& Asset::GetValueForKey(const std::string& key) const {
  auto found = keyValues_.find(key);
  return found == keyValues_.end() ? kEmptyText : found->second;
}

const std::pair<const std::string, std::string>* Asset::PairAt(int32_t index) const {
  if (index < 0 || index >= GetKeyValueCount()) return nullptr;
  // A map has no positions, so the walk starts at the first key. An index is a place in key order:
  // adding a smaller key shifts the ones after it.
  return &*std::next(keyValues_.begin(), index);
}

const std::string& Asset::GetKey(int32_t index) const {
  const auto* pair = PairAt(index);
  return pair ? pair->first : kEmptyText;
}

const std::string& Asset::GetValue(int32_t index) const {
  const auto* pair = PairAt(index);
  return pair ? pair->second : kEmptyText;
}

void Asset::SetMarks(int64_t markIn, int64_t markOut, bool save) {
  // Unchanged marks return before the save, so nothing is written for them even with `save` set.
  if (markIn == markIn_ && markOut == markOut_) return;
  markIn_ = markIn;
  markOut_ = markOut;
  if (save) AssetLibrary::Shared()->UpdateAssetMarkInMarkOut(*this);
}

void Asset::SetIcon(int32_t size, const void* bytes) {
  icon_.reset();  // holders of the old bytes keep their own share of them
  if (size <= 0 || !bytes) return;
  const auto* first = static_cast<const uint8_t*>(bytes);
  icon_ = std::make_shared<const std::vector<uint8_t>>(first, first + size);
}

void Asset::SetInput(int32_t index, bool isPlaceholder, const std::string& sourceRefID,
                     const std::string& filePath, double startPercent, double durationPercent) {
  if (index < 0) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Asset::SetInput, bad index %d", index);
    return;
  }
  // Inputs may arrive in any order: index 2 on an empty list makes three entries, 0 and 1 blank.
  // Growing may move the entries, so references from GetInput do not outlast it.
  if (static_cast<size_t>(index) >= inputs_.size()) inputs_.resize(static_cast<size_t>(index) + 1);
  inputs_[static_cast<size_t>(index)] = {sourceRefID, filePath, isPlaceholder, startPercent, durationPercent};
}

void Asset::SetValueForKey(const std::string& key, const std::string& value, bool save) {
  keyValues_[key] = value;
  // The row is found by URL, so the URL and the type must be set before a saving call.
  if (save) AssetLibrary::Shared()->AddKeyForAssetURL(url_, assetType_, key, value);
}

}  // namespace LibraryModel
