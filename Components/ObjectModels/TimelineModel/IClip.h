// One item on a track: an asset placed at a start time for a duration, with its media list, its
// speed, its transition marks and, for montages, titles and presets, its scene text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"

namespace TimelineModel {

// The first and last key of a scene's pan-and-zoom motion.
struct PanAndZoom {
  double startPositionX = 0, startPositionY = 0, startScaleX = 0, startScaleY = 0;
  double endPositionX = 0, endPositionY = 0, endScaleX = 0, endScaleY = 0;
};

class IClip {
 public:
  virtual ~IClip() = default;

  virtual int32_t GetClipID() const = 0;
  virtual std::string GetAssetURL() const = 0;
  virtual std::string GetAssetTitle() const = 0;
  // Media 0's asset when there is one, else the clip's own.
  virtual std::shared_ptr<LibraryModel::IAsset> GetAsset() const = 0;
  virtual LibraryModel::AssetType GetAssetType() const = 0;
  virtual bool IsREZScene() const = 0;
  virtual int32_t GetIconSize() const = 0;
  virtual LibraryModel::IconBytes GetIcon() const = 0;
  virtual Time GetStartTime() const = 0;
  virtual Time GetDuration() const = 0;
  virtual int32_t GetMediaCount() const = 0;
  virtual std::shared_ptr<IMedia> GetMedia(int32_t index) const = 0;  // empty outside the list
  virtual bool HasInfiniteDuration() const = 0;
  virtual bool HasRenderedURL() const = 0;
  // Drops media 0's rendered movie and writes the clip with its media.
  virtual void ClearRenderedURL() = 0;
  virtual void SetHasTransitionIn(bool has) = 0;
  virtual void SetHasTransitionOut(bool has) = 0;
  virtual bool HasTransitionIn() const = 0;
  virtual bool HasTransitionOut() const = 0;
  // The scene text, read from the asset's file on first use; "" for clips that are not scenes.
  virtual std::string GetIMGXML() = 0;
  // An empty text changes nothing. Unless keepRender, the rendered movie goes.
  virtual void SetIMGXML(const std::string& xml, bool save, bool keepRender) = 0;
  // False, and the result untouched, when the scene has no text or lacks either keyframer.
  virtual bool GetPanAndZoom(PanAndZoom& result) = 0;
  // Video and audio clips only; nothing is written.
  virtual void SetMediaStartAndDuration(Time start, Time duration) = 0;
  virtual std::shared_ptr<IMedia> GetDisplayMedia() const = 0;
  virtual std::shared_ptr<IMedia> GetContentMedia() const = 0;
  // The scene inputs (placeholders) of a scene clip; none for other clips.
  virtual std::shared_ptr<IMedia> GetFirstPlaceholderMedia() const = 0;
  virtual int32_t GetPlaceholderCount() const = 0;
  virtual std::shared_ptr<IMedia> GetPlaceholderMedia(int32_t n) const = 0;
  virtual int32_t GetFilledPlaceholderCount() const = 0;
  virtual std::shared_ptr<IMedia> GetFirstFilledPlaceholderMedia() const = 0;
  // Puts the default drop-zone image numbered n + 1 back into placeholder n.
  virtual void ResetPlaceholderMedia(int32_t n, bool save) = 0;
  // An unsaved copy with copies of the media (ids -1, transition marks clear).
  virtual std::shared_ptr<IClip> Clone() const = 0;
  virtual double GetSpeed() const = 0;
  virtual bool IsBlankVideo() const = 0;
  // The latest in-point of the media that still fills the clip at the media's speed.
  virtual Time GetMaxMediaStartTime(const std::shared_ptr<IMedia>& media) const = 0;
  // Rescales and snaps the clip's and its media's times to the mode, then writes the clip.
  virtual void SetTimecode(Timecode mode) = 0;
};

}  // namespace TimelineModel
