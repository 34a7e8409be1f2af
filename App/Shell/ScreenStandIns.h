// Named stand-ins of the two main screens until their own issues land: the project page (lists
// the projects, makes one, opens one, opens the settings, shows popup help while it is on screen)
// and the editor (a back button). Both are registered as the
// scenes the shell switches between.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Shell/EditorScreen.h"
#include "App/Shell/ProjectArchiveImport.h"
#include "Host/UI/UIViewController.h"

namespace Shell {

class ProjectPageStandIn : public UI::UIViewController, public ProjectArchiveImport {
 public:
  // Keeps the archive for the import screen to come.
  void importProjectFromURL(const std::string& url) override;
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
};

class EditorControllerStandIn : public EditorScreen {
 public:
  EditorControllerStandIn();
  ~EditorControllerStandIn() override;
  void loadView() override;
  void viewWillLayoutSubviews() override;
  void verifyProject() override { ++verifyCount_; }
  void prepareToDisappear() override { ++prepareToDisappearCount_; }
  void prepareToRemove() override { ++prepareToRemoveCount_; }
  void switchToTimelinePlayer() override { ++timelinePlayerCount_; }

  void backToProjects();
  int verifyCount() const { return verifyCount_; }
  int prepareToDisappearCount() const { return prepareToDisappearCount_; }
  int prepareToRemoveCount() const { return prepareToRemoveCount_; }
  int timelinePlayerCount() const { return timelinePlayerCount_; }

 private:
  int verifyCount_ = 0;
  int prepareToDisappearCount_ = 0;
  int prepareToRemoveCount_ = 0;
  int timelinePlayerCount_ = 0;
};

// Registers the storyboards "CommonUI", "ExportImport", "ProjectUI_iPhone" and "ProjectUI_iPad"
// with the project-page stand-in as "project-page" of the last two.
void RegisterShellScenes();

}  // namespace Shell
