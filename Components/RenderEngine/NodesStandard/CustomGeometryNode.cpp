// The custom geometry node.
#include "Components/RenderEngine/NodesStandard/CustomGeometryNode.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/IScene.h"
#include "Components/RenderEngine/NodesStandard/PooledTextures.h"

namespace OrsaNodesStandard {

namespace {

using Node = CustomGeometryNode;

// Draws a triangle mesh whose bytes arrive in parameters. Setting a parameter fills a declared
// member, marking the mesh buffer it feeds as changed, or else stores an extra value for the
// shaders. Render first updates the buffers, which also yields the usage word, and builds the
// program again when that word or the light types have changed. It then sets the uniforms and
// draws straight into the output, or into a borrowed texture that the size and blur passes carry
// on to the output.
struct Entry {
  const char* name;
  Orsa::Value Node::*member;
};

// A name found neither here nor in the inherited table is not refused: SetParameterValue keeps it
// as an extra parameter. A misspelt entry would therefore leave its member at the default without
// any error.
const Entry kParameters[] = {
    {"VertexAdditionalParameters", &Node::VertexAdditionalParameters},
    {"VertexVertexOperation", &Node::VertexVertexOperation},
    {"VertexPostVertexOperation", &Node::VertexPostVertexOperation},
    {"PixelAdditionalParameters", &Node::PixelAdditionalParameters},
    {"PixelPreSampleOperation", &Node::PixelPreSampleOperation},
    {"PixelPostSampleOperation", &Node::PixelPostSampleOperation},
    {"PixelPostLightingOperation", &Node::PixelPostLightingOperation},
    {"CustomVB", &Node::CustomVB},
    {"CustomNB", &Node::CustomNB},
    {"CustomIB", &Node::CustomIB},
    {"CustomTB0", &Node::CustomTB0},
    {"UsageTB0", &Node::UsageTB0},
    {"CustomTB1", &Node::CustomTB1},
    {"UsageTB1", &Node::UsageTB1},
    {"CustomTB2", &Node::CustomTB2},
    {"UsageTB2", &Node::UsageTB2},
    {"CustomTB3", &Node::CustomTB3},
    {"UsageTB3", &Node::UsageTB3},
    {"CustomTB4", &Node::CustomTB4},
    {"UsageTB4", &Node::UsageTB4},
    {"Size", &Node::Size},
    {"Blur", &Node::Blur},
};

// Pieces in order; a piece that holds no text ends the list.
Orsa::ShaderPieces PiecesOf(std::initializer_list<std::pair<const char*, const Orsa::Value*>> pieces) {
  Orsa::ShaderPieces out;
  for (const auto& [name, value] : pieces) {
    // The loop stops rather than skips, so the pieces after a null text are lost as well: if
    // PixelPreSampleOperation has no text, the pixel shader gets AdditionalParameters alone, even
    // when the two later operations are filled.
    if (!value->Text()) break;
    out.emplace_back(name, value->Text());
  }
  return out;
}

}  // namespace

bool ParseFloatList(const char* text, Orsa::Value& out) {
  if (!text) return false;
  const char* start = std::strstr(text, "#{");
  if (!start) return false;
  // From two characters after "#{", as many as the whole text less three, bounded by its end.
  const size_t length = std::strlen(text);
  const size_t offset = static_cast<size_t>(start - text) + 2;
  const size_t wanted = length >= 3 ? length - 3 : 0;
  // For "#{1,2}" the offset is 2 and the wanted length 3, which gives "1,2" without the brace.
  // With text in front, as in "x#{1,2}", the piece is "1,2}"; the brace does no harm because atof
  // stops at the first character that is not part of a number.
  const std::string list = std::string(text).substr(offset, wanted);
  std::vector<float> floats;
  size_t from = 0;
  while (true) {
    const size_t comma = list.find(',', from);
    const std::string piece = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    // A piece without a number reads as 0, so "1,,2" gives 1, 0, 2 and an empty list "#{}" gives a
    // single 0. The result therefore holds at least one float.
    floats.push_back(static_cast<float>(std::atof(piece.c_str())));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  out = Orsa::Value(reinterpret_cast<const uint8_t*>(floats.data()), static_cast<uint32_t>(floats.size() * sizeof(float)));
  return true;
}

CustomGeometryNode::CustomGeometryNode() : GeometryNode("CustomGeometryNode") {
  const uint8_t* none = nullptr;
  // The mesh parameters start as byte data of length zero, unlike the shader pieces, which start
  // as text.
  for (Orsa::Value* data : {&CustomVB, &CustomNB, &CustomIB, &CustomTB0, &CustomTB1, &CustomTB2, &CustomTB3,
                            &CustomTB4}) {
    *data = Orsa::Value(none, 0);
  }
  SetInputCount(2);
  // The class name is spelled out because a virtual call in a constructor would not reach a
  // derived class anyway.
  CustomGeometryNode::RegisterParameters();
}

std::shared_ptr<Orsa::INode> CustomGeometryNode::Create() { return std::make_shared<CustomGeometryNode>(); }

Orsa::NodeParmMap& CustomGeometryNode::GetParameterMap() const {
  static Orsa::NodeParmMap map;
  return map;
}

void CustomGeometryNode::RegisterParameters() {
  static bool registered = false;
  if (registered) return;
  AddGeometryParameters(GetParameterMap(), *this);
  // The table is shared by all nodes of this class and filled once. That works because the entries
  // are member pointers, which are applied to whichever node is being read or set.
  for (const Entry& entry : kParameters) GetParameterMap().AddParameter(entry.name, entry.member);
  registered = true;
}

Orsa::Value CustomGeometryNode::GetParameterValue(const std::string& name) const {
  Orsa::Value value = OrsaNode::GetParameterValue(name);
  // A declared parameter wins; vtNone from the base class is taken as "not declared" and sends the
  // search on to the extra parameters.
  if (value.type != Orsa::vtNone) return value;
  const auto extra = extraParameters_.find(name);
  return extra != extraParameters_.end() ? extra->second : Orsa::Value();
}

bool CustomGeometryNode::SetParameterValue(const std::string& name, const Orsa::Value& value) {
  // A false result from the table is the only sign that a name is undeclared. Setting the same
  // extra name again replaces its value.
  if (!GetParameterMap().SetValue(name, value, *this)) {
    extraParameters_[name] = value;
    return true;
  }
  const int32_t slot = CustomBufferSlotOf(name);
  // Only marks the slot; the work is left to UpdateCustomBuffer in the next Render, where a
  // renderer is at hand. A negative slot means the parameter feeds no mesh buffer.
  if (slot >= 0) buffers_.MarkChanged(slot);
  return true;
}

int32_t CustomGeometryNode::UpdateCustomBuffer(Orsa::IInstanceInternal& instance, OrsaRender::IRender& renderer,
                                               int32_t slot) {
  return buffers_.UpdateFromNode(*this, instance, renderer, slot);
}

void CustomGeometryNode::BuildMainProgram(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                                          const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer,
                                          bool lighting, int32_t usage) {
  const std::string vertex =
      BuildShader(0, lighting, usage, instance, scene, renderer,
                  PiecesOf({{"AdditionalParameters", &VertexAdditionalParameters},
                            {"VertexOperation", &VertexVertexOperation},
                            {"PostVertexOperation", &VertexPostVertexOperation}}));
  const std::string pixel = BuildShader(1, lighting, usage, instance, scene, renderer,
                                        PiecesOf({{"AdditionalParameters", &PixelAdditionalParameters},
                                                  {"PreSampleOperation", &PixelPreSampleOperation},
                                                  {"PostSampleOperation", &PixelPostSampleOperation},
                                                  {"PostLightingOperation", &PixelPostLightingOperation}}));
  // The name is derived from both texts together, so a change in either stage leads to another
  // name and not to a program built from different text.
  program_ = FindOrCreateProgram(*instance, *renderer, "nrCustom" + Orsa::GetHashName(vertex + pixel), vertex, pixel);
  programUsage_ = usage;
}

void CustomGeometryNode::SetExtraParameters(OrsaRender::IResShaderGPU& program) const {
  for (const auto& [name, value] : extraParameters_) {
    // Values other than strings go to both stages as they are. A string counts only if it holds a
    // float list; any other string is passed over and sets no uniform.
    if (value.type != Orsa::vtString) {
      program.SetVertexParameter(name, value);
      program.SetPixelParameter(name, value);
      continue;
    }
    Orsa::Value floats;
    if (!ParseFloatList(value.Text(), floats)) continue;
    program.SetVertexParameter(name, floats);
    program.SetPixelParameter(name, floats);
  }
}

bool CustomGeometryNode::Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                                const std::shared_ptr<Orsa::IScene>& scene, const std::shared_ptr<Orsa::ISample>&,
                                const Orsa::RenderPtr& renderer) {
  if (!passes_.Coordinates()) passes_.SetCoordinates(instance->GetNamedResource("nrFullScreenTB"));
  const Orsa::ResourcePtr output = GetOutputResource();
  // Without an output texture the renderer would draw on screen.
  if (!output) return true;
  OrsaRender::TextureSettings outputSettings;
  output->GetSettings(outputSettings);
  const Orsa::ImageSettings& image = outputSettings.image;

  const int32_t size = static_cast<int>(Size);
  const int32_t blur = static_cast<int>(Blur);
  // Negative values count too: any value that is not 0 after the cast to int sends the mesh
  // through the intermediates.
  const bool passes = size != 0 || blur != 0;
  PooledTextures intermediates(instance, "CustomGeometryNode");
  if (passes && !intermediates.Borrow(image, 2)) {
    // A refused intermediate would make the draw land on screen: the output is left empty instead.
    renderer->SetRenderTarget(output, 0);
    renderer->Clear(OrsaRender::kClearColor);
    renderer->UnsetResource(output, 0);
    return true;
  }

  int32_t usage = 0;
  for (int32_t slot = 0; slot < cbCount; ++slot) {
    const int32_t code = UpdateCustomBuffer(*instance, *renderer, slot);
    // Each coordinate slot owns four bits: code 3 in the first two slots and 0 in the others gives
    // 0x33. The position, normal and index slots are updated by the same loop but add nothing to
    // the word.
    if (slot >= cbCoordinates0) usage |= code << (4 * (slot - cbCoordinates0));
  }

  const bool lighting = UsesLighting(*scene);
  // LightTypesChanged stands first so that it runs at every draw, not just when the other two
  // tests are false.
  if (LightTypesChanged(*scene) || !program_ || usage != programUsage_) {
    BuildMainProgram(instance, scene, renderer, lighting, usage);
  }
  SetRenderStates(instance, scene, renderer, false);
  if (program_) {
    SetShaderParameters(*program_, lighting, usage, instance, scene, renderer);
    // Extra parameters are set last, so one that shares its name with a uniform set by
    // SetShaderParameters has the final word.
    SetExtraParameters(*program_);
  }

  renderer->SetState(instance->GetNamedState("nsBlendDefault"), 0);
  // A borrowed texture may still hold an earlier picture, so it is cleared before the mesh is
  // blended into it. Blending is set to default for the clear and to the mixup state only
  // afterwards.
  if (passes) passes_.ClearTarget(*this, instance, scene, renderer, intermediates[0]);
  renderer->SetState(instance->GetNamedState("nsBlendGeometryMixup"), 0);
  buffers_.Draw(*this, instance, renderer, program_, passes ? intermediates[0] : output, !passes, lighting, usage);

  // With both effects the size result goes back into the first intermediate, which the blur then
  // reads on its way to the output. With one effect, that pass writes the output itself.
  if (size != 0 && blur != 0) {
    passes_.SizePass(*this, instance, scene, renderer, intermediates[0], intermediates[1], intermediates[0], image,
                     Size, false);
    passes_.BlurPass(*this, instance, scene, renderer, intermediates[0], intermediates[1], output, image, Blur, false);
  } else if (size != 0) {
    passes_.SizePass(*this, instance, scene, renderer, intermediates[0], intermediates[1], output, image, Size, true);
  } else if (blur != 0) {
    passes_.BlurPass(*this, instance, scene, renderer, intermediates[0], intermediates[1], output, image, Blur, false);
  }
  // The textures go back to the pool only after the last pass has read them.
  intermediates.ReturnAll();
  instance->DebugResource(63, output, "CustomGeometry Result", GetName());
  return true;
}

}  // namespace OrsaNodesStandard
