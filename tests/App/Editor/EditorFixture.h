// The editor under test: a headless screen of a chosen profile, a fresh globals object with a
// recording render-model player and playback entries answered with blank items, the app's
// scenes, and a new project open in the real editor with doubles of its tools as its neighbours.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/Editor/CompositionController.h"
#include "App/Editor/EditorController.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Host/UI/TestHarness.h"
#include "tests/App/Editor/PlayerFixture.h"
#include "tests/App/Editor/StoryDouble.h"
#include "tests/App/Editor/ToolDoubles.h"
#include "tests/App/Support/FakeRenderModel.h"
#include "tests/App/Support/MediaDoubles.h"
#include "tests/App/Support/ScriptedLibraryAccess.h"

namespace EditorTest {

UI::ScreenProfile PhoneProfile(bool portrait, double longSide = 568);
UI::ScreenProfile TabletProfile(bool portrait);

// The timeline posts as they are delivered: type, sender, clip and new time.
class PostRecorder : public Shell::KivObserverProtocol {
 public:
  struct Post {
    int type;
    const void* sender;
    Shell::ClipPtr clip;
    int64_t time;
  };
  std::vector<Post> posts;
  void observeUpdateTimeline(const void* sender) override;
  std::vector<int> Types() const;
};

// The story double with its calls written down.
class RecordingStory : public StoryDouble {
 public:
  std::vector<std::string> calls;
  void dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture) override {
    calls.push_back("drag");
  }
};

class EditorFixture : public ::testing::Test {
 public:
  explicit EditorFixture(const UI::ScreenProfile& profile = TabletProfile(false));
  ~EditorFixture() override;
  Shell::KivGlobals& globals() { return Shell::KivGlobals::sharedGlobals(); }

  // A new project of the timecode mode open in the editor, which is then on screen and shows the
  // timeline.
  void OpenEditor(int timecodeMode = 3);
  // The main queue, the window, and the player's item requests answered, until all are idle.
  void Settle();
  void Advance(double seconds);
  // A clip of that kind and length appended to the track (a photo on the primary video track by
  // default), outside any undo unit.
  Shell::ClipPtr AddClip(double seconds, LibraryModel::AssetType type = LibraryModel::atPhoto,
                         TimelineModel::TrackType track = TimelineModel::ttPrimaryVideo, int trackIndex = 0);
  std::shared_ptr<LibraryModel::Asset> Asset(LibraryModel::AssetType type, double seconds);
  Shell::TrackPtr Track(TimelineModel::TrackType type = TimelineModel::ttPrimaryVideo, int index = 0);
  void SetTime(double seconds);
  // The album asset previewed in the player.
  void Preview(const std::shared_ptr<LibraryModel::IAsset>& asset);

  Editor::CompositionController& comp() { return *editor->composition(); }
  Editor::PlayerController& player() { return *editor->composition()->primaryPlayer(); }
  std::shared_ptr<UI::UIControl> Control(const std::string& name) { return comp().controlNamed(name); }

  std::unique_ptr<UI::TestHarness> harness;
  std::shared_ptr<AppTest::FakeRenderModel> renderModel = std::make_shared<AppTest::FakeRenderModel>();
  FakeEntries entries;
  std::shared_ptr<Shell::KivAppDelegate> delegate;
  std::shared_ptr<Editor::EditorController> editor;
  std::shared_ptr<RecordingStory> story;
  std::shared_ptr<PostRecorder> recorder = std::make_shared<PostRecorder>();
  std::shared_ptr<LibraryModel::AssetLibrary> library;
  int assetCount = 0;
  // The globals object's library checks, recorded; no enumeration runs.
  std::shared_ptr<AppTest::ScriptedLibraryAccess> checks = std::make_shared<AppTest::ScriptedLibraryAccess>();
};

// The fixture for one case of a table of screens.
struct ProfileFixture : EditorFixture {
  explicit ProfileFixture(const UI::ScreenProfile& profile) : EditorFixture(profile) {}
  void TestBody() override {}
};

}  // namespace EditorTest
