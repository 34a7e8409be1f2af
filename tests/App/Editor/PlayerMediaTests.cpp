// The preview player's media side on doubles: what it shows and tells, items and their status,
// play, pause, the end, requested seeks, marks and looping, durations and control times.
#include <algorithm>

#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Dispatch/RunLoop.h"
#include "Platform/Log/PI_Log.h"
#include "tests/App/Editor/PlayerFixture.h"
#include "tests/App/Support/PumpUntil.h"

namespace EditorTest {
namespace {

using namespace Editor;
using Strings = std::vector<std::string>;

// Takes the player through timeline, media, asset and photo modes and checks its state, the
// delegate's log and the media clock. The usual path is to ask for a mode, Settle so that the
// request reaches the fake entries, Complete it, and then wait for the item and for any seek.
// Times are ticks of 1/600 s unless a test swaps the timeline, so 2400 ticks are 4 s. ShowMedia
// and TimelineOf clear the log at their end, so later comparisons start from an empty one.
class MediaPlayerTest : public PlayerTest {
 protected:
  // The media item of a video clip of that length.
  std::shared_ptr<TimelineModel::IMedia> MediaOf(double seconds) {
    auto clip = AddClip(seconds, LibraryModel::atVideo);
    return clip->GetMedia(0);
  }
  // That media shown in media mode on a ready item.
  void ShowMedia(double seconds) {
    controller->switchToMedia(MediaOf(seconds), 1.0);
    Settle();
    entries.Complete(BlankItem(seconds), "single");
    WaitForItem();
    delegate->Clear();
  }
};

TEST_F(MediaPlayerTest, TheTimelineIsShownAndEachStepToldInOrder) {
  MakeController();
  Appear();
  // An empty timeline: nothing to build, nothing shown.
  EXPECT_EQ(delegate->WithoutTimes(), (Strings{"view 1", "mode 1", "state 3", "state 0", "view 0"}));
  EXPECT_EQ(entries.Count("composition"), 0u);
  EXPECT_EQ(controller->playerItem(), nullptr);
  EXPECT_EQ(globals().observerCount(), 1u) << "registered while on screen";

  delegate->Clear();
  AddClip(4);
  Edit(Shell::KivUpdateTypeInsert);
  Settle();
  ASSERT_EQ(entries.Count("composition"), 1u);
  // The whole clip is asked for: 4 s at 30 frames a second are 120 frames of 20 ticks, 2400 in
  // all.
  EXPECT_EQ(entries.requests[0].duration, Time(120 * 20, 600));
  EXPECT_EQ(entries.requests[0].start, Time(0, 600));
  EXPECT_TRUE(globals().isComposing);
  EXPECT_TRUE(controller->activityIndicator()->isAnimating());
  entries.Complete(BlankItem(4));
  // The completion ran inside Complete, so the state has already moved on, but the item's status
  // is still to come.
  EXPECT_EQ(controller->playerState(), PlayerStateWaitingForItem);
  WaitForItem();
  EXPECT_FALSE(globals().isComposing);
  EXPECT_FALSE(controller->activityIndicator()->isAnimating());
  // Each change of state is followed by the time (the follow seek may report the time again).
  ASSERT_GE(delegate->calls.size(), 6u);
  // State 3 is loading, 4 is waiting for the item and 0 is idle. Only the first six entries are
  // compared, because what follows depends on the follow seek.
  EXPECT_EQ(Strings(delegate->calls.begin(), delegate->calls.begin() + 6),
            (Strings{"state 3", "time 0", "state 4", "time 0", "state 0", "time 0"}));
  // Ready, the player goes to the current time; the picture shows once that seek is done.
  EXPECT_TRUE(controller->isObserveSeeking());
  WaitForFollowSeek();
  EXPECT_EQ(controller->viewType(), PlayerViewMovie);
  EXPECT_FALSE(controller->playerView()->isHidden());

  Disappear();
  EXPECT_EQ(controller->playerMode(), PlayerModeNone);
  EXPECT_EQ(globals().observerCount(), 0u);
}

TEST_F(MediaPlayerTest, MediaIsShownOnceForTheSameMediaAndSpeed) {
  // MakeController does not keep a non-primary controller, so it is stored here for Settle and
  // WaitForItem to find.
  controller = MakeController(false);
  auto media = MediaOf(2);
  controller->switchToMedia(media, 1.0);
  EXPECT_EQ(delegate->WithoutTimes(), (Strings{"view 1", "mode 2", "state 3"}));
  Settle();
  ASSERT_EQ(entries.Count("single"), 1u);
  EXPECT_EQ(entries.requests[0].media, media);
  EXPECT_EQ(entries.requests[0].timecode, globals().timeCode());
  entries.Complete(BlankItem(2));
  WaitForItem();
  EXPECT_EQ(delegate->WithoutTimes(), (Strings{"view 1", "mode 2", "state 3", "state 4", "state 0"}));
  EXPECT_EQ(controller->getDuration(), media->GetDuration());

  controller->switchToMedia(media, 1.0);
  Settle();
  EXPECT_EQ(entries.Count("single"), 1u) << "the same media at the same speed: nothing";
  controller->switchToMedia(media, 2.0);
  Settle();
  EXPECT_EQ(entries.Count("single"), 2u) << "another speed builds again";
  EXPECT_EQ(render().Count("Initialize"), 0u) << "a non-primary player never drives the render model";
}

TEST_F(MediaPlayerTest, ASceneMediaWithoutAMovieIsDrawnLiveOverABlankStretch) {
  MakeController();
  auto title = AddClip(3, LibraryModel::atTitle);
  controller->switchToMedia(title->GetMedia(0), 1.0);
  Settle();
  ASSERT_EQ(entries.Count("blank"), 1u);
  ASSERT_NE(controller->playerClip(), nullptr);
  EXPECT_TRUE(controller->playerClip()->IsREZScene());
  // The blank item lasts exactly as long as the scene's clip, so the item's time covers the whole
  // scene.
  EXPECT_EQ(entries.requests.back().duration, controller->playerClip()->GetDuration());
  EXPECT_EQ(render().editClip, controller->playerClip()) << "pinned on the render-model player";
  EXPECT_EQ(controller->viewType(), PlayerViewRender);
  const Strings calls = delegate->WithoutTimes();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "view 2"), 2) << "the scene clip, then viewREZ";
}

TEST_F(MediaPlayerTest, RequestedSeeksAreClampedImmediateOrDroppedAndPostTheAskedTime) {
  TimelineOf(4);
  Listen();
  controller->seek(Time(-100, 600), true, false);
  WaitForSeek();
  EXPECT_EQ(MediaSeconds(), 0.0);
  controller->seek(Time(9999, 600), true, false);
  WaitForSeek();
  // 9999 ticks are about 16.7 s, far past the 4 s item, so the media stops at 2400 ticks while the
  // listener still gets 9999.
  EXPECT_EQ(MediaSeconds(), 4.0) << "no further than the item's end";
  // Already there: done at once.
  controller->seek(Time(2400, 600), true, false);
  EXPECT_FALSE(controller->isSeeking());
  Settle();
  EXPECT_EQ(listener->seeks, (std::vector<int64_t>{-100, 9999, 2400})) << "the time asked for is posted";
  // One at a time: a second request while one runs is dropped.
  controller->seek(Time(600, 600), false, false);
  EXPECT_TRUE(controller->isSeeking());
  controller->seek(Time(1200, 600), false, false);
  WaitForSeek();
  // The first request won: 600 ticks are 1 s, whereas the dropped one would have led to 2 s.
  EXPECT_EQ(MediaSeconds(), 1.0);
  // With a block: it hears the outcome.
  std::vector<bool> outcomes;
  controller->seek(Time(300, 600), [&](bool finished) { outcomes.push_back(finished); });
  WaitForSeek();
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(listener->seeks.size(), 3u) << "neither posts";
}

TEST_F(MediaPlayerTest, ASeekAskedWhileLoadingRunsWhenTheItemIsReady) {
  MakeController();
  Listen();
  controller->switchToMedia(MediaOf(2), 1.0);
  // Asked before there is an item to seek in, so the controller keeps it; 900 ticks are 1.5 s.
  // Once run it posts its completion, which the same call on a ready item does not do.
  controller->seek(Time(900, 600), false, false);
  Settle();
  EXPECT_EQ(controller->playerState(), PlayerStateLoading);
  entries.Complete(BlankItem(2));
  WaitForItem();
  WaitForSeek();
  EXPECT_EQ(MediaSeconds(), 1.5);
  EXPECT_EQ(listener->seeks, std::vector<int64_t>{900}) << "the deferred seek posts its completion";
  // Without an item, or in mode 0, a request is dropped.
  controller->switchToNone();
  controller->seek(Time(300, 600), true, false);
  EXPECT_FALSE(controller->isSeeking());
}

TEST_F(MediaPlayerTest, PlayNearTheEndStartsOverUnlessAMarkInIsSet) {
  TimelineOf(4);
  controller->seek(Time(2390, 600), false, false);  // 10 ticks before the end
  WaitForSeek();
  // A frame is 20 ticks, so 2390 is 119.5 frames and rounds up to 120, or 2400 ticks, the very end
  // of the item.
  EXPECT_EQ(controller->playerTime(), Time(2400, 600)) << "the frame time, rounded";
  controller->play();
  EXPECT_EQ(controller->playerState(), PlayerStateIdle) << "it first seeks back to 0";
  // Playing starts only when the seek back to 0 is done, so the state must not be checked for it
  // earlier.
  WaitForSeek();
  EXPECT_EQ(controller->playerState(), PlayerStatePlaying);
  EXPECT_EQ(MediaSeconds(), 0.0);
  controller->pause();
  EXPECT_EQ(controller->playerState(), PlayerStateIdle);
  Settle();

  // With a mark-in: play from where it is, after a seek to the mark-in when before it.
  controller->setMarkIn(Time(600, 600));
  controller->seek(Time(2390, 600), false, false);
  WaitForSeek();
  controller->play();
  // 2390 lies after the mark-in at 600, so play neither starts over nor seeks, even this close to
  // the end.
  EXPECT_EQ(controller->playerState(), PlayerStatePlaying);
  EXPECT_FALSE(controller->isSeeking());
  controller->pause();
  controller->seek(Time(300, 600), false, false);
  WaitForSeek();
  controller->play();
  // Unlike starting over from the end, the seek to the mark-in does not hold back the playing
  // state: both are true at once.
  EXPECT_EQ(controller->playerState(), PlayerStatePlaying);
  EXPECT_TRUE(controller->isSeeking()) << "to the mark-in";
  WaitForSeek();
  // A lower bound, not an exact time, because the player is running and may already have moved
  // past the mark-in at 1 s.
  EXPECT_GE(MediaSeconds(), 1.0);
}

TEST_F(MediaPlayerTest, TheEndPausesOrLoopsToTheMarkIn) {
  MakeController();
  ShowMedia(1);
  controller->play();
  EXPECT_EQ(delegate->WithoutTimes(), (Strings{"state 1"}));
  // Longer than the 1 s item, so that the end is surely crossed; the clock must then stand at 1 s
  // and not at 1.2 s.
  Advance(1.2);
  EXPECT_EQ(controller->playerState(), PlayerStateIdle) << "stopped at the end";
  EXPECT_EQ(MediaSeconds(), 1.0);
  EXPECT_EQ(delegate->WithoutTimes(), (Strings{"state 1", "state 0"}));

  controller->setUseLoopPlay(true);
  controller->setMarkIn(Time(300, 600));
  controller->seek(Time(0, 600), false, false);
  WaitForSeek();
  controller->play();
  // The seek to the mark-in runs on the player's own thread: the clock moves on only once it is done.
  WaitForSeek();
  // From the mark-in at 0.5 s the item has half a second left, so one second of virtual time takes
  // play over the end at least once.
  Advance(1.0);
  // The loop's own seek may still be running when the stepping stops, and the media time means
  // nothing definite until it is done.
  WaitForSeek();
  EXPECT_EQ(controller->playerState(), PlayerStatePlaying) << "looped";
  EXPECT_EQ(globals().currentTime(), Time(300, 600)) << "the current time goes to the mark-in";
  EXPECT_GE(MediaSeconds(), 0.5);
  controller->pause();
}

TEST_F(MediaPlayerTest, SwitchingWhilePlayingPausesFirstAndANewItemEndsTheOldOnesSeeks) {
  TimelineOf(4);
  controller->play();
  Settle();
  controller->switchToMedia(MediaOf(2), 1.0);
  // The log begins with play. State 0 comes before the view and mode change, which shows that the
  // pause is made while the old timeline is still in place.
  EXPECT_EQ(delegate->WithoutTimes(), (Strings{"state 1", "state 0", "view 1", "mode 2", "state 3"}));
  Settle();
  // The kind is named so that the item can only go to the media request, even if a composition
  // were waiting too.
  entries.Complete(BlankItem(2), "single");
  WaitForItem();
  // A seek still running when the next item comes goes with the old item; the next one runs.
  controller->seek(Time(600, 600), false, false);
  ASSERT_TRUE(controller->isSeeking());
  controller->switchToMedia(MediaOf(3), 1.0);
  Settle();
  entries.Complete(BlankItem(3), "single");
  WaitForItem();
  // This matters for the next request: one seek runs at a time, so a seek left over from the old
  // item would make the player drop the one to 1200 ticks.
  EXPECT_FALSE(controller->isSeeking());
  controller->seek(Time(1200, 600), false, false);
  WaitForSeek();
  EXPECT_EQ(MediaSeconds(), 2.0);
}

TEST_F(MediaPlayerTest, PlayWaitsForARunningFollowSeek) {
  TimelineOf(4);
  // The time is moved from outside the player, which answers with a follow seek of its own rather
  // than a requested one.
  globals().setCurrentTime(Time(1200, 600), nullptr);
  Settle();
  ASSERT_TRUE(controller->isObserveSeeking());
  controller->play();
  EXPECT_EQ(controller->playerState(), PlayerStateIdle) << "tried again 0.1 s later";
  // WaitForFollowSeek is not used, since it would also move virtual time on by 0.05 s, and the
  // next line has to account for the whole delay.
  ASSERT_TRUE(AppTest::PumpUntil([&] { return controller->followSeekCount() == controller->followSeekStartCount(); }));
  // Two steps of 0.05 s: the first lets the finished follow seek close, the second reaches the
  // retry of play, due 0.1 s after it was asked.
  Advance(0.1, 0.05);
  EXPECT_FALSE(controller->isObserveSeeking());
  EXPECT_EQ(controller->playerState(), PlayerStatePlaying);
  controller->pause();
}

TEST_F(MediaPlayerTest, AFailedItemIsLoggedAndLeavesThePlayerIdleForTheNextSwitch) {
  std::vector<std::string> lines;
  PI_SystemLog_SetSink([&](std::string_view line) { lines.emplace_back(line); });
  MakeController();
  AddClip(2);
  Appear();
  entries.Complete(FailingItem(), "composition");
  WaitForItem();
  // The sink writes to a local vector, so it has to come off before the test returns.
  PI_SystemLog_SetSink(nullptr);
  EXPECT_EQ(controller->playerState(), PlayerStateIdle);
  EXPECT_FALSE(globals().isComposing);
  EXPECT_FALSE(controller->activityIndicator()->isAnimating());
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("AVPlayerStatus failed, error=") != std::string::npos && line.find("LOG_ERROR") != std::string::npos;
  }));
  // The failed item stays; nothing is retried; the next switch works.
  EXPECT_EQ(entries.Count("composition"), 1u);
  controller->switchToMedia(MediaOf(2), 1.0);
  Settle();
  entries.Complete(BlankItem(2), "single");
  WaitForItem();
  // The new item replaces the failed one in the player, so one failure does not block later items.
  EXPECT_EQ(controller->playerItem()->Status(), AV::PlayerItemStatus::ReadyToPlay);
  EXPECT_EQ(controller->playerState(), PlayerStateIdle);
}

TEST_F(MediaPlayerTest, AnItemThatComesAfterTheControllerWentIsReleasedNotAttached) {
  MakeController();
  AddClip(2);
  Appear();
  ASSERT_EQ(entries.Pending(), 1u);
  delegate->Clear();
  controller->view()->removeFromSuperview();
  // Drops the fixture's reference. The request stays in the fake entries with its completion,
  // which therefore outlives the controller.
  controller.reset();
  EXPECT_EQ(delegate->WithoutTimes(), (Strings{"view 0", "mode 0", "state 5"})) << "gone, then released";
  auto late = BlankItem(2);
  // No settling is needed: the completion runs within this call, finds the controller gone and
  // hands the item to the release entry.
  entries.Complete(late);
  EXPECT_EQ(entries.released.back(), late);
}

TEST_F(MediaPlayerTest, AnAlbumVideoPlaysFromItsURLAndAnotherWaitsForTheItemInPreparation) {
  MakeController();
  auto video = MakeAsset(LibraryModel::atVideo, "file:///album/one.mp4", 2);
  auto other = MakeAsset(LibraryModel::atAudio, "file:///album/two.m4a", 3);
  // While media is prepared, the asset switch waits for the item instead of retrying.
  controller->switchToMedia(MediaOf(2), 1.0);
  Settle();
  globals().setSelectedAsset(video);
  // The media item has been asked for but not answered, so this switch is held and no URL is
  // requested yet.
  controller->switchToAsset();
  Settle();
  EXPECT_EQ(Dispatch::RunLoop::Main().RunUntilIdle(), 0u) << "nothing is posted over and over meanwhile";
  EXPECT_TRUE(entries.urls.empty());
  delegate->Clear();
  entries.Complete(BlankItem(2), "single");
  // Once the media item is ready, the settling at the end of this wait lets the held switch run,
  // and that is when the URL is asked for.
  WaitForItem();
  ASSERT_EQ(entries.urls, Strings{"file:///album/one.mp4"});
  EXPECT_EQ(controller->playerMode(), PlayerModeAsset);
  EXPECT_EQ(controller->playerAsset(), video);
  EXPECT_EQ(controller->playerView()->backgroundColor(), UI::Color::Black());
  // A second wait, for the item made from the URL; the one before ended with the media item.
  WaitForItem();
  EXPECT_EQ(controller->playerState(), PlayerStateIdle);
  // The same asset again: nothing; another one (a sound) on a clear background.
  controller->switchToAsset();
  Settle();
  EXPECT_EQ(entries.urls.size(), 1u);
  globals().setSelectedAsset(other);
  controller->switchToAsset();
  Settle();
  WaitForItem();
  EXPECT_EQ(entries.urls.size(), 2u);
  EXPECT_EQ(controller->playerView()->backgroundColor(), UI::Color::Clear());
}

TEST_F(MediaPlayerTest, AlbumControlsSeekAtTheirOwnTimescale) {
  // A 29.97 project: times tick 2997 a second.
  globals().setTimeline(TimelineModel::GetTimelineManager()->CreateTemporaryTimeline(TimelineModel::tc2997));
  ASSERT_EQ(globals().timeScale(), 2997);
  MakeController();
  // Takes the place of the default 2 s item, so that the item is as long as the 8 s asset the
  // slider is measured against.
  entries.itemForURL = [](const std::string&) { return BlankItem(8); };
  globals().setSelectedAsset(MakeAsset(LibraryModel::atVideo, "file:///album/long.mp4", 8));
  controller->switchToAsset();
  Settle();
  WaitForItem();
  controller->timeFromControl(Time(2997, 2997));  // one second
  WaitForSeek();
  // Read as ticks of 600, the same number would land at 4.995 s.
  EXPECT_NEAR(MediaSeconds(), 1.0, 1e-6) << "not 2997 ticks of 600";
  controller->stepFrames(30);
  WaitForSeek();
  // A frame is 100 ticks at this rate, so 30 frames are 3000 ticks, a little over one second, and
  // the media stands near 2.001 s.
  EXPECT_NEAR(MediaSeconds(), 1.0 + 30 * 100 / 2997.0, 1e-3);
  controller->sliderChanged(0.5f);
  WaitForSeek();
  EXPECT_NEAR(MediaSeconds(), 4.0, 1e-3);
  // Half of the 8 s item is 4 s, reported in the project's ticks: 4 times 2997 is 11988.
  EXPECT_EQ(controller->getCurrentTime(), 4 * 2997);
}

TEST_F(MediaPlayerTest, APhotoAssetIsShownInThePhotoViewWherePlayAndPauseDoNothing) {
  std::vector<uint8_t> pixels(400 * 200 * 4, 255);
  // Set before the switch, because the fake picture load answers at once with whatever photo
  // holds.
  entries.photo = Graphics::Image::FromPixels(400, 200, pixels.data(), 400 * 4);
  globals().setSetting("defaultFitMode", Foundation::UserDefaults::Value(int64_t(0)));
  MakeController();
  globals().setSelectedAsset(MakeAsset(LibraryModel::atPhoto, "file:///album/photo.jpg", 0));
  controller->switchToAsset();
  Settle();
  ASSERT_EQ(entries.imageLoads.size(), 1u);
  EXPECT_EQ(controller->viewType(), PlayerViewPhoto);
  EXPECT_EQ(controller->playerState(), PlayerStateIdle);
  EXPECT_FALSE(controller->photoView()->isHidden());
  EXPECT_TRUE(controller->playerView()->isHidden());
  EXPECT_EQ(controller->photoView()->fitMode(), 0);
  // The view is in no window in this test, so its layout is run by hand before the frame is read.
  controller->photoView()->layoutSubviews();
  // The 400 by 200 picture goes into 320 by 180 at the smaller of the scales 0.8 and 0.9. That
  // gives 320 by 160, and the 20 points left over in height put the top at 10.
  const UI::Rect fitted = controller->photoView()->imageView()->frame();
  EXPECT_NEAR(fitted.origin.y, 10, 1e-3) << "fitted by the setting";
  EXPECT_NEAR(fitted.size.width, 320, 1e-3);
  EXPECT_NEAR(fitted.size.height, 160, 1e-3);
  controller->play();
  EXPECT_EQ(controller->playerState(), PlayerStateIdle);
  controller->pause();
  EXPECT_EQ(controller->viewType(), PlayerViewPhoto);
}

}  // namespace
}  // namespace EditorTest
