// The image handler through a recording render-engine scene and an instance that hands out
// memory buffers: input nodes named after reference ids, buffers filled once and again only
// after a content change, the glyph atlas at its own size, explicit images left to the host,
// generator classes checked, invisible providers, and nodes removed with their providers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"
#include "Components/REZEngine/REZRenderOrsa/ImageHandler.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"
#include "Components/RenderEngine/IBuffer.h"
#include "Components/RenderEngine/InstanceSettings.h"
#include "tests/Components/REZEngine/REZRenderOrsa/RecordingScene.h"

namespace {

using namespace REZEngine;
using REZRenderOrsa::RenderOrsa;
using REZRenderOrsaTest::RecordingScene;

// Runs a RenderOrsa bridge over a small object graph, with test doubles where the engine's
// instance, scene and sample would be. The fixture wires these together; a test adds providers,
// calls ResourceBegin to have nodes and buffers made, then Frame to run Process against a new
// sample. Results are read from the doubles: the instance keeps the buffers it gave out, a buffer
// counts its locks, and the sample lists what was handed to input nodes. Provider parameters such
// as Width, Visible and IsContentChanged are the state the tests alter, so it matters whether they
// are set before the build or between frames.
class MemoryBuffer : public Orsa::IBuffer {
 public:
  // Pixels start as 0xEE in every byte, so a 0, 127 or 255 found later was drawn through Lock. The
  // width is widened to size_t before the multiplication; 1280 by 720 at four bytes gives
  // 3,686,400 bytes.
  explicit MemoryBuffer(const Orsa::ImageSettings& settings)
      : settings_(settings), pixels(static_cast<size_t>(settings.width) * settings.height * 4, 0xEE) {}
  void SetUserData(void*, int32_t) override {}
  void* GetUserData(int32_t) const override { return nullptr; }
  Orsa::BufferType GetBufferType() const override { return Orsa::btInput; }
  bool GetImageSettings(Orsa::ImageSettings& out) const override {
    out = settings_;
    return true;
  }
  // A lock count is how the tests tell that a picture was drawn. Rows are packed without padding:
  // at width 1280 the pitch is 5120 bytes. The address stays the same from lock to lock, as the
  // vector is not resized here.
  OrsaRender::LockedData Lock(bool) override {
    ++locks;
    OrsaRender::LockedData data;
    data.pitch = settings_.width * 4;
    data.data = pixels.data();
    return data;
  }
  bool Unlock(bool) override {
    ++unlocks;
    return true;
  }
  // The copying calls refuse, so Lock is the one interface call that gives access to the pixels.
  bool UpdateBuffer(const void*, int32_t, uint32_t, bool) override { return false; }
  bool SetAppBuffer(void*, bool) override { return false; }
  void* GetAppBuffer(bool) const override { return nullptr; }
  // Agrees with the content id that BufferInstance expects in each request.
  int32_t GetContentID(bool) const override { return 100; }
  bool CopyFromBuffer(const std::shared_ptr<Orsa::IBuffer>&, Orsa::FieldMode) override { return false; }
  const uint32_t* GetDeviceInterface() override { return nullptr; }
  void SetImageBuffer(const GL::VideoFrame*) override {}
  std::shared_ptr<OrsaRender::IResource> GetNamedResource(const std::string&) const override { return nullptr; }

  Orsa::ImageSettings settings_;
  // Bytes lie blue, green, red, alpha, as the requested pfBGRA32 has them, so index 2 is the red
  // of the first pixel.
  std::vector<uint8_t> pixels;
  int locks = 0;
  int unlocks = 0;
};

// Supplies the input size and the buffers. The argument checks sit inside GetBuffer, so a wrongly
// made request fails whichever test is running.
class BufferInstance : public REZRenderOrsaTest::IdleInstance {
 public:
  // Writes the input fields only and leaves the rest of the caller's struct as it came. The size
  // is read at the time of the call, so a test can change it up to the build.
  bool GetSettings(Orsa::InstanceSettings& out) const override {
    out.input.width = width;
    out.input.height = height;
    out.input.pixelAspect = 1.0;
    return true;
  }
  std::shared_ptr<Orsa::IBuffer> GetBuffer(Orsa::BufferType type, Orsa::ImageSettings& settings, int32_t createNew,
                                           int32_t contentID, bool separateAlpha) override {
    // Counted before giveBuffers is looked at, so that a refused request counts too and a second
    // attempt can be told from none.
    ++requests;
    // These are EXPECT checks because gtest's ASSERT macros return without a value, which a
    // function returning a buffer cannot do.
    EXPECT_EQ(type, Orsa::btInput);
    EXPECT_EQ(createNew, 1);
    EXPECT_EQ(contentID, 100);
    EXPECT_FALSE(separateAlpha);
    EXPECT_EQ(settings.pixelFormat, Orsa::pfBGRA32);
    EXPECT_EQ(settings.rowOrder, Orsa::roTopDown);
    // Input pictures must be asked for with straight alpha. The atlas test has one buffer of each
    // sort and lifts this check to compare them itself.
    if (!glyphAtlasBuffers) {
      EXPECT_FALSE(settings.preMultiplied);
    }
    if (!giveBuffers) return nullptr;
    auto buffer = std::make_shared<MemoryBuffer>(settings);
    // Kept as well as returned, so a test can still look into a buffer that the handler has
    // replaced.
    buffers.push_back(buffer);
    return buffer;
  }
  int32_t width = 1280;
  int32_t height = 720;
  bool giveBuffers = true;
  bool glyphAtlasBuffers = false;  // the test checks the alpha of each buffer itself
  int requests = 0;
  std::vector<std::shared_ptr<MemoryBuffer>> buffers;
};

// Node classes of a kind: generators make pictures, the others do not.
class KindNode : public REZRenderOrsaTest::RecordingNode {
 public:
  KindNode(std::string className, std::string name, Orsa::NodeType kind)
      : RecordingNode(std::move(className), std::move(name)), kind_(kind) {}
  Orsa::NodeType GetNodeType() const override { return kind_; }

 private:
  Orsa::NodeType kind_;
};

// Gives the two classes a kind of their own. Other names go to the base scene, whose nodes all
// report ntGeometry: "PlaneNode" is therefore created but is no generator, while "UnknownNode"
// gives null.
class KindScene : public RecordingScene {
 public:
  std::shared_ptr<Orsa::INode> CreateNode(const std::string& className, const std::string& nodeName) override {
    if (className == "NoiseGenerator" || className == "InputNode") {
      auto node = std::make_shared<KindNode>(className, nodeName,
                                             className == "InputNode" ? Orsa::ntInput : Orsa::ntGenerator);
      // The base CreateNode does not run on this path, so its records are filled here; lookup and
      // removal by name depend on them.
      nodes[nodeName] = node;
      order.push_back(nodeName);
      return node;
    }
    return RecordingScene::CreateNode(className, nodeName);
  }
};

// Takes the input buffers that RecordingSample refuses. Entries are appended in order of arrival
// with repeats kept, so a size of 1 proves a single hand-over.
class InputSample : public REZRenderOrsaTest::RecordingSample {
 public:
  bool SetInputBuffer(const std::string& node, const std::shared_ptr<Orsa::IBuffer>& buffer) override {
    inputs.emplace_back(node, buffer);
    return true;
  }
  std::vector<std::pair<std::string, std::shared_ptr<Orsa::IBuffer>>> inputs;
};

// Gives each test a new factory, bridge and scene already joined, but not yet built, so providers
// can be added and set up before ResourceBegin.
class ImageHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();
    REZObjectsStandard::UseStandardObjectTypes();
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
    bridge = std::dynamic_pointer_cast<RenderOrsa>(factory->CreateObject("RenderOrsa", true));
    scene = factory->CreateObject("Scene", true);
    ASSERT_TRUE(bridge && scene);
    bridge->SetOrsaInterfaces(instance, orsaScene);
    factory->CreateConnection(ctRenderToScene, bridge, scene);
  }
  // The bridge ends its resources while the graph still exists. The fixture's own references go
  // next, then the objects, then the factory, and the shutdown comes last.
  void TearDown() override {
    bridge->ResourceEnd();
    bridge.reset();
    scene.reset();
    factory->DestroyAllObjects();
    factory.reset();
    GraphFactory::Shutdown();
  }
  std::shared_ptr<Object> Provider(const char* className) {
    std::shared_ptr<Object> provider = factory->CreateObject(className, true);
    factory->CreateConnection(ctSceneToImage, scene, provider);
    return provider;
  }
  // A new sample for every call means that inputs holds this frame's buffers only.
  bool Frame() {
    sample = std::make_shared<InputSample>();
    bridge->SetOrsaSample(sample);
    return bridge->Process();
  }
  static void Set(const std::shared_ptr<Object>& object, const char* name, const Value& value) {
    object->GetParameterList().FindParameter(name).SetValue(value);
  }
  static Value Get(const std::shared_ptr<Object>& object, const char* name) {
    return object->GetParameterList().FindParameter(name).GetValue();
  }
  // Node names are the provider's SourceRefID as text: an id of 17 names the node "17". The tests
  // read it after the build, or set it themselves before.
  static std::string NodeName(const std::shared_ptr<Object>& object) { return Get(object, "SourceRefID").AsString(); }

  std::shared_ptr<GraphFactory> factory;
  std::shared_ptr<RenderOrsa> bridge;
  std::shared_ptr<Object> scene;
  std::shared_ptr<BufferInstance> instance = std::make_shared<BufferInstance>();
  std::shared_ptr<KindScene> orsaScene = std::make_shared<KindScene>();
  std::shared_ptr<InputSample> sample;
};

// Follows one buffer by its lock count: 1 after the build, still 1 after two frames, 2 once the
// content flag is raised, and 2 again in the frame after. One request serves it all.
TEST_F(ImageHandlerTest, GradientIsSizedFilledOnceAndHandedToEveryFrame) {
  std::shared_ptr<Object> gradient = Provider("ImageGradient");
  ASSERT_TRUE(bridge->ResourceBegin());
  EXPECT_EQ(Get(gradient, "Width").AsLong(), 1280);
  EXPECT_EQ(Get(gradient, "Height").AsLong(), 720);
  const std::string name = NodeName(gradient);
  ASSERT_NE(orsaScene->Node(name), nullptr);
  EXPECT_EQ(orsaScene->Node(name)->GetClassName(), "InputNode");
  ASSERT_EQ(instance->buffers.size(), 1u);
  MemoryBuffer& buffer = *instance->buffers[0];
  EXPECT_EQ(buffer.settings_.width, 1280);
  EXPECT_EQ(buffer.locks, 1);
  EXPECT_EQ(buffer.unlocks, 1);
  // The fill lowers the flag. Left up, it would have the next frame draw the picture again, as the
  // later part of this test shows.
  EXPECT_FALSE(Get(gradient, "IsContentChanged").AsBool());
  // The gradient's first stop in the first pixel: bytes 2, 1, 0, 3.
  EXPECT_EQ((std::vector<int>{buffer.pixels[2], buffer.pixels[1], buffer.pixels[0], buffer.pixels[3]}),
            (std::vector<int>{0, 255, 127, 255}));

  // Each frame brings a new sample, so the buffer has to be handed over again although its picture
  // is not redrawn.
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(Frame());
    ASSERT_EQ(sample->inputs.size(), 1u);
    EXPECT_EQ(sample->inputs[0].first, name);
    EXPECT_EQ(sample->inputs[0].second.get(), &buffer);
  }
  EXPECT_EQ(buffer.locks, 1);
  Set(gradient, "IsContentChanged", Value(true));
  ASSERT_TRUE(Frame());
  EXPECT_EQ(buffer.locks, 2);
  ASSERT_TRUE(Frame());
  EXPECT_EQ(buffer.locks, 2);
  EXPECT_EQ(instance->requests, 1);
}

TEST_F(ImageHandlerTest, TheGlyphAtlasKeepsTheScenesSizeAndItsCoverageAsItStands) {
  instance->glyphAtlasBuffers = true;
  std::shared_ptr<Object> atlas = Provider("ImageGlyphCache2");
  std::shared_ptr<Object> gradient = Provider("ImageGradient");
  const int32_t width = Get(atlas, "Width").AsLong(), height = Get(atlas, "Height").AsLong();
  ASSERT_GT(width, 0);
  // The two widths must differ, or bufferOf could not tell the atlas's buffer from the gradient's.
  ASSERT_NE(width, instance->width);
  ASSERT_TRUE(bridge->ResourceBegin());
  ASSERT_EQ(instance->buffers.size(), 2u);
  // The atlas is drawn at its own size, which its glyphs' places are fractions of; the gradient
  // at the picture's.
  EXPECT_EQ(Get(atlas, "Width").AsLong(), width);
  EXPECT_EQ(Get(atlas, "Height").AsLong(), height);
  EXPECT_EQ(Get(gradient, "Width").AsLong(), 1280);
  // Looks a buffer up by its width, so the test does not depend on which provider was served
  // first.
  const auto bufferOf = [&](int32_t w) -> MemoryBuffer* {
    for (const auto& buffer : instance->buffers) {
      if (buffer->settings_.width == w) return buffer.get();
    }
    return nullptr;
  };
  ASSERT_TRUE(bufferOf(width) && bufferOf(1280));
  EXPECT_EQ(bufferOf(width)->settings_.height, height);
  // Coverage without alpha is not multiplied by that alpha on its way to the glyph shader.
  EXPECT_TRUE(bufferOf(width)->settings_.preMultiplied);
  EXPECT_FALSE(bufferOf(1280)->settings_.preMultiplied);
}

TEST_F(ImageHandlerTest, ExplicitImageGetsAnInputNodeOnly) {
  std::shared_ptr<Object> image = Provider("ImageExplicit");
  const int32_t width = Get(image, "Width").AsLong(), height = Get(image, "Height").AsLong();
  ASSERT_TRUE(bridge->ResourceBegin());
  ASSERT_NE(orsaScene->Node(NodeName(image)), nullptr);
  EXPECT_EQ(orsaScene->Node(NodeName(image))->GetClassName(), "InputNode");
  // The handler asks for no buffer and, further down, hands none to the sample; the size read
  // before the build also stays as it was.
  EXPECT_EQ(instance->requests, 0);
  EXPECT_EQ(Get(image, "Width").AsLong(), width);
  EXPECT_EQ(Get(image, "Height").AsLong(), height);
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(sample->inputs.empty());
}

TEST_F(ImageHandlerTest, NodeNamedAfterTheReferenceIdAndImplicitProvidersDrawThemselves) {
  std::shared_ptr<Object> implicit = Provider("ImageImplicit");
  Set(implicit, "SourceRefID", Value(int32_t{17}));
  ASSERT_TRUE(bridge->ResourceBegin());
  ASSERT_NE(orsaScene->Node("17"), nullptr);
  ASSERT_EQ(instance->buffers.size(), 1u);
  // The base provider's grey ramp.
  EXPECT_EQ(instance->buffers[0]->pixels[0], 127);
  EXPECT_EQ(instance->buffers[0]->pixels[3], 255);
}

// Covers three outcomes: a real generator, a class that makes a node of the wrong kind, and a
// class for which the scene returns null. The last two must end alike, with an input node and a
// buffer.
TEST_F(ImageHandlerTest, GeneratorClassesAreChecked) {
  std::shared_ptr<Object> noise = Provider("ImageImplicit");
  Set(noise, "OrsaGenerator", Value("NoiseGenerator"));
  std::shared_ptr<Object> plane = Provider("ImageImplicit");
  Set(plane, "OrsaGenerator", Value("PlaneNode"));  // draws geometry, makes no pictures
  std::shared_ptr<Object> unknown = Provider("ImageImplicit");
  Set(unknown, "OrsaGenerator", Value("UnknownNode"));
  // Set before the build and different from the default 1280 by 720, so the width of 320 found
  // below can only have come from the instance.
  instance->width = 320;
  instance->height = 200;
  ASSERT_TRUE(bridge->ResourceBegin());
  ASSERT_NE(orsaScene->Node(NodeName(noise)), nullptr);
  EXPECT_EQ(orsaScene->Node(NodeName(noise))->GetClassName(), "NoiseGenerator");
  EXPECT_EQ(Get(noise, "Width").AsLong(), 320);
  // Refused classes leave no node of theirs: the provider draws its own picture.
  for (const auto& refused : {plane, unknown}) {
    ASSERT_NE(orsaScene->Node(NodeName(refused)), nullptr);
    EXPECT_EQ(orsaScene->Node(NodeName(refused))->GetClassName(), "InputNode");
  }
  // One buffer for each refused provider; the noise generator makes its own picture and needs
  // none.
  EXPECT_EQ(instance->buffers.size(), 2u);
  ASSERT_TRUE(Frame());
  EXPECT_EQ(sample->inputs.size(), 2u);
}

TEST_F(ImageHandlerTest, InvisibleProviderGetsNoPictureAndCatchesUpLater) {
  std::shared_ptr<Object> gradient = Provider("ImageGradient");
  ASSERT_TRUE(bridge->ResourceBegin());
  MemoryBuffer& buffer = *instance->buffers.at(0);
  Set(gradient, "Visible", Value(false));
  factory->SetResourceValuesChanged(false);  // a frame, not a rebuild
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(sample->inputs.empty());
  // The content changes while the provider is hidden. The lock count stays at 1, and the change
  // must be remembered until the provider is shown, when the count reaches 2.
  Set(gradient, "IsContentChanged", Value(true));
  ASSERT_TRUE(Frame());
  EXPECT_EQ(buffer.locks, 1);
  Set(gradient, "Visible", Value(true));
  factory->SetResourceValuesChanged(false);
  ASSERT_TRUE(Frame());
  EXPECT_EQ(buffer.locks, 2);
  EXPECT_EQ(sample->inputs.size(), 1u);
}

TEST_F(ImageHandlerTest, MissingBuffersAndSizesAreTriedAgain) {
  instance->giveBuffers = false;
  instance->width = 0;
  std::shared_ptr<Object> gradient = Provider("ImageGradient");
  const int32_t width = Get(gradient, "Width").AsLong();
  ASSERT_TRUE(bridge->ResourceBegin());
  EXPECT_EQ(Get(gradient, "Width").AsLong(), width);  // no usable input size
  // The build made the first request and was refused; the frame below makes the second, with no
  // new build in between.
  EXPECT_EQ(instance->requests, 1);
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(sample->inputs.empty());
  EXPECT_EQ(instance->requests, 2);
  instance->giveBuffers = true;
  ASSERT_TRUE(Frame());
  ASSERT_EQ(instance->buffers.size(), 1u);
  EXPECT_EQ(instance->buffers[0]->locks, 1);
  EXPECT_EQ(sample->inputs.size(), 1u);

  // A provider resized after its buffer was made gets a buffer of its new size.
  Set(gradient, "Width", Value(int32_t{64}));
  // The test raises no content flag itself: the new width is enough to get a second buffer, drawn
  // once. The first stays in the list, hence index 1.
  ASSERT_TRUE(Frame());
  ASSERT_EQ(instance->buffers.size(), 2u);
  EXPECT_EQ(instance->buffers[1]->settings_.width, 64);
  EXPECT_EQ(instance->buffers[1]->locks, 1);
}

TEST_F(ImageHandlerTest, NodesGoWithTheirProviders) {
  std::shared_ptr<Object> gradient = Provider("ImageGradient");
  std::shared_ptr<Object> kept = Provider("ImageExplicit");
  ASSERT_TRUE(bridge->ResourceBegin());
  // The name is saved while the provider still exists, as it is needed after the provider is
  // destroyed.
  const std::string name = NodeName(gradient);
  ASSERT_NE(orsaScene->Node(name), nullptr);
  factory->DestroyObject(gradient, true);
  gradient.reset();
  // The build is ended and begun again after the destruction, and only then is the node looked
  // for.
  ASSERT_TRUE(bridge->ResourceEnd());
  ASSERT_TRUE(bridge->ResourceBegin());
  EXPECT_EQ(orsaScene->Node(name), nullptr);
  EXPECT_NE(orsaScene->Node(NodeName(kept)), nullptr);
  ASSERT_TRUE(Frame());
  EXPECT_TRUE(sample->inputs.empty());

  // The handler itself removes its node, whoever else clears the scene.
  ASSERT_TRUE(REZRenderOrsa::ImageHandler::Shared().ResourceEnd(*bridge, kept));
  EXPECT_EQ(orsaScene->Node(NodeName(kept)), nullptr);
  EXPECT_EQ(kept->GetRenderData(), nullptr);
}

TEST_F(ImageHandlerTest, ObjectsThatAreNoProvidersAreRefused) {
  std::shared_ptr<Object> light = factory->CreateObject("Light", true);
  ASSERT_TRUE(bridge->ResourceBegin());
  REZRenderOrsa::ImageHandler& handler = REZRenderOrsa::ImageHandler::Shared();
  // A refused object still carries render data afterwards. Process refuses it as well, but
  // ResourceEnd accepts it and leaves it without a render handler.
  EXPECT_FALSE(handler.ResourceBegin(*bridge, light));
  EXPECT_NE(light->GetRenderData(), nullptr);
  EXPECT_FALSE(handler.Process(*bridge, light));
  EXPECT_TRUE(handler.ResourceEnd(*bridge, light));
  EXPECT_EQ(light->GetRenderHandler(), nullptr);
}

}  // namespace
