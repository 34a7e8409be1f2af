// The credits page (scene "credits-overlay" of "CommonUI"): slides in from the left over the
// settings popover's content as a child of its controller, shows a title, a thank-you line, the
// build number and the names in four titled sections, and slides out to the right on back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UITableView.h"
#include "Host/UI/UIViewController.h"

namespace Projects {

class CreditsController : public UI::UIViewController,
                          public UI::UITableViewDataSource,
                          public UI::UITableViewDelegate {
 public:
  static constexpr double kSlideSeconds = 0.3;
  static constexpr const char* kCellIdentifier = "credits-cell";

  // Makes the scene, adds it to `parent` and its view to the parent's view, and slides it in.
  static void presentCreditsControllerInViewController(const std::shared_ptr<UI::UIViewController>& parent);

  CreditsController();
  ~CreditsController() override;

  const std::vector<std::string>& headerTitles() const { return headerTitles_; }
  const std::vector<std::vector<std::string>>& sectionArrays() const { return sectionArrays_; }

  // Slides the page out to the right and removes it.
  void backPressed();

  // --- The scene.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  std::shared_ptr<Shell::UIKivPopTitle> titleLabel() const { return titleLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> thanksLabel() const { return thanksLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> versionLabel() const { return versionLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopButtonBack> backButton() const { return backButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopBorderedTableView> tableView() const { return tableView_.lock(); }

  // --- Table.
  int numberOfSectionsInTableView(UI::UITableView& tableView) override;
  int numberOfRowsInSection(UI::UITableView& tableView, int section) override;
  std::shared_ptr<UI::UITableViewCell> cellForRowAtIndexPath(UI::UITableView& tableView,
                                                             UI::NSIndexPath indexPath) override;
  std::shared_ptr<UI::UIView> viewForHeaderInSection(UI::UITableView& tableView, int section) override;
  double heightForHeaderInSection(UI::UITableView& tableView, int section) override { return 28; }
  double heightForRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override { return 24; }

 private:
  std::vector<std::string> headerTitles_;
  std::vector<std::vector<std::string>> sectionArrays_;
  std::weak_ptr<Shell::UIKivPopTitle> titleLabel_;
  std::weak_ptr<Shell::UIKivPopLabel> thanksLabel_;
  std::weak_ptr<Shell::UIKivPopLabel> versionLabel_;
  std::weak_ptr<Shell::UIKivPopButtonBack> backButton_;
  std::weak_ptr<Shell::UIKivPopBorderedTableView> tableView_;
  bool leaving_ = false;
};

}  // namespace Projects
