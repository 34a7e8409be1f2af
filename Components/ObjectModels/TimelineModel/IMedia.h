// One media item of a clip: a library asset, the part of it the clip uses, how it is shown and
// heard, its rendered movie and the facts the media bridge read from the source file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/ObjectModels/TimelineModel/FitMode.h"
#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"

namespace TimelineModel {

// The source video track's preferred transform (a, b, c, d, tx, ty).
struct PreferredTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const PreferredTransform&) const = default;
};

// Stream bits of GetStreams.
constexpr int64_t kStreamVideo = 0x1;
constexpr int64_t kStreamAudio = 0x100;

class IMedia {
 public:
  virtual ~IMedia() = default;

  virtual int32_t GetMediaID() const = 0;
  virtual int32_t GetMediaIndex() const = 0;
  virtual std::shared_ptr<LibraryModel::IAsset> GetAsset() const = 0;
  virtual bool IsPlaceholder() const = 0;
  // False while a scene input still shows its default drop-zone image.
  virtual bool IsNotDropZone() const = 0;
  virtual Time GetStartTime() const = 0;
  virtual Time GetDuration() const = 0;
  virtual FitMode GetFitMode() const = 0;
  virtual double GetVolume() const = 0;
  virtual Time GetFadeInDuration() const = 0;
  virtual Time GetFadeOutDuration() const = 0;
  virtual double GetSpeed() const = 0;
  virtual int32_t GetRotation() const = 0;  // quarter turns
  virtual std::string GetSourceRefID() const = 0;
  // By the asset type (photos and scenes), never by the value of the max duration.
  virtual bool HasInfiniteDuration() const = 0;
  virtual bool HasRenderedURL() const = 0;
  virtual std::string GetRenderedURL() const = 0;
  virtual std::string GetSignature() const = 0;

  // A new asset (another URL) empties the rendered URL and refills the device facts.
  virtual void SetAsset(std::shared_ptr<LibraryModel::IAsset> asset) = 0;
  virtual void SetPlaceholder(bool placeholder) = 0;
  virtual void SetStartTime(Time start) = 0;
  virtual void SetDuration(Time duration) = 0;
  virtual void SetFitMode(FitMode mode, bool dropRender) = 0;
  virtual void SetVolume(double volume) = 0;
  virtual void SetFadeInDuration(Time duration) = 0;
  virtual void SetFadeOutDuration(Time duration) = 0;
  virtual void SetSpeed(double speed) = 0;
  virtual void SetRotation(int32_t quarterTurns) = 0;
  virtual void SetSourceRefID(const std::string& id) = 0;
  virtual void SetSignature(const std::string& signature) = 0;
  // Writes the media row; false when the write fails or there is no project database.
  virtual bool Save() = 0;

  virtual int64_t GetStreams() const = 0;
  virtual int32_t GetAssetTimeScale() const = 0;
  virtual int32_t GetFrameDuration() const = 0;
  virtual Time GetMaxDuration() const = 0;
  // The max duration in the mode's timescale, cut to its frame step.
  virtual Time GetMaxDurationForTimecode(Timecode mode) const = 0;
  virtual Time GetLastFrameTime(Timecode mode) const = 0;
  virtual int32_t GetCleanApertureWidth() const = 0;
  virtual int32_t GetCleanApertureHeight() const = 0;
  virtual int32_t GetPresentationWidth() const = 0;
  virtual int32_t GetPresentationHeight() const = 0;
  virtual int32_t GetPixelAspectHorizontalSpacing() const = 0;
  virtual int32_t GetPixelAspectVerticalSpacing() const = 0;
  // Width over height of the displayed picture; 0 when the media has no picture size.
  virtual double GetDisplayAspectRatio() const = 0;
  virtual PreferredTransform GetPreferredTransform() const = 0;
  virtual int32_t GetRotationDegrees() const = 0;
  virtual int64_t GetEstimatedDataRate() const = 0;
  virtual bool IsMissing() const = 0;
  virtual void SetMissing(bool missing) = 0;
  virtual bool IsRenderPending() const = 0;
  virtual void SetRenderPending() = 0;  // cleared only by a change of the rendered URL
  // Gives the target this media's source, times and look (ids, index and scene input untouched).
  virtual void CopyTo(IMedia* target) const = 0;
};

}  // namespace TimelineModel
