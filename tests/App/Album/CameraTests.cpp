// The album's camera with a camera switched on for tests: capture modes, the audio session, saves
// into a temporary photo library in both photo paths (the library's own camera-roll run from 8,
// the media library's add before), cancel, refused access and saves that write nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "App/Shell/RootViewController.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Host/AV/AudioRecorder.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/Context.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Album/AlbumFixture.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/FullDisk.h"
#include "tests/Support/TestHome.h"

namespace AlbumTest {
namespace {

namespace fs = std::filesystem;
using Album::AlbumPosition;

// Drives the album's camera from the record button to the selected capture, with a picker whose
// result each case supplies by hand. A case opens the camera, calls finishPicking or cancel, and
// then looks at the files in the photo folder, at globals().addedAsset, which marks a capture
// still awaited, and at the selected asset. Time moves on the harness's virtual clock, so the
// album's poll advances only when a case pumps it. Runs of the library are either real or scripted
// through `enumerating`. The pictures are small, plainly filled images, enough to be saved as a
// photo.
UI::UIImage Snap() {
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{64, 48});
  context.SetFillColor(Graphics::Color{0.2, 0.6, 0.9, 1});
  context.FillRect(Graphics::Rect(0, 0, 64, 48));
  return context.MakeImage();
}

// Counts regular files at any depth, so folders that the photo library makes for itself do not
// disturb the number. The folder must exist, or the iterator throws.
size_t FilesBelow(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) ++count;
  return count;
}

class CameraAlbum : public AlbumFixture {
 public:
  // A landscape tablet. The version reaches the device profile through the base class, which is
  // how CameraBefore8 gets the other photo path.
  explicit CameraAlbum(const std::string& version = "8.0") : AlbumFixture(ScreenClass{false, false}, version) {
    // Switched on before any case calls showAlbum, so the album is built with a camera present.
    // The base destructor switches it off again.
    UI::UIImagePickerController::setCameraAvailableForTesting(true);
    PI_Library_RegisterEnumeration(*library);
  }
  // The status is static and would leak into later cases; nullopt takes the override away.
  ~CameraAlbum() override { Photos::PhotoLibrary::SetAuthorizationStatusForTesting(std::nullopt); }

  // Answers null when the album declined to open the camera, which the refused-access case relies
  // on.
  std::shared_ptr<UI::UIImagePickerController> open() {
    album->showCamera();
    harness->runUntilIdle();
    return album->cameraUI();
  }
  // Polls on the virtual clock until the capture is selected; the library's run itself works on
  // the media queue, in real time.
  testing::AssertionResult pollUntilSelected() {
    // Both halves are needed: an asset can be selected while addedAsset still names a capture that
    // is awaited. Each step moves the virtual clock by a second, and the result is a failure if
    // the wait runs out.
    return AppTest::PumpUntil(
        *harness, [&] { return globals().selectedAsset() && globals().addedAsset.empty(); }, AppTest::kHungWaitSeconds,
        1.0);
  }
};

class CameraBefore8 : public CameraAlbum {
 public:
  CameraBefore8() : CameraAlbum("7.1") {}
};

struct ModeRow {
  int tab;
  UI::UIImagePickerControllerCameraCaptureMode mode;
};

class CaptureModes : public CameraAlbum, public ::testing::WithParamInterface<ModeRow> {};

// Tab 1 alone opens in photo mode; tabs 0, 2 and 5 open in video mode. Both media types stay on
// offer whichever mode comes first.
TEST_P(CaptureModes, PhotoOnThePhotoTabVideoElsewhere) {
  showAlbum(UI::Rect(0, 0, 1024, 420));
  ASSERT_TRUE(album->recButton());
  EXPECT_EQ(album->recButton()->superview(), album->categoryBar());
  EXPECT_EQ(album->recButton()->accessibilityLabel(), "album-record");
  // Goes to the row's tab, category 0 and no group; settle() ends the page transition before the
  // button is tapped.
  album->changeAlbumTabIndex(GetParam().tab, 0, std::nullopt);
  settle();
  ASSERT_TRUE(harness->tapAccessibilityLabel("album-record"));
  harness->runUntilIdle();
  auto picker = album->cameraUI();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->cameraCaptureMode(), GetParam().mode);
  EXPECT_EQ(picker->sourceType(), UI::UIImagePickerControllerSourceType::Camera);
  EXPECT_EQ(picker->mediaTypes(), (std::vector<std::string>{UI::kUTTypeImage, UI::kUTTypeMovie}));
  EXPECT_EQ(picker->videoMaximumDuration(), 7200);
  EXPECT_EQ(picker->videoQuality(), UI::UIImagePickerControllerQualityType::High);
  EXPECT_TRUE(globals().isCameraVisible);
  EXPECT_EQ(globals().rootViewController()->presentedViewController(), picker);
  // The session is in recording mode while the camera is up; the cancel case checks that it
  // returns to playback.
  EXPECT_EQ(AV::AudioSession::Shared().Category(), "AVAudioSessionCategoryRecord");
  EXPECT_EQ(AV::AudioSession::Shared().Mode(), "AVAudioSessionModeVideoRecording");
  EXPECT_EQ(globals().usage().tracked().back(), "Album /capture");
}

INSTANTIATE_TEST_SUITE_P(Album, CaptureModes,
                         ::testing::Values(ModeRow{0, UI::UIImagePickerControllerCameraCaptureMode::Video},
                                           ModeRow{1, UI::UIImagePickerControllerCameraCaptureMode::Photo},
                                           ModeRow{2, UI::UIImagePickerControllerCameraCaptureMode::Video},
                                           ModeRow{5, UI::UIImagePickerControllerCameraCaptureMode::Video}));

// Cancel must undo everything that opening did: the visible flag, the presented picker, the audio
// session and the album's touch handling. It must also leave neither a file nor an awaited
// capture.
TEST_F(CameraAlbum, CancelClosesTheCameraAndPlaybackAudioComesBack) {
  showAlbum(UI::Rect(0, 0, 1024, 420));
  auto picker = open();
  ASSERT_TRUE(picker);
  picker->cancel();
  harness->runUntilIdle();
  EXPECT_FALSE(globals().isCameraVisible);
  EXPECT_FALSE(album->cameraUI());
  EXPECT_FALSE(globals().rootViewController()->presentedViewController());
  EXPECT_EQ(AV::AudioSession::Shared().Category(), "AVAudioSessionCategoryPlayback");
  EXPECT_EQ(AV::AudioSession::Shared().Mode(), "AVAudioSessionModeMoviePlayback");
  EXPECT_TRUE(album->view()->isUserInteractionEnabled());
  EXPECT_EQ(FilesBelow(photoFolder), 0u);
  EXPECT_EQ(globals().addedAsset, "");
}

TEST_F(CameraAlbum, RefusedPhotoAccessOpensNoCamera) {
  showAlbum(UI::Rect(0, 0, 1024, 420));
  // Refused only after the album is up, so the refusal is met by showCamera itself.
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(Photos::AuthorizationStatus::Denied);
  EXPECT_FALSE(open());
  EXPECT_FALSE(globals().isCameraVisible);
  // Compared with the localized text of the key, so the check does not depend on the language in
  // use.
  EXPECT_EQ(dismissAlerts(), std::vector<std::string>{Foundation::LocalizedString("NOACCESS")});
}

TEST_F(CameraAlbum, PhotoFrom8IsSavedAndSelectedAfterTheCameraRollRun) {
  showAlbum(UI::Rect(0, 0, 1024, 420));
  album->changeAlbumTabIndex(1, 0, std::nullopt);
  settle();
  auto picker = open();
  ASSERT_TRUE(picker);
  UI::UIImagePickerMediaInfo info;
  info.mediaType = UI::kUTTypeImage;
  info.originalImage = Snap();
  picker->finishPicking(info);
  EXPECT_EQ(FilesBelow(photoFolder), 1u) << "the photo lands in the photo library";
  // The new item's own URL is not used yet; this fixed marker stands for the newest item until a
  // library run has found it. It is checked before the run loop turns, while the save is still
  // pending.
  EXPECT_EQ(globals().addedAsset, "last-asset://latest");
  harness->runUntilIdle();
  EXPECT_FALSE(album->cameraUI());
  ASSERT_TRUE(pollUntilSelected());
  settle();
  auto items = photos->FetchAssets();
  ASSERT_EQ(items.size(), 1u);
  // The photo library chooses the identifier, so the expected URL can only be built from what it
  // holds after the save.
  EXPECT_EQ(globals().selectedAsset()->GetURL(), "photoid:///" + items[0].localIdentifier);
  EXPECT_EQ(album->position().tab, 1);
  EXPECT_EQ(album->position().category, 2);
  // The album moves to the group that the capture itself names, and the page there is scrolled to
  // its end once.
  EXPECT_EQ(album->position().group, globals().selectedAsset()->GetValueForKey("Album"));
  EXPECT_EQ(page()->scrolledToBottom, 1);
}

TEST_F(CameraAlbum, MovieFrom8IsSavedAndSelected) {
  showAlbum(UI::Rect(0, 0, 1024, 420));
  // The source movie lies in a folder of its own, so the single file counted in photoFolder below
  // is the saved one.
  const std::string movie = TestSupport::MakeTempFolder("album-capture") + "/capture.mov";
  MediaFixtures::ClipRecipe recipe;
  recipe.fileType = AV::FileType::QuickTimeMovie;
  recipe.frameCount = 10;
  ASSERT_TRUE(MediaFixtures::WriteClip(movie, recipe));
  auto picker = open();
  ASSERT_TRUE(picker);
  UI::UIImagePickerMediaInfo info;
  info.mediaType = UI::kUTTypeMovie;
  info.mediaURL = PI_Paths_FileURLForPath(movie);
  picker->finishPicking(info);
  EXPECT_EQ(FilesBelow(photoFolder), 1u);
  ASSERT_TRUE(pollUntilSelected());
  settle();
  EXPECT_EQ(globals().selectedAsset()->GetAssetType(), LibraryModel::atVideo);
  EXPECT_EQ(album->position().tab, 0);
  EXPECT_EQ(album->position().category, 2);
}

// The roll may have been read before the save, so a run already under way proves nothing about the
// capture. The script plays this through: the first run ends, a second is forced, and only an item
// present when that one ends is selected. The creation times 100 and 200 make the second item the
// newest.
TEST_F(CameraAlbum, ARunAlreadyUnderWayIsFollowedByAnotherBeforeTheNewestCounts) {
  showAlbum(UI::Rect(0, 0, 1024, 420));
  addAsset("photoid:///older", LibraryModel::atPhoto, "older", {{"Album", "Old"}}, 100);
  // Setting the value also scripts ForceEnumeration, so no real run reads the folder and the case
  // alone decides when a run ends.
  library->enumerating = true;  // a run that began before the save
  auto picker = open();
  UI::UIImagePickerMediaInfo info;
  info.mediaType = UI::kUTTypeImage;
  info.originalImage = Snap();
  picker->finishPicking(info);
  // The save must not start a second run on top of the first.
  EXPECT_EQ(library->calls["ForceEnumeration"], 0);
  harness->advance(1.0);
  library->enumerating = false;  // that run ends
  // The first second is for the poll to see the run over, the next to show that it still has not
  // settled for "older".
  harness->advance(1.0);
  harness->advance(1.0);
  EXPECT_FALSE(globals().selectedAsset()) << "the older item is not taken for the capture";
  EXPECT_EQ(library->calls["ForceEnumeration"], 1) << "another run reads the roll";
  // The forced run set this through the script; it stays true until the case ends the run below.
  EXPECT_TRUE(*library->enumerating);
  addAsset("photoid:///newer", LibraryModel::atPhoto, "newer", {{"Album", "Camera Roll"}}, 200);
  library->enumerating = false;
  harness->advance(1.0);
  harness->advance(1.0);
  ASSERT_TRUE(globals().selectedAsset());
  EXPECT_EQ(globals().selectedAsset()->GetURL(), "photoid:///newer");
}

// Below 8 the saved photo is added to the media library directly, so it is selected without any
// forced run. Its group is the name stored under "cameraRollName", which the asset also carries as
// "CameraRoll".
TEST_F(CameraBefore8, PhotoIsAddedToTheLibraryThenSelected) {
  showAlbum(UI::Rect(0, 0, 1024, 420));
  auto picker = open();
  ASSERT_TRUE(picker);
  UI::UIImagePickerMediaInfo info;
  info.mediaType = UI::kUTTypeImage;
  info.originalImage = Snap();
  info.editedImage = Snap();
  picker->finishPicking(info);
  EXPECT_EQ(FilesBelow(photoFolder), 1u);
  EXPECT_EQ(library->calls["ForceEnumeration"], 0) << "no camera-roll run before 8";
  ASSERT_TRUE(pollUntilSelected());
  settle();
  auto items = photos->FetchAssets();
  ASSERT_EQ(items.size(), 1u);
  const std::string url = "photoid:///" + items[0].localIdentifier;
  EXPECT_EQ(globals().selectedAsset()->GetURL(), url);
  const std::string roll = Foundation::UserDefaults::Standard().GetString("cameraRollName");
  EXPECT_EQ(globals().selectedAsset()->GetValueForKey("CameraRoll"), roll);
  EXPECT_EQ(album->position(), (AlbumPosition{1, 2, roll}));
}

// A photo that finds no room is told with the cause, naming the folder, and nothing of it is left.
TEST_F(CameraAlbum, APhotoOnAFullDiskIsToldWithTheCause) {
  // The checks run in a child process, so their failures reach this one only through the number
  // returned: 0 when all held, 1 otherwise.
  const int result = TestSupport::RunOnFullDisk(photoFolder, [&] {
    showAlbum(UI::Rect(0, 0, 1024, 420));
    auto picker = open();
    // An ASSERT cannot be used here, since it returns no value from a lambda that must answer an
    // int.
    if (!picker) return 1;
    UI::UIImagePickerMediaInfo info;
    info.mediaType = UI::kUTTypeImage;
    info.originalImage = Snap();
    picker->finishPicking(info);
    harness->runUntilIdle();
    std::vector<std::string> messages;
    EXPECT_EQ(dismissAlerts(&messages), std::vector<std::string>{Foundation::LocalizedString("ERROR")});
    // The message is the localized sentence, a space, and the cause built for ENOSPC and this
    // folder; comparing whole lists also shows that there was just one alert.
    EXPECT_EQ(messages, std::vector<std::string>{Foundation::LocalizedString("CAPTURE_NOT_SAVED") + " " +
                                                 PI_Paths_WriteFailureCause(ENOSPC, photoFolder)});
    EXPECT_EQ(FilesBelow(photoFolder), 1u) << "only the disk's filler: nothing of the photo";
    EXPECT_EQ(globals().addedAsset, "");
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  // Asked before the result is compared, so a machine that cannot mount a small disk skips the
  // case instead of failing it.
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system of its own can be mounted here";
  EXPECT_EQ(result, 0) << "the child's checks failed";
}

struct FailedSaveRow {
  const char* name;
  bool movie;
};

// Two ways for a save to write nothing: a photo without a picture, and a movie whose file does not
// exist. Both must end alike, with one alert, the camera closed and no capture awaited.
class FailedSave : public CameraAlbum, public ::testing::WithParamInterface<FailedSaveRow> {};

TEST_P(FailedSave, ShowsAnErrorSetsNoAddedAssetAndClosesTheCamera) {
  showAlbum(UI::Rect(0, 0, 1024, 420));
  // A decoy: with this item in the library, a poll that took the newest asset without a successful
  // save would select it.
  addAsset("photoid:///someone-else", LibraryModel::atPhoto, "someone-else", {{"Album", "Other"}}, 100);
  // Scripted as idle, so the poll finds no run to wait for, and a forced run would be counted
  // without starting a real one.
  library->enumerating = false;
  auto picker = open();
  ASSERT_TRUE(picker);
  UI::UIImagePickerMediaInfo info;
  info.mediaType = GetParam().movie ? UI::kUTTypeMovie : UI::kUTTypeImage;
  // The "-missing" folder is not created here, so the URL leads to no file. The photo row leaves
  // originalImage unset instead.
  if (GetParam().movie) info.mediaURL = PI_Paths_FileURLForPath(photoFolder + "-missing/none.mov");
  picker->finishPicking(info);
  harness->runUntilIdle();
  EXPECT_EQ(dismissAlerts(), std::vector<std::string>{Foundation::LocalizedString("ERROR")});
  EXPECT_EQ(globals().addedAsset, "");
  EXPECT_FALSE(album->cameraUI());
  EXPECT_FALSE(globals().isCameraVisible);
  // Gives the poll time on the virtual clock to make a wrong choice before the selection is
  // checked.
  harness->advance(2.0);
  EXPECT_FALSE(globals().selectedAsset()) << "no other item stands in for the capture";
  EXPECT_EQ(library->calls["ForceEnumeration"], 0);
}

// The row names show up in the test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Album, FailedSave,
                         ::testing::Values(FailedSaveRow{"photo_without_picture", false},
                                           FailedSaveRow{"movie_without_file", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace AlbumTest
