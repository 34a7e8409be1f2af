// The styled widgets: views and controls that take their fonts and colours from the style
// catalogue when they are made, in three families: the project page (UIKivProject...), the
// editor's tool bars (UIKivTool...) and the popovers and overlays (UIKivPop...). The buttons
// colour themselves anew on every change of state.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Host/Graphics/Gradient.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UIPickerView.h"
#include "Host/UI/UIProgressView.h"
#include "Host/UI/UISegmentedControl.h"
#include "Host/UI/UISlider.h"
#include "Host/UI/UIStepper.h"
#include "Host/UI/UITableView.h"
#include "Host/UI/UITableViewCell.h"
#include "Host/UI/UITextField.h"
#include "Host/UI/UIView.h"

namespace Shell {

using ControlAction = std::function<void(UI::UIControl&)>;

// The colour indexes of a button family, by state.
struct KivButtonColors {
  int titleDisabled, titleNormal, titleSelected, titleHighlighted;
  int tintDisabled, tintHighlighted, tintSelected, tintNormal;
  int backgroundSelected, backgroundNormal;
};

// What the tool and popover buttons share: template images, state colours, no touch glow.
class KivButton : public UI::UIButton {
 public:
  // Images become templates (drawn in the tint colour) unless the button keeps image colours.
  void setImage(const UI::UIImage& image, UI::UIControlState state);
  void setEnabled(bool enabled) override;
  void setHighlighted(bool highlighted) override;
  void setSelected(bool selected) override;
  virtual void adjustColorForState();
  // A title button has no image for the normal state.
  bool isTitleButton() const { return !imageForState(UI::UIControlStateNormal); }

 protected:
  KivButton(const UI::Rect& frame, const KivButtonColors& colors);
  void sharedInit();
  virtual bool tintsSelected() const { return true; }
  virtual bool makesTemplates() const { return true; }
  const KivButtonColors& colors_;
};

class UIKivToolButton : public KivButton {
 public:
  explicit UIKivToolButton(const UI::Rect& frame = UI::Rect());
  explicit UIKivToolButton(const UI::UIImage& image);
  static std::shared_ptr<UIKivToolButton> buttonWithImageNamed(const std::string& name, ControlAction action,
                                                               uint32_t events, const std::string& accessLabel = {});
  static std::shared_ptr<UIKivToolButton> buttonWithTitle(const std::string& title, const std::string& accessLabel,
                                                          ControlAction action, uint32_t events);
  bool dontTintSelected() const { return dontTintSelected_; }
  void setDontTintSelected(bool dont) { dontTintSelected_ = dont; }

 protected:
  bool tintsSelected() const override { return !dontTintSelected_; }

 private:
  bool dontTintSelected_ = false;
};

class UIKivToolOverlayButton : public UIKivToolButton {
 public:
  explicit UIKivToolOverlayButton(const UI::Rect& frame = UI::Rect());
  static std::shared_ptr<UIKivToolOverlayButton> buttonWithTitle(const std::string& title,
                                                                 const std::string& accessLabel, ControlAction action,
                                                                 uint32_t events);
  void adjustColorForState() override;
};

class UIKivToolPickerButton : public UIKivToolButton {
 public:
  explicit UIKivToolPickerButton(const UI::Rect& frame = UI::Rect());
};

class UIKivToolButtonBack : public UIKivToolButton {
 public:
  explicit UIKivToolButtonBack(const UI::Rect& frame = UI::Rect());
};

class UIKivPopButton : public KivButton {
 public:
  explicit UIKivPopButton(const UI::Rect& frame = UI::Rect());
  explicit UIKivPopButton(const UI::UIImage& image);
  static std::shared_ptr<UIKivPopButton> buttonWithImageNamed(const std::string& name, ControlAction action,
                                                              uint32_t events, const std::string& accessLabel = {});
  static std::shared_ptr<UIKivPopButton> buttonWithTitle(const std::string& title, const std::string& accessLabel,
                                                         ControlAction action, uint32_t events);
  // Images set from now on keep their own colours.
  bool useImageColors() const { return useImageColors_; }
  void setUseImageColors(bool use) { useImageColors_ = use; }
  // Stored for the screens; the button does not read it.
  int normalColor = 0;

 protected:
  bool makesTemplates() const override { return !useImageColors_; }

 private:
  bool useImageColors_ = false;
};

class UIKivPopPickerButton : public UIKivPopButton {
 public:
  explicit UIKivPopPickerButton(const UI::Rect& frame = UI::Rect());
};

class UIKivPopButtonBack : public UIKivPopButton {
 public:
  explicit UIKivPopButtonBack(const UI::Rect& frame = UI::Rect());
};

// The project page's background: one gradient shared by every live instance, made by the first
// and released with the last.
class UIKivProjectBackground : public UI::UIView {
 public:
  explicit UIKivProjectBackground(const UI::Rect& frame = UI::Rect());
  ~UIKivProjectBackground() override;
  void drawRect(Graphics::Context& context, const UI::Rect& rect) override;
  // The shared gradient; empty while no instance lives.
  static std::shared_ptr<Graphics::Gradient> sharedGradient();
  static int liveCount();
};

class UIKivProjectHeader : public UI::UIView {
 public:
  explicit UIKivProjectHeader(const UI::Rect& frame = UI::Rect());
};

class UIKivToolBackground : public UI::UIView {
 public:
  explicit UIKivToolBackground(const UI::Rect& frame = UI::Rect());
  bool isProjectPage = false;
};

// Labels: made with a frame, or with a frame, a font size and a colour index.
class UIKivToolLabel : public UI::UILabel {
 public:
  explicit UIKivToolLabel(const UI::Rect& frame = UI::Rect());
  static std::shared_ptr<UIKivToolLabel> make(const UI::Rect& frame, double fontSize, int color);

 protected:
  UIKivToolLabel(const UI::Rect& frame, double lightSize, int color, bool);
};

class UIKivToolTitle : public UIKivToolLabel {
 public:
  explicit UIKivToolTitle(const UI::Rect& frame = UI::Rect());
  static std::shared_ptr<UIKivToolTitle> make(const UI::Rect& frame, double fontSize, int color);
};

class UIKivPopTitle : public UI::UILabel {
 public:
  explicit UIKivPopTitle(const UI::Rect& frame = UI::Rect());
  static std::shared_ptr<UIKivPopTitle> make(const UI::Rect& frame, double fontSize, int color);
};

class UIKivPopLabel : public UI::UILabel {
 public:
  explicit UIKivPopLabel(const UI::Rect& frame = UI::Rect());
  static std::shared_ptr<UIKivPopLabel> make(const UI::Rect& frame, double fontSize, int color);
};

class UIKivToolSegmentedControl : public UI::UISegmentedControl {
 public:
  UIKivToolSegmentedControl();
};

// Picture labels: the picture drawn as a template in the family's colour.
class UIKivToolImageViewLabel : public UI::UIImageView {
 public:
  explicit UIKivToolImageViewLabel(const UI::UIImage& image);
};

class UIKivPopImageViewLabel : public UI::UIImageView {
 public:
  explicit UIKivPopImageViewLabel(const UI::UIImage& image);
};

class UIKivPopBackground : public UI::UIView {
 public:
  explicit UIKivPopBackground(const UI::Rect& frame = UI::Rect());
};

class UIKivPopHeader : public UI::UIView {
 public:
  explicit UIKivPopHeader(const UI::Rect& frame = UI::Rect());
};

class UIKivPopTextField : public UI::UITextField {
 public:
  explicit UIKivPopTextField(const UI::Rect& frame = UI::Rect());
  UI::Rect textRectForBounds(const UI::Rect& bounds) const override;
  UI::Rect editingRectForBounds(const UI::Rect& bounds) const override;
};

// A slider that also takes a tap (the value jumps there) and a press-and-drag anywhere on it.
class UIKivPopSlider : public UI::UISlider {
 public:
  explicit UIKivPopSlider(const UI::Rect& frame = UI::Rect());
  // The value at a horizontal position in the slider, before the slider clamps it.
  double valueForLocation(double x) const;
  void didMoveToSuperview() override;

 private:
  bool recognizersAdded_ = false;
  void tapped(UI::UIGestureRecognizer& recognizer);
  void pressed(UI::UIGestureRecognizer& recognizer);
};

class UIKivPopStepper : public UI::UIStepper {
 public:
  explicit UIKivPopStepper(const UI::Rect& frame = UI::Rect());
};

class UIKivPopProgressView : public UI::UIProgressView {
 public:
  explicit UIKivPopProgressView(const UI::Rect& frame = UI::Rect());
};

class UIKivPopTableView : public UI::UITableView {
 public:
  explicit UIKivPopTableView(const UI::Rect& frame = UI::Rect(), UI::UITableViewStyle style = UI::UITableViewStyle::Plain);
};

class UIKivPopBorderedTableView : public UIKivPopTableView {
 public:
  explicit UIKivPopBorderedTableView(const UI::Rect& frame = UI::Rect());
};

class UIKivPopTableViewCell : public UI::UITableViewCell {
 public:
  explicit UIKivPopTableViewCell(UI::UITableViewCellStyle style = UI::UITableViewCellStyle::Default,
                                 std::string reuseIdentifier = {});
  void prepareForReuse() override;
};

class UIKivPopPickerView : public UI::UIPickerView {
 public:
  explicit UIKivPopPickerView(const UI::Rect& frame = UI::Rect(0, 0, 320, 216));
};

}  // namespace Shell
