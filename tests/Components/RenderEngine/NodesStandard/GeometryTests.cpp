// The geometry base on a plane node: its parameter table with the light blocks, the transform down
// the parent hierarchy, the texture mapping values, when lighting is on, and the program it builds.
#include <gtest/gtest.h>

#include <cmath>

#include "Components/RenderEngine/GeometryNode.h"
#include "Components/RenderEngine/OrsaScene.h"
#include "Host/GL/GLFunctions.h"
#include "tests/Components/RenderEngine/NodesStandard/NodesFixture.h"

namespace OrsaTest {
namespace {

// Point p through m: p'_i = sum_k p_k m[4i + k].
void Apply(const float* m, const double p[4], double out[4]) {
  // Translation therefore sits in m[3], m[7] and m[11], and the point 0, 0, 0, 1 yields just that.
  // The result must not share storage with p, which is still read after out has been written.
  for (int i = 0; i < 4; ++i) {
    out[i] = 0;
    for (int k = 0; k < 4; ++k) out[i] += p[k] * m[4 * i + k];
  }
}

// Works on one unconnected plane and renders no frame: a test sets parameters, calls Transform
// where it needs matrices, and reads the results from the node.
class GeometryTest : public NodesFixture {
 protected:
  void SetUp() override {
    MakeInstance(160, 90, Format(Orsa::pfBGRA32, 160, 90));
    node = Node("PlaneNode", "plane");
    // A plain pointer into the object that node owns, valid as long as node is held.
    geometry = dynamic_cast<Orsa::GeometryNode*>(node.get());
    self = std::static_pointer_cast<Orsa::IInstanceInternal>(instance);
  }
  // Starts only the root geometries, each from the identity; a child gets its matrix through its
  // parent. Parameter changes reach ModelView when this runs, so it has to be called again after
  // each change.
  void Transform() {
    const Orsa::Matrix identity;
    auto& concrete = dynamic_cast<Orsa::OrsaScene&>(*scene);
    for (uint32_t i = 0; i < concrete.GetRootGeometryCount(); ++i) {
      concrete.GetRootGeometry(i)->UpdateTransform(self, scene, instance->GetRender(), identity, 0.0);
    }
  }
  std::shared_ptr<Orsa::INode> node;
  Orsa::GeometryNode* geometry = nullptr;
  std::shared_ptr<Orsa::IInstanceInternal> self;
};

TEST_F(GeometryTest, TheLightBlocksAreParametersOfTheirOwn) {
  EXPECT_EQ(node->GetParameterType("lights[2].SpotInner"), Orsa::vtDouble);
  EXPECT_TRUE(node->SetParameterValue("lights[3].LightType", Orsa::Value(int32_t{2})));
  EXPECT_EQ(static_cast<int>(geometry->lights[3].LightType), 2);
  // The neighbouring block keeps -1, the value for a light that is off, so the index in the name
  // really selects one block.
  EXPECT_EQ(static_cast<int>(geometry->lights[2].LightType), -1);
  auto other = Node("PlaneNode", "other");
  // The blocks belong to each node: setting a light on one plane must not show on another.
  EXPECT_EQ(static_cast<int>(other->GetParameterValue("lights[3].LightType")), -1);
  EXPECT_EQ(static_cast<double>(other->GetParameterValue("lights[0].PositionZ")), 95.0);
}

TEST_F(GeometryTest, ARootPlaneCoversTheViewAndAChildInheritsPlacementButNotSize) {
  Transform();
  // The view is 40 degrees high and the plane stands 100 away, so the height is 200 * tan(20
  // degrees) = 72.79 and the width at 160 to 90 is 129.41.
  const double height = 2.0 * 100.0 * std::tan(40.0 / 360.0 * 3.14159265358979);
  const double width = height * 160.0 / 90.0;
  const double corner[4] = {0.5, 0.5, 0.0, 1.0};
  double out[4];
  // The corner of the unit square has to land on the corner of the view, at 64.71, 36.40, with z
  // at -100 in front of the eye.
  Apply(node->GetParameterValue("ModelView").Floats(), corner, out);
  EXPECT_NEAR(out[0], width / 2, 1e-3);
  EXPECT_NEAR(out[1], height / 2, 1e-3);
  EXPECT_NEAR(out[2], -100.0, 1e-3);

  auto child = Node("PlaneNode", "child");
  child->SetParameterValue("Parent", Orsa::Value("plane"));
  child->SetParameterValue("Width", Orsa::Value(0.25));
  child->SetParameterValue("Height", Orsa::Value(0.25));
  node->SetParameterValue("ScaleX", Orsa::Value(2.0));
  Transform();
  const double centre[4] = {0.0, 0.0, 0.0, 1.0};
  Apply(child->GetParameterValue("ModelView").Floats(), corner, out);
  // Gives 32.35 across and 9.10 upwards. The size is part of the parent's own ModelView; handing
  // that matrix down unchanged would multiply the child by the view size a second time.
  EXPECT_NEAR(out[0], 2.0 * 0.25 * width / 2, 1e-3);  // the parent's scale, the child's own size
  EXPECT_NEAR(out[1], 0.25 * height / 2, 1e-3);
  Apply(child->GetParameterValue("ModelView").Floats(), centre, out);
  EXPECT_NEAR(out[2], -100.0, 1e-3);
}

TEST_F(GeometryTest, LightingNeedsLightZeroOrOne) {
  node->SetParameterValue("UseLighting", Orsa::Value(int32_t{1}));
  // The switch is on but all lights are off, which counts as unlit.
  EXPECT_FALSE(geometry->UsesLighting(*scene));
  scene->SetParameterValue("lights[2].LightType", Orsa::Value(int32_t{0}));
  // Light 2 is on in the scene and still does not count, as only lights 0 and 1 decide.
  EXPECT_FALSE(geometry->UsesLighting(*scene));
  // This light is set on the node itself, so a node's own lights count as well as the scene's.
  node->SetParameterValue("lights[1].LightType", Orsa::Value(int32_t{1}));
  EXPECT_TRUE(geometry->UsesLighting(*scene));
  node->SetParameterValue("UseLighting", Orsa::Value(int32_t{0}));
  EXPECT_FALSE(geometry->UsesLighting(*scene));
}

TEST_F(GeometryTest, DarkenAndLightenBlendsTakeTheMinimumAndTheMaximum) {
  auto renderer = instance->GetRender();
  // The state is read back by direct GL calls below, which need this context to be current on the
  // thread.
  renderer->MakeCurrent();
  // The cases run in order on one context. Special blend 0 follows the maximum, so it also shows
  // that the equation is put back to plain addition.
  struct Case {
    int special;
    GLint equation;
    bool enabled;
  } cases[] = {{20, GL_MIN_EXT, true}, {21, GL_MAX_EXT, true}, {0, GL_FUNC_ADD, true}, {5, GL_FUNC_ADD, false}};
  for (const Case& c : cases) {
    node->SetParameterValue("SpecialBlend", Orsa::Value(int32_t{c.special}));
    geometry->SetRenderStates(self, scene, renderer, false);
    GLint equation = 0;
    GL::Api().GetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    GLboolean enabled = GL_FALSE;
    GL::Api().GetBooleanv(GL_BLEND, &enabled);
    EXPECT_EQ(enabled == GL_TRUE, c.enabled) << c.special;
    // With blending off the equation has no effect, so it is left unchecked.
    if (c.enabled) {
      EXPECT_EQ(equation, c.equation) << c.special;
    }
  }
}

TEST_F(GeometryTest, EveryLitVariantCompiles) {
  auto renderer = instance->GetRender();
  struct Case {
    const char* label;
    int32_t usage;
    int lights[4];
    double edge;
    int vaze, mask, sim, invert;
  } cases[] = {
      {"plain", 0x4, {-1, -1, -1, -1}, 0, 0, 0, 0, 0},
      {"fill", 0x1, {-1, -1, -1, -1}, 0, 0, 0, 0, 0},
      {"fill and shape", 0x21, {-1, -1, -1, -1}, 0.2, 0, 0, 0, 1},
      {"directional", 0x1, {0, -1, -1, -1}, 0, 0, 0, 0, 0},
      {"point and spot", 0x1, {1, 2, -1, -1}, 0, 0, 0, 0, 0},
      {"four lights", 0x21, {0, 1, 2, 0}, 0.1, 0, 0, 1, 0},
      {"shape code and mask", 0x21, {-1, -1, -1, -1}, 0, 1, 1, 0, 0},
      {"an unknown light type", 0x1, {7, -1, -1, -1}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The fields are written directly, and each row writes all of them, so no setting from the row
    // before can leak into the next shader.
    for (int n = 0; n < 4; ++n) geometry->lights[n].LightType = Orsa::Value(int32_t{c.lights[n]});
    geometry->EdgeSmooth = Orsa::Value(c.edge);
    geometry->VazeShape = Orsa::Value(int32_t{c.vaze});
    geometry->TintDVDMask = Orsa::Value(int32_t{c.mask});
    geometry->TintDVDSim = Orsa::Value(int32_t{c.sim});
    geometry->ShapeInvert = Orsa::Value(int32_t{c.invert});
    // The same rule as UsesLighting: light 0 or 1 must differ from -1. The unknown type 7
    // therefore takes the lit path and must still compile.
    const bool lighting = c.lights[0] != -1 || c.lights[1] != -1;
    // The first argument selects the stage, 0 for vertex and 1 for pixel; both take the same
    // lighting flag and usage so that the two texts fit together.
    const std::string vertex = geometry->BuildShader(0, lighting, c.usage, self, scene, renderer);
    const std::string pixel = geometry->BuildShader(1, lighting, c.usage, self, scene, renderer);
    // The key is a hash of both texts joined, so a change in either stage leads to another
    // program.
    auto program = Orsa::OrsaNode::FindOrCreateProgram(*self, *renderer, Orsa::GetHashName(vertex + pixel), vertex,
                                                       pixel);
    auto* shader = dynamic_cast<OrsaRender::EGL2ResShaderGPU*>(program.get());
    ASSERT_NE(shader, nullptr);
    // Linking happens when the program is set, so IsLinked can only be asked after this call.
    renderer->SetResource(program, 0);  // links
    EXPECT_TRUE(shader->IsLinked()) << pixel;
    // Takes the program off again, so that the next row starts without it.
    renderer->UnsetResource(program, 0);
    // The same texts find the same program.
    EXPECT_EQ(Orsa::OrsaNode::FindOrCreateProgram(*self, *renderer, Orsa::GetHashName(vertex + pixel), vertex, pixel),
              program);
  }
}

}  // namespace
}  // namespace OrsaTest
