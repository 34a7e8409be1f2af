// Photos and movies of pure colours through the scenes of the app's own content (a pan-and-zoom,
// a picture in picture over a drop zone's default picture, a montage of drop zones), in their own
// colours wherever a scene clip is drawn: the preview player's frame, the offline renderer's still
// frame and the movie it renders (which the export takes and the clip's tiles show), read back in
// numbers; a turned photo under a pan-and-zoom turned as its tile shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/RenderPipeline/IManager.h"
#include "Components/ObjectModels/RenderPipeline/Player.h"
#include "Components/ObjectModels/RenderPipeline/Render.h"
#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Host/AV/Asset.h"
#include "Host/AV/VideoReader.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Folders.h"
#include "Host/GL/GLFunctions.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Media/PI_Media.h"
#include "tests/Components/ObjectModels/RenderPipeline/TimelineCompositionFixture.h"
#include "tests/Components/ObjectModels/RenderPipeline/TurnedPhoto.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

namespace {

using namespace RenderModel;
using MediaFixtures::Colour;
using TimelineModel::Time;

constexpr int kWidth = 320, kHeight = 180;

struct Kind {
  const char* name;
  const char* scene;  // below the bundle's content folder
  LibraryModel::AssetType type;
  double share;       // of the frame the source covers at the least
};

const Kind kKinds[] = {
    {"pan and zoom", "Presets/Pan and Zoom/panandzoom.ixl", LibraryModel::atPreset, 0.5},
    {"picture in picture", "REZ-Templates/Picture in Picture/PiP.ixl", LibraryModel::atMontage, 0.05},
    {"montage", "REZ-Templates/Montage/Nine Up.ixl", LibraryModel::atMontage, 0.04},
};

struct Source {
  const char* name;
  Colour colour;  // blue, green, red
  const char* hex;  // red, green, blue, for ffmpeg
  bool movie;
};

const Source kSources[] = {
    {"red photo", {0, 0, 255}, "FF0000", false},     {"green photo", {0, 255, 0}, "00FF00", false},
    {"blue photo", {255, 0, 0}, "0000FF", false},    {"orange photo", {20, 120, 230}, "E67814", false},
    {"red movie", {0, 0, 255}, "FF0000", true},      {"blue movie", {255, 0, 0}, "0000FF", true},
    {"orange movie", {20, 120, 230}, "E67814", true},
};

Colour Swapped(const Colour& c) { return Colour{c.r, c.g, c.b}; }

// The share of the pixels near the colour.
double Share(const std::vector<Colour>& pixels, const Colour& colour) {
  size_t near = 0;
  for (const Colour& p : pixels) near += MediaFixtures::Near(p, colour, 24) ? 1 : 0;
  return pixels.empty() ? 0.0 : static_cast<double>(near) / static_cast<double>(pixels.size());
}

std::vector<Colour> PixelsOf(const Graphics::Image& image) {
  std::vector<Colour> pixels;
  for (int y = 0; y < image.PixelHeight(); ++y) {
    for (int x = 0; x < image.PixelWidth(); ++x) {
      const uint32_t p = image.PixelAt(x, y);
      pixels.push_back({int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff)});
    }
  }
  return pixels;
}

std::vector<Colour> PixelsOf(const AV::VideoFrame& frame) {
  std::vector<Colour> pixels;
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) pixels.push_back(MediaFixtures::PixelAt(frame, x, y));
  }
  return pixels;
}

// Job ends as the renderer reports them.
struct Jobs {
  std::atomic<int> ended{0};
  std::atomic<int> completed{0};
  Graphics::Image image;
  static void Record(void* context, std::shared_ptr<TimelineModel::IClip>, RenderJobResult result, void* image) {
    auto* self = static_cast<Jobs*>(context);
    if (image) self->image = *static_cast<Graphics::Image*>(image);
    if (result == rjCompleted) ++self->completed;
    ++self->ended;
  }
};

// Frame `index` (from 0) of the movie the offline renderer made of `clip`; null, with the failure
// said, when the movie or the frame cannot be read.
std::shared_ptr<AV::VideoFrame> RenderedMovieFrame(const std::shared_ptr<TimelineModel::IClip>& clip, int index) {
  const std::string movie = PI_Paths_LocalPathForURL(clip->GetMedia(0)->GetRenderedURL());
  auto rendered = AV::Asset::Open(movie);
  auto reader =
      rendered ? AV::VideoReader::Create(*rendered, *rendered->FirstTrack(AV::MediaType::Video), {}, {}) : nullptr;
  std::shared_ptr<AV::VideoFrame> frame;
  for (int k = 0; reader && k <= index; ++k) frame = reader->CopyNextFrame();
  if (!frame) ADD_FAILURE() << "no frame " << index << " in " << movie;
  return frame;
}

// The preview's frame, read where the player's context is current.
std::vector<Colour> ShownPixels() {
  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  GetPlayerQueue().Sync([&] { GL::Api().ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data()); });
  std::vector<Colour> pixels;
  for (size_t p = 0; p < rgba.size(); p += 4) pixels.push_back({rgba[p + 2], rgba[p + 1], rgba[p]});
  return pixels;
}

// Counts the preview player's finished frames.
struct Shown {
  std::atomic<int> frames{0};
  static void Count(void* context) { ++static_cast<Shown*>(context)->frames; }
};

class SceneColourTest : public CompositionTest::ProjectTest {
 protected:
  static void SetUpTestSuite() {
    OrsaRender::InstallRenderEGL2();
    OrsaNodesStandard::InstallNodesStandard();
  }
  void SetUp() override {
    ProjectTest::SetUp();
    PI_Media_RegisterFillHook();
    GetManager()->Initialize();  // the source provider
    folder_ = TestSupport::MakeTempFolder("colours");
    NewProject();
  }
  void TearDown() override {
    GetManager()->Shutdown();
    ProjectTest::TearDown();
  }

  std::string MakeSource(const Source& source) {
    const std::string path = folder_ + "/" + source.name + (source.movie ? ".mp4" : ".png");
    if (source.movie) {
      std::string why;
      EXPECT_TRUE(MediaFixtures::RunFfmpeg({"-f", "lavfi", "-i", std::string("color=c=0x") + source.hex +
                                                ":s=320x180:d=1:r=30", "-c:v", "libx264", "-pix_fmt", "yuv420p", path},
                                           &why))
          << why;
    } else {
      const Colour& c = source.colour;
      std::vector<uint8_t> pixels;
      for (int i = 0; i < 320 * 180; ++i) pixels.insert(pixels.end(), {uint8_t(c.b), uint8_t(c.g), uint8_t(c.r), 255});
      EXPECT_TRUE(Graphics::WritePNGFile(Graphics::Image::FromPixels(320, 180, pixels.data(), 320 * 4), path));
    }
    return path;
  }

  // A clip of the scene on the primary track (start and duration at 600 a second), its inputs as
  // the content library gives them (read from the scene): the first drop zone (or input `zone`)
  // shows the source, the others their default pictures (or the photo `others`). The first
  // default picture left showing is in `placeholder`.
  std::shared_ptr<TimelineModel::IClip> SceneClip(const Kind& kind, const std::string& source, bool movie,
                                                  int64_t start, int64_t duration, std::string* placeholder,
                                                  const std::string& others = "", int zone = -1) {
    const std::string scene = Foundation::BundleContentFolder() + "/" + kind.scene;
    auto title = REZAdapter::CreateREZInstance();
    EXPECT_TRUE(title->Initialize("instanceInternal", 0));
    EXPECT_TRUE(title->GetSceneEdit()->CreateSceneFromFile(scene.c_str(), false)) << scene;
    auto processing = title->GetProcessing();
    const double length = title->GetSceneEdit()->GetDuration();
    auto asset = MakeAsset(kind.type, PI_Paths_FileURLForPath(scene), length, kind.name);
    struct Input {
      std::string refID, image;
      bool zone;
    };
    std::vector<Input> inputs;
    for (int32_t i = 0; i < processing->GetExplicitImageCount(); ++i) {
      double from = 0, to = 0;
      const std::string image = processing->GetExplicitImage(i, &from, &to);
      inputs.push_back({processing->GetExplicitImageSourceRefID(i), image, processing->GetExplicitImageDropZone(i) != 0});
      asset->SetInput(i, inputs.back().zone, inputs.back().refID, PI_Paths_FileURLForPath(image), from / length,
                      (to - from) / length);
    }
    title->Shutdown();
    EXPECT_FALSE(inputs.empty()) << kind.name;
    auto clip = std::static_pointer_cast<TimelineModel::Clip>(Place(Primary(), Known(asset), start, duration));
    // The zone the user filled: the picture in picture's inset, any other scene's first zone.
    const size_t filled = zone >= 0                                                            ? size_t(zone)
                          : inputs.size() > 1 && std::string(kind.name) == "picture in picture" ? 1
                                                                                                 : 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
      const bool user = i == filled;
      const std::string path = user ? source : others.empty() ? inputs[i].image : others;
      auto media = clip->AddMedia(Known(MakeAsset(user && movie ? LibraryModel::atVideo : LibraryModel::atPhoto,
                                                  PI_Paths_FileURLForPath(path), 1.0, user ? "source" : "zone")));
      media->SetSourceRefID(inputs[i].refID);
      media->SetPlaceholder(inputs[i].zone);
      media->SetDuration(clip->GetDuration());
      if (!user && others.empty() && placeholder && placeholder->empty()) *placeholder = path;
    }
    return clip;
  }

  // The preview player on the project, headless, with the real source provider; none when it
  // cannot start.
  std::unique_ptr<Player> StartPlayer(Shown& shown) {
    auto player = std::make_unique<Player>(nullptr, GetManager()->GetSourceProvider());
    player->SetRenderCompleteCallback(&Shown::Count, &shown);
    if (!player->Initialize(nullptr, kWidth, kHeight, project, 1.0, 30.0)) return nullptr;
    return player;
  }

  std::string folder_;
};

// What the frame must hold: the source in its own colours over at least the kind's share, never
// with red and blue swapped; the default picture left showing in its own colours too.
void ExpectOwnColours(const char* where, const std::vector<Colour>& pixels, const Kind& kind, const Source& source,
                      const std::optional<Colour>& placeholder) {
  SCOPED_TRACE(where);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));
  EXPECT_GE(Share(pixels, source.colour), kind.share);
  if (Swapped(source.colour).b != source.colour.b) {
    EXPECT_LT(Share(pixels, Swapped(source.colour)), 0.002) << "swapped";
  }
  if (placeholder) {
    EXPECT_GT(Share(pixels, *placeholder), 0.001) << "the default picture";
    EXPECT_LT(Share(pixels, Swapped(*placeholder)), 0.001) << "the default picture swapped";
  }
}

TEST_F(SceneColourTest, EverySceneKindShowsItsMediaInTheirOwnColoursWhereverItIsDrawn) {
  std::vector<std::shared_ptr<TimelineModel::IClip>> clips;
  struct Case {
    const Kind* kind;
    const Source* source;
    std::optional<Colour> placeholder;  // the middle of the default picture left showing
  };
  std::vector<Case> cases;
  int64_t start = 0;
  for (const Kind& kind : kKinds) {
    for (const Source& source : kSources) {
      std::string zone;
      // A third of a second each: the renderer's movie has eleven frames.
      clips.push_back(SceneClip(kind, MakeSource(source), source.movie, start, 200, &zone));
      start += 200;
      Case c{&kind, &source, std::nullopt};
      if (!zone.empty()) {
        const Graphics::Image picture = Graphics::LoadImageFile(zone).image;
        ASSERT_TRUE(picture) << zone;
        const uint32_t p = picture.PixelAt(picture.PixelWidth() / 2, picture.PixelHeight() / 2);
        c.placeholder = Colour{int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff)};
      }
      cases.push_back(c);
    }
  }
  ASSERT_FALSE(HasFailure());
  project->UpdateDuration();

  // The preview: the player draws each clip's middle.
  Shown shown;
  std::unique_ptr<Player> player = StartPlayer(shown);
  ASSERT_TRUE(player);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.kind->name) + ", " + c.source->name);
    player->SetCurrentTime(clips[i]->GetStartTime() + Time(100, 600));
    ASSERT_TRUE(Dispatch::RunLoop::Main().RunUntil([&] { return shown.frames > int(i); }, 60.0));
    ExpectOwnColours("preview", ShownPixels(), *c.kind, *c.source, c.placeholder);
  }
  player->Shutdown();

  // The offline renderer: the still frame of the middle, and the whole clip as its movie.
  Render render(nullptr);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.kind->name) + ", " + c.source->name);
    Jobs jobs;
    ASSERT_TRUE(render.RenderClipFrame(clips[i], Time(100, 600), project, &Jobs::Record, &jobs, kWidth, kHeight, 1.0));
    ASSERT_TRUE(render.RenderClip(clips[i], project, &Jobs::Record, &jobs, kWidth, kHeight, 1.0));
    // Photos arrive on the main queue: it turns while the jobs run.
    for (int turns = 0; turns < 2000000 && jobs.ended < 2; ++turns) Dispatch::RunLoop::Main().RunOnce(0.01);
    ASSERT_EQ(jobs.completed, 2);
    ASSERT_TRUE(jobs.image);
    ExpectOwnColours("still frame", PixelsOf(jobs.image), *c.kind, *c.source, c.placeholder);

    const auto frame = RenderedMovieFrame(clips[i], 5);
    ASSERT_TRUE(frame);
    ExpectOwnColours("rendered movie", PixelsOf(*frame), *c.kind, *c.source, c.placeholder);
  }
  render.Shutdown();
}

}  // namespace

namespace {

// A picture in picture over a grey photo, its inset a movie of one colour per frame, played in the
// preview as the editor plays it (scrubbing set): frame by frame, the inset shows the movie's
// frame at each time, read through the frame reader's kept decoders.
TEST_F(SceneColourTest, APlayedPictureInPictureShowsEveryFrameOfItsInset) {
  MediaFixtures::ClipRecipe recipe;
  recipe.frameCount = 40;
  recipe.withAudio = false;
  const std::string movie = folder_ + "/numbered.mp4";
  ASSERT_TRUE(MediaFixtures::WriteClip(movie, recipe));
  const Source grey{"grey photo", {128, 128, 128}, "808080", false};
  const Kind& pip = kKinds[1];
  auto clip = SceneClip(pip, movie, true, 0, 600, nullptr, MakeSource(grey));
  ASSERT_FALSE(HasFailure());
  project->UpdateDuration();

  Shown shown;
  std::unique_ptr<Player> player = StartPlayer(shown);
  ASSERT_TRUE(player);
  player->SetScrubbing(true);
  std::vector<int> insets;
  for (int frame = 0; frame < 30; ++frame) {
    player->SetCurrentTime(Time(frame * 20, 600));
    ASSERT_TRUE(Dispatch::RunLoop::Main().RunUntil([&] { return shown.frames > frame; }, 60.0)) << frame;
    // The frame index most pixels show: the inset's (the grey around it is none).
    std::vector<int> counts(64, 0);
    for (const Colour& p : ShownPixels()) {
      const int index = MediaFixtures::IndexOfColour(p);
      if (index >= 0) ++counts[static_cast<size_t>(index)];
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    EXPECT_GT(*most, kWidth * kHeight / 20) << "the inset at frame " << frame;
    insets.push_back(static_cast<int>(most - counts.begin()));
  }
  player->Shutdown();
  std::vector<int> expected(30);
  for (int frame = 0; frame < 30; ++frame) expected[static_cast<size_t>(frame)] = frame;
  EXPECT_EQ(insets, expected);
}

}  // namespace

namespace {

// A portrait photo with a marked corner under a pan-and-zoom, turned by the user a number of
// quarter turns in two fit modes: at the motion's start (no zoom yet) the preview's frame and the
// movie the renderer writes (which the export takes) show it turned as its tile does, with its
// proportions.
TEST_F(SceneColourTest, ATurnedPhotoUnderAPanAndZoomIsShownAsItsTileShowsIt) {
  const std::string photo = folder_ + "/portrait.png";
  ASSERT_TRUE(TurnedPhoto::WritePhoto(photo));
  struct Case {
    int turns;
    TimelineModel::FitMode fitMode;
  };
  std::vector<Case> cases;
  std::vector<std::shared_ptr<TimelineModel::IClip>> clips;
  int64_t start = 0;
  for (TimelineModel::FitMode fitMode : {TimelineModel::fmAspectFit, TimelineModel::fmAspectFillFocus}) {
    for (int turns = 0; turns < 4; ++turns) {
      auto clip = SceneClip(kKinds[0], photo, false, start, 200, nullptr);
      for (int32_t m = 1; m < clip->GetMediaCount(); ++m) {
        const std::shared_ptr<TimelineModel::IMedia> media = clip->GetMedia(m);
        if (media->GetAsset()->GetURL() != PI_Paths_FileURLForPath(photo)) continue;
        media->SetRotation(turns);
        media->SetFitMode(fitMode, false);
        media->Save();
      }
      clips.push_back(clip);
      cases.push_back({turns, fitMode});
      start += 200;
    }
  }
  ASSERT_FALSE(HasFailure());
  project->UpdateDuration();

  Shown shown;
  std::unique_ptr<Player> player = StartPlayer(shown);
  ASSERT_TRUE(player);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(::testing::Message() << c.turns << " turns, fit mode " << c.fitMode << ", preview");
    player->SetCurrentTime(clips[i]->GetStartTime());
    ASSERT_TRUE(Dispatch::RunLoop::Main().RunUntil([&] { return shown.frames > int(i); }, 60.0));
    // The GL read gives the bottom row first.
    const std::vector<Colour> pixels = ShownPixels();
    EXPECT_GT(TurnedPhoto::CheckFrame(c.turns, c.fitMode, kWidth, kHeight,
                                      [&](int x, int y) { return pixels[size_t((kHeight - 1 - y) * kWidth + x)]; }),
              150);
  }
  player->Shutdown();

  Render render(nullptr);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(::testing::Message() << c.turns << " turns, fit mode " << c.fitMode << ", rendered movie");
    Jobs jobs;
    ASSERT_TRUE(render.RenderClip(clips[i], project, &Jobs::Record, &jobs, kWidth, kHeight, 1.0));
    for (int turns = 0; turns < 2000000 && jobs.ended < 1; ++turns) Dispatch::RunLoop::Main().RunOnce(0.01);
    ASSERT_EQ(jobs.completed, 1);
    const auto frame = RenderedMovieFrame(clips[i], 0);
    ASSERT_TRUE(frame);
    EXPECT_GT(TurnedPhoto::CheckFrame(c.turns, c.fitMode, kWidth, kHeight,
                                      [&](int x, int y) { return MediaFixtures::PixelAt(*frame, x, y); }),
              150);
  }
  render.Shutdown();
}

}  // namespace

namespace {

// A square photo and a 16:9 movie, each with a red square in its middle, in drop zones of two
// montages (the zones of "Segue A" are nearly square, those of "Nine Up" have the frame's shape),
// filled and fitted: in the movie the renderer writes (which the export takes) the red square
// stays square, never stretched to the zone's shape.
TEST_F(SceneColourTest, AMediumInADropZoneKeepsItsProportions) {
  const std::string photo = folder_ + "/square.png";
  {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 400; ++x) {
        const bool mark = x >= 150 && x < 250 && y >= 150 && y < 250;
        pixels.insert(pixels.end(), {uint8_t(mark ? 0 : 255), 0, uint8_t(mark ? 255 : 0), 255});
      }
    }
    ASSERT_TRUE(Graphics::WritePNGFile(Graphics::Image::FromPixels(400, 400, pixels.data(), 400 * 4), photo));
  }
  const std::string movie = folder_ + "/wide.mp4";
  std::string why;
  ASSERT_TRUE(MediaFixtures::RunFfmpeg({"-f", "lavfi", "-i",
                                        "color=c=blue:s=320x180:d=1:r=30,drawbox=x=130:y=60:w=60:h=60:color=red:t=fill",
                                        "-c:v", "libx264", "-pix_fmt", "yuv444p", movie},
                                       &why))
      << why;
  const Kind segue{"segue", "REZ-Templates/Tribute/02 - Segue A.ixl", LibraryModel::atMontage, 0.0};
  const Kind& nineUp = kKinds[2];
  struct Case {
    const Kind* kind;
    int zone;
    bool movie;
    TimelineModel::FitMode fitMode;
  };
  std::vector<Case> cases;
  for (const Kind* kind : {&segue, &nineUp}) {
    for (int zone : {0, 1}) {
      for (bool isMovie : {false, true}) {
        for (TimelineModel::FitMode fitMode : {TimelineModel::fmAspectFill, TimelineModel::fmAspectFit}) {
          cases.push_back({kind, kind == &nineUp ? zone * 4 : zone, isMovie, fitMode});
        }
      }
    }
  }
  std::vector<std::shared_ptr<TimelineModel::IClip>> clips;
  int64_t start = 0;
  for (const Case& c : cases) {
    auto clip = SceneClip(*c.kind, c.movie ? movie : photo, c.movie, start, 200, nullptr, "", c.zone);
    for (int32_t m = 1; m < clip->GetMediaCount(); ++m) {
      const std::shared_ptr<TimelineModel::IMedia> media = clip->GetMedia(m);
      if (media->GetAsset()->GetTitle() != "source") continue;
      media->SetFitMode(c.fitMode, false);
      media->Save();
    }
    clips.push_back(clip);
    start += 200;
  }
  ASSERT_FALSE(HasFailure());
  project->UpdateDuration();

  constexpr int kMovieWidth = 640, kMovieHeight = 360;
  Render render(nullptr);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(::testing::Message() << c.kind->name << ", zone " << c.zone << ", " << (c.movie ? "movie" : "photo")
                                      << ", fit mode " << c.fitMode);
    Jobs jobs;
    ASSERT_TRUE(render.RenderClip(clips[i], project, &Jobs::Record, &jobs, kMovieWidth, kMovieHeight, 1.0));
    for (int turns = 0; turns < 2000000 && jobs.ended < 1; ++turns) Dispatch::RunLoop::Main().RunOnce(0.01);
    ASSERT_EQ(jobs.completed, 1);
    const auto frame = RenderedMovieFrame(clips[i], 5);
    ASSERT_TRUE(frame);
    int left = kMovieWidth, right = -1, top = kMovieHeight, bottom = -1;
    for (int y = 0; y < kMovieHeight; ++y) {
      for (int x = 0; x < kMovieWidth; ++x) {
        const Colour p = MediaFixtures::PixelAt(*frame, x, y);
        if (p.r < 180 || p.g > 90 || p.b > 90) continue;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, left) << "the red square is shown";
    const double width = right - left + 1, height = bottom - top + 1;
    EXPECT_GT(width, 12);
    EXPECT_NEAR(width / height, 1.0, 0.12) << width << " x " << height;
  }
  render.Shutdown();
}

}  // namespace
