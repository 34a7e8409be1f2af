// The project page double of the shell's tests: the look and buttons of a plain page (a header, a
// "new-project" button, a settings button and a button per project), records archives handed in.
#include "ShellFixture.h"

#include <utility>

#include "App/Shell/KivStyle.h"
#include "App/Shell/SettingsPresenter.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Log/PI_Log.h"

namespace ShellTest {
namespace {

using Shell::KivGlobals;
using Shell::KivStyle;

// Builds a plain project page, keeps one button per project and opens or creates projects through
// the globals object. loadView makes the fixed views and then calls reloadProjects, which replaces
// the project buttons. Both give the views tags instead of frames, and viewWillLayoutSubviews
// turns the tags into positions: 1 to 4 are the header, title, create and settings views, and 1000
// + i is project i, so fixed tags must stay below 1000. Appearing takes over a waiting archive and
// shows the help; disappearing hides it.
constexpr int64_t kProjectButtonTagBase = 1000;

std::shared_ptr<UI::UILabel> MakeTitle(const std::string& text) {
  auto label = std::make_shared<UI::UILabel>();
  label->setText(text);
  label->setFont(KivStyle::getLightFontWithSize(18));
  label->setTextColor(*KivStyle::getKivColor(6));
  label->setTextAlignment(UI::NSTextAlignment::Center);
  return label;
}

// The identifier lets a test find the button in any language. The accessibility label starts as
// the visible title, and loadView replaces it for the settings button.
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

void ProjectPageDouble::loadView() {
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
  // The page holds its view, which holds the button, which holds this action. A strong pointer in
  // the action would close that ring and keep the page alive for good.
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  create->addAction(
      [weak](UI::UIControl&) {
        if (auto page = std::dynamic_pointer_cast<ProjectPageDouble>(weak.lock())) page->createProject();
      },
      UI::UIControlEventTouchUpInside);
  view->addSubview(create);
  // The settings popover, which also anchors its popup help bubble.
  auto settings = MakeButton(Foundation::LocalizedString("SETTINGS"), "project-settings");
  settings->setAccessibilityLabel("#helpsettings");
  settings->setTag(4);
  // The action is stored in the very button it needs, so it too holds only a weak pointer.
  std::weak_ptr<UI::UIButton> weakSettings = settings;
  settings->addAction(
      [weakSettings](UI::UIControl&) {
        if (auto button = weakSettings.lock()) Shell::PresentSettings(button->bounds(), button);
      },
      UI::UIControlEventTouchUpInside);
  view->addSubview(settings);

  // reloadProjects adds its buttons to view(), so the view has to be set first.
  setView(view);
  reloadProjects();
}

void ProjectPageDouble::reloadProjects() {
  const auto& view = this->view();
  // The loop runs over a copy of the list, because removeFromSuperview changes the view's own list
  // while the loop is going.
  for (const auto& subview : std::vector<std::shared_ptr<UI::UIView>>(view->subviews()))
    if (subview->tag() >= kProjectButtonTagBase) subview->removeFromSuperview();
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  auto manager = TimelineModel::GetTimelineManager();
  // The manager is refreshed before it is counted, so the indexes captured below match the list as
  // it is now. They hold until that list changes, when the buttons must be made again.
  manager->Refresh();
  for (int i = 0; i < manager->GetTimelineCount(); ++i) {
    auto row = MakeButton(manager->GetTimelineName(i), "project-" + std::to_string(i));
    row->setTag(kProjectButtonTagBase + i);
    row->addAction(
        [weak, i](UI::UIControl&) {
          if (auto page = std::dynamic_pointer_cast<ProjectPageDouble>(weak.lock())) page->openProject(i);
        },
        UI::UIControlEventTouchUpInside);
    view->addSubview(row);
  }
  // New buttons have no frame yet; the next layout pass gives them one from their tag.
  view->setNeedsLayout();
}

void ProjectPageDouble::viewWillLayoutSubviews() {
  const auto& view = this->view();
  const double width = view->bounds().size.width;
  // The buttons are at most 420 wide with at least 20 free on each side. A width of 320 gives 280
  // at x 20, and 768 gives 420 at x 174.
  const double rowWidth = std::min(420.0, width - 40);
  const double left = (width - rowWidth) / 2;
  for (const auto& subview : view->subviews()) {
    const int64_t tag = subview->tag();
    if (tag == 1) subview->setFrame(UI::Rect(0, 0, width, 56));
    if (tag == 2) subview->setFrame(UI::Rect(0, 12, width, 32));
    if (tag == 3) subview->setFrame(UI::Rect(left, 76, rowWidth, 44));
    if (tag == 4) {
      // A quarter of the page, at most 110: 80 on a page 320 wide, 110 on one of 768, where it
      // starts at 646.
      const double buttonWidth = std::min(110.0, width / 4);
      subview->setFrame(UI::Rect(width - 12 - buttonWidth, 8, buttonWidth, 40));
    }
    // Rows are 52 apart and 44 high, which leaves a gap of 8. Project 2 has tag 1002 and so starts
    // at 140 + 2 * 52 = 244.
    if (tag >= kProjectButtonTagBase)
      subview->setFrame(UI::Rect(left, 140 + double(tag - kProjectButtonTagBase) * 52, rowWidth, 44));
  }
}

// The waiting URL is emptied in the same step that reads it, so the page does not import the same
// archive again when it next appears.
void ProjectPageDouble::viewDidAppear(bool animated) {
  // An archive opened while the editor was up waited for this page.
  if (auto& waiting = KivGlobals::sharedGlobals().projectToImport; !waiting.empty())
    importProjectFromURL(std::exchange(waiting, std::string()));
  // One turn later, so the bubbles find the page laid out.
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  Dispatch::MainQueue().Async([weak] {
    // By the time this runs the page may be gone or hidden and the globals object reset, so each
    // is tested before the help is touched.
    auto page = weak.lock();
    if (!page || !KivGlobals::exists()) return;
    auto* help = KivGlobals::sharedGlobals().helpManager();
    if (!page || !page->isViewVisible() || !help) return;
    help->setHelpVisible(Foundation::UserDefaults::Standard().GetBool("showPopupHelp"));
  });
}

void ProjectPageDouble::viewWillDisappear(bool animated) {
  // Also told when the window goes at the end, after the globals object.
  if (!KivGlobals::exists()) return;
  if (auto* help = KivGlobals::sharedGlobals().helpManager()) help->setHelpVisible(false);
}

void ProjectPageDouble::createProject() {
  auto& globals = KivGlobals::sharedGlobals();
  const auto mode = TimelineModel::Timecode(Foundation::UserDefaults::Standard().GetInteger("KivDefaultTimecode2"));
  auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline(Foundation::LocalizedString("MY PROJECT"), mode);
  // On failure nothing has been changed yet: the error is logged and the page stays up.
  if (!timeline) {
    PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: the new project could not be made");
    return;
  }
  // The timeline is set before the switch, so the editor comes up with this project.
  globals.setTimeline(timeline);
  globals.switchToEditor();
}

// The index is the position the button was made with. If the project cannot be opened, the page
// stays as it is.
void ProjectPageDouble::openProject(int index) {
  auto timeline = TimelineModel::GetTimelineManager()->OpenTimeline(index, 2);
  if (!timeline) return;
  KivGlobals::sharedGlobals().setTimeline(timeline);
  KivGlobals::sharedGlobals().switchToEditor();
}

}  // namespace ShellTest
