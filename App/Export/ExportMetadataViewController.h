// The metadata form (scene "export-metadata-overlay" of "ExportImport"), shown over the export
// process page once it has signed in: what is to be exported (title, description, tags and the
// destination's own choices, the movie's output presets or the archive's name and format, the
// destination folder) or imported (the archive or the media files to download). Its rows follow
// from the process type and the metadata keys the provider asks for; picker choices are
// remembered per provider. Done fills the dictionary and the output settings and hands the form
// back to the page, after the overlay has gone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "App/Export/ExportMetaDictionary.h"
#include "App/Export/ExportMetadataCells.h"
#include "App/Export/ExportMetadataProtocol.h"
#include "App/Export/ExportMultiPickerDelegateProtocol.h"
#include "App/Export/ExportOutputPresets.h"
#include "App/Export/ExportProcessType.h"
#include "App/Export/ExportSizeChecks.h"
#include "App/Shell/ScreenPresenters.h"
#include "App/Shell/StyledWidgets.h"
#include "Components/ObjectModels/RenderPipeline/OutputSettings.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIPickerView.h"
#include "Host/UI/UITableView.h"
#include "Host/UI/UITextField.h"
#include "Host/UI/UITextView.h"
#include "Host/UI/UIViewController.h"

namespace Export {

class ExportMetadataViewController : public UI::UIViewController,
                                     public UI::UITableViewDataSource,
                                     public UI::UITableViewDelegate,
                                     public UI::UIPickerViewDataSource,
                                     public UI::UIPickerViewDelegate,
                                     public UI::UITextFieldDelegate,
                                     public UI::UITextViewDelegate,
                                     public ExportMultiPickerDelegateProtocol,
                                     public Shell::NamingControllerDelegate,
                                     public UI::UIAlertViewDelegate {
 public:
  using FileObjectPtr = std::shared_ptr<WebEngine::WEFileObject>;

  static constexpr double kPanelWidth = 600;
  static constexpr double kPanelHeight = 700;
  static constexpr double kSmallScreenInset = 12;
  static constexpr double kPanelChrome = 56;         // the header line and the bottom margin
  static constexpr double kDescriptionHeight = 66;
  static constexpr double kMinimumFileTableHeight = 140;
  static constexpr double kFileRowHeight = 52;
  static constexpr uint32_t kAnyArrow = 15;
  // The files a media import may pick; the empty entry after "m4v" matches nothing.
  static constexpr const char* kMediaExtensions =
      "jpg,jpeg,png,tif,tiff,gif,bmp,ico,cur,xbm,mov,mp4,m4v,,avi,mpg,mpeg,3gp,3gpp,3g2,3gpp2,mp3,aac,aaf,caf,m4a,m4p,"
      "aif,aiff,aifc,wav";

  // Makes the scene, hands it the four values and shows it as an overlay (animated).
  static void presentWithDelegate(const std::shared_ptr<ExportMetadataProtocol>& delegate,
                                  const std::shared_ptr<WebEngine::WEProvider>& provider, int processType,
                                  const std::shared_ptr<TimelineModel::ITimeline>& timeline);
  // True when a file of that name is one of the comma-separated extensions: matched without
  // regard to case as the name's suffix after a point; an empty entry matches nothing.
  static bool fileNameHasExtension(const std::string& name, const std::vector<std::string>& extensions);

  ExportMetadataViewController();
  ~ExportMetadataViewController() override;

  // The delegate is held weakly.
  void setDelegate(const std::shared_ptr<ExportMetadataProtocol>& delegate,
                   const std::shared_ptr<WebEngine::WEProvider>& provider, int processType,
                   const std::shared_ptr<TimelineModel::ITimeline>& timeline);
  std::shared_ptr<ExportMetadataProtocol> delegate() const { return delegate_.lock(); }
  const std::shared_ptr<WebEngine::WEProvider>& provider() const { return provider_; }
  int processType() const { return processType_; }
  const std::shared_ptr<TimelineModel::ITimeline>& timeline() const { return timeline_; }

  // --- The result.
  const ExportMetaDictionary& metaDictionary() const { return metaDictionary_; }
  RenderModel::OutputSettings outputSettings() const { return outputSettings_; }

  // --- Actions of the overlay and its rows.
  void pressedDone();
  void pressedCancel();
  void pressedSignOut();
  void pressedPicker(UI::UIControl& sender);
  void textFieldDidEnd(UI::UITextField& field);
  void pressedFolderBack();
  void pressedAddFolder();
  // Opens the single-choice picker or the multi-pick popover for the cell, from the rectangle.
  void presentPickerWithCell(const std::shared_ptr<ExportPickerCell>& cell, const UI::Rect& fromRect,
                             const std::shared_ptr<UI::UIView>& inView);

  // --- Output settings and their checks.
  void fillOutputSettingsFromDictionary();
  void checkSizeAndAdjustSettings();
  void checkSizeAndShowError();
  void checkDurationAndShowError();
  // The estimate the checks compare: the movie's for a movie, the archive's for a project.
  int64_t currentEstimate();
  DestinationLimits destinationLimits() const;
  // The room the device check compares with: for a movie the disks of all its files, now; for a
  // project the Documents folder's free space as read when the form loaded.
  DeviceRoom deviceRoom() const;
  // The last alert the form raised, while it is up.
  std::shared_ptr<UI::UIAlertView> currentAlert() const { return currentAlert_.lock(); }

  // --- Folder and file table.
  void refreshFileTable();
  // The picked file with the same id, if any.
  FileObjectPtr getFileObjectInList(const WebEngine::WEFileObject& object) const;
  const FileObjectPtr& currentFolder() const { return currentFolder_; }
  // The folder last shown: the export's destination. None before the first listing ends.
  const std::optional<std::string>& selectedFolderId() const { return selectedFolderId_; }
  const std::vector<FileObjectPtr>& filteredFileObjects() const { return filteredFileObjects_; }
  const std::vector<FileObjectPtr>& downloadFileObjects() const { return downloadFileObjects_; }
  std::shared_ptr<ExportFileTableCell> fileTableCell() const { return fileTableCell_.lock(); }

  // --- State the rows follow from.
  const std::vector<std::string>& cellArray() const { return cellArray_; }
  const std::vector<double>& cellHeights() const { return cellHeights_; }
  bool selectDownload() const { return selectDownload_; }
  bool hasFileTable() const { return hasFileTable_; }
  const std::string& extensions() const { return extensions_; }
  const std::string& extensionsDescription() const { return extensionsDescription_; }
  const std::string& contentType() const { return contentType_; }
  // Free bytes of the file system of the Documents folder, read when the form loads; none when
  // they cannot be read, and then there is no device limit.
  std::optional<uint64_t> deviceFreeSpace() const { return deviceFreeSpace_; }
  void setDeviceFreeSpace(std::optional<uint64_t> bytes) { deviceFreeSpace_ = bytes; }
  const std::string& categoryDefaultKey() const { return categoryDefaultKey_; }
  const std::string& channelDefaultKey() const { return channelDefaultKey_; }
  const std::string& commonsDefaultKey() const { return commonsDefaultKey_; }
  const std::string& privacyDefaultKey() const { return privacyDefaultKey_; }
  const std::string& resolutionDefaultKey() const { return resolutionDefaultKey_; }
  const std::string& compressionDefaultKey() const { return compressionDefaultKey_; }
  const std::string& formatDefaultKey() const { return formatDefaultKey_; }
  const std::string& audiorateDefaultKey() const { return audiorateDefaultKey_; }
  const ChoiceList& resolutionChoices() const { return resolutionChoices_; }
  const ChoiceList& compressionChoices() const { return compressionChoices_; }
  const ChoiceList& formatChoices() const { return formatChoices_; }
  const ChoiceList& framerateChoices() const { return framerateChoices_; }
  const ChoiceList& audiorateChoices() const { return audiorateChoices_; }
  std::shared_ptr<ExportPickerCell> pickerCell() const { return pickerCell_; }
  int pickerIndex() const { return pickerIndex_; }
  // The open single-choice picker, while it is shown.
  std::shared_ptr<Shell::UIKivPopPickerView> pickerView() const { return pickerView_.lock(); }

  // --- The scene.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  std::shared_ptr<Shell::UIKivPopButton> cancelButton() const { return cancelButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> uploadButton() const { return uploadButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopTitle> headerLabel() const { return headerLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopTableView> controlTable() const { return controlTable_.lock(); }
  std::shared_ptr<Shell::UIKivPopBackground> panelView() const { return panelView_.lock(); }
  double viewWidthConstraint() const { return viewWidthConstraint_; }
  double viewHeightConstraint() const { return viewHeightConstraint_; }
  // The row's cell while it is on screen.
  std::shared_ptr<UI::UITableViewCell> cellForRow(int row) const;

  // --- Tables.
  int numberOfRowsInSection(UI::UITableView& tableView, int section) override;
  std::shared_ptr<UI::UITableViewCell> cellForRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override;
  double heightForRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override;
  std::optional<UI::NSIndexPath> willSelectRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override;
  void didSelectRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override;

  // --- Picker.
  int numberOfRowsInComponent(UI::UIPickerView& pickerView, int component) override;
  std::shared_ptr<UI::UIView> viewForRow(UI::UIPickerView& pickerView, int row, int component,
                                         const std::shared_ptr<UI::UIView>& reusing) override;
  void didSelectRow(UI::UIPickerView& pickerView, int row, int component) override;

  // --- Text.
  void textFieldDidEndEditing(UI::UITextField& field) override;
  bool textFieldShouldReturn(UI::UITextField& field) override;
  void textViewDidBeginEditing(UI::UITextView& textView) override;
  void textViewDidEndEditing(UI::UITextView& textView) override;

  // --- Multi-pick, naming overlay, alerts.
  void exportMultiPickComplete(ExportMultiPickerController& picker) override;
  void exportMultiPickCancelled(ExportMultiPickerController& picker) override;
  void namingControllerDidCompleteWithName(const std::string& name, const std::string& identifier) override;
  void namingControllerDidCancelWithIdentifier(const std::string& identifier) override;
  void didDismissWithButtonIndex(UI::UIAlertView& alert, int index) override;

 private:
  std::shared_ptr<ExportMetadataViewController> self();
  bool isFileProvider() const;
  // The provider is a web service with a sign-in (the form offers its "Log Out").
  bool signsIn() const;
  bool providerHasKey(const std::string& key) const;
  std::string providerTitle() const;
  void loadInitialValues();
  void buildRows();
  void lookUpArchiveKinds(const std::string& format);
  void layoutPanel();
  void registerCells(UI::UITableView& table);
  void configureRow(UI::UITableViewCell& cell, int row);
  void configurePickerRow(ExportPickerCell& cell, const std::string& row);
  void configureFileTableRow(ExportFileTableCell& cell, int row);
  std::shared_ptr<UI::UITableViewCell> fileCellForRow(UI::UITableView& table, int row);
  void tappedFileRow(int row);
  void pickedValue(const std::string& value, int row);
  void finishDone();
  void dismissThen(std::function<void(ExportMetadataViewController&)> report);
  void showAlert(const SizeAlert& alert);
  void showAlert(const std::string& title, const std::string& message, int tag);
  void showSpaceAlert(uint64_t needed);
  void reloadRows();

  std::weak_ptr<ExportMetadataProtocol> delegate_;
  std::shared_ptr<WebEngine::WEProvider> provider_;
  int processType_ = 0;
  std::shared_ptr<TimelineModel::ITimeline> timeline_;

  ChoiceList resolutionChoices_, compressionChoices_, formatChoices_, framerateChoices_, audiorateChoices_;
  std::vector<std::string> cellArray_;
  std::vector<double> cellHeights_;
  std::string categoryDefaultKey_, channelDefaultKey_, commonsDefaultKey_, privacyDefaultKey_;
  std::string resolutionDefaultKey_, compressionDefaultKey_, formatDefaultKey_, audiorateDefaultKey_;
  std::shared_ptr<ExportPickerCell> pickerCell_;
  int pickerIndex_ = 0;
  std::weak_ptr<Shell::UIKivPopPickerView> pickerView_;

  FileObjectPtr currentFolder_;
  std::optional<std::string> selectedFolderId_;
  std::vector<FileObjectPtr> filteredFileObjects_;
  std::vector<FileObjectPtr> downloadFileObjects_;
  std::weak_ptr<ExportFileTableCell> fileTableCell_;
  // Each listing's number: the answer of a listing that a newer one replaced is dropped.
  uint64_t listingGeneration_ = 0;
  bool selectDownload_ = false;
  bool hasFileTable_ = false;
  std::string extensions_;
  std::string extensionsDescription_;
  std::string contentType_;
  std::optional<uint64_t> deviceFreeSpace_;

  ExportMetaDictionary metaDictionary_;
  RenderModel::OutputSettings outputSettings_;

  std::weak_ptr<Shell::UIKivPopBackground> panelView_;
  std::weak_ptr<Shell::UIKivPopButton> cancelButton_;
  std::weak_ptr<Shell::UIKivPopButton> uploadButton_;
  std::weak_ptr<Shell::UIKivPopTitle> headerLabel_;
  std::weak_ptr<Shell::UIKivPopTableView> controlTable_;
  std::weak_ptr<UI::UIAlertView> currentAlert_;
  double viewWidthConstraint_ = kPanelWidth;
  double viewHeightConstraint_ = kPanelHeight;
  bool finishing_ = false;
  bool doneQueued_ = false;
  bool appeared_ = false;
};

}  // namespace Export
