// The translucent band that joins the selected clip's storyboard tile to the same clip's span on
// the timeline below it: a quadrilateral from the tile's bottom edge to the timeline tile's top
// edge whose sides jog sideways, with rounded corners, along the anchor line where the two
// edges are not above each other. Filled in the clip's selected colour.
#pragma once

#include <cstdint>
#include <memory>

#include "Host/UI/UIView.h"

namespace Story {

class StorylineSearchlightView : public UI::UIView {
 public:
  static constexpr double kCornerRadius = 5;
  static constexpr double kFillOpacity = 0.6;

  explicit StorylineSearchlightView(const UI::Rect& frame = UI::Rect());

  // Corners far out of view are kept a short slant just outside the edges.
  void updateWithTopLeft(UI::Point topLeft, UI::Point topRight, UI::Point bottomLeft, UI::Point bottomRight,
                         double alpha, int32_t assetType, bool isSpeedClip);
  void setAnchor(float anchor) { anchor_ = anchor; }
  void drawRect(Graphics::Context& context, const UI::Rect& rect) override;

  UI::Point topLeft() const { return topLeft_; }
  UI::Point topRight() const { return topRight_; }
  UI::Point bottomLeft() const { return bottomLeft_; }
  UI::Point bottomRight() const { return bottomRight_; }
  float anchor() const { return anchor_; }
  double bandAlpha() const { return alpha_; }
  int32_t assetType() const { return assetType_; }
  bool isSpeedClip() const { return isSpeedClip_; }
  // The clip colour set of the fill.
  int32_t colorSet() const;

 private:
  UI::Point topLeft_, topRight_, bottomLeft_, bottomRight_;
  double alpha_ = 1;
  float anchor_ = 0;
  int32_t assetType_ = 0;
  bool isSpeedClip_ = false;
};

}  // namespace Story
