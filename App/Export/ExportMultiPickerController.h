// The multi-pick popover (scene "export-multipicker-popover" of "ExportImport"): one row per
// entry, a checkmark on each picked value, and when it goes, "complete" for its delegate once a
// row was tapped (even when the taps undid each other), "cancelled" otherwise.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "App/Export/ExportMultiPickerDelegateProtocol.h"
#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UITableView.h"
#include "Host/UI/UIViewController.h"

namespace Export {

class ExportMultiPickerController : public UI::UIViewController,
                                    public UI::UITableViewDataSource,
                                    public UI::UITableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "pickerCell";

  // Makes the scene, hands it the values and shows it as a popover from the rectangle of
  // `inView`; `pickedValues` is changed in place. Nothing happens without the scene.
  static void presentPopoverFromRect(const UI::Rect& rect, const std::shared_ptr<UI::UIView>& inView,
                                     const std::string& pickerName, const std::vector<std::string>& displayNames,
                                     const std::vector<std::string>& valueNames,
                                     const std::shared_ptr<std::set<std::string>>& pickedValues,
                                     const std::shared_ptr<ExportMultiPickerDelegateProtocol>& delegate);

  ExportMultiPickerController();
  ~ExportMultiPickerController() override;

  const std::shared_ptr<ExportMultiPickerDelegateProtocol>& pickerDelegate() const { return pickerDelegate_; }
  void setPickerDelegate(std::shared_ptr<ExportMultiPickerDelegateProtocol> delegate) { pickerDelegate_ = std::move(delegate); }
  const std::string& pickerName() const { return pickerName_; }
  void setPickerName(std::string name) { pickerName_ = std::move(name); }
  const std::vector<std::string>& displayNames() const { return displayNames_; }
  void setDisplayNames(std::vector<std::string> names) { displayNames_ = std::move(names); }
  const std::vector<std::string>& valueNames() const { return valueNames_; }
  void setValueNames(std::vector<std::string> names) { valueNames_ = std::move(names); }
  const std::shared_ptr<std::set<std::string>>& pickedValues() const { return pickedValues_; }
  void setPickedValues(std::shared_ptr<std::set<std::string>> values) { pickedValues_ = std::move(values); }
  bool selectionChanged() const { return selectionChanged_; }
  void setSelectionChanged(bool changed) { selectionChanged_ = changed; }

  void pressedDone();

  // --- The scene.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  std::shared_ptr<Shell::UIKivPopButton> doneButton() const { return doneButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopTitle> titleLabel() const { return titleLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopBorderedTableView> tableView() const { return tableView_.lock(); }

  // --- Table.
  int numberOfRowsInSection(UI::UITableView& tableView, int section) override;
  std::shared_ptr<UI::UITableViewCell> cellForRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override;
  void didSelectRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override;

 private:
  std::shared_ptr<ExportMultiPickerDelegateProtocol> pickerDelegate_;
  std::string pickerName_;
  std::vector<std::string> displayNames_;
  std::vector<std::string> valueNames_;
  std::shared_ptr<std::set<std::string>> pickedValues_ = std::make_shared<std::set<std::string>>();
  bool selectionChanged_ = false;
  std::weak_ptr<Shell::UIKivPopButton> doneButton_;
  std::weak_ptr<Shell::UIKivPopTitle> titleLabel_;
  std::weak_ptr<Shell::UIKivPopBorderedTableView> tableView_;
};

}  // namespace Export
