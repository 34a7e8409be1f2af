// The album controller: views, navigation with page transitions and scroll memory, the controls'
// requests, the library poll and the layout pass.
#include "App/Album/AlbumController.h"

#include "App/Album/AlbumImages.h"
#include "App/Album/AlbumPageSupport.h"
#include "App/Album/AlbumPages.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ScreenPresenters.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UISwipeGestureRecognizer.h"
#include "Platform/Log/PI_Log.h"

namespace Album {
namespace {

using Shell::KivGlobals;

// Created on first use and never destroyed, so it stays usable during static destruction at exit.
// An empty function means that request() builds the pages with MakeAlbumPage().
AlbumPageFactory& PageFactory() {
  static auto* factory = new AlbumPageFactory();
  return *factory;
}

std::shared_ptr<Shell::UIKivToolButton> ToolButton(const std::string& image, const std::string& accessLabel,
                                                   Shell::ControlAction action) {
  auto button = std::make_shared<Shell::UIKivToolButton>(AlbumImageNamed(image));
  button->addAction(std::move(action), UI::UIControlEventTouchUpInside);
  button->setAccessibilityLabel(accessLabel);
  return button;
}

std::string CameraRollName() { return Foundation::UserDefaults::Standard().GetString("cameraRollName"); }

}  // namespace

// Applies from the next page change on; pages already made are kept. Passing an empty function
// brings the standard pages back.
void SetAlbumPageFactory(AlbumPageFactory factory) { PageFactory() = std::move(factory); }

AlbumController::AlbumController(std::shared_ptr<LibraryModel::IAssetLibrary> library)
    : library_(std::move(library)), navigation_(KivGlobals::sharedGlobals().isSmallScreen) {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "AlbumController::init");
}

AlbumController::~AlbumController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "AlbumController::dealloc");
  stopTimer();
}

// Used for delegates and for the weak pointers that callbacks capture. The cast is unchecked,
// which holds because the object is this controller itself.
std::shared_ptr<AlbumController> AlbumController::self() {
  return std::static_pointer_cast<AlbumController>(sharedController());
}

// --- Views.

void AlbumController::loadView() {
  const bool small = categoriesInline();
  std::weak_ptr<AlbumController> weak = self();
  // Turns a method without arguments into a control action. The controller owns the buttons and
  // the buttons own their actions, so a strong capture would form a cycle and neither would be
  // freed.
  auto on = [weak](void (AlbumController::*method)()) {
    return [weak, method](UI::UIControl&) {
      if (auto me = weak.lock()) ((*me).*method)();
    };
  };

  albumView_ = std::make_shared<UI::UIView>();
  albumView_->setBackgroundColor(AlbumColor(5));
  setView(albumView_);

  pageBackground_ = std::make_shared<UI::UIView>();
  pageBackground_->setBackgroundColor(AlbumColor(46));
  pageBackground_->setClipsToBounds(true);
  pageBackground_->layer().setCornerRadius(3);
  pageBackground_->layer().setBorderWidth(1);
  pageBackground_->layer().setBorderColor(AlbumColor(18));
  albumView_->addSubview(pageBackground_);

  pageParent_ = std::make_shared<UI::UIView>();
  // Clipping matters during a slide: the incoming page starts one full width outside this view and
  // the outgoing one ends there.
  pageParent_->setClipsToBounds(true);
  pageBackground_->addSubview(pageParent_);

  topBar_ = std::make_shared<UI::UIView>();
  topBar_->setBackgroundColor(UI::Color::Clear());
  albumView_->addSubview(topBar_);

  projectsButton_ = ToolButton("album-home", "album-projects", [](UI::UIControl&) {
    if (auto editor = Editor::CurrentEditor()) editor->backToProjects();
  });
  // Replaces the accessibility label that ToolButton() has just set; the import button below does
  // the same.
  projectsButton_->setAccessibilityLabel("#edit-projects");
  topBar_->addSubview(projectsButton_);

  breadcrumbs_ = BreadcrumbsView::initWithTarget(on(&AlbumController::pressedBreadcrumb));
  topBar_->addSubview(breadcrumbs_);

  importButton_ = ToolButton("album-import", "import-cloud", on(&AlbumController::pressedImport));
  importButton_->setAccessibilityLabel("#edit-import");
  importButton_->setHidden(small);
  topBar_->addSubview(importButton_);

  categoryBar_ = std::make_shared<UI::UIView>();
  categoryBar_->setBackgroundColor(AlbumColor(5));
  albumView_->addSubview(categoryBar_);

  tabBar_ = std::make_shared<UI::UIView>();
  tabBar_->setBackgroundColor(AlbumColor(5));
  tabBar_->setAccessibilityLabel("#edit-album");
  albumView_->addSubview(tabBar_);

  // Emptied first so that loading the view again does not leave the old buttons in the list. A
  // button's tag is its tab's index, which pressedTabButton() passes on as the requested tab.
  tabButtons_.clear();
  for (size_t i = 0; i < navigation_.tabs().size(); ++i) {
    const std::string& image = navigation_.tabs()[i].buttonImage;
    const int tag = int(i);
    auto button = ToolButton(image, image, [weak, tag](UI::UIControl&) {
      if (auto me = weak.lock()) me->pressedTabButton(tag);
    });
    button->setTag(tag);
    tabBar_->addSubview(button);
    tabButtons_.push_back(button);
  }
  // The projects button sits in the tab strip on small screens.
  if (small) tabBar_->addSubview(projectsButton_);

  // Without a camera recButton_ stays null, which the layout pass checks. On small screens the
  // button goes into the top bar because the category bar is hidden there.
  if (UI::UIImagePickerController::isSourceTypeAvailable(UI::UIImagePickerControllerSourceType::Camera)) {
    recButton_ = UI::UIButton::buttonWithType(UI::UIButtonType::Custom);
    recButton_->setImage(AlbumImageNamed("album-capture"), UI::UIControlStateNormal);
    recButton_->addAction(on(&AlbumController::showCamera), UI::UIControlEventTouchUpInside);
    recButton_->setAccessibilityLabel("album-record");
    (small ? topBar_ : categoryBar_)->addSubview(recButton_);
  }

  segments_ = std::make_shared<Shell::UIKivToolSegmentedControl>();
  segments_->addAction(
      [weak](UI::UIControl& control) {
        auto me = weak.lock();
        auto* segments = dynamic_cast<UI::UISegmentedControl*>(&control);
        if (me && segments) me->pressedCategorySegment(segments->selectedSegmentIndex());
      },
      UI::UIControlEventValueChanged);
  categoryBar_->addSubview(segments_);

  activityIndicator_ = std::make_shared<UI::UIActivityIndicatorView>(UI::UIActivityIndicatorViewStyle::WhiteLarge);
  albumView_->addSubview(activityIndicator_);

  auto swipe = std::make_shared<UI::UISwipeGestureRecognizer>();
  swipe->setDirection(UI::UISwipeGestureRecognizerDirectionRight);
  swipe->addTarget(self(), &AlbumController::handleSwipeRight);
  albumView_->addGestureRecognizer(swipe);
}

void AlbumController::viewDidLoad() {
  importButton_->setHidden(categoriesInline());
  // Phones open at the camera roll of the video tab's albums.
  if (categoriesInline()) request(0, 2, CameraRollName());
  else request(0, 0, std::nullopt);
}

void AlbumController::viewWillAppear(bool) { startTimer(); }

void AlbumController::viewWillDisappear(bool) { stopTimer(); }

// Any running timer is stopped first, so repeated appearances never leave two polls going. The
// poll runs once a second from viewWillAppear() until viewWillDisappear(), and its weak capture
// does not keep the controller alive.
void AlbumController::startTimer() {
  stopTimer();
  std::weak_ptr<AlbumController> weak = self();
  timer_ = Dispatch::RunLoop::Main().ScheduleTimer(kPollSeconds, true, [weak](Dispatch::Timer&) {
    if (auto me = weak.lock()) me->checkForUpdates();
  });
}

void AlbumController::stopTimer() {
  if (timer_) timer_->Invalidate();
  timer_.reset();
}

// --- What the editor asks.

void AlbumController::updateData() {
  // currentPage_ is set only when a transition completes, so this does nothing before the first
  // page has arrived, and during a transition it reloads the page being left.
  if (currentPage_) currentPage_->updateData();
}

void AlbumController::updateTabButtons() {
  const bool closed = KivGlobals::sharedGlobals().albumClosed;
  // While the album is closed no tab is shown as selected, though position_ still remembers which
  // one it was.
  for (size_t i = 0; i < tabButtons_.size(); ++i) tabButtons_[i]->setSelected(int(i) == position_.tab && !closed);
}

void AlbumController::updateCategorySegments() {
  if (!segments_) return;
  segments_->removeAllSegments();
  const TabInfo* tab = navigation_.tab(position_.tab);
  if (!tab) return;
  // Category 0 has no segment, so category c sits at segment c - 1. With four categories, 1, 2 and
  // 3 become segments 0, 1 and 2. pressedCategorySegment() and finishPageChange() rely on this
  // shift.
  for (size_t c = 1; c < tab->catInfoArray.size(); ++c)
    segments_->insertSegmentWithTitle(tab->catInfoArray[c].displayName, c - 1, false);
}

// Blocks touches on the whole panel, not only on the page, until hideActivity() is called. Both do
// nothing before the views exist.
void AlbumController::showActivity() {
  if (!albumView_) return;
  albumView_->setUserInteractionEnabled(false);
  activityIndicator_->startAnimating();
}

void AlbumController::hideActivity() {
  if (!albumView_) return;
  albumView_->setUserInteractionEnabled(true);
  activityIndicator_->stopAnimating();
}

// The argument is not used: the page is reloaded for on and off alike, as long as the current
// tab's index is 2 or lower.
void AlbumController::enableLibraryRebuildNotification(bool) {
  if (position_.tab <= 2) updateData();
}

void AlbumController::pressedAlbumSwitch() {
  auto editor = Editor::CurrentEditor();
  if (!editor) return;
  if (KivGlobals::sharedGlobals().albumClosed) editor->openAlbum();
  else editor->closeAlbum(false);
}

void AlbumController::exportImportCompleteWithError(const Shell::ExportErrorRef&,
                                                    const std::optional<std::vector<std::string>>&) {
  KivGlobals::sharedGlobals().checkAndWarnBadMedia();
}

// --- Navigation.

void AlbumController::selectTabIndex(int row) { request(row, 0, std::nullopt); }

void AlbumController::selectCategoryIndex(int row) { request(position_.tab, row, std::nullopt); }

void AlbumController::selectGroupName(const std::string& name) { request(position_.tab, position_.category, name); }

void AlbumController::backOneLevel() {
  // The navigation decides what "back" means from here; the result then goes through request()
  // like any other change.
  const AlbumPosition to = navigation_.backRequest(position_);
  request(to.tab, to.category, to.group);
}

// This and the select methods go through request(), with the tab memory left on.
void AlbumController::changeAlbumTabIndex(int tab, int category, std::optional<std::string> group) {
  request(tab, category, std::move(group));
}

void AlbumController::request(int t, int c, std::optional<std::string> g, bool useTabMemory) {
  // Pages live in the panel's views: a request before they exist makes them (and the first page).
  if (!isViewLoaded()) view();
  // Every page change passes through here. The navigation resolves the wish into a page, the page
  // is built and animated in, and finishPageChange() commits it. position_ and currentPage_ keep
  // their old values until the animation's completion runs.
  const AlbumPosition from = position_;
  AlbumNavigationResult result = navigation_.resolve(from, t, c, std::move(g), useTabMemory);
  if (!result.valid) {
    PI_Log(AREA_UIALBUM, LOG_WARNING, "album request (%d, %d) names no page", t, c);
    return;
  }
  if (result.samePage) {
    // A jump to the page on show still brings its newest media into view.
    if (scrollToBottomOnChange_ && currentPage_) {
      currentPage_->scrollToBottom();
      scrollToBottomOnChange_ = false;
    }
    return;
  }
  // The navigation may settle on another position than the one asked for, so from here on only the
  // resolved position counts, not t and c.
  const AlbumPosition to = result.position;

  double start = 0;
  // The scroll offset of the page being left is stored under its own key, and the offset last
  // stored for the target is looked up. A page not left before starts at 0.
  if (to.tab >= 0 && to.category >= 0) {
    if (from.tab >= 0 && from.category >= 0 && currentPage_)
      lastPositions_[PageKey(from)] = float(currentPage_->getTopPosition());
    if (auto found = lastPositions_.find(PageKey(to)); found != lastPositions_.end()) start = double(found->second);
  }

  std::weak_ptr<AlbumProtocol> delegate = std::static_pointer_cast<AlbumProtocol>(self());
  // A factory set through SetAlbumPageFactory() takes precedence and does not receive the library;
  // MakeAlbumPage() does.
  std::shared_ptr<AlbumPageController> page =
      PageFactory() ? PageFactory()(result.page, delegate) : MakeAlbumPage(result.page, delegate, library_);
  if (breadcrumbs_) breadcrumbs_->setBreadcrumb(result.title, result.backEnabled);
  if (!page) return;

  auto old = currentPage_;
  addChildViewController(page);
  const UI::Rect bounds = pageParent_->bounds();
  const auto& view = page->view();
  // The first page and a change of tab fade in; moves within a tab slide.
  const bool fade = from.tab == AlbumPosition::kNotShown || to.tab != from.tab;
  // Forward means a higher category, or opening a group from a position without one. With a width
  // of 300, going from category 1 to 2 starts the new page at x = 300 and sends the old one to
  // -300. Leaving a group for its category's list starts the new page at -300 and sends the old
  // one to 300.
  const bool forward = !fade && (to.category > from.category || (to.group && !from.group));
  UI::Rect frame = bounds;
  if (!fade) frame.origin.x += forward ? bounds.size.width : -bounds.size.width;
  view->setFrame(frame);
  view->setAlpha(fade ? 0 : 1);
  pageParent_->addSubview(view);
  page->didMoveToParentViewController(this);
  // Restored once the view has its size and its parent. Zero is skipped because it is the starting
  // offset.
  if (start != 0) page->setTopPosition(start);

  std::weak_ptr<AlbumController> weak = self();
  // isViewLoaded() is asked first because view() would otherwise build the old page's view just to
  // animate it away.
  std::shared_ptr<UI::UIView> oldView = old && old->isViewLoaded() ? old->view() : nullptr;
  UI::UIView::animateWithDuration(
      kTransitionSeconds,
      [view, oldView, bounds, fade, forward] {
        view->setFrame(bounds);
        view->setAlpha(1);
        if (!fade && oldView) {
          UI::Rect moved = oldView->frame();
          moved.origin.x += forward ? -bounds.size.width : bounds.size.width;
          oldView->setFrame(moved);
        }
      },
      [weak, page, old, from, to](bool) {
        // The completion ignores its flag, so the change is committed even if the animation was
        // cut short. Capturing page and old keeps both alive until then.
        if (auto me = weak.lock()) me->finishPageChange(page, old, from, to);
      });
}

// Commits a transition. The old page leaves in the order view controller containment requires:
// told of the move, view removed, then detached from its parent.
void AlbumController::finishPageChange(const std::shared_ptr<AlbumPageController>& page,
                                       const std::shared_ptr<AlbumPageController>& old, const AlbumPosition& from,
                                       const AlbumPosition& to) {
  if (old) {
    old->willMoveToParentViewController(nullptr);
    if (old->isViewLoaded()) old->view()->removeFromSuperview();
    old->removeFromParentViewController();
  }
  currentPage_ = page;
  // Must be set before the calls below, because updateTabButtons() and updateCategorySegments()
  // read the tab from position_.
  position_ = to;
  updateTabButtons();
  if (to.tab != from.tab) updateCategorySegments();
  // A pending jump to the newest media overrides the scroll offset that request() restored. The
  // flag is used once, so later page changes keep their remembered offsets.
  if (scrollToBottomOnChange_) {
    page->scrollToBottom();
    scrollToBottomOnChange_ = false;
  }
  // Comes after the segments may have been rebuilt, since a rebuild drops the selection. Category
  // 3 selects segment 2; category 0 and below give -1, which means no segment.
  if (segments_) segments_->setSelectedSegmentIndex(to.category >= 1 ? to.category - 1 : -1);
}

void AlbumController::changeAlbumForAsset(const std::shared_ptr<LibraryModel::IAsset>& asset) {
  if (!asset) return;
  const LibraryModel::AssetType type = asset->GetAssetType();
  // Audio is located by its playlist and all other types by their album. The same key serves
  // twice: to read the group from the asset and to find the category with that name.
  const std::string key = type == LibraryModel::atAudio ? "Playlist" : "Album";
  const std::string group = asset->GetValueForKey(key);
  const auto& tabs = navigation_.tabs();
  for (size_t t = 0; t < tabs.size(); ++t) {
    if (tabs[t].assetType != type) continue;
    for (size_t c = 0; c < tabs[t].catInfoArray.size(); ++c) {
      if (tabs[t].catInfoArray[c].categoryName != key) continue;
      // Set only once a matching page is found; set earlier, it could linger and scroll some
      // unrelated later page. request() uses it at once if the page is already showing, otherwise
      // finishPageChange() does.
      scrollToBottomOnChange_ = true;
      // A jump names its page exactly: the tab's memory does not apply.
      request(int(t), int(c), group, false);
    }
  }
}

// --- Controls.

void AlbumController::pressedTabButton(int tag) {
  auto editor = Editor::CurrentEditor();
  auto& globals = KivGlobals::sharedGlobals();
  // A press on a closed album opens it, and changes the page only if another tab was pressed. With
  // the album open on a small screen, pressing the current tab closes it.
  if (globals.albumClosed) {
    if (editor) editor->openAlbum();
    if (tag == position_.tab) return;
  } else if (categoriesInline() && tag == position_.tab) {
    if (editor) editor->closeAlbum(false);
    return;
  }
  // Small screens ask for the tab's list position, the others for category 0.
  request(tag, categoriesInline() ? AlbumPosition::kList : 0, std::nullopt);
}

void AlbumController::pressedCategorySegment(long segment) {
  // A negative index means that no segment is selected. Otherwise the shift is undone: segment 0
  // is category 1.
  if (segment < 0) return;
  request(position_.tab, int(segment) + 1, std::nullopt);
}

void AlbumController::pressedBreadcrumb() { backOneLevel(); }

void AlbumController::handleSwipeRight() { backOneLevel(); }

void AlbumController::pressedImport() {
  if (auto editor = Editor::CurrentEditor()) {
    // Text editing is ended and playback paused before the chooser opens over the editor.
    editor->dismissTextEditing(true);
    editor->pausePlayback();
  }
  // A frame is expressed in its superview's coordinates, so the chooser gets the superview along
  // with it.
  const auto parent = importButton_->superview();
  std::weak_ptr<Shell::ExportImportDelegate> delegate = std::static_pointer_cast<Shell::ExportImportDelegate>(self());
  Shell::PresentExportChooser(importButton_->frame(), parent, kImportProcessType, delegate);
}

// --- The poll.

void AlbumController::checkForUpdates() {
  auto& globals = KivGlobals::sharedGlobals();
  if (!library_) return;
  // Read once, so that the two checks below judge the same state. For a library run, one tick sees
  // it active and shows the spinner; the first tick after its end hides the spinner and reloads
  // the page.
  const bool enumerating = library_->IsEnumerating();
  // The order matters: CheckAndClearChanged() resets the mark it reads, so it is asked only when
  // no run is active. A change made during a run stays marked until the run is over.
  if (!enumerating && library_->CheckAndClearChanged()) {
    updateData();
    // A changed library may now hold media the timeline was missing, so the timeline is refreshed
    // only while it counts some as missing.
    const auto& timeline = globals.timeline();
    if (timeline && timeline->GetMissingMediaCount() != 0)
      globals.postUpdateTimeline(this, Shell::KivUpdateTypeRefresh, nullptr, nullptr, globals.currentTime());
  }
  if (isUpdating_ && !enumerating) {
    hideActivity();
    updateData();
    isUpdating_ = false;
    globals.checkAndWarnBadMedia();
  } else if (!isUpdating_ && enumerating) {
    showActivity();
    isUpdating_ = true;
  }
  if (library_->IsDeviceChanged()) {
    if (library_->IsMajorDeviceChange()) {
      // Until the user rebuilds or ignores it: one reload, not one a second.
      if (!majorChangeReloaded_) updateData();
      majorChangeReloaded_ = true;
    } else {
      // Marks the panel busy before the update starts, which also keeps this tick from reaching
      // checkAddedAsset(). A later tick that finds no run active clears the mark again.
      isUpdating_ = true;
      showActivity();
      globals.checkAndUpdateFromDeviceShowingProgress(false, true);
    }
  } else {
    majorChangeReloaded_ = false;
  }
  // Added media waits until the library is idle, so that it is not looked up in a half-read list.
  if (isUpdating_) return;
  checkAddedAsset();
}

std::shared_ptr<LibraryModel::IAsset> AlbumController::resolveAddedAsset(const std::string& url) {
  // rfind with position 0 tests for a prefix without searching the rest of the string. With 12
  // assets the marker yields index 11; an empty library yields null.
  if (url.rfind("last-asset:", 0) == 0) {
    const int32_t count = library_->GetAssetCount(LibraryModel::atUndefined);
    return count > 0 ? library_->GetAssetAtIndex(LibraryModel::atUndefined, count - 1) : nullptr;
  }
  return library_->GetAssetForURL(url);
}

void AlbumController::checkAddedAsset() {
  auto& globals = KivGlobals::sharedGlobals();
  // An empty string means nothing is waiting. Once handled, the string is cleared whether or not
  // the asset was found, so one announcement is not repeated every second.
  if (globals.addedAsset.empty()) return;
  if (cameraRollRunPending_) {
    // The newest item counts only after a camera-roll run that began after the save.
    cameraRollRunPending_ = false;
    // When a new run has started, addedAsset is kept and this returns. The pending flag is already
    // down, so the first idle tick afterwards goes on to resolve the asset.
    if (globals.checkAndUpdateFromCameraRollOnly(true) && library_->IsEnumerating()) return;
    PI_Log(AREA_UIALBUM, LOG_WARNING, "the camera roll could not be read again: the capture is not selected");
    globals.addedAsset.clear();
    return;
  }
  const std::string url = globals.addedAsset;
  auto asset = resolveAddedAsset(url);
  if (asset) {
    // The selection is set before the page reloads and before the editor turns to the source
    // player, so both steps run with the new asset selected.
    globals.setSelectedAsset(asset);
    updateData();
    if (auto editor = Editor::CurrentEditor()) {
      editor->switchToSourcePlayer();
      editor->closeAlbum(true);
    }
  } else {
    PI_Log(AREA_UIALBUM, LOG_INFO, "the added media %@ is not in the library", url);
  }
  // A null asset is ignored there, so a failed lookup leaves the page as it is.
  changeAlbumForAsset(asset);
  globals.addedAsset.clear();
}

// --- Layout.

void AlbumController::viewWillLayoutSubviews() {
  auto& globals = KivGlobals::sharedGlobals();
  const bool small = categoriesInline();
  categoryBar_->setHidden(small);
  // The list position is replaced by category 0 of the same tab whenever a small screen is laid
  // out.
  if (small && position_.category == AlbumPosition::kList) request(position_.tab, 0, std::nullopt);
  UIViewController::viewWillLayoutSubviews();
  fullRect_ = view()->bounds();
  // All frames below come from this one result, which is kept in layout_ for the accessors. It
  // depends on orientation and on whether the album is closed, so a change in either needs a new
  // layout pass.
  layout_ = ComputeAlbumLayout(AlbumLayoutInput{fullRect_.size, Shell::KivStyle::getToolSize(),
                                                Shell::KivStyle::getTabSize(), small, globals.isPortrait,
                                                globals.albumClosed, int(tabButtons_.size())});
  topBar_->setFrame(layout_.topRect);
  breadcrumbs_->setFrame(layout_.breadcrumbRect);
  pageBackground_->setFrame(layout_.pageBackRect);
  pageParent_->setFrame(layout_.pageParentRect);
  activityIndicator_->setFrame(layout_.pageBackRect);
  tabBar_->setFrame(layout_.tabRect);

  projectsButton_->setFrame(layout_.projectsButton);
  // The layout decides whether the import button is shown: without a rectangle it is hidden and
  // keeps its old frame.
  importButton_->setHidden(!layout_.importButton.has_value());
  if (layout_.importButton) importButton_->setFrame(*layout_.importButton);
  // Bounded by both lists, so a layout with fewer rectangles than buttons is not read past its
  // end.
  for (size_t i = 0; i < tabButtons_.size() && i < layout_.tabButtons.size(); ++i) {
    tabButtons_[i]->setFrame(layout_.tabButtons[i]);
    if (small) {
      // On small screens pressing the selected tab closes the album, so its background is a
      // closing arrow: up in portrait, left in landscape.
      const char* image = globals.isPortrait ? "close-up" : "close-left";
      tabButtons_[i]->setBackgroundImage(AlbumImageNamed(image), UI::UIControlStateSelected);
    }
  }
  if (recButton_) recButton_->setFrame(layout_.cameraButton);
  if (!small) {
    categoryBar_->setFrame(layout_.categoryRect);
    segments_->setFrame(layout_.segmentControl);
  }
  // The page follows the new geometry.
  for (const auto& child : pageParent_->subviews()) child->setFrame(pageParent_->bounds());
  // Comes last, so the page reloads with its new size already set.
  updateData();
}

}  // namespace Album
