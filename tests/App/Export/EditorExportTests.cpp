// The editor's export button as the app wires it: the real destination chooser opens, and a movie
// saved to Photos from it ends at the editor, which leaves its render mode.
#include "App/Editor/CompositionController.h"
#include "App/Editor/EditorController.h"
#include "App/Editor/PlayerController.h"
#include "App/Export/ExportImportViewController.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIPopoverController.h"
#include "ProcessFixture.h"

namespace ExportTest {
namespace {

using namespace Export;

// Hears what the page tells the editor and passes it on.
class ForwardingDelegate : public RecordingDelegate {
 public:
  // Weak, so that listening in does not keep the editor alive; once it is gone, calls are still
  // recorded but go no further.
  std::weak_ptr<ExportImportDelegate> editor;
  // Records before passing on, so the list has the call whatever the editor does in answer.
  void exportImportCancelled() override {
    RecordingDelegate::exportImportCancelled();
    if (auto target = editor.lock()) target->exportImportCancelled();
  }
  void exportImportCompleteWithError(const ExportErrorRef& error,
                                     const std::optional<std::vector<std::string>>& items) override {
    RecordingDelegate::exportImportCompleteWithError(error, items);
    if (auto target = editor.lock()) target->exportImportCompleteWithError(error, items);
  }
};

class EditorExportTest : public ProcessFixture {
 public:
  // The project is made before the switch, so that the editor opens with it as the current one.
  // The ASSERT macros return from the function they are in, which is why helpers like this one
  // return void.
  void openEditor() {
    globals().switchToProjects();
    harness->runUntilIdle();
    makeProject("From the editor", 1);
    globals().switchToEditor();
    editor = std::dynamic_pointer_cast<Editor::EditorController>(globals().editor());
    ASSERT_TRUE(editor);
    harness->advance(0.6);
    // Opening the editor starts composing the timeline; the tests press the button only after that
    // has ended.
    ASSERT_TRUE(pumpUntil([] { return !Shell::KivGlobals::sharedGlobals().isComposing; }));
  }
  // Null both when no popover is up and when the one that is up shows something else.
  std::shared_ptr<ExportImportViewController> shownChooser() const {
    auto popover = Shell::KivStyle::systemPopover();
    return popover ? std::dynamic_pointer_cast<ExportImportViewController>(popover->contentViewController()) : nullptr;
  }
  std::shared_ptr<ExportProcessViewController> shownPage() const {
    for (const auto& child : Shell::KivGlobals::sharedGlobals().rootViewController()->childViewControllers())
      if (auto found = std::dynamic_pointer_cast<ExportProcessViewController>(child)) return found;
    return nullptr;
  }
  // Sends the touch through the button itself, so the action the app wired to it runs and not a
  // direct call to the editor.
  void pressExport() {
    auto button = editor->composition()->controlNamed("edit-export");
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
    harness->advance(0.5);
  }
  int playerMode() const { return editor->composition()->playerController()->playerMode(); }

  std::shared_ptr<Editor::EditorController> editor;
};

TEST_F(EditorExportTest, TheExportButtonOpensTheDestinationChooserForAMovieWithTheEditorAsDelegate) {
  openEditor();
  pressExport();
  auto chooser = shownChooser();
  ASSERT_TRUE(chooser) << "the real chooser, not a stand-in";
  EXPECT_EQ(chooser->processType(), ExportProcessShareMovie);
  // The editor is cast to the delegate's type so that both sides compare as pointers to the same
  // base.
  EXPECT_EQ(chooser->delegate(), std::static_pointer_cast<ExportImportDelegate>(editor));
  EXPECT_EQ(chooser->titleLabel()->text(), Foundation::LocalizedString("SHARE"));
  EXPECT_EQ(playerMode(), Editor::PlayerModeNone) << "the preview waits in render mode";

  // Closing it without a choice ends the run at the editor.
  Shell::KivStyle::dismissPopover(false);
  harness->advance(0.5);
  EXPECT_FALSE(shownPage());
  // The return to timeline mode is not immediate, so it is waited for and not read straight after
  // the dismissal.
  ASSERT_TRUE(pumpUntil([&] { return playerMode() == Editor::PlayerModeTimeline; }, 10));
}

TEST_F(EditorExportTest, AMovieSavedToPhotosFromTheEditorEndsAtTheEditorOnce) {
  openEditor();
  pressExport();
  auto chooser = shownChooser();
  ASSERT_TRUE(chooser);
  auto grid = chooser->collectionView();
  int item = -1;
  for (int i = 0; i < grid->numberOfItemsInSection(0); ++i)
    if (chooser->providerAt(UI::NSIndexPath::forItem(i, 0))->providerName == "file") item = i;
  ASSERT_GE(item, 0);
  chooser->didSelectItemAtIndexPath(*grid, UI::NSIndexPath::forItem(item, 0));
  harness->advance(0.1);
  // Kept in the fixture's member and not in a local, so the fixture's helpers work on this same
  // page.
  page = shownPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->processType(), ExportProcessShareMovie);
  ASSERT_EQ(page->delegate(), std::static_pointer_cast<ExportImportDelegate>(editor));
  // The sign-in was told as the page appeared; from here on the end is heard on its way.
  auto forwarding = std::make_shared<ForwardingDelegate>();
  forwarding->editor = editor;
  // The delegate is exchanged only after the check above has shown that the chooser handed over
  // the editor. The new recorder starts empty, so it should end with the one completion and
  // nothing from the sign-in.
  page->setDelegate(forwarding);
  RenderModel::OutputSettings settings;
  // A small picture keeps the real render short; it is set before the form is confirmed.
  settings.resolutionSettings = {320, 180};
  page->setOutputSettings(settings);

  formDone();
  // Waits for either outcome, so a failed export ends the wait at once and the next assertion
  // prints the overlay's description instead of running into the time limit.
  ASSERT_TRUE(pumpUntil([&] { return shownAlert() != nullptr || shownOverlay() != nullptr; }, 120));
  ASSERT_TRUE(shownAlert()) << (shownOverlay() ? shownOverlay()->descriptionLabel()->text() : "");
  EXPECT_EQ(shownAlert()->message(), Foundation::LocalizedString("CAMERAROLLCOMPLETE"));
  EXPECT_EQ(playerMode(), Editor::PlayerModeNone) << "not over before the alert is answered";
  answerAlert();
  harness->advance(1);
  EXPECT_EQ(forwarding->calls, (Calls{"complete nil"}));
  EXPECT_FALSE(shownPage());
  ASSERT_TRUE(pumpUntil([&] { return playerMode() == Editor::PlayerModeTimeline; }, 10));
  // Gives a second, delayed report time to arrive before the list is compared again; the first
  // comparison alone would miss it.
  harness->advance(1);
  EXPECT_EQ(forwarding->calls, (Calls{"complete nil"})) << "and no late second end";
  // The media library takes the saved movie in from the photo library before the case ends.
  EXPECT_TRUE(pumpUntil([&] { return !globals().library().IsEnumerating(); }));
}

}  // namespace
}  // namespace ExportTest
