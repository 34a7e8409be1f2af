// One track of the multi-track timeline as a row of clip tiles. The timeline asks it to lay out
// the tiles of the stretch it draws; only clips that meet that stretch get a tile, tiles are
// reused by clip id, and the rectangle of every clip is kept so that clips can be found by
// index and by point. Positions along the track are time values divided by the layout's ratio
// (media-time units per point).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "App/Story/ClipView.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/UI/UIViewController.h"

namespace Story {

class TrackViewController : public UI::UIViewController {
  struct Passkey {};

 public:
  using ClipPtr = std::shared_ptr<TimelineModel::IClip>;
  using TrackPtr = std::shared_ptr<TimelineModel::ITrack>;

  // The duration of the recording placeholder the editor puts at the end while voice-over runs.
  static constexpr int64_t kVoiceoverPlaceholderDuration = 4320000;

  static std::shared_ptr<TrackViewController> initWithTrackType(int32_t trackType, int32_t index);
  TrackViewController(Passkey, int32_t trackType, int32_t index);
  ~TrackViewController() override;

  void loadView() override;
  void viewWillAppear(bool animated) override;

  // Lays out the tiles of [from, to] (points along the track) at `ratio`; from an update, only
  // when the update being delivered asks for it.
  void calculateLayout(double ratio, double from, double to, bool fromUpdate);
  // The next layout is done in full.
  void resetDrawnArea();
  // The clip's rectangle of the last layout; the zero rectangle outside the clip list.
  UI::Rect getClipRect(int32_t index) const;
  std::shared_ptr<ClipView> getClipViewAtPoint(UI::Point point) const;
  // A negative time goes in at 0.
  void insertClip(const ClipPtr& clip, TimelineModel::Time time);
  const TrackPtr& getTrack() const { return track_; }
  // The clip's part of the editor's delete animation (run inside its animation block).
  void animateClipDelete(const ClipPtr& clip);

  // --- Live trimming.
  // Frames the tiles next to `index` from their clips; answers the point's distance from the
  // trimmed edge (position 0: the head).
  float TrimUpdateClipsWithIndex(int32_t index, const ClipPtr& trimClip, int32_t trimPosition, UI::Point newPosition,
                                 double ratio);
  // Direction not 0: the edge moves right. The duration change is not needed here.
  void resizeTailAndShiftFromIndex(int32_t index, float distance, int32_t direction, float durationChange);
  void resizeHeadAndShiftFromIndex(int32_t index, float distance, int32_t direction, float durationChange);
  void resizeClipHeightsToTrack();

  // --- State of the last layout.
  int32_t trackType() const { return trackType_; }
  int32_t trackIndex() const { return trackIndex_; }
  const std::vector<UI::Rect>& clipRects() const { return clipRects_; }
  const std::vector<std::shared_ptr<ClipView>>& currentClipViews() const { return currentClipViews_; }
  double lastStartPixel() const { return lastStartPixel_; }
  double lastStopPixel() const { return lastStopPixel_; }

 private:
  void readTrack();
  // Whether the update being delivered asks for a new layout of this track.
  bool updateAsksForLayout(double from, double to);
  std::vector<std::shared_ptr<ClipView>> tilesInView() const;
  // The trimmed tile's edge moves by `shift`; on the primary track the tiles walked after it too.
  template <class Tiles>
  void resizeAndShift(const Tiles& tiles, int32_t index, double shift, bool head);

  int32_t trackType_ = 0;
  int32_t trackIndex_ = 0;
  TrackPtr track_;
  std::vector<UI::Rect> clipRects_;
  std::vector<std::shared_ptr<ClipView>> currentClipViews_;
  std::map<int32_t, std::shared_ptr<ClipView>> clipViewDictionary_;
  double lastStartPixel_ = 0;
  double lastStopPixel_ = 0;
};

}  // namespace Story
