// The custom mesh buffers of the custom geometry and text layer nodes.
#include "Components/RenderEngine/NodesStandard/CustomBuffers.h"

#include <cstring>

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/ShaderTemplate.h"

namespace OrsaNodesStandard {

namespace {

using OrsaRender::BufferSettings;
using OrsaRender::ElementFormat;

// Turns the raw bytes of a custom mesh into GPU buffers, one per slot, and draws with them. Update
// gives a slot either a buffer made from its data or the instance's shared default, and returns
// the usage code of a texture-coordinate set. owned_ records which of the two a slot holds, and so
// whether it may be written into or released here. Update also keeps the largest index, which Draw
// checks through IndicesFit against the length of the streams before it draws.
struct SlotInfo {
  const char* name;
  const char* fallback;
  OrsaRender::BufferKind kind;
  ElementFormat format;
  uint32_t elementBytes;
};

// Rows stand in the order of CustomBufferSlot, since slots index this table directly. For the
// coordinate sets, format and size are only placeholders that Update replaces with the layout of
// the usage text.
const SlotInfo kSlots[cbCount] = {
    {"CustomVB", "nrFullScreenVB", OrsaRender::bkPosition, OrsaRender::efFloat3, 12},
    {"CustomNB", "nrFullScreenNB", OrsaRender::bkNormal, OrsaRender::efFloat3, 12},
    {"CustomIB", "nrFullScreenIB", OrsaRender::bkIndex, OrsaRender::efUShort1, 2},
    {"CustomTB0", "nrFullScreenTB", OrsaRender::bkTexCoord, OrsaRender::efFloat2, 8},
    {"CustomTB1", "", OrsaRender::bkTexCoord, OrsaRender::efFloat2, 8},
    {"CustomTB2", "", OrsaRender::bkTexCoord, OrsaRender::efFloat2, 8},
    {"CustomTB3", "", OrsaRender::bkTexCoord, OrsaRender::efFloat2, 8},
    {"CustomTB4", "", OrsaRender::bkTexCoord, OrsaRender::efFloat2, 8},
};

struct UsageEntry {
  const char* text;
  CoordinateLayout layout;
};

// The code tells the shader how to read a set, while format and size tell how its bytes are cut
// up: 64 bytes are four vertices as txuColor but eight as txuCoord.
const UsageEntry kUsages[] = {
    {"txuSampleFil", {Orsa::txuSampleFil, OrsaRender::efFloat2, 8}},
    {"txuSampleShape", {Orsa::txuSampleShape, OrsaRender::efFloat2, 8}},
    {"txuSample", {Orsa::txuSample, OrsaRender::efFloat2, 8}},
    {"txuCoord", {Orsa::txuCoord, OrsaRender::efFloat2, 8}},
    {"txuColor", {Orsa::txuColor, OrsaRender::efFloat4, 16}},
    {"txuFloat1", {Orsa::txuFloat1, OrsaRender::efFloat1, 4}},
    {"txuFloat2", {Orsa::txuFloat2, OrsaRender::efFloat2, 8}},
    {"txuFloat3", {Orsa::txuFloat3, OrsaRender::efFloat3, 12}},
    {"txuFloat4", {Orsa::txuFloat4, OrsaRender::efFloat4, 16}},
};

// The full-screen quad's indices run from 0 to 3.
constexpr int32_t kQuadMaxIndex = 3;

BufferSettings SettingsOf(const OrsaRender::IResource& resource) {
  BufferSettings settings;
  resource.GetSettings(settings);
  // Update creates its buffers with an element size of 0. Filling in the real size here lets a
  // later comparison with the wanted size succeed instead of forcing a new buffer each time.
  if (settings.elementSize == 0) settings.elementSize = ElementBytes(settings.elementFormat);
  return settings;
}

}  // namespace

uint32_t ElementBytes(ElementFormat format) {
  switch (format) {
    case OrsaRender::efInt1:
    case OrsaRender::efFloat1: return 4;
    case OrsaRender::efFloat2: return 8;
    case OrsaRender::efFloat3: return 12;
    case OrsaRender::efFloat4: return 16;
    case OrsaRender::efUByte1: return 1;
    case OrsaRender::efUShort1: return 2;
  }
  return 0;
}

CoordinateLayout LayoutOfUsage(const std::string& usage) {
  for (const UsageEntry& entry : kUsages) {
    if (usage == entry.text) return entry.layout;
  }
  return {};
}

std::string ResolveUsage(int32_t set, const std::string& usage, bool inputConnected) {
  // For sets 2 to 4 "txuAuto" passes through unresolved and so ends as code 0 in LayoutOfUsage.
  if (usage != "txuAuto" || set > 1) return usage;
  if (!inputConnected) return "txuCoord";
  return set == 0 ? "txuSampleFil" : "txuSampleShape";
}

// The slot is not checked here: it must lie from 0 to cbCount - 1.
const char* CustomBufferName(int32_t slot) { return kSlots[slot].name; }
const char* CustomBufferDefault(int32_t slot) { return kSlots[slot].fallback; }

int32_t CustomBufferSlotOf(const std::string& name) {
  for (int32_t slot = 0; slot < cbCount; ++slot) {
    if (name == kSlots[slot].name) return slot;
  }
  return -1;
}

// Works in three stages: settle the layout, then upload data if there is at least one whole
// element, else fall back to the shared default. Callers must mark a slot changed before passing
// new data or a new usage, because an unmarked slot with a buffer of its own is left as it is.
int32_t CustomBuffers::Update(Orsa::IInstanceInternal& instance, OrsaRender::IRender& renderer, int32_t slot,
                              const Orsa::Value& data, const std::string& usage, bool inputConnected) {
  const SlotInfo& info = kSlots[slot];
  Orsa::ResourcePtr& buffer = slots_[slot];
  BufferSettings settings;
  settings.bufferKind = info.kind;
  settings.elementFormat = info.format;
  uint32_t elementBytes = info.elementBytes;
  int32_t code = 0;
  if (slot >= cbCoordinates0) {
    const CoordinateLayout layout = LayoutOfUsage(ResolveUsage(slot - cbCoordinates0, usage, inputConnected));
    code = layout.code;
    settings.elementFormat = layout.format;
    elementBytes = layout.elementBytes;
  }
  const bool hasData = data.Data() != nullptr && data.length > 0;
  // This exit also protects the division below, because a layout without a code has an element
  // size of 0.
  if (hasData && slot >= cbCoordinates0 && code == 0) {
    // Data under a usage the shader does not read: the set gets no buffer, so nothing stale is bound.
    if (buffer && owned_[slot]) renderer.ReleaseResource(buffer);
    buffer.reset();
    owned_[slot] = false;
    changed_[slot] = false;
    return 0;
  }
  // Bytes beyond the last whole element are ignored: 30 bytes of positions at 12 each give 2. Data
  // shorter than one element counts as no data.
  const uint32_t count = hasData ? data.length / elementBytes : 0;
  if (count > 0) {
    settings.elementCount = count;
    settings.elementSize = 0;
    settings.initialData = data.Data();
    // A shared default does not pass this test, so the first real data replaces it even when the
    // slot was not marked.
    if (!changed_[slot] && buffer && owned_[slot]) return code;
    if (buffer && !owned_[slot]) {
      // The instance's shared default: other nodes draw with it, so it is only dropped from the slot.
      buffer.reset();
    } else if (buffer) {
      const BufferSettings old = SettingsOf(*buffer);
      // A buffer is rewritten in place only when count, element size and format all match;
      // otherwise it is released and made anew.
      if (old.elementCount != count || old.elementSize != elementBytes || old.elementFormat != settings.elementFormat) {
        renderer.ReleaseResource(buffer);
        buffer.reset();
      }
    }
    if (!buffer) {
      buffer = renderer.CreateResourceGPU(settings);
      // If creation fails the slot stays empty and unowned, and the next Update tries again
      // although the changed mark is cleared below.
      owned_[slot] = buffer != nullptr;
    } else {
      renderer.UpdateResource(data.Data(), buffer);
    }
    if (slot == cbIndices) {
      uint16_t largest = 0;
      for (uint32_t i = 0; i < count; ++i) {
        uint16_t index;
        // Copied byte by byte because the caller's data need not be aligned for 16-bit reads.
        // Indices 0, 1, 2, 2, 1, 3 give a largest index of 3.
        std::memcpy(&index, data.Data() + 2 * i, sizeof index);
        if (index > largest) largest = index;
      }
      maxIndex_ = largest;
    }
    changed_[slot] = false;
    return code;
  }
  if (info.fallback[0] == '\0') return 0;
  // The node's own buffer has to be released before the shared one takes its place, as the slot
  // holds the only pointer kept here.
  if (buffer && owned_[slot]) renderer.ReleaseResource(buffer);
  buffer = instance.GetNamedResource(info.fallback);
  owned_[slot] = false;
  // Without this the largest index of an earlier custom mesh would be checked against the quad.
  if (slot == cbIndices) maxIndex_ = kQuadMaxIndex;
  // Default coordinates on set 0 sample the fill when its input is connected, whatever the usage
  // text says.
  return slot == cbCoordinates0 && inputConnected ? Orsa::txuSampleFil : 0;
}

int32_t CustomBuffers::UpdateFromNode(const Orsa::GeometryNode& node, Orsa::IInstanceInternal& instance,
                                      OrsaRender::IRender& renderer, int32_t slot) {
  static const char* const kUsages[] = {"UsageTB0", "UsageTB1", "UsageTB2", "UsageTB3", "UsageTB4"};
  const int32_t set = slot - cbCoordinates0;
  std::string usage;
  // The set is negative for the position, normal and index slots, which have no usage text and no
  // input.
  if (set >= 0) {
    const Orsa::Value text = node.GetParameterValue(kUsages[set]);
    if (text.Text()) usage = text.Text();
  }
  // Only sets 0 and 1 pair with an input, and the count is checked before that input is asked for.
  const bool connected = set >= 0 && set < 2 && node.GetInputCount() > static_cast<uint32_t>(set) && node.GetInput(set);
  return Update(instance, renderer, slot, node.GetParameterValue(kSlots[slot].name), usage, connected);
}

void CustomBuffers::Draw(Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                         const Orsa::RenderPtr& renderer, const std::shared_ptr<OrsaRender::IResShaderGPU>& program,
                         const Orsa::ResourcePtr& target, bool clearTarget, bool lighting, int32_t usageWord) const {
  const Orsa::ResourcePtr& set0 = slots_[cbCoordinates0];
  // Taken once before binding, so that the same choice governs the unbinding. It requires set 1 to
  // be empty, hence index 1 is not bound twice.
  const bool set0AsShape = node.GetInputResource(1) && !slots_[cbCoordinates0 + 1];
  renderer->SetResource(program, 0);
  renderer->SetResource(slots_[cbVertices], 0);
  renderer->SetResource(slots_[cbNormals], 0);
  renderer->SetResource(set0, 0);
  if (set0AsShape) renderer->SetResource(set0, 1);
  for (int32_t set = 1; set < 5; ++set) {
    if (const auto& buffer = slots_[cbCoordinates0 + set]) renderer->SetResource(buffer, set);
  }
  renderer->SetResource(slots_[cbIndices], 0);
  node.BindInputTextures(instance, renderer);
  renderer->SetRenderTarget(target, 0);
  // The clear comes before the index check, so a mesh that is refused still leaves a cleared
  // target.
  if (clearTarget) renderer->Clear(OrsaRender::kClearColor);
  // Indices past the end of a stream would make the GPU read outside it: such a mesh is not drawn.
  if (IndicesFit(lighting, usageWord)) renderer->DrawIndexed();
  // Everything is unbound in the reverse of the order in which it was bound, starting with the
  // target.
  renderer->UnsetResource(target, 0);
  node.UnbindInputTextures(renderer);
  renderer->UnsetResource(slots_[cbIndices], 0);
  for (int32_t set = 4; set >= 1; --set) {
    if (const auto& buffer = slots_[cbCoordinates0 + set]) renderer->UnsetResource(buffer, set);
  }
  if (set0AsShape) renderer->UnsetResource(set0, 1);
  renderer->UnsetResource(set0, 0);
  renderer->UnsetResource(slots_[cbNormals], 0);
  renderer->UnsetResource(slots_[cbVertices], 0);
  renderer->UnsetResource(program, 0);
}

uint32_t CustomBuffers::ElementCount(int32_t slot) const {
  if (!slots_[slot]) return 0;
  return SettingsOf(*slots_[slot]).elementCount;
}

bool CustomBuffers::IndicesFit(bool normals, int32_t usageWord) const {
  // A negative largest index is ruled out first, since the cast below would turn it into a huge
  // unsigned number.
  if (!slots_[cbVertices] || !slots_[cbIndices] || maxIndex_ < 0) return false;
  // Strictly less, because indices count from 0: a largest index of 3 needs four elements.
  const auto fits = [this](int32_t slot) { return static_cast<uint32_t>(maxIndex_) < ElementCount(slot); };
  if (!fits(cbVertices)) return false;
  if (normals && (!slots_[cbNormals] || !fits(cbNormals))) return false;
  for (int32_t set = 0; set < 5; ++set) {
    // The usage word holds four bits per set, set 0 lowest: 0x31 means code 1 for set 0 and code 3
    // for set 1. A stream with code 0 may be too short, as the shader does not read it.
    const int32_t code = (usageWord >> (4 * set)) & 0xF;
    const int32_t slot = cbCoordinates0 + set;
    if (code != 0 && slots_[slot] && !fits(slot)) return false;
  }
  return true;
}

// With a null renderer the pointers are only dropped. The largest index and the changed marks
// stay, but the empty slots make IndicesFit refuse and the next Update rebuild.
void CustomBuffers::Release(OrsaRender::IRender* renderer) {
  for (int32_t slot = 0; slot < cbCount; ++slot) {
    if (slots_[slot] && owned_[slot] && renderer) renderer->ReleaseResource(slots_[slot]);
    slots_[slot].reset();
    owned_[slot] = false;
  }
}

}  // namespace OrsaNodesStandard
