// The story area: its views and children, band layout, collapse, searchlight, drag routing,
// playhead, insertion at the playhead and the empty-area taps.
#include "App/Story/StorylineController.h"

#include <cmath>

#include "App/Editor/ICompositionController.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/PopupHelpService.h"
#include "App/Shell/ShellViews.h"
#include "App/Story/ClipView.h"
#include "App/Story/TrimHandle.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Graphics/Context.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Host/UI/UITouch.h"
#include "Platform/Log/PI_Log.h"

namespace Story {
namespace {

using Shell::KivGlobals;
using State = UI::UIGestureRecognizerState;
using TimelineModel::Time;

constexpr double kCollapseDuration = 0.3;

// Returns null both when no timeline is open and, possibly, when the timeline has no such track,
// so callers test the result before use.
std::shared_ptr<TimelineModel::ITrack> PrimaryTrack() {
  const auto& timeline = KivGlobals::sharedGlobals().timeline();
  return timeline ? timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0) : nullptr;
}

// A missing track counts as empty, so the storyboard shows its drop area with no timeline open as
// well as with one that holds no clips.
bool PrimaryTrackEmpty() {
  const auto track = PrimaryTrack();
  return !track || track->GetClipCount() == 0;
}

// The storyboard and the timeline take their own taps and hand those that hit no tile to the
// host; the host's recognisers see only the rest, so a double tap on a tile reaches the tile.
class OutsideRowsDelegate : public UI::UIGestureRecognizerDelegate {
 public:
  // Weak references keep the delegate from prolonging the life of the two rows. A row that is gone
  // locks to null and is skipped in the hit test.
  OutsideRowsDelegate(std::weak_ptr<UI::UIView> storyboard, std::weak_ptr<UI::UIView> timeline)
      : storyboard_(std::move(storyboard)), timeline_(std::move(timeline)) {}
  // Returning false keeps the touch from the root's recognisers. A touch on either row, or on
  // anything inside it, is refused; one with no hit view is accepted.
  bool gestureRecognizerShouldReceiveTouch(UI::UIGestureRecognizer&, const UI::UITouch& touch) override {
    const auto& hit = touch.view();
    if (!hit) return true;
    for (const auto& row : {storyboard_.lock(), timeline_.lock()})
      if (row && (hit == row || hit->isDescendantOfView(row.get()))) return false;
    return true;
  }

 private:
  std::weak_ptr<UI::UIView> storyboard_, timeline_;
};

}  // namespace

// Draws four rounded corner brackets and leaves the middle of each side open. With bounds of 100
// by 60 the bottom left one runs from (0, 47) straight to (0, 52), turns round (8, 52) to (8, 60)
// and ends at (13, 60).
void StoryboardSegmentProgressView::drawRect(Graphics::Context& context, const UI::Rect&) {
  const UI::Rect b = bounds();
  const double L = b.MinX(), R = b.MaxX(), T = b.MinY(), B = b.MaxY();
  constexpr double kPi = 3.14159265358979323846;
  struct Corner {
    UI::Point from, to, centre;
    double a0, a1;
    UI::Point end;
  };
  // Each entry starts where its straight piece begins, 13 points from the corner. The angles fall
  // by a quarter turn per corner, to match the Decreasing direction below; the last one therefore
  // ends at -kPi and not at kPi.
  const Corner corners[4] = {
      {{L, B - 13}, {L, B - 8}, {L + 8, B - 8}, kPi, kPi / 2, {L + 13, B}},
      {{R - 13, B}, {R - 8, B}, {R - 8, B - 8}, kPi / 2, 0, {R, B - 13}},
      {{R, T + 13}, {R, T + 8}, {R - 8, T + 8}, 0, -kPi / 2, {R - 13, T}},
      {{L + 13, T}, {L + 8, T}, {L + 8, T + 8}, -kPi / 2, -kPi, {L, T + 13}},
  };
  context.SetLineWidth(3);
  context.SetStrokeColor(UI::Color{234 / 255.0, 159 / 255.0, 42 / 255.0, 1});
  for (const auto& c : corners) {
    context.BeginPath();
    context.MoveTo(c.from);
    context.AddLineTo(c.to);
    context.AddArc(c.centre, 8, c.a0, c.a1, Graphics::AngleDirection::Decreasing);
    context.AddLineTo(c.end);
    context.StrokePath();
  }
}

StorylineController::StorylineController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "StorylineController::init"); }
StorylineController::~StorylineController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "StorylineController::dealloc"); }

// A typed shared pointer to this object, used for gesture targets, observer registration and the
// weak captures in queued and animated blocks. The cast is unchecked and relies on
// sharedController() yielding this same object.
std::shared_ptr<StorylineController> StorylineController::self() {
  return std::static_pointer_cast<StorylineController>(sharedController());
}

// The first value is the storyboard's height, the second the top of the timeline and the third the
// lower end of the searchlight. The third is 20 more than the second in each set; keep that if you
// change a row, so that the beam reaches the same distance into the timeline.
StorylineController::Bands StorylineController::bandsFor(bool phone, bool portrait, int collapseMode) {
  if (phone && portrait) return {90, 102, 122};
  // The collapse mode changes the bands only on a phone in landscape. Any mode but 1 puts the
  // timeline's top at 0, so it takes the full height and overlaps the storyboard's band;
  // setCollapseMode fades the storyboard out for mode 2.
  if (phone) return collapseMode == 1 ? Bands{64, 68, 88} : Bands{64, 0, 20};
  if (portrait) return {90, 98, 118};
  return {110, 126, 146};
}

// The order of addSubview calls is the stacking order: backgrounds at the bottom, then the
// searchlight, the two rows, the playhead and the progress brackets. Moving a call changes what
// covers what.
void StorylineController::loadView() {
  auto root = std::make_shared<UI::UIView>();
  root->setBackgroundColor(Shell::KivStyle::getKivColor(5).value_or(UI::Color::Gray(0.1)));
  root->setAccessibilityIdentifier("Storyline");
  // On a phone the composition area's more-tools button anchors that tip.
  if (!KivGlobals::sharedGlobals().isSmallScreen) root->setAccessibilityLabel("#edit-more");
  setView(root);

  const auto& timeline = KivGlobals::sharedGlobals().timeline();
  // The audio count taken here also feeds the height of the audio background in
  // viewWillLayoutSubviews. With no timeline both counts are 0.
  videoTrackCount_ = timeline ? timeline->GetTrackCountOfType(TimelineModel::ttPrimaryVideo) : 0;
  audioTrackCount_ = timeline ? timeline->GetTrackCountOfType(TimelineModel::ttBackgroundAudio) : 0;

  storyboardBackground_ = TrackBgdView::initWithFrame(UI::Rect(), 0, 1, true);
  storyboardBackground_->setAccessibilityLabel("#edit-storyboard");
  timelineVideoBackground_ = TrackBgdView::initWithFrame(UI::Rect(), 0, videoTrackCount_, false);
  timelineVideoBackground_->setAccessibilityLabel("#edit-videotrack");
  timelineAudioBackground_ = TrackBgdView::initWithFrame(UI::Rect(), 1, audioTrackCount_, false);
  timelineAudioBackground_->setAccessibilityLabel("#edit-audiotracks");
  root->addSubview(storyboardBackground_);
  root->addSubview(timelineVideoBackground_);
  root->addSubview(timelineAudioBackground_);

  searchlight_ = std::make_shared<StorylineSearchlightView>();
  searchlight_->setBackgroundColor(UI::Color::Clear());
  root->addSubview(searchlight_);

  storyboardController_ = std::make_shared<StoryboardController>();
  timelineController_ = std::make_shared<TimelineController>();
  addChildViewController(storyboardController_);
  root->addSubview(storyboardController_->view());
  addChildViewController(timelineController_);
  root->addSubview(timelineController_->view());

  playHead_ = std::make_shared<UI::UIImageView>(Shell::KivImage::imageNamed("editorPlayhead"));
  playHead_->setBackgroundColor(UI::Color::Clear());
  playHead_->setAlpha(0.75);
  playHead_->setAccessibilityLabel("#edit-playline");
  playHead_->setAccessibilityIdentifier("Playhead");
  // The playhead lies above the timeline, so it must let touches through to the tiles beneath it.
  playHead_->setUserInteractionEnabled(false);
  root->addSubview(playHead_);

  playbackProgress_ = std::make_shared<StoryboardSegmentProgressView>();
  playbackProgress_->setBackgroundColor(UI::Color::Clear());
  root->addSubview(playbackProgress_);

  auto twice = std::make_shared<UI::UITapGestureRecognizer>();
  twice->setNumberOfTapsRequired(2);
  twice->addTarget(self(), &StorylineController::handleDoubleTap);
  auto once = std::make_shared<UI::UITapGestureRecognizer>();
  // The single tap waits until a double tap is ruled out. Without this, zooming by double tap
  // would also clear the selection and close the album.
  once->requireGestureRecognizerToFail(twice);
  once->addTarget(self(), &StorylineController::handleSingleTap);
  // One delegate serves both recognisers, since it keeps no state for a particular gesture. It
  // needs the rows' scroll views, so it is made after both child controllers have been set up.
  rootTapDelegate_ = std::make_shared<OutsideRowsDelegate>(storyboardController_->scrollView(),
                                                          timelineController_->scrollView());
  twice->setDelegate(rootTapDelegate_);
  once->setDelegate(rootTapDelegate_);
  root->addGestureRecognizer(twice);
  root->addGestureRecognizer(once);
}

void StorylineController::viewWillAppear(bool) {
  // The track may have changed while this view was not observing, so the drop area is brought up
  // to date before registering.
  storyboardBackground_->setDropAreaVisible(PrimaryTrackEmpty());
  KivGlobals::sharedGlobals().addObserver(std::static_pointer_cast<Shell::KivObserverProtocol>(self()),
                                          Shell::KivObserveUpdateTimeline | Shell::KivObserveSelectedClip);
}

void StorylineController::viewWillDisappear(bool) {
  // Asks whether the globals object exists before reaching for it, so that a view going away
  // during shutdown does not depend on it.
  if (KivGlobals::exists()) KivGlobals::sharedGlobals().removeObserver(this);
}

// Sets the frames from the top down, and the order matters: the timeline gets its frame, then
// updateMeasures runs, and only then are its track heights and margins read for the backgrounds.
// The collapse animation calls this directly too.
void StorylineController::viewWillLayoutSubviews() {
  auto& globals = KivGlobals::sharedGlobals();
  const UI::Rect b = view()->bounds();
  const double w = b.size.width - 4, H = b.size.height;
  const Bands bands = bandsFor(globals.isSmallScreen, globals.isPortrait, collapseMode_);
  // Both rows keep a margin of 2 points at each side. On a tablet in landscape with bounds of 1024
  // by 400, the storyboard is (2, 0, 1020, 110) and the timeline (2, 126, 1020, 274).
  storyFrame_ = UI::Rect(2, 0, w, bands.h);
  timelineFrame_ = UI::Rect(2, bands.top, w, H - bands.top);

  storyboardBackground_->setFrame(storyFrame_);
  timelineController_->view()->setFrame(timelineFrame_);
  storyboardController_->view()->setFrame(storyFrame_);
  timelineController_->updateMeasures();

  const auto& tl = *timelineController_;
  timelineVideoBackground_->setFrame(
      UI::Rect(timelineFrame_.origin.x, timelineFrame_.origin.y, timelineFrame_.size.width, tl.videoTrackHeight()));
  timelineAudioBackground_->setTrackHeight(tl.audioTrackHeight());
  timelineAudioBackground_->setTrackGap(tl.gapBetweenTracks());
  // There is one gap fewer than there are tracks. Three tracks of 30 with gaps of 4 make 98; the
  // frame below adds 2 points above and 2 below, giving 102.
  const double audioHeight = double(tl.audioTrackHeight()) * audioTrackCount_ +
                             double(tl.gapBetweenTracks()) * (audioTrackCount_ - 1);
  timelineAudioBackground_->setFrame(UI::Rect(timelineFrame_.origin.x,
                                              timelineFrame_.origin.y + tl.audioTracksTopMargin() - 2,
                                              timelineFrame_.size.width, audioHeight + 4));
  resetPlayhead();
  searchlight_->setFrame(UI::Rect(storyFrame_.origin.x, storyFrame_.origin.y, storyFrame_.size.width,
                                  bands.d - storyFrame_.origin.y));
  // The anchor is halfway between the storyboard's lower edge and the timeline's top: with edges
  // at 110 and 126 it is 118.
  searchlight_->setAnchor(float(storyFrame_.MaxY() + (timelineFrame_.MinY() - storyFrame_.MaxY()) * 0.5));
  searchlightUpdate();
}

void StorylineController::setCollapseMode(int mode) {
  if (mode == collapseMode_) return;
  collapseMode_ = mode;
  // Mode 1 hides the audio rows and mode 2 hides the storyboard. The timeline is told before the
  // animation starts, so the layout inside the block already works with the new setting.
  timelineController_->setHideAudio(mode == 1);
  std::weak_ptr<StorylineController> weak = self();
  UI::UIView::animateWithDuration(kCollapseDuration, [weak, mode] {
    auto me = weak.lock();
    if (!me) return;
    // Layout is run by hand inside the block so that the frame changes are animated. This
    // controller goes first, because it sets the frames within which the two children then lay
    // themselves out.
    me->viewWillLayoutSubviews();
    me->storyboardController_->viewWillLayoutSubviews();
    me->timelineController_->viewWillLayoutSubviews();
    me->timelineAudioBackground_->setAlpha(mode == 1 ? 0 : 1);
    me->storyboardController_->view()->setAlpha(mode == 2 ? 0 : 1);
    me->storyboardBackground_->setAlpha(mode == 2 ? 0 : 1);
  });
}

void StorylineController::observeSelectedClip(const void*) {
  searchlightUpdate();
  // The tips keep clear of the tiles that show the selection.
  Shell::PlaceTipsAgainLater();
}

std::vector<std::shared_ptr<UI::UIView>> StorylineController::selectedTileViews() {
  // Returns early because asking for view() could load it merely to find no tiles.
  if (!isViewLoaded()) return {};
  // The grips on the selected timeline clip's edges belong to it as well.
  return view()->findViews([](const UI::UIView& view) {
    const auto* tile = dynamic_cast<const ClipView*>(&view);
    return ((tile && tile->isSelected()) || dynamic_cast<const TrimHandle*>(&view)) && view.isVisibleInWindow();
  });
}

// --- Searchlight.

void StorylineController::searchlightUpdate() {
  if (!isViewLoaded()) return;
  auto& globals = KivGlobals::sharedGlobals();
  const auto& track = globals.selectedTrack();
  // The beam joins one clip's tiles in both rows, so it needs a selected primary video track and a
  // visible storyboard. Playing, dragging and the precision editor hide it too.
  const bool hide = globals.isPlaying() || globals.isPrecisionEditor || collapseMode_ == 2 || globals.isDragging ||
                    !track || track->GetTrackType() != TimelineModel::ttPrimaryVideo;
  std::weak_ptr<StorylineController> weak = self();
  // Whether to hide is decided at the call, but the selected clip and its rectangles are read when
  // the block runs. By then a layout pass that asked for the update has finished.
  Dispatch::MainQueue().Async([weak, hide] {
    auto me = weak.lock();
    if (!me) return;
    if (hide)
      me->searchlight_->setHidden(true);
    else
      me->placeSearchlight();
  });
}

void StorylineController::placeSearchlight() {
  auto& globals = KivGlobals::sharedGlobals();
  // An index of -1 means no selection; both rectangles then stay empty and the beam is hidden. It
  // is also hidden when neither row has a rectangle for the clip, but one of them is enough to
  // show it.
  const int i = globals.selectedClipIndex();
  UI::Rect timeline, story;
  if (i != -1) {
    timeline = timelineController_->getClipRect(i);
    story = storyboardController_->getClipRect(i);
  }
  if (timeline.size.width == 0 && story.size.width == 0) return searchlight_->setHidden(true);
  const UI::Point so = storyboardController_->view()->frame().origin;
  const UI::Point to = timelineController_->view()->frame().origin;
  // Clip rectangles are relative to the child views, so each view's origin is added. The extra
  // offsets adjust the edges: a timeline clip at (50, 4) in a view at (2, 126) becomes (50, 133).
  story = story.Offset(so.x, so.y - 3);
  timeline = timeline.Offset(to.x - 2, to.y + 3);
  if (const auto& clip = globals.selectedClip())
    searchlight_->updateWithTopLeft({story.MinX(), story.MaxY()}, {story.MaxX(), story.MaxY()},
                                    {timeline.MinX(), timeline.MinY()}, {timeline.MaxX(), timeline.MinY()}, 1.0,
                                    clip->GetAssetType(), clip->GetSpeed() != 1.0);
  searchlight_->setHidden(false);
  searchlight_->setNeedsDisplay();
}

// --- Drags.

void StorylineController::dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture) {
  // Handles each event of a drag over the story area: highlights, the look of the dragged tile,
  // the delete button and the playhead. It ends by passing the event to both rows, even when the
  // finger is outside.
  auto& globals = KivGlobals::sharedGlobals();
  auto editor = Editor::CurrentEditor();
  const auto editorView = editor && editor->isViewLoaded() ? editor->view() : nullptr;
  // The point is taken in the editor's view, because it is compared below with this view's frame
  // and not with its bounds.
  const UI::Point p = gesture.locationInView(editorView.get());
  const int type = clip ? clip->GetAssetType() : 0;
  const auto state = gesture.state();
  const bool over = state == State::Ended || state == State::Cancelled;
  if (state == State::Began) {
    if (type == LibraryModel::atAudio) {
      timelineAudioBackground_->setHighlight(true);
    } else {
      storyboardBackground_->setHighlight(true);
      timelineVideoBackground_->setHighlight(true);
    }
  }
  // All three highlights are cleared whatever the clip's type, on cancellation as well as on a
  // normal end.
  if (over)
    for (const auto& background : {storyboardBackground_, timelineVideoBackground_, timelineAudioBackground_})
      background->setHighlight(false);
  const bool outside = !view()->frame().Contains(p);
  const auto tile = ClipView::dragView();
  const bool fromStory = globals.dragSource != 0;
  // Runs when a tile leaves the area in its ordinary form. Once it has either drag form the test
  // fails, so later moves do not set its size and position again here.
  if (outside && tile && tile->representation() != ClipRepresentationDragView &&
      tile->representation() != ClipRepresentationDragGhost) {
    if (fromStory) {
      // These are integers, so halving drops the remainder: a width of 75 places the tile 37
      // points left of the finger. A tile from the album takes the album's item size instead.
      const int W = globals.storyboardItemWidth, H = globals.storyboardItemHeight;
      tile->setRepresentation(ClipRepresentationDragGhost);
      tile->setFrame(UI::Rect(p.x - W / 2, p.y - H / 2, W, H));
    } else {
      const double w = Shell::KivStyle::getAlbumItemWidth(), h = Shell::KivStyle::getAlbumItemHeight();
      tile->setRepresentation(ClipRepresentationDragView);
      tile->setFrame(UI::Rect(p.x - 0.5 * w, p.y - 0.5 * h, w, h));
    }
    tile->setNeedsDisplay();
  }
  auto composition = editor ? editor->compositionController() : nullptr;
  // Only clips dragged from the story area can be deleted by dragging: the button shows one state
  // while the finger is outside and another while it is inside. A drag from elsewhere resets it.
  if (composition) {
    if (!fromStory)
      composition->resetDeleteButton();
    else if (outside)
      composition->setWillDeleteButton();
    else
      composition->setCanDeleteButton();
  }
  if (outside || over) resetPlayhead();
  // Must follow the block above, which may just have put the button into a delete state for this
  // same final event.
  if (over && composition) composition->resetDeleteButton();
  storyboardController_->dragClip(clip, gesture);
  timelineController_->dragClip(clip, gesture);
}

// --- Playhead.

void StorylineController::resetPlayhead() {
  // Puts the playhead at the middle of the timeline and collapses the progress brackets to an
  // empty frame. For a timeline frame starting at 2 and 1020 wide, the image starts at 512 - 6 =
  // 506.
  auto& globals = KivGlobals::sharedGlobals();
  playHead_->setFrame(UI::Rect(timelineFrame_.MidX() - 6, timelineFrame_.origin.y, globals.playheadWidth,
                               globals.playheadHeight));
  playbackProgress_->setFrame(UI::Rect());
}

// Takes x from the timeline's left edge, not from this view's. With that edge at 2, x = 100 places
// the image at 96; half the timeline's width gives the same place as resetPlayhead.
void StorylineController::setPlayhead(double x) {
  auto& globals = KivGlobals::sharedGlobals();
  playHead_->setFrame(UI::Rect(timelineFrame_.MinX() + x - 6, timelineFrame_.origin.y, globals.playheadWidth,
                               globals.playheadHeight));
  playbackProgress_->setFrame(UI::Rect());
}

// --- Observers and taps.

void StorylineController::observeUpdateTimeline(const void*) {
  // The update type is read at once and not in the queued block, by which time another update
  // could have replaced it.
  if (KivGlobals::sharedGlobals().updateType() == Shell::KivUpdateTypeTimecode) timelineVideoBackground_->updateFPS();
  std::weak_ptr<StorylineController> weak = self();
  Dispatch::MainQueue().Async([weak] {
    auto me = weak.lock();
    if (!me) return;
    // An insertion may have filled the primary track or a deletion emptied it, so the drop area is
    // tested afresh when the block runs.
    me->storyboardBackground_->setDropAreaVisible(PrimaryTrackEmpty());
    me->searchlightUpdate();
    Shell::PlaceTipsAgainLater();
  });
}

void StorylineController::handleSingleTap(UI::UIGestureRecognizer&) {
  auto editor = Editor::CurrentEditor();
  if (editor) editor->closeAlbum(true);
  // The selection is cleared even with no editor; only closing the album and switching the player
  // depend on one.
  KivGlobals::sharedGlobals().setSelectedClip(nullptr, this, false);
  if (editor) editor->switchToTimelinePlayer();
}

void StorylineController::handleDoubleTap(UI::UIGestureRecognizer&) { timelineController_->zoomToShowAllClips(); }

// --- Insertion and forwarding.

bool StorylineController::insertClipAtPlayhead(const std::shared_ptr<TimelineModel::IClip>& clip) {
  if (!clip) return false;
  auto& globals = KivGlobals::sharedGlobals();
  const Time t = globals.currentTime();
  // With no primary track, a clip that is not audio passes through neither branch and is refused
  // at the check below. For audio this value is replaced by the track the timeline controller
  // returns.
  std::shared_ptr<TimelineModel::ITrack> track = PrimaryTrack();
  if (clip->GetAssetType() == LibraryModel::atAudio) {
    track = timelineController_->insertMusicClip(clip, t, true);
  } else if (track) {
    auto before = globals.videoClipAtCurrentTime();
    // The globals object's clip can be one of a project closed before; then the track is asked.
    if (before && track->GetClipIndex(before.get()) < 0) before = track->GetClipAtTime(t);
    // Past the middle of the clip under the playhead, the new one goes after it, otherwise in
    // front. For a clip from 100 lasting 50 the middle is 125: time 130 picks the next clip as the
    // insertion point, while 120 and exactly 125 keep this one.
    if (before && t.value > before->GetStartTime().value + before->GetDuration().value / 2)
      before = track->GetNextClip(before.get());
    storyboardController_->insertClip(clip, before, true, true);
  }
  // Refused: nothing is posted or selected for a clip that is on no track.
  if (!track || !track->ContainsClip(clip.get())) return false;
  // The time posted is one step before the new clip's end, so it still falls inside the clip:
  // start 100, duration 50 and a step of 1 give 149. The update is posted before the clip is
  // selected.
  globals.postUpdateTimeline(nullptr, Shell::KivUpdateTypeInsert, track, clip,
                             clip->GetStartTime() + clip->GetDuration() - globals.singleStepTime());
  globals.setSelectedClip(clip, nullptr, true);
  return true;
}

void StorylineController::animateClipDelete(const std::shared_ptr<TimelineModel::IClip>& clip) {
  storyboardController_->animateClipDelete(clip);
  timelineController_->animateClipDelete(clip);
}

void StorylineController::stopScrubbing() { timelineController_->stopScrubbing(); }
void StorylineController::makeStoryboardClipVisible(int index) { storyboardController_->makeClipVisible(index); }

void StorylineController::handleReplaceAtCurrentTime(const std::shared_ptr<TimelineModel::IClip>& clip, UI::Rect rect,
                                                     const std::shared_ptr<UI::UIView>& view) {
  storyboardController_->handleReplaceAtCurrentTime(clip, rect, view);
}

// The rectangle stays in the timeline view's coordinates; callers that need this view's must add
// the origin, as placeSearchlight does.
UI::Rect StorylineController::getClipRect(int index) const { return timelineController_->getClipRect(index); }

// Unlike getClipRect, this converts to this view's coordinates: a track at (0, 10) in a timeline
// view at (2, 126) is returned at (2, 136).
UI::Rect StorylineController::getTrackRect(int track) const {
  const UI::Rect r = timelineController_->getTrackRect(track);
  const UI::Point o = timelineController_->view()->frame().origin;
  return r.Offset(o.x, o.y);
}

// Both rows must switch together, or one would stay in precision trimming while the other had left
// it.
void StorylineController::enablePrecisionTrimmer(bool enable) {
  storyboardController_->enablePrecisionTrimmer(enable);
  timelineController_->enablePrecisionTrimmer(enable);
}

void StorylineController::setVoiceoverFreeze(bool freeze) { timelineController_->setVoiceoverFreeze(freeze); }
void StorylineController::setVoiceoverStartTime(Time start, Time stop) {
  timelineController_->setVoiceoverStartTime(start, stop);
}

}  // namespace Story
