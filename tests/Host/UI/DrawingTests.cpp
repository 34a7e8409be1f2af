// Drawing and compositing: the display pass draws each changed view once, layers are styled and
// clipped as on the platform, snapshots match golden pictures, and GL content views show their
// textures the right way up.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "Host/GL/GLFunctions.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/Transform.h"
#include "Host/UI/UIGLContentView.h"
#include "tests/Support/TestHome.h"

using UI::Color;
using UI::Point;
using UI::Rect;
using UI::UIView;

namespace {

// Draws with a function and counts the calls and the areas asked for.
class PaintView : public UIView {
 public:
  PaintView(const Rect& frame, std::function<void(Graphics::Context&, const Rect&)> paint)
      : UIView(frame), paint_(std::move(paint)) {}
  // Counts drawRect calls over the view's whole life. The tests compare running totals and do not
  // reset it.
  int draws = 0;
  // The area asked for by the latest drawRect, in the view's own coordinates.
  Rect lastArea;
  void drawRect(Graphics::Context& context, const Rect& rect) override {
    ++draws;
    lastArea = rect;
    paint_(context, rect);
  }

 private:
  std::function<void(Graphics::Context&, const Rect&)> paint_;
};

// Ignores the area asked for and fills far more than the frames used here, so what limits the
// result is the backing store and the display pass, not this function.
std::shared_ptr<PaintView> Filled(const Rect& frame, Color color) {
  return std::make_shared<PaintView>(frame, [color](Graphics::Context& c, const Rect&) {
    c.SetFillColor(color);
    c.FillRect(Rect(0, 0, 1000, 1000));
  });
}

// A plain view of one colour.
std::shared_ptr<UIView> Solid(const Rect& frame, Color color) {
  // Has a background but draws no content, so the compositor paints it without a backing store.
  auto view = std::make_shared<UIView>(frame);
  view->setBackgroundColor(color);
  return view;
}

// Straight (not premultiplied) channels of one pixel, 0 to 255.
struct Rgba {
  int r, g, b, a;
};
// The pixel holds alpha in the top byte, then red, green and blue, each multiplied by alpha.
// Dividing by alpha undoes that: a stored red of 64 at alpha 128 gives 64 * 255 / 128 = 127. The
// division rounds down, one reason why the comparisons allow a small difference.
Rgba At(const Graphics::Image& image, int x, int y) {
  const uint32_t v = image.PixelAt(x, y);
  const int a = int(v >> 24);
  // A clear pixel has no colour to recover, and the division below would be by zero.
  if (a == 0) return {0, 0, 0, 0};
  return {int(((v >> 16) & 0xFF) * 255 / a), int(((v >> 8) & 0xFF) * 255 / a), int((v & 0xFF) * 255 / a), a};
}
::testing::AssertionResult Near(const Graphics::Image& image, int x, int y, Rgba want, int tolerance = 3) {
  // All four channels have to be within the tolerance. On failure the message gives the position
  // and both colours, which a plain boolean would lose.
  const Rgba got = At(image, x, y);
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got.r << "," << got.g << ","
                                       << got.b << "," << got.a << ", wanted " << want.r << "," << want.g << ","
                                       << want.b << "," << want.a;
}

std::string Golden(const std::string& name) { return std::string(TARNWICK_UI_GOLDEN_DIR) + "/" + name + ".png"; }

// The view keeps a running count of its draws, so the expected numbers rise from 1 to 4 through
// the test and each block depends on the ones before it.
TEST(DisplayPass, EachChangedViewDrawsOnceWithTheAreaAskedFor) {
  UI::TestHarness harness;
  auto view = Filled(Rect(10, 10, 100, 50), Color{1, 0, 0, 1});
  auto plain = std::make_shared<UIView>(Rect(0, 0, 10, 10));
  view->addSubview(plain);
  harness.show(view);
  harness.runUntilIdle();
  EXPECT_EQ(view->draws, 1);
  // The first pass asks for the whole bounds, which start at (0, 0) and not at the frame's (10,
  // 10).
  EXPECT_EQ(view->lastArea, Rect(0, 0, 100, 50));
  EXPECT_FALSE(plain->drawsContent()) << "the base draws nothing: no backing store";
  EXPECT_TRUE(plain->layer().contents().isEmpty());

  // Two requests before one pass merge into a single draw.
  view->setNeedsDisplay();
  view->setNeedsDisplay();
  harness.runUntilIdle();
  EXPECT_EQ(view->draws, 2);

  // The three areas merge into the one rectangle that encloses them. The last is first cut to the
  // bounds and covers (90, 40) to (100, 50), so the union runs from (10, 10) to (100, 50): 90 x
  // 40.
  view->setNeedsDisplayInRect(Rect(10, 10, 5, 5));
  view->setNeedsDisplayInRect(Rect(30, 20, 10, 10));
  view->setNeedsDisplayInRect(Rect(90, 40, 50, 50));  // reaches out of the bounds
  harness.runUntilIdle();
  EXPECT_EQ(view->draws, 3);
  EXPECT_EQ(view->lastArea, Rect(10, 10, 90, 40));

  // Moving, fading and restyling composite again but draw nothing.
  view->setCenter({300, 300});
  view->setAlpha(0.5);
  view->setBackgroundColor(Color::White());
  view->layer().setCornerRadius(4);
  harness.runUntilIdle();
  EXPECT_EQ(view->draws, 3);

  // A hidden view draws when it is shown again.
  view->setHidden(true);
  // The request made while hidden is held back and not lost: the count stays at 3 in this pass and
  // reaches 4 after the view is shown.
  view->setNeedsDisplay();
  harness.runUntilIdle();
  EXPECT_EQ(view->draws, 3);
  view->setHidden(false);
  harness.runUntilIdle();
  EXPECT_EQ(view->draws, 4);
}

TEST(DisplayPass, ASizeChangeRedrawsOnlyInRedrawMode) {
  UI::TestHarness harness;
  auto stretched = Filled(Rect(0, 0, 40, 40), Color{0, 0, 1, 1});
  auto redrawn = Filled(Rect(50, 0, 40, 40), Color{0, 1, 0, 1});
  // The one difference between the two views. Both grow from 40 to 80 points wide below, but just
  // this one is drawn again.
  redrawn->setContentMode(UI::ContentMode::Redraw);
  harness.show(stretched);
  harness.show(redrawn);
  harness.runUntilIdle();
  stretched->setFrame(Rect(0, 0, 80, 40));
  redrawn->setFrame(Rect(50, 0, 80, 40));
  harness.runUntilIdle();
  EXPECT_EQ(stretched->draws, 1);
  EXPECT_EQ(redrawn->draws, 2);
  EXPECT_EQ(redrawn->lastArea, Rect(0, 0, 80, 40));
  // The backing store keeps the size it was drawn at, so the compositor has to stretch 40 points
  // over 80.
  EXPECT_EQ(stretched->layer().contents().pointSize(), (UI::Size{40, 40}));

  // The stretched content covers the new bounds all the same.
  const Graphics::Image image = harness.snapshot(*stretched);
  ASSERT_TRUE(image);
  EXPECT_TRUE(Near(image, 79, 20, {0, 0, 255, 255}));
}

// The paint function covers the whole view both times. Only the right half is asked for the second
// time, so the left half has to stay red although green was painted over it.
TEST(DisplayPass, DrawingOutsideTheAskedAreaKeepsWhatWasThere) {
  UI::TestHarness harness;
  Color color{1, 0, 0, 1};
  // Captures the colour by reference, so the same view paints red first and green after the
  // variable changes.
  auto view = std::make_shared<PaintView>(Rect(0, 0, 20, 10), [&color](Graphics::Context& c, const Rect&) {
    c.SetFillColor(color);
    c.FillRect(Rect(0, 0, 20, 10));
  });
  harness.show(view);
  harness.runUntilIdle();
  color = Color{0, 1, 0, 1};
  view->setNeedsDisplayInRect(Rect(10, 0, 10, 10));
  // Read before the snapshot. The snapshot runs the pending display pass itself, which is why no
  // run until idle stands between the request and the picture.
  const uint64_t uploads = UI::Compositor::shared() ? UI::Compositor::shared()->textureUploadCount() : 0;
  const Graphics::Image image = harness.snapshot(*view);
  ASSERT_TRUE(image);
  EXPECT_TRUE(Near(image, 5, 5, {255, 0, 0, 255}));
  EXPECT_TRUE(Near(image, 15, 5, {0, 255, 0, 255}));
  EXPECT_EQ(UI::Compositor::shared()->textureUploadCount(), uploads + 1);
}

TEST(Compositing, OnlyChangedViewsUploadTheirPixels) {
  UI::TestHarness harness;
  std::vector<std::shared_ptr<PaintView>> views;
  for (int i = 0; i < 10; ++i) {
    views.push_back(Filled(Rect(i * 30, 0, 20, 20), Color{0.1 * i, 0.5, 0.5, 1}));
    harness.show(views.back());
  }
  // The first snapshot uploads the content of all the views, so the counters read next start from
  // a settled state.
  ASSERT_TRUE(harness.snapshot());
  UI::Compositor* compositor = UI::Compositor::shared();
  const uint64_t uploads = compositor->textureUploadCount();
  const uint64_t frames = compositor->frameCount();
  // View 3 gets new pixels and needs an upload; view 7 just moves, and its texture is used again
  // at the new place.
  views[3]->setNeedsDisplay();
  views[7]->setCenter({500, 500});
  ASSERT_TRUE(harness.snapshot());
  EXPECT_EQ(compositor->textureUploadCount(), uploads + 1);
  EXPECT_EQ(compositor->frameCount(), frames + 1);
  // Ten first draws and the one repeat of view 3 make 11, so the move caused no draw.
  int draws = 0;
  for (const auto& v : views) draws += v->draws;
  EXPECT_EQ(draws, 11);
}

// A small tree of the looks the screens use, on a white card 200 x 150.
struct StyledTree {
  // Declared first, so it outlives the views below it when the tree is destroyed.
  UI::TestHarness harness;
  std::shared_ptr<UIView> card = std::make_shared<UIView>(Rect(0, 0, 200, 150));
  std::shared_ptr<UIView> rotated, faded, fadedChild, rounded, clipper, clipped;

  StyledTree() {
    card->setBackgroundColor(Color::White());
    harness.show(card);
    rotated = std::make_shared<UIView>(Rect(20, 20, 40, 20));
    rotated->setBackgroundColor(Color{1, 0, 0, 1});
    rotated->setTransform(UI::TransformMakeRotation(std::numbers::pi / 6));
    card->addSubview(rotated);
    // Faded as one picture: the child over its parent does not show through.
    faded = std::make_shared<UIView>(Rect(90, 10, 40, 40));
    faded->setBackgroundColor(Color{0, 0, 1, 1});
    faded->setAlpha(0.5);
    // Reaches 10 points beyond its parent on the right and below, so the group's picture has to be
    // larger than the parent's bounds.
    fadedChild = std::make_shared<UIView>(Rect(20, 20, 30, 30));
    fadedChild->setBackgroundColor(Color{0, 0.5, 0, 1});
    faded->addSubview(fadedChild);
    card->addSubview(faded);
    rounded = std::make_shared<UIView>(Rect(20, 80, 60, 40));
    rounded->layer().setCornerRadius(10);
    rounded->layer().setBorderWidth(3);
    rounded->layer().setBorderColor(Color{0.2, 0.2, 0.2, 1});
    // The shadow lies outside the bounds, and masking to them would cut it off.
    rounded->layer().setMasksToBounds(false);
    rounded->setBackgroundColor(Color{1, 0.8, 0, 1});
    rounded->layer().setShadowOpacity(0.8);
    rounded->layer().setShadowOffset({3, 3});
    rounded->layer().setShadowRadius(4);
    card->addSubview(rounded);
    clipper = std::make_shared<UIView>(Rect(120, 80, 50, 50));
    clipper->setBackgroundColor(Color{0.8, 0.8, 0.8, 1});
    clipper->setClipsToBounds(true);
    clipper->layer().setCornerRadius(8);
    // Only its top left quarter lies inside the clipper, which is 50 points wide and high.
    clipped = std::make_shared<UIView>(Rect(25, 25, 50, 50));  // reaches out of the clipper
    clipped->setBackgroundColor(Color{0.5, 0, 0.5, 1});
    clipper->addSubview(clipped);
    card->addSubview(clipper);
  }
};

TEST(Compositing, StyledTreeMatchesItsGoldenPicture) {
  StyledTree tree;
  const Graphics::Image image = tree.harness.snapshot(*tree.card);
  ASSERT_TRUE(image) << "no GL ES 2 on this machine";
  // At this screen scale one point is one pixel, so the pixel positions below can be read as
  // points of the card.
  EXPECT_EQ(image.PixelWidth(), 200);
  // Edges are smoothed by the GPU; allow small differences along them.
  EXPECT_EQ(UI::TestHarness::compareWithGolden(image, Golden("styled-tree"), 8, 40), "");

  // The facts the picture shows, pixel by pixel.
  EXPECT_TRUE(Near(image, 40, 30, {255, 0, 0, 255})) << "the turned view's middle";
  // The point lies inside the frame the view had before turning by 30 degrees, so red here would
  // mean that the turn was ignored.
  EXPECT_TRUE(Near(image, 21, 38, {255, 255, 255, 255})) << "the turned view left its corner";
  // Half of blue (0, 0, 255) over half of white gives (127, 127, 255).
  EXPECT_TRUE(Near(image, 100, 20, {127, 127, 255, 255}, 4)) << "half-faded blue over white";
  // The child's green (0, 127, 0) covers the blue completely within the group; at half over white
  // that gives (127, 191, 127). If the two views faded one by one, blue would show through.
  EXPECT_TRUE(Near(image, 125, 45, {127, 191, 127, 255}, 4)) << "the child covers its parent, then fades";
  EXPECT_TRUE(Near(image, 50, 100, {255, 204, 0, 255})) << "inside the rounded view";
  EXPECT_TRUE(Near(image, 21, 81, {255, 255, 255, 255}, 40)) << "the rounded corner is cut (only shadow there)";
  EXPECT_TRUE(Near(image, 50, 81, {51, 51, 51, 255})) << "the border";
  EXPECT_TRUE(Near(image, 150, 110, {127, 0, 127, 255})) << "the clipped child inside its parent";
  // The child's own frame runs on to x = 195, so it is the clip at x = 170 that keeps this pixel
  // white.
  EXPECT_TRUE(Near(image, 180, 110, {255, 255, 255, 255})) << "but not beyond it";
  EXPECT_TRUE(Near(image, 169, 129, {255, 255, 255, 255})) << "nor in its rounded corner";
  // One point to the right of the view, whose edge is at x = 80. The exact shade depends on the
  // blur, so the test just asks for something darker than white.
  const Rgba shadow = At(image, 81, 110);
  EXPECT_LT(shadow.r, 250) << "the shadow falls down and right";
  EXPECT_TRUE(Near(image, 18, 78, {255, 255, 255, 255}, 3)) << "and not up and left";
}

TEST(Compositing, NestedTurnedAndFadedContentStaysInsideItsClips) {
  UI::TestHarness harness;
  auto card = std::make_shared<UIView>(Rect(0, 0, 300, 150));
  card->setBackgroundColor(Color::White());
  harness.show(card);
  const Color red{1, 0, 0, 1};
  // Clip in a clip: only where both overlap.
  auto outer = Solid(Rect(0, 0, 100, 100), Color::White());
  outer->setClipsToBounds(true);
  // In the card, the outer clip covers 0 to 100 and the inner one 50 to 150 on both axes, while
  // the red view is larger than both. Red may therefore show from 50 to 100 and nowhere else in
  // this part.
  auto inner = Solid(Rect(50, 50, 100, 100), Color::White());
  inner->setClipsToBounds(true);
  inner->addSubview(Solid(Rect(-100, -100, 300, 300), red));
  outer->addSubview(inner);
  card->addSubview(outer);
  // A turned clip cuts along its turned edges.
  auto turned = Solid(Rect(170, 30, 60, 60), Color::White());
  // Turned by 45 degrees, the square becomes a diamond around (200, 60) that reaches about 42
  // points each way. A clip by an upright rectangle cannot cut that shape.
  turned->setTransform(UI::TransformMakeRotation(std::numbers::pi / 4));
  turned->setClipsToBounds(true);
  turned->addSubview(Solid(Rect(-50, -50, 160, 160), red));
  card->addSubview(turned);
  // A faded group half out of its clip shows only inside it.
  auto window = Solid(Rect(250, 0, 50, 150), Color::White());
  window->setClipsToBounds(true);
  // In the card this spans x from 225 to 275 and the clip begins at 250, so the group is cut down
  // the middle. Its green child, at 235 to 245, falls wholly outside.
  auto faded = Solid(Rect(-25, 50, 50, 50), Color{0, 0, 1, 1});
  faded->setAlpha(0.5);
  faded->addSubview(Solid(Rect(10, 10, 10, 10), Color{0, 1, 0, 1}));
  window->addSubview(faded);
  card->addSubview(window);

  const Graphics::Image image = harness.snapshot(*card);
  ASSERT_TRUE(image);
  EXPECT_TRUE(Near(image, 75, 75, {255, 0, 0, 255}));
  EXPECT_TRUE(Near(image, 120, 75, {255, 255, 255, 255})) << "out of the outer clip";
  EXPECT_TRUE(Near(image, 25, 25, {255, 255, 255, 255})) << "out of the inner clip";
  EXPECT_TRUE(Near(image, 200, 60, {255, 0, 0, 255})) << "the turned clip's middle";
  // Inside the unturned frame, which starts at (170, 30), but 28 points from the middle on both
  // axes. The sum of 56 is more than the diamond's 42.
  EXPECT_TRUE(Near(image, 172, 32, {255, 255, 255, 255})) << "outside its turned edge";
  EXPECT_TRUE(Near(image, 240, 75, {255, 255, 255, 255})) << "the faded group out of its clip";
  EXPECT_TRUE(Near(image, 260, 75, {127, 127, 255, 255}, 4)) << "and in it";
}

TEST(Compositing, FadedGroupsInFadedGroupsFadeAsOnePictureEach) {
  // A fresh compositor makes its group pictures while it draws this tree: each level's is made
  // while the level above it is being drawn into its own.
  UI::Compositor::shutDown();
  UI::TestHarness harness;
  auto card = std::make_shared<UIView>(Rect(0, 0, 200, 100));
  card->setBackgroundColor(Color::White());
  harness.show(card);
  // Sets the alpha on the view and not in the colour, so its children fade along with it as one
  // group.
  auto faded = [](const Rect& frame, Color color) {
    auto view = Solid(frame, color);
    view->setAlpha(0.5);
    return view;
  };
  // Each level starts 10 points further in, so blue begins at 10, green at 20, red at 30 and the
  // black child at 40 in the window. The test points 15, 25, 35 and 45 each step one level deeper.
  auto blue = faded(Rect(10, 10, 180, 80), Color{0, 0, 1, 1});
  auto green = faded(Rect(10, 10, 160, 60), Color{0, 1, 0, 1});
  auto red = faded(Rect(10, 10, 140, 40), Color{1, 0, 0, 1});
  red->addSubview(Solid(Rect(10, 10, 20, 20), Color{0, 0, 0, 1}));
  green->addSubview(red);
  blue->addSubview(green);
  card->addSubview(blue);

  // The second round draws with a compositor that has been through this tree once, so reusing what
  // the first round made has to give the same colours.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first frame" : "drawn again");
    if (round == 1) blue->setNeedsDisplay();
    const Graphics::Image image = harness.snapshot();
    ASSERT_TRUE(image) << "no GL ES 2 on this machine";
    EXPECT_TRUE(Near(image, 5, 5, {255, 255, 255, 255})) << "the card";
    EXPECT_TRUE(Near(image, 15, 15, {127, 127, 255, 255}, 4)) << "blue at half over white";
    // Green at half over blue gives (0, 127, 127) inside the blue group; that at half over white
    // gives (127, 191, 191).
    EXPECT_TRUE(Near(image, 25, 25, {127, 191, 191, 255}, 4)) << "green at half over blue, then at half";
    // From the inside out: red at half over green is (127, 127, 0), that at half over blue is (63,
    // 63, 127), and that at half over white is (159, 159, 191).
    EXPECT_TRUE(Near(image, 35, 35, {159, 159, 191, 255}, 4)) << "red over green over blue, each at half";
    // Here the red group is plain black. At half over green it gives (0, 127, 0), then (0, 63,
    // 127) over blue and (127, 159, 191) over white.
    EXPECT_TRUE(Near(image, 45, 45, {127, 159, 191, 255}, 4)) << "the black child covers red before it fades";
  }
}

TEST(Compositing, WindowSnapshotsFollowTheScreenScale) {
  // At scale 2 the picture of 640 x 1136 pixels stands for 320 x 568 points.
  UI::TestHarness harness(UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Phone, true, 2));
  auto box = Filled(Rect(10, 20, 30, 40), Color{0, 1, 0, 1});
  harness.show(box);
  const Graphics::Image image = harness.snapshot();
  ASSERT_TRUE(image);
  EXPECT_EQ(image.PixelWidth(), 640);
  EXPECT_EQ(image.PixelHeight(), 1136);
  // The backing store is made at the screen's scale as well: 30 points wide gives 60 pixels.
  EXPECT_EQ(box->layer().contents().pixelWidth(), 60);
  EXPECT_TRUE(Near(image, 20, 40, {0, 255, 0, 255}));
  // The box covers pixels 20 to 79 across and 40 to 119 down. The checks sit on both sides of its
  // edges, so a shift by a single pixel fails; the pixels outside are clear because the window has
  // no background.
  EXPECT_TRUE(Near(image, 19, 40, {0, 0, 0, 0}));
  EXPECT_TRUE(Near(image, 79, 119, {0, 255, 0, 255}));
  EXPECT_TRUE(Near(image, 80, 119, {0, 0, 0, 0}));
}

// A window too large for the GL at its scale is not drawn, and told once; the driver is never
// asked for such a target.
TEST(Compositing, ATargetLargerThanTheGLCanMakeIsRefusedAndToldOnce) {
  // At this scale a window 320 points wide would need 32 million pixels across.
  UI::TestHarness harness(UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Phone, true, 100000));
  // Capturing starts before the first snapshot, so that the single message is not missed.
  testing::internal::CaptureStderr();
  const Graphics::Image image = harness.snapshot();
  // The second refusal has to come back empty as well but add no second message.
  const Graphics::Image again = harness.snapshot();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(image);
  EXPECT_FALSE(again);
  const size_t told = log.find("larger than the GL can make");
  EXPECT_NE(told, std::string::npos) << log;
  // Searches again from just after the first hit, so a repeated message would be found.
  EXPECT_EQ(log.find("larger than the GL can make", told + 1), std::string::npos) << "told once: " << log;
}

TEST(Compositing, SnapshotsWriteAsPNGAndAGoldenComparisonSaysWhatDiffers) {
  UI::TestHarness harness;
  // 8 x 4 points give 32 pixels, the number the limits further down turn on.
  auto box = Filled(Rect(0, 0, 8, 4), Color{1, 0, 0, 1});
  harness.show(box);
  const Graphics::Image image = harness.snapshot(*box);
  ASSERT_TRUE(image);
  const std::string path = TestSupport::MakeTempFolder("snapshots") + "/box.png";
  ASSERT_TRUE(UI::TestHarness::writePNG(image, path));
  const Graphics::DecodedImage back = Graphics::LoadImageFile(path);
  ASSERT_TRUE(back) << back.error;
  // No tolerance here: opaque red survives the round trip through the file exactly.
  EXPECT_TRUE(Near(back.image, 7, 3, {255, 0, 0, 255}, 0));
  EXPECT_EQ(UI::TestHarness::compareWithGolden(image, path, 0, 0), "");

  // One pixel is painted in the same red and the white background lies behind opaque content, so
  // neither may alter the picture.
  box->setNeedsDisplayInRect(Rect(0, 0, 1, 1));
  box->setBackgroundColor(Color::White());
  const Graphics::Image changed = harness.snapshot(*box);
  EXPECT_EQ(UI::TestHarness::compareWithGolden(changed, path, 0, 0), "") << "drawing the same again changes nothing";
  box->setAlpha(0.5);
  // Fading changes all 32 pixels, so the last argument, the number of pixels allowed to differ,
  // decides the outcome: 31 gives a report and 32 passes with an empty string.
  const std::string difference = UI::TestHarness::compareWithGolden(harness.snapshot(*box), path, 10, 31);
  EXPECT_NE(difference.find("32 pixels differ"), std::string::npos) << difference;
  EXPECT_EQ(UI::TestHarness::compareWithGolden(harness.snapshot(*box), path, 10, 32), "");
  // A missing golden file is reported as a difference, so a forgotten picture cannot pass.
  EXPECT_NE(UI::TestHarness::compareWithGolden(image, path + ".missing", 0, 0), "");
  // Updating the golden pictures says so when the file cannot be written.
  setenv("TARNWICK_UPDATE_GOLDEN", "1", 1);  // the test main puts the environment back afterwards
  // The parent folder does not exist, so the write has to fail even in update mode.
  const std::string unwritten = UI::TestHarness::compareWithGolden(image, path + ".missing/x.png", 0, 0);
  unsetenv("TARNWICK_UPDATE_GOLDEN");
  EXPECT_NE(unwritten.find("cannot write"), std::string::npos) << unwritten;
  EXPECT_FALSE(UI::TestHarness::writePNG(image, path + ".missing/x.png"));
}

TEST(Compositing, GLContentViewsShowTheirTextureTheRightWayUp) {
  UI::TestHarness harness;
  auto view = std::make_shared<UI::UIGLContentView>(Rect(0, 0, 40, 40));
  // Black shows wherever no texture covers the view, which the last check relies on.
  view->setBackgroundColor(Color::Black());
  harness.show(view);
  GL::Context* share = UI::UIGLContentView::shareContext();
  ASSERT_NE(share, nullptr);
  // Made to share objects with the view's context, so a texture created here can be drawn by the
  // compositor under the same name.
  auto producer = GL::Context::Create(share->GetDisplay(), share);
  ASSERT_TRUE(producer && producer->MakeCurrent());
  // Two rows, bottom row first as GL draws: red at the bottom, blue at the top.
  const uint8_t pixels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  GLuint texture = 0;
  const GL::Functions& gl = GL::Api();
  gl.GenTextures(1, &texture);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  // The default filter reads mipmaps, which this texture lacks, so it would count as incomplete.
  // Nearest also keeps the two rows as sharp bands when 2 pixels are stretched over 40 points.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Waits until the upload is complete, because another context reads the texture next.
  gl.Finish();
  view->setContentTexture(texture, 2, 2);
  // The texture was filled outside the view, so the view has to be told that there is something
  // new to show.
  view->contentDidChange();
  const Graphics::Image image = harness.snapshot(*view);
  ASSERT_TRUE(image);
  // Near the top, so it shows the second row of the bytes, blue; the first row, red, is at the
  // bottom.
  EXPECT_TRUE(Near(image, 20, 5, {0, 0, 255, 255}));
  EXPECT_TRUE(Near(image, 20, 35, {255, 0, 0, 255}));
  // The same bytes as a picture uploaded from memory: top row first, red on top; and as decoded
  // video, blue first: the top row's bytes are blue then.
  view->setContentTexture(texture, 2, 2, false);
  EXPECT_TRUE(Near(harness.snapshot(*view), 20, 5, {255, 0, 0, 255}));
  // The last argument has the bytes read blue first, so the first row, 255, 0, 0, shows as blue at
  // the top, and the second as red.
  view->setContentTexture(texture, 2, 2, false, true);
  const Graphics::Image video = harness.snapshot(*view);
  EXPECT_TRUE(Near(video, 20, 5, {0, 0, 255, 255}));
  EXPECT_TRUE(Near(video, 20, 35, {255, 0, 0, 255}));
  // Texture 0 detaches the content, so the view no longer refers to the name when it is deleted
  // below.
  view->setContentTexture(0, 0, 0);
  const Graphics::Image cleared = harness.snapshot(*view);
  EXPECT_TRUE(Near(cleared, 20, 5, {0, 0, 0, 255})) << "no texture: the background";
  // GL calls act on the current context, and the snapshots may have switched to another, so the
  // producer's is made current again before the texture is deleted.
  producer->MakeCurrent();
  gl.DeleteTextures(1, &texture);
}

}  // namespace
