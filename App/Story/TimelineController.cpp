// The timeline: pixels and time, zoom, measures, the layout window, the ruler, scrubbing,
// following the current time, its observers, row look-up, taps and the live trim.
#include "App/Story/TimelineController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "App/Editor/EditorFactories.h"
#include "App/Editor/ICompositionController.h"
#include "App/Editor/IEditorController.h"
#include "App/Editor/IStorylineController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/PopupHelpService.h"
#include "App/Story/StorylineController.h"
#include "App/Story/RowGestures.h"
#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UIPinchGestureRecognizer.h"
#include "Platform/Log/PI_Log.h"

namespace Story {
namespace {

using Shell::KivGlobals;
using State = UI::UIGestureRecognizerState;
using TimelineModel::Time;
using ClipPtr = std::shared_ptr<TimelineModel::IClip>;
using TrackPtr = std::shared_ptr<TimelineModel::ITrack>;

// Runs the scrolling timeline: it turns ticks into pixels, lays out rows and ruler around the
// visible part, and ties the scroll position to the shared current time. A user scroll goes
// through scrollViewDidScroll to the globals; a time set elsewhere arrives in observeCurrentTime,
// and the sender tells the two apart. Positions are in content pixels, so a zoom or model change
// needs a new layout and then new handle frames. loadView makes the views that the layout, scroll
// and handle methods use. A trim edits the model live, then undoes this and repeats it as one
// transaction.
constexpr double kFollowAnimationLimit = 1000;

void SetPlayerScrubbing(bool on) {
  if (auto player = KivGlobals::sharedGlobals().getRMPlayer()) player->SetScrubbing(on);
}

bool HasTime(const Time& time) { return time.value != 0; }

bool ShowsMedia(int type) { return type == LibraryModel::atVideo || type == LibraryModel::atPhoto; }

// Where `length` of the media's source lies at `speed` past its start.
Time MediaTimeAfter(const TimelineModel::IMedia& media, const Time& length, double speed) {
  // A length of 300 ticks at speed 2 covers 600 ticks of source, so the result is the media's
  // start plus 600.
  return media.GetStartTime() + Time::Multiply(length, TimelineModel::Timecode(KivGlobals::sharedGlobals().timeCode()), speed);
}

// The media a trim shows in the player and where it starts: the clip's own for a video or photo,
// the neighbour's that the moving edge of a transition uncovers; nothing for the other kinds.
struct TrimPlayerSource {
  std::shared_ptr<TimelineModel::IMedia> media;
  double speed = 0;
  Time seekTo;
};

// An empty result leaves the editor on the player it has. A transition's head shows the end of the
// previous clip and its tail the start of the next; a clip's own head shows its media's start and
// its tail the media's end. At speed 0 the start serves for both edges.
std::optional<TrimPlayerSource> TrimPlayerSourceFor(const ClipPtr& clip, const TrackPtr& track, bool head) {
  const int type = clip->GetAssetType();
  if (type == LibraryModel::atVTransition) {
    const auto neighbour = head ? track->GetPreviousClip(clip.get()) : track->GetNextClip(clip.get());
    const auto media = neighbour ? neighbour->GetDisplayMedia() : nullptr;
    if (!media) return std::nullopt;
    const double speed = media->GetSpeed();
    if (!head || speed == 0) return TrimPlayerSource{media, speed, media->GetStartTime()};
    return TrimPlayerSource{media, speed, MediaTimeAfter(*media, media->GetDuration(), speed)};
  }
  if (!ShowsMedia(type)) return std::nullopt;
  const auto media = clip->GetDisplayMedia();
  if (!media) return std::nullopt;
  const double speed = clip->GetSpeed();
  if (head || speed == 0) return TrimPlayerSource{media, speed, media->GetStartTime()};
  return TrimPlayerSource{media, speed, MediaTimeAfter(*media, media->GetDuration(), speed)};
}

// The frame at the moving edge, in the trim player's media where it shows one.
Time TrimSeekTime(const ClipPtr& clip, const TrackPtr& track, bool head) {
  const auto& globals = KivGlobals::sharedGlobals();
  const Time none(0, globals.timeScale());
  const int type = clip->GetAssetType();
  if (type == LibraryModel::atVTransition) {
    if (!head) {
      const auto next = track->GetNextClip(clip.get());
      const auto media = next ? next->GetDisplayMedia() : nullptr;
      return media ? media->GetStartTime() : none;
    }
    const auto previous = track->GetPreviousClip(clip.get());
    const auto media = previous ? previous->GetDisplayMedia() : nullptr;
    if (!media) return none;
    if (previous->GetSpeed() == 0) return media->GetStartTime();
    return MediaTimeAfter(*media, media->GetDuration(), media->GetSpeed());
  }
  const auto media = ShowsMedia(type) ? clip->GetDisplayMedia() : nullptr;
  if (media) {
    if (head || media->GetSpeed() == 0) return media->GetStartTime();
    // The media's end is exclusive, so one frame is taken off before the speed is applied;
    // otherwise the seek would land just past the last frame shown.
    return MediaTimeAfter(*media, media->GetDuration() - globals.singleStepTime(), media->GetSpeed());
  }
  // Kinds without shown media use timeline time, not source time. That fits the timeline player,
  // which stays in place for them because TrimPlayerSourceFor returns nothing.
  const Time start = clip->GetStartTime();
  return head ? start : start + clip->GetDuration() - globals.singleStepTime();
}

}  // namespace

TimelineController::TimelineController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "TimelineController::init");
  auto& globals = KivGlobals::sharedGlobals();
  timeline_ = globals.timeline();
  setTimeAlignment(globals.timeScale());
  if (timeline_) {
    videoTrackCount_ = timeline_->GetTrackCountOfType(TimelineModel::ttPrimaryVideo);
    audioTrackCount_ = timeline_->GetTrackCountOfType(TimelineModel::ttBackgroundAudio);
  }
  trackCount_ = videoTrackCount_ + audioTrackCount_;
  scrollAmount_ = globals.isSmallScreen ? 4.0 : 10.0;
}

TimelineController::~TimelineController() {
  // The superview may keep the scroll view alive longer than this object, so the two are parted
  // first.
  if (scrollView_) scrollView_->setDelegate(nullptr);
  if (scrollTimer_) scrollTimer_->Invalidate();
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "TimelineController::dealloc");
}

std::shared_ptr<TimelineController> TimelineController::self() {
  return std::static_pointer_cast<TimelineController>(sharedController());
}

// Units that rulerIncrements multiplies by the time scale and tries from first to last, so the
// order of the slots decides which one wins. With ts 600, slots 4 to 7 hold 1200, 600, 200 and
// 100; the divisions truncate. A new time scale needs a new call.
void TimelineController::setTimeAlignment(int ts) {
  const int32_t values[9] = {3600, 1800, 600, 300, 2 * ts, ts, ts / 3, ts / 6, 1};
  std::copy(std::begin(values), std::end(values), timeAlignment_);
}

void TimelineController::loadView() {
  std::weak_ptr<TimelineController> weak = self();
  // The controller owns the handles and they hold these callbacks, so a strong pointer here would
  // form a cycle and the destructor would not run.
  trimHandleHead_ = TrimHandle::initWithTarget([weak](UI::UIGestureRecognizer& g) {
    if (auto me = weak.lock()) me->trimHead(g);
  });
  trimHandleHead_->setIsLeft(true);
  trimHandleHead_->setIsHead(true);
  trimHandleHead_->setAlpha(0.8);
  trimHandleTail_ = TrimHandle::initWithTarget([weak](UI::UIGestureRecognizer& g) {
    if (auto me = weak.lock()) me->trimTail(g);
  });
  trimHandleTail_->setIsLeft(false);
  trimHandleTail_->setIsHead(false);
  trimHandleTail_->setAlpha(0.8);
  resetDrawnArea();

  auto root = std::make_shared<UI::UIView>();
  root->setBackgroundColor(UI::Color::Clear());
  scrollView_ = std::make_shared<UI::UIScrollView>();
  scrollView_->setDelegate(self());
  scrollView_->setBackgroundColor(UI::Color::Clear());
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setAccessibilityIdentifier("Timeline");
  root->addSubview(scrollView_);

  AddRowGestures(*scrollView_, self());

  timelineView_ = std::make_shared<UI::UIView>();
  timelineView_->setAccessibilityIdentifier("ZoomReference");
  scrollView_->addSubview(timelineView_);
  videoTrackViewController_ = TrackViewController::initWithTrackType(0, 0);
  addChildViewController(videoTrackViewController_);
  scrollView_->addSubview(videoTrackViewController_->view());
  for (int i = 0; i < getTrackCountForType(1); ++i) {
    auto audio = TrackViewController::initWithTrackType(1, i);
    audioTrackViewControllers_.push_back(audio);
    addChildViewController(audio);
    scrollView_->addSubview(audio->view());
  }
  // Starts with a zero frame and no increments, which calculateRulerLayout fills in. Being added
  // after the rows puts it in front of them, and the voice-over marker comes in front of it in
  // turn.
  ruler_ = TimelineRulerView::initWithFrame(UI::Rect(), 0, 0, 0, 0, 0, timeline_);
  scrollView_->addSubview(ruler_);
  voiceoverIndicator_ = Editor::MakeVoiceoverIndicatorView();
  voiceoverIndicator_->setUserInteractionEnabled(false);
  voiceoverIndicator_->setHidden(true);
  scrollView_->addSubview(voiceoverIndicator_);
  setView(root);
}

void TimelineController::viewWillAppear(bool) {
  KivGlobals::sharedGlobals().addObserver(std::static_pointer_cast<Shell::KivObserverProtocol>(self()),
                                          Shell::KivObserveUpdateTimeline | Shell::KivObserveCurrentTime |
                                              Shell::KivObserveSelectedClip | Shell::KivObservePrecisionTrimmerClips);
  scrollView_->setScrollEnabled(true);
  scrollView_->setDelegate(self());
}

void TimelineController::viewWillDisappear(bool) {
  scrollView_->setScrollEnabled(false);
  scrollView_->setDelegate(nullptr);
  if (KivGlobals::exists()) KivGlobals::sharedGlobals().removeObserver(this);
  cancelScrollTimer();
}

// --- Pixels and time.

double TimelineController::timeValueToPixels(int64_t value) const {
  // Ten ticks make one pixel at zoom 1, so 600 ticks are 60 pixels, or 120 at zoom 2. Before
  // loadView the zoom counts as 1.
  return double(value) / 10.0 * (scrollView_ ? scrollView_->zoomScale() : 1.0);
}

int64_t TimelineController::pixelsToTimeValue(double pixels) const {
  // Truncates toward zero, so a position just short of a tick reads as the one before: 59.98
  // pixels at zoom 1 give 599, not 600.
  return int64_t(pixels * 10.0 / (scrollView_ ? scrollView_->zoomScale() : 1.0));
}

TimelineModel::Time TimelineController::pixelsToCMTime(double pixels) const {
  const int32_t scale = timeline_ ? Time::GetTimeScale(timeline_->GetTimecode()) : 600;
  return Time(pixelsToTimeValue(pixels), scale);
}

double TimelineController::pixelsToSeconds(double pixels) const { return Time::ToSeconds(pixelsToCMTime(pixels)); }

// --- Zoom.

void TimelineController::calculateZoomLimits() {
  if (!timeline_) return;
  const double d = double(timeline_->GetDuration().value);
  // At the smallest zoom the whole timeline takes a fifth of the view's width. A width of 1000 and
  // 60000 ticks give 200 / 6000, about 0.033. An empty timeline keeps the limit it had, which
  // avoids a division by zero.
  if (d >= 1) minScale_ = (scrollView_->frame().size.width * 0.5 * 0.4) / (d / 10);
  const double step = Time::GetTimeStep(timeline_->GetTimecode());
  // At the largest zoom one frame is 125 pixels wide: a step of 20 ticks gives 125 / 2 = 62.5.
  if (step >= 1) maxScale_ = 125 / (step / 10);
  scrollView_->setMinimumZoomScale(minScale_);
  scrollView_->setMaximumZoomScale(maxScale_);
}

void TimelineController::adjustZoomToLimits() {
  if (KivGlobals::sharedGlobals().isPrecisionEditor) return;
  const double z = scrollView_->zoomScale();
  if (z > maxScale_)
    scrollView_->setZoomScale(maxScale_, true);
  else if (z < minScale_)
    scrollView_->setZoomScale(minScale_, true);
}

// Toggles between a zoom where the timeline fills half the view's width and the zoom used before.
// A width of 1000 and 60000 ticks give a fit of 500 / 6000, about 0.083. A call at another zoom
// remembers that zoom and goes to the fit; a call at the fit goes back to the remembered one.
void TimelineController::zoomToShowAllClips() {
  if (!timeline_) return;
  // Zoom and fit are both cut to float because they are compared exactly below. A double fit could
  // differ from the float set by the last call through rounding alone.
  const float z = float(scrollView_->zoomScale());
  const float fit = float((scrollView_->frame().size.width * 0.5) / (double(timeline_->GetDuration().value) / 10));
  if (z != fit || lastZoomScale_ == 0) {
    lastZoomScale_ = z;
    scrollView_->setZoomScale(fit, false);
  } else {
    scrollView_->setZoomScale(lastZoomScale_, false);
  }
  // The zoom leaves the line elsewhere: it is put back on the current time, so a scroll, a split
  // or an insert goes on from what the line shows.
  placePlayheadOnCurrentTime();
  refreshTrimHandles();
}

// --- Measures and layout.

void TimelineController::updateMeasures() {
  auto& globals = KivGlobals::sharedGlobals();
  const double height = view()->bounds().size.height;
  if (globals.isSmallScreen && globals.isPortrait) {
    rulerHeight_ = 28, videoTrackHeight_ = 52, audioTracksTopMargin_ = 58;
  } else if (globals.isSmallScreen) {
    rulerHeight_ = 22, videoTrackHeight_ = 36, audioTracksTopMargin_ = hideAudio_ ? 30 : 39;
  } else if (globals.isPortrait) {
    rulerHeight_ = 24, videoTrackHeight_ = 48, audioTracksTopMargin_ = 52;
  } else {
    rulerHeight_ = 28, videoTrackHeight_ = 52, audioTracksTopMargin_ = 60;
  }
  gapBetweenTracks_ = 0;
  // A stored timeline without audio tracks gets no audio rows rather than a division by zero.
  const int n = audioTrackCount_;
  // The rows share what the ruler and the video row leave, cut to whole pixels: a height of 250
  // with a ruler of 28, a margin of 60 and three tracks gives (250 - 28 - 60 - 2) / 3 = 53.
  audioTrackHeight_ =
      n > 0 ? int((height - rulerHeight_ - audioTracksTopMargin_ - gapBetweenTracks_ * (n - 1) - 2) / n) : 0;
  voiceoverIndicatorHeight_ = audioTrackHeight_ - 4;
  // Has to follow the assignments above, as it replaces three of them: the video row takes all the
  // height above the ruler and the audio rows shrink to nothing.
  if (hideAudio_) {
    videoTrackHeight_ = int(height - rulerHeight_);
    audioTrackHeight_ = 0;
    voiceoverIndicatorHeight_ = 0;
  }
  globals.playheadHeight = height - rulerHeight_ - 1;
  handleSize_ = UI::Size(globals.isPrecisionEditor ? 261 : 44, videoTrackHeight_ + 40);
  const UI::Rect frame = view()->frame();
  dragTestFrame_ = frame;
  // The zones at the two ends are half as wide as the view is high: a view at x 0, 1000 wide and
  // 200 high, gets 0 to 100 and 900 to 1000.
  leftScrollFrame_ = UI::Rect(frame.origin.x, frame.origin.y, frame.size.height * 0.5, frame.size.height);
  rightScrollFrame_ =
      UI::Rect(frame.size.width - frame.size.height * 0.5, frame.origin.y, frame.size.height * 0.5, frame.size.height);
}

void TimelineController::viewWillLayoutSubviews() {
  UI::Rect r = view()->bounds();
  r = UI::Rect(r.origin.x + 1, r.origin.y, r.size.width - 2, r.size.height);
  // The order matters: the layout uses the row heights set here, the zoom limits need the scroll
  // view's new width, and the handles need the ruler's new frame, so they come last.
  updateMeasures();
  scrollView_->setFrame(r);
  timelineView_->setFrame(r);
  // A margin of half the width on both sides lets the first and last moments reach the line at the
  // centre. In a view 800 wide, time 0 is there at an offset of -400.
  contentInset_ = scrollView_->frame().size.width * 0.5;
  scrollView_->setContentInset({0, contentInset_, 0, contentInset_});
  resetDrawnArea();
  calculateZoomLimits();
  doLayoutAnchored(false, 0, false);
  adjustZoomToLimits();
  refreshTrimHandles();
}

// The first two arguments have no effect. fromUpdate says that the clips changed, so
// calculateTimelineLayout works again even inside the window it has covered.
void TimelineController::doLayoutAnchored(bool, float, bool fromUpdate) {
  if (!timeline_ || !scrollView_) return;
  const double w = timeValueToPixels(timeline_->GetDuration().value);
  videoTrackViewController_->view()->setFrame(UI::Rect(0, 0, w, videoTrackHeight_));
  for (size_t g = 0; g < audioTrackViewControllers_.size(); ++g) {
    const auto& audio = audioTrackViewControllers_[g];
    audio->view()->setAlpha(hideAudio_ ? 0 : 1);
    audio->view()->setFrame(UI::Rect(0, audioTracksTopMargin_ + double(g) * (audioTrackHeight_ + gapBetweenTracks_),
                                     w, audioTrackHeight_));
  }
  // The scrollable range is held during a drag or trim, because a new content size could shift the
  // content under the finger. Half the frame's height is too short to scroll vertically.
  if (!KivGlobals::sharedGlobals().isDragging) {
    scrollView_->setContentSize(UI::Size(w, scrollView_->frame().size.height * 0.5));
    timelineView_->setFrame(UI::Rect(0, 0, w, scrollView_->frame().size.height));
  }
  calculateTimelineLayout(fromUpdate);
}

void TimelineController::calculateTimelineLayout(bool fromUpdate) {
  const double width = scrollView_->frame().size.width;
  // A head trim scrolls the content itself, so the window is measured from where the scroll stood
  // when the trim began.
  const double left = isTrimming_ ? trimStartScrollViewOffset_.x : scrollView_->contentOffset().x;
  const double right = left + width;
  // The layout covers the visible part plus one width on both sides, and is redone when the view
  // leaves that range. With a width of 800 and an offset of 1000 the window is 200 to 2600, so
  // offsets from 200 to 1800 need no new layout.
  if (left < drawnFromPixel_ || right > drawnToPixel_) {
    drawnFromPixel_ = left - width;
    drawnToPixel_ = right + width;
  } else if (!fromUpdate) {
    return;
  }
  const double ratio = 10 / scrollView_->zoomScale();
  videoTrackViewController_->calculateLayout(ratio, drawnFromPixel_, drawnToPixel_, fromUpdate);
  calculateRulerLayout(drawnFromPixel_, drawnToPixel_, fromUpdate);
  if (!hideAudio_)
    for (const auto& audio : audioTrackViewControllers_)
      audio->calculateLayout(ratio, drawnFromPixel_, drawnToPixel_, fromUpdate);
  if (!KivGlobals::sharedGlobals().isScrubbing())
    for (const auto& handle : {trimHandleHead_, trimHandleTail_}) {
      handle->setDragAreaHeight(int32_t(rulerHeight_ * 1.7));
      // A handle joins the scroll view when a clip is first selected, so before that there is
      // nothing to raise.
      if (handle->superview() == scrollView_) scrollView_->bringSubviewToFront(handle);
    }
}

// An empty window makes the next calculateTimelineLayout run in full. This is needed when the same
// times get new pixel positions, as after a zoom. The rows keep windows of their own, so they are
// reset too.
void TimelineController::resetDrawnArea() {
  drawnFromPixel_ = drawnToPixel_ = 0;
  for (const auto& track : allTracks()) track->resetDrawnArea();
}

std::vector<std::shared_ptr<TrackViewController>> TimelineController::allTracks() const {
  std::vector<std::shared_ptr<TrackViewController>> tracks;
  if (videoTrackViewController_) tracks.push_back(videoTrackViewController_);
  tracks.insert(tracks.end(), audioTrackViewControllers_.begin(), audioTrackViewControllers_.end());
  return tracks;
}

// Picks the distance between major marks, aiming at no more than 150 pixels. The first unit that
// fits into that span wins, and the distance is its largest multiple that still fits. At zoom 1,
// with a time scale of 600 and steps of 20, the span is 1500 ticks; the units up to slot 7 are too
// long and slot 8 is 600, so the distance is 1200 ticks, or 120 pixels.
RulerIncrements TimelineController::rulerIncrements() const {
  RulerIncrements out;
  if (!timeline_) return out;
  const int64_t T = pixelsToTimeValue(150.0);
  const int64_t step = Time::GetTimeStep(timeline_->GetTimecode());
  const int64_t ts = Time::GetTimeScale(timeline_->GetTimecode());
  int won = -1;
  int64_t base = 0, major = 0;
  for (int i = 0; i <= 9; ++i) {
    // The last try uses single frames once a second is wider than the view, or when the span is
    // shorter than a frame. Otherwise it repeats the one-second unit, which has already failed,
    // and the branch for no winner takes over.
    if (i <= 8)
      base = int64_t(timeAlignment_[i]) * ts;
    else
      base = (step == 0 || T / step == 0 || scrollView_->frame().size.width < timeValueToPixels(ts))
                 ? step
                 : int64_t(timeAlignment_[8]) * ts;
    if (base <= 0) continue;
    major = base * (T / base);
    if (major >= 1) {
      won = i;
      break;
    }
  }
  int64_t count = 0;
  // No unit fitted, so a whole one is used although it is wider than the span. At zoom 4 this is
  // 600 ticks, or 240 pixels, holding 600 / 20 = 30 steps, which are thinned to 10 below.
  if (won < 0) {
    major = base;
    count = step > 0 ? major / step : 0;
  } else {
    // The next finer unit divides the distance, or single frames from slot 8 on: 1200 ticks in
    // steps of 20 give 60.
    const int64_t subUnit = won <= 7 ? int64_t(timeAlignment_[won + 1]) * ts : step;
    count = subUnit > 0 ? major / subUnit : 0;
  }
  // Tries to thin dense marks to about ten with a divisor that leaves no remainder, so they still
  // fall on whole units. 60 gives k = 6 and 10 marks; 23 fails with 2 and 3 and ends at 1, which
  // leaves it as it is. Counts from 11 to 19 give k = 1 and are not thinned.
  if (count >= 11) {
    const int k = int(std::floor(float(count) / 10.0f));
    if (k >= 2) {
      for (int divisor : {k, k + 1, k - 1})
        if (divisor > 0 && count % divisor == 0) {
          count /= divisor;
          break;
        }
    }
  }
  out.major = major;
  out.subIncrements = int32_t(count);
  out.pixels = float(timeValueToPixels(major));
  return out;
}

void TimelineController::calculateRulerLayout(double from, double to, bool) {
  if (!timeline_ || !ruler_) return;
  const double total = timeValueToPixels(timeline_->GetDuration().value);
  const RulerIncrements inc = rulerIncrements();
  const double perIncrement = timeValueToPixels(inc.major);
  UI::Rect frame(0, scrollView_->bounds().size.height - rulerHeight_, total, rulerHeight_);
  int64_t startTime = 0;
  double startPixel = 0;
  // The ruler covers the window, not the whole timeline, so it starts from the last major mark at
  // or before the window's left edge. With marks 120 pixels and 1200 ticks apart and a window from
  // 200, n is 1, the start time 1200 and the start pixel 120 - 200 = -80, just left of the ruler's
  // frame.
  if (from > 0 && perIncrement > 0) {
    const double n = std::floor(from / perIncrement);
    frame.origin.x = from;
    frame.size.width = total - from;
    startTime = int64_t(double(inc.major) * n);
    startPixel = perIncrement * n - from;
  }
  if (frame.origin.x + frame.size.width > to) frame.size.width = std::min(total, to) - frame.origin.x;
  ruler_->resizeWithFrame(frame, inc.major, inc.pixels, inc.subIncrements, startTime, startPixel);
}

// --- Scrolling and the current time.

Time TimelineController::timeUnderPlayhead() const {
  auto& globals = KivGlobals::sharedGlobals();
  // The line stands at the centre, one inset right of the offset: an offset of -340 with an inset
  // of 400 is 60 pixels, or 600 ticks at zoom 1. Truncating gives the frame the line is in, not
  // the nearest one.
  const float p = float(scrollView_->contentOffset().x + contentInset_);
  return Time::TruncateToStep(Time(pixelsToTimeValue(p), globals.timeScale()), globals.timeStep());
}

void TimelineController::placePlayheadOnCurrentTime() {
  if (!scrollView_) return;
  auto& globals = KivGlobals::sharedGlobals();
  const Time now = globals.currentTime();
  // Half a tick into the time, so that reading the line back truncates onto it.
  const double x = timeValueToPixels(now.value) + timeValueToPixels(1) / 2 - contentInset_;
  scrollView_->setContentOffset(UI::Point(x, scrollView_->contentOffset().y), false);
  calculateTimelineLayout(false);
  takeTimeUnderPlayhead();
}

// Names itself as the sender, by which observeCurrentTime knows the change as its own and does not
// scroll in answer.
void TimelineController::takeTimeUnderPlayhead() {
  auto& globals = KivGlobals::sharedGlobals();
  const Time t = timeUnderPlayhead();
  if (t.value != globals.currentTime().value || t.timescale != globals.currentTime().timescale)
    globals.setCurrentTime(t, this);
}

// Unlike takeTimeUnderPlayhead, this also sends an unchanged time once scrubbing is over, so
// observers get an update with the scrubbing flag off.
void TimelineController::triggerCurrentTimeUpdate() {
  auto& globals = KivGlobals::sharedGlobals();
  const Time t = timeUnderPlayhead();
  if (t.value != globals.currentTime().value || t.timescale != globals.currentTime().timescale ||
      !globals.isScrubbing())
    globals.setCurrentTime(t, this);
}

void TimelineController::stopScrubbing() {
  // Setting the present offset again without animation ends the glide where it is.
  if (scrollView_ && scrollView_->isDecelerating()) scrollView_->setContentOffset(scrollView_->contentOffset(), false);
}

// One step of the automatic scroll during a clip drag. It cancels the timer when nothing is
// dragged any more, and stops moving once time 0 has reached the line.
void TimelineController::scrollLeft() {
  if (!KivGlobals::sharedGlobals().dragView) return cancelScrollTimer();
  const UI::Point offset = scrollView_->contentOffset();
  if (offset.x > -scrollView_->contentInset().left)
    scrollView_->setContentOffset(UI::Point(offset.x - scrollAmount_, offset.y), false);
}

void TimelineController::scrollRight() {
  if (!KivGlobals::sharedGlobals().dragView) return cancelScrollTimer();
  const UI::Point offset = scrollView_->contentOffset();
  // The timeline's end is at the line when the offset is the content width less one inset: 6000
  // wide with an inset of 400 gives 5600.
  if (offset.x < scrollView_->contentSize().width - scrollView_->contentInset().left)
    scrollView_->setContentOffset(UI::Point(offset.x + scrollAmount_, offset.y), false);
}

void TimelineController::cancelScrollTimer() {
  if (!scrollTimer_) return;
  scrollTimer_->Invalidate();
  scrollTimer_.reset();
}

void TimelineController::searchlightUpdate() const {
  if (auto story = std::dynamic_pointer_cast<Editor::IStorylineController>(parentViewController()))
    story->searchlightUpdate();
}

void TimelineController::scrollViewWillBeginZooming(UI::UIScrollView& scrollView, UI::UIView*) {
  auto& globals = KivGlobals::sharedGlobals();
  if (globals.isPrecisionEditor)
    if (auto editor = Editor::CurrentEditor()) editor->hidePrecisionTrimmer();
  // The handle frames were computed for the old zoom, so they stay hidden until
  // scrollViewDidEndZooming places them again.
  trimHandleHead_->setHidden(true);
  trimHandleTail_->setHidden(true);
  // Marks a zoom made by the fingers, as opposed to one set by code; scrollViewDidEndZooming lets
  // the time follow the line just for the first kind.
  if (scrollView.pinchGestureRecognizer() && scrollView.pinchGestureRecognizer()->state() == State::Began)
    globals.isTimelineZooming = true;
}

void TimelineController::scrollViewDidZoom(UI::UIScrollView& scrollView) {
  scrollView.setContentOffset(UI::Point(scrollView.contentOffset().x, 0), false);
  resetDrawnArea();
  calculateTimelineLayout(false);
  searchlightUpdate();
}

void TimelineController::scrollViewDidEndZooming(UI::UIScrollView& scrollView, UI::UIView*, double) {
  scrollView.setContentOffset(UI::Point(scrollView.contentOffset().x, 0), false);
  auto& globals = KivGlobals::sharedGlobals();
  const bool pinched = globals.isTimelineZooming;
  globals.isTimelineZooming = false;
  resetDrawnArea();
  calculateTimelineLayout(false);
  // A pinch zooms about the fingers and leaves the line on another frame: the time follows it.
  if (pinched) takeTimeUnderPlayhead();
  refreshTrimHandles();
  searchlightUpdate();
}

void TimelineController::scrollViewWillBeginDragging(UI::UIScrollView&) {
  auto& globals = KivGlobals::sharedGlobals();
  auto editor = Editor::CurrentEditor();
  if (editor) {
    editor->dismissTextEditing(true);
    editor->closeAlbum(true);
    editor->switchToTimelinePlayer();
  }
  globals.setIsScrubbing(true);
  SetPlayerScrubbing(true);
  if (editor && globals.isPrecisionEditor) editor->hidePrecisionTrimmer();
}

void TimelineController::scrollViewDidScroll(UI::UIScrollView& scrollView) {
  // Offsets set by a head trim are not a scroll by the user, so no layout or time update follows
  // from them here.
  if (isTrimming_) return;
  if (scrollView.contentOffset().y != 0) scrollView.setContentOffset(UI::Point(scrollView.contentOffset().x, 0), false);
  if (scrollView.isZooming() || scrollView.isZoomBouncing()) return;
  calculateTimelineLayout(false);
  // The time follows the finger and its glide, not offsets set by code. Otherwise the scroll made
  // by observeCurrentTime would answer the time it received with a truncated one.
  if (scrollView.isDragging() || scrollView.isDecelerating()) triggerCurrentTimeUpdate();
  searchlightUpdate();
}

void TimelineController::scrollViewDidEndDragging(UI::UIScrollView&, bool decelerate) {
  // A glide after the finger lifts still counts as scrubbing; scrollViewDidEndDecelerating then
  // does the closing steps.
  KivGlobals::sharedGlobals().setIsScrubbing(decelerate);
  if (decelerate) return;
  SetPlayerScrubbing(false);
  triggerCurrentTimeUpdate();
  Shell::PlaceTipsAgainLater();
}

void TimelineController::scrollViewDidEndDecelerating(UI::UIScrollView&) {
  KivGlobals::sharedGlobals().setIsScrubbing(false);
  SetPlayerScrubbing(false);
  // Has to follow the clearing of the flag, which makes the final time go out even if it has not
  // changed.
  triggerCurrentTimeUpdate();
  Shell::PlaceTipsAgainLater();
}

void TimelineController::scrollViewDidEndScrollingAnimation(UI::UIScrollView&) { Shell::PlaceTipsAgainLater(); }

void TimelineController::observeCurrentTime(const void* sender) {
  if (sender == this || !scrollView_) return;
  auto& globals = KivGlobals::sharedGlobals();
  auto editor = Editor::CurrentEditor();
  if (auto composition = editor ? editor->compositionController() : nullptr; composition && composition->isFullscreen())
    return;
  const double x = timeValueToPixels(globals.currentTime().value) - contentInset_;
  // A move of more than 1000 pixels jumps instead of animating, and so does one during playback.
  // timeAnimated_ is cleared by a timeline update and set again below, so it makes one move jump.
  const bool animated = timeAnimated_ && !globals.isPlaying() && !globals.isPrecisionEditorNotAnimated &&
                        std::abs(x - scrollView_->contentOffset().x) <= kFollowAnimationLimit;
  scrollView_->setContentOffset(UI::Point(x, scrollView_->contentOffset().y), animated);
  timeAnimated_ = true;
  updateVoiceoverIndicator();
  // An animated move tells its end; a move at once is in place now.
  if (!animated) Shell::PlaceTipsAgainLater();
}

// --- Observers.

void TimelineController::observeUpdateTimeline(const void*) {
  if (!isViewLoaded()) return;
  auto& globals = KivGlobals::sharedGlobals();
  const int type = globals.updateType();
  if (type == Shell::KivUpdateTypeTimecode) {
    setTimeAlignment(globals.timeScale());
    resetDrawnArea();
  }
  if (type != Shell::KivUpdateTypeAppearance) {
    // The limits depend on the duration, which a trim changes step by step; following it would
    // rescale the timeline under the finger.
    if (!isTrimming_) calculateZoomLimits();
    doLayoutAnchored(false, 0, true);
    if (!isTrimming_) adjustZoomToLimits();
    refreshTrimHandles();
    timeAnimated_ = false;
    return;
  }
  // An appearance change moves nothing, so the tiles update in place without a layout. With no
  // clip given, all of them do.
  const auto& clip = globals.updateClip();
  for (const auto& track : allTracks())
    for (const auto& sub : track->view()->subviews())
      if (auto tile = std::dynamic_pointer_cast<ClipView>(sub); tile && (!clip || tile->clip() == clip))
        tile->updateClip();
}

void TimelineController::placeHandles() {
  auto& globals = KivGlobals::sharedGlobals();
  const auto& clip = globals.selectedClip();
  const auto track = clip && timeline_ ? timeline_->GetTrackForClip(clip.get()) : nullptr;
  if (!track) {
    if (!globals.isPrecisionEditor) {
      trimHandleHead_->setHidden(true);
      trimHandleTail_->setHidden(true);
    }
    return;
  }
  double y = 0;
  if (track->GetTrackType() == TimelineModel::ttPrimaryVideo) {
    y = videoTrackViewController_->view()->frame().origin.y;
  } else if (track->GetTrackType() == TimelineModel::ttBackgroundAudio) {
    const int index = timeline_->GetTrackIndexOfType(TimelineModel::ttBackgroundAudio, track.get());
    if (index >= 0 && index < int(audioTrackViewControllers_.size()))
      y = audioTrackViewControllers_[index]->view()->frame().origin.y;
  }
  // The handle reaches from the top of the clip's row to the bottom of the ruler, so it is shorter
  // on a lower row.
  handleSize_.height = ruler_->frame().MaxY() - y;
  const double w = handleSize_.width, h = handleSize_.height;
  const int64_t start = clip->GetStartTime().value, end = start + clip->GetDuration().value;
  // Centred on the clip's edge: a width of 44 and an edge at 300 pixels put the frame at 278.
  trimHandleHead_->setFrame(UI::Rect(std::floor(timeValueToPixels(start) - w / 2), y, w, h));
  // The last two arguments are the edge, 0 for head and 1 for tail, and the direction, 0 for left
  // and 1 for right. Zero ticks mean that the edge cannot move that way.
  trimHandleHead_->setHasRightMeat(HasTime(track->CanTrimClip(clip, 0, 1)));
  trimHandleHead_->setHasLeftMeat(HasTime(track->CanTrimClip(clip, 0, 0)));
  trimHandleTail_->setFrame(UI::Rect(std::floor(timeValueToPixels(end) - w / 2), y, w, h));
  trimHandleTail_->setHasRightMeat(HasTime(track->CanTrimClip(clip, 1, 1)));
  trimHandleTail_->setHasLeftMeat(HasTime(track->CanTrimClip(clip, 1, 0)));
}

void TimelineController::observeSelectedClip(const void*) {
  if (!isViewLoaded()) return;
  auto& globals = KivGlobals::sharedGlobals();
  for (const auto& track : allTracks())
    for (const auto& sub : track->view()->subviews())
      if (auto tile = std::dynamic_pointer_cast<ClipView>(sub);
          tile && tile->clip() && (tile->clip() == globals.lastSelectedClip() || tile->clip() == globals.selectedClip()))
        tile->updateClip();
  const auto& clip = globals.selectedClip();
  if (!clip || !timeline_ || !timeline_->GetTrackForClip(clip.get())) return placeHandles();
  // The handles are placed before they are shown, so they do not appear at the former clip. Adding
  // them again below brings them in front of the rows.
  placeHandles();
  for (const auto& handle : {trimHandleHead_, trimHandleTail_}) {
    scrollView_->addSubview(handle);
    handle->setHidden(globals.isPrecisionEditor && !handle->isPrecision());
  }
}

void TimelineController::observePrecisionTrimmerClips(const void*) {
  if (!isViewLoaded()) return;
  for (const auto& sub : videoTrackViewController_->view()->subviews())
    if (auto tile = std::dynamic_pointer_cast<ClipView>(sub)) tile->updateClip();
}

void TimelineController::refreshTrimHandles() {
  auto& globals = KivGlobals::sharedGlobals();
  if (globals.isPrecisionEditor || !trimHandleHead_ || !ruler_) return;
  if (!globals.selectedClip() || !globals.selectedTrack()) {
    trimHandleHead_->setHidden(true);
    trimHandleTail_->setHidden(true);
    return;
  }
  // Brings back the normal width, which the precision editor may have left at 261.
  handleSize_.width = 44;
  placeHandles();
  // placeHandles has just hidden the handles of a clip without a track; going on would show them
  // at their old place.
  if (!timeline_ || !timeline_->GetTrackForClip(globals.selectedClip().get())) return;
  trimHandleHead_->setHidden(false);
  trimHandleTail_->setHidden(false);
}

// --- Voice-over marker and precision trimmer.

void TimelineController::updateVoiceoverIndicator() {
  auto& globals = KivGlobals::sharedGlobals();
  if (!voiceoverIndicator_) return;
  if (!globals.isVoiceoverVisible) return voiceoverIndicator_->setHidden(true);
  const double x = std::floor(timeValueToPixels(voiceoverStartPosition_) + 0.5);
  const double height = voiceoverIndicatorHeight_;
  const double y = ruler_->frame().MaxY() - height;
  // An unfrozen marker grows with the current time; a frozen one ends at the stored stop. A start
  // of 600 and a current time of 1500 at zoom 1 give x 60 and width 90. A time before the start
  // gives width 0, not a negative one.
  const int64_t span = voiceoverIsFrozen_ ? voiceoverStopPosition_ - voiceoverStartPosition_
                                          : globals.currentTime().value - voiceoverStartPosition_;
  const double width = std::max(0.0, std::floor(timeValueToPixels(span) + 0.5));
  voiceoverIndicator_->setFrame(UI::Rect(x, y, width, height));
  voiceoverIndicator_->setNeedsDisplay();
  voiceoverIndicator_->setHidden(false);
}

void TimelineController::enableVoiceover(bool) {
  voiceoverStartPosition_ = KivGlobals::sharedGlobals().currentTime().value;
  updateVoiceoverIndicator();
  voiceoverIsFrozen_ = false;
}

void TimelineController::setVoiceoverFreeze(bool freeze) {
  if (voiceoverIndicator_) voiceoverIndicator_->setIsFrozen(freeze);
  // Has to change before the update, which chooses the marker's end by it.
  voiceoverIsFrozen_ = freeze;
  updateVoiceoverIndicator();
}

void TimelineController::setVoiceoverStartTime(Time start, Time stop) {
  voiceoverStartPosition_ = start.value;
  voiceoverStopPosition_ = stop.value;
  updateVoiceoverIndicator();
}

void TimelineController::enablePrecisionTrimmer(bool enable) {
  handleSize_.width = KivGlobals::sharedGlobals().isPrecisionEditor ? 261 : 44;
  if (enable) {
    trimHandleHead_->setHidden(true);
    trimHandleTail_->setHidden(true);
    scrollView_->setScrollEnabled(false);
  } else {
    scrollView_->setScrollEnabled(true);
    trimHandleHead_->setHidden(false);
    trimHandleTail_->setHidden(false);
    for (const auto& sub : videoTrackViewController_->view()->subviews())
      if (auto tile = std::dynamic_pointer_cast<ClipView>(sub)) tile->updateClip();
  }
  // Does nothing while the globals say the precision editor is on, so hidden handles stay hidden.
  // With that flag off it places them, or hides them again if no clip is selected.
  refreshTrimHandles();
}

// --- Rows.

int TimelineController::getTrackCount() const { return getTrackCountForType(0) + getTrackCountForType(1); }

int TimelineController::getTrackCountForType(int type) const {
  return timeline_ ? timeline_->GetTrackCountOfType(TimelineModel::TrackType(type)) : 0;
}

// A row outside 1 to 3 counts as video, so this does not tell whether the row exists.
int TimelineController::getTrackType(int row) const { return row >= 1 && row <= 3 ? 1 : 0; }

std::shared_ptr<TrackViewController> TimelineController::getTrackViewController(int row) const {
  if (row == 0) return videoTrackViewController_;
  if (row >= 1 && row <= 3 && row - 1 < int(audioTrackViewControllers_.size())) return audioTrackViewControllers_[row - 1];
  return nullptr;
}

UI::Rect TimelineController::getTrackRect(int row) const {
  const auto track = getTrackViewController(row);
  return track && track->isViewLoaded() ? track->view()->frame() : UI::Rect();
}

// Returns true for an audio row and false otherwise, even for the video row, whose type and index
// are still filled in. The index counts the video row, so the first audio row is 1. A point on no
// row leaves both outputs untouched.
bool TimelineController::getTrackInfoForLocation(UI::Point point, int& trackType, int16_t& trackIndex) const {
  const auto within = [&](const UI::Rect& r, double below) {
    return point.y >= r.origin.y && point.y < r.origin.y + r.size.height + below;
  };
  const auto video = videoTrackViewController_->view();
  if (within(UI::Rect(0, video->frame().origin.y, 1, video->bounds().size.height), gapBetweenTracks_)) {
    trackType = 0;
    trackIndex = 0;
    return false;
  }
  for (size_t i = 0; i < audioTrackViewControllers_.size(); ++i) {
    const bool last = i + 1 == audioTrackViewControllers_.size();
    // The last audio row also takes points on the ruler below it.
    if (within(audioTrackViewControllers_[i]->view()->frame(), gapBetweenTracks_ + (last ? rulerHeight_ : 0))) {
      trackType = 1;
      trackIndex = int16_t(i + 1);
      return true;
    }
  }
  return false;
}

std::shared_ptr<ClipView> TimelineController::getClipViewAtPoint(UI::Point point) const {
  for (int row = 0; row < getTrackCount(); ++row) {
    const UI::Rect r = getTrackRect(row);
    // The lower edge counts, so a point on the line between two touching rows goes to the upper
    // one, which is tried first.
    if (point.y < r.MinY() || point.y > r.MaxY()) continue;
    const auto track = getTrackViewController(row);
    if (!track) return nullptr;
    return track->getClipViewAtPoint(track->view()->convertPointFromView(point, scrollView_.get()));
  }
  return nullptr;
}

UI::Rect TimelineController::getClipRect(int index) const {
  UI::Rect r = videoTrackViewController_ ? videoTrackViewController_->getClipRect(index) : UI::Rect();
  // Turns content pixels into visible ones: a clip at 1000 with the content scrolled by 900 is at
  // 100.
  r.origin.x -= scrollView_->contentOffset().x;
  if (isTrimming_) r.origin.x -= trimStartScrollViewOffset_.x;
  return r;
}

void TimelineController::animateClipDelete(const ClipPtr& clip) {
  // The clip must still be on its track at this point, as its row is found through it; once it is
  // removed, nothing is animated.
  const auto track = clip && timeline_ ? timeline_->GetTrackForClip(clip.get()) : nullptr;
  if (!track) return;
  if (track->GetTrackType() == TimelineModel::ttPrimaryVideo) return videoTrackViewController_->animateClipDelete(clip);
  for (const auto& audio : audioTrackViewControllers_)
    if (audio->getTrack() == track) audio->animateClipDelete(clip);
}

// --- Taps.

void TimelineController::handleSingleTap(UI::UIGestureRecognizer& gesture) {
  if (auto tile = getClipViewAtPoint(gesture.locationInView(scrollView_.get()))) return tile->handleSingleTap(gesture);
  if (auto story = std::dynamic_pointer_cast<StorylineController>(parentViewController())) story->handleSingleTap(gesture);
}

void TimelineController::handleDoubleTap(UI::UIGestureRecognizer& gesture) {
  if (auto tile = getClipViewAtPoint(gesture.locationInView(scrollView_.get()))) return tile->handleDoubleTap(gesture);
  if (auto story = std::dynamic_pointer_cast<StorylineController>(parentViewController())) story->handleDoubleTap(gesture);
}

void TimelineController::handleTripleTap(UI::UIGestureRecognizer& gesture) {
  if (auto tile = getClipViewAtPoint(gesture.locationInView(scrollView_.get()))) tile->handleTripleTap(gesture);
}

void TimelineController::handleLongPress(UI::UIGestureRecognizer& gesture) {
  // The tile is chosen once, at the start, and gets the rest of the gesture wherever the finger
  // goes. A look-up at each event could hand the drag to another tile.
  if (gesture.state() == State::Began) dragClipView_ = getClipViewAtPoint(gesture.locationInView(scrollView_.get()));
  if (dragClipView_) dragClipView_->handleLongPress(gesture);
  if (gesture.state() == State::Ended || gesture.state() == State::Cancelled) dragClipView_.reset();
}

// --- Trimming.

void TimelineController::trimHead(UI::UIGestureRecognizer& gesture) { trim(gesture, true); }
void TimelineController::trimTail(UI::UIGestureRecognizer& gesture) { trim(gesture, false); }

// Handles both edges over the whole gesture. The first event stores the clip, its track, the
// allowances and the scroll offset; moves apply a live trim; the end commits it, and a cancel puts
// the model back.
void TimelineController::trim(UI::UIGestureRecognizer& gesture, bool head) {
  auto& globals = KivGlobals::sharedGlobals();
  const int32_t P = head ? 0 : 1;
  const auto state = gesture.state();
  if (!isTrimming_) {
    if (state != State::Began || globals.isDragging || !globals.selectedClip() || !timeline_) return;
    const auto track = timeline_->GetTrackForClip(globals.selectedClip().get());
    // A clip on no track has nothing to trim against.
    if (!track) return;
    auto editor = Editor::CurrentEditor();
    if (editor) {
      editor->closeAlbum(true);
      editor->dismissTextEditing(true);
      editor->switchToTimelinePlayer();
    }
    isTrimming_ = true;
    globals.isDragging = true;
    searchlightUpdate();
    trimClip_ = globals.selectedClip();
    trimTrack_ = track;
    trimTrackViewController_ = videoTrackViewController_->getTrack() == track ? videoTrackViewController_ : nullptr;
    for (const auto& audio : audioTrackViewControllers_)
      if (!trimTrackViewController_ && audio->getTrack() == track) trimTrackViewController_ = audio;
    // Keeps the live steps out of the archive. The call that lifts this comes at the end, just
    // before the transaction.
    trimTrack_->SuspendArchiveWrites(true);
    trimOrigStart_ = trimClip_->GetStartTime();
    trimOrigDuration_ = trimClip_->GetDuration();
    if (editor) {
      if (const auto source = TrimPlayerSourceFor(trimClip_, trimTrack_, head))
        editor->switchToTrimPlayer(source->media, source->speed, source->seekTo);
    }
    // Ticks by which the edge may move left and right, read before the first live step. They hold
    // for the whole gesture because amounts are counted from the original edge.
    leftTrimAmount_ = trimTrack_->CanTrimClip(trimClip_, P, 0).value;
    rightTrimAmount_ = trimTrack_->CanTrimClip(trimClip_, P, 1).value;
    trimOrigClipRect_ = UI::Rect();
    if (trimTrackViewController_) {
      const UI::Rect r = trimTrackViewController_->getClipRect(trimTrack_->GetClipIndex(trimClip_.get()));
      const UI::Point origin = trimTrackViewController_->view()->convertPointToView(r.origin, scrollView_.get());
      trimOrigClipRect_ = UI::Rect(origin.x, origin.y, r.size.width, r.size.height);
    }
    trimAmountView_ = std::make_shared<UI::UIView>();
    trimAmountView_->setBackgroundColor(UI::Color{1.0, 0.5, 0.0, 0.5});
    trimAmountView_->setUserInteractionEnabled(false);
    scrollView_->addSubview(trimAmountView_);
    (head ? trimHandleHead_ : trimHandleTail_)->setAlpha(1.0);
    (head ? trimHandleTail_ : trimHandleHead_)->setAlpha(0);
    trimStartLocation_ = gesture.locationInView(scrollView_.get());
    trimLastAmount_ = 0;
    // 2 means no direction yet; with an amount of 0 it lets a first event without movement pass
    // without touching the model.
    trimLastDirection_ = 2;
    trimStartScrollViewOffset_ = scrollView_->contentOffset();
  }
  const int32_t ts = globals.timeScale();
  const auto opposite = [](int32_t direction) { return direction == 0 ? 1 : 0; };
  const bool audioTrack = trimTrack_->IsAudioTrack();
  const bool transition = trimClip_->GetAssetType() == LibraryModel::atVTransition;

  if (state == State::Began || state == State::Changed) {
    // The finger's travel on screen. Its content position also shifts when a head trim scrolls, so
    // the scroll since the start is taken out: 30 right on screen with the content scrolled by -30
    // reads as 0 - (-30) = 30.
    const double d = gesture.locationInView(scrollView_.get()).x -
                     (scrollView_->contentOffset().x - trimStartScrollViewOffset_.x) - trimStartLocation_.x;
    const int32_t D = d >= 0 ? 1 : 0;
    // The amount is rounded to whole frames and then cut to the allowance; the sign lives in D.
    // With steps of 25 at zoom 1, 52.9 pixels become 52, then 520 ticks, then 525.
    int64_t A = Time::RoundToStep(Time(pixelsToTimeValue(double(std::abs(int64_t(d)))), ts), globals.timeStep()).value;
    const double limit = d < 0 ? leftTrimAmount_ : rightTrimAmount_;
    if (double(A) > limit) A = int64_t(limit);
    if (head && !audioTrack) {
      // Off the audio tracks a head trim moves the content with the finger: an edge dragged 40
      // pixels right lowers the offset by 40, or by 20 for a transition. Counting from the
      // starting offset keeps the steps from adding up.
      double s = timeValueToPixels(A) * (d < 0 ? -1 : 1);
      if (transition) s /= 2;
      scrollView_->setContentOffset(UI::Point(trimStartScrollViewOffset_.x - s, trimStartScrollViewOffset_.y), false);
    }
    if (A == trimLastAmount_ && (D == trimLastDirection_ || trimLastDirection_ == 2)) return;
    // Takes the last live step back before making the new one, so an amount counts from the
    // original edge. Going from 200 to 260 ticks right means 200 left, then 260 right.
    trimTrack_->TrimClip(trimClip_, P, opposite(trimLastDirection_), Time(trimLastAmount_, ts));
    trimTrack_->TrimClip(trimClip_, P, D, Time(A, ts));
    trimLastDirection_ = D;
    trimLastAmount_ = A;
    const Time start = trimClip_->GetStartTime();
    globals.postUpdateTimeline(this, head ? Shell::KivUpdateTypeTrimHead : Shell::KivUpdateTypeTrimTail, trimTrack_,
                               trimClip_, head ? start : start + trimClip_->GetDuration());
    if (auto editor = Editor::CurrentEditor()) editor->seekDuringTrim(TrimSeekTime(trimClip_, trimTrack_, head));
    const double width = timeValueToPixels(A);
    const bool longer = head ? d < 0 : d >= 0;
    const UI::Rect R = trimOrigClipRect_;
    // The bar covers the part gained or lost. For an original span of 100 to 300 and a width of
    // 40, a tail bar starts at 300 when longer and 260 when shorter, an audio head bar at 60 and
    // 100. Other heads are mirrored, 100 and 60, because the content was scrolled instead.
    double x = 0;
    if (!head)
      x = longer ? R.MaxX() : R.MaxX() - width;
    else if (audioTrack)
      x = longer ? R.MinX() - width : R.MinX();
    else
      x = longer ? R.MinX() : R.MinX() - width;
    trimAmountView_->setBackgroundColor(longer ? UI::Color{0.0, 0.8, 0.0, 0.5} : UI::Color{1.0, 0.5, 0.0, 0.5});
    trimAmountView_->setFrame(UI::Rect(x, R.origin.y, width, R.size.height));
    return;
  }
  if (state != State::Ended && state != State::Cancelled) return;
  if (trimAmountView_) trimAmountView_->removeFromSuperview();
  trimAmountView_.reset();
  // Takes back the scrolling of the head steps; audio and tail trims did not scroll.
  if (head && !audioTrack) scrollView_->setContentOffset(trimStartScrollViewOffset_, false);
  // The model returns to its original state in both outcomes. A finished trim is then recorded as
  // one whole change from that state, with archive writes on again.
  trimTrack_->TrimClip(trimClip_, P, opposite(trimLastDirection_), Time(trimLastAmount_, ts));
  trimTrack_->SuspendArchiveWrites(false);
  if (state == State::Ended) {
    timeline_->BeginTransaction("", globals.currentTime(), globals.selectedClip());
    trimTrack_->TrimClip(trimClip_, P, trimLastDirection_, Time(trimLastAmount_, ts));
    const Time start = trimClip_->GetStartTime();
    // A clip's end is exclusive, so a tail trim sends the last frame, one step earlier.
    globals.postUpdateTimeline(nullptr, head ? Shell::KivUpdateTypeClipStart : Shell::KivUpdateTypeClipEnd, trimTrack_,
                               trimClip_, head ? start : start + trimClip_->GetDuration() - globals.singleStepTime());
    if (!timeline_->CommitTransaction(globals.currentTime(), globals.selectedClip()))
      globals.tellWhyTheChangeWasNotSaved();
  } else {
    // The live steps posted trims the views drew; the model is back as it was, so they draw it again.
    globals.postUpdateTimeline(nullptr, Shell::KivUpdateTypeRefresh, trimTrack_, trimClip_, globals.currentTime());
  }
  isTrimming_ = false;
  globals.isDragging = false;
  // Dropping the references keeps a finished trim from holding on to a clip that is deleted later.
  trimClip_.reset();
  trimTrack_.reset();
  trimTrackViewController_.reset();
  if (auto editor = Editor::CurrentEditor()) editor->switchToTimelinePlayer();
  searchlightUpdate();
  trimHandleHead_->setAlpha(0.8);
  trimHandleTail_->setAlpha(0.8);
}

}  // namespace Story
