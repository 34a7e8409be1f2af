// The storyboard: the primary video track as one scrolling row of square clip tiles, transitions
// as smaller tiles between them. Only tiles near the visible part exist; they are reused by clip
// id on a relayout and recycled while scrolling. While a drag hovers, the tiles move apart to open
// a gap where the clip would land; near either end the row scrolls on its own.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "App/Shell/KivObserver.h"
#include "App/Story/ClipView.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Dispatch/Timer.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UIScrollView.h"
#include "Host/UI/UIViewController.h"

namespace UI {
class UIGestureRecognizer;
}

namespace Story {

// Where a point of a drag lies on the row: an insertion point before `index` (between) or the
// middle third of tile `index`. Index -2: before the first tile; -1: after the last (or none).
struct ClipPosition {
  int index = -1;
  bool between = true;
  bool operator==(const ClipPosition&) const = default;
};

class StoryboardController : public UI::UIViewController,
                             public UI::UIScrollViewDelegate,
                             public Shell::KivObserverProtocol {
 public:
  using ClipPtr = std::shared_ptr<TimelineModel::IClip>;
  using TrackPtr = std::shared_ptr<TimelineModel::ITrack>;

  StoryboardController();
  ~StoryboardController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // --- Layout.
  void doCalculateLayout(bool full);
  void calcRectsForTrack(bool placeTiles, bool setContentSize);
  std::shared_ptr<ClipView> clipViewForIndex(int index, const UI::Rect& rect);
  void addVisibleViews();
  void makeClipVisible(int index);
  // Relative to the visible part of the row; the zero rectangle outside the clip list.
  UI::Rect getClipRect(int index) const;
  std::shared_ptr<ClipView> getClipViewAtPoint(UI::Point point) const;
  void animateClipDelete(const ClipPtr& clip);

  // --- Auto-scroll while a drag rests near an end.
  void checkAndStartScrollTimer(UI::UIGestureRecognizer& gesture);
  void cancelScrollTimer();
  void scrollLeft();
  void scrollRight();

  // A drag over the row: drops land here once the storyboard takes them; until then nothing.
  void dragClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture) {}

  // --- Shifting and insertion.
  void shiftFromIndex(int index, bool animated);
  void cancelShift(bool animated);
  void cancelShiftInternal();
  int getClipIndexByPosition(UI::Point point, UI::UIView* fromView) const;
  ClipPosition getClipPositionByLocation(UI::Point point, UI::UIView* fromView) const;
  // Posts nothing: the caller's update makes the tiles follow.
  void insertClip(const ClipPtr& clip, const ClipPtr& before, bool timeToEnd, bool postUpdate);

  // --- Scroll view.
  void scrollViewWillBeginDragging(UI::UIScrollView& scrollView) override;
  void scrollViewDidScroll(UI::UIScrollView& scrollView) override;
  void scrollViewDidEndDragging(UI::UIScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(UI::UIScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(UI::UIScrollView& scrollView) override;

  // --- Gestures.
  void handleSingleTap(UI::UIGestureRecognizer& gesture);
  void handleDoubleTap(UI::UIGestureRecognizer& gesture);
  void handleTripleTap(UI::UIGestureRecognizer& gesture);
  void handleLongPress(UI::UIGestureRecognizer& gesture);

  // --- Observers.
  void observeUpdateTimeline(const void* sender) override;
  void observeCurrentTime(const void* sender) override;
  void observeSelectedClip(const void* sender) override;
  void observePrecisionTrimmerClips(const void* sender) override;
  // Frames the selected side of the cut (out point, in point or both).
  void observePrecisionTrimmerState(const void* sender) override;
  void enablePrecisionTrimmer(bool enable);
  void calculatePrecisionTrimmerOutClipHighlight();
  void calculatePrecisionTrimmerInClipHighlight();
  void makeClipVisibleWhilePlaying(int index);
  // A replace menu or drop-zone chooser closed without a choice: the drop's undo unit ends.
  // After a storyboard or timeline drag it is committed and undone (the drag's move goes back);
  // after an album drag, nothing was changed and the unit is aborted.
  void closeReplaceWithoutChoice(int dragSource);
  // The fade of the playback frame into a clip playing from `t`; 0.1 s or less shows none.
  static float playbackFadeDuration(const TrackPtr& track, int index, TimelineModel::Time t);

  // --- State, for the story area and tests.
  const std::shared_ptr<UI::UIScrollView>& scrollView() const { return scrollView_; }
  const TrackPtr& track() const { return track_; }
  const std::vector<UI::Rect>& clipRects() const { return clipRects_; }
  const std::vector<std::shared_ptr<ClipView>>& visibleClipViews() const { return visibleClipViews_; }
  const std::vector<std::shared_ptr<ClipView>>& clipViewCache() const { return clipViewCache_; }
  double clipWidth() const { return clipWidth_; }
  double transitionSizeMultiplier() const { return transitionSizeMultiplier_; }
  double currOffset() const { return currOffset_; }
  bool isAnimating() const { return isAnimating_; }
  void setIsAnimating(bool animating) { isAnimating_ = animating; }
  double scrollAmount() const { return scrollAmount_; }
  bool scrollTimerRunning() const { return scrollTimer_ != nullptr; }
  bool startedInScrollFrame() const { return startedInScrollFrame_; }
  UI::Rect leftScrollFrame() const { return leftScrollFrame_; }
  UI::Rect rightScrollFrame() const { return rightScrollFrame_; }
  UI::Rect dragTestFrame() const { return dragTestFrame_; }
  double shiftDistance() const { return shiftDistance_; }
  void setShiftDistance(double distance) { shiftDistance_ = distance; }
  int playbackIndex() const { return playbackIndex_; }
  const std::shared_ptr<UI::UIImageView>& playbackHighlightPrevious() const { return highlightPrevious_; }
  const std::shared_ptr<UI::UIImageView>& playbackHighlightCurrent() const { return highlightCurrent_; }

 private:
  std::shared_ptr<StoryboardController> self();
  // The placement window: the visible part widened by one tile and its gap on each side.
  UI::Rect placementWindow() const;
  void removeTile(const std::shared_ptr<ClipView>& tile);
  void hideHighlights();
  void placeHighlight(const std::shared_ptr<UI::UIImageView>& frame, int index);
  std::shared_ptr<UI::UIView> storyArea() const;

  std::shared_ptr<UI::UIScrollView> scrollView_;
  TrackPtr track_;
  std::vector<UI::Rect> clipRects_;
  std::vector<std::shared_ptr<ClipView>> visibleClipViews_;
  std::vector<std::shared_ptr<ClipView>> clipViewCache_;
  std::map<int32_t, std::shared_ptr<ClipView>> clipViewDictionary_;
  double clipWidth_ = 100;
  double clipHeight_ = 100;
  double transitionSizeMultiplier_ = 0.55;
  double currOffset_ = 0;
  bool isAnimating_ = false;
  double scrollAmount_ = 7;
  std::shared_ptr<Dispatch::Timer> scrollTimer_;
  UI::Rect leftScrollFrame_, rightScrollFrame_, dragTestFrame_;
  bool startedInScrollFrame_ = false;
  std::shared_ptr<ClipView> dragClipView_;
  double shiftDistance_ = 0;
  std::shared_ptr<UI::UIImageView> highlightPrevious_, highlightCurrent_;
  ClipPtr playbackCurrentClip_;
  int playbackIndex_ = -1;
};

}  // namespace Story
