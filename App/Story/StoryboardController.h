// The storyboard: the primary video track as one scrolling row of square clip tiles, transitions
// as smaller tiles between them. Only tiles near the visible part exist; they are reused by clip
// id on a relayout and recycled while scrolling. While a drag hovers, the tiles move apart to open
// a gap where the clip would land; near either end the row scrolls on its own.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Shell/KivObserver.h"
#include "App/Story/ClipView.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Dispatch/Timer.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UIMenuController.h"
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

  // --- Drags over the row, every phase: audio clips land on a background audio track at a
  // tile's start, every other clip goes into the row or onto a tile of its kind.
  void dragClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture);
  void dragPhotoAndVideoClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture);
  void dragAudioClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture);
  // An audio drag resting on a tile: the playhead goes to that clip and it is selected.
  void audioHover();

  // --- Replace and composite: a clip let go over a tile of its kind (or an album asset over the
  // preview). Decides from the two asset types what to offer; the drag's undo unit stays open
  // until a choice is made or the menu or chooser closes.
  void replaceClip(const ClipPtr& oldClip, const ClipPtr& newClip, UI::Rect rect, const std::shared_ptr<UI::UIView>& inView);
  void handleReplaceAtCurrentTime(const ClipPtr& newClip, UI::Rect rect, const std::shared_ptr<UI::UIView>& inView);
  void replace() { doReplace(false); }
  void replaceKeepLength() { doReplace(true); }
  void composite() { doComposite(false); }
  void compositeKeepLength() { doComposite(true); }
  void doReplace(bool keepLength);
  void doComposite(bool keepLength);
  void compositePip();
  void replaceTitleWithMontage();
  void replaceMontageWithMontage();
  void replaceMontageWithTitle();
  // Where the playhead goes once the clip changed: a scene's representative frame, else the
  // clip's start unless the playhead already lies on the clip.
  TimelineModel::Time getTimeForClip(const ClipPtr& clip) const;
  // What a drop of a clip of one asset type on a tile of another gives.
  struct ReplaceItem {
    std::string titleKey, action;
    bool operator==(const ReplaceItem&) const = default;
  };
  struct ReplaceChoice {
    enum Kind { Menu, Transition, Chooser } kind = Menu;
    std::vector<ReplaceItem> items;
  };
  // A composite puts one clip's medium into the other's first input; it is offered only when the
  // clip that would take the medium has an input, so that no medium is dropped.
  static ReplaceChoice replaceChoiceFor(int oldType, bool oldScene, bool oldInput, int newType, bool newScene,
                                        bool newInput, bool sameLength);
  void didHideEditMenu();
  void dropZoneChooserClosed(bool filled);
  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformAction(const std::string& action, const void* sender) const override;
  void performAction(const std::string& action, const void* sender) override;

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
  // A replace menu or drop-zone chooser closed without a choice: the drag's undo unit is taken
  // back, so a clip moved off the storyboard or the timeline is back in its place and neither an
  // undo nor a redo step remains.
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
  bool dragInRect() const { return dragInRect_; }
  bool hoverTimerRunning() const { return hoverTimer_ != nullptr; }
  int lastHoveredIndex() const { return lastHoveredIndex_; }
  const ClipPtr& activeClip() const { return activeClip_; }
  int replaceIndex() const { return replaceIndex_; }
  bool performedReplace() const { return performedReplace_; }

 private:
  std::shared_ptr<StoryboardController> self();
  // The placement window: the visible part widened by one tile and its gap on each side.
  UI::Rect placementWindow() const;
  void removeTile(const std::shared_ptr<ClipView>& tile);
  void hideHighlights();
  void placeHighlight(const std::shared_ptr<UI::UIImageView>& frame, int index);
  std::shared_ptr<UI::UIView> storyArea() const;
  // The drop of a non-audio clip inside the row.
  void dropPhotoAndVideoClip(const ClipPtr& clip, UI::Point inEditor, UI::UIView* editorView);
  // The tile `index`'s clip handed to the replace decision; false when there is no such tile.
  bool replaceAtTile(const ClipPtr& clip, int index);
  void showReplaceMenu(std::vector<UI::UIMenuItem> items, UI::Rect rect, const std::shared_ptr<UI::UIView>& inView);
  void showDropZoneChooser(UI::Rect rect, const std::shared_ptr<UI::UIView>& inView);
  // The frame of every menu action: the clip now at the tile, or empty when it is gone.
  ClipPtr beginAction(const std::string& unitName);
  void endAction(const TrackPtr& track, const ClipPtr& clip, TimelineModel::Time time);
  // The drag's unit taken back with nothing changed.
  void abandonReplace();
  // The frame of the replacements that carry inputs and text over: new takes old's place and length.
  void replaceCarrying(const std::function<void(const ClipPtr&, const ClipPtr&)>& carry);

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
  // The drag in progress.
  bool dragInRect_ = false;
  UI::Point scrollingDragLoc_;
  std::shared_ptr<Dispatch::Timer> hoverTimer_;
  int lastHoveredIndex_ = -1;
  // The choice pending after a drop on a tile.
  ClipPtr activeClip_;
  int replaceIndex_ = -1;
  int replaceDragSource_ = 0;
  bool performedReplace_ = false;
  Foundation::ScopedObserver menuObserver_;
};

}  // namespace Story
