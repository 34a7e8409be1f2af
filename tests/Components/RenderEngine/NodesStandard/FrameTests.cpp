// Frames through the standard nodes at 1280 x 720: input, plane and target against the input image
// and CPU references for placement, tint and a directional light; uploads, textures and draws
// counted across frames; shared producers, invisible branches and failing nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Components/RenderEngine/GeometryNode.h"
#include "Components/RenderEngine/Matrix.h"
#include "tests/Components/RenderEngine/NodesStandard/NodesFixture.h"
#include "tests/Host/GL/GLRecorder.h"

namespace OrsaTest {
namespace {

// Input, output and view share this size, so an unscaled plane puts one input pixel on one output
// pixel and the tests can compare the two images byte index by byte index.
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

// Opaque BGRA, top row first: red grows to the right, green downwards, blue is fixed, so a flip
// or a channel swap shows.
std::vector<uint8_t> Gradient() {
  std::vector<uint8_t> bytes(static_cast<size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &bytes[(static_cast<size_t>(y) * kWidth + x) * 4];
      p[0] = 40;
      // Multiplying before dividing keeps the integer division from giving zero, and dividing by
      // the size less one lets the last row reach 255. Row 360 gives 360 * 255 / 719 = 127.
      p[1] = static_cast<uint8_t>(y * 255 / (kHeight - 1));
      p[2] = static_cast<uint8_t>(x * 255 / (kWidth - 1));
      p[3] = 255;
    }
  }
  return bytes;
}

// Copies the pixel's four bytes as they lie in memory, so the member order b, g, r, a has to match
// the buffer's BGRA order.
std::vector<uint8_t> Solid(Pixel pixel) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kWidth) * kHeight * 4);
  for (size_t i = 0; i < bytes.size(); i += 4) std::memcpy(&bytes[i], &pixel, 4);
  return bytes;
}

// There is no bounds check: x must be below kWidth, y below kHeight, and the buffer must hold a
// whole frame. Row 0 is the top row, as in Gradient.
Pixel At(const std::vector<uint8_t>& bytes, int x, int y) {
  Pixel p;
  std::memcpy(&p, &bytes[(static_cast<size_t>(y) * kWidth + x) * 4], 4);
  return p;
}

// Compares every 13th pixel in both directions, each channel within tolerance.
void ExpectImage(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected, int tolerance) {
  // The loops index both buffers by the fixed frame size, so a wrong size has to stop here. The
  // assertion leaves this helper only; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  int failures = 0;
  // Steps of 13 give 56 rows by 99 columns, 5544 pixels a call, instead of all 921600. A fault
  // confined to pixels between the samples does not show.
  for (int y = 0; y < kHeight; y += 13) {
    for (int x = 0; x < kWidth; x += 13) {
      for (int c = 0; c < 4; ++c) {
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4 + c;
        // Both bytes are promoted to int, so 3 - 5 is -2 and not 254. The counter stands after the
        // tolerance test: it advances for bad channels alone, and goes on counting after the first
        // five have been printed.
        if (std::abs(actual[i] - expected[i]) > tolerance && failures++ < 5) {
          // The int casts are needed because a uint8_t streams as a character.
          ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << int(actual[i]) << " vs "
                        << int(expected[i]);
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// Rounds to the nearest value and clamps to a byte: 40 * 0.2 gives 8, and a product of 271.5 gives
// 255 instead of wrapping. The bounds are long because std::clamp needs one type for all its
// arguments and lround returns long.
uint8_t Scale(uint8_t value, double factor) {
  return static_cast<uint8_t>(std::clamp(std::lround(value * factor), 0L, 255L));
}

// Base for tests on the graph in -> plane -> out. A test gives "in" its pixels, changes parameters
// through Set and then renders; the nodes are looked up by name, so the names have to stay as they
// are.
class FrameTest : public NodesFixture {
 protected:
  void SetUp() override {
    MakeInstance(kWidth, kHeight, Format(Orsa::pfBGRA32, kWidth, kHeight));
    BuildInputPlaneTarget();
    SetOutput(Format(Orsa::pfBGRA32, kWidth, kHeight));
  }
  // The node must exist, as the lookup result is used unchecked. A refused parameter fails the
  // test with its name, but the assertion returns from this helper only and the test body
  // continues.
  void Set(const char* node, const char* name, const Orsa::Value& value) {
    ASSERT_TRUE(scene->GetNode(node)->SetParameterValue(name, value)) << name;
  }
};

TEST_F(FrameTest, InputPlaneTargetRendersTheInputImage) {
  auto pixels = Gradient();
  SetInput("in", Format(Orsa::pfBGRA32, kWidth, kHeight), pixels);
  ExpectImage(RenderAndRead(), pixels, 2);
  // State 1 follows a frame in which no node failed; GraphTest sees 7 after a node has thrown.
  EXPECT_EQ(instance->GetState(), 1);
}

TEST_F(FrameTest, ASecondFrameWithTheSameInputUploadsNothingAndMakesNoTexture) {
  auto pixels = Gradient();
  SetInput("in", Format(Orsa::pfBGRA32, kWidth, kHeight), pixels);
  RenderAndRead();
  EXPECT_EQ(instance->GetUploadCount(), 1);
  // The baselines are taken after the first frame, because that frame may create whatever it
  // needs. From then on an unchanged input must add nothing.
  const int64_t textures = instance->GetCreatedTextureCount();
  const int32_t inputsInUse = instance->GetInUseCount(Orsa::brGpuInput);
  const int32_t texturesInUse = instance->GetInUseCount(Orsa::brGpuTexture);
  const auto second = RenderAndRead();
  EXPECT_EQ(instance->GetUploadCount(), 1);
  EXPECT_EQ(instance->GetCreatedTextureCount(), textures);
  // The in-use counts catch a different fault from the created count: a frame that takes a pooled
  // texture and does not give it back raises them even if nothing new is made.
  EXPECT_EQ(instance->GetInUseCount(Orsa::brGpuInput), inputsInUse);
  EXPECT_EQ(instance->GetInUseCount(Orsa::brGpuTexture), texturesInUse);
  ExpectImage(second, pixels, 2);

  // New pixels under a new content id are uploaded again, into the same texture.
  auto other = Solid({10, 20, 30, 255});
  output.reset();
  sample->GetInputBuffer("in")->SetAppBuffer(other.data(), false);
  SetOutput(Format(Orsa::pfBGRA32, kWidth, kHeight));
  ExpectImage(RenderAndRead(), other, 1);
  // One upload for the gradient and one for the solid image; the repeated frame between them added
  // none.
  EXPECT_EQ(instance->GetUploadCount(), 2);
}

TEST_F(FrameTest, APlaneIsPlacedByItsGeometry) {
  auto pixels = Solid({200, 100, 50, 255});
  SetInput("in", Format(Orsa::pfBGRA32, kWidth, kHeight), pixels);
  // At half size the plane is 640 x 360 and centred it would span columns 320 to 960. PositionX
  // 0.5 moves it by half its own width, 320 pixels, so it covers columns 640 to 1280 and rows 180
  // to 540.
  Set("plane", "Width", Orsa::Value(0.5));
  Set("plane", "Height", Orsa::Value(0.5));
  Set("plane", "PositionX", Orsa::Value(0.5));  // in node widths: a quarter of the view
  const auto frame = RenderAndRead();
  // Most probes sit 8 pixels inside or outside an edge: 648,188 is just within the upper left
  // corner and 632,360 just left of the plane. A placement error of more than 8 pixels therefore
  // shows, while edge filtering does not disturb the result.
  struct Case {
    int x, y;
    bool covered;
  } cases[] = {{kWidth * 3 / 4, kHeight / 2, true}, {kWidth / 2 + 8, kHeight / 4 + 8, true},
               {kWidth - 8, kHeight * 3 / 4 - 8, true}, {kWidth / 4, kHeight / 2, false},
               {kWidth / 2 - 8, kHeight / 2, false},    {kWidth * 3 / 4, kHeight / 4 - 8, false},
               {kWidth * 3 / 4, kHeight * 3 / 4 + 8, false}};
  for (const Case& c : cases) {
    const Pixel p = At(frame, c.x, c.y);
    if (c.covered) {
      // Blue 200 and red 50 are far apart, so a swap of the two channels fails here.
      EXPECT_NEAR(p.b, 200, 2) << c.x << "," << c.y;
      EXPECT_NEAR(p.r, 50, 2) << c.x << "," << c.y;
      EXPECT_EQ(p.a, 255) << c.x << "," << c.y;
    } else {
      // Outside the plane the target has to be cleared to transparent black, with no colour left
      // under a zero alpha.
      EXPECT_EQ(p.a, 0) << c.x << "," << c.y;
      EXPECT_EQ(p.b + p.g + p.r, 0) << c.x << "," << c.y;
    }
  }
}

TEST_F(FrameTest, ATintedPlaneMatchesItsCpuReference) {
  auto pixels = Gradient();
  SetInput("in", Format(Orsa::pfBGRA32, kWidth, kHeight), pixels);
  const double tint[3] = {0.5, 1.0, 0.25};
  const double opacity = 0.8;
  Set("plane", "TintRed", Orsa::Value(tint[0]));
  Set("plane", "TintGreen", Orsa::Value(tint[1]));
  Set("plane", "TintBlue", Orsa::Value(tint[2]));
  Set("plane", "Opacity", Orsa::Value(opacity));
  std::vector<uint8_t> expected = pixels;
  for (size_t i = 0; i < expected.size(); i += 4) {
    // The tint is held as red, green, blue while the bytes are BGRA, hence index 2 for byte 0. The
    // colour is scaled by the opacity too, so the result is premultiplied: blue 40 becomes 40 *
    // 0.25 * 0.8 = 8, and alpha 255 becomes 204.
    expected[i + 0] = Scale(pixels[i + 0], tint[2] * opacity);
    expected[i + 1] = Scale(pixels[i + 1], tint[1] * opacity);
    expected[i + 2] = Scale(pixels[i + 2], tint[0] * opacity);
    expected[i + 3] = Scale(pixels[i + 3], opacity);
  }
  ExpectImage(RenderAndRead(), expected, 2);
}

TEST_F(FrameTest, OneDirectionalLightMatchesItsCpuReference) {
  auto pixels = Gradient();
  SetInput("in", Format(Orsa::pfBGRA32, kWidth, kHeight), pixels);
  // The switch on the plane is not enough by itself: light 0 or 1 must be on as well, which the
  // scene parameters below provide.
  Set("plane", "UseLighting", Orsa::Value(int32_t{1}));
  const double rotationY = 60.0;
  const double diffuse[3] = {1.0, 0.5, 0.25};
  // The test sets no ambient parameter, so this figure must agree with what the engine uses when
  // none is given.
  const double ambient = 0.3;
  ASSERT_TRUE(scene->SetParameterValue("lights[0].LightType", Orsa::Value(int32_t{0})));
  ASSERT_TRUE(scene->SetParameterValue("lights[0].RotationY", Orsa::Value(rotationY)));
  ASSERT_TRUE(scene->SetParameterValue("lights[0].DiffuseRed", Orsa::Value(diffuse[0])));
  ASSERT_TRUE(scene->SetParameterValue("lights[0].DiffuseGreen", Orsa::Value(diffuse[1])));
  ASSERT_TRUE(scene->SetParameterValue("lights[0].DiffuseBlue", Orsa::Value(diffuse[2])));

  // The plane faces the eye: N = (0, 0, 1); L = -direction, the direction being (0, 0, -1) turned.
  Orsa::Matrix turn;
  turn.RotateY(rotationY);
  // The third component of L. N has only a z component, so the dot product reduces to this value
  // over the length of L; a 60 degree turn gives 0.5.
  const double lz = turn.m[10];
  const double lightLength = std::sqrt(turn.m[2] * turn.m[2] + turn.m[6] * turn.m[6] + turn.m[10] * turn.m[10]);
  // A light behind the plane would give a negative product; the clamp makes it add nothing instead
  // of darkening the ambient part.
  const double nDotL = std::max(0.0, lz / lightLength);
  // The view-dependent fade takes the specular term away for a surface that faces the eye.
  const double material = 0.21569;
  double factor[3];
  // With nDotL at 0.5 red gets 0.3 * 0.21569 + 0.5 = 0.565, green 0.315 and blue 0.190. The three
  // diffuse values differ so that a swapped channel shows.
  for (int c = 0; c < 3; ++c) factor[c] = ambient * material + diffuse[c] * nDotL;
  // Starting from a copy leaves alpha at the input's 255: lighting must change the colour only.
  std::vector<uint8_t> expected = pixels;
  for (size_t i = 0; i < expected.size(); i += 4) {
    expected[i + 0] = Scale(pixels[i + 0], factor[2]);
    expected[i + 1] = Scale(pixels[i + 1], factor[1]);
    expected[i + 2] = Scale(pixels[i + 2], factor[0]);
  }
  ExpectImage(RenderAndRead(), expected, 3);
  auto* plane = dynamic_cast<Orsa::GeometryNode*>(scene->GetNode("plane").get());
  ASSERT_NE(plane->GetProgram(), nullptr);
}

TEST_F(FrameTest, EveryGeometryNodeRebuildsItsProgramWhenTheSceneLightsChange) {
  // in -> plane -> second -> out: two lit planes.
  auto second = Node("PlaneNode", "second");
  auto target = scene->GetNode("out");
  // The old link goes first, so that input 0 of the target is free for the second plane.
  scene->DisconnectNodes(scene->GetNode("plane"), target, 0);
  scene->ConnectNodes(scene->GetNode("plane"), second, 0);
  scene->ConnectNodes(second, target, 0);
  auto pixels = Gradient();
  SetInput("in", Format(Orsa::pfBGRA32, kWidth, kHeight), pixels);
  // Both planes ask for lighting from the start, yet no light is on, so the first frame still
  // builds the unlit program.
  Set("plane", "UseLighting", Orsa::Value(int32_t{1}));
  Set("second", "UseLighting", Orsa::Value(int32_t{1}));
  auto* first = dynamic_cast<Orsa::GeometryNode*>(scene->GetNode("plane").get());
  auto* other = dynamic_cast<Orsa::GeometryNode*>(second.get());
  RenderAndRead();
  const auto unlit = first->GetProgram();
  ASSERT_NE(unlit, nullptr);
  ASSERT_EQ(other->GetProgram(), unlit);

  // The light is switched on in the scene, not on either node. Each plane has to notice the change
  // for itself: a flag cleared by the first plane to render would leave the second on the old
  // program.
  ASSERT_TRUE(scene->SetParameterValue("lights[0].LightType", Orsa::Value(int32_t{0})));
  RenderAndRead();
  EXPECT_NE(first->GetProgram(), unlit);
  EXPECT_NE(other->GetProgram(), unlit);
  EXPECT_EQ(other->GetProgram(), first->GetProgram());  // the same lit program text, shared

  // Back off: both again.
  ASSERT_TRUE(scene->SetParameterValue("lights[0].LightType", Orsa::Value(int32_t{-1})));
  RenderAndRead();
  // Equality with the first pointer means that the earlier program is found again, not that an
  // equal one is built.
  EXPECT_EQ(first->GetProgram(), unlit);
  EXPECT_EQ(other->GetProgram(), unlit);
}

// Opaque noise: any blur or shift of a texel shows.
std::vector<uint8_t> Noise() {
  std::vector<uint8_t> bytes(static_cast<size_t>(kWidth) * kHeight * 4);
  // A fixed seed gives the same image on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. It also steps for
    // alpha bytes, whose value is then dropped.
    seed = seed * 1664525u + 1013904223u;
    // The top byte is used because the low bits of such a generator repeat after short periods.
    // The first step leaves 87628868, whose top byte is 5.
    bytes[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

TEST_F(FrameTest, AnUnscaledPlaneShowsEveryTexelAsItIs) {
  auto pixels = Noise();
  SetInput("in", Format(Orsa::pfBGRA32, kWidth, kHeight), pixels);
  const auto frame = RenderAndRead();
  ASSERT_EQ(frame.size(), pixels.size());
  size_t differing = 0;
  // Every byte is compared and none may differ. The gradient could not prove this: neighbouring
  // columns differ by at most 1 in red, so a shift by one pixel would pass a tolerance of 2.
  for (size_t i = 0; i < frame.size(); ++i) differing += frame[i] != pixels[i];
  EXPECT_EQ(differing, 0u);
}

TEST_F(FrameTest, OnlyAPlaneThatMinifiesSamplesAnisotropically) {
  auto pixels = Gradient();
  SetInput("in", Format(Orsa::pfBGRA32, kWidth, kHeight), pixels);
  struct Case {
    const char* name;
    double value;
    int anisotropy;  // in effect on the input texture after the frame
  };
  // In sequence on one input texture, which keeps its sampling from frame to frame.
  const Case cases[] = {{"ScaleX", 0.5, 8},    {"ScaleX", 1.0, 1},    {"ScaleX", 1.5, 1},
                        {"FillWidth", 0.5, 8}, {"FillWidth", 2.0, 1}, {"FillWidth", 1.0, 1},
                        {"RotationY", 30.0, 8}, {"RotationY", 0.0, 1}, {"RotationZ", 45.0, 1}};
  // Follows the GL calls: which texture each unit holds and the anisotropy each texture was given
  // (GL starts every texture at 1); the plane's draw is the second of the frame.
  GLRecorder recorder;
  // The recorded arguments are handled as doubles, so they serve as keys as they are; texture
  // names and unit numbers are whole numbers that a double holds exactly. Both maps live outside
  // the loop because GL keeps bindings and texture parameters between frames, and a value set in
  // an earlier case may not be set again.
  std::map<double, int> anisotropy;
  std::map<double, double> bound;
  double unit = GL_TEXTURE0;
  // Parameters carry over as well: ScaleX is still 1.5 in the FillWidth and rotation rows.
  // Reordering the rows changes what they test.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
    Set("plane", c.name, Orsa::Value(c.value));
    recorder.Start();
    RenderAndRead();
    recorder.Stop();
    int draws = 0, atPlane = 0;
    for (const GLCall& call : recorder.Only({"ActiveTexture", "BindTexture", "TexParameteri", "DrawElements"})) {
      if (call.name == std::string("ActiveTexture")) unit = call.args[0];
      if (call.name == std::string("BindTexture")) bound[unit] = call.args[1];
      if (call.name == std::string("TexParameteri") && call.args[1] == GL_TEXTURE_MAX_ANISOTROPY_EXT) {
        // TexParameteri acts on the texture bound to the active unit, so the texture is found
        // through the bindings followed so far.
        anisotropy[bound[unit]] = static_cast<int>(call.args[2]);
      }
      // The counter moves on DrawElements only, and the anisotropy is read at that very call, so
      // settings made for a later draw cannot alter the answer.
      if (call.name == std::string("DrawElements") && ++draws == 2) {
        const auto found = anisotropy.find(bound[GL_TEXTURE0]);
        atPlane = found == anisotropy.end() ? 1 : found->second;
      }
    }
    // Guards the position of the plane's draw: with another draw in the frame, the second one
    // could belong to another node and atPlane would mean nothing.
    EXPECT_EQ(draws, 3);
    EXPECT_EQ(atPlane, c.anisotropy);
  }
}

TEST_F(FrameTest, EqualShaderTextsShareOneProgram) {
  auto pixels = Gradient();
  SetInput("in", Format(Orsa::pfBGRA32, kWidth, kHeight), pixels);
  // Not connected yet, so the first frame renders through "plane" alone and only that node gets a
  // program.
  auto second = Node("PlaneNode", "plane2");
  auto in = scene->GetNode("in");
  // A second plane of the same configuration takes the first one's place in the next sample.
  RenderAndRead();
  auto* first = dynamic_cast<Orsa::GeometryNode*>(scene->GetNode("plane").get());
  // The old plane is cut off on both sides but stays in the scene, so it can still be asked for
  // its program after the second frame.
  scene->DisconnectNodes(scene->GetNode("plane"), scene->GetNode("out"), 0);
  scene->DisconnectNodes(in, scene->GetNode("plane"), 0);
  scene->ConnectNodes(in, second, 0);
  scene->ConnectNodes(second, scene->GetNode("out"), 0);
  ExpectImage(RenderAndRead(), pixels, 2);
  auto* other = dynamic_cast<Orsa::GeometryNode*>(second.get());
  ASSERT_NE(first->GetProgram(), nullptr);
  EXPECT_EQ(first->GetProgram(), other->GetProgram());
}

TEST_F(FrameTest, AnInvisiblePlaneIsNotWalked) {
  auto pixels = Gradient();
  SetInput("in", Format(Orsa::pfBGRA32, kWidth, kHeight), pixels);
  Set("plane", "Visible", Orsa::Value(int32_t{0}));
  const auto frame = RenderAndRead();
  EXPECT_EQ(instance->GetUploadCount(), 0);  // the input upstream of it never rendered
  // An unscaled plane covers the centre, so zero alpha there shows that nothing was drawn.
  EXPECT_EQ(At(frame, kWidth / 2, kHeight / 2).a, 0);
}

TEST_F(FrameTest, ASceneWithoutTargetOrASampleWithoutOutputRendersNothing) {
  auto pixels = Gradient();
  SetInput("in", Format(Orsa::pfBGRA32, kWidth, kHeight), pixels);
  // This scene has no target node, which makes RenderSample return false. A node that fails during
  // the walk does not, as the next case shows.
  auto bare = instance->CreateScene();
  EXPECT_FALSE(instance->RenderSample(bare, instance->CreateSample(bare)));
  // A target without an output buffer fails its node; the sample itself still completes.
  sample->SetOutputBuffer(nullptr);
  EXPECT_TRUE(instance->RenderSample(scene, sample));
  EXPECT_FALSE(instance->DoReadback(sample));
  // The textures taken before the target failed must be back in their pool.
  EXPECT_EQ(instance->GetInUseCount(Orsa::brGpuTexture), 0);
  EXPECT_FALSE(instance->Display(sample, Orsa::fmProgressive));  // read-back only
}

// Base for tests that wire their own small graphs and count how often each node renders. The pixel
// values do not matter here, so one uniform buffer serves all inputs.
class GraphTest : public NodesFixture {
 protected:
  void SetUp() override {
    MakeInstance(64, 32, Format(Orsa::pfBGRA32, 64, 32));
    SetOutput(Format(Orsa::pfBGRA32, 64, 32));
    pixels = std::vector<uint8_t>(64 * 32 * 4, 128);
  }
  // Casting to a reference throws std::bad_cast for a node of another class, where a pointer cast
  // would hand back null. The name must belong to a node in the scene.
  CountingNode& Counting(const char* name) { return dynamic_cast<CountingNode&>(*scene->GetNode(name)); }
  std::vector<uint8_t> pixels;
};

TEST_F(GraphTest, AFilterFeedingTwoBlendsRendersOnce) {
  auto in = Node("InputNode", "in");
  auto filter = Node("TestFilterNode", "filter");
  auto left = Node("TestBlendNode", "left");
  auto right = Node("TestBlendNode", "right");
  auto join = Node("TestBlendNode", "join");
  auto target = Node("TargetNode", "out");
  scene->ConnectNodes(in, filter, 0);
  // The filter now has two consumers whose paths meet again in join. A walk that simply followed
  // each input upwards would render it twice a frame.
  scene->ConnectNodes(filter, left, 0);
  scene->ConnectNodes(filter, right, 0);
  scene->ConnectNodes(left, join, 0);
  scene->ConnectNodes(right, join, 1);
  scene->ConnectNodes(join, target, 0);
  scene->SetTargetNode(target);
  SetInput("in", Format(Orsa::pfBGRA32, 64, 32), pixels);
  // Two frames tell reuse within a frame from reuse across frames: the counts must read 1 and then
  // 2.
  for (int frame = 0; frame < 2; ++frame) {
    RenderAndRead();
    EXPECT_EQ(Counting("filter").renders, frame + 1);
    EXPECT_EQ(Counting("left").renders, frame + 1);
    EXPECT_EQ(Counting("right").renders, frame + 1);
    EXPECT_EQ(Counting("join").renders, frame + 1);
    // Every intermediate went back to its pool after its last consumer.
    EXPECT_EQ(instance->GetInUseCount(Orsa::brGpuTexture), 0);
    EXPECT_EQ(instance->GetInUseCount(Orsa::brGpuInput), 0);
  }
}

TEST_F(GraphTest, AFilterWithoutOutputsInAConsumerChainEndsTheWalk) {
  auto in = Node("InputNode", "in");
  auto filter = Node("TestFilterNode", "filter");
  auto target = Node("TargetNode", "out");
  scene->ConnectNodes(in, filter, 0);
  // The filter feeds the target only through its input link: it lists no outputs.
  auto* targetBase = dynamic_cast<Orsa::OrsaNode*>(target.get());
  targetBase->SetInput(0, filter);
  scene->SetTargetNode(target);
  SetInput("in", Format(Orsa::pfBGRA32, 64, 32), pixels);
  // Nothing is read back; the walk only has to come to an end and render the filter once.
  EXPECT_TRUE(instance->RenderSample(scene, sample));
  EXPECT_EQ(Counting("filter").renders, 1);
}

TEST_F(GraphTest, ANodeThatThrowsMarksTheSampleAndTheNextSampleRecovers) {
  auto in = Node("InputNode", "in");
  auto filter = Node("TestFilterNode", "filter");
  auto target = Node("TargetNode", "out");
  scene->ConnectNodes(in, filter, 0);
  scene->ConnectNodes(filter, target, 0);
  scene->SetTargetNode(target);
  SetInput("in", Format(Orsa::pfBGRA32, 64, 32), pixels);
  Counting("filter").throws = true;
  // The call still returns true although a node threw; the failure shows in the state alone.
  EXPECT_TRUE(instance->RenderSample(scene, sample));
  EXPECT_EQ(instance->GetState(), 7);
  EXPECT_EQ(instance->GetInUseCount(Orsa::brGpuInput), 0);  // its input was given back
  Counting("filter").throws = false;
  EXPECT_TRUE(instance->RenderSample(scene, sample));
  EXPECT_EQ(instance->GetState(), 1);
  // The attempt that threw is counted too: one from the failed sample and one from the good one.
  EXPECT_EQ(Counting("filter").renders, 2);
  EXPECT_EQ(instance->GetInUseCount(Orsa::brGpuTexture), 0);
}

}  // namespace
}  // namespace OrsaTest
