// The editor's test fixture.
#include "tests/App/Editor/EditorFixture.h"

#include "tests/App/Editor/OverlayDoubles.h"

#include "App/Album/AlbumController.h"

#include "App/Editor/EditorFactories.h"
#include "App/Shell/ScreenPresenters.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIWindow.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/App/Support/SettlePlayer.h"
#include "tests/App/Support/ShellReset.h"

namespace EditorTest {

UI::ScreenProfile PhoneProfile(bool portrait, double longSide) {
  UI::ScreenProfile profile = UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Phone, portrait);
  profile.size = portrait ? UI::Size{320, longSide} : UI::Size{longSide, 320};
  return profile;
}

UI::ScreenProfile TabletProfile(bool portrait) {
  return UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, portrait);
}

void PostRecorder::observeUpdateTimeline(const void* sender) {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  posts.push_back({globals.updateType(), sender, globals.updateClip(), globals.currentTime().value});
}

std::vector<int> PostRecorder::Types() const {
  std::vector<int> types;
  for (const auto& post : posts) types.push_back(post.type);
  return types;
}

EditorFixture::EditorFixture(const UI::ScreenProfile& profile) {
  AppTest::ResetShell();
  Editor::ResetEditorFactoriesForTesting();
  harness = std::make_unique<UI::TestHarness>(profile);
  // The app's hooks (the asset library for the model's reads, the editor's pictures) and an
  // empty library of this case's own, so undo and redo find their clips' assets.
  Wiring::RegisterStartHooks();
  Wiring::RegisterScenes();
  // The editor is tested against doubles of its neighbours, whatever the app wires, and the
  // real album.
  Editor::ResetEditorFactoriesForTesting();
  Shell::SetExportChooserPresenter({});
  Editor::SetAlbumControllerFactory([] { return std::make_shared<Album::AlbumController>(); });
  UseOverlayDoubles();
  UseToolDoubles();
  library = LibraryModel::AssetLibrary::Shared();
  library->CloseLibrary();
  EXPECT_TRUE(library->OpenLibrary(true));
  globals().setRenderModelForTesting(renderModel);
  checks->assets = 1;
  globals().setLibraryForTesting(checks);
  Editor::SetPlaybackEntries(entries.Entries());
  Editor::SetStorylineControllerFactory([this] {
    story = std::make_shared<RecordingStory>();
    return story;
  });
  // Bubbles would cover the editor; the cases that want them turn them on.
  Foundation::UserDefaults::Standard().SetBool("showPopupHelp", false);
}

EditorFixture::~EditorFixture() {
  // No rating prompt comes up while the case ends: the editor is off screen from here.
  if (editor) {
    editor->prepareToDisappear();
    editor->viewDidDisappear(false);
  }
  Settle();
  AppTest::DismissAlerts();
  editor.reset();
  story.reset();
  harness.reset();
  Dispatch::RunLoop::Main().RunUntilIdle();
  AppTest::DismissAlerts();
  Editor::SetPlaybackEntries(std::nullopt);
  Editor::ResetEditorFactoriesForTesting();
  AppTest::ResetShell();
  delegate.reset();
  library->CloseLibrary();
}

void EditorFixture::OpenEditor(int timecodeMode) {
  delegate = std::make_shared<Shell::KivAppDelegate>(std::make_shared<AppTest::NoLibrary>());
  delegate->setWindow(harness->window());
  globals().createControllers(*delegate);
  globals().switchToProjects();
  harness->runUntilIdle();
  auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline("Story", TimelineModel::Timecode(timecodeMode));
  ASSERT_TRUE(timeline);
  globals().setTimeline(timeline);
  globals().switchToEditor();
  editor = std::dynamic_pointer_cast<Editor::EditorController>(globals().editor());
  ASSERT_TRUE(editor);
  Advance(0.6);
  globals().addObserver(recorder, Shell::KivObserveUpdateTimeline);
}

void EditorFixture::Settle() {
  for (int round = 0; round < 50; ++round) {
    Dispatch::RunLoop::Main().RunUntilIdle();
    harness->runUntilIdle();
    // An item handed over is checked on the player's own thread.
    if (editor && editor->composition() && player().playerState() == Editor::PlayerStateWaitingForItem) {
      ASSERT_TRUE(AppTest::PumpUntil([&] { return player().playerState() != Editor::PlayerStateWaitingForItem; }));
      continue;
    }
    if (entries.Pending() == 0) break;
    // Every composition or media item the player asks for is ready at once.
    const auto& timeline = globals().timeline();
    const double seconds = timeline ? std::max(1.0, Time::ToSeconds(timeline->GetDuration())) : 1.0;
    entries.Complete(BlankItem(seconds));
  }
  if (editor && editor->composition()) {
    auto& p = player();
    AppTest::SettlePlayer(p);
    // A media seek composes its picture on the player's own thread and completes on the main
    // queue, in real time: the time it moves to is shown only then, however far the virtual
    // clock has gone meanwhile.
    ASSERT_TRUE(AppTest::PumpUntil([&] { return !p.isSeeking() && p.followSeekCount() == p.followSeekStartCount(); }));
    AppTest::SettlePlayer(p);
  }
  harness->runUntilIdle();
}

void EditorFixture::Advance(double seconds) {
  const double step = 1.0 / 60;
  for (double done = 0; done < seconds - 1e-9; done += step) {
    harness->advance(step);
    Settle();
  }
}

std::shared_ptr<LibraryModel::Asset> EditorFixture::Asset(LibraryModel::AssetType type, double seconds) {
  int& counter = assetCount;
  const char* extension = type == LibraryModel::atPhoto ? ".jpg" : type == LibraryModel::atAudio ? ".m4a" : ".mov";
  auto asset = MakeAsset(type, "file:///media/item" + std::to_string(++counter) + extension, seconds);
  asset->SetTitle("item " + std::to_string(counter));
  EXPECT_TRUE(library->AddAsset(asset));
  return asset;
}

Shell::TrackPtr EditorFixture::Track(TimelineModel::TrackType type, int index) {
  return globals().timeline()->GetTrackOfType(type, index);
}

Shell::ClipPtr EditorFixture::AddClip(double seconds, LibraryModel::AssetType type, TimelineModel::TrackType trackType,
                                      int trackIndex) {
  auto& g = globals();
  auto track = Track(trackType, trackIndex);
  EXPECT_TRUE(track);
  if (!track) return nullptr;
  const auto mode = TimelineModel::Timecode(g.timeCode());
  auto clip = track->CreateClipWithDuration(Asset(type, seconds), Time::FromSeconds(mode, seconds));
  const bool inserted = trackType == TimelineModel::ttPrimaryVideo ? track->InsertClip(clip, nullptr)
                                                                   : track->InsertClipAtTime(clip, track->GetDuration());
  EXPECT_TRUE(inserted);
  g.timeline()->SetDuration(std::max(g.timeline()->GetDuration(), track->GetDuration()));
  g.timeline()->IncrementChangeCount();
  g.postUpdateTimeline(nullptr, Shell::KivUpdateTypeInsert, track, clip, g.currentTime());
  Settle();
  return clip;
}

void EditorFixture::SetTime(double seconds) {
  globals().setCurrentTime(Time::FromSeconds(TimelineModel::Timecode(globals().timeCode()), seconds), nullptr);
  Settle();
}

void EditorFixture::Preview(const std::shared_ptr<LibraryModel::IAsset>& asset) {
  globals().setSelectedAsset(asset);
  editor->switchToSourcePlayer();
  Settle();
  Advance(0.1);
}

}  // namespace EditorTest
