// The project page stand-in: a plain view of the style's colours with a few buttons.
#include "App/Shell/ScreenStandIns.h"

#include <filesystem>
#include <utility>

#include "App/Shell/FirstTimeProgressController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/SettingsPresenter.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Dispatch/MainQueue.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UILabel.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Shell {
namespace {

constexpr int64_t kProjectButtonTagBase = 1000;

std::shared_ptr<UI::UILabel> MakeTitle(const std::string& text) {
  auto label = std::make_shared<UI::UILabel>();
  label->setText(text);
  label->setFont(KivStyle::getLightFontWithSize(18));
  label->setTextColor(*KivStyle::getKivColor(6));
  label->setTextAlignment(UI::NSTextAlignment::Center);
  return label;
}

std::shared_ptr<UI::UIButton> MakeButton(const std::string& title, const std::string& identifier) {
  auto button = UI::UIButton::buttonWithType(UI::UIButtonType::Custom);
  button->setTitle(title, UI::UIControlStateNormal);
  button->setTitleColor(KivStyle::getKivColor(8), UI::UIControlStateNormal);
  button->setTitleColor(KivStyle::getKivColor(10), UI::UIControlStateHighlighted);
  button->titleLabel()->setFont(KivStyle::getFontWithSize(16));
  button->setBackgroundColor(KivStyle::getKivColor(1));
  button->layer().setBorderColor(*KivStyle::getKivColor(2));
  button->layer().setBorderWidth(1);
  button->layer().setCornerRadius(6);
  button->setAccessibilityIdentifier(identifier);
  button->setAccessibilityLabel(title);
  return button;
}

}  // namespace

ProjectPageStandIn::ProjectPageStandIn() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ProjectViewController::init"); }
ProjectPageStandIn::~ProjectPageStandIn() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ProjectViewController::dealloc"); }

void ProjectPageStandIn::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().bounds());
  view->setBackgroundColor(KivStyle::getKivColor(3));
  view->setAccessibilityIdentifier("project-page");
  view->setAccessibilityLabel("#help-close-project");
  auto header = std::make_shared<UI::UIView>();
  header->setBackgroundColor(KivStyle::getKivColor(0));
  header->setTag(1);
  view->addSubview(header);
  auto title = MakeTitle(Foundation::LocalizedString("PROJECTS", "Localizable", "Projects"));
  title->setTag(2);
  view->addSubview(title);
  auto create = MakeButton(Foundation::LocalizedString("CREATE NEW PROJECT"), "new-project");
  create->setTag(3);
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  create->addAction([weak](UI::UIControl&) {
    if (auto page = std::dynamic_pointer_cast<ProjectPageStandIn>(weak.lock())) page->createProject();
  }, UI::UIControlEventTouchUpInside);
  view->addSubview(create);
  // The settings popover, which also anchors its popup help bubble.
  auto settings = MakeButton(Foundation::LocalizedString("SETTINGS"), "project-settings");
  settings->setAccessibilityLabel("#helpsettings");
  settings->setTag(4);
  std::weak_ptr<UI::UIButton> weakSettings = settings;
  settings->addAction([weakSettings](UI::UIControl&) {
    if (auto button = weakSettings.lock()) PresentSettings(button->bounds(), button);
  }, UI::UIControlEventTouchUpInside);
  view->addSubview(settings);

  setView(view);
  reloadProjects();
}

void ProjectPageStandIn::reloadProjects() {
  const auto& view = this->view();
  for (const auto& subview : std::vector<std::shared_ptr<UI::UIView>>(view->subviews()))
    if (subview->tag() >= kProjectButtonTagBase) subview->removeFromSuperview();
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  auto manager = TimelineModel::GetTimelineManager();
  manager->Refresh();
  for (int i = 0; i < manager->GetTimelineCount(); ++i) {
    auto row = MakeButton(manager->GetTimelineName(i), "project-" + std::to_string(i));
    row->setTag(kProjectButtonTagBase + i);
    row->addAction([weak, i](UI::UIControl&) {
      if (auto page = std::dynamic_pointer_cast<ProjectPageStandIn>(weak.lock())) page->openProject(i);
    }, UI::UIControlEventTouchUpInside);
    view->addSubview(row);
  }
  view->setNeedsLayout();
}

void ProjectPageStandIn::viewWillLayoutSubviews() {
  const auto& view = this->view();
  const double width = view->bounds().size.width;
  const double rowWidth = std::min(420.0, width - 40);
  const double left = (width - rowWidth) / 2;
  for (const auto& subview : view->subviews()) {
    const int64_t tag = subview->tag();
    if (tag == 1) subview->setFrame(UI::Rect(0, 0, width, 56));
    if (tag == 2) subview->setFrame(UI::Rect(0, 12, width, 32));
    if (tag == 3) subview->setFrame(UI::Rect(left, 76, rowWidth, 44));
    if (tag == 4) {
      const double buttonWidth = std::min(110.0, width / 4);
      subview->setFrame(UI::Rect(width - 12 - buttonWidth, 8, buttonWidth, 40));
    }
    if (tag >= kProjectButtonTagBase)
      subview->setFrame(UI::Rect(left, 140 + double(tag - kProjectButtonTagBase) * 52, rowWidth, 44));
  }
}

void ProjectPageStandIn::viewDidAppear(bool animated) {
  // An archive opened while the editor was up waited for this page.
  if (auto& waiting = KivGlobals::sharedGlobals().projectToImport; !waiting.empty())
    importProjectFromURL(std::exchange(waiting, std::string()));
  // One turn later, so the bubbles find the page laid out.
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  Dispatch::MainQueue().Async([weak] {
    auto page = weak.lock();
    if (!page || !KivGlobals::exists()) return;
    auto* help = KivGlobals::sharedGlobals().helpManager();
    if (!page || !page->isViewVisible() || !help) return;
    help->setHelpVisible(Foundation::UserDefaults::Standard().GetBool("showPopupHelp"));
  });
}

void ProjectPageStandIn::viewWillDisappear(bool animated) {
  // Also told when the window goes at the end, after the globals object.
  if (!KivGlobals::exists()) return;
  if (auto* help = KivGlobals::sharedGlobals().helpManager()) help->setHelpVisible(false);
}

void ProjectPageStandIn::createProject() {
  auto& globals = KivGlobals::sharedGlobals();
  const auto mode = TimelineModel::Timecode(Foundation::UserDefaults::Standard().GetInteger("KivDefaultTimecode2"));
  auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline(Foundation::LocalizedString("MY PROJECT"), mode);
  if (!timeline) {
    PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: the new project could not be made");
    return;
  }
  globals.setTimeline(timeline);
  globals.switchToEditor();
}

void ProjectPageStandIn::openProject(int index) {
  auto manager = TimelineModel::GetTimelineManager();
  auto timeline = manager->OpenTimeline(index, 2);
  if (!timeline) return;
  // A file that is no project (or a damaged one) is told, and the page stays.
  const auto concrete = std::dynamic_pointer_cast<TimelineModel::Timeline>(timeline);
  if (const std::string why = concrete ? concrete->GetOpenError() : std::string(); !why.empty()) {
    const std::string name = manager->GetTimelineName(index);
    PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: the project %@ could not be opened: %@", name, why);
    auto alert = std::make_shared<UI::UIAlertView>(
        Foundation::LocalizedString("ERROR"),
        Foundation::FormatLocalised(Foundation::LocalizedString("PROJECT_OPEN_FAILED"), name, why), nullptr,
        Foundation::LocalizedString("OK"));
    alert->show();
    return;
  }
  auto& globals = KivGlobals::sharedGlobals();
  globals.setTimeline(timeline);
  globals.switchToEditor();
}

void RegisterShellScenes() {
  for (const char* storyboard : {"CommonUI", "ExportImport", "ProjectUI_iPhone", "ProjectUI_iPad"})
    SceneRegistry::registerStoryboard(storyboard);
  for (const char* storyboard : {"ProjectUI_iPhone", "ProjectUI_iPad"})
    SceneRegistry::registerScene(storyboard, "project-page", [] { return std::make_shared<ProjectPageStandIn>(); });
  SceneRegistry::registerScene("CommonUI", "firsttime-progress-overlay",
                               [] { return std::make_shared<FirstTimeProgressController>(); });
}

namespace {
ArchiveImportOpener& OpenerSlot() {
  static auto* opener = new ArchiveImportOpener();
  return *opener;
}
}  // namespace

void SetArchiveImportOpener(ArchiveImportOpener opener) { OpenerSlot() = std::move(opener); }

void ProjectPageStandIn::importProjectFromURL(const std::string& url) {
  importedURLs_.push_back(url);
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  auto imported = [weak](const std::string& projectName) {
    auto page = std::dynamic_pointer_cast<ProjectPageStandIn>(weak.lock());
    if (!page) return;
    page->importRun_.reset();
    if (projectName.empty() || !page->isViewLoaded()) return;
    page->reloadProjects();
  };
  if (OpenerSlot()) importRun_ = OpenerSlot()(url, imported);
  if (importRun_) return;
  const std::string name = std::filesystem::path(PI_Paths_PathForFileURL(url)).filename().string();
  PI_Log(AREA_UIPROJECTS, LOG_ERROR, "project archive %@ not imported: no import screen", url);
  auto alert = std::make_shared<UI::UIAlertView>(Foundation::LocalizedString("ERROR"),
                                                 Foundation::FormatLocalised(Foundation::LocalizedString("PROJECT_IMPORT_NOT_YET"), name),
                                                 nullptr, Foundation::LocalizedString("OK"));
  alert->show();
}

}  // namespace Shell
