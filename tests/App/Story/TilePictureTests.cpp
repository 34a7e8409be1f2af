// The tile's picture after each kind of edit, with the real thumbnail service and a real render
// model: a title's text, colour, size and font, a turned video, a video composited under a title,
// and a picture-in-picture, each judged by the pixels of the picture the tile shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "App/Story/ClipView.h"
#include "Components/ObjectModels/RenderPipeline/IRender.h"
#include "Components/ObjectModels/RenderPipeline/Manager.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGObject.h"
#include "Components/REZEngine/REZAdapter/IIMGTextLayer.h"
#include "tests/App/Story/StoryFixture.h"

namespace StoryTest {
namespace {

using LibraryModel::atMontage;
using LibraryModel::atPhoto;
using LibraryModel::atTitle;
using LibraryModel::atVideo;
using TimelineModel::Time;
using Edit = std::function<void(REZAdapter::IIMGInstance&, int32_t text, int32_t font, REZAdapter::IIMGTextLayer&)>;

constexpr const char* kCentered = "Titles/Standard Titles/01 - Centered.ixl";
constexpr const char* kPip = "REZ-Templates/Picture in Picture/PiP.ixl";

// Counts of the picture's pixels by colour.
struct Census {
  int white = 0, green = 0, magenta = 0, black = 0;
};

Census Count(const UI::UIImage& image) {
  Census c;
  for (int y = 0; y < image.PixelHeight(); ++y)
    for (int x = 0; x < image.PixelWidth(); ++x) {
      const MediaFixtures::Colour p = ColourAt(image, x, y);
      c.white += p.r > 150 && p.g > 150 && p.b > 150;
      c.green += p.g > 150 && p.r < 90 && p.b < 90;
      c.magenta += p.r > 150 && p.b > 150 && p.g < 90;
      c.black += p.r < 30 && p.g < 30 && p.b < 30;
    }
  return c;
}

int DifferingPixels(const UI::UIImage& a, const UI::UIImage& b) {
  if (a.PixelWidth() != b.PixelWidth() || a.PixelHeight() != b.PixelHeight()) return a.PixelWidth() * a.PixelHeight();
  int differing = 0;
  for (int y = 0; y < a.PixelHeight(); ++y)
    for (int x = 0; x < a.PixelWidth(); ++x) {
      const MediaFixtures::Colour p = ColourAt(a, x, y), q = ColourAt(b, x, y);
      differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 90;
    }
  return differing;
}

class TilePictures : public StoryFixture {
 public:
  TilePictures() : StoryFixture(2) {
    globals().setRenderModelForTesting(renderModel);
    makeProject("Pictures");
  }
  ~TilePictures() override {
    tiles.clear();
    if (const auto render = renderModel->GetRender()) render->Shutdown();
  }

  // A storyboard tile of the clip, once its first picture has come.
  std::shared_ptr<Story::ClipView> tileOf(const ClipPtr& clip) {
    auto tile = Story::ClipView::initWithClip(clip, Story::ClipRepresentationStoryboard, 1, -1, UI::Rect(0, 0, 100, 100));
    tiles.push_back(tile);
    picture(*tile);
    return tile;
  }
  // The picture the tile shows once its request has ended.
  UI::UIImage picture(Story::ClipView& tile) {
    EXPECT_TRUE(waitUntil([&] { return tile.piconRequestID() == 0 && tile.piconImageView()->image(); }))
        << "the tile's picture did not come";
    return tile.piconImageView()->image();
  }
  // The edit as the tile sees it: the model changes, then the update the edit posts reaches it.
  UI::UIImage afterEdit(Story::ClipView& tile, const std::function<void()>& edit) {
    edit();
    tile.updateClip();
    return picture(tile);
  }
  // A change of the clip's scene through a title instance, stored in the clip as the inspector
  // stores its edits.
  void editScene(const ClipPtr& clip, const Edit& change) {
    const auto instance = renderModel->GetREZInstance();
    const auto edit = instance->GetSceneEdit();
    ASSERT_TRUE(edit->CreateSceneFromString(clip->GetIMGXML().c_str(), false));
    const int32_t text = edit->GetObject("TextLayer", 0);
    const auto object = text == -1 ? nullptr : edit->GetObjectByID(text);
    const auto layer = object ? object->GetTextLayer() : nullptr;
    if (change) {
      ASSERT_TRUE(layer);
      change(*instance, text, instance->GetParmLong(text, "CurrentFontID"), *layer);
    }
    clip->SetIMGXML(edit->WriteSceneToString(""), true, false);
    edit->CreateNewScene();
  }
  // The input takes the asset, as a drop fills it, and the title's drop zone shows.
  void fill(const ClipPtr& clip, int input, const AssetPtr& asset) {
    const auto media = clip->GetPlaceholderMedia(input);
    ASSERT_TRUE(media);
    media->SetAsset(asset);
    EXPECT_TRUE(media->Save());
  }
  void showDropZone(const ClipPtr& clip) {
    const auto instance = renderModel->GetREZInstance();
    const auto edit = instance->GetSceneEdit();
    ASSERT_TRUE(edit->CreateSceneFromString(clip->GetIMGXML().c_str(), false));
    instance->SetParmBool(edit->GetObjectByName("Drop 1.Object"), "Visible", true);
    clip->SetIMGXML(edit->WriteSceneToString(""), true, false);
    edit->CreateNewScene();
  }
  AssetPtr colourPhoto(const std::string& name, const Graphics::Color& colour) {
    return addAsset(writeFile(name, PictureBytes(64, 36, colour)), atPhoto);
  }

  std::shared_ptr<RenderModel::Manager> renderModel = std::make_shared<RenderModel::Manager>();
  std::vector<std::shared_ptr<Story::ClipView>> tiles;
};

// Each edit of a title's text or look shows on its tile at once, without a render.
TEST_F(TilePictures, ATitlesTileShowsItsTextAndLookAfterEachEdit) {
  struct Case {
    const char* name;
    Edit edit;
    std::function<void(const Census& before, const Census& after, int differing)> check;
  };
  const Case cases[] = {
      {"text",
       [](auto&, int32_t, int32_t, REZAdapter::IIMGTextLayer& layer) { layer.ReplaceText("I"); },
       [](const Census& before, const Census& after, int) {
         EXPECT_GT(before.white, 20) << "the default text";
         EXPECT_LT(after.white * 3, before.white) << "one letter instead of three words";
       }},
      {"colour",
       [](auto&, int32_t, int32_t, REZAdapter::IIMGTextLayer& layer) { layer.SetTextFillColor(0, 1, 0, 1); },
       [](const Census& before, const Census& after, int) {
         EXPECT_EQ(before.green, 0);
         EXPECT_GT(after.green, before.white / 3) << "the letters are green";
         EXPECT_LT(after.white * 3, before.white);
       }},
      {"size",
       [](REZAdapter::IIMGInstance& instance, int32_t text, int32_t font, auto&) {
         instance.SetParmDouble(font, "PointsHeight", 120);
         instance.SetParmBool(text, "IsTextChanged", true);
         instance.SetParmBool(text, "DetailChanged", true);
       },
       [](const Census& before, const Census& after, int) {
         EXPECT_GT(after.white, before.white * 2) << "bigger letters";
       }},
      {"font",
       [](REZAdapter::IIMGInstance& instance, int32_t text, int32_t font, auto&) {
         instance.SetParmString(font, "FontFamily", "Baskerville");
         instance.SetParmBool(text, "IsTextChanged", true);
         instance.SetParmBool(text, "DetailChanged", true);
       },
       [](const Census&, const Census&, int differing) { EXPECT_GT(differing, 15) << "other letter shapes"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClipPtr title = addClip(bundleScene(kCentered, atTitle));
    auto tile = tileOf(title);
    const UI::UIImage before = picture(*tile);
    EXPECT_GT(before.PixelWidth(), before.PixelHeight()) << "a frame of the scene";
    const UI::UIImage after = afterEdit(*tile, [&] { editScene(title, c.edit); });
    c.check(Count(before), Count(after), DifferingPixels(before, after));
    EXPECT_FALSE(title->HasRenderedURL()) << "no render was needed";
  }
}

// A turned video's tile turns with it; a video under a title and the inputs of a picture in
// picture show on their tiles.
TEST_F(TilePictures, TurnsAndCompositesShowOnTheTile) {
  // A turned video: the white quarter of the first frame goes a quarter counter-clockwise.
  MediaFixtures::ClipRecipe recipe;
  recipe.width = 160;
  recipe.height = 90;
  recipe.orientationMark = true;
  const ClipPtr video = addClip(addAsset(writeMovie("marked.mp4", recipe), atVideo));
  auto turned = tileOf(video);
  const UI::UIImage upright = picture(*turned);
  ASSERT_GT(upright.PixelWidth(), upright.PixelHeight());
  EXPECT_GT(ColourAt(upright, upright.PixelWidth() / 4, upright.PixelHeight() / 4).r, 200) << "the mark, top left";
  const UI::UIImage once = afterEdit(*turned, [&] { video->GetMedia(0)->SetRotation(1); });
  ASSERT_LT(once.PixelWidth(), once.PixelHeight()) << "standing up";
  EXPECT_GT(ColourAt(once, once.PixelWidth() / 4, once.PixelHeight() * 3 / 4).r, 200) << "the mark, bottom left";
  EXPECT_LT(ColourAt(once, once.PixelWidth() / 4, once.PixelHeight() / 4).r, 200);
  const UI::UIImage back = afterEdit(*turned, [&] { video->GetMedia(0)->SetRotation(0); });
  EXPECT_EQ(back.PixelWidth(), upright.PixelWidth()) << "upright again";

  // A picture composited under a title: the title's background input, its zone shown.
  const ClipPtr title = addClip(bundleScene(kCentered, atTitle));
  auto over = tileOf(title);
  EXPECT_GT(Count(picture(*over)).black, 0) << "the title alone, on black";
  const UI::UIImage composited = afterEdit(*over, [&] {
    fill(title, 0, colourPhoto("green.png", Graphics::Color{0, 1, 0, 1}));
    showDropZone(title);
  });
  EXPECT_GT(ColourAt(composited, 4, 4).g, 150) << "the picture under the title";
  EXPECT_GT(Count(composited).green, composited.PixelWidth() * composited.PixelHeight() / 2);

  // A picture in picture: both inputs, the second in its window at the top right.
  const ClipPtr pip = addClip(bundleScene(kPip, atMontage));
  auto both = tileOf(pip);
  const UI::UIImage filled = afterEdit(*both, [&] {
    fill(pip, 0, colourPhoto("green2.png", Graphics::Color{0, 1, 0, 1}));
    fill(pip, 1, colourPhoto("magenta.png", Graphics::Color{1, 0, 1, 1}));
  });
  const int w = filled.PixelWidth(), h = filled.PixelHeight();
  const MediaFixtures::Colour background = ColourAt(filled, w / 5, h * 4 / 5);
  const MediaFixtures::Colour window = ColourAt(filled, w * 74 / 100, h * 28 / 100);
  EXPECT_TRUE(background.g > 150 && background.r < 90) << background.r << " " << background.g << " " << background.b;
  EXPECT_TRUE(window.r > 150 && window.b > 150 && window.g < 90) << window.r << " " << window.g << " " << window.b;
}

// The picture is kept by what it shows: the same scene asks no second render, an edit does, and
// a later request for the edited scene is answered from the pool.
TEST_F(TilePictures, AScenePictureIsKeptByWhatItShows) {
  const ClipPtr title = addClip(bundleScene(kCentered, atTitle));
  auto tile = tileOf(title);
  const size_t pooled = service()->poolCount();
  tile->updateClip();
  picture(*tile);
  EXPECT_EQ(service()->poolCount(), pooled) << "nothing changed: the kept picture";
  editScene(title, [](auto&, int32_t, int32_t, REZAdapter::IIMGTextLayer& layer) { layer.ReplaceText("Kept apart"); });
  tile->updateClip();
  picture(*tile);
  EXPECT_EQ(service()->poolCount(), pooled + 1) << "the edited scene is another picture";
  bool hasResult = false;
  int answers = 0;
  service()->requestPiconForClip(title, &hasResult, [&](int32_t, const UI::UIImage& image) { answers += bool(image); });
  EXPECT_TRUE(hasResult);
  EXPECT_EQ(answers, 1) << "from the pool, at once";
}

}  // namespace
}  // namespace StoryTest
