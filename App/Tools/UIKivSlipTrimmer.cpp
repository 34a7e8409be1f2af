// The thumbnail strip and the slip trimmer around it: geometry, the time mapping of the scroll
// position, the three time labels and the drag cycle with the editor's trim player.
#include "App/Tools/UIKivSlipTrimmer.h"

#include <algorithm>
#include <cmath>

#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"

namespace Tools {
namespace {

using TimelineModel::Time;

// Shows a media as a strip of thumbnails that slides behind a fixed window to choose the part a
// clip plays. The strip builds its image views in layout and fills them as pictures arrive. The
// trimmer's layout derives the factor between pixels and ticks, which then serves both to place
// the strip and to read a start back from the scroll position. A relay passes scroll events on: a
// drag switches the editor to its trim player, scrolling seeks and relabels, and the end reports
// before switching back. The chosen start is not written to the media here.
UI::Color C(int index) { return Shell::KivStyle::getKivColor(index).value_or(UI::Color::Clear()); }

Shell::KivGlobals& G() { return Shell::KivGlobals::sharedGlobals(); }
// Read from the globals on each call, so a changed timecode takes effect at the next layout or
// label update.
TimelineModel::Timecode CurrentTimecode() { return TimelineModel::Timecode(G().timeCode()); }

}  // namespace

// --- The strip.

UIKivMediaView::UIKivMediaView(const UI::Rect& frame) : UI::UIView(frame) {
  setBackgroundColor(C(20));
  setClipsToBounds(true);
}

void UIKivMediaView::setMedia(std::shared_ptr<TimelineModel::IMedia> media) {
  media_ = std::move(media);
  // Forgetting what was built forces a rebuild at the next layout, even when the same media is set
  // again.
  builtMedia_.reset();
  setNeedsLayout();
}

void UIKivMediaView::layoutSubviews() {
  UI::UIView::layoutSubviews();
  const double w = bounds().size.width, h = bounds().size.height;
  if (w == 0 || !media_) return;
  // The table lays its rows out again on every pass; the strip and its request stay unless the
  // media, the size or the timescale changed.
  auto& globals = G();
  const int32_t turns = media_->GetRotation();
  if (media_ == builtMedia_ && w == totalWidth_ && h == builtHeight_ && globals.timeScale() == builtTimeScale_ &&
      turns == builtTurns_)
    return;
  builtMedia_ = media_;
  builtHeight_ = h;
  builtTimeScale_ = globals.timeScale();
  builtTurns_ = turns;
  totalWidth_ = w;
  // The frames as the clip shows them: a quarter turn makes a wide picture tall.
  const double aspect = media_->GetDisplayAspectRatio();
  // An odd number of quarter turns swaps the sides: 16:9 becomes 0.5625, so a 40-high strip gets
  // icons 23 wide.
  const double ratio = turns % 2 != 0 && aspect > 0 ? 1 / aspect : aspect;
  iconWidth_ = std::ceil(h * ratio);
  // Rounding up covers the whole width: 500 over icons 72 wide gives 7, placed about 71.4 apart
  // with a slight overlap. An icon width that is not positive falls back to the largest count, so
  // there is no division by zero.
  const double count = iconWidth_ > 0 ? std::ceil(w / iconWidth_) : double(kMaxIcons);
  iconCount_ = int(std::clamp(count, 1.0, double(kMaxIcons)));
  iconDistance_ = w / iconCount_;

  const Time duration = media_->GetMaxDurationForTimecode(CurrentTimecode());
  // The first icon shows time 0 and the last one close to the end, so 7 icons make 6 intervals:
  // 6000 ticks give 1000 each. A single icon has no interval and takes 0.
  Time step(iconCount_ > 1 ? duration.value / (iconCount_ - 1) : 0, globals.timeScale());
  // Truncating keeps the icon times on whole steps, and the last one does not pass the duration.
  step = Time::TruncateToStep(step, globals.timeStep());

  for (const auto& view : imageViewArray_) view->removeFromSuperview();
  imageViewArray_.clear();
  imageTimeArray_.clear();
  for (int i = 0; i < iconCount_; ++i) {
    auto view = std::make_shared<UI::UIImageView>(UI::Rect(i * iconDistance_, 0, iconWidth_, h));
    view->setContentMode(UI::ContentMode::ScaleAspectFill);
    addSubview(view);
    imageViewArray_.push_back(view);
    imageTimeArray_.push_back(AV::Time(int64_t(i) * step.value, step.timescale));
  }

  if (requestID_ != 0) return;  // the request in flight fills the new views
  const auto& service = globals.piconWaveformManager();
  const auto asset = media_->GetAsset();
  if (!service || !asset) return;
  // The callback owns the strip, so it stays alive as long as the service keeps the callback. The
  // strip itself must already be held by a shared pointer here.
  auto self = std::static_pointer_cast<UIKivMediaView>(shared_from_this());
  requestID_ = service->requestPiconsForMedia(
      asset->GetURL(), asset, imageTimeArray_,
      [self](int32_t requestID, const AV::Time& time, const UI::UIImage& image) { self->deliver(requestID, time, image); });
}

// Finds the slots by time; the request number is not looked at. The loop runs on after a match
// because a very short media can give several slots the same time, and all of them take the
// picture. The answer for the last time frees the request number, so a later build can ask again.
void UIKivMediaView::deliver(int32_t, const AV::Time& time, const UI::UIImage& image) {
  const size_t last = imageTimeArray_.empty() ? 0 : imageTimeArray_.size() - 1;
  for (size_t i = 0; i < imageTimeArray_.size() && i < imageViewArray_.size(); ++i) {
    if (imageTimeArray_[i] != time) continue;
    // An empty picture ends the request as well: the next layout asks again.
    if (image) imageViewArray_[i]->setImage(image.Turned(builtTurns_));
    if (i == last) requestID_ = 0;
  }
}

// --- The trimmer.

class UIKivSlipTrimmer::Relay : public UI::UIScrollViewDelegate {
 public:
  explicit Relay(UIKivSlipTrimmer* owner) : owner_(owner) {}
  // Once detached the relay ignores events, so a scroll view that outlives the trimmer cannot call
  // into a destroyed object.
  void detach() { owner_ = nullptr; }
  void scrollViewWillBeginDragging(UI::UIScrollView&) override {
    if (owner_) owner_->scrollViewWillBeginDragging();
  }
  void scrollViewDidScroll(UI::UIScrollView&) override {
    if (owner_) owner_->scrollViewDidScroll();
  }
  void scrollViewDidEndDragging(UI::UIScrollView&, bool decelerate) override {
    if (owner_) owner_->scrollViewDidEndDragging(decelerate);
  }
  void scrollViewDidEndDecelerating(UI::UIScrollView&) override {
    if (owner_) owner_->scrollViewDidEndDecelerating();
  }

 private:
  UIKivSlipTrimmer* owner_;
};

std::shared_ptr<UIKivSlipTrimmer> UIKivSlipTrimmer::make(const UI::Rect& frame) {
  auto trimmer = std::make_shared<UIKivSlipTrimmer>(frame);
  // The constructor creates the parts, but they are added here, once the shared pointer that owns
  // the control exists.
  trimmer->addParts();
  return trimmer;
}

UIKivSlipTrimmer::UIKivSlipTrimmer(const UI::Rect& frame) : UI::UIControl(frame) { sharedInit(); }

UIKivSlipTrimmer::~UIKivSlipTrimmer() {
  relay_->detach();
  mediaScrollView_->setDelegate(nullptr);
}

void UIKivSlipTrimmer::sharedInit() {
  missingMediaView_ = std::make_shared<UI::UIImageView>(
      Shell::KivImage::imageNamed("missingMedia").Resizable(Graphics::EdgeInsets{}, Graphics::ResizingMode::Tile));
  mediaScrollView_ = std::make_shared<UI::UIScrollView>();
  // Without bouncing a drag stops at the insets, which are laid out as the earliest and the latest
  // start.
  mediaScrollView_->setBounces(false);
  mediaScrollView_->setShowsHorizontalScrollIndicator(false);
  mediaScrollView_->setShowsVerticalScrollIndicator(false);
  relay_ = std::make_shared<Relay>(this);
  mediaScrollView_->setDelegate(relay_);
  mediaView_ = std::make_shared<UIKivMediaView>();
  mediaScrollView_->addSubview(mediaView_);
  clipFrameView_ = std::make_shared<UI::UIImageView>(
      Shell::KivImage::imageNamed("sliptrim-frame").WithRenderingMode(Graphics::RenderingMode::Template));
  clipFrameView_->setTintColor(C(40));
  auto label = [] {
    auto made = Shell::UIKivPopLabel::make(UI::Rect(), 12, 39);
    made->setTextAlignment(UI::NSTextAlignment::Center);
    made->setBackgroundColor(C(46).WithAlpha(0.75));
    made->layer().setCornerRadius(2);
    return made;
  };
  beforeDurationLabel_ = label();
  duringDurationLabel_ = label();
  afterDurationLabel_ = label();
  setBackgroundColor(UI::Color::Clear());
  setClipsToBounds(true);
}

void UIKivSlipTrimmer::addParts() {
  // The first part's superview stands for all of them, so both the factory and each layout can
  // call this.
  if (missingMediaView_->superview()) return;
  // The order sets the stacking: the missing-media tiles show wherever the strip above them is
  // empty, and the frame and labels lie on top.
  addSubview(missingMediaView_);
  addSubview(mediaScrollView_);
  addSubview(clipFrameView_);
  addSubview(beforeDurationLabel_);
  addSubview(duringDurationLabel_);
  addSubview(afterDurationLabel_);
}

void UIKivSlipTrimmer::setClip(std::shared_ptr<TimelineModel::IClip> clip) {
  clip_ = std::move(clip);
  // Layout needs both the clip and the media, so whichever is set second asks for it.
  if (clip_ && media_) setNeedsLayout();
}

void UIKivSlipTrimmer::setMedia(std::shared_ptr<TimelineModel::IMedia> media) {
  media_ = std::move(media);
  if (clip_ && media_) setNeedsLayout();
}

void UIKivSlipTrimmer::layoutSubviews() {
  UI::UIControl::layoutSubviews();
  addParts();
  const double w = bounds().size.width, h = bounds().size.height;
  if (w == 0 || h == 0 || !clip_ || !media_) return;
  const auto mode = CurrentTimecode();
  // The window takes 68% of the width, in whole pixels: 320 gives 217.
  inputPixels_ = std::trunc(w * 0.68);
  mediaPixels_ = inputPixels_;
  const Time maxStart = clip_->GetMaxMediaStartTime(media_);
  inputDuration_ = clip_->GetDuration();
  // Pixels per tick inside the window: a clip of 2170 ticks across 217 pixels gives 0.1. An empty
  // clip makes this infinite, which the cap and the NaN check below absorb.
  const double s0 = inputPixels_ / double(inputDuration_.value);
  double speed = media_->GetSpeed();
  // Keeps the division below defined for a still; the very long strip that results is held by the
  // pixel cap.
  if (speed == 0) speed = 0.01;
  // Dividing by the speed puts the media's length on the clip's time scale, so window and strip
  // can share one factor.
  const Time scaled = Time::Divide(media_->GetMaxDurationForTimecode(mode), mode, speed);
  mediaPixels_ = std::min(double(scaled.value) * s0, kMaxMediaPixels);
  // Zero length times an infinite factor is NaN; the strip then just fills the window.
  if (std::isnan(mediaPixels_)) mediaPixels_ = inputPixels_;
  // The strip can travel as far as it is longer than the window: 600 - 217 = 383 pixels over a
  // latest start of 3830 gives 0.1. With a latest start of 0 the result is infinite or NaN; NaN
  // takes the minimum, and infinity is handled where the factor is used.
  pixelsPerTime_ = (mediaPixels_ - inputPixels_) / double(maxStart.value);
  if (std::isnan(pixelsPerTime_) || pixelsPerTime_ < kMinPixelsPerTime) pixelsPerTime_ = kMinPixelsPerTime;

  // A new media only: the strip itself sees size changes and turns, and a new build asks anew.
  if (mediaView_->media() != media_) mediaView_->setMedia(media_);
  // Four pixels wider than the input range on both sides, to leave room for the frame's border: at
  // width 320 it runs from 47.5 to 272.5.
  const UI::Rect window((w - inputPixels_) * 0.5 - 4, 6, inputPixels_ + 8, h - 6);
  clipFrameView_->setFrame(window);
  // A different tint shows that there is nothing to slip.
  clipFrameView_->setTintColor(C(maxStart.value >= 1 ? 40 : 43));
  missingMediaView_->setFrame(window);
  mediaScrollView_->setFrame(UI::Rect(bounds().origin.x, 8, w, h - 10));
  const double scrollHeight = h - 10;
  mediaScrollView_->setContentSize(UI::Size{mediaPixels_, scrollHeight});
  const double windowRight = window.origin.x + window.size.width;
  // The 4 added on both sides takes the border off again. At width 320 both insets are 51.5, so
  // the offset runs from -51.5 to 331.5 for a 600-pixel strip. That is the same 383 pixels the
  // factor was computed from; changing an inset alone would shift the start that is read back.
  mediaScrollView_->setContentInset(UI::EdgeInsets{0, window.origin.x + 4, 0, w - windowRight + 4});
  mediaView_->setFrame(UI::Rect(0, 0, mediaPixels_, scrollHeight));
  // The strip keeps its pictures unless the media, its size or the user's turn changed.
  mediaView_->setNeedsLayout();

  const double middleY = window.origin.y + window.size.height / 2 - 8;
  beforeDurationLabel_->setFrame(UI::Rect((window.origin.x - 50) * 0.5, middleY, 50, 16));
  duringDurationLabel_->setFrame(UI::Rect(window.origin.x + window.size.width / 2 - 25, middleY, 50, 16));
  afterDurationLabel_->setFrame(UI::Rect(windowRight + (w - windowRight - 50) * 0.5, middleY, 50, 16));
  updateLabelsFromMedia();
  // Comes last because it needs the factor, the insets and the content size set above.
  updateContentOffsetFromMedia();
}

Time UIKivSlipTrimmer::getStartTimeFromControl() const {
  auto& globals = G();
  // Adding the inset makes the leftmost position 0: an offset of 48.5 with an inset of 51.5 and
  // 0.1 pixels a tick reads as 1000. An infinite factor reads as 0.
  const double value = (mediaScrollView_->contentOffset().x + mediaScrollView_->contentInset().left) / pixelsPerTime_;
  // A hair over the truncation, so the far end reads as the latest start despite rounding.
  const double safe = std::isfinite(value) ? std::clamp(value + 1e-6, -9.0e18, 9.0e18) : 0.0;
  // The clamp before this keeps the value within 64 bits, where the conversion is defined. The
  // result is then cut to a whole step.
  return Time::TruncateToStep(Time(int64_t(safe), globals.timeScale()), globals.timeStep());
}

// Leaves the work to the next layout, which derives the scale, labels and offset afresh from the
// clip and media.
void UIKivSlipTrimmer::updateControlFromMedia() { setNeedsLayout(); }

void UIKivSlipTrimmer::updateLabelsFromMedia() {
  if (!clip_ || !media_) return;
  updateLabelsUsingStartTime(media_->GetStartTime());
}

void UIKivSlipTrimmer::updateLabelsUsingStartTime(Time start) {
  if (!clip_ || !media_) return;
  auto& globals = G();
  const auto mode = CurrentTimecode();
  const double speed = media_->GetSpeed();
  // A still uses one step of its media. Otherwise the played length times the speed gives the
  // media used: 1000 ticks at speed 2 take 2000.
  const Time during = speed == 0 ? Time(globals.timeStep(), globals.timeScale())
                                 : Time::Multiply(media_->GetDuration(), mode, speed);
  // What is left behind the window: 6000 in all, 2000 used and a start of 1000 leave 3000.
  // Rounding or a late start could push it below zero, so it is cut at 0.
  Time after = media_->GetMaxDurationForTimecode(mode) - during - start;
  if (after.value < 0) after.value = 0;
  beforeDurationLabel_->setText(Time::ToTimecodeString(start, mode, true));
  duringDurationLabel_->setText(Time::ToTimecodeString(during, mode, true));
  afterDurationLabel_->setText(Time::ToTimecodeString(after, mode, true));
}

void UIKivSlipTrimmer::updateContentOffsetFromMedia() {
  if (!clip_ || !media_) return;
  // The start's distance into the strip; a media that cannot slip (an infinite scale, a start of
  // 0) has its strip's start at the window, so the window shows the media it plays.
  double along = double(media_->GetStartTime().value) * pixelsPerTime_;
  if (!std::isfinite(along)) along = 0;
  // The inverse of reading the start: 1000 ticks at 0.1 less an inset of 51.5 gives 48.5. The left
  // end may be negative because of that inset.
  double x = std::clamp(along - mediaScrollView_->contentInset().left, -mediaPixels_, mediaPixels_);
  if (!std::isfinite(x)) x = 0;
  mediaScrollView_->setContentOffset(UI::Point{x, 0}, false);
}

void UIKivSlipTrimmer::scrollViewWillBeginDragging() {
  sendActionsForControlEvents(UI::UIControlEventTouchDown);
  if (auto editor = Editor::CurrentEditor(); editor && media_)
    editor->switchToTrimPlayer(media_, 1.0, media_->GetStartTime());
  // Set after the event and the player switch, so a scroll caused by either of them does not seek.
  isDragging_ = true;
}

void UIKivSlipTrimmer::scrollViewDidScroll() {
  const Time start = getStartTimeFromControl();
  // Scrolls set from code just refresh the labels; seeking is kept for the user's drag and the
  // glide after it.
  if (isDragging_) {
    if (auto editor = Editor::CurrentEditor()) editor->seekDuringTrim(start);
  }
  updateLabelsUsingStartTime(start);
}

void UIKivSlipTrimmer::scrollViewDidEndDragging(bool decelerate) {
  // A strip still gliding is finished by the deceleration callback instead, so one drag reports
  // its end once.
  if (!decelerate) finishDrag();
}

void UIKivSlipTrimmer::scrollViewDidEndDecelerating() { finishDrag(); }

void UIKivSlipTrimmer::finishDrag() {
  // Kept alive through the handlers, which may reload the table that holds this control.
  auto self = std::static_pointer_cast<UIKivSlipTrimmer>(shared_from_this());
  // The new value goes out before the touch end and before the timeline player returns, so
  // handlers can store the start first. The scroll position must still be the user's when they
  // read it.
  sendActionsForControlEvents(UI::UIControlEventValueChanged);
  sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  if (auto editor = Editor::CurrentEditor()) editor->switchToTimelinePlayer();
  isDragging_ = false;
}

}  // namespace Tools
