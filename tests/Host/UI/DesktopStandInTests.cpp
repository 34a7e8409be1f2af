// What the desktop answers for the platform's pickers and sharing: no camera, mail through the
// desktop's mail program, the open-in hand-off with its callbacks, a view's own accessibility elements, and the status bar,
// layout guides and rotation calls that do nothing here.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Desktop.h"
#include "Host/Foundation/Folders.h"
#include "Host/UI/MFMailComposeViewController.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIAccessibilityElement.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIDocumentInteractionController.h"
#include "Host/UI/UIImagePickerController.h"
#include "Host/UI/UIKeyboard.h"
#include "Host/UI/UIViewController.h"
#include "tests/Support/TestHome.h"

using UI::Rect;

namespace {

// Writes down the callbacks in the order they arrive, with the program's name, so one comparison
// checks the order, the arguments and that no other recorded call came.
class OpenInJournal : public UI::UIDocumentInteractionControllerDelegate {
 public:
  std::vector<std::string> calls;
  void documentInteractionControllerDidDismissOpenInMenu(UI::UIDocumentInteractionController&) override {
    calls.push_back("dismiss");
  }
  void willBeginSendingToApplication(UI::UIDocumentInteractionController&, const std::string& app) override {
    calls.push_back("willBegin " + app);
  }
  void didEndSendingToApplication(UI::UIDocumentInteractionController&, const std::string& app) override {
    calls.push_back("didEnd " + app);
  }
};

// A file with a blank in its name, removed at the end.
struct TempFile {
  // The process id keeps test programs that run side by side from sharing a file. The stream is a
  // temporary that closes at the end of its statement, so the contents are on disk before a test
  // uses the path.
  std::filesystem::path path;
  TempFile() {
    path = std::filesystem::temp_directory_path() / ("tarnwick open in " + std::to_string(::getpid()) + ".mp4");
    std::ofstream(path) << "movie";
  }
  ~TempFile() { std::filesystem::remove(path); }
};

}  // namespace

TEST(DesktopStandIns, NoCameraAndNoMail) {
  using Source = UI::UIImagePickerControllerSourceType;
  for (Source source : {Source::Camera, Source::PhotoLibrary, Source::SavedPhotosAlbum}) {
    EXPECT_FALSE(UI::UIImagePickerController::isSourceTypeAvailable(source));
    EXPECT_TRUE(UI::UIImagePickerController::availableMediaTypesForSourceType(source).empty());
  }
  EXPECT_FALSE(UI::UIImagePickerController::isCameraDeviceAvailable(UI::UIImagePickerControllerCameraDevice::Rear));
  // Without the desktop's mail helper on the search path there is no mail.
  setenv("PATH", TestSupport::MakeTempFolder("empty path").c_str(), 1);
  // The search path now names one fresh empty folder, so a mail helper installed on the machine
  // cannot change the answer.
  EXPECT_FALSE(UI::MFMailComposeViewController::canSendMail());

  // A picker made anyway passes the user's answer on to its delegate.
  struct PickerJournal : UI::UIImagePickerControllerDelegate {
    std::vector<std::string> calls;
    void didFinishPickingMediaWithInfo(UI::UIImagePickerController&, const UI::UIImagePickerMediaInfo& info) override {
      calls.push_back("picked " + info.mediaType);
    }
    void imagePickerControllerDidCancel(UI::UIImagePickerController&) override { calls.push_back("cancel"); }
  };
  auto picker = std::make_shared<UI::UIImagePickerController>();
  auto journal = std::make_shared<PickerJournal>();
  picker->setDelegate(journal);
  // The media type comes first in the info and the file's URL last. No run loop turn follows
  // before the check, so both answers have to reach the delegate within the calls themselves.
  picker->finishPicking({UI::kUTTypeMovie, {}, {}, "file:///tmp/capture.mov"});
  picker->cancel();
  EXPECT_EQ(journal->calls, (std::vector<std::string>{"picked public.movie", "cancel"}));
}

// A composer that comes on screen hands the mail to the desktop's mail program, with its
// attachments as files, and tells its delegate.
TEST(DesktopStandIns, MailGoesToTheDesktopsMailProgram) {
  // This folder becomes the whole search path, so the script written here is the one helper that
  // can be found.
  const std::string bin = TestSupport::MakeTempFolder("bin");
  setenv("PATH", bin.c_str(), 1);
  std::ofstream(bin + "/xdg-email") << "#!/bin/sh\n";
  // The new script gets its execute permission here; writing the file does not give it one.
  std::filesystem::permissions(bin + "/xdg-email", std::filesystem::perms::owner_all);
  EXPECT_TRUE(UI::MFMailComposeViewController::canSendMail()) << "the helper is there";

  std::vector<Foundation::MailDraft> drafts;
  // Takes the place of the desktop's mail program. Returning true means the mail was taken, which
  // the delegate hears as Sent. The function holds a reference to the local list, so it is
  // replaced before the test ends.
  Foundation::SetMailComposer([&](const Foundation::MailDraft& draft) {
    drafts.push_back(draft);
    return true;
  });
  struct Answer : UI::MFMailComposeViewControllerDelegate {
    std::vector<UI::MFMailComposeResult> results;
    void mailComposeControllerDidFinishWithResult(UI::MFMailComposeViewController&, UI::MFMailComposeResult r) override {
      results.push_back(r);
    }
  };
  auto answer = std::make_shared<Answer>();
  auto composer = std::make_shared<UI::MFMailComposeViewController>();
  composer->setMailComposeDelegate(answer);
  composer->setToRecipients({"support@example.org"});
  composer->setSubject("Debug Log");
  composer->setMessageBody("Here it is", false);
  // The name tries to climb out of the folder. The path check below expects the file directly in
  // the Mail folder all the same.
  composer->addAttachmentData({'l', 'o', 'g'}, "text/plain", "../DebugLog.txt");
  // Called directly, since no window shows the composer in this test.
  composer->viewDidAppear(false);
  composer->viewDidAppear(false);  // once only
  // The hand-off may wait for the run loop, so it is drained before anything is checked.
  Dispatch::RunLoop::Main().RunUntilIdle();
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(drafts[0].recipients, std::vector<std::string>{"support@example.org"});
  EXPECT_EQ(drafts[0].subject, "Debug Log");
  EXPECT_EQ(drafts[0].body, "Here it is");
  ASSERT_EQ(drafts[0].attachmentPaths.size(), 1u);
  EXPECT_EQ(std::filesystem::path(drafts[0].attachmentPaths[0]).parent_path(),
            std::filesystem::path(Foundation::CachesFolder()) / "Mail") << "written inside the mail folder only";
  // Reads the attachment back from disk, which shows that the bytes were written before the mail
  // program was given the path.
  std::ifstream attached(drafts[0].attachmentPaths[0]);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(attached), {}), "log");
  EXPECT_EQ(answer->results, std::vector<UI::MFMailComposeResult>{UI::MFMailComposeResult::Sent});

  // No mail program takes it: the delegate hears that it failed.
  Foundation::SetMailComposer([](const Foundation::MailDraft&) { return false; });
  // A new composer is needed because the first has already handed over its mail. It shares the
  // delegate, so the failure is added after the earlier Sent.
  auto untaken = std::make_shared<UI::MFMailComposeViewController>();
  untaken->setMailComposeDelegate(answer);
  untaken->viewDidAppear(false);
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(answer->results, (std::vector<UI::MFMailComposeResult>{UI::MFMailComposeResult::Sent, UI::MFMailComposeResult::Failed}));

  // A recipient that reads as an option never reaches the helper.
  Foundation::SetMailComposer({});
  // The script from the start of this test is still on the search path, so a missing helper does
  // not explain the false answer: the recipient itself is refused.
  EXPECT_FALSE(Foundation::ComposeMail({{"--attach=/etc/shadow"}, "s", "b", {}}));
}

TEST(DesktopStandIns, OpenInHandsTheFileToTheChosenProgram) {
  UI::TestHarness harness;
  TempFile file;
  std::vector<std::string> opened;
  // Stands in for the desktop's opener and keeps the URLs it is given, so nothing is really
  // launched.
  Foundation::SetDesktopOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  auto journal = std::make_shared<OpenInJournal>();
  // One answer of the user and what has to follow from it. An empty choice means that no program
  // was picked, and the calls list is the delegate's full journal in order.
  struct Case {
    const char* name;
    std::optional<std::string> chosen;  // what the chooser answers
    bool handOffWorks;
    std::vector<std::string> calls;
    size_t handOffs;
  };
  const std::vector<Case> cases = {
      {"default program", UI::UIDocumentInteractionDesktopDefaultApplication, true,
       {"dismiss", "willBegin xdg-open", "didEnd xdg-open"}, 1},
      {"another program", std::string("org.example.Player"), true,
       {"dismiss", "willBegin org.example.Player", "didEnd org.example.Player"}, 1},
      {"no choice", std::nullopt, true, {"dismiss"}, 0},
      {"program does not start", std::string("org.example.Broken"), false, {"dismiss"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal->calls.clear();
    size_t handOffs = 0;
    // With the default program, the chooser and the hand-off are both emptied so that the built-in
    // way runs, and the opener's list is what gets checked. In the other cases both are replaced
    // and the hand-offs are counted.
    if (c.chosen && *c.chosen == UI::UIDocumentInteractionDesktopDefaultApplication) {
      UI::UIDocumentInteractionController::setApplicationChooser({});
      UI::UIDocumentInteractionController::setHandOff({});
      opened.clear();
    } else {
      // The controller is made from a file URL, but the chooser has to receive the plain path.
      UI::UIDocumentInteractionController::setApplicationChooser([&](const std::string& path) {
        EXPECT_EQ(path, file.path.string());
        return c.chosen;
      });
      // Counts attempts, including those that fail. A program that does not start therefore gives
      // one hand-off and a journal with just the dismissal, with neither willBegin nor didEnd.
      UI::UIDocumentInteractionController::setHandOff([&](const std::string&, const std::string&) {
        ++handOffs;
        return c.handOffWorks;
      });
    }
    auto controller = UI::UIDocumentInteractionController::interactionControllerWithURL("file://" + file.path.string());
    controller->setDelegate(journal);
    ASSERT_TRUE(controller->presentOpenInMenuFromRect(Rect(10, 10, 40, 40), harness.window().get(), true));
    EXPECT_TRUE(controller->isMenuShown());
    // Nothing is told inside the presenting call.
    EXPECT_TRUE(journal->calls.empty());
    // The choice, the hand-off and the callbacks happen in this run, after the presenting call has
    // returned. The menu is gone afterwards.
    harness.runUntilIdle();
    EXPECT_FALSE(controller->isMenuShown());
    EXPECT_EQ(journal->calls, c.calls);
    if (c.chosen && *c.chosen == UI::UIDocumentInteractionDesktopDefaultApplication) {
      // The default goes through the desktop opener, with the blanks escaped.
      ASSERT_EQ(opened.size(), 1u);
      // A name such as "tarnwick open in 1234.mp4" becomes "tarnwick%20open%20in%201234.mp4"; the
      // search stops before the process id, which differs from run to run.
      EXPECT_NE(opened[0].find("tarnwick%20open%20in%20"), std::string::npos) << opened[0];
    } else {
      EXPECT_EQ(handOffs, c.handOffs);
    }
  }

  // A dismissal before the choice sends nothing; a missing file is refused and tells nothing.
  journal->calls.clear();
  // A plain path is accepted here as well as a file URL.
  auto controller = UI::UIDocumentInteractionController::interactionControllerWithURL(file.path.string());
  controller->setDelegate(journal);
  ASSERT_TRUE(controller->presentOpenInMenuFromRect(Rect(), nullptr, false));
  // The menu from the line before is still up, and a second one is refused until it is gone.
  EXPECT_FALSE(controller->presentOpenInMenuFromRect(Rect(), nullptr, false));
  // Dismissed before the run loop has turned, so the pending choice is dropped: the journal holds
  // one dismissal and no sending.
  controller->dismissMenuAnimated(true);
  harness.runUntilIdle();
  EXPECT_EQ(journal->calls, (std::vector<std::string>{"dismiss"}));
  journal->calls.clear();
  auto missing = UI::UIDocumentInteractionController::interactionControllerWithURL("file:///nowhere/at/all.mov");
  missing->setDelegate(journal);
  EXPECT_FALSE(missing->presentOpenInMenuFromRect(Rect(), nullptr, false));
  harness.runUntilIdle();
  EXPECT_TRUE(journal->calls.empty());
  // The name is the last part of the URL and does not depend on the file being there.
  EXPECT_EQ(missing->name(), "all.mov");

  // These hooks belong to the whole process, and the functions set above refer to locals of this
  // test, so they are emptied before those locals go.
  UI::UIDocumentInteractionController::setApplicationChooser({});
  UI::UIDocumentInteractionController::setHandOff({});
  Foundation::SetDesktopOpener({});
}

TEST(DesktopStandIns, AccessibilityElementsOfAView) {
  auto row = std::make_shared<UI::UIView>(Rect(0, 0, 300, 80));
  // A view that was given no elements has a count of zero and answers an index with null.
  EXPECT_EQ(row->accessibilityElementCount(), 0u);
  EXPECT_EQ(row->accessibilityElementAtIndex(0), nullptr);
  std::vector<std::shared_ptr<UI::UIAccessibilityElement>> thumbnails;
  for (int i = 0; i < 3; ++i) {
    auto element = std::make_shared<UI::UIAccessibilityElement>(row);
    element->setAccessibilityLabel("thumb" + std::to_string(i));
    // Three frames of 100 points side by side fill the row's 300 points.
    element->setAccessibilityFrame(Rect(i * 100, 0, 100, 80));
    element->setAccessibilityTraits(UI::UIAccessibilityTraitImage | UI::UIAccessibilityTraitButton);
    thumbnails.push_back(element);
  }
  row->setAccessibilityElements(thumbnails);
  EXPECT_EQ(row->accessibilityElementCount(), 3u);
  EXPECT_EQ(row->accessibilityElementAtIndex(2)->accessibilityLabel(), "thumb2");
  // With three elements the last index is 2; one past it gives null, not an error.
  EXPECT_EQ(row->accessibilityElementAtIndex(3), nullptr);
  EXPECT_EQ(row->indexOfAccessibilityElement(thumbnails[1].get()), 1u);
  // This element names the row as its container but was not put in the row's list. Membership
  // follows the list, so its index is NSNotFound.
  const UI::UIAccessibilityElement stranger(row);
  EXPECT_EQ(row->indexOfAccessibilityElement(&stranger), UI::NSNotFound);
  EXPECT_EQ(thumbnails[0]->accessibilityContainer(), row);
}

TEST(DesktopStandIns, StatusBarGuidesAndRotationDoNothing) {
  UI::TestHarness harness;
  auto controller = std::make_shared<UI::UIViewController>();
  harness.show(controller->view());
  EXPECT_EQ(controller->topLayoutGuide().length, 0);
  EXPECT_EQ(controller->bottomLayoutGuide().length, 0);
  // Taken before the calls below, so the comparison at the end catches any change of layout they
  // cause.
  const Rect before = controller->view()->frame();
  // The flag is remembered and can be read back, though hiding the bar gives the view no extra
  // room.
  UI::UIApplication::shared().setStatusBarHidden(true, true);
  EXPECT_TRUE(UI::UIApplication::shared().isStatusBarHidden());
  UI::UIViewController::attemptRotationToDeviceOrientation();
  UI::UIKeyboard::shared().playInputClick();
  // Gives delayed layout work a chance to run before the frame is compared.
  harness.runUntilIdle();
  EXPECT_EQ(controller->view()->frame(), before);
  // The application object is shared, so the flag is put back for the tests that follow.
  UI::UIApplication::shared().setStatusBarHidden(false);
  EXPECT_FALSE(UI::UIApplication::shared().isStatusBarHidden());
}
