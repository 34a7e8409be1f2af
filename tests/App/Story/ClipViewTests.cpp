// The clip tile on real projects: colour sets, labels, the thumbnail's rectangle in each look, the
// picture it asks for, one request at a time, and the index it finds for itself.
#include <gtest/gtest.h>

#include "App/Shell/ShellViews.h"
#include "App/Story/ClipView.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Story/RecordingService.h"
#include "tests/App/Story/StoryFixture.h"

namespace Graphics {
// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of Rect.
// Failed rectangle comparisons then print their numbers instead of raw bytes.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
}  // namespace Graphics

namespace StoryTest {
namespace {

using Story::ClipView;
using TimelineModel::Time;

// A plain picture of a chosen size. The tests tell pictures apart by pixel width, so the colour is
// of no importance.
UI::UIImage Picture(double width, double height) {
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{width, height});
  context.SetFillColor(Graphics::Color{0.9, 0.5, 0.1, 1});
  context.FillRect(Graphics::Rect(0, 0, width, height));
  return context.MakeImage();
}

// Pictures are not made here: the tile's requests pile up in the recorder, and a test answers them
// or fills the pool beforehand. The helpers add real files to the library, since the clips are
// built from real assets.
class TileFixture : public StoryFixture {
 public:
  explicit TileFixture(Foundation::UserInterfaceIdiom idiom = Foundation::UserInterfaceIdiom::Tablet)
      : StoryFixture(1, [] { return std::make_shared<RecordingService>(); }, idiom) {}

  // Valid as long as the manager is the RecordingService made by the constructor's factory,
  // because the cast's result is dereferenced unchecked.
  RecordingService& recorder() {
    return *std::dynamic_pointer_cast<RecordingService>(globals().piconWaveformManager());
  }
  // A movie of `seconds` at 30 fps.
  AssetPtr movie(const std::string& name, int seconds = 4) {
    MediaFixtures::ClipRecipe recipe;
    // The default of four seconds gives 120 frames.
    recipe.frameCount = 30 * seconds;
    return addAsset(writeMovie(name, recipe), LibraryModel::atVideo);
  }
  AssetPtr sound(const std::string& name, double seconds, const std::string& title = {},
                 LibraryModel::AssetSource source = LibraryModel::asUserFile) {
    std::vector<int16_t> values(size_t(44100 * seconds), 0);
    return addAsset(writeFile(name, WaveBytes(values, 44100, 1)), LibraryModel::atAudio, title, source);
  }
  AssetPtr photo(const std::string& name) {
    return addAsset(writeFile(name, PictureBytes(40, 30, Graphics::Color{0, 1, 0, 1})), LibraryModel::atPhoto);
  }
  // A scene asset of the type, with one drop zone filled by `input` when given.
  AssetPtr scene(const std::string& name, LibraryModel::AssetType type, const std::string& input = {}) {
    // The document is empty, so titles, montages and presets made here differ by the asset type
    // alone. The file name also serves as the asset's title.
    const std::string text = "<?xml version=\"1.0\"?><rezDocument version=\"1.2\"/>";
    const AssetPtr asset = addAsset(writeFile(name, std::vector<uint8_t>(text.begin(), text.end())), type, name);
    // Without an input the drop zone is not created at all, rather than created empty.
    if (!input.empty()) asset->SetInput(0, true, "drop-1", input, 0, 1);
    return asset;
  }
  std::shared_ptr<ClipView> tile(const ClipPtr& clip, int32_t representation, UI::Rect frame = UI::Rect(0, 0, 100, 100),
                                 int32_t index = -1) {
    // An index of -1 asks the view to look up the clip's place, and another value is taken as
    // given. Layout follows at once, so rectangles, colours and the first picture request are
    // ready when the caller gets the view.
    auto view = ClipView::initWithClip(clip, representation, 1, index, frame);
    view->layoutIfNeeded();
    return view;
  }
};

// --- Colour sets.

struct ColourCase {
  // Also the last part of the test's name, so it must be unique in the table and hold letters,
  // digits or underscores.
  const char* name;
  int expected;
  // A function instead of a finished clip, because the table is built before a project exists. The
  // test calls it with its own fixture once the project is open.
  std::function<ClipPtr(TileFixture&)> make;
};

class ColourSetTest : public TileFixture, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourSetTest, ByTypeTrackAndSpeed) {
  makeProject("Colours");
  // Has to follow makeProject, since the makers use the fixture's library and timeline.
  const ClipPtr clip = GetParam().make(*this);
  ASSERT_TRUE(clip);
  // One expected value serves both looks: the colour set doesn't depend on the representation.
  EXPECT_EQ(tile(clip, Story::ClipRepresentationTimeline)->colorSet(), GetParam().expected);
  EXPECT_EQ(tile(clip, Story::ClipRepresentationStoryboard)->colorSet(), GetParam().expected);
}

// The asset type decides the sets 0 to 5, with montages and presets sharing 4. Two things outweigh
// the type: a video on an audio track takes the audio set 2, and a changed speed gives 6, whether
// the clip is video or audio and slower or faster.
INSTANTIATE_TEST_SUITE_P(
    Tiles, ColourSetTest,
    ::testing::Values(
        ColourCase{"Video", 0, [](TileFixture& t) { return t.addClip(t.movie("v.mp4")); }},
        ColourCase{"Photo", 1,
                   [](TileFixture& t) {
                     return t.addClip(t.photo("p.png"), TimelineModel::ttPrimaryVideo, Time(), Time(2400, 600));
                   }},
        ColourCase{"Audio", 2,
                   [](TileFixture& t) { return t.addClip(t.sound("s.wav", 2), TimelineModel::ttBackgroundAudio); }},
        ColourCase{"Title", 3,
                   [](TileFixture& t) {
                     return t.addClip(t.scene("t.ixl", LibraryModel::atTitle), TimelineModel::ttPrimaryVideo, Time(),
                                      Time(2400, 600));
                   }},
        ColourCase{"Montage", 4,
                   [](TileFixture& t) {
                     return t.addClip(t.scene("m.ixl", LibraryModel::atMontage), TimelineModel::ttPrimaryVideo, Time(),
                                      Time(2400, 600));
                   }},
        ColourCase{"Preset", 4,
                   [](TileFixture& t) {
                     return t.addClip(t.scene("p.ixl", LibraryModel::atPreset), TimelineModel::ttPrimaryVideo, Time(),
                                      Time(2400, 600));
                   }},
        ColourCase{"Transition", 5,
                   [](TileFixture& t) {
                     // A transition has no media file, so its asset is built by hand instead of
                     // going through addAsset.
                     auto transition = t.library->CreateAsset();
                     transition->SetAssetType(LibraryModel::atVTransition);
                     transition->SetTitle("Cross Dissolve");
                     // CreateClip makes the clip without placing it on the track, which is enough
                     // here because the asset type decides the colour.
                     return t.timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)->CreateClip(transition);
                   }},
        ColourCase{"VideoOnAnAudioTrack", 2,
                   [](TileFixture& t) { return t.addClip(t.movie("v.mp4"), TimelineModel::ttBackgroundAudio); }},
        ColourCase{"VideoAtHalfSpeed", 6,
                   [](TileFixture& t) {
                     const ClipPtr clip = t.addClip(t.movie("v.mp4"));
                     // The clip must already be on the timeline, as the speed is changed through
                     // the track that holds it.
                     t.timeline->GetTrackForClip(clip.get())->ChangeSpeed(clip, clip->GetMedia(0), false, 0.5);
                     return clip;
                   }},
        ColourCase{"AudioAtDoubleSpeed", 6,
                   [](TileFixture& t) {
                     const ClipPtr clip = t.addClip(t.sound("s.wav", 2), TimelineModel::ttBackgroundAudio);
                     t.timeline->GetTrackForClip(clip.get())->ChangeSpeed(clip, clip->GetMedia(0), false, 2.0);
                     return clip;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Labels.

using Tiles = TileFixture;

TEST_F(Tiles, TheDurationSitsInTheBottomRightCorner) {
  makeProject("Labels", TimelineModel::tc25);
  const ClipPtr clip = addClip(movie("v.mp4"));
  auto view = tile(clip, Story::ClipRepresentationStoryboard);
  EXPECT_EQ(view->timecodeText(), "4.00");
  // The label is anchored by its right and bottom edges, 8 and 3 points in. The test therefore
  // checks the far edges and leaves the width to the text.
  EXPECT_DOUBLE_EQ(view->timecodeRect().MaxX(), 100 - 8);
  EXPECT_DOUBLE_EQ(view->timecodeRect().MaxY(), 100 - 3);
  EXPECT_GT(view->timecodeRect().Width(), 0);
  view->setFrame(UI::Rect(0, 0, 150, 120));
  view->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(view->timecodeRect().MaxX(), 150 - 8) << "moved with the bounds";
  EXPECT_DOUBLE_EQ(view->timecodeRect().MaxY(), 120 - 3);
  EXPECT_TRUE(view->speedText().empty());
  EXPECT_TRUE(view->speedIconRect().IsEmpty());

  // The same clip in the other look, so the missing label is due to the representation and not to
  // the clip.
  auto onTimeline = tile(clip, Story::ClipRepresentationTimeline, UI::Rect(0, 0, 300, 60));
  EXPECT_TRUE(onTimeline->timecodeText().empty()) << "the timeline look shows no duration";
  EXPECT_TRUE(onTimeline->timecodeRect().IsEmpty());
}

TEST_F(Tiles, TheSpeedIconAndLabelOnStoryboardTilesOnly) {
  makeProject("Speed", TimelineModel::tc25);
  const ClipPtr clip = addClip(movie("v.mp4"));
  timeline->GetTrackForClip(clip.get())->ChangeSpeed(clip, clip->GetMedia(0), false, 0.5);
  auto view = tile(clip, Story::ClipRepresentationStoryboard);
  EXPECT_EQ(view->colorSet(), 6);
  // The size is read from the image itself, so the expected rectangle follows the artwork. The
  // position, 6 across and 3 down, is fixed.
  const UI::Size icon = Shell::KivImage::imageNamed("speedClipIcon").PointSize();
  EXPECT_EQ(view->speedIconRect(), UI::Rect(6, 3, icon.width, icon.height));
  EXPECT_EQ(view->speedText(), "50%");
  EXPECT_DOUBLE_EQ(view->speedLabelRect().MinX(), view->speedIconRect().MaxX() + 2);
  EXPECT_DOUBLE_EQ(view->speedLabelRect().MinY(), 3);

  auto onTimeline = tile(clip, Story::ClipRepresentationTimeline, UI::Rect(0, 0, 300, 60));
  // The timeline look drops the icon and the label but keeps the colour set, which is then what
  // still marks the changed speed.
  EXPECT_EQ(onTimeline->colorSet(), 6);
  EXPECT_TRUE(onTimeline->speedIconRect().IsEmpty());
  EXPECT_TRUE(onTimeline->speedText().empty());
}

TEST_F(Tiles, SongLabelsOfAudioTilesOnTheTimeline) {
  makeProject("Songs");
  // The shown text depends on the title and, for "User Media", on the source as well: app content
  // is renamed while the same title from the device library is kept. Other titles pass through, as
  // the last row shows.
  struct Row {
    const char* title;
    LibraryModel::AssetSource source;
    const char* shown;
  };
  const Row rows[] = {{"Voiceover", LibraryModel::asUserFile, "Voice-over"},
                      {"User Media", LibraryModel::asAppContent, "My Media"},
                      {"User Media", LibraryModel::asDeviceLibrary, "User Media"},
                      {"Morning Song", LibraryModel::asDeviceLibrary, "Morning Song"}};
  int n = 0;
  for (const Row& row : rows) {
    const AssetPtr asset = sound("s" + std::to_string(n) + ".wav", 1, row.title, row.source);
    // The counter names the file on the line above and is raised here, after both uses. Clips
    // start 600 x 2 units, or two seconds, apart and last one second, so they don't overlap.
    const ClipPtr clip = addClip(asset, TimelineModel::ttBackgroundAudio, Time(600 * 2 * n++, 600));
    auto view = tile(clip, Story::ClipRepresentationTimeline, UI::Rect(0, 0, 300, 60));
    EXPECT_EQ(view->songText(), row.shown) << row.title;
    EXPECT_EQ(view->songLabelRect().origin, (UI::Point{5, 2})) << row.title;
    EXPECT_GT(view->songLabelRect().Width(), 0);
    EXPECT_TRUE(tile(clip, Story::ClipRepresentationStoryboard)->songText().empty());
  }
  // A video over an audio track is drawn as sound but gets no song label.
  const ClipPtr video = addClip(movie("v.mp4"));
  auto hovering = tile(video, Story::ClipRepresentationTimeline, UI::Rect(0, 0, 300, 60));
  // The clip itself stays on the primary video track. The flag alone switches the tile to the
  // audio colours and a waveform.
  hovering->setIsVideoOnAudioTrack(true);
  EXPECT_EQ(hovering->colorSet(), 2);
  EXPECT_TRUE(hovering->hasWaveform());
  EXPECT_TRUE(hovering->songText().empty());
}

// --- The thumbnail's rectangle in each look.

struct RectCase {
  const char* name;
  // As the cases use it: 0 is the drag view, 1 the storyboard, 2 the timeline and 3 the drag
  // ghost.
  int32_t representation;
  UI::Rect frame;
  // The proportions decide the thumbnail's shape. The picture reaches the tile through the pool,
  // or as the stored icon for a transition.
  UI::Size picture;
  bool transition;
  UI::Rect expected;  // the frame view's; empty: hidden
};

class ThumbnailRectTest : public TileFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(ThumbnailRectTest, PerRepresentation) {
  const RectCase& c = GetParam();
  makeProject("Rects");
  // Filled before the tile is made, so its first request is answered on the spot and the
  // rectangles can be read without waiting.
  recorder().pooled = Picture(c.picture.width, c.picture.height);
  ClipPtr clip;
  if (c.transition) {
    // A transition has no picture of its own: the tile shows the stored icon.
    auto transition = library->CreateAsset();
    transition->SetAssetType(LibraryModel::atVTransition);
    // The icon is stored as encoded bytes, so the picture goes through PNG. Its proportions
    // survive, and those are what the layout uses.
    const std::vector<uint8_t> icon = Graphics::EncodePNG(Picture(c.picture.width, c.picture.height));
    transition->SetIcon(int32_t(icon.size()), icon.data());
    clip = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)->CreateClip(transition);
  } else {
    clip = addClip(movie("v.mp4"));
  }
  auto view = tile(clip, c.representation, c.frame);
  // Checked before the hidden case too: a drag ghost has its picture and still doesn't show it.
  ASSERT_TRUE(view->piconImageView()->image());
  if (c.expected.IsEmpty()) {
    EXPECT_TRUE(view->piconImageView()->isHidden());
    EXPECT_TRUE(view->piconBackgroundView()->isHidden());
    return;
  }
  EXPECT_EQ(view->piconBackgroundRect(), c.expected);
  // The frame view shows as a border one point wide around the picture. For the wide storyboard
  // case the frame {8, 22, 84, 47} leaves {9, 23, 82, 45} for the picture.
  EXPECT_EQ(view->piconRect(), c.expected.Inset(1, 1));
  EXPECT_FALSE(view->piconImageView()->isHidden());
  // The computed rectangles and the frames of the real views are compared separately, so a layout
  // that works out the right values but doesn't apply them fails here.
  EXPECT_EQ(view->piconBackgroundView()->frame(), c.expected);
  EXPECT_EQ(view->piconImageView()->frame(), c.expected.Inset(1, 1));
}

// Storyboard tiles of 100 x 100: inset 8; the duration label is 12 points high with its top at
// 85, so the room ends at 83 and is 75 points high from 8.
INSTANTIATE_TEST_SUITE_P(
    Tiles, ThumbnailRectTest,
    ::testing::Values(
        // 84 wide, 84 / (16 / 9) = 47 high, centred in the room.
        RectCase{"StoryboardWide", 1, {0, 0, 100, 100}, {160, 90}, false, {8, 22, 84, 47}},
        RectCase{"DragViewWide", 0, {0, 0, 100, 100}, {160, 90}, false, {8, 22, 84, 47}},
        // 84 x 83 is 8 too high for the room: 8 comes off every side.
        RectCase{"StoryboardTallerThanTheRoom", 1, {0, 0, 100, 100}, {101, 100}, false, {16, 12, 68, 67}},
        // Upright: the room's 75 high, 75 / (160 / 90) = 42 wide.
        RectCase{"StoryboardUpright", 1, {0, 0, 100, 100}, {90, 160}, false, {29, 8, 42, 75}},
        // A transition: inset 4, so 92 wide and 51 high in a room of 79.
        RectCase{"Transition", 1, {0, 0, 100, 100}, {160, 90}, true, {4, 18, 92, 51}},
        // The timeline look: at the left end, 4 points in, (h - 8) high.
        RectCase{"Timeline", 2, {0, 0, 300, 60}, {160, 90}, false, {4, 4, 92, 52}},
        RectCase{"DragGhost", 3, {0, 0, 100, 100}, {160, 90}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Which picture the tile asks for.

TEST_F(Tiles, ThePicturesSource) {
  makeProject("Sources");
  const TimelineModel::Timecode mode = TimelineModel::tc30;
  // A row expects one of three outcomes. With asClip the service is handed the clip, with a url it
  // is asked for that file at the given time, and with neither there is no request.
  struct Row {
    const char* name;
    ClipPtr clip;
    std::string url;  // empty: no request
    Time time;
    bool asClip = false;  // the clip's own picture: the service draws the clip
  };
  std::vector<Row> rows;

  const AssetPtr video = movie("v.mp4");
  const ClipPtr videoClip = addClip(video);
  // Different from 0, so that a request which ignored the media's start would be noticed: 120 /
  // 600 is 0.2 seconds.
  videoClip->GetMedia(0)->SetStartTime(Time(120, 600));
  rows.push_back({"video: the display media at its start", videoClip, video->GetURL(), Time(120, 600)});

  const AssetPtr still = photo("p.png");
  rows.push_back({"photo", addClip(still, TimelineModel::ttPrimaryVideo, Time(), Time(2400, 600)), still->GetURL(),
                  Time(0, 600)});

  // No movie is written at this path. The recorder just notes the URL it is asked for, so the text
  // is enough.
  const std::string rendered = PI_Paths_FileURLForPath(folder + "/rendered.mp4");
  auto renderedScene = [&](const char* name, LibraryModel::AssetType type, const char* iconPercent) {
    const AssetPtr asset = scene(name, type);
    // A null iconPercent leaves the key unset, which is a case of its own: the montage below then
    // falls back to its middle.
    if (iconPercent) asset->SetValueForKey("IconPercent", iconPercent, false);
    const ClipPtr clip = addClip(asset, TimelineModel::ttPrimaryVideo, Time(), Time(2400, 600));
    // SetRenderedURL is reached through the Media class, hence the cast. Being a cast to a
    // reference, it throws if the clip holds another kind of media.
    dynamic_cast<TimelineModel::Media&>(*clip->GetMedia(0)).SetRenderedURL(rendered, false);
    return clip;
  };
  // A quarter of the four seconds, worked out with the project's timecode mode.
  rows.push_back({"rendered title at IconPercent", renderedScene("t.ixl", LibraryModel::atTitle, "0.25"), rendered,
                  Time::FractionOf(Time(2400, 600), mode, 0.25)});
  // Half of 2400 units is 1200, two seconds in.
  rows.push_back({"rendered montage without IconPercent: the middle", renderedScene("m.ixl", LibraryModel::atMontage, nullptr),
                  rendered, Time(1200, 600)});
  // The preset carries the same IconPercent as the title but is still asked for at 0, so the key
  // has no effect on this type.
  rows.push_back({"rendered preset: its start", renderedScene("r.ixl", LibraryModel::atPreset, "0.25"), rendered,
                  Time(0, 600)});

  const std::string dropped = folder + "/dropped.png";
  writeFile("dropped.png", PictureBytes(40, 30, Graphics::Color{0, 0, 1, 1}));
  // Scenes not rendered yet are drawn from their scenes, filled or not.
  rows.push_back({"a filled drop zone: the scene", addClip(scene("f.ixl", LibraryModel::atPreset, dropped),
                                                           TimelineModel::ttPrimaryVideo, Time(), Time(2400, 600)),
                  "", Time(), true});
  rows.push_back({"an empty montage: the scene",
                  addClip(scene("e.ixl", LibraryModel::atMontage, dropped), TimelineModel::ttPrimaryVideo, Time(),
                          Time(2400, 600)),
                  "", Time(), true});
  // A second clip of the same video asset. The rotation is set on this clip's media, so the first
  // row keeps its plain request by URL.
  const ClipPtr turned = addClip(video);
  turned->GetMedia(0)->SetRotation(1);
  rows.push_back({"a turned video: the clip", turned, "", Time(), true});
  const ClipPtr missing = addClip(movie("gone.mp4"));
  missing->GetMedia(0)->SetMissing(true);
  rows.push_back({"a missing video: the stored icon", missing, "", Time()});
  // Has to stay the last row, because the end of the test takes the audio clip from rows.back().
  rows.push_back({"audio: the audio icon", addClip(sound("s.wav", 1), TimelineModel::ttBackgroundAudio), "", Time()});

  for (const Row& row : rows) {
    // Cleared for every row, so the counts and the index 0 below refer to this tile's own request.
    recorder().pictures.clear();
    auto view = tile(row.clip, Story::ClipRepresentationStoryboard);
    if (row.asClip) {
      ASSERT_EQ(recorder().pictures.size(), 1u) << row.name;
      EXPECT_EQ(recorder().pictures[0].clip, row.clip) << row.name;
      EXPECT_EQ(view->piconRequestID(), recorder().pictures[0].id) << row.name;
    } else if (row.url.empty()) {
      EXPECT_TRUE(recorder().pictures.empty()) << row.name;
      // An ID of 0 means that no request is in flight.
      EXPECT_EQ(view->piconRequestID(), 0) << row.name;
    } else {
      ASSERT_EQ(recorder().pictures.size(), 1u) << row.name;
      EXPECT_EQ(recorder().pictures[0].url, row.url) << row.name;
      // Value and timescale are compared apart, so the same moment expressed in another timescale
      // would not pass.
      EXPECT_EQ(recorder().pictures[0].time.value, row.time.value) << row.name;
      EXPECT_EQ(recorder().pictures[0].time.timescale, row.time.timescale) << row.name;
      EXPECT_EQ(view->piconRequestID(), recorder().pictures[0].id) << row.name;
    }
    // Audio tiles ask for nothing and keep waiting for a picture of their own.
    EXPECT_EQ(view->needsIcon(), row.clip->GetAssetType() == LibraryModel::atAudio) << row.name;
  }
  auto audio = tile(rows.back().clip, Story::ClipRepresentationStoryboard);
  EXPECT_TRUE(audio->piconImageView()->image()) << "the audio icon";
  EXPECT_TRUE(audio->piconImageView()->isHidden()) << "audio tiles lay out no thumbnail";
}

TEST_F(Tiles, TheStoredIconShowsWhileThePictureComes) {
  makeProject("Icons");
  const AssetPtr video = movie("v.mp4");
  // 16 pixels wide against 160 for the answer, so the width tells which of the two pictures is
  // showing.
  const std::vector<uint8_t> icon = PictureBytes(16, 9, Graphics::Color{1, 0, 0, 1});
  video->SetIcon(int32_t(icon.size()), icon.data());
  auto view = tile(addClip(video), Story::ClipRepresentationStoryboard);
  ASSERT_EQ(recorder().pictures.size(), 1u);
  EXPECT_EQ(view->piconImageView()->image().PixelWidth(), 16) << "the stored icon meanwhile";
  recorder().answerPicture(Picture(160, 90));
  EXPECT_EQ(view->piconImageView()->image().PixelWidth(), 160);
  // The answer frees the tile for another request, and the source time it was made for is kept.
  // That time is how a later update knows it already has this picture.
  EXPECT_EQ(view->piconRequestID(), 0);
  EXPECT_EQ(view->lastRequestTime(), Time(0, 600));
}

TEST_F(Tiles, OneRequestInFlightAndNoneWhilePlayingOrZooming) {
  makeProject("Requests");
  const ClipPtr clip = addClip(movie("v.mp4"));
  auto view = tile(clip, Story::ClipRepresentationTimeline, UI::Rect(0, 0, 300, 60));
  // This first request came from making and laying out the tile.
  ASSERT_EQ(recorder().pictures.size(), 1u);
  // A direct call and an ordinary update are both held back while the first request is unanswered.
  view->requestPicon();
  view->updateClipInfo();
  EXPECT_EQ(recorder().pictures.size(), 1u) << "one in flight blocks the next";
  recorder().answerPicture(Picture(160, 90));
  view->updateClipInfo();
  EXPECT_EQ(recorder().pictures.size(), 1u) << "the same source time is not asked again";
  // updateClip stands for a changed model, so it asks even though the source time is the same.
  // updateClipInfo compares the time and stayed quiet above.
  view->updateClip();
  EXPECT_EQ(recorder().pictures.size(), 2u) << "a model change asks again";
  // An empty image stands for a failed request. If the ID were kept, the tile would be blocked
  // from asking again.
  recorder().answerPicture(UI::UIImage());
  EXPECT_EQ(view->piconRequestID(), 0) << "a request that made nothing ends too";

  globals().setIsPlaying(true);
  view->updateClip();
  EXPECT_EQ(recorder().pictures.size(), 2u) << "nothing while playing";
  globals().setIsPlaying(false);
  // Here the lighter update does ask, although the start time is unchanged: what was held back
  // during playback is made up for without another model change.
  view->updateClipInfo();
  EXPECT_EQ(recorder().pictures.size(), 3u) << "the next update after playback asks";
  recorder().answerPicture(Picture(160, 90));

  globals().isTimelineZooming = true;
  view->updateClip();
  // A tile born during the zoom. Together with the update of the first tile this gives two chances
  // for a request, and the count must stay at 3.
  auto zoomed = tile(addClip(movie("w.mp4")), Story::ClipRepresentationTimeline, UI::Rect(0, 0, 300, 60));
  EXPECT_EQ(recorder().pictures.size(), 3u) << "nothing while zooming";
  EXPECT_TRUE(zoomed->needsIcon());
  globals().isTimelineZooming = false;
  // The tile was already laid out when it was made, so it is marked again to make layoutIfNeeded
  // run a pass.
  zoomed->setNeedsLayout();
  zoomed->layoutIfNeeded();
  EXPECT_EQ(recorder().pictures.size(), 4u) << "layout asks while the tile still needs its icon";

  // The pool answered at once: nothing stays in flight.
  recorder().pooled = Picture(160, 90);
  // The picture arrives within the request itself, so the tile must not be left with the ID of a
  // request that has already ended.
  auto pooled = tile(addClip(movie("x.mp4")), Story::ClipRepresentationTimeline, UI::Rect(0, 0, 300, 60));
  EXPECT_EQ(pooled->piconRequestID(), 0);
  EXPECT_EQ(pooled->piconImageView()->image().PixelWidth(), 160);
}

TEST_F(Tiles, APictureForAClipTheTileNoLongerShowsIsIgnored) {
  makeProject("Change");
  auto view = tile(addClip(movie("v.mp4")), Story::ClipRepresentationStoryboard);
  ASSERT_EQ(recorder().pictures.size(), 1u);
  // A copy and not a reference: changeClip adds a second entry to the list, which may move the
  // first. The copy also keeps the completion to be called later.
  const RecordingService::Picture first = recorder().pictures[0];
  view->changeClip(addClip(movie("w.mp4")));
  ASSERT_EQ(recorder().pictures.size(), 2u) << "another clip asks at once";
  // The late answer is delivered by hand with its old ID, after the tile has turned to another
  // clip and has a newer request in flight.
  first.completion(first.id, Picture(30, 20));
  EXPECT_FALSE(view->piconImageView()->image()) << "the old clip's picture is not shown";
  // The newer request still works, so the stale answer neither ended it nor took its place.
  recorder().answerPicture(Picture(160, 90));
  EXPECT_EQ(view->piconImageView()->image().PixelWidth(), 160);
}

TEST_F(Tiles, SelectionFollowsTheGlobalsObject) {
  makeProject("Selection");
  const ClipPtr a = addClip(movie("a.mp4"));
  const ClipPtr b = addClip(movie("b.mp4"));
  auto tileA = tile(a, Story::ClipRepresentationStoryboard);
  auto tileB = tile(b, Story::ClipRepresentationStoryboard);
  globals().setSelectedClip(a, nullptr, false);
  // The selection is passed on through the event loop, so it has to run before the tiles are
  // refreshed.
  runUntilIdle();
  tileA->updateClipInfo();
  tileB->updateClipInfo();
  EXPECT_TRUE(tileA->isSelected());
  EXPECT_FALSE(tileB->isSelected());
  // The selected clip is still the other one. Dragging alone is enough for the selected look.
  tileB->setIsDragging(true);
  tileB->updateClipInfo();
  EXPECT_TRUE(tileB->isSelected()) << "a dragged tile is drawn selected";
  globals().isPrecisionEditor = true;
  // With the precision editor open, the clips on the two sides of the cut are handed over as a
  // pair, and tiles compare themselves with that pair.
  globals().setPrecisionTrimmerClipsAndPostFrom(nullptr, a, b);
  runUntilIdle();
  tileA->updateClipInfo();
  tileB->updateClipInfo();
  EXPECT_TRUE(tileA->isSelected());
  EXPECT_TRUE(tileB->isSelected()) << "both sides of the trimmer's cut";
  // The first clip is still the selected one in the globals object but is no longer part of the
  // pair, so its tile loses the selected look.
  globals().setPrecisionTrimmerClipsAndPostFrom(nullptr, b, nullptr);
  runUntilIdle();
  tileA->updateClipInfo();
  EXPECT_FALSE(tileA->isSelected()) << "the trimmer's pair decides while it is open";
  globals().isPrecisionEditor = false;
}

TEST_F(Tiles, AnIndexOfMinusOneIsLookedUp) {
  makeProject("Index");
  std::vector<ClipPtr> clips;
  for (int i = 0; i < 4; ++i) clips.push_back(addClip(movie("v" + std::to_string(i) + ".mp4", 1)));
  // Indexes count from 0, so the fourth clip added is 3.
  EXPECT_EQ(tile(clips[3], Story::ClipRepresentationStoryboard)->index(), 3);
  // The clip really sits at 1. An index that is passed in is kept as it is and not checked against
  // the track.
  EXPECT_EQ(tile(clips[1], Story::ClipRepresentationStoryboard, UI::Rect(0, 0, 100, 100), 7)->index(), 7);
  // Created but not placed, so there is no position to find.
  const ClipPtr loose = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)->CreateClip(movie("loose.mp4", 1));
  EXPECT_EQ(tile(loose, Story::ClipRepresentationDragView)->index(), -1) << "no track: it stays -1";
}

TEST_F(Tiles, RepresentationsAndTheirLook) {
  makeProject("Looks");
  const ClipPtr clip = addClip(movie("v.mp4"));
  struct Row {
    int32_t representation;
    bool timeline;
    double alpha;
    double stripWidth;
  };
  // On the timeline a strip may be 400 points wide however narrow the tile is. In the other looks
  // the tile's own width of 100 is used. The drag ghost is the one drawn half transparent.
  for (const Row& row : {Row{0, false, 1.0, 100}, Row{1, false, 1.0, 100}, Row{2, true, 1.0, 400}, Row{3, false, 0.5, 100}}) {
    // Each tile starts as a storyboard tile and is then switched, so the values checked come from
    // setRepresentation and the layout after it, not from creation.
    auto view = tile(clip, Story::ClipRepresentationStoryboard);
    view->setRepresentation(row.representation);
    // The tile has been laid out once already, so the new look needs a fresh pass before its
    // measures are read.
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->isTimeline(), row.timeline) << row.representation;
    EXPECT_DOUBLE_EQ(view->alpha(), row.alpha) << row.representation;
    EXPECT_DOUBLE_EQ(view->tileWidth(), row.stripWidth) << row.representation;
    EXPECT_DOUBLE_EQ(view->cornerRadius(), row.timeline ? 2 : 7) << row.representation;
    EXPECT_TRUE(view->clipsToBounds());
  }
}

}  // namespace
}  // namespace StoryTest
