// Frames limited to what changed: each presented frame matches a whole frame of the same state, a
// frame without changes draws nothing, and a change draws only the views it touches.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageDifference.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/Transform.h"
#include "Host/UI/UILabel.h"
#include "tests/Host/GL/GLRecorder.h"

using UI::Color;
using UI::Compositor;
using UI::Point;
using UI::Rect;
using UI::UIView;

namespace {

// Fills its bounds and draws a diagonal, so moved or stretched content shows.
class Card : public UIView {
 public:
  Card(const Rect& frame, Color color) : UIView(frame), color_(color) {}
  // Paints the whole bounds whatever area is asked for, so a partial redraw and a full one come
  // out as the same picture.
  void drawRect(Graphics::Context& c, const Rect&) override {
    const Rect b = bounds();
    c.SetFillColor(color_);
    c.FillRect(b);
    c.SetStrokeColor(Color{0, 0, 0, 1});
    c.SetLineWidth(2);
    c.BeginPath();
    c.MoveTo({b.MinX(), b.MinY()});
    c.AddLineTo({b.MaxX(), b.MaxY()});
    c.StrokePath();
  }

 private:
  Color color_;
};

// Overrides no drawRect: the look comes from the background colour alone, which the compositor
// fills in. Grid counts on one such view costing one draw call.
std::shared_ptr<UIView> Plain(const Rect& frame, Color color) {
  auto view = std::make_shared<UIView>(frame);
  view->setBackgroundColor(color);
  return view;
}

// The size is in points and stays 400 x 300; the scale alone decides the pixels, so Screen(2)
// gives 800 x 600.
UI::ScreenProfile Screen(double scale) {
  UI::ScreenProfile profile;
  profile.size = {400, 300};
  profile.scale = scale;
  return profile;
}

// Sums in 64 bits. Pixels covered by two overlapping rectangles count twice, so the result can be
// above the true area but not below it.
int64_t Area(const std::vector<Compositor::PixelRect>& rects) {
  int64_t area = 0;
  for (const auto& r : rects) area += int64_t(r.width) * r.height;
  return area;
}

// The scene the changes play on: a label, cards that move, fade, turn and go, a clipping parent
// with a child hanging over its edge, and a translucent group of overlapping children.
struct Scene {
  // The views are built by their member initialisers before this body runs, so the body just
  // styles them and puts them on screen. The final run until idle settles layout and drawing, so
  // the first present sees a finished scene.
  explicit Scene(double scale) : harness(Screen(scale)) {
    harness.window()->setBackgroundColor(Color{1, 1, 1, 1});
    label->setText("Before");
    label->setTextColor(Color{0, 0, 0, 1});
    harness.show(label);
    harness.show(mover);
    harness.show(fader);
    fader->addSubview(Plain(Rect(10, 10, 30, 30), Color{0, 0, 1, 1}));
    harness.show(leaving);
    rotated->setTransform(UI::TransformMakeRotation(std::numbers::pi / 10));
    harness.show(rotated);
    // The child spans (60, 40) to (130, 100) in a parent of 100 x 80, so 30 points on the right
    // and 20 below are cut off. Damage from the child has to respect that cut and the rounded
    // corners.
    clipper->setClipsToBounds(true);
    clipper->layer().setCornerRadius(12);
    clipper->addSubview(clipped);
    harness.show(clipper);
    // The two children overlap between (30, 20) and (60, 60). At half alpha the group has to be
    // composed as one picture first, so a change in one child changes the blended result of the
    // whole group there.
    group->setAlpha(0.5);
    group->addSubview(groupBack);
    group->addSubview(Plain(Rect(30, 20, 50, 50), Color{0, 0.6, 0, 1}));
    harness.show(group);
    // The shadow reaches beyond the frame, so a move has to damage more than the old and new
    // frames or a rim of old shadow would stay behind.
    shadowed->layer().setShadowOpacity(0.8);
    shadowed->layer().setShadowRadius(4);
    harness.show(shadowed);
    harness.runUntilIdle();
  }

  // Declared before the views, so it is constructed first and destroyed after they have let go of
  // their references.
  UI::TestHarness harness;
  std::shared_ptr<UI::UILabel> label = std::make_shared<UI::UILabel>(Rect(10, 10, 150, 24));
  std::shared_ptr<Card> mover = std::make_shared<Card>(Rect(10, 50, 60, 40), Color{1, 0.5, 0, 1});
  std::shared_ptr<Card> fader = std::make_shared<Card>(Rect(200, 10, 70, 60), Color{0.8, 0, 0.4, 1});
  std::shared_ptr<Card> leaving = std::make_shared<Card>(Rect(300, 10, 50, 50), Color{0.2, 0.7, 0.7, 1});
  std::shared_ptr<Card> rotated = std::make_shared<Card>(Rect(40, 150, 80, 50), Color{0.5, 0.5, 1, 1});
  std::shared_ptr<UIView> clipper = Plain(Rect(180, 120, 100, 80), Color{0.9, 0.9, 0.2, 1});
  std::shared_ptr<Card> clipped = std::make_shared<Card>(Rect(60, 40, 70, 60), Color{0.1, 0.3, 0.9, 1});
  std::shared_ptr<UIView> group = Plain(Rect(290, 150, 100, 100), Color{0.3, 0.3, 0.3, 1});
  std::shared_ptr<UIView> groupBack = Plain(Rect(10, 10, 50, 50), Color{1, 0, 0, 1});
  std::shared_ptr<UIView> shadowed = Plain(Rect(150, 230, 60, 40), Color{0.6, 0.2, 0.9, 1});
};

// One change to the scene, with the name that a failure prints.
struct Step {
  const char* name;
  std::function<void(Scene&)> change;
};

// The steps run in order on one scene and build on each other: the second fade step needs the
// first to have begun it, and showing the clipper needs the step that hid it. Reordering or
// dropping a step changes what the later ones test.
TEST(DamageLimitedFrames, MatchWholeFramesThroughASequenceOfChanges) {
  const std::vector<Step> steps = {
      {"the label's text", [](Scene& s) { s.label->setText("After, longer"); }},
      {"a moved view", [](Scene& s) { s.mover->setCenter({120, 100}); }},
      {"an alpha fade begun",
       [](Scene& s) {
         // The fade lasts 1 second. The three fade steps stop the clock at 0.4, 0.7 and 1.2
         // seconds, so two frames show the view part-way and the last shows it past the end.
         UIView::animateWithDuration(1, [&] { s.fader->setAlpha(0.2); });
         s.harness.advance(0.4);
       }},
      {"the fade further on", [](Scene& s) { s.harness.advance(0.3); }},
      {"the fade ended", [](Scene& s) { s.harness.advance(0.5); }},
      {"a view removed", [](Scene& s) { s.leaving->removeFromSuperview(); }},
      {"a view turned", [](Scene& s) { s.rotated->setTransform(UI::TransformMakeRotation(-std::numbers::pi / 5)); }},
      {"a clipped subview moved", [](Scene& s) { s.clipped->setCenter({20, 70}); }},
      {"a child of the translucent group", [](Scene& s) { s.groupBack->setBackgroundColor(Color{1, 0.8, 0, 1}); }},
      {"the group's alpha", [](Scene& s) { s.group->setAlpha(0.8); }},
      {"a shadowed view moved", [](Scene& s) { s.shadowed->setCenter({260, 270}); }},
      {"a view brought to the front", [](Scene& s) { s.shadowed->superview()->bringSubviewToFront(s.mover); }},
      {"a view hidden", [](Scene& s) { s.clipper->setHidden(true); }},
      {"a view shown again", [](Scene& s) { s.clipper->setHidden(false); }},
      {"a view resized", [](Scene& s) { s.mover->setFrame(Rect(100, 60, 120, 30)); }},
      {"a view sent to the back", [](Scene& s) { s.mover->superview()->sendSubviewToBack(s.mover); }},
      // Smoothed edges reach further along the stretched axis.
      {"a view squashed", [](Scene& s) { s.groupBack->setTransform(UI::TransformMakeScale(0.1, 3)); }},
      {"a view stretched", [](Scene& s) { s.shadowed->setTransform(UI::TransformMakeScale(8, 0.05)); }},
  };
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    Scene scene(scale);
    Compositor* compositor = Compositor::shared();
    ASSERT_NE(compositor, nullptr);
    UI::UIWindow& window = *scene.harness.window();
    // The first present gives the kept picture that the following frames are patched into, so it
    // has to cover the whole window: 120000 pixels at scale 1, 480000 at scale 2.
    compositor->present(window);
    const int64_t whole = int64_t(std::lround(400 * scale)) * std::lround(300 * scale);
    ASSERT_EQ(Area(compositor->lastDamage(window)), whole) << "the first frame is whole";
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.change(scene);
      // Layout, drawing and animation work has to settle before the present, or the presented
      // frame and the later snapshot could show different states.
      scene.harness.runUntilIdle();
      // Read just before the present: an unchanged count afterwards shows that the frame really
      // was limited. Without this check, a compositor that fell back to whole frames would still
      // match the pictures below.
      const uint64_t fullFrames = compositor->fullFrameCount();
      compositor->present(window);
      EXPECT_EQ(compositor->fullFrameCount(), fullFrames);
      const auto damage = compositor->lastDamage(window);
      EXPECT_FALSE(damage.empty());
      // Half the window is a loose upper bound, 60000 pixels at scale 1. It catches damage that
      // has grown far beyond the changed view without fixing exact rectangles.
      EXPECT_LT(Area(damage), whole / 2);
      // This picture has been patched step by step since the first present, so a stale pixel left
      // by an earlier step can still show up in a later one. The snapshot gives the whole frame to
      // compare it with.
      const Graphics::Image limited = compositor->presentedFrame(window);
      const Graphics::Image full = scene.harness.snapshot();
      ASSERT_TRUE(limited && full);
      ASSERT_EQ(limited.PixelWidth(), full.PixelWidth());
      const Graphics::ImageDifference difference = Graphics::CompareImages(limited, full, 1);
      EXPECT_EQ(difference.badPixels, 0) << "the worst by " << difference.worst;
    }
  }
}

// A grid of plain views 40 points apart; each draws one shape.
struct Grid {
  // View i sits in column i % 6 and row i / 6, with 60 points from one origin to the next. View 7,
  // for example, covers (70, 70) to (110, 110), which leaves gaps of 20 points, so no two views
  // overlap at the start.
  Grid() {
    for (int i = 0; i < 24; ++i) {
      views.push_back(Plain(Rect(10 + (i % 6) * 60, 10 + (i / 6) * 60, 40, 40), Color{0.1 * (i % 10), 0.4, 0.7, 1}));
      harness.show(views.back());
    }
    harness.runUntilIdle();
    // Spends the whole first frame here, so the presents in the tests start from a kept picture.
    Compositor::shared()->present(*harness.window());
  }
  // The draws of one present.
  size_t present() {
    // Records the GL calls of this one present and counts DrawElements, so the number is that of
    // shapes drawn, not of views in the tree.
    OrsaTest::GLRecorder recorder;
    recorder.Start();
    Compositor::shared()->present(*harness.window());
    recorder.Stop();
    return recorder.Only({"DrawElements"}).size();
  }
  UI::TestHarness harness{Screen(1)};
  std::vector<std::shared_ptr<UIView>> views;
};

TEST(DamageLimitedFrames, AFrameWithoutChangesDrawsNothing) {
  Grid grid;
  ASSERT_NE(Compositor::shared(), nullptr);
  OrsaTest::GLRecorder recorder;
  recorder.Start();
  Compositor::shared()->present(*grid.harness.window());
  recorder.Stop();
  // Clears and framebuffer binds are looked for too, so an unchanged frame may not even prepare a
  // target.
  EXPECT_TRUE(recorder.Only({"DrawElements", "Clear", "BindFramebuffer"}).empty());
  EXPECT_TRUE(Compositor::shared()->lastDamage(*grid.harness.window()).empty());
  // Asking for layout and display of views whose looks stay the same changes nothing either.
  grid.views[4]->setNeedsLayout();
  grid.harness.runUntilIdle();
  EXPECT_EQ(grid.present(), 0u);
}

TEST(DamageLimitedFrames, AChangeDrawsOnlyTheViewsItTouches) {
  Grid grid;
  ASSERT_NE(Compositor::shared(), nullptr);
  UI::UIWindow& window = *grid.harness.window();
  // A change, with the draw calls and damage rectangles expected from the next present.
  struct Case {
    const char* name;
    std::function<void()> change;
    size_t draws;
    size_t rects;
  };
  // The cases build on each other. Moving view 0 to the centre (330, 280) puts it below the last
  // row, which ends at y = 230. From there it goes to (80, 80) to (120, 120), which overlaps view
  // 7 and no other, hence two draws. View 13 starts at y = 130, clear of the moved view, so its
  // removal uncovers nothing to draw.
  const std::vector<Case> cases = {
      // One shape for the view itself.
      {"a background", [&] { grid.views[7]->setBackgroundColor(Color{1, 0, 0, 1}); }, 1, 1},
      // Its old place is left empty (the window has no background); its new one is drawn.
      {"a move far away", [&] { grid.views[0]->setCenter({330, 280}); }, 1, 2},
      // Moved over a neighbour: the neighbour is drawn under it.
      {"a move onto a neighbour", [&] { grid.views[0]->setCenter({100, 100}); }, 2, 2},
      // Gone: the views under its old place (none) are drawn.
      {"a removal", [&] { grid.views[13]->removeFromSuperview(); }, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    grid.harness.runUntilIdle();
    EXPECT_EQ(grid.present(), c.draws);
    EXPECT_EQ(Compositor::shared()->lastDamage(window).size(), c.rects);
  }
}

TEST(DamageLimitedFrames, SizeScaleAndRequestsCompositeTheWholeFrame) {
  Grid grid;
  Compositor* compositor = Compositor::shared();
  ASSERT_NE(compositor, nullptr);
  UI::UIWindow& window = *grid.harness.window();
  // The compositor is shared and its counter keeps running, so the test compares with this
  // starting value. Grid's own first present is already in it.
  const uint64_t fullFrames = compositor->fullFrameCount();
  compositor->setNeedsFullFrame();
  EXPECT_EQ(grid.present(), 24u);  // the grid (the window has no background)
  EXPECT_EQ(compositor->fullFrameCount(), fullFrames + 1);

  // The window keeps its size in points, but each side doubles in pixels, so the kept picture no
  // longer fits and the single damage rectangle spans 800 x 600.
  UI::UIScreen::mainScreen().setProfile(Screen(2));
  grid.harness.runUntilIdle();
  compositor->present(window);
  EXPECT_EQ(compositor->fullFrameCount(), fullFrames + 2);
  ASSERT_EQ(compositor->lastDamage(window).size(), 1u);
  EXPECT_EQ(compositor->lastDamage(window)[0], (Compositor::PixelRect{0, 0, 800, 600}));
  const Graphics::Image frame = compositor->presentedFrame(window);
  const Graphics::Image full = grid.harness.snapshot();
  ASSERT_TRUE(frame && full);
  EXPECT_EQ(Graphics::CompareImages(frame, full, 1).badPixels, 0);

  // A new window size, with the scale left alone, has to bring a whole frame as well.
  window.setFrame(Rect(0, 0, 300, 200));
  grid.harness.runUntilIdle();
  compositor->present(window);
  EXPECT_EQ(compositor->fullFrameCount(), fullFrames + 3);
}

}  // namespace
