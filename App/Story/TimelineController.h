// The multi-track timeline of the story area: the primary video track over the audio tracks in
// a horizontally scrolling, pinch-zooming view, a time ruler along the bottom, the selected
// clip's trim handles and the voice-over marker. The scroll position is the current time: the
// middle of the view is the playhead. Positions are time values over 10, times the zoom.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "App/Editor/EditingToolViews.h"
#include "App/Shell/KivObserver.h"
#include "App/Story/ClipView.h"
#include "App/Story/TimelineRulerView.h"
#include "App/Story/TrackViewController.h"
#include "App/Story/TrimHandle.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Dispatch/Timer.h"
#include "Host/UI/UIScrollView.h"
#include "Host/UI/UIViewController.h"

namespace Story {

// The ruler's major increment (time value), its sub-increment count and its pixels.
struct RulerIncrements {
  int64_t major = 0;
  int32_t subIncrements = 0;
  float pixels = 0;
};

class TimelineController : public UI::UIViewController,
                           public UI::UIScrollViewDelegate,
                           public Shell::KivObserverProtocol {
 public:
  using ClipPtr = std::shared_ptr<TimelineModel::IClip>;
  using TrackPtr = std::shared_ptr<TimelineModel::ITrack>;

  TimelineController();
  ~TimelineController() override;

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // --- Pixels and time.
  double timeValueToPixels(int64_t value) const;
  int64_t pixelsToTimeValue(double pixels) const;
  TimelineModel::Time pixelsToCMTime(double pixels) const;
  double pixelsToSeconds(double pixels) const;

  // --- Zoom.
  void calculateZoomLimits();
  void adjustZoomToLimits();
  void zoomToShowAllClips();
  double minScale() const { return minScale_; }
  double maxScale() const { return maxScale_; }
  float lastZoomScale() const { return lastZoomScale_; }

  // --- Layout.
  void updateMeasures();
  void doLayoutAnchored(bool anchored, float anchoringOffset, bool fromUpdate);
  void calculateTimelineLayout(bool fromUpdate);
  void calculateRulerLayout(double fromPixel, double toPixel, bool fromUpdate);
  RulerIncrements rulerIncrements() const;
  void resetDrawnArea();
  double drawnFromPixel() const { return drawnFromPixel_; }
  double drawnToPixel() const { return drawnToPixel_; }

  // --- Scrolling and the current time.
  void triggerCurrentTimeUpdate();
  // The frame the playhead line points at, as a scrub reads it.
  TimelineModel::Time timeUnderPlayhead() const;
  // Lays the timeline under the line so that the line points at the current time; where the
  // frame read there differs (a time between frames), the current time becomes that frame.
  void placePlayheadOnCurrentTime();
  // The current time becomes the frame under the line, where it is another.
  void takeTimeUnderPlayhead();
  void stopScrubbing();
  void scrollLeft();
  void scrollRight();
  void cancelScrollTimer();
  bool hideAudio() const { return hideAudio_; }
  void setHideAudio(bool hide) { hideAudio_ = hide; }

  // --- Drags over the timeline, every phase: video and photo clips (and transitions) into the
  // primary track at a snapped time, audio clips (and videos with sound over an audio row) onto
  // an audio row.
  void dragClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture);
  void dragPhotoVideoClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture);
  void dragAudioClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture);
  void setClipViewAndPlayhead(const ClipPtr& clip, TimelineModel::Time start, TimelineModel::Time snap,
                              UI::Point inEditor, double height);
  // The first audio track with room for the clip at `time`; empty (nothing inserted) when none
  // has, so that no clip of the user's is cut.
  TrackPtr insertMusicClip(const ClipPtr& clip, TimelineModel::Time time, bool timeToEnd);
  double clipPickupOffset() const { return clipPickupOffset_; }
  bool videoGapOpen() const { return videoGapOpen_; }
  bool dragInRect() const { return dragInRect_; }
  bool scrollTimerRunning() const { return scrollTimer_ != nullptr; }
  UI::Rect dragTestFrame() const { return dragTestFrame_; }
  UI::Rect leftScrollFrame() const { return leftScrollFrame_; }
  UI::Rect rightScrollFrame() const { return rightScrollFrame_; }

  // --- Trim handles.
  void refreshTrimHandles();
  void trimHead(UI::UIGestureRecognizer& gesture);
  void trimTail(UI::UIGestureRecognizer& gesture);
  bool isTrimming() const { return isTrimming_; }
  // The band over the added (green) or removed (orange) part while trimming.
  const std::shared_ptr<UI::UIView>& trimAmountView() const { return trimAmountView_; }

  // --- Voice-over marker and precision trimmer.
  void updateVoiceoverIndicator();
  void enableVoiceover(bool enable);
  void setVoiceoverFreeze(bool freeze);
  void setVoiceoverStartTime(TimelineModel::Time start, TimelineModel::Time stop);
  void enablePrecisionTrimmer(bool enable);

  // --- Rows: 0 the primary video track, 1 to 3 the audio tracks.
  int getTrackCount() const;
  int getTrackCountForType(int type) const;
  int getTrackType(int row) const;
  UI::Rect getTrackRect(int row) const;
  std::shared_ptr<TrackViewController> getTrackViewController(int row) const;
  bool getTrackInfoForLocation(UI::Point point, int& trackType, int16_t& trackIndex) const;
  std::shared_ptr<ClipView> getClipViewAtPoint(UI::Point point) const;
  UI::Rect getClipRect(int index) const;
  void animateClipDelete(const ClipPtr& clip);

  // --- Gestures and scroll view.
  void handleSingleTap(UI::UIGestureRecognizer& gesture);
  void handleDoubleTap(UI::UIGestureRecognizer& gesture);
  void handleTripleTap(UI::UIGestureRecognizer& gesture);
  void handleLongPress(UI::UIGestureRecognizer& gesture);
  std::shared_ptr<UI::UIView> viewForZoomingInScrollView(UI::UIScrollView& scrollView) override { return timelineView_; }
  void scrollViewWillBeginZooming(UI::UIScrollView& scrollView, UI::UIView* view) override;
  void scrollViewDidZoom(UI::UIScrollView& scrollView) override;
  void scrollViewDidEndZooming(UI::UIScrollView& scrollView, UI::UIView* view, double scale) override;
  void scrollViewWillBeginDragging(UI::UIScrollView& scrollView) override;
  void scrollViewDidEndDragging(UI::UIScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(UI::UIScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(UI::UIScrollView& scrollView) override;
  void scrollViewDidScroll(UI::UIScrollView& scrollView) override;

  // --- Observers.
  void observeUpdateTimeline(const void* sender) override;
  void observeCurrentTime(const void* sender) override;
  void observeSelectedClip(const void* sender) override;
  void observePrecisionTrimmerClips(const void* sender) override;

  // --- Measures and parts.
  int videoTrackHeight() const { return videoTrackHeight_; }
  int rulerHeight() const { return rulerHeight_; }
  int audioTrackHeight() const { return audioTrackHeight_; }
  int gapBetweenTracks() const { return gapBetweenTracks_; }
  int topMargin() const { return topMargin_; }
  int audioTracksTopMargin() const { return audioTracksTopMargin_; }
  int voiceoverIndicatorHeight() const { return voiceoverIndicatorHeight_; }
  UI::Size handleSize() const { return handleSize_; }
  double contentInset() const { return contentInset_; }
  const std::shared_ptr<UI::UIScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<TimelineRulerView>& ruler() const { return ruler_; }
  const std::shared_ptr<TrimHandle>& trimHandleHead() const { return trimHandleHead_; }
  const std::shared_ptr<TrimHandle>& trimHandleTail() const { return trimHandleTail_; }
  const std::shared_ptr<Editor::IVoiceoverIndicatorView>& voiceoverIndicator() const { return voiceoverIndicator_; }
  const std::shared_ptr<TrackViewController>& videoTrackViewController() const { return videoTrackViewController_; }
  bool timeAnimated() const { return timeAnimated_; }

 private:
  std::shared_ptr<TimelineController> self();
  std::vector<std::shared_ptr<TrackViewController>> allTracks() const;
  void setTimeAlignment(int timeScale);
  void placeHandles();
  // The live trim of one edge (head or tail) through the handle's pan.
  void trim(UI::UIGestureRecognizer& gesture, bool head);
  void searchlightUpdate() const;
  // The touch in the superview's coordinates, where the drop area and the scroll zones lie.
  UI::Point locationInSuperview(UI::UIGestureRecognizer& gesture);
  void resetStoryPlayhead() const;

  int32_t timeAlignment_[9] = {};
  int trackCount_ = 0, videoTrackCount_ = 0, audioTrackCount_ = 0;
  std::shared_ptr<UI::UIScrollView> scrollView_;
  std::shared_ptr<UI::UIView> timelineView_;
  std::shared_ptr<TrackViewController> videoTrackViewController_;
  std::vector<std::shared_ptr<TrackViewController>> audioTrackViewControllers_;
  std::shared_ptr<TimelineRulerView> ruler_;
  double minScale_ = 0.01, maxScale_ = 150.0;
  double contentInset_ = 0;
  double drawnFromPixel_ = 0, drawnToPixel_ = 0;
  std::shared_ptr<TimelineModel::ITimeline> timeline_;
  std::shared_ptr<Dispatch::Timer> scrollTimer_;
  std::shared_ptr<TrimHandle> trimHandleHead_, trimHandleTail_;
  bool isTrimming_ = false;
  // The trim in progress.
  ClipPtr trimClip_;
  TrackPtr trimTrack_;
  std::shared_ptr<TrackViewController> trimTrackViewController_;
  UI::Point trimStartLocation_;
  UI::Point trimStartScrollViewOffset_;
  int64_t trimLastAmount_ = 0;
  int32_t trimLastDirection_ = 0;
  TimelineModel::Time trimOrigStart_, trimOrigDuration_;
  double leftTrimAmount_ = 0, rightTrimAmount_ = 0;
  std::shared_ptr<UI::UIView> trimAmountView_;
  UI::Rect trimOrigClipRect_;
  UI::Size handleSize_;
  float lastZoomScale_ = 0;
  bool timeAnimated_ = true;
  int32_t voiceoverIndicatorHeight_ = 0;
  int64_t voiceoverStartPosition_ = 0, voiceoverStopPosition_ = 0;
  bool voiceoverIsFrozen_ = false;
  std::shared_ptr<Editor::IVoiceoverIndicatorView> voiceoverIndicator_;
  UI::Rect dragTestFrame_, rightScrollFrame_, leftScrollFrame_;
  double scrollAmount_ = 10;
  std::shared_ptr<ClipView> dragClipView_;
  bool hideAudio_ = false;
  // The drag in progress.
  double clipPickupOffset_ = 0;
  bool dragInRect_ = false;
  bool startedInScrollFrame_ = false;
  bool videoGapOpen_ = false;
  UI::Point dragStartPoint_;
  int32_t videoTrackHeight_ = 0, rulerHeight_ = 0, audioTrackHeight_ = 0, gapBetweenTracks_ = 0, topMargin_ = 0,
          audioTracksTopMargin_ = 0;
};

}  // namespace Story
