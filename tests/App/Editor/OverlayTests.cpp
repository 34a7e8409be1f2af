// The editor's overlays and flows on a real project: the precision trimmer's and the mixer's
// slides, the voice-over and its filler, the render from the needs-render button, the ends of
// export runs, the missing-media check, the rating minute and the tear-down.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "App/Editor/EditorFactories.h"
#include "App/Export/ExportProcessViewController.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/PopupHelpService.h"
#include "App/Shell/SceneRegistry.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Foundation/DeviceReports.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Foundation/Format.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIWindow.h"
#include "tests/App/Editor/EditorFixture.h"
#include "tests/App/Editor/OverlayDoubles.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Support/ScriptedLibraryAccess.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/TestDeployment.h"
#include "tests/Support/TestHome.h"

namespace EditorTest {
namespace {

using UI::Rect;
using Help = Shell::PopupHelpService;

// The render page without its run: the test ends it through the delegate.
class QuietProcessPage : public Export::ExportProcessViewController {
 public:
  // Neither override calls the base, so nothing the base starts on appearing is started, and the
  // render stays open until a test calls exportImportCompleteWithError.
  void viewWillAppear(bool) override {}
  void viewDidAppear(bool) override {}
};

// Looks at the direct subviews of each window and returns the first alert that is visible, or
// null. An alert that is still in a window but already hidden doesn't count, so a test can ask
// again after dismissing one.
std::shared_ptr<UI::UIAlertView> ShownAlert() {
  for (const auto& window : UI::UIApplication::shared().windows())
    for (const auto& view : window ? window->subviews() : std::vector<std::shared_ptr<UI::UIView>>())
      if (auto alert = std::dynamic_pointer_cast<UI::UIAlertView>(view); alert && alert->isVisible()) return alert;
  return nullptr;
}

// Clip rows in the project's database, as another reader sees them.
// The first column of the query's first row, as another reader of the project sees it; -1 when
// it cannot be read.
int64_t StoredValue(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  int64_t value = -1;
  // A second, read-only connection sees what has been committed to the file, not what the timeline
  // holds in memory. Read-only also means that a wrong path fails and gives -1 instead of creating
  // an empty database.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
      value = sqlite3_column_int64(statement, 0);
    // Finalizing a null statement does nothing, so this also holds when the prepare failed.
    sqlite3_finalize(statement);
  }
  // SQLite usually hands out a connection even when the open fails, so it is closed on both paths;
  // closing null does nothing.
  sqlite3_close(db);
  return value;
}

// An unreadable database gives -1 here, not 0, so a caller has to check its first count before
// comparing later ones with it.
int StoredClipRows(const std::string& path) { return int(StoredValue(path, "SELECT COUNT(*) FROM Clips")); }

// The tablet fixture with a scripted library in place of the usual one. Cases change blankLibrary
// after construction and the editor sees it, because both hold the same object.
class Overlays : public EditorFixture {
 public:
  explicit Overlays(const UI::ScreenProfile& profile = TabletProfile(false)) : EditorFixture(profile) {
    blankLibrary->assets = 1;
    globals().setLibraryForTesting(blankLibrary);
  }
  // The forced answer about the speaker is held outside the fixture and would reach the next test
  // if it weren't taken back here.
  ~Overlays() override { Foundation::SetAudioOutputIsBuiltInSpeakerForTesting(std::nullopt); }
  Help& help() { return *globals().helpManager(); }
  // Counts the recorded posts of one type since the recorder was last cleared; each comparison
  // adds 0 or 1.
  int Posts(int type) {
    int n = 0;
    for (const auto& post : recorder->posts) n += post.type == type;
    return n;
  }
  // The library with the bundle's blank filler when a case puts it in, and a device change when
  // a case says so.
  std::shared_ptr<AppTest::ScriptedLibraryAccess> blankLibrary = std::make_shared<AppTest::ScriptedLibraryAccess>();
};

TEST_F(Overlays, ThePrecisionTrimmerSlidesDownOverTheCompositionAreaAndBackUp) {
  OpenEditor();
  auto clip = AddClip(3);
  globals().setSelectedClip(clip, nullptr, false);
  SetTime(1);
  // Selecting the clip and moving the time may post updates of their own. They are dropped here so
  // that the refresh counted below belongs to the trimmer.
  recorder->posts.clear();
  const auto time = globals().currentTime();
  editor->showPrecisionTrimmerForCurrentLocation();
  auto trimmer = editor->precisionTrimController();
  ASSERT_TRUE(trimmer);
  const double W = editor->view()->bounds().size.width, h = editor->compFrame().size.height;
  // Touches are off from the call until the slide ends, while the flag, the help label and the
  // help conditions change at once. The checks before Advance look at that in-between state.
  EXPECT_FALSE(editor->view()->isUserInteractionEnabled());
  EXPECT_TRUE(globals().isPrecisionEditor);
  EXPECT_EQ(editor->storylineController()->view()->accessibilityLabel(), "#trim-more");
  EXPECT_TRUE(help().conditions() & Help::kConditionPrecisionTrimmer);
  EXPECT_FALSE(help().conditions() & Help::kConditionEditor);
  editor->showPrecisionTrimmerForCurrentLocation();
  EXPECT_EQ(editor->precisionTrimController(), trimmer) << "opening twice does nothing";
  // Long enough for the slide to finish, after which the trimmer covers the composition area
  // exactly and touches are back.
  Advance(0.45);
  EXPECT_EQ(trimmer->view()->frame(), Rect(0, 0, W, h));
  EXPECT_TRUE(editor->view()->isUserInteractionEnabled());
  EXPECT_FALSE(globals().selectedClip()) << "deselected";
  // One refresh, although the trimmer was asked for twice. The assertion also guards the read of
  // posts[0] below.
  ASSERT_EQ(Posts(Shell::KivUpdateTypeRefresh), 1);
  EXPECT_EQ(recorder->posts[0].time, time.value) << "at the unchanged current time";

  // Closing mirrors opening: the state goes back at once, but the view and its controller stay
  // attached until the slide is over.
  editor->hidePrecisionTrimmer();
  EXPECT_FALSE(globals().isPrecisionEditor);
  EXPECT_EQ(editor->storylineController()->view()->accessibilityLabel(), "#edit-more");
  EXPECT_TRUE(help().conditions() & Help::kConditionEditor);
  EXPECT_FALSE(help().conditions() & Help::kConditionPrecisionTrimmer);
  EXPECT_FALSE(editor->view()->isUserInteractionEnabled());
  // The frame already reads as the end of the slide while the slide is still running.
  EXPECT_EQ(trimmer->view()->frame(), Rect(0, -h, W, h)) << "slid up by its own height";
  Advance(0.45);
  EXPECT_FALSE(trimmer->view()->superview());
  EXPECT_FALSE(trimmer->parentViewController());
  EXPECT_TRUE(editor->view()->isUserInteractionEnabled());
  editor->hidePrecisionTrimmer();  // closed: nothing
}

// On a phone the call has to leave no trace: if the flag were set without a trimmer, the editor
// would be in precision mode with nothing to close.
TEST(OverlaysOnAPhone, ThePrecisionTrimmerDoesNotOpenOnASmallScreen) {
  ProfileFixture f(PhoneProfile(false));
  f.OpenEditor();
  f.editor->showPrecisionTrimmerForCurrentLocation();
  EXPECT_FALSE(f.editor->precisionTrimController());
  EXPECT_FALSE(f.globals().isPrecisionEditor);
}

TEST_F(Overlays, OneMixerSlidesInFromTheLeftAndOutAgain) {
  OpenEditor();
  editor->hideAudioMixer();  // closed: nothing
  editor->showAudioMixer();
  auto mixer = editor->audioMixer();
  ASSERT_TRUE(mixer);
  editor->showAudioMixer();
  // The second call comes while the first slide is still running and must not build another mixer.
  EXPECT_EQ(editor->audioMixer(), mixer) << "one mixer";
  const double H = editor->view()->bounds().size.height;
  EXPECT_FALSE(editor->view()->isUserInteractionEnabled()) << "no touches during the slide";
  Advance(0.45);
  EXPECT_TRUE(editor->view()->isUserInteractionEnabled());
  // The mixer is 310 wide and 308 high with a gap of 2 at the left and at the bottom: its top is
  // at H - 310, so its lower edge is at H - 2.
  EXPECT_EQ(mixer->view()->frame(), Rect(2, H - 310, 310, 308));
  // A layout pass sets frames anew, so it has to arrive at the same place as the slide did.
  editor->viewWillLayoutSubviews();
  EXPECT_EQ(mixer->view()->frame(), Rect(2, H - 310, 310, 308)) << "kept there by the layout";
  editor->hideAudioMixer();
  // A second hide during the slide must neither move the mixer elsewhere nor stop its removal.
  editor->hideAudioMixer();
  // Moved left by its full width of 310, which puts its right edge at 0, just outside the editor.
  EXPECT_EQ(mixer->view()->frame(), Rect(-310, H - 310, 310, 308));
  Advance(0.45);
  EXPECT_FALSE(editor->audioMixer());
  EXPECT_FALSE(mixer->view()->superview());
  EXPECT_TRUE(editor->view()->isUserInteractionEnabled());
}

// builtInSpeaker decides whether the project's sound plays during the voice-over; blankInLibrary
// decides whether there is an asset to make the filler from.
struct VoiceCase {
  const char* name;
  bool builtInSpeaker;
  bool blankInLibrary;
};

class VoiceOver : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(VoiceOver, TheFillerIsTheScreensOwnNeverStoredAndGoneAtTheEnd) {
  // The parameterized suite doesn't derive from Overlays, so the fixture is made as a local
  // object. TestBody is pure virtual in gtest and needs a body for that. gtest runs no SetUp or
  // TearDown on this object; its constructor and destructor do the work.
  struct F : Overlays {
    void TestBody() override {}
  } f;
  const auto& c = GetParam();
  Foundation::SetAudioOutputIsBuiltInSpeakerForTesting(c.builtInSpeaker);
  f.OpenEditor();
  if (c.blankInLibrary) {
    // The editor finds the asset by its title, so the key in titled has to be the same name.
    auto blank = MakeAsset(LibraryModel::atVideo, "file:///bundle/BlankVideo.mov", 7200);
    blank->SetTitle("BlankVideo.mov");
    f.blankLibrary->titled["BlankVideo.mov"] = blank;
  }
  auto mine = f.AddClip(3);
  auto timeline = f.globals().timeline();
  // Rows, undo count and length are taken with the user's clip in and before the voice-over
  // starts; the checks below compare with them. At least one row proves that the database could be
  // read and that the clip was stored.
  const int rows = StoredClipRows(timeline->GetPath());
  ASSERT_GE(rows, 1);
  const int undos = timeline->GetUndoCount();
  const int64_t ownLength = timeline->GetDuration().value;
  // Drops the posts made by AddClip, so that the one insert counted below comes from the
  // voice-over.
  f.recorder->posts.clear();
  f.editor->doVoiceover();
  f.Settle();
  auto overlay = std::dynamic_pointer_cast<VoiceOverDouble>(f.editor->voiceoverController());
  ASSERT_TRUE(overlay) << "the scene registered for the voice-over";
  EXPECT_TRUE(f.globals().isVoiceoverVisible);
  EXPECT_EQ(f.globals().playAudioDuringVoiceover, !c.builtInSpeaker);
  EXPECT_EQ(f.editor->view()->tintAdjustmentMode(), UI::UIViewTintAdjustmentMode::Dimmed);
  EXPECT_EQ(f.player().playerMode(), Editor::PlayerModeTimeline);
  // The anchors: the centres of story tracks 1 to 3 in the editor's coordinates.
  const double top = f.editor->storylineController()->view()->frame().origin.y;
  // Track rects are relative to the story area, so its top in the editor is added and the sum
  // rounded down. A track at y = 40 with height 61, in a story area at 500, gives 40 + 30.5 + 500
  // = 570.5 and so the anchor 570.
  std::vector<int> anchors;
  for (int t = 1; t <= 3; ++t) {
    const auto r = f.editor->storylineController()->getTrackRect(t);
    anchors.push_back(int(std::floor(r.origin.y + r.size.height * 0.5 + top)));
  }
  EXPECT_EQ(overlay->anchors(), anchors);
  auto track = f.Track();
  // The insert is posted with or without a filler; without one it carries no clip.
  ASSERT_EQ(f.Posts(Shell::KivUpdateTypeInsert), 1);
  if (c.blankInLibrary) {
    ASSERT_EQ(track->GetClipCount(), 2);
    EXPECT_EQ(f.editor->voiceoverFiller(), track->GetClip(1));
    // The filler uses the whole blank asset: 7200 seconds at 600 units a second are 4320000.
    EXPECT_EQ(track->GetClip(1)->GetDuration().value, 4320000);
    EXPECT_EQ(f.recorder->posts[0].clip, track->GetClip(1));
  } else {
    EXPECT_EQ(track->GetClipCount(), 1) << "no filler without the blank asset";
    EXPECT_FALSE(f.recorder->posts[0].clip);
  }
  EXPECT_EQ(StoredClipRows(timeline->GetPath()), rows) << "the filler is never written to the project";
  // An undo step for the filler would let the user undo or redo a clip that isn't part of the
  // project.
  EXPECT_EQ(timeline->GetUndoCount(), undos);

  // An edit while the filler is in stores the project's row, with the project's own length.
  timeline->SetNotes("said over the pictures");
  // The edit makes the timeline write its row while the track in memory is longer by the filler.
  // The stored length still has to be the one measured before the voice-over.
  EXPECT_EQ(StoredValue(timeline->GetPath(), "SELECT durationValue FROM Timeline"), ownLength)
      << "what a kill now leaves on disk is the project's own length";

  f.recorder->posts.clear();
  f.editor->finishVoiceover();
  f.Advance(0.5);
  // The filler is out of the track by now, so the length in memory and the stored one have to
  // agree again.
  EXPECT_EQ(StoredValue(timeline->GetPath(), "SELECT durationValue FROM Timeline"), timeline->GetDuration().value)
      << "the stored length is the project's own, without the filler";
  EXPECT_FALSE(f.globals().isVoiceoverVisible);
  EXPECT_FALSE(f.editor->voiceoverController());
  EXPECT_EQ(f.editor->view()->tintAdjustmentMode(), UI::UIViewTintAdjustmentMode::Normal);
  ASSERT_EQ(track->GetClipCount(), 1) << "the user's own last clip stays, whatever its length";
  EXPECT_EQ(track->GetClip(0), mine);
  // Like the insert, the remove is posted once in each case, also when there was no filler to take
  // out.
  ASSERT_EQ(f.Posts(Shell::KivUpdateTypeRemove), 1);
  EXPECT_EQ(StoredClipRows(timeline->GetPath()), rows);
  EXPECT_EQ(timeline->GetUndoCount(), undos);
}

// The first two cases differ in the speaker alone, the first and the third in the blank asset
// alone. The names become parts of test names, where gtest takes letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Routes, VoiceOver,
                         ::testing::Values(VoiceCase{"HeadphonesWithFiller", false, true},
                                           VoiceCase{"SpeakerWithFiller", true, true},
                                           VoiceCase{"NoBlankAsset", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Overlays, LeavingDuringAVoiceOverTakesTheFillerOutAndEndsInOrder) {
  OpenEditor();
  blankLibrary->titled["BlankVideo.mov"] = MakeAsset(LibraryModel::atVideo, "file:///bundle/BlankVideo.mov", 7200);
  AddClip(2);
  // The mixer is opened as well, so that leaving has two overlays to clear away and not just the
  // voice-over.
  editor->showAudioMixer();
  Advance(0.45);
  editor->doVoiceover();
  Settle();
  ASSERT_EQ(Track()->GetClipCount(), 2);
  // Weak pointers, so that the test can see at the end whether the controllers were really freed
  // without keeping them alive itself.
  std::weak_ptr<UI::UIViewController> story = editor->storylineController();
  std::weak_ptr<UI::UIViewController> album = editor->albumController();
  std::weak_ptr<UI::UIViewController> comp = editor->compositionController();
  // Leaving takes two steps in this order. The checks up to the next Settle hold right after them,
  // with no turn of the run loop in between.
  editor->prepareToDisappear();
  editor->prepareToRemove();
  EXPECT_FALSE(editor->ratingTimerForTesting());
  EXPECT_EQ(Track()->GetClipCount(), 1) << "the filler never stays in the project";
  EXPECT_FALSE(globals().isVoiceoverVisible);
  EXPECT_FALSE(editor->compositionController());
  EXPECT_FALSE(editor->storylineController());
  EXPECT_FALSE(editor->albumController());
  EXPECT_FALSE(editor->audioMixer());
  // The voice-over's controller is let go through the run loop, so it is checked only after this.
  Settle();
  EXPECT_FALSE(editor->voiceoverController()) << "dismissed without animation";
  EXPECT_TRUE(editor->view()->subviews().empty());
  // The editor goes first, then the fixture's pointer to the story controller, which this->
  // reaches past the local of the same name. What is still alive after Settle is held by something
  // else, such as a closure or a cycle.
  editor.reset();
  this->story.reset();  // the fixture's own hold
  Settle();
  EXPECT_TRUE(comp.expired());
  EXPECT_TRUE(story.expired());
  EXPECT_TRUE(album.expired());
}

TEST_F(Overlays, TheRenderRecordFollowsThePreviewResolution) {
  OpenEditor();
  struct Case {
    const char* setting;
    int width, height;
  };
  // The setting names the width, and the height follows at 16:9: 1280 * 9 / 16 = 720, 960 gives
  // 540 and 640 gives 360. The other fields are the same in each pass, apart from the time step
  // and scale, which come from the globals.
  for (const Case& c : {Case{"1280", 1280, 720}, Case{"960", 960, 540}, Case{"640", 640, 360}}) {
    globals().setSetting("kivPreviewResolution", std::string(c.setting));
    const auto s = Editor::EditorController::renderOutputSettings();
    EXPECT_EQ(s.resolutionSettings.pixelWidth, c.width);
    EXPECT_EQ(s.resolutionSettings.pixelHeight, c.height);
    EXPECT_EQ(s.compressionSettings.compressionType, 0);
    EXPECT_EQ(s.compressionSettings.fileType, 1);
    EXPECT_EQ(s.compressionSettings.h264ProfileType, 10);
    EXPECT_EQ(s.compressionSettings.bitRateMultiplier, 10);
    EXPECT_EQ(s.compressionSettings.keyInterval, 10);
    EXPECT_EQ(s.audioSettings.audioSampleRate, 0);
    EXPECT_EQ(s.timeStep, globals().timeStep());
    EXPECT_EQ(s.timeScale, globals().timeScale());
  }
}

TEST_F(Overlays, ARenderOpensTheProcessPageOnceAndItsEndInTheBackgroundFinishesOnComingBack) {
  // Registered before the render asks for its page, so that the quiet page is the one that opens.
  Shell::SceneRegistry::registerScene("ExportImport", "export-process-page",
                                      [] { return std::make_shared<QuietProcessPage>(); });
  OpenEditor();
  AddClip(2);
  globals().setSetting("kivPreviewResolution", std::string("1280"));
  editor->doRender();
  // The page is looked for after the run loop has had its turns.
  Settle();
  auto page = std::dynamic_pointer_cast<Export::ExportProcessViewController>(editor->processViewController());
  ASSERT_TRUE(page);
  EXPECT_TRUE(globals().isRendering);
  EXPECT_EQ(page->processType(), Export::ExportProcessRender);
  EXPECT_EQ(page->providerName(), "");
  EXPECT_EQ(page->delegate(), std::static_pointer_cast<Shell::ExportImportDelegate>(editor));
  EXPECT_EQ(page->outputSettings().resolutionSettings.pixelHeight, 720);
  EXPECT_EQ(player().playerMode(), Editor::PlayerModeNone) << "render mode";
  editor->doRender();
  EXPECT_EQ(editor->processViewController(), page) << "nothing while a render runs";

  // The end arrives in the background: only the flag is cleared.
  UI::UIApplication::shared().finishLaunching();
  UI::UIApplication::shared().setHostMinimized(true);
  // An assertion, because in the foreground the end would run all its steps at once and the checks
  // below would test something else.
  ASSERT_EQ(UI::UIApplication::shared().applicationState(), UI::UIApplicationState::Background);
  recorder->posts.clear();
  // Both arguments are empty: the run ended without an error.
  editor->exportImportCompleteWithError(nullptr, std::nullopt);
  Settle();
  EXPECT_FALSE(globals().isRendering);
  // The page is still held, no refresh is posted and the player stays out of timeline mode; these
  // steps wait for the return to the foreground.
  EXPECT_EQ(editor->processViewController(), page);
  EXPECT_EQ(Posts(Shell::KivUpdateTypeRefresh), 0);
  EXPECT_EQ(player().playerMode(), Editor::PlayerModeNone);
  // Coming back runs the skipped steps.
  UI::UIApplication::shared().setHostMinimized(false);
  Settle();
  EXPECT_FALSE(editor->processViewController());
  EXPECT_EQ(Posts(Shell::KivUpdateTypeRefresh), 1);
  EXPECT_EQ(player().playerMode(), Editor::PlayerModeTimeline);
  // The editor no longer holds the page, so the test takes it down through its own pointer.
  Shell::KivStyle::dismissOverlayViewController(page, false);
}

TEST_F(Overlays, WithoutAProcessPageTheRenderUndoesItsFlagAndRenderMode) {
  // The scene exists but makes no controller, so the render gets as far as asking for its page and
  // then has to put back the flag and the player mode. Otherwise later renders would be refused as
  // already running.
  Shell::SceneRegistry::registerScene("ExportImport", "export-process-page", [] { return nullptr; });
  OpenEditor();
  AddClip(2);
  editor->doRender();
  Settle();
  EXPECT_FALSE(globals().isRendering);
  EXPECT_FALSE(editor->processViewController());
  EXPECT_EQ(player().playerMode(), Editor::PlayerModeTimeline);
}

TEST_F(Overlays, TheMissingMediaAlertNamesTheRebuildAfterADeviceChange) {
  OpenEditor();
  EXPECT_TRUE(editor->checkProject());
  EXPECT_FALSE(ShownAlert()) << "nothing missing, nothing shown";
  auto clip = AddClip(2);
  clip->GetMedia(0)->SetMissing(true);
  // Both messages are checked on the same clip, so the difference can come from the library's
  // device change alone.
  for (bool changed : {false, true}) {
    blankLibrary->deviceChanged = changed;
    EXPECT_FALSE(editor->checkProject());
    Settle();
    auto alert = ShownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), Foundation::LocalizedString("MISSING_MEDIA_HEADER"));
    EXPECT_EQ(alert->message(), globals().localizedWithModel(changed ? "MISSING_MEDIA_IN_PROJECT_REBUILD"
                                                                     : "MISSING_MEDIA_IN_PROJECT"));
    EXPECT_EQ(alert->numberOfButtons(), 1);
    // Dismissed in each pass; an alert left up would be found again by ShownAlert in the next one.
    alert->dismissWithClickedButtonIndex(0, false);
    Settle();
  }
  EXPECT_TRUE(globals().timeline()) << "the project stays open";
}

// Media whose file is there but cannot be read (a photo or a movie cut short) are told as damaged,
// by their file's name; media whose file is gone are missing, as before, and told after them.
TEST_F(Overlays, AFileThatIsThereButCannotBeReadIsToldAsDamagedByName) {
  OpenEditor();
  const std::filesystem::path folder = TestSupport::MakeTempFolder("damaged media");
  // A plain grey picture of 64 by 48 with four bytes a pixel, so a row is 64 * 4 = 256 bytes.
  std::vector<uint8_t> pixels(64 * 48 * 4, 0x80);
  const auto jpeg = Graphics::EncodeJPEG(Graphics::Image::FromPixels(64, 48, pixels.data(), 64 * 4), 0.9);
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return PI_Paths_FileURLForPath((folder / name).string());
  };
  const std::string photo(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
  // The first third of the bytes: the file exists and begins as a JPEG, but the picture in it
  // isn't complete.
  const std::string cutPhoto = write("beach.jpg", photo.substr(0, photo.size() / 3));
  const std::string cutMovie = write("surf.mov", "\0\0\0\x14" "ftypqt  \0\0\0\0qt  ");
  // This path is never written to, so its URL leads to no file.
  const std::string gone = PI_Paths_FileURLForPath((folder / "gone.jpg").string());
  const std::string wholePhoto = write("whole.jpg", photo);
  struct Medium {
    LibraryModel::AssetType type;
    std::string url;
  };
  // One damaged name takes the singular text and several take the MANY text, in curly quotes and
  // joined by commas. A file used by two clips is named once. Missing media alone get the missing
  // header; next to damaged media they add a sentence at the end.
  const struct {
    const char* name;
    std::vector<Medium> media;
    const char* header;
    std::string message;
  } cases[] = {
      {"a cut-short photo", {{LibraryModel::atPhoto, cutPhoto}}, "DAMAGED_MEDIA_HEADER",
       Foundation::FormatLocalised(Foundation::LocalizedString("DAMAGED_MEDIA_IN_PROJECT"), "\u201Cbeach.jpg\u201D")},
      {"the same photo twice and a movie that cannot be read",
       {{LibraryModel::atPhoto, cutPhoto}, {LibraryModel::atPhoto, cutPhoto}, {LibraryModel::atVideo, cutMovie}},
       "DAMAGED_MEDIA_HEADER",
       Foundation::FormatLocalised(Foundation::LocalizedString("DAMAGED_MEDIA_IN_PROJECT_MANY"),
                                   "\u201Cbeach.jpg\u201D, \u201Csurf.mov\u201D")},
      {"a damaged photo and one that is gone", {{LibraryModel::atPhoto, cutPhoto}, {LibraryModel::atPhoto, gone}},
       "DAMAGED_MEDIA_HEADER",
       Foundation::FormatLocalised(Foundation::LocalizedString("DAMAGED_MEDIA_IN_PROJECT"), "\u201Cbeach.jpg\u201D") +
           " " + globals().localizedWithModel("MISSING_MEDIA_ALSO")},
      {"a photo that is gone", {{LibraryModel::atPhoto, gone}}, "MISSING_MEDIA_HEADER",
       globals().localizedWithModel("MISSING_MEDIA_IN_PROJECT")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one project, so each begins by emptying the track; otherwise media of the
    // case before would be named too.
    auto track = Track();
    while (track->GetClipCount() > 0) track->RemoveClip(track->GetClip(0));
    for (const Medium& medium : c.media) {
      auto asset = MakeAsset(medium.type, medium.url, 2);
      library->AddAsset(asset);
      auto clip = track->CreateClipWithDuration(asset, Time::FromSeconds(TimelineModel::Timecode(globals().timeCode()), 2));
      ASSERT_TRUE(clip && track->InsertClip(clip, nullptr));
      // Damaged and gone media carry the same mark, so the check has to look at the files
      // themselves to tell them apart.
      clip->GetMedia(0)->SetMissing(true);  // as the open found them
    }
    // A photo that reads well is never named, missing or not.
    auto whole = track->CreateClipWithDuration(MakeAsset(LibraryModel::atPhoto, wholePhoto, 2),
                                               Time::FromSeconds(TimelineModel::Timecode(globals().timeCode()), 2));
    ASSERT_TRUE(whole && track->InsertClip(whole, nullptr));
    EXPECT_FALSE(editor->checkProject());
    Settle();
    auto alert = ShownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), Foundation::LocalizedString(c.header));
    EXPECT_EQ(alert->message(), c.message);
    alert->dismissWithClickedButtonIndex(0, false);
    Settle();
    // Settle would bring up a second alert if the check had queued one, for instance one for the
    // damaged and one for the missing media.
    EXPECT_FALSE(ShownAlert()) << "told once";
  }
}

TEST_F(Overlays, TheRatingMinuteRunsOnTheVirtualClockWhileTheEditorIsOnScreen) {
  OpenEditor();
  auto timer = editor->ratingTimerForTesting();
  ASSERT_TRUE(timer);
  const double due = timer->FireDate();
  // The timer started while the editor was opening, which may have taken some virtual time, hence
  // the tolerance of a second.
  EXPECT_NEAR(due - harness->now(), 60, 1.0);
  EXPECT_TRUE(timer->IsValid());
  EXPECT_DOUBLE_EQ(timer->Interval(), 60);
  EXPECT_TRUE(timer->Repeats());
  // Help comes up one turn after the editor appeared.
  help().setHelpVisible(false);
  editor->viewDidAppear(false);
  EXPECT_FALSE(help().helpVisible());
  Dispatch::RunLoop::Main().RunUntilIdle();
  // Compared with the user's setting rather than with true, because help stays hidden when the
  // setting is off.
  EXPECT_EQ(help().helpVisible(), Foundation::UserDefaults::Standard().GetBool("showPopupHelp"));
  // Each minute on screen counts down the rating prompt (offered where its page is configured).
  TestSupport::UseDeployment(R"({"app": {"reviewURLTablet": "https://store.example/review"}})");
  auto& defaults = Foundation::UserDefaults::Standard();
  defaults.SetBool("kivAskForRating5", true);
  defaults.SetInteger("kivMinutesToRating5", 3);
  // Half a second over the minute gets past the first firing without reaching the second: 3
  // becomes 2, and the next 60 seconds make it 1.
  harness->advance(60.5);
  EXPECT_EQ(defaults.GetInteger("kivMinutesToRating5"), 2);
  harness->advance(60);
  EXPECT_EQ(defaults.GetInteger("kivMinutesToRating5"), 1);
  // Help goes when the editor is about to leave, the timer when it has left.
  editor->viewWillDisappear(false);
  EXPECT_FALSE(help().helpVisible());
  editor->viewDidDisappear(false);
  EXPECT_FALSE(editor->ratingTimerForTesting());
  EXPECT_FALSE(timer->IsValid());
  // Two more minutes would have brought two more firings had the timer still been running.
  harness->advance(120);
  EXPECT_EQ(defaults.GetInteger("kivMinutesToRating5"), 1) << "not off screen";
}

}  // namespace
}  // namespace EditorTest

namespace EditorTest {
namespace {

TEST_F(Overlays, GoldenTheEditorDimmedUnderTheVoiceOver) {
  OpenEditor();
  AddClip(3);
  AddClip(2, LibraryModel::atVideo);
  editor->doVoiceover();
  // Lets the overlay come up and the dimming finish, so that the picture isn't taken halfway. The
  // library has no blank asset here, so the story area shows the two clips and no filler.
  Advance(0.6);
  EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(), TARNWICK_EDITOR_GOLDEN_DIR "/voiceover-dimmed.png"));
  // Ends the voice-over and its animation before the fixture is torn down.
  editor->finishVoiceover();
  Advance(0.6);
}

}  // namespace
}  // namespace EditorTest
