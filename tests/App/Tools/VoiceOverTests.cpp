// The voice-over overlay on real projects, with a synthetic microphone, a double of the editor and
// a scripted player that answers the overlay's seeks, all on the virtual clock: the countdown with
// and without pre-roll, the track choice, the panel's placement, the outcomes of keep, cancel,
// retake and review in project and files, the take's file, the monitor's renewal, interruptions,
// failures and bad input, and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Editor/EditorFactories.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Tools/VoiceOverController.h"
#include "App/Tools/VoiceoverIndicatorView.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/AV/Asset.h"
#include "Host/AV/AssetTrack.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Graphics/ImageDifference.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UILabel.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Tools/ToolsFixture.h"
#include "tests/Support/FullDisk.h"

namespace ToolsTest {
namespace {

namespace fs = std::filesystem;
using Tools::VoiceOverController;
using TimelineModel::Time;

// The microphone: every source the recorders start, fed by hand.
struct Microphone {
  class Source final : public AV::AudioSampleSource {
   public:
    explicit Source(Microphone& mic) : mic_(mic) {}
    // The microphone holds raw pointers to its sources, so one that goes away must take itself off
    // the list.
    ~Source() override { Stop(); }
    // The rate and channel count asked for are ignored; speak makes its samples at 44100 a second.
    // A refused start is neither listed nor counted.
    bool Start(int, int, Deliver deliver, AV::Error* error) override {
      if (mic_.missing) {
        if (error) *error = AV::Error{AV::ErrorCode::NotReadable, "no sound input"};
        return false;
      }
      deliver_ = std::move(deliver);
      mic_.open.push_back(this);
      ++mic_.starts;
      return true;
    }
    // May run twice, once by the recorder and once from the destructor; the second call finds
    // nothing to remove.
    void Stop() override {
      deliver_ = nullptr;
      mic_.open.erase(std::remove(mic_.open.begin(), mic_.open.end(), this), mic_.open.end());
    }
    // Sound arrives in blocks of at most 1024 samples, as from a device: one second is 43 full
    // blocks and one of 68. The callback is tested before each block because a delivery may stop
    // the source.
    void Push(const std::vector<int16_t>& samples) {
      for (size_t at = 0; at < samples.size(); at += 1024)
        if (deliver_) deliver_(samples.data() + at, int(std::min<size_t>(1024, samples.size() - at)));
    }

   private:
    Microphone& mic_;
    Deliver deliver_;
  };

  // `seconds` of a 440 Hz tone at `amplitude` of full scale, to every open source.
  void speak(double seconds, double amplitude = 0.5) {
    std::vector<int16_t> samples(size_t(seconds * 44100));
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 440 * double(n++) / 44100)));
    // Goes over a copy, since a source that stops during a push removes itself from the open list.
    for (Source* source : std::vector<Source*>(open)) source->Push(samples);
  }

  bool missing = false;
  // Not owned; the recorders hold the sources.
  std::vector<Source*> open;
  // Counts successful starts and never goes down, so a renewed monitor shows as one more.
  int starts = 0;
  // The sample number runs on between calls, so the tone continues without a jump in its phase.
  int64_t n = 0;
};

class VoiceEditor : public FakeEditor {
 public:
  void startPlayback() override {
    ++plays;
    playing = true;
  }
  void pausePlayback() override {
    ++pauses;
    playing = false;
  }
  // Unlike the other calls, which are only noted, this one really undoes on the timeline, so tests
  // can see what an undo takes away.
  void performUndo() override {
    ++undos;
    const auto& timeline = Shell::KivGlobals::sharedGlobals().timeline();
    Time time;
    std::shared_ptr<TimelineModel::IClip> clip;
    if (timeline) timeline->Undo(time, clip);
  }
  void finishVoiceover() override { ++finishes; }
  void setVoiceoverStartTime(Time start, Time stop) override { range = {start, stop}; }
  void setVoiceoverFreeze(bool freeze) override { frozen = freeze; }

  int plays = 0, pauses = 0, undos = 0, finishes = 0;
  bool playing = false;
  bool frozen = false;
  std::pair<Time, Time> range;
};

// The preview player as far as the overlay sees it: a move of the playhead to another time is a
// seek that completes there; a move to where it stands performs none.
class ScriptedPlayer : public Shell::KivObserverProtocol {
 public:
  void observeCurrentTime(const void* sender) override {
    const Time now = Shell::KivGlobals::sharedGlobals().currentTime();
    // Moves sent with the playback token are playback and not seeks. A move to the same time gets
    // no answer here, so the overlay has to get past that case by waiting.
    if (sender != playback && now != standing && seeks) {
      targets.push_back(now);
      Shell::KivGlobals::sharedGlobals().postSeekComplete(now);
    }
    standing = now;
  }
  // Any unique address serves as the sender; step passes it to mark its moves.
  const void* playback = this;
  Time standing;
  bool seeks = true;
  std::vector<Time> targets;
};

class VoiceOverTest : public ToolsFixture {
 protected:
  VoiceOverTest() {
    // Must be in place before an overlay opens its first recorder. The lambda refers to the
    // fixture's microphone, so the destructor takes the factory away again.
    VoiceOverController::setSampleSourceFactoryForTesting(
        [this] { return std::make_unique<Microphone::Source>(mic); });
    globals().setEditorForTesting(voiceEditor);
    makeProject("Voice");
    // Two minutes of picture give the playhead room for every start time used below.
    addPhoto(120);
    globals().addObserver(player, Shell::KivObserveCurrentTime);
  }
  ~VoiceOverTest() override {
    // Taking the view away closes the recorders. The overlay is then released and the queue run
    // while the editor and the factory still exist, because pending work may call them.
    if (vo && vo->isViewLoaded()) vo->view()->removeFromSuperview();
    vo.reset();
    runUntilIdle();
    globals().setEditorForTesting(nullptr);
    VoiceOverController::setSampleSourceFactoryForTesting(nullptr);
  }

  // The overlay opened with the playhead at `ticks`, its enter animation done.
  void open(int64_t ticks, int32_t timescale = 600, double width = 1024) {
    // The overlay takes its start time from the playhead when it is made, so the playhead is
    // placed first.
    globals().setCurrentTime(Time(ticks, timescale), nullptr);
    runUntilIdle();
    vo = VoiceOverController::create();
    vo->view()->setFrame(UI::Rect(0, 0, width, 768));
    harness->show(vo->view());
    vo->setAnchors({300, 360, 420});
    // The microphone opens only when the enter animation has ended, somewhat over half a second
    // in.
    advance(0.56);
    // Placing the playhead above was itself noted as a seek; tests should see only the overlay's
    // own.
    player->targets.clear();
  }
  void tick(int n = 1) { advance(0.25 * n); }
  // The player moves the playhead one frame step.
  void step() {
    const Time now = globals().currentTime();
    // Sent with the playback token, so the scripted player does not take the step for a seek.
    globals().setCurrentTime(Time(now.value + globals().timeStep(), now.timescale), player->playback);
    runUntilIdle();
  }
  // From mode 1 without pre-roll: the countdown, then `seconds` of speech, then stop.
  void recordTake(double seconds) {
    vo->doRecord();
    runUntilIdle();
    // Twelve ticks of countdown; playback starts on the thirteenth.
    tick(13);
    // A failed ASSERT leaves only this helper and not the test that called it, so callers check
    // the mode or the file themselves where it matters.
    ASSERT_TRUE(voiceEditor->playing);
    // The take begins with the first movement of the playhead, not with the tick that starts
    // playback.
    step();
    ASSERT_EQ(vo->mode(), Tools::VoiceOverModeRecording);
    mic.speak(seconds);
    vo->doRecord();
    runUntilIdle();
    ASSERT_EQ(vo->mode(), Tools::VoiceOverModeRecordingStopped);
  }
  // From mode 1 without pre-roll: the countdown, then speech under way.
  void speakAfterTheCountdown() {
    vo->doRecord();
    runUntilIdle();
    tick(13);
    step();
    mic.speak(1.5, 0.3);
    // One tick more, so that the meter and the texts take up the sound just spoken.
    tick(1);
  }
  std::shared_ptr<TimelineModel::ITrack> audioTrack(int i) const {
    return timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, i);
  }
  // Counts clips on all background audio tracks, whoever put them there.
  int audioClips() const {
    int count = 0;
    for (int i = 0; i < timeline->GetTrackCountOfType(TimelineModel::ttBackgroundAudio); ++i)
      count += audioTrack(i)->GetClipCount();
    return count;
  }
  static std::string userAudio() { return PI_Paths_GetDocumentsPath() + "/UserAudio"; }

  // Declared before the overlay and so destroyed after it; sources still refer to it when they
  // stop.
  Microphone mic;
  std::shared_ptr<VoiceEditor> voiceEditor = std::make_shared<VoiceEditor>();
  std::shared_ptr<ScriptedPlayer> player = std::make_shared<ScriptedPlayer>();
  std::shared_ptr<VoiceOverController> vo;
};

// --- The countdown.

TEST_F(VoiceOverTest, WithoutPreRollTheCountdownRunsOnTheLevelTick) {
  // 1200 ticks are two seconds, too little for a pre-roll of 3.1 s.
  open(1200);
  EXPECT_FALSE(vo->canPreRoll());
  EXPECT_EQ(vo->mode(), Tools::VoiceOverModeReadyToRecord);
  vo->doRecord();
  runUntilIdle();
  EXPECT_EQ(vo->mode(), Tools::VoiceOverModeCountdown);
  EXPECT_TRUE(player->targets.empty()) << "no seek without pre-roll";
  struct Expect {
    int tick;
    const char* image;
    int plays;
  };
  // The 3 and the 2 stand for four ticks each, one second. The 1 lasts only three, since the
  // button's own picture is back on tick 12, one tick before playback starts.
  const Expect expected[] = {{1, "voiceoverCountdown3", 0}, {4, "voiceoverCountdown3", 0}, {5, "voiceoverCountdown2", 0},
                             {9, "voiceoverCountdown1", 0}, {11, "voiceoverCountdown1", 0}, {12, "voiceoverRecord", 0},
                             {13, "voiceoverRecord", 1}};
  int at = 0;
  for (const Expect& e : expected) {
    // The table holds absolute ticks, so only the difference to the last row is advanced.
    tick(e.tick - at);
    at = e.tick;
    EXPECT_EQ(vo->recordImageName(), e.image) << "tick " << e.tick;
    EXPECT_EQ(voiceEditor->plays, e.plays) << "tick " << e.tick;
    EXPECT_EQ(vo->mode(), Tools::VoiceOverModeCountdown);
    EXPECT_FALSE(vo->isCapturing());
  }
  // Capture waits for the playhead: after 13 ticks the overlay is still in its countdown, and this
  // one frame turns it into a recording.
  step();
  EXPECT_EQ(vo->mode(), Tools::VoiceOverModeRecording);
  EXPECT_TRUE(vo->isCapturing());
  EXPECT_FALSE(vo->recordingLabel()->isHidden());
  EXPECT_TRUE(vo->recordButton()->imageView()->isAnimating());
}

TEST_F(VoiceOverTest, WithPreRollTheCountdownFollowsThePlayhead) {
  open(1900);
  EXPECT_TRUE(vo->canPreRoll());
  vo->doRecord();
  runUntilIdle();
  // 3.1 s are 1860 ticks, and 1900 - 1860 = 40.
  ASSERT_EQ(player->targets, std::vector<Time>{Time(40, 600)});
  EXPECT_EQ(voiceEditor->plays, 1) << "playback starts once the seek reached the pre-roll";
  std::vector<std::pair<int64_t, std::string>> changes;
  std::string image = vo->recordImageName();
  // The limit of 2400 ends the loop if recording never begins.
  while (vo->mode() == Tools::VoiceOverModeCountdown && globals().currentTime().value < 2400) {
    step();
    // The list's elements are evaluated from left to right; the second one also stores the new
    // picture as the one to compare with next.
    if (vo->recordImageName() != image) changes.push_back({globals().currentTime().value, image = vo->recordImageName()});
  }
  // The take begins where the button goes back to its own picture.
  const std::vector<std::pair<int64_t, std::string>> expected = {{100, "voiceoverCountdown3"},
                                                                 {700, "voiceoverCountdown2"},
                                                                 {1300, "voiceoverCountdown1"},
                                                                 {1900, "voiceoverRecord"}};
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(vo->mode(), Tools::VoiceOverModeRecording);
  EXPECT_EQ(globals().currentTime().value, 1900) << "recording starts when less than a frame step remains";
}

// Whether two drawings of one view agree under the golden pictures' rule.
bool DrawnAlike(const Graphics::Image& a, const Graphics::Image& b) {
  // Empty or differently sized pictures are never alike, and the sizes are compared first so that
  // the pixel comparison gets two equal ones.
  return a && b && a.PixelWidth() == b.PixelWidth() && a.PixelHeight() == b.PixelHeight() &&
         Graphics::CompareImages(a, b, AppTest::kGoldenChannelTolerance).badPixels <= AppTest::kGoldenBadPixels;
}

// After a take, with pre-roll or without, the record button is drawn as it is before any
// countdown: it offers a new take, not a count.
TEST_F(VoiceOverTest, AfterATakeTheRecordButtonShowsItsOwnPictureWithPreRollOrWithout) {
  open(1200);
  tick(2);
  // The reference: the button before any countdown has touched it.
  const Graphics::Image ready = harness->snapshot(*vo->recordButton());
  recordTake(1);
  const Graphics::Image plain = harness->snapshot(*vo->recordButton());
  EXPECT_TRUE(DrawnAlike(plain, ready));
  vo->doRecord();  // a new take
  runUntilIdle();
  vo->doRecord();  // its countdown called off
  runUntilIdle();
  // Calling off the countdown brings the overlay back to mode 1, so the second half starts from a
  // settled state.
  ASSERT_EQ(vo->mode(), Tools::VoiceOverModeReadyToRecord);

  globals().setCurrentTime(Time(2400, 600), nullptr);
  runUntilIdle();
  vo.reset();
  // Four seconds in, there is room for a pre-roll starting at 2400 - 1860 = 540.
  open(2400);
  ASSERT_TRUE(vo->canPreRoll());
  vo->doRecord();
  runUntilIdle();
  while (vo->mode() == Tools::VoiceOverModeCountdown && globals().currentTime().value < 3000) step();
  ASSERT_EQ(vo->mode(), Tools::VoiceOverModeRecording);
  mic.speak(1);
  vo->doRecord();
  runUntilIdle();
  ASSERT_EQ(vo->mode(), Tools::VoiceOverModeRecordingStopped);
  EXPECT_EQ(vo->recordImageName(), "voiceoverRecord");
  EXPECT_TRUE(DrawnAlike(harness->snapshot(*vo->recordButton()), plain))
      << "the button after a take with pre-roll is drawn as after one without";
}

// Pre-roll is decided in seconds at every timescale; its target is 3.1 s before the start.
struct PreRollCase {
  const char* name;
  TimelineModel::Timecode mode;
  int64_t start;
  bool preRoll;
  // Not looked at when there is no pre-roll.
  int64_t target;
};

class VoiceOverPreRoll : public VoiceOverTest, public ::testing::WithParamInterface<PreRollCase> {};

TEST_P(VoiceOverPreRoll, IsDecidedInSeconds) {
  const PreRollCase& c = GetParam();
  // Replaces the constructor's project by one at the case's frame rate, which is why the photo is
  // added again. The case's name keeps the projects apart.
  makeProject(std::string("Pre ") + c.name, c.mode);
  addPhoto(120);
  const int32_t timescale = TimelineModel::Time::GetTimeScale(c.mode);
  open(c.start, timescale);
  EXPECT_EQ(vo->canPreRoll(), c.preRoll);
  vo->doRecord();
  runUntilIdle();
  if (c.preRoll) {
    // Only the pre-roll seeks and plays at once; without it playback must not start before the
    // countdown is over.
    EXPECT_EQ(player->targets, std::vector<Time>{Time(c.target, timescale)});
    EXPECT_EQ(voiceEditor->plays, 1);
  } else {
    EXPECT_TRUE(player->targets.empty());
    EXPECT_EQ(voiceEditor->plays, 0);
  }
}

// The border is just above 3.165 s. At 600 ticks a second 1899 is exactly that and is refused,
// while 1900 passes. At tc2997 3.1 s take 9290 ticks, so a raw 1900 is well under a second, and
// the border falls between 9485 and 9486.
INSTANTIATE_TEST_SUITE_P(
    Timescales, VoiceOverPreRoll,
    ::testing::Values(PreRollCase{"At1200", TimelineModel::tc30, 1200, false, 0},
                      PreRollCase{"At1899", TimelineModel::tc30, 1899, false, 0},
                      PreRollCase{"At1900", TimelineModel::tc30, 1900, true, 40},
                      PreRollCase{"NtscRaw1900", TimelineModel::tc2997, 1900, false, 0},
                      PreRollCase{"NtscJustOver", TimelineModel::tc2997, 9486, true, 9486 - 9290},
                      PreRollCase{"NtscJustUnder", TimelineModel::tc2997, 9485, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceOverTest, RecordDuringTheCountdownCancelsIt) {
  open(1900);
  vo->doRecord();
  runUntilIdle();
  // Puts the playhead at 60, one frame into the pre-roll, so the return to 1900 below is a real
  // seek.
  step();
  // Read before the cancel, since the path belongs to the take that is about to be dropped.
  const std::string take = vo->recordPath();
  vo->doRecord();
  runUntilIdle();
  EXPECT_EQ(vo->mode(), Tools::VoiceOverModeReadyToRecord);
  EXPECT_FALSE(voiceEditor->playing);
  EXPECT_EQ(globals().currentTime(), Time(1900, 600));
  EXPECT_FALSE(fs::exists(take));
  // A recorder without a file is the monitor, which only feeds the meter.
  EXPECT_TRUE(vo->audioIsNull()) << "the monitor runs again";
  EXPECT_TRUE(vo->isCapturing());
}

// --- The track and the panel.

struct TrackCase {
  const char* name;
  // Per audio track, the clip's start and length in seconds (length 0: no clip).
  std::array<std::pair<double, double>, 3> clips;
  int chosen;
};

class VoiceOverTrackChoice : public VoiceOverTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(VoiceOverTrackChoice, TakesTheTrackWithTheMostRoom) {
  const TrackCase& c = GetParam();
  // Twelve seconds of silence, longer than any clip cut from it in the cases.
  const auto sound = addAsset(writeFile("hum.wav", StoryTest::WaveBytes(std::vector<int16_t>(8000 * 12), 8000, 1)),
                              LibraryModel::atAudio);
  for (int i = 0; i < 3; ++i) {
    const auto [start, length] = c.clips[size_t(i)];
    if (length <= 0) continue;
    const auto clip = audioTrack(i)->CreateClipWithDuration(sound, Time(int64_t(length * 600), 600));
    ASSERT_TRUE(audioTrack(i)->InsertClipAtTime(clip, Time(int64_t(start * 600), 600)));
  }
  open(600);
  EXPECT_EQ(vo->audioTrack(), c.chosen);
  // The panel stands 48 points above the anchor of its track: 252 for the first one.
  EXPECT_EQ(vo->voicePosY(), std::floor(std::vector<int>{300, 360, 420}[size_t(c.chosen)] - 48.0));
}

// Room is counted from the playhead at 1 s to the next clip. A clip at 5 s leaves 4 s and one at 3
// s leaves 2 s, while an empty track beats both. A clip lying over the playhead leaves none, and
// if that is so everywhere, track 0 is taken.
INSTANTIATE_TEST_SUITE_P(
    Tracks, VoiceOverTrackChoice,
    ::testing::Values(TrackCase{"FreeTrackTwo", {{{0, 2}, {5, 2}, {0, 0}}}, 2},
                      TrackCase{"TrackTwoTakenFromThree", {{{0, 2}, {5, 2}, {3, 1}}}, 1},
                      TrackCase{"TiesKeepTheLowerIndex", {{{0, 2}, {5, 2}, {5, 1}}}, 1},
                      TrackCase{"NoRoomAnywhere", {{{0, 2}, {0.5, 2}, {0, 3}}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceOverTest, APanPicksTheNearestAnchorInModeOneOnly) {
  open(1200);
  vo->setAnchors({300, 340, 420});
  ASSERT_EQ(vo->audioTrack(), 0);
  harness->drag(UI::Point{700, 600}, UI::Point{700, 330});
  runUntilIdle();
  EXPECT_EQ(vo->audioTrack(), 1) << "10 points from the second anchor, 30 from the first";
  // The choice is immediate, but the panel needs time to glide to 340 - 48 = 292.
  advance(0.4);
  EXPECT_EQ(vo->voiceoverView()->frame().origin.y, 292);
  vo->doRecord();
  runUntilIdle();
  // Y 425 is next to the third anchor, so a pan that still worked would choose track 2.
  harness->drag(UI::Point{700, 600}, UI::Point{700, 425});
  runUntilIdle();
  EXPECT_EQ(vo->audioTrack(), 1) << "no pan during the countdown";
}

TEST_F(VoiceOverTest, TrackDownCyclesThroughTheAnchors) {
  open(1200);
  vo->doTrackDown();
  vo->doTrackDown();
  ASSERT_EQ(vo->audioTrack(), 2);
  std::vector<int> visited;
  for (int i = 0; i < 3; ++i) {
    // Sent through the button's own event, so its connection to the action is tested too.
    vo->dragButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
    visited.push_back(vo->audioTrack());
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
  // Fewer anchors than tracks: the index stays below their count.
  vo->setAnchors({300, 360});
  // The index was 2 after the last round and is cut to the last of two anchors; the next step
  // wraps to 0.
  EXPECT_EQ(vo->audioTrack(), 1);
  vo->doTrackDown();
  EXPECT_EQ(vo->audioTrack(), 0);
}

// --- What keep, cancel, retake and review leave in the project and the files.

struct OutcomeCase {
  const char* name;
  std::vector<std::string> actions;  // after a 2 s take: "review", "stop", "pass", "keep", "cancel", "record"
  int clips;                         // audio clips in the project
  bool fileStays;                    // the first take's file
  int units;                         // undo units more than before
  bool closed;
  int mode;                          // when still open
};

class VoiceOverOutcome : public VoiceOverTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(VoiceOverOutcome, ChangesProjectAndFilesAsAsked) {
  const OutcomeCase& c = GetParam();
  open(1200);
  const int32_t undo = timeline->GetUndoCount();
  // The undo count was taken before the take, because recording alone must add no unit.
  recordTake(2);
  const std::string take = vo->recordPath();
  ASSERT_TRUE(fs::exists(take));
  for (const std::string& action : c.actions) {
    // Review is one button: the first press starts it and the next one stops it, so both actions
    // make the same call.
    if (action == "review") vo->doReview();
    if (action == "stop") vo->doReview();
    if (action == "keep") vo->doKeep();
    if (action == "cancel") vo->doCancel();
    if (action == "record") vo->doRecord();
    advance(0.6);  // a seek to where the playhead stands completes by waiting
    if (action == "review") {
      EXPECT_EQ(vo->mode(), Tools::VoiceOverModeReviewing);
      EXPECT_TRUE(voiceEditor->playing);
      EXPECT_TRUE(globals().isVoiceoverReviewing);
    }
    // A take of 2 s passes in some 60 steps; the limit of 200 only keeps a review that never stops
    // from hanging the test.
    if (action == "pass") {
      // The review stops by itself once the playhead passed the take's end.
      for (int i = 0; i < 200 && vo->mode() == Tools::VoiceOverModeReviewing; ++i) step();
      EXPECT_EQ(vo->mode(), Tools::VoiceOverModeReviewingStopped);
      EXPECT_FALSE(globals().isVoiceoverReviewing);
    }
  }
  // Time for the overlay to close after keep or cancel.
  advance(0.5);
  EXPECT_EQ(audioClips(), c.clips);
  EXPECT_EQ(fs::exists(take), c.fileStays);
  // Review already puts the clip in as one unit. Keep after it adds no second one, and retake or
  // cancel must take that unit back.
  EXPECT_EQ(timeline->GetUndoCount(), undo + c.units);
  EXPECT_EQ(voiceEditor->finishes, c.closed ? 1 : 0);
  if (!c.closed) {
    EXPECT_EQ(vo->mode(), c.mode);
  } else {
    EXPECT_FALSE(vo->isCapturing()) << "the microphone closes with the overlay";
  }
}

// A clip stays after keep, or while a review holds it. Cancel deletes the file in each case.
// Retake deletes it only if the take was never reviewed; after a review the file stays, because a
// clip in the project has used it.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, VoiceOverOutcome,
    ::testing::Values(OutcomeCase{"KeepAfterRecording", {"keep"}, 1, true, 1, true, 0},
                      OutcomeCase{"CancelAfterRecording", {"cancel"}, 0, false, 0, true, 0},
                      OutcomeCase{"RetakeAfterRecording", {"record"}, 0, false, 0, false, Tools::VoiceOverModeCountdown},
                      OutcomeCase{"ReviewThenKeep", {"review", "stop", "keep"}, 1, true, 1, true, 0},
                      OutcomeCase{"ReviewToItsEndThenKeep", {"review", "pass", "keep"}, 1, true, 1, true, 0},
                      OutcomeCase{"KeepWhileReviewing", {"review", "keep"}, 1, true, 1, true, 0},
                      OutcomeCase{"ReviewThenRetake", {"review", "stop", "record"}, 0, true, 0, false,
                                  Tools::VoiceOverModeCountdown},
                      OutcomeCase{"RetakeWhileReviewing", {"review", "record"}, 0, true, 0, false,
                                  Tools::VoiceOverModeCountdown},
                      OutcomeCase{"ReviewThenCancel", {"review", "stop", "cancel"}, 0, false, 0, true, 0},
                      OutcomeCase{"CancelWhileReviewing", {"review", "cancel"}, 0, false, 0, true, 0},
                      OutcomeCase{"ReviewAgain", {"review", "stop", "review"}, 1, true, 1, false,
                                  Tools::VoiceOverModeReviewing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceOverTest, AKeptTakeIsAVoiceoverClipOfItsOwnFile) {
  open(1200);
  vo->doTrackDown();  // audio track 1
  // Counted after the track change, so that only the take itself can add to it.
  const int32_t undo = timeline->GetUndoCount();
  recordTake(2);
  const std::string take = vo->recordPath();
  EXPECT_TRUE(voiceEditor->frozen);
  EXPECT_EQ(voiceEditor->range.first, Time(1200, 600));
  // Two seconds of sound at 600 ticks a second end the marked range 1200 ticks after its start.
  EXPECT_EQ(voiceEditor->range.second, Time(1200 + 1200, 600));
  EXPECT_EQ(vo->progressText()->text(), "0:02");
  vo->doKeep();
  runUntilIdle();

  const fs::path path(take);
  EXPECT_EQ(path.parent_path(), fs::path(userAudio()) / "Voice");
  // A search from position 0 only: the name must begin with this prefix.
  EXPECT_EQ(path.filename().string().rfind("voice-", 0), 0u);
  EXPECT_EQ(path.extension(), ".caf");
  AV::Error error;
  const auto media = AV::Asset::Open(take, &error);
  ASSERT_TRUE(media) << error.description;
  const AV::AssetTrack* sound = media->FirstTrack(AV::MediaType::Audio);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->codecName, "pcm_s16le");
  EXPECT_EQ(sound->sampleRate, 44100);
  EXPECT_EQ(sound->channelCount, 1);
  EXPECT_NEAR(media->Duration().Seconds(), 2.0, 0.01);

  ASSERT_EQ(audioTrack(1)->GetClipCount(), 1);
  const auto clip = audioTrack(1)->GetClip(0);
  EXPECT_EQ(clip->GetStartTime(), Time(1200, 600));
  // Looser than the file's own 0.01 s, leaving room for one frame, 20 ticks or about 0.033 s.
  EXPECT_NEAR(Time::ToSeconds(clip->GetDuration()), 2.0, 0.05);
  EXPECT_EQ(clip->GetAsset()->GetTitle(), "Voiceover");
  EXPECT_EQ(clip->GetAsset()->GetAssetType(), LibraryModel::atAudio);
  EXPECT_EQ(clip->GetAsset()->GetURL(), PI_Paths_FileURLForPath(take));
  EXPECT_TRUE(library->HasAssetForURL(PI_Paths_FileURLForPath(take))) << "the take joins the user's files";
  // Asset and clip come in as a single unit, so the user never has to undo twice.
  EXPECT_EQ(timeline->GetUndoCount(), undo + 1);
  EXPECT_EQ(globals().selectedClip(), clip);
  // One unit: one undo takes it all back.
  voiceEditor->performUndo();
  EXPECT_EQ(audioClips(), 0);
}

TEST_F(VoiceOverTest, EveryTakeGetsANewFile) {
  open(1200);
  recordTake(1);
  const std::string first = vo->recordPath();
  vo->doReview();
  runUntilIdle();
  vo->doReview();
  vo->doRecord();  // retake after the review
  // The playhead has not moved since the take, so the seek back gets no answer and the retake goes
  // on only after its wait.
  advance(0.6);
  ASSERT_EQ(vo->mode(), Tools::VoiceOverModeCountdown);
  tick(13);
  step();
  mic.speak(1);
  vo->doRecord();
  runUntilIdle();
  // The reviewed take still occupies its name on disk, so the next one must get another.
  EXPECT_NE(vo->recordPath(), first);
  EXPECT_TRUE(fs::exists(first)) << "a discarded reviewed take stays on disk";
  EXPECT_TRUE(fs::exists(vo->recordPath()));
}

// F5: without a track for the take, the review inserts nothing, and retake or cancel after it
// must not undo the user's own edit.
class VoiceOverNoTrack : public VoiceOverTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VoiceOverNoTrack, UndoesNothingOfTheUsers) {
  // This volume change is the user's own edit and the last unit on the undo stack, so one undo too
  // many would show as a changed volume.
  globals().beginTransaction();
  timeline->SetVolume(0.5, true);
  globals().commitTransaction();
  const int32_t undo = timeline->GetUndoCount();
  open(1200);
  vo->doTrackDown();
  vo->doTrackDown();
  ASSERT_EQ(vo->audioTrack(), 2);
  // Removed after the overlay chose it, so the chosen index points to no track when the take
  // should go in.
  ASSERT_TRUE(timeline->RemoveTrack(audioTrack(2).get()));
  recordTake(1);
  vo->doReview();
  runUntilIdle();
  EXPECT_EQ(vo->mode(), Tools::VoiceOverModeReviewing);
  // The review still plays, but there is no clip to take back later.
  EXPECT_FALSE(vo->reviewedClip());
  vo->doReview();
  runUntilIdle();
  if (std::string(GetParam()) == "cancel") vo->doCancel();
  else vo->doRecord();
  advance(0.5);
  // The count alone could be right by chance, so the volume, the units and the clips are checked
  // as well.
  EXPECT_EQ(voiceEditor->undos, 0);
  EXPECT_DOUBLE_EQ(timeline->GetVolume(), 0.5);
  EXPECT_EQ(timeline->GetUndoCount(), undo);
  EXPECT_EQ(audioClips(), 0);
}

INSTANTIATE_TEST_SUITE_P(F5, VoiceOverNoTrack, ::testing::Values("cancel", "retake"));

// --- Recorders, the microphone and their failures.

TEST_F(VoiceOverTest, TheMicrophoneIsOpenOnlyWhileTheOverlayShows) {
  // Opens the overlay by hand, because the open helper would skip the moments before and during
  // the animation.
  globals().setCurrentTime(Time(1200, 600), nullptr);
  runUntilIdle();
  vo = VoiceOverController::create();
  EXPECT_TRUE(mic.open.empty()) << "made, not shown";
  vo->view()->setFrame(UI::Rect(0, 0, 1024, 768));
  harness->show(vo->view());
  advance(0.3);
  EXPECT_TRUE(mic.open.empty()) << "during the enter animation";
  advance(0.3);
  ASSERT_EQ(mic.open.size(), 1u);
  EXPECT_TRUE(vo->audioIsNull());
  EXPECT_FALSE(vo->levelView()->isHidden()) << "the meter shows while the microphone is open";
  mic.speak(0.2);
  tick();
  // Half of full scale is 20 * log10(0.5), about -6.02 dB.
  EXPECT_NEAR(vo->levelView()->peak(), 20 * std::log10(0.5), 0.2);
  char monitor[4096];
  ASSERT_TRUE(PI_Paths_GetMonitorFilePath(monitor, sizeof monitor));
  EXPECT_FALSE(fs::exists(monitor)) << "the monitor writes nothing";
  vo->view()->removeFromSuperview();
  runUntilIdle();
  EXPECT_TRUE(mic.open.empty()) << "closed with the overlay";
}

TEST_F(VoiceOverTest, ClosingDuringTheCountdownLeavesNoEmptyTake) {
  open(1200);
  vo->doRecord();
  runUntilIdle();
  const std::string take = vo->recordPath();
  // The take has its path as soon as the countdown starts, long before any sound.
  ASSERT_FALSE(take.empty());
  vo->view()->removeFromSuperview();
  runUntilIdle();
  EXPECT_FALSE(fs::exists(take));
  EXPECT_TRUE(mic.open.empty());
}

TEST_F(VoiceOverTest, TheMonitorIsRenewedOnThe241stTick) {
  open(1200);
  ASSERT_TRUE(vo->recorder());
  ASSERT_EQ(mic.starts, 1);
  int ticks = 0;
  // The limit of 300 ends the loop if no second recorder ever starts.
  while (mic.starts == 1 && ticks < 300) {
    tick();
    ++ticks;
  }
  // 241 ticks are 60.25 s, just over a minute of listening.
  EXPECT_EQ(ticks, 241);
  EXPECT_EQ(mic.starts, 2) << "a new monitor";
  EXPECT_TRUE(vo->audioIsNull());
  // The old recorder has closed its source; two open at once would both feed the overlay.
  ASSERT_EQ(mic.open.size(), 1u);
  mic.speak(0.2, 0.25);
  tick();
  // A different amplitude from the other meter test, about -12.04 dB, must arrive through the new
  // recorder.
  EXPECT_NEAR(vo->levelView()->peak(), 20 * std::log10(0.25), 0.2) << "the meter keeps moving";
}

struct StopCase {
  const char* name;
  int mode;        // 2 or 3
  bool interrupt;  // else the app resigns active
  int after;
};

class VoiceOverInterruption : public VoiceOverTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(VoiceOverInterruption, ActsAsTheRecordButton) {
  const StopCase& c = GetParam();
  open(1200);
  vo->doRecord();
  runUntilIdle();
  if (c.mode == Tools::VoiceOverModeRecording) {
    tick(13);
    step();
    mic.speak(0.5);
  }
  ASSERT_EQ(vo->mode(), c.mode);
  // Two ways in, one effect: the recorder's own callback, or the application's notice that it is
  // leaving the foreground.
  if (c.interrupt) vo->audioRecorderBeginInterruption();
  else Foundation::NotificationCenter::Default().Post(UI::UIApplicationWillResignActiveNotification);
  runUntilIdle();
  EXPECT_EQ(vo->mode(), c.after);
  EXPECT_FALSE(voiceEditor->playing);
}

// As with a press of the button, a countdown falls back to mode 1 (ready) and a recording goes on
// to mode 4 (stopped), so the sound taken so far is kept.
INSTANTIATE_TEST_SUITE_P(
    Stops, VoiceOverInterruption,
    ::testing::Values(StopCase{"CountdownInterrupted", 2, true, 1}, StopCase{"CountdownResigned", 2, false, 1},
                      StopCase{"RecordingInterrupted", 3, true, 4}, StopCase{"RecordingResigned", 3, false, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceOverTest, ARecorderFailingMidTakeLeavesNoClipAndSaysSo) {
  open(1200);
  vo->doRecord();
  runUntilIdle();
  tick(13);
  step();
  mic.speak(0.5);
  const std::string take = vo->recordPath();
  // The take's folder goes away under the recorder: it cannot be put in place.
  fs::remove_all(fs::path(take).parent_path());
  // Stopping is where the take gets its final place, so the failure shows only here.
  vo->doRecord();
  runUntilIdle();
  EXPECT_EQ(vo->mode(), Tools::VoiceOverModeReadyToRecord);
  EXPECT_TRUE(vo->cannotRecord());
  EXPECT_FALSE(vo->messageLabel()->isHidden());
  EXPECT_FALSE(fs::exists(take));
  EXPECT_TRUE(vo->audioIsNull()) << "back to the monitor";
  // The range marker must not stay frozen for a take that does not exist.
  EXPECT_FALSE(voiceEditor->frozen);
  vo->doKeep();  // in mode 1 keep only closes
  runUntilIdle();
  EXPECT_EQ(audioClips(), 0);
}

TEST_F(VoiceOverTest, AnEncodeErrorInAnyModeGoesBackToModeOne) {
  open(1200);
  vo->doRecord();
  runUntilIdle();
  const std::string take = vo->recordPath();
  // The callback is called directly, here during the countdown, with no real fault on the disk.
  vo->audioRecorderEncodeErrorDidOccur(AV::Error{AV::ErrorCode::WriteFailed, "disk full"});
  runUntilIdle();
  EXPECT_EQ(vo->mode(), Tools::VoiceOverModeReadyToRecord);
  EXPECT_FALSE(fs::exists(take));
  EXPECT_TRUE(vo->isCapturing()) << "the monitor runs again";
}

TEST_F(VoiceOverTest, ATakeThatCannotBeReadAddsNoClip) {
  open(1200);
  recordTake(1);
  { std::ofstream(vo->recordPath(), std::ios::trunc) << "not a sound"; }
  vo->doKeep();
  runUntilIdle();
  EXPECT_EQ(audioClips(), 0);
  // A failed keep does not close the overlay: the message can be read and another take made.
  EXPECT_EQ(vo->mode(), Tools::VoiceOverModeReadyToRecord);
  EXPECT_TRUE(vo->cannotRecord());
  EXPECT_EQ(voiceEditor->finishes, 0);
}

TEST_F(VoiceOverTest, WithoutAMicrophoneTheOverlaySaysItCannotRecord) {
  // Set before opening, since the monitor starts by itself after the enter animation.
  mic.missing = true;
  open(1200);
  EXPECT_TRUE(vo->cannotRecord());
  EXPECT_FALSE(vo->messageLabel()->isHidden());
  EXPECT_EQ(vo->messageLabel()->text(), "Cannot record: no microphone");
  EXPECT_FALSE(vo->isCapturing());
  tick(2);  // no recorder: the tick does nothing
  // No segment of the meter is lit, and none is drawn lit.
  EXPECT_EQ(vo->levelView()->litSegments(), std::vector<bool>(Tools::LevelMeterView::kDivisions, false));
  const Graphics::Image meter = harness->snapshot(*vo->levelView());
  ASSERT_TRUE(meter);
  for (int i = 0; i < Tools::LevelMeterView::kDivisions; ++i) {
    const UI::Rect r = vo->levelView()->segmentRect(i);
    // Pixels per point, because the segments' rectangles are in points and the data is in pixels.
    const int scale = meter.PixelWidth() / int(vo->levelView()->bounds().size.width);
    // Four bytes a pixel and the stride in bytes. The largest of the first three is tested, so the
    // order of the colours does not matter.
    const uint8_t* p = meter.Data() + int(r.MidY() * scale) * meter.Stride() + int(r.MidX() * scale) * 4;
    EXPECT_LT(std::max({p[0], p[1], p[2]}), 128) << "segment " << i << " is dark";
  }
  EXPECT_TRUE(matchesGolden(*vo->voiceoverView(), "voiceover-no-microphone.png"));
  vo->doRecord();
  runUntilIdle();
  EXPECT_EQ(vo->mode(), Tools::VoiceOverModeReadyToRecord);
  // No path is chosen when there is nothing to record from.
  EXPECT_TRUE(vo->recordPath().empty());
  // A microphone plugged in: the next press finds it.
  mic.missing = false;
  // The missing microphone is not remembered: each press tries to start a recorder anew.
  vo->doRecord();
  runUntilIdle();
  EXPECT_EQ(vo->mode(), Tools::VoiceOverModeCountdown);
  EXPECT_FALSE(vo->cannotRecord());
}

// On a Documents folder that cannot be written a take has no place: the overlay says why, naming
// the folder, and shows the whole message; nothing is written.
TEST_F(VoiceOverTest, OnAReadOnlyDocumentsATakeSaysTheFolderCannotBeWritten) {
  const std::string documents = PI_Paths_GetDocumentsPath();
  // The body runs in a child process that sees the folder as read-only, so its failures reach this
  // test only through the returned number.
  const int result = TestSupport::RunOnReadOnlyFolder(documents, [&] {
    // Errors go into a code and not into an exception; a folder that cannot be read simply ends
    // the list.
    const auto files = [&] {
      std::vector<std::string> all;
      std::error_code error;
      for (fs::recursive_directory_iterator it(documents, error), end; !error && it != end; it.increment(error))
        all.push_back(it->path().string());
      return all;
    };
    const std::vector<std::string> before = files();
    open(1200);
    vo->doRecord();
    runUntilIdle();
    EXPECT_EQ(vo->mode(), Tools::VoiceOverModeReadyToRecord);
    EXPECT_TRUE(vo->cannotRecord());
    // The take goes in UserAudio, which is not there: Documents is the folder that refuses it.
    const std::string text = vo->messageLabel()->text();
    EXPECT_EQ(text, "Cannot record: " + PI_Paths_WriteFailureCause(EROFS, documents));
    EXPECT_NE(text.find("cannot be written"), std::string::npos) << text;
    // Shown whole, inside the overlay.
    const auto label = vo->messageLabel();
    EXPECT_FALSE(label->isHidden());
    // A second label with the same font, text and unlimited lines measures the height the message
    // needs at the shown width.
    UI::UILabel whole;
    whole.setFont(label->font());
    whole.setText(text);
    whole.setNumberOfLines(0);
    const UI::Size needed = whole.sizeThatFits({label->frame().size.width, 0});
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_GE(label->frame().size.height, needed.height) << text;
    // Compared in the overlay's coordinates, since the label's own frame is relative to its
    // parent.
    const UI::Rect shown = label->convertRectToView(label->bounds(), vo->view().get());
    EXPECT_TRUE(vo->view()->bounds().Contains(shown)) << "within the overlay";
    EXPECT_EQ(files(), before) << "nothing was written";
    // Checks that failed in the child become its exit value.
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  // Mounting needs rights that not every machine gives; there the test is skipped, not failed.
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system can be mounted here";
  EXPECT_EQ(result, 0) << "the child's check failed";
}

TEST_F(VoiceOverTest, TheEditorUnderTheOverlayIsDimmedAndThePanelIsNot) {
  // A white editor under the overlay.
  auto editorView = std::make_shared<UI::UIView>(UI::Rect(0, 0, 1024, 768));
  editorView->setBackgroundColor(UI::Color::White());
  harness->show(editorView);
  open(1200);
  // Makes sure the overlay lies over the white view, or there would be nothing to dim.
  harness->window()->bringSubviewToFront(vo->view());
  runUntilIdle();
  const Graphics::Image image = harness->snapshot();
  ASSERT_TRUE(image);
  // The snapshot is in pixels and the points below are in window coordinates.
  const double scale = double(image.PixelWidth()) / harness->window()->bounds().size.width;
  const auto at = [&](double x, double y) {
    const uint8_t* p = image.Data() + int(y * scale) * image.Stride() + int(x * scale) * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Black at 30 percent over white leaves 255 * 0.7 = 178.5 in every channel; 6 allows for
  // rounding.
  for (int channel : at(700, 600)) EXPECT_NEAR(channel, 255 * 0.7, 6) << "the editor, dimmed";
  // Converting to no view gives window coordinates, which the sampling function expects.
  const UI::Rect panel = vo->voiceoverView()->convertRectToView(vo->voiceoverView()->bounds(), nullptr);
  const auto inside = at(panel.origin.x + 150, panel.origin.y + 40);
  EXPECT_LT(inside[0] + inside[1] + inside[2], 3 * 120) << "the panel keeps its own dark look";
}

TEST_F(VoiceOverTest, AProjectWithoutAUsableNameCannotRecord) {
  const auto temporary = TimelineModel::GetTimelineManager()->CreateTemporaryTimeline(TimelineModel::tc30);
  ASSERT_TRUE(temporary);
  globals().setTimeline(temporary);
  // The fixture keeps its own pointer beside the one in the globals; both change, so that the
  // helpers and the overlay use the same project.
  timeline = temporary;
  addPhoto(10);
  open(1200);
  vo->doRecord();
  runUntilIdle();
  EXPECT_EQ(vo->mode(), Tools::VoiceOverModeReadyToRecord);
  EXPECT_TRUE(vo->cannotRecord());
  // A temporary project gives no folder name for the take, so the message differs from the one for
  // a missing microphone.
  EXPECT_EQ(vo->messageLabel()->text(), "Cannot record: no place for the take");
  EXPECT_TRUE(vo->audioIsNull());
}

// The take's path getter refuses names that would leave Documents / UserAudio.
class NamedTimeline : public PI_TimelineFiles {
 public:
  explicit NamedTimeline(std::string name) : name_(std::move(name)) {}
  std::string GetTimelineName() const override { return name_; }
  // Far from 1 on purpose: the path below still ends in voice-1, so takes are not numbered by this
  // counter.
  int32_t GetNextRenderID() override { return 7; }

 private:
  std::string name_;
};

TEST_F(VoiceOverTest, TakePathsStayUnderUserAudio) {
  char buffer[4096];
  // Each name is empty, a separator, or a step that could lead out of the folder; the last one
  // climbs two levels from inside a harmless start.
  for (const char* name : {"/", "..", ".", "", "a/../../b"})
    EXPECT_FALSE(PI_Paths_GetNextVoiceFilePath(std::make_shared<NamedTimeline>(name), buffer, sizeof buffer)) << name;
  ASSERT_TRUE(PI_Paths_GetNextVoiceFilePath(std::make_shared<NamedTimeline>("Trip"), buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), userAudio() + "/Trip/voice-1.caf");
}

TEST_F(VoiceOverTest, TheFirstTakeOfANewProjectIsVoiceOneAndTheNextFollowIt) {
  // What the project rendered before (photo movies, titles) numbers no take.
  char buffer[4096];
  // Moves the render numbering on by six before the first take.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(PI_Paths_GetNextRenderFilePath(timeline, buffer, sizeof buffer));
  open(1200);
  recordTake(1);
  EXPECT_EQ(fs::path(vo->recordPath()).filename(), "voice-1.caf");
  vo->doRecord();  // a retake: the first is thrown away, its number comes again
  runUntilIdle();
  tick(13);
  step();
  mic.speak(1);
  vo->doRecord();
  runUntilIdle();
  EXPECT_EQ(fs::path(vo->recordPath()).filename(), "voice-1.caf");
  vo->doKeep();
  runUntilIdle();
  ASSERT_EQ(audioClips(), 1);
  vo->view()->removeFromSuperview();
  vo.reset();
  runUntilIdle();
  // 1800 is where the kept take of 1 s ends, so the second one follows it directly. At exactly 3 s
  // it is also short of the pre-roll, which recordTake relies on.
  open(1800);  // still without pre-roll
  recordTake(1);
  EXPECT_EQ(fs::path(vo->recordPath()).filename(), "voice-2.caf") << "the kept take is not written over";
}

// --- The scene and pictures.

TEST_F(VoiceOverTest, TheSceneMakesTheOverlay) {
  globals().setCurrentTime(Time(1200, 600), nullptr);
  runUntilIdle();
  // Goes the way the application does, by scene name and identifier, instead of calling the
  // controller's own create function.
  auto storyboard = Shell::Storyboard::storyboardWithName("VoiceOver");
  ASSERT_TRUE(storyboard);
  auto made = std::dynamic_pointer_cast<VoiceOverController>(storyboard->instantiateViewControllerWithIdentifier("voiceover"));
  ASSERT_TRUE(made);
  // Known from the moment it is made, before any view is shown; the editor's range marker gets it
  // too.
  EXPECT_EQ(made->startTime(), Time(1200, 600));
  EXPECT_EQ(voiceEditor->range.first, Time(1200, 600));
}

TEST_F(VoiceOverTest, TheStoryAreaGetsTheToolsRangeMarker) {
  // The story area knows only the factory and the interface; the cast shows that the tools' own
  // view stands behind it.
  const auto marker = Editor::MakeVoiceoverIndicatorView();
  EXPECT_TRUE(std::dynamic_pointer_cast<Tools::VoiceoverIndicatorView>(marker));
  marker->setIsFrozen(true);
  EXPECT_TRUE(marker->isFrozen());
}

// A phone held upright is narrower than the panel: the panel fits the window, and what each mode
// shows lies inside it, none over another.
struct NarrowCase {
  const char* name;
  double width;
  bool microphone;
};

class VoiceOverWidth : public VoiceOverTest, public ::testing::WithParamInterface<NarrowCase> {
 protected:
  void expectLaidOut(const char* mode) {
    const UI::Rect panel = vo->voiceoverView()->frame();
    EXPECT_GE(panel.origin.x, 0) << mode;
    EXPECT_LE(panel.MaxX(), GetParam().width) << mode;
    // Eight points stay free on each side in a narrow window: 320 gives a panel of 304, unless the
    // full width is smaller still.
    EXPECT_EQ(panel.size.width, std::min(VoiceOverController::kPanelWidth, GetParam().width - 16)) << mode;
    std::vector<std::shared_ptr<UI::UIView>> shown;
    for (const auto& part : vo->voiceoverView()->subviews()) {
      // The background and parts as wide as the panel lie under or across the others by design, so
      // they are left out of the overlap check.
      if (part->isHidden() || part == vo->bgdImageView() || part->frame().size.width == panel.size.width) continue;
      shown.push_back(part);
      const UI::Rect r = part->frame();
      EXPECT_TRUE(r.origin.x >= 0 && r.origin.y >= 0 && r.MaxX() <= panel.size.width && r.MaxY() <= panel.size.height)
          << mode << ": " << part->accessibilityIdentifier() << " lies outside the panel";
      // Lying inside the panel is not enough, as a part squeezed to nothing would pass that.
      EXPECT_GT(r.size.width, 20) << mode << ": " << part->accessibilityIdentifier();
    }
    // Starts the inner loop after the outer index, so each pair is compared once and no part with
    // itself.
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i]->frame().Intersects(shown[j]->frame()))
            << mode << ": " << shown[i]->accessibilityIdentifier() << " over " << shown[j]->accessibilityIdentifier();
  }
};

TEST_P(VoiceOverWidth, ThePanelAndWhatEachModeShowsFitTheWindow) {
  mic.missing = !GetParam().microphone;
  open(1200, 600, GetParam().width);
  tick(2);
  expectLaidOut("ready");
  if (!GetParam().microphone) {
    EXPECT_FALSE(vo->messageLabel()->isHidden());
    // The later modes need sound, so without a microphone only the ready panel with its message is
    // checked.
    return;
  }
  speakAfterTheCountdown();
  ASSERT_EQ(vo->mode(), Tools::VoiceOverModeRecording);
  expectLaidOut("recording");
  vo->doRecord();
  runUntilIdle();
  ASSERT_EQ(vo->mode(), Tools::VoiceOverModeRecordingStopped);
  expectLaidOut("stopped");
}

INSTANTIATE_TEST_SUITE_P(Windows, VoiceOverWidth,
                         ::testing::Values(NarrowCase{"PhoneUpright", 320, true},
                                           NarrowCase{"PhoneUprightWithoutMicrophone", 320, false},
                                           NarrowCase{"PhoneOnItsSide", 568, true},
                                           NarrowCase{"Tablet", 1024, true},
                                           NarrowCase{"TabletWithoutMicrophone", 1024, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceOverTest, TheNarrowPanelsPicture) {
  open(1200, 600, 320);
  recordTake(1);
  EXPECT_TRUE(matchesGolden(*vo->voiceoverView(), "voiceover-narrow-stopped.png"));
}

TEST_F(VoiceOverTest, PicturesOfModesOneThreeAndSix) {
  open(1200);
  tick(2);
  EXPECT_EQ(vo->bgdImageView()->accessibilityLabel(), "ReadyToRecord");
  EXPECT_TRUE(matchesGolden(*vo->voiceoverView(), "voiceover-mode1.png"));
  speakAfterTheCountdown();
  EXPECT_EQ(vo->bgdImageView()->accessibilityLabel(), "Recording");
  EXPECT_TRUE(matchesGolden(*vo->voiceoverView(), "voiceover-mode3.png"));
  vo->doRecord();
  runUntilIdle();
  // Starts the review and stops it again, which is how mode 6 is reached.
  vo->doReview();
  runUntilIdle();
  vo->doReview();
  runUntilIdle();
  EXPECT_EQ(vo->bgdImageView()->accessibilityLabel(), "ReviewingStopped");
  EXPECT_TRUE(matchesGolden(*vo->voiceoverView(), "voiceover-mode6.png"));
}

}  // namespace
}  // namespace ToolsTest
