// The mixup node and its table of blend operations.
#include "Components/RenderEngine/NodesStandard/MixupNode.h"

#include <cstdio>

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/ShaderSettings.h"

namespace OrsaNodesStandard {

namespace {

// Builds a GPU program for a blend mode and draws the two inputs through it into the node's
// output. Render clamps the mode, looks for that mode's program in the instance and, on a miss,
// assembles one from the text PixelOperation returns. It then sets the opacities, binds the inputs
// that are present and draws. The opacities are uniforms, not part of the text, so one program
// serves all their values and a change of opacity builds nothing.
constexpr int32_t kModeCount = 20;
// Modes from this one up write their own alpha, so PixelOperation leaves the common alpha line off
// for them.
constexpr int32_t kMatte = 18;

// Indexed by mode; the empty entry closes the table. The luminance of Overlay and Hard Light
// counts alpha in, as stored titles were made with it.
const char* const kBlendOperations[kModeCount + 1] = {
    // 0=Normal
    "color = blend + base * (1.0 - blend.a);\n",
    // 1=Average
    "color = (base + blend) * 0.5;\n",
    // 2=Behind
    "color = base.a == 0.0 ? blend : base;\n",
    // 3=Clear
    "color = vec4(0.0, 0.0, 0.0, 0.0);\n",
    // 4=Darken
    "color = min(blend, base);\n",
    // 5=Lighten
    "color = max(blend, base);\n",
    // 6=Multiply
    "color = blend * base;\n",
    // 7=Screen
    "color = white - (white - blend) * (white - base);\n",
    // 8=Color Burn
    "color = white - (white - base) / blend;\n",
    // 9=Color Dodge
    "color = base / (white - blend);\n",
    // 10=Overlay
    "float L = dot(base, vec4(0.2125, 0.7154, 0.0721, 1.0));\n"
    "vec4 low = 2.0 * blend * base;\n"
    "vec4 high = white - 2.0 * (white - blend) * (white - base);\n"
    "color = L < 0.45 ? low : (L > 0.55 ? high : mix(low, high, (L - 0.45) * 10.0));\n",
    // 11=Soft Light
    "color.rgb = 2.0 * base.rgb * blend.rgb + base.rgb * base.rgb - 2.0 * base.rgb * base.rgb * blend.rgb;\n",
    // 12=Hard Light
    "float L = dot(blend, vec4(0.2125, 0.7154, 0.0721, 1.0));\n"
    "vec4 low = 2.0 * blend * base;\n"
    "vec4 high = white - 2.0 * (white - blend) * (white - base);\n"
    "color = L < 0.45 ? low : (L > 0.55 ? high : mix(low, high, (L - 0.45) * 10.0));\n",
    // 13=Add
    "color = base + blend;\n",
    // 14=Subtract
    "color = base - blend;\n",
    // 15=Difference
    "color = abs(blend - base);\n",
    // 16=Inverse Difference
    "color = white - abs(white - base - blend);\n",
    // 17=Exclusion
    "color = base + blend - 2.0 * base * blend;\n",
    // 18=Matte (alpha from blend, color from base)
    "color = base * blend.a;\n",
    // 19=CrossDissolve
    "color = base + blend;\n",
    "",
};

// PixelOperation's text multiplies by these two names and Render sets them by the same strings, so
// a rename has to reach all three places.
const char* const kOpacityParameters = "uniform float Opacity1;\nuniform float Opacity2;\n";

}  // namespace

MixupNode::MixupNode() : OrsaNode(Orsa::ntBlend, "MixupNode") {
  SetInputCount(2);
  MixupNode::RegisterParameters();
}

std::shared_ptr<Orsa::INode> MixupNode::Create() { return std::make_shared<MixupNode>(); }

Orsa::NodeParmMap& MixupNode::GetParameterMap() const {
  // One map serves all mixup nodes: its entries are pointers to members, which hold for any object
  // of the class.
  static Orsa::NodeParmMap map;
  return map;
}

void MixupNode::RegisterParameters() {
  static bool registered = false;
  // The shared map is filled by the first node constructed; later constructors stop here.
  if (registered) return;
  Orsa::NodeParmMap& map = GetParameterMap();
  AddBaseParameters(map);
  map.AddParameter("Opacity1", &MixupNode::Opacity1);
  map.AddParameter("Opacity2", &MixupNode::Opacity2);
  map.AddParameter("BlendMode", &MixupNode::BlendMode);
  registered = true;
}

// The result lies between 0 and 19. PixelOperation indexes the table without a check of its own,
// so a mode has to pass through here first.
int32_t MixupNode::EffectiveMode() const {
  const int32_t mode = static_cast<int32_t>(BlendMode);
  if (mode >= kModeCount) return kMatte;
  return mode < 0 ? 0 : mode;
}

std::string MixupNode::ProgramName(int32_t mode) {
  // The prefix has 20 characters; with the dash, an int of up to 11 characters and the closing
  // zero that makes 33, so nothing is cut off.
  char name[48];
  std::snprintf(name, sizeof name, "%s-%d", "nrMixupNodeShaderGPU", static_cast<int>(mode));
  return name;
}

// Opacity scales all four channels before the operation runs, which keeps premultiplied colour and
// alpha in step.
std::string MixupNode::PixelOperation(int32_t mode) {
  std::string text =
      "vec4 white = vec4(1.0, 1.0, 1.0, 1.0);\n"
      "vec4 base = texture2D(sampler0, OutTexCoord0);\n"
      "vec4 blend = texture2D(sampler1, OutTexCoord1);\n"
      "base *= Opacity1;\n"
      "blend *= Opacity2;\n";
  text += kBlendOperations[mode];
  // Coverage of two layers: alphas 0.5 and 0.5 give 0.5 * 0.5 + 0.5 = 0.75. Soft Light writes rgb
  // alone and gets its alpha here. Matte has already scaled alpha. A cross dissolve of opaque
  // layers at 0.3 and 0.7 must add up to 1, where this line would give 0.3 * 0.3 + 0.7 = 0.79.
  if (mode < kMatte) text += "color.a = base.a * (1.0 - blend.a) + blend.a;\n";
  return text;
}

bool MixupNode::Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                       const std::shared_ptr<Orsa::IScene>& scene, const std::shared_ptr<Orsa::ISample>&,
                       const Orsa::RenderPtr& renderer) {
  // The same usage value goes to both shader builds and to SetShaderParameters, so the parameters
  // set are those the text was built for.
  constexpr int32_t kUsage = 0x33;
  const int32_t mode = EffectiveMode();
  const std::string name = ProgramName(mode);
  // The cast gives null for an absent name as well as for a resource of another type; both lead to
  // a build.
  auto program = std::dynamic_pointer_cast<OrsaRender::IResShaderGPU>(instance->GetNamedResource(name));
  if (!program) {
    const std::string vertex = BuildShader(0, false, kUsage, instance, scene, renderer);
    const std::string pixel = BuildShader(1, false, kUsage, instance, scene, renderer,
                                          {{"AdditionalParameters", kOpacityParameters},
                                           {"PixelOperation", PixelOperation(mode)}});
    OrsaRender::ShaderSettings settings(OrsaRender::ruStatic, vertex, pixel);
    program = std::dynamic_pointer_cast<OrsaRender::IResShaderGPU>(renderer->CreateResourceGPU(settings));
    // A failed build leaves the output undrawn and stores nothing under the name, so the next
    // render tries again.
    if (!program) return true;
    instance->SetNamedResource(name, program);
  }
  const auto base = GetInputResource(0);
  const auto blend = GetInputResource(1);
  instance->DebugResource(62, base, "MixupNode Base", GetName());
  instance->DebugResource(62, blend, "MixupNode Blend", GetName());

  SetShaderParameters(*program, false, kUsage, instance, scene, renderer);
  // Nodes with the same mode in one instance share the program, so each render has to set its own
  // opacities before drawing.
  program->SetPixelParameter("Opacity1", Opacity1);
  program->SetPixelParameter("Opacity2", Opacity2);

  // One coordinate buffer feeds both units, so the two inputs are each stretched over the whole
  // output.
  const auto coordinates = instance->GetNamedResource("nrFullScreenTB");
  const auto texture = instance->GetNamedState("nsTextureDefault");
  renderer->SetState(texture, 0);
  renderer->SetState(texture, 1);

  renderer->SetResource(program, 0);
  renderer->SetResource(coordinates, 0);
  renderer->SetResource(coordinates, 1);
  // An unconnected input's unit stays unbound; GL reads it as opaque black.
  if (blend) renderer->SetResource(blend, 1);
  if (base) renderer->SetResource(base, 0);
  renderer->SetRenderTarget(GetOutputResource(), 0);
  renderer->DrawFullScreenQuad();
  // Bindings are undone in the reverse of the order they were made, the output first.
  renderer->UnsetResource(GetOutputResource(), 0);
  if (blend) renderer->UnsetResource(blend, 1);
  if (base) renderer->UnsetResource(base, 0);
  renderer->UnsetResource(coordinates, 1);
  renderer->UnsetResource(coordinates, 0);
  renderer->UnsetResource(program, 0);
  instance->DebugResource(62, GetOutputResource(), "MixupNode Result", GetName());
  return true;
}

}  // namespace OrsaNodesStandard
