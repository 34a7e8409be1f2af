// The bundle's built-in scenes as the build wrote them: each title, montage template and preset
// reads back and draws headless through the title instance's render-scene processing and the real
// render engine, its drop zones showing their default pictures and its titles the default text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "App/BuiltInContent/SceneFrame.h"
#include "Components/REZEngine/REZAdapter/IIMGGeometry.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGKeyframer.h"
#include "Components/REZEngine/REZAdapter/IIMGObject.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Host/AV/Asset.h"
#include "Host/AV/ImageGenerator.h"
#include "Host/AV/VideoFrame.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Localization.h"
#include "Host/Graphics/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

// Both sizes are 16:9, and the pixel limits below are shares of the 160 by 90 = 14400 pixels they
// give, so the limits move with the size.
constexpr int kWidth = 160;
constexpr int kHeight = 90;

struct Pixel {
  int b, g, r, a;
};

// Reads the four bytes of a pixel in blue, green, red, alpha order. Rows are found by Stride,
// which may be longer than the width times four. Nothing is clamped, so x and y must lie inside
// the image.
Pixel At(const Graphics::Image& image, int x, int y) {
  const uint8_t* p = image.Data() + image.Stride() * y + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Compares colour channel by channel, the limit included: with a tolerance of 10, 200 and 210
// match while 200 and 211 do not. Alpha takes no part, so a transparent pixel can match by its
// colour bytes alone.
bool Near(const Pixel& a, const Pixel& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Walks the three folders to any depth. A folder that can't be opened sets the error and adds no
// files instead of throwing, so the callers check how many scenes they got.
std::vector<fs::path> SceneFiles() {
  std::vector<fs::path> files;
  const std::string content = Foundation::BundleContentFolder();
  for (const char* folder : {"Titles", "REZ-Templates", "Presets"}) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(content + "/" + folder, error), end; !error && it != end; it.increment(error)) {
      if (it->path().extension() == ".ixl") files.push_back(it->path());
    }
  }
  // Directory order is unspecified, so sorting keeps the order of the scenes, and of any failures,
  // the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

class BuiltInContentTest : public ::testing::Test {
 protected:
  // Runs once, ahead of the suite's first test, so the renderer and its nodes are installed before
  // an instance is made or a scene is drawn.
  static void SetUpTestSuite() {
    OrsaRender::InstallRenderEGL2();
    OrsaNodesStandard::InstallNodesStandard();
  }
  // Each test gets an instance of its own. The edit and processing interfaces are taken from it
  // only after Initialize succeeds; if it fails, they stay null and the test body is not run.
  void SetUp() override {
    instance = REZAdapter::CreateREZInstance();
    ASSERT_TRUE(instance->Initialize("instanceInternal", 0));
    edit = instance->GetSceneEdit();
    processing = instance->GetProcessing();
  }
  // Shutdown comes while the fixture still holds the edit and processing interfaces; they are
  // released afterwards, when the fixture is destroyed.
  void TearDown() override { instance->Shutdown(); }

  std::shared_ptr<REZAdapter::IIMGInstance> instance;
  std::shared_ptr<REZAdapter::IIMGSceneEdit> edit;
  std::shared_ptr<REZAdapter::IIMGProcessing> processing;
};

// All scenes pass through one instance, one after another. Every query in the loop is about the
// scene loaded at its top, so ids and counts must not be carried over to the next pass.
TEST_F(BuiltInContentTest, EverySceneDrawsWithItsDropZonesShowingTheirDefaultPictures) {
  const std::vector<fs::path> files = SceneFiles();
  // Without a lower limit, missing or empty folders would leave the loop nothing to do and the
  // test would pass.
  ASSERT_GE(files.size(), 8u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    ASSERT_TRUE(edit->CreateSceneFromFile(file.c_str(), true));
    // The scene itself names the moment that represents it, so animated content is drawn at that
    // time and not at an arbitrary one such as 0.
    const double iconTime = instance->GetParmDouble(edit->GetSceneObjectID(), "IconTime");
    std::string error;
    const Graphics::Image frame = BuiltInContent::RenderSceneFrame(*instance, kWidth, kHeight, iconTime, &error);
    ASSERT_TRUE(frame) << error;
    ASSERT_EQ(frame.PixelWidth(), kWidth);
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y) {
      // Any alpha above zero counts as drawn, black included, so this tells an empty frame from a
      // dark one.
      for (int x = 0; x < kWidth; ++x) drawn += At(frame, x, y).a > 0;
    }
    // More than 14400 / 50 = 288 pixels must be drawn, a low limit that a few lines of text can
    // reach.
    EXPECT_GT(drawn, kWidth * kHeight / 50);

    // Each drop zone shows its default picture: the picture's colour (one for each zone) is seen
    // over a good part of the zone's size. A title's background zone is hidden until filled, so
    // an unfilled title shows none of it.
    const bool title = file.string().find("/Titles/") != std::string::npos;
    const int32_t zones = processing->GetExplicitImageCount();
    // Nine is also the limit of the file name built below, which puts a fixed 0 before the zone
    // number.
    EXPECT_LE(zones, 9);
    if (title) {
      EXPECT_EQ(zones, 1) << "a title has its background zone";
    }
    for (int32_t i = 0; i < zones; ++i) {
      double start = 0, end = 0;
      const std::string picturePath = processing->GetExplicitImage(i, &start, &end);
      // The index i counts the scene's pictures, while the zone number is the scene's own. Picture
      // file and object name both follow the zone number: zone 3 needs DropZone03.jpg and an
      // object named Drop 3.Object.
      const int32_t zone = processing->GetExplicitImageDropZone(i);
      ASSERT_GE(zone, 1);
      EXPECT_NE(picturePath.find("REZ-Templates/-Assets/DropZone0" + std::to_string(zone) + ".jpg"), std::string::npos);
      const Graphics::DecodedImage picture = Graphics::LoadImageFile(picturePath);
      ASSERT_TRUE(picture) << picturePath;
      // The centre pixel stands for the whole picture, which works as long as each default picture
      // is one plain colour around its middle.
      const Pixel expected = At(picture.image, picture.image.PixelWidth() / 2, picture.image.PixelHeight() / 2);
      const int32_t pip = edit->GetObjectByName(("Drop " + std::to_string(zone) + ".Object").c_str());
      ASSERT_GE(pip, 0) << zone;
      // PipWidth and PipHeight are fractions of the frame, so their product is the share of the
      // frame the zone covers: 0.5 by 0.5 gives 0.25.
      const double area = instance->GetParmDouble(pip, "PipWidth") * instance->GetParmDouble(pip, "PipHeight");
      int seen = 0;
      for (int y = 0; y < kHeight; ++y) {
        // Matches are counted over the whole frame, not inside the zone, so the default pictures
        // need colours that differ from each other by more than the tolerance.
        for (int x = 0; x < kWidth; ++x) seen += Near(At(frame, x, y), expected, 10);
      }
      const bool shown = instance->GetParmBool(pip, "Visible");
      EXPECT_EQ(shown, !title) << "zone " << zone;
      if (shown) {
        // A zone covering 0.25 of the frame must show more than 0.25 * 14400 / 8 = 450 pixels. An
        // eighth of its area is enough, so a zone partly covered by another still passes.
        EXPECT_GT(seen, area * kWidth * kHeight / 8) << "zone " << zone;
      } else {
        EXPECT_EQ(area, 1.0) << "a background covers the frame";
        // Fewer than 144 pixels may match by chance, as other parts of the title can come near the
        // picture's colour.
        EXPECT_LT(seen, kWidth * kHeight / 100) << "zone " << zone << " stays hidden";
      }
    }

    // Titles say the default text.
    if (title) {
      const int32_t text = edit->GetObject("TextLayer", 0);
      ASSERT_GE(text, 0);
      EXPECT_STREQ(instance->GetParmString(text, "TextString"), "Your Text Here");
    }
  }
}

// The paths are compared as written, so renaming or moving one of these bundled files fails here.
TEST_F(BuiltInContentTest, TheTemplatesAndPresetsHaveTheNamesOlderProjectsAreMovedTo) {
  const std::string content = Foundation::BundleContentFolder();
  for (const char* name : {"Transitions/crossdissolve.mov", "Transitions/diptoblack.mov",
                           "REZ-Templates/Picture in Picture/PiP Fade.ixl",
                           "REZ-Templates/Picture in Picture/PiP Fade Angled.ixl",
                           "REZ-Templates/Picture in Picture/PiP Flip.ixl",
                           "REZ-Templates/Picture in Picture/2 PiPs Moving.ixl",
                           "REZ-Templates/Picture in Picture/3 PiPs Lower 3rd.ixl",
                           "Titles/Motion Titles/Motion 07.ixl", "Titles/Tribute/01 - Lower 3rd A.ixl",
                           "REZ-Templates/Tribute/01 - Opening.ixl", "REZ-Templates/Tribute/02 - Segue A.ixl",
                           "REZ-Templates/Tribute/04 - Ending.ixl", "Presets/Pan and Zoom/panandzoom.ixl"}) {
    EXPECT_TRUE(fs::exists(content + "/" + name)) << name;
  }
  for (int zone = 1; zone <= 9; ++zone) {
    char name[64];
    // Two digits give DropZone01 to DropZone09. The longest name has 33 characters, well within
    // the 64.
    std::snprintf(name, sizeof name, "/REZ-Templates/-Assets/DropZone%02d", zone);
    EXPECT_TRUE(Graphics::LoadImageFile(content + name + ".jpg")) << name;
    EXPECT_TRUE(Graphics::LoadImageFile(content + name + "Button.png")) << name;
  }
  // The pan-and-zoom preset: its drop zone by name, all four parameters keyed at its start and
  // its end, the position on one keyframer and the scale on another.
  ASSERT_TRUE(edit->CreateSceneFromFile((content + "/Presets/Pan and Zoom/panandzoom.ixl").c_str(), false));
  EXPECT_GE(edit->GetObjectByName("Drop 1.Object"), 0);
  // Both count keyframers, not keys: each keyframer adds one to a counter when its parameter list
  // names that parameter.
  int32_t position = 0, scale = 0;
  for (int32_t i = 0; i < edit->GetObjectCount("Keyframer"); ++i) {
    const int32_t id = edit->GetObject("Keyframer", i);
    const std::string modified = instance->GetParmString(id, "ModifyParameters");
    position += modified.find("PositionX") != std::string::npos;
    scale += modified.find("ScaleX") != std::string::npos;
    auto keyframer = edit->GetObjectByID(id)->GetKeyframer();
    ASSERT_TRUE(keyframer);
    for (const char* parameter : {"PositionX", "PositionY", "ScaleX", "ScaleY"}) {
      // The first six letters decide: PositionX and PositionY both shorten to Positi, so a
      // keyframer of either is checked for both, while ScaleX and ScaleY have six letters and are
      // looked for whole.
      if (modified.find(std::string(parameter).substr(0, 6)) == std::string::npos) continue;
      EXPECT_EQ(keyframer->GetKeyCount(parameter), 2) << parameter;
      // The first key must be exactly at 0 and the second later, so the two keys can't share one
      // time.
      EXPECT_EQ(keyframer->GetKey(parameter, 0).time, 0.0) << parameter;
      EXPECT_GT(keyframer->GetKey(parameter, 1).time, 0.0) << parameter;
    }
  }
  // One keyframer each: two for the position, or none, would fail even if their keys were right.
  EXPECT_EQ(position, 1);
  EXPECT_EQ(scale, 1);
}

TEST_F(BuiltInContentTest, TheEnglishTableNamesEveryTitleAndGroup) {
  const std::string content = Foundation::BundleContentFolder();
  std::ifstream file(content + "/en.lproj/Localizable.strings");
  // The extra brackets around the first iterator keep this from being read as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string problem;
  const std::optional<Foundation::StringTable> table = Foundation::ParseStringTable(text, &problem);
  ASSERT_TRUE(table) << problem;
  for (const char* folder : {"Titles", "REZ-Templates", "Presets", "Sound Effects"}) {
    // This iterator throws on a missing folder, which fails the test. Everything in the four
    // folders except -Assets must itself be a folder, because it is opened as a group below.
    for (const fs::directory_entry& group : fs::directory_iterator(content + "/" + folder)) {
      const std::string groupName = group.path().filename().string();
      if (groupName == "-Assets") continue;
      EXPECT_TRUE(table->count(groupName)) << groupName;
      for (const fs::directory_entry& item : fs::directory_iterator(group.path())) {
        const std::string extension = item.path().extension().string();
        if (extension == ".png") continue;
        std::string title = item.path().stem().string();
        // Drops a leading order number: in "01 - Lower 3rd A" the separator is at 2, so the title
        // starts at 5, "Lower 3rd A". Only scenes are cut, and only at the first separator; other
        // files are looked up by their whole stem.
        if (extension == ".ixl" && title.find(" - ") != std::string::npos) title = title.substr(title.find(" - ") + 3);
        EXPECT_TRUE(table->count(title)) << item.path();
      }
    }
  }
  // These are looked up by hand because the walk over the folders takes its names from files and
  // groups.
  for (const char* title : {"Cross Dissolve", "Fade To Black", "Slide Left", "Dissolves", "Slides", "Your Text Here"}) {
    EXPECT_TRUE(table->count(title)) << title;
  }
}

}  // namespace

namespace {

// The frame's pixels inside an outline (its centre, its corners' box, a little inset).
struct Box {
  // Left and top belong to the box, right and bottom lie one past it, so loops run with a plain
  // less-than and the differences are its size.
  int left, top, right, bottom;
};
// Bounds are fractions of the frame, and taking the least and greatest of the four corners covers
// a turned outline too. At a width of 480, 0.25 to 0.5 becomes 120 to 241, the added one keeping
// the partly covered last pixel. Clamping keeps pixel reads inside the image; an outline wholly
// outside gives left beyond right, not a valid box.
Box PixelBox(const REZEngine::Bounds& bounds, int width, int height) {
  const float xs[] = {bounds.leftTop.x, bounds.rightTop.x, bounds.leftBottom.x, bounds.rightBottom.x};
  const float ys[] = {bounds.leftTop.y, bounds.rightTop.y, bounds.leftBottom.y, bounds.rightBottom.y};
  const auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
  const auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
  return {std::max(0, int(*minX * width)), std::max(0, int(*minY * height)), std::min(width, int(*maxX * width + 1)),
          std::min(height, int(*maxY * height + 1))};
}

// Every title's text is drawn where its design puts it: the frame at the icon's time has the
// text's white inside the text layer's outline, and no rule or bar drawn over the letters hides
// them (the text stays the topmost thing there).
TEST_F(BuiltInContentTest, EveryTitlesTextIsDrawnInsideItsTextLayersOutline) {
  constexpr int kBigWidth = 480, kBigHeight = 270;
  std::shared_ptr<REZAdapter::IIMGGeometry> geometry = instance->GetGeometry();
  int titles = 0;
  for (const fs::path& file : SceneFiles()) {
    ASSERT_TRUE(edit->CreateSceneFromFile(file.c_str(), true));
    const int32_t textLayers = edit->GetObjectCount("TextLayer");
    // A text layer, not the folder, makes a scene count here, so a template that holds text is
    // checked as well.
    if (textLayers == 0) continue;
    SCOPED_TRACE(file.string());
    ++titles;
    const double iconTime = instance->GetParmDouble(edit->GetSceneObjectID(), "IconTime");
    std::string error;
    const Graphics::Image frame = BuiltInContent::RenderSceneFrame(*instance, kBigWidth, kBigHeight, iconTime, &error);
    ASSERT_TRUE(frame) << error;
    // The resolution must be that of the rendered frame, and the bounds must be calculated after
    // it is set and before they are read, or the boxes would not fit the pixels.
    ASSERT_TRUE(geometry->SetGeometryResolution(kBigWidth, kBigHeight, 1.0, 30));
    ASSERT_TRUE(geometry->CalculateGeometryBounds());
    for (int32_t i = 0; i < textLayers; ++i) {
      const int32_t text = edit->GetObject("TextLayer", i);
      const Box box = PixelBox(geometry->GetGeometryBounds(text), kBigWidth, kBigHeight);
      EXPECT_LT(box.left, box.right);
      EXPECT_LT(box.top, box.bottom);
      int white = 0;
      for (int y = box.top; y < box.bottom; ++y) {
        // With a tolerance of 40, each channel must be at least 215, which takes in slightly
        // shaded letters but not mid-grey edges.
        for (int x = box.left; x < box.right; ++x) white += Near(At(frame, x, y), {255, 255, 255, 255}, 40);
      }
      const int area = (box.right - box.left) * (box.bottom - box.top);
      // A box of 100 by 40 has 4000 pixels and needs more than 200 white ones.
      EXPECT_GT(white, area / 20) << "the text's letters in " << box.left << "," << box.top << " to " << box.right << ","
                                  << box.bottom;
      // A rule (a plane lower than the letters) runs beside the text, never through it.
      for (int32_t k = 0; k < edit->GetObjectCount("Plane"); ++k) {
        const Box plane = PixelBox(geometry->GetGeometryBounds(edit->GetObject("Plane", k)), kBigWidth, kBigHeight);
        if (plane.bottom - plane.top >= box.bottom - box.top) continue;  // a bar behind the text
        // Only rows are compared, so a low plane beside the text at the same height fails too.
        // Touching is allowed: a plane whose bottom is 100 clears text whose top is 100.
        EXPECT_TRUE(plane.bottom <= box.top || plane.top >= box.bottom) << "a rule crosses the text";
      }
    }
  }
  EXPECT_GE(titles, 6);
}

}  // namespace

namespace {

// Each transition's movie shows its own transition between the drop-zone colours of its first
// and second picture: at 0 s the first, at 1 s the second, and half-way its own look.
TEST(TransitionMovies, EachShowsItsOwnTransition) {
  const std::string content = Foundation::BundleContentFolder();
  const Pixel first = [] {
    const Graphics::DecodedImage picture = Graphics::LoadImageFile(Foundation::BundleContentFolder() + "/REZ-Templates/-Assets/DropZone01.jpg");
    return At(picture.image, picture.image.PixelWidth() / 2, picture.image.PixelHeight() / 2);
  }();
  const Pixel second = [] {
    const Graphics::DecodedImage picture = Graphics::LoadImageFile(Foundation::BundleContentFolder() + "/REZ-Templates/-Assets/DropZone02.jpg");
    return At(picture.image, picture.image.PixelWidth() / 2, picture.image.PixelHeight() / 2);
  }();
  const Pixel black{0, 0, 0, 255};
  // Half-way through a dissolve each channel is the mean of both pictures, rounded down: 200 and
  // 101 give 150. The order is blue, green, red, as in Pixel.
  const Pixel mixed{(first.b + second.b) / 2, (first.g + second.g) / 2, (first.r + second.r) / 2, 255};
  // Two points across the width tell a slide from the other looks: half-way, the left one still
  // shows the first picture while the second has already come in at the right.
  struct Look {
    double seconds;
    Pixel left, right;  // at a quarter and three quarters of the width, half-way down
  };
  const struct {
    const char* movie;
    std::vector<Look> looks;
  } movies[] = {
      {"crossdissolve", {{0.0, first, first}, {0.5, mixed, mixed}, {1.0, second, second}}},
      {"diptoblack", {{0.0, first, first}, {0.5, black, black}, {1.0, second, second}}},
      {"slideleft", {{0.0, first, first}, {0.5, first, second}, {1.0, second, second}}},
  };
  for (const auto& movie : movies) {
    SCOPED_TRACE(movie.movie);
    auto asset = AV::Asset::Open(content + "/Transitions/" + movie.movie + ".mov");
    ASSERT_TRUE(asset);
    AV::ImageGenerator generator(asset);
    for (const Look& look : movie.looks) {
      SCOPED_TRACE(look.seconds);
      // In 600ths of a second the three moments are exactly 0, 300 and 600, so the cast to a whole
      // number loses nothing.
      auto frame = generator.CopyImageAtTime(AV::Time(int64_t(look.seconds * 600), 600));
      ASSERT_TRUE(frame);
      const Graphics::Image image = AV::ImageOfFrame(*frame);
      const int y = image.PixelHeight() / 2;
      const Pixel left = At(image, image.PixelWidth() / 4, y), right = At(image, image.PixelWidth() * 3 / 4, y);
      // The tolerance is 24 here, wider than the 10 allowed for the drop zones in rendered scenes.
      EXPECT_TRUE(Near(left, look.left, 24)) << left.r << "," << left.g << "," << left.b;
      EXPECT_TRUE(Near(right, look.right, 24)) << right.r << "," << right.g << "," << right.b;
    }
  }
}

}  // namespace
