// Golden pictures of the title tools: the colour picker on a red, the font chooser on the
// bundle's font set, the title bar at 768 and 320 points, and the chooser of a three-zone montage.
#include <gtest/gtest.h>

#include "App/Tools/ColorPickerController.h"
#include "App/Tools/DropZoneViewController.h"
#include "App/Tools/FontChooserController.h"
#include "App/Tools/UITitleAccessoryView.h"
#include "Host/Foundation/Folders.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Tools/InspectorFixture.h"

namespace InspectorTest {
namespace {

// Draws one tool's view at a time and compares it with a stored picture. The tests put the bare
// view into the window without presenting its controller, so they call the appearance methods a
// tool needs themselves.
class ToolSnapshotTest : public InspectorFixture {
 public:
  // The view alone, in its own bounds, against its golden picture.
  void expectGolden(UI::UIView& view, const std::string& name) {
    // Pending layout and queued work finish first, so the picture shows the settled view.
    settle();
    EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(view), std::string(TARNWICK_TOOLS_GOLDEN_DIR) + "/" + name));
  }
};

TEST_F(ToolSnapshotTest, ColourPicker) {
  auto picker = std::make_shared<Tools::ColorPickerController>();
  picker->setCurrentColor(Tools::RGBAColor{0.9, 0.1, 0.1, 1});
  harness->window()->addSubview(picker->view());
  // Nothing presents the picker, so it is told by hand that it has appeared.
  picker->viewDidAppear(false);
  expectGolden(*picker->view(), "color-picker.png");
}

TEST_F(ToolSnapshotTest, FontChooser) {
  auto chooser = std::make_shared<Tools::FontChooserController>();
  // Guards the front() calls below, which need at least one family in the list.
  ASSERT_FALSE(chooser->sortedFontFamilies().empty());
  chooser->setInitialFontName(REZEngine::ListFontFamilies().front().fontNames.front());
  chooser->view()->setFrame(UI::Rect(0, 0, 320, 320));
  harness->window()->addSubview(chooser->view());
  chooser->viewWillAppear(false);
  // Lets timed work started by the appearance run out before the picture is taken.
  harness->advance(1);
  expectGolden(*chooser->view(), "font-chooser.png");
}

TEST_F(ToolSnapshotTest, TitleBarWideAndNarrow) {
  const ClipPtr clip = clipOf(title());
  player().load(clip);
  // The bar reads the player's scene when it is made, so loading and selecting come before the
  // loop.
  globals().setSelectedClip(clip, nullptr, false);
  auto text = std::make_shared<UI::UITextView>(UI::Rect(0, 0, 300, 60));
  // Width and flag belong together: 768 with the tablet layout gives title-bar-768.png, 320 with
  // the phone layout gives title-bar-320.png.
  for (const auto& [width, small] : {std::pair{768.0, false}, std::pair{320.0, true}}) {
    globals().isSmallScreen = small;
    auto bar = Tools::UITitleAccessoryView::createAccessoryViewForTextView(text);
    bar->setFrame(UI::Rect(0, 0, width, Tools::UITitleAccessoryView::kHeight));
    harness->window()->addSubview(bar);
    expectGolden(*bar, "title-bar-" + std::to_string(int(width)) + ".png");
    bar->removeFromSuperview();
  }
  globals().isSmallScreen = false;
}

TEST_F(ToolSnapshotTest, ThreeZoneChooser) {
  AssetPtr asset = content("REZ-Templates/Picture in Picture/2 PiPs Moving.ixl", LibraryModel::atMontage, "2 PiPs");
  // Inputs count from 0 but the ids and picture names from 1: input 0 is drop-1 with
  // DropZone01.jpg.
  for (int i = 0; i < 3; ++i) {
    asset->SetInput(i, true, "drop-" + std::to_string(i + 1),
                    PI_Paths_FileURLForPath(Foundation::BundleContentFolder() + "/REZ-Templates/-Assets/DropZone0" +
                                            std::to_string(i + 1) + ".jpg"),
                    0, 1);
  }
  const ClipPtr clip = clipOf(asset);
  // Only the third zone gets a photo, so the picture shows filled and unfilled zones side by side.
  fill(clip, 2, photo("held.png"));
  auto chooser = std::make_shared<Tools::DropZoneViewController>();
  chooser->setClipAndMontageClip(nullptr, clip);
  harness->window()->addSubview(chooser->view());
  expectGolden(*chooser->view(), "drop-zone-chooser.png");
}

}  // namespace
}  // namespace InspectorTest
