// Golden pictures of the editor with a three-clip project: a tablet in landscape, a phone in
// portrait, and full screen.
#include <gtest/gtest.h>

#include "tests/App/Editor/EditorFixture.h"
#include "tests/App/Support/Golden.h"

namespace EditorTest {
namespace {

struct SnapshotCase {
  const char* name;
  UI::ScreenProfile profile;
  bool fullscreen;
};

class EditorSnapshot : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(EditorSnapshot, AThreeClipProject) {
  ProfileFixture f(GetParam().profile);
  f.OpenEditor();
  f.AddClip(3);
  f.AddClip(4, LibraryModel::atVideo);
  f.AddClip(2, LibraryModel::atTitle);
  f.globals().setSelectedClip(f.Track()->GetClip(1), nullptr, false);
  f.SetTime(4);
  // On a phone the open album covers the preview; closed, its tab strip stays at the top.
  f.editor->closeAlbum(true);
  f.Advance(0.4);
  if (GetParam().fullscreen) {
    f.comp().pressedFullscreen();
    f.Advance(0.4);
  }
  f.Advance(1);
  EXPECT_TRUE(AppTest::MatchesGolden(f.harness->snapshot(),
                                     std::string(TARNWICK_EDITOR_GOLDEN_DIR) + "/editor-" + GetParam().name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Screens, EditorSnapshot,
                         ::testing::Values(SnapshotCase{"tablet-landscape", TabletProfile(false), false},
                                           SnapshotCase{"phone-portrait", PhoneProfile(true), false},
                                           SnapshotCase{"tablet-fullscreen", TabletProfile(false), true}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace EditorTest
