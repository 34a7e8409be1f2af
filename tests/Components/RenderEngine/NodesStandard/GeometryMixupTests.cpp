// The geometry mixup and null nodes: planes gathered into one texture in connection order, with the
// depth test off and on; an empty mixup; a null node as the parent transform of a plane.
#include <gtest/gtest.h>

#include "tests/Components/RenderEngine/NodesStandard/CompositeFixture.h"

namespace OrsaTest {
namespace {

// View, inputs and output are all this many pixels a side, so a quarter of the view is 16 pixels.
constexpr int kSide = 64;
// The members are in the order blue, green, red, alpha, which puts red third.
constexpr Pixel kRed{0, 0, 255, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kClear{0, 0, 0, 0};

// Allows a difference of 2 in each channel. A failure is reported at the line of this helper, so
// the label and the coordinates are what identify the probe.
void ExpectPixel(const std::vector<uint8_t>& bytes, int x, int y, Pixel want, const char* label) {
  const Pixel got = PixelAt(bytes, kSide, x, y);
  EXPECT_TRUE(std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 && std::abs(got.b - want.b) <= 2 &&
              std::abs(got.a - want.a) <= 2)
      << label << " at " << x << "," << y << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b) << " "
      << int(got.a);
}

// Each Plane call makes an input and a plane node and joins them; the test then connects the
// planes to a mixup, whose input numbers set the drawing order.
class GeometryMixupTest : public CompositeFixture {
 protected:
  void SetUp() override { MakeSquare(kSide, kSide); }
  // A half-size plane of one colour, moved sideways by a quarter of its width and towards the
  // camera by z.
  std::shared_ptr<Orsa::INode> Plane(const char* name, Pixel colour, double x, double z) {
    // The input's name is derived from the plane's, so several planes can live in one scene
    // without a clash. The string is a local so that c_str() stays valid through the call.
    std::string input = std::string(name) + "-in";
    auto in = Input(input.c_str(), MakeImage(kSide, kSide, [&](int, int) { return colour; }));
    auto plane = Node("PlaneNode", name);
    Set(plane, "Width", Orsa::Value(0.5));
    Set(plane, "Height", Orsa::Value(0.5));
    // The position counts in widths of the plane itself: 0.25 on a plane 32 pixels wide is 8
    // pixels.
    Set(plane, "PositionX", Orsa::Value(x));
    Set(plane, "PositionZ", Orsa::Value(z));
    scene->ConnectNodes(in, plane, 0);
    return plane;
  }
};

TEST_F(GeometryMixupTest, ClassesAndParameters) {
  auto mixup = Node("GeometryMixupNode", "mixup");
  EXPECT_EQ(mixup->GetNodeType(), Orsa::ntBlend);
  EXPECT_EQ(mixup->GetParameterType("UseDepth"), Orsa::vtInt32);
  EXPECT_EQ(static_cast<int>(mixup->GetParameterValue("UseDepth")), 0);
  // The mixup has no placement of its own; only the planes it gathers are placed.
  EXPECT_EQ(mixup->GetParameterType("PositionX"), Orsa::vtNone);
  auto null = Node("NullNode", "null");
  EXPECT_EQ(null->GetNodeType(), Orsa::ntGeometry);
  // A null node takes no input, yet it has the placement and light parameters of other geometry
  // nodes.
  EXPECT_EQ(null->GetInputCount(), 0u);
  EXPECT_EQ(null->GetParameterType("PositionX"), Orsa::vtDouble);
  EXPECT_EQ(static_cast<double>(null->GetParameterValue("PositionX")), 0.0);
  EXPECT_EQ(static_cast<double>(null->GetParameterValue("Distance")), 100.0);
  EXPECT_EQ(null->GetParameterType("lights[3].SpotInner"), Orsa::vtDouble);
}

TEST_F(GeometryMixupTest, AMixupWithoutInputsIsTransparent) {
  Target(Node("GeometryMixupNode", "mixup"));
  const std::vector<uint8_t> bytes = RenderAndRead();
  // Steps of 7 over 64 pixels give 10 by 10 probes across the whole area.
  for (int y = 0; y < kSide; y += 7) {
    for (int x = 0; x < kSide; x += 7) ExpectPixel(bytes, x, y, kClear, "empty mixup");
  }
}

TEST_F(GeometryMixupTest, PlanesDrawInConnectionOrderOrByDepth) {
  // Red is connected first and is also nearer, so the two rules name different winners: green by
  // connection order, red by depth. Were the nearer plane connected last, both would give the same
  // picture.
  auto red = Plane("red", kRed, -0.25, 10.0);  // nearer the camera
  auto green = Plane("green", kGreen, 0.25, 0.0);
  auto mixup = Node("GeometryMixupNode", "mixup");
  scene->ConnectNodes(red, mixup, 0);
  scene->ConnectNodes(green, mixup, 1);
  Target(mixup);
  const struct {
    const char* label;
    Orsa::Value mixupDepth;
    int32_t planeDepth;
    Pixel overlap;
    const char* golden;
  } cases[] = {
      {"depth off: the later plane covers the earlier", Orsa::Value(int32_t{0}), 0, kGreen, "mixup-connection-order"},
      {"depth on: the nearer plane covers the farther", Orsa::Value(int32_t{1}), 1, kRed, "mixup-depth"},
      {"depth on, read as an integer from a double", Orsa::Value(1.0), 1, kRed, "mixup-depth"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The depth test is switched on the mixup and on both planes together. Each row sets all
    // three, because the scene is kept from row to row.
    Set(mixup, "UseDepth", c.mixupDepth);
    Set(red, "UseDepth", Orsa::Value(c.planeDepth));
    Set(green, "UseDepth", Orsa::Value(c.planeDepth));
    const std::vector<uint8_t> bytes = RenderAndRead();
    // At equal depth red would span columns 8 to 40 and green 24 to 56, both in rows 16 to 48.
    // Red's 10 units towards the camera enlarge it slightly, and the four probes keep clear of the
    // edges that this moves.
    ExpectPixel(bytes, 32, 32, c.overlap, "overlap");
    ExpectPixel(bytes, 9, 32, kRed, "red only");
    ExpectPixel(bytes, 52, 32, kGreen, "green only");
    ExpectPixel(bytes, 32, 4, kClear, "above both");
    // The last two rows name the same golden image, so UseDepth given as 1.0 must produce the
    // picture that the integer 1 does.
    EXPECT_EQ(CompareWithGolden(bytes, c.golden, 2, 8), "");
  }
}

TEST_F(GeometryMixupTest, ANullNodeDrawsNothingAndPlacesItsChildren) {
  auto null = Node("NullNode", "null");
  auto in = Input("in", MakeImage(kSide, kSide, [](int, int) { return kRed; }));
  auto plane = Node("PlaneNode", "plane");
  Set(plane, "Width", Orsa::Value(0.25));
  Set(plane, "Height", Orsa::Value(0.25));
  // The parent is given by node name, so this must match the name the null node was created with.
  Set(plane, "Parent", Orsa::Value("null"));
  // Only the null node is moved; any shift of the plane must come through its parent.
  Set(null, "PositionX", Orsa::Value(0.25));
  scene->ConnectNodes(in, plane, 0);
  auto mixup = Node("GeometryMixupNode", "mixup");
  // The null node is connected as an input too, so the mixup does visit it and has to cope with a
  // node that draws nothing.
  scene->ConnectNodes(null, mixup, 0);
  scene->ConnectNodes(plane, mixup, 1);
  Target(mixup);
  const std::vector<uint8_t> bytes = RenderAndRead();
  // The plane is a quarter of the view wide, moved right by a quarter of the view.
  ExpectPixel(bytes, 48, 32, kRed, "moved plane");
  ExpectPixel(bytes, 32, 32, kClear, "where the plane would be unmoved");
  ExpectPixel(bytes, 8, 8, kClear, "the null node's own area");
  EXPECT_EQ(static_cast<double>(null->GetParameterValue("PositionX")), 0.25);
}

}  // namespace
}  // namespace OrsaTest
