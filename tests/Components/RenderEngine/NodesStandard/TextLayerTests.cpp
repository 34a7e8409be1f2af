// The text layer node: a small glyph fixture (a body, a convex and a concave curve triangle with
// vertex colours) against reference pictures with and without supersampling, when it draws at all,
// and its pooled intermediates when a draw fails or the pool refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "Components/RenderEngine/NodesStandard/TextLayerNode.h"
#include "Host/Graphics/Image.h"
#include "Host/Graphics/ImageCodec.h"
#include "tests/Support/GoldenImage.h"
#include "tests/Components/RenderEngine/NodesStandard/NodesFixture.h"
#include "tests/Components/RenderEngine/NodesStandard/RecordingRender.h"

namespace OrsaTest {
namespace {

using OrsaNodesStandard::TextLayerNode;

// The size is passed in bytes at four per float: ten vertices with three floats each give 30
// floats and 120 bytes.
Orsa::Value Floats(const std::vector<float>& floats) {
  return Orsa::Value(reinterpret_cast<const uint8_t*>(floats.data()), static_cast<uint32_t>(floats.size() * 4));
}

// Positions in the node's unit square, curve coordinates (u, v) and straight colours per vertex.
struct GlyphVertex {
  float x, y, u, v, r, g, b, a;
};

// A letter-like fixture: a solid body (curve coordinates inside every curve), a convex bump on its
// right (u * u < v inside) and a concave bite (negative coordinates) cut from a triangle below.
void SetGlyph(Orsa::INode& node) {
  // The curve test u * u < v is what shapes the triangles. Each body corner has (0, 1), and 0 < 1
  // holds all over it, so it stays solid. In the bump the middle of the start-end edge is (0.5,
  // 0.5), where 0.25 < 0.5 is inside, while the control corner (0.5, 0) is outside and gets cut
  // away.
  const GlyphVertex vertices[] = {
      // body: two triangles
      {-0.35f, -0.3f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
      {-0.05f, -0.3f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f},
      {-0.05f, 0.3f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f},
      {-0.35f, 0.3f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
      // convex bump: start, control, end
      {-0.05f, 0.3f, 0.0f, 0.0f, 0.0f, 0.8f, 0.2f, 1.0f},
      {0.35f, 0.0f, 0.5f, 0.0f, 0.0f, 0.8f, 0.2f, 1.0f},
      {-0.05f, -0.3f, 1.0f, 1.0f, 0.0f, 0.8f, 0.2f, 1.0f},
      // concave bite, half transparent blue
      {0.05f, -0.45f, -0.0f, -0.0f, 0.1f, 0.2f, 1.0f, 0.5f},
      {0.25f, -0.1f, -0.5f, -0.0f, 0.1f, 0.2f, 1.0f, 0.5f},
      {0.45f, -0.45f, -1.0f, -1.0f, 0.1f, 0.2f, 1.0f, 0.5f},
  };
  std::vector<float> positions, normals, coordinates, curves, colours;
  for (const GlyphVertex& v : vertices) {
    positions.insert(positions.end(), {v.x, v.y, 0.0f});
    normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
    // Moves the unit square centred on the origin to the range 0 to 1, so x = -0.35 becomes 0.15.
    coordinates.insert(coordinates.end(), {v.x + 0.5f, v.y + 0.5f});
    curves.insert(curves.end(), {v.u, v.v});
    colours.insert(colours.end(), {v.r, v.g, v.b, v.a});
  }
  // Twelve indices make four triangles. The two body triangles share corners 0 and 2, but the bump
  // repeats the positions of corners 1 and 2 as vertices of its own, because its colours and curve
  // coordinates differ there.
  const uint16_t indices[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 7, 8, 9};
  node.SetParameterValue("CustomVB", Floats(positions));
  node.SetParameterValue("CustomNB", Floats(normals));
  node.SetParameterValue("CustomIB", Orsa::Value(reinterpret_cast<const uint8_t*>(indices), sizeof indices));
  node.SetParameterValue("CustomTB0", Floats(coordinates));
  // The usage names say how a slot's floats are grouped, so they must agree with the data: two
  // floats per vertex in slot 2 and four in slot 3.
  node.SetParameterValue("UsageTB2", Orsa::Value("txuFloat2"));
  node.SetParameterValue("CustomTB2", Floats(curves));
  node.SetParameterValue("UsageTB3", Orsa::Value("txuColor"));
  node.SetParameterValue("CustomTB3", Floats(colours));
}

// Compares with golden/<name>.png beside this file; TARNWICK_UPDATE_GOLDEN=1 writes it instead.
// Empty when it passes.
std::string CompareWithGolden(const std::vector<uint8_t>& bgra, int width, int height, const std::string& name,
                              int tolerance, int maxBadPixels) {
  const Graphics::Image image = Graphics::Image::FromPixels(width, height, bgra.data(), static_cast<size_t>(width) * 4);
  return TestSupport::CompareWithGoldenFile(image, std::string(TARNWICK_NODES_GOLDEN_DIR) + "/" + name + ".png",
                                            tolerance, maxBadPixels);
}

class TextLayerPixelTest : public NodesFixture {
 protected:
  // The text node feeds input 0 of the target node, and the target node is what the scene renders.
  // Instance and output share one size, so the bytes read back have the size of the golden
  // picture.
  void Build(int width, int height) {
    MakeInstance(width, height, Format(Orsa::pfBGRA32, width, height));
    text = Node("TextLayerNode", "text");
    auto target = Node("TargetNode", "out");
    scene->ConnectNodes(text, target, 0);
    scene->SetTargetNode(target);
    SetOutput(Format(Orsa::pfBGRA32, width, height));
  }
  std::shared_ptr<Orsa::INode> text;
};

TEST_F(TextLayerPixelTest, TheGlyphFixtureMatchesItsPicturesWithAndWithoutSupersampling) {
  // One case on each side of the supersampling limit. A colour difference of up to 3 is accepted,
  // and up to one pixel in 2000 may exceed it: 172 pixels at 720x480 and 294 at 1024x576.
  struct Case {
    int width, height;
    const char* golden;
    bool supersampled;
  } cases[] = {{720, 480, "text-720x480-supersampled", true}, {1024, 576, "text-1024x576", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Build(c.width, c.height);
    SetGlyph(*text);
    const auto bytes = RenderAndRead();
    // Has to stop the test on failure, since the comparison reads width * height * 4 bytes from a
    // bare pointer and a shorter buffer would be overrun.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(c.width) * c.height * 4);
    EXPECT_EQ(dynamic_cast<TextLayerNode&>(*text).IsSupersampled(), c.supersampled);
    EXPECT_EQ(CompareWithGolden(bytes, c.width, c.height, c.golden, 3, c.width * c.height / 2000), "");
    EXPECT_EQ(instance->GetInUseCount(Orsa::brGpuTexture), 0);
    // Each case builds a new instance, so the old one is taken down first. The framework calls
    // TearDown again after the test body, so it has to bear a second call.
    TearDown();
  }
}

TEST_F(TextLayerPixelTest, WithoutCurveCoordinatesTheOutputStaysTransparent) {
  Build(320, 180);
  SetGlyph(*text);
  // Empties slot 2 only. Positions, indices and colours stay set, which shows that the curve
  // coordinates alone decide whether the node draws.
  text->SetParameterValue("CustomTB2", Orsa::Value(static_cast<const uint8_t*>(nullptr), 0));
  const auto bytes = RenderAndRead();
  // Without this an empty readback would pass, because the loop below would check nothing.
  ASSERT_FALSE(bytes.empty());
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST(TextLayerNodeTest, SmallOutputsAreDrawnAtTwiceTheirSize) {
  // The larger side decides: 1023x1023 is still doubled, but 640x1024 is not, although its width
  // is well below 1024.
  struct Case {
    uint32_t width, height;
    bool supersampled;
    uint32_t drawnWidth, drawnHeight;
  } cases[] = {{720, 480, true, 1440, 960},    {1023, 1023, true, 2046, 2046}, {1024, 576, false, 1024, 576},
               {640, 1024, false, 640, 1024}, {1920, 1080, false, 1920, 1080}};
  for (const Case& c : cases) {
    Orsa::ImageSettings output = Format(Orsa::pfBGRA32, static_cast<int32_t>(c.width), static_cast<int32_t>(c.height));
    // Starts as the opposite of the expected answer, so the check fails if DrawingSettings leaves
    // the flag untouched.
    bool supersampled = !c.supersampled;
    const Orsa::ImageSettings drawn = TextLayerNode::DrawingSettings(output, supersampled);
    EXPECT_EQ(supersampled, c.supersampled) << c.width << "x" << c.height;
    EXPECT_EQ(drawn.width, c.drawnWidth);
    EXPECT_EQ(drawn.height, c.drawnHeight);
    // The row size has to follow the new width: 720 doubles to 1440 pixels, which is 5760 bytes
    // per row.
    EXPECT_EQ(drawn.bytesPerRow, static_cast<int32_t>(c.drawnWidth * 4));
  }
}

// The same node driven on the recording renderer.
class TextLayerTest : public NodesFixture {
 protected:
  // The real 160x90 instance serves to create the node. Rendering goes straight to the node with
  // the fakes, so the 720x480 fake output is the size that counts, and it is small enough to be
  // supersampled.
  void SetUp() override {
    MakeInstance(160, 90, Format(Orsa::pfBGRA32, 160, 90));
    node = Node("TextLayerNode", "text");
    fake = std::make_shared<FakeInstance>();
    recorder = std::make_shared<RecordingRender>();
    dynamic_cast<TextLayerNode&>(*node).SetOutputResource(MakeFakeTexture("out", 720, 480));
  }
  bool RenderOnFakes() { return dynamic_cast<TextLayerNode&>(*node).Render(fake, scene, sample, recorder); }
  std::shared_ptr<Orsa::INode> node;
  std::shared_ptr<FakeInstance> fake;
  std::shared_ptr<RecordingRender> recorder;
};

// The output is still cleared, so it doesn't keep an older picture, and Render reports success
// because having no text is not an error.
TEST_F(TextLayerTest, NothingIsBorrowedOrDrawnWithoutCurveCoordinates) {
  ASSERT_TRUE(RenderOnFakes());
  EXPECT_EQ(recorder->log, std::vector<std::string>({"target out", "clear"}));
  EXPECT_EQ(fake->borrowed, 0);
}

TEST_F(TextLayerTest, ItDrawsSupersampledThenFiltersIntoTheOutputEvenWithoutBlur) {
  SetGlyph(*node);
  ASSERT_TRUE(RenderOnFakes());
  EXPECT_EQ(fake->lastPoolSettings.width, 1440u);
  EXPECT_EQ(fake->lastPoolSettings.height, 960u);
  // The text is drawn into pool#1, filtered in one direction into pool#2 and in the other into the
  // output. The filter passes can't be skipped at zero blur, since they also bring 1440x960 down
  // to 720x480.
  EXPECT_EQ(recorder->Lines("target"), std::vector<std::string>({"target pool#1", "target pool#2", "target out"}));
  EXPECT_EQ(fake->returned, 2);
  node->SetParameterValue("Size", Orsa::Value(int32_t{2}));
  // Drops the quads of the first render, which would otherwise be added to the count below.
  recorder->log.clear();
  ASSERT_TRUE(RenderOnFakes());
  EXPECT_EQ(recorder->Lines("quad").size(), 4u);  // size and blur, two directions each
}

TEST_F(TextLayerTest, IntermediatesGoBackWhenAnExceptionPassesAndARefusalClearsTheOutput) {
  SetGlyph(*node);
  // Matches DrawIndexed but not the full-screen "quad" lines, so the failure comes while the
  // glyphs are drawn, after both intermediates were borrowed. They must go back while the
  // exception unwinds.
  recorder->failAt = "draw";
  EXPECT_THROW(RenderOnFakes(), Orsa::OrsaException);
  EXPECT_EQ(fake->borrowed, 2);
  EXPECT_EQ(fake->returned, 2);

  recorder->failAt.clear();
  recorder->log.clear();
  // A refused intermediate is not a failed render: the node returns true and skips the glyph draw.
  // The only target it sets is the output.
  fake->refusePool = true;
  ASSERT_TRUE(RenderOnFakes());
  EXPECT_EQ(recorder->Lines("target"), std::vector<std::string>({"target out"}));
  EXPECT_TRUE(recorder->Lines("draw").empty());
}

TEST_F(TextLayerTest, UndeclaredParametersAreDropped) {
  // The set reports success although nothing is stored, so the return value doesn't tell a caller
  // whether the name exists. Reading it back as vtNone does.
  EXPECT_TRUE(node->SetParameterValue("Glow", Orsa::Value(1.0)));
  EXPECT_EQ(node->GetParameterValue("Glow").type, Orsa::vtNone);
  EXPECT_EQ(node->GetParameterType("UsageTB2"), Orsa::vtString);
  EXPECT_EQ(node->GetParameterType("CustomTB2"), Orsa::vtData);
}

}  // namespace
}  // namespace OrsaTest
