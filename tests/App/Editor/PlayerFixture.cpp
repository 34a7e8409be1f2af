// The preview player's test fixture.
#include "tests/App/Editor/PlayerFixture.h"

#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UIScreen.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/App/Support/SettlePlayer.h"
#include "tests/App/Support/ShellReset.h"

namespace EditorTest {

// Drives one preview player by hand: requests for playback items are held until a test answers
// them, and time moves in small virtual steps. The lambdas from Entries store each composition,
// single or blank request with its completion, while URL items and pictures are answered on the
// spot. The fixture installs those lambdas before it makes a controller, and its wait helpers pump
// until the controller reports the wanted condition, then settle the queues and the window. The
// lambdas point back at this object, so they must be uninstalled before it goes.
Editor::PlaybackEntries FakeEntries::Entries() {
  Editor::PlaybackEntries e;
  e.createComposition = [this](const std::shared_ptr<TimelineModel::ITimeline>& timeline, Time start, Time duration,
                               bool mute, PI_PlaybackCompletion completion) {
    Request r;
    r.kind = "composition";
    r.timeline = timeline;
    r.start = start;
    r.duration = duration;
    r.mute = mute;
    r.completion = std::move(completion);
    requests.push_back(std::move(r));
    // Grows in step with requests, so that one index finds both the request and its answered flag;
    // Complete and Pending rely on this.
    done_.push_back(false);
  };
  e.createSingleMedia = [this](const std::shared_ptr<TimelineModel::IMedia>& media, PI_PlaybackCompletion completion,
                               int timecode) {
    Request r;
    r.kind = "single";
    r.media = media;
    r.timecode = timecode;
    r.completion = std::move(completion);
    requests.push_back(std::move(r));
    done_.push_back(false);
  };
  e.createBlank = [this](Time duration, PI_PlaybackCompletion completion, int timecode) {
    Request r;
    r.kind = "blank";
    r.duration = duration;
    r.timecode = timecode;
    r.completion = std::move(completion);
    requests.push_back(std::move(r));
    done_.push_back(false);
  };
  e.itemForURL = [this](const std::string& url) {
    urls.push_back(url);
    // The member is read at call time, so a test may replace it after the entries were installed.
    return itemForURL(url);
  };
  e.release = [this](const std::shared_ptr<AV::PlayerItem>& item) {
    if (item) released.push_back(item);
  };
  e.loadImage = [this](const std::shared_ptr<TimelineModel::IMedia>& media, PI_LoadImageCompletion completion) {
    imageLoads.push_back(media);
    // Answers inside the caller's own call, with the photo as it is at that moment, so a test sets
    // photo before it asks for a picture.
    completion(media, photo);
  };
  return e;
}

size_t FakeEntries::Count(const std::string& kind) const {
  size_t n = 0;
  for (const Request& r : requests) n += r.kind == kind;
  return n;
}

size_t FakeEntries::Pending() const {
  size_t n = 0;
  for (bool d : done_) n += !d;
  return n;
}

void FakeEntries::Complete(std::shared_ptr<AV::PlayerItem> item, const std::string& kind) {
  for (size_t i = 0; i < requests.size(); ++i) {
    // An empty kind matches all requests. With a composition already answered and a single and a
    // blank waiting, asking for "blank" answers the third and leaves the single pending.
    if (done_[i] || (!kind.empty() && requests[i].kind != kind)) continue;
    // Marked before the completion runs, so that a Complete called from inside it cannot pick the
    // same request again.
    done_[i] = true;
    requests[i].completion(std::move(item));
    return;
  }
  ADD_FAILURE() << "no request to answer";
}

void RecordingDelegate::playerUpdateState(int state) {
  calls.push_back("state " + std::to_string(state));
  if (followPlaying && Shell::KivGlobals::exists()) {
    Shell::KivGlobals::sharedGlobals().setIsPlaying(state == Editor::PlayerStatePlaying);
  }
}

std::vector<std::string> RecordingDelegate::WithoutTimes() const {
  std::vector<std::string> kept;
  for (const std::string& call : calls) {
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test: "time 0" goes, "state 3" stays.
    if (call.rfind("time ", 0) != 0) kept.push_back(call);
  }
  return kept;
}

void TimeListener::observeCurrentTime(const void* sender) {
  times.push_back(Shell::KivGlobals::sharedGlobals().currentTime().value);
  senders.push_back(sender);
}

void TimeListener::observeSeekComplete(const void*) {
  seeks.push_back(Shell::KivGlobals::sharedGlobals().seekCompleteTime().value);
}

PlayerTest::PlayerTest() {
  AppTest::ResetShell();
  harness = std::make_unique<UI::TestHarness>();
  globals().setRenderModelForTesting(renderModel);
  Editor::SetPlaybackEntries(entries.Entries());
}

PlayerTest::~PlayerTest() {
  if (controller) {
    if (controller->isViewLoaded()) controller->view()->removeFromSuperview();
    controller.reset();
  }
  // The controller is gone by now, but the fake entries are still installed, so work it left on
  // the main queue runs against them and not against the real builders.
  Dispatch::RunLoop::Main().RunUntilIdle();
  Editor::SetPlaybackEntries(std::nullopt);
  AppTest::ResetShell();
}

std::shared_ptr<Editor::PlayerController> PlayerTest::MakeController(bool primary) {
  auto made = std::make_shared<Editor::PlayerController>(delegate, primary);
  made->view()->setFrame(UI::Rect(0, 0, 320, 180));
  made->viewWillLayoutSubviews();
  // A non-primary controller is only returned. A test that wants Settle and the waits to work on
  // it has to store it in controller itself.
  if (primary) controller = made;
  return made;
}

void PlayerTest::Appear() {
  harness->window()->addSubview(controller->view());
  Settle();
}

void PlayerTest::Disappear() {
  controller->view()->removeFromSuperview();
  Settle();
}

void PlayerTest::Settle() {
  if (controller) {
    AppTest::SettlePlayer(*controller);
  } else {
    Dispatch::RunLoop::Main().RunUntilIdle();
  }
  harness->runUntilIdle();
}

void PlayerTest::WaitForItem() {
  // A ready item and a failed one both end the wait, so the caller checks which it was. If the
  // player is not waiting for an item, this returns at once. A timeout leaves this helper only;
  // the test goes on.
  ASSERT_TRUE(AppTest::PumpUntil([&] { return controller->playerState() != Editor::PlayerStateWaitingForItem; }));
  Settle();
}

void PlayerTest::Advance(double seconds, double step) {
  // The small tolerance absorbs the rounding of the summed steps: 1.2 s at 1/120 s is 144 steps,
  // not 145. A length that is no multiple of the step is overshot, as the last step is a full one.
  for (double done = 0; done < seconds - 1e-9; done += step) {
    harness->advance(step);
    Settle();
  }
}

void PlayerTest::WaitForSeek() {
  ASSERT_TRUE(AppTest::PumpUntil([&] { return !controller->isSeeking(); }));
  Settle();
}

void PlayerTest::WaitForFollowSeek() {
  // A new item ends the follow seek of the old one with it.
  ASSERT_TRUE(AppTest::PumpUntil([&] {
    return !controller->isObserveSeeking() || controller->followSeekCount() == controller->followSeekStartCount();
  }));
  // Pumping does not call the harness to move virtual time, so the closing delay has to be stepped
  // through here.
  Advance(0.05, 0.05);
}

Shell::ClipPtr PlayerTest::AddClip(double seconds, LibraryModel::AssetType type) {
  auto timeline = globals().timeline();
  auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  // Static, so the URLs stay distinct across all the tests of one process.
  static int counter = 0;
  auto asset = MakeAsset(type, "file:///clip" + std::to_string(++counter) + ".jpg", seconds);
  auto clip = track->CreateClipWithDuration(asset, Time::FromSeconds(TimelineModel::tc30, seconds));
  EXPECT_TRUE(track->InsertClip(clip, nullptr));
  timeline->SetDuration(track->GetDuration());
  timeline->IncrementChangeCount();
  return clip;
}

void PlayerTest::Edit(int updateType, bool changes) {
  // Raised before the post, so that whoever hears the update already finds the new count.
  if (changes) globals().timeline()->IncrementChangeCount();
  globals().postUpdateTimeline(nullptr, updateType, nullptr, nullptr, globals().currentTime());
}

void PlayerTest::ShowTimeline(double seconds) {
  if (!controller) MakeController();
  if (!controller->view()->window()) Appear();
  // Needs an unanswered composition request, so the timeline must hold a clip before the player
  // appears; otherwise Complete reports a failure.
  entries.Complete(BlankItem(seconds), "composition");
  Settle();
  WaitForItem();
}

void PlayerTest::TimelineOf(double seconds) {
  MakeController();
  AddClip(seconds);
  Appear();
  ShowTimeline(seconds);
  WaitForFollowSeek();
  render().ClearCalls();
  delegate->Clear();
}

void PlayerTest::Listen() {
  globals().addObserver(listener, Shell::KivObserveCurrentTime | Shell::KivObserveSeekComplete);
}

}  // namespace EditorTest
