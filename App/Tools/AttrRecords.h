// The clip inspector's table model and its parts: the row and section records the inspector
// builds, the section header, the row cells (one class per row kind, made in code as the table's
// prototypes) and the speed row's table of playback speeds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Shell/StyledWidgets.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UITableViewCell.h"
#include "Host/UI/UITextView.h"

namespace Tools {

class UIKivSlipTrimmer;

using ClipPtr = std::shared_ptr<TimelineModel::IClip>;
using MediaPtr = std::shared_ptr<TimelineModel::IMedia>;

// One row: its kind ("fitmode", "sliptrim", "speed", "volume", "fadein", "fadeout", "text",
// "font", "pz", "pzCurve"), its caption key and its height in points.
class AttrItem {
 public:
  static std::shared_ptr<AttrItem> itemWithParmName(std::string parmName, std::string displayName, double height);
  std::string parmName;
  std::string displayName;
  double height = 0;
};

class AttrSection {
 public:
  static std::shared_ptr<AttrSection> sectionWithSectionName(std::string sectionName, bool canDelete, bool canRotate,
                                                             ClipPtr clip, MediaPtr media, int32_t objectID);
  std::string sectionName;
  bool canDelete = false;
  bool canRotate = false;
  ClipPtr clip;
  MediaPtr media;
  // -1 for picture and sound sections, 0 for the pan-and-zoom one, else the text layer's id.
  int32_t objectID = -1;
  std::vector<std::shared_ptr<AttrItem>> items;
};

// What every row cell carries: set afresh each time the table hands it out.
class AttrCell : public UI::UITableViewCell {
 public:
  AttrCell(UI::UITableViewCellStyle style, std::string reuseIdentifier);
  ClipPtr clip;
  MediaPtr media;
  int32_t objectID = -1;
  std::string parmName;
  std::string displayName;

 protected:
  // The control joins the content view, which owns it.
  template <class View>
  std::shared_ptr<View> own(std::shared_ptr<View> view) {
    contentView()->addSubview(view);
    return view;
  }
  // The content view's width and height.
  double width() const;
  double height() const;
};

class AttrFitModeCell : public AttrCell {
 public:
  AttrFitModeCell(UI::UITableViewCellStyle style, std::string reuseIdentifier);
  void layoutSubviews() override;
  std::weak_ptr<Shell::UIKivPopLabel> fitModeLabel;
  // Fit modes 0, 1, 3 and 2.
  std::weak_ptr<Shell::UIKivPopButton> buttonAspectFit, buttonAspectFill, buttonAspectFillFocus, buttonStretch;
};

class AttrSliderCell : public AttrCell {
 public:
  AttrSliderCell(UI::UITableViewCellStyle style, std::string reuseIdentifier);
  void layoutSubviews() override;
  std::weak_ptr<Shell::UIKivPopLabel> sliderLabel;
  std::weak_ptr<Shell::UIKivPopSlider> slider;
  std::weak_ptr<Shell::UIKivPopLabel> sliderValueLabel;
};

class AttrSpeedCell : public AttrCell {
 public:
  static constexpr std::array<double, 21> kSpeeds = {0.0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7,
                                                     0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.5, 4.0};
  // The index of the nearest entry (of two equally near, the lower).
  static double sliderValueForSpeed(double speed);
  // The entry at the value's index, truncated and capped at 20.
  static double speedForSliderValue(double value);

  AttrSpeedCell(UI::UITableViewCellStyle style, std::string reuseIdentifier);
  void layoutSubviews() override;
  std::weak_ptr<Shell::UIKivPopLabel> sliderLabel;
  std::weak_ptr<Shell::UIKivPopSlider> slider;
  std::weak_ptr<Shell::UIKivPopLabel> sliderValueLabel;
  // Selected while the clip keeps its length at a new speed.
  std::weak_ptr<Shell::UIKivPopButton> lockButton;
};

class AttrSlipTrimCell : public AttrCell {
 public:
  AttrSlipTrimCell(UI::UITableViewCellStyle style, std::string reuseIdentifier);
  void layoutSubviews() override;
  std::weak_ptr<UIKivSlipTrimmer> slipTrimmer;
};

class AttrTextCell : public AttrCell {
 public:
  AttrTextCell(UI::UITableViewCellStyle style, std::string reuseIdentifier);
  void layoutSubviews() override;
  std::weak_ptr<UI::UIImageView> backgroundImage;
  std::weak_ptr<UI::UITextView> textView;
  std::weak_ptr<Shell::UIKivPopButton> clearButton;
  bool textChanged = false;
};

class AttrFontCell : public AttrCell {
 public:
  AttrFontCell(UI::UITableViewCellStyle style, std::string reuseIdentifier);
  void layoutSubviews() override;
  std::weak_ptr<Shell::UIKivPopLabel> fontLabel;
  std::weak_ptr<Shell::UIKivPopPickerButton> fontPickerButton;
  std::weak_ptr<Shell::UIKivPopLabel> colorLabel;
  std::weak_ptr<UI::UIButton> colorPickerButton;
  std::weak_ptr<Shell::UIKivPopLabel> sizeLabel;
  std::weak_ptr<Shell::UIKivPopSlider> sizeSlider;
  std::weak_ptr<Shell::UIKivPopLabel> sizeValue;
  int32_t fontID = -1;
};

class AttrPanAndZoomCell : public AttrCell {
 public:
  AttrPanAndZoomCell(UI::UITableViewCellStyle style, std::string reuseIdentifier);
  void layoutSubviews() override;
  std::weak_ptr<Shell::UIKivPopLabel> startLabel;
  std::weak_ptr<Shell::UIKivPopButton> startResetButton, startCopyButton, swapButton;
  std::weak_ptr<Shell::UIKivPopLabel> endLabel;
  std::weak_ptr<Shell::UIKivPopButton> endCopyButton, endResetButton;
};

class AttrSwitchCell : public AttrCell {
 public:
  AttrSwitchCell(UI::UITableViewCellStyle style, std::string reuseIdentifier);
  void layoutSubviews() override;
  std::weak_ptr<Shell::UIKivPopLabel> switchLabel;
  // Selected means on.
  std::weak_ptr<Shell::UIKivPopButton> switchControl;
};

// No inspector row hands this one out.
class AttrStepperCell : public AttrCell {
 public:
  AttrStepperCell(UI::UITableViewCellStyle style, std::string reuseIdentifier);
  void layoutSubviews() override;
  std::weak_ptr<Shell::UIKivPopLabel> stepperLabel;
  std::weak_ptr<Shell::UIKivPopStepper> stepperControl;
  std::weak_ptr<Shell::UIKivPopLabel> stepperValue;
  std::vector<std::string> displayArray;
  std::vector<double> valueArray;
};

// A section header: icon, caption, and the rotate and delete buttons at the right.
class AttrHeaderView : public UI::UITableViewHeaderFooterView {
 public:
  explicit AttrHeaderView(std::string reuseIdentifier = {});
  void layoutSubviews() override;
  std::shared_ptr<Shell::UIKivPopButton> rotateButton;
  std::shared_ptr<Shell::UIKivPopButton> deleteButton;
  std::shared_ptr<Shell::UIKivPopLabel> label;
  std::shared_ptr<UI::UIImageView> icon;
  // The media of the section the header shows now (headers are reused).
  std::weak_ptr<TimelineModel::IMedia> shownMedia;
  // The quarter turns the icon shows, anticlockwise as the media's rotation counts them.
  int32_t iconTurns = 0;
};

}  // namespace Tools
