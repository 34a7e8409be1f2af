// The track backgrounds: the music icons per row, the video icon and frame rate, the storyboard's
// title and drop sign, highlight and the sign's fade, the accessibility texts, and golden
// pictures of the three kinds.
#include <gtest/gtest.h>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Story/TrackBgdView.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "tests/App/Story/StoryFixture.h"

namespace StoryTest {
namespace {

using Story::TrackBgdView;
using UI::Rect;

class TrackBackground : public StoryFixture {
 public:
  // Each test starts with a project already made, because the constructor makes one before the
  // test body runs. A test that needs another timecode calls makeProject again before it builds
  // its views.
  TrackBackground() : StoryFixture(2) { makeProject("Backgrounds"); }
  // Expected colours come from the same style table by index, so these tests pin which entry a
  // view uses and not the colour stored there.
  static UI::Color Style(int index) { return Shell::KivStyle::getKivColor(index).value(); }
};

TEST_F(TrackBackground, MusicIconsSitAtTheLeftOfTheirRows) {
  auto three = TrackBgdView::initWithFrame(Rect(0, 0, 600, 132), 1, 3, false);
  // Height and gap give a row pitch of 44. A 20-point icon centred in a 40-point row starts at 10,
  // so the three tops are 10, 10 + 44 = 54 and 10 + 88 = 98.
  three->setTrackHeight(40);
  three->setTrackGap(4);
  three->layoutIfNeeded();
  // Fatal on a mismatch, because element 0 is read further down.
  ASSERT_EQ(three->trackIconArray().size(), 3u);
  EXPECT_FALSE(three->trackIcon());
  std::vector<Rect> frames;
  for (const auto& icon : three->trackIconArray()) frames.push_back(icon->frame());
  EXPECT_EQ(frames, (std::vector<Rect>{Rect(10, 10, 20, 20), Rect(10, 54, 20, 20), Rect(10, 98, 20, 20)}));
  EXPECT_EQ(three->trackIconArray()[0]->tintColor(), Style(27));

  // One track: the icon goes where the video icon goes.
  auto one = TrackBgdView::initWithFrame(Rect(0, 0, 600, 40), 1, 1, false);
  one->layoutIfNeeded();
  ASSERT_TRUE(one->trackIcon());
  EXPECT_TRUE(one->trackIconArray().empty());
  EXPECT_EQ(one->trackIcon()->frame(), Rect(10, 10, 20, 20));
  // With no tracks there is no icon to place, so the view stays without subviews.
  EXPECT_TRUE(TrackBgdView::initWithFrame(Rect(0, 0, 600, 40), 1, 0, false)->subviews().empty());
}

TEST_F(TrackBackground, TheVideoTrackShowsTheWholeFrameRateAndFollowsTheTimecode) {
  makeProject("Sixty", TimelineModel::tc5994);
  auto video = TrackBgdView::initWithFrame(Rect(0, 0, 400, 48), 0, 1, false);
  auto storyboard = TrackBgdView::initWithFrame(Rect(0, 0, 400, 100), 0, 1, true);
  auto audio = TrackBgdView::initWithFrame(Rect(0, 0, 400, 48), 1, 1, false);
  video->layoutIfNeeded();
  ASSERT_TRUE(video->trackLabel());
  // The fraction is cut off, not rounded: a rate of 59.94 reads 59, not 60.
  EXPECT_EQ(video->trackLabel()->text(), "59 fps");
  EXPECT_EQ(video->trackIcon()->frame(), Rect(10, 12, 24, 24));
  // The label's left edge is the icon's 10 + 24 plus the gap of 8, which is 42.
  EXPECT_EQ(video->trackLabel()->frame(), Rect(42, 0, 60, 48)) << "8 points right of the icon";
  const std::string title = storyboard->trackLabel()->text();
  EXPECT_EQ(title, "Storyboard");

  timeline->SetTimecode(TimelineModel::tc25);
  globals().timecodeChanged();
  // All three kinds get the call, so that the ones without a frame rate are shown to ignore it:
  // the storyboard keeps its text and the audio view gains no label.
  for (const auto& view : {video, storyboard, audio}) view->updateFPS();
  EXPECT_EQ(video->trackLabel()->text(), "25 fps");
  EXPECT_EQ(storyboard->trackLabel()->text(), title) << "the storyboard keeps its title";
  EXPECT_FALSE(audio->trackLabel());
}

TEST_F(TrackBackground, HighlightAndTheDropSignChangeOncePerChange) {
  struct Case {
    int type;
    bool storyboard;
    int back, highBack, border, highBorder;
    const char* value;
  };
  // The storyboard and the video track share type 0 and the same four colours; the flag alone
  // changes the description and adds the drop sign. Only the audio text carries the track count,
  // though each view is made with 2.
  for (const Case& c : std::vector<Case>{{0, true, 20, 21, 23, 24, "Type=Storyboard;Highlight=0"},
                                         {0, false, 20, 21, 23, 24, "Type=Video;Highlight=0"},
                                         {2, false, 25, 26, 28, 29, "Type=Audio;Count=2;Highlight=0"}}) {
    SCOPED_TRACE(c.value);
    auto view = TrackBgdView::initWithFrame(Rect(0, 0, 400, 80), c.type, 2, c.storyboard);
    EXPECT_EQ(view->accessibilityIdentifier(), "TrackBackround");
    EXPECT_EQ(view->accessibilityValue(), c.value);
    EXPECT_EQ(view->backgroundColor(), Style(c.back));
    EXPECT_EQ(view->layer().borderColor(), Style(c.border));
    EXPECT_EQ(view->layer().cornerRadius(), 3);
    EXPECT_EQ(view->layer().borderWidth(), 1);
    view->setHighlight(true);
    EXPECT_EQ(view->backgroundColor(), Style(c.highBack));
    EXPECT_EQ(view->layer().borderColor(), Style(c.highBorder));
    // Set again: nothing is coloured anew (a colour put in meanwhile stays).
    view->setBackgroundColor(UI::Color::Clear());
    // Clear acts as a marker: had the repeated call coloured the view again, the highlight colour
    // would have replaced it.
    view->setHighlight(true);
    EXPECT_EQ(view->backgroundColor(), UI::Color::Clear());
    view->setHighlight(false);
    EXPECT_EQ(view->backgroundColor(), Style(c.back));
    EXPECT_EQ(view->accessibilityValue(), c.value) << "set once, when made";
    EXPECT_EQ(bool(view->dropAreaView()), c.storyboard);
    EXPECT_EQ(view->dropAreaVisible(), c.storyboard);
  }

  auto storyboard = TrackBgdView::initWithFrame(Rect(0, 0, 400, 100), 0, 1, true);
  harness->show(storyboard);
  const auto sign = storyboard->dropAreaView();
  EXPECT_EQ(sign->accessibilityIdentifier(), "DropHereSign");
  storyboard->setDropAreaVisible(false);
  EXPECT_EQ(sign->alpha(), 0) << "hidden at once";
  storyboard->setDropAreaVisible(true);
  // The view's own alpha jumps to its final value at once; only the presentation copy runs through
  // the fade, so the progress is read from there.
  EXPECT_EQ(sign->alpha(), 1);
  harness->advance(0.25);
  EXPECT_NEAR(sign->presentation().alpha, 0.5, 0.15) << "fading in over half a second";
  storyboard->setDropAreaVisible(true);  // no new fade
  // 0.25 + 0.3 = 0.55 seconds is past the end of the first half-second fade. A fade restarted by
  // the second call would be only 0.3 seconds in and not yet at 1.
  harness->advance(0.3);
  EXPECT_DOUBLE_EQ(sign->presentation().alpha, 1);
}

// --- Golden pictures.

TEST_F(TrackBackground, GoldenPicturesOfTheThreeKinds) {
  auto root = std::make_shared<UI::UIView>(Rect(0, 0, 420, 300));
  root->setBackgroundColor(UI::Color::Black());
  auto storyboard = TrackBgdView::initWithFrame(Rect(10, 10, 400, 110), 0, 1, true);
  auto video = TrackBgdView::initWithFrame(Rect(10, 130, 400, 50), 0, 1, false);
  auto audio = TrackBgdView::initWithFrame(Rect(10, 190, 400, 100), 1, 2, false);
  // Two rows of 48 and a gap of 4 fill the view's 100 points exactly.
  audio->setTrackHeight(48);
  audio->setTrackGap(4);
  // Only the audio view is highlighted, so the one picture covers both the plain and the
  // highlighted colouring.
  audio->setHighlight(true);
  for (const auto& view : {storyboard, video, audio}) root->addSubview(view);
  harness->show(root);
  EXPECT_TRUE(matchesGolden(*root, "track-backgrounds.png"));
}

}  // namespace
}  // namespace StoryTest
