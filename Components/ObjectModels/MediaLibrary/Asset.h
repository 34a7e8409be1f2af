// The media library's asset record: an in-memory copy of one asset, not tied to its stored row
// except for the write-through of marks and tags and the icon loaded on demand.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"

namespace LibraryModel {

class Asset : public IAsset {
 public:
  // One scene input; its index is its position in the asset's list.
  struct AssetInputData {
    std::string sourceRefID;  // the id by which the scene refers to the input
    std::string filePath;     // the URL of the media that fills it, "" when empty
    bool isPlaceholder = false;
    double startPercent = 0.0;     // share of the scene's duration
    double durationPercent = 0.0;  // 1.0 = all of it
  };

  Asset() = default;

  int32_t GetAssetID() const override { return assetID_; }
  const std::string& GetURL() const override { return url_; }
  AssetType GetAssetType() const override { return assetType_; }
  bool IsREZScene() const override;
  AssetSource GetAssetSource() const override { return assetSource_; }
  const std::string& GetTitle() const override { return title_; }
  double GetDuration() const override { return duration_; }
  int64_t GetMarkIn() const override { return markIn_; }
  int64_t GetMarkOut() const override { return markOut_; }
  bool IsProtected() const override { return protected_; }
  int32_t GetIconSize() const override;
  IconBytes GetIcon() const override;
  int32_t GetRotation() const override { return rotation_; }

  int32_t GetInputCount() const override { return static_cast<int32_t>(inputs_.size()); }
  const std::string& GetInput(int32_t index, double& startPercent, double& durationPercent,
                              bool& isPlaceholder) const override;
  const std::string& GetInputSourceRefID(int32_t index) const override;
  double GetInputStartPercent(int32_t index) const override;
  double GetInputDurationPercent(int32_t index) const override;

  bool HasKey(const std::string& key) const override { return keyValues_.contains(key); }
  const std::string& GetValueForKey(const std::string& key) const override;
  int32_t GetKeyValueCount() const override { return static_cast<int32_t>(keyValues_.size()); }
  const std::string& GetKey(int32_t index) const override;
  const std::string& GetValue(int32_t index) const override;

  const std::string& GetSignature() const override { return signature_; }
  double GetCreationDate() const override { return creationDate_; }
  int32_t GetEnumerateFlag() const override { return enumerateFlag_; }

  void SetAssetID(int32_t assetID) override { assetID_ = assetID; }
  void SetURL(const std::string& url) override { url_ = url; }
  void SetAssetType(AssetType type) override { assetType_ = type; }
  void SetAssetSource(AssetSource source) override { assetSource_ = source; }
  void SetTitle(const std::string& title) override { title_ = title; }
  void SetDuration(double seconds) override { duration_ = seconds; }
  void SetMarks(int64_t markIn, int64_t markOut, bool save) override;
  void SetProtected(bool isProtected) override { protected_ = isProtected; }
  void SetIcon(int32_t size, const void* bytes) override;
  void SetRotation(int32_t degrees) override { rotation_ = degrees; }
  void SetInput(int32_t index, bool isPlaceholder, const std::string& sourceRefID,
                const std::string& filePath, double startPercent, double durationPercent) override;
  void SetValueForKey(const std::string& key, const std::string& value, bool save) override;
  void SetSignature(const std::string& signature) override { signature_ = signature; }
  void SetCreationDate(double secondsSince1970) override { creationDate_ = secondsSince1970; }
  void SetEnumerateFlag(int32_t flag) override { enumerateFlag_ = flag; }
  bool IsBlankVideo() const override { return title_ == "BlankVideo.mov"; }

 private:
  const AssetInputData* InputAt(int32_t index) const;
  const std::pair<const std::string, std::string>* PairAt(int32_t index) const;

  int32_t assetID_ = -1;
  std::string url_;
  AssetType assetType_ = atUndefined;
  AssetSource assetSource_ = asNotSet;
  std::string title_;
  double duration_ = 1.0;
  int64_t markIn_ = -1;
  int64_t markOut_ = -1;
  IconBytes icon_;  // the held copy; none for assets read from the library
  bool protected_ = false;
  int32_t rotation_ = 0;  // kept in memory only
  std::vector<AssetInputData> inputs_;
  std::map<std::string, std::string> keyValues_;  // std::string orders keys byte-wise
  std::string signature_;
  double creationDate_ = 0.0;
  int32_t enumerateFlag_ = 0;
};

}  // namespace LibraryModel
