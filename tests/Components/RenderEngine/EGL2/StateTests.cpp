// The render-state filter: exactly the GL calls whose values differ from the slot's previous state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/RenderEngine/StateSettings.h"
#include "tests/Host/GL/GLRecorder.h"
#include "tests/Components/RenderEngine/EGL2/RendererFixture.h"

namespace OrsaRender {
namespace {

using OrsaTest::GLCall;
using OrsaTest::GLRecorder;

// Keeps order and count but drops the arguments, so tests compare whole call sequences by name and
// check argument values separately.
std::vector<std::string> Names(const std::vector<GLCall>& calls) {
  std::vector<std::string> names;
  for (const GLCall& call : calls) names.push_back(call.name);
  return names;
}

// Each Issued call changes the renderer as well as measuring it: the state it sets becomes the one
// the next call is compared with. The steps inside a test therefore depend on their order.
class StateTest : public OrsaTest::RendererFixture {
 protected:
  // The GL calls one SetState issues.
  std::vector<GLCall> Issued(const std::shared_ptr<IState>& state, unsigned unit = 0) {
    // Recording covers SetState alone, so calls made while creating states, binding textures or
    // setting a baseline directly on the renderer never show up in the result.
    recorder.Start();
    render->SetState(state, unit);
    recorder.Stop();
    return recorder.Calls();
  }
  GLRecorder recorder;
};

TEST_F(StateTest, TheFirstStateOfEachTypeIssuesEveryGroup) {
  struct Case {
    const char* label;
    std::shared_ptr<IState> state;
    std::vector<std::string> calls;
  };
  // All five states are created before any is set. Each type is compared with its own predecessor,
  // so setting blend first doesn't shorten the depth sequence.
  const std::vector<Case> cases = {
      {"blend", render->CreateState(BlendSettings()),
       {"Disable", "BlendEquationSeparate", "BlendFuncSeparate", "BlendColor"}},
      {"depth", render->CreateState(DepthSettings()), {"Disable", "DepthMask", "PolygonOffset", "DepthFunc"}},
      {"raster", render->CreateState(RasterSettings()), {"Disable", "FrontFace"}},
      {"stencil", render->CreateState(StencilSettings()), {"Disable", "StencilMask", "StencilFunc", "StencilOp"}},
      {"texture", render->CreateState(TextureStateSettings()),
       {"ActiveTexture", "TexParameteri", "TexParameteri", "TexParameteri", "TexParameteri", "TexParameteri"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Names(Issued(c.state)), c.calls);
    // The first Issued already made this state current, so repeating it must produce no calls at
    // all, for texture not even ActiveTexture.
    EXPECT_TRUE(Issued(c.state).empty());
  }
}

TEST_F(StateTest, BlendIssuesOnlyTheDifferingGroupInStoredColourOrder) {
  BlendSettings settings;
  render->SetState(render->CreateState(settings), 0);
  // Only the colour group now differs from the baseline set above, so the enable, equation and
  // function calls must stay away.
  settings.color[3] = 0.5;
  EXPECT_EQ(Names(Issued(render->CreateState(settings))), std::vector<std::string>{"BlendColor"});

  // Red 1.0, green 0.2 and blue 0.8 are distinct, so a swap of red and blue on the way to GL would
  // fail here. However many components change, the group is still sent as one call.
  settings.color[0] = 1.0;
  settings.color[1] = 0.2;
  settings.color[2] = 0.8;
  settings.color[3] = 1.0;
  const std::vector<GLCall> calls = Issued(render->CreateState(settings));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FLOAT_EQ(static_cast<float>(calls[0].args[0]), 1.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(calls[0].args[1]), 0.2f);
  EXPECT_FLOAT_EQ(static_cast<float>(calls[0].args[2]), 0.8f);
  EXPECT_FLOAT_EQ(static_cast<float>(calls[0].args[3]), 1.0f);

  // Two groups change at once: the switch turns to Enable and the source factor makes
  // BlendFuncSeparate necessary. Equation and colour match the previous state and are left out.
  // The destination factor was not touched, so it still carries its default,
  // GL_ONE_MINUS_SRC_ALPHA.
  settings.enabled = true;
  settings.sourceColor = 99;  // outside the table: GL_ZERO
  const std::vector<GLCall> switched = Issued(render->CreateState(settings));
  ASSERT_EQ(Names(switched), (std::vector<std::string>{"Enable", "BlendFuncSeparate"}));
  EXPECT_EQ(switched[0].args[0], GL_BLEND);
  EXPECT_EQ(switched[1].args[0], GL_ZERO);
  EXPECT_EQ(switched[1].args[1], GL_ONE_MINUS_SRC_ALPHA);
}

// Setting the object that is already current ends without comparing its contents. A caller that
// edits settings through SetSettings and sets the same object again sees no GL change; the other
// tests create a new state for each change.
TEST_F(StateTest, TheSameObjectAgainIssuesNothingEvenWithNewSettings) {
  auto state = render->CreateState(DepthSettings());
  render->SetState(state, 0);
  DepthSettings changed;
  changed.testEnabled = true;
  state->SetSettings(changed);
  EXPECT_TRUE(Issued(state).empty());
}

TEST_F(StateTest, RasterComparesCullModeFirst) {
  RasterSettings settings;
  render->SetState(render->CreateState(settings), 0);
  settings.cullMode = 1;
  const std::vector<GLCall> cull = Issued(render->CreateState(settings));
  ASSERT_EQ(Names(cull), (std::vector<std::string>{"Enable", "CullFace"}));
  EXPECT_EQ(cull[1].args[0], GL_BACK);
  // Neither of these two fields leads to a GL call, so a state differing only in them issues
  // nothing.
  settings.fillMode = 1;
  settings.reserved = 3;
  EXPECT_TRUE(Issued(render->CreateState(settings)).empty());
  // Culling stays enabled with the same face as before, so only the winding is sent; code 0 stands
  // for GL_CW.
  settings.frontFace = 0;
  const std::vector<GLCall> front = Issued(render->CreateState(settings));
  ASSERT_EQ(Names(front), std::vector<std::string>{"FrontFace"});
  EXPECT_EQ(front[0].args[0], GL_CW);
}

// The same code 4 must give GL_GREATER for depth but GL_EQUAL for stencil, so the two lookups
// can't share a table.
TEST_F(StateTest, DepthAndStencilFunctionCodesAreTwoTables) {
  DepthSettings depth;
  depth.function = 4;
  const std::vector<GLCall> depthCalls = Issued(render->CreateState(depth));
  // DepthFunc closes the depth sequence, which is why the last recorded call is the one examined.
  EXPECT_EQ(depthCalls.back().name, "DepthFunc");
  EXPECT_EQ(depthCalls.back().args[0], GL_GREATER);
  StencilSettings stencil;
  stencil.function = 4;
  for (const GLCall& call : Issued(render->CreateState(stencil))) {
    if (call.name == "StencilFunc") {
      EXPECT_EQ(call.args[0], GL_EQUAL);
      EXPECT_EQ(call.args[1], 0x7FFF);
      EXPECT_EQ(call.args[2], 0xFFFF);
    }
  }
}

// Min filter 9 falls back to GL_NEAREST and wrap 7 to GL_CLAMP_TO_EDGE, while mag filter 1 and
// wrap 4 are valid codes. Anisotropy 0 is raised to 1, the lowest value GL accepts. Calls arrive
// as unit, min, mag, wrap S, wrap T, anisotropy.
TEST_F(StateTest, TextureCodesOutsideTheTablesFallBack) {
  TextureStateSettings settings;
  settings.minFilter = 9;
  settings.magFilter = 1;
  settings.wrapS = 7;
  settings.wrapT = 4;
  settings.maxAnisotropy = 0;
  const std::vector<GLCall> calls = Issued(render->CreateState(settings), 3);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].args[0], GL_TEXTURE0 + 3);
  EXPECT_EQ(calls[1].args[2], GL_NEAREST);
  EXPECT_EQ(calls[2].args[2], GL_LINEAR);
  EXPECT_EQ(calls[3].args[2], GL_CLAMP_TO_EDGE);
  EXPECT_EQ(calls[4].args[2], GL_MIRRORED_REPEAT);
  EXPECT_EQ(calls[5].args[1], GL_TEXTURE_MAX_ANISOTROPY_EXT);
  EXPECT_EQ(calls[5].args[2], 1);
}

// In GL, these sampling parameters belong to the texture object, not to the unit. The filter must
// therefore know what each texture holds, besides which state the unit has; comparing unit states
// alone would leave the second texture on nearest filtering.
TEST_F(StateTest, SamplingReachesEveryTextureBoundToTheUnit) {
  TextureStateSettings linearSettings;
  linearSettings.minFilter = 1;
  linearSettings.magFilter = 1;
  auto linear = render->CreateState(linearSettings);
  auto first = MakeTexture(Image(Orsa::pfBGRA32, 4, 4));
  auto second = MakeTexture(Image(Orsa::pfBGRA32, 4, 4));

  render->SetResource(first, 0);
  const std::vector<GLCall> forFirst = Issued(linear);
  // Only the two filters differ from what the new texture holds; wrapping and anisotropy already
  // match, so two TexParameteri calls suffice.
  EXPECT_EQ(Names(forFirst), (std::vector<std::string>{"ActiveTexture", "TexParameteri", "TexParameteri"}));
  EXPECT_TRUE(Issued(linear).empty());
  render->UnsetResource(first, 0);

  // The unit's state is unchanged, but the second texture still holds its nearest filtering.
  render->SetResource(second, 0);
  EXPECT_EQ(Names(Issued(linear)), (std::vector<std::string>{"ActiveTexture", "TexParameteri", "TexParameteri"}));
  GLint filter = 0;
  // Asks GL itself rather than the recorder. The query answers for the texture bound to the active
  // unit, so it has to run before the second texture is unset.
  GL::Api().GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
  EXPECT_EQ(filter, GL_LINEAR);
  render->UnsetResource(second, 0);

  // Back to the first: it kept its parameters, so nothing is issued for it.
  render->SetResource(first, 0);
  EXPECT_TRUE(Issued(linear).empty());
  render->UnsetResource(first, 0);
}

}  // namespace
}  // namespace OrsaRender
