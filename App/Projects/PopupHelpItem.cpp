// A popup help bubble: building, placing, removing and its taps.
#include "App/Projects/PopupHelpItem.h"

#include <algorithm>
#include <cmath>

#include "App/Projects/HelpViewController.h"
#include "App/Projects/PopupHelpLayout.h"
#include "App/Projects/PopupHelpManager.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UITapGestureRecognizer.h"

namespace Projects {
namespace {

// Builds one help bubble with an optional bar pointing at an anchor, places it, fades it in and
// out and answers its taps. The views exist from showHelpItemInView until hideHelpItem, and their
// pointers are null outside that time, which the other methods check. Showing therefore comes
// before placing: setItemRect on a hidden item just records the anchor. Taps lead either to
// switching the help off or, through delayed calls on the main run loop, to opening a web page.
// Those calls are registered under the item's address, so hiding or destroying the item cancels
// them.
UI::Color C(int index) { return Shell::KivStyle::getKivColor(index).value_or(UI::Color::Clear()); }

bool SmallScreen() { return Shell::KivGlobals::sharedGlobals().isSmallScreen; }

void AddShadow(UI::UIView& view) {
  const bool small = SmallScreen();
  view.layer().setShadowColor(UI::Color::Black());
  view.layer().setShadowOpacity(0.8);
  view.layer().setShadowOffset(small ? UI::Size{2, 2} : UI::Size{6, 6});
  view.layer().setShadowRadius(small ? 1 : 2);
}

}  // namespace

std::shared_ptr<PopupHelpItem> PopupHelpItem::itemWithName(const std::string& name, const UI::Rect& rect, int origin,
                                                           uint64_t conditions, const std::string& moreLink) {
  // The item has to be owned by a shared_ptr, because the tap and the delayed calls take
  // weak_from_this, which would be empty otherwise.
  return std::make_shared<PopupHelpItem>(name, rect, origin, conditions, moreLink);
}

PopupHelpItem::PopupHelpItem(std::string name, const UI::Rect& rect, int origin, uint64_t conditions,
                             std::string moreLink)
    : name_(std::move(name)), relativeRect_(rect), origin_(origin), conditions_(conditions),
      moreLink_(std::move(moreLink)) {}

PopupHelpItem::~PopupHelpItem() {
  // The delayed calls would find their weak pointer empty, but they are registered under this
  // address, so they are taken out before the memory can go to another object.
  Dispatch::RunLoop::Main().CancelPerforms(this);
  // The root view shares ownership of the bubble and the bar, so they would stay on screen without
  // this.
  removeViews();
}

bool PopupHelpItem::isCloseBubble() const { return name_.find(kCloseMarker) != std::string::npos; }

// An item that is already shown must go through hideHelpItem first, because the view pointers are
// overwritten here without taking the earlier views out of the root view.
void PopupHelpItem::showHelpItemInView(const std::shared_ptr<UI::UIView>& rootView) {
  if (!rootView) return;
  visible_ = true;
  const bool small = SmallScreen();
  const bool close = isCloseBubble();
  // Close bubbles sit on their anchor and draw no bar.
  barRemoved_ = close;
  // barRemoved_ has just been set afresh, so an item whose bar was dropped during an earlier
  // showing gets a new one here.
  if (!barRemoved_) {
    popupArrow_ = std::make_shared<UI::UIView>();
    popupArrow_->setBackgroundColor(C(54));
    popupArrow_->setTag(kTag);
    AddShadow(*popupArrow_);
    rootView->addSubview(popupArrow_);
  }
  popupBackground_ = std::make_shared<UI::UIView>();
  popupBackground_->setBackgroundColor(UI::Color::Black());
  popupBackground_->setTag(kTag);
  popupBackground_->layer().setCornerRadius(3);
  AddShadow(*popupBackground_);
  rootView->addSubview(popupBackground_);

  // Two nested views are needed: this inner one clips its content to the rounded corners, and the
  // same clipping on the outer one would cut off its shadow.
  popupSubBackground_ = std::make_shared<UI::UIView>();
  popupSubBackground_->setBackgroundColor(UI::Color::Clear());
  popupSubBackground_->layer().setCornerRadius(3);
  popupSubBackground_->setClipsToBounds(true);
  popupBackground_->addSubview(popupSubBackground_);

  popupTextBackground_ = std::make_shared<UI::UIView>();
  popupTextBackground_->setBackgroundColor(C(close ? 53 : 52));
  popupTextBackground_->setTag(kTag);
  popupSubBackground_->addSubview(popupTextBackground_);

  const int fontSize = small ? 14 : 16;
  popupTextLabel_ = Shell::UIKivPopLabel::make(UI::Rect(), fontSize, 55);
  popupTextLabel_->setFont(Shell::KivStyle::getHelpFontWithSize(fontSize));
  // The item's name doubles as the localization key of its text.
  popupTextLabel_->setText(Foundation::LocalizedString(name_));
  popupTextLabel_->setNumberOfLines(6);
  popupTextLabel_->setTextAlignment(UI::NSTextAlignment::Center);
  popupTextBackground_->addSubview(popupTextLabel_);

  if (hasLink()) {
    popupMoreBackground_ = std::make_shared<UI::UIView>();
    popupMoreBackground_->setBackgroundColor(C(53));
    popupMoreBackground_->setTag(kTag);
    popupSubBackground_->addSubview(popupMoreBackground_);
    popupMoreImageView_ = std::make_shared<UI::UIImageView>(
        Shell::KivImage::imageNamed("video-play").WithRenderingMode(Graphics::RenderingMode::Template));
    popupMoreImageView_->setTintColor(C(55));
    popupMoreImageView_->setContentMode(UI::ContentMode::Center);
    popupMoreBackground_->addSubview(popupMoreImageView_);
  }
  // A bubble with neither a link nor the close marker gets no recognizer of its own.
  if (hasLink() || close) {
    auto tap = std::make_shared<UI::UITapGestureRecognizer>();
    // The item owns the view, the view the recognizer and the recognizer this action. A strong
    // pointer here would close that ring and the item would never be freed.
    std::weak_ptr<PopupHelpItem> weak = weak_from_this();
    tap->addAction([weak](UI::UIGestureRecognizer& recognizer) {
      if (auto self = weak.lock()) self->handleTap(recognizer);
    });
    popupSubBackground_->addGestureRecognizer(tap);
  }

  // The animation captures these copies and not the members, so it still has its views if the item
  // is hidden during the fade.
  auto bubble = popupBackground_;
  auto bar = popupArrow_;
  bubble->setAlpha(0);
  if (bar) bar->setAlpha(0);
  UI::UIView::animateWithDuration(kFadeSeconds, [bubble, bar] {
    bubble->setAlpha(1);
    if (bar) bar->setAlpha(1);
  });
}

// The origin numbers the nine points of a 3 by 3 grid on the anchor, row by row from the top left,
// and relativeRect_ is an offset from that point. Origin 5 gives column 2 and row 1, the middle of
// the right edge. For an anchor at (100, 200) sized 40 by 20 that is (140, 210), and an offset of
// (10, -5) puts the bubble at (150, 205). An origin outside 0 to 8 counts as the top left.
UI::Rect PopupHelpItem::preferredFrame(const UI::Rect& anchor) const {
  const bool valid = origin_ >= 0 && origin_ <= 8;
  const int column = valid ? origin_ % 3 : 0;
  const int row = valid ? origin_ / 3 : 0;
  const double ax = column == 0 ? anchor.MinX() : column == 1 ? anchor.MidX() : anchor.MaxX();
  const double ay = row == 0 ? anchor.MinY() : row == 1 ? anchor.MidY() : anchor.MaxY();
  return UI::Rect(relativeRect_.origin.x + ax, relativeRect_.origin.y + ay, relativeRect_.size.width,
                  relativeRect_.size.height);
}

UI::Size PopupHelpItem::fittedSize() const {
  if (!popupTextLabel_) return {};
  const bool small = SmallScreen();
  // The label's inset in the bubble, and the room kept around the text inside the label.
  const double inset = small ? 2 : 4;
  const double across = small ? 4 : 6, down = small ? 3 : 4;
  // The extra point is the gap that setItemRect leaves between the text and the link strip.
  const double strip = hasLink() ? kLinkStripWidth + 1 : 0;
  // Its row's width is the measure its text wraps at, within the screen class's bounds.
  const double measure = std::clamp(relativeRect_.size.width, small ? kMinMeasureSmall : kMinMeasure,
                                    small ? kMaxMeasureSmall : kMaxMeasure);
  // On a large screen without a link this is 2 * (4 + 6) = 20, so a measure of 200 leaves 180 for
  // the text. Text that then needs 100 by 18 makes a bubble of 120 by 34.
  const double chrome = 2 * (inset + across) + strip;
  const UI::Size text = popupTextLabel_->sizeThatFits(UI::Size{std::max(40.0, measure - chrome), 0});
  // A link strip holds its icon.
  const double height = std::max(text.height + 2 * (inset + down), hasLink() ? 30.0 : 0.0);
  // Rounding up keeps the label from ending up narrower than the text just measured, which could
  // wrap it onto another line.
  return UI::Size{std::ceil(text.width + 2 * (inset + across) + strip), std::ceil(height)};
}

void PopupHelpItem::setItemRect(const UI::Rect& anchor) {
  const UI::Rect row = preferredFrame(anchor);
  const UI::Size size = fittedSize();
  // The origin comes from the item's own row and the size from its text. Before the item is shown
  // there is no label to measure, so the row's size is used.
  setItemRect(anchor, UI::Rect(row.origin, size.width > 0 ? size : row.size));
}

void PopupHelpItem::setItemRect(const UI::Rect& anchor, const UI::Rect& b) {
  // The anchor is recorded even when there are no views to place.
  itemRect_ = anchor;
  if (!popupBackground_) return;
  const double w = b.size.width, h = b.size.height;
  popupBackground_->setFrame(b);
  popupSubBackground_->setFrame(UI::Rect(0, 0, w, h));
  popupTextBackground_->setFrame(UI::Rect(0, 0, w, h));
  if (popupMoreBackground_) {
    popupMoreBackground_->setFrame(UI::Rect(w - kLinkStripWidth, 0, kLinkStripWidth, h));
    popupMoreImageView_->setFrame(UI::Rect(2, 2, 26, std::max(0.0, h - 4)));
    // The text ground gives up the strip's width plus one point, and the label frame below is
    // taken from its bounds, so this has to come first.
    popupTextBackground_->setFrame(UI::Rect(0, 0, std::max(0.0, w - kLinkStripWidth - 1), h));
  }
  const double inset = SmallScreen() ? 2 : 4;
  UI::Rect label = popupTextBackground_->bounds().Inset(inset, inset);
  label.origin.y -= 2;
  popupTextLabel_->setFrame(label);

  if (!barRemoved_ && popupArrow_) {
    if (const auto bar = HelpBarRect(b, anchor)) {
      popupArrow_->setFrame(*bar);
    } else {
      // Over its anchor: no bar, also after later placements.
      barRemoved_ = true;
      popupArrow_->removeFromSuperview();
      popupArrow_.reset();
    }
  }
  // The bar is raised first and the bubble after it, so both end up above their siblings with the
  // bubble covering the bar where they meet.
  if (popupArrow_)
    if (auto parent = popupArrow_->superview()) parent->bringSubviewToFront(popupArrow_);
  if (auto parent = popupBackground_->superview()) parent->bringSubviewToFront(popupBackground_);
}

void PopupHelpItem::hideHelpItem() {
  visible_ = false;
  // A tapped link whose page has not opened yet is dropped with the item. The pending removal of
  // the spinner goes too, but the spinner leaves the screen inside the bubble.
  Dispatch::RunLoop::Main().CancelPerforms(this);
  // The views faded here go when the fade ends, even if the item is shown again meanwhile.
  auto bubble = std::move(popupBackground_);
  auto bar = std::move(popupArrow_);
  auto icon = std::move(popupMoreImageView_);
  popupSubBackground_.reset();
  popupTextBackground_.reset();
  popupTextLabel_.reset();
  popupMoreBackground_.reset();
  activity_.reset();
  if (!bubble && !bar) return;
  UI::UIView::animateWithDuration(
      kFadeSeconds,
      [bubble, bar, icon] {
        if (bubble) bubble->setAlpha(0);
        if (bar) bar->setAlpha(0);
        if (icon) icon->setAlpha(0);
      },
      [bubble, bar](bool) {
        if (bubble) bubble->removeFromSuperview();
        if (bar) bar->removeFromSuperview();
      });
}

void PopupHelpItem::removeViews() {
  if (popupBackground_) popupBackground_->removeFromSuperview();
  if (popupArrow_) popupArrow_->removeFromSuperview();
}

void PopupHelpItem::handleTap(UI::UIGestureRecognizer& recognizer) {
  if (recognizer.state() != UI::UIGestureRecognizerState::Ended) return;
  if (isCloseBubble()) {
    // The tap's action holds a strong pointer during this call, so the item stays alive to store
    // the setting even if the manager lets go of it here.
    if (manager_) manager_->setHelpVisible(false);
    Shell::KivGlobals::sharedGlobals().setSetting("showPopupHelp", Foundation::UserDefaults::Value(false));
    return;
  }
  // The inner view's pointer is null as soon as hiding starts, so a tap on a link bubble that is
  // fading out does nothing.
  if (!hasLink() || !popupSubBackground_) return;
  if (!activity_) {
    activity_ = std::make_shared<UI::UIActivityIndicatorView>(UI::UIActivityIndicatorViewStyle::Gray);
    activity_->setAccessibilityIdentifier("popup-help-activity");
    popupSubBackground_->addSubview(activity_);
  }
  const UI::Rect bounds = popupSubBackground_->bounds();
  activity_->setFrame(UI::Rect(bounds.MidX() - 10, bounds.MidY() - 10, 20, 20));
  activity_->startAnimating();
  std::weak_ptr<PopupHelpItem> weak = weak_from_this();
  // Going back to the run loop first lets the spinner be drawn before the overlay is built. The
  // last argument is the key that CancelPerforms uses.
  Dispatch::RunLoop::Main().PerformAfterDelay(
      kLinkDelay,
      [weak] {
        if (auto self = weak.lock()) self->presentMoreLink();
      },
      this);
}

void PopupHelpItem::presentMoreLink() {
  HelpViewController::presentURL(moreLink_);
  std::weak_ptr<PopupHelpItem> weak = weak_from_this();
  // The spinner stays on for a while after the page has been asked for, and is removed by a second
  // delayed call that hiding cancels as well.
  Dispatch::RunLoop::Main().PerformAfterDelay(
      kActivityDelay,
      [weak] {
        if (auto self = weak.lock()) self->removeActivity();
      },
      this);
}

void PopupHelpItem::removeActivity() {
  // Two taps can schedule two removals, and the later one finds the spinner already gone.
  if (!activity_) return;
  activity_->stopAnimating();
  activity_->removeFromSuperview();
  activity_.reset();
}

}  // namespace Projects
