// Time curves and keys: key times, editing, evaluation inside and outside the keys, limits,
// and the round trips through archives and through undo and redo.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/TimeCurve.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

// The four zeros are the in and out handles, which a linear key doesn't use.
CurveKey Linear(double t, double v) { return CurveKey(cktLinear, t, v, 0, 0, 0, 0); }

// Rises from value 0 at 0 s to v1 at t1 and holds the first value before 0 s. The defaults give a
// slope of 10 per second; passing t1 = 2 halves it to 5, the ramp behind the repeating cases
// below.
TimeCurve LinearRamp(TimeCurveBehavior post, double t1 = 1, double v1 = 10) {
  TimeCurve curve("PositionX", tcbConstant, post);
  curve.SetKey(Linear(0, 0));
  curve.SetKey(Linear(t1, v1));
  return curve;
}

TEST(CurveKey, TimesAreTenMicrosecondUnits) {
  CurveKey key;
  EXPECT_EQ(key.GetType(), cktBezier);
  // A time of -1 is also how GetKey answers for an index past the last key, so callers can
  // recognise "no such key" by it.
  EXPECT_EQ(key.GetTimeL(), -1);
  EXPECT_EQ(key.GetValue(), -1.0);
  // Seconds are scaled by 100000 and rounded to the nearest unit: 1.234567 s is 123456.7 units,
  // stored as 123457 and read back as 1.23457 s.
  key.SetTime(1.234567);
  EXPECT_EQ(key.GetTimeL(), 123457);
  EXPECT_DOUBLE_EQ(key.GetTime(), 1.23457);
  // This is -0.4 of a unit, which rounds to 0 and so doesn't turn into the -1 of an unset key.
  key.SetTime(-0.000004);
  EXPECT_EQ(key.GetTimeL(), 0);
  key.SetTime(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(key.GetTimeL(), 0);
  // 1e12 s doesn't fit in 32 bits, so the time is held at the largest int32_t instead of
  // overflowing.
  key.SetTime(1e12);
  EXPECT_EQ(key.GetTimeL(), std::numeric_limits<int32_t>::max());
}

TEST(TimeCurve, KeysAreOnePerTime) {
  TimeCurve curve;
  EXPECT_EQ(curve.GetPreBehavior(), tcbConstant);
  curve.SetKey(Linear(1, 5));
  // Set after the key at 1 s but expected at index 0: keys stay ordered by time, not by insertion.
  curve.SetKey(Linear(0.5, 2));
  curve.SetKey(Linear(1, 7));  // replaces
  ASSERT_EQ(curve.GetKeyCount(), 2);
  EXPECT_EQ(curve.GetKey(0).GetValue(), 2);
  EXPECT_EQ(curve.GetKey(1).GetValue(), 7);
  EXPECT_EQ(curve.GetKey(2).GetTimeL(), -1);
  EXPECT_EQ(curve.GetKeyAtTime(50000).GetValue(), 2);
  // Deleting by time needs an exact match. One unit beside the key at 50000 removes nothing.
  curve.DeleteKeyAtTime(50001);
  EXPECT_EQ(curve.GetKeyCount(), 2);
  curve.DeleteKeyAtTime(50000);
  // DeleteKey goes by the time alone: the stored key has value 7, the one passed has 0, and it is
  // still removed.
  curve.DeleteKey(Linear(1, 0));
  EXPECT_EQ(curve.GetKeyCount(), 0);
}

TEST(TimeCurve, ShiftKeysKeepsTheEarlierOfTwoThatMeet) {
  TimeCurve curve;
  curve.SetKey(Linear(0, 1));
  curve.SetKey(Linear(0.5, 2));
  curve.ShiftKeys(0.25);
  EXPECT_EQ(curve.GetKey(0).GetTimeL(), 25000);
  EXPECT_EQ(curve.GetKey(1).GetTimeL(), 75000);
  curve.ShiftKeys(1e12);  // both land on the largest time
  ASSERT_EQ(curve.GetKeyCount(), 1);
  EXPECT_EQ(curve.GetKey(0).GetValue(), 1);
}

TEST(TimeCurve, Evaluation) {
  struct Case {
    const char* what;
    TimeCurve curve;
    double time, expected;
  };
  // Linear key at 0 s, jump key at 1 s: the type of the later key decides the segment, so 3 holds
  // until the jump is reached. A time of 0.999995 s is half a unit short of it and already counts
  // as the key, giving 8.
  TimeCurve jump("J", tcbConstant, tcbConstant);
  jump.SetKey(Linear(0, 3));
  jump.SetKey(CurveKey(cktJump, 1, 8, 0, 0, 0, 0));
  TimeCurve late("L", tcbConstant, tcbPingPong);  // keys from 1 s to 3 s
  late.SetKey(Linear(1, 0));
  late.SetKey(Linear(3, 10));
  TimeCurve before("B", tcbLinear, tcbConstant);
  before.SetKey(Linear(0, 0));
  before.SetKey(Linear(1, 10));
  TimeCurve bezierEnds("Z", tcbLinear, tcbLinear);  // handles without length: the chord
  bezierEnds.SetKey(CurveKey(cktBezier, 0, 0, 0, 0, 0, 0));
  bezierEnds.SetKey(CurveKey(cktBezier, 1, 10, 0, 0, 0, 0));
  // Handles are offsets from their key, with the in handle's X counted backwards in time. The out
  // handle (0.5, 2) gives slope 2 / 0.5 = 4, so -0.5 s yields -2. The in handle (0.25, -1) puts
  // its point at (0.75, 9), slope (10 - 9) / 0.25 = 4, so 2 s yields 14.
  TimeCurve handles("H", tcbLinear, tcbLinear);
  handles.SetKey(CurveKey(cktBezier, 0, 0, 0, 0, 0.5, 2));
  handles.SetKey(CurveKey(cktBezier, 1, 10, 0.25, -1, 0, 0));
  // Both pre curves climb 5 per second over 2 s. Ping-pong mirrors -0.5 s to 0.5 s, value 2.5.
  // Progressive maps it to 1.5 s, value 7.5, and takes off one full rise of 10, leaving -2.5.
  TimeCurve pre("P", tcbPingPong, tcbConstant);
  pre.SetKey(Linear(0, 0));
  pre.SetKey(Linear(2, 10));
  TimeCurve progressivePre("Q", tcbProgressive, tcbConstant);
  progressivePre.SetKey(Linear(0, 0));
  progressivePre.SetKey(Linear(2, 10));
  // Neither 9 nor -3 is a known behaviour; evaluation must still give an end key's value, not fail
  // or return the default.
  TimeCurve unknown("U", static_cast<TimeCurveBehavior>(9), static_cast<TimeCurveBehavior>(-3));
  unknown.SetKey(Linear(0, 1));
  unknown.SetKey(Linear(1, 2));
  // With a 2 s ramp, 5 s lies two whole periods and 1 s in: repeat gives 5, progressive adds 2 *
  // 10 for 25. Ping-pong runs backwards in odd periods, so 2.5 s reads the ramp at 1.5 s (7.5),
  // while 4.5 s is in an even period and reads it at 0.5 s (2.5).
  const Case cases[] = {
      {"linear inside", LinearRamp(tcbConstant), 0.25, 2.5},
      {"post linear", LinearRamp(tcbLinear), 2, 20},
      {"post constant", LinearRamp(tcbConstant), 2, 10},
      {"post default", LinearRamp(tcbDefault), 2, -7},
      {"jump holds", jump, 0.99, 3},
      {"jump within a key's tolerance", jump, 0.999995, 8},
      {"repeat", LinearRamp(tcbRepeat, 2), 5, 5},
      {"ping-pong back", LinearRamp(tcbPingPong, 2), 2.5, 7.5},
      {"ping-pong forth", LinearRamp(tcbPingPong, 2), 4.5, 2.5},
      {"progressive", LinearRamp(tcbProgressive, 2), 5, 25},
      {"pre ping-pong", pre, -0.5, 2.5},
      {"pre progressive", progressivePre, -0.5, -2.5},
      {"pre linear", before, -1, -10},
      {"Bezier ends without handles", bezierEnds, 2, 20},
      {"Bezier handle slope after", handles, 2, 10 + 4},
      {"Bezier handle slope before", handles, -0.5, -2},
      {"Bezier at its ends", handles, 1, 10},
      {"ping-pong of keys after 0 mirrors inside them", late, 3.5, 2.5},
      {"unknown behaviours take the end keys", unknown, 5, 2},
      {"unknown behaviours before", unknown, -5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The default value -7 is expected by the tcbDefault case alone, so a curve that falls back to
    // it by mistake shows up. The limits 0 and 0 switch limiting off.
    EXPECT_NEAR(c.curve.GetValueAtTime(c.time, -7, 0, 0), c.expected, 1e-9);
  }
}

TEST(TimeCurve, BezierSegmentsAreMonotoneBetweenTheirKeysAndFinite) {
  TimeCurve curve("S", tcbConstant, tcbConstant);
  // The handles are flat and of equal length, so the segment is symmetric about its middle and
  // must pass through 0.5 at 0.5 s.
  curve.SetKey(CurveKey(cktBezier, 0, 0, 0, 0, 0.33, 0));
  curve.SetKey(CurveKey(cktBezier, 1, 1, 0.33, 0, 0, 0));
  double last = -1;
  for (int i = 0; i <= 100; ++i) {
    double v = curve.GetValueAtTime(i / 100.0, 0, 0, 0);
    // The small allowance absorbs the numerical error of finding the curve point for a given time.
    EXPECT_GE(v, last - 1e-4);
    last = v;
  }
  EXPECT_NEAR(curve.GetValueAtTime(0.5, 0, 0, 0), 0.5, 1e-3);
  // Wild handles and times that are not numbers still end with finite values.
  TimeCurve wild("W", tcbRepeat, tcbRepeat);
  // Repeat on both sides brings 12.5 s and -4.2 s back into the one segment, so these times meet
  // the extreme handles too.
  wild.SetKey(CurveKey(cktBezier, 0, 0, 0, 0, 1e300, -1e300));
  wild.SetKey(CurveKey(cktBezier, 1, 1, -1e300, 1e300, 0, 0));
  for (double t : {0.3, 0.7, 12.5, -4.2}) EXPECT_TRUE(std::isfinite(wild.GetValueAtTime(t, 0, 0, 0)));
  // A time that isn't finite can't be placed in any period, so the default 4 comes back in spite
  // of the repeat behaviour.
  EXPECT_EQ(wild.GetValueAtTime(std::numeric_limits<double>::quiet_NaN(), 4, 0, 0), 4);
  EXPECT_EQ(wild.GetValueAtTime(std::numeric_limits<double>::infinity(), 4, 0, 0), 4);
}

TEST(TimeCurve, Limits) {
  TimeCurve down("D", tcbConstant, tcbConstant);
  down.SetKey(Linear(0, 0));
  down.SetKey(Linear(1, -5));
  EXPECT_EQ(down.GetValueAtTime(1, 0, -2, 8), -2);
  EXPECT_EQ(down.GetValueAtTime(1, 0, 0, 0), -5);   // 0 and 0: no limits
  EXPECT_EQ(down.GetValueAtTime(1, 0, -1, 8), -5);  // -1: no lower limit
  TimeCurve empty;
  EXPECT_EQ(empty.GetValueAtTime(1, 50, 0, 10), 50);  // no keys: the default, unlimited
  TimeCurve one;
  one.SetKey(Linear(3, 20));
  // The time lies before the only key, whose value 20 is held and then cut to the upper limit 10.
  // Limits thus apply to held values as well, unlike the default of an empty curve.
  EXPECT_EQ(one.GetValueAtTime(0, 0, 0, 10), 10);
}

TEST(TimeCurve, ArchiveRoundTrip) {
  TimeCurve curve("ScaleX", tcbLinear, tcbPingPong);
  curve.SetKey(Linear(0, 1.5));
  curve.SetKey(CurveKey(cktBezier, 0.5, 2, 0, 0.25, 0.5, 0));
  // The jump key gets non-zero handles on purpose: they aren't written, so the read key must have
  // zeros there.
  CurveKey jump(cktJump, 1.25, -3, 1, 2, 3, 4);
  jump.SetContinuous(true);
  curve.SetKey(jump);
  Archive out("", "curve", "1", adWrite, "");
  ArchiveItem item;
  curve.Serialize(item, adWrite);
  EXPECT_EQ(item.GetName(), "rezTimeCurve");
  ASSERT_EQ(item.GetChildCount(), 3);
  EXPECT_EQ(item.GetChild(0).GetAttribute("Type").AsString(), "cktLinear");
  // Bezier is the type of a new key, so it is left out when writing; zero handle values are left
  // out likewise.
  EXPECT_FALSE(item.GetChild(1).HasAttribute("Type"));
  EXPECT_FALSE(item.GetChild(1).HasAttribute("C0"));
  EXPECT_TRUE(item.GetChild(1).HasAttribute("C1"));
  EXPECT_FALSE(item.GetChild(2).HasAttribute("C0"));  // handles only on Bezier keys
  out.GetRootItem().AddChild(item);
  std::string text = out.WriteArchiveToString();

  Archive in("", "", "", adRead, "");
  ASSERT_TRUE(in.ReadArchiveFromString(text));
  TimeCurve read;
  ArchiveItem element = in.GetRootItem().GetChild(0);
  ASSERT_TRUE(read.Serialize(element, adRead));
  EXPECT_EQ(read.GetName(), "ScaleX");
  EXPECT_EQ(read.GetPreBehavior(), tcbLinear);
  EXPECT_EQ(read.GetPostBehavior(), tcbPingPong);
  ASSERT_EQ(read.GetKeyCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    CurveKey a = curve.GetKey(i), b = read.GetKey(i);
    EXPECT_EQ(a.GetType(), b.GetType());
    EXPECT_EQ(a.GetTimeL(), b.GetTimeL());
    EXPECT_EQ(a.GetValue(), b.GetValue());
    EXPECT_EQ(a.IsContinuous(), b.IsContinuous());
    for (auto c : {ckcInX, ckcInY, ckcOutX, ckcOutY}) EXPECT_EQ(b.GetControl(c), a.GetType() == cktBezier ? a.GetControl(c) : 0);
  }
  // One time before the keys, one in each of the two segments and one after the last key. The
  // comparison is exact, so numbers have to survive the text form without loss.
  for (double t : {-1.0, 0.2, 0.75, 3.3}) EXPECT_EQ(read.GetValueAtTime(t, 0, 0, 0), curve.GetValueAtTime(t, 0, 0, 0));
}

TEST(TimeCurve, ReadingDefaultsAndRefusals) {
  Archive in("", "", "", adRead, "");
  // The first key gives its time in seconds, the second in units; 0.5 s and 50000 are the same
  // time. The second is read as a key although its element has another name.
  ASSERT_TRUE(in.ReadArchiveFromString(
      "<?xml version=\"1.0\"?><rezDocument><rezTimeCurve Name=\"A\"><rezCurveKey Time=\"0.5\" Value=\"2\"/>"
      "<other TimeL=\"50000\" Value=\"3\" Type=\"cktJump\"/></rezTimeCurve></rezDocument>"));
  TimeCurve curve;
  ArchiveItem element = in.GetRootItem().GetChild(0);
  ASSERT_TRUE(curve.Serialize(element, adRead));
  // Missing behaviours read as tcbDefault, not as the tcbConstant that a new curve starts with.
  EXPECT_EQ(curve.GetPreBehavior(), tcbDefault);
  EXPECT_EQ(curve.GetPostBehavior(), tcbDefault);
  ASSERT_EQ(curve.GetKeyCount(), 1);  // the later child at the same time replaced the first
  EXPECT_EQ(curve.GetKey(0).GetValue(), 3);
  EXPECT_EQ(curve.GetKey(0).GetType(), cktJump);

  ArchiveItem huge("rezTimeCurve");
  huge.SetAttribute("Name", Value("Big"));
  // The bound is inclusive, so this adds kMaxKeys + 1 children, one more than a curve accepts.
  for (int32_t i = 0; i <= TimeCurve::kMaxKeys; ++i) huge.AddChild(ArchiveItem("rezCurveKey"));
  EXPECT_FALSE(curve.Serialize(huge, adRead));
  EXPECT_EQ(curve.GetName(), "A");  // unchanged
  EXPECT_EQ(curve.GetKeyCount(), 1);
}

// A keyframing object as the standard objects have: one curve, written inside its element,
// its edits journaled as custom items holding the curve before and after.
class CurveHolder : public Object {
 public:
  using Object::Object;
  bool Serialize(ArchiveItem& item, int32_t direction) override {
    Object::Serialize(item, direction);
    if (IsWriteDirection(direction)) {
      ArchiveItem element;
      curve.Serialize(element, direction);
      item.AddChild(std::move(element));
      return true;
    }
    ArchiveItem element = item.FindChild("rezTimeCurve");
    // An element without a curve leaves the present curve as it is and still counts as read.
    if (!element.GetName().empty()) curve.Serialize(element, direction);
    return true;
  }
  // Takes a snapshot on each side of the change and records the pair for this object. The order
  // matters: Apply fetches child 0 for undo and child 1 for redo.
  void Edit(const std::function<void(TimeCurve&)>& change) {
    ArchiveItem record("rezCurveEdit"), before, after;
    curve.Serialize(before, adWrite);
    change(curve);
    curve.Serialize(after, adWrite);
    record.AddChild(before);
    record.AddChild(after);
    GetGraphFactory()->GetTransactionRecorder().RecordCustom(GetSelf(), record);
  }
  bool UndoCustom(const ArchiveItem& item) override { return Apply(item, 0); }
  bool RedoCustom(const ArchiveItem& item) override { return Apply(item, 1); }
  TimeCurve curve;

 private:
  bool Apply(const ArchiveItem& item, int32_t which) {
    ArchiveItem element = item.GetChild(which);
    // Reading replaces the whole curve, including keys that the snapshot lacks, and a refused
    // snapshot is reported through the return value.
    return curve.Serialize(element, adRead);
  }
};

class CurveHolderType : public Object::MyType {
 public:
  CurveHolderType() : Object::MyType("CurveHolder", 0) { AddClassName("CurveHolder"); }
  void RegisterParameters() override {}
  std::shared_ptr<Object> ConstructObject(int32_t objectID) override {
    return Object::Make<CurveHolder>(objectID, GetSelf());
  }
};

class TimeCurveUndoTest : public Testing::GraphTest {
 protected:
  void SetUp() override {
    // The list is extended and set before Initialize, so that New("CurveHolder") finds its type in
    // the graph made afterwards.
    auto creators = Testing::TestTypeCreators();
    creators.push_back([] { return ObjectType::Finish(std::make_shared<CurveHolderType>()); });
    GraphFactory::SetObjectTypeCreators(creators);
    while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();  // a registry left by an earlier case
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
  }
  static std::string Text(const TimeCurve& curve) {
    Archive archive("", "curve", "1", adWrite, "");
    ArchiveItem item;
    // Serialize runs on a copy, which leaves the const argument alone. Equal texts then stand for
    // equal names, behaviours and keys.
    TimeCurve copy = curve;
    copy.Serialize(item, adWrite);
    archive.GetRootItem().AddChild(item);
    return archive.WriteArchiveToString();
  }
};

TEST_F(TimeCurveUndoTest, CurveEditsUndoAndRedo) {
  auto holder = std::dynamic_pointer_cast<CurveHolder>(New("CurveHolder"));
  ASSERT_TRUE(holder);
  // Assigned directly, not through Edit, so this setup isn't journaled and is the state that undo
  // must return to.
  holder->curve = LinearRamp(tcbRepeat, 2);
  std::string original = Text(holder->curve);
  factory->BeginTransaction(false);
  holder->Edit([](TimeCurve& curve) {
    // Adds a key, removes one and changes a behaviour in a single record: keys at 0 and 2 s become
    // keys at 1 and 2 s.
    curve.SetKey(CurveKey(cktBezier, 1, 3, 0.1, 0.2, 0.3, 0.4));
    curve.DeleteKeyAtTime(0);
    curve.SetPostBehavior(tcbProgressive);
  });
  std::string record = factory->EndTransaction();
  std::string edited = Text(holder->curve);
  // Without a real difference the undo check below would pass even if undo did nothing.
  ASSERT_NE(original, edited);
  ASSERT_TRUE(factory->UndoTransaction(record));
  EXPECT_EQ(Text(holder->curve), original);
  ASSERT_TRUE(factory->RedoTransaction(record));
  EXPECT_EQ(Text(holder->curve), edited);
}

TEST_F(TimeCurveUndoTest, ACurveComesBackWithItsObject) {
  auto scene = New("Scene");
  auto holder = std::dynamic_pointer_cast<CurveHolder>(New("CurveHolder"));
  holder->curve = LinearRamp(tcbPingPong, 1.5, -4);
  holder->curve.SetKey(CurveKey(cktBezier, 0.7, 2, 0.5, 1, 0.5, -1));
  std::string curveText = Text(holder->curve);
  int32_t id = holder->GetObjectID();
  factory->BeginTransaction(false);
  // The curve was set before the transaction, so undo can only get it back from what destruction
  // recorded through CurveHolder::Serialize.
  factory->DestroyObject(holder, false);
  std::string record = factory->EndTransaction();
  // The test's own pointer is dropped before the destroyed objects are finalized, so what undo
  // brings back can't be this instance kept alive here.
  holder.reset();
  while (auto gone = factory->GetFirstDestroyedObject()) factory->FinalizeDestroyedObject(gone);
  ASSERT_FALSE(factory->GetObjectByID(id));
  ASSERT_TRUE(factory->UndoTransaction(record));
  // The restored object is looked up by its old ID, which undo has to preserve.
  auto back = std::dynamic_pointer_cast<CurveHolder>(factory->GetObjectByID(id));
  ASSERT_TRUE(back);
  EXPECT_EQ(Text(back->curve), curveText);
  ASSERT_TRUE(factory->RedoTransaction(record));
  EXPECT_FALSE(factory->GetObjectByID(id));
}

}  // namespace
}  // namespace REZEngine
