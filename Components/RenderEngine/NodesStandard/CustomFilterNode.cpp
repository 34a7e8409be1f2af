// The custom filter node.
#include "Components/RenderEngine/NodesStandard/CustomFilterNode.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/OrsaLog.h"
#include "Components/RenderEngine/ShaderSettings.h"
#include "Components/RenderEngine/TextureSettings.h"

namespace OrsaNodesStandard {

namespace {

// Draws a full-screen quad with a shader assembled from the node's text parameters, reading up to
// four input images. Render builds the program on the first frame through BuildProgram, then on
// each frame sets the uniforms, binds the inputs and draws. If the build fails, Fail records why,
// program_ stays empty and the frames are cleared instead. Parameters the base class does not
// accept are kept in extra_ and handed to the shader as uniforms by SetUniforms.
constexpr uint32_t kInputs = 4;

// The text of a text parameter; anything but a string reads as empty.
std::string TextOf(const Orsa::Value& value) {
  const char* text = value.Text();
  return text ? std::string(text) : std::string();
}

}  // namespace

CustomFilterNode::CustomFilterNode() : OrsaNode(Orsa::ntFilter, "CustomFilterNode") {
  SetInputCount(kInputs);
  CustomFilterNode::RegisterParameters();
}

std::shared_ptr<Orsa::INode> CustomFilterNode::Create() { return std::make_shared<CustomFilterNode>(); }

Orsa::NodeParmMap& CustomFilterNode::GetParameterMap() const {
  // One table for all nodes of this class, made on first use and filled by RegisterParameters.
  static Orsa::NodeParmMap map;
  return map;
}

// Runs in every constructor but fills the shared table only once. The members registered here are
// the ones the base class can find by name; other names end up in extra_.
void CustomFilterNode::RegisterParameters() {
  static bool registered = false;
  if (registered) return;
  Orsa::NodeParmMap& map = GetParameterMap();
  AddBaseParameters(map);
  map.AddParameter("VertexParameters", &CustomFilterNode::VertexParameters);
  map.AddParameter("VertexOperation", &CustomFilterNode::VertexOperation);
  map.AddParameter("PostVertexOperation", &CustomFilterNode::PostVertexOperation);
  map.AddParameter("PixelParameters", &CustomFilterNode::PixelParameters);
  map.AddParameter("PixelOperation", &CustomFilterNode::PixelOperation);
  map.AddParameter("CompleteVertexShader", &CustomFilterNode::CompleteVertexShader);
  map.AddParameter("CompletePixelShader", &CustomFilterNode::CompletePixelShader);
  registered = true;
}

// The base class is asked first, and type vtNone is taken as its sign for an unknown name. A name
// that is in neither place gives an empty Value.
Orsa::Value CustomFilterNode::GetParameterValue(const std::string& name) const {
  Orsa::Value value = OrsaNode::GetParameterValue(name);
  if (value.type != Orsa::vtNone) return value;
  const auto found = extra_.find(name);
  return found != extra_.end() ? found->second : Orsa::Value();
}

Orsa::ValueType CustomFilterNode::GetParameterType(const std::string& name) const {
  return GetParameterValue(name).type;
}

bool CustomFilterNode::SetParameterValue(const std::string& name, const Orsa::Value& value) {
  if (OrsaNode::SetParameterValue(name, value)) return true;
  // Known extras are looked up before the limit is tested, so they can still be changed when the
  // table is full; only a new name is refused.
  auto found = extra_.find(name);
  if (found != extra_.end()) {
    found->second = value;
    return true;
  }
  if (extra_.size() >= kMaxExtraParameters) {
    Orsa::Log(Orsa::kLogWarning, "CustomFilterNode %s: more than %zu extra parameters, %s is dropped\n", GetName(),
              kMaxExtraParameters, name);
    return false;
  }
  extra_.emplace(name, value);
  return true;
}

int32_t CustomFilterNode::TextureUsageWord() const {
  int32_t usage = 0;
  for (uint32_t i = 0; i < kInputs; ++i) {
    // Each connected input puts the same code into its own four bits: inputs 0 and 2 give 0x303.
    if (GetInput(i)) usage |= 3 << (4 * i);
  }
  return usage;
}

// Turns text such as "#{1,2,3}" into a Value holding the packed floats, here 12 bytes. The length
// must not count the terminating zero, yet the text must have one because strstr searches for it.
// False means the text is no list or an empty one, and then out is untouched.
bool CustomFilterNode::ParseFloatList(const char* text, size_t length, Orsa::Value& out) {
  if (!text) return false;
  const char* open = std::strstr(text, "#{");
  if (!open) return false;
  // The list runs from after "#{" for the value's length less three characters, which drops the
  // closing brace of a value that begins with "#{"; it never runs past the value's end.
  const size_t start = static_cast<size_t>(open - text) + 2;
  const size_t wanted = length >= 3 ? length - 3 : 0;
  // For "#{1,2,3}" of length 8 the list is the 5 characters "1,2,3". For "ab#{1,2}", also 8 long,
  // 5 characters from position 4 would pass the end, so 4 are taken; the brace left in "2}" stops
  // strtod and does no harm.
  const size_t count = start + wanted <= length ? wanted : length - start;
  const std::string list(text + start, count);
  std::vector<float> floats;
  size_t from = 0;
  // Numbers past kMaxFloatList are dropped without a message.
  while (floats.size() < kMaxFloatList) {
    const size_t comma = list.find(',', from);
    const std::string part = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    // A part that is not a number reads as 0, so "1,,2" gives 1, 0, 2.
    floats.push_back(static_cast<float>(std::strtod(part.c_str(), nullptr)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  // The loop has pushed one 0 even for an empty list; returning here keeps "#{}" from becoming a
  // uniform of one zero.
  if (list.empty()) return false;
  out = Orsa::Value(reinterpret_cast<const uint8_t*>(floats.data()), static_cast<uint32_t>(floats.size() * sizeof(float)));
  return true;
}

// Only records and logs the reason; the clearing itself happens in Render once it finds no
// program.
void CustomFilterNode::Fail(const std::string& why) {
  error_ = why;
  Orsa::Log(Orsa::kLogWarning, "CustomFilterNode %s: %s; it draws transparent black\n", GetName(), why);
}

bool CustomFilterNode::BuildProgram(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                                    const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer,
                                    int32_t usage) {
  // Set before anything can fail, so that a broken shader is compiled and logged once and not
  // again on every frame.
  built_ = true;
  const struct {
    const char* name;
    std::string text;
  } texts[] = {
      {"VertexParameters", TextOf(VertexParameters)},
      {"VertexOperation", TextOf(VertexOperation)},
      {"PostVertexOperation", TextOf(PostVertexOperation)},
      {"PixelParameters", TextOf(PixelParameters)},
      {"PixelOperation", TextOf(PixelOperation)},
      {"CompleteVertexShader", TextOf(CompleteVertexShader)},
      {"CompletePixelShader", TextOf(CompletePixelShader)},
  };
  for (const auto& text : texts) {
    if (text.text.size() > kMaxShaderText) {
      Fail(std::string("the text of ") + text.name + " is " + std::to_string(text.text.size()) +
           " characters long, more than " + std::to_string(kMaxShaderText));
      return false;
    }
  }
  std::string vertex, pixel;
  // Complete shaders are used only as a pair. With just one of them given, both stages are built
  // from the fragments and that text is ignored.
  if (!texts[5].text.empty() && !texts[6].text.empty()) {
    vertex = texts[5].text;
    pixel = texts[6].text;
  } else {
    vertex = BuildShader(0, false, usage, instance, scene, renderer,
                         {{"AdditionalParameters", texts[0].text},
                          {"VertexOperation", texts[1].text},
                          {"PostVertexOperation", texts[2].text}});
    pixel = BuildShader(1, false, usage, instance, scene, renderer,
                        {{"AdditionalParameters", texts[3].text}, {"PixelOperation", texts[4].text}});
  }
  OrsaRender::ShaderSettings settings(OrsaRender::ruStatic, vertex, pixel);
  program_ = std::dynamic_pointer_cast<OrsaRender::IResShaderGPU>(renderer->CreateResourceGPU(settings));
  // The cast makes this cover a resource of another kind as well as none at all.
  if (!program_) {
    Fail("the renderer made no program");
    return false;
  }
  if (!program_->IsUsable()) {
    // The build log has to be read before the program is dropped. Dropping it matters, since
    // Render takes any program it finds as ready to draw.
    Fail("its shader does not build: " + program_->GetBuildLog());
    program_.reset();
    return false;
  }
  return true;
}

void CustomFilterNode::SetUniforms(OrsaRender::IResShaderGPU& program) {
  OrsaRender::TextureSettings output;
  if (auto texture = GetOutputResource()) texture->GetSettings(output);
  // The size of one output pixel as a fraction of the image: a width of 720 gives about 0.00139.
  // Without an output or a known size it is 0, which avoids dividing by zero.
  const double width = output.image.width > 0 ? 1.0 / output.image.width : 0.0;
  const double height = output.image.height > 0 ? 1.0 / output.image.height : 0.0;
  const std::string vertexText = TextOf(VertexParameters);
  if (vertexText.find("PixelWidth") != std::string::npos) {
    program.SetVertexParameter("PixelWidth", Orsa::Value(width));
  } else if (vertexText.find("PixelHeight") != std::string::npos) {
    program.SetVertexParameter("PixelHeight", Orsa::Value(height));
  }
  const std::string pixelText = TextOf(PixelParameters);
  if (pixelText.find("PixelWidth") != std::string::npos) {
    program.SetPixelParameter("PixelWidth", Orsa::Value(width));
  } else if (pixelText.find("PixelHeight") != std::string::npos) {
    program.SetPixelParameter("PixelHeight", Orsa::Value(height));
  }
  // Each extra goes to both stages under its own name, as nothing stored with it says which stage
  // declares it.
  for (const auto& [name, value] : extra_) {
    if (value.type == Orsa::vtString) {
      Orsa::Value list;
      // The stored length of a string counts its terminator, which is taken off here: "#{1,2}" is
      // stored as 7 and passed as 6. Text that is no float list is skipped and sets nothing.
      if (!ParseFloatList(value.Text(), value.length > 0 ? value.length - 1 : 0, list)) continue;
      program.SetVertexParameter(name, list);
      program.SetPixelParameter(name, list);
      continue;
    }
    program.SetVertexParameter(name, value);
    program.SetPixelParameter(name, value);
  }
}

bool CustomFilterNode::Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                              const std::shared_ptr<Orsa::IScene>& scene, const std::shared_ptr<Orsa::ISample>&,
                              const Orsa::RenderPtr& renderer) {
  const int32_t usage = TextureUsageWord();
  if (!built_) BuildProgram(instance, scene, renderer, usage);
  const auto output = GetOutputResource();
  // Without a program the output is still cleared and the call still succeeds, so later nodes get
  // a defined image rather than old contents.
  if (!program_) {
    renderer->SetRenderTarget(output, 0);
    renderer->Clear(OrsaRender::kClearColor);
    renderer->UnsetResource(output, 0);
    return true;
  }
  SetShaderParameters(*program_, false, usage, instance, scene, renderer);
  SetUniforms(*program_);

  const auto coordinates = instance->GetNamedResource("nrFullScreenTB");
  const auto texture = instance->GetNamedState("nsTextureDefault");
  // Remembers which inputs really had a texture, so that only those are unbound after the draw.
  bool bound[kInputs] = {};
  for (uint32_t i = 0; i < kInputs; ++i) {
    // Every connected input gets the same full-screen coordinates under its own index, so each
    // image covers the whole quad.
    if (GetInput(i)) renderer->SetResource(coordinates, i);
  }
  renderer->SetResource(program_, 0);
  for (uint32_t i = 0; i < kInputs; ++i) {
    if (!GetInput(i)) continue;
    if (const auto input = GetInputResource(i)) {
      renderer->SetResource(input, i);
      bound[i] = true;
    }
    // The sampling state is set for a connected input even when it has no texture this frame.
    renderer->SetState(texture, i);
  }
  renderer->SetRenderTarget(output, 0);
  renderer->DrawFullScreenQuad();
  // The output is unbound right after the draw, before the inputs and the program, so it is no
  // longer a render target when DebugResource receives it.
  renderer->UnsetResource(output, 0);
  for (uint32_t i = 0; i < kInputs; ++i) {
    if (!GetInput(i)) continue;
    if (bound[i]) renderer->UnsetResource(GetInputResource(i), i);
    renderer->UnsetResource(coordinates, i);
  }
  renderer->UnsetResource(program_, 0);
  instance->DebugResource(61, output, "CustomFilterNode Result", GetName());
  return true;
}

}  // namespace OrsaNodesStandard
