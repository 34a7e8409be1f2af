// The engine-wide lock, the entry pattern, and the title instance's life and parameter access.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"

namespace {

using namespace REZAdapter;

// The second thread is started while this one holds the lock twice. Giving up the inner hold drops
// the depth from 2 to 1 and must not let the other thread in; only the end of the outer block
// does.
TEST(APILockTest, NestedOnOneThreadAndAnotherThreadWaitsForTheOutermostRelease) {
  std::atomic<bool> entered{false};
  // Declared outside the block so that the join comes after the outer lock is gone. A join inside
  // the block would wait forever, since the thread cannot finish before it gets the lock.
  std::thread other;
  {
    APILock outer;
    {
      APILock inner;  // the same thread does not block
      EXPECT_EQ(APILock::HeldDepth(), 2);
      other = std::thread([&] {
        APILock lock;
        entered = true;
      });
    }
    EXPECT_EQ(APILock::HeldDepth(), 1);
    EXPECT_FALSE(entered.load());  // the inner release let nobody in
  }
  other.join();
  EXPECT_TRUE(entered.load());
  EXPECT_EQ(APILock::HeldDepth(), 0);
}

TEST(APILockTest, AnEntryCatchesEverythingLogsItsTextAndGivesTheNeutralValue) {
  int receiver = 0;
  testing::internal::CaptureStderr();
  // The body throws instead of returning, so the 0.0 passed in as the neutral value is what the
  // caller receives. The receiver's address and the two names serve the log text.
  const double result = Guarded("CIMGInstance", &receiver, "SetParmDouble", 0.0, []() -> double {
    throw std::runtime_error("engine failure");
  });
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 0.0);
  // The log is searched in two pieces, so that the test does not depend on what stands between the
  // parentheses.
  EXPECT_NE(log.find("CIMGInstance("), std::string::npos);
  EXPECT_NE(log.find(")::SetParmDouble() - EXCEPTION CAUGHT!"), std::string::npos);
  EXPECT_EQ(APILock::HeldDepth(), 0);  // released on the way out
}

// Every test starts with an initialised engine and one new scene. The concrete pointer looks into
// the object that the shared pointer owns, so it must not be used once that pointer is reset.
class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    instance = CreateREZInstance();
    ASSERT_TRUE(instance->Initialize("instanceInternal", 0));
    concrete = static_cast<CIMGInstance*>(instance.get());
    ASSERT_TRUE(concrete->CreateNewScene());
    scene = concrete->GetSceneObjectID();
  }
  std::shared_ptr<IIMGInstance> instance;
  CIMGInstance* concrete = nullptr;
  int32_t scene = -1;
};

// A second Initialize returns true even with another type name, but the factory pointer stays the
// same. Only Shutdown drops the engine, and with it the scene made in SetUp, so the id in scene
// names nothing afterwards.
TEST_F(InstanceTest, InitializeTwiceKeepsTheEngineAndShutdownThenInitializeGivesAnEmptyOne) {
  REZEngine::GraphFactory* first = concrete->GetGraphFactory();
  EXPECT_TRUE(instance->Initialize("instanceSteal3DServer", 0));
  EXPECT_EQ(concrete->GetGraphFactory(), first);
  EXPECT_TRUE(instance->Shutdown());
  EXPECT_EQ(concrete->GetGraphFactory(), nullptr);
  EXPECT_TRUE(instance->Initialize("instanceInternal", 0));
  ASSERT_NE(concrete->GetGraphFactory(), nullptr);
  EXPECT_EQ(concrete->GetObjectCount(""), 0);
}

// Success from Initialize does not mean there is an engine: here it returns true while the factory
// is null. Code that uses the factory has to check the pointer itself.
TEST_F(InstanceTest, AnUnknownTypeIsInitialisedWithoutAnEngineAndEveryCallIsNeutral) {
  std::shared_ptr<IIMGInstance> other = CreateREZInstance();
  EXPECT_TRUE(other->Initialize("somethingElse", 0));
  auto* plain = static_cast<CIMGInstance*>(other.get());
  EXPECT_EQ(plain->GetGraphFactory(), nullptr);
  EXPECT_FALSE(plain->CreateNewScene());
  EXPECT_EQ(other->GetParmLong(1, "Name"), 0);
  EXPECT_STREQ(other->GetParmString(1, "Name"), "");
}

TEST_F(InstanceTest, TypedReadsAndWritesAndMissingObjectsAndNames) {
  instance->SetParmDouble(scene, "SceneFPS", 25.0);
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(scene, "SceneFPS"), 25.0);
  // A number read as text has no trailing decimals: 25.0 gives "25", not "25.0".
  EXPECT_STREQ(instance->GetParmString(scene, "SceneFPS"), "25");
  instance->SetParmString(scene, "Name", "Opening");
  EXPECT_STREQ(instance->GetParmString(scene, "Name"), "Opening");
  // A missing object reads neutral; a missing name reads the empty parameter's false.
  EXPECT_STREQ(instance->GetParmString(9999, "Name"), "");
  EXPECT_EQ(instance->GetParmLong(9999, "Name"), 0);
  instance->SetParmString(scene, "NoSuchParameter", "x");
  EXPECT_FALSE(instance->GetParmBool(scene, "NoSuchParameter"));
  EXPECT_FALSE(instance->GetParmBool(scene, "AnotherMissingName"));
  EXPECT_TRUE(instance->HasParmString(scene, "Name", ""));
}

// The returned texts live in ten slots used in turn. PathToSystem takes the first, the nine reads
// of a missing object take the other nine, even though their answer is empty, and the eleventh
// call writes over the first. A caller that needs a text for longer has to copy it.
TEST_F(InstanceTest, TheEleventhTextReturningCallReusesTheFirstSlot) {
  const char* first = instance->PathToSystem("a");
  for (int i = 0; i < 9; ++i) instance->GetParmString(9999, "Name");
  EXPECT_STREQ(first, "a");
  const char* eleventh = instance->SystemToPath("b");
  EXPECT_EQ(eleventh, first);
}

// The separator in front of a name belongs to it: adding writes "|fA" even to an empty value, and
// removing from "fB|fA|fC" takes "|fA" and leaves "fB|fC". A name at the very start has no
// separator before it, so "fA|fB" becomes "|fB".
TEST_F(InstanceTest, SetParmBitValueAddsAndRemovesFlagNames) {
  struct Case {
    const char* before;
    bool set;
    const char* after;
  };
  const Case cases[] = {{"", true, "|fA"},        {"fB", true, "fB|fA"},  {"fAx", true, "fAx"},
                        {"fA|fB", false, "|fB"},  {"fB|fA", false, "fB"}, {"fB|fA|fC", false, "fB|fC"}};
  for (const Case& c : cases) {
    instance->SetParmString(scene, "Flags", c.before);
    instance->SetParmBitValue(scene, "Flags", "fA", c.set, false);
    EXPECT_STREQ(instance->GetParmString(scene, "Flags"), c.after) << c.before;
  }
}

TEST_F(InstanceTest, BoundsMarksFollowVisibleAndTheTransformNames) {
  REZEngine::GraphFactory* factory = concrete->GetGraphFactory();
  const int32_t plane = concrete->CreateObject("Plane", scene, -1, false);
  ASSERT_GE(plane, 0);
  // Clears any mark left by creating the plane, so that the checks below see only the effect of
  // the writes that follow.
  factory->CalculateBounds();
  ASSERT_FALSE(factory->GetNeedCalculateBounds());
  instance->SetParmDouble(plane, "Width", 3.0);
  // A size parameter of the plane leaves the bounds unmarked; PositionX and Visible each mark
  // them.
  EXPECT_FALSE(factory->GetNeedCalculateBounds());
  instance->SetParmDouble(plane, "PositionX", 0.5);
  EXPECT_TRUE(factory->GetNeedCalculateBounds());
  factory->CalculateBounds();
  instance->SetParmBool(plane, "Visible", true);
  EXPECT_TRUE(factory->GetNeedCalculateBounds());
}

TEST(InstanceGetterTest, GettersShareOwnershipAndAreEmptyWithoutSelf) {
  std::shared_ptr<IIMGInstance> instance = CreateREZInstance();
  std::shared_ptr<IIMGSceneEdit> edit = instance->GetSceneEdit();
  ASSERT_NE(edit, nullptr);
  // Both pointers are cast to the concrete class first, because two interfaces of one object can
  // have different addresses.
  EXPECT_EQ(static_cast<CIMGInstance*>(edit.get()), static_cast<CIMGInstance*>(instance.get()));
  // One count for each of the two pointers: the getter joins the existing ownership instead of
  // starting a second one, which would delete the object twice.
  EXPECT_EQ(instance.use_count(), 2);
  // An instance on the stack has no shared owner to join, so its getters can only return null.
  CIMGInstance loose;
  EXPECT_EQ(loose.GetTransactionManager(), nullptr);
  EXPECT_EQ(loose.GetProcessing(), nullptr);
}

}  // namespace
