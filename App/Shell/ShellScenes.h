// The named stand-in of the project page until its own screen lands: it lists the projects,
// makes one, opens one, opens the settings and shows popup help while it is on screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Shell/ProjectArchiveImport.h"
#include "Host/UI/UIViewController.h"

namespace Shell {

class ProjectPageStandIn : public UI::UIViewController, public ProjectArchiveImport {
 public:
  // Opens the project import of the archive over the page; a new project is listed when it ends.
  void importProjectFromURL(const std::string& url) override;
  // Lists the projects of the timeline manager again.
  void reloadProjects();
  const std::vector<std::string>& importedURLs() const { return importedURLs_; }

  ProjectPageStandIn();
  ~ProjectPageStandIn() override;
  void loadView() override;
  void viewWillLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Makes a new project and opens it in the editor.
  void createProject();
  // Opens the project at that index of the timeline manager in the editor.
  void openProject(int index);

 private:
  std::vector<std::string> importedURLs_;
  std::shared_ptr<void> importRun_;  // the running import's listener, kept until it ends
};

// Registers the storyboards "CommonUI", "ExportImport", "ProjectUI_iPhone" and "ProjectUI_iPad"
// with the project-page stand-in as "project-page" of the last two.
void RegisterShellScenes();

}  // namespace Shell
