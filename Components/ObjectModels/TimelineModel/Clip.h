// A clip of a track, bound to its project database (none for a clip that only lives in memory).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/TimelineModel/IClip.h"

namespace TimelineModel {

class Media;
class TimelineArchive;

class Clip : public IClip {
 public:
  // With createMedia, the clip makes the media its kind needs (one for video, audio and photos; the
  // scene and one per scene input for montages, titles and presets).
  Clip(std::shared_ptr<LibraryModel::IAsset> asset, std::weak_ptr<TimelineArchive> archive, Timecode mode, bool createMedia);
  ~Clip() override;

  int32_t GetClipID() const override { return clipID_; }
  std::string GetAssetURL() const override { return assetURL_; }
  std::string GetAssetTitle() const override;
  std::shared_ptr<LibraryModel::IAsset> GetAsset() const override;
  LibraryModel::AssetType GetAssetType() const override;
  bool IsREZScene() const override;
  int32_t GetIconSize() const override;
  LibraryModel::IconBytes GetIcon() const override;
  Time GetStartTime() const override { return startTime_; }
  Time GetDuration() const override { return duration_; }
  int32_t GetMediaCount() const override { return static_cast<int32_t>(media_.size()); }
  std::shared_ptr<IMedia> GetMedia(int32_t index) const override;
  bool HasInfiniteDuration() const override;
  bool HasRenderedURL() const override;
  void ClearRenderedURL() override;
  void SetHasTransitionIn(bool has) override { hasTransitionIn_ = has; }
  void SetHasTransitionOut(bool has) override { hasTransitionOut_ = has; }
  bool HasTransitionIn() const override { return hasTransitionIn_; }
  bool HasTransitionOut() const override { return hasTransitionOut_; }
  std::string GetIMGXML() override;
  void SetIMGXML(const std::string& xml, bool save, bool keepRender) override;
  bool GetPanAndZoom(PanAndZoom& result) override;
  void SetMediaStartAndDuration(Time start, Time duration) override;
  std::shared_ptr<IMedia> GetDisplayMedia() const override;
  std::shared_ptr<IMedia> GetContentMedia() const override;
  std::shared_ptr<IMedia> GetFirstPlaceholderMedia() const override;
  int32_t GetPlaceholderCount() const override;
  std::shared_ptr<IMedia> GetPlaceholderMedia(int32_t n) const override;
  int32_t GetFilledPlaceholderCount() const override;
  std::shared_ptr<IMedia> GetFirstFilledPlaceholderMedia() const override;
  void ResetPlaceholderMedia(int32_t n, bool save) override;
  std::shared_ptr<IClip> Clone() const override;
  double GetSpeed() const override { return speed_; }
  bool IsBlankVideo() const override;
  Time GetMaxMediaStartTime(const std::shared_ptr<IMedia>& media) const override;
  void SetTimecode(Timecode mode) override;

  void SetClipID(int32_t id) { clipID_ = id; }
  void SetTrackID(int32_t id) { trackID_ = id; }
  int32_t GetTrackID() const { return trackID_; }
  void SetStartTime(Time start) { startTime_ = start; }
  void SetDuration(Time duration) { duration_ = duration; }
  void SetSpeed(double speed) { speed_ = speed; }
  void SetAssetTitle(const std::string& title);  // an empty title is ignored
  // Takes the asset with its URL and title.
  void SetAsset(std::shared_ptr<LibraryModel::IAsset> asset);
  // A new media for the asset, filled from the file, appended at the end of the list.
  std::shared_ptr<IMedia> AddMedia(std::shared_ptr<LibraryModel::IAsset> asset);
  // Puts the media at the index, first padding the list with the clip's own asset (at 0) and blank
  // videos. False, and nothing changed, when padding needs the blank video and the library has none.
  bool SetMediaAt(int32_t index, std::shared_ptr<Media> media);

  Timecode GetTimecode() const { return mode_; }
  std::weak_ptr<TimelineArchive> GetArchive() const { return archive_; }

 private:
  bool IsScene() const;
  std::vector<std::shared_ptr<IMedia>> Placeholders() const;
  void WriteWithMedia();

  int32_t clipID_ = -1;
  int32_t trackID_ = -1;
  std::shared_ptr<LibraryModel::IAsset> asset_;
  std::string assetURL_;
  std::string assetTitle_;
  LibraryModel::AssetType assetType_ = LibraryModel::atUnknown;
  Time startTime_;
  Time duration_;
  std::vector<std::shared_ptr<Media>> media_;
  std::weak_ptr<TimelineArchive> archive_;
  bool hasTransitionIn_ = false;
  bool hasTransitionOut_ = false;
  std::string sceneText_;
  double speed_ = 1.0;
  Timecode mode_;
  int32_t step_;
  int32_t timescale_;
};

}  // namespace TimelineModel
