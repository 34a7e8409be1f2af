// The timeline: tracks, durations, icons and its hooks.
#include <gtest/gtest.h>

#include <filesystem>


#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "TimelineFixture.h"

namespace TimelineTest {
namespace {

// Checks a timeline through its public calls: the track list and its numbering, snapping and edit
// points, lookups across tracks, render numbers, the icon, and clips that outlive their project. A
// test makes a project on a fresh file, puts clips straight onto its tracks by hand, then compares
// what the timeline answers with values worked out beforehand. Times are ticks of 1/600 s unless
// the mode is changed, so Time(600, 600) is one second. Small cases sit in one table, where
// several answers are joined into one string.
class TimelineTest : public ModelTest {
 protected:
  // A new project each time: a file left by the one before would be opened with its tracks.
  std::shared_ptr<Timeline> MakeProject(Timecode mode = tc30) {
    const std::string path = PI_Paths_GetDocumentsPath() + "/Projects/Trip";
    // Projects made here share one path, so a test must let go of one before it makes the next.
    // With no file there, remove just returns false, so the first call needs no check of its own.
    std::filesystem::remove(path);
    return std::make_shared<Timeline>("Trip", path, mode, 2);
  }
  static std::shared_ptr<Track> TrackAt(const Timeline& timeline, int32_t index) {
    // GetTrack answers null for an index out of range and the cast passes the null on, so callers
    // that dereference must stay below GetTrackCount. The cast is unchecked: it relies on the
    // timeline holding Track objects.
    return std::static_pointer_cast<Track>(timeline.GetTrack(index));
  }
  // A clip bound to the track's project database, placed by hand.
  std::shared_ptr<Clip> Place(Track& track, AssetType type, int64_t start, int64_t duration,
                              const std::string& url = "file:///v.mov") {
    auto clip = std::make_shared<Clip>(MakeAsset(type, url, 1.0), track.GetArchive(), track.GetTimecode(), true);
    clip->SetStartTime(Time(start, 600));
    clip->SetDuration(Time(duration, 600));
    // The clip joins as it stands, with no time check, so its start and length are set first and
    // callers place clips in time order.
    track.AppendLoadedClip(clip);
    return clip;
  }
  static std::string Indexes(const Timeline& timeline) {
    std::string text;
    // Reads the number each track stores for itself, in list order: "0123" means that the stored
    // numbers agree with the positions. Each track gets one digit, so the text is clear only below
    // ten tracks.
    for (int32_t i = 0; i < timeline.GetTrackCount(); ++i) text += std::to_string(TrackAt(timeline, i)->GetTrackIndex());
    return text;
  }
};

// Each row holds a description, a function and the text it must return. to_string turns a bool
// into 1 or 0, so one string carries several answers and a mismatch shows which of them differs.
TEST_F(TimelineTest, WorkedExamples) {
  ExpectExamples({
      {"a temporary timeline: four tracks, no undo, no transactions",
       [&] {
         Timeline temporary("", "", tc30, 2);
         // "40000" reads as 4 tracks, nothing to undo, begin refused, commit refused and 0 undo
         // units.
         return std::to_string(temporary.GetTrackCount()) + std::to_string(temporary.CanUndo()) +
                std::to_string(temporary.BeginTransaction("Insert", Time(), nullptr)) +
                std::to_string(temporary.CommitTransaction(Time(), nullptr)) +
                std::to_string(temporary.GetUndoCount());
       },
       "40000"},
      {"tracks -1 and count are empty; a track of another type has no index among a type",
       [&] {
         auto project = MakeProject();
         // The list has four tracks, so 4 is the first index past its end. Track 0 is the primary
         // video track, hence -1 when it is looked up among the background audio tracks.
         return std::to_string(project->GetTrack(-1) == nullptr) + std::to_string(project->GetTrack(4) == nullptr) +
                std::to_string(project->GetTrackIndexOfType(ttBackgroundAudio, project->GetTrack(0).get()));
       },
       "11-1"},
      {"a track inserted before the first is track 0 and every old track moves up by one",
       [&] {
         auto project = MakeProject();
         std::string text = Indexes(*project);
         std::shared_ptr<ITrack> added = project->CreateTrack(ttVideo);
         // The second argument is the track to go in front of. CreateTrack leaves the list alone;
         // the new track joins it only here, and the old tracks 0 to 3 become 1 to 4.
         project->InsertTrack(added, project->GetTrack(0).get());
         return text + " " + Indexes(*project) + " " + std::to_string(project->GetTrack(0) == added);
       },
       "0123 01234 1"},
      {"a track inserted without a position goes last; the others keep their index",
       [&] {
         auto project = MakeProject();
         std::shared_ptr<ITrack> added = project->CreateTrack(ttAudio);
         const bool inserted = project->InsertTrack(added, nullptr);
         return std::to_string(inserted) + Indexes(*project) + std::to_string(project->GetTrack(4) == added);
       },
       "1012341"},
      {"removing a track that is not in the list fails and changes nothing",
       [&] {
         auto project = MakeProject();
         // Made by the project but not inserted, so RemoveTrack has to look in the list to refuse
         // it. The result is 0 for the refusal, then 0123.
         std::shared_ptr<ITrack> stranger = project->CreateTrack(ttAudio);
         return std::to_string(project->RemoveTrack(stranger.get())) + Indexes(*project);
       },
       "00123"},
      {"render numbers of a new project are 1, then 2",
       [&] {
         auto project = MakeProject();
         // Two statements, because the operands of + may be evaluated in any order and the numbers
         // could swap. The final 3 shows that GetRenderID gives the number to be handed out next,
         // not the last one used.
         const int32_t first = project->GetNextRenderID();
         const int32_t second = project->GetNextRenderID();
         return std::to_string(first) + std::to_string(second) + std::to_string(project->GetRenderID());
       },
       "123"},
      {"snapping at 0 gives 0",
       [&] {
         auto project = MakeProject();
         // The clip starts at the very time asked for, so 0 is a real snap result here, distinct
         // from the -1 that means none.
         Place(*TrackAt(*project, 0), LibraryModel::atVideo, 0, 100);
         return Text(project->GetSnapTime(Time(0, 600), Time(10, 600), 0, nullptr));
       },
       "0/600"},
      {"only tracks 0 and 2 can snap and the drag is on track 1: track 0 wins",
       [&] {
         auto project = MakeProject();
         Place(*TrackAt(*project, 0), LibraryModel::atVideo, 0, 100);
         Place(*TrackAt(*project, 2), LibraryModel::atAudio, 0, 104);
         // The edges 100 and 104 are both 2 ticks from 102, and tracks 0 and 2 are both one away
         // from track 1. With everything equal the lower track decides, giving 100.
         return Text(project->GetSnapTime(Time(102, 600), Time(10, 600), 1, nullptr));
       },
       "100/600"},
      {"a cut exactly at a is the edit point, even with another cut before b",
       [&] {
         auto project = MakeProject();
         Track& primary = *TrackAt(*project, 0);
         Place(primary, LibraryModel::atVideo, 0, 600);
         Place(primary, LibraryModel::atVideo, 600, 600);
         Place(primary, LibraryModel::atVideo, 1200, 600);
         // The cuts are 0, 600, 1200 and 1800. Both 600 and 1200 lie within 600..1300, and the one
         // nearest to a is the answer.
         return Text(project->GetNearestEditPoint(Time(600, 600), Time(1300, 600), false));
       },
       "600/600"},
      {"no cut within [a, b] gives -20",
       [&] {
         auto project = MakeProject();
         Place(*TrackAt(*project, 0), LibraryModel::atVideo, 0, 600);
         // The edges 0 and 600 both fall outside 100..500. Callers must test for -20 here, whereas
         // GetSnapTime says none with -1.
         return Text(project->GetNearestEditPoint(Time(100, 600), Time(500, 600), false));
       },
       "-20/600"},
      {"an icon of size 0 on a timeline without one leaves it without",
       [&] {
         auto project = MakeProject();
         project->SetIcon(0, nullptr);
         return std::to_string(project->GetIconSize());
       },
       "0"},
      {"committing a unit drops the stored icon",
       [&] {
         auto project = MakeProject();
         const uint8_t png[] = {0x89, 'P', 'N', 'G'};
         project->SetIcon(4, png);
         std::string text = std::to_string(project->GetIconSize());
         // Nothing is edited inside the unit, yet the commit drops the icon: 4 bytes before, 0
         // after.
         project->BeginTransaction("Trim", Time(), nullptr);
         project->CommitTransaction(Time(), nullptr);
         return text + std::to_string(project->GetIconSize());
       },
       "40"},
  });
}

TEST_F(TimelineTest, NewProjectHasFourDefaultTracks) {
  auto project = MakeProject(tc2997);
  // An assertion that ends the test, since the loop below dereferences four tracks.
  ASSERT_EQ(project->GetTrackCount(), 4);
  const TrackType types[] = {ttPrimaryVideo, ttBackgroundAudio, ttBackgroundAudio, ttBackgroundAudio};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(project->GetTrack(i)->GetTrackType(), types[i]);
    EXPECT_EQ(TrackAt(*project, i)->GetTimecode(), tc2997);
  }
  EXPECT_EQ(project->GetTrackOfType(ttPrimaryVideo, 0), project->GetTrack(0));
  // The index counts within the type: background audio track 2 is track 3 of the whole list, as
  // the primary video track comes first.
  EXPECT_EQ(project->GetTrackOfType(ttBackgroundAudio, 2), project->GetTrack(3));
  EXPECT_EQ(project->GetTrackOfType(ttBackgroundAudio, 3), nullptr);
  EXPECT_EQ(project->GetTrackCountOfType(ttBackgroundAudio), 3);
  EXPECT_EQ(project->GetTrackCountOfType(ttVoiceOver), 0);
  EXPECT_EQ(project->GetTrackIndexOfType(ttBackgroundAudio, project->GetTrack(3).get()), 2);
  EXPECT_EQ(project->GetName(), "Trip");
  EXPECT_EQ(project->GetTimelineName(), "Trip");

  // Open mode 0 reads only the project row: no tracks are made.
  EXPECT_EQ(Timeline("Trip", "", tc30, 0).GetTrackCount(), 0);
}

TEST_F(TimelineTest, RemovingATrackRenumbersTheOnesAfterIt) {
  auto project = MakeProject();
  // These pointers keep the tracks alive after removal, so the second RemoveTrack below is handed
  // a live track that is merely no longer in the list.
  const std::shared_ptr<ITrack> second = project->GetTrack(1);
  const std::shared_ptr<ITrack> last = project->GetTrack(3);
  ASSERT_TRUE(project->RemoveTrack(second.get()));
  EXPECT_EQ(project->GetTrackCount(), 3);
  EXPECT_EQ(Indexes(*project), "012");
  EXPECT_EQ(project->GetTrack(2), last);
  EXPECT_FALSE(project->RemoveTrack(second.get()));
  EXPECT_FALSE(project->RemoveTrack(nullptr));
  EXPECT_FALSE(project->InsertTrack(nullptr, nullptr));
}

// The caller's track index comes from the screens; a bad one must not be used as an index.
TEST_F(TimelineTest, SnapWithABadTrackIndexAnswersNone) {
  auto project = MakeProject();
  Place(*TrackAt(*project, 0), LibraryModel::atVideo, 0, 100);
  // 4 equals the track count, the first index too high. The clip's end at 100 is only 5 ticks from
  // 95, within the tolerance of 10, so the -1 comes from the bad index and not from a lack of
  // edges.
  for (const int32_t bad : {-1, 4, 1000}) {
    EXPECT_EQ(project->GetSnapTime(Time(95, 600), Time(10, 600), bad, nullptr), Time(-1, 600)) << bad;
  }
}

TEST_F(TimelineTest, SnapPrefersTheNearestTrackThatCanSnap) {
  auto project = MakeProject();
  // The two new tracks go last and become 4 and 5.
  for (int i = 0; i < 2; ++i) project->InsertTrack(project->CreateTrack(ttAudio), nullptr);
  // Tracks 0, 3 and 5 can snap t = 1000 (to 1000, 1003 and 1005); track 2 asks.
  Place(*TrackAt(*project, 0), LibraryModel::atVideo, 0, 1000);
  Place(*TrackAt(*project, 3), LibraryModel::atAudio, 1003, 100);
  Place(*TrackAt(*project, 5), LibraryModel::atAudio, 1005, 100);
  struct Case {
    int32_t track;
    int64_t want;
  };
  // The nearest track wins, not the nearest edge: track 2 gets 1003 from track 3, one away, though
  // track 0 has an edge at exactly 1000. Track 4 lies one from both 3 and 5, and the lower gives
  // 1003. Tracks 5 and 0 can snap to their own edges.
  const Case cases[] = {{2, 1003}, {1, 1000}, {4, 1003}, {5, 1005}, {0, 1000}};
  for (const Case& c : cases) {
    EXPECT_EQ(project->GetSnapTime(Time(1000, 600), Time(10, 600), c.track, nullptr).value, c.want) << c.track;
  }
  // The last edge is 1105, far beyond the tolerance of 10 from 3000.
  EXPECT_EQ(project->GetSnapTime(Time(3000, 600), Time(10, 600), 2, nullptr).value, -1);
}

TEST_F(TimelineTest, NearestEditPoint) {
  auto project = MakeProject();
  Track& primary = *TrackAt(*project, 0);
  Place(primary, LibraryModel::atVideo, 0, 600);
  Place(primary, LibraryModel::atVideo, 600, 600);
  Place(*TrackAt(*project, 1), LibraryModel::atAudio, 700, 300);
  struct Case {
    int64_t a, b;
    bool primaryOnly;
    int64_t want;
  };
  // The edges are 0, 600 and 1200 on the primary track, 700 and 1000 on track 1. The two bounds
  // may come in either order, and equal bounds still match a cut at that point. Restricting
  // 650..800 to the primary track hides the 700, leaving no answer.
  const Case cases[] = {
      {0, 500, false, 0},     {500, 0, false, 0},       {500, 700, false, 600}, {650, 800, false, 700},
      {650, 800, true, -20}, {600, 600, true, 600},     {1300, 1400, false, -20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(project->GetNearestEditPoint(Time(c.a, 600), Time(c.b, 600), c.primaryOnly).value, c.want)
        << c.a << ".." << c.b << " " << c.primaryOnly;
  }
}

TEST_F(TimelineTest, QueriesAcrossTracks) {
  auto project = MakeProject();
  Track& primary = *TrackAt(*project, 0);
  auto video = Place(primary, LibraryModel::atVideo, 0, 600);
  auto title = Place(primary, LibraryModel::atTitle, 600, 600, "file:///t.ixl");
  auto song = Place(*TrackAt(*project, 2), LibraryModel::atAudio, 300, 3000, "file:///missing.m4a");

  EXPECT_EQ(project->GetTrackForClip(song.get()), project->GetTrack(2));
  // The lookup wants the very object held by a track; a copy with the same contents is not found.
  EXPECT_EQ(project->GetTrackForClip(video->Clone().get()), nullptr);
  EXPECT_TRUE(project->HasUnrenderedClips());
  // 700 falls in the title, which spans 600..1200 and has no rendered movie; 100 falls in the
  // plain video.
  EXPECT_TRUE(project->NeedsRenderAtTime(Time(700, 600)));
  EXPECT_FALSE(project->NeedsRenderAtTime(Time(100, 600)));
  EXPECT_TRUE(project->CanSplitAtTime(Time(300, 600)));
  EXPECT_FALSE(project->CanSplitAtTime(Time(5000, 600)));
  EXPECT_EQ(project->GetMissingMediaCount(), 1);

  video->SetClipID(4);
  song->SetClipID(9);
  EXPECT_EQ(project->GetClipByID(9), song);
  EXPECT_EQ(project->GetClipByID(5), nullptr);
  // An id is independent of the position: once the primary track has id 2, looking up 2 finds
  // track 0.
  primary.SetTrackID(2);
  EXPECT_EQ(project->GetTrackByID(2), project->GetTrack(0));
  EXPECT_EQ(project->GetTrackByID(-7), nullptr);

  project->UpdateDuration();
  // The latest end over all tracks counts: the song ends at 300 + 3000 = 3300, the primary track
  // already at 1200.
  EXPECT_EQ(project->GetDuration(), Time(3300, 600));

  // A change of mode rescales every clip; setting the same mode again does nothing.
  project->SetTimecode(tc2398);
  // The new scale has 2997 ticks a second. The start of one second lands on a whole frame, 24
  // frames of 125 ticks = 3000, instead of on 2997.
  EXPECT_EQ(Text(title->GetStartTime()), "3000/2997");
  EXPECT_EQ(TrackAt(*project, 2)->GetTimecode(), tc2398);
  project->SetTimecode(tc2398);
  EXPECT_EQ(Text(title->GetStartTime()), "3000/2997");
}

// Render files take the project's counter; takes are numbered by the takes in their folder, so a
// project's first take is voice-1 however many renders came before it.
TEST_F(TimelineTest, RenderFilesTakeTheProjectCounterAndTakesTheirOwnNumbers) {
  auto project = MakeProject();
  char path[1024];
  ASSERT_TRUE(PI_Paths_GetNextRenderFilePath(project, path, sizeof path));
  EXPECT_EQ(std::string(path), PI_Paths_GetCachesPath() + "/RenderFiles/Trip/1.mp4");
  ASSERT_TRUE(PI_Paths_GetNextVoiceFilePath(project, path, sizeof path));
  EXPECT_TRUE(std::string(path).ends_with("/UserAudio/Trip/voice-1.caf")) << path;
  // Number 2, although a voice path was asked for in between: takes do not use up render numbers.
  ASSERT_TRUE(PI_Paths_GetNextRenderFilePath(project, path, sizeof path));
  EXPECT_EQ(std::string(path), PI_Paths_GetCachesPath() + "/RenderFiles/Trip/2.mp4");
  project->SetRenderID(7);
  EXPECT_EQ(project->GetNextRenderID(), 7);
  // A temporary timeline has no render folder.
  EXPECT_FALSE(PI_Paths_GetNextRenderFilePath(std::make_shared<Timeline>("", "", tc30, 2), path, sizeof path));
}

TEST_F(TimelineTest, ProjectRowValuesAndVolume) {
  auto project = MakeProject();
  project->SetNotes("Summer");
  project->SetProjectDate("2014-05-01 13:02:03 +0200");
  project->SetModDate("2014-05-02 13:02:03 +0200");
  project->SetVolume(0.5, true);
  project->SetDuration(Time(1200, 600));
  EXPECT_EQ(project->GetNotes(), "Summer");
  EXPECT_EQ(project->GetProjectDate(), "2014-05-01 13:02:03 +0200");
  EXPECT_EQ(project->GetModDate(), "2014-05-02 13:02:03 +0200");
  EXPECT_EQ(project->GetVolume(), 0.5);
  EXPECT_EQ(project->GetDuration(), Time(1200, 600));
  // Read here instead of assumed, so the check holds however far the setters above have moved the
  // count.
  const int64_t changes = project->GetChangeCount();
  project->IncrementChangeCount();
  EXPECT_EQ(project->GetChangeCount(), changes + 1);
  project->SetFlag(true);
  EXPECT_TRUE(project->GetFlag());
  EXPECT_FALSE(project->IsAssetURLUsed("file:///v.mov"));
  // Given a value that is not the default, to show that an undo with nothing to undo leaves both
  // output arguments as they were.
  Time time(5, 600);
  std::shared_ptr<IClip> clip;
  EXPECT_FALSE(project->Undo(time, clip));
  EXPECT_EQ(time, Time(5, 600));
  EXPECT_EQ(clip, nullptr);

  project->CloseForDelete();
  // Closing empties the track list, but the object stays usable: it still accepts a new name and
  // path below.
  EXPECT_EQ(project->GetTrackCount(), 0);
  const std::string moved = PI_Paths_GetDocumentsPath() + "/Projects/Trip 2";
  project->SetNameAndPath("Trip 2", moved);
  EXPECT_EQ(project->GetName(), "Trip 2");
  EXPECT_EQ(project->GetPath(), moved);
}

// Screens hold clips longer than the project: the clip's back reference must not dangle.
TEST_F(TimelineTest, AClipOutlivingItsProjectWritesNothing) {
  auto project = MakeProject();
  auto clip = Place(*TrackAt(*project, 0), LibraryModel::atTitle, 0, 600, "file:///t.ixl");
  const std::string movie = MakeRenderFile("Trip", 1);
  std::static_pointer_cast<Media>(clip->GetMedia(0))->SetRenderedURL(movie, false);
  // Drops the last owner of the project. From here on the clip and its media have no database to
  // write to, and the calls below must cope with that.
  project.reset();
  clip->SetIMGXML("<rezDocument/>", true, true);
  clip->ClearRenderedURL();
  clip->SetTimecode(tc25);
  // Save reports the missing project as false. The clip forgets its rendered movie all the same,
  // while the file stays on disk.
  EXPECT_FALSE(clip->GetMedia(0)->Save());
  EXPECT_FALSE(clip->HasRenderedURL());
  EXPECT_TRUE(FileOfURLExists(movie)) << "without its project the media cannot tell its render folder";
}

}  // namespace
}  // namespace TimelineTest
