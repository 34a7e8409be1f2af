// The timeline on real projects: pixels and time, zoom limits and show-all, the ruler's
// increments, the track measures, scrubbing and following the current time, row look-up, the
// voice-over marker, the trim handles and the live trim with its one undo step.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIAlertView.h"
#include "tests/App/Story/StoryAreaFixture.h"

namespace StoryTest {
namespace {

using State = UI::UIGestureRecognizerState;
using TimelineModel::Time;
using UI::Rect;

class TimeRecorder : public Shell::KivObserverProtocol {
 public:
  std::vector<int64_t> times;
  void observeCurrentTime(const void*) override {
    times.push_back(Shell::KivGlobals::sharedGlobals().currentTime().value);
  }
};

class Timeline : public StoryArea {
 public:
  // A 60-second project in a timeline whose scroll view is 1024 points wide.
  void sixtySeconds() {
    photos(6, 6000);
    build(false, false, 1030, 300);
    post(nullptr, Shell::KivUpdateTypeInsert);
  }
  UI::UIScrollView& scroll() const { return *line().scrollView(); }
};

TEST_F(Timeline, PixelsTimeAndZoomLimits) {
  sixtySeconds();
  ASSERT_EQ(scroll().frame().size.width, 1024);
  scroll().setZoomScale(1, false);
  EXPECT_EQ(line().pixelsToTimeValue(61.0), 610);
  EXPECT_EQ(line().timeValueToPixels(600), 60);
  EXPECT_DOUBLE_EQ(line().pixelsToSeconds(60), 1.0);
  EXPECT_NEAR(line().minScale(), 204.8 / 3600, 1e-9);
  EXPECT_NEAR(line().minScale(), 0.0569, 1e-4);
  EXPECT_DOUBLE_EQ(line().maxScale(), 62.5);
  EXPECT_DOUBLE_EQ(scroll().minimumZoomScale(), line().minScale());

  // Show-all fits the whole project into half the view, then goes back to the zoom before.
  scroll().setZoomScale(2, false);
  line().zoomToShowAllClips();
  const float fit = float(512.0 / 3600);
  EXPECT_FLOAT_EQ(float(scroll().zoomScale()), fit);
  line().zoomToShowAllClips();
  EXPECT_FLOAT_EQ(float(scroll().zoomScale()), 2.0f);
  scroll().setZoomScale(3, false);
  line().zoomToShowAllClips();
  EXPECT_FLOAT_EQ(float(scroll().zoomScale()), fit) << "after another zoom it fits again";
}

// Show-all and the way back keep the playhead line on the current time, so that the time shown
// is the frame the line points at, and the next scrub goes on from there without a jump.
TEST_F(Timeline, ShowAllAndBackKeepTheLineOnTheCurrentTime) {
  sixtySeconds();
  struct Case {
    const char* name;
    double zoom;   // before show-all
    int64_t time;  // the current time
    int64_t shown; // the time after each zoom
  };
  const Case cases[] = {
      {"at the start", 2, 0, 0},
      {"mid-way, zoomed in", 2, 7880, 7880},
      {"late, zoomed in far", 40, 31020, 31020},
      {"on the last frame", 1, 35980, 35980},
      {"between frames: the frame the line shows", 3, 7891, 7880},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scroll().setZoomScale(c.zoom, false);
    globals().setCurrentTime(Time(c.time, 600), nullptr);
    runUntilIdle();
    for (const char* step : {"show all", "back"}) {
      SCOPED_TRACE(step);
      line().zoomToShowAllClips();
      runUntilIdle();
      EXPECT_EQ(globals().currentTime().value, c.shown);
      EXPECT_EQ(line().timeUnderPlayhead().value, c.shown) << "the line points at the time shown";
      // A scrub that starts here does not jump.
      line().scrollViewWillBeginDragging(scroll());
      line().triggerCurrentTimeUpdate();
      line().scrollViewDidEndDragging(scroll(), false);
      runUntilIdle();
      EXPECT_EQ(globals().currentTime().value, c.shown);
    }
    EXPECT_FLOAT_EQ(float(scroll().zoomScale()), float(c.zoom)) << "back at the zoom before";
  }
}

// A pinch zooms about the fingers: when it ends, the time is the frame under the line.
TEST_F(Timeline, APinchEndsWithTheTimeUnderTheLine) {
  sixtySeconds();
  scroll().setZoomScale(1, false);
  globals().setCurrentTime(Time(6000, 600), nullptr);
  runUntilIdle();
  globals().isTimelineZooming = true;
  scroll().setZoomScale(4, false);
  line().scrollViewDidEndZooming(scroll(), nullptr, 4);
  runUntilIdle();
  EXPECT_FALSE(globals().isTimelineZooming);
  EXPECT_NE(globals().currentTime().value, 6000) << "the zoom moved the line";
  EXPECT_EQ(globals().currentTime().value, line().timeUnderPlayhead().value);
}

TEST_F(Timeline, RulerIncrementsByZoom) {
  sixtySeconds();
  struct Case {
    double zoom;
    int64_t major;
    int subIncrements;
    float pixels;
  };
  const Case cases[] = {
      {1.0, 1200, 10, 120},      // 2 s at 120 points
      {0.1, 15000, 10, 150},     // 25 s: whole seconds once no longer base fits
      {62.5, 20, 1, 125},        // one frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    scroll().setZoomScale(c.zoom, false);
    const auto inc = line().rulerIncrements();
    EXPECT_EQ(inc.major, c.major);
    EXPECT_EQ(inc.subIncrements, c.subIncrements);
    EXPECT_FLOAT_EQ(inc.pixels, c.pixels);
  }
  // Below the limit of a short project: a long one allows 0.01.
  makeProject("long");
  photos(10, 600 * 600);
  build(false, false, 1030, 300);
  scroll().setMinimumZoomScale(0.01);
  scroll().setZoomScale(0.01, false);
  const auto inc = line().rulerIncrements();
  EXPECT_EQ(inc.major, 120000) << "200 s";
  EXPECT_EQ(inc.subIncrements, 2);
  EXPECT_FLOAT_EQ(inc.pixels, 120);
}

TEST_F(Timeline, MeasuresByDeviceOrientationAndHiddenAudio) {
  struct Case {
    bool phone, portrait, hideAudio;
    int ruler, video, audioTop;
  };
  const Case cases[] = {
      {true, true, false, 28, 52, 58},  {true, false, false, 22, 36, 39}, {true, false, true, 22, -1, 30},
      {false, true, false, 24, 48, 52}, {false, false, false, 28, 52, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phone << c.portrait << c.hideAudio);
    build(c.phone, c.portrait, 600, 300);
    line().setHideAudio(c.hideAudio);
    line().updateMeasures();
    const double H = line().view()->bounds().size.height;
    EXPECT_EQ(line().rulerHeight(), c.ruler);
    EXPECT_EQ(line().audioTracksTopMargin(), c.audioTop);
    EXPECT_EQ(line().gapBetweenTracks(), 0);
    if (c.hideAudio) {
      EXPECT_EQ(line().videoTrackHeight(), int(H - c.ruler)) << "the video track takes the height above the ruler";
      EXPECT_EQ(line().audioTrackHeight(), 0);
    } else {
      EXPECT_EQ(line().videoTrackHeight(), c.video);
      EXPECT_EQ(line().audioTrackHeight(), int((H - c.ruler - c.audioTop - 2) / 3));
    }
    EXPECT_EQ(globals().playheadHeight, H - c.ruler - 1);
    story->view()->removeFromSuperview();
  }
}

TEST_F(Timeline, AScrubSetsFrameTruncatedTimesOncePerChangeAndAtItsEnd) {
  sixtySeconds();
  scroll().setZoomScale(1, false);
  auto times = std::make_shared<TimeRecorder>();
  globals().addObserver(times, Shell::KivObserveCurrentTime);
  line().scrollViewWillBeginDragging(scroll());
  EXPECT_TRUE(globals().isScrubbing());
  const double inset = line().contentInset();
  struct Step {
    double pixel;  // under the playhead
    std::vector<int64_t> sets;
  };
  // Frames of 20 ticks are 2 points at zoom 1.
  const Step steps[] = {{100.5, {1000}}, {101.0, {}}, {101.9, {}}, {102.1, {1020}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.pixel);
    times->times.clear();
    scroll().setContentOffset(UI::Point(s.pixel - inset, 0), false);
    line().triggerCurrentTimeUpdate();
    runUntilIdle();
    EXPECT_EQ(times->times, s.sets);
  }
  times->times.clear();
  line().scrollViewDidEndDragging(scroll(), false);
  runUntilIdle();
  EXPECT_FALSE(globals().isScrubbing());
  EXPECT_EQ(times->times, std::vector<int64_t>{1020}) << "set once more at the end";
}

TEST_F(Timeline, FollowingTheTimeAnimatesOnlyNearbyAndNotInPlayOrAfterAnUpdate) {
  sixtySeconds();
  scroll().setZoomScale(1, false);
  struct Case {
    const char* name;
    int64_t from, to;
    bool playing, afterUpdate, animated;
  };
  const Case cases[] = {
      {"nearby", 600, 1200, false, false, true},
      {"beyond 1000 points", 600, 600 + 10020, false, false, false},
      {"in play", 600, 1200, true, false, false},
      {"after an update", 600, 1200, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    globals().setCurrentTime(Time(c.from, 600), &line());
    runUntilIdle();
    scroll().setContentOffset(UI::Point(line().timeValueToPixels(c.from) - line().contentInset(), 0), false);
    if (c.afterUpdate) line().observeUpdateTimeline(nullptr);
    globals().setIsPlaying(c.playing);
    globals().setCurrentTime(Time(c.to, 600), nullptr);
    runUntilIdle();
    const double target = line().timeValueToPixels(c.to) - line().contentInset();
    EXPECT_EQ(scroll().contentOffset().x != target, c.animated);
    harness->advance(1);
    EXPECT_DOUBLE_EQ(scroll().contentOffset().x, target);
    globals().setIsPlaying(false);
  }
  // Its own time does not move it.
  const double x = scroll().contentOffset().x;
  globals().setCurrentTime(Time(30000, 600), &line());
  runUntilIdle();
  EXPECT_EQ(scroll().contentOffset().x, x);
}

TEST_F(Timeline, RowsByNumberAndByPoint) {
  sixtySeconds();
  const Rect video = line().getTrackRect(0);
  const Rect last = line().getTrackRect(3);
  EXPECT_EQ(line().getTrackType(0), 0);
  EXPECT_EQ(line().getTrackType(2), 1);
  EXPECT_EQ(line().getTrackType(7), 0);
  EXPECT_EQ(line().getTrackRect(4), Rect());
  EXPECT_FALSE(line().getTrackViewController(-1));
  struct Case {
    const char* name;
    double y;
    bool found;
    int type, row;
  };
  const Case cases[] = {
      {"video row", video.MidY(), false, 0, 0},
      {"first audio row", line().getTrackRect(1).MidY(), true, 1, 1},
      {"last audio row", last.MidY(), true, 1, 3},
      {"the ruler band under the last row", last.MaxY() + line().rulerHeight() - 1, true, 1, 3},
      {"below everything", last.MaxY() + line().rulerHeight() + 50, false, -7, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int type = -7;
    int16_t row = -7;
    EXPECT_EQ(line().getTrackInfoForLocation(UI::Point(0, c.y), type, row), c.found);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(row, c.row);
  }
  // The story area's rectangle of a row is the timeline's, moved by its frame.
  EXPECT_EQ(story->getTrackRect(1), line().getTrackRect(1).Offset(line().view()->frame().origin.x,
                                                                   line().view()->frame().origin.y));
}

TEST_F(Timeline, TheVoiceOverMarkerNeverGoesBelowWidthZeroAndHidesWhenClosed) {
  sixtySeconds();
  scroll().setZoomScale(1, false);
  globals().isVoiceoverVisible = true;
  line().setVoiceoverStartTime(Time(1200, 600), Time(2400, 600));
  globals().setCurrentTime(Time(600, 600), nullptr);
  runUntilIdle();
  EXPECT_FALSE(line().voiceoverIndicator()->isHidden());
  EXPECT_EQ(line().voiceoverIndicator()->frame().size.width, 0) << "the time lies before the recording start";
  EXPECT_EQ(line().voiceoverIndicator()->frame().origin.x, 120);
  line().setVoiceoverFreeze(true);
  EXPECT_EQ(line().voiceoverIndicator()->frame().size.width, 120) << "frozen: start to stop";
  globals().isVoiceoverVisible = false;
  line().updateVoiceoverIndicator();
  EXPECT_TRUE(line().voiceoverIndicator()->isHidden());
}

TEST_F(Timeline, HandlesSitOnTheSelectedClipsEdges) {
  sixtySeconds();
  scroll().setZoomScale(1, false);
  const auto clip = primary()->GetClip(1);
  globals().setSelectedClip(clip, nullptr, false);
  runUntilIdle();
  const auto& head = *line().trimHandleHead();
  const auto& tail = *line().trimHandleTail();
  EXPECT_FALSE(head.isHidden());
  EXPECT_EQ(head.frame().size.width, 44);
  EXPECT_EQ(head.frame().origin.x, std::floor(600.0 - 22));
  EXPECT_EQ(tail.frame().origin.x, std::floor(1200.0 - 22));
  EXPECT_EQ(head.frame().MaxY(), line().ruler()->frame().MaxY()) << "down to the ruler's bottom";
  globals().isPrecisionEditor = true;
  line().enablePrecisionTrimmer(true);
  EXPECT_EQ(line().handleSize().width, 261);
  EXPECT_TRUE(head.isHidden());
  globals().isPrecisionEditor = false;
  line().enablePrecisionTrimmer(false);
  EXPECT_EQ(line().handleSize().width, 44);
  globals().setSelectedClip(nullptr, nullptr, false);
  runUntilIdle();
  EXPECT_TRUE(head.isHidden());
  EXPECT_TRUE(tail.isHidden());
}

class Trimming : public Timeline {
 public:
  // A 1100-tick clip of a 1200-tick movie: its tail may grow by 100 ticks.
  void movieClip() {
    clip = place(movie(false), TimelineModel::ttPrimaryVideo, 0, 1100);
    // Long enough for zoom 1 to lie within the limits.
    photos(1, 12000);
    build(false, false, 1030, 300);
    post(nullptr, Shell::KivUpdateTypeInsert);
    scroll().setZoomScale(1, false);
    globals().setSelectedClip(clip, nullptr, false);
    runUntilIdle();
    finger = std::make_shared<PanFinger>(UI::Point(), scroll().superview() ? &scroll() : nullptr);
  }
  void drag(bool head, double from, double to, State end) {
    const auto send = [&](State state, double x) {
      finger->set(state, UI::Point(x, 20));
      head ? line().trimHead(*finger) : line().trimTail(*finger);
    };
    send(State::Began, from);
    send(State::Changed, (from + to) / 2);
    send(State::Changed, to);
    runUntilIdle();
    undosDuring = timeline->GetUndoCount();
    storedDuring = storedClips();
    band = line().trimAmountView() ? line().trimAmountView()->frame() : Rect();
    bandColour = line().trimAmountView() ? line().trimAmountView()->backgroundColor().value_or(UI::Color()) : UI::Color();
    send(end, to);
    runUntilIdle();
  }
  // The project file's clips, "id@start+duration" in id order, as another program reads them.
  std::string storedClips() const {
    sqlite3* db = nullptr;
    std::string clips;
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_open_v2(timeline->GetPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT clipid, startTime, duration FROM Clips ORDER BY clipid;", -1, &rows, nullptr) ==
            SQLITE_OK) {
      while (sqlite3_step(rows) == SQLITE_ROW) {
        clips += (clips.empty() ? "" : " ") + std::to_string(sqlite3_column_int64(rows, 0)) + "@" +
                 std::to_string(sqlite3_column_int64(rows, 1)) + "+" + std::to_string(sqlite3_column_int64(rows, 2));
      }
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return clips;
  }
  ClipPtr clip;
  std::shared_ptr<PanFinger> finger;
  int undosDuring = 0;
  std::string storedDuring;
  Rect band;
  UI::Color bandColour;
};

TEST_F(Trimming, ATailDragBeyondItsLimitGrowsByTheLimitInOneUndoStep) {
  movieClip();
  ASSERT_EQ(primary()->CanTrimClip(clip, 1, 1).value, 100);
  const int undos = timeline->GetUndoCount();
  posts->posts.clear();
  drag(false, 1100, 1130, State::Ended);
  EXPECT_EQ(undosDuring, undos) << "no unit during the live steps";
  EXPECT_EQ(band.size.width, 10) << "100 ticks";
  EXPECT_EQ(band.origin.x, 110) << "at the clip's end";
  EXPECT_GT(bandColour.green, bandColour.red) << "green: the clip gets longer";
  EXPECT_EQ(clip->GetDuration().value, 1200);
  EXPECT_EQ(timeline->GetUndoCount(), undos + 1);
  ASSERT_FALSE(posts->posts.empty());
  EXPECT_EQ(posts->posts.back().type, Shell::KivUpdateTypeClipEnd);
  EXPECT_FALSE(line().isTrimming());
  EXPECT_FALSE(globals().isDragging);
  EXPECT_EQ(line().trimHandleHead()->alpha(), 0.8);
  // One undo takes the whole trim back.
  Time at;
  ClipPtr selected;
  ASSERT_TRUE(timeline->Undo(at, selected));
  EXPECT_EQ(clip->GetDuration().value, 1100);
}

// Another program holds the project when the trim ends: the unit is refused and taken back, the
// user is told why, and the tile is drawn again at the clip's old length. (The unit waits the
// database's few seconds for the lock first.)
TEST_F(Trimming, ATrimTheProjectCannotStoreIsTakenBackOnScreenAndTold) {
  movieClip();
  const int undos = timeline->GetUndoCount();
  posts->posts.clear();
  // The live steps first; the other program takes the file before the finger lifts.
  finger->set(State::Began, UI::Point(1100, 20));
  line().trimTail(*finger);
  finger->set(State::Changed, UI::Point(1130, 20));
  line().trimTail(*finger);
  runUntilIdle();
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open_v2(timeline->GetPath().c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  finger->set(State::Ended, UI::Point(1130, 20));
  line().trimTail(*finger);
  runUntilIdle();
  sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(clip->GetDuration().value, 1100);
  EXPECT_EQ(clip->GetMedia(0)->GetDuration().value, 1100);
  EXPECT_EQ(timeline->GetUndoCount(), undos);
  const auto alert = globals().currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), Foundation::LocalizedString("EDIT_NOT_SAVED_IN_USE"));
  ASSERT_FALSE(posts->posts.empty());
  EXPECT_EQ(posts->posts.back().type, Shell::KivUpdateTypeRebuild) << "the views draw the clip as it is again";
  const auto video = line().videoTrackViewController();
  ASSERT_TRUE(video);
  bool drawn = false;
  for (const auto& tile : video->currentClipViews()) {
    if (tile->clip() != clip) continue;
    drawn = true;
    EXPECT_EQ(tile->frame().size.width, 110) << "1100 ticks";
  }
  EXPECT_TRUE(drawn);
  alert->dismissWithClickedButtonIndex(0, false);
  runUntilIdle();
  // Once the other program has let go, the same trim is kept.
  finger = std::make_shared<PanFinger>(UI::Point(), &scroll());
  drag(false, 1100, 1130, State::Ended);
  EXPECT_EQ(clip->GetDuration().value, 1200);
  EXPECT_EQ(timeline->GetUndoCount(), undos + 1);
  EXPECT_EQ(globals().currentAlert(), alert) << "no other alert";
}

// While a handle is held the project file keeps the clips as they were, the clips after the
// trimmed one too: a kill then loses the trim and nothing else. The lift stores it whole.
TEST_F(Trimming, WhileAHandleIsHeldTheFileKeepsTheClipsAsTheyWere) {
  movieClip();
  const std::string before = storedClips();
  ASSERT_EQ(before, "1@0+1100 2@1100+12000");
  struct Case {
    const char* name;
    bool head;
    double to;  // where the finger ends in the scroll view; it starts at 1100
    std::string stored;
  };
  const Case cases[] = {
      {"the tail 500 ticks in", false, 1050, "1@0+600 2@600+12000"},
      // The view scrolls with a head trim: a finger held still in the content counts 10 points more.
      {"the head 300 ticks in", true, 1120, "1@0+800 2@800+12000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    finger = std::make_shared<PanFinger>(UI::Point(), &scroll());
    drag(c.head, 1100, c.to, State::Ended);
    EXPECT_EQ(storedDuring, before);
    EXPECT_EQ(storedClips(), c.stored);
    Time at;
    ClipPtr selected;
    ASSERT_TRUE(timeline->Undo(at, selected));
    EXPECT_EQ(storedClips(), before);
  }
}

TEST_F(Trimming, ACancelLeavesNoUndoStepRestoresTheClipAndRefreshes) {
  movieClip();
  const int undos = timeline->GetUndoCount();
  posts->posts.clear();
  drag(false, 1100, 1050, State::Cancelled);
  EXPECT_EQ(clip->GetDuration().value, 1100);
  EXPECT_EQ(timeline->GetUndoCount(), undos);
  ASSERT_FALSE(posts->posts.empty());
  EXPECT_EQ(posts->posts.back().type, Shell::KivUpdateTypeRefresh) << "the views draw the restored clip";
  EXPECT_FALSE(line().trimAmountView());
}

TEST_F(Trimming, AHeadTrimKeepsTheClipsEndOnScreen) {
  movieClip();
  const auto second = primary()->GetClip(1);
  globals().setSelectedClip(second, nullptr, false);
  runUntilIdle();
  const double start = scroll().contentOffset().x;
  finger->set(State::Began, UI::Point(1100, 20));
  line().trimHead(*finger);
  finger->set(State::Changed, UI::Point(1140, 20));
  line().trimHead(*finger);
  EXPECT_EQ(scroll().contentOffset().x, start - 40) << "the timeline follows the trimmed start";
  finger->set(State::Ended, UI::Point(1140, 20));
  line().trimHead(*finger);
  EXPECT_EQ(scroll().contentOffset().x, start) << "and goes back at the end";
}

// The player shows the media at the moving edge: the clip's own for a video or photo, the
// neighbour's that a transition's edge uncovers, none for other kinds.
TEST_F(Trimming, TheTrimPlayerAndItsSeeksByClipKind) {
  // | movie | T | photo | over a song; the movie's media runs 0-900 once the transition is in.
  movieClip();
  const auto photoClip = primary()->GetClip(1);
  const auto transition = transitionBefore(photoClip, 300);
  const auto song = place(sound(10), TimelineModel::ttBackgroundAudio, 0, 1200);
  post(nullptr, Shell::KivUpdateTypeInsert);
  const auto movieMedia = clip->GetDisplayMedia();
  const auto photoMedia = photoClip->GetDisplayMedia();
  struct Case {
    const char* name;
    ClipPtr trimmed;
    bool head;
    double by;  // points
    std::shared_ptr<TimelineModel::IMedia> media;
    int64_t seekTo;  // where the trim player starts
    int64_t seek;    // the frame at the moving edge after the last step
  };
  const Case cases[] = {
      {"video tail", clip, false, -10, movieMedia, 900, 780},
      {"video head", clip, true, 10, movieMedia, 0, 160},
      {"transition tail", transition, false, -5, photoMedia, 300, 180},
      {"transition head", transition, true, 5, movieMedia, 900, 960},
      {"photo head", photoClip, true, 10, photoMedia, 300, 300},
      {"audio tail", song, false, -10, nullptr, 0, 1080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    globals().setSelectedClip(c.trimmed, nullptr, false);
    runUntilIdle();
    editor->log.clear();
    editor->trimPlayer = {};
    editor->trimSeeks.clear();
    finger = std::make_shared<PanFinger>(UI::Point(), &scroll());
    drag(c.head, 500, 500 + c.by, State::Cancelled);
    EXPECT_EQ(editor->trimPlayer.media, c.media);
    EXPECT_EQ(editor->count("switchToTrimPlayer"), c.media ? 1 : 0);
    if (c.media) {
      EXPECT_EQ(editor->trimPlayer.seekTo.value, c.seekTo);
    }
    ASSERT_FALSE(editor->trimSeeks.empty());
    EXPECT_EQ(editor->trimSeeks.back().value, c.seek);
  }
}

TEST_F(Trimming, AClipOnNoTrackStartsNoTrim) {
  movieClip();
  const auto loose = globals().createClipForAsset(photo());
  globals().setSelectedClip(loose, nullptr, false);
  runUntilIdle();
  finger->set(State::Began, UI::Point(10, 20));
  line().trimTail(*finger);
  EXPECT_FALSE(line().isTrimming());
  EXPECT_FALSE(globals().isDragging);
}

}  // namespace
}  // namespace StoryTest
