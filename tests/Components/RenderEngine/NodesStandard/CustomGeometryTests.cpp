// The custom geometry node: its buffer life cycle and uniforms on a recording renderer, its pooled
// intermediates when a draw fails or the pool refuses, and its size and blur passes in pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Components/RenderEngine/NodesStandard/CustomGeometryNode.h"
#include "tests/Components/RenderEngine/NodesStandard/NodesFixture.h"
#include "tests/Components/RenderEngine/NodesStandard/RecordingRender.h"

namespace OrsaTest {
namespace {

using OrsaNodesStandard::CustomGeometryNode;
using Lines = std::vector<std::string>;

// A count of zero gives a data value without content, which the tests use to take a buffer's data
// away again. The fill byte only makes successive contents differ.
Orsa::Value Bytes(size_t count, uint8_t fill) {
  std::vector<uint8_t> bytes(count, fill);
  return Orsa::Value(bytes.data(), static_cast<uint32_t>(count));
}

// Packs the floats as raw bytes, four each in the machine's own order. It builds vertex data and
// also the expected form of a parsed float list.
Orsa::Value Floats(const std::vector<float>& floats) {
  return Orsa::Value(reinterpret_cast<const uint8_t*>(floats.data()), static_cast<uint32_t>(floats.size() * 4));
}

Orsa::Value Indices(const std::vector<uint16_t>& indices) {
  return Orsa::Value(reinterpret_cast<const uint8_t*>(indices.data()), static_cast<uint32_t>(indices.size() * 2));
}

// A rectangle in the node's unit square (which fills the view), as two triangles.
void SetRectangle(Orsa::INode& node, float left, float bottom, float right, float top) {
  // Four corners with z = 0, counter-clockwise from the lower left, twelve bytes each. The two
  // triangles below share the diagonal from corner 0 to corner 2.
  node.SetParameterValue("CustomVB", Floats({left, bottom, 0, right, bottom, 0, right, top, 0, left, top, 0}));
  node.SetParameterValue("CustomIB", Indices({0, 1, 2, 0, 2, 3}));
}

// Drives the real node against a fake instance and a renderer that writes its calls into a log, so
// order and number of calls can be compared as text. The log grows through the whole test and is
// not cleared between renders.
class CustomGeometryTest : public NodesFixture {
 protected:
  void SetUp() override {
    MakeInstance(160, 90, Format(Orsa::pfBGRA32, 160, 90));
    node = Node("CustomGeometryNode", "mesh");
    mesh = dynamic_cast<CustomGeometryNode*>(node.get());
    fake = std::make_shared<FakeInstance>();
    recorder = std::make_shared<RecordingRender>();
    outputTexture = MakeFakeTexture("out", 160, 90);
    mesh->SetOutputResource(outputTexture);
  }
  // Runs one slot through the node's own parameters and returns the usage code of that slot.
  int32_t Update(int32_t slot) { return mesh->UpdateCustomBuffer(*fake, *recorder, slot); }
  // Shared buffers show their resource name and buffers made by the node show "buffer#n", so the
  // label tells which kind a slot holds.
  std::string SlotLabel(int32_t slot) const { return LabelOf(mesh->Buffers().Get(slot)); }
  bool RenderOnFakes() { return mesh->Render(fake, scene, sample, recorder); }

  std::shared_ptr<Orsa::INode> node;
  CustomGeometryNode* mesh = nullptr;
  std::shared_ptr<FakeInstance> fake;
  std::shared_ptr<RecordingRender> recorder;
  std::shared_ptr<FakeTexture> outputTexture;
};

// Walks one slot through its states in order: shared quad, created, unchanged, updated, remade,
// back to the quad, created again. Each step depends on the buffer the step before left behind.
TEST_F(CustomGeometryTest, BuffersAreMadeUploadedRemadeAndFallBackWithoutTouchingTheSharedDefaults) {
  using OrsaNodesStandard::cbVertices;
  Update(cbVertices);
  EXPECT_EQ(SlotLabel(cbVertices), "nrFullScreenVB");  // no data: the instance's quad

  node->SetParameterValue("CustomVB", Bytes(36, 1));
  Update(cbVertices);
  // A vertex is three floats or 12 bytes, so 36 bytes are three vertices.
  EXPECT_EQ(recorder->Lines(), Lines({"create buffer#1 kind=1 count=3"}));
  Update(cbVertices);  // not set again: not uploaded again
  EXPECT_EQ(recorder->log.size(), 1u);

  // The size is the same as before, so the existing buffer is rewritten in place.
  node->SetParameterValue("CustomVB", Bytes(36, 2));
  Update(cbVertices);
  EXPECT_EQ(recorder->log.back(), "update buffer#1");

  // 48 bytes are four vertices. A different count cannot reuse the buffer, so the old one is
  // released before the new one is created.
  node->SetParameterValue("CustomVB", Bytes(48, 3));
  Update(cbVertices);
  EXPECT_EQ(Lines(recorder->log.end() - 2, recorder->log.end()),
            Lines({"release buffer#1", "create buffer#2 kind=1 count=4"}));

  // Empty data releases the node's own buffer and puts the shared quad back into the slot.
  node->SetParameterValue("CustomVB", Bytes(0, 0));
  Update(cbVertices);
  EXPECT_EQ(SlotLabel(cbVertices), "nrFullScreenVB");
  EXPECT_EQ(recorder->log.back(), "release buffer#2");

  // Four vertices again: as many as the shared quad has, but never written into it.
  node->SetParameterValue("CustomVB", Bytes(48, 4));
  Update(cbVertices);
  EXPECT_EQ(recorder->log.back(), "create buffer#3 kind=1 count=4");
  EXPECT_EQ(SlotLabel(cbVertices), "buffer#3");
  EXPECT_TRUE(recorder->Lines("update nrFullScreen").empty());
  EXPECT_TRUE(recorder->Lines("release nrFullScreen").empty());
  // The quad belongs to the instance, so releasing the node's buffers must leave it ready for use.
  EXPECT_EQ(dynamic_cast<FakeBuffer&>(*fake->named["nrFullScreenVB"]).state, OrsaRender::rsReady);
}

// Unlike the vertices, this coordinate set has no shared buffer to fall back to. Emptying the data
// returns usage 0, so the set is no longer announced, but buffer#1 stays in its slot and nothing
// is released.
TEST_F(CustomGeometryTest, EmptyDataKeepsTheLastCoordinatesOfTheUpperSets) {
  using OrsaNodesStandard::cbCoordinates0;
  node->SetParameterValue("UsageTB3", Orsa::Value("txuColor"));
  node->SetParameterValue("CustomTB3", Bytes(64, 1));
  EXPECT_EQ(Update(cbCoordinates0 + 3), Orsa::txuColor);
  node->SetParameterValue("CustomTB3", Bytes(0, 0));
  EXPECT_EQ(Update(cbCoordinates0 + 3), 0);
  EXPECT_EQ(SlotLabel(cbCoordinates0 + 3), "buffer#1");
  EXPECT_TRUE(recorder->Lines("release").empty());
}

TEST_F(CustomGeometryTest, UsageTextsGiveCodesFormatsAndCounts) {
  // A count of 0 in the table means that no buffer is made. Otherwise it is the byte count divided
  // by the element size, rounded down: 17 bytes of txuFloat2 at 8 bytes each give 2, and 36 bytes
  // of txuColor at 16 give 2.
  struct Case {
    int32_t set;
    const char* usage;
    uint32_t bytes;
    bool connected;
    int32_t code;
    OrsaRender::ElementFormat format;
    uint32_t count;
  } cases[] = {
      {0, "txuAuto", 32, true, Orsa::txuSampleFil, OrsaRender::efFloat2, 4},
      {0, "txuAuto", 32, false, Orsa::txuCoord, OrsaRender::efFloat2, 4},
      {1, "txuAuto", 32, true, Orsa::txuSampleShape, OrsaRender::efFloat2, 4},
      {1, "txuAuto", 32, false, Orsa::txuCoord, OrsaRender::efFloat2, 4},
      {2, "txuAuto", 32, true, 0, OrsaRender::efFloat3, 0},
      {2, "txuSample", 24, false, Orsa::txuSample, OrsaRender::efFloat2, 3},
      {3, "txuColor", 36, false, Orsa::txuColor, OrsaRender::efFloat4, 2},
      {4, "txuFloat1", 12, false, Orsa::txuFloat1, OrsaRender::efFloat1, 3},
      {4, "txuFloat2", 17, false, Orsa::txuFloat2, OrsaRender::efFloat2, 2},
      {4, "txuFloat3", 24, false, Orsa::txuFloat3, OrsaRender::efFloat3, 2},
      {4, "txuFloat4", 32, false, Orsa::txuFloat4, OrsaRender::efFloat4, 2},
      {3, "txuNone", 32, false, 0, OrsaRender::efFloat3, 0},
      {3, "sideways", 32, false, 0, OrsaRender::efFloat3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.set) + " " + c.usage + " " + std::to_string(c.bytes));
    // New buffers for each case, so no layout from the case before can remain in the slot.
    OrsaNodesStandard::CustomBuffers buffers;
    const int32_t slot = OrsaNodesStandard::cbCoordinates0 + c.set;
    // Update takes data only for a slot that is marked. Here no node parameter is set that would
    // do it, so the test marks the slot by hand.
    buffers.MarkChanged(slot);
    EXPECT_EQ(buffers.Update(*fake, *recorder, slot, Bytes(c.bytes, 0), c.usage, c.connected), c.code);
    if (c.count == 0) {
      EXPECT_EQ(buffers.Get(slot), nullptr);  // no layout: nothing that could be bound as positions
      continue;
    }
    OrsaRender::BufferSettings settings;
    ASSERT_NE(buffers.Get(slot), nullptr);
    buffers.Get(slot)->GetSettings(settings);
    // A coordinate buffer has this kind whatever its usage; only the element format and count
    // depend on the usage text.
    EXPECT_EQ(settings.bufferKind, OrsaRender::bkTexCoord);
    EXPECT_EQ(settings.elementFormat, c.format);
    EXPECT_EQ(settings.elementCount, c.count);
  }
}

// Names the node does not declare are accepted and passed to the program when rendering. A vector
// goes as it is, a "#{" text goes as its floats, and a text without a list reaches neither value
// nor error.
TEST_F(CustomGeometryTest, UndeclaredParametersBecomeUniformsOfBothStages) {
  EXPECT_TRUE(node->SetParameterValue("Glow", Orsa::Value(0.1f, 0.2f, 0.3f, 0.4f)));
  EXPECT_TRUE(node->SetParameterValue("Weights", Orsa::Value("#{1,0.5,0.25}")));
  EXPECT_TRUE(node->SetParameterValue("Plain", Orsa::Value("1,0.5,0.25")));
  EXPECT_EQ(node->GetParameterValue("Weights"), Orsa::Value("#{1,0.5,0.25}"));
  // The text can be read back unchanged, but the type of an undeclared parameter is reported as
  // none, even though it has a value.
  EXPECT_EQ(node->GetParameterType("Weights"), Orsa::vtNone);
  EXPECT_EQ(node->GetParameterValue("Unknown").type, Orsa::vtNone);

  ASSERT_TRUE(RenderOnFakes());
  ASSERT_EQ(recorder->programs.size(), 1u);
  const FakeShader& program = *recorder->programs[0];
  EXPECT_EQ(program.vertex.at("Glow"), Orsa::Value(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(program.pixel.at("Glow"), Orsa::Value(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(program.pixel.at("Weights"), Floats({1.0f, 0.5f, 0.25f}));
  EXPECT_EQ(program.vertex.at("Weights"), Floats({1.0f, 0.5f, 0.25f}));
  EXPECT_EQ(program.pixel.count("Plain"), 0u);
  // The program is kept in the instance under a name made from the hash of both shader texts, so
  // the name follows from the texts and not from the node.
  EXPECT_NE(fake->named.count("nrCustom" + Orsa::GetHashName(program.record.vertexText + program.record.pixelText)),
            0u);
}

TEST_F(CustomGeometryTest, FloatListsAreReadBoundedToTheText) {
  // Here "#{" opens a list even when nothing follows, and an entry that is no number counts as 0.
  // So "#{}" gives one zero, where the filter node's own reader reports no list. Spaces around a
  // number and exponents are accepted: "-1e2" is -100.
  struct Case {
    const char* text;
    bool list;
    std::vector<float> floats;
  } cases[] = {
      {"#{1,0.5,0.25}", true, {1.0f, 0.5f, 0.25f}},
      {"x#{2,3}", true, {2.0f, 3.0f}},
      {"#{ 4 , abc,-1e2}", true, {4.0f, 0.0f, -100.0f}},
      {"#{}", true, {0.0f}},
      {"#{", true, {0.0f}},
      {"no list here", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Orsa::Value out;
    EXPECT_EQ(OrsaNodesStandard::ParseFloatList(c.text, out), c.list);
    if (c.list) {
      EXPECT_EQ(out, Floats(c.floats));
    }
  }
}

// With neither Size nor Blur set there is nothing to process afterwards, so no texture is borrowed
// from the pool and the output is the only target.
TEST_F(CustomGeometryTest, WithoutPassesTheMeshIsDrawnStraightIntoTheClearedOutput) {
  ASSERT_TRUE(RenderOnFakes());
  EXPECT_EQ(recorder->Lines("target"), Lines({"target out"}));
  EXPECT_EQ(recorder->Lines("draw").size(), 1u);
  EXPECT_EQ(fake->borrowed, 0);
}

TEST_F(CustomGeometryTest, IntermediatesGoBackToThePoolWhenAnExceptionPasses) {
  node->SetParameterValue("Size", Orsa::Value(int32_t{2}));
  node->SetParameterValue("Blur", Orsa::Value(int32_t{1}));
  // Fails once while the mesh is drawn and once in a later full-screen pass. In both cases the
  // intermediates must be back in the pool by the time the exception reaches the caller.
  for (const char* failing : {"draw", "quad"}) {
    SCOPED_TRACE(failing);
    recorder->failAt = failing;
    EXPECT_THROW(RenderOnFakes(), Orsa::OrsaException);
    EXPECT_EQ(fake->returned, fake->borrowed);
  }
  // Size and Blur together borrow two textures per render: two failed renders make 4, and the
  // complete one below makes 6.
  EXPECT_EQ(fake->borrowed, 4);
  // An empty failAt lets the recorder run through, which shows that the node still renders after
  // the two exceptions.
  recorder->failAt.clear();
  ASSERT_TRUE(RenderOnFakes());
  EXPECT_EQ(fake->borrowed, 6);
  EXPECT_EQ(fake->returned, 6);
}

// When the pool gives nothing, Render still returns true. The comparison covers the whole log, so
// the output is cleared and left empty, without falling back to an unblurred mesh.
TEST_F(CustomGeometryTest, ARefusedIntermediateClearsTheOutputAndDrawsNothing) {
  node->SetParameterValue("Blur", Orsa::Value(int32_t{3}));
  fake->refusePool = true;
  ASSERT_TRUE(RenderOnFakes());
  EXPECT_EQ(recorder->log, Lines({"target out", "clear"}));
}

TEST_F(CustomGeometryTest, IndicesPastTheVerticesAreNotDrawn) {
  node->SetParameterValue("CustomVB", Bytes(36, 0));
  // Three vertices allow the indices 0 to 2, so 3 is the first one out of range. The draw is left
  // out, but the render still counts as successful.
  node->SetParameterValue("CustomIB", Indices({0, 1, 3}));
  ASSERT_TRUE(RenderOnFakes());
  EXPECT_TRUE(recorder->Lines("draw").empty());
  node->SetParameterValue("CustomIB", Indices({0, 1, 2}));
  ASSERT_TRUE(RenderOnFakes());
  EXPECT_EQ(recorder->Lines("draw").size(), 1u);
}

// Pixels: a white rectangle in a 480 x 480 frame, read back through the target node.
class CustomGeometryPixelTest : public NodesFixture {
 protected:
  // With 480 pixels the rectangle's edges fall on whole columns: (-0.25 + 0.5) * 480 = 120, and
  // (0.25 + 0.5) * 480 = 360 is the first column outside.
  static constexpr int kSide = 480;
  void SetUp() override {
    MakeInstance(kSide, kSide, Format(Orsa::pfBGRA32, kSide, kSide));
    mesh = Node("CustomGeometryNode", "mesh");
    auto target = Node("TargetNode", "out");
    scene->ConnectNodes(mesh, target, 0);
    scene->SetTargetNode(target);
    SetOutput(Format(Orsa::pfBGRA32, kSide, kSide));
    // Columns and rows 120 to 359.
    SetRectangle(*mesh, -0.25f, -0.25f, 0.25f, 0.25f);
  }
  // Expects tightly packed rows of four bytes and does not check x, y or the size, so callers make
  // sure first that the frame is not empty.
  Pixel At(const std::vector<uint8_t>& bytes, int x, int y) const {
    Pixel p;
    std::memcpy(&p, bytes.data() + (static_cast<size_t>(y) * kSide + x) * 4, 4);
    return p;
  }
  // The first and last column of the middle row whose alpha is above half.
  std::pair<int, int> Extent(const std::vector<uint8_t>& bytes) const {
    // Both stay -1 when no pixel of the row is covered, which cannot be mistaken for a column.
    int first = -1, last = -1;
    for (int x = 0; x < kSide; ++x) {
      if (At(bytes, x, kSide / 2).a > 127) {
        if (first < 0) first = x;
        last = x;
      }
    }
    return {first, last};
  }
  // The same search down the middle column, so that the vertical pass is checked as well as the
  // horizontal one.
  std::pair<int, int> ExtentDown(const std::vector<uint8_t>& bytes) const {
    int first = -1, last = -1;
    for (int y = 0; y < kSide; ++y) {
      if (At(bytes, kSide / 2, y).a > 127) {
        if (first < 0) first = y;
        last = y;
      }
    }
    return {first, last};
  }
  std::shared_ptr<Orsa::INode> mesh;
};

TEST_F(CustomGeometryPixelTest, APositiveSizeGrowsTheShapeAndANegativeOneShrinksIt) {
  struct Case {
    int32_t size;
    int first, last;
  } cases[] = {{0, 120, 359}, {1, 119, 360}, {3, 117, 362}, {-3, 122, 357}};
  // One mesh goes through all sizes, so each change must take effect on the next frame. Size 3
  // moves the edges out from 120 and 359 to 117 and 362; size -3 moves them in to 122 and 357.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    mesh->SetParameterValue("Size", Orsa::Value(c.size));
    const auto bytes = RenderAndRead();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(Extent(bytes), std::make_pair(c.first, c.last));
    EXPECT_EQ(ExtentDown(bytes), std::make_pair(c.first, c.last));
    const Pixel centre = At(bytes, kSide / 2, kSide / 2);
    EXPECT_EQ(centre.a, 255);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(At(bytes, 10, 10).a, 0);
  }
  // The intermediates of the passes must all have been given back once the frames are done.
  EXPECT_EQ(instance->GetInUseCount(Orsa::brGpuTexture), 0);
}

TEST_F(CustomGeometryPixelTest, AnOpaqueAreaStaysSharpUnderTheBlurWhileItsEdgesSoften) {
  mesh->SetParameterValue("Blur", Orsa::Value(int32_t{2}));
  const auto bytes = RenderAndRead();
  ASSERT_FALSE(bytes.empty());
  // Five taps across the edge at column 120: one fifth more coverage per column.
  const int ramp[] = {0, 51, 102, 153, 204, 255};
  // Column 117 averages columns 115 to 119 and sees nothing of the shape. Column 118 reaches 120
  // and gets 255 / 5 = 51, and at 122 all five taps lie inside.
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(At(bytes, 117 + i, kSide / 2).a, ramp[i], 1) << 117 + i;
    EXPECT_NEAR(At(bytes, kSide / 2, 117 + i).a, ramp[i], 1) << 117 + i;
  }
  // At 123 and 356 the taps cover 121 to 125 and 354 to 358, all inside the rectangle, so the blur
  // must not take anything from full coverage.
  for (int x : {123, 240, 356}) {
    const Pixel inside = At(bytes, x, kSide / 2);
    EXPECT_EQ(inside.a, 255) << x;
    EXPECT_EQ(inside.g, 255) << x;
  }
  // Four columns soften at each edge: 358 still has four of five taps inside, 361 only one, and
  // 362 none.
  for (int x : {118, 119, 120, 121, 358, 359, 360, 361}) {
    const Pixel edge = At(bytes, x, kSide / 2);
    EXPECT_GT(edge.a, 0) << x;
    EXPECT_LT(edge.a, 255) << x;
  }
  EXPECT_EQ(At(bytes, 117, kSide / 2).a, 0);
  EXPECT_EQ(At(bytes, 362, kSide / 2).a, 0);
  // Premultiplied: an edge pixel's colour never exceeds its alpha.
  const Pixel edge = At(bytes, 119, kSide / 2);
  // The shape is white, so its premultiplied red equals its alpha; the one allows for rounding.
  EXPECT_LE(edge.r, edge.a + 1);
  EXPECT_EQ(instance->GetInUseCount(Orsa::brGpuTexture), 0);
}

TEST_F(CustomGeometryPixelTest, SizeAndBlurTogetherGrowThenSoften) {
  mesh->SetParameterValue("Size", Orsa::Value(int32_t{2}));
  mesh->SetParameterValue("Blur", Orsa::Value(int32_t{1}));
  const auto bytes = RenderAndRead();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(At(bytes, 240, kSide / 2).a, 255);
  // Growing by two moves the first column from 120 to 118. A blur of one then reaches one column
  // further, so 117 is partly covered and 116 stays empty. Either pass alone would give other
  // numbers here.
  EXPECT_GT(At(bytes, 117, kSide / 2).a, 0);  // grown by two, then blurred by one
  EXPECT_LT(At(bytes, 117, kSide / 2).a, 255);
  EXPECT_EQ(At(bytes, 116, kSide / 2).a, 0);
}

}  // namespace
}  // namespace OrsaTest
