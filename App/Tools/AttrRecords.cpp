// The inspector's records, its row cells laid out in code, its section header and the speed table.
#include "App/Tools/AttrRecords.h"

#include <cmath>

#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"
#include "App/Tools/UIKivSlipTrimmer.h"

namespace Tools {
namespace {

// Fills the inspector's records and builds its row cells and section header without a layout file.
// Each cell's constructor creates its controls, passes them through own() and keeps the results in
// members; its layoutSubviews then works out every frame anew from the current size of the content
// view. Rows with a slider share one layout helper, which can leave room at the right for an extra
// button. The speed cell also translates between a slider position and an entry of the speed
// table.
UI::Color C(int index) { return Shell::KivStyle::getKivColor(index).value_or(UI::Color::Clear()); }

template <class T>
std::shared_ptr<T> Lock(const std::weak_ptr<T>& weak) {
  return weak.lock();
}

// A control that no longer exists is skipped, so a layout pass needs no checks of its own.
void Place(const std::weak_ptr<UI::UIView>& weak, const UI::Rect& frame) {
  if (auto view = weak.lock()) view->setFrame(frame);
}

std::shared_ptr<Shell::UIKivPopLabel> Label(double size = 15) { return Shell::UIKivPopLabel::make(UI::Rect(), size, 45); }

// Right alignment holds the end of the number in place while its length changes.
std::shared_ptr<Shell::UIKivPopLabel> ValueLabel() {
  auto label = Label();
  label->setTextAlignment(UI::NSTextAlignment::Right);
  return label;
}

// A caption on the left third and a slider with its value label on the rest of one line.
void LayoutSliderRow(double width, double height, const std::weak_ptr<Shell::UIKivPopLabel>& caption,
                     const std::weak_ptr<Shell::UIKivPopSlider>& slider, const std::weak_ptr<Shell::UIKivPopLabel>& value,
                     double trailing) {
  // With a width of 400 and no trailing room the caption ends at 112, the slider runs from 116 to
  // 336 and the value from 336 to 392. The 12 taken off the slider's width is the gap of 4 after
  // the caption plus the margin of 8 at the right.
  const double captionWidth = std::floor(width * 0.28);
  const double valueWidth = 56;
  const double y = std::floor((height - 30) / 2);
  Place(caption, UI::Rect(15, y, captionWidth - 15, 30));
  // A row too narrow for its parts gets a slider of width 0 instead of a negative one.
  Place(slider, UI::Rect(captionWidth + 4, y, std::max(0.0, width - captionWidth - valueWidth - 12 - trailing), 30));
  Place(value, UI::Rect(width - valueWidth - 8 - trailing, y, valueWidth, 30));
}

}  // namespace

std::shared_ptr<AttrItem> AttrItem::itemWithParmName(std::string parmName, std::string displayName, double height) {
  auto item = std::make_shared<AttrItem>();
  item->parmName = std::move(parmName);
  item->displayName = std::move(displayName);
  item->height = height;
  return item;
}

std::shared_ptr<AttrSection> AttrSection::sectionWithSectionName(std::string sectionName, bool canDelete,
                                                                 bool canRotate, ClipPtr clip, MediaPtr media,
                                                                 int32_t objectID) {
  auto section = std::make_shared<AttrSection>();
  section->sectionName = std::move(sectionName);
  section->canDelete = canDelete;
  section->canRotate = canRotate;
  section->clip = std::move(clip);
  section->media = std::move(media);
  section->objectID = objectID;
  return section;
}

AttrCell::AttrCell(UI::UITableViewCellStyle style, std::string reuseIdentifier)
    : UI::UITableViewCell(style, std::move(reuseIdentifier)) {
  setSelectionStyle(UI::UITableViewCellSelectionStyle::None);
}

// Sizes come from the content view, which the base class lays out; that is why each layoutSubviews
// calls the base version before it reads them.
double AttrCell::width() const { return contentView()->bounds().size.width; }
double AttrCell::height() const { return contentView()->bounds().size.height; }

AttrFitModeCell::AttrFitModeCell(UI::UITableViewCellStyle style, std::string reuseIdentifier)
    : AttrCell(style, std::move(reuseIdentifier)) {
  fitModeLabel = own(Label());
  // The names run parallel to the slots below and serve both as image names and as accessibility
  // identifiers, so an entry has to be added or moved in both lists.
  const char* names[] = {"fit-aspect", "fit-fill", "fit-fill-focus", "fit-stretch"};
  std::weak_ptr<Shell::UIKivPopButton>* slots[] = {&buttonAspectFit, &buttonAspectFill, &buttonAspectFillFocus,
                                                  &buttonStretch};
  for (int i = 0; i < 4; ++i) {
    auto button = std::make_shared<Shell::UIKivPopButton>(Shell::KivImage::imageNamed(names[i]));
    button->setAccessibilityIdentifier(names[i]);
    *slots[i] = own(button);
  }
}

void AttrFitModeCell::layoutSubviews() {
  AttrCell::layoutSubviews();
  const double w = width(), h = height();
  const double captionWidth = std::floor(w * 0.28);
  Place(fitModeLabel, UI::Rect(15, std::floor((h - 30) / 2), captionWidth - 15, 30));
  const double side = 44;
  const double room = w - captionWidth - 8;
  // The spare room is shared out as half a gap before the first button, whole gaps between buttons
  // and half a gap after the last. A width of 400 leaves 280 beside the caption, so the gap is 26
  // and the buttons start at 125, 195, 265 and 335. Without spare room the buttons touch.
  const double gap = std::max(0.0, (room - 4 * side) / 4);
  std::weak_ptr<Shell::UIKivPopButton>* slots[] = {&buttonAspectFit, &buttonAspectFill, &buttonAspectFillFocus,
                                                  &buttonStretch};
  for (int i = 0; i < 4; ++i)
    Place(*slots[i], UI::Rect(captionWidth + gap / 2 + i * (side + gap), std::floor((h - side) / 2), side, side));
}

AttrSliderCell::AttrSliderCell(UI::UITableViewCellStyle style, std::string reuseIdentifier)
    : AttrCell(style, std::move(reuseIdentifier)) {
  sliderLabel = own(Label());
  slider = own(std::make_shared<Shell::UIKivPopSlider>());
  sliderValueLabel = own(ValueLabel());
}

void AttrSliderCell::layoutSubviews() {
  AttrCell::layoutSubviews();
  LayoutSliderRow(width(), height(), sliderLabel, slider, sliderValueLabel, 0);
}

// Answers the index of the table entry nearest to the speed. Between neighbours of 1 and 2, for
// example, 1.25 would pick the lower one, and so would 1.5, because a tie does not replace the
// earlier entry. A NaN speed fails every comparison and gives index 0.
double AttrSpeedCell::sliderValueForSpeed(double speed) {
  double best = 9999;
  int bestIndex = 0;
  for (int i = 0; i < int(kSpeeds.size()); ++i) {
    const double d = std::fabs(kSpeeds[size_t(i)] - speed);
    if (d < best) bestIndex = i;
    // This relies on a table in ascending order: the first entry above the speed is the last that
    // can be nearest, since those after it are only farther away.
    if (kSpeeds[size_t(i)] > speed) break;
    if (d < best) best = d;
  }
  return double(bestIndex);
}

double AttrSpeedCell::speedForSliderValue(double value) {
  // NaN and negatives come out as index 0: the slider never goes below its minimum anyway.
  const double truncated = std::trunc(value);
  // The limits are tested while the value is still a double, because converting one that does not
  // fit an int is undefined. A position of 3.9 gives entry 3 and anything from 20 up gives entry
  // 20, so the table needs at least 21 entries.
  const int index = truncated >= 20 ? 20 : truncated > 0 ? int(truncated) : 0;
  return kSpeeds[size_t(index)];
}

AttrSpeedCell::AttrSpeedCell(UI::UITableViewCellStyle style, std::string reuseIdentifier)
    : AttrCell(style, std::move(reuseIdentifier)) {
  sliderLabel = own(Label());
  slider = own(std::make_shared<Shell::UIKivPopSlider>());
  sliderValueLabel = own(ValueLabel());
  auto lock = std::make_shared<Shell::UIKivPopButton>(Shell::KivImage::imageNamed("duration-lock"));
  lock->setAccessibilityIdentifier("duration-lock");
  lockButton = own(lock);
}

void AttrSpeedCell::layoutSubviews() {
  AttrCell::layoutSubviews();
  const double w = width(), h = height();
  // The 40 points of trailing room move the value label left to make way for the lock: at a width
  // of 400 the value ends at 352 and the button spans 356 to 396.
  LayoutSliderRow(w, h, sliderLabel, slider, sliderValueLabel, 40);
  Place(lockButton, UI::Rect(w - 44, std::floor((h - 40) / 2), 40, 40));
}

AttrSlipTrimCell::AttrSlipTrimCell(UI::UITableViewCellStyle style, std::string reuseIdentifier)
    : AttrCell(style, std::move(reuseIdentifier)) {
  slipTrimmer = own(UIKivSlipTrimmer::make());
}

void AttrSlipTrimCell::layoutSubviews() {
  AttrCell::layoutSubviews();
  Place(slipTrimmer, UI::Rect(0, 0, width(), height()));
}

AttrTextCell::AttrTextCell(UI::UITableViewCellStyle style, std::string reuseIdentifier)
    : AttrCell(style, std::move(reuseIdentifier)) {
  auto background = std::make_shared<UI::UIImageView>(Shell::KivImage::imageNamed("background-text"));
  backgroundImage = own(background);
  auto text = std::make_shared<UI::UITextView>();
  // The text view lies within the background picture's frame, and a clear background lets that
  // picture show through.
  text->setBackgroundColor(UI::Color::Clear());
  text->setTextColor(UI::Color::White());
  text->setFont(Shell::KivStyle::getFontWithSize(16));
  textView = own(text);
  auto clear = std::make_shared<Shell::UIKivPopButton>(Shell::KivImage::imageNamed("projectDelete"));
  clearButton = own(clear);
}

void AttrTextCell::layoutSubviews() {
  AttrCell::layoutSubviews();
  const double w = width(), h = height();
  Place(backgroundImage, UI::Rect(10, 6, w - 20, h - 12));
  // The text stops where the clear button begins: at a width of 400 it spans 14 to 356 and the
  // button 356 to 386.
  Place(textView, UI::Rect(14, 8, w - 28 - 30, h - 16));
  Place(clearButton, UI::Rect(w - 44, std::floor((h - 30) / 2), 30, 30));
}

AttrFontCell::AttrFontCell(UI::UITableViewCellStyle style, std::string reuseIdentifier)
    : AttrCell(style, std::move(reuseIdentifier)) {
  fontLabel = own(Label());
  fontPickerButton = own(std::make_shared<Shell::UIKivPopPickerButton>());
  colorLabel = own(Label());
  colorPickerButton = own(std::make_shared<UI::UIButton>());
  sizeLabel = own(Label());
  sizeSlider = own(std::make_shared<Shell::UIKivPopSlider>());
  sizeValue = own(ValueLabel());
}

// Two lines in a cell designed to be 110 high: font and colour in the top 36 points, the size
// slider in the rest. The height is a constant here and is not read from the cell.
void AttrFontCell::layoutSubviews() {
  AttrCell::layoutSubviews();
  const double w = width();
  const double captionWidth = std::floor(w * 0.28);
  Place(fontLabel, UI::Rect(15, 4, captionWidth - 15, 32));
  Place(fontPickerButton, UI::Rect(captionWidth, 4, std::floor((w - captionWidth) * 0.6), 32));
  Place(colorLabel, UI::Rect(captionWidth + std::floor((w - captionWidth) * 0.6) + 8, 4, 50, 32));
  Place(colorPickerButton, UI::Rect(w - 44, 6, 32, 28));
  // The helper centres its row in the 74 points that remain, at a y of 22, as if the line began at
  // the top of the cell.
  LayoutSliderRow(w, 110 - 36, sizeLabel, sizeSlider, sizeValue, 0);
  for (const std::weak_ptr<UI::UIView>& weak :
       {std::weak_ptr<UI::UIView>(sizeLabel), std::weak_ptr<UI::UIView>(sizeSlider), std::weak_ptr<UI::UIView>(sizeValue)}) {
    if (auto view = weak.lock()) {
      UI::Rect frame = view->frame();
      // Moving down past the first line brings the row to 58. The helper has just set these frames
      // afresh, so the shift does not add up over repeated layouts.
      frame.origin.y += 36;
      view->setFrame(frame);
    }
  }
}

AttrPanAndZoomCell::AttrPanAndZoomCell(UI::UITableViewCellStyle style, std::string reuseIdentifier)
    : AttrCell(style, std::move(reuseIdentifier)) {
  startLabel = own(Label(13));
  startResetButton = own(std::make_shared<Shell::UIKivPopButton>());
  startCopyButton = own(std::make_shared<Shell::UIKivPopButton>());
  swapButton = own(std::make_shared<Shell::UIKivPopButton>());
  auto end = Label(13);
  // The end label fills the right half and is aligned to its outer edge, mirroring the start label
  // on the left.
  end->setTextAlignment(UI::NSTextAlignment::Right);
  endLabel = own(end);
  endCopyButton = own(std::make_shared<Shell::UIKivPopButton>());
  endResetButton = own(std::make_shared<Shell::UIKivPopButton>());
}

void AttrPanAndZoomCell::layoutSubviews() {
  AttrCell::layoutSubviews();
  const double w = width(), h = height();
  // Labels above, the five buttons in one line below: start reset, start copy, swap, end copy,
  // end reset.
  Place(startLabel, UI::Rect(10, 2, w / 2 - 10, 18));
  Place(endLabel, UI::Rect(w / 2, 2, w / 2 - 10, 18));
  // Five equal slots lie between margins of 10, each button 4 narrower than its slot. A width of
  // 400 gives slots of 76, buttons of 72 and a last button from 314 to 386.
  const double slot = (w - 20) / 5;
  // This list alone decides the order from left to right.
  std::weak_ptr<Shell::UIKivPopButton>* order[] = {&startResetButton, &startCopyButton, &swapButton, &endCopyButton,
                                                  &endResetButton};
  for (int i = 0; i < 5; ++i) Place(*order[i], UI::Rect(10 + i * slot, 22, slot - 4, h - 26));
}

AttrSwitchCell::AttrSwitchCell(UI::UITableViewCellStyle style, std::string reuseIdentifier)
    : AttrCell(style, std::move(reuseIdentifier)) {
  switchLabel = own(Label());
  switchControl = own(std::make_shared<Shell::UIKivPopButton>(Shell::KivImage::imageNamed("switch-check")));
}

void AttrSwitchCell::layoutSubviews() {
  AttrCell::layoutSubviews();
  const double w = width(), h = height();
  // At a width of 400 the label ends at 335 and the switch starts at 344, so a long caption stays
  // clear of it.
  Place(switchLabel, UI::Rect(15, std::floor((h - 30) / 2), w - 80, 30));
  Place(switchControl, UI::Rect(w - 56, std::floor((h - 40) / 2), 40, 40));
}

AttrStepperCell::AttrStepperCell(UI::UITableViewCellStyle style, std::string reuseIdentifier)
    : AttrCell(style, std::move(reuseIdentifier)) {
  stepperLabel = own(Label());
  stepperControl = own(std::make_shared<Shell::UIKivPopStepper>());
  stepperValue = own(Label());
}

void AttrStepperCell::layoutSubviews() {
  AttrCell::layoutSubviews();
  const double w = width(), h = height();
  const double y = std::floor((h - 30) / 2);
  // The label and the value are placed from the left by a share of the width, the stepper from the
  // right edge: at 400 they span 15 to 160, 160 to 220 and 290 to 384.
  Place(stepperLabel, UI::Rect(15, y, w * 0.4 - 15, 30));
  Place(stepperValue, UI::Rect(w * 0.4, y, 60, 30));
  Place(stepperControl, UI::Rect(w - 110, y, 94, 30));
}

AttrHeaderView::AttrHeaderView(std::string reuseIdentifier)
    : UI::UITableViewHeaderFooterView(std::move(reuseIdentifier)) {
  rotateButton = std::make_shared<Shell::UIKivPopButton>(Shell::KivImage::imageNamed("rotate"));
  rotateButton->setAccessibilityIdentifier("section-rotate");
  deleteButton = std::make_shared<Shell::UIKivPopButton>(Shell::KivImage::imageNamed("projectDelete"));
  deleteButton->setAccessibilityIdentifier("section-delete");
  label = Shell::UIKivPopLabel::make(UI::Rect(), 16, 47);
  label->setFont(Shell::KivStyle::getFontWithSize(16));
  label->setTextAlignment(UI::NSTextAlignment::Left);
  icon = std::make_shared<UI::UIImageView>();
  // An aspect-filled picture usually overflows its view; clipping cuts it to the rounded frame.
  icon->setClipsToBounds(true);
  icon->layer().setCornerRadius(2);
  icon->layer().setBorderWidth(2);
  icon->layer().setBorderColor(C(8));
  icon->setContentMode(UI::ContentMode::ScaleAspectFill);
  contentView()->setBackgroundColor(C(46));
  contentView()->addSubview(rotateButton);
  contentView()->addSubview(deleteButton);
  contentView()->addSubview(label);
  contentView()->addSubview(icon);
}

void AttrHeaderView::layoutSubviews() {
  UI::UITableViewHeaderFooterView::layoutSubviews();
  const double w = bounds().size.width, h = bounds().size.height;
  // The icon keeps its turn: placed through its bounds and centre, its frame the same at every
  // turn (a quarter-turned icon is laid out tall, so that turned it fills the frame).
  const double iconWidth = std::floor((h - 4) * 1.77777);
  // Testing for a remainder other than 0 also catches odd negative turns, whose remainder is -1.
  const bool quarter = iconTurns % 2 != 0;
  // In that 40-point header an odd turn gets bounds of 36 by 63, which cover 63 by 36 once
  // rotated. The centre is (49.5, 20) either way.
  icon->setBounds(quarter ? UI::Rect(0, 0, h - 4, iconWidth) : UI::Rect(0, 0, iconWidth, h - 4));
  icon->setCenter(UI::Point{18 + iconWidth / 2, 2 + (h - 4) / 2});
  // The delete button goes first because the rotate button and the label read its width. Hidden
  // buttons get an empty frame and so give up their room: in a header of 400 by 40 the rotate
  // button starts at 312 beside a visible delete button and at 352 beside a hidden one.
  deleteButton->setFrame(deleteButton->isHidden() ? UI::Rect() : UI::Rect(w - h, 0, h, h));
  rotateButton->setFrame(rotateButton->isHidden() ? UI::Rect()
                                                  : UI::Rect(w - deleteButton->frame().size.width - 8 - h, 0, h, h));
  label->setFrame(UI::Rect(18 + iconWidth + 8, 2,
                           w - deleteButton->frame().size.width - rotateButton->frame().size.width - iconWidth - 18,
                           h - 4));
}

}  // namespace Tools
