// The editor's tips on a tablet and on a phone, over the real album, composition area and story
// area: each bubble as large as its text by its control, none on another, on another's bar or on
// a control, and a golden picture of each screen.
#include <gtest/gtest.h>

#include "App/Editor/EditorFactories.h"
#include "App/Projects/PopupHelpManager.h"
#include "App/Shell/RootViewController.h"
#include "App/Story/StorylineController.h"
#include "Host/Foundation/UserDefaults.h"
#include "tests/App/Editor/EditorFixture.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Support/HelpBubbles.h"

namespace EditorTest {
namespace {

struct HelpCase {
  const char* name;
  UI::ScreenProfile profile;
};

class EditorHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(EditorHelp, TheTipsLieClearOfEachOtherAndOfTheControls) {
  ProfileFixture f(GetParam().profile);
  // The story area's own anchors: the real one, not the editor tests' double.
  Editor::SetStorylineControllerFactory([] { return std::make_shared<Story::StorylineController>(); });
  Foundation::UserDefaults::Standard().SetBool("showPopupHelp", true);
  f.OpenEditor();
  f.AddClip(3);
  f.AddClip(2, LibraryModel::atTitle);
  f.globals().postUpdateTimeline(nullptr, Shell::KivUpdateTypeRebuild, nullptr, nullptr, f.globals().currentTime());
  f.Advance(1);
  auto* help = dynamic_cast<Projects::PopupHelpManager*>(f.globals().helpManager());
  ASSERT_TRUE(help);
  ASSERT_TRUE(help->helpVisible());
  const auto shown = AppTest::ShownHelpBubbles(*help);
  EXPECT_GE(shown.size(), 4u);
  for (const auto& name : shown) EXPECT_EQ(name.rfind("#project", 0), std::string::npos) << name << ": the browser's";
  EXPECT_EQ(AppTest::HelpBubbleProblems(*help, *f.globals().rootViewController()->view()), "");
  EXPECT_TRUE(AppTest::MatchesGolden(f.harness->snapshot(),
                                     std::string(TARNWICK_EDITOR_GOLDEN_DIR) + "/editor-help-" + GetParam().name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Screens, EditorHelp,
                         ::testing::Values(HelpCase{"tablet", TabletProfile(false)}, HelpCase{"phone", PhoneProfile(true)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace EditorTest
