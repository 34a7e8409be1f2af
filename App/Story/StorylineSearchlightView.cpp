// The searchlight's shape and colour.
#include "App/Story/StorylineSearchlightView.h"

#include <algorithm>
#include <cmath>

#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/MediaLibrary/AssetTypes.h"
#include "Host/Graphics/Context.h"

namespace Story {

// Draws the band between a selected tile and its timeline span from four corners, an anchor height
// and a clip kind. updateWithTopLeft clamps and stores the corners and asks for a redraw; drawRect
// then traces them and takes its fill through colorSet. setAnchor by itself asks for no redraw, so
// a new height shows at the next one. The view takes no touches, so they reach what lies beneath
// it.
StorylineSearchlightView::StorylineSearchlightView(const UI::Rect& frame) : UI::UIView(frame) {
  setAccessibilityIdentifier("Searchlight");
  setUserInteractionEnabled(false);
}

void StorylineSearchlightView::updateWithTopLeft(UI::Point topLeft, UI::Point topRight, UI::Point bottomLeft,
                                                 UI::Point bottomRight, double alpha, int32_t assetType,
                                                 bool isSpeedClip) {
  const double right = bounds().MaxX() + 10;
  // Corners stop ten points outside the view, which keeps the ends of the slants out of sight.
  // With bounds 400 wide, a right corner at 900 becomes 410 and a left one at -300 becomes -10.
  topLeft.x = std::max(topLeft.x, -10.0);
  bottomLeft.x = std::max(bottomLeft.x, -10.0);
  topRight.x = std::min(topRight.x, right);
  bottomRight.x = std::min(bottomRight.x, right);
  topLeft_ = topLeft;
  topRight_ = topRight;
  bottomLeft_ = bottomLeft;
  bottomRight_ = bottomRight;
  alpha_ = alpha;
  assetType_ = assetType;
  isSpeedClip_ = isSpeedClip;
  setNeedsDisplay();
}

int32_t StorylineSearchlightView::colorSet() const {
  // A speed clip has its own set, whatever its asset kind.
  if (isSpeedClip_) return 6;
  switch (assetType_) {
    case LibraryModel::atPhoto: return 1;
    case LibraryModel::atAudio: return 2;
    case LibraryModel::atTitle: return 3;
    case LibraryModel::atMontage:
    case LibraryModel::atPreset: return 4;
    case LibraryModel::atVTransition: return 5;
    default: return 0;
  }
}

void StorylineSearchlightView::drawRect(Graphics::Context& context, const UI::Rect& rect) {
  const double r = kCornerRadius;
  const double anchor = anchor_;
  context.SaveState();
  context.ClipToRect(rect);
  context.BeginPath();
  context.MoveTo(topLeft_);
  context.AddLineTo(topRight_);
  // A side shifted by five points or less is drawn as one straight line. For a band moving right,
  // the right side runs at anchor - 1 and the left at anchor + 1, so the sideways part is two
  // points thick.
  if (std::fabs(topRight_.x - bottomRight_.x) > r) {
    if (topRight_.x < bottomRight_.x) {
      context.AddArcToPoint(UI::Point{topRight_.x, anchor - 1}, UI::Point{bottomRight_.x - r, anchor - 1}, r);
      context.AddArcToPoint(UI::Point{bottomRight_.x, anchor - 1}, bottomRight_, r);
    } else {
      context.AddArcToPoint(UI::Point{topRight_.x, anchor + 1}, UI::Point{bottomRight_.x + r, anchor + 1}, r);
      context.AddArcToPoint(UI::Point{bottomRight_.x, anchor + 1}, bottomRight_, r);
    }
  }
  context.AddLineTo(bottomRight_);
  context.AddLineTo(bottomLeft_);
  if (std::fabs(topLeft_.x - bottomLeft_.x) > r) {
    if (topLeft_.x < bottomLeft_.x) {
      context.AddArcToPoint(UI::Point{bottomLeft_.x, anchor + 1}, UI::Point{topLeft_.x + r, anchor + 1}, r);
      context.AddArcToPoint(UI::Point{topLeft_.x, anchor + 1}, topLeft_, r);
    } else {
      context.AddArcToPoint(UI::Point{bottomLeft_.x, anchor - 1}, UI::Point{topLeft_.x - r, anchor - 1}, r);
      context.AddArcToPoint(UI::Point{topLeft_.x, anchor - 1}, topLeft_, r);
    }
  }
  context.ClosePath();
  context.SetFillColor(Shell::KivStyle::getClipInnerColor(colorSet(), true));
  context.SetAlpha(kFillOpacity);
  context.FillPath();
  context.RestoreState();
}

}  // namespace Story
