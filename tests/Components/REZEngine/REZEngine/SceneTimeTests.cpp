// The graph factory's clock and geometry: duration changes, current time and Alive, frame rate
// and resolution changes, motion duration changes and deletion, visibility and locking.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

// Records what the factory tells it.
class Listener : public Testing::RecordingObject {
 public:
  using Testing::RecordingObject::RecordingOn;
  // Passes the call on to the base after recording it, so the object still gets the normal
  // handling of a duration change and the base decides the result.
  bool ChangeDuration(int32_t mode, double oldDuration, double newDuration) override {
    durations.push_back({oldDuration, newDuration});
    return Object::ChangeDuration(mode, oldDuration, newDuration);
  }
  void SetFrameDuration(double frameDuration) override { frames.push_back(frameDuration); }
  // Of the seven arguments only the last, the aspect factor, is kept. The base version is not
  // called.
  bool ChangeResolution(int32_t, int32_t, int32_t, int32_t, double, double, double factor) override {
    factors.push_back(factor);
    return true;
  }
  std::vector<std::pair<double, double>> durations;
  std::vector<double> frames, factors;
};

// Makes Listener constructible by its type name, which is how NewListener obtains one through New.
class ListenerType : public Object::MyType {
 public:
  ListenerType() : Object::MyType("Listener", 0) { AddClassName("Listener"); }
  void RegisterParameters() override {}
  std::shared_ptr<Object> ConstructObject(int32_t objectID) override {
    return Object::Make<Listener>(objectID, GetSelf());
  }
};

class SceneTimeTest : public Testing::GraphTest {
 protected:
  // Does the work of GraphTest::SetUp itself instead of calling it, so that the listener type is
  // in the creator list before Initialize runs.
  void SetUp() override {
    auto creators = Testing::TestTypeCreators();
    creators.push_back([] { return ObjectType::Finish(std::make_shared<ListenerType>()); });
    GraphFactory::SetObjectTypeCreators(creators);
    while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();  // a registry left by an earlier case
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
  }
  std::shared_ptr<Listener> NewListener() { return std::dynamic_pointer_cast<Listener>(New("Listener")); }
  // Builds a behaviour with the given flags and time span under owner. The order of calls for one
  // owner is the order in which its behaviours are later listed.
  std::shared_ptr<Object> Motion(const std::shared_ptr<Object>& owner, const char* flags, double start, double end) {
    auto behaviour = New("Fader");
    SetParm(behaviour, "Flags", Value(flags));
    behaviour->SetObjectTime(ObjectTime(start, end));
    Link(owner, behaviour, ctObjectToBehavior);
    return behaviour;
  }
};

TEST_F(SceneTimeTest, DurationChanges) {
  auto listener = NewListener();
  EXPECT_FALSE(factory->SetDuration(tmStretch, 10));  // first: only stored
  EXPECT_TRUE(listener->durations.empty());
  EXPECT_DOUBLE_EQ(factory->GetDefaultObjectTime().GetEnd(), 10);
  // Puts the clock past the coming end of 5, so the shortening below has to move it.
  factory->SetCurrentTime(7);
  EXPECT_FALSE(factory->SetDuration(tmStretch, 10));  // the same: nothing
  factory->SetDuration(tmStretch, 5);
  // One record in all: neither the first call nor the repeated 10 reached the listener.
  ASSERT_EQ(listener->durations.size(), 1u);
  EXPECT_EQ(listener->durations[0], std::make_pair(10.0, 5.0));
  // The time 7 no longer fits a duration of 5, so it is pulled back to the new end.
  EXPECT_DOUBLE_EQ(factory->GetCurrentTime(), 5);
  EXPECT_DOUBLE_EQ(factory->GetDefaultObjectTime().GetEnd(), 5);
  // A value that is not a number or is negative is refused, and the stored 5 survives both calls.
  EXPECT_FALSE(factory->SetDuration(tmStretch, std::nan("")));
  EXPECT_FALSE(factory->SetDuration(tmStretch, -2));
  EXPECT_DOUBLE_EQ(factory->GetDuration(), 5);
}

TEST_F(SceneTimeTest, CurrentTimeAndAlive) {
  factory->SetDuration(tmNoChange, 10);
  auto object = New("Plane");
  object->SetObjectTime(ObjectTime(0, 2));
  struct Case {
    double time, kept;
    bool alive;
  };
  // The rows run in order on one factory, so a refused time shows the value kept from an earlier
  // row. With the object's span ending at 2, a time 0.000005 past the end still counts as alive
  // while 0.0001 past does not. The times -1 and 11 lie outside the duration of 10 and leave
  // 2.0001 in place.
  const Case cases[] = {{2.000005, 2.000005, true}, {2.0001, 2.0001, false}, {-1, 2.0001, false},
                        {11, 2.0001, false},        {1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    factory->SetCurrentTime(c.time);
    EXPECT_DOUBLE_EQ(factory->GetCurrentTime(), c.kept);
    EXPECT_EQ(Parm(object, "Alive").AsBool(), c.alive);
  }
  factory->SetCurrentTime(9);
  EXPECT_FALSE(Parm(object, "Alive").AsBool());
  // In mode 4 the object is alive at time 9 although its span ended at 2. The time is set again
  // after the switch, before Alive is read.
  factory->SetREZMode(4);
  factory->SetCurrentTime(9);
  EXPECT_TRUE(Parm(object, "Alive").AsBool());
}

TEST_F(SceneTimeTest, FrameRateAndResolution) {
  auto listener = NewListener();
  factory->SetFPS(30);
  EXPECT_TRUE(listener->frames.empty());
  factory->SetFPS(25);
  ASSERT_EQ(listener->frames.size(), 1u);
  // The listener receives the frame length of the rate being left, 1/30, not that of the new rate,
  // 1/25.
  EXPECT_DOUBLE_EQ(listener->frames[0], 1.0 / 30);
  EXPECT_FALSE(factory->SetResolution(720, 480, 1));  // nothing known before: no factor
  EXPECT_TRUE(listener->factors.empty());
  EXPECT_TRUE(factory->SetResolution(1280, 480, 1));
  ASSERT_EQ(listener->factors.size(), 1u);
  // The factor is the new aspect ratio over the old one: 1280/480 is about 2.667, 720/480 is 1.5,
  // so the factor is about 1.778.
  EXPECT_DOUBLE_EQ(listener->factors[0], (1280.0 / 480) / (720.0 / 480));
  // False here means that no factor was sent, not that the size was refused: the width of 0 is
  // stored, which sets up the next call.
  EXPECT_FALSE(factory->SetResolution(0, 720, 1));
  EXPECT_EQ(factory->GetWidth(), 0);
  EXPECT_FALSE(factory->SetResolution(1920, 1080, 1));  // the old width is 0: no division by it
  EXPECT_EQ(listener->factors.size(), 1u);
  for (double factor : listener->factors) EXPECT_TRUE(std::isfinite(factor));
}

TEST_F(SceneTimeTest, MotionDurationChangesOnlyThatMotion) {
  factory->SetDuration(tmNoChange, 20);
  auto layer = New("Plane"), material = New("Material");
  Link(layer, material, ctObjectToMaterial);
  // The layer's own parameter supplies the old motion length against which the new one is
  // measured.
  SetParm(layer, "ExitMotionDur", Value(1.0));
  auto exit = Motion(layer, "fMotionExit", 8, 9);
  auto exitOnMaterial = Motion(material, "fMotionExit|fMoveable", 8, 9);
  auto enter = Motion(layer, "fMotionEnter", 0, 1);
  // With an old length of 1 and a new one of 2, the span from 8 to 9 now ends at 10. The motion on
  // the layer's material follows, and its extra fMoveable flag does not stop the match. The enter
  // motion keeps its end at 1.
  EXPECT_TRUE(factory->ChangeMotionDuration(layer, "fMotionExit", 2, 0));
  EXPECT_DOUBLE_EQ(exit->GetObjectTime().GetEnd(), 10);
  EXPECT_DOUBLE_EQ(exitOnMaterial->GetObjectTime().GetEnd(), 10);
  EXPECT_DOUBLE_EQ(enter->GetObjectTime().GetEnd(), 1);
  // A flag that no motion carries gives false and leaves the spans alone.
  EXPECT_FALSE(factory->ChangeMotionDuration(layer, "fNothing", 2, 0));
  EXPECT_DOUBLE_EQ(exit->GetObjectTime().GetEnd(), 10);
  // Only a shift: spans move, lengths stay.
  EXPECT_TRUE(factory->ChangeMotionDuration(layer, "fMotionEnter", -1, 0.5));
  // A length of -1 means that the length is kept, so only the 0.5 is added to both ends of the
  // span 0 to 1.
  EXPECT_DOUBLE_EQ(enter->GetObjectTime().GetStart(), 0.5);
  EXPECT_DOUBLE_EQ(enter->GetObjectTime().GetEnd(), 1.5);
  // A shift longer than the span moves it whole, either way.
  EXPECT_TRUE(factory->ChangeMotionDuration(layer, "fMotionEnter", -1, 4));
  // The new start of 4.5 lies beyond the old end of 1.5, so start and end must be moved together.
  // The shift by -4 then restores 0.5 to 1.5.
  EXPECT_DOUBLE_EQ(enter->GetObjectTime().GetStart(), 4.5);
  EXPECT_DOUBLE_EQ(enter->GetObjectTime().GetEnd(), 5.5);
  EXPECT_TRUE(factory->ChangeMotionDuration(layer, "fMotionEnter", -1, -4));
  EXPECT_DOUBLE_EQ(enter->GetObjectTime().GetStart(), 0.5);
  EXPECT_DOUBLE_EQ(enter->GetObjectTime().GetEnd(), 1.5);
  // An old motion length of 0: the motion takes the new length, no endless span.
  SetParm(layer, "EnterMotionDur", Value(0.0));
  EXPECT_TRUE(factory->ChangeMotionDuration(layer, "fMotionEnter", 3, 0));
  // The start of 0.5 plus the new length 3 gives 3.5, with no ratio to the old length of 0
  // involved.
  EXPECT_DOUBLE_EQ(enter->GetObjectTime().GetEnd(), 3.5);
  EXPECT_TRUE(std::isfinite(enter->GetObjectTime().GetEnd()));
}

TEST_F(SceneTimeTest, DeleteMotionKeepsTheOthersInOrder) {
  auto layer = New("Plane"), material = New("Material");
  Link(layer, material, ctObjectToMaterial);
  auto a = Motion(layer, "fMotionEnter", 0, 1), b = Motion(layer, "fMotionExit", 0, 1);
  auto c = Motion(layer, "fMotionEnter|fMoveable", 0, 1), d = Motion(layer, "fMotionEmphasis", 0, 1);
  auto e = Motion(material, "fMotionEnter", 0, 1), f = Motion(material, "", 0, 1);
  // Removes the motions whose flags include fMotionEnter, on the layer and on its material: a, c
  // and e. Since a and c sit on either side of b, the lists below also show that removal during
  // the walk skips nothing and keeps b before d.
  EXPECT_TRUE(factory->DeleteMotion(layer, "fMotionEnter"));
  EXPECT_EQ(Children(layer, ctObjectToBehavior), std::vector<Object*>({b.get(), d.get()}));
  EXPECT_EQ(Children(material, ctObjectToBehavior), std::vector<Object*>({f.get()}));
  EXPECT_TRUE(a->IsDestroyed());
  EXPECT_TRUE(e->IsDestroyed());
}

TEST_F(SceneTimeTest, VisibilityAndLockingThroughTheSubtree) {
  auto scene = New("Scene"), root = New("Plane"), child = New("Plane"), material = New("Material");
  auto look = New("Look");
  Link(scene, root, ctSceneToRoot);
  Link(root, child);
  Link(child, material, ctObjectToMaterial);
  Link(scene, look, ctSceneToLook);
  // The look now has two parents, the scene and the root layer, so the walk below meets an object
  // that is shared.
  Link(root, look, ctObjectToMaterial);  // reached through the layer
  factory->SetLocked(root, true);
  for (const auto& object : {root, child, material}) EXPECT_TRUE(Parm(object, "Locked").AsBool());
  factory->SetVisible(root, false);
  for (const auto& object : {root, child, material}) EXPECT_FALSE(Parm(object, "Visible").AsBool());
  // The change runs downwards from the root layer only; its parent scene stays visible.
  EXPECT_TRUE(Parm(scene, "Visible").AsBool());
}

}  // namespace
}  // namespace REZEngine
