// The band behind a row of clip tiles.
#include "App/Story/TrackBgdView.h"

#include <cmath>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"

namespace Story {
namespace {

// Builds a band of one of three kinds, storyboard, video track or audio tracks, and keeps its
// subviews in place. The kind is stored first, build() then creates just the subviews it needs,
// and layoutSubviews places whichever exist, so a null pointer or an empty icon list means that
// the band lacks that part. Colours are held as palette indices and looked up here when applied;
// an index without a colour becomes clear.
UI::Color StyleColor(int index) { return Shell::KivStyle::getKivColor(index).value_or(UI::Color::Clear()); }

}  // namespace

// A rate of 29.97 is shown as 29.
std::string FrameRateText() {
  const double rate =
      TimelineModel::Time::GetFrameRate(TimelineModel::Timecode(Shell::KivGlobals::sharedGlobals().timeCode()));
  return Foundation::FormatLocalised(Foundation::LocalizedString("FPS"), int(std::trunc(rate)));
}

std::shared_ptr<TrackBgdView> TrackBgdView::initWithFrame(const UI::Rect& frame, int32_t trackType,
                                                          int32_t trackCount, bool isStoryboard) {
  auto view = std::make_shared<TrackBgdView>(Passkey{}, frame);
  view->trackType_ = trackType;
  view->trackCount_ = trackCount;
  view->isStoryboard_ = isStoryboard;
  view->build(frame);
  return view;
}

TrackBgdView::TrackBgdView(Passkey, const UI::Rect& frame) : UI::UIView(frame) {}

// Template rendering lets the tint replace the image's own colours. The tint is looked up once,
// here, so iconColor_ has to be final before the call.
std::shared_ptr<UI::UIImageView> TrackBgdView::tintedIcon(const std::string& name) const {
  auto icon = std::make_shared<UI::UIImageView>(
      Shell::KivImage::imageNamed(name).WithRenderingMode(Graphics::RenderingMode::Template));
  icon->setTintColor(StyleColor(iconColor_));
  return icon;
}

// Runs once, from the factory, after the kind is stored; another run would append to the icon
// array and add a second set of subviews.
void TrackBgdView::build(const UI::Rect& frame) {
  dropAreaVisible_ = false;
  UI::UIView::setAccessibilityIdentifier("TrackBackround");
  setAccessibilityValue();
  if (trackType_ != 0) {
    // Audio replaces the default palette indices before any icon is made, since tintedIcon reads
    // iconColor_.
    normalBackColor_ = 25;
    highlightBackColor_ = 26;
    iconColor_ = 27;
    normalBorderColor_ = 28;
    highlightBorderColor_ = 29;
    // A single audio row uses trackIcon_, sized from the band's height; several rows go to the
    // array, laid out by trackHeight_. A count of 0 gives no icon.
    if (trackCount_ == 1) {
      trackIcon_ = tintedIcon("tab-music");
      addSubview(trackIcon_);
    } else {
      for (int32_t i = 0; i < trackCount_; ++i) {
        trackIconArray_.push_back(tintedIcon("tab-music"));
        addSubview(trackIconArray_.back());
      }
    }
  } else if (isStoryboard_) {
    trackLabel_ = Shell::UIKivToolLabel::make(frame, 26, iconColor_);
    trackLabel_->setText(Foundation::LocalizedString("STORYBOARD"));
    addSubview(trackLabel_);
    dropAreaView_ = tintedIcon("editorDropHere");
    dropAreaView_->setAccessibilityIdentifier("DropHereSign");
    addSubview(dropAreaView_);
    dropAreaVisible_ = true;
  } else {
    trackLabel_ = Shell::UIKivToolLabel::make(frame, 14, iconColor_);
    trackLabel_->setText(FrameRateText());
    addSubview(trackLabel_);
    trackIcon_ = tintedIcon("tab-video");
    trackIcon_->setContentMode(UI::ContentMode::ScaleAspectFit);
    addSubview(trackIcon_);
  }
  highlight_ = false;
  layer().setMasksToBounds(true);
  layer().setCornerRadius(3);
  layer().setBorderWidth(1);
  applyColors();
}

void TrackBgdView::applyColors() {
  setBackgroundColor(StyleColor(highlight_ ? highlightBackColor_ : normalBackColor_));
  layer().setBorderColor(StyleColor(highlight_ ? highlightBorderColor_ : normalBorderColor_));
}

void TrackBgdView::setAccessibilityValue() {
  std::string value;
  if (isStoryboard_) value = Foundation::Format("Type=Storyboard;Highlight=%d", int(highlight_));
  else if (trackType_ != 0) value = Foundation::Format("Type=Audio;Count=%d;Highlight=%d", trackCount_, int(highlight_));
  else value = Foundation::Format("Type=Video;Highlight=%d", int(highlight_));
  UI::UIView::setAccessibilityValue(value);
}

void TrackBgdView::layoutSubviews() {
  const UI::Rect b = bounds();
  if (trackLabel_) trackLabel_->setFrame(UI::Rect(b.MinX() + 10, b.MinY(), b.Width() - 10, b.Height()));
  if (trackIcon_) {
    const double side = b.Height() / 2;
    // Centred in the band: a height of 40 gives a 20-point icon at y 10. The label then starts at
    // 10 + 20 + 8 = 38 and loses the full-width frame set above.
    trackIcon_->setFrame(UI::Rect(b.MinX() + 10, b.MidY() / 2, side, side));
    if (trackLabel_) trackLabel_->setFrame(UI::Rect(trackIcon_->frame().MaxX() + 8, b.MinY(), 60, b.Height()));
  }
  // Each music icon sits at the left of its own track row.
  const int32_t side = trackHeight_ / 2;
  // With a track height of 40 and a gap of 4 the icons are 20 points high at y 10, 54, 98 and so
  // on. Until the height is set it is 0 and the icons have no extent.
  int32_t y = trackHeight_ / 4;
  for (const auto& icon : trackIconArray_) {
    icon->setFrame(UI::Rect(b.MinX() + 10, y, side, side));
    y += trackHeight_ + trackGap_;
  }
  if (dropAreaView_) {
    const UI::Size size = dropAreaView_->image().PointSize();
    dropAreaView_->setFrame(
        UI::Rect(b.MidX() - size.width / 2, b.MidY() - size.height / 2, size.width, size.height));
  }
}

void TrackBgdView::setHighlight(bool highlight) {
  if (highlight == highlight_) return;
  highlight_ = highlight;
  applyColors();
}

void TrackBgdView::setDropAreaVisible(bool visible) {
  if (visible == dropAreaVisible_ || !dropAreaView_) return;
  dropAreaVisible_ = visible;
  // The animation block holds its own reference, so the sign stays alive even if the band goes
  // first.
  auto sign = dropAreaView_;
  if (visible) {
    UI::UIView::animateWithDuration(0.5, [sign] { sign->setAlpha(1); });
  } else {
    sign->setAlpha(0);
  }
}

void TrackBgdView::updateFPS() {
  // The storyboard's label holds its title, which the rate must not overwrite.
  if (trackType_ != 0 || isStoryboard_ || !trackLabel_) return;
  trackLabel_->setText(FrameRateText());
}

}  // namespace Story
