// The export process page headless: the stages and endings as tables over fakes (the offline
// renderer, the services, the movie entry), what the delegate hears and when, the files left,
// the life cycle while it runs, and the faults it mends (no session, a late end after the
// background, an upload ending after a cancel, names that would leave their folder).
#include <filesystem>
#include <fstream>

#include "App/Export/ExportError.h"
#include "App/Shell/KivStyle.h"
#include "Components/WebEngine/WebEngine/WEError.h"
#include "Components/WebEngine/WebEngine/WEUpload.h"
#include "App/Shell/SceneRegistry.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Paths/PI_Paths.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/SDLEventTranslator.h"
#include "Host/UI/UIApplication.h"
#include "ProcessFixture.h"

namespace ExportTest {
namespace {

namespace fs = std::filesystem;
using Export::ExportProcessViewController;
using namespace Export;
using namespace WebEngine;

// Expected texts go through the same lookup as the page's, so the comparisons hold in whatever
// language the tests run.
std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

class ProcessPageTest : public ProcessFixture {
 public:
  // Runs the page on until the delegate has heard `count` calls or the case gives up.
  testing::AssertionResult waitForCalls(size_t count, double seconds = 60) {
    // The test is "at least", so an unwanted extra call ends the wait at once instead of using up
    // the time; the exact comparison that follows in the cases then shows it.
    return pumpUntil([&] { return recorder->calls.size() >= count; }, seconds);
  }
  testing::AssertionResult waitForOverlay(double seconds = 60) {
    return pumpUntil([&] { return shownOverlay() != nullptr; }, seconds);
  }
  testing::AssertionResult waitForAlert(double seconds = 60) {
    return pumpUntil([&] { return shownAlert() != nullptr; }, seconds);
  }
  testing::AssertionResult waitForStage(int stage, double seconds = 60) {
    // The page is checked first, because a case may wait when none was opened.
    return pumpUntil([&] { return page && page->processStage() == stage; }, seconds);
  }
  void post(const char* name) {
    // Posting alone may leave the page's reaction queued; running the loop until idle lets the
    // next check see its effect.
    Foundation::NotificationCenter::Default().Post(name);
    harness->runUntilIdle();
  }
};

// --- Endings by type and events.

struct EndingCase {
  const char* name;
  int type;
  const char* provider;
  // Runs once the page is open and before the wait for the delegate. An ASSERT that fails inside
  // it leaves only the lambda, and the loop's own checks still follow.
  std::function<void(ProcessPageTest&, ServiceScript&)> drive;
  Calls expected;
  bool alertOrOverlay;  // the user answered one before the final call
};

// The rows share one fixture, so each round has to clear what the last one left: the recorded
// calls, the script and the project.
TEST_F(ProcessPageTest, EachTypeAndItsEventsEndWithTheDelegateCallsInOrder) {
  const EndingCase cases[] = {
      {"a sign-in process ends at the sign-in, without an alert", ExportProcessLogin, "Youtube",
       [](ProcessPageTest&, ServiceScript&) {}, {"login", "complete nil"}, false},
      {"cancel on the form is a cancel", ExportProcessShareMovie, "Youtube",
       [](ProcessPageTest& t, ServiceScript&) { t.formCancel(); }, {"login", "cancelled"}, false},
      {"a render ends when no job is left", ExportProcessRender, "",
       [](ProcessPageTest& t, ServiceScript&) {
         EXPECT_EQ(t.page->processStage(), ExportStageRender);
         // The fake renderer never calls the job's callback, so the page learns that the queue is
         // empty only by asking as time advances.
         t.render->finishJob();
         t.harness->advance(0.5);
       },
       {"complete nil"}, false},
      {"a cancelled render is a cancel, not its error", ExportProcessRender, "",
       [](ProcessPageTest& t, ServiceScript&) {
         t.page->pressedCancel();
         t.harness->advance(1);
       },
       {"cancelled"}, false},
      {"a failed upload shows the overlay first", ExportProcessShareMovie, "Youtube",
       [](ProcessPageTest& t, ServiceScript& s) {
         // The page is already open here, but the provider reads the script when the upload is
         // queued, so the setting still takes effect.
         s.upload = ServiceScript::Upload::Fail;
         t.formDone();
         ASSERT_TRUE(t.waitForOverlay());
         EXPECT_EQ(t.recorder->calls, Calls{"login"}) << "nothing before the user's OK";
         EXPECT_TRUE(PI_Paths_IsPartialName(fs::path(t.page->outputFilePath()).filename().string()))
             << "the movie never stands under its own name";
         EXPECT_EQ(s.toldNames, std::vector<std::string>{"render.mp4"}) << "the service is told its own name";
         // The page still gives the path after the file is gone, which is what lets the case check
         // for its absence.
         EXPECT_FALSE(fs::exists(t.page->outputFilePath())) << "the movie goes as the upload ends, before the OK";
         t.shownOverlay()->pressedOk();
         t.harness->advance(1);
       },
       {"login", "complete WebEngine 500"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->calls.clear();
    render->calls.clear();
    // The script is reset in place by assignment. The registered factory holds this same object,
    // so a new one put in the map would not reach the provider.
    auto s = script("Youtube");
    *s = ServiceScript();
    // A render needs a scene without a rendered movie, or there would be no job to finish or
    // cancel. The other rows take the project that openPage makes.
    if (c.type == ExportProcessRender) {
      makeProject("Render", 0);
      sceneClip(TimelineModel::ttPrimaryVideo, std::nullopt);
    }
    openPage(c.type, c.provider);
    ASSERT_TRUE(page);
    c.drive(*this, *s);
    ASSERT_TRUE(waitForCalls(c.expected.size()));
    // The extra second gives a surplus call time to arrive, so the exact comparison below also
    // proves that nothing follows the ending.
    harness->advance(1);
    EXPECT_EQ(recorder->calls, c.expected);
    EXPECT_FALSE(pageShown()) << "the page has removed itself";
    // The exporting flag and the idle timer are global to the app, so each ending, cancelled or
    // failed ones included, has to give them back.
    EXPECT_FALSE(globals().isExporting);
    EXPECT_FALSE(UI::UIApplication::shared().isIdleTimerDisabled());
    EXPECT_EQ(shownAlert(), nullptr);
    if (c.type == ExportProcessRender) {
      ASSERT_FALSE(render->calls.empty());
      EXPECT_EQ(render->calls.front(), "CancelAll") << "earlier jobs go first";
      EXPECT_EQ(render->calls.back(), "Shutdown");
    }
    // openPage makes a project only when there is none; without this reset the render row's scene
    // would carry over into the upload row.
    project.reset();
  }
}

TEST_F(ProcessPageTest, WhileShownTheRendererPausesWithTheAppAndTheIdleTimerStaysOff) {
  makeProject("Render", 0);
  sceneClip(TimelineModel::ttPrimaryVideo, std::nullopt);
  openPage(ExportProcessRender, "");
  EXPECT_TRUE(globals().isExporting);
  EXPECT_TRUE(UI::UIApplication::shared().isIdleTimerDisabled());
  EXPECT_EQ(page->progressMainLabel()->text(), L("RENDERTITLE"));
  // One scene gives one job, so the label counts 1 remaining.
  EXPECT_EQ(page->progressItemLabel()->text(), Foundation::FormatLocalised(L("REMAINING"), 1));
  // The value is the fixed 0.5 that the fake's GetProgress returns, shown unchanged for a single
  // job.
  EXPECT_DOUBLE_EQ(page->progressBar()->progress(), 0.5);
  post(UI::UIApplicationWillResignActiveNotification);
  post(UI::UIApplicationDidBecomeActiveNotification);
  // The list is compared whole, so a second pause or a repeated render request would fail here as
  // well.
  EXPECT_EQ(render->calls, (Calls{"CancelAll", "RenderClip", "Pause", "Resume"}));
  render->finishJob();
  harness->advance(1);
  EXPECT_EQ(recorder->calls, Calls{"complete nil"});
  EXPECT_FALSE(globals().isExporting);
  EXPECT_FALSE(UI::UIApplication::shared().isIdleTimerDisabled());
  // After the end the app's life cycle reaches nothing of the page.
  post(UI::UIApplicationWillResignActiveNotification);
  post(UI::UIApplicationDidEnterBackgroundNotification);
  // The last call is still Shutdown, so neither a Pause nor a CancelAll came from the notices, and
  // the delegate gets no late cancel either.
  EXPECT_EQ(render->calls.back(), "Shutdown");
  EXPECT_EQ(recorder->calls, Calls{"complete nil"});
}

// On the desktop a minimised, covered or unfocused window is neither the background nor a resign:
// the window events as the host sends them leave a running render or upload alone, and it ends
// as it would have (only quitting ends it early).
TEST_F(ProcessPageTest, MinimisingTheWindowLetsTheRunningWorkGoOnToItsEnd) {
  // The kinds are listed in the order they are sent when the window goes away; the list for coming
  // back undoes them in reverse.
  const std::vector<Uint8> away = {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN};
  const std::vector<Uint8> back = {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED};
  // The events go straight into a translator of the test's own, so no real window is needed.
  UI::SDLEventTranslator host({1024, 768}, 1);
  const auto send = [&](const std::vector<Uint8>& events) {
    for (Uint8 kind : events) {
      // The braces zero the event; only the type and the window event kind are filled in.
      SDL_Event event{};
      event.type = SDL_WINDOWEVENT;
      event.window.event = kind;
      host.handle(event);
    }
    harness->runUntilIdle();
  };
  // The app has to start out active, otherwise finding no Pause below would prove nothing about
  // the window events.
  ASSERT_EQ(UI::UIApplication::shared().applicationState(), UI::UIApplicationState::Active);

  // A render: the renderer is neither paused nor cancelled.
  makeProject("Render", 0);
  sceneClip(TimelineModel::ttPrimaryVideo, std::nullopt);
  openPage(ExportProcessRender, "");
  send(away);
  EXPECT_TRUE(pageShown());
  send(back);
  // The case before gets Pause and Resume from the app's own notices; here the same render sees
  // neither, although the window was away and came back.
  EXPECT_EQ(render->calls, (Calls{"CancelAll", "RenderClip"}));
  render->finishJob();
  harness->advance(1);
  EXPECT_EQ(recorder->calls, Calls{"complete nil"});
  // The upload half then gets a fresh project from openPage, without the scene.
  project.reset();

  // An upload held by the service while the window is away: its movie stays and it completes.
  recorder->calls.clear();
  auto s = script("Youtube");
  s->upload = ServiceScript::Upload::Hold;
  openPage(ExportProcessShareMovie, "Youtube");
  formDone();
  // The movie is written on another thread, so this waits in real time; advancing the harness
  // alone would not be enough.
  ASSERT_TRUE(pumpUntil([&] { return s->held != nullptr; }));
  const std::string movie = page->outputFilePath();
  send(away);
  // These checks run while the window is still away, so a cancel or a removed movie can't be
  // hidden by the return.
  EXPECT_EQ(s->cancels, 0);
  EXPECT_TRUE(fs::exists(movie));
  EXPECT_EQ(page->processStage(), ExportStagePublish);
  send(back);
  // The case plays the service here: the held upload ends only when this line completes it.
  s->held->complete(WEResult{}, nullptr);
  ASSERT_TRUE(waitForAlert()) << "the upload's end is told";
  EXPECT_EQ(shownAlert()->title(), L("SHARE_COMPLETE"));
  answerAlert();
  ASSERT_TRUE(waitForCalls(2));
  harness->advance(1);
  EXPECT_EQ(recorder->calls, (Calls{"login", "complete nil"}));
  EXPECT_EQ(s->cancels, 0);
}

// The background ends the process for good: the upload under way is cancelled and its late end
// (here the provider's cancel answer, then the held success) is not told again.
TEST_F(ProcessPageTest, TheBackgroundCancelsTheRunningUploadAndIgnoresItsLateEnd) {
  auto s = script("Youtube");
  s->upload = ServiceScript::Upload::Hold;
  openPage(ExportProcessShareMovie, "Youtube");
  formDone();
  ASSERT_TRUE(pumpUntil([&] { return s->held != nullptr; }));
  EXPECT_EQ(page->processStage(), ExportStagePublish);
  // The path is copied while the upload still runs, so the check after the background doesn't
  // depend on the state of the page.
  const std::string movie = page->outputFilePath();
  post(UI::UIApplicationDidEnterBackgroundNotification);
  harness->advance(1);
  EXPECT_EQ(recorder->calls, (Calls{"login", "cancelled"}));
  // The scripted cancelUpload has already completed the upload with the cancelled error, so the
  // completion sent below is a second one for the same upload.
  EXPECT_EQ(s->cancels, 1);
  EXPECT_FALSE(pageShown());
  EXPECT_FALSE(fs::exists(movie)) << "a movie cut short is not kept";
  s->held->complete(WEResult{}, nullptr);
  harness->advance(1);
  EXPECT_EQ(recorder->calls, (Calls{"login", "cancelled"}));
  EXPECT_EQ(shownAlert(), nullptr);
  EXPECT_FALSE(UI::UIApplication::shared().isIdleTimerDisabled());
}

// A provider that reports success after the user's cancel still ends as a cancel.
TEST_F(ProcessPageTest, AnUploadThatEndsAfterACancelEndsAsCancelled) {
  auto s = script("Youtube");
  s->upload = ServiceScript::Upload::Hold;
  openPage(ExportProcessShareMovie, "Youtube");
  formDone();
  ASSERT_TRUE(pumpUntil([&] { return s->held != nullptr; }));
  auto held = s->held;
  // The cancel reaches the provider, which answers only later, with a success.
  page->setWebProvider(nullptr);
  // With its provider taken away, the page has no cancelUpload to call, which in the script would
  // end the upload at once. The page therefore stays in the cancelled stage until the case
  // completes the held upload.
  page->pressedCancel();
  EXPECT_EQ(page->processStage(), ExportStageCancelled);
  // The hidden button and the spinner show that the cancel was taken while the page still waits
  // for the upload to end.
  EXPECT_TRUE(page->progressCancelButton()->isHidden());
  EXPECT_TRUE(page->progressCancelActivityIndicator()->isAnimating());
  held->complete(WEResult{}, nullptr);
  harness->advance(1);
  EXPECT_EQ(recorder->calls, (Calls{"login", "cancelled"}));
  EXPECT_EQ(shownAlert(), nullptr) << "no completion alert for a cancelled upload";
}

// The movie entry behind the hook: it may answer with no session, and a cancel may come before
// its answer.
TEST_F(ProcessPageTest, NoSessionEndsWithAnErrorAndACancelBeforeTheSessionIsACancel) {
  PI_ExportCompletion pending;
  // The entry only stores the completion and writes no movie, so the page stays in its prepare
  // stage for as long as the case wants. The fixture's destructor clears the hook.
  ExportProcessViewController::SetExportEntry(
      [&](const std::shared_ptr<TimelineModel::ITimeline>&, TimelineModel::Time, TimelineModel::Time,
          RenderModel::OutputSettings, PI_ExportCompletion completion) { pending = std::move(completion); });
  struct Case {
    const char* name;
    bool cancelFirst;
    // The delegate records the domain and then the code, so "complete export 2" is code 2 in the
    // domain "export".
    Calls expected;
  } cases[] = {{"no session", false, {"login", "complete export 2"}}, {"cancel in stage 4", true, {"login", "cancelled"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->calls.clear();
    // Without this the wait below would pass at once on the completion left by the row before.
    pending = nullptr;
    openPage(ExportProcessShareMovie, "file");
    formDone();
    ASSERT_TRUE(pumpUntil([&] { return bool(pending); }));
    EXPECT_EQ(page->processStage(), ExportStagePrepareMovie);
    if (c.cancelFirst) {
      page->pressedCancel();
      EXPECT_TRUE(page->progressCancelButton()->isHidden());
      EXPECT_TRUE(page->progressCancelActivityIndicator()->isAnimating());
      EXPECT_TRUE(recorder->calls == Calls{"login"}) << "the step runs on to its end";
    }
    // Both rows get the same null session. Alone it is an error; after a cancel it only ends the
    // waiting, and the cancel is what the delegate hears.
    pending(nullptr);
    harness->advance(1);
    // Only the error puts up an overlay that has to be answered; the cancelled row must end
    // without one.
    if (!c.cancelFirst) {
      ASSERT_TRUE(shownOverlay());
      shownOverlay()->pressedOk();
      harness->advance(1);
    }
    EXPECT_EQ(recorder->calls, c.expected);
    EXPECT_FALSE(pageShown());
  }
}

// --- The sign-in.

TEST_F(ProcessPageTest, TheLocalProvidersShowNoSignInPageAndOtherAppNamesTheMovieByItsFileName) {
  // Neither name is scripted here, so the page works with the providers the app itself has for
  // them.
  for (const char* provider : {"file", "Other App"}) {
    SCOPED_TRACE(provider);
    recorder->calls.clear();
    openPage(ExportProcessShareMovie, provider);
    EXPECT_TRUE(page->loginView()->isHidden());
    ASSERT_TRUE(shownForm()) << "signed in at once, on to the form";
    formDone();
    const std::string name = page->metadata().stringForKey(WEMetadataFileName);
    ASSERT_FALSE(name.empty());
    // Both providers write into the documents folder; only the file name differs between the two
    // branches below.
    EXPECT_EQ(fs::path(page->outputFilePath()).parent_path(), fs::path(documents()));
    const std::string file = fs::path(page->outputFilePath()).filename().string();
    if (std::string(provider) == "file") {
      // Only on its way to the photo library: a partial name of the render's own.
      EXPECT_TRUE(PI_Paths_IsPartialName(file)) << file;
      EXPECT_NE(file.find("render.mp4"), std::string::npos) << file;
    } else {
      EXPECT_EQ(file, name);
    }
    // The movie may be under way on its own thread, so the end is awaited in real time before the
    // next provider's page opens.
    page->pressedCancel();
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(recorder->calls, (Calls{"login", "cancelled"}));
  }
}

TEST_F(ProcessPageTest, ARefusedUserNameSignInAsksAgainAndTheFormNeverSubmitsAnEmptyField) {
  auto s = script("Brannoway");
  s->auth = WEAuthTypeLogin;
  s->type = WEProviderTypePortal;
  // Three answers for three attempts: two refusals and then a success. Each refusal must bring the
  // form back.
  s->loginCodes = {401, 401, 0};
  openPage(ExportProcessLogin, "Brannoway");
  auto form = page->userLoginView();
  ASSERT_FALSE(form->isHidden());
  EXPECT_FALSE(page->loginView()->isHidden());
  EXPECT_TRUE(page->userLoginSwitchButton()->isHidden()) << "no switch unless asked for";
  EXPECT_EQ(page->loginLabel()->text(), Foundation::FormatLocalised(L("LOGIN_TO"), "Brannoway"));

  auto user = page->userLoginUserID();
  auto password = page->userLoginPassword();
  user->setText("lena");
  // Both ways to submit are tried with a user name but no password; no attempt may reach the
  // service, and the form has to stay.
  page->textFieldShouldReturn(*password);  // an empty password: nothing
  page->pressedUserLogin();
  EXPECT_TRUE(s->logins.empty());
  EXPECT_FALSE(form->isHidden());
  // The switch is hidden, but its action is called directly; it must not store a provider name
  // when no switch was offered.
  page->pressedUserLoginSwitch();
  EXPECT_FALSE(Foundation::UserDefaults::Standard().Get(ExportProcessViewController::kLoginProviderNameKey));

  // The fields are fetched from the page and filled again on each round, so the attempts don't
  // rely on what a refusal leaves in them.
  for (int attempt = 0; attempt < 3; ++attempt) {
    ASSERT_FALSE(page->userLoginView()->isHidden()) << "attempt " << attempt;
    page->userLoginUserID()->setText("lena");
    page->userLoginPassword()->setText("secret");
    // The return key submits the form, although the method itself answers false.
    EXPECT_FALSE(page->textFieldShouldReturn(*page->userLoginPassword()));
    harness->advance(0.5);
  }
  ASSERT_TRUE(waitForCalls(4));
  // Codes 401, 401 and 0 give one logout for each refusal, then the login, then the end of the
  // process: four calls in all.
  EXPECT_EQ(recorder->calls, (Calls{"logout", "logout", "login", "complete nil"}));
  // The last part is the optional string, which here carries the name of the portal service.
  EXPECT_EQ(s->logins, (Calls{"lena/secret/Brannoway", "lena/secret/Brannoway", "lena/secret/Brannoway"}));
  EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(ProcessPageTest, TheSwitchBetweenThePortalServicesIsRememberedOnlyWhenOffered) {
  auto s = script("Brannoway");
  s->auth = WEAuthTypeLogin;
  s->type = WEProviderTypePortal;
  globals().exportStoryboard();
  auto* storyboard = globals().exportStoryboard();
  // The page is built by hand rather than through openPage, because the switch has to be asked for
  // before the page is presented.
  page = std::dynamic_pointer_cast<ExportProcessViewController>(
      storyboard->instantiateViewControllerWithIdentifier("export-process-page"));
  page->setProcessType(ExportProcessLogin);
  page->setProviderName("Brannoway");
  page->setShowLoginSwitch(true);
  page->setDelegate(recorder);
  Shell::KivStyle::presentOverlayViewController(page, true);
  harness->advance(0.5);
  ASSERT_FALSE(page->userLoginSwitchButton()->isHidden());
  // The button names the other service, not the one the page is signing in to.
  EXPECT_EQ(page->userLoginSwitchButton()->currentTitle(), Foundation::FormatLocalised(L("SWITCH_TO"), L("Tovelund")));
  page->pressedUserLoginSwitch();
  // One press has to change everything that names the service: the stored default, the string sent
  // with the sign-in and the label.
  EXPECT_EQ(Foundation::UserDefaults::Standard().GetString(ExportProcessViewController::kLoginProviderNameKey), "Tovelund");
  EXPECT_EQ(page->optionalString(), "Tovelund");
  EXPECT_EQ(page->loginLabel()->text(), Foundation::FormatLocalised(L("LOGIN_TO"), "Tovelund"));
  EXPECT_TRUE(page->userLoginImageView()->image()) << "the service's banner";
  page->pressedCancel();
  harness->advance(1);
  // No "login" comes first, since nobody signed in before the cancel.
  EXPECT_EQ(recorder->calls, Calls{"cancelled"}) << "a cancel on the sign-in is no failure";
  EXPECT_EQ(shownOverlay(), nullptr);
}

TEST_F(ProcessPageTest, ASignOutOnTheFormSignsInAgain) {
  auto s = script("Brannoway");
  s->auth = WEAuthTypeLogin;
  s->type = WEProviderTypePortal;
  openPage(ExportProcessShareMovie, "Brannoway");
  page->userLoginUserID()->setText("lena");
  page->userLoginPassword()->setText("secret");
  // The script's default answer is 0, so this first attempt signs in and the page moves on to the
  // metadata form.
  page->pressedUserLogin();
  harness->advance(0.5);
  auto form = shownForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(page->processStage(), ExportStageMetadata);
  form->pressedSignOut();
  harness->advance(1);
  EXPECT_EQ(page->processStage(), ExportStageLogin);
  EXPECT_FALSE(page->userLoginView()->isHidden()) << "the user signs in again";
  page->pressedCancel();
  harness->advance(1);
  // The sign-out on the form adds no "logout" call, unlike a refused sign-in; the delegate hears
  // only the first login and the final cancel.
  EXPECT_EQ(recorder->calls, (Calls{"login", "cancelled"}));
}

// --- Which clips are rendered.

TEST_F(ProcessPageTest, OnlyMainTrackScenesWithoutALargeEnoughRenderedMovieAreRendered) {
  // The project starts with one photo, which stands at index 0 of the main track and serves below
  // as the clip that is no scene.
  makeProject("Scenes", 1);
  struct Case {
    const char* name;
    TimelineModel::TrackType track;
    std::optional<UI::Size> rendered;
    bool needs;
  } cases[] = {
      {"no rendered movie", TimelineModel::ttPrimaryVideo, std::nullopt, true},
      {"narrower", TimelineModel::ttPrimaryVideo, UI::Size{160, 180}, true},
      {"lower", TimelineModel::ttPrimaryVideo, UI::Size{320, 90}, true},
      {"as large", TimelineModel::ttPrimaryVideo, UI::Size{320, 180}, false},
      {"larger", TimelineModel::ttPrimaryVideo, UI::Size{640, 360}, false},
      {"on an overlay track", TimelineModel::ttVideo, std::nullopt, true},
  };
  std::vector<std::shared_ptr<TimelineModel::IClip>> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = sceneClip(c.track, c.rendered);
    ASSERT_TRUE(clip);
    // A movie must reach the output in both directions: 160 by 180 fails on width, 320 by 90 on
    // height, and exactly 320 by 180 passes.
    EXPECT_EQ(ExportProcessViewController::clipNeedsRender(*clip, 320, 180), c.needs);
    // Taken alone, the overlay's scene needs a render too; it is the page that leaves it out by
    // walking the main track only, so it isn't expected here.
    if (c.needs && c.track == TimelineModel::ttPrimaryVideo) expected.push_back(clip);
  }
  auto photo = project->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)->GetClip(0);
  EXPECT_FALSE(ExportProcessViewController::clipNeedsRender(*photo, 320, 180)) << "no scene";
  // A rendered movie that cannot be read counts as none.
  const std::string broken = folder + "/broken.mp4";
  // The file exists, so it is the reading of the movie that fails, not the lookup of its path.
  std::ofstream(broken) << "not a movie";
  auto unreadable = sceneClip(TimelineModel::ttPrimaryVideo, std::nullopt);
  std::dynamic_pointer_cast<TimelineModel::Media>(unreadable->GetMedia(0))->SetRenderedURL(PI_Paths_FileURLForPath(broken), false);
  EXPECT_TRUE(ExportProcessViewController::clipNeedsRender(*unreadable, 320, 180));
  expected.push_back(unreadable);

  openPage(ExportProcessRender, "");
  // Four clips are expected: no movie, narrower, lower and unreadable. No job has been finished,
  // so the page asks for them all up front rather than one after another.
  EXPECT_EQ(render->rendered, expected) << "the main track's, in order; the overlay's scene is drawn live";
  // The jobs would otherwise stay queued, so the page is cancelled before the fixture is torn
  // down.
  page->pressedCancel();
  harness->advance(1);
}

// --- Tables.

TEST(ProcessPageTables, OutputNamesStayOneFileInTheirFolder) {
  struct Case {
    const char* given;
    const char* expected;
  } cases[] = {{"Holiday.mp4", "Holiday.mp4"}, {"../../evil.rado", "....evil.rado"}, {"a/b.rado", "ab.rado"},
               {"..", "render.mp4"},           {"", "render.mp4"},                  {".hidden.rado", "hidden.rado"}};
  for (const auto& c : cases) {
    const std::string name = ExportProcessViewController::outputFileName(c.given, "render.mp4");
    // A name that has no slash, is not ".." and is not empty names one entry inside the folder it
    // is joined to. The second argument above offers the name to use when the given one leaves
    // nothing usable.
    EXPECT_EQ(name.find('/'), std::string::npos) << c.given;
    EXPECT_NE(name, "..");
    EXPECT_FALSE(name.empty());
  }
}

TEST(ProcessPageTables, TheSixCompletionMessages) {
  // The type, the provider and the count of missing items choose the text. For a project a count
  // of 2 switches to the warning form; for a movie to "file" a count of 3 changes nothing, and a
  // sign-in has no message at all.
  struct Case {
    int type;
    const char* provider;
    int missing;
    std::string expected;
  } cases[] = {
      {ExportProcessShareProject, "file", 0, L("EXPORT_SUCCESSMESSAGE")},
      {ExportProcessShareProject, "file", 2, Foundation::FormatLocalised(L("EXPORT_SUCCESSMISSING"), 2)},
      {ExportProcessShareProject, "Box", 0, Foundation::FormatLocalised(L("UPLOADCOMPLETE_PROJECT_TO"), L("Box"))},
      {ExportProcessShareProject, "Box", 2,
       Foundation::FormatLocalised(L("UPLOADCOMPLETE_WARN_PROJECT_TO"), L("Box"), 2)},
      {ExportProcessShareMovie, "file", 3, L("CAMERAROLLCOMPLETE")},
      {ExportProcessShareMovie, "Youtube", 0, Foundation::FormatLocalised(L("UPLOADCOMPLETE_TO"), L("Youtube"))},
      {ExportProcessLogin, "Youtube", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExportProcessViewController::completionMessage(c.type, c.provider, c.missing), c.expected)
        << c.type << " " << c.provider << " " << c.missing;
  }
  // The rows above build their expectation with the same formatting as the page, so a text that
  // lost its number would still match; this checks that the count really appears.
  EXPECT_NE(Foundation::FormatLocalised(L("UPLOADCOMPLETE_WARN_PROJECT_TO"), L("Box"), 2).find("2"), std::string::npos);
}

TEST_F(ProcessPageTest, SharesWithoutARecoveryTextGetOneUnlessCode101) {
  // The rows cover three rules: a share without advice gets the standard text, code 101 gets none,
  // and a text that came with the error is kept. Renders, imports and sign-ins get nothing added.
  struct Case {
    int type;
    int64_t code;
    std::string recovery;
    std::string expected;
  } cases[] = {
      {ExportProcessShareMovie, 500, "", L("SHARE_RECOVER")},
      {ExportProcessShareProject, 2, "", L("SHARE_RECOVER")},
      {ExportProcessShareMovie, 101, "", ""},
      {ExportProcessShareMovie, 500, "Try later", "Try later"},
      {ExportProcessRender, 500, "", ""},
      {ExportProcessImportProject, 5, "", ""},
      {ExportProcessImportMedia, 5, "", ""},
      {ExportProcessLogin, 500, "", ""},
  };
  auto s = script("Brannoway");
  s->auth = WEAuthTypeLogin;
  s->type = WEProviderTypePortal;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.code));
    recorder->calls.clear();
    openPage(ExportProcessLogin, "Brannoway");  // waits at the user-name form
    // The page idles at the sign-in form, so changing its type here tries that type's ending
    // without running any of its stages.
    page->setProcessType(c.type);
    auto error = std::make_shared<ExportError>();
    error->domain = "WebEngine";
    error->code = c.code;
    error->userInfo[Net::kLocalizedDescriptionKey] = std::string("It failed");
    // The key is set only when the row has a text, so an empty string in the table means an error
    // without any recovery entry.
    if (!c.recovery.empty()) error->userInfo[Net::kLocalizedRecoverySuggestionKey] = c.recovery;
    page->finishProcess(error);
    harness->advance(1);
    auto overlay = shownOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->recoveryLabel()->text(), c.expected);
    // The error is on screen, but the delegate must hear nothing until the user presses OK.
    EXPECT_TRUE(recorder->calls.empty());
    overlay->pressedOk();
    harness->advance(1);
    EXPECT_EQ(recorder->calls, Calls{"complete WebEngine " + std::to_string(c.code)});
  }
}

}  // namespace
}  // namespace ExportTest
