// Laying out one timeline track's clip tiles.
#include "App/Story/TrackViewController.h"

#include <algorithm>
#include <cmath>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivObserver.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Foundation/Format.h"

namespace Story {
namespace {

// Keeps the clip tiles of one timeline track in step with the model. calculateLayout computes a
// rect for each clip but gives tiles just to those that overlap the requested range, reusing
// earlier tiles by clip id. The range last drawn and the kind of update held in the globals decide
// whether a layout is needed at all. While a clip is being trimmed, the resize methods move the
// existing tiles relative to the rects of the last layout, so a layout has to come first.
Shell::KivGlobals& globals() { return Shell::KivGlobals::sharedGlobals(); }

// The drag tracks views by the timeline's own drag source number.
constexpr int32_t kTimelineDragSource = 2;

}  // namespace

std::shared_ptr<TrackViewController> TrackViewController::initWithTrackType(int32_t trackType, int32_t index) {
  return std::make_shared<TrackViewController>(Passkey{}, trackType, index);
}

TrackViewController::TrackViewController(Passkey, int32_t trackType, int32_t index)
    : trackType_(trackType), trackIndex_(index) {
  readTrack();
}

TrackViewController::~TrackViewController() {
  track_.reset();
  clipRects_.clear();
  currentClipViews_.clear();
  clipViewDictionary_.clear();
}

// Without a timeline the track is null, which the layout treats as a track with no clips.
void TrackViewController::readTrack() {
  const auto& timeline = globals().timeline();
  track_ = timeline ? timeline->GetTrackOfType(TimelineModel::TrackType(trackType_), trackIndex_) : nullptr;
}

void TrackViewController::loadView() {
  auto view = std::make_shared<UI::UIView>();
  view->setAccessibilityIdentifier("Track");
  view->setAccessibilityValue(trackType_ == TimelineModel::ttPrimaryVideo
                                  ? std::string("Type=Video")
                                  : Foundation::Format("Type=Audio;Index=%d", trackIndex_));
  setView(view);
}

void TrackViewController::viewWillAppear(bool animated) {
  readTrack();
  UI::UIViewController::viewWillAppear(animated);
}

void TrackViewController::resetDrawnArea() {
  lastStartPixel_ = 0;
  lastStopPixel_ = 0;
}

// Goes by the subviews, so it also finds tiles that the last layout dropped from currentClipViews_
// but left in the view, such as one being dragged.
std::vector<std::shared_ptr<ClipView>> TrackViewController::tilesInView() const {
  std::vector<std::shared_ptr<ClipView>> tiles;
  for (const auto& subview : const_cast<TrackViewController*>(this)->view()->subviews())
    if (auto tile = std::dynamic_pointer_cast<ClipView>(subview)) tiles.push_back(tile);
  return tiles;
}

bool TrackViewController::updateAsksForLayout(double from, double to) {
  // A range beyond the drawn one needs a layout whatever the update was about.
  if (from < lastStartPixel_ || to > lastStopPixel_) return true;
  auto& g = globals();
  // The null test keeps an update without a track from matching a controller without one.
  const bool thisTrack = g.updateTrack() && g.updateTrack() == track_;
  switch (g.updateType()) {
    case Shell::KivUpdateTypeInsert:
    case Shell::KivUpdateTypeRemove:
    case Shell::KivUpdateTypeSplit:
    case Shell::KivUpdateTypeClipStart:
    case Shell::KivUpdateTypeClipEnd:
    case Shell::KivUpdateTypeTrimHead:
    case Shell::KivUpdateTypeTrimTail:
      if (!thisTrack) return false;
      resetDrawnArea();
      return true;
    case Shell::KivUpdateTypeAppearance:
      // A change of appearance leaves the geometry alone, so the clip's tiles are refreshed in
      // place and no layout is asked for.
      if (thisTrack) {
        for (const auto& tile : tilesInView())
          if (tile->clip() == g.updateClip()) tile->updateClip();
      }
      return false;
    case Shell::KivUpdateTypeRebuild:
    case Shell::KivUpdateTypeRefresh:
      resetDrawnArea();
      return true;
    default:
      return false;
  }
}

// ratio is time units per point and must not be 0; from and to are in points. Tiles of the last
// layout are first filed by clip id in the dictionary, then claimed by the clips in range, and
// those left over are removed. The dictionary is emptied at the end, so the next run starts with
// no tiles waiting.
void TrackViewController::calculateLayout(double ratio, double from, double to, bool fromUpdate) {
  if (fromUpdate) {
    if (!updateAsksForLayout(from, to)) return;
  } else if (from >= lastStartPixel_ && to <= lastStopPixel_) {
    return;
  }
  const auto& trackView = view();
  lastStartPixel_ = from;
  lastStopPixel_ = to;
  clipRects_.clear();

  // The tiles of the last layout wait for reuse by clip id; the drag's own tiles stay put.
  const auto dragView = ClipView::dragView();
  const auto dragTransition = globals().getDragTransition();
  for (const auto& tile : currentClipViews_) {
    const auto& clip = tile->clip();
    const int32_t id = clip ? clip->GetClipID() : -1;
    // Checked first: a dragged clip is out of its track and may have lost its id.
    if (tile == dragView || (dragTransition && clip == dragTransition) ||
        (dragTransition && id != -1 && dragTransition->GetClipID() == id))
      continue;
    // Here the tile has no clip or its clip has no id. It is removed only from this track's own
    // view, in case it now sits in another parent.
    if (id == -1) {
      if (tile->superview() == trackView) tile->removeFromSuperview();
      continue;
    }
    if (clipViewDictionary_.count(id)) {
      tile->removeFromSuperview();
      continue;
    }
    clipViewDictionary_[id] = tile;
  }
  currentClipViews_.clear();

  auto& g = globals();
  // A 60-point track gives 56-point tiles, inset by 2 at top and bottom; background audio on a
  // small screen in landscape uses the full height.
  double y = 2;
  double height = trackView->bounds().Height() - 4;
  if (g.isSmallScreen && !g.isPortrait && trackType_ == TimelineModel::ttBackgroundAudio) {
    y = 0;
    height = trackView->bounds().Height();
  }

  const int32_t count = track_ ? track_->GetClipCount() : 0;
  double x = 0;
  double width = 0;
  for (int32_t i = 0; i < count; ++i) {
    const ClipPtr clip = track_->GetClip(i);
    if (!clip) continue;
    const double s = double(clip->GetStartTime().value) / ratio;
    const double d = double(clip->GetDuration().value) / ratio;
    // Adjoining tiles share an edge exactly; each right edge lands on its rounded end.
    x = track_->IsAdjoiningPrevious(i) ? x + width : std::trunc(s + 0.5);
    // Take three adjoining clips of 10.4 points. The first gets x 0 and width trunc(10.9) = 10,
    // the second x 10 and width trunc(10.4 + 0.4 + 0.5) = 11, the third x 21 and width trunc(10.4
    // - 0.2 + 0.5) = 10. The right edges 10, 21 and 31 are 10.4, 20.8 and 31.2 rounded.
    width = std::trunc(d + (s - x) + 0.5);
    const UI::Rect rect(x, y, width, height);
    // Recorded before the range test, so getClipRect also answers for clips that have no tile.
    clipRects_.push_back(rect);
    if (!(x + width > from && x < to)) continue;

    std::shared_ptr<ClipView> tile;
    auto reuse = clipViewDictionary_.find(clip->GetClipID());
    if (reuse != clipViewDictionary_.end()) {
      tile = reuse->second;
      // A claimed tile has to leave the dictionary, or the final loop would remove it from the
      // view.
      clipViewDictionary_.erase(reuse);
      tile->setFrame(rect);
      // An undo can bring the clip back as another object with the same id.
      if (tile->clip() == clip)
        tile->updateClip();
      else
        tile->changeClip(clip);
      if (!tile->superview()) trackView->addSubview(tile);
    } else {
      tile = ClipView::initWithClip(clip, ClipRepresentationTimeline, kTimelineDragSource, -1, rect);
      trackView->addSubview(tile);
    }
    // The voice-over's recording placeholder is kept in the layout but not shown.
    tile->setHidden(g.isVoiceoverVisible && i == count - 1 &&
                    clip->GetDuration().value == kVoiceoverPlaceholderDuration);
    // A reused tile may have changed place in the track, and the trimming methods find tiles by
    // this index.
    tile->setIndex(i);
    currentClipViews_.push_back(tile);
  }
  for (const auto& [id, tile] : clipViewDictionary_) tile->removeFromSuperview();
  clipViewDictionary_.clear();
}

UI::Rect TrackViewController::getClipRect(int32_t index) const {
  if (index < 0 || size_t(index) >= clipRects_.size()) return UI::Rect();
  return clipRects_[size_t(index)];
}

std::shared_ptr<ClipView> TrackViewController::getClipViewAtPoint(UI::Point point) const {
  for (const auto& tile : currentClipViews_)
    if (tile->frame().Contains(point)) return tile;
  return nullptr;
}

void TrackViewController::insertClip(const ClipPtr& clip, TimelineModel::Time time) {
  if (!track_ || !clip) return;
  if (time.value < 0) time.value = 0;
  track_->InsertClipAtTime(clip, time);
}

void TrackViewController::animateClipDelete(const ClipPtr& clip) {
  for (const auto& tile : currentClipViews_) {
    if (tile->clip() != clip) continue;
    // Sets the end state directly and starts no animation itself.
    tile->setFrame(tile->frame().Offset(-8, -8));
    tile->setAlpha(0);
  }
}

float TrackViewController::TrimUpdateClipsWithIndex(int32_t index, const ClipPtr& trimClip, int32_t trimPosition,
                                                    UI::Point newPosition, double ratio) {
  const double height = view()->bounds().Height();
  for (const auto& tile : tilesInView()) {
    if (tile->index() < index - 1 || tile->index() > index + 1 || !tile->clip()) continue;
    const auto& clip = tile->clip();
    tile->setFrame(UI::Rect(double(clip->GetStartTime().value) / ratio, 0,
                            double(clip->GetDuration().value) / ratio, height));
  }
  if (!trimClip) return 0;
  // With ratio 20, a clip at 1000 lasting 600 has its head at 50 points and its tail at 80, so a
  // tail dragged to x 85 returns 5.
  const int64_t edge = trimPosition == 0 ? trimClip->GetStartTime().value
                                         : trimClip->GetStartTime().value + trimClip->GetDuration().value;
  return float(newPosition.x - double(edge) / ratio);
}

// New frames come from clipRects_, not from the tiles' present frames, so repeated calls with the
// total distance do not add up. On the primary track the tiles visited after the trimmed one are
// shifted, so the order of the walk decides which side moves.
template <class Tiles>
void TrackViewController::resizeAndShift(const Tiles& tiles, int32_t index, double shift, bool head) {
  // Only the primary track is contiguous: there the tiles beyond the trimmed one move along.
  const bool primary = trackType_ == TimelineModel::ttPrimaryVideo;
  bool trimmed = false;
  for (const auto& tile : tiles) {
    const int32_t i = tile->index();
    if (i == index) {
      UI::Rect rect = getClipRect(i);
      // A head moved by 10 turns x 100, width 50 into x 110, width 40: the right edge stays at
      // 150.
      if (head) rect.origin.x += shift;
      rect.size.width += head ? -shift : shift;
      tile->setFrame(rect);
      tile->updateClip();
      // The neighbours stay put on this track, so the trimmed tile may come to overlap them.
      if (!primary) view()->bringSubviewToFront(tile);
      trimmed = true;
    } else if (trimmed && primary) {
      tile->setFrame(getClipRect(i).Offset(shift, 0));
    }
  }
}

void TrackViewController::resizeTailAndShiftFromIndex(int32_t index, float distance, int32_t direction, float) {
  // Direction 0 negates the distance: the tail moves left by it and the later tiles follow.
  resizeAndShift(currentClipViews_, index, direction != 0 ? distance : -distance, false);
}

void TrackViewController::resizeHeadAndShiftFromIndex(int32_t index, float distance, int32_t direction, float) {
  // Walked from the last tile to the first.
  struct Reversed {
    const std::vector<std::shared_ptr<ClipView>>& tiles;
    auto begin() const { return tiles.rbegin(); }
    auto end() const { return tiles.rend(); }
  };
  // This walk meets the trimmed tile first and then those before it, which move along with the
  // head.
  resizeAndShift(Reversed{currentClipViews_}, index, direction != 0 ? distance : -distance, true);
}

void TrackViewController::resizeClipHeightsToTrack() {
  const double height = view()->bounds().Height();
  clipRects_.clear();
  for (const auto& tile : currentClipViews_) {
    UI::Rect frame = tile->frame();
    frame.size.height = height;
    tile->setFrame(frame);
    clipRects_.push_back(frame);
  }
}

}  // namespace Story
