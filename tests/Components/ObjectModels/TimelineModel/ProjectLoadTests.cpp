// The project load from stored rows: tracks, the earliest clips, media found by URL or signature,
// substitutes flagged missing, and the assets made for unknown stored URLs.
#include <gtest/gtest.h>

#include <fstream>

#include "Components/ObjectModels/SQLite/Database.h"
#include "Components/ObjectModels/TimelineModel/ProjectLoad.h"
#include "Components/ObjectModels/TimelineModel/ProjectSchema.h"
#include "TrackEditingFixture.h"

namespace TimelineTest {
namespace {

using LibraryModel::asDeviceLibrary;
using LibraryModel::asUserFile;

// Stores rows through a connection of its own and hands that connection to the load, so a test can
// set up rows directly, such as a clip whose track has no row.
class ProjectLoadTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // The table statements need a file without tables, so one left by an earlier test has to go
    // first. Removing a file that is not there is no error.
    std::filesystem::remove(PI_Paths_GetDocumentsPath() + "/Projects/Stored");
    ASSERT_TRUE(rows.Open(PI_Paths_GetDocumentsPath() + "/Projects/Stored", SQLite::OpenMode::ReadWriteCreate));
    // The tables of a project file; the project row is not read here.
    for (const std::string_view table : GetProjectTableStatements()) ASSERT_TRUE(rows.Execute(table));
  }

  // Values are bound by position, so they must follow the column order of the table: id, type,
  // index, volume.
  void StoreTrack(int id, TrackType type, int index, double volume = 1.0) {
    ASSERT_TRUE(rows.Execute("INSERT INTO Tracks VALUES (?, ?, ?, ?);", id, type, index, volume));
  }
  // A clip row with its media 0 on the same URL.
  void StoreClip(int id, int track, const std::string& url, int64_t start, int64_t duration,
                 const std::string& signature = "", const std::string& rendered = "") {
    ASSERT_TRUE(rows.Execute("INSERT INTO Clips VALUES (?, ?, ?, ?, ?, 0, '', ?, ?, 1.0);", id, track, url, start,
                             duration, std::span<const uint8_t>(), "Clip " + std::to_string(id)));
    // The media id is derived from the clip id (clip 11 gets media 111), so an id passed to
    // StoreMedia directly must stay clear of these.
    StoreMedia(100 + id, id, 0, url, duration, signature, rendered);
  }
  void StoreMedia(int id, int clip, int index, const std::string& url, int64_t duration,
                  const std::string& signature = "", const std::string& rendered = "") {
    // The placeholders do not follow the parameter order: the rendered movie comes before the
    // duration and the signature goes last. The first test reads several of the fixed values back,
    // among them volume 0.5, 'ref' and the fade-out of 40.
    ASSERT_TRUE(rows.Execute("INSERT INTO Media VALUES (?, ?, ?, ?, ?, 0, ?, 1, 0.5, 0, 'ref', 20, 40, 1.0, 1, ?);", id,
                             clip, index, url, rendered, duration, signature));
  }
  // Loads the rows into a new timeline that has read nothing itself.
  Timeline& Load(int32_t limit) {
    // Open mode 0 leaves the tracks to LoadProject. A second call replaces this member, so a
    // reference returned by the first call must not be used after it.
    project = std::make_shared<Timeline>("Stored", PI_Paths_GetDocumentsPath() + "/Projects/Reader", tc30, 0);
    LoadProject(rows, *archive, *project, limit);
    return *project;
  }
  std::shared_ptr<IAsset> InLibrary(AssetType type, const std::string& url, const std::string& signature = "") {
    // The title is what follows the last slash. In "?{doc}a.mov" there is none: rfind gives npos,
    // npos + 1 wraps to 0, and the whole URL becomes the title.
    std::shared_ptr<IAsset> asset = MakeAsset(type, url, 10.0, url.substr(url.rfind('/') + 1));
    asset->SetSignature(signature);
    library->Add(asset);
    return asset;
  }
  // Gives one bracket per track with the start times in clip order: "[0 600][]" is a track of two
  // clips followed by an empty one.
  static std::string Starts(const ITimeline& timeline) {
    std::string text;
    for (int32_t t = 0; t < timeline.GetTrackCount(); ++t) {
      const std::shared_ptr<ITrack> track = timeline.GetTrack(t);
      text += "[";
      for (int32_t c = 0; c < track->GetClipCount(); ++c) {
        text += (c ? " " : "") + std::to_string(track->GetClip(c)->GetStartTime().value);
      }
      text += "]";
    }
    return text;
  }

  // Stays open for the whole test, so the same rows can be loaded twice with different limits.
  SQLite::Database rows;
};

TEST_F(ProjectLoadTest, TracksInOrderThenTheEarliestClipsAcrossTracks) {
  InLibrary(atVideo, "?{doc}a.mov");
  InLibrary(atAudio, "?{doc}song.m4a");
  // The audio track is inserted first but has the higher index, so loading in insertion order
  // would fail the type check below.
  StoreTrack(7, ttBackgroundAudio, 1, 0.5);
  StoreTrack(3, ttPrimaryVideo, 0);
  for (int i = 0; i < 4; ++i) StoreClip(10 + i, 3, "?{doc}a.mov", 600 * i, 600);
  StoreClip(20, 7, "?{doc}song.m4a", 300, 1200);
  StoreClip(21, 7, "?{doc}song.m4a", 2700, 600);
  StoreClip(30, 99, "?{doc}a.mov", 100, 600);  // a track that is not stored: left out, but counted
  StoreClip(22, 7, "?{doc}song.m4a", 5000, 600);

  // Sorted by start, the first five rows begin at 0, 100, 300, 600 and 1200. The one at 100 uses
  // up a place and is then dropped for want of its track, which leaves four clips.
  Timeline& timeline = Load(5);
  ASSERT_EQ(timeline.GetTrackCount(), 2);
  EXPECT_EQ(timeline.GetTrack(0)->GetTrackType(), ttPrimaryVideo);
  EXPECT_EQ(timeline.GetTrack(1)->GetVolume(), 0.5);
  EXPECT_EQ(std::static_pointer_cast<Track>(timeline.GetTrack(1))->GetTrackIndex(), -1) << "the order is the order";
  EXPECT_EQ(Starts(timeline), "[0 600 1200][300]");

  // A limit of -1 takes the rows from every stored track. The clip on track 99 is still left out.
  EXPECT_EQ(Starts(Load(-1)), "[0 600 1200 1800][300 2700 5000]");
  const std::shared_ptr<IClip> clip = project->GetTrack(0)->GetClip(1);
  EXPECT_EQ(clip->GetClipID(), 11);
  EXPECT_EQ(clip->GetAssetTitle(), "Clip 11");
  const std::shared_ptr<IMedia> media = clip->GetMedia(0);
  EXPECT_EQ(media->GetMediaID(), 111);
  EXPECT_EQ(media->GetFitMode(), 1);
  EXPECT_EQ(media->GetVolume(), 0.5);
  EXPECT_EQ(media->GetFadeOutDuration(), Time(40, 600));
  EXPECT_EQ(media->GetRotation(), 1);
  EXPECT_EQ(media->GetSourceRefID(), "ref");
  // 6000/600 is the 10 seconds given to the library asset, not the clip's stored duration of 600.
  EXPECT_EQ(media->GetMaxDuration(), Time(6000, 600)) << "the media bridge read its source";
}

TEST_F(ProjectLoadTest, ATimelineWithoutTrackRowsHasNoClips) {
  InLibrary(atVideo, "?{doc}a.mov");
  StoreClip(1, 1, "?{doc}a.mov", 0, 600);
  EXPECT_EQ(Load(-1).GetTrackCount(), 0);
}

// Three outcomes for a URL the library does not hold: a signature match, no match at all, and a
// file that exists on disk.
TEST_F(ProjectLoadTest, MediaFoundBySignatureOrSubstituted) {
  std::shared_ptr<IAsset> moved = InLibrary(atVideo, "?{doc}Moved/b.mov", "sig-b");
  const std::string present = PI_Paths_GetDocumentsPath() + "/here.mov";
  std::ofstream(present) << "movie";
  StoreTrack(1, ttPrimaryVideo, 0);
  StoreClip(1, 1, "?{doc}b.mov", 0, 600, "sig-b");
  StoreClip(2, 1, "?{doc}gone.mov", 600, 600, "sig-unknown");
  StoreClip(3, 1, PI_Paths_FullToTokenURL(PI_Paths_FileURLForPath(present)), 1200, 600);
  // Clip 3 has media rows at indexes 0 and 2, so it must come out with three media, the one at
  // index 1 being filler.
  StoreMedia(50, 3, 2, "?{doc}gone.jpg", 600);  // a later index: the place before it is padded

  Timeline& timeline = Load(-1);
  const std::shared_ptr<ITrack> track = timeline.GetTrack(0);
  ASSERT_EQ(track->GetClipCount(), 3);
  const std::shared_ptr<IClip> byName = track->GetClip(0);
  EXPECT_EQ(byName->GetMedia(0)->GetAsset(), moved);
  EXPECT_EQ(byName->GetAssetURL(), moved->GetURL()) << "the clip follows its first media's asset";
  EXPECT_FALSE(byName->GetMedia(0)->IsMissing());

  const std::shared_ptr<IClip> gone = track->GetClip(1);
  EXPECT_EQ(gone->GetAssetType(), atVideo) << "a substitute typed by the extension";
  EXPECT_TRUE(gone->GetMedia(0)->IsMissing());
  EXPECT_FALSE(track->GetClip(2)->GetMedia(0)->IsMissing()) << "its file is there";
  ASSERT_EQ(track->GetClip(2)->GetMediaCount(), 3);
  EXPECT_TRUE(track->GetClip(2)->GetMedia(2)->IsMissing());
  // These are media 0 of clip 2 and media 2 of clip 3; the filler at index 1 is not counted.
  EXPECT_EQ(timeline.GetMissingMediaCount(), 2);
}

TEST_F(ProjectLoadTest, RenderedMovies) {
  InLibrary(atPhoto, "?{doc}p.jpg");
  StoreTrack(1, ttPrimaryVideo, 0);
  const std::string movie = MakeRenderFile("Stored", 4);
  StoreClip(1, 1, "?{doc}p.jpg", 0, 600, "", PI_Paths_FullToTokenURL(movie));
  StoreClip(2, 1, "?{doc}p.jpg", 600, 600, "", "?{app}Tarnwick.app/Missing/5.mp4");
  const std::string orphan = MakeRenderFile("Stored", 6);
  // The reverse of clip 2: here the movie file exists, while the library has no asset for the
  // source URL.
  StoreClip(3, 1, "?{doc}lost.jpg", 1200, 600, "", PI_Paths_FullToTokenURL(orphan));

  const std::shared_ptr<ITrack> track = Load(-1).GetTrack(0);
  EXPECT_EQ(track->GetClip(0)->GetMedia(0)->GetRenderedURL(), movie);
  EXPECT_FALSE(track->GetClip(1)->HasRenderedURL()) << "a movie the archive could not bring is not restored";
  // A rendered clip whose source is missing is rendered again once the source is back.
  EXPECT_FALSE(track->GetClip(2)->HasRenderedURL());
  EXPECT_FALSE(track->GetClip(2)->GetMedia(0)->IsMissing());
  // The load does more than drop the reference: it also deletes the movie file.
  EXPECT_FALSE(FileOfURLExists(orphan));
}

TEST_F(ProjectLoadTest, AssetsForUnknownURLs) {
  struct Case {
    const char* url;
    AssetType type;
    std::string title;
  };
  // The extension decides the type whatever its case, and a query after it does not get in the
  // way: "x.MOV?x=1" is still a video. A recording under UserAudio also gets a title.
  const Case cases[] = {
      {"?{doc}Clips/x.MOV?x=1", atVideo, ""},
      {"?{doc}UserAudio/Trip/voice-3.caf", atAudio, "Voiceover"},
      {"?{doc}a.jpeg", atPhoto, ""},
      {"?{doc}a.m4a", atAudio, ""},
      {"?{app}Tarnwick.app/Content/Titles/Fun/a.ixl", LibraryModel::atMontage, ""},
      {"?{doc}a.xyz", LibraryModel::atUnknown, ""},
  };
  for (const Case& c : cases) {
    const std::shared_ptr<IAsset> asset = archive->CreateAssetForURL(c.url);
    ASSERT_NE(asset, nullptr) << c.url;
    EXPECT_EQ(asset->GetAssetType(), c.type) << c.url;
    EXPECT_EQ(asset->GetTitle(), c.title) << c.url;
    EXPECT_EQ(asset->GetURL(), PI_Paths_TokenToFull(c.url)) << c.url;
    EXPECT_EQ(asset->GetAssetSource(), asUserFile) << c.url;
  }
  EXPECT_EQ(archive->CreateAssetForURL("photoid:///12")->GetAssetSource(), asDeviceLibrary);
  // Pointers are compared, so the library's own blank video must come back, not a new asset with
  // the same URL.
  EXPECT_EQ(archive->CreateAssetForURL("?{app}Tarnwick.app/BlankVideo.mov"), library->blankVideo);
  // Has to come last, since without a library no asset is made, as the next check shows.
  SetAssetLibraryAccess(nullptr);
  EXPECT_EQ(archive->CreateAssetForURL("?{doc}a.mov"), nullptr);
}

}  // namespace
}  // namespace TimelineTest
