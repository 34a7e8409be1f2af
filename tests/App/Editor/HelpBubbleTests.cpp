// The editor's tips on a tablet and on a phone (its album open and closed), over the real album,
// composition area and story area with a clip selected: each bubble as large as its text by its
// control, none on another, on another's bar, on a control or on the selected clip's tiles, and a
// golden picture of each screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "App/Editor/EditorFactories.h"
#include "App/Projects/PopupHelpManager.h"
#include "App/Shell/RootViewController.h"
#include "App/Story/ClipView.h"
#include "App/Story/StorylineController.h"
#include "App/Story/TrimHandle.h"
#include "Host/Foundation/UserDefaults.h"
#include "tests/App/Editor/EditorFixture.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Support/HelpBubbles.h"

namespace EditorTest {
namespace {

// What "More tools." explains: the story area (a tablet's), the tool bar's more-tools button (a
// phone's), or nothing, where the album lies over that button.
enum class MoreTools { StoryArea, Button, None };

struct HelpCase {
  const char* name;
  UI::ScreenProfile profile;
  bool albumOpen;
  MoreTools more;
};

class EditorHelp : public ::testing::TestWithParam<HelpCase> {};

// The tiles of the selected clip on screen and the grips on its edges, in the root view's
// coordinates.
std::vector<UI::Rect> SelectedTiles(UI::UIView& root) {
  std::vector<UI::Rect> tiles;
  for (const auto& view : root.findViews([](const UI::UIView& v) {
         const auto* tile = dynamic_cast<const Story::ClipView*>(&v);
         return ((tile && tile->isSelected()) || dynamic_cast<const Story::TrimHandle*>(&v)) && v.isVisibleInWindow();
       }))
    tiles.push_back(view->convertRectToView(view->bounds(), &root));
  return tiles;
}

// With a clip selected, no tip covers a control or a tile of that clip, each points at the control
// it explains, and "Hide these tips" shows with them.
TEST_P(EditorHelp, TheTipsLieClearOfEachOtherTheControlsAndTheSelectedClip) {
  ProfileFixture f(GetParam().profile);
  // The story area's own anchors: the real one, not the editor tests' double.
  Editor::SetStorylineControllerFactory([] { return std::make_shared<Story::StorylineController>(); });
  Foundation::UserDefaults::Standard().SetBool("showPopupHelp", true);
  f.OpenEditor();
  auto clip = f.AddClip(3);
  f.AddClip(2, LibraryModel::atTitle);
  f.globals().setSelectedClip(clip, nullptr, true);
  if (!GetParam().albumOpen) f.editor->closeAlbum(true);
  f.globals().postUpdateTimeline(nullptr, Shell::KivUpdateTypeRebuild, nullptr, nullptr, f.globals().currentTime());
  f.Advance(1);
  auto* help = dynamic_cast<Projects::PopupHelpManager*>(f.globals().helpManager());
  ASSERT_TRUE(help);
  ASSERT_TRUE(help->helpVisible());
  auto& root = *f.globals().rootViewController()->view();
  const auto tiles = SelectedTiles(root);
  ASSERT_FALSE(tiles.empty()) << "the selected clip's tiles are on screen";
  const auto shown = AppTest::ShownHelpBubbles(*help);
  EXPECT_GE(shown.size(), 3u);
  for (const auto& name : shown) EXPECT_EQ(name.rfind("#project", 0), std::string::npos) << name << ": the browser's";
  EXPECT_EQ(AppTest::HelpBubbleProblems(*help, root, tiles), "");
  const auto more = help->visibleViewsForHelp().find("#edit-more");
  const std::shared_ptr<UI::UIView> anchor = more == help->visibleViewsForHelp().end() ? nullptr : more->second.lock();
  switch (GetParam().more) {
    case MoreTools::StoryArea: EXPECT_EQ(anchor, f.editor->storylineController()->view()); break;
    case MoreTools::Button: EXPECT_EQ(anchor, std::static_pointer_cast<UI::UIView>(f.comp().controlNamed("toolbox-button"))); break;
    case MoreTools::None: EXPECT_FALSE(anchor); break;
  }
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "#edit-more") != shown.end(), GetParam().more != MoreTools::None);
  EXPECT_TRUE(AppTest::MatchesGolden(f.harness->snapshot(),
                                     std::string(TARNWICK_EDITOR_GOLDEN_DIR) + "/editor-help-" + GetParam().name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Screens, EditorHelp,
                         ::testing::Values(HelpCase{"tablet", TabletProfile(false), true, MoreTools::StoryArea},
                                           HelpCase{"phone", PhoneProfile(true), true, MoreTools::None},
                                           HelpCase{"phone-album-closed", PhoneProfile(true), false, MoreTools::Button}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace EditorTest
