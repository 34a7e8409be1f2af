// Test doubles for driving a node without a GPU: resources that only keep their settings, a
// renderer that writes down what it is asked to do (and can be told to fail at a call), and an
// instance with named resources, states and a texture pool that counts what is borrowed.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/RenderEngine/BufferSettings.h"
#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/IRender.h"
#include "Components/RenderEngine/NodesStandard/CustomBuffers.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Components/RenderEngine/ShaderSettings.h"

namespace OrsaTest {

// Keeps a copy of its settings record and a label for the log.
template <class Base, class Record>
class FakeResource : public Base {
 public:
  // The record is held by value, so the caller's settings object may go away once the fake exists.
  // A pointer inside the record still refers to the caller's memory, which is why the renderer
  // clears initialData before building a buffer.
  FakeResource(std::string label, const Record& record) : label(std::move(label)), record(record) {}
  // Answers with the stored record, so a node that asks a fake for its size or format gets what
  // the test built it with.
  void GetSettings(OrsaRender::ResourceSettings& out) const override { OrsaRender::CopySettings(record, out); }
  OrsaRender::ResourceState GetLifeState() const override { return state; }
  void SetLifeState(OrsaRender::ResourceState s) override { state = s; }
  OrsaRender::ResourceType GetType() const override { return record.type; }
  uint8_t GetSettingsFlags() const override { return 0; }
  // Only the state changes; the label and record survive, so a released fake can still be named
  // and inspected by a test that holds it.
  void Release() override { state = OrsaRender::rsReleased; }
  void TransferTo(const std::shared_ptr<OrsaRender::IResource>&) override {}
  void Create(const std::weak_ptr<OrsaRender::IRender>&, const OrsaRender::ResourceSettings&) override {}

  std::string label;
  Record record;
  OrsaRender::ResourceState state = OrsaRender::rsReady;
};

// The binding calls leave no trace in the log. Only calls that go through the renderer are written
// down, so a node that binds a resource directly does so unseen.
template <class Base, class Record>
class FakeGpuResource : public FakeResource<Base, Record> {
 public:
  using FakeResource<Base, Record>::FakeResource;
  void Bind(unsigned) override {}
  void SetAsRenderTarget(unsigned) override {}
  void Unbind(unsigned) override {}
};

class FakeBuffer : public FakeGpuResource<OrsaRender::IResBufferGPU, OrsaRender::BufferSettings> {
 public:
  using FakeGpuResource::FakeGpuResource;
  // Returns a value-initialised LockedData that refers to no storage of the fake, so contents
  // written through a lock can't be tested here.
  OrsaRender::LockedData Lock() override { return {}; }
  void Unlock() override {}
  void Update(const void*, int32_t, uint32_t) override {}
};

class FakeShader : public FakeGpuResource<OrsaRender::IResShaderGPU, OrsaRender::ShaderSettings> {
 public:
  using FakeGpuResource::FakeGpuResource;
  // The last value set for a name wins. Vertex and pixel parameters have separate maps, so the
  // same name can hold a different value in each.
  void SetVertexParameter(const std::string& name, const Orsa::Value& value) override { vertex[name] = value; }
  void SetPixelParameter(const std::string& name, const Orsa::Value& value) override { pixel[name] = value; }
  std::map<std::string, Orsa::Value> vertex, pixel;
};

using FakeTexture = FakeGpuResource<OrsaRender::IResourceGPU, OrsaRender::TextureSettings>;

class FakeState : public FakeResource<OrsaRender::IState, OrsaRender::ResourceSettings> {
 public:
  using FakeResource::FakeResource;
  void SetSettings(const OrsaRender::ResourceSettings&) override {}
  void Apply(const std::shared_ptr<OrsaRender::IState>&, unsigned) override {}
};

// The label lives in a template with several unrelated instantiations, so there is no common base
// to read it from and each fake type is tried in turn. A null resource gives "none", which makes a
// cleared target show up as "target none"; a resource that is none of the four fakes gives "?".
inline std::string LabelOf(const std::shared_ptr<OrsaRender::IResource>& resource) {
  if (!resource) return "none";
  if (auto* b = dynamic_cast<FakeBuffer*>(resource.get())) return b->label;
  if (auto* s = dynamic_cast<FakeShader*>(resource.get())) return s->label;
  if (auto* t = dynamic_cast<FakeTexture*>(resource.get())) return t->label;
  if (auto* s = dynamic_cast<FakeState*>(resource.get())) return s->label;
  return "?";
}

// The size given here is what a node reads back through GetSettings, so it decides any choice the
// node makes by output size. Pixels are square, 32-bit BGRA, and bytesPerRow keeps its default.
inline std::shared_ptr<FakeTexture> MakeFakeTexture(const std::string& label, uint32_t width, uint32_t height) {
  OrsaRender::TextureSettings settings;
  settings.image.width = width;
  settings.image.height = height;
  settings.image.pixelAspect = 1.0;
  settings.image.pixelFormat = Orsa::pfBGRA32;
  return std::make_shared<FakeTexture>(label, settings);
}

// Writes one line per call that matters to a node: "create buffer#1 kind=1 count=3", "update
// buffer#1", "release buffer#1", "target out", "clear", "draw", "quad". Throws at the call whose
// line starts with failAt.
class RecordingRender : public OrsaRender::IRender {
 public:
  bool Initialize(const std::weak_ptr<IRender>&, OrsaRender::DisplaySettings&) override { return true; }
  bool Shutdown() override { return true; }
  void RemoveExpiredResources() override {}
  void GetRenderInfo(OrsaRender::RenderInfo&) const override {}
  void GetDisplaySettings(OrsaRender::DisplaySettings&) const override {}
  // The dynamic type of the settings picks the fake. One counter numbers all the kinds: a buffer,
  // a texture and a program made in that order become buffer#1, texture#2 and program#3. A texture
  // uses up a number but writes no line, so the numbers in the log can have gaps.
  std::shared_ptr<OrsaRender::IResourceGPU> CreateResourceGPU(const OrsaRender::ResourceSettings& settings) override {
    if (const auto* buffer = dynamic_cast<const OrsaRender::BufferSettings*>(&settings)) {
      OrsaRender::BufferSettings record = *buffer;
      // A size of zero means the caller left it to the format. It is filled in on the copy, so the
      // fake reports a usable element size while the caller's settings stay as they were.
      if (record.elementSize == 0) record.elementSize = OrsaNodesStandard::ElementBytes(record.elementFormat);
      // The record outlives this call, but the data behind the pointer belongs to the caller, so
      // the pointer is dropped.
      record.initialData = nullptr;
      const std::string label = "buffer#" + std::to_string(++made);
      // The line is written before the fake is built. With failAt set to "create buffer#2" the
      // caller gets an exception and no buffer, and the number 2 is used up all the same.
      Note("create " + label + " kind=" + std::to_string(record.bufferKind) +
           " count=" + std::to_string(record.elementCount));
      return std::make_shared<FakeBuffer>(label, record);
    }
    if (const auto* shader = dynamic_cast<const OrsaRender::ShaderSettings*>(&settings)) {
      const std::string label = "program#" + std::to_string(++made);
      Note("create " + label);
      auto program = std::make_shared<FakeShader>(label, *shader);
      // This second reference lets a test read the parameters a program was given even after the
      // node has let go of it.
      programs.push_back(program);
      return program;
    }
    if (const auto* texture = dynamic_cast<const OrsaRender::TextureSettings*>(&settings)) {
      return std::make_shared<FakeTexture>("texture#" + std::to_string(++made), *texture);
    }
    // Settings of another class are an error in the test setup, so they throw here instead of
    // returning a null that would surface later.
    throw Orsa::OrsaException{Orsa::ecInvalidArgument, 0};
  }
  std::shared_ptr<OrsaRender::IState> CreateState(const OrsaRender::ResourceSettings& settings) override {
    // Only the type is carried over; the other state settings are dropped, so tests can't check
    // them through this fake.
    return std::make_shared<FakeState>("state", OrsaRender::ResourceSettings(settings.type, 0));
  }
  std::shared_ptr<OrsaRender::IResTextureCPU> CreateResourceCPU(const std::shared_ptr<OrsaRender::IResource>&) override {
    return nullptr;
  }
  std::shared_ptr<OrsaRender::IResTextureCPU> CreateResourceCPUFromSettings(const OrsaRender::TextureSettings&) override {
    return nullptr;
  }
  void ReleaseResource(const std::shared_ptr<OrsaRender::IResource>& resource) override {
    // The line comes before the release, so a failAt that matches it throws while the resource is
    // still in its old state. A null resource is logged as "release none" and then skipped.
    Note("release " + LabelOf(resource));
    if (resource) resource->Release();
  }
  void ReleaseResourceByPointer(OrsaRender::IResource*) override {}
  OrsaRender::LockedData LockResource(const std::shared_ptr<OrsaRender::IResource>&) override { return {}; }
  void UnlockResource(const std::shared_ptr<OrsaRender::IResource>&) override {}
  // The data pointer is ignored: a test can see that an update happened and in which order, but
  // not what was uploaded.
  void UpdateResource(const void*, const std::shared_ptr<OrsaRender::IResource>& resource) override {
    Note("update " + LabelOf(resource));
  }
  void TransferResource(const std::shared_ptr<OrsaRender::IResource>&, const std::shared_ptr<OrsaRender::IResource>&) override {}
  void SetResource(const std::shared_ptr<OrsaRender::IResource>&, unsigned) override {}
  // The target index is not logged, so targets set at different indices can be told apart only by
  // their labels.
  void SetRenderTarget(const std::shared_ptr<OrsaRender::IResource>& texture, unsigned) override {
    Note("target " + LabelOf(texture));
  }
  void UnsetResource(const std::shared_ptr<OrsaRender::IResource>&, unsigned) override {}
  void SetState(const std::shared_ptr<OrsaRender::IState>&, unsigned) override {}
  void DrawIndexed() override { Note("draw"); }
  void DrawFullScreenQuad() override { Note("quad"); }
  void Clear(unsigned) override { Note("clear"); }
  void Flush() override {}
  void Present(const std::shared_ptr<OrsaRender::IResource>&) override {}
  void WindowResize() override {}
  std::shared_ptr<OrsaRender::IResourceGPU> GetResourceGPU(int32_t) const override { return nullptr; }
  bool IsTopDown() const override { return false; }
  void MakeCurrent() override {}

  // The lines that start with the prefix.
  std::vector<std::string> Lines(const std::string& prefix = "") const {
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test. The empty default matches every line, and "update buffer#1" also matches
    // "update buffer#10".
    std::vector<std::string> out;
    for (const auto& line : log) {
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
  }

  // Grows over the life of the renderer. A test that renders twice must clear it in between to
  // count only the second render.
  std::vector<std::string> log;
  std::vector<std::shared_ptr<FakeShader>> programs;
  // Empty means no call fails. Once set it stays armed, so each later call whose line matches
  // throws too until the test clears it.
  std::string failAt;
  int made = 0;

 private:
  // The line is stored before the throw, so the call that failed is the last entry in the log at
  // that moment.
  void Note(const std::string& line) {
    log.push_back(line);
    if (!failAt.empty() && line.rfind(failAt, 0) == 0) throw Orsa::OrsaException{Orsa::ecWrongState, 0};
  }
};

// The instance a node sees: the full-screen quad's named buffers as fakes, named states, and a
// "gpuTexture" pool that hands out fake textures (or refuses them) and counts what is out.
class FakeInstance : public Orsa::IInstanceInternal {
 public:
  // Element sizes match the formats: three floats take 12 bytes, two floats 8 and one 16-bit index
  // 2. Four corners and six indices describe the quad as two triangles. The buffers hold settings
  // only, no vertex data.
  FakeInstance() {
    auto buffer = [this](const char* name, OrsaRender::BufferKind kind, OrsaRender::ElementFormat format,
                         uint32_t count, uint32_t size) {
      OrsaRender::BufferSettings settings;
      settings.bufferKind = kind;
      settings.elementFormat = format;
      settings.elementCount = count;
      settings.elementSize = size;
      // The name is both the key and the label, so log lines about these buffers show the name a
      // node asked for.
      named[name] = std::make_shared<FakeBuffer>(name, settings);
    };
    buffer("nrFullScreenVB", OrsaRender::bkPosition, OrsaRender::efFloat3, 4, 12);
    buffer("nrFullScreenNB", OrsaRender::bkNormal, OrsaRender::efFloat3, 4, 12);
    buffer("nrFullScreenTB", OrsaRender::bkTexCoord, OrsaRender::efFloat2, 4, 8);
    buffer("nrFullScreenIB", OrsaRender::bkIndex, OrsaRender::efUShort1, 6, 2);
  }
  // A refusal returns before the count and the settings change, so borrowed counts only textures
  // really handed out. Labels follow that count: the first two are pool#1 and pool#2. Returned
  // textures are not handed out again, so a second render that borrows two gets pool#3 and pool#4.
  std::shared_ptr<OrsaRender::IResource> GetBufferResource(const std::string&, Orsa::BufferResourceType,
                                                           const Orsa::ImageSettings& settings, bool, int32_t,
                                                           int32_t) override {
    if (refusePool) return nullptr;
    ++borrowed;
    lastPoolSettings = settings;
    return MakeFakeTexture("pool#" + std::to_string(borrowed), settings.width, settings.height);
  }
  // Null is not counted, so a node may pass back a slot it failed to fill without upsetting the
  // balance. After a render, borrowed and returned should be equal.
  void ReturnBufferResource(const std::string&, Orsa::BufferResourceType,
                            const std::shared_ptr<OrsaRender::IResource>& resource) override {
    if (resource) ++returned;
  }
  // There is no renderer to find here; a node has to use the one passed to its Render call.
  std::shared_ptr<OrsaRender::IRender> GetRender() const override { return nullptr; }
  void SetNamedResource(const std::string& name, const std::shared_ptr<OrsaRender::IResource>& resource) override {
    named[name] = resource;
  }
  std::shared_ptr<OrsaRender::IResource> GetNamedResource(const std::string& name) const override {
    const auto found = named.find(name);
    return found != named.end() ? found->second : nullptr;
  }
  // Dropped, because GetNamedState makes a new state for whatever name it is asked. Two lookups of
  // one name give different objects, so states can't be compared by pointer.
  void SetNamedState(const std::string&, const std::shared_ptr<OrsaRender::IState>&) override {}
  std::shared_ptr<OrsaRender::IState> GetNamedState(const std::string& name) const override {
    return std::make_shared<FakeState>(name, OrsaRender::ResourceSettings());
  }
  uint32_t GetNewContentID() override { return 1; }
  void DebugResource(int32_t, const std::shared_ptr<OrsaRender::IResource>&, const std::string&,
                     const std::string&) override {}
  // A constant that does not follow the output: a 720x480 fake texture has a ratio of 1.5 while
  // this still reports about 1.78.
  double GetRenderAspect() const override { return 16.0 / 9.0; }
  void ReportTimers() override {}

  void SetUserData(void*, int32_t) override {}
  void* GetUserData(int32_t) const override { return nullptr; }
  bool Initialize(Orsa::InstanceSettings&) override { return true; }
  bool Shutdown() override { return true; }
  bool GetSettings(Orsa::InstanceSettings&) const override { return true; }
  int32_t GetState() const override { return 1; }
  std::shared_ptr<Orsa::IScene> CreateScene() override { return nullptr; }
  std::shared_ptr<Orsa::ISample> CreateSample(const std::shared_ptr<Orsa::IScene>&) override { return nullptr; }
  std::shared_ptr<Orsa::IBuffer> GetBuffer(Orsa::BufferType, Orsa::ImageSettings&, int32_t, int32_t, bool) override {
    return nullptr;
  }
  bool RenderSample(const std::shared_ptr<Orsa::IScene>&, const std::shared_ptr<Orsa::ISample>&) override {
    return false;
  }
  bool Display(const std::shared_ptr<Orsa::ISample>&, int32_t) override { return false; }
  bool DoReadback(const std::shared_ptr<Orsa::ISample>&) override { return false; }
  bool WindowResize() override { return false; }
  Orsa::LogTimer* GetTimers() override { return nullptr; }
  Orsa::LogTimer* GetSceneTimers(const std::shared_ptr<Orsa::IScene>&) override { return nullptr; }
  Orsa::LogTimer* GetSceneDetailTimers(const std::shared_ptr<Orsa::IScene>&) override { return nullptr; }
  bool SetName(const std::string&) override { return true; }
  bool ReleaseExtraMemory(bool) override { return true; }

  std::map<std::string, std::shared_ptr<OrsaRender::IResource>> named;
  bool refusePool = false;
  int borrowed = 0;
  int returned = 0;
  // Holds the settings of the latest successful request only; earlier requests of the same render
  // are overwritten.
  Orsa::ImageSettings lastPoolSettings;
};

}  // namespace OrsaTest
