// The picture-in-picture node: the mesh builder's counts and coordinates, the derived parameters
// and the choice of path, pictures without frame, with border, rounded corners and shadow against
// reference pictures, and the parameters the full path changes put back, also after an exception.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Components/RenderEngine/Matrix.h"
#include "tests/Components/RenderEngine/NodesStandard/CompositeFixture.h"

namespace OrsaTest {
namespace {

using OrsaNodesStandard::PipCrop;
using OrsaNodesStandard::PipMeshArrays;
using OrsaNodesStandard::PipNode;

// Checks the picture node in stages: first the mesh arrays alone, then the parameters derived from
// the user's settings, then rendered pixels. PipTest builds a source, a PipNode and a target, and
// its tests set parameters by name and either call UpdatePipParameters themselves or render
// through RenderAndRead. The later tests look at state kept between renders: meshes, the program
// and the parameters that RenderFull changes for its passes. ThrowingRender wraps the real
// renderer to break off RenderFull at a chosen draw.
constexpr int kSide = 64;
constexpr Pixel kRed{0, 0, 255, 255};
constexpr Pixel kGreen{0, 255, 0, 255};

TEST(PipMeshTest, CountsFollowTheSegments) {
  // Five rectangles and four corner fans make 20 + 4 * (segments + 2) vertices and 30 + 12 *
  // segments indices, so 10 segments give 68 and 150. The rows for 25 and 0 show the segment count
  // held between 1 and 20.
  const struct {
    unsigned segments, vertices, indices;
  } cases[] = {{10, 68, 150}, {25, 108, 270}, {20, 108, 270}, {1, 32, 42}, {0, 32, 42}};
  for (const auto& c : cases) {
    // Both variants have the same layout of vertices and indices; they differ in their
    // coordinates.
    for (const bool frame : {false, true}) {
      PipMeshArrays m;
      OrsaNodesStandard::GeneratePipMesh(m, c.segments, frame, 0.1f, 0.1f, 0.05f, 0.05f, 0, 0, 1, 1, PipCrop{});
      EXPECT_EQ(m.vertexCount, c.vertices) << c.segments;
      EXPECT_EQ(m.indexCount, c.indices) << c.segments;
      EXPECT_EQ(m.positionCount, 3 * c.vertices);
      EXPECT_EQ(m.coordinateCount, 2 * c.vertices);
      // An index past the last vertex would make a draw read outside the arrays. ASSERT stops at
      // the first one.
      for (unsigned i = 0; i < m.indexCount; ++i) ASSERT_LT(m.indices[i], m.vertexCount);
    }
  }
}

TEST(PipMeshTest, ThePictureVariantMapsTheImageAndItsCrop) {
  PipMeshArrays m;
  // The centre is (0.5, 0.25) and the size 1.0 by 0.5, so x runs from 0 to 1 and y from 0 to 0.5.
  OrsaNodesStandard::GeneratePipMesh(m, 10, false, 0, 0, 0, 0, 0.5f, 0.25f, 1.0f, 0.5f, PipCrop{});
  // The centre rectangle: corners bottom-left, bottom-right, top-right, top-left; triangles 0-2-3, 0-1-2.
  const float positions[] = {0.0f, 0.0f, 0, 1.0f, 0.0f, 0, 1.0f, 0.5f, 0, 0.0f, 0.5f, 0};
  const float coordinates[] = {0, 0, 1, 0, 1, 1, 0, 1};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(m.positions[i], positions[i]) << i;
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(m.coordinates[i], coordinates[i]) << i;
  const unsigned short triangles[] = {0, 2, 3, 0, 1, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m.indices[i], triangles[i]);
  for (unsigned i = 0; i < m.vertexCount; ++i) EXPECT_FLOAT_EQ(m.normals[3 * i + 2], 1.0f);

  // A crop moves the edge by its amount in mesh units and the coordinate by it as an image fraction.
  PipCrop crop;
  crop.left = 0.1f;
  OrsaNodesStandard::GeneratePipMesh(m, 10, false, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, crop);
  // A width of 0.5 around 0 puts the edge at -0.25 and the crop moves it to -0.15. The crop is not
  // scaled by the width, which would give -0.2.
  EXPECT_FLOAT_EQ(m.positions[0], -0.25f + 0.1f);
  EXPECT_FLOAT_EQ(m.coordinates[0], 0.1f);
}

TEST(PipMeshTest, TheFrameVariantCarriesEdgeDistances) {
  PipMeshArrays m;
  const float radius = 0.1f, border = 0.05f;
  OrsaNodesStandard::GeneratePipMesh(m, 10, true, border, border, radius, radius, 0, 0, 1, 1, PipCrop{});
  // The corner radius as a fraction of the whole frame, which is the picture plus a border on both
  // sides: 0.1 / 1.1, about 0.091.
  const float f = radius / (1.0f + 2 * border);
  // Rectangle 2, the top strip: u 0.5 throughout, v from 1 - f inside to 1 at the edge.
  const float* top = &m.coordinates[8];
  // Two floats per vertex make entry 8 the start of vertex 4, the first corner of the second
  // rectangle.
  const float want[] = {0.5f, 1 - f, 0.5f, 1 - f, 0.5f, 1, 0.5f, 1};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(top[i], want[i]) << i;
  // The first fan (bottom left): its centre at (f, f), every arc point at (0, 0), on the ellipse.
  const unsigned c = 20;
  // The five rectangles take vertices 0 to 19, so the first fan begins at 20 with its centre.
  EXPECT_FLOAT_EQ(m.coordinates[2 * c], f);
  // The frame's outer corner is at -0.55 on both axes; one radius inwards puts the fan's centre at
  // -0.45.
  const float cx = -0.5f - border + radius, cy = -0.5f - border + radius;
  // Ten segments need eleven arc points, vertices 21 to 31, hence the inclusive bound.
  for (unsigned j = 0; j <= 10; ++j) {
    const unsigned v = c + 1 + j;
    EXPECT_EQ(m.coordinates[2 * v], 0.0f);
    EXPECT_EQ(m.coordinates[2 * v + 1], 0.0f);
    // Dividing by the radius maps the arc to a unit circle, so the check below is simply x * x + y
    // * y = 1.
    const float x = (m.positions[3 * v] - cx) / radius, y = (m.positions[3 * v + 1] - cy) / radius;
    EXPECT_NEAR(x * x + y * y, 1.0f, 1e-5f);
  }
  EXPECT_NEAR(m.positions[3 * (c + 1)], -0.5f - border, 1e-6f);  // t = 0 is on the vertical edge
  // The rectangles use the first 30 indices; the fan's first triangle follows as centre, first and
  // second arc point.
  EXPECT_EQ(m.indices[30], c);
  EXPECT_EQ(m.indices[31], c + 1);
  EXPECT_EQ(m.indices[32], c + 2);
}

class PipTest : public CompositeFixture {
 protected:
  // Kept apart from SetUp so that a test can build the same scene at another size after TearDown.
  void Make(int32_t width, int32_t height) {
    MakeSquare(width, height);
    // Red over green: a flip shows.
    in = Input("in", MakeImage(width, height, [&](int, int y) { return y < height / 2 ? kRed : kGreen; }));
    pip = Node("PipNode", "pip");
    // The same object as pip, seen through its concrete type for the calls INode is not used for
    // here. It owns nothing, so pip has to stay alive while it is used.
    node = dynamic_cast<PipNode*>(pip.get());
    scene->ConnectNodes(in, pip, 0);
    Target(pip);
  }
  void SetUp() override { Make(kSide, kSide); }
  Pixel At(const std::vector<uint8_t>& bytes, int x, int y) const { return PixelAt(bytes, width_, x, y); }
  std::shared_ptr<Orsa::INode> in;
  std::shared_ptr<Orsa::INode> pip;
  PipNode* node = nullptr;
};

bool Near(Pixel got, Pixel want, int tolerance = 3) {
  // The uint8_t channels are promoted to int before the subtraction, so a difference can go below
  // zero and std::abs gets the true distance.
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
}

std::string Text(Pixel p) {
  // Promotion to int prints the channels as numbers. The order is r, g, b, a, unlike the b, g, r,
  // a of the Pixel literals in this file.
  return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b) + " " + std::to_string(p.a);
}

TEST_F(PipTest, DerivedParametersAndThePathTheyChoose) {
  auto self = std::static_pointer_cast<Orsa::IInstanceInternal>(instance);
  const struct {
    const char* label;
    std::vector<std::pair<const char*, Orsa::Value>> set;
    bool full;
    // In a square view the border is a quarter of its parameter: BorderSize 0.2 gives 0.05 and
    // BorderWidth 0.4 gives 0.1. A negative BorderSize leaves the choice to BorderWidth and
    // BorderHeight.
    float borderWidth, borderHeight;
  } cases[] = {
      {"defaults", {}, false, 0, 0},
      {"shadow by distance", {{"ShadowOffset", Orsa::Value(0.1)}, {"ShadowOffsetX", Orsa::Value(0.3)}}, true, 0, 0},
      {"shadow by offset", {{"ShadowOffsetX", Orsa::Value(0.05)}}, true, 0, 0},
      {"an opaque shadow without offset", {{"ShadowOpacity", Orsa::Value(1.0)}}, false, 0, 0},
      {"border size wins", {{"BorderSize", Orsa::Value(0.2)}, {"BorderWidth", Orsa::Value(0.8)}}, true, 0.05f, 0.05f},
      {"negative size falls back",
       {{"BorderSize", Orsa::Value(-1.0)}, {"BorderWidth", Orsa::Value(0.4)}, {"BorderHeight", Orsa::Value(0.2)}},
       true, 0.1f, 0.05f},
      {"rounding alone", {{"BorderCurve", Orsa::Value(0.5)}}, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new node per case starts from the defaults, so no setting carries over from the row
    // before.
    auto fresh = Node("PipNode", c.label);
    auto* p = dynamic_cast<PipNode*>(fresh.get());
    for (const auto& [name, value] : c.set) Set(fresh, name, value);
    // Nothing is rendered here, so the derived values have to be brought up to date by hand before
    // they are read.
    p->UpdatePipParameters(*self);
    EXPECT_EQ(p->UsesFullPath(), c.full);
    EXPECT_FLOAT_EQ(p->CurrentParameters().borderWidth, c.borderWidth);
    EXPECT_FLOAT_EQ(p->CurrentParameters().borderHeight, c.borderHeight);
  }
  // The two crops add up to 1.2, more than the whole width. The excess of 0.2 is shared equally,
  // which leaves 0.6 and 0.4.
  Set(pip, "CropLeft", Orsa::Value(0.7));
  Set(pip, "CropRight", Orsa::Value(0.5));
  Set(pip, "PipWidth", Orsa::Value(int32_t{2}));
  // The integer above is taken as 2.0, whereas a string is not parsed as a number and counts as 0.
  Set(pip, "PipHeight", Orsa::Value("3"));
  node->UpdatePipParameters(*self);
  EXPECT_FLOAT_EQ(node->CurrentParameters().cropLeft, 0.6f);
  EXPECT_FLOAT_EQ(node->CurrentParameters().cropRight, 0.4f);
  EXPECT_FLOAT_EQ(node->CurrentParameters().pipWidth, 2.0f);
  EXPECT_FLOAT_EQ(node->CurrentParameters().pipHeight, 0.0f);
}

TEST_F(PipTest, TheAspectEntersTheHorizontalBorder) {
  // SetUp has already built the square scene; it is shut down before one of 64 by 36 takes its
  // place.
  TearDown();
  Make(64, 36);
  Set(pip, "BorderWidth", Orsa::Value(0.4));
  node->UpdatePipParameters(*std::static_pointer_cast<Orsa::IInstanceInternal>(instance));
  // A quarter of 0.4 is 0.1, and the factor 36 / 64 = 0.5625 brings it to 0.05625, so that the
  // side borders look as thick as the top and bottom ones.
  EXPECT_NEAR(node->CurrentParameters().borderWidth, 0.1 * 9.0 / 16.0, 1e-6);
  EXPECT_NEAR(node->CurrentParameters().inverseAspect, 9.0 / 16.0, 1e-6);
}

TEST_F(PipTest, MeshesAreRebuiltOnlyWhenThePlacementChanges) {
  // A border selects the full path, without which there would be no frame mesh to compare.
  Set(pip, "BorderSize", Orsa::Value(0.2));
  RenderAndRead();
  const auto picture = node->PictureMesh().positions;
  const auto frame = node->FrameMesh().positions;
  const auto quad = node->CompositeQuad();
  ASSERT_TRUE(picture && frame && quad);
  // Opacity and colour change the look but not the geometry, so the next render must keep the
  // three handles.
  Set(pip, "BorderOpacity", Orsa::Value(0.5));
  Set(pip, "ShadowRed", Orsa::Value(1.0));
  RenderAndRead();
  EXPECT_EQ(node->PictureMesh().positions, picture);
  EXPECT_EQ(node->FrameMesh().positions, frame);
  EXPECT_EQ(node->CompositeQuad(), quad);
  // Moving the picture changes the vertices of both meshes and the composite quad, so new handles
  // are expected for all three.
  Set(pip, "PipX", Orsa::Value(0.1));
  RenderAndRead();
  EXPECT_NE(node->PictureMesh().positions, picture);
  EXPECT_NE(node->FrameMesh().positions, frame);
  EXPECT_NE(node->CompositeQuad(), quad);
}

TEST_F(PipTest, PicturesMatchTheirReferences) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, Orsa::Value>> set;
    // Pixels that tell the case apart: inside the picture's top and bottom halves, and one more.
    int x, y;
    // In the order b, g, r, a, so the border's {255, 0, 0, 255} is blue. That border is 0.05 * 64
    // = 3.2 pixels wide and starts at x = 48, which covers x = 50.
    Pixel want;
  } cases[] = {
      {"pip-no-frame", {}, 50, 40, {0, 0, 0, 0}},
      {"pip-border",
       {{"BorderSize", Orsa::Value(0.2)}, {"BorderBlue", Orsa::Value(1.0)}},
       50, 32, {255, 0, 0, 255}},
      {"pip-rounded", {{"BorderCurve", Orsa::Value(0.3)}}, 17, 17, {0, 0, 0, 0}},
      {"pip-shadow",
       {{"ShadowOffset", Orsa::Value(0.1)}, {"ShadowDirection", Orsa::Value(-45.0)}, {"ShadowOpacity", Orsa::Value(1.0)}},
       50, 50, {0, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = Node("PipNode", c.name);
    // The target takes its picture from input 0, so the node of the previous pass is detached
    // before the new one is connected.
    scene->DisconnectNodes(scene->GetNode("out")->GetInput(0), scene->GetNode("out"), 0);
    // The source is detached from its former consumer as well, which leaves the fresh node as the
    // one it feeds. Empty output slots are skipped.
    for (uint32_t i = 0; i < in->GetOutputCount(); ++i) {
      if (auto consumer = in->GetOutput(i)) scene->DisconnectNodes(in, consumer, 0);
    }
    scene->ConnectNodes(in, fresh, 0);
    scene->ConnectNodes(fresh, scene->GetNode("out"), 0);
    Set(fresh, "PipX", Orsa::Value(0.0));
    Set(fresh, "PipWidth", Orsa::Value(0.5));
    Set(fresh, "PipHeight", Orsa::Value(0.5));
    // Applied after the common placement, so a case could override it.
    for (const auto& [name, value] : c.set) Set(fresh, name, value);
    const std::vector<uint8_t> bytes = RenderAndRead();
    // The picture spans the middle half of the view, red above green.
    EXPECT_TRUE(Near(At(bytes, 32, 24), kRed)) << Text(At(bytes, 32, 24));
    // The picture fills rows 16 to 47 and the colours meet at row 32; row 40 is the middle of the
    // lower half, away from both edges.
    EXPECT_TRUE(Near(At(bytes, 32, 40), kGreen)) << Text(At(bytes, 32, 40));
    EXPECT_TRUE(Near(At(bytes, 2, 2), Pixel{0, 0, 0, 0})) << Text(At(bytes, 2, 2));
    // The point where this case differs from the others: beside the picture, on its border, in a
    // cut corner or below and to the right of it in the shadow.
    EXPECT_TRUE(Near(At(bytes, c.x, c.y), c.want)) << Text(At(bytes, c.x, c.y));
    EXPECT_EQ(CompareWithGolden(bytes, c.name, 3, 6), "");
  }
}

// Opaque noise: any blur or shift of a texel shows.
std::vector<uint8_t> Noise(int width, int height) {
  // A fixed seed gives the same picture in every run. The lambdas hold it by reference, so the
  // sequence runs on from pixel to pixel.
  uint32_t seed = 12345;
  return MakeImage(width, height, [&](int, int) {
    auto next = [&] {
      // Unsigned overflow wraps by definition and is part of the generator. The top byte is used
      // because the low bits of such a sequence repeat after short periods.
      seed = seed * 1664525u + 1013904223u;
      return static_cast<uint8_t>(seed >> 24);
    };
    // Braces evaluate their elements from left to right, so the three calls have a fixed order.
    return Pixel{next(), next(), next(), 255};
  });
}

TEST_F(PipTest, AnUnscaledPictureShowsEveryTexelAsItIsPlainOrCropped) {
  TearDown();
  // Make is not used here, so the scene has no picture node or target yet; the first loop pass
  // creates the target.
  MakeSquare(kSide, kSide);
  const std::vector<uint8_t> noise = Noise(kSide, kSide);
  auto source = Input("noise", noise);
  const struct {
    const char* name;
    double cropLeft, cropTop;
  } cases[] = {{"plain", 0, 0}, {"cropped", 0.25, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = Node("PipNode", c.name);
    if (auto shown = scene->GetNode("out")) {
      if (auto last = shown->GetInput(0)) scene->DisconnectNodes(last, shown, 0);
    }
    for (uint32_t i = 0; i < source->GetOutputCount(); ++i) {
      if (auto consumer = source->GetOutput(i)) scene->DisconnectNodes(source, consumer, 0);
    }
    scene->ConnectNodes(source, picture, 0);
    // On the first pass Target creates the output for this picture; later passes reconnect the
    // existing one, detached above.
    if (!scene->GetNode("out")) {
      Target(picture);
    } else {
      scene->ConnectNodes(picture, scene->GetNode("out"), 0);
    }
    Set(picture, "CropLeft", Orsa::Value(c.cropLeft));
    Set(picture, "CropTop", Orsa::Value(c.cropTop));
    const std::vector<uint8_t> bytes = RenderAndRead();
    ASSERT_EQ(bytes.size(), noise.size());
    // For the cropped case 0.25 * 64 = 16 columns and 0.5 * 64 = 32 rows are cut away.
    const int left = static_cast<int>(c.cropLeft * kSide), top = static_cast<int>(c.cropTop * kSide);
    int differing = 0, uncovered = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const Pixel got = At(bytes, x, y);
        if (x < left || y < top) {
          // The cropped part has to stay transparent; any alpha there means the picture was drawn
          // beyond its crop.
          uncovered += got.a != 0;
          continue;
        }
        // Read at the same x and y: a crop hides texels but neither moves nor stretches the ones
        // that remain.
        const Pixel want = PixelAt(noise, kSide, x, y);
        differing += got.b != want.b || got.g != want.g || got.r != want.r || got.a != want.a;
      }
    }
    // No tolerance here: sampling even slightly off the texel centres would mix neighbours and
    // show up in the noise.
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(uncovered, 0);
  }
}

TEST_F(PipTest, AChangeOfTheSceneLightsRebuildsThePicturesProgramOnTheFullPath) {
  Set(pip, "BorderSize", Orsa::Value(0.2));
  // With lighting on, the program depends on the scene's lights as well as on the node's own
  // parameters.
  Set(pip, "UseLighting", Orsa::Value(int32_t{1}));
  RenderAndRead();
  const auto before = node->GetProgram();
  ASSERT_NE(before, nullptr);
  // The light belongs to the scene, so no parameter of the node changes; the node has to notice
  // the difference by itself.
  ASSERT_TRUE(scene->SetParameterValue("lights[0].LightType", Orsa::Value(int32_t{0})));
  RenderAndRead();
  EXPECT_NE(node->GetProgram(), nullptr);
  EXPECT_NE(node->GetProgram(), before);
}

TEST_F(PipTest, TheFullPathPutsItsParametersBack) {
  Set(pip, "BorderSize", Orsa::Value(0.2));
  Set(pip, "EdgeSmooth", Orsa::Value(0.25));
  Set(pip, "UseDepth", Orsa::Value(1.0));
  Set(pip, "FillX", Orsa::Value(0.125));
  Set(pip, "FillWidth", Orsa::Value(2.0));
  instance->RenderSampleStart(scene, sample);
  // Read after RenderSampleStart, so the comparison is with the matrix of a started sample.
  const Orsa::Value modelView = pip->GetParameterValue("ModelView");
  RenderAndRead();
  EXPECT_EQ(pip->GetParameterValue("ModelView"), modelView);
  EXPECT_EQ(pip->GetParameterValue("EdgeSmooth"), Orsa::Value(0.25));
  // Set as 1.0 but expected as an int32, just as the Fill values set as doubles are expected as
  // floats. The numbers chosen are exact in binary, so plain equality works.
  EXPECT_EQ(pip->GetParameterValue("UseDepth"), Orsa::Value(int32_t{1}));
  EXPECT_EQ(pip->GetParameterValue("FillX"), Orsa::Value(0.125f));
  EXPECT_EQ(pip->GetParameterValue("FillWidth"), Orsa::Value(2.0f));
  // Not set by this test, so the value to be put back is the default.
  EXPECT_EQ(pip->GetParameterValue("FillY"), Orsa::Value(0.0f));
}

// Forwards to the real renderer and throws at the chosen draw.
class ThrowingRender : public OrsaRender::IRender {
 public:
  // Draws are counted from 1: throwAtDraw 1 fails at the first DrawIndexed.
  explicit ThrowingRender(Orsa::RenderPtr real, int throwAtDraw) : real_(std::move(real)), left_(throwAtDraw) {}
  bool Initialize(const std::weak_ptr<IRender>& self, OrsaRender::DisplaySettings& s) override {
    return real_->Initialize(self, s);
  }
  bool Shutdown() override { return real_->Shutdown(); }
  void RemoveExpiredResources() override { real_->RemoveExpiredResources(); }
  void GetRenderInfo(OrsaRender::RenderInfo& out) const override { real_->GetRenderInfo(out); }
  void GetDisplaySettings(OrsaRender::DisplaySettings& out) const override { real_->GetDisplaySettings(out); }
  // Like the other calls besides DrawIndexed, this goes straight to the real renderer, so
  // resources and bindings made before the throw are real and have to be undone by the node.
  std::shared_ptr<OrsaRender::IResourceGPU> CreateResourceGPU(const OrsaRender::ResourceSettings& s) override {
    return real_->CreateResourceGPU(s);
  }
  std::shared_ptr<OrsaRender::IState> CreateState(const OrsaRender::ResourceSettings& s) override {
    return real_->CreateState(s);
  }
  std::shared_ptr<OrsaRender::IResTextureCPU> CreateResourceCPU(const std::shared_ptr<OrsaRender::IResource>& t) override {
    return real_->CreateResourceCPU(t);
  }
  std::shared_ptr<OrsaRender::IResTextureCPU> CreateResourceCPUFromSettings(const OrsaRender::TextureSettings& s) override {
    return real_->CreateResourceCPUFromSettings(s);
  }
  void ReleaseResource(const std::shared_ptr<OrsaRender::IResource>& r) override { real_->ReleaseResource(r); }
  void ReleaseResourceByPointer(OrsaRender::IResource* r) override { real_->ReleaseResourceByPointer(r); }
  OrsaRender::LockedData LockResource(const std::shared_ptr<OrsaRender::IResource>& r) override {
    return real_->LockResource(r);
  }
  void UnlockResource(const std::shared_ptr<OrsaRender::IResource>& r) override { real_->UnlockResource(r); }
  void UpdateResource(const void* d, const std::shared_ptr<OrsaRender::IResource>& r) override {
    real_->UpdateResource(d, r);
  }
  void TransferResource(const std::shared_ptr<OrsaRender::IResource>& a,
                        const std::shared_ptr<OrsaRender::IResource>& b) override {
    real_->TransferResource(a, b);
  }
  void SetResource(const std::shared_ptr<OrsaRender::IResource>& r, unsigned u) override { real_->SetResource(r, u); }
  void SetRenderTarget(const std::shared_ptr<OrsaRender::IResource>& t, unsigned a) override {
    real_->SetRenderTarget(t, a);
  }
  void UnsetResource(const std::shared_ptr<OrsaRender::IResource>& r, unsigned u) override {
    real_->UnsetResource(r, u);
  }
  void SetState(const std::shared_ptr<OrsaRender::IState>& s, unsigned u) override { real_->SetState(s, u); }
  void DrawIndexed() override {
    // Thrown before forwarding, so the chosen draw never reaches the real renderer. Afterwards the
    // counter is negative and later draws pass.
    if (--left_ == 0) throw Orsa::OrsaException{Orsa::ecWrongState, 0};
    real_->DrawIndexed();
  }
  // Not counted, so the draw numbers refer to DrawIndexed alone.
  void DrawFullScreenQuad() override { real_->DrawFullScreenQuad(); }
  void Clear(unsigned flags) override { real_->Clear(flags); }
  void Flush() override { real_->Flush(); }
  void Present(const std::shared_ptr<OrsaRender::IResource>& t) override { real_->Present(t); }
  void WindowResize() override { real_->WindowResize(); }
  std::shared_ptr<OrsaRender::IResourceGPU> GetResourceGPU(int32_t i) const override { return real_->GetResourceGPU(i); }
  bool IsTopDown() const override { return real_->IsTopDown(); }
  void MakeCurrent() override { real_->MakeCurrent(); }

 private:
  Orsa::RenderPtr real_;
  int left_;
};

TEST_F(PipTest, AnExceptionInTheFullPathStillPutsEverythingBack) {
  Set(pip, "BorderSize", Orsa::Value(0.2));
  // Together with the border this gives the full path its four draws; without a shadow the numbers
  // in the loop below would not fit.
  Set(pip, "ShadowOffset", Orsa::Value(0.1));
  Set(pip, "EdgeSmooth", Orsa::Value(0.25));
  Set(pip, "FillY", Orsa::Value(0.5));
  RenderAndRead();  // builds the programs and meshes
  const std::vector<uint8_t> before = RenderAndRead();
  auto self = std::static_pointer_cast<Orsa::IInstanceInternal>(instance);
  instance->RenderSampleStart(scene, sample);
  const Orsa::Value modelView = pip->GetParameterValue("ModelView");
  // RenderFull is called directly, outside the walk over the graph, so the test supplies the
  // output texture itself.
  auto texture = self->GetBufferResource("test", Orsa::brGpuTexture, Format(Orsa::pfBGRA32, kSide, kSide), true, 0, 0);
  node->SetOutputResource(texture);
  for (const int draw : {1, 2, 3, 4}) {  // shadow, border, picture, composite
    SCOPED_TRACE(draw);
    // A new wrapper for each pass, because the counter of the last one is used up.
    auto throwing = std::make_shared<ThrowingRender>(instance->GetRender(), draw);
    // RenderFull works from the derived parameters, so they are updated first, as in a normal
    // render.
    node->UpdatePipParameters(*self);
    EXPECT_THROW(node->RenderFull(self, scene, sample, throwing), Orsa::OrsaException);
    // Checked after each throw: a value left changed would also become the starting point of the
    // next pass.
    EXPECT_EQ(pip->GetParameterValue("ModelView"), modelView);
    EXPECT_EQ(pip->GetParameterValue("EdgeSmooth"), Orsa::Value(0.25));
    EXPECT_EQ(pip->GetParameterValue("UseDepth"), Orsa::Value(int32_t{0}));
    EXPECT_EQ(static_cast<double>(pip->GetParameterValue("FillY")), 0.5);
  }
  // The node lets go of the texture before it is handed back, so it does not keep a target that
  // others may get.
  node->ClearOutputResource();
  self->ReturnBufferResource("test", Orsa::brGpuTexture, texture);
  // The node draws as before: nothing was left changed or bound.
  EXPECT_EQ(RenderAndRead(), before);
}

}  // namespace
}  // namespace OrsaTest
