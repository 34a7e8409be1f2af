// The metadata form's row cells: their controls and layouts, and the picker cell's titles.
#include "App/Export/ExportMetadataCells.h"

#include <algorithm>

#include "App/Shell/KivStyle.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"

namespace Export {
namespace {

// Builds the form's table cells out of plain controls and places them by hand-computed frames
// instead of layout constraints. The constructors hand their new controls to the content view,
// which keeps them alive, while the cells hold weak pointers and test them before use. Frames are
// set in layoutSubviews after the base class has laid out the content view, so widths are read
// from its current bounds. Setters that alter the geometry store the value and ask for a new
// layout pass. Since cells are reused, what a former row left behind is cleared in prepareForReuse
// where it could show or mislead.
constexpr double kMargin = 8;

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

double Width(const UI::UITableViewCell& cell) { return cell.contentView()->bounds().size.width; }
double Height(const UI::UITableViewCell& cell) { return cell.contentView()->bounds().size.height; }

}  // namespace

ExportTextFieldCell::ExportTextFieldCell(const std::string& reuseIdentifier)
    : UIKivPopTableViewCell(UI::UITableViewCellStyle::Default, reuseIdentifier) {
  auto field = std::make_shared<Shell::UIKivPopTextField>();
  field->setReturnKeyType(UI::UIReturnKeyType::Done);
  // Light text on the field's dark ground.
  field->setTextColor(Shell::KivStyle::getKivColor(45).value_or(UI::Color::White()));
  contentView()->addSubview(field);
  // The member is weak, so the field must already sit in the content view when the local pointer
  // goes out of scope; otherwise textField() would return null.
  textField_ = field;
}

// Passing the view already shown returns at once and leaves its width as it was. Otherwise the old
// view leaves the content view before the new one takes its place, and a null view brings the
// width back to 0 so that the field takes up the freed room.
void ExportTextFieldCell::setLeftView(std::shared_ptr<UI::UIView> view, double width) {
  if (leftView_ == view) return;
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  leftWidth_ = leftView_ ? width : 0;
  if (leftView_) contentView()->addSubview(leftView_);
  setNeedsLayout();
}

// A left view belongs to one row's content, so it must go before the cell serves another row,
// which may have none.
void ExportTextFieldCell::prepareForReuse() {
  UIKivPopTableViewCell::prepareForReuse();
  setLeftView(nullptr, 0);
}

void ExportTextFieldCell::layoutSubviews() {
  UIKivPopTableViewCell::layoutSubviews();
  const double width = Width(*this);
  if (leftView_) leftView_->setFrame(UI::Rect(kMargin, 3, leftWidth_, kMetadataRowHeight - 6));
  // With 320 points and a left view of 60, the field starts at 68 and is 244 wide, ending 8 short
  // of the edge. The clamp to 0 keeps a very narrow cell from producing a negative width.
  if (auto field = textField())
    field->setFrame(UI::Rect(kMargin + leftWidth_, 3, std::max(0.0, width - 2 * kMargin - leftWidth_), kMetadataRowHeight - 6));
}

ExportTextViewCell::ExportTextViewCell(const std::string& reuseIdentifier)
    : UIKivPopTableViewCell(UI::UITableViewCellStyle::Default, reuseIdentifier) {
  auto view = std::make_shared<UI::UITextView>();
  view->setFont(Shell::KivStyle::getFontWithSize(14));
  view->setBackgroundColor(UI::Color::White());
  view->layer().setCornerRadius(4);
  // The rounded corners need the clipping, or scrolled text would be drawn past them.
  view->setClipsToBounds(true);
  contentView()->addSubview(view);
  textView_ = view;
}

void ExportTextViewCell::layoutSubviews() {
  UIKivPopTableViewCell::layoutSubviews();
  // The height follows the cell, not kMetadataRowHeight, so a taller row gives more room for text:
  // a 120-point row yields a 114-point view.
  if (auto view = textView())
    view->setFrame(UI::Rect(kMargin, 3, std::max(0.0, Width(*this) - 2 * kMargin), std::max(0.0, Height(*this) - 6)));
}

ExportPickerCell::ExportPickerCell(const std::string& reuseIdentifier)
    : UIKivPopTableViewCell(UI::UITableViewCellStyle::Default, reuseIdentifier) {
  auto label = std::make_shared<Shell::UIKivPopLabel>();
  auto button = std::make_shared<Shell::UIKivPopPickerButton>();
  contentView()->addSubview(label);
  contentView()->addSubview(button);
  titleLabel_ = label;
  pickerButton_ = button;
}

void ExportPickerCell::setDisplayFromValue(const std::string& value) {
  auto found = std::find(valueStrings.begin(), valueStrings.end(), value);
  if (found == valueStrings.end()) return;
  const size_t index = size_t(found - valueStrings.begin());
  // The two lists are matched by position and may differ in length, so a value without a display
  // string leaves the title alone.
  if (index >= displayStrings.size()) return;
  if (auto button = pickerButton()) button->setTitle(L(displayStrings[index]), UI::UIControlStateNormal);
}

void ExportPickerCell::setDisplayFromSet(const std::set<std::string>& values) {
  std::string joined;
  // Walking the list, not the set, fixes the order and drops values the list doesn't hold. With
  // values a, b, c shown as A, B, C, the set {c, a, x} gives "A, C".
  for (size_t i = 0; i < valueStrings.size() && i < displayStrings.size(); ++i) {
    if (!values.count(valueStrings[i])) continue;
    if (!joined.empty()) joined += ", ";
    joined += displayStrings[i];
  }
  if (joined.empty()) joined = Foundation::FormatLocalised(L("MULTI_PICKER_FMT"), L(metaKey));
  if (auto button = pickerButton()) button->setTitle(joined, UI::UIControlStateNormal);
}

// The key and both string lists stay as they were, so whoever fills the row again must set them
// before calling a setDisplay method.
void ExportPickerCell::prepareForReuse() {
  UIKivPopTableViewCell::prepareForReuse();
  // A reused row never shows the value of the row it showed before.
  if (auto button = pickerButton()) button->setTitle(std::string(), UI::UIControlStateNormal);
}

void ExportPickerCell::layoutSubviews() {
  UIKivPopTableViewCell::layoutSubviews();
  const double width = Width(*this);
  // The label takes 36 percent of the width in whole points, up to 180, a cap reached at 500. At
  // 320 it is 115 wide, so the button starts at 131 and gets 181, which leaves 8 points at its
  // right.
  const double labelWidth = std::min(180.0, std::floor(width * 0.36));
  if (auto label = titleLabel()) label->setFrame(UI::Rect(kMargin, 0, labelWidth, kMetadataRowHeight));
  if (auto button = pickerButton())
    button->setFrame(UI::Rect(2 * kMargin + labelWidth, 3, std::max(0.0, width - 3 * kMargin - labelWidth),
                              kMetadataRowHeight - 6));
}

ExportFileTableCell::ExportFileTableCell(const std::string& reuseIdentifier)
    : UIKivPopTableViewCell(UI::UITableViewCellStyle::Default, reuseIdentifier) {
  auto desc = std::make_shared<Shell::UIKivPopLabel>();
  auto back = std::make_shared<Shell::UIKivPopButtonBack>();
  auto add = std::make_shared<Shell::UIKivPopButton>();
  auto table = std::make_shared<Shell::UIKivPopBorderedTableView>();
  auto activity = std::make_shared<UI::UIActivityIndicatorView>(UI::UIActivityIndicatorViewStyle::White);
  // Starting and stopping the indicator is then enough to show and hide it; the form has no need
  // to touch its hidden flag.
  activity->setHidesWhenStopped(true);
  // The list's type is spelled out because the five pointers have different classes and must be
  // converted to one. The order is also the stacking order, with the indicator on top.
  for (const std::shared_ptr<UI::UIView>& child :
       std::initializer_list<std::shared_ptr<UI::UIView>>{desc, back, add, table, activity})
    contentView()->addSubview(child);
  descLabel_ = desc;
  backFolderButton_ = back;
  addFolderButton_ = add;
  fileTable_ = table;
  activityIndicator_ = activity;
}

void ExportFileTableCell::setAddFolderButtonWidth(double width) {
  addFolderButtonWidth_ = width;
  setNeedsLayout();
}

// Example for 320 by 300 with an add button of 120: inner is 304, the add button starts at 192,
// the indicator at 162, and the back button runs from 8 to 144. The table starts at 60 and is 236
// high, ending 4 above the bottom.
void ExportFileTableCell::layoutSubviews() {
  UIKivPopTableViewCell::layoutSubviews();
  const double width = Width(*this);
  const double height = Height(*this);
  const double inner = std::max(0.0, width - 2 * kMargin);
  if (auto v = descLabel()) v->setFrame(UI::Rect(kMargin, 0, inner, 24));
  // The requested width is stored unchecked and capped here, so the add button can't grow past the
  // margins.
  const double add = std::min(addFolderButtonWidth_, inner);
  if (auto v = addFolderButton()) v->setFrame(UI::Rect(width - kMargin - add, 26, add, 30));
  // The 48 points held back leave room for the indicator between the two buttons.
  if (auto v = backFolderButton()) v->setFrame(UI::Rect(kMargin, 26, std::max(0.0, std::min(220.0, inner - add - 48)), 30));
  if (auto v = activityIndicator()) v->setFrame(UI::Rect(width - kMargin - add - 30, 31, 20, 20));
  if (auto v = fileTable()) v->setFrame(UI::Rect(kMargin, 60, inner, std::max(0.0, height - 64)));
}

ExportLogoutCell::ExportLogoutCell(const std::string& reuseIdentifier)
    : UIKivPopTableViewCell(UI::UITableViewCellStyle::Default, reuseIdentifier) {
  auto label = std::make_shared<Shell::UIKivPopLabel>();
  auto button = std::make_shared<Shell::UIKivPopButton>();
  contentView()->addSubview(label);
  contentView()->addSubview(button);
  userLabel_ = label;
  logoutButton_ = button;
}

// The button is sized first and the label gets the rest: at 320 the button covers 192 to 312 and
// the label 8 to 184.
void ExportLogoutCell::layoutSubviews() {
  UIKivPopTableViewCell::layoutSubviews();
  const double width = Width(*this);
  const double button = std::min(120.0, std::max(0.0, width - 2 * kMargin));
  if (auto v = logoutButton()) v->setFrame(UI::Rect(width - kMargin - button, 3, button, kMetadataRowHeight - 6));
  if (auto v = userLabel()) v->setFrame(UI::Rect(kMargin, 0, std::max(0.0, width - 3 * kMargin - button), kMetadataRowHeight));
}

ExportFileCell::ExportFileCell(UI::UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {}

void ExportFileCell::prepareForReuse() {
  UITableViewCell::prepareForReuse();
  // A thumbnail still on its way for the former row compares its object's id with this one, so
  // clearing it keeps the late picture out of the recycled cell.
  fileObjectId.clear();
}

void ExportFileCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const double height = bounds().size.height;
  const auto& image = imageView();
  image->setFrame(UI::Rect(8, 2, 1.8 * height, height - 4));
  // Both lines start 20 points right of the picture. In a 50-point row the picture is 90 wide from
  // 8, so they start at 118.
  const double x = image->frame().origin.x + image->frame().size.width + 20;
  // The base layout has already placed the labels; just their x is moved, and a label the cell's
  // style lacks is skipped.
  for (const auto& label : {textLabel(), detailTextLabel()}) {
    if (!label) continue;
    UI::Rect frame = label->frame();
    frame.origin.x = x;
    label->setFrame(frame);
  }
}

}  // namespace Export
