// The step and mark flash.
#include "App/Tools/ActionIndicatorView.h"

#include "App/Tools/TrimToolImages.h"

namespace Tools {
namespace {

// Plays a short flash by looking up an icon and a kind of motion in a table by type number.
// Sliding rows start displaced and glide home, the others fade in on the spot, and both end in the
// same delayed fade-out. The two subviews are attached on the first layout, move to a superview or
// animation that finds the view owned by a shared pointer.
struct IndicatorRow {
  const char* image;
  bool slides;
  double offset;
};

// The position in the table is the type number, so the order must not change. An offset is where
// the slide starts: -30 begins 30 points to the left and moves right.
constexpr IndicatorRow kIndicators[] = {
    {"editorOneFrameBackIndicator", true, -30},   {"editorOneFrameForwardIndicator", true, 30},
    {"editorTenFramesBackIndicator", true, -110}, {"editorTenFramesForwardIndicator", true, 110},
    {"editorMarkInIndicator", false, 0},          {"editorMarkOutIndicator", false, 0},
};

}  // namespace

ActionIndicatorView::ActionIndicatorView()
    : image_(std::make_shared<UI::UIImageView>()), background_(std::make_shared<UI::UIView>()) {
  setBackgroundColor(UI::Color::Clear());
  // The view lies over a preview, and touches have to pass through to it.
  setUserInteractionEnabled(false);
  background_->setBackgroundColor(UI::Color::Black());
  background_->setAlpha(0.5);
  background_->layer().setCornerRadius(5);
  image_->setContentMode(UI::ContentMode::Center);
  image_->setAlpha(0.5);
}

void ActionIndicatorView::attachSubviews() {
  // Inside the constructor no shared pointer owns the view yet. Returning before the flag is set
  // lets a later call try again.
  if (attached_ || weak_from_this().expired()) return;
  attached_ = true;
  addSubview(background_);
  addSubview(image_);
}

void ActionIndicatorView::layoutSubviews() {
  attachSubviews();
  const double w = bounds().size.width, h = bounds().size.height;
  // Both squares share a centre: at a width of 200 the icon spans 62 to 139 and the background 52
  // to 149, a margin of 10 on each side.
  image_->setFrame(UI::Rect(w / 2 - 38, h / 2 - 38, 77, 77));
  background_->setFrame(UI::Rect(w / 2 - 48, h / 2 - 48, 97, 97));
}

void ActionIndicatorView::animateWithType(int type) {
  if (type < 0 || type >= int(std::size(kIndicators))) return;
  attachSubviews();
  const IndicatorRow& row = kIndicators[type];
  image_->setImage(ToolImageNamed(row.image));
  if (row.slides)
    animateFrameIndicatorWithOffset(row.offset);
  else
    animateMarkInOutIndicator();
}

void ActionIndicatorView::animateFrameIndicatorWithOffset(double dx) {
  const UI::Rect home = frame();
  // The displaced frame is set outside the animation, so that only the way back to the home frame
  // is animated.
  setFrame(UI::Rect(home.origin.x + dx, home.origin.y, home.size.width, home.size.height));
  std::weak_ptr<UI::UIView> weak = sharedView();
  UI::UIView::animateWithDuration(
      0.2, 0, 0,
      [this, home] {
        setAlpha(1);
        setFrame(home);
      },
      [weak](bool) {
        if (auto self = std::static_pointer_cast<ActionIndicatorView>(weak.lock())) self->fadeOutLater();
      });
}

void ActionIndicatorView::animateMarkInOutIndicator() {
  // Starting from 0 makes the fade-in visible even when an earlier flash is still showing.
  setAlpha(0);
  std::weak_ptr<UI::UIView> weak = sharedView();
  UI::UIView::animateWithDuration(
      0.2, [this] { setAlpha(1); },
      [weak](bool) {
        if (auto self = std::static_pointer_cast<ActionIndicatorView>(weak.lock())) self->fadeOutLater();
      });
}

void ActionIndicatorView::fadeOutLater() {
  // After a fade-in of 0.2 seconds the icon stays for 0.3 and fades for 0.3, so a flash lasts 0.8
  // seconds in all.
  UI::UIView::animateWithDuration(0.3, 0.3, UI::UIViewAnimationOptionBeginFromCurrentState, [this] { setAlpha(0); });
}

}  // namespace Tools
