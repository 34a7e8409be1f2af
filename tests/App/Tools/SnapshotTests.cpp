// Golden pictures of the inspector: a video's and a title's popover on a tablet, in portrait
// (arrow up) and landscape (arrow right), and a video's panel on a phone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "App/Editor/EditorFactories.h"
#include "App/Shell/KivStyle.h"
#include "Host/Graphics/Context.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UIPopoverController.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Tools/InspectorFixture.h"

namespace InspectorTest {
namespace {

struct Shot {
  const char* name;
  bool phone;
  bool portrait;
  bool title;
};

class SnapshotTest : public InspectorFixture, public ::testing::WithParamInterface<Shot> {
 public:
  SnapshotTest()
      : InspectorFixture(GetParam().phone ? Foundation::UserInterfaceIdiom::Phone : Foundation::UserInterfaceIdiom::Tablet,
                         GetParam().portrait) {}
};

TEST_P(SnapshotTest, Popover) {
  const Shot& shot = GetParam();
  ClipPtr clip;
  if (shot.title) {
    clip = clipOf(title());
    player().load(clip);  // the editor has put the playhead on it
  } else {
    clip = clipOf(movie("old.mp4", 320, 240, 6), TimelineModel::ttPrimaryVideo, Time(2400, 600));
    clip->GetMedia(0)->SetVolume(0.5);
    clip->GetMedia(0)->SetFadeInDuration(Time(690, 600));
    ASSERT_TRUE(clip->GetMedia(0)->Save());
  }
  ASSERT_TRUE(clip);
  Editor::SetAttributesPresenter(AttributesController::presentAttributesForClip);
  // From a tile's place: below the top edge in portrait, by the right edge in landscape.
  const UI::Rect bounds = harness->window()->bounds();
  const UI::Rect from = shot.portrait ? UI::Rect(bounds.size.width / 2 - 30, 40, 60, 40)
                                      : UI::Rect(bounds.size.width - 140, 200, 60, 40);
  Editor::PresentAttributesForClip(clip, from, harness->window(), {});
  settle();
  harness->advance(1);
  // Every thumbnail of the strip in one colour.
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{64, 36});
  context.SetFillColor(Graphics::Color{0.3, 0.5, 0.7, 1});
  context.FillRect(Graphics::Rect(0, 0, 64, 36));
  const UI::UIImage picture = context.MakeImage();
  // Each layout of a strip asks again once the last answer is in: answered until it rests.
  size_t answered = 0;
  for (int round = 0; round < 5 && answered < strips().strips.size(); ++round) {
    for (; answered < strips().strips.size(); ++answered) {
      const auto strip = strips().strips[answered];
      for (const auto& time : strip.times) strip.completion(strip.id, time, picture);
    }
    settle();
  }
  if (!shot.phone) {
    auto popover = Shell::KivStyle::systemPopover();
    ASSERT_TRUE(popover);
    EXPECT_EQ(uint32_t(popover->popoverArrowDirection()),
              shot.portrait ? AttributesController::kArrowUp : AttributesController::kArrowRight);
  } else {
    ASSERT_TRUE(Shell::KivStyle::popoverDimmingView());
  }
  const auto image = harness->snapshot();
  if (!image && AppTest::RunDeclaresNoGL()) GTEST_SKIP() << "no GL in this run";
  ASSERT_TRUE(image) << "nothing was drawn";
  // Undo and Redo, disabled in a new inspector, still show their titles: pixels well apart from
  // the button's own colour lie in each.
  for (const char* id : {"attributes-undo", "attributes-redo"}) {
    auto button = std::dynamic_pointer_cast<UI::UIButton>(harness->window()->viewWithAccessibilityIdentifier(id));
    ASSERT_TRUE(button) << id;
    EXPECT_FALSE(button->isEnabled()) << id;
    EXPECT_FALSE(button->currentTitle().empty()) << id;
    const double scale = double(image.PixelWidth()) / harness->window()->bounds().size.width;
    const UI::Rect r = button->convertRectToView(button->bounds(), nullptr);
    const uint8_t* middle = image.Data() + int(r.MidY() * scale) * image.Stride() + int((r.origin.x + 4) * scale) * 4;
    int title = 0;
    for (int y = int((r.origin.y + 4) * scale); y < int((r.origin.y + r.size.height - 4) * scale); ++y)
      for (int x = int((r.origin.x + 4) * scale); x < int((r.origin.x + r.size.width - 4) * scale); ++x) {
        const uint8_t* p = image.Data() + y * image.Stride() + x * 4;
        title += std::abs(int(p[0]) - middle[0]) + std::abs(int(p[1]) - middle[1]) + std::abs(int(p[2]) - middle[2]) > 40;
      }
    EXPECT_GT(title, 20) << id << ": its title is drawn";
  }
  const std::string path = std::string(TARNWICK_TOOLS_GOLDEN_DIR) + "/" + shot.name + ".png";
  EXPECT_TRUE(AppTest::MatchesGolden(image, path));
}

const Shot kShots[] = {
    {"video-tablet-portrait", false, true, false},
    {"video-tablet-landscape", false, false, false},
    {"title-tablet-portrait", false, true, true},
    {"title-tablet-landscape", false, false, true},
    {"video-phone", true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Shots, SnapshotTest, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
}  // namespace InspectorTest
