// A button: a control showing a title, an image and a background image, each chosen by its state
// (a state without its own value shows the normal state's), laid out side by side in the bounds
// by the content alignment and the content, title and image insets.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Host/UI/UIControl.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UILabel.h"

namespace UI {

enum class UIButtonType { Custom = 0, System = 1 };

class UIButton : public UIControl {
 public:
  explicit UIButton(const Rect& frame = Rect());
  static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
  UIButtonType buttonType() const { return type_; }

  // --- What each state shows. Setting nothing (nullopt, an empty image) for a state takes its
  // own value away, so it shows the normal state's again.
  void setTitle(std::optional<std::string> title, UIControlState state);
  std::optional<std::string> titleForState(UIControlState state) const;
  void setTitleColor(std::optional<Color> color, UIControlState state);
  std::optional<Color> titleColorForState(UIControlState state) const;
  void setTitleShadowColor(std::optional<Color> color, UIControlState state);
  std::optional<Color> titleShadowColorForState(UIControlState state) const;
  void setImage(const UIImage& image, UIControlState state);
  UIImage imageForState(UIControlState state) const;
  void setBackgroundImage(const UIImage& image, UIControlState state);
  UIImage backgroundImageForState(UIControlState state) const;

  // What the current state shows.
  std::string currentTitle() const;
  Color currentTitleColor() const;
  UIImage currentImage() const;
  UIImage currentBackgroundImage() const;

  // The views that show them (the label's font, line break and shrinking are the caller's).
  const std::shared_ptr<UILabel>& titleLabel();
  const std::shared_ptr<UIImageView>& imageView();

  // --- Placement.
  const EdgeInsets& contentEdgeInsets() const { return contentEdgeInsets_; }
  void setContentEdgeInsets(const EdgeInsets& insets);
  const EdgeInsets& titleEdgeInsets() const { return titleEdgeInsets_; }
  void setTitleEdgeInsets(const EdgeInsets& insets);
  const EdgeInsets& imageEdgeInsets() const { return imageEdgeInsets_; }
  void setImageEdgeInsets(const EdgeInsets& insets);
  virtual Rect backgroundRectForBounds(const Rect& bounds) const;
  virtual Rect contentRectForBounds(const Rect& bounds) const;
  virtual Rect titleRectForContentRect(const Rect& contentRect) const;
  virtual Rect imageRectForContentRect(const Rect& contentRect) const;

  // --- Looks of states without their own image: darker while highlighted, fainter while
  // disabled (both on by default). The touch glow is not drawn.
  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool adjusts);
  bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
  void setAdjustsImageWhenDisabled(bool adjusts);
  bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
  void setShowsTouchWhenHighlighted(bool shows) { showsTouchWhenHighlighted_ = shows; }

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void didMoveToSuperview() override;
  void tintColorDidChange() override;

 protected:
  void controlStateDidChange() override;

 private:
  template <class T>
  using PerState = std::map<UIControlState, T>;
  template <class T>
  static std::optional<T> lookUp(const PerState<T>& values, UIControlState state);
  // The subviews join the button once it is in shared ownership.
  void attachSubviews();
  // Gives the subviews what the current state shows.
  void refresh();
  Size titleSize() const;
  Size imageSize() const;

  UIButtonType type_ = UIButtonType::Custom;
  PerState<std::string> titles_;
  PerState<Color> titleColors_;
  PerState<Color> titleShadowColors_;
  PerState<UIImage> images_;
  PerState<UIImage> backgroundImages_;
  EdgeInsets contentEdgeInsets_;
  EdgeInsets titleEdgeInsets_;
  EdgeInsets imageEdgeInsets_;
  bool adjustsImageWhenHighlighted_ = true;
  bool adjustsImageWhenDisabled_ = true;
  bool showsTouchWhenHighlighted_ = false;
  std::shared_ptr<UIImageView> backgroundView_;
  std::shared_ptr<UIImageView> imageView_;
  std::shared_ptr<UILabel> titleLabel_;
  bool attached_ = false;
};

}  // namespace UI
