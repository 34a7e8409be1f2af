// How a clip tile draws: its waveform and volume envelope parameters, the silence band, reads
// that stay within the waveform, the envelope at other speeds, and golden pictures of a long
// timeline tile in strips, a storyboard tile, a selected audio tile and a missing-media tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "App/Shell/KivStyle.h"
#include "App/Story/ClipView.h"
#include "Host/Graphics/Context.h"
#include "tests/App/Story/RecordingService.h"
#include "tests/App/Story/StoryFixture.h"

namespace StoryTest {
namespace {

using Story::ClipView;
using TimelineModel::Time;

// --- Parameters, with a waveform the test hands over.

class DrawingFixture : public StoryFixture {
 public:
  // The factory installs a RecordingService in place of the real picture and waveform service. It
  // keeps the tile's requests until a test answers them, so the test decides when a waveform
  // arrives and what it holds.
  explicit DrawingFixture(double scale = 1) : StoryFixture(scale, [] { return std::make_shared<RecordingService>(); }) {}

  // Dereferences the cast directly, so it relies on the constructor's factory having supplied the
  // manager. With another service type the cast would give null.
  RecordingService& recorder() {
    return *std::dynamic_pointer_cast<RecordingService>(globals().piconWaveformManager());
  }
  // An audio clip of `seconds` of silence on the background track.
  ClipPtr soundClip(double seconds) {
    // One 16-bit value per mono sample, so ten seconds make 441000 zeros. The file name below is
    // fixed, which suits tests that ask for a single sound clip.
    std::vector<int16_t> values(size_t(44100 * seconds), 0);
    const AssetPtr asset = addAsset(writeFile("sound.wav", WaveBytes(values, 44100, 1)), LibraryModel::atAudio);
    return addClip(asset, TimelineModel::ttBackgroundAudio, Time(0, 600));
  }
  std::shared_ptr<ClipView> timelineTile(const ClipPtr& clip, double width, double height = 60) {
    // The -1 leaves the clip's index for the view to look up. Layout runs before the view is
    // returned, because the tests read sizes that depend on it.
    auto view = ClipView::initWithClip(clip, Story::ClipRepresentationTimeline, 2, -1, UI::Rect(0, 0, width, height));
    view->layoutIfNeeded();
    return view;
  }
  // One strip drawn alone, at scale 2.
  Graphics::Image draw(ClipView& view, const UI::Rect& strip) {
    Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{strip.Width(), strip.Height()}, 2);
    // The view draws in its own coordinates, so the strip's corner is first moved to the image's
    // origin. The clip rectangle is given in tile coordinates as well and therefore has to come
    // after the translation. For a strip that starts at x = 400, tile point 400 lands on image
    // point 0.
    context.TranslateBy(-strip.MinX(), -strip.MinY());
    context.ClipToRect(strip);
    view.drawTile(context, strip);
    return context.MakeImage();
  }
};

using TileDrawing = DrawingFixture;

TEST_F(TileDrawing, EverySixthSampleOnAHundredPointTileOfTenSeconds) {
  makeProject("Waveform");
  // The numbers in this test follow from 60 waveform samples per second of source. Ten seconds
  // give 600 samples, and 600 over 100 points is 6 samples a point.
  const ClipPtr clip = soundClip(10);
  auto view = timelineTile(clip, 100);
  ASSERT_EQ(recorder().waveforms.size(), 1u) << "one request for the asset";
  view->updateClipInfo();
  view->updateClip();
  EXPECT_EQ(recorder().waveforms.size(), 1u) << "however often the tile refreshes";
  EXPECT_EQ(view->sampleIncrement(), 0u) << "nothing to draw before the waveform";
  // A sample takes two bytes, so 1200 bytes are the 600 samples expected below.
  recorder().answerWaveform(std::vector<uint8_t>(1200, 0));
  EXPECT_EQ(view->waveformSampleCount(), 600u);
  EXPECT_EQ(view->sampleIncrement(), 6u);
  EXPECT_DOUBLE_EQ(view->pixelIncrement(), 1.0);
  EXPECT_DOUBLE_EQ(view->waveformHeight(), 26);
  EXPECT_DOUBLE_EQ(view->waveformCenter(), 30);
  EXPECT_EQ(view->sampleStartOffset(), 0u);

  // Slipped two seconds in, eight seconds used on 160 points: every third sample, a point apart.
  clip->GetMedia(0)->SetStartTime(Time(1200, 600));
  // The used part is 4800 / 600 = 8 seconds, or 480 samples, and 480 / 160 points = 3. The start
  // of 1200 / 600 = 2 seconds skips 2 x 60 = 120 samples. A new frame and a layout are enough for
  // the tile to take up the new trim.
  clip->GetMedia(0)->SetDuration(Time(4800, 600));
  view->setFrame(UI::Rect(0, 0, 160, 60));
  view->layoutIfNeeded();
  EXPECT_EQ(view->sampleStartOffset(), 120u);
  EXPECT_EQ(view->sampleIncrement(), 3u);
  EXPECT_DOUBLE_EQ(view->pixelIncrement(), 1.0);
}

TEST_F(TileDrawing, TheEnvelopeFollowsTrackMediaAndProjectVolume) {
  makeProject("Volume");
  const ClipPtr clip = soundClip(10);
  auto view = timelineTile(clip, 100);
  recorder().answerWaveform(std::vector<uint8_t>(1200, 0));
  const auto track = timeline->GetTrackForClip(clip.get());
  // The three volumes multiply, and ratio is the envelope's height as a share of the waveform's.
  // Up to 1 the product is used as it is: 0.5 x 2 x 1 gives 1. The louder rows fit 1 + (product -
  // 1) / 4, so 2 gives 1.25 and 3 gives 1.5, which keeps a boosted envelope from growing in step
  // with its volume.
  struct Row {
    double track, media, project, ratio;
  };
  for (const Row& row : {Row{1, 1, 1, 1}, Row{1, 2, 1, 1.25}, Row{1, 0.5, 1, 0.5}, Row{0.5, 2, 1, 1},
                         Row{1, 1, 3, 1.5}, Row{1, 0, 1, 0}}) {
    track->SetVolume(row.track, false);
    clip->GetMedia(0)->SetVolume(row.media);
    timeline->SetVolume(row.project, false);
    // The volumes change on the model, and the tile is told to read them again before its height
    // is compared.
    view->updateClipInfo();
    EXPECT_DOUBLE_EQ(view->volumeHeight(), row.ratio * view->waveformHeight())
        << row.track << " x " << row.media << " x " << row.project;
  }
}

TEST_F(TileDrawing, TheEnvelopeSpansTheTileAtAnySpeed) {
  makeProject("Speed");
  const ClipPtr clip = soundClip(4);
  const auto media = clip->GetMedia(0);
  timeline->GetTrackForClip(clip.get())->ChangeSpeed(clip, media, false, 2.0);
  // An assertion rather than an expectation, because the fade positions below are worked out from
  // a clip of two seconds: four seconds of source at double speed.
  ASSERT_EQ(clip->GetDuration(), Time(1200, 600));
  // Fades are measured in the clip's time after the speed change. Half a second of two is a
  // quarter of 200 points, so the fade in ends at 50. The fade out lasts a quarter of a second, 25
  // points, and begins at 200 - 25 = 175.
  media->SetFadeInDuration(Time(300, 600));
  media->SetFadeOutDuration(Time(150, 600));
  auto view = timelineTile(clip, 200);
  recorder().answerWaveform(std::vector<uint8_t>(480, 0));
  EXPECT_DOUBLE_EQ(view->volumeFadeUpX(), 50);
  EXPECT_DOUBLE_EQ(view->volumeFadeDownX(), 175);
  // The 240 samples of the four seconds of source over the 200 points: every second one, 5/3
  // of a point apart.
  EXPECT_EQ(view->sampleIncrement(), 2u);
  // 240 samples over 200 points is 1.2 a point, which goes up to a whole step of 2. That leaves
  // 120 drawn samples, and 200 / 120 = 100 / 60 points between them keeps the waveform as wide as
  // the tile.
  EXPECT_DOUBLE_EQ(view->pixelIncrement(), 100.0 / 60);
}

TEST_F(TileDrawing, SilenceIsATwoPointBand) {
  makeProject("Silence");
  const ClipPtr clip = soundClip(10);
  clip->GetMedia(0)->SetVolume(0);  // no envelope over the band
  auto view = timelineTile(clip, 100);
  recorder().answerWaveform(std::vector<uint8_t>(1200, 0));
  const Graphics::Image strip = draw(*view, UI::Rect(0, 0, 100, 60));
  // The reference colour comes from the same column, at row 40, which is 20 points down and clear
  // of the band. At scale 2, column 100 is the middle of the tile.
  const uint32_t fill = strip.PixelAt(100, 40);
  // Two rows are checked on either side of the band's four, so a band that is too thick, too thin
  // or shifted by one pixel fails.
  for (int y = 56; y <= 63; ++y) {
    const bool inBand = y >= 58 && y <= 61;  // 29 to 31 points
    EXPECT_EQ(strip.PixelAt(100, y) != fill, inBand) << "pixel row " << y;
  }
}

TEST_F(TileDrawing, NothingIsReadPastTheWaveform) {
  makeProject("Short");
  const ClipPtr clip = soundClip(10);
  auto view = timelineTile(clip, 100);
  // Drawn before the waveform is answered, this is the picture of a tile without sound data that
  // the later ones are compared with.
  const Graphics::Image bare = draw(*view, UI::Rect(0, 0, 100, 60));
  // A waveform of 50 samples for ten seconds, the media slipped to nine seconds in: its samples
  // start past the data, so nothing of it is drawn.
  clip->GetMedia(0)->SetStartTime(Time(5400, 600));
  clip->GetMedia(0)->SetDuration(Time(600, 600));
  // Volume 0 keeps the envelope out of the picture, so a difference from the bare tile can be put
  // down to waveform samples.
  clip->GetMedia(0)->SetVolume(0);
  recorder().answerWaveform(std::vector<uint8_t>(100, 255));
  // Nine seconds in is sample 9 x 60 = 540, while the 100 bytes hold 50 samples.
  EXPECT_GE(view->sampleStartOffset(), view->waveformSampleCount());
  const Graphics::Image drawn = draw(*view, UI::Rect(0, 0, 100, 60));
  // Both images come from the same strip at the same scale, so one stride and height serve for the
  // two.
  EXPECT_EQ(0, std::memcmp(bare.Data(), drawn.Data(), bare.Stride() * size_t(bare.PixelHeight())));
  // From the start, the short waveform draws up to its last sample and stops there.
  clip->GetMedia(0)->SetStartTime(Time(0, 600));
  clip->GetMedia(0)->SetDuration(Time(6000, 600));
  view->updateClipInfo();
  const Graphics::Image partial = draw(*view, UI::Rect(0, 0, 100, 60));
  // Ten seconds on 100 points step 6 samples a point, so the fiftieth sample falls near point 8.3.
  // Point 5 lies before that and point 90 far beyond. Row 30 is 15 points down, 15 above the
  // centre line and within the waveform's height of 26.
  EXPECT_NE(partial.PixelAt(2 * 5, 60 - 30), bare.PixelAt(2 * 5, 60 - 30)) << "the first samples are drawn";
  EXPECT_EQ(partial.PixelAt(2 * 90, 30), bare.PixelAt(2 * 90, 30)) << "nothing past the fiftieth sample";
}

// --- Golden pictures, with the real service and media made here.

class TileGolden : public StoryFixture {
 public:
  // Scale 2 and no service factory: these tiles get their pictures and waveforms from the
  // fixture's default service, so they have to wait for them.
  TileGolden() : StoryFixture(2) {}

  void expectGolden(ClipView& view, const std::string& name) { EXPECT_TRUE(matchesGolden(view, name)); }
  // Shown in the window, with its picture and waveform in.
  std::shared_ptr<ClipView> show(const ClipPtr& clip, int32_t representation, const UI::Rect& frame, bool waitPicture,
                                 bool waitWaveform) {
    auto view = ClipView::initWithClip(clip, representation, 1, -1, frame);
    harness->show(view);
    runUntilIdle();
    // A flag that is false drops its condition. With both false the wait ends at once, which suits
    // a tile that will receive neither a picture nor a waveform.
    EXPECT_TRUE(waitUntil([&] {
      return (!waitPicture || view->piconImageView()->image()) && (!waitWaveform || view->waveformData());
    }));
    drainService();
    return view;
  }
  AssetPtr toneMovie(const std::string& name, int seconds) {
    MediaFixtures::ClipRecipe recipe;
    recipe.frameCount = 30 * seconds;
    return addAsset(writeMovie(name, recipe), LibraryModel::atVideo);
  }
};

TEST_F(TileGolden, ALongTimelineTileDrawsInThreeStrips) {
  makeProject("Long");
  const ClipPtr clip = addClip(toneMovie("long.mp4", 10));
  // A source picture of a colour of its own: frame 45.
  clip->GetMedia(0)->SetStartTime(Time(900, 600));
  // Eight seconds from 1.5 end at 9.5, inside the ten-second movie.
  clip->GetMedia(0)->SetDuration(Time(4800, 600));
  auto view = show(clip, Story::ClipRepresentationTimeline, UI::Rect(10, 10, 1000, 60), true, true);
  EXPECT_DOUBLE_EQ(view->tileWidth(), 400);
  EXPECT_EQ(view->tileCount(), 3u);
  EXPECT_EQ(view->visibleTiles(), (std::vector<size_t>{0, 1, 2}));
  // Whatever is not one of the two thumbnail views counts as a strip here, so another kind of
  // subview in the tile would appear in this list.
  std::vector<std::pair<double, double>> strips;  // x, width
  for (const auto& subview : view->subviews()) {
    if (subview != view->piconBackgroundView() && subview != view->piconImageView()) {
      strips.emplace_back(subview->frame().MinX(), subview->frame().Width());
    }
  }
  // Sorted by x, so the check doesn't depend on the order in which the strips were added. The last
  // one takes the rest: 1000 - 2 x 400 = 200.
  std::sort(strips.begin(), strips.end());
  EXPECT_EQ(strips, (std::vector<std::pair<double, double>>{{0, 400}, {400, 400}, {800, 200}}));
  expectGolden(*view, "timeline-tile-1000.png");
}

TEST_F(TileGolden, AStoryboardTile) {
  makeProject("Board", TimelineModel::tc25);
  const ClipPtr clip = addClip(toneMovie("board.mp4", 4));
  // The start moves to 1.5 seconds but the duration is left alone, so the label still reads four
  // seconds.
  clip->GetMedia(0)->SetStartTime(Time(900, 600));
  auto view = show(clip, Story::ClipRepresentationStoryboard, UI::Rect(10, 10, 100, 100), true, false);
  EXPECT_EQ(view->tileCount(), 1u);
  EXPECT_EQ(view->timecodeText(), "4.00");
  expectGolden(*view, "storyboard-tile.png");
}

TEST_F(TileGolden, AStoryboardTileAtHalfSpeed) {
  makeProject("Slow", TimelineModel::tc25);
  const ClipPtr clip = addClip(toneMovie("slow.mp4", 2));
  clip->GetMedia(0)->SetStartTime(Time(900, 600));
  clip->GetMedia(0)->SetDuration(Time(300, 600));
  // The trim is set first: half a second of source at half speed then lasts one second on the
  // timeline.
  timeline->GetTrackForClip(clip.get())->ChangeSpeed(clip, clip->GetMedia(0), false, 0.5);
  auto view = show(clip, Story::ClipRepresentationStoryboard, UI::Rect(10, 10, 100, 100), true, false);
  EXPECT_EQ(view->speedText(), "50%");
  EXPECT_EQ(view->colorSet(), 6);
  expectGolden(*view, "storyboard-speed-tile.png");
}

TEST_F(TileGolden, AStoryboardTileOfATitleNotYetRendered) {
  makeProject("Title");
  const std::string scene = "<?xml version=\"1.0\"?><rezDocument version=\"1.2\"/>";
  const AssetPtr title =
      addAsset(writeFile("Opening.ixl", std::vector<uint8_t>(scene.begin(), scene.end())), LibraryModel::atTitle, "Opening");
  const std::vector<uint8_t> icon = PictureBytes(64, 36, Graphics::Color{0.9, 0.75, 0.2, 1});
  title->SetIcon(int32_t(icon.size()), icon.data());
  // The scene file is an empty document, so the clip gets its length here: 2400 / 600 = 4 seconds.
  const ClipPtr clip = addClip(title, TimelineModel::ttPrimaryVideo, Time(), Time(2400, 600));
  auto view = show(clip, Story::ClipRepresentationStoryboard, UI::Rect(10, 10, 100, 100), true, false);
  EXPECT_FALSE(view->renderIconRect().IsEmpty());
  EXPECT_FALSE(view->titleIconRect().IsEmpty());
  EXPECT_EQ(view->colorSet(), 3);
  expectGolden(*view, "storyboard-title-tile.png");
}

TEST_F(TileGolden, ASelectedAudioTileWithWaveformAndEnvelope) {
  makeProject("Audio");
  // A tone that swells and fades, with a quiet stretch in the middle.
  std::vector<int16_t> values(44100 * 6);
  for (size_t i = 0; i < values.size(); ++i) {
    const double t = double(i) / 44100;
    // The level climbs from 0 to 1 over two seconds, drops to 0.05 for one, holds 0.9 for two and
    // falls to 0 in the last. At 5.5 seconds it is 0.5 x 0.9 = 0.45. The peak of 30000 stays below
    // the int16_t limit of 32767.
    const double level = t < 2 ? t / 2 : t < 3 ? 0.05 : t < 5 ? 0.9 : (6 - t) * 0.9;
    values[i] = int16_t(30000 * level * std::sin(2 * M_PI * 220 * t));
  }
  const AssetPtr asset = addAsset(writeFile("song.wav", WaveBytes(values, 44100, 1)), LibraryModel::atAudio, "Morning",
                                  LibraryModel::asDeviceLibrary);
  const ClipPtr clip = addClip(asset, TimelineModel::ttBackgroundAudio, Time(0, 600));
  clip->GetMedia(0)->SetFadeInDuration(Time(600, 600));
  clip->GetMedia(0)->SetFadeOutDuration(Time(900, 600));
  clip->GetMedia(0)->SetVolume(1.4);
  // Selected before the tile exists, so the tile has to find the selection by itself when it is
  // shown.
  globals().setSelectedClip(clip, nullptr, false);
  runUntilIdle();
  auto view = show(clip, Story::ClipRepresentationTimeline, UI::Rect(10, 10, 300, 60), false, true);
  EXPECT_TRUE(view->isSelected());
  EXPECT_EQ(view->songText(), "Morning");
  expectGolden(*view, "selected-audio-tile.png");
}

TEST_F(TileGolden, AMissingMediaTile) {
  makeProject("Missing");
  const ClipPtr clip = addClip(toneMovie("gone.mp4", 2));
  // The movie file is still on disk. The flag alone makes the clip missing, and it is set before
  // the tile is made.
  clip->GetMedia(0)->SetMissing(true);
  auto view = show(clip, Story::ClipRepresentationStoryboard, UI::Rect(10, 10, 100, 100), false, false);
  EXPECT_TRUE(view->isMissing());
  expectGolden(*view, "missing-media-tile.png");
}

}  // namespace
}  // namespace StoryTest
