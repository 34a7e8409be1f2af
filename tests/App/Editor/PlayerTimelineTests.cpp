// The primary player and the timeline on doubles: rebuilds one at a time with updates folded in,
// retries off the timeline or during drags, follow seeks one at a time with the latest time caught
// up, scrubbing holding playback, and the current time moved in whole frames while playing.
#include <algorithm>
#include <atomic>

#include "Host/Dispatch/RunLoop.h"
#include "tests/App/Editor/PlayerFixture.h"
#include "tests/App/Support/PumpUntil.h"

namespace EditorTest {
namespace {

using namespace Editor;
using Strings = std::vector<std::string>;

// Compositions are asked for through doubles and stay pending until a test completes them, so each
// test decides what happens while one is being built. Settle delivers posted work and Advance
// moves the clock. Times count 600 to the second, so a frame of 30 fps is 20.
class TimelinePlayerTest : public PlayerTest {};

// Covers both places where a second edit can find the first composition: still being built, or
// already handed to the media player. Either way the edit must cost one further build, not two,
// and must not be lost.
TEST_F(TimelinePlayerTest, TwoQuickEditsGiveExactlyOneMoreCompositionWithTheSecondsType) {
  for (const bool handedOver : {false, true}) {
    SCOPED_TRACE(handedOver ? "the first composition already with the media player" : "the first still building");
    TimelineOf(4);
    // The timeline's first showing has already asked for compositions, so the counts below are
    // taken relative to this one.
    const size_t before = entries.Count("composition");
    Edit(Shell::KivUpdateTypeInsert);
    Settle();
    ASSERT_EQ(entries.Count("composition"), before + 1);
    EXPECT_EQ(render().Calls(), (Strings{"SetScrubbing 0", "RefreshScene"})) << "state 3; an insert refreshes the scene";
    auto first = BlankItem(4);
    // The insert's own RefreshScene is forgotten here, so the counts further down show only what
    // the second update caused.
    render().ClearCalls();
    Edit(Shell::KivUpdateTypeAppearance);  // delivered on the next turn
    if (handedOver) {
      // In this turn: the item is with the media player when the update arrives.
      entries.Complete(first);
      EXPECT_EQ(controller->playerState(), PlayerStateWaitingForItem);
      Settle();
    } else {
      Settle();
      EXPECT_EQ(entries.Count("composition"), before + 1) << "waits for the one being built";
      entries.Complete(first);
      // The finished item is given back rather than shown, because the second edit arrived while
      // it was being built.
      EXPECT_EQ(entries.released.back(), first) << "built for an older timeline: dropped";
    }
    Settle();
    WaitForItem();
    ASSERT_EQ(entries.Count("composition"), before + 2) << "exactly one more";
    // Had the pending update kept the insert's type, there would be a RefreshScene here and no
    // RenderSample.
    EXPECT_EQ(render().Count("RenderSample"), 1u) << "with the second update's type (appearance)";
    EXPECT_EQ(render().Count("RefreshScene"), 0u);
    entries.Complete(BlankItem(4));
    WaitForItem();
    EXPECT_EQ(controller->playerState(), PlayerStateIdle);
    EXPECT_EQ(entries.Count("composition"), before + 2);
    EXPECT_EQ(entries.Pending(), 0u);
    WaitForFollowSeek();
    // The view leaves the window before the controller goes, and the next pass starts with a new
    // controller.
    controller->view()->removeFromSuperview();
    controller.reset();
  }
}

// Changes of appearance only need the current picture drawn again, while changes to which clips
// lie where reload the scene. The clip-start case names the clip the render-model player has
// loaded; the clip-end case names none and asks for nothing.
TEST_F(TimelinePlayerTest, EachUpdateTypeTellsTheRenderModelPlayerWhatItNeeds) {
  TimelineOf(4);
  auto loaded = AddClip(2, LibraryModel::atTitle);
  struct Case {
    int type;
    Shell::ClipPtr clip;
    size_t refreshes, samples;
  };
  render().loadedClip = loaded;
  for (const Case& c : {Case{Shell::KivUpdateTypeAppearance, nullptr, 0, 1},
                        Case{Shell::KivUpdateTypeClipStart, loaded, 1, 0},
                        Case{Shell::KivUpdateTypeClipEnd, nullptr, 0, 0},
                        Case{Shell::KivUpdateTypeRemove, nullptr, 1, 0},
                        Case{Shell::KivUpdateTypeSplit, nullptr, 1, 0}}) {
    SCOPED_TRACE(c.type);
    render().ClearCalls();
    // The change count is raised by hand because the update is posted directly, with a clip. An
    // insert over an unchanged count would build nothing, and there would be no composition to
    // complete below.
    globals().timeline()->IncrementChangeCount();
    globals().postUpdateTimeline(nullptr, c.type, nullptr, c.clip, globals().currentTime());
    Settle();
    EXPECT_EQ(render().Count("RefreshScene"), c.refreshes);
    EXPECT_EQ(render().Count("RenderSample"), c.samples);
    // Six seconds: the four of the timeline plus the two-second title added above.
    entries.Complete(BlankItem(6));
    WaitForItem();
    WaitForFollowSeek();
  }
}

// The change count decides whether an ordinary update builds anything. Rebuild and
// preview-resolution updates build even when it has not moved, since what they change lies outside
// the timeline's content.
TEST_F(TimelinePlayerTest, AnUnchangedTimelineIsNotBuiltAgainUnlessRebuiltOrResized) {
  TimelineOf(4);
  const size_t before = entries.Count("composition");
  Edit(Shell::KivUpdateTypeInsert, false);
  Settle();
  EXPECT_EQ(entries.Count("composition"), before);
  Edit(Shell::KivUpdateTypeRebuild, false);
  Settle();
  EXPECT_EQ(entries.Count("composition"), before + 1);
  entries.Complete(BlankItem(4));
  WaitForItem();
  WaitForFollowSeek();
  EXPECT_EQ(render().Count("Shutdown"), 0u);

  // A new preview resolution: view and render-model player made again at its size.
  struct Size {
    const char* setting;
    int width, height;
  };
  // The smaller size comes first because the player starts at 1280, so both passes are real
  // changes.
  for (const Size& size : {Size{"960", 960, 540}, Size{"1280", 1280, 720}}) {
    SCOPED_TRACE(size.setting);
    globals().setSetting("kivPreviewResolution", Foundation::UserDefaults::Value(std::string(size.setting)));
    // Holding the old view keeps its address taken, so the comparison below cannot be fooled by a
    // new view made in the same place.
    const auto oldView = controller->compView();
    // All the players made so far must be shut down after the change: one made before the first
    // pass gives one shutdown, two before the second give two.
    const size_t made = render().initializations.size();
    Edit(Shell::KivUpdateTypePreviewResolution, false);
    Settle();
    EXPECT_EQ(render().Count("Shutdown"), made) << "the old one shut down";
    ASSERT_EQ(render().initializations.size(), made + 1);
    EXPECT_EQ(render().initializations.back().width, size.width);
    EXPECT_EQ(render().initializations.back().height, size.height);
    EXPECT_NE(controller->compView(), oldView);
    EXPECT_EQ(render().initializations.back().layer, controller->compView()->glLayer());
    EXPECT_EQ(controller->playerMode(), PlayerModeTimeline);
    entries.Complete(BlankItem(4));
    WaitForItem();
    WaitForFollowSeek();
  }
}

// An update of the preview resolution while a composition is built is not lost: once the item
// is ready the view and player are made again.
TEST_F(TimelinePlayerTest, APreviewResolutionChangeDuringABuildStillRemakesTheView) {
  // The resolution update arrives while the insert's composition is pending, so it can act only
  // when that one completes. The remade view then needs a composition of its own, which is why two
  // are completed here.
  TimelineOf(4);
  Edit(Shell::KivUpdateTypeInsert);
  Settle();
  globals().setSetting("kivPreviewResolution", Foundation::UserDefaults::Value(std::string("960")));
  Edit(Shell::KivUpdateTypePreviewResolution, false);
  Settle();
  const size_t made = render().initializations.size();
  entries.Complete(BlankItem(4));
  Settle();
  ASSERT_EQ(render().initializations.size(), made + 1);
  EXPECT_EQ(render().initializations.back().width, 960);
  entries.Complete(BlankItem(4));
  WaitForItem();
  WaitForFollowSeek();
  EXPECT_EQ(entries.Pending(), 0u);
}

TEST_F(TimelinePlayerTest, UpdatesAreRetriedEveryQuarterSecondOffTheTimelineOrDuringADrag) {
  TimelineOf(4);
  const size_t before = entries.Count("composition");
  // Set before the edits, so that both updates meet the drag and have to wait.
  globals().isDragging = true;
  Edit(Shell::KivUpdateTypeInsert);
  Edit(Shell::KivUpdateTypeRemove);
  Settle();
  // Long enough for two retries, at about 0.25 and 0.5 s, both of which must find the drag still
  // on.
  Advance(0.6, 0.05);
  EXPECT_EQ(entries.Count("composition"), before) << "not during the drag";
  globals().isDragging = false;
  // The clock goes from 0.6 to 0.8 s, past the retry due at 0.75 s. The two waiting edits share
  // one composition.
  Advance(0.2, 0.05);
  EXPECT_EQ(entries.Count("composition"), before + 1) << "at the next retry, once";
  Advance(0.5, 0.05);
  EXPECT_EQ(entries.Count("composition"), before + 1);
  entries.Complete(BlankItem(4));
  WaitForItem();
  WaitForFollowSeek();

  // Off the timeline (an album asset shown): taken up when the timeline is back.
  globals().setSelectedAsset(MakeAsset(LibraryModel::atVideo, "file:///album/a.mp4", 2));
  controller->switchToAsset();
  Settle();
  WaitForItem();
  Edit(Shell::KivUpdateTypeInsert);
  Advance(0.6, 0.05);
  EXPECT_EQ(entries.Count("composition"), before + 1);
  controller->switchToTimeline();
  Settle();
  // Going back to the timeline builds at once, without waiting for the next retry.
  EXPECT_EQ(entries.Count("composition"), before + 2);
  entries.Complete(BlankItem(4));
  WaitForItem();
  Advance(0.6, 0.05);
  EXPECT_EQ(entries.Count("composition"), before + 2) << "the retry found nothing new";
}

TEST_F(TimelinePlayerTest, TheProjectSoundIsMutedOnlyWhileAVoiceOverIsRecordedWithoutIt) {
  TimelineOf(4);
  struct Case {
    bool visible, playAudio, reviewing, mute;
  };
  // The first row is the one that mutes. Each other row flips a single flag of it, which shows
  // that all three conditions are needed together.
  for (const Case& c : {Case{true, false, false, true}, Case{true, true, false, false}, Case{true, false, true, false},
                        Case{false, false, false, false}}) {
    globals().isVoiceoverVisible = c.visible;
    globals().playAudioDuringVoiceover = c.playAudio;
    globals().isVoiceoverReviewing = c.reviewing;
    // Flags outside the timeline do not raise its change count, so a rebuild is asked for to get a
    // new request.
    Edit(Shell::KivUpdateTypeRebuild, false);
    Settle();
    EXPECT_EQ(entries.requests.back().mute, c.mute) << c.visible << c.playAudio << c.reviewing;
    entries.Complete(BlankItem(4));
    WaitForItem();
    WaitForFollowSeek();
  }
}

// While a follow seek runs, new times are not queued, only the newest counts when it ends. Of 900,
// 1200 and 1500, the first two are never sought.
TEST_F(TimelinePlayerTest, OneFollowSeekAtATimeThenTheLatestTime) {
  TimelineOf(4);
  Listen();
  const uint64_t started = controller->followSeekStartCount();
  globals().setCurrentTime(Time(600, 600), nullptr);
  Settle();
  EXPECT_EQ(controller->followSeekStartCount(), started + 1);
  EXPECT_EQ(render().Count("SetCurrentTime 600"), 1u) << "the render-model player follows";
  for (int64_t t : {900, 1200, 1500}) {
    globals().setCurrentTime(Time(t, 600), nullptr);
    Settle();
  }
  EXPECT_EQ(controller->followSeekStartCount(), started + 1) << "skipped while one runs";
  // finishSeek comes 0.05 s after the seek, then catches up with the latest time.
  ASSERT_TRUE(AppTest::PumpUntil([&] { return controller->followSeekCount() == controller->followSeekStartCount(); }));
  // Two steps around the 0.05 s delay: at 0.04 s the seek still counts as running, at 0.06 s it
  // has finished and the next has started.
  Advance(0.04, 0.04);
  EXPECT_TRUE(controller->isObserveSeeking());
  Advance(0.02, 0.02);
  EXPECT_EQ(controller->followSeekStartCount(), started + 2) << "exactly one more";
  WaitForFollowSeek();
  EXPECT_FALSE(controller->isObserveSeeking());
  EXPECT_EQ(controller->followSeekStartCount(), started + 2);
  // 1500 / 600 = 2.5 seconds, the last of the skipped times.
  EXPECT_EQ(MediaSeconds(), 2.5);
  EXPECT_EQ(listener->seeks, (std::vector<int64_t>{600, 1500}));
}

// A delayed finishSeek belongs to the item whose seek started it. If it cleared the state for a
// later item, a second seek could start beside the one still running.
TEST_F(TimelinePlayerTest, TheEndOfAnEarlierItemsFollowSeekLeavesTheCurrentOneRunning) {
  TimelineOf(4);
  Listen();
  globals().setCurrentTime(Time(600, 600), nullptr);
  Settle();
  ASSERT_TRUE(AppTest::PumpUntil([&] { return controller->followSeekCount() == controller->followSeekStartCount(); }));
  // The old item's finishSeek is due in 0.02 s; the new item's follow seek starts before that.
  Advance(0.03, 0.03);
  Edit(Shell::KivUpdateTypeRebuild);
  Settle();
  entries.Complete(BlankItem(4));
  WaitForItem();
  Settle();
  // Taken after the new item's seek has started, so only the catch-up can raise it.
  const uint64_t started = controller->followSeekStartCount();
  ASSERT_TRUE(controller->isObserveSeeking());
  // The old item's finishSeek had 0.02 s left, so this step passes its time by 0.01 s.
  Advance(0.03, 0.03);
  EXPECT_TRUE(controller->isObserveSeeking()) << "still the new item's seek";
  globals().setCurrentTime(Time(1200, 600), nullptr);
  Settle();
  EXPECT_EQ(controller->followSeekStartCount(), started) << "skipped while it runs";
  // The first wait is for the new item's seek, the second for the catch-up to 1200.
  WaitForFollowSeek();
  WaitForFollowSeek();
  EXPECT_EQ(controller->followSeekStartCount(), started + 1) << "then caught up once";
  EXPECT_EQ(MediaSeconds(), 2.0);
  // The time 600 is listed once, although a seek ran for the new item as well.
  EXPECT_EQ(listener->seeks, (std::vector<int64_t>{600, 1200}));
}

TEST_F(TimelinePlayerTest, ScrubbingHoldsPlaybackWhichResumesOnlyWhereTheScrubEnded) {
  struct Case {
    int64_t scrubTo, endAt;
  };
  // In the first case the scrub ends where its seek went. In the second it moves on to 1800 during
  // the seek, so a catch-up has to finish before playback may resume.
  for (const Case& c : {Case{1200, 1200}, Case{1200, 1800}}) {
    SCOPED_TRACE(c.endAt);
    TimelineOf(4);
    controller->play();
    Advance(0.1);
    ASSERT_EQ(controller->playerState(), PlayerStatePlaying);
    globals().setIsScrubbing(true);
    globals().setCurrentTime(Time(c.scrubTo, 600), nullptr);
    Settle();
    EXPECT_EQ(controller->playerState(), PlayerStateSeeking) << "held";
    EXPECT_EQ(controller->mediaPlayer()->Rate(), 0.0);
    if (c.endAt != c.scrubTo) {
      globals().setCurrentTime(Time(c.endAt, 600), nullptr);  // while the seek runs
      Settle();
    }
    WaitForFollowSeek();
    EXPECT_EQ(controller->playerState(), PlayerStateSeeking) << "still scrubbing";
    globals().setIsScrubbing(false);
    // The scrub's end moves the time once more, to where it ended.
    globals().setCurrentTime(Time(c.endAt, 600), nullptr);
    Settle();
    EXPECT_EQ(controller->playerState(), PlayerStateSeeking) << "not before the seek there";
    WaitForFollowSeek();
    // Ending the scrub may leave a catch-up seek behind the first one, so the second wait depends
    // on whether one runs.
    if (controller->isObserveSeeking()) WaitForFollowSeek();
    EXPECT_EQ(controller->playerState(), PlayerStatePlaying) << "resumed";
    EXPECT_NEAR(MediaSeconds(), c.endAt / 600.0, 0.1);
    controller->pause();
    controller->view()->removeFromSuperview();
    controller.reset();
  }
}

// The player reports its progress through the app's current time, which it also follows. The
// sender tells its own reports apart; without that, each frame played would start a seek.
TEST_F(TimelinePlayerTest, PlayingMovesTheCurrentTimeInWholeFramesAndNeverSeeksForItsOwnTime) {
  TimelineOf(4);
  Listen();
  const uint64_t started = controller->followSeekStartCount();
  controller->play();
  Advance(1.0);
  controller->pause();
  Settle();
  // One second holds 30 frames; the lower bound leaves room for steps dropped while another waits.
  ASSERT_GT(listener->times.size(), 20u);
  int64_t previous = -1;
  for (size_t i = 0; i + 1 < listener->times.size(); ++i) {  // the last is the pause's
    EXPECT_EQ(listener->times[i] % 20, 0) << "whole frames of 30 fps at 600";
    EXPECT_GT(listener->times[i], previous);
    EXPECT_EQ(listener->senders[i], controller->sender());
    previous = listener->times[i];
  }
  EXPECT_NEAR(double(globals().currentTime().value), 600, 20);
  EXPECT_EQ(controller->followSeekStartCount(), started) << "its own time is no reason to seek";
  EXPECT_GE(render().Count("SetCurrentTime 300"), 1u) << "the render-model player follows each frame";
}

TEST_F(TimelinePlayerTest, WhilePlayingAtMostOneTimeStepWaitsForTheMainQueue) {
  TimelineOf(4);
  controller->play();
  Settle();
  ASSERT_TRUE(globals().isPlaying());
  const uint64_t steps = controller->timeStepCount(), dropped = controller->droppedTimeStepCount();
  // Sync holds the main thread until all three frames are reported, so the first step cannot run
  // in between. It is posted, and the other two are dropped.
  controller->playerQueue().Sync([&] {
    for (int frame = 1; frame <= 3; ++frame) controller->updateFromTimelinePlayer(AV::Time(frame * 20, 600));
  });
  EXPECT_EQ(controller->timeStepCount(), steps + 1);
  EXPECT_EQ(controller->droppedTimeStepCount(), dropped + 2);
  EXPECT_EQ(controller->playerTime(), Time(60, 600)) << "the player's time is the latest";
  Settle();
  controller->pause();
  Settle();
  ASSERT_FALSE(globals().isPlaying());
  // Not playing (a seek's report): every change is reported.
  controller->playerQueue().Sync([&] {
    for (int frame = 4; frame <= 5; ++frame) controller->updateFromTimelinePlayer(AV::Time(frame * 20 + 3, 600));
  });
  // One step from the playing burst and two from this one; 83 and 103 are rounded down to 80 and
  // 100.
  EXPECT_EQ(controller->timeStepCount(), steps + 3);
  EXPECT_EQ(controller->playerTime(), Time(100, 600)) << "rounded to the frame";
}

TEST_F(TimelinePlayerTest, TheMarkOutStopsOrLoopsToTheMarkIn) {
  TimelineOf(4);
  Listen();
  controller->setMarkIn(Time(300, 600));
  controller->setMarkOut(Time(900, 600));
  // Starting at 360, playing for 1.5 s would reach 1260 if the mark-out at 900 did not stop it.
  controller->seek(Time(360, 600), false, false);
  WaitForSeek();
  controller->play();
  Advance(1.5);
  EXPECT_EQ(controller->playerState(), PlayerStateIdle);
  EXPECT_GE(globals().currentTime().value, 900);
  EXPECT_LE(globals().currentTime().value, 920) << "at the first frame at or after the mark-out";

  controller->setUseLoopPlay(true);
  controller->seek(Time(600, 600), false, false);
  WaitForSeek();
  controller->play();
  Advance(0.6);
  WaitForSeek();
  Settle();
  EXPECT_EQ(controller->playerState(), PlayerStatePlaying) << "looped";
  // Play started at 360 and then at 600, so 300 can only come from the jump back to the mark-in.
  EXPECT_NE(std::find(listener->times.begin(), listener->times.end(), 300), listener->times.end());
  // From 600 the mark-out is 0.5 s away. Without the loop, 0.6 s of play would end at 1.6 s.
  EXPECT_LT(MediaSeconds(), 1.5);
  controller->pause();
}

// Moved to another view, as the precision trimmer borrows it for loop play, the player makes its
// item anew; the loop asked for at once (marks, looping, a seek that plays) plays from the
// mark-in once the new item is ready, and goes round at the mark-out.
TEST_F(TimelinePlayerTest, ALoopAskedForWhileTheItemIsMadeAnewPlaysOnceItIsReady) {
  TimelineOf(4);
  Listen();
  controller->view()->removeFromSuperview();
  harness->window()->addSubview(controller->view());
  controller->setMarkIn(Time(600, 600));
  controller->setMarkOut(Time(1200, 600));
  controller->setUseLoopPlay(true);
  // The last argument asks for play after the seek. The request has to outlast the wait for the
  // new item.
  controller->seek(Time(600, 600), false, true);
  Settle();
  EXPECT_NE(controller->playerState(), PlayerStatePlaying) << "no item to play yet";
  ShowTimeline(4);
  WaitForSeek();
  Settle();
  EXPECT_EQ(controller->playerState(), PlayerStatePlaying);
  EXPECT_NEAR(MediaSeconds(), 1.0, 0.05) << "from the mark-in";
  // The first seek has already listed 600, so the list is emptied to make the next 600 proof of a
  // loop.
  listener->times.clear();
  Advance(1.2);
  WaitForSeek();
  Settle();
  EXPECT_EQ(controller->playerState(), PlayerStatePlaying) << "looped";
  EXPECT_NE(std::find(listener->times.begin(), listener->times.end(), 600), listener->times.end());
  EXPECT_LT(MediaSeconds(), 2.0);
  controller->pause();
}

TEST_F(TimelinePlayerTest, ASelectionChangeRendersOnceMoreOnlyOverAScene) {
  TimelineOf(4);
  controller->observeSelectedClip(nullptr);
  EXPECT_EQ(render().Count("RenderSample"), 0u);
  render().sceneClipCurrent = true;
  // The same call as before, now with a scene under the playhead: only this one draws.
  controller->observeSelectedClip(nullptr);
  EXPECT_EQ(render().Count("RenderSample"), 1u);
}

TEST_F(TimelinePlayerTest, TheTimeSharedWithThePlayersQueueIsReadWhileItIsWritten) {
  TimelineOf(4);
  std::atomic<bool> done{false};
  // The block uses locals of the test by reference. The loop below ends only once done is set, so
  // they outlive it.
  controller->playerQueue().Async([&] {
    for (int i = 0; i < 20000; ++i) controller->updateFromTimelinePlayer(AV::Time(20 * (i % 100) + 7, 600));
    done = true;
  });
  int64_t offGrid = 0;
  do {
    // Remainders are added up rather than checked one by one, so a single time off the grid leaves
    // the sum above zero.
    offGrid += controller->playerTime().value % 20;
    Dispatch::RunLoop::Main().RunOnce(0);  // the steps it posts run meanwhile
  } while (!done);
  Settle();
  EXPECT_EQ(offGrid, 0) << "every time read whole, on the frame grid";
  // The last pass has i = 19999, so 20 * 99 + 7 = 1987 is reported and rounded down to 1980.
  EXPECT_EQ(controller->playerTime(), Time(20 * 99, 600));
}

}  // namespace
}  // namespace EditorTest
