// The globals object's services: the minute prompts and the alert answers, the library checks,
// automatic transitions, the default title text, new clips, open-in, the clean-ups, the debug
// log by mail and the web-provider table.
#include <filesystem>
#include <fstream>

#include "App/Shell/FirstTimeProgressController.h"
#include "Host/AV/AssetWriter.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "App/Shell/ShellScenes.h"
#include "App/Shell/SettingsPresenter.h"
#include "App/Shell/WebProviderTable.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/WebEngine/WebEngine/WEDeployment.h"
#include "Components/WebEngine/WebEngine/WEServiceHosts.h"
#include "Host/Foundation/Desktop.h"
#include "Host/Foundation/FileURL.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/MFMailComposeViewController.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"
#include "ShellFixture.h"
#include "tests/App/Support/ScriptedLibraryAccess.h"
#include "tests/Support/TestDeployment.h"
#include "tests/Support/TestHome.h"

namespace fs = std::filesystem;

namespace ShellTest {
namespace {

using Shell::KivGlobals;
using Value = Foundation::UserDefaults::Value;

// A media library that answers as scripted and records what it is asked: it takes files in, an
// enumeration it begins runs until the case ends it, and a device count finds no change.
AppTest::ScriptedLibraryAccess ScriptedLibrary() {
  // Returned by value, so a case can also assign a new one over the shared object and so wipe its
  // recorded calls and flags.
  AppTest::ScriptedLibraryAccess library;
  library.beginStartsEnumerating = true;
  library.countFindsChange = false;
  library.takesFiles = true;
  return library;
}

// The URL points to no real file and is built from the title, so two assets with the same title
// also share their URL. Pass separate titles where a case must tell them apart.
std::shared_ptr<LibraryModel::Asset> MakeAsset(LibraryModel::AssetType type, double seconds, const std::string& title = "a") {
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(type);
  asset->SetDuration(seconds);
  asset->SetTitle(title);
  asset->SetURL("file:///nowhere/" + title);
  return asset;
}

// Makes missing parent folders and replaces a file that is there. Binary mode keeps "\r\n" as
// given, and the temporary stream closes before the function returns, so the file can be read at
// once.
void WriteFile(const fs::path& path, const std::string& text = "data") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class ServicesTest : public ShellFixture {
 protected:
  // Member initialisers run before this body, so `scripted` already exists when it is handed over.
  // The globals object and the case then share one library, and a case can change the script or
  // read the calls at any time.
  explicit ServicesTest(const UI::ScreenProfile& profile = Tablet()) : ShellFixture(profile) {
    globals().setLibraryForTesting(scripted);
  }
  auto& defaults() { return Foundation::UserDefaults::Standard(); }
  std::shared_ptr<AppTest::ScriptedLibraryAccess> scripted =
      std::make_shared<AppTest::ScriptedLibraryAccess>(ScriptedLibrary());
};

// --- The prompt cycle.

// Every outside address the prompts open.
constexpr const char* kAllAddresses = R"({"app": {"reviewURLPhone": "https://store.example/phone-review",
    "reviewURLTablet": "https://store.example/tablet-review", "storeURLPhone": "https://store.example/phone",
    "surveyURL": "https://survey.example/", "forumsURL": "https://forums.example/"}})";

// One row of the prompt table. `settings` are stored first and `block` runs after them, then
// `minutes` ticks follow. `fires` lists each prompt as its minute and alert type, and `deployment`
// is the JSON text that supplies the addresses.
struct PromptCase {
  const char* what;
  bool phone;
  bool english;
  std::map<std::string, Value> settings;
  std::function<void(KivGlobals&)> block;
  int minutes;
  std::vector<std::pair<int, int>> fires;  // (minute, alert type)
  std::string deployment = kAllAddresses;
};

// A plain TEST without the fixture, because each row needs its own device, deployment, settings
// and globals object.
TEST(PromptCycle, FiresEachPromptInItsMinute) {
  // A tick offers at most one prompt. On the English tablet the message (6) takes minute 1, the
  // survey (7) waits for minute 2 and the rating (4) comes when its 60 minutes are up. The phone
  // has no message prompt, so its survey moves to minute 1. In German there is no survey. A rating
  // counter at 0 goes before the message, which then comes in minute 2.
  const PromptCase cases[] = {
      {"English tablet", false, true, {}, {}, 60, {{1, 6}, {2, 7}, {60, 4}}},
      {"English phone", true, true, {}, {}, 60, {{1, 7}, {60, 4}}},
      {"tablet in German", false, false, {}, {}, 60, {{1, 6}, {60, 4}}},
      {"rating counter at 0", false, true, {{"kivMinutesToRating5", Value(int64_t(0))}}, {}, 2, {{1, 4}, {2, 6}}},
      {"all switched off", false, true,
       {{"kivAskForRating5", Value(false)}, {"kivAskForMessage", Value(false)}, {"kivSurveyMessage", Value(false)}},
       {}, 5, {}},
      {"while rendering", false, true, {}, [](KivGlobals& g) { g.isRendering = true; }, 5, {}},
      {"while playing", false, true, {}, [](KivGlobals& g) { g.setIsPlaying(true); }, 5, {}},
      {"in the precision trimmer", false, true, {}, [](KivGlobals& g) { g.isPrecisionEditor = true; }, 5, {}},
      // A prompt whose page the deployment leaves empty is never offered.
      {"no addresses", false, true, {}, {}, 61, {}, "{}"},
      {"no addresses, phone", true, true, {}, {}, 61, {}, "{}"},
      {"only the survey", false, true, {}, {}, 61, {{1, 7}}, R"({"app": {"surveyURL": "https://survey.example/"}})"},
      {"the tablet's review page on a phone", true, true, {}, {}, 61, {},
       R"({"app": {"reviewURLTablet": "https://store.example/tablet-review"}})"},
      {"the phone's store page on a tablet", false, false, {}, {}, 61, {{1, 6}},
       R"({"app": {"storeURLPhone": "https://store.example/phone"}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The old globals object goes first, then the settings file, and the store is reset last, so
    // it finds no file and starts from its defaults.
    ResetShell();
    fs::remove(Foundation::UserDefaults::Standard().Path());
    Foundation::UserDefaults::ResetStandardForTesting();
    // The deployment and the device are in place before the globals object is asked for, as both
    // decide which prompts it can offer.
    TestSupport::UseDeployment(c.deployment);
    UI::TestHarness harness(c.phone ? Phone() : Tablet());
    auto& globals = KivGlobals::sharedGlobals();
    globals.setIsEnglishForTesting(c.english);
    for (const auto& [key, value] : c.settings) globals.setSetting(key, value);
    if (c.block) c.block(globals);
    std::vector<std::pair<int, int>> fires;
    // Each call of checkForRating stands for one minute, so sixty minutes pass without moving the
    // clock.
    for (int minute = 1; minute <= c.minutes; ++minute) {
      globals.checkForRating();
      if (globals.currentAlertType != 0) fires.emplace_back(minute, globals.currentAlertType);
      // The alert is dismissed and the type cleared by hand. An alert still up would hold back the
      // next tick, and the row would then show its first prompt and nothing more.
      if (auto alert = globals.currentAlert()) alert->dismissWithClickedButtonIndex(0, false);
      globals.currentAlertType = 0;
    }
    EXPECT_EQ(fires, c.fires);
    DismissAlerts(*harness.window());
    if (c.block) {
      EXPECT_EQ(Foundation::UserDefaults::Standard().GetInteger("kivMinutesToRating5"), 60)
          << "a blocked tick changes no counter";
    }
    // These rows run for 61 ticks, longer than the rating's 60 minutes. The counter still reads
    // 60, so a prompt without an address does not count down, and its switch stays on for a later
    // deployment that has one.
    if (c.deployment == "{}") {
      auto& stored = Foundation::UserDefaults::Standard();
      EXPECT_EQ(stored.GetInteger("kivMinutesToRating5"), 60) << "a prompt not offered waits";
      EXPECT_TRUE(stored.GetBool("kivAskForRating5"));
      EXPECT_TRUE(stored.GetBool("kivSurveyMessage"));
    }
    // Work still queued is run while this row's harness exists, so that it does not reach into the
    // next row.
    harness.runUntilIdle();
  }
  // The last row's globals object would otherwise still be there for the next test.
  ResetShell();
}

TEST_F(ServicesTest, PromptAlertsShowTheirTextsAndAnswersSetSwitchAndCounter) {
  TestSupport::UseDeployment(kAllAddresses);
  std::vector<std::string> opened;
  // Addresses are collected in a local list and no browser is started. Returning true reports the
  // page as opened.
  Foundation::SetDesktopOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  globals().setIsEnglishForTesting(true);
  // The fixture's default device is a tablet, so the first tick brings the message prompt, as in
  // the English tablet row above.
  globals().checkForRating();  // the message prompt
  auto alert = globals().currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), Foundation::LocalizedString("IPHONE_MSG"));
  EXPECT_EQ(alert->numberOfButtons(), 3);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), Foundation::LocalizedString("MSG_VIEW"));

  // One answer: the prompt type and the button pressed, then the switch and counter it must leave,
  // and the name it is tracked under.
  struct Answer {
    int type;
    int button;
    const char* switchKey;
    bool on;
    const char* counterKey;
    int64_t minutes;
    const char* tracked;
  };
  // "Yes" and "no" both switch the prompt off and set its counter to 0. "Later" keeps it on and
  // waits 120 minutes for the rating or 180 for the other two. The rating's "help" counts as
  // "later" here.
  const Answer answers[] = {
      {4, 0, "kivAskForRating5", false, "kivMinutesToRating5", 0, "rating/yes"},
      {4, 1, "kivAskForRating5", true, "kivMinutesToRating5", 120, "rating/help"},
      {4, 2, "kivAskForRating5", true, "kivMinutesToRating5", 120, "rating/later"},
      {4, 3, "kivAskForRating5", false, "kivMinutesToRating5", 0, "rating/no"},
      {6, 0, "kivAskForMessage", false, "kivMinutesToMessage", 0, "iphone-msg/yes"},
      {6, 1, "kivAskForMessage", true, "kivMinutesToMessage", 180, "iphone-msg/later"},
      {6, 2, "kivAskForMessage", false, "kivMinutesToMessage", 0, "iphone-msg/no"},
      {7, 0, "kivSurveyMessage", false, "kivSurveyMinutesToMessage", 0, "survey-msg/yes"},
      {7, 1, "kivSurveyMessage", true, "kivSurveyMinutesToMessage", 180, "survey-msg/later"},
      {7, 2, "kivSurveyMessage", false, "kivSurveyMinutesToMessage", 0, "survey-msg/no"},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(std::string(a.tracked));
    // The switch starts at the opposite of the expected value and the counter at 7, which no row
    // expects. An answer that changed nothing would therefore fail.
    globals().setSetting(a.switchKey, Value(!a.on));
    globals().setSetting(a.counterKey, Value(int64_t(7)));
    globals().currentAlertType = a.type;
    globals().alertViewClickedButtonAtIndex(a.button);
    EXPECT_EQ(globals().currentAlertType, 0);
    EXPECT_EQ(defaults().GetBool(a.switchKey), a.on);
    EXPECT_EQ(defaults().GetInteger(a.counterKey), a.minutes);
    EXPECT_EQ(globals().usage().tracked().back(), a.tracked);
  }
  // Alerts of these types carry no decision, so the answer just clears the type and lets later
  // checks run again.
  for (int type : {1, 2, 9}) {
    globals().currentAlertType = type;
    globals().alertViewClickedButtonAtIndex(0);
    EXPECT_EQ(globals().currentAlertType, 0);
  }
  // The "yes" and "help" answers opened their pages.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/tablet-review", "https://forums.example/",
                                              "https://store.example/phone", "https://survey.example/"}));
  // The opener refers to the local list, so it is taken away before the list goes out of scope.
  Foundation::SetDesktopOpener({});
}

// The rating prompt's "help" opens the forums: without a forums address it is left out, and the
// buttons after it keep their answers; the prompt's own page opens as before.
TEST_F(ServicesTest, TheRatingPromptOffersHelpOnlyWithAForumsAddress) {
  std::vector<std::string> opened;
  Foundation::SetDesktopOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  const std::string noForums = R"({"app": {"reviewURLTablet": "https://store.example/tablet-review"}})";
  const std::vector<std::string> all{"RATE_LOVE", "RATE_HELP", "RATE_LATER", "RATE_NO"};
  // The expected titles when there is no forums address: one button fewer, and the ones after it
  // move up by one.
  const std::vector<std::string> withoutHelp{"RATE_LOVE", "RATE_LATER", "RATE_NO"};
  struct Case {
    const char* what;
    std::string deployment;
    std::vector<std::string> buttons;
    int press;
    const char* tracked;
    int64_t minutes;
    std::vector<std::string> opened;
  };
  // A button's meaning has to follow its title, not its fixed position. Index 1 is "help" with
  // forums but "later" without, and "no" moves from 3 to 2; the tracked name and the minutes must
  // still match the title pressed.
  const Case cases[] = {
      {"love, with forums", kAllAddresses, all, 0, "rating/yes", 0, {"https://store.example/tablet-review"}},
      {"help, with forums", kAllAddresses, all, 1, "rating/help", 120, {"https://forums.example/"}},
      {"no, with forums", kAllAddresses, all, 3, "rating/no", 0, {}},
      {"love, without forums", noForums, withoutHelp, 0, "rating/yes", 0, {"https://store.example/tablet-review"}},
      {"later, without forums", noForums, withoutHelp, 1, "rating/later", 120, {}},
      {"no, without forums", noForums, withoutHelp, 2, "rating/no", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSupport::UseDeployment(c.deployment);
    // The other two prompts are switched off and the rating counter is set to 0, so the single
    // tick below can only bring the rating.
    globals().setSetting("kivAskForMessage", Value(false));
    globals().setSetting("kivSurveyMessage", Value(false));
    globals().setSetting("kivAskForRating5", Value(true));
    globals().setSetting("kivMinutesToRating5", Value(int64_t(0)));
    globals().checkForRating();
    ASSERT_EQ(globals().currentAlertType, Shell::KivAlertRating);
    auto alert = globals().currentAlert();
    ASSERT_TRUE(alert);
    std::vector<std::string> titles;
    for (int i = 0; i < alert->numberOfButtons(); ++i) titles.push_back(alert->buttonTitleAtIndex(i));
    std::vector<std::string> expected;
    for (const auto& key : c.buttons) expected.push_back(Foundation::LocalizedString(key));
    EXPECT_EQ(titles, expected);
    // The list is emptied just before the press, so it holds what this answer opens and nothing
    // from the row before.
    opened.clear();
    globals().alertViewClickedButtonAtIndex(c.press);
    EXPECT_EQ(globals().usage().tracked().back(), c.tracked);
    EXPECT_EQ(defaults().GetInteger("kivMinutesToRating5"), c.minutes);
    EXPECT_EQ(opened, c.opened);
  }
  Foundation::SetDesktopOpener({});
}

// --- The library checks.

TEST_F(ServicesTest, DeviceCheckRefusesStartsSilentlyOrWithProgress) {
  launch();
  // `progress` and `force` are the two arguments of the check, and `answer` is what it returns.
  // `calls` is what the library was asked, and `rebuildShown` is the rebuild flag left afterwards.
  struct Case {
    const char* what;
    std::function<void()> set;
    bool progress, force;
    bool answer;
    std::vector<std::string> calls;
    bool rebuildShown = false;
  };
  // A change the count finds (or knew) is taken in at once: silently when small, behind the
  // progress screen when the library is built again from nothing.
  const Case cases[] = {
      {"rebuild started", [&] { globals().hasStartedRebuild = true; }, true, false, false, {}, true},
      {"alert up", [&] { globals().currentAlertType = 4; }, true, false, false, {}},
      {"enumerating", [&] { scripted->enumerating = true; }, true, false, false, {}},
      {"empty, silent", [] {}, false, false, true, {"begin"}},
      {"filled", [&] { scripted->assets = 5; }, true, false, false, {"count"}},
      {"filled, count finds a change", [&] { scripted->assets = 5; scripted->countFindsChange = true; }, true, false,
       false, {"count", "begin"}},
      {"filled, changed known", [&] { scripted->assets = 5; scripted->deviceChanged = true; }, true, false, false, {"begin"}},
      {"filled, changed a lot", [&] { scripted->assets = 5; scripted->deviceChanged = scripted->majorChange = true; },
       true, false, false, {"begin"} /* by the progress screen */, true},
      {"filled, forced silent", [&] { scripted->assets = 5; }, false, true, true, {"begin"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    *scripted = ScriptedLibrary();
    // The flags are cleared before the row's own set(), so a refusal comes from the state that row
    // describes and not from one left by an earlier row.
    globals().hasStartedRebuild = false;
    globals().currentAlertType = 0;
    c.set();
    EXPECT_EQ(globals().checkAndUpdateFromDeviceShowingProgress(c.progress, c.force), c.answer);
    EXPECT_EQ(scripted->calls, c.calls);
    EXPECT_EQ(globals().hasStartedRebuild, c.rebuildShown);
  }
}

TEST_F(ServicesTest, EmptyLibraryWithProgressShowsTheScreenOrAsksAboutTheInterruptedGroup) {
  launch();
  // Counts the progress screens among the root's children. Screens from earlier steps may still be
  // there, so the loop below compares with the count before instead of expecting one.
  auto overlays = [&] {
    int count = 0;
    for (const auto& child : globals().rootViewController()->childViewControllers())
      count += std::dynamic_pointer_cast<Shell::FirstTimeProgressController>(child) != nullptr;
    return count;
  };
  EXPECT_TRUE(globals().checkAndUpdateFromDeviceShowingProgress(true, false));
  EXPECT_TRUE(globals().hasStartedRebuild);
  EXPECT_EQ(overlays(), 1);
  EXPECT_FALSE(globals().checkAndUpdateFromDeviceShowingProgress(true, false)) << "refused while it runs";

  // Button 0 empties the stored group name and button 1 keeps it. Both lead to the progress
  // screen, so the stored name is the one difference left to check.
  for (int button : {0, 1}) {
    SCOPED_TRACE(button);
    // The first check left both the rebuild flag and the enumeration on, and either one would
    // refuse the next call before it could ask.
    globals().hasStartedRebuild = false;
    scripted->enumerating = false;
    globals().setSetting("rebuildGroup", Value(std::string("Holidays 2025")));
    // The call already answers true when it has just put the question; the progress screen waits
    // for the button.
    EXPECT_TRUE(globals().checkAndUpdateFromDeviceShowingProgress(true, false));
    EXPECT_EQ(globals().currentAlertType, 3);
    auto alert = globals().currentAlert();
    ASSERT_TRUE(alert);
    // The text takes the group name twice, so the name is passed twice.
    EXPECT_EQ(alert->message(), Foundation::FormatLocalised(Foundation::LocalizedString("GroupSkipOpt1"),
                                                            "Holidays 2025", "Holidays 2025"));
    EXPECT_EQ(alert->buttonTitleAtIndex(0), Foundation::LocalizedString("GroupSkipOpt1b"));
    EXPECT_EQ(alert->buttonTitleAtIndex(1), Foundation::LocalizedString("GroupSkipOpt1a"));
    const int before = overlays();
    globals().alertViewClickedButtonAtIndex(button);
    EXPECT_EQ(globals().currentAlertType, 0);
    EXPECT_EQ(overlays(), before + 1) << "either answer shows the progress screen";
    EXPECT_EQ(defaults().GetString("rebuildGroup"), button == 0 ? "" : "Holidays 2025");
  }
}

TEST_F(ServicesTest, PhotoAccessAlertsAndBadMedia) {
  launch();
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(Photos::AuthorizationStatus::Denied);
  // A delegate of the case's own, so the access alert is answered by it and not by the globals
  // object.
  auto other = std::make_shared<UI::UIAlertViewDelegate>();
  EXPECT_FALSE(globals().checkLocationServicesWithDelegate(other));
  EXPECT_EQ(globals().currentAlertType, 0) << "an alert answered elsewhere does not block the checks";
  scripted->assets = 3;
  // This check would stop without a call if an alert type were set. The "count" shows that it got
  // through to the library.
  globals().checkAndUpdateFromDeviceShowingProgress(true, false);
  EXPECT_EQ(scripted->calls, std::vector<std::string>{"count"});

  // Here the globals object puts up the alert itself, so the type becomes 2 and has to be answered
  // before the later steps.
  EXPECT_FALSE(globals().checkAndUpdateFromCameraRollOnly(true));
  EXPECT_EQ(globals().currentAlertType, 2);
  EXPECT_EQ(globals().currentAlert()->title(), Foundation::LocalizedString("NOACCESS"));
  globals().alertViewClickedButtonAtIndex(0);
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(Photos::AuthorizationStatus::Authorized);
  EXPECT_TRUE(globals().checkLocationServicesWithDelegate(other));
  EXPECT_TRUE(globals().checkAndUpdateFromCameraRollOnly(true));
  EXPECT_EQ(scripted->calls.back(), "force(bump)");

  // The count is a plain global, so it is set outright. At 0 there is no warning; at 3 there is
  // one that names the number, and the count goes back to 0 so the same files are not reported
  // twice.
  PI_Library_BadMediaCount = 0;
  globals().checkAndWarnBadMedia();
  EXPECT_EQ(globals().currentAlertType, 0);
  PI_Library_BadMediaCount = 3;
  globals().checkAndWarnBadMedia();
  EXPECT_EQ(globals().currentAlertType, 2);
  EXPECT_EQ(PI_Library_BadMediaCount, 0);
  EXPECT_EQ(globals().currentAlert()->message(),
            Foundation::FormatLocalised(Foundation::LocalizedString("BAD_MEDIA_IMPORT"), 3));
}

// --- Clips.

TEST_F(ServicesTest, AutomaticTransitionsOnlyWhereTheTrackAllowsThem) {
  // The scripted library holds this one-second transition under its title, ready for the service
  // to insert.
  scripted->titled["Cross Dissolve"] = MakeAsset(LibraryModel::atVTransition, 1.0, "Cross Dissolve");
  auto track = globals().timeline()->GetTrack(0);
  ASSERT_TRUE(track);
  // Makes a photo clip of the given length and puts it on the track, passing on the clip so that a
  // case can name its neighbours.
  auto append = [&](double seconds) {
    auto clip = track->CreateClip(MakeAsset(LibraryModel::atPhoto, seconds));
    EXPECT_TRUE(track->InsertClip(clip, nullptr));
    return clip;
  };
  auto transitions = [&] { return track->GetClipCountOfType(LibraryModel::atVTransition); };
  auto a = append(4), b = append(4), c = append(4);
  globals().insertAutoTransitionBetweenClip(b, c, track);
  EXPECT_EQ(transitions(), 0) << "switched off";

  globals().setSetting("automaticTransitions", Value(true));
  // One call looks at both ends of b, so it adds two transitions: one before b and one between b
  // and c.
  globals().insertAutoTransitionBetweenClip(b, c, track);
  EXPECT_EQ(transitions(), 2) << "before b and before c";
  globals().insertAutoTransitionBetweenClip(c, nullptr, track);
  EXPECT_EQ(transitions(), 2) << "c already has a transition before it";

  // This clip lasts 0.05 s against a transition of 1 s, so it cannot hold the overlap.
  auto shortClip = append(0.05);
  globals().insertAutoTransitionBetweenClip(shortClip, nullptr, track);
  EXPECT_EQ(transitions(), 2) << "a clip shorter than the transition allows none";

  auto audio = globals().timeline()->GetTrackOfType(TimelineModel::ttBackgroundAudio, 0);
  globals().insertAutoTransitionBetweenClip(b, c, audio);
  EXPECT_EQ(transitions(), 2);
  (void)a;
}

// Stands in for the title editor and notes each call in order. `hasText` decides whether a title
// seems to contain a text layer, which is what sends the replacement down one path or the other.
class RecordingTitleText : public Shell::TitleTextEditor {
 public:
  std::vector<std::string> calls;
  bool hasText = true;
  bool CreateSceneFromString(const std::string& xml) override { calls.push_back("load"); return true; }
  bool HasObjectOfClass(const std::string& name) override { calls.push_back("has " + name); return hasText; }
  void ReplaceStringInTitle(const std::string& from, const std::string& to) override {
    calls.push_back("replace " + from + " -> " + to);
  }
  std::string WriteSceneToString() override { calls.push_back("write"); return "<rezDocument/>"; }
  void CreateNewScene() override { calls.push_back("clear"); }
};

// The first two calls must not touch the editor: an English device needs no translation, and a
// photo has no title text. Only then is the title itself tried on a device that is not English.
TEST_F(ServicesTest, DefaultTitleTextIsTranslatedOnNonEnglishDevicesOnly) {
  auto editor = std::make_shared<RecordingTitleText>();
  globals().setTitleTextEditor(editor);
  auto track = globals().timeline()->GetTrack(0);
  auto title = track->CreateClip(MakeAsset(LibraryModel::atTitle, 4));
  auto photo = track->CreateClip(MakeAsset(LibraryModel::atPhoto, 4));
  ASSERT_TRUE(title && photo);
  globals().setIsEnglishForTesting(true);
  globals().replaceDefaultTextForClip(title);
  EXPECT_TRUE(editor->calls.empty());
  globals().setIsEnglishForTesting(false);
  globals().replaceDefaultTextForClip(photo);
  EXPECT_TRUE(editor->calls.empty());
  globals().replaceDefaultTextForClip(title);
  const std::vector<std::string> expected = {
      "load", "has TextLayer", "replace Your Text Here -> " + Foundation::LocalizedString("Your Text Here"), "write", "clear"};
  // The text layer is looked for before anything is replaced, and the scene is written before it
  // is cleared. In the other order the written title would have lost its content.
  EXPECT_EQ(editor->calls, expected);
  // The string from the fake editor ends up on the clip, so the written scene is really stored and
  // not just produced.
  EXPECT_EQ(title->GetIMGXML(), "<rezDocument/>");
  editor->calls.clear();
  // Without a text layer nothing is replaced or written, but the loaded scene is still cleared, so
  // it does not stay in the shared editor.
  editor->hasText = false;
  globals().replaceDefaultTextForClip(title);
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"load", "has TextLayer", "clear"}));
}

TEST_F(ServicesTest, NewClipsTakeTheUsersDefaults) {
  globals().setSetting("defaultPhotoDuration", Value(3.0));
  globals().setSetting("defaultTransitionDuration", Value(0.5));
  globals().setSetting("defaultTitleDuration", Value(6.0));
  globals().setSetting("defaultFitMode", Value(int64_t(1)));
  // The setting is a percentage, while the media holds a factor: 50 becomes the 0.5 expected
  // below.
  globals().setSetting("KivDefaultVolume", Value(50.0));
  // `ownSeconds` is the length of the asset and `seconds` the length the clip must get. A mark of
  // -1 is one that is not set.
  struct Case {
    const char* what;
    int timecode;
    LibraryModel::AssetType type;
    double ownSeconds;
    int64_t markIn, markOut;
    double seconds;
  };
  // Marks count 600 ticks to the second whatever the project: 600 to 1800 is 1200 ticks or 2 s,
  // and 0 to 900 is 1.5 s. 0 is a real mark, unlike -1. Equal marks or a single one leave the 9 s
  // alone. The last two rows would come out wrong if the marks were read in the project's own
  // ticks.
  const Case cases[] = {
      {"photo", 3, LibraryModel::atPhoto, 9, -1, -1, 3.0},
      {"transition", 3, LibraryModel::atVTransition, 9, -1, -1, 0.5},
      {"title", 3, LibraryModel::atTitle, 9, -1, -1, 6.0},
      {"audio keeps its length", 3, LibraryModel::atAudio, 9, -1, -1, 9.0},
      {"marks cut", 3, LibraryModel::atAudio, 9, 600, 1800, 2.0},
      {"marks from 0 cut", 3, LibraryModel::atAudio, 9, 0, 900, 1.5},
      {"equal marks do not", 3, LibraryModel::atAudio, 9, 600, 600, 9.0},
      {"one mark does not", 3, LibraryModel::atAudio, 9, -1, 1200, 9.0},
      {"marks in a 2997-tick project", 6, LibraryModel::atAudio, 9, 600, 1800, 2.0},
      {"marks in a 5994-tick project", 8, LibraryModel::atAudio, 9, 0, 1200, 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new timeline for each row, because the timecode sets the time scale that the clip's
    // duration is checked against.
    globals().setTimeline(TimelineModel::GetTimelineManager()->CreateTemporaryTimeline(TimelineModel::Timecode(c.timecode)));
    auto asset = MakeAsset(c.type, c.ownSeconds);
    asset->SetMarks(c.markIn, c.markOut, false);
    auto clip = globals().createClipForAsset(asset);
    ASSERT_TRUE(clip);
    const auto duration = clip->GetDuration();
    EXPECT_EQ(duration.timescale, globals().timeScale());
    // The duration is a whole number of ticks, so it is compared in seconds with a small margin
    // for rounding.
    EXPECT_NEAR(double(duration.value) / duration.timescale, c.seconds, 0.02);
    if (c.type == LibraryModel::atVTransition) continue;  // a transition has no media of its own
    auto media = clip->GetMedia(0);
    ASSERT_TRUE(media);
    // The fit mode and the volume are checked for audio as well, since the user's defaults go to
    // each clip that has media.
    EXPECT_EQ(int(media->GetFitMode()), 1);
    EXPECT_DOUBLE_EQ(media->GetVolume(), 0.5);
  }
}

// A settings file written elsewhere, with values of kinds their keys do not hold: the app reads
// each as its key's default, and new clips take those.
struct SettingsOfWrongKinds {
  // Unlike a file cut short, this one is valid JSON and gets loaded; it is just that the values
  // have the wrong types. The store is reset so that it reads this file.
  SettingsOfWrongKinds() {
    fs::create_directories(Foundation::ConfigFolder());
    std::ofstream(Foundation::ConfigFolder() + "/UserDefaults.json")
        << R"({"version": 1, "values": {"defaultPhotoDuration": "long", "defaultTitleDuration": ["6"],
               "defaultTransitionDuration": {"seconds": 2}, "defaultFitMode": "wide", "KivDefaultVolume": ["loud"],
               "automaticTransitions": "sometimes", "showPopupHelp": ["no"]}})";
    Foundation::UserDefaults::ResetStandardForTesting();
  }
};

// The settings base is named first and so built first, which puts the file in place before the
// fixture below starts using the settings.
class WrongKindsStart : private SettingsOfWrongKinds, public ServicesTest {};

TEST_F(WrongKindsStart, NewClipsTakeTheDefaultsOfSettingsOfKindsTheirKeysDoNotHold) {
  // The expected lengths are the built-in defaults. The assets are 9 s long, so a clip that fell
  // back to its asset's length would fail.
  const std::pair<LibraryModel::AssetType, double> kinds[] = {
      {LibraryModel::atPhoto, 4.0}, {LibraryModel::atTitle, 4.0}, {LibraryModel::atVTransition, 1.0}};
  for (const auto& [type, seconds] : kinds) {
    SCOPED_TRACE(int(type));
    auto clip = globals().createClipForAsset(MakeAsset(type, 9));
    ASSERT_TRUE(clip);
    const auto duration = clip->GetDuration();
    EXPECT_NEAR(double(duration.value) / duration.timescale, seconds, 0.02);
    if (type == LibraryModel::atVTransition) continue;
    auto media = clip->GetMedia(0);
    ASSERT_TRUE(media);
    EXPECT_EQ(int(media->GetFitMode()), 3);
    EXPECT_DOUBLE_EQ(media->GetVolume(), 1.0);
  }
  // One switch defaults to off and the other to on. Checking both shows that a wrong value yields
  // the key's own default and not simply false.
  EXPECT_FALSE(defaults().GetBool("automaticTransitions"));
  EXPECT_TRUE(defaults().GetBool("showPopupHelp"));
}

// --- Open-in.

class OpenInTest : public ServicesTest {
 protected:
  // The app is launched first, so the project page is there to take archives. `documents` comes
  // from the paths module and `inbox` from the desktop's Documents folder, and the two part ways
  // once a user folder is set.
  OpenInTest() {
    launch();
    documents = PI_Paths_GetDocumentsPath();
    inbox = fs::path(Foundation::DocumentsFolder()) / "Inbox";
  }
  fs::path documents, inbox;
};

TEST_F(OpenInTest, AMovieLandsCleanedInUserVideosAndOnlyItsInboxFileGoes) {
  // The spaces and the apostrophe are there to be removed: "My Mum's clip.mov" must arrive as
  // "MyMumsclip.mov".
  WriteFile(inbox / "My Mum's clip.mov", "movie");
  WriteFile(inbox / "waiting.rado", "archive");
  const std::string url = PI_Paths_FileURLForPath((inbox / "My Mum's clip.mov").string());
  ASSERT_TRUE(globals().performOpenIn(url));
  // performOpenIn answers before the copy is finished, so files and library calls are looked at
  // only after this wait.
  ASSERT_TRUE(waitForOpenIns());
  const fs::path target = documents / "UserVideos" / "MyMumsclip.mov";
  EXPECT_TRUE(fs::exists(target));
  EXPECT_FALSE(fs::exists(inbox / "My Mum's clip.mov"));
  EXPECT_TRUE(fs::exists(inbox / "waiting.rado")) << "other files of the Inbox stay";
  const std::string targetURL = PI_Paths_FileURLForPath(target.string());
  // The library is given the address of the copy in UserVideos. The Inbox file is removed, so its
  // address would soon lead nowhere.
  EXPECT_EQ(scripted->calls, (std::vector<std::string>{"add " + targetURL, "reload"}));
  EXPECT_EQ(globals().addedAsset, targetURL);

  // An older file of that name is kept; the new copy takes another name.
  WriteFile(inbox / "My Mum's clip.mov", "second");
  ASSERT_TRUE(globals().performOpenIn(url));
  ASSERT_TRUE(waitForOpenIns());
  std::ifstream kept(target);
  std::string text((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(text, "movie");
  // The case does not say what the second copy is called. It counts two entries in the folder, the
  // untouched first file and the new one.
  EXPECT_EQ(std::distance(fs::directory_iterator(documents / "UserVideos"), fs::directory_iterator()), 2);

  // A file from elsewhere (the command line) is copied, never removed.
  const fs::path outside = fs::path(TestSupport::MakeTempFolder("outside")) / "song.mp3";
  // The sound goes to UserAudio, so the folder follows the kind of file. As it lies outside the
  // Inbox, the original must still be there afterwards.
  WriteFile(outside, "tune");
  ASSERT_TRUE(globals().performOpenIn(PI_Paths_FileURLForPath(outside.string())));
  ASSERT_TRUE(waitForOpenIns());
  EXPECT_TRUE(fs::exists(documents / "UserAudio" / "song.mp3"));
  EXPECT_TRUE(fs::exists(outside));
}

TEST_F(OpenInTest, BadNamesUnreadableMediaAndOtherKindsAreRefusedWithoutLoss) {
  // None of these three names a file. Taken as a name, ".." or "." would point the copy at a
  // folder instead of a new file.
  EXPECT_FALSE(globals().performOpenIn("file://" + inbox.string() + "/")) << "no file name";
  EXPECT_FALSE(globals().performOpenIn("file://" + inbox.string() + "/..")) << "the parent folder";
  EXPECT_FALSE(globals().performOpenIn("file://" + inbox.string() + "/.")) << "the folder itself";

  // The library now refuses each file, which takes the open-in down its failure path after it has
  // already been accepted.
  scripted->takesFiles = false;
  WriteFile(inbox / "broken.mp4", "not a movie");
  // Taken, copied, and then found unreadable: the copy goes and the user is told.
  EXPECT_TRUE(globals().performOpenIn(PI_Paths_FileURLForPath((inbox / "broken.mp4").string())));
  ASSERT_TRUE(waitForOpenIns());
  EXPECT_TRUE(fs::exists(inbox / "broken.mp4")) << "the file the library cannot read is kept";
  EXPECT_FALSE(fs::exists(documents / "UserVideos" / "broken.mp4"));
  ASSERT_TRUE(globals().currentAlert() == nullptr);  // told by an alert that is not the globals object's own

  // A known kind that is neither media nor an archive is refused here, while the next case shows
  // that an unknown extension goes to the import.
  EXPECT_FALSE(globals().performOpenIn(PI_Paths_FileURLForPath((inbox / "notes.txt").string())));
  EXPECT_FALSE(globals().performOpenIn(Shell::kBoxRedirect + std::string("?code=abc"))) << "redirects never open";
  EXPECT_FALSE(globals().performOpenIn("https://example.org/movie.mov"));
}

TEST_F(OpenInTest, ArchivesAndUnknownKindsGoToTheProjectImport) {
  // The page double records what it is asked to import, so the addresses can be compared without a
  // real archive.
  auto page = std::dynamic_pointer_cast<ProjectPageDouble>(globals().projectManager());
  ASSERT_TRUE(page);
  const fs::path folder = TestSupport::MakeTempFolder("outside");
  WriteFile(folder / "trip.rado", "archive");
  WriteFile(folder / "trip.qqqz", "archive?");
  const std::string archive = PI_Paths_FileURLForPath((folder / "trip.rado").string());
  const std::string unknown = PI_Paths_FileURLForPath((folder / "trip.qqqz").string());
  EXPECT_TRUE(globals().performOpenIn(archive));
  EXPECT_TRUE(globals().performOpenIn(unknown));
  EXPECT_EQ(page->importedURLs, (std::vector<std::string>{archive, unknown}));

  // In the editor there is no project page to take the archive. The extra second lets the switch
  // finish, so that the old page is really gone.
  globals().switchToEditor();
  harness->runUntilIdle();
  harness->advance(1);
  ASSERT_FALSE(globals().projectManager());
  // The address waits in projectToImport while the project page is brought back. The new page's
  // viewDidAppear takes it and empties the field, which the last two expectations check.
  EXPECT_TRUE(globals().performOpenIn(archive));
  ASSERT_TRUE(globals().projectManager()) << "the project page comes back to take it";
  harness->runUntilIdle();
  auto back = std::dynamic_pointer_cast<ProjectPageDouble>(globals().projectManager());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->importedURLs, std::vector<std::string>{archive}) << "taken over when it appears";
  EXPECT_EQ(globals().projectToImport, "");
}

// --- Clean-ups.

TEST_F(ServicesTest, SharedFileCleanUpDeletesOnlyExportsRightInDocuments) {
  launch();
  const fs::path documents = PI_Paths_GetDocumentsPath();
  const fs::path outside = fs::path(TestSupport::MakeTempFolder("elsewhere")) / "keep.mp4";
  // The target of the link made below. It lies outside Documents, so losing it would mean that the
  // clean-up had followed the link.
  WriteFile(outside);
  // Four extensions the clean-up removes, two of them in capitals to show that case does not
  // matter.
  for (const char* name : {"a.MP4", "b.mov", "c.rado", "d.AXMP"}) WriteFile(documents / name);
  // Near misses that must stay: an extension in the middle of the name, a folder that looks like a
  // movie, and matching files in subfolders, which show that the clean-up does not go below
  // Documents itself.
  for (const char* name : {"trip.mov.notes", "x.mov/inner.txt", "sub/e.mp4", "Projects/p.rado"}) WriteFile(documents / name);
  fs::create_symlink(outside, documents / "link.mp4");

  globals().performCleanupShare();
  // Type 8 is the question, and nothing is deleted until button 1 is pressed. Type 1 afterwards is
  // the notice that the work is done.
  EXPECT_EQ(globals().currentAlertType, 8);
  globals().alertViewClickedButtonAtIndex(1);
  harness->runUntilIdle();
  EXPECT_EQ(globals().currentAlertType, 1);
  for (const char* name : {"a.MP4", "b.mov", "c.rado", "d.AXMP"}) EXPECT_FALSE(fs::exists(documents / name)) << name;
  for (const char* name : {"trip.mov.notes", "x.mov/inner.txt", "sub/e.mp4", "Projects/p.rado"})
    EXPECT_TRUE(fs::exists(documents / name)) << name;
  EXPECT_TRUE(fs::is_symlink(documents / "link.mp4"));
  EXPECT_TRUE(fs::exists(outside));

  globals().performCleanupShare();
  globals().alertViewClickedButtonAtIndex(0);
  harness->runUntilIdle();
  EXPECT_EQ(globals().currentAlertType, 0) << "cancelled";
}

TEST_F(ServicesTest, RenderFileCleanUpLeavesTheEditorsProjectAlone) {
  launch();
  auto manager = TimelineModel::GetTimelineManager();
  auto editing = manager->CreateTimeline("Editing", TimelineModel::Timecode(3));
  auto other = manager->CreateTimeline("Other", TimelineModel::Timecode(3));
  ASSERT_TRUE(editing && other);
  // Only the other project is closed, so its render files are free to go while the edited one is
  // still in use.
  manager->CloseTimeline(other);
  globals().setTimeline(editing);
  globals().switchToEditor();
  harness->advance(1);
  ASSERT_FALSE(globals().projectManager());
  // Both projects get a render file of the same name, so the folder is all that tells them apart.
  const fs::path editingRender = fs::path(PI_Paths_GetProjectRenderFolder("Editing")) / "1.mp4";
  const fs::path otherRender = fs::path(PI_Paths_GetProjectRenderFolder("Other")) / "1.mp4";
  WriteFile(editingRender);
  WriteFile(otherRender);
  globals().performCleanup();
  EXPECT_EQ(globals().currentAlertType, 5);
  // Button 0 cancels, so the other project's file must survive the first round. The second round
  // presses button 1 for the real clean-up.
  globals().alertViewClickedButtonAtIndex(0);
  harness->runUntilIdle();
  EXPECT_TRUE(fs::exists(otherRender)) << "cancelled";
  globals().performCleanup();
  globals().alertViewClickedButtonAtIndex(1);
  harness->runUntilIdle();
  EXPECT_EQ(globals().currentAlertType, 1);
  EXPECT_EQ(globals().currentAlert()->message(), Foundation::LocalizedString("<Cleanup completed>"));
  EXPECT_FALSE(fs::exists(otherRender));
  EXPECT_TRUE(fs::exists(editingRender)) << "the open project's render files stay";

  // On the project page every project is cleaned.
  globals().alertViewClickedButtonAtIndex(0);
  // With the project page showing, the edited project loses its protection, and its render file
  // goes as well.
  globals().switchToProjects();
  harness->advance(1);
  ASSERT_TRUE(globals().projectManager());
  globals().performCleanup();
  globals().alertViewClickedButtonAtIndex(1);
  harness->runUntilIdle();
  EXPECT_FALSE(fs::exists(editingRender));
  // The editor's project is still open and usable.
  EXPECT_EQ(editing->GetName(), "Editing");
  // A transaction opens and closes around reading a track, which shows that the project was not
  // closed by cleaning its files.
  globals().beginTransaction();
  EXPECT_TRUE(editing->GetTrack(0) != nullptr);
  globals().commitTransaction();
}

TEST_F(ServicesTest, TextsNameTheDevice) {
  // A name that none of the texts contains, so finding it proves a replacement.
  globals().modelName = "Workstation";
  const std::string text = globals().localizedWithModel("CLEANUP_MSG");
  EXPECT_EQ(text.find("iPad"), std::string::npos);
  EXPECT_EQ(text.find("device"), std::string::npos);
  // A key with no translation comes back as its own text, and both "iPad" and "device" are
  // replaced in that text too.
  EXPECT_EQ(globals().localizedWithModel("no such key for the iPad device"), "no such key for the Workstation Workstation");
}

// --- The debug log by mail.

TEST_F(ServicesTest, DebugLogByMail) {
  launch();
  const fs::path log = fs::path(Foundation::CachesFolder()) / "DebugLog.txt";
  fs::remove(log);
  std::vector<std::string> opened;
  // The openers keep what they are given in local lists, so no file manager or mail program starts
  // on the machine that runs the tests.
  Foundation::SetDesktopOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  std::vector<Foundation::MailDraft> drafts;
  Foundation::SetMailComposer([&](const Foundation::MailDraft& draft) {
    drafts.push_back(draft);
    return true;
  });
  // The missing file is reported the same way with and without a mail program, so no composer is
  // made for a log that is not there.
  for (bool mail : {false, true}) {
    SCOPED_TRACE(mail ? "with a mail program" : "without one");
    Shell::SetCanSendMailForTesting([mail] { return mail; });
    globals().sendDebugLog();
    EXPECT_FALSE(globals().mailComposer());
    EXPECT_EQ(globals().currentAlertType, 2) << "no log file yet";
    EXPECT_EQ(globals().currentAlert()->message(), Foundation::LocalizedString("DEBUG_LOG_MISSING"));
    globals().alertViewClickedButtonAtIndex(0);
  }

  // Without a mail program the file is shown in the file manager, and the alert says where it is
  // (no file manager may be there to open it).
  const std::string whereItIs =
      Foundation::FormatLocalised(Foundation::LocalizedString("DEBUG_LOG_IS_AT"), log.string());
  WriteFile(log, "[UIAPP,Info] hello\r\n");
  Shell::SetCanSendMailForTesting([] { return false; });
  globals().sendDebugLog();
  EXPECT_FALSE(globals().mailComposer());
  // The folder is opened, not the log itself; the alert that follows gives the full path of the
  // file.
  EXPECT_EQ(opened, std::vector<std::string>{Foundation::FileURLForPath(Foundation::CachesFolder())});
  ASSERT_TRUE(globals().currentAlert());
  EXPECT_EQ(globals().currentAlert()->message(), whereItIs);
  globals().alertViewClickedButtonAtIndex(0);

  Shell::SetCanSendMailForTesting([] { return true; });
  globals().sendDebugLog();
  auto composer = globals().mailComposer();
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->subject(), "Debug Log");
  EXPECT_NE(composer->messageBody().find("Here is the debug log requested"), std::string::npos);
  EXPECT_NE(composer->messageBody().find("DebugLog.txt"), std::string::npos) << "the user sees what is sent";
  ASSERT_EQ(composer->attachments().size(), 1u);
  EXPECT_EQ(composer->attachments()[0].mimeType, "text/plain");
  // The text is compared byte for byte, including "\r\n", so the log must be attached without
  // converting its line ends.
  EXPECT_EQ(std::string(composer->attachments()[0].data.begin(), composer->attachments()[0].data.end()),
            "[UIAPP,Info] hello\r\n");
  EXPECT_EQ(globals().rootViewController()->presentedViewController(), composer);
  // On screen, the composer hands the mail to the desktop's mail program, then ends.
  harness->runUntilIdle();
  // The composer passes its mail on once it is on screen, so the queue and then the clock have to
  // run before the draft can be looked at.
  harness->advance(1);
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(drafts[0].subject, "Debug Log");
  ASSERT_EQ(drafts[0].attachmentPaths.size(), 1u);
  EXPECT_EQ(fs::path(drafts[0].attachmentPaths[0]).filename(), "DebugLog.txt");
  // A draft carries paths and not contents, so the attachment is read back from disk to see that
  // the file exists and is complete.
  std::ifstream attached(drafts[0].attachmentPaths[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(attached), {}), "[UIAPP,Info] hello\r\n");
  EXPECT_FALSE(globals().mailComposer());
  EXPECT_FALSE(globals().rootViewController()->presentedViewController());

  // The helper is there but finds no mail program: the file is shown instead.
  opened.clear();
  // This composer reports failure when the mail is handed over, after mail had seemed possible.
  // The result must be the same as without a mail program: folder opened, path shown, composer
  // gone.
  Foundation::SetMailComposer([](const Foundation::MailDraft&) { return false; });
  globals().sendDebugLog();
  harness->runUntilIdle();
  harness->advance(1);
  EXPECT_FALSE(globals().mailComposer());
  EXPECT_EQ(opened, std::vector<std::string>{Foundation::FileURLForPath(Foundation::CachesFolder())});
  ASSERT_TRUE(globals().currentAlert());
  EXPECT_EQ(globals().currentAlert()->message(), whereItIs);
  globals().alertViewClickedButtonAtIndex(0);
  // The mail composer and the opener refer to local lists of this case, so all three overrides are
  // removed before it ends.
  Shell::SetCanSendMailForTesting({});
  Foundation::SetMailComposer({});
  Foundation::SetDesktopOpener({});
}

TEST_F(ServicesTest, TheDebugLogIsWrittenWhileItsSettingIsOn) {
  EXPECT_FALSE(PI_Log_IsFileLogging()) << "off unless chosen";
  fs::create_directories(Foundation::CachesFolder());  // made by the library at start
  globals().setSetting(Shell::kDebugLogSetting, Value(true));
  // Changing the setting turns file logging on at once, with no restart.
  EXPECT_TRUE(PI_Log_IsFileLogging());
  PI_Log(AREA_UIAPP, LOG_ERROR, "a line for the log");
  // The file is closed before it is read, so the line is not still held in a buffer.
  PI_Log_CloseFileForTesting();
  std::ifstream log(fs::path(Foundation::CachesFolder()) / "DebugLog.txt", std::ios::binary);
  // A line starts with its area and level in brackets and ends in "\r\n". It is the whole file, so
  // switching the log on writes nothing of its own.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "[AREA_UIAPP,LOG_ERROR] a line for the log\r\n");
  globals().setSetting(Shell::kDebugLogSetting, Value(false));
  EXPECT_FALSE(PI_Log_IsFileLogging());
}

// A session with the log on writes what it does, not only its errors, and "Send Debug Logs" hands
// that file over; a log that is on but holds nothing yet is told as such.
TEST_F(ServicesTest, ASessionWithTheLogOnWritesItsWorkAndTheMailHandsItOver) {
  const fs::path log = fs::path(Foundation::CachesFolder()) / "DebugLog.txt";
  globals().setSetting(Shell::kDebugLogSetting, Value(true));
  ASSERT_FALSE(fs::exists(log));
  Shell::SetCanSendMailForTesting([] { return true; });
  // No file exists yet, but as the setting is on, the alert says that the log is empty and names
  // its path. With the setting off, the same missing file gives the other text.
  globals().sendDebugLog();
  ASSERT_TRUE(globals().currentAlert());
  EXPECT_EQ(globals().currentAlert()->message(),
            Foundation::FormatLocalised(Foundation::LocalizedString("DEBUG_LOG_EMPTY"), log.string()));
  globals().alertViewClickedButtonAtIndex(0);

  launch();
  harness->runUntilIdle();
  // The project has a name that is easy to find, as the log line for opening it in the editor must
  // contain it.
  globals().setTimeline(TimelineModel::GetTimelineManager()->CreateTimeline("Seaside", TimelineModel::tc30));
  globals().switchToEditor();
  harness->runUntilIdle();
  PI_Log(AREA_UIPROJECTS, LOG_WARNING, "a warning of the session");
  globals().sendDebugLog();
  auto composer = globals().mailComposer();
  ASSERT_TRUE(composer);
  ASSERT_EQ(composer->attachments().size(), 1u);
  const std::string sent(composer->attachments()[0].data.begin(), composer->attachments()[0].data.end());
  // The whole line is searched for, including its level. That shows that ordinary work is logged
  // as information, and the warning next to it that the other levels arrive too.
  EXPECT_NE(sent.find("[AREA_UIGLOBALS,LOG_INFO] the project Seaside is opened in the editor\r\n"), std::string::npos)
      << sent;
  EXPECT_NE(sent.find("[AREA_UIPROJECTS,LOG_WARNING] a warning of the session\r\n"), std::string::npos) << sent;
  EXPECT_EQ(sent.find(",LOG_DETAIL] "), std::string::npos) << "the finer lines stay out";
  harness->runUntilIdle();
  harness->advance(1);
  Shell::SetCanSendMailForTesting({});
  globals().setSetting(Shell::kDebugLogSetting, Value(false));
  // Logging is switched off and the file closed, so later cases do not go on writing to this one.
  PI_Log_CloseFileForTesting();
}

// --- The web-provider table.

TEST(WebProviderTable, ShapeSecretsFromTheDeploymentAndTheSignInRedirects) {
  // The path leads to a file that does not exist, which gives a deployment without any entries.
  // The table must still be complete, with its secrets empty.
  const Foundation::DeploymentConfiguration empty(TestSupport::MakeTempFolder("nodeploy") + "/Deployment.json");
  const auto table = Shell::MakeWebProviderTable(empty);
  const std::vector<std::string> order = {"Facebook", "Youtube", "Box", "Vimeo", "Dropbox", "GoogleDrive",
                                          "OneDrive", "Brannoway", "Tovelund", "file", "Other App"};
  EXPECT_EQ(table.order, order);
  struct Row {
    const char* provider;
    std::vector<std::string> keys;
  };
  // Each provider needs just the keys of its way of signing in: "o2" keys, "o1" keys, or a partner
  // and a shared key. The last two rows need no sign-in and carry nothing but the application's
  // name.
  const Row rows[] = {
      {"Facebook", {"appname", "o2clientid", "o2clientsecret", "o2redir", "o2scope"}},
      {"Box", {"appname", "o2clientid", "o2clientsecret", "o2redir", "o2scope"}},
      {"Vimeo", {"appname", "o1key", "o1redir", "o1scope", "o1secret"}},
      {"Dropbox", {"appname", "o2clientid", "o2clientsecret", "o2redir"}},
      {"Brannoway", {"appname", "custPartner", "custSharedKey"}},
      {"file", {"appname"}},
      {"Other App", {"appname"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.provider);
    std::vector<std::string> keys;
    for (const auto& [key, value] : table.rows.at(row.provider)) keys.push_back(key);
    EXPECT_EQ(keys, row.keys);
    EXPECT_EQ(table.rows.at(row.provider).at("appname"), "Tarnwick for iPad");
  }
  // Goes through every provider in the table, not only the rows listed above, so a secret built
  // into a new provider would fail here as well.
  for (const auto& [provider, row] : table.rows)
    for (const char* secret : {"o2clientid", "o2clientsecret", "o1key", "o1secret", "custSharedKey"})
      if (row.count(secret)) {
        EXPECT_EQ(row.at(secret), "") << provider << " " << secret << ": empty by default";
      }
  // Some redirects end in "&" and some do not. The difference is part of the expected value and
  // must not be tidied away.
  EXPECT_EQ(table.rows.at("Facebook").at("o2redir"), "http://127.0.0.1/oauth2callback&");
  EXPECT_EQ(table.rows.at("Dropbox").at("o2redir"), "http://127.0.0.1/oauth2callback");
  EXPECT_EQ(table.rows.at("Box").at("o2redir"), "http://127.0.0.1/oauth2callback") << "every sign-in on the loopback";
  EXPECT_EQ(table.rows.at("Brannoway").at("custPartner"), "tarnwick");

  // Only two providers get entries of their own here. The others show which values are shared and
  // which stay at their defaults.
  const std::string path = TestSupport::MakeTempFolder("deploy") + "/Deployment.json";
  std::ofstream(path) << R"({"providers": {"Youtube": {"o2clientid": "1234567890123.apps", "o2clientsecret": "s3", "o2scope": "videos upload profile"},
    "Brannoway": {"custSharedKey": "k"}}, "app": {"callbackSite": "https://maker.example"}})";
  const auto configured = Shell::MakeWebProviderTable(Foundation::DeploymentConfiguration(path));
  EXPECT_EQ(configured.rows.at("Youtube").at("o2clientsecret"), "s3");
  EXPECT_EQ(configured.rows.at("Youtube").at("o2scope"), "videos upload profile");
  EXPECT_EQ(table.rows.at("Youtube").at("o2scope"), "") << "the service's scopes come with its hosts";
  // GoogleDrive has no section in this file and takes its client id from Youtube. In the same way
  // Tovelund takes its shared key from Brannoway.
  EXPECT_EQ(configured.rows.at("GoogleDrive").at("o2clientid"), "1234567890123.apps") << "shares the registration";
  EXPECT_EQ(configured.rows.at("Tovelund").at("custSharedKey"), "k");
  EXPECT_EQ(configured.rows.at("OneDrive").at("o2redir"), "http://127.0.0.1/oauth2callback&") << "not the maker's site";

  // A name that is not in the table gives just the two entries added for every caller, one of them
  // the rectangle. Vimeo gives its five keys plus those two, which makes 7.
  const auto dictionary = Shell::AppDictionaryForWebProvider(table, "AirDrop", UI::Rect(1, 2, 3, 4), nullptr);
  EXPECT_EQ(dictionary.size(), 2u);
  EXPECT_EQ(std::any_cast<UI::Rect>(dictionary.at("otherapprect")).size.width, 3);
  EXPECT_EQ(Shell::AppDictionaryForWebProvider(table, "Vimeo", UI::Rect(), nullptr).size(), 7u);
}

// The service's hosts come from its own section of the deployment, as the web engine's own
// dictionaries take them, so a provider made from the table has its addresses.
TEST(WebProviderTable, EachProviderCarriesTheHostsOfItsOwnSection) {
  // The addresses are made up for the case. GoogleDrive has hosts but no client id, so the two can
  // be seen to come from different sections.
  const std::string path = TestSupport::MakeTempFolder("deployhosts") + "/Deployment.json";
  std::ofstream(path) << R"({"providers": {
    "Dropbox": {"o2clientid": "d", "hostWeb": "https://www.drop.test", "hostAPI": "https://api.drop.test",
                "hostContent": "https://content.drop.test"},
    "Youtube": {"o2clientid": "y", "hostOAuth": "https://accounts.video.test", "hostAPI": "https://api.video.test"},
    "GoogleDrive": {"hostOAuth": "https://accounts.video.test", "hostAPI": "https://drive.video.test"},
    "Brannoway": {"custSharedKey": "k", "hostBrannoway": "https://portal.test", "hostTovelund": "https://sister.test"},
    "Tovelund": {"hostTovelund": "https://sister.test"}}})";
  const auto table = Shell::MakeWebProviderTable(Foundation::DeploymentConfiguration(path));
  struct Row {
    const char* provider;
    std::vector<std::string> hosts;
  };
  // The hosts are expected in the alphabetical order of their keys, not in the order of the file:
  // for Dropbox hostAPI, hostContent, hostWeb. A provider without a section, such as Box, has
  // none.
  const Row rows[] = {
      {"Dropbox", {"https://api.drop.test", "https://content.drop.test", "https://www.drop.test"}},
      {"Youtube", {"https://api.video.test", "https://accounts.video.test"}},
      {"GoogleDrive", {"https://drive.video.test", "https://accounts.video.test"}},  // not the video service's API
      {"Brannoway", {"https://portal.test", "https://sister.test"}},
      {"Tovelund", {"https://sister.test"}},
      {"Box", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.provider);
    const auto dictionary = Shell::AppDictionaryForWebProvider(table, row.provider, UI::Rect(), nullptr);
    EXPECT_EQ(WebEngine::WEConfiguredHosts(dictionary), row.hosts);
  }
  const auto drive = Shell::AppDictionaryForWebProvider(table, "GoogleDrive", UI::Rect(), nullptr);
  // The path is joined to the host that belongs to the named key, so a request for Drive goes to
  // Drive's own address and not to the one in the Youtube section.
  EXPECT_EQ(WebEngine::WEServiceURL(drive, "hostAPI", "/drive/v2/about"), "https://drive.video.test/drive/v2/about");
  EXPECT_EQ(table.rows.at("GoogleDrive").at("o2clientid"), "y") << "the registration is still the video service's";
}

TEST(AssetTypeNames, NameEachKind) {
  // The numbers have gaps, and whatever lies outside the known kinds must still give a text: 0, 13
  // and the negative -4 all come back as "Unknown".
  const std::pair<int, const char*> names[] = {{1, "Video"}, {2, "Photo"}, {3, "Audio"}, {6, "VTransition"},
                                               {9, "Montage"}, {11, "Title"}, {12, "Preset"}, {0, "Unknown"},
                                               {13, "Unknown"}, {-4, "Unknown"}};
  for (const auto& [type, name] : names) EXPECT_EQ(Shell::KivGlobals::getStringForAssetType(type), name);
}

}  // namespace
}  // namespace ShellTest

namespace ShellTest {
namespace {

// The app as it runs: the delegate's checks and files go through the globals object itself.
TEST_F(ServicesTest, FirstLaunchShowsProgressFilesFromOutsideAreTakenAndTheSettingsCleanUp) {
  // The fixture's fake operations are replaced before the launch, so the delegate's very first
  // check already goes through the real ones.
  globals().setOperationsForTesting(std::make_unique<Shell::KivGlobalsOperations>());
  launch();
  bool shown = false;
  for (const auto& child : globals().rootViewController()->childViewControllers())
    shown |= std::dynamic_pointer_cast<Shell::FirstTimeProgressController>(child) != nullptr;
  EXPECT_TRUE(shown) << "an empty library is built with the progress screen";
  // One "begin" and no more: the progress screen and the delegate's check must not each start an
  // enumeration.
  EXPECT_EQ(scripted->calls, std::vector<std::string>{"begin"});
  // The scripted enumeration does not end by itself. It is ended here, and a second passes so that
  // the progress screen can notice.
  scripted->enumerating = false;
  harness->advance(1);

  const fs::path movie = fs::path(TestSupport::MakeTempFolder("cli")) / "clip.mov";
  WriteFile(movie, "movie");
  // The file goes in through the application, as one named at the start would, and so passes the
  // delegate before it reaches the open-in.
  EXPECT_TRUE(UI::UIApplication::shared().openURL(PI_Paths_FileURLForPath(movie.string())));
  ASSERT_TRUE(waitForOpenIns());
  EXPECT_TRUE(fs::exists(fs::path(PI_Paths_GetDocumentsPath()) / "UserVideos" / "clip.mov"));
  EXPECT_TRUE(fs::exists(movie));
  EXPECT_FALSE(UI::UIApplication::shared().openURL(std::string(Shell::kBoxRedirect) + "?code=abc"))
      << "the sign-in's redirect is the web engine's, not a file to open";

  harness->runUntilIdle();
  // An alert left from the steps before is closed, so that the button below is tried on a free
  // page.
  if (auto alert = globals().currentAlert()) alert->dismissWithClickedButtonIndex(0, false);
  // The page's settings button opens the settings from itself; their clean-ups ask first.
  std::shared_ptr<UI::UIView> openedFrom;
  // The presenter is replaced by one that only remembers the view it was given. That view must be
  // the button itself, since the settings are to open from it.
  Shell::SetSettingsPresenter([&](const UI::Rect&, const std::shared_ptr<UI::UIView>& view, std::function<void()>) {
    openedFrom = view;
  });
  auto settings = harness->viewWithAccessibilityIdentifier("project-settings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->accessibilityLabel(), "#helpsettings") << "it anchors its popup help bubble";
  std::static_pointer_cast<UI::UIControl>(settings)->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  EXPECT_EQ(openedFrom, settings);
  Shell::SetSettingsPresenter({});
  // Both clean-ups are called through member pointers, so one loop checks that each asks with its
  // own alert type, 5 or 8. The type is cleared first, and each question is dismissed unanswered.
  for (const auto& [cleanup, type] : {std::pair{&Shell::KivGlobals::performCleanup, 5},
                                      std::pair{&Shell::KivGlobals::performCleanupShare, 8}}) {
    globals().currentAlertType = 0;
    (globals().*cleanup)();
    EXPECT_EQ(globals().currentAlertType, type);
    if (auto alert = globals().currentAlert()) alert->dismissWithClickedButtonIndex(0, false);
  }
}

}  // namespace
}  // namespace ShellTest

namespace ShellTest {
namespace {

// Ten frames of grey, made here.
bool WriteTestMovie(const std::string& path) {
  auto writer = AV::AssetWriter::Create(path, AV::FileType::QuickTimeMovie);
  if (!writer) return false;
  AV::VideoEncoderSettings video;
  video.width = 32;
  video.height = 32;
  if (!writer->AddVideoInput(video) || !writer->StartWriting()) return false;
  // Four bytes for each of 32 x 32 pixels, all with the same value, so the order of the channels
  // does not matter.
  std::vector<uint8_t> pixels(32 * 32 * 4, 0x80);
  // The times count 600 to the second, so steps of 20 make 30 frames a second. The tenth frame is
  // at 180/600 = 0.3 s.
  for (int i = 0; i < 10; ++i)
    if (!writer->AppendVideoFrame(pixels.data(), 32, 32, 32 * 4, AV::Time(i * 20, 600))) return false;
  return writer->FinishWriting();
}

// Uses the real asset library instead of the scripted one, because what counts here is how it
// treats a file it already holds.
TEST(LibraryAccess, AFileTheLibraryHoldsAlreadyCountsAsAdded) {
  auto library = LibraryModel::GetAssetLibrary();
  ASSERT_TRUE(library->OpenLibrary(true));
  auto access = Shell::MakeLibraryAccess(library);
  const fs::path folder = fs::path(PI_Paths_GetDocumentsPath()) / "UserVideos";
  fs::create_directories(folder);
  ASSERT_TRUE(WriteTestMovie((folder / "blank.mov").string()));
  const std::string url = PI_Paths_FileURLForPath((folder / "blank.mov").string());
  // Probing comes before adding and must not take the file in. The first add is then a true
  // addition, and the second meets a file already held and must still report success.
  EXPECT_TRUE(access->ProbeUserFile(url)) << "a movie the library can read";
  EXPECT_TRUE(access->AddUserFile(url));
  EXPECT_TRUE(access->AddUserFile(url)) << "taken in already, by the enumeration for example";
  // The name looks like a movie but the content is plain text, so the answer has to come from
  // reading the file and not from its extension.
  WriteFile(folder / "broken.mov", "no movie");
  EXPECT_FALSE(access->ProbeUserFile(PI_Paths_FileURLForPath((folder / "broken.mov").string())));
  EXPECT_FALSE(access->AddUserFile(PI_Paths_FileURLForPath((folder / "broken.mov").string())));
  library->CloseLibrary();
}

}  // namespace
}  // namespace ShellTest

namespace ShellTest {
namespace {

// The folder name has an apostrophe and a space, the same characters that are removed from a file
// name. Cleaning the whole path would turn "Jo's Class" into another folder, and the file would
// land where the user does not look.
TEST_F(OpenInTest, OnlyTheFileNameIsCleanedNotTheFoldersAboveIt) {
  ASSERT_TRUE(PI_Paths_SetUserFolder("Jo's Class"));
  // The Inbox lies directly under Documents and not inside the user's folder, so the file is
  // written there although a user folder is set.
  WriteFile(inbox / "a b.m4v", "movie");
  ASSERT_TRUE(globals().performOpenIn(PI_Paths_FileURLForPath((inbox / "a b.m4v").string())));
  ASSERT_TRUE(waitForOpenIns());
  const fs::path target = fs::path(Foundation::DocumentsFolder()) / "Jo's Class" / "UserVideos" / "ab.m4v";
  EXPECT_TRUE(fs::exists(target)) << target;
  // The address kept for the added asset must name the same uncleaned folder, or it would not lead
  // to the copy.
  EXPECT_EQ(globals().addedAsset, PI_Paths_FileURLForPath(target.string()));
  // The user folder applies to the whole process, so it is set back for the cases that follow.
  PI_Paths_SetUserFolder("");
}

}  // namespace
}  // namespace ShellTest
