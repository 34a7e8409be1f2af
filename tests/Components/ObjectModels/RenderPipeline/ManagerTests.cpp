// The render-model manager's life cycle, its recursive locks and the hosts' instance settings.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>

#include "Components/ObjectModels/RenderPipeline/Manager.h"
#include "Components/ObjectModels/RenderPipeline/RenderInstanceSettings.h"
#include "Components/ObjectModels/RenderPipeline/RenderModelLocks.h"

namespace RenderModel {
namespace {

// Exercises one local Manager through a whole life, then the player lock, then the two functions
// that build a host's render settings. The life cycle goes from uninitialised to initialised, shut
// down and initialised again, with each accessor compared against the objects fetched after the
// first start. The lock test needs a second thread, and the settings test runs one table of cases
// through shared checks.
TEST(ManagerTest, InitializeOnceShutdownOnceAndHoldersKeepTheirObjects) {
  Manager manager;
  EXPECT_FALSE(manager.IsInitialized());
  EXPECT_EQ(manager.GetSourceProvider(), nullptr);
  manager.Shutdown();  // never initialised: nothing
  manager.Initialize();
  ASSERT_TRUE(manager.IsInitialized());
  auto title = manager.GetREZInstance();
  auto provider = manager.GetSourceProvider();
  ASSERT_NE(title, nullptr);
  ASSERT_NE(provider, nullptr);
  // The shared title instance is a working one: it makes scenes.
  ASSERT_NE(title->GetSceneEdit(), nullptr);
  EXPECT_TRUE(title->GetSceneEdit()->CreateNewScene());
  auto player = manager.GetPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->IsInitialized());  // made, not started
  manager.ReservedNoOpA();
  manager.ReservedNoOpB();
  manager.Initialize();  // a second time: the same objects
  EXPECT_EQ(manager.GetREZInstance(), title);
  // Pointer equality shows that a repeated Initialize rebuilds nothing, so objects handed out
  // earlier stay the manager's current ones.
  EXPECT_EQ(manager.GetSourceProvider(), provider);
  EXPECT_EQ(manager.GetPlayer(), player);
  manager.Shutdown();
  manager.Shutdown();
  EXPECT_FALSE(manager.IsInitialized());
  EXPECT_EQ(manager.GetREZInstance(), nullptr);
  EXPECT_EQ(manager.GetSourceProvider(), nullptr);
  EXPECT_EQ(manager.GetPlayer(), nullptr);
  provider->ReservedNoOp();  // still working for its holder
  provider->ClearAllRequests();
  manager.Initialize();
  // The local provider still holds the old object, so its address cannot be reused and a different
  // pointer proves a new one was made.
  EXPECT_NE(manager.GetSourceProvider(), provider);
  EXPECT_EQ(GetManager(), GetManager());
}

TEST(ManagerTest, LocksAreRecursiveAndExcludeOtherThreads) {
  PLock outer;
  {
    PLock inner;  // the same thread again: no block
    SrcLock source;
  }
  // The inner locks are gone by now but outer is still held, so a failed attempt also shows that
  // releasing a nested lock does not free the mutex. The attempt has to come from another thread,
  // because the owner of a recursive mutex would succeed.
  std::promise<bool> tried;
  std::thread other([&] { tried.set_value(PlayerMutex().try_lock()); });
  EXPECT_FALSE(tried.get_future().get());
  other.join();
}

TEST(InstanceSettingsTest, TheHostsAdjustTheFullConstructor) {
  // Only has to be non-null to select the on-view case; the test never dereferences it.
  auto* view = reinterpret_cast<GL::Window*>(0x10);
  struct Case {
    const char* what;
    Orsa::InstanceSettings settings;
    Orsa::OutputType output;
    Orsa::RowOrder outputRows;
  };
  const Case cases[] = {
      {"player on a view", MakePlayerInstanceSettings(view, 640, 360, 1.0), Orsa::otDisplay, Orsa::roBottomUp},
      {"player without a layer", MakePlayerInstanceSettings(nullptr, 640, 360, 1.0), Orsa::otDisplay, Orsa::roBottomUp},
      {"renderer", MakeRendererInstanceSettings(640, 360, 1.0), Orsa::otRead, Orsa::roTopDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.settings.outputType, c.output);
    // All three blocks must carry the same 640 by 360 size; their formats and row orders differ
    // and are checked one by one below.
    for (const Orsa::ImageSettings* block : {&c.settings.render, &c.settings.input, &c.settings.output}) {
      EXPECT_EQ(block->width, 640);
      EXPECT_EQ(block->height, 360);
    }
    EXPECT_EQ(c.settings.render.pixelFormat, Orsa::pfRGBA32);
    EXPECT_EQ(c.settings.output.pixelFormat, Orsa::pfRGBA32);
    // The frame reader's inputs: blue, green, red, alpha in memory.
    EXPECT_EQ(c.settings.input.pixelFormat, Orsa::pfBGRA32);
    EXPECT_EQ(c.settings.input.rowOrder, Orsa::roTopDown);
    EXPECT_EQ(c.settings.render.rowOrder, Orsa::roBottomUp);
    // The one expectation here that depends on the host: bottom-up for display, top-down when the
    // frame is read back.
    EXPECT_EQ(c.settings.output.rowOrder, c.outputRows);
    EXPECT_EQ(c.settings.sampleCount, 0);
    EXPECT_TRUE(c.settings.depthStencil);
    EXPECT_EQ(std::strlen(c.settings.renderName), 0u);
  }
}

}  // namespace
}  // namespace RenderModel
