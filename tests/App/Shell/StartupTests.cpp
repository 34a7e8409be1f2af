// Start-up: the registered defaults per device class, the temporary timeline, the screen flips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <variant>

#include "App/Shell/BundleInfo.h"
#include "App/Shell/RootViewController.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/ShellScenes.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/TextNumbers.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIApplication.h"
#include "Platform/Log/PI_Log.h"
#include "ShellFixture.h"

namespace ShellTest {
namespace {

using Value = Foundation::UserDefaults::Value;

TEST(StartupDefaults, TheNineteenDefaultsPerDeviceClass) {
  for (bool small : {true, false}) {
    const auto values = Shell::RegisteredDefaults(small);
    EXPECT_EQ(values.size(), 19u);
    // The device class changes two entries: the preview resolution is "960" or "1280", and
    // kivAskForMessage is off on the small screen. Comparing variants also compares the kind held,
    // so the text "3" would not match an integer 3.
    const std::map<std::string, Value> expected = {
        {"defaultPhotoDuration", Value(4.0)},     {"defaultTitleDuration", Value(4.0)},
        {"defaultTransitionDuration", Value(1.0)}, {"automaticTransitions", Value(false)},
        {"defaultFitMode", Value(int64_t(3))},     {"cameraRollName", Value(std::string("Camera Roll"))},
        {"showPopupHelp", Value(true)},           {"KivDefaultVolume", Value(100.0)},
        {"KivDefaultTimecode2", Value(std::string("3"))}, {"durationLocked", Value(false)},
        {"kivPreviewResolution", Value(std::string(small ? "960" : "1280"))},
        {"kivMaintainAudioPitch", Value(false)},  {"kivAskForRating5", Value(true)},
        {"kivMinutesToRating5", Value(int64_t(60))}, {"kivAskForMessage", Value(!small)},
        {"kivMinutesToMessage", Value(int64_t(1))}, {"kivSurveyMessage", Value(true)},
        {"kivSurveyMinutesToMessage", Value(int64_t(0))}, {"kivDefaultPZAccel", Value(true)},
    };
    EXPECT_EQ(values, expected) << (small ? "phone" : "tablet");
  }
}

// A text, a list and an object under each registered number and switch key, in the settings file:
// each reads as the key's default, with a line that names the key.
TEST(StartupDefaults, AValueOfAnotherKindUnderANumberOrSwitchKeyReadsAsItsDefault) {
  // This reference is taken once and used after every reset below, so the test relies on
  // ResetStandardForTesting keeping the same object.
  auto& defaults = Foundation::UserDefaults::Standard();
  const std::string path = Foundation::ConfigFolder() + "/UserDefaults.json";
  // An output stream creates a file but not its folder, so the folder has to exist before the
  // first write.
  std::filesystem::create_directories(Foundation::ConfigFolder());
  const auto registered = Shell::RegisteredDefaults(false);
  // The defaults alone, with nothing stored.
  Foundation::UserDefaults bare(Foundation::ConfigFolder() + "/none.json");
  // This object supplies the expected typed reads, such as GetDouble of a switch, so the loop need
  // not spell out how each kind converts.
  bare.RegisterDefaults(registered);
  int keys = 0;
  for (const auto& [key, value] : registered) {
    // A default counts as a number or switch if it is not a text, or if it is a text that reads as
    // a number, such as "3" or "1280".
    const bool number =
        !std::holds_alternative<std::string>(value) || Foundation::IsNumberText(std::get<std::string>(value));
    if (!number) continue;  // the camera roll's name is a text
    ++keys;
    // A text that is no number, a list and an object: valid JSON each time, but of a kind the key
    // cannot use.
    for (const char* wrong : {"\"long\"", "[\"a\", \"b\"]", "{\"a\": 1}"}) {
      SCOPED_TRACE(key + " = " + wrong);
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before the reset below.
      std::ofstream(path, std::ios::trunc) << "{\"version\": 1, \"values\": {\"" << key << "\": " << wrong << "}}";
      // Capturing starts before the reset, so the line is caught whether it is written on loading,
      // registering or reading.
      testing::internal::CaptureStderr();
      Foundation::UserDefaults::ResetStandardForTesting();
      defaults.RegisterDefaults(registered);
      EXPECT_EQ(defaults.Get(key), value);
      EXPECT_EQ(defaults.GetDouble(key), bare.GetDouble(key));
      EXPECT_EQ(defaults.GetInteger(key), bare.GetInteger(key));
      EXPECT_EQ(defaults.GetBool(key), bare.GetBool(key));
      const std::string log = testing::internal::GetCapturedStderr();
      // The quotes around the key keep a longer key that contains it from passing as a match.
      EXPECT_NE(log.find("\"" + key + "\""), std::string::npos) << log;
    }
  }
  // Nineteen defaults less the camera roll's name; the count shows that the filter above did not
  // quietly skip a key.
  EXPECT_EQ(keys, 18);
  Foundation::UserDefaults::ResetStandardForTesting();
}

TEST(StartupDefaults, MachineModels) {
  struct Case {
    const char* text;
    const char* family;
    int major, minor;
  };
  // The family ends where the digits start, and the major number may have two digits: "iPhone10,2"
  // gives iPhone, 10 and 2. A text without digits is all family, with both numbers 0.
  for (const Case& c : {Case{"iPhone3,1", "iPhone", 3, 1}, Case{"iPhone10,2", "iPhone", 10, 2},
                        Case{"iPad4,4", "iPad", 4, 4}, Case{"Linux", "Linux", 0, 0}}) {
    const auto model = Shell::ParseMachineModel(c.text);
    EXPECT_EQ(model.family, c.family);
    EXPECT_EQ(model.major, c.major);
    EXPECT_EQ(model.minor, c.minor);
  }
}

TEST(StartupDefaults, TheBundleIdentifierVersionAndBuildAreReadThroughTheBundle) {
  const auto& info = Shell::MainBundleInfo();
  EXPECT_FALSE(info.identifier.empty());
  EXPECT_FALSE(info.version.empty());
  EXPECT_FALSE(info.build.empty());
  // A file that does not exist gives empty fields rather than an exception.
  EXPECT_EQ(Shell::ReadBundleInfo("/nonexistent/Info.json").identifier, "");
}

class PhoneStartup : public ShellFixture {
 protected:
  PhoneStartup() : ShellFixture(Phone()) {}
};

TEST_F(PhoneStartup, DeviceFactsRegisteredDefaultsAndATemporaryTimeline) {
  // There is no launch here: the fixture's constructor already touched the globals object, and
  // that alone must settle the device facts, the defaults and the timeline.
  EXPECT_TRUE(globals().isSmallScreen);
  EXPECT_TRUE(globals().isPortrait);
  EXPECT_FALSE(globals().isShortSmall);
  EXPECT_EQ(Foundation::UserDefaults::Standard().GetString("kivPreviewResolution"), "960");
  EXPECT_FALSE(Foundation::UserDefaults::Standard().GetBool("kivAskForMessage"));
  ASSERT_TRUE(globals().timeline());
  EXPECT_EQ(globals().timeline()->GetName(), "");
  EXPECT_EQ(globals().timeCode(), 3);
  EXPECT_EQ(globals().singleStepTime(), TimelineModel::Time(20, 600));
  EXPECT_EQ(globals().holdDurration, 0.175);
  // An index of -1 stands for no selection, since 0 is a valid clip.
  EXPECT_EQ(globals().selectedClipIndex(), -1);
  EXPECT_EQ(globals().updateTypeOnDrop, 2);
}

class ShortPhoneStartup : public ShellFixture {
 protected:
  ShortPhoneStartup() : ShellFixture(Phone(false, 480)) {}
};

TEST_F(ShortPhoneStartup, AFourHundredEightyPointPhoneIsShort) {
  // With PhoneStartup this brackets the rule: a long side of 480 is short, one of 568 is not.
  EXPECT_TRUE(globals().isShortSmall);
  EXPECT_FALSE(globals().isPortrait);
}

class Switching : public ShellFixture {};

TEST_F(Switching, LaunchAddsTheProjectPageWithoutAFlip) {
  launch();
  auto page = globals().projectManager();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->parentViewController(), globals().rootViewController());
  EXPECT_EQ(page->view()->alpha(), 1.0);
  EXPECT_FALSE(globals().editor());
}

TEST_F(Switching, ANewProjectFlipsToTheEditorAndBackWithTheOldScreenFreedAfterTheFlip) {
  launch();
  // Held weakly so that the test does not itself keep the page alive; the raw pointer taken next
  // may be used only until the flip ends.
  std::weak_ptr<UI::UIViewController> page = globals().projectManager();
  auto* projectPage = dynamic_cast<ProjectPageDouble*>(page.lock().get());
  ASSERT_TRUE(projectPage);
  projectPage->createProject();
  ASSERT_TRUE(globals().editor());
  EXPECT_EQ(globals().timeline()->GetName(), "My Project");
  harness->advance(0.25);
  EXPECT_TRUE(globals().projectManager()) << "both screens exist during the flip";
  // The flip is still running 0.25 seconds in and must be over at 0.55, when the old page has lost
  // its last owner.
  harness->advance(0.3);
  EXPECT_FALSE(globals().projectManager());
  EXPECT_TRUE(page.expired());
  auto* editor = dynamic_cast<EditorDouble*>(globals().editor().get());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->verifyCount, 1);

  std::weak_ptr<Shell::EditorScreen> leaving = globals().editor();
  // The purges are compared with this starting count, because earlier steps may already have
  // purged; the player's freed count, by contrast, must still be 0.
  const int purges = piconService->purges;
  ASSERT_TRUE(harness->tapAccessibilityIdentifier("back-to-projects"));
  // The editor is told at the start of the flip, not at its end. The raw editor pointer is not
  // used again after this, as the editor is gone once the flip is over.
  EXPECT_EQ(editor->prepareToDisappearCount, 1);
  EXPECT_TRUE(globals().projectManager());
  harness->advance(0.2);
  EXPECT_EQ(renderModel->player->freed, 0) << "spare memory is released only after the flip";
  EXPECT_EQ(piconService->purges, purges);
  harness->advance(0.4);
  EXPECT_TRUE(leaving.expired()) << "the editor is freed after the flip";
  EXPECT_FALSE(globals().editor());
  EXPECT_EQ(renderModel->player->freed, 1);
  EXPECT_EQ(piconService->purges, purges + 1);
  EXPECT_TRUE(harness->viewWithAccessibilityIdentifier("project-0")) << "the new project is listed";
}

TEST_F(Switching, UnknownStoryboardsAndScenesAreAClearError) {
  std::vector<std::string> lines;
  // Each line is copied into a string, since a string_view need not outlive the call. The sink
  // refers to a local, so it is taken off again before the test ends.
  PI_SystemLog_SetSink([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_FALSE(Shell::Storyboard::storyboardWithName("NoSuchBoard"));
  auto board = Shell::Storyboard::storyboardWithName("ProjectUI_iPad");
  ASSERT_TRUE(board);
  EXPECT_FALSE(board->instantiateViewControllerWithIdentifier("no-such-scene"));
  // A lookup that succeeds, thanks to the scene the fixture registered, must log nothing; hence
  // exactly two lines below.
  EXPECT_TRUE(board->instantiateViewControllerWithIdentifier("project-page"));
  PI_SystemLog_SetSink({});
  ASSERT_EQ(lines.size(), 2u);
  // An unknown storyboard is reported with an empty scene name, as no scene has been asked for
  // yet.
  EXPECT_NE(lines[0].find(Shell::UnknownSceneMessage("NoSuchBoard", "")), std::string::npos);
  EXPECT_NE(lines[1].find(Shell::UnknownSceneMessage("ProjectUI_iPad", "no-such-scene")), std::string::npos);
}

}  // namespace
}  // namespace ShellTest
