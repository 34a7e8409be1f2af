// The base of every render node.
#include "Components/RenderEngine/OrsaNode.h"

#include <cmath>
#include <cstring>

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/ISample.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Components/RenderEngine/OrsaLog.h"
#include "Components/RenderEngine/OrsaScene.h"
#include "Components/RenderEngine/ShaderSettings.h"

namespace Orsa {

// Zeroed cache matrices make the first call of SetMatrixParameters with a nonzero matrix see a
// change and compute the derived matrices. While this constructor runs, GetParameterMap resolves
// to the base version, so the three base parameters go into the base map even when a derived node
// is being built.
OrsaNode::OrsaNode(NodeType kind, const std::string& className) : kind_(kind), className_(className) {
  std::memset(cachedModelView_.m, 0, sizeof cachedModelView_.m);
  std::memset(cachedProjection_.m, 0, sizeof cachedProjection_.m);
  OrsaNode::RegisterParameters();
}

// Links are held weakly, so null can mean three things: the index is out of range, the slot is
// empty, or the linked node has been destroyed. Callers must test the result.
std::shared_ptr<INode> OrsaNode::GetInput(uint32_t index) const {
  if (index >= inputLinks_.size()) return nullptr;
  return inputLinks_[index].lock();
}

std::shared_ptr<INode> OrsaNode::GetOutput(uint32_t index) const {
  if (index >= outputLinks_.size()) return nullptr;
  return outputLinks_[index].lock();
}

// One map, built on first use, serves every node that uses this version. It holds no node's
// values: those are read from or written to the node passed along with the name.
NodeParmMap& OrsaNode::GetParameterMap() const {
  static NodeParmMap map;
  return map;
}

void OrsaNode::RegisterParameters() { AddBaseParameters(GetParameterMap()); }

// Takes the map as an argument, so the base parameters can be put into a map other than the one
// above.
void OrsaNode::AddBaseParameters(NodeParmMap& map) {
  map.AddParameter("Visible", &OrsaNode::Visible);
  map.AddParameter("Projection", &OrsaNode::Projection);
  map.AddParameter("ModelView", &OrsaNode::ModelView);
}

ValueType OrsaNode::GetParameterType(const std::string& name) const {
  return GetParameterMap().GetValue(name, *this).type;
}

Value OrsaNode::GetParameterValue(const std::string& name) const { return GetParameterMap().GetValue(name, *this); }

bool OrsaNode::SetParameterValue(const std::string& name, const Value& value) {
  return GetParameterMap().SetValue(name, value, *this);
}

// UINT32_MAX is a marker, not a size: it allocates nothing and lets SetInput and SetInputResource
// grow the slots on demand. Any other count sizes links and resources together, since both are
// addressed by the same index; a smaller count drops the textures held in the slots cut off.
void OrsaNode::SetInputCount(uint32_t count) {
  if (count == UINT32_MAX) {
    anyInputs_ = true;
    return;
  }
  inputLinks_.resize(count);
  inputResources_.resize(count);
}

// With a fixed input count, an index past the end is silently ignored. With open inputs the slots
// grow to reach it: index 3 on a node with one slot gives four, of which 1 and 2 stay empty.
void OrsaNode::SetInput(uint32_t index, const std::shared_ptr<INode>& node) {
  if (index >= inputLinks_.size()) {
    if (!anyInputs_) return;
    inputLinks_.resize(static_cast<size_t>(index) + 1);
    inputResources_.resize(static_cast<size_t>(index) + 1);
  }
  inputLinks_[index] = node;
}

// Empties the link but keeps the slot, so later inputs keep their indexes. The slot's texture is
// not touched; ClearInputResource drops that.
void OrsaNode::ClearInput(uint32_t index) {
  if (index < inputLinks_.size()) inputLinks_[index].reset();
}

// A negative index appends: with two outputs, -1 becomes slot 2 and the list grows to three. An
// index past the end also grows the list, leaving empty slots between.
void OrsaNode::SetOutput(int32_t index, const std::shared_ptr<INode>& node) {
  size_t slot = index < 0 ? outputLinks_.size() : static_cast<size_t>(index);
  if (slot >= outputLinks_.size()) outputLinks_.resize(slot + 1);
  outputLinks_[slot] = node;
}

// Unlike ClearInput, this closes the gap, so every later output moves down by one and indexes
// fetched earlier go stale.
void OrsaNode::RemoveOutput(uint32_t index) {
  if (index < outputLinks_.size()) outputLinks_.erase(outputLinks_.begin() + index);
}

// Expired and empty links are skipped, so a null node is never found. A node linked to several
// slots yields the lowest index.
int32_t OrsaNode::IndexOfInput(const INode* node) const {
  for (size_t i = 0; i < inputLinks_.size(); ++i) {
    auto linked = inputLinks_[i].lock();
    if (linked && linked.get() == node) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t OrsaNode::IndexOfOutput(const INode* node) const {
  for (size_t i = 0; i < outputLinks_.size(); ++i) {
    auto linked = outputLinks_[i].lock();
    if (linked && linked.get() == node) return static_cast<int32_t>(i);
  }
  return -1;
}

// Growth has to resize the links as well, as in SetInput, so that both lists stay the same length.
void OrsaNode::SetInputResource(uint32_t index, const ResourcePtr& resource) {
  if (index >= inputResources_.size()) {
    if (!anyInputs_) return;
    inputLinks_.resize(static_cast<size_t>(index) + 1);
    inputResources_.resize(static_cast<size_t>(index) + 1);
  }
  inputResources_[index] = resource;
}

void OrsaNode::ClearInputResource(uint32_t index) {
  if (index < inputResources_.size()) inputResources_[index].reset();
}

ResourcePtr OrsaNode::GetInputResource(uint32_t index) const {
  return index < inputResources_.size() ? inputResources_[index] : nullptr;
}

// Finds the slot through the links, so the producer must already be linked with SetInput;
// otherwise the texture is not stored.
void OrsaNode::SetInputResourceForNode(const INode* producer, const ResourcePtr& resource) {
  const int32_t index = IndexOfInput(producer);
  if (index >= 0) SetInputResource(static_cast<uint32_t>(index), resource);
}

ResourcePtr OrsaNode::GetInputResourceForNode(const INode* producer) const {
  const int32_t index = IndexOfInput(producer);
  return index >= 0 ? GetInputResource(static_cast<uint32_t>(index)) : nullptr;
}

// The base node draws nothing: a node class that is to be rendered has to override this, or the
// call throws.
bool OrsaNode::Render(const std::shared_ptr<IInstanceInternal>&, const std::shared_ptr<IScene>&,
                      const std::shared_ptr<ISample>&, const RenderPtr&) {
  throw OrsaException{ecNotSupported, 0};
}

// Leaving early spares reading and formatting every parameter when the category is off.
void OrsaNode::DumpParameters() const {
  if (!IsLogEnabled(kLogParameters)) return;
  Log(kLogParameters, "\n");
  const NodeParmMap& map = GetParameterMap();
  for (size_t i = 0; i < map.GetCount(); ++i) {
    const std::string name = map.GetNameAt(i);
    const Value value = map.GetValue(name, *this);
    const float* f = value.Floats();
    switch (value.type) {
      case vtFloat: Log(kLogParameters, "%s = %g (float)\n", name, f[0]); break;
      case vtFloat2: Log(kLogParameters, "%s = %g %g (float2)\n", name, f[0], f[1]); break;
      case vtFloat3: Log(kLogParameters, "%s = %g %g %g (float3)\n", name, f[0], f[1], f[2]); break;
      case vtFloat4: Log(kLogParameters, "%s = %g %g %g %g (float4)\n", name, f[0], f[1], f[2], f[3]); break;
      case vtMatrix: Log(kLogParameters, "%s = <matrix>\n", name); break;
      case vtDouble: Log(kLogParameters, "%s = %g (double)\n", name, value.payload.d); break;
      case vtShort: Log(kLogParameters, "%s = %d (short)\n", name, static_cast<int>(value.payload.s)); break;
      case vtInt32: Log(kLogParameters, "%s = %d (int32_t)\n", name, value.payload.i); break;
      case vtInt64: Log(kLogParameters, "%s = %d (int64)\n", name, static_cast<long long>(value.payload.l)); break;
      case vtData: Log(kLogParameters, "%s = <data>\n", name); break;
      case vtString: Log(kLogParameters, "%s = '%s' (string)\n", name, value.Text()); break;
      default: break;
    }
  }
  Log(kLogParameters, "\n");
}

// Kind 0 starts from the vertex template and kind 1 from the pixel template; any other kind
// assembles from empty text. A null renderer counts as not top-down.
std::string OrsaNode::BuildShader(int32_t kind, bool, int32_t usage, const std::shared_ptr<IInstanceInternal>&,
                                  const std::shared_ptr<IScene>&, const RenderPtr& renderer,
                                  const ShaderPieces& pieces) {
  std::string text = kind == 0 ? kGenericVertexTemplate : kind == 1 ? kGenericPixelTemplate : "";
  return AssembleShader(std::move(text), usage, renderer && renderer->IsTopDown(), pieces);
}

// Derived matrices are recomputed only when the bytes of either input differ from the last call,
// which saves an inversion per draw for an unmoved node.
void OrsaNode::SetMatrixParameters(OrsaRender::IResShaderGPU& shader, const Matrix& modelView,
                                   const Matrix& projection) {
  if (std::memcmp(modelView.m, cachedModelView_.m, sizeof modelView.m) != 0 ||
      std::memcmp(projection.m, cachedProjection_.m, sizeof projection.m) != 0) {
    cachedModelView_ = modelView;
    cachedProjection_ = projection;
    modelViewProjection_ = modelView.Multiply(projection);
    // Inverse and Transpose work in place, hence the copies, and the transposed matrix must be
    // taken after the inversion.
    modelViewInverse_ = modelView;
    modelViewInverse_.Inverse();
    modelViewInverseTransposed_ = modelViewInverse_;
    modelViewInverseTransposed_.Transpose();
  }
  // Sent even when nothing changed: the cache belongs to the node, while a program found by name
  // can be shared and may still hold another node's matrices.
  shader.SetVertexParameter("ModelViewProjection", Value(modelViewProjection_));
  shader.SetVertexParameter("ModelView", Value(cachedModelView_));
  shader.SetVertexParameter("ModelViewI", Value(modelViewInverse_));
  shader.SetVertexParameter("ModelViewIT", Value(modelViewInverseTransposed_));
}

void OrsaNode::SetShaderParameters(OrsaRender::IResShaderGPU& shader, bool, int32_t,
                                   const std::shared_ptr<IInstanceInternal>&, const std::shared_ptr<IScene>&,
                                   const RenderPtr&) {
  Matrix modelView, projection;
  // The type check keeps the copy from reading a full matrix out of a smaller value; a parameter
  // of another type leaves the default-constructed matrix in use.
  if (ModelView.type == vtMatrix) std::memcpy(modelView.m, ModelView.Floats(), sizeof modelView.m);
  if (Projection.type == vtMatrix) std::memcpy(projection.m, Projection.Floats(), sizeof projection.m);
  SetMatrixParameters(shader, modelView, projection);
  static const char* const kSamplers[] = {"sampler0", "sampler1", "sampler2", "sampler3", "sampler4"};
  // Sampler i reads texture unit i, and is set only when the slot has both a live producer and a
  // texture. With slots 0 and 2 filled, sampler0 gets 0, sampler2 gets 2 and sampler1 is left
  // alone. Inputs from the sixth on get no sampler here.
  for (uint32_t i = 0; i < 5 && i < GetInputCount(); ++i) {
    if (GetInput(i) && GetInputResource(i)) shader.SetPixelParameter(kSamplers[i], Value(int64_t{i}));
  }
}

// Stores the result in the Projection parameter, which SetShaderParameters reads, so it must run
// first for a draw to see the current camera. Without a scene or instance the fallback values
// apply.
bool OrsaNode::UpdateProjection(const std::shared_ptr<IInstanceInternal>& instance,
                                const std::shared_ptr<IScene>& scene, const std::shared_ptr<ISample>& sample,
                                const RenderPtr& renderer, NodeType kind) {
  const double fovY = scene ? static_cast<double>(scene->GetParameterValue("CameraFovY")) : 40.0;
  const double nearDistance = scene ? static_cast<double>(scene->GetParameterValue("CameraNear")) : 1.0;
  const double farDistance = scene ? static_cast<double>(scene->GetParameterValue("CameraFar")) : 200.0;
  const double aspect = instance ? instance->GetRenderAspect() : 1.0;
  double offsetX = 0.0, offsetY = 0.0;
  if (renderer && renderer->IsTopDown()) {
    OrsaRender::DisplaySettings display;
    renderer->GetDisplaySettings(display);
    // Half a pixel of shift in each direction: at 1920 by 1080, about 0.00026 and -0.00046. The
    // check avoids dividing by zero when the display has no size.
    if (display.width > 0 && display.height > 0) {
      offsetX = 0.5 / display.width;
      offsetY = -0.5 / display.height;
    }
  }
  if (kind == ntGeometry && instance && sample && sample->GetFieldMode() != fmProgressive) {
    InstanceSettings settings;
    instance->GetSettings(settings);
    const double h = 2.0 * settings.render.height;
    // Shifts only when each field is rendered at exactly half the output height. For 540 lines
    // into 1080, h is 1080 and the shift is 1/1080: positive for the first field when upper comes
    // first or the second when it does not, negative otherwise, so the two fields move in opposite
    // directions.
    if (h == settings.output.height) {
      const bool upper = settings.output.fieldOrder == foUpperFirst;
      const bool first = sample->GetFieldMode() == fmFirstField;
      offsetY += (first == upper ? 1.0 : -1.0) / h;
    }
  }
  Matrix projection;
  projection.SetProjection(fovY, aspect, nearDistance, farDistance, offsetX, offsetY);
  Projection = Value(projection);
  return true;
}

// The name alone is the key: on a hit the sources passed in are ignored, so different shader text
// needs a different name.
std::shared_ptr<OrsaRender::IResShaderGPU> OrsaNode::FindOrCreateProgram(IInstanceInternal& instance,
                                                                        OrsaRender::IRender& renderer,
                                                                        const std::string& name,
                                                                        const std::string& vertex,
                                                                        const std::string& pixel) {
  auto program = std::dynamic_pointer_cast<OrsaRender::IResShaderGPU>(instance.GetNamedResource(name));
  if (program) return program;
  OrsaRender::ShaderSettings settings(OrsaRender::ruStatic, vertex, pixel);
  program = std::dynamic_pointer_cast<OrsaRender::IResShaderGPU>(renderer.CreateResourceGPU(settings));
  // A failed creation is not stored, so the caller gets null and the next call tries again.
  if (program) instance.SetNamedResource(name, program);
  return program;
}

}  // namespace Orsa
