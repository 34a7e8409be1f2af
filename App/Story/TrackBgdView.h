// The rounded, bordered band behind a row of clip tiles: behind the storyboard (its title and a
// sign that invites drops), behind the timeline's video track (a video icon and the project's
// frame rate) and behind the audio tracks (one music icon per track row).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UIView.h"

namespace Story {

class TrackBgdView : public UI::UIView {
  struct Passkey {};

 public:
  // Type 0 is a video background (storyboard or video track); any other type an audio one.
  static std::shared_ptr<TrackBgdView> initWithFrame(const UI::Rect& frame, int32_t trackType, int32_t trackCount,
                                                     bool isStoryboard);
  TrackBgdView(Passkey, const UI::Rect& frame);

  void layoutSubviews() override;
  void setHighlight(bool highlight);
  // Fades the drop sign in over half a second, hides it at once.
  void setDropAreaVisible(bool visible);
  // The frame-rate label shows the current timecode's rate again (video track only).
  void updateFPS();
  using UI::UIView::setAccessibilityValue;
  void setAccessibilityValue();

  int32_t trackType() const { return trackType_; }
  void setTrackType(int32_t type) { trackType_ = type; }
  int32_t trackCount() const { return trackCount_; }
  bool isStoryboard() const { return isStoryboard_; }
  bool highlight() const { return highlight_; }
  bool dropAreaVisible() const { return dropAreaVisible_; }
  int32_t trackHeight() const { return trackHeight_; }
  void setTrackHeight(int32_t height) { trackHeight_ = height; }
  int32_t trackGap() const { return trackGap_; }
  void setTrackGap(int32_t gap) { trackGap_ = gap; }

  const std::shared_ptr<Shell::UIKivToolLabel>& trackLabel() const { return trackLabel_; }
  const std::shared_ptr<UI::UIImageView>& dropAreaView() const { return dropAreaView_; }
  const std::shared_ptr<UI::UIImageView>& trackIcon() const { return trackIcon_; }
  const std::vector<std::shared_ptr<UI::UIImageView>>& trackIconArray() const { return trackIconArray_; }
  int normalBackColor() const { return normalBackColor_; }
  int highlightBackColor() const { return highlightBackColor_; }
  int normalBorderColor() const { return normalBorderColor_; }
  int highlightBorderColor() const { return highlightBorderColor_; }
  int iconColor() const { return iconColor_; }

 private:
  void build(const UI::Rect& frame);
  std::shared_ptr<UI::UIImageView> tintedIcon(const std::string& name) const;
  void applyColors();

  int32_t trackType_ = 0;
  int32_t trackCount_ = 0;
  bool isStoryboard_ = false;
  int normalBackColor_ = 20, highlightBackColor_ = 21, normalBorderColor_ = 23, highlightBorderColor_ = 24,
      iconColor_ = 22;
  std::shared_ptr<Shell::UIKivToolLabel> trackLabel_;
  std::shared_ptr<UI::UIImageView> dropAreaView_;
  std::shared_ptr<UI::UIImageView> trackIcon_;
  std::vector<std::shared_ptr<UI::UIImageView>> trackIconArray_;
  bool highlight_ = false;
  bool dropAreaVisible_ = false;
  int32_t trackHeight_ = 0;
  int32_t trackGap_ = 0;
};

// The frame-rate text of the current timecode ("FPS"), the rate truncated to a whole number.
std::string FrameRateText();

}  // namespace Story
