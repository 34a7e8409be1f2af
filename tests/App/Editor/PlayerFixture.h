// The preview player under test: a headless screen on virtual time, a fresh globals object with a
// recording render-model player, playback entries that answer when a test says, and a delegate
// that writes down every callback.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Editor/PlaybackEntries.h"
#include "App/Editor/PlayerController.h"
#include "App/Shell/KivGlobals.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Host/UI/TestHarness.h"
#include "tests/App/Support/MediaDoubles.h"
#include "tests/App/Support/FakeRenderModel.h"

namespace EditorTest {

using TimelineModel::Time;

using AppTest::BlankItem;
using AppTest::FailingItem;
using AppTest::MakeAsset;

class FakeEntries {
 public:
  struct Request {
    std::string kind;  // "composition", "single", "blank"
    std::shared_ptr<TimelineModel::ITimeline> timeline;
    Time start, duration;
    bool mute = false;
    std::shared_ptr<TimelineModel::IMedia> media;
    int timecode = -1;
    PI_PlaybackCompletion completion;
  };
  std::vector<Request> requests;
  std::vector<std::shared_ptr<AV::PlayerItem>> released;
  std::vector<std::string> urls;
  std::function<std::shared_ptr<AV::PlayerItem>(const std::string&)> itemForURL = [](const std::string&) {
    return BlankItem(2);
  };
  Graphics::Image photo;  // what picture loads answer
  std::vector<std::shared_ptr<TimelineModel::IMedia>> imageLoads;

  Editor::PlaybackEntries Entries();
  size_t Count(const std::string& kind) const;
  // Answers the oldest unanswered request (of the kind, when given) with the item.
  void Complete(std::shared_ptr<AV::PlayerItem> item, const std::string& kind = "");
  size_t Pending() const;

 private:
  size_t answered_ = 0;
  std::vector<bool> done_;
};

class RecordingDelegate : public Editor::PlayerControllerDelegate {
 public:
  std::vector<std::string> calls;
  // As the composition area does: the globals object's playing flag follows state 1.
  bool followPlaying = true;
  void playerUpdateMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
  void playerUpdateViewType(int type) override { calls.push_back("view " + std::to_string(type)); }
  void playerUpdateState(int state) override;
  void playerUpdateTime(Time time) override { calls.push_back("time " + std::to_string(time.value)); }
  void playerUpdateTransformOverlay() override { calls.push_back("overlay"); }
  // The calls without the time reports.
  std::vector<std::string> WithoutTimes() const;
  void Clear() { calls.clear(); }
};

// Hears the current time (with who moved it) and the seeks the globals object completes.
class TimeListener : public Shell::KivObserverProtocol {
 public:
  std::vector<int64_t> times, seeks;
  std::vector<const void*> senders;
  void observeCurrentTime(const void* sender) override;
  void observeSeekComplete(const void*) override;
};

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest();
  ~PlayerTest() override;

  Shell::KivGlobals& globals() { return Shell::KivGlobals::sharedGlobals(); }
  AppTest::FakeRenderPlayer& render() { return *renderModel->player; }
  // A controller with its view loaded at 320 x 180 and laid out, not on screen yet.
  std::shared_ptr<Editor::PlayerController> MakeController(bool primary = true);
  // The controller's view comes on screen (it registers and shows the timeline) or goes.
  void Appear();
  void Disappear();
  // The main queue and the controller's queue until both are idle, and the window's update.
  void Settle();
  // Until the item handed over is ready or has failed.
  void WaitForItem();
  // Virtual time on in steps of `step` seconds, settling after each.
  void Advance(double seconds, double step = 1.0 / 120);
  // Until the requested seek has completed.
  void WaitForSeek();
  // Until the follow seek has completed (or gone with its item), then its 0.05 s to finishSeek.
  void WaitForFollowSeek();

  // A photo clip of that length appended to the primary track (a saved change).
  Shell::ClipPtr AddClip(double seconds, LibraryModel::AssetType type = LibraryModel::atPhoto);
  // A saved edit of the timeline, posted with an update type.
  void Edit(int updateType, bool changes = true);
  // The timeline shown on a ready item of that length (the rebuild answered).
  void ShowTimeline(double seconds);
  // A primary player on screen showing a timeline of one clip of that length, its first follow
  // seek done, the render-model player's calls and the delegate's log cleared.
  void TimelineOf(double seconds);
  // The listener hears the current time and the completed seeks from now on.
  void Listen();
  // Where the media player stands.
  double MediaSeconds() const { return controller->mediaPlayer()->CurrentTime().Seconds(); }

  std::unique_ptr<UI::TestHarness> harness;
  std::shared_ptr<AppTest::FakeRenderModel> renderModel = std::make_shared<AppTest::FakeRenderModel>();
  FakeEntries entries;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<Editor::PlayerController> controller;
  std::shared_ptr<TimeListener> listener = std::make_shared<TimeListener>();
};

}  // namespace EditorTest
