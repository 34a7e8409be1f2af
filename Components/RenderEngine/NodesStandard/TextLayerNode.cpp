// The text layer node.
#include "Components/RenderEngine/NodesStandard/TextLayerNode.h"

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/IScene.h"
#include "Components/RenderEngine/NodesStandard/PooledTextures.h"
#include "Components/RenderEngine/OrsaLog.h"

namespace OrsaNodesStandard {

// (u, v) are the curve coordinates of set 2: f = u * u - v is negative inside the curve, and a
// negative coordinate marks a triangle whose filled side is the outside of the curve. The distance
// in pixels is f over the length of its screen-space gradient.
const char* const kCurveCoveragePiece =
    " {\n"
    "  vec2 curve = OutTexCoord2.xy;\n"
    "  bool concave = curve.x < 0.0 || curve.y < 0.0;\n"
    "  curve = abs(curve);\n"
    "  vec2 px = dFdx(curve);\n"
    "  vec2 py = dFdy(curve);\n"
    "  float fx = 2.0 * curve.x * px.x - px.y;\n"
    "  float fy = 2.0 * curve.x * py.x - py.y;\n"
    "  float sd = (curve.x * curve.x - curve.y) / max(sqrt(fx * fx + fy * fy), 1.0e-6);\n"
    "  float alpha = 2.0 - sd;\n"
    "  if (concave)\n"
    "   alpha = 1.0 - alpha;\n"
    "  color *= clamp(alpha, 0.0, 1.0);\n"
    " }\n";

namespace {

using Node = TextLayerNode;

// Pairs a parameter name with a pointer to member, so one constant table serves every node; the
// node is supplied when a value is set.
struct Entry {
  const char* name;
  Orsa::Value Node::*member;
};

const Entry kParameters[] = {
    {"Size", &Node::Size},         {"Blur", &Node::Blur},         {"CustomVB", &Node::CustomVB},
    {"CustomNB", &Node::CustomNB}, {"CustomIB", &Node::CustomIB}, {"CustomTB0", &Node::CustomTB0},
    {"UsageTB0", &Node::UsageTB0}, {"CustomTB1", &Node::CustomTB1}, {"UsageTB1", &Node::UsageTB1},
    {"CustomTB2", &Node::CustomTB2}, {"UsageTB2", &Node::UsageTB2}, {"CustomTB3", &Node::CustomTB3},
    {"UsageTB3", &Node::UsageTB3}, {"CustomTB4", &Node::CustomTB4}, {"UsageTB4", &Node::UsageTB4},
};

// The screen-space derivatives of the coverage piece; the directive must come before any other text.
const char* const kDerivatives = "#extension GL_OES_standard_derivatives : enable\n";

constexpr uint32_t kParameterLog = 20;

// Used where Render gives up early, so that the output does not go on showing an earlier picture.
void ClearOutput(const Orsa::RenderPtr& renderer, const Orsa::ResourcePtr& output) {
  renderer->SetRenderTarget(output, 0);
  renderer->Clear(OrsaRender::kClearColor);
  renderer->UnsetResource(output, 0);
}

}  // namespace

// The buffer values start as byte data with a null pointer and length 0, meaning no data has been
// supplied yet. They are set before the node can receive any parameter.
TextLayerNode::TextLayerNode() : GeometryNode("TextLayerNode") {
  const uint8_t* none = nullptr;
  for (Orsa::Value* data : {&CustomVB, &CustomNB, &CustomIB, &CustomTB0, &CustomTB1, &CustomTB2, &CustomTB3,
                            &CustomTB4}) {
    *data = Orsa::Value(none, 0);
  }
  SetInputCount(2);
  TextLayerNode::RegisterParameters();
}

std::shared_ptr<Orsa::INode> TextLayerNode::Create() { return std::make_shared<TextLayerNode>(); }

Orsa::NodeParmMap& TextLayerNode::GetParameterMap() const {
  static Orsa::NodeParmMap map;
  return map;
}

// Runs its body for the first text layer node only, since the map is shared by all of them.
void TextLayerNode::RegisterParameters() {
  static bool registered = false;
  if (registered) return;
  AddGeometryParameters(GetParameterMap(), *this);
  for (const Entry& entry : kParameters) GetParameterMap().AddParameter(entry.name, entry.member);
  registered = true;
}

// The value is stored first and its slot marked afterwards; names without a buffer, for which the
// slot is negative, mark nothing. The buffer itself is brought up to date later, when Render calls
// UpdateCustomBuffer.
bool TextLayerNode::SetParameterValue(const std::string& name, const Orsa::Value& value) {
  if (!GetParameterMap().SetValue(name, value, *this)) return true;
  const int32_t slot = CustomBufferSlotOf(name);
  if (slot >= 0) buffers_.MarkChanged(slot);
  Orsa::Log(kParameterLog, "%s %s %d\n", GetName(), name, static_cast<int32_t>(value.length));
  return true;
}

int32_t TextLayerNode::UpdateCustomBuffer(Orsa::IInstanceInternal& instance, OrsaRender::IRender& renderer,
                                          int32_t slot) {
  return buffers_.UpdateFromNode(*this, instance, renderer, slot);
}

// Both sides must be within the limit: 1023 x 576 is drawn at 2046 x 1152, while 1024 x 576 keeps
// its size. The dependent sizes are recomputed because the copied ones belong to the smaller
// image.
Orsa::ImageSettings TextLayerNode::DrawingSettings(const Orsa::ImageSettings& output, bool& supersampled) {
  Orsa::ImageSettings image = output;
  supersampled = output.width <= kLargestSupersampled && output.height <= kLargestSupersampled;
  if (supersampled) {
    image.width *= 2;
    image.height *= 2;
    Orsa::ComputeImageSizes(image);
  }
  return image;
}

void TextLayerNode::RenderText(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                               const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer,
                               bool lighting, int32_t usage, const Orsa::ResourcePtr& target) {
  // The program is kept between frames and rebuilt when the light types change, when the
  // coordinate usage differs from the one it was built for, or when the last attempt produced
  // none.
  if (LightTypesChanged(*scene) || !program_ || usage != programUsage_) {
    const std::string vertex = BuildShader(0, lighting, usage, instance, scene, renderer);
    // The coverage piece multiplies the colour by 2 - sd, clamped: a distance of 1 or less is
    // fully drawn, 1.5 gives half and 2 or more nothing. For a concave triangle this is reversed,
    // so 1 gives nothing and 2 everything.
    const std::string pixel = kDerivatives + BuildShader(1, lighting, usage, instance, scene, renderer,
                                                         {{"PostSampleOperation", kCurveCoveragePiece}});
    // The name is a hash of both sources, so equal shader text leads to the same name and any
    // change in either source to a new lookup.
    program_ =
        FindOrCreateProgram(*instance, *renderer, "nrCustom" + Orsa::GetHashName(vertex + pixel), vertex, pixel);
    programUsage_ = usage;
  }
  SetRenderStates(instance, scene, renderer, false);
  if (program_) SetShaderParameters(*program_, lighting, usage, instance, scene, renderer);
  buffers_.Draw(*this, instance, renderer, program_, target, true, lighting, usage);
  instance->DebugResource(63, target, "TextLayer - RenderText", GetName());
}

// The mesh goes into the first intermediate, the size pass runs from there through the second and
// back, and the blur pass goes through the second into the output.
bool TextLayerNode::Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                           const std::shared_ptr<Orsa::IScene>& scene, const std::shared_ptr<Orsa::ISample>&,
                           const Orsa::RenderPtr& renderer) {
  const Orsa::ResourcePtr output = GetOutputResource();
  // Without an output texture the renderer would draw on screen.
  if (!output) return true;
  OrsaRender::TextureSettings outputSettings;
  output->GetSettings(outputSettings);

  int32_t usage = 0;
  // Every slot is updated, but only coordinate sets add to the usage, four bits each with set 0
  // lowest. Codes 1, 0 and 3 for sets 0 to 2 give 0x301. A code must therefore stay below 16 or it
  // would spill into the next set.
  for (int32_t slot = 0; slot < cbCount; ++slot) {
    const int32_t code = UpdateCustomBuffer(*instance, *renderer, slot);
    if (slot >= cbCoordinates0) usage |= code << (4 * (slot - cbCoordinates0));
  }
  // Set 2 carries the curve coordinates that the pixel piece reads as OutTexCoord2; set 0 is
  // required as well.
  if (!buffers_.Get(cbCoordinates0) || !buffers_.Get(cbCoordinates0 + 2)) {
    // No curve coordinates, no text.
    ClearOutput(renderer, output);
    return true;
  }

  // Also stores supersampled_, which the blur pass needs below. A frame that returned earlier
  // leaves the previous value in place.
  const Orsa::ImageSettings image = DrawingSettings(outputSettings.image, supersampled_);
  PooledTextures intermediates(instance, "TextLayerNode");
  if (!intermediates.Borrow(image, 2)) {
    // A refused intermediate would make the draw land on screen: the output is left empty instead.
    ClearOutput(renderer, output);
    return true;
  }
  const bool lighting = UsesLighting(*scene);
  // Fetched once and kept; if the lookup yields nothing, the next frame tries again.
  if (!passes_.Coordinates()) passes_.SetCoordinates(instance->GetNamedResource("nrFullScreenTB"));

  RenderText(instance, scene, renderer, lighting, usage, intermediates[0]);
  // Negative sizes run the pass too, and only zero skips it. Source and destination can be the
  // same texture because the horizontal draw goes to the second intermediate first.
  if (static_cast<int>(Size) != 0) {
    passes_.SizePass(*this, instance, scene, renderer, intermediates[0], intermediates[1], intermediates[0], image,
                     Size, true);
  }
  // Runs even with a blur of zero, because this is the step that brings the text from the
  // intermediate into the output and, when supersampled, down to its size.
  passes_.BlurPass(*this, instance, scene, renderer, intermediates[0], intermediates[1], output, image, Blur,
                   supersampled_);
  // The textures go back only after the blur pass, the last step that reads them.
  intermediates.ReturnAll();
  return true;
}

}  // namespace OrsaNodesStandard
