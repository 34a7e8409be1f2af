// The metadata form: its scene, the rows by process type and provider, the remembered choices,
// the text rows, the pickers, and Done, Cancel and Sign-out.
#include "App/Export/ExportMetadataViewController.h"

#include <algorithm>
#include <cctype>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Export/Archive/ArchiveFiles.h"
#include "App/Export/ExportImages.h"
#include "App/Export/ExportMultiPickerController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/WebProviderTable.h"
#include "App/Shell/UIDoneAccessoryView.h"
#include "App/Shell/SceneRegistry.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/FileSystem.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/TextNumbers.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Export {
namespace {

using Foundation::UserDefaults;

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// A missing entry for the index becomes a clear colour, so callers get a usable colour and need
// not handle an empty optional.
UI::Color C(int index) { return Shell::KivStyle::getKivColor(index).value_or(UI::Color::Clear()); }

const UI::Color kDarkGrey{0.33, 0.33, 0.33, 1};
const UI::Color kLightGrey{0.67, 0.67, 0.67, 1};

// A remembered choice as text; the default is written under the key when nothing is stored.
std::string RememberedText(const std::string& key, const std::string& fallback) {
  // The fallback goes along as the default for an unset key. A stored value can come back as text
  // or as a whole number: a stored number 44100 is returned as "44100". A value of another type
  // gives the fallback.
  const UserDefaults::Value value = Shell::KivGlobals::sharedGlobals().getSetting(key, UserDefaults::Value(fallback));
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  return fallback;
}

// Reads only the text alternative of the variant. Anything else it holds, such as a list, gives an
// empty string.
std::string MetadataText(const WebEngine::WEMetadataValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  return text ? *text : std::string();
}

// The match is exact and case-sensitive, which suits its use on metadata keys and preset names.
bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The rows' picker cells and their user-defaults keys, by row identifier.
struct PickerRow {
  const char* row;
  // Key of the choice in metaDictionary_, also used to ask the provider for the lists to pick
  // from.
  const char* key;
  // A pointer to member rather than a string, because the defaults keys are built per provider in
  // loadInitialValues and are read from the form when the row is configured.
  std::string ExportMetadataViewController::*defaultKey;  // none: not remembered
};

}  // namespace

void ExportMetadataViewController::presentWithDelegate(const std::shared_ptr<ExportMetadataProtocol>& delegate,
                                                       const std::shared_ptr<WebEngine::WEProvider>& provider,
                                                       int processType,
                                                       const std::shared_ptr<TimelineModel::ITimeline>& timeline) {
  // The form comes from the storyboard, so its delegate, provider, process type and timeline are
  // set afterwards. That has to happen before it is presented, because viewDidLoad builds the
  // remembered keys, the values and the rows from them.
  auto* storyboard = Shell::KivGlobals::sharedGlobals().exportStoryboard();
  auto form = std::dynamic_pointer_cast<ExportMetadataViewController>(
      storyboard ? storyboard->instantiateViewControllerWithIdentifier("export-metadata-overlay") : nullptr);
  if (!form) return;  // logged by the storyboard
  form->setDelegate(delegate, provider, processType, timeline);
  Shell::KivStyle::presentOverlayViewController(form, true);
}

// Compares without regard to case and wants at least one character before the dot. "Clip.MOV" with
// "mov" becomes "clip.mov"; its last 4 characters equal ".mov" and 8 > 4, so it matches. A file
// named just ".mov" does not, since 4 > 4 fails.
bool ExportMetadataViewController::fileNameHasExtension(const std::string& name,
                                                        const std::vector<std::string>& extensions) {
  std::string lower = name;
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold for bytes outside ASCII.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (std::string extension : extensions) {
    // An empty extension would give the suffix "." and match any longer name that ends in a dot.
    if (extension.empty()) continue;
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const std::string suffix = "." + extension;
    if (lower.size() > suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

ExportMetadataViewController::ExportMetadataViewController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ExportMetadataViewController::initWithCoder");
  // The choice lists are filled at construction because loadInitialValues checks remembered values
  // against some of them and configurePickerRow copies them into the cells. The resolution list
  // depends on the device.
  resolutionChoices_ = ResolutionChoices(Shell::KivGlobals::sharedGlobals().isBaseIPhone4);
  compressionChoices_ = CompressionChoices();
  formatChoices_ = FormatChoices();
  framerateChoices_ = FramerateChoices();
  audiorateChoices_ = AudiorateChoices();
}

ExportMetadataViewController::~ExportMetadataViewController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ExportMetadataViewController::dealloc");
}

// Call it before the view loads. It only stores the values; rows, defaults keys and header are
// derived from them once, in viewDidLoad, and are not rebuilt here.
void ExportMetadataViewController::setDelegate(const std::shared_ptr<ExportMetadataProtocol>& delegate,
                                               const std::shared_ptr<WebEngine::WEProvider>& provider, int processType,
                                               const std::shared_ptr<TimelineModel::ITimeline>& timeline) {
  delegate_ = delegate;
  provider_ = provider;
  processType_ = processType;
  timeline_ = timeline;
}

// Gives an owning pointer to this form, from which targets, delegates and weak captures are made.
// The static cast holds because the shared controller is this very object.
std::shared_ptr<ExportMetadataViewController> ExportMetadataViewController::self() {
  return std::static_pointer_cast<ExportMetadataViewController>(sharedController());
}

// The provider named "file" gets its own set of rows: buildRows leaves out the folder list for it,
// and also the file name when a movie is shared.
bool ExportMetadataViewController::isFileProvider() const { return provider_ && provider_->providerName() == "file"; }

// Decided by the provider's name in the web provider table. buildRows uses the answer to add the
// sign-out row and layoutPanel to reserve its height, so both must ask the same question.
bool ExportMetadataViewController::signsIn() const {
  return provider_ && Shell::WebProviderSignsIn(Shell::SharedWebProviderTable(), provider_->providerName());
}

// False without a provider, so a true result also tells callers in buildRows that provider_ may be
// dereferenced.
bool ExportMetadataViewController::providerHasKey(const std::string& key) const {
  return provider_ && Contains(provider_->getMetadataKeys(), key);
}

std::string ExportMetadataViewController::providerTitle() const { return L(provider_ ? provider_->providerName() : ""); }

// --- The scene

void ExportMetadataViewController::loadView() {
  // The root view covers the screen and dims what lies behind it. No frames are given to the panel
  // or its children here; layoutPanel sets them once the bounds are known.
  auto view = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().bounds());
  view->setBackgroundColor(UI::Color::Black(0.5));
  view->setAccessibilityIdentifier("export-metadata-overlay");
  auto panel = std::make_shared<Shell::UIKivPopBackground>();
  view->addSubview(panel);
  auto header = std::make_shared<Shell::UIKivPopTitle>();
  header->setTextAlignment(UI::NSTextAlignment::Center);
  auto cancel = std::make_shared<Shell::UIKivPopButton>();
  cancel->setAccessibilityIdentifier("meta-cancel");
  auto upload = std::make_shared<Shell::UIKivPopButton>();
  upload->setAccessibilityIdentifier("meta-done");
  auto table = std::make_shared<Shell::UIKivPopTableView>();
  table->setAccessibilityIdentifier("meta-table");
  // The element type is spelled out because the four views have different classes and a braced
  // list could not deduce a common one.
  for (const std::shared_ptr<UI::UIView>& child :
       std::initializer_list<std::shared_ptr<UI::UIView>>{header, cancel, upload, table})
    panel->addSubview(child);
  panelView_ = panel;
  headerLabel_ = header;
  cancelButton_ = cancel;
  uploadButton_ = upload;
  controlTable_ = table;
  setView(view);
}

void ExportMetadataViewController::viewDidLoad() {
  // Targets, data source and delegate are registered with a shared pointer, so the form must
  // already be owned by one when its view loads.
  auto me = self();
  if (auto table = controlTable()) {
    table->setSeparatorStyle(UI::UITableViewCellSeparatorStyle::None);
    // The rows themselves are not selectable; the text fields, buttons and file list inside them
    // take the input.
    table->setAllowsSelection(false);
    // The factories are registered before the data source is set, so that a row asked for early
    // finds its cell class.
    registerCells(*table);
    table->setDataSource(me);
    table->setDelegate(me);
  }
  downloadFileObjects_.clear();
  if (auto cancel = cancelButton()) {
    cancel->setTitle(L("CANCEL"), UI::UIControlStateNormal);
    cancel->addTarget(me, &ExportMetadataViewController::pressedCancel, UI::UIControlEventTouchUpInside);
  }
  if (auto upload = uploadButton()) {
    upload->setTitle(L("DONE"), UI::UIControlStateNormal);
    upload->addTarget(me, &ExportMetadataViewController::pressedDone, UI::UIControlEventTouchUpInside);
  }
  // The order of these three calls matters. loadInitialValues fills metaDictionary_,
  // fillOutputSettingsFromDictionary derives the output settings from it, and buildRows reads
  // both: the movie extension and content type come from outputSettings_, the archive kind from
  // the remembered format.
  loadInitialValues();
  fillOutputSettingsFromDictionary();
  buildRows();
  // Measured once as the form loads, on the volume that holds the documents folder.
  deviceFreeSpace_ = Foundation::FileSystemFreeSize(PI_Paths_GetDocumentsPath());
}

void ExportMetadataViewController::loadInitialValues() {
  // The provider's name is the prefix of each defaults key, so choices are remembered separately
  // per provider. For "file" the format is kept under "file-format2" and the audio rate under
  // "file-audiorate".
  const std::string name = provider_ ? provider_->providerName() : std::string();
  categoryDefaultKey_ = Foundation::Format("%@-category2", name);
  channelDefaultKey_ = Foundation::Format("%@-channel2", name);
  commonsDefaultKey_ = Foundation::Format("%@-commons2", name);
  privacyDefaultKey_ = Foundation::Format("%@-privacy2", name);
  resolutionDefaultKey_ = Foundation::Format("%@-resolution2", name);
  compressionDefaultKey_ = Foundation::Format("%@-compression2", name);
  formatDefaultKey_ = Foundation::Format("%@-format2", name);
  audiorateDefaultKey_ = Foundation::Format("%@-audiorate", name);  // no "2" here

  // The provider's own default for a key, used when nothing is remembered. Without a provider, or
  // when the default is not text, it is empty.
  auto providerDefault = [&](const char* key) {
    return provider_ ? MetadataText(provider_->getMetadataDefaultValueForKey(key)) : std::string();
  };
  auto& d = metaDictionary_;
  // An import may have no timeline; the names and the notes then start empty.
  const std::string projectName = timeline_ ? timeline_->GetName() : std::string();
  d.setString(WebEngine::WEMetadataTitle, projectName);
  // Title and file name start out equal. Where the provider takes a title, finishDone copies the
  // edited title over the file name again.
  d.setString(WebEngine::WEMetadataFileName, projectName);
  d.setString(WebEngine::WEMetadataDescription, timeline_ ? timeline_->GetNotes() : std::string());
  d.setString(WebEngine::WEMetadataTags, Shell::KivGlobals::sharedGlobals().localizedWithModel("TAGS_DEFAULT"));
  d.setString(WebEngine::WEMetadataCategory, RememberedText(categoryDefaultKey_, providerDefault(WebEngine::WEMetadataCategory)));
  d.setString(WebEngine::WEMetadataChannel, RememberedText(channelDefaultKey_, providerDefault(WebEngine::WEMetadataChannel)));
  d.setString(WebEngine::WEMetadataCommons, RememberedText(commonsDefaultKey_, providerDefault(WebEngine::WEMetadataCommons)));
  d.setString(WebEngine::WEMetadataPrivacy, RememberedText(privacyDefaultKey_, providerDefault(WebEngine::WEMetadataPrivacy)));
  // A remembered name no table knows (a damaged setting) would give a movie of no size: the
  // default stands in for it, and the setting is left as it is.
  auto known = [](const std::string& value, const ChoiceList& list, const std::string& fallback) {
    return Contains(list.valueStrings, value) ? value : fallback;
  };
  // Checked against the list built with false rather than the device's own resolutionChoices_. A
  // valid name that this device does not offer therefore survives, and only a name missing from
  // that list falls back to "HIGH".
  d.setString(ExportMetaResolutionPreset,
              known(RememberedText(resolutionDefaultKey_, "HIGH"), ResolutionChoices(false), "HIGH"));
  d.setString(ExportMetaCompressionPreset,
              known(RememberedText(compressionDefaultKey_, "COMPMEDIUM"), compressionChoices_, "COMPMEDIUM"));
  d.setString(ExportMetaArchiveFormat,
              known(RememberedText(formatDefaultKey_, Archive::kFormatTWiOS), formatChoices_, Archive::kFormatTWiOS));
  // The timecode mode is stored as decimal text because the dictionary and the picker lists
  // compare choices as strings. Without a timeline the default mode is used.
  const std::string mode = Foundation::Format("%d", int(timeline_ ? timeline_->GetTimecode() : TimelineModel::kDefaultTimecode));
  d.setString(ExportMetaFramerate, mode);
  // A second copy that the frame rate picker does not touch, since it writes ExportMetaFramerate
  // only. The project's own rate stays known after the user picks another.
  d.setString(ExportMetaOriginalFramerate, mode);
  d.setString(ExportMetaAudioRate, RememberedText(audiorateDefaultKey_, "44100"));
}

// Sets three fields that belong together for one archive format. The extension is shown beside the
// file name and appended in finishDone, so this must run again whenever the format changes, as
// didSelectRow does.
void ExportMetadataViewController::lookUpArchiveKinds(const std::string& format) {
  extensions_ = Archive::ArchiveEngine::getExtensionForFormat(format);
  contentType_ = Archive::ArchiveEngine::getContentTypeForFormat(format);
  extensionsDescription_ = L(Archive::ArchiveEngine::getDescriptionForFormat(format));
}

void ExportMetadataViewController::buildRows() {
  // The order of the identifiers is the order of the table's rows. Each string later decides the
  // cell class, the row height, the localized label and the accessibility identifier, so a new row
  // needs an identifier those places understand.
  cellArray_.clear();
  const bool file = isFileProvider();
  const bool storage = provider_ && provider_->getType() == WebEngine::WEProviderTypeStorage;
  auto add = [&](const char* row) { cellArray_.push_back(row); };
  // At most one of the two rows appears, and the title wins. With a title row the file name is
  // taken from the title when Done is pressed, so a second field would be overwritten.
  auto titleOrFileName = [&] {
    if (providerHasKey(WebEngine::WEMetadataTitle)) {
      add("title");
    } else if (providerHasKey(WebEngine::WEMetadataFileName) && !file) {
      add("filename");
    }
  };
  auto destinationRows = [&] {
    if (providerHasKey(WebEngine::WEMetadataDescription)) add("description");
    if (providerHasKey(WebEngine::WEMetadataTags)) add("tags");
    if (providerHasKey(WebEngine::WEMetadataCategory)) add("category");
    if (providerHasKey(WebEngine::WEMetadataChannel)) add("channel");
    // Groups need more than the key: with no group names to offer, the row is left out. The key
    // test comes first, which also guarantees a provider for the call after it.
    if (providerHasKey(WebEngine::WEMetadataGroups) &&
        !provider_->getMetadataDisplayNamesForKey(WebEngine::WEMetadataGroups).value_or(std::vector<std::string>()).empty())
      add("groups");
    if (providerHasKey(WebEngine::WEMetadataCommons)) add("commons");
    if (providerHasKey(WebEngine::WEMetadataPrivacy)) add("privacy");
  };
  const std::string providerText = providerTitle();
  std::string header;
  switch (processType_) {
    case ExportProcessShareMovie:
      // Example: a storage provider other than "file" whose keys include a file name and a privacy
      // setting, but no title, gets filename, privacy, resolution, compression, framerate,
      // audiorate and filetable-folderselect, in that order.
      titleOrFileName();
      destinationRows();
      for (const char* row : {"resolution", "compression", "framerate", "audiorate"}) add(row);
      if (storage && !file) add("filetable-folderselect");
      header = Foundation::Format("%@ (%@)", L("SHARING_MOVIE"), providerText);
      // Reads outputSettings_, which viewDidLoad has already filled from the dictionary.
      extensions_ = RenderModel::ExtensionForSettings(outputSettings_);
      contentType_ = RenderModel::ContentTypeForSettings(outputSettings_);
      extensionsDescription_ = L("MOV_DESCRIPTION");
      break;
    case ExportProcessShareProject:
      // Here "file" does get a file name row, but no folder list. Other storage providers get
      // both, and the remaining providers get their title or file name and the destination rows
      // around the format.
      if (file) {
        add("filename");
        add("format");
      } else if (storage) {
        add("filename");
        add("format");
        add("filetable-folderselect");
      } else {
        titleOrFileName();
        add("format");
        destinationRows();
      }
      header = Foundation::Format("%@ (%@)", L("SHARING_PROJECT"), providerText);
      // The format in the dictionary is one from formatChoices_ or the default, because
      // loadInitialValues replaced any other name.
      lookUpArchiveKinds(metaDictionary_.stringForKey(ExportMetaArchiveFormat));
      break;
    case ExportProcessImportProject:
      add("filetable-selectsingle");
      // Switches finishDone to handing over the chosen files instead of composing a file name and
      // settings.
      selectDownload_ = true;
      if (auto upload = uploadButton()) upload->setHidden(true);
      header = Foundation::Format("%@ - %@", L("IMPORTING_PROJECT"), providerText);
      // An import has no format row, so the kind is looked up for the fixed format and not for the
      // one remembered for sharing.
      lookUpArchiveKinds(Archive::kFormatTWiOS);
      break;
    case ExportProcessImportMedia:
      add("filetable-selectmulti");
      selectDownload_ = true;
      if (auto upload = uploadButton()) {
        // The button shows an image in place of "Done". The accessibility label carries the
        // meaning that the missing title would have given.
        upload->setTitle(std::nullopt, UI::UIControlStateNormal);
        upload->setImage(ExportImageNamed("projectImportButton"), UI::UIControlStateNormal);
        upload->setAccessibilityLabel(L("IMPORT_MEDIA"));
      }
      header = Foundation::Format("%@ - %@", L("IMPORTING_MEDIA"), providerText);
      extensions_ = kMediaExtensions;
      contentType_.clear();
      extensionsDescription_ = L("MEDIA_DESCRIPTION");
      break;
    default:
      break;
  }
  // The common part of the identifier covers the folder, single and multiple selection lists
  // alike. layoutPanel uses the flag to keep the full panel height instead of shrinking it to the
  // rows.
  hasFileTable_ = std::any_of(cellArray_.begin(), cellArray_.end(),
                              [](const std::string& row) { return row.find("filetable") != std::string::npos; });
  // Only a service that signs in has a sign-in to leave ("Other App" hands the file on).
  if (signsIn()) add("logout");
  if (auto label = headerLabel()) label->setText(header);
}

void ExportMetadataViewController::viewWillLayoutSubviews() { layoutPanel(); }

// Works out the row heights and the panel size first, then places the views. It runs on each
// layout pass, so it also follows a change of bounds.
void ExportMetadataViewController::layoutPanel() {
  const bool small = Shell::KivGlobals::sharedGlobals().isSmallScreen;
  const UI::Rect bounds = view()->bounds();
  double width = kPanelWidth;
  double height = kPanelHeight;
  double tallest = kPanelHeight;
  if (small) {
    width = bounds.size.width - kSmallScreenInset;
    // On a small screen the panel may use the whole screen less the inset, so the upper limit
    // changes along with the height.
    height = tallest = bounds.size.height - kSmallScreenInset;
  }
  // The height that the rows may share. The sign-out row is subtracted in advance because it comes
  // last in cellArray_, after the file table, and is not yet in "used" when the file table's
  // height is worked out.
  const double space = height - kPanelChrome - (signsIn() ? kMetadataRowHeight : 0);
  std::vector<double> heights;
  double used = 0;
  for (const std::string& row : cellArray_) {
    double rowHeight = kMetadataRowHeight;
    if (row == "description") {
      rowHeight = kDescriptionHeight;
    } else if (row.find("filetable") != std::string::npos) {
      // The file table takes what the rows above it leave over: with a space of 400 and 88 already
      // used it gets 312. If less than the minimum is left, it gets the minimum, and the rows
      // together are then taller than the space.
      rowHeight = std::max(kMinimumFileTableHeight, space - used);
    }
    heights.push_back(rowHeight);
    used += rowHeight;
  }
  // Without a file table nothing stretches, so the panel shrinks to its rows plus the chrome, but
  // never beyond the tallest size allowed.
  if (!hasFileTable_) {
    double sum = 0;
    for (double h : heights) sum += h;
    height = std::min(sum + kPanelChrome, tallest);
  }
  // The comparison must come before the move on the next line, which replaces the old heights and
  // empties the local vector.
  const bool changed = heights != cellHeights_;
  cellHeights_ = std::move(heights);
  viewWidthConstraint_ = width;
  viewHeightConstraint_ = height;

  auto panel = panelView();
  if (!panel) return;
  // Rounded down to whole points so that the panel's edges stay sharp: a width of 541 in bounds of
  // 1024 gives 241.5, which becomes 241.
  panel->setFrame(UI::Rect(std::floor((bounds.size.width - width) / 2), std::floor((bounds.size.height - height) / 2),
                           width, height));
  const double button = small ? 70 : 92;  // a phone leaves the title more room
  if (auto v = cancelButton()) v->setFrame(UI::Rect(8, 8, button, 32));
  if (auto v = uploadButton()) v->setFrame(UI::Rect(width - 8 - button, 8, button, 32));
  // The title fills the gap between the buttons. With a width of 540 and buttons of 92 it starts
  // at 108 and is 540 - 32 - 184 = 324 wide, ending at 432, which is 8 before the right button at
  // 440. The max keeps the width from going negative in a very narrow panel.
  if (auto v = headerLabel()) v->setFrame(UI::Rect(16 + button, 10, std::max(0.0, width - 32 - 2 * button), 28));
  if (auto table = controlTable()) {
    // The table starts at kPanelChrome - 8 and is height - kPanelChrome tall, so it ends 8 above
    // the panel's lower edge.
    table->setFrame(UI::Rect(8, kPanelChrome - 8, std::max(0.0, width - 16), std::max(0.0, height - kPanelChrome)));
    // New heights (the screen turned) need the rows laid out again.
    if (changed && table->numberOfSections() > 0) table->reloadData();
  }
}

void ExportMetadataViewController::viewDidAppear(bool animated) {
  // The form can appear more than once, for example after something covered it. The flag keeps the
  // size check to the first time; the two import processes have none.
  if (appeared_) return;
  appeared_ = true;
  if (processType_ == ExportProcessShareMovie) checkSizeAndAdjustSettings();
  if (processType_ == ExportProcessShareProject) checkSizeAndShowError();
}

// Can be null, when there is no table or no cell for that row at the moment, so callers test the
// result.
std::shared_ptr<UI::UITableViewCell> ExportMetadataViewController::cellForRow(int row) const {
  auto table = controlTable();
  return table ? table->cellForRowAtIndexPath(UI::NSIndexPath::forRow(row, 0)) : nullptr;
}

void ExportMetadataViewController::reloadRows() {
  // A field being edited gives its text first: its cell may show another row afterwards.
  if (isViewLoaded()) view()->endEditing(true);
  // Reloading makes configureRow refill the fields from metaDictionary_. Text not yet stored there
  // would be replaced by the old value, which is why editing ends first.
  if (auto table = controlTable()) table->reloadData();
}

// --- Rows

void ExportMetadataViewController::registerCells(UI::UITableView& table) {
  // The factories live in the table, and the table lives in the form's view. A strong capture
  // would make the form keep itself alive through its own view.
  std::weak_ptr<ExportMetadataViewController> weak = self();
  table.registerCellFactory(ExportTextFieldCell::kIdentifier, [weak](const std::string& id) {
    auto cell = std::make_shared<ExportTextFieldCell>(id);
    // Delegates and targets are attached once, when a cell is created. Whatever depends on the row
    // is left to configureRow, because a cell is reused for other rows.
    if (auto form = weak.lock()) cell->textField()->setDelegate(form);
    return cell;
  });
  table.registerCellFactory(ExportTextViewCell::kIdentifier, [weak](const std::string& id) {
    auto cell = std::make_shared<ExportTextViewCell>(id);
    if (auto form = weak.lock()) cell->textView()->setDelegate(form);
    return cell;
  });
  // One factory serves both picker identifiers, as the cell class is the same. The identifier that
  // the cell keeps is what later tells a single choice from a multiple one.
  auto picker = [weak](const std::string& id) {
    auto cell = std::make_shared<ExportPickerCell>(id);
    if (auto form = weak.lock())
      cell->pickerButton()->addTarget(form, &ExportMetadataViewController::pressedPicker, UI::UIControlEventTouchUpInside);
    return cell;
  };
  table.registerCellFactory(ExportPickerCell::kIdentifier, picker);
  table.registerCellFactory(ExportPickerCell::kMultiIdentifier, picker);
  table.registerCellFactory(ExportFileTableCell::kIdentifier, [weak](const std::string& id) {
    auto cell = std::make_shared<ExportFileTableCell>(id);
    if (auto form = weak.lock()) {
      cell->backFolderButton()->addTarget(form, &ExportMetadataViewController::pressedFolderBack,
                                          UI::UIControlEventTouchUpInside);
      cell->addFolderButton()->addTarget(form, &ExportMetadataViewController::pressedAddFolder,
                                         UI::UIControlEventTouchUpInside);
    }
    return cell;
  });
  table.registerCellFactory(ExportLogoutCell::kIdentifier, [weak](const std::string& id) {
    auto cell = std::make_shared<ExportLogoutCell>(id);
    if (auto form = weak.lock())
      cell->logoutButton()->addTarget(form, &ExportMetadataViewController::pressedSignOut, UI::UIControlEventTouchUpInside);
    return cell;
  });
}

int ExportMetadataViewController::numberOfRowsInSection(UI::UITableView& tableView, int section) {
  // The form is data source for two tables: its own rows and the file list nested in one of them.
  // A table other than the control table is treated as the file list, here and in the two methods
  // below.
  if (&tableView == controlTable().get()) return int(cellArray_.size());
  return int(filteredFileObjects_.size());
}

double ExportMetadataViewController::heightForRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) {
  if (&tableView != controlTable().get()) return kFileRowHeight;
  const size_t row = size_t(indexPath.row);
  // The heights come from layoutPanel. If the table asks before the first layout, the standard row
  // height stands in until the reload that follows changed heights.
  return row < cellHeights_.size() ? cellHeights_[row] : kMetadataRowHeight;
}

std::shared_ptr<UI::UITableViewCell> ExportMetadataViewController::cellForRowAtIndexPath(UI::UITableView& tableView,
                                                                                        UI::NSIndexPath indexPath) {
  if (&tableView != controlTable().get()) return fileCellForRow(tableView, indexPath.row);
  const int row = indexPath.row;
  if (row < 0 || size_t(row) >= cellArray_.size()) return nullptr;
  const std::string& id = cellArray_[size_t(row)];
  // The picker cell is the default, and the tests below replace it for the other kinds. An
  // identifier with no test of its own thus becomes a picker row and needs an entry in
  // configurePickerRow to get its key and choices.
  const char* reuse = ExportPickerCell::kIdentifier;
  if (id == "title" || id == "filename" || id == "tags") reuse = ExportTextFieldCell::kIdentifier;
  if (id == "description") reuse = ExportTextViewCell::kIdentifier;
  if (id == "groups") reuse = ExportPickerCell::kMultiIdentifier;
  if (id == "logout") reuse = ExportLogoutCell::kIdentifier;
  if (id.find("filetable") != std::string::npos) reuse = ExportFileTableCell::kIdentifier;
  auto cell = tableView.dequeueReusableCellWithIdentifier(reuse);
  // Configured on every request, since a dequeued cell may still carry the contents of another
  // row.
  if (cell) configureRow(*cell, row);
  return cell;
}

void ExportMetadataViewController::configureRow(UI::UITableViewCell& cell, int row) {
  const std::string& id = cellArray_[size_t(row)];
  if (auto text = dynamic_cast<ExportTextFieldCell*>(&cell)) {
    auto field = text->textField();
    // The tag records the row, and the handlers for text and for the pickers use it to find the
    // cell again. Setting it on each configuration keeps it right when the cell is reused.
    field->setTag(row);
    // Placeholder and left view are cleared first, as the cell may last have shown the tags image
    // or the extension label.
    field->setPlaceholder(std::string());
    text->setLeftView(nullptr, 0);
    if (id == "title") {
      text->metaKey = WebEngine::WEMetadataTitle;
      field->setPlaceholder(L("META_TITLE"));
    } else if (id == "filename") {
      text->metaKey = WebEngine::WEMetadataFileName;
      auto label = std::make_shared<UI::UILabel>();
      // For the extension "mov" the label reads " (.mov) ". It tells the user what finishDone will
      // append to the typed name.
      label->setText(Foundation::Format(" (.%@) ", extensions_));
      label->setFont(label->font().WithSize(10));  // the system font, small
      label->setTextColor(kDarkGrey);
      label->setAccessibilityIdentifier("meta-extension");
      text->setLeftView(label, 40);
    } else {
      // Only "tags" can arrive here, because cellForRowAtIndexPath gives text field cells to just
      // three identifiers and the other two are handled above.
      text->metaKey = WebEngine::WEMetadataTags;
      field->setPlaceholder(L("META_TAGS"));
      auto image = std::make_shared<UI::UIImageView>(ExportImageNamed("tags"));
      image->setContentMode(UI::ContentMode::Center);
      image->setTintColor(kLightGrey);
      text->setLeftView(image, 30);
    }
    field->setAccessibilityIdentifier("meta-" + id);
    field->setText(metaDictionary_.stringForKey(text->metaKey));
    return;
  }
  if (auto desc = dynamic_cast<ExportTextViewCell*>(&cell)) {
    desc->metaKey = WebEngine::WEMetadataDescription;
    auto view = desc->textView();
    view->setTag(row);
    view->setAccessibilityIdentifier("meta-description");
    view->setKeyboardAppearance(UI::UIKeyboardAppearance::Dark);
    const std::string text = metaDictionary_.stringForKey(desc->metaKey);
    // The prompt for an empty description is put in as ordinary text and told apart by its grey
    // colour. The dictionary stays empty, and textViewDidBeginEditing removes the prompt before
    // the user types.
    view->setText(text.empty() ? L("META_DESC") : text);
    view->setTextColor(text.empty() ? kDarkGrey : UI::Color::Black());
    // The text view takes Return as a new line, so a small screen gets a Done bar to close the
    // keyboard. It is created once per text view, because reused cells keep theirs.
    if (Shell::KivGlobals::sharedGlobals().isSmallScreen && !view->inputAccessoryView())
      view->setInputAccessoryView(Shell::UIDoneAccessoryView::createAccessoryViewForFirstResponder(view));
    return;
  }
  if (auto picker = dynamic_cast<ExportPickerCell*>(&cell)) {
    picker->pickerButton()->setTag(row);
    picker->pickerButton()->setAccessibilityIdentifier("meta-" + id);
    // The row identifier doubles as the localization key of the label.
    picker->titleLabel()->setText(L(id));
    configurePickerRow(*picker, id);
    return;
  }
  if (auto files = dynamic_cast<ExportFileTableCell*>(&cell)) {
    configureFileTableRow(*files, row);
    return;
  }
  if (auto logout = dynamic_cast<ExportLogoutCell*>(&cell)) {
    logout->logoutButton()->setTag(row);
    logout->logoutButton()->setTitle(L("Log Out"), UI::UIControlStateNormal);
    logout->logoutButton()->setAccessibilityIdentifier("meta-logout");
    // The login is preferred and the user name stands in when the login is empty. With no current
    // user the label is left blank.
    std::string user;
    if (auto current = provider_ ? provider_->currentUser() : nullptr)
      user = !current->userLogin.empty() ? current->userLogin : current->userName;
    logout->userLabel()->setText(user);
  }
}

void ExportMetadataViewController::configurePickerRow(ExportPickerCell& cell, const std::string& row) {
  // Ties each picker row to its dictionary key and its defaults key. Groups and frame rate have no
  // defaults key: the frame rate starts from the project each time.
  const PickerRow rows[] = {
      {"category", WebEngine::WEMetadataCategory, &ExportMetadataViewController::categoryDefaultKey_},
      {"channel", WebEngine::WEMetadataChannel, &ExportMetadataViewController::channelDefaultKey_},
      {"groups", WebEngine::WEMetadataGroups, nullptr},
      {"commons", WebEngine::WEMetadataCommons, &ExportMetadataViewController::commonsDefaultKey_},
      {"privacy", WebEngine::WEMetadataPrivacy, &ExportMetadataViewController::privacyDefaultKey_},
      {"resolution", ExportMetaResolutionPreset, &ExportMetadataViewController::resolutionDefaultKey_},
      {"compression", ExportMetaCompressionPreset, &ExportMetadataViewController::compressionDefaultKey_},
      {"framerate", ExportMetaFramerate, nullptr},
      {"audiorate", ExportMetaAudioRate, &ExportMetadataViewController::audiorateDefaultKey_},
      {"format", ExportMetaArchiveFormat, &ExportMetadataViewController::formatDefaultKey_},
  };
  for (const PickerRow& entry : rows) {
    if (row != entry.row) continue;
    cell.metaKey = entry.key;
    // An empty defaultKey tells didSelectRow and exportMultiPickComplete not to write the choice
    // to the settings.
    cell.defaultKey = entry.defaultKey ? this->*entry.defaultKey : std::string();
    // The form's own lists serve the movie settings and the archive format. For the other rows the
    // pointer stays null and the provider supplies the lists, which are empty if it has none for
    // the key.
    const ChoiceList* own = nullptr;
    if (row == "resolution") own = &resolutionChoices_;
    if (row == "compression") own = &compressionChoices_;
    if (row == "framerate") own = &framerateChoices_;
    if (row == "audiorate") own = &audiorateChoices_;
    if (row == "format") own = &formatChoices_;
    if (own) {
      // The two lists run in parallel. The wheel shows displayStrings and didSelectRow takes the
      // value at the same index, so they must keep the same length and order.
      cell.displayStrings = own->displayStrings;
      cell.valueStrings = own->valueStrings;
    } else if (provider_) {
      cell.displayStrings = provider_->getMetadataDisplayNamesForKey(entry.key).value_or(std::vector<std::string>());
      cell.valueStrings = provider_->getMetadataValuesForKey(entry.key).value_or(std::vector<std::string>());
    }
    if (row == "groups") {
      // Groups are held as a list under their key, unlike the other choices, which are single
      // strings.
      const std::vector<std::string> chosen = metaDictionary_.listForKey(entry.key);
      cell.setDisplayFromSet(std::set<std::string>(chosen.begin(), chosen.end()));
    } else {
      const std::string value = metaDictionary_.stringForKey(entry.key);
      // A value the list lacks (a remembered "HD1080" where it is not offered) still reads.
      cell.pickerButton()->setTitle(L(value), UI::UIControlStateNormal);
      cell.setDisplayFromValue(value);
    }
    return;
  }
}

// --- Text

void ExportMetadataViewController::textFieldDidEnd(UI::UITextField& field) {
  // The tag leads to the cell now shown for that row. The field must still belong to that cell, or
  // the text could be stored under another row's key after a reload.
  auto cell = std::dynamic_pointer_cast<ExportTextFieldCell>(cellForRow(int(field.tag())));
  if (!cell || cell->textField().get() != &field || cell->metaKey.empty()) return;
  metaDictionary_.setString(cell->metaKey, field.text());
}

void ExportMetadataViewController::textFieldDidEndEditing(UI::UITextField& field) { textFieldDidEnd(field); }

bool ExportMetadataViewController::textFieldShouldReturn(UI::UITextField& field) {
  // Ending the edit leads to textFieldDidEndEditing, which stores the text. Returning false means
  // Return has no further effect.
  field.endEditing(true);
  return false;
}

void ExportMetadataViewController::textViewDidBeginEditing(UI::UITextView& textView) {
  // Replaces the prompt, if it is showing, with the stored text. Otherwise the user would be
  // editing the prompt and it could be saved as the description.
  textView.setText(metaDictionary_.stringForKey(WebEngine::WEMetadataDescription));
  textView.setTextColor(UI::Color::Black());
}

void ExportMetadataViewController::textViewDidEndEditing(UI::UITextView& textView) {
  // Stored before the prompt is put back, so that the prompt never reaches the dictionary.
  metaDictionary_.setString(WebEngine::WEMetadataDescription, textView.text());
  if (textView.text().empty()) {
    textView.setText(L("META_DESC"));
    textView.setTextColor(kDarkGrey);
  }
}

// --- Pickers

void ExportMetadataViewController::pressedPicker(UI::UIControl& sender) {
  const int row = int(sender.tag());
  auto cell = std::dynamic_pointer_cast<ExportPickerCell>(cellForRow(row));
  auto table = controlTable();
  if (!cell || !table) return;
  // The popover is anchored to the row's rectangle in the table's own coordinates, which is why
  // the table is also passed as the containing view.
  presentPickerWithCell(cell, table->rectForRowAtIndexPath(UI::NSIndexPath::forRow(row, 0)), table);
}

void ExportMetadataViewController::presentPickerWithCell(const std::shared_ptr<ExportPickerCell>& cell,
                                                         const UI::Rect& fromRect,
                                                         const std::shared_ptr<UI::UIView>& inView) {
  if (!cell) return;
  // Marks the choice in progress. The wheel's data source and the completion handlers work on this
  // cell until the choice is finished, cancelled or the popover goes away.
  pickerCell_ = cell;
  if (cell->reuseIdentifier() == ExportPickerCell::kMultiIdentifier) {
    // The multiple picker works on its own copy of the chosen set. The dictionary changes only
    // when exportMultiPickComplete is called, so cancelling has nothing to undo.
    const std::vector<std::string> chosen = metaDictionary_.listForKey(cell->metaKey);
    ExportMultiPickerController::presentPopoverFromRect(
        fromRect, inView, L(cell->metaKey), cell->displayStrings, cell->valueStrings,
        std::make_shared<std::set<std::string>>(chosen.begin(), chosen.end()), self());
    return;
  }
  const auto& values = cell->valueStrings;
  auto found = std::find(values.begin(), values.end(), metaDictionary_.stringForKey(cell->metaKey));
  // Opens the wheel on the current value: with the values A, B, C and C stored, the index is 2. A
  // value the list lacks starts at the first row, and nothing is stored until a row is selected.
  pickerIndex_ = found == values.end() ? 0 : int(found - values.begin());
  auto picker = std::make_shared<Shell::UIKivPopPickerView>(UI::Rect(0, 0, 320, 240));
  picker->setAccessibilityIdentifier("meta-picker");
  picker->setDelegate(self());
  picker->setDataSource(self());
  picker->reloadAllComponents();
  // Selected after the reload, since the wheel has to know its rows before one of them can be
  // chosen.
  picker->selectRow(pickerIndex_, 0, false);
  auto holder = std::make_shared<UI::UIViewController>();
  holder->setView(picker);
  holder->setPreferredContentSize(picker->bounds().size);
  pickerView_ = picker;
  // The callback holds the form weakly, so an open popover does not keep a closed form alive. It
  // clears the choice in progress however the popover was dismissed.
  std::weak_ptr<ExportMetadataViewController> weak = self();
  Shell::KivStyle::presentPopoverWithViewController(holder, fromRect, inView, kAnyArrow, true, false,
                                                    [weak](const std::shared_ptr<UI::UIViewController>&) {
                                                      if (auto form = weak.lock()) {
                                                        form->pickerCell_.reset();
                                                        form->pickerIndex_ = 0;
                                                      }
                                                    });
}

int ExportMetadataViewController::numberOfRowsInComponent(UI::UIPickerView&, int) {
  // Once the dismissal callback has dropped the cell, the wheel is told it has no rows.
  return pickerCell_ ? int(pickerCell_->displayStrings.size()) : 0;
}

std::shared_ptr<UI::UIView> ExportMetadataViewController::viewForRow(UI::UIPickerView& pickerView, int row, int component,
                                                                     const std::shared_ptr<UI::UIView>& reusing) {
  // The wheel offers an old view for reuse. It is taken if it is a label, and a new label is made
  // otherwise.
  auto label = std::dynamic_pointer_cast<UI::UILabel>(reusing);
  if (!label) label = std::make_shared<UI::UILabel>();
  label->setTextAlignment(UI::NSTextAlignment::Center);
  label->setFont(Shell::KivStyle::getFontWithSize(16));
  label->setTextColor(C(40));
  const bool known = pickerCell_ && row >= 0 && size_t(row) < pickerCell_->displayStrings.size();
  label->setText(known ? L(pickerCell_->displayStrings[size_t(row)]) : std::string());
  return label;
}

void ExportMetadataViewController::didSelectRow(UI::UIPickerView& pickerView, int row, int component) {
  // A local copy keeps the cell alive to the end of the method, although dismissing the popover
  // clears pickerCell_.
  auto cell = pickerCell_;
  if (!cell || row < 0 || size_t(row) >= cell->valueStrings.size()) return;
  const std::string value = cell->valueStrings[size_t(row)];
  // Remembered at once, not when Done is pressed, so the choice also lasts when the form is
  // cancelled.
  if (!cell->defaultKey.empty()) Shell::KivGlobals::sharedGlobals().setSetting(cell->defaultKey, UserDefaults::Value(value));
  metaDictionary_.setString(cell->metaKey, value);
  cell->setDisplayFromValue(value);
  pickerIndex_ = row;
  // Resolution and compression both bear on the size of the movie, so a change to either runs the
  // size check again.
  if (cell->metaKey == ExportMetaResolutionPreset || cell->metaKey == ExportMetaCompressionPreset) checkSizeAndShowError();
  if (cell->metaKey == ExportMetaArchiveFormat) {
    // Must come before the reload: the file name row shows extensions_, and it would otherwise be
    // drawn with the extension of the previous format.
    lookUpArchiveKinds(value);
    reloadRows();
  }
  // Selecting a row settles the choice, so the popover closes without a separate confirmation.
  Shell::KivStyle::dismissPopover(true);
}

void ExportMetadataViewController::exportMultiPickComplete(ExportMultiPickerController& picker) {
  // The cell is moved out first, so the choice in progress has ended before any of the results are
  // stored.
  auto cell = std::move(pickerCell_);
  pickerCell_.reset();
  if (!cell) return;
  // In the provider's order, whatever the order of the taps.
  std::vector<std::string> chosen;
  // Walking the value list rather than the picked set fixes the order: with the values A, B, C and
  // taps on C, then A, the stored list is A, C.
  for (const std::string& value : cell->valueStrings)
    if (picker.pickedValues()->count(value)) chosen.push_back(value);
  if (!cell->defaultKey.empty())
    Shell::KivGlobals::sharedGlobals().setSetting(cell->defaultKey, UserDefaults::Value(UserDefaults::StringList(chosen)));
  metaDictionary_.setList(cell->metaKey, chosen);
  cell->setDisplayFromSet(*picker.pickedValues());
}

// Nothing was written while picking, so dropping the cell leaves the earlier choice in place.
void ExportMetadataViewController::exportMultiPickCancelled(ExportMultiPickerController&) { pickerCell_.reset(); }

// --- Done, Cancel, Sign-out

void ExportMetadataViewController::pressedDone() {
  // finishing_ is set once the form starts to close, and doneQueued_ covers the gap between the
  // tap and the queued call. Two quick taps therefore lead to one finishDone.
  if (finishing_ || doneQueued_) return;
  // The field being edited gives its text now; the rest waits for the next turn.
  if (isViewLoaded()) view()->endEditing(true);
  doneQueued_ = true;
  // Held weakly: if the form is gone by the next turn, the queued call does nothing.
  std::weak_ptr<ExportMetadataViewController> weak = self();
  Dispatch::MainQueue().Async([weak] {
    if (auto form = weak.lock()) form->finishDone();
  });
}

void ExportMetadataViewController::finishDone() {
  doneQueued_ = false;
  // Cancel or Sign-out may have been pressed after Done was queued. The form is then already
  // closing, and a second report to the delegate must not follow.
  if (finishing_) return;
  auto& d = metaDictionary_;
  if (selectDownload_) {
    // With no file chosen, Done has no effect and the form stays open. finishing_ is still false,
    // so the button works again later.
    if (downloadFileObjects_.empty()) return;
    d.setFileObjects(downloadFileObjects_);
  } else {
    // The pickers may have changed the dictionary since viewDidLoad, so the output settings are
    // derived again before the delegate sees them.
    fillOutputSettingsFromDictionary();
    if (providerHasKey(WebEngine::WEMetadataTitle)) d.setString(WebEngine::WEMetadataFileName, d.stringForKey(WebEngine::WEMetadataTitle));
    // The name becomes a file in the app's folders: one safe component, never a path.
    const std::string fallback = Archive::SafeFileName(timeline_ ? timeline_->GetName() : std::string(), "render");
    const std::string name = Archive::SafeFileName(d.stringForKey(WebEngine::WEMetadataFileName), fallback);
    // The extension goes into the stored name itself, so this must run once per form. dismissThen
    // sets finishing_ below, and that blocks a second pass.
    d.setString(WebEngine::WEMetadataFileName, Foundation::Format("%@.%@", name, extensions_));
    // The folder is passed on only if the provider takes one and the user has selected one;
    // otherwise the dictionary's entry is left alone.
    if (providerHasKey(WebEngine::WEMetadataFolderID) && selectedFolderId_)
      d.setString(WebEngine::WEMetadataFolderID, *selectedFolderId_);
    if (!contentType_.empty()) d.setString(WebEngine::WEMetadataContentType, contentType_);
  }
  // The delegate receives the form itself and reads the finished values from it.
  dismissThen([](ExportMetadataViewController& form) {
    if (auto delegate = form.delegate()) delegate->metaPressedDone(form);
  });
}

void ExportMetadataViewController::pressedCancel() {
  // Cancel does not look at doneQueued_, so it still works between a tap on Done and the queued
  // finishDone, which then finds finishing_ set.
  if (finishing_) return;
  dismissThen([](ExportMetadataViewController& form) {
    if (auto delegate = form.delegate()) delegate->metaPressedCancel();
  });
}

void ExportMetadataViewController::pressedSignOut() {
  if (finishing_) return;
  // The sign-in is dropped before the form closes, so the provider is already reset when the
  // delegate hears of it.
  if (provider_) provider_->resetAuthentication();
  dismissThen([](ExportMetadataViewController& form) {
    if (auto delegate = form.delegate()) delegate->metaPressedSignOut();
  });
}

void ExportMetadataViewController::dismissThen(std::function<void(ExportMetadataViewController&)> report) {
  // Set before editing ends and before the animation starts, so further taps on Done, Cancel or
  // Sign-out are ignored while the form goes away.
  finishing_ = true;
  if (isViewLoaded()) view()->endEditing(true);
  auto me = self();
  // The completion holds a strong pointer on purpose. It keeps the form alive until the overlay is
  // dismissed and the delegate has been told, even if nothing else owns the form by then.
  Shell::KivStyle::dismissOverlayViewController(me, true, [me, report = std::move(report)] { report(*me); });
}

}  // namespace Export
