// The mesh a caller hands to the custom geometry and text layer nodes as raw bytes in eight
// parameters ("CustomVB", "CustomNB", "CustomIB", "CustomTB0" to "CustomTB4"), and the GPU buffers
// the node keeps for them between frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/RenderEngine/BufferSettings.h"
#include "Components/RenderEngine/GeometryNode.h"

namespace Orsa {
class IInstanceInternal;
}

namespace OrsaNodesStandard {

enum CustomBufferSlot : int32_t {
  cbVertices = 0,
  cbNormals = 1,
  cbIndices = 2,
  cbCoordinates0 = 3,  // sets 0 to 4 follow
  cbCount = 8,
};

// The layout a usage text gives a texture-coordinate set: its code for the shader's usage word,
// element format and bytes per element. Unknown texts (also "txuNone" and an unresolved
// "txuAuto") give code 0 and no layout.
struct CoordinateLayout {
  int32_t code = 0;
  OrsaRender::ElementFormat format = OrsaRender::efFloat3;
  uint32_t elementBytes = 0;
};
CoordinateLayout LayoutOfUsage(const std::string& usage);
// "txuAuto" of set 0 samples the fill and of set 1 the shape when that input is connected, else it
// is plain coordinates; other sets and texts stay as they are.
std::string ResolveUsage(int32_t set, const std::string& usage, bool inputConnected);

// Bytes of one element of the format.
uint32_t ElementBytes(OrsaRender::ElementFormat format);

// The parameter name of a slot, and the instance resource a slot falls back to without data (empty
// for sets 1 to 4).
const char* CustomBufferName(int32_t slot);
const char* CustomBufferDefault(int32_t slot);
// The slot of a parameter name, -1 for any other name.
int32_t CustomBufferSlotOf(const std::string& name);

class CustomBuffers {
 public:
  CustomBuffers() = default;
  CustomBuffers(const CustomBuffers&) = delete;
  CustomBuffers& operator=(const CustomBuffers&) = delete;

  void MarkChanged(int32_t slot) { changed_[slot] = true; }
  bool IsChanged(int32_t slot) const { return changed_[slot]; }

  // Brings one slot up to date with its parameter's data and gives the set's usage code (0 for
  // the position, normal and index buffers). Data of an unchanged slot is not uploaded again; a
  // new count or format creates a new buffer. Without data the slot takes the instance's named
  // default where there is one. A slot holding the instance's shared default is never written
  // into: new data always gets a buffer of the node's own.
  int32_t Update(Orsa::IInstanceInternal& instance, OrsaRender::IRender& renderer, int32_t slot,
                 const Orsa::Value& data, const std::string& usage, bool inputConnected);
  // The same with the slot's data and usage text read from the node's parameters.
  int32_t UpdateFromNode(const Orsa::GeometryNode& node, Orsa::IInstanceInternal& instance,
                         OrsaRender::IRender& renderer, int32_t slot);
  // Binds the program, the mesh and the node's input textures, draws into the target (cleared
  // first when asked) and unbinds them again. Set 0 also serves as set 1 when the node has a shape
  // image and set 1 has no buffer.
  void Draw(Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
            const Orsa::RenderPtr& renderer, const std::shared_ptr<OrsaRender::IResShaderGPU>& program,
            const Orsa::ResourcePtr& target, bool clearTarget, bool lighting, int32_t usageWord) const;

  const Orsa::ResourcePtr& Get(int32_t slot) const { return slots_[slot]; }
  // The largest index of the index data last uploaded, -1 before any.
  int32_t MaxIndex() const { return maxIndex_; }
  // Elements of the buffer in the slot; 0 when it is empty.
  uint32_t ElementCount(int32_t slot) const;
  // True when every stream the draw reads holds more elements than the largest index: a mesh
  // whose indices point past its vertices is not drawn.
  bool IndicesFit(bool normals, int32_t usageWord) const;

  // Releases the buffers the node made; the shared defaults are only dropped.
  void Release(OrsaRender::IRender* renderer);

 private:

  Orsa::ResourcePtr slots_[cbCount];
  bool changed_[cbCount] = {};
  bool owned_[cbCount] = {};
  int32_t maxIndex_ = -1;
};

}  // namespace OrsaNodesStandard
