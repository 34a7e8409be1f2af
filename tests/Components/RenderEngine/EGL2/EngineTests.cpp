// The engine: its renderer and node-class tables, node and renderer creation, and its lifetime
// behind GetEngine, also when instances are made on several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstring>
#include <thread>
#include <vector>

#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/GeometryNode.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "Components/RenderEngine/OrsaInstance.h"
#include "tests/Components/RenderEngine/EGL2/InstanceFixture.h"

namespace Orsa {
namespace {

// Gives access to CreateRender and CreateNode, which these tests call on the concrete class. The
// cast is unchecked and relies on GetEngine returning an OrsaEngine.
OrsaEngine& Concrete(const std::shared_ptr<IEngine>& engine) { return static_cast<OrsaEngine&>(*engine); }

TEST(EngineTest, TablesListOneRendererAndTheTenStandardClassesInOrder) {
  auto engine = GetEngine();
  EXPECT_EQ(engine->GetRenderCount(), 1);
  // Index 0 is a valid renderer, yet its info is null, so callers cannot rely on the count to know
  // that info exists.
  EXPECT_EQ(engine->GetRenderInfo(0), nullptr);
  ASSERT_EQ(engine->GetNodeCount(), 10);
  struct Row {
    NodeType kind;
    const char* name;
  };
  // Callers address classes by index, so the order is part of the contract: a row inserted in the
  // middle would shift every later one.
  const Row expected[] = {
      {ntInput, "InputNode"},
      {ntTarget, "TargetNode"},
      {ntBlend, "GeometryMixupNode"},
      {ntGeometry, "NullNode"},
      {ntBlend, "MixupNode"},
      {ntFilter, "CustomFilterNode"},
      {ntGeometry, "CustomGeometryNode"},
      {ntGeometry, "PipNode"},
      {ntGeometry, "PlaneNode"},
      {ntGeometry, "TextLayerNode"},
  };
  for (int32_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(engine->GetNodeType(i), expected[i].kind);
    EXPECT_STREQ(engine->GetNodeClassName(i), expected[i].name);
    EXPECT_NE(engine->GetNodeType(i), ntGenerator);
  }
  // Index 10 is the first one past the table. Negative and large indices are answered the same
  // way, with ntInvalid and a null name.
  for (int32_t outside : {10, -1, 1000}) {
    EXPECT_EQ(engine->GetNodeType(outside), ntInvalid);
    EXPECT_EQ(engine->GetNodeClassName(outside), nullptr);
  }
  EXPECT_EQ(engine->GetDisplayCount(), 0);
  EXPECT_EQ(engine->GetDisplayInfo(0), nullptr);
  EXPECT_EQ(engine->ReservedOperation8(), 0);
  EXPECT_EQ(engine->ReservedOperation12(), nullptr);
}

TEST(EngineTest, RenderersAreFoundByExactNameOrTheEmptyName) {
  auto engine = GetEngine();
  struct Case {
    const char* name;
    bool found;
  };
  // The empty name selects the default renderer; any other name must match exactly, including case
  // and trailing spaces.
  for (const Case& c : {Case{"", true}, Case{"RenderEGL2", true}, Case{"renderegl2", false}, Case{"RenderEGL", false},
                        Case{"RenderEGL2 ", false}}) {
    SCOPED_TRACE(c.name);
    auto render = Concrete(engine).CreateRender(c.name);
    EXPECT_EQ(render != nullptr, c.found);
    if (render) {
      EXPECT_NE(dynamic_cast<OrsaRender::RenderEGL2*>(render.get()), nullptr);
    }
  }
  // Both results live until the comparison is done, so different pointers prove that each call
  // makes a new renderer.
  EXPECT_NE(Concrete(engine).CreateRender(""), Concrete(engine).CreateRender(""));
}

TEST(EngineTest, NodesAreNewOfTheirRowsKindAndClassByExactName) {
  auto engine = GetEngine();
  // Unlike renderers, nodes have no default: an empty name gives null here.
  for (const char* unknown : {"", "Plane", "planenode", "PlaneNode2"}) {
    EXPECT_EQ(Concrete(engine).CreateNode(unknown), nullptr) << unknown;
  }
  for (int32_t i = 0; i < engine->GetNodeCount(); ++i) {
    auto node = Concrete(engine).CreateNode(engine->GetNodeClassName(i));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetClassName(), engine->GetNodeClassName(i));
    EXPECT_EQ(node->GetNodeType(), engine->GetNodeType(i));
    // Geometry classes take part in the scene's hierarchy.
    EXPECT_EQ(dynamic_cast<GeometryNode*>(node.get()) != nullptr, node->GetNodeType() == ntGeometry);
  }
  EXPECT_NE(Concrete(engine).CreateNode("PlaneNode"), Concrete(engine).CreateNode("PlaneNode"));
}

// Behaves as a plain plane and keeps its class name; only its C++ type tells a test which factory
// made the node.
class MarkedPlane : public GeometryNode {
 public:
  MarkedPlane() : GeometryNode("PlaneNode") {}
};

// The node table is the process's: the plain plane this program's table has goes back after the
// case, so that later cases (and a second run of this one) get it.
struct PlainPlaneAfterwards {
  // Restoring in a destructor also covers the early return of a failed ASSERT.
  ~PlainPlaneAfterwards() {
    OrsaEngine::SetNodeFactory("PlaneNode", [] { return std::shared_ptr<INode>(std::make_shared<GeometryNode>("PlaneNode")); });
  }
};

TEST(EngineTest, AnInstalledFactoryServesEnginesMadeAfterwards) {
  // Declared first and so destroyed last, after the engines below have been let go.
  const PlainPlaneAfterwards restore;
  auto before = GetEngine();
  // Factories can only replace the one of a listed class; an unknown name is refused and adds no
  // row.
  EXPECT_FALSE(OrsaEngine::SetNodeFactory("NoSuchNode", [] { return std::shared_ptr<INode>(); }));
  ASSERT_TRUE(
      OrsaEngine::SetNodeFactory("PlaneNode", [] { return std::shared_ptr<INode>(std::make_shared<MarkedPlane>()); }));
  // An engine keeps the factories it was made with, so a later installation does not reach it.
  EXPECT_EQ(dynamic_cast<MarkedPlane*>(Concrete(before).CreateNode("PlaneNode").get()), nullptr);
  // This has to go first: while any engine is held, GetEngine returns that same one, and the new
  // factory would not show.
  before.reset();
  auto after = GetEngine();
  EXPECT_NE(dynamic_cast<MarkedPlane*>(Concrete(after).CreateNode("PlaneNode").get()), nullptr);
  EXPECT_EQ(after->GetNodeCount(), 10);
}

TEST(EngineTest, TheEngineLivesWhileHeldAndIsMadeAnewAfterwards) {
  auto first = GetEngine();
  EXPECT_EQ(GetEngine(), first);
  // A weak pointer watches without holding. Its expiry shows that GetEngine keeps no owning
  // reference of its own.
  std::weak_ptr<IEngine> watch = first;
  first.reset();
  EXPECT_TRUE(watch.expired());
  auto second = GetEngine();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetNodeCount(), 10);
}

TEST(EngineTest, InstancesOutliveTheEngineThatMadeThem) {
  auto engine = GetEngine();
  std::weak_ptr<IEngine> watch = engine;
  auto instance = engine->CreateInstance();
  engine.reset();
  // The instance is still alive here, so an expired watch proves that it does not own the engine.
  ASSERT_TRUE(watch.expired());
  EXPECT_EQ(instance->GetState(), 0);
  // Initialising fetches a temporary engine for its renderer only.
  InstanceSettings settings(nullptr, 32, 16, pfBGRA32, 1.0, 0, true, "");
  EXPECT_TRUE(instance->Initialize(settings));
  EXPECT_EQ(instance->GetState(), 1);
  EXPECT_TRUE(instance->Shutdown());
}

// Preview and export make their instances on different threads: both must find one engine while
// it is held, and set up, use and shut down their instances side by side.
TEST(EngineTest, InstancesAreMadeOnTwoThreadsAtOnce) {
  constexpr int kRounds = 20;
  // Both threads meet twice in each round: once to call GetEngine together, once while both hold
  // the result. As each drops its engine at the end of the round, before the next meeting, every
  // round makes the engine anew.
  std::barrier start(2);
  std::atomic<int> failures{0};
  // Each thread writes only its own vector and both are read after the joins, so no lock is
  // needed. The pointers are compared, never dereferenced.
  std::vector<const IEngine*> seen[2];
  auto work = [&](int side) {
    for (int round = 0; round < kRounds; ++round) {
      start.arrive_and_wait();
      auto engine = GetEngine();
      seen[side].push_back(engine.get());
      auto instance = engine->CreateInstance();
      InstanceSettings settings(nullptr, 32 + side * 16, 16, pfBGRA32, 1.0, 0, true, "");
      // Failures are counted and the round goes on. Returning early would leave the other thread
      // waiting at the barrier for good.
      if (!instance->Initialize(settings)) ++failures;
      ImageSettings image = OrsaTest::ImageFormat(pfBGRA32, 16, 8);
      auto buffer = instance->GetBuffer(btInput, image, 1, 100, false);
      if (!buffer || !buffer->Lock(false).data) ++failures;
      if (buffer) buffer->Unlock(false);
      // Without this meeting one thread could finish and release the engine before the other asked
      // for it, and two different engines would then be correct.
      start.arrive_and_wait();  // both hold the engine here
      // The buffer goes before Shutdown so that its texture returns to an instance that is still
      // running.
      buffer.reset();
      instance->Shutdown();
    }
  };
  std::thread preview(work, 0);
  std::thread exporter(work, 1);
  preview.join();
  exporter.join();
  EXPECT_EQ(failures, 0);
  for (int round = 0; round < kRounds; ++round) EXPECT_EQ(seen[0][round], seen[1][round]) << round;
  // The instances are local to each round, so after the joins none may remain; a leftover would
  // mean something still holds a reference.
  EXPECT_EQ(OrsaInstance::GetLiveCount(), 0);
}

}  // namespace
}  // namespace Orsa
