// The rows of the metadata form: each cell carries its controls and the metadata key it edits,
// and the form fills it and hears its controls. The picker cell turns stored values into its
// button's title; the file cell lays out the rows of the folder and file table.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UIActivityIndicatorView.h"
#include "Host/UI/UITextView.h"

namespace Export {

// The row height every cell lays itself out for, but the description's and the file table's.
inline constexpr double kMetadataRowHeight = 36;

class ExportTextFieldCell : public Shell::UIKivPopTableViewCell {
 public:
  static constexpr const char* kIdentifier = "textfield-cell";
  explicit ExportTextFieldCell(const std::string& reuseIdentifier = kIdentifier);
  std::shared_ptr<Shell::UIKivPopTextField> textField() const { return textField_.lock(); }
  // Shown at the field's left, `width` points wide (the file name's extension, the tags'
  // picture); none by default.
  const std::shared_ptr<UI::UIView>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<UI::UIView> view, double width);
  void prepareForReuse() override;
  void layoutSubviews() override;
  std::string metaKey;

 private:
  std::weak_ptr<Shell::UIKivPopTextField> textField_;
  std::shared_ptr<UI::UIView> leftView_;
  double leftWidth_ = 0;
};

class ExportTextViewCell : public Shell::UIKivPopTableViewCell {
 public:
  static constexpr const char* kIdentifier = "textview-cell";
  explicit ExportTextViewCell(const std::string& reuseIdentifier = kIdentifier);
  std::shared_ptr<UI::UITextView> textView() const { return textView_.lock(); }
  void layoutSubviews() override;
  std::string metaKey;

 private:
  std::weak_ptr<UI::UITextView> textView_;
};

class ExportPickerCell : public Shell::UIKivPopTableViewCell {
 public:
  static constexpr const char* kIdentifier = "picker-cell";
  static constexpr const char* kMultiIdentifier = "multi-picker-cell";
  explicit ExportPickerCell(const std::string& reuseIdentifier = kIdentifier);
  std::shared_ptr<Shell::UIKivPopPickerButton> pickerButton() const { return pickerButton_.lock(); }
  // The row's name at the left of the button.
  std::shared_ptr<Shell::UIKivPopLabel> titleLabel() const { return titleLabel_.lock(); }

  // The button reads the localised display name of the first entry with the value; without one
  // it keeps its title.
  void setDisplayFromValue(const std::string& value);
  // The button reads the display names (as they stand) of the values in the set, in the order of
  // the list, joined by ", "; with none, "MULTI_PICKER_FMT" of the key's localised text.
  void setDisplayFromSet(const std::set<std::string>& values);
  void prepareForReuse() override;
  void layoutSubviews() override;

  std::string metaKey;
  // The user-defaults key that remembers the choice; empty when it is not remembered.
  std::string defaultKey;
  std::vector<std::string> displayStrings;
  std::vector<std::string> valueStrings;

 private:
  std::weak_ptr<Shell::UIKivPopPickerButton> pickerButton_;
  std::weak_ptr<Shell::UIKivPopLabel> titleLabel_;
};

class ExportFileTableCell : public Shell::UIKivPopTableViewCell {
 public:
  static constexpr const char* kIdentifier = "filetable-cell";
  explicit ExportFileTableCell(const std::string& reuseIdentifier = kIdentifier);
  std::shared_ptr<Shell::UIKivPopLabel> descLabel() const { return descLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopButtonBack> backFolderButton() const { return backFolderButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> addFolderButton() const { return addFolderButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopBorderedTableView> fileTable() const { return fileTable_.lock(); }
  std::shared_ptr<UI::UIActivityIndicatorView> activityIndicator() const { return activityIndicator_.lock(); }
  // The add-folder button's width; 1 hides its place.
  double addFolderButtonWidth() const { return addFolderButtonWidth_; }
  void setAddFolderButtonWidth(double width);
  void layoutSubviews() override;

 private:
  std::weak_ptr<Shell::UIKivPopLabel> descLabel_;
  std::weak_ptr<Shell::UIKivPopButtonBack> backFolderButton_;
  std::weak_ptr<Shell::UIKivPopButton> addFolderButton_;
  std::weak_ptr<Shell::UIKivPopBorderedTableView> fileTable_;
  std::weak_ptr<UI::UIActivityIndicatorView> activityIndicator_;
  double addFolderButtonWidth_ = 120;
};

class ExportLogoutCell : public Shell::UIKivPopTableViewCell {
 public:
  static constexpr const char* kIdentifier = "logout-cell";
  explicit ExportLogoutCell(const std::string& reuseIdentifier = kIdentifier);
  std::shared_ptr<Shell::UIKivPopButton> logoutButton() const { return logoutButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> userLabel() const { return userLabel_.lock(); }
  void layoutSubviews() override;

 private:
  std::weak_ptr<Shell::UIKivPopButton> logoutButton_;
  std::weak_ptr<Shell::UIKivPopLabel> userLabel_;
};

// A row of the file table, in the subtitle style: the picture at the left, 1.8 row heights
// wide, and both lines right of it.
class ExportFileCell : public UI::UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "fileCell";
  explicit ExportFileCell(UI::UITableViewCellStyle style = UI::UITableViewCellStyle::Subtitle,
                          const std::string& reuseIdentifier = kIdentifier);
  void prepareForReuse() override;
  void layoutSubviews() override;
  // The object the row shows: a thumbnail that arrives is set only while the row still shows
  // the object that asked for it.
  std::string fileObjectId;
};

}  // namespace Export
