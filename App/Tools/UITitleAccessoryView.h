// The keyboard bar for editing a title's text on the preview: colour, font, size and done. Each
// change goes at once to the preview player's scene and to the text view's font and colour. The
// clip is not written here: that scene holds the text layer hidden while the editor is open, and
// the editor stores it, shown and with its new text, when it closes, as one undo unit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "App/Shell/StyledWidgets.h"
#include "App/Tools/ColorPickerController.h"
#include "App/Tools/FontChooserController.h"
#include "Host/UI/UIKeyboard.h"
#include "Host/UI/UITextView.h"
#include "Host/UI/UIView.h"

namespace Tools {

class UITitleAccessoryView : public UI::UIView,
                             public UI::UIInputViewAudioFeedback,
                             public FontChooserControllerDelegate,
                             public ColorPickerControllerDelegate {
 public:
  static constexpr double kHeight = 42;
  // The font of the text view is the size times this, on small screens and otherwise.
  static constexpr double kSmallTextScale = 0.34;
  static constexpr double kTextScale = 0.63;

  // A bar bound to the text view; the caller makes it the view's input accessory view.
  static std::shared_ptr<UITitleAccessoryView> createAccessoryViewForTextView(
      const std::shared_ptr<UI::UITextView>& textView);
  // The frame is not used: the bar is 100 by 42 and stretches with the keyboard.
  static std::shared_ptr<UITitleAccessoryView> initWithFrameAndTextView(const UI::Rect& frame,
                                                                       const std::shared_ptr<UI::UITextView>& textView);
  UITitleAccessoryView();

  bool enableInputClicksWhenVisible() const override { return true; }
  void layoutSubviews() override;

  void colorButtonPressed();
  void pressedFontPicker();
  void sizeSliderChanged();
  void pressedDone();
  void fontChooserViewControllerDidSelectFont(FontChooserController& chooser, const std::string& fontName) override;
  void colorPickerControllerColorChanged(ColorPickerController& picker, RGBAColor color) override;
  void colorPickerDismiss(ColorPickerController& picker) override;

  int32_t textLayerID() const { return textLayerID_; }
  int32_t fontID() const { return fontID_; }
  const std::shared_ptr<UI::UIButton>& colorButton() const { return colorButton_; }
  const std::shared_ptr<Shell::UIKivPopPickerButton>& fontButton() const { return fontButton_; }
  const std::shared_ptr<Shell::UIKivPopSlider>& sizeSlider() const { return sizeSlider_; }
  const std::shared_ptr<Shell::UIKivPopLabel>& sizeValueLabel() const { return sizeValueLabel_; }
  const std::shared_ptr<UI::UIButton>& doneButton() const { return doneButton_; }
  std::shared_ptr<UI::UITextView> textView() const { return textView_.lock(); }

 private:
  void build(const std::shared_ptr<UI::UITextView>& textView);
  double textScale() const;
  std::string fontName() const;

  int32_t textLayerID_ = -1;
  int32_t fontID_ = -1;
  std::shared_ptr<UI::UIButton> colorButton_;
  std::shared_ptr<Shell::UIKivPopPickerButton> fontButton_;
  std::shared_ptr<Shell::UIKivPopSlider> sizeSlider_;
  std::shared_ptr<Shell::UIKivPopLabel> sizeValueLabel_;
  std::shared_ptr<UI::UIButton> doneButton_;
  std::weak_ptr<UI::UITextView> textView_;
};

}  // namespace Tools
