// The destination chooser: its rows, its grid, the tap that opens the export page and the
// dismissal without a choice.
#include "App/Export/ExportImportViewController.h"

#include <algorithm>

#include "App/Export/ExportImages.h"
#include "App/Export/ExportMetadataViewController.h"
#include "App/Export/ExportProcessType.h"
#include "App/Export/ExportProcessViewController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/WebProviderTable.h"
#include "Host/Foundation/Deployment.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIViewAnimation.h"
#include "Platform/Log/PI_Log.h"

namespace Export {
namespace {

// These measures serve twice: loadView gives them to the flow layout, and fitToRows adds them up
// to find the popover's height. A size changed in only one of the two places would leave the
// popover too short or too tall for its rows.
constexpr double kCellWidth = 96;
constexpr double kCellHeight = 104;
constexpr double kHeaderHeight = 64;
constexpr double kItemSpacing = 4;
constexpr double kLineSpacing = 6;
const UI::EdgeInsets kSectionInset{4, 8, 12, 8};
constexpr double kTitleHeight = 42;
constexpr double kDoneHeight = 56;
constexpr double kBottomMargin = 8;
// The popover's size on each screen class; its height is the most it takes. The tablet's five
// columns hold every service of a full deployment without scrolling.
constexpr UI::Size kPhoneSize{320, 480};
constexpr UI::Size kTabletSize{520, 680};

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// The fallback is used when the style has no colour under that index.
UI::Color C(int index, UI::Color fallback) { return Shell::KivStyle::getKivColor(index).value_or(fallback); }

// Every type other than the two imports is treated as sharing.
bool IsImport(int type) { return type == ExportProcessImportProject || type == ExportProcessImportMedia; }

}  // namespace

// --- Header and cell.

void ProviderHeader::build() {
  // Both the grid's header callback and layoutSubviews call this, so the first subview's presence
  // marks the work as done; without the check, each layout pass would add another set of labels.
  if (headerBackground()) return;
  auto background = std::make_shared<UI::UIView>();
  auto title = std::make_shared<Shell::UIKivPopTitle>();
  auto description = std::make_shared<Shell::UIKivPopLabel>();
  description->setNumberOfLines(2);
  // The background goes in first so that both texts are drawn over it.
  addSubview(background);
  addSubview(title);
  addSubview(description);
  headerBackground_ = background;
  titleLabel_ = title;
  descriptionLabel_ = description;
}

void ProviderHeader::layoutSubviews() {
  build();
  const UI::Rect b = bounds();
  // With the 64-point header the background is 60 high, which leaves a 4-point gap above the
  // cells; the description runs from 28 to 58 and so stays inside it.
  if (auto v = headerBackground()) v->setFrame(UI::Rect(0, 0, b.size.width, b.size.height - 4));
  if (auto v = titleLabel()) v->setFrame(UI::Rect(12, 4, b.size.width - 24, 24));
  if (auto v = descriptionLabel()) v->setFrame(UI::Rect(12, 28, b.size.width - 24, b.size.height - 34));
}

void ProviderCell::build() {
  // As in the header, the icon's presence means the subviews exist, and a reused cell keeps the
  // ones it has.
  if (providerIcon()) return;
  auto highlight = std::make_shared<UI::UIImageView>();
  highlight->setBackgroundColor(UI::Color::White(0.25));
  highlight->setHidden(true);
  auto icon = std::make_shared<UI::UIImageView>();
  icon->setContentMode(UI::ContentMode::ScaleAspectFit);
  auto label = std::make_shared<UI::UILabel>();
  label->setTextAlignment(UI::NSTextAlignment::Center);
  label->setTextColor(UI::Color::White());
  label->setFont(Shell::KivStyle::getFontWithSize(12));
  label->setNumberOfLines(2);
  // The highlight is added first so that it lies behind the icon and the label.
  contentView()->addSubview(highlight);
  contentView()->addSubview(icon);
  contentView()->addSubview(label);
  highlightImageView_ = highlight;
  providerIcon_ = icon;
  providerLabel_ = label;
}

void ProviderCell::layoutSubviews() {
  UI::UICollectionViewCell::layoutSubviews();
  build();
  const UI::Rect b = bounds();
  if (auto v = highlightImageView()) v->setFrame(UI::Rect(4, 0, b.size.width - 8, b.size.height));
  // In a cell 96 wide the icon starts at (96 - 64) / 2 = 16 and ends 70 points down; the label
  // then takes the 30 points from 72 to 102, enough for its two lines of 12-point text.
  if (auto v = providerIcon()) v->setFrame(UI::Rect((b.size.width - 64) / 2, 6, 64, 64));
  if (auto v = providerLabel()) v->setFrame(UI::Rect(2, 72, b.size.width - 4, b.size.height - 74));
}

void ProviderCell::setHighlighted(bool highlighted) {
  // Read before the base class is told, since its setter changes the answer.
  const bool was = isHighlighted();
  UI::UICollectionViewCell::setHighlighted(highlighted);
  auto image = highlightImageView();
  // Before build has run there is nothing to show, and only the base class's state changes.
  if (!image) return;
  if (highlighted) {
    image->setAlpha(1);
    image->setHidden(false);
  } else if (was) {
    // The highlight appears at once but fades out, and only if the cell really was highlighted, so
    // clearing a cell that was not starts no animation. The completion hides the view and puts its
    // alpha back to 1, ready for the next touch.
    UI::UIView::animateWithDuration(
        0.25, [image] { image->setAlpha(0); },
        [image](bool) {
          image->setHidden(true);
          image->setAlpha(1);
        });
  }
}

// --- The chooser.

void ExportImportViewController::providersForProcessType(int processType, bool smallScreen, bool portalEdition,
                                                         const std::function<bool(const std::string&)>& offered,
                                                         std::vector<ExportProvider>& movieProviders,
                                                         std::vector<ExportProvider>& projectProviders) {
  // Both lists are rebuilt from nothing on each call. The base rows come first, then those that
  // depend on the screen and the edition, and the filter runs last over everything. The order of
  // the pushes is the order of the icons in the grid.
  auto P = ExportProvider::providerWithDisplayName;
  // The storage services that need a larger screen's room, and the portal edition's own two.
  auto addTheRest = [&](std::vector<ExportProvider>& rows, bool video) {
    if (!smallScreen) {
      // Vimeo takes movies only, so it never appears in a project or import list.
      if (video) rows.push_back(P("Vimeo", "Vimeo", "exportIconVimeo"));
      rows.push_back(P("Dropbox", "Dropbox", "exportIconDropbox"));
      rows.push_back(P("Google Drive", "GoogleDrive", "exportIconGDrive"));
      rows.push_back(P("Microsoft OneDrive", "OneDrive", "exportIconSkyDrive"));
    }
    // This pair depends on the edition alone and is added on small screens too.
    if (portalEdition) {
      rows.push_back(P("Brannoway", "Brannoway", "exportIconBrannoway"));
      rows.push_back(P("Tovelund", "Tovelund", "exportIconTovelund"));
    }
  };
  movieProviders.clear();
  projectProviders.clear();
  // An import fills only the project list. The movie list stays empty, and that is how the grid
  // callbacks know to show a single section.
  if (IsImport(processType)) {
    projectProviders = {P("EXPORT_FILESHARE", "file", "exportIconFileShare"), P("EXPORT_BOX", "Box", "exportIconBox")};
  } else {
    movieProviders = {P("Photos", "file", "exportIconFile"), P("Other App", "Other App", "exportIconOtherApp"),
                      P("YOUTUBE", "Youtube", "exportIconYoutube"), P("FACEBOOK", "Facebook", "exportIconFacebook"),
                      P("EXPORT_BOX", "Box", "exportIconBox")};
    addTheRest(movieProviders, true);
    projectProviders = {P("EXPORT_FILESHARE", "file", "exportIconFileShare"),
                        P("Other App", "Other App", "exportIconOtherApp"), P("EXPORT_BOX", "Box", "exportIconBox")};
  }
  addTheRest(projectProviders, false);
  // A service the deployment gives no sign-in or address would only fail after the tap.
  auto notOffered = [&](const ExportProvider& row) { return offered && !offered(row.providerName); };
  std::erase_if(movieProviders, notOffered);
  std::erase_if(projectProviders, notOffered);
}

std::shared_ptr<ExportImportViewController> ExportImportViewController::presentPopoverFromRect(
    const UI::Rect& rect, const std::shared_ptr<UI::UIView>& inView, int processType,
    const std::shared_ptr<ExportImportDelegate>& delegate) {
  auto* storyboard = Shell::KivGlobals::sharedGlobals().exportStoryboard();
  auto chooser = std::dynamic_pointer_cast<ExportImportViewController>(
      storyboard ? storyboard->instantiateViewControllerWithIdentifier("provider-popover") : nullptr);
  if (!chooser) return nullptr;  // logged by the storyboard
  // Set before the popover is shown, because viewDidLoad picks the title and the rows from the
  // process type.
  chooser->setProcessType(processType);
  chooser->setDelegate(delegate);
  // The completion holds the chooser strongly, so the choice can still be read after the popover
  // has closed. The source view is held weakly and may be null by then.
  std::weak_ptr<UI::UIView> view = inView;
  Shell::KivStyle::presentPopoverWithViewController(
      chooser, rect, inView, ExportMetadataViewController::kAnyArrow, true, false,
      [chooser, rect, view](const std::shared_ptr<UI::UIViewController>&) { chooser->popoverDismissed(rect, view.lock()); });
  return chooser;
}

ExportImportViewController::ExportImportViewController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ExportImportViewController::initWithCoder");
  const bool small = Shell::KivGlobals::sharedGlobals().isSmallScreen;
  // A starting size only: loadView takes its width from here, and fitToRows sets the final height
  // once the rows are known.
  setPreferredContentSize(small ? kPhoneSize : kTabletSize);
}

// Adds up the height of both sections as the flow layout will place them, then caps it at the
// screen class's size. Two import rows on a phone make one line: 64 + 4 + 104 + 12 = 184, and with
// the title and the Done strip 42 + 184 + 56 = 282. Beyond the cap the grid has to scroll.
void ExportImportViewController::fitToRows() {
  const bool small = Shell::KivGlobals::sharedGlobals().isSmallScreen;
  const UI::Size most = small ? kPhoneSize : kTabletSize;
  const double line = most.width - kSectionInset.left - kSectionInset.right;
  // The last cell in a line needs no gap after it, so one spacing is added to the width before
  // dividing. A phone gives (304 + 4) / 100, so 3 cells; a tablet gives (504 + 4) / 100, so 5.
  const int perLine = std::max(1, int((line + kItemSpacing) / (kCellWidth + kItemSpacing)));
  double grid = 0;
  for (size_t count : {movieProviders_.size(), projectProviders_.size()}) {
    // An empty list gets no header or insets, as with the movie list during an import.
    if (count == 0) continue;
    // Rounds up, so 9 rows at 5 to a line need 2 lines.
    const int lines = int((count + size_t(perLine) - 1) / size_t(perLine));
    grid += kHeaderHeight + kSectionInset.top + lines * kCellHeight + (lines - 1) * kLineSpacing + kSectionInset.bottom;
  }
  const double height = std::min(most.height, kTitleHeight + grid + (small ? kDoneHeight : kBottomMargin));
  setPreferredContentSize(UI::Size{most.width, height});
  if (isViewLoaded()) view()->setFrame(UI::Rect(0, 0, most.width, height));
}

ExportImportViewController::~ExportImportViewController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ExportImportViewController::dealloc");
}

void ExportImportViewController::loadView() {
  const UI::Size size = preferredContentSize();
  // Opaque on both screen classes: on a phone the panel lies over the project list.
  auto view = std::make_shared<Shell::UIKivPopBackground>(UI::Rect(0, 0, size.width, size.height));
  view->setAccessibilityIdentifier("provider-popover");
  auto title = std::make_shared<Shell::UIKivPopTitle>();
  title->setTextAlignment(UI::NSTextAlignment::Center);
  auto done = std::make_shared<Shell::UIKivPopButton>();
  done->setAccessibilityIdentifier("provider-done");
  auto layout = std::make_shared<UI::UICollectionViewFlowLayout>();
  layout->setItemSize(UI::Size{kCellWidth, kCellHeight});
  layout->setMinimumInteritemSpacing(kItemSpacing);
  layout->setMinimumLineSpacing(kLineSpacing);
  layout->setHeaderReferenceSize(UI::Size{size.width, kHeaderHeight});
  layout->setSectionInset(kSectionInset);
  auto grid = std::make_shared<UI::UICollectionView>(UI::Rect(), layout);
  grid->setAccessibilityIdentifier("provider-grid");
  grid->setBackgroundColor(UI::Color::Clear());
  grid->registerCellClass<ProviderCell>("provider-cell");
  grid->registerSupplementaryViewClass<ProviderHeader>(UI::UICollectionElementKindSectionHeader, "provider-header");
  view->addSubview(title);
  view->addSubview(grid);
  view->addSubview(done);
  // The fields are weak; the view tree owns these widgets, and the accessors return null once it
  // is gone.
  titleLabel_ = title;
  doneButton_ = done;
  collectionView_ = grid;
  setView(view);
}

void ExportImportViewController::viewDidLoad() {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  // The button and the grid are given the controller as a shared pointer, so it must already be in
  // shared ownership when its view loads.
  auto me = std::static_pointer_cast<ExportImportViewController>(sharedController());
  if (auto done = doneButton()) {
    done->setHidden(!globals.isSmallScreen);
    done->setTitle(L("DONE"), UI::UIControlStateNormal);
    done->addTarget(me, &ExportImportViewController::pressedDone, UI::UIControlEventTouchUpInside);
  }
  if (auto title = titleLabel()) {
    title->setText(L(processType_ == ExportProcessImportProject ? "IMPORT_PROJECT"
                     : processType_ == ExportProcessImportMedia ? "IMPORT_MEDIA"
                                                                : "SHARE"));
  }
  const auto table = Shell::MakeWebProviderTable(Foundation::DeploymentConfiguration::Standard());
  // The lists are filled before fitToRows measures them and before the grid gets its data source,
  // so the first reload already sees the final rows.
  providersForProcessType(
      processType_, globals.isSmallScreen, globals.isBrannoway(),
      [&table](const std::string& name) { return Shell::IsWebProviderConfigured(table, name); }, movieProviders_,
      projectProviders_);
  fitToRows();
  if (auto grid = collectionView()) {
    grid->setDataSource(me);
    grid->setDelegate(me);
    grid->reloadData();
  }
}

void ExportImportViewController::viewDidAppear(bool animated) {
  Shell::KivGlobals::sharedGlobals().trackWithPage("ExportPage");
}

void ExportImportViewController::viewWillLayoutSubviews() {
  const UI::Rect b = view()->bounds();
  // viewDidLoad hides the button on larger screens, so this test agrees with the small-screen test
  // that fitToRows uses for the same strip.
  const bool done = doneButton() && !doneButton()->isHidden();
  if (auto v = titleLabel()) v->setFrame(UI::Rect(12, 8, b.size.width - 24, 28));
  const double bottom = done ? kDoneHeight : kBottomMargin;
  if (auto v = collectionView())
    v->setFrame(UI::Rect(0, kTitleHeight, b.size.width, std::max(0.0, b.size.height - kTitleHeight - bottom)));
  // The button is 40 high and starts 48 above the bottom edge, which leaves 8 points below it and
  // 8 between it and the grid.
  if (auto v = doneButton()) v->setFrame(UI::Rect((b.size.width - 140) / 2, b.size.height - 48, 140, 40));
}

// Section 0 means movies only while there are movie rows; otherwise the projects move up into it.
// The section and item counts and the header texts follow the same rule and must change with it.
// An item out of range gives null. The pointer leads into the controller's own list and is good
// only until that list is refilled.
const ExportProvider* ExportImportViewController::providerAt(UI::NSIndexPath indexPath) const {
  const bool movies = !movieProviders_.empty() && indexPath.section == 0;
  const auto& list = movies ? movieProviders_ : projectProviders_;
  if (indexPath.item() < 0 || size_t(indexPath.item()) >= list.size()) return nullptr;
  return &list[size_t(indexPath.item())];
}

int ExportImportViewController::numberOfSectionsInCollectionView(UI::UICollectionView&) {
  return movieProviders_.empty() ? 1 : 2;
}

int ExportImportViewController::numberOfItemsInSection(UI::UICollectionView&, int section) {
  if (!movieProviders_.empty() && section == 0) return int(movieProviders_.size());
  return int(projectProviders_.size());
}

std::shared_ptr<UI::UICollectionViewCell> ExportImportViewController::cellForItemAtIndexPath(
    UI::UICollectionView& collectionView, UI::NSIndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<ProviderCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier("provider-cell", indexPath));
  const ExportProvider* row = providerAt(indexPath);
  if (!cell || !row) return cell;
  // A newly made cell has no subviews until this runs, and the icon and label accessors would
  // return null.
  cell->build();
  if (auto v = cell->providerIcon()) v->setImage(ExportImageNamed(row->iconImageName));
  if (auto v = cell->providerLabel()) v->setText(L(row->displayName));
  cell->setAccessibilityIdentifier("provider-" + row->providerName);
  cell->providerName = row->providerName;
  // A reused cell may still carry the state of the row it showed before.
  cell->setSelected(false);
  cell->setHighlighted(false);
  return cell;
}

std::shared_ptr<UI::UICollectionReusableView> ExportImportViewController::viewForSupplementaryElementOfKind(
    UI::UICollectionView& collectionView, const std::string& kind, UI::NSIndexPath indexPath) {
  auto header = std::dynamic_pointer_cast<ProviderHeader>(
      collectionView.dequeueReusableSupplementaryViewOfKind(kind, "provider-header", indexPath));
  if (!header) return header;
  header->build();
  auto& globals = Shell::KivGlobals::sharedGlobals();
  if (auto v = header->headerBackground()) v->setBackgroundColor(C(46, UI::Color::Black(0.3)));
  std::string title, description;
  // The movie section is settled first, so the remaining branches describe the project list, whose
  // text depends on whether it is imported into or shared.
  if (!movieProviders_.empty() && indexPath.section == 0) {
    title = L("SHARE_MOVIE");
    description = globals.localizedWithModel("SHAREMOVIE_DESC");
  } else if (processType_ == ExportProcessImportProject) {
    title = L("IMPORT_PROJECT");
    description = globals.localizedWithModel("IMPORTPROJECT_DESC");
  } else if (processType_ == ExportProcessImportMedia) {
    title = L("IMPORT_MEDIA");
    description = globals.localizedWithModel("IMPORTMEDIA_DESC");
  } else {
    title = L("SHARE_PROJECT");
    description = L("SHAREPROJECT_DESC");
  }
  if (auto v = header->titleLabel()) {
    v->setText(title);
    v->setTextColor(C(47, UI::Color::White()));
    v->setFont(Shell::KivStyle::getFontWithSize(16));
  }
  if (auto v = header->descriptionLabel()) v->setText(description);
  return header;
}

// Only records the choice and closes the popover. The export page is opened later by
// popoverDismissed, which takes a non-empty provider name as the sign that something was chosen.
void ExportImportViewController::didSelectItemAtIndexPath(UI::UICollectionView& collectionView,
                                                          UI::NSIndexPath indexPath) {
  const ExportProvider* row = providerAt(indexPath);
  if (!row) return;
  providerName_ = row->providerName;
  auto& defaults = Foundation::UserDefaults::Standard();
  // Those services' sign-in pages want a phone browser's user agent.
  if (providerName_ == "Vimeo" || providerName_ == "Dropbox" || providerName_ == "Facebook") {
    defaults.RegisterDefaults({{ExportProcessViewController::kUserAgentKey, Foundation::UserDefaults::Value(std::string(kMobileUserAgent))}});
  } else {
    defaults.Remove(ExportProcessViewController::kUserAgentKey);
  }
  // An import keeps the type it was opened with. A share learns its type from the section tapped:
  // Dropbox in section 0 under movies shares a movie, while Dropbox in section 1 shares the
  // project.
  if (!IsImport(processType_)) {
    const bool projectSection = movieProviders_.empty() || indexPath.section == 1;
    processType_ = projectSection ? ExportProcessShareProject : ExportProcessShareMovie;
  }
  Shell::KivStyle::dismissPopover(true);
}

// Leaves the provider name as it is, so closing this way without a tap on a row ends as a cancel.
void ExportImportViewController::pressedDone() { Shell::KivStyle::dismissPopover(true); }

void ExportImportViewController::popoverDismissed(const UI::Rect& rect, const std::shared_ptr<UI::UIView>& inView) {
  // No name means no row was tapped. The delegate is held weakly, so if it has gone nobody is
  // told.
  if (providerName_.empty()) {
    if (auto delegate = delegate_.lock()) delegate->exportImportCancelled();
    return;
  }
  auto* storyboard = Shell::KivGlobals::sharedGlobals().exportStoryboard();
  auto page = std::dynamic_pointer_cast<ExportProcessViewController>(
      storyboard ? storyboard->instantiateViewControllerWithIdentifier("export-process-page") : nullptr);
  if (!page) return;  // logged by the storyboard
  // The page gets its provider, type and delegate before it is presented. The rectangle and view
  // the chooser was opened from are handed on as well.
  page->setProviderName(providerName_);
  page->setProcessType(processType_);
  page->setDelegate(delegate_.lock());
  page->setPopupRect(rect);
  page->setPopupView(inView);
  Shell::KivStyle::presentOverlayViewController(page, true);
}

}  // namespace Export
