// The media item of a clip, bound to its project database; the media bridge fills its device facts.
#pragma once

#include <memory>
#include <string>

#include "Components/ObjectModels/TimelineModel/IMedia.h"

namespace TimelineModel {

class TimelineArchive;

class Media : public IMedia {
 public:
  // With fill set, the media bridge reads the source's facts and the asset's signature is copied.
  Media(std::shared_ptr<LibraryModel::IAsset> asset, std::weak_ptr<TimelineArchive> archive, bool fill);
  ~Media() override;
  Media(const Media&) = delete;
  Media& operator=(const Media&) = delete;

  int32_t GetMediaID() const override { return mediaID_; }
  int32_t GetMediaIndex() const override { return mediaIndex_; }
  std::shared_ptr<LibraryModel::IAsset> GetAsset() const override { return asset_; }
  bool IsPlaceholder() const override { return placeholder_; }
  bool IsNotDropZone() const override;
  Time GetStartTime() const override { return startTime_; }
  Time GetDuration() const override { return duration_; }
  FitMode GetFitMode() const override { return fitMode_; }
  double GetVolume() const override { return volume_; }
  Time GetFadeInDuration() const override { return fadeInDuration_; }
  Time GetFadeOutDuration() const override { return fadeOutDuration_; }
  double GetSpeed() const override { return speed_; }
  int32_t GetRotation() const override { return rotation_; }
  std::string GetSourceRefID() const override { return sourceRefID_; }
  bool HasInfiniteDuration() const override;
  bool HasRenderedURL() const override;
  std::string GetRenderedURL() const override;
  std::string GetSignature() const override { return signature_; }

  void SetAsset(std::shared_ptr<LibraryModel::IAsset> asset) override;
  void SetPlaceholder(bool placeholder) override { placeholder_ = placeholder; }
  void SetStartTime(Time start) override;
  void SetDuration(Time duration) override;
  void SetFitMode(FitMode mode, bool dropRender) override;
  void SetVolume(double volume) override { volume_ = volume; }
  void SetFadeInDuration(Time duration) override { fadeInDuration_ = duration; }
  void SetFadeOutDuration(Time duration) override { fadeOutDuration_ = duration; }
  void SetSpeed(double speed) override { speed_ = speed; }
  void SetRotation(int32_t quarterTurns) override { rotation_ = quarterTurns; }
  void SetSourceRefID(const std::string& id) override { sourceRefID_ = id; }
  void SetSignature(const std::string& signature) override { signature_ = signature; }
  bool Save() override;

  int64_t GetStreams() const override { return facts_.streams; }
  int32_t GetAssetTimeScale() const override { return facts_.assetTimeScale; }
  int32_t GetFrameDuration() const override { return facts_.frameDuration; }
  Time GetMaxDuration() const override { return facts_.maxDuration; }
  Time GetMaxDurationForTimecode(Timecode mode) const override;
  Time GetLastFrameTime(Timecode mode) const override;
  int32_t GetCleanApertureWidth() const override { return facts_.cleanApertureWidth; }
  int32_t GetCleanApertureHeight() const override { return facts_.cleanApertureHeight; }
  int32_t GetPresentationWidth() const override { return facts_.presentationWidth; }
  int32_t GetPresentationHeight() const override { return facts_.presentationHeight; }
  int32_t GetPixelAspectHorizontalSpacing() const override { return facts_.pixelAspectHorizontalSpacing; }
  int32_t GetPixelAspectVerticalSpacing() const override { return facts_.pixelAspectVerticalSpacing; }
  double GetDisplayAspectRatio() const override;
  PreferredTransform GetPreferredTransform() const override { return facts_.preferredTransform; }
  int32_t GetRotationDegrees() const override;
  int64_t GetEstimatedDataRate() const override { return facts_.estimatedDataRate; }
  bool IsMissing() const override { return missing_; }
  void SetMissing(bool missing) override { missing_ = missing; }
  bool IsRenderPending() const override;
  void SetRenderPending() override;
  // A write of the rendered movie that could not be made: the next run tries again.
  void ClearRenderPending();
  void CopyTo(IMedia* target) const override;

  void SetMediaID(int32_t id) { mediaID_ = id; }
  void SetClipID(int32_t id) { clipID_ = id; }
  int32_t GetClipID() const { return clipID_; }
  void SetMediaIndex(int32_t index) { mediaIndex_ = index; }

  // Stores a new rendered movie. The old one is deleted only when it lies in this project's render
  // folder and no other media still names it. With refill the media bridge reads the new movie.
  void SetRenderedURL(const std::string& url, bool refill);

  // An unsaved copy with the same asset and project database (ids and index -1).
  std::shared_ptr<Media> Clone() const;

  void SetStreams(int64_t streams) { facts_.streams = streams; }
  void SetVideoTrackID(int64_t id) { facts_.videoTrackID = id; }
  void SetAudioTrackID(int64_t id) { facts_.audioTrackID = id; }
  int64_t GetVideoTrackID() const { return facts_.videoTrackID; }
  int64_t GetAudioTrackID() const { return facts_.audioTrackID; }
  void SetAssetTimeScale(int32_t timescale) { facts_.assetTimeScale = timescale; }
  void SetFrameDuration(int32_t ticks) { facts_.frameDuration = ticks; }
  void SetMaxDuration(Time duration) { facts_.maxDuration = duration; }
  void SetCleanApertureWidth(int32_t width) { facts_.cleanApertureWidth = width; }
  void SetCleanApertureHeight(int32_t height) { facts_.cleanApertureHeight = height; }
  void SetPresentationWidth(int32_t width) { facts_.presentationWidth = width; }
  void SetPresentationHeight(int32_t height) { facts_.presentationHeight = height; }
  void SetPixelAspectHorizontalSpacing(int32_t spacing) { facts_.pixelAspectHorizontalSpacing = spacing; }
  void SetPixelAspectVerticalSpacing(int32_t spacing) { facts_.pixelAspectVerticalSpacing = spacing; }
  void SetPreferredTransform(const PreferredTransform& transform) { facts_.preferredTransform = transform; }
  void SetEstimatedDataRate(int64_t bitsPerSecond) { facts_.estimatedDataRate = bitsPerSecond; }

  std::weak_ptr<TimelineArchive> GetArchive() const { return archive_; }
  // The project's mode, from its database (the default mode without one).
  Timecode GetProjectTimecode() const;

 private:
  void Fill();

  int32_t mediaID_ = -1;
  int32_t clipID_ = -1;
  int32_t mediaIndex_ = -1;
  std::shared_ptr<LibraryModel::IAsset> asset_;
  bool placeholder_ = false;
  Time startTime_;
  Time duration_;
  FitMode fitMode_ = fmAspectFit;
  double volume_ = 1.0;
  Time fadeInDuration_;
  Time fadeOutDuration_;
  double speed_ = 1.0;
  int32_t rotation_ = 0;
  std::string sourceRefID_;
  std::string renderedURL_;  // guarded by the process-wide render-file lock (see Media.cpp)
  std::string signature_;
  std::weak_ptr<TimelineArchive> archive_;

  // What the media bridge reads from the source file; not stored in the project database.
  struct DeviceFacts {
    int64_t streams = 0;
    int64_t videoTrackID = -1;
    int64_t audioTrackID = -1;
    int32_t assetTimeScale = 600;
    int32_t frameDuration = 20;
    Time maxDuration;
    int32_t cleanApertureWidth = 0;
    int32_t cleanApertureHeight = 0;
    int32_t presentationWidth = 0;
    int32_t presentationHeight = 0;
    int32_t pixelAspectHorizontalSpacing = 1;
    int32_t pixelAspectVerticalSpacing = 1;
    PreferredTransform preferredTransform;
    int64_t estimatedDataRate = 0;
  };
  DeviceFacts facts_;
  bool missing_ = false;
  bool renderPending_ = false;  // guarded like renderedURL_
};

}  // namespace TimelineModel
