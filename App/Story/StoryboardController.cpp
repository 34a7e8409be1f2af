// The storyboard row: geometry, tile reuse, scrolling, auto-scroll, hover shifts, insertion,
// taps and its observers.
#include "App/Story/StoryboardController.h"

#include <algorithm>
#include <cmath>

#include "App/Editor/ICompositionController.h"
#include "App/Editor/IEditorController.h"
#include "App/Editor/IStorylineController.h"
#include "App/Editor/IPlayerController.h"
#include "App/Shell/DragSource.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/PopupHelpService.h"
#include "App/Shell/ShellViews.h"
#include "App/Story/StorylineController.h"
#include "App/Story/RowGestures.h"
#include "App/Story/TrackViewController.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UIViewAnimation.h"
#include "Platform/Log/PI_Log.h"

namespace Story {
namespace {

using Shell::KivGlobals;
using State = UI::UIGestureRecognizerState;

// Points between neighbouring tiles and before the first one. The hit tests below count the gap
// after a tile as part of that tile, so a point between two tiles still finds a place.
constexpr double kGap = 4;
constexpr double kShiftDuration = 0.25;
// Most tiles kept for reuse while scrolling. A tile retired when the cache is full is dropped, and
// a full layout empties the cache.
constexpr size_t kCacheLimit = 10;

// Null while the globals or their timeline do not exist yet, so the code that uses track_ has to
// test it first.
StoryboardController::TrackPtr PrimaryTrack() {
  if (!KivGlobals::exists()) return nullptr;
  const auto& timeline = KivGlobals::sharedGlobals().timeline();
  return timeline ? timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0) : nullptr;
}

bool IsTransition(const StoryboardController::ClipPtr& clip) {
  return clip && clip->GetAssetType() == LibraryModel::atVTransition;
}

}  // namespace

// The tile sizes taken here are starting values, which the first layout pass replaces with sizes
// fitted to the view. scrollAmount_ is the step of one auto-scroll tick: at 60 ticks a second, 7
// gives 420 points a second and 3 gives 180.
StoryboardController::StoryboardController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "StoryboardController::init");
  track_ = PrimaryTrack();
  clipViewCache_.reserve(kCacheLimit);
  auto& globals = KivGlobals::sharedGlobals();
  clipWidth_ = globals.storyboardItemWidth;
  clipHeight_ = globals.storyboardItemHeight;
  scrollAmount_ = globals.isSmallScreen ? 3 : 7;
  transitionSizeMultiplier_ = globals.isSmallScreen ? 0.75 : 0.55;
}

// The timer and the scroll view can outlive this object, so both are cut off from it here.
StoryboardController::~StoryboardController() {
  if (scrollView_) scrollView_->setDelegate(nullptr);
  if (scrollTimer_) scrollTimer_->Invalidate();
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "StoryboardController::dealloc");
}

std::shared_ptr<StoryboardController> StoryboardController::self() {
  return std::static_pointer_cast<StoryboardController>(sharedController());
}

void StoryboardController::loadView() {
  auto root = std::make_shared<UI::UIView>();
  root->setBackgroundColor(UI::Color::Clear());
  scrollView_ = std::make_shared<UI::UIScrollView>();
  scrollView_->setDelegate(self());
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setBackgroundColor(UI::Color::Clear());
  scrollView_->setOpaque(false);
  scrollView_->setAccessibilityIdentifier("Storyboard");
  root->addSubview(scrollView_);

  AddRowGestures(*scrollView_, self());

  // Two frames share one image so that playback can fade one out while the other fades in. Both
  // start transparent, and tiles are inserted at position 0, which keeps them beneath the frames.
  const auto image = Shell::KivImage::imageNamed("editorStoryboardPlaybackHighlight").Resizable({10, 10, 10, 10});
  highlightPrevious_ = std::make_shared<UI::UIImageView>(image);
  highlightCurrent_ = std::make_shared<UI::UIImageView>(image);
  for (const auto& [frame, name] : {std::pair{highlightPrevious_, "PlaybackHighlight1"},
                                    std::pair{highlightCurrent_, "PlaybackHighlight2"}}) {
    frame->setBackgroundColor(UI::Color::Clear());
    frame->setAlpha(0);
    frame->setAccessibilityIdentifier(name);
    scrollView_->addSubview(frame);
  }
  setView(root);
}

// Fetched a second time because the timeline may not have existed when the controller was
// constructed.
void StoryboardController::viewDidLoad() { track_ = PrimaryTrack(); }

void StoryboardController::viewWillAppear(bool) {
  KivGlobals::sharedGlobals().addObserver(std::static_pointer_cast<Shell::KivObserverProtocol>(self()),
                                          Shell::KivObserveUpdateTimeline | Shell::KivObserveCurrentTime |
                                              Shell::KivObserveSelectedClip | Shell::KivObservePrecisionTrimmerClips |
                                              Shell::KivObservePrecisionTrimmerState);
  scrollView_->setScrollEnabled(true);
  scrollView_->setDelegate(self());
}

// Undoes viewWillAppear: observer, scrolling and delegate go together, and a running auto-scroll
// stops with them. The globals are tested first since they may already be gone during shutdown.
void StoryboardController::viewWillDisappear(bool) {
  if (KivGlobals::exists()) KivGlobals::sharedGlobals().removeObserver(this);
  scrollView_->setScrollEnabled(false);
  scrollView_->setDelegate(nullptr);
  cancelScrollTimer();
}

std::shared_ptr<UI::UIView> StoryboardController::storyArea() const {
  auto parent = parentViewController();
  return parent && parent->isViewLoaded() ? parent->view() : nullptr;
}

// Derives all geometry from the view's height, then lays out the tiles. The order matters: frame
// and tile size must be set before doCalculateLayout reads them, and makeClipVisible needs the
// rectangles that the layout produces.
void StoryboardController::viewWillLayoutSubviews() {
  auto& globals = KivGlobals::sharedGlobals();
  const UI::Rect r = view()->bounds().Inset(2, 2);
  scrollView_->setFrame(r);
  // Tiles are square and fill the row less a margin. A view 100 high leaves 96 after the inset,
  // giving tiles of 88, or 94 on a small screen. The globals receive the same size.
  const int size = int(r.size.height - (globals.isSmallScreen ? 2 : 8));
  globals.storyboardItemWidth = size;
  globals.storyboardItemHeight = size;
  clipWidth_ = clipHeight_ = size;
  double gapToTimeline = 0;
  if (auto story = std::dynamic_pointer_cast<StorylineController>(parentViewController()))
    gapToTimeline = story->timelineFrame().MinY() - story->storyFrame().MaxY();
  // Reaches down across the gap to the timeline, so a drag between the two rows still counts as
  // over the storyboard.
  dragTestFrame_ = UI::Rect(r.origin.x, r.origin.y, r.size.width, r.size.height + gapToTimeline);
  leftScrollFrame_ = UI::Rect(r.origin.x, r.origin.y, r.size.height / 2, r.size.height);
  rightScrollFrame_ = UI::Rect(r.size.width - r.size.height / 2, r.origin.y, r.size.height / 2, r.size.height);
  // Insets of almost half the width let the first and last clips scroll to the middle. With a
  // width of 400 the inset is 190, so a clip brought to the inset starts 10 points left of the
  // centre.
  scrollView_->setContentInset({0, r.size.width / 2 - 10, 0, r.size.width / 2 - 10});
  doCalculateLayout(false);
  if (globals.selectedClip()) makeClipVisible(globals.selectedClipIndex());
  playbackIndex_ = -1;
}

// --- Layout.

void StoryboardController::removeTile(const std::shared_ptr<ClipView>& tile) {
  if (tile->superview() == scrollView_) tile->removeFromSuperview();
}

// Rebuilds the row while keeping the tiles already on screen. They move from the visible list into
// a dictionary keyed by clip id, calcRectsForTrack takes back those it needs, and what remains
// there is removed from the view.
void StoryboardController::doCalculateLayout(bool) {
  if (!isViewLoaded()) return;
  clipViewCache_.clear();
  const auto floating = ClipView::dragView();
  const auto travelling = KivGlobals::sharedGlobals().getDragTransition();
  for (const auto& tile : visibleClipViews_) {
    const auto clip = tile->clip();
    const int32_t id = clip ? clip->GetClipID() : -1;
    if (id == -1) {
      removeTile(tile);
      continue;
    }
    // The tile under the finger and the transition being dragged are neither reused nor removed
    // here, so the drag keeps its view while the row is rebuilt around it.
    if (tile == floating) continue;
    if (travelling && travelling->GetClipID() == id) continue;
    // Two tiles with the same clip id cannot both be kept: the first one wins and the later one
    // leaves the view.
    if (!clipViewDictionary_.emplace(id, tile).second) tile->removeFromSuperview();
  }
  // Both lists must be empty before the call below, which only appends to them.
  visibleClipViews_.clear();
  clipRects_.clear();
  calcRectsForTrack(true, true);
  for (const auto& [id, tile] : clipViewDictionary_) tile->removeFromSuperview();
  clipViewDictionary_.clear();
  if (KivGlobals::sharedGlobals().isPrecisionEditor) {
    calculatePrecisionTrimmerOutClipHighlight();
    calculatePrecisionTrimmerInClipHighlight();
  }
}

// The visible bounds widened by one tile and gap on each side, so tiles are in place before they
// scroll into sight. With bounds from 100 to 500 and tiles of 88, the window runs from 8 to 592.
UI::Rect StoryboardController::placementWindow() const {
  const UI::Rect b = scrollView_->bounds();
  const double c = clipWidth_ + kGap;
  return UI::Rect(b.origin.x - c, b.origin.y, b.size.width + 2 * c, b.size.height);
}

// Appends one rectangle per clip, in content coordinates, and makes tiles just for those inside
// the placement window. The caller clears clipRects_ first, as its positions must match the clip
// indexes of the track.
void StoryboardController::calcRectsForTrack(bool placeTiles, bool setContentSize) {
  const UI::Rect b = scrollView_->bounds();
  const UI::Rect window = placementWindow();
  const double c = clipWidth_, h = clipHeight_, m = transitionSizeMultiplier_;
  double x = kGap;
  const int count = track_ ? track_->GetClipCount() : 0;
  for (int i = 0; i < count; ++i) {
    const auto clip = track_->GetClip(i);
    UI::Rect rect;
    if (IsTransition(clip)) {
      // Transitions are smaller and centred vertically. With tiles of 88 and a multiplier of 0.55
      // the side is 48.4, floored to 48, so the next clip starts 52 points further on.
      const double side = std::floor(c * m), height = std::floor(h * m);
      rect = UI::Rect(x, std::floor(b.MidY() - height / 2), side, height);
    } else {
      rect = UI::Rect(x, std::floor(b.MidY() - h / 2), c, h);
    }
    clipRects_.push_back(rect);
    if (placeTiles && rect.Intersects(window)) {
      auto tile = clipViewForIndex(i, rect);
      visibleClipViews_.push_back(tile);
      scrollView_->insertSubview(tile, 0);
    }
    x += rect.size.width + kGap;
  }
  // x already includes the gap after the last tile. The height of 10 is less than the row's, so
  // the content does not scroll vertically.
  if (setContentSize) scrollView_->setContentSize(UI::Size(x, 10));
}

// Finds a tile in three steps: the one that already showed this clip id, then the last one put in
// the cache, then a new one. The dictionary is filled only during a full layout, so scrolling uses
// the cache or creates tiles. The caller adds the result to the visible list and the scroll view.
std::shared_ptr<ClipView> StoryboardController::clipViewForIndex(int index, const UI::Rect& rect) {
  const auto clip = track_->GetClip(index);
  const int32_t key = clip ? clip->GetClipID() : -1;
  std::shared_ptr<ClipView> tile;
  if (auto found = clipViewDictionary_.find(key); found != clipViewDictionary_.end()) {
    tile = found->second;
    // Taken out of the dictionary so that the clean-up at the end of the layout does not remove it
    // from the view.
    clipViewDictionary_.erase(found);
    // An undo can bring the clip back as another object with the same id.
    if (tile->clip() == clip)
      tile->updateClip();
    else
      tile->changeClip(clip);
  } else if (!clipViewCache_.empty()) {
    tile = clipViewCache_.back();
    clipViewCache_.pop_back();
    if (tile->clip() == clip)
      tile->updateClip();
    else
      tile->changeClip(clip);
    tile->setIndex(index);
  } else {
    tile = ClipView::initWithClip(clip, ClipRepresentationStoryboard, 1, index, rect);
  }
  tile->setIndex(index);
  tile->setFrame(rect);
  // The recording placeholder at the end stays out of sight only while voice-over runs.
  tile->setHidden(KivGlobals::sharedGlobals().isVoiceoverVisible && index == int(track_->GetClipCount()) - 1 &&
                  clip && clip->GetDuration().value == TrackViewController::kVoiceoverPlaceholderDuration);
  return tile;
}

// Fills the visible list from nothing, for a scroll that left no tile on screen. It goes in index
// order because scrolling relies on the front tile having the lowest index and the back tile the
// highest.
void StoryboardController::addVisibleViews() {
  if (clipRects_.empty()) return;
  const UI::Rect window = placementWindow();
  for (size_t i = 0; i < clipRects_.size(); ++i) {
    if (!clipRects_[i].Intersects(window)) continue;
    auto tile = clipViewForIndex(int(i), clipRects_[i]);
    visibleClipViews_.push_back(tile);
    scrollView_->insertSubview(tile, 0);
  }
}

// Converts from content coordinates to what is seen, by taking off the scroll offset. An index out
// of range gives an empty rectangle.
UI::Rect StoryboardController::getClipRect(int index) const {
  if (index < 0 || index >= int(clipRects_.size())) return UI::Rect();
  return clipRects_[index].Offset(-currOffset_, 0);
}

void StoryboardController::makeClipVisible(int index) {
  if (index < 0 || index >= int(clipRects_.size())) return;
  // Puts the clip's left edge at the left inset, near the middle. For a clip at 96 and an inset of
  // 190 the offset becomes -94.
  scrollView_->setContentOffset(
      UI::Point(clipRects_[index].origin.x - scrollView_->contentInset().left, scrollView_->contentOffset().y), true);
}

// The point must be in the scroll view's content coordinates. Tiles that are not placed cannot be
// found, and a point in a gap gives null.
std::shared_ptr<ClipView> StoryboardController::getClipViewAtPoint(UI::Point point) const {
  for (const auto& tile : visibleClipViews_)
    if (tile->frame().Contains(point)) return tile;
  return nullptr;
}

// Sets just the end state, moved up and left and transparent, so any motion comes from an
// animation block around the call. The tile stays in the visible list until the next layout.
void StoryboardController::animateClipDelete(const ClipPtr& clip) {
  for (const auto& tile : visibleClipViews_) {
    if (tile->clip() != clip) continue;
    tile->setFrame(tile->frame().Offset(-8, -8));
    tile->setAlpha(0);
    return;
  }
}

// --- Scrolling.

void StoryboardController::scrollViewWillBeginDragging(UI::UIScrollView&) {
  auto editor = Editor::CurrentEditor();
  if (editor && KivGlobals::sharedGlobals().isPrecisionEditor) editor->hidePrecisionTrimmer();
  if (editor) editor->switchToTimelinePlayer();
  // Holds back shiftFromIndex until one of the end callbacks clears it, so tiles do not slide
  // apart while the row is moving.
  isAnimating_ = true;
  if (editor) editor->enableFrame(false);
}

void StoryboardController::scrollViewDidEndDragging(UI::UIScrollView&, bool decelerate) {
  // A drag let go with speed still counts as moving; scrollViewDidEndDecelerating clears the flag
  // later.
  isAnimating_ = decelerate;
  if (!decelerate) Shell::PlaceTipsAgainLater();
}
void StoryboardController::scrollViewDidEndDecelerating(UI::UIScrollView&) {
  isAnimating_ = false;
  Shell::PlaceTipsAgainLater();
}
void StoryboardController::scrollViewDidEndScrollingAnimation(UI::UIScrollView&) {
  isAnimating_ = false;
  Shell::PlaceTipsAgainLater();
}

void StoryboardController::scrollViewDidScroll(UI::UIScrollView& scrollView) {
  // Shifted tiles go back first, because the code below compares tile frames with the visible
  // bounds.
  cancelShift(true);
  const double offset = scrollView.contentOffset().x;
  if (track_ && track_->GetClipCount() > 0) {
    const UI::Rect b = scrollView.bounds();
    const UI::Rect window = placementWindow();
    const auto retire = [&](const std::shared_ptr<ClipView>& tile) {
      tile->removeFromSuperview();
      if (clipViewCache_.size() < kCacheLimit) clipViewCache_.push_back(tile);
    };
    // The previous offset tells the direction. Tiles that left the screen are retired at the
    // trailing end first, so the leading end can reuse them from the cache at once.
    if (currOffset_ >= offset) {
      while (!visibleClipViews_.empty() && !visibleClipViews_.back()->frame().Intersects(b)) {
        retire(visibleClipViews_.back());
        visibleClipViews_.pop_back();
      }
      if (!visibleClipViews_.empty()) {
        // Every tile added takes the front with an index one lower, so the loop ends at clip 0 or
        // at the edge of the window.
        while (visibleClipViews_.front()->index() >= 1 &&
               clipRects_[visibleClipViews_.front()->index() - 1].Intersects(window)) {
          const int i = visibleClipViews_.front()->index() - 1;
          auto tile = clipViewForIndex(i, clipRects_[i]);
          visibleClipViews_.insert(visibleClipViews_.begin(), tile);
          scrollView.insertSubview(tile, 0);
        }
      } else {
        addVisibleViews();
      }
    } else {
      while (!visibleClipViews_.empty() && !visibleClipViews_.front()->frame().Intersects(b)) {
        retire(visibleClipViews_.front());
        visibleClipViews_.erase(visibleClipViews_.begin());
      }
      if (!visibleClipViews_.empty()) {
        while (visibleClipViews_.back()->index() < int(clipRects_.size()) - 1 &&
               clipRects_[visibleClipViews_.back()->index() + 1].Intersects(window)) {
          const int i = visibleClipViews_.back()->index() + 1;
          auto tile = clipViewForIndex(i, clipRects_[i]);
          visibleClipViews_.push_back(tile);
          scrollView.insertSubview(tile, 0);
        }
      } else {
        addVisibleViews();
      }
    }
  }
  // Stored after the tiles are handled, since the direction test above needs the old value.
  currOffset_ = offset;
  if (auto story = std::dynamic_pointer_cast<StorylineController>(parentViewController()))
    story->searchlightUpdate();
}

// --- Auto-scroll.

void StoryboardController::checkAndStartScrollTimer(UI::UIGestureRecognizer& gesture) {
  const UI::Point p = gesture.locationInView(view().get());
  const auto start = [&](void (StoryboardController::*step)()) {
    // A press that begins inside an edge zone must not scroll at once. The flag blocks the timer
    // until the finger has been in the middle of the row, where it is cleared.
    if (gesture.state() == State::Began) startedInScrollFrame_ = true;
    if (startedInScrollFrame_ || scrollTimer_) return;
    // The repeating timer holds a weak pointer, so it does not keep the controller alive, and it
    // stops itself at the first tick after the controller is gone.
    std::weak_ptr<StoryboardController> weak = self();
    scrollTimer_ = Dispatch::RunLoop::Main().ScheduleTimer(1.0 / 60, true, [weak, step](Dispatch::Timer& timer) {
      if (auto me = weak.lock())
        ((*me).*step)();
      else
        timer.Invalidate();
    });
  };
  if (!view()->bounds().Contains(p)) {
    cancelScrollTimer();
  } else if (leftScrollFrame_.Contains(p)) {
    start(&StoryboardController::scrollLeft);
  } else if (rightScrollFrame_.Contains(p)) {
    start(&StoryboardController::scrollRight);
  } else {
    startedInScrollFrame_ = false;
    cancelScrollTimer();
  }
}

void StoryboardController::cancelScrollTimer() {
  if (!scrollTimer_) return;
  scrollTimer_->Invalidate();
  scrollTimer_.reset();
}

void StoryboardController::scrollLeft() {
  // Once the drag has ended, the next tick stops the timer, even if no further gesture event
  // arrives.
  if (!KivGlobals::sharedGlobals().dragView) return cancelScrollTimer();
  if (currOffset_ > -scrollView_->contentInset().left) {
    scrollView_->setContentOffset(UI::Point(currOffset_ - scrollAmount_, scrollView_->contentOffset().y), false);
    currOffset_ = scrollView_->contentOffset().x;
  }
}

void StoryboardController::scrollRight() {
  if (!KivGlobals::sharedGlobals().dragView) return cancelScrollTimer();
  // The limit leaves the end of the content near the middle. With content 1000 wide and an inset
  // of 190, steps stop at 790, where the content ends 210 points into the row.
  if (currOffset_ < scrollView_->contentSize().width - scrollView_->contentInset().left - 20) {
    scrollView_->setContentOffset(UI::Point(currOffset_ + scrollAmount_, scrollView_->contentOffset().y), false);
    currOffset_ = scrollView_->contentOffset().x;
  }
}

// --- Shifting.

void StoryboardController::shiftFromIndex(int index, bool animated) {
  // Index 0 and the negative results of the position lookups open no gap; they close one that is
  // open.
  if (index <= 0) return cancelShift(true);
  if (isAnimating_) return;
  // If no visible tile has this index, c stays at the size of the list and all the tiles count as
  // left of the gap.
  size_t c = visibleClipViews_.size();
  for (size_t k = 0; k < visibleClipViews_.size(); ++k)
    if (visibleClipViews_[k]->index() == index) {
      c = k;
      break;
    }
  // Each side moves half the distance. With 40, left tiles go 20 left and right tiles 20 right; a
  // tile that changes sides moves the full 40, from -20 to +20. A tile already on its side is
  // skipped, so repeated calls during a hover do not add up.
  const double d = shiftDistance_;
  auto tiles = visibleClipViews_;
  const auto moves = [tiles, c, d] {
    for (size_t k = 0; k < tiles.size(); ++k) {
      const auto& tile = tiles[k];
      const bool right = k >= c;
      double dx = 0;
      if (!tile->shifted())
        dx = d / 2;
      else if (tile->shiftRight() != right)
        dx = d;
      else
        continue;
      tile->setFrame(tile->frame().Offset(right ? dx : -dx, 0));
      tile->setShifted(true);
      tile->setShiftRight(right);
    }
  };
  if (animated)
    UI::UIView::animateWithDuration(kShiftDuration, 0, UI::UIViewAnimationOptionAllowUserInteraction, moves);
  else
    moves();
}

// Takes back exactly the half distance that shiftFromIndex applied, so shiftDistance_ must not
// change while tiles are shifted.
void StoryboardController::cancelShiftInternal() {
  const double d = shiftDistance_;
  for (const auto& tile : visibleClipViews_) {
    if (!tile->shifted()) continue;
    tile->setFrame(tile->frame().Offset(tile->shiftRight() ? -d / 2 : d / 2, 0));
    tile->setShifted(false);
    tile->setShiftRight(false);
  }
}

void StoryboardController::cancelShift(bool animated) {
  // Nothing to animate keeps a plain scroll from starting empty animations.
  if (std::none_of(visibleClipViews_.begin(), visibleClipViews_.end(), [](const auto& t) { return t->shifted(); }))
    return;
  if (!animated) return cancelShiftInternal();
  std::weak_ptr<StoryboardController> weak = self();
  UI::UIView::animateWithDuration(kShiftDuration, 0, UI::UIViewAnimationOptionAllowUserInteraction, [weak] {
    if (auto me = weak.lock()) me->cancelShiftInternal();
  });
}

// Only x is compared, so a point above or below the row still finds a clip. Returns -2 before the
// first clip and -1 past the last one or when there are none.
int StoryboardController::getClipIndexByPosition(UI::Point point, UI::UIView* fromView) const {
  const double x = scrollView_->convertPointFromView(point, fromView).x;
  for (size_t k = 0; k < clipRects_.size(); ++k) {
    const auto& r = clipRects_[k];
    if (k == 0 && x < r.origin.x) return -2;
    if (r.origin.x <= x && x < r.origin.x + clipWidth_ + kGap) return int(k);
  }
  return -1;
}

// Splits a tile into thirds. For one at 96 and 90 wide, x below 126 gives its own index with true,
// below 156 its index with false, and from there up to 190, gap included, the next index with
// true, or -1 after the last clip.
ClipPosition StoryboardController::getClipPositionByLocation(UI::Point point, UI::UIView* fromView) const {
  const double x = scrollView_->convertPointFromView(point, fromView).x;
  for (size_t k = 0; k < clipRects_.size(); ++k) {
    const auto& r = clipRects_[k];
    if (k == 0 && x < r.origin.x) return {-2, true};
    const double w = r.size.width, t = w / 3;
    if (!(r.origin.x <= x && x < r.origin.x + w + kGap)) continue;
    if (x < r.origin.x + t) return {int(k), true};
    if (x < r.origin.x + 2 * t) return {int(k), false};
    return {k + 1 < clipRects_.size() ? int(k) + 1 : -1, true};
  }
  return {-1, true};
}

// Changes the track alone and places no tile; the two unnamed flags have no effect.
void StoryboardController::insertClip(const ClipPtr& clip, const ClipPtr& before, bool, bool) {
  if (!track_ || !clip) return;
  // A refused clip gets no automatic transitions either.
  if (track_->InsertClip(clip, before)) KivGlobals::sharedGlobals().insertAutoTransitionBetweenClip(clip, before, track_);
}

// --- Gestures.

void StoryboardController::handleSingleTap(UI::UIGestureRecognizer& gesture) {
  // A tap on a tile belongs to the tile, and one on empty space goes to the parent storyline
  // controller.
  if (auto tile = getClipViewAtPoint(gesture.locationInView(scrollView_.get())))
    return tile->handleSingleTap(gesture);
  if (auto story = std::dynamic_pointer_cast<StorylineController>(parentViewController()))
    story->handleSingleTap(gesture);
}

void StoryboardController::handleDoubleTap(UI::UIGestureRecognizer& gesture) {
  if (auto tile = getClipViewAtPoint(gesture.locationInView(scrollView_.get())))
    return tile->handleDoubleTap(gesture);
  if (auto story = std::dynamic_pointer_cast<StorylineController>(parentViewController()))
    story->handleDoubleTap(gesture);
}

void StoryboardController::handleTripleTap(UI::UIGestureRecognizer& gesture) {
  if (auto tile = getClipViewAtPoint(gesture.locationInView(scrollView_.get()))) tile->handleTripleTap(gesture);
}

void StoryboardController::handleLongPress(UI::UIGestureRecognizer& gesture) {
  // The tile hit at the start receives all later events of the press, wherever the finger goes. It
  // is released after it has handled the end or the cancel.
  if (gesture.state() == State::Began) dragClipView_ = getClipViewAtPoint(gesture.locationInView(scrollView_.get()));
  if (dragClipView_) dragClipView_->handleLongPress(gesture);
  if (gesture.state() == State::Ended || gesture.state() == State::Cancelled) dragClipView_.reset();
}

// --- Observers.

void StoryboardController::observeUpdateTimeline(const void* sender) {
  auto& globals = KivGlobals::sharedGlobals();
  const int type = globals.updateType();
  // These changes leave the tiles' places as they are, since a tile's width does not depend on its
  // clip's duration. One redraw is enough, and none is needed if the clip is not on screen.
  if ((type == Shell::KivUpdateTypeAppearance || type == Shell::KivUpdateTypeTrimHead ||
       type == Shell::KivUpdateTypeTrimTail) &&
      globals.updateTrack() == track_) {
    for (const auto& tile : visibleClipViews_)
      if (tile->clip() == globals.updateClip()) {
        tile->updateClip();
        break;
      }
    return;
  }
  // A change sent by this controller itself causes no new layout here.
  if (sender != this) doCalculateLayout(true);
}

void StoryboardController::observeSelectedClip(const void*) {
  auto& globals = KivGlobals::sharedGlobals();
  // Both the clip that lost the selection and the one that gained it need a redraw.
  for (const auto& tile : visibleClipViews_)
    if (tile->clip() && (tile->clip() == globals.lastSelectedClip() || tile->clip() == globals.selectedClip()))
      tile->updateClip();
  if (globals.shouldMoveStory()) makeClipVisible(globals.selectedClipIndex());
}

void StoryboardController::hideHighlights() {
  for (const auto& frame : {highlightPrevious_, highlightCurrent_}) {
    frame->setAlpha(0);
    frame->setNeedsDisplay();
  }
}

// getClipRect takes the scroll offset off and this adds it back, as the frame lives in content
// coordinates. It stands out 2 points on each side: a tile at 96 and 88 wide gets a frame at 94,
// 92 wide.
void StoryboardController::placeHighlight(const std::shared_ptr<UI::UIImageView>& frame, int index) {
  const UI::Rect r = getClipRect(index);
  frame->setFrame(UI::Rect(r.origin.x + currOffset_ - 2, r.origin.y - 2, r.size.width + 4, r.size.height + 4));
}

// Half the time left in the clip, capped at 0.7 s and at half the next clip's length. With 0.6 s
// left and a next clip of 1 s, the cap is 0.5 and the result 0.3. No clip gives 0.
float StoryboardController::playbackFadeDuration(const TrackPtr& track, int index, TimelineModel::Time t) {
  const auto clip = track ? track->GetClip(index) : nullptr;
  if (!clip) return 0;
  float cap = 0.7f;
  if (auto next = track->GetClip(index + 1))
    cap = float(std::min(0.7, TimelineModel::Time::ToSeconds(next->GetDuration()) / 2));
  const double end = TimelineModel::Time::ToSeconds(clip->GetStartTime() + clip->GetDuration());
  const double rest = (end - TimelineModel::Time::ToSeconds(t)) / 2;
  return float(std::min(double(cap), rest));
}

void StoryboardController::observeCurrentTime(const void*) {
  auto& globals = KivGlobals::sharedGlobals();
  // The highlight follows playback only in player mode 1 and outside full screen; otherwise it is
  // cleared once and later ticks return early.
  bool counting = globals.isPlaying();
  if (counting) {
    auto editor = Editor::CurrentEditor();
    auto composition = editor ? editor->compositionController() : nullptr;
    auto player = composition ? composition->playerController() : nullptr;
    counting = player && player->playerMode() == 1 && !composition->isFullscreen();
  }
  if (!counting) {
    if (playbackIndex_ == -1) return;
    hideHighlights();
    playbackIndex_ = -1;
    playbackCurrentClip_.reset();
    return;
  }
  const TimelineModel::Time t = globals.currentTime();
  int index = playbackIndex_;
  // While the time stays inside the remembered clip, both ends included, the track is not searched
  // again.
  if (!(playbackCurrentClip_ && playbackCurrentClip_->GetStartTime().value <= t.value &&
        t.value <= playbackCurrentClip_->GetStartTime().value + playbackCurrentClip_->GetDuration().value)) {
    index = track_ ? track_->GetClipIndexAtTime(t) : -1;
    playbackCurrentClip_ = track_ ? track_->GetClip(index) : nullptr;
  }
  if (!playbackCurrentClip_) {
    if (playbackIndex_ != -1) {
      hideHighlights();
      playbackIndex_ = -1;
    }
    return;
  }
  if (index == playbackIndex_) return;
  makeClipVisibleWhilePlaying(index);
  playbackIndex_ = index;
  const float fade = playbackFadeDuration(track_, index, t);
  // With 0.2 s or less left in the clip a fade would be too short. The index goes back to -1, so
  // the remaining ticks in this clip stop at the comparison above.
  if (fade <= 0.1f) {
    hideHighlights();
    playbackIndex_ = -1;
    return;
  }
  placeHighlight(highlightCurrent_, index);
  scrollView_->bringSubviewToFront(highlightCurrent_);
  auto previous = highlightPrevious_, current = highlightCurrent_;
  std::weak_ptr<StoryboardController> weak = self();
  UI::UIView::animateWithDuration(
      fade, 0, UI::UIViewAnimationOptionAllowUserInteraction,
      [previous, current] {
        previous->setAlpha(0);
        current->setAlpha(1);
        previous->setNeedsDisplay();
        current->setNeedsDisplay();
      },
      [weak](bool) {
        // After the fade the lit frame becomes the previous one, so the next clip change fades it
        // out and places the dark one.
        auto me = weak.lock();
        if (me && me->highlightPrevious_->alpha() == 0) std::swap(me->highlightPrevious_, me->highlightCurrent_);
      });
}

void StoryboardController::makeClipVisibleWhilePlaying(int index) {
  if (index < 0 || index >= int(clipRects_.size())) return;
  const UI::Rect r = clipRects_[index];
  const double x0 = scrollView_->contentOffset().x;
  // Scrolls only when the clip is out of sight. At offset 500, with a clip 88 wide and a view 404
  // wide, starts from 412 to 904 leave the row where it is; otherwise the clip is brought to the
  // left edge.
  if (r.origin.x < x0 - r.size.width || r.origin.x > x0 + view()->bounds().size.width)
    scrollView_->setContentOffset(UI::Point(r.origin.x, scrollView_->contentOffset().y), true);
}

void StoryboardController::observePrecisionTrimmerClips(const void*) { enablePrecisionTrimmer(true); }

// The row cannot be scrolled while the trimmer is on, and the tiles are redrawn on either change.
void StoryboardController::enablePrecisionTrimmer(bool enable) {
  scrollView_->setScrollEnabled(!enable);
  for (const auto& tile : visibleClipViews_) tile->updateClip();
  if (!enable) {
    highlightPrevious_->setAlpha(0);
    highlightCurrent_->setAlpha(0);
  }
}

// The out clip uses the frame that playback calls previous, and the in clip the current one. Only
// the position is set; visibility is left to the caller.
void StoryboardController::calculatePrecisionTrimmerOutClipHighlight() {
  const auto& clip = KivGlobals::sharedGlobals().precisionTrimOutClip();
  if (track_ && clip) placeHighlight(highlightPrevious_, track_->GetClipIndex(clip.get()));
}

void StoryboardController::calculatePrecisionTrimmerInClipHighlight() {
  const auto& clip = KivGlobals::sharedGlobals().precisionTrimInClip();
  if (track_ && clip) placeHighlight(highlightCurrent_, track_->GetClipIndex(clip.get()));
}

void StoryboardController::observePrecisionTrimmerState(const void*) {
  auto& globals = KivGlobals::sharedGlobals();
  const auto state = globals.precisionTrimmerState();
  // A missing map, a missing key or a value other than YES counts as not selected.
  const auto value = [&state](const char* key) {
    if (!state) return false;
    const auto found = state->find(key);
    return found != state->end() && found->second == "YES";
  };
  const bool outSelected = value("outPointSelected");
  const bool inSelected = value("inPointSelected");
  const auto& outClip = globals.precisionTrimOutClip();
  const auto& inClip = globals.precisionTrimInClip();
  // The in clip is preferred when both are present, as the row can scroll to just one of them.
  if (track_ && inClip)
    makeClipVisible(track_->GetClipIndex(inClip.get()));
  else if (track_ && outClip)
    makeClipVisible(track_->GetClipIndex(outClip.get()));
  // Both frames are made transparent and placed before the animation starts, so they fade in at
  // their new position and do not slide there.
  highlightPrevious_->setAlpha(0);
  highlightCurrent_->setAlpha(0);
  if (outClip && outSelected) calculatePrecisionTrimmerOutClipHighlight();
  if (inClip && inSelected) calculatePrecisionTrimmerInClipHighlight();
  auto previous = highlightPrevious_, current = highlightCurrent_;
  const bool hasOut = bool(outClip), hasIn = bool(inClip);
  UI::UIView::animateWithDuration(0.1, 0, UI::UIViewAnimationOptionBeginFromCurrentState,
                                  [=] {
                                    if (hasOut) previous->setAlpha(outSelected ? 1 : 0);
                                    if (hasIn) current->setAlpha(inSelected ? 1 : 0);
                                  },
                                  {});
}

// The rollback comes before the update is posted, so observers rebuild from the restored track. A
// drag from the album posts nothing.
void StoryboardController::closeReplaceWithoutChoice(int dragSource) {
  auto& globals = KivGlobals::sharedGlobals();
  // The drag's unit is taken back whole: the project is as before the drag, with no undo or redo
  // step left by it.
  globals.abortTransaction();
  // A clip lifted off its track is back with the rolled-back unit; the views follow.
  if (dragSource != Shell::DragSourceAlbum)
    globals.postUpdateTimeline(nullptr, Shell::KivUpdateTypeRebuild, track_, nullptr, globals.currentTime());
}

}  // namespace Story
