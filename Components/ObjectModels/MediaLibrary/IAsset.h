// One item of the media library as the rest of the app sees it; held by std::shared_ptr<IAsset>.
#pragma once

#include <cstdint>
#include <string>

#include "Components/ObjectModels/MediaLibrary/AssetTypes.h"

namespace LibraryModel {

class IAsset {
 public:
  virtual int32_t GetAssetID() const = 0;  // row id in the library database, -1 until stored
  virtual const std::string& GetURL() const = 0;  // the full URL
  virtual AssetType GetAssetType() const = 0;
  virtual bool IsREZScene() const = 0;  // montages, titles and presets
  virtual AssetSource GetAssetSource() const = 0;
  virtual const std::string& GetTitle() const = 0;
  virtual double GetDuration() const = 0;  // seconds
  virtual int64_t GetMarkIn() const = 0;   // -1: no mark
  virtual int64_t GetMarkOut() const = 0;
  virtual bool IsProtected() const = 0;
  // The held icon, else the icon stored with the asset's row (loaded from the library on demand).
  virtual int32_t GetIconSize() const = 0;
  virtual IconBytes GetIcon() const = 0;  // null when there is none
  virtual int32_t GetRotation() const = 0;  // degrees: 0, 90, 180 or 270

  // Scene inputs. Outside 0 to count-1: "", start 0.0, duration 1.0, not a placeholder.
  virtual int32_t GetInputCount() const = 0;
  virtual const std::string& GetInput(int32_t index, double& startPercent, double& durationPercent,
                                      bool& isPlaceholder) const = 0;  // the input's file path
  virtual const std::string& GetInputSourceRefID(int32_t index) const = 0;
  virtual double GetInputStartPercent(int32_t index) const = 0;
  virtual double GetInputDurationPercent(int32_t index) const = 0;

  // Tags, in byte-wise key order; a category name as key and a group name as value files the asset
  // in that group. Missing keys and indexes give "".
  virtual bool HasKey(const std::string& key) const = 0;
  virtual const std::string& GetValueForKey(const std::string& key) const = 0;
  virtual int32_t GetKeyValueCount() const = 0;
  virtual const std::string& GetKey(int32_t index) const = 0;
  virtual const std::string& GetValue(int32_t index) const = 0;

  virtual const std::string& GetSignature() const = 0;
  virtual double GetCreationDate() const = 0;  // seconds since 1 January 1970
  virtual int32_t GetEnumerateFlag() const = 0;  // the source bit of the step that added it

  virtual void SetAssetID(int32_t assetID) = 0;
  virtual void SetURL(const std::string& url) = 0;
  virtual void SetAssetType(AssetType type) = 0;
  virtual void SetAssetSource(AssetSource source) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetDuration(double seconds) = 0;
  // Stores both marks unless both are unchanged; with save, writes them into the stored row too.
  virtual void SetMarks(int64_t markIn, int64_t markOut, bool save) = 0;
  virtual void SetProtected(bool isProtected) = 0;
  // Holds a copy of `size` bytes; size 0 leaves no icon.
  virtual void SetIcon(int32_t size, const void* bytes) = 0;
  virtual void SetRotation(int32_t degrees) = 0;
  // Grows the list to index + 1 with empty inputs when needed, then sets the input at index.
  virtual void SetInput(int32_t index, bool isPlaceholder, const std::string& sourceRefID,
                        const std::string& filePath, double startPercent, double durationPercent) = 0;
  // Creates or replaces the pair; with save, also updates the stored asset with this URL.
  virtual void SetValueForKey(const std::string& key, const std::string& value, bool save) = 0;
  virtual void SetSignature(const std::string& signature) = 0;
  virtual void SetCreationDate(double secondsSince1970) = 0;
  virtual void SetEnumerateFlag(int32_t flag) = 0;
  virtual bool IsBlankVideo() const = 0;  // the built-in blank clip "BlankVideo.mov"

  virtual ~IAsset() = default;
};

}  // namespace LibraryModel
