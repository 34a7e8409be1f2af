// The Keyframer: curves following "ModifyParameters", the combine modes, scene and motion time
// changes, key editing with undo and redo through the transaction recorder, and the curve list
// in archives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/ArchiveItem.h"
#include "Components/REZEngine/REZObjectsStandard/Keyframer.h"
#include "tests/Components/REZEngine/REZObjectsStandard/MotionFixture.h"

namespace {

using namespace REZEngine;
using REZObjectsStandard::Keyframer;

// Edits the curves of one Keyframer attached to a plane and reads them back through the key
// getters, the plane's calculated parameters, transaction journals or an archive. SetUp builds the
// plane and the Keyframer on top of the scene from MotionTest. A curve must be named in
// "ModifyParameters" before AddKey can reach it, because SetKey fails for a name without a curve.
// Tests that run a table over a changed graph call TearDown and SetUp themselves, so keys and
// stored values do not leak from one case into the next.
class KeyframerTest : public MotionTesting::MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    plane = Plane(scene);
    keyframer = Attach<Keyframer>("Keyframer", plane);
    ASSERT_TRUE(keyframer);
  }
  // The index -1 asks SetKey for a new key, while an index from 0 up edits an existing one. A
  // failed ASSERT here leaves just this helper, so the calling test carries on with the key
  // missing.
  void AddKey(const std::string& name, double time, double value, int32_t type = cktLinear) {
    ASSERT_TRUE(keyframer->SetKey(name, -1, type, false, time, value, 0, 0, 0, 0));
  }
  // (time, value) of every key of a curve.
  std::vector<std::pair<double, double>> Keys(const std::string& name) const {
    // Pairs come in index order, which the expected lists rely on to be in time order. GetKey
    // takes null for outputs the caller does not want; its result can be ignored because k stays
    // below the key count.
    std::vector<std::pair<double, double>> keys;
    for (int32_t k = 0; k < keyframer->GetKeyCount(name); ++k) {
      double time = 0, value = 0;
      keyframer->GetKey(name, k, nullptr, &time, &value, nullptr, nullptr, nullptr, nullptr, nullptr);
      keys.emplace_back(time, value);
    }
    return keys;
  }
  // The names come in the curve list's own order, which is by name and not as written in
  // "ModifyParameters": "ScaleXY,PositionXY" is listed as PositionXY, ScaleXY.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < keyframer->GetCurveCount(); ++i) names.push_back(keyframer->GetCurveName(i));
    return names;
  }
  std::shared_ptr<Object> plane;
  std::shared_ptr<Keyframer> keyframer;
};

TEST_F(KeyframerTest, TypeRecordAndInterface) {
  const Parameter& modify = keyframer->GetParameterList().FindParameter("ModifyParameters");
  EXPECT_EQ(modify.GetValue().AsString(), "");
  // The usage is read from the type's parameter record, whereas the value above comes from the
  // object's own parameter list.
  EXPECT_EQ(keyframer->GetType()->GetParameterType(Behavior::indexModifyParameters).GetUsage(), usageReadOnly);
  EXPECT_EQ(keyframer->GetCurveCount(), 0);
  auto* curves = dynamic_cast<ITimeCurve*>(keyframer->GetInterface("ITimeCurve"));
  ASSERT_NE(curves, nullptr);
  // The static_cast gives the address of the ITimeCurve part inside this Keyframer, so equality
  // shows that the interface is the object itself and not a separate helper.
  EXPECT_EQ(curves, static_cast<ITimeCurve*>(keyframer.get()));
  EXPECT_EQ(keyframer->GetInterface("ITextLayer"), nullptr);
}

TEST_F(KeyframerTest, CurvesFollowModifyParameters) {
  // Both ';' and ',' separate names, and the empty fields from ";;" and the trailing ',' must not
  // produce curves with an empty name.
  Set(keyframer, "ModifyParameters", Value("PositionX;;ScaleX,"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"PositionX", "ScaleX"}));
  for (const char* name : {"PositionX", "ScaleX"}) {
    EXPECT_EQ(keyframer->GetPreBehavior(name), tcbConstant);
    EXPECT_EQ(keyframer->GetPostBehavior(name), tcbConstant);
    EXPECT_EQ(keyframer->GetKeyCount(name), 0);
  }
  // The key is there to be lost: dropping ScaleX from the list deletes its curve, and naming it
  // again must not bring the key back.
  AddKey("ScaleX", 1, 2);
  Set(keyframer, "ModifyParameters", Value("PositionX"));
  EXPECT_EQ(Names(), std::vector<std::string>{"PositionX"});
  Set(keyframer, "ModifyParameters", Value("PositionX;ScaleX"));
  EXPECT_EQ(keyframer->GetKeyCount("ScaleX"), 0);  // a new, empty curve
  // Names are whole: a curve deleted by its name does not live on inside a longer one, and a
  // shorter name is no part of a longer one either.
  AddKey("ScaleX", 1, 2);
  // Scale is dropped in the next step although its letters still occur in "ScaleX", so a plain
  // substring search would wrongly keep it. ScaleX is in both lists and must come through with its
  // key.
  Set(keyframer, "ModifyParameters", Value("Scale;ScaleX;PositionX"));
  Set(keyframer, "ModifyParameters", Value("ScaleX"));
  EXPECT_EQ(Names(), std::vector<std::string>{"ScaleX"});
  EXPECT_EQ(keyframer->GetKeyCount("ScaleX"), 1);
  Set(keyframer, "ModifyParameters", Value("ScaleXY,PositionXY"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"PositionXY", "ScaleXY"}));

  // The count itself is one past the last valid index, so this and -1 test both ends of the range.
  EXPECT_EQ(keyframer->GetCurveName(keyframer->GetCurveCount()), "");
  EXPECT_EQ(keyframer->GetCurveName(-1), "");
  EXPECT_FALSE(keyframer->HasCurve("PositionY"));
  // A missing curve gives 0 instead of handing back a number passed in. It also reports
  // tcbDefault, where a new curve without keys reports tcbConstant, so callers can tell the two
  // apart.
  EXPECT_EQ(keyframer->GetCurveValue("PositionY", 1, 5, 0, 0, 0), 0.0);
  EXPECT_EQ(keyframer->GetPreBehavior("PositionY"), tcbDefault);
  EXPECT_EQ(keyframer->GetKeyCount("PositionY"), 0);
  EXPECT_FALSE(keyframer->SetPreBehavior("PositionY", tcbLinear));
  EXPECT_FALSE(keyframer->SetKey("PositionY", -1, cktLinear, false, 1, 1, 0, 0, 0, 0));
}

// With AdditiveMotion off the curve's value replaces the stored one: 2. With it on, the two are
// added, 0.5 + 2 = 2.5, unless the list names ScaleX, which turns the combination into a product,
// 0.5 x 2 = 1, for PositionX as well. An empty curve yields 0.5 itself, hence 0.5, 0.5 + 0.5 = 1
// and 0.5 x 0.5 = 0.25. RotationZ in the list does not switch to multiplying.
TEST_F(KeyframerTest, CombineModes) {
  struct Case {
    const char* name;
    bool additiveMotion;
    const char* modify;
    bool keyed;
    double positionX;  // calculated PositionX at 5 s; stored value 0.5
    bool additive, multiply;
  };
  // Keys 0 s -> 1 and 10 s -> 3 give 2 at 5 s; without keys the curve gives the value (0.5).
  const Case cases[] = {
      {"plain keyed", false, "PositionX", true, 2.0, false, false},
      {"additive keyed", true, "PositionX", true, 2.5, true, false},
      {"multiply keyed", true, "PositionX;ScaleX", true, 1.0, false, true},
      {"plain empty", false, "PositionX", false, 0.5, false, false},
      {"additive empty", true, "PositionX", false, 1.0, true, false},
      {"multiply empty", true, "PositionX;ScaleX", false, 0.25, false, true},
      {"additive rotation", true, "RotationZ;PositionX", false, 1.0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Set(plane, "PositionX", Value(0.5));
    Set(keyframer, "AdditiveMotion", Value(c.additiveMotion));
    Set(keyframer, "ModifyParameters", Value(c.modify));
    if (c.keyed) {
      AddKey("PositionX", 0, 1);
      AddKey("PositionX", 10, 3);
    }
    EXPECT_EQ(keyframer->IsAdditiveMode(), c.additive);
    EXPECT_EQ(keyframer->IsMultiplyMode(), c.multiply);
    Frame(keyframer, 5);
    EXPECT_DOUBLE_EQ(Calc(plane, "PositionX"), c.positionX);
    // A frame writes the calculated value and leaves the stored one alone, which is what lets the
    // next frame start from 0.5 again.
    EXPECT_DOUBLE_EQ(Stored(plane, "PositionX"), 0.5);
    // Were the first result taken as the new base, "additive keyed" would give 2.5 + 2 = 4.5 and
    // "multiply keyed" 1 x 2 = 2.
    Frame(keyframer, 5);  // reset before each frame: no accumulation
    EXPECT_DOUBLE_EQ(Calc(plane, "PositionX"), c.positionX);
  }
}

// Trimming the tail to 6 s drops the key at 8 s and adds one at 6 s with the curve's value there,
// 60. Trimming 4 s off the front moves 5 and 8 to 1 and 4, and the key that would land at -4 gives
// way to one at 0 holding the old value at 4 s, 40. Growing at the front by 2 s just shifts the
// keys and adds none. Stretching from 10 to 5 s halves the times and keeps the values. tmNoChange
// leaves the key at 8 s beyond the new end.
TEST_F(KeyframerTest, SceneDurationChanges) {
  struct Case {
    int32_t mode;
    double oldDuration, newDuration;
    std::vector<std::pair<double, double>> keys;
  };
  // Keys at 0, 5 and 8 s, linear, value = 10 x time.
  const Case cases[] = {
      {tmTrimTail, 10, 6, {{0, 0}, {5, 50}, {6, 60}}},
      {tmTrimFront, 10, 6, {{0, 40}, {1, 50}, {4, 80}}},
      {tmStretch, 10, 5, {{0, 0}, {2.5, 50}, {4, 80}}},
      {tmTrimFront, 10, 12, {{2, 0}, {7, 50}, {10, 80}}},
      {tmNoChange, 10, 6, {{0, 0}, {5, 50}, {8, 80}}},
      {tmStretch, 10, 10, {{0, 0}, {5, 50}, {8, 80}}},
      // A scene without length gives nothing to scale by: the keys stay.
      {tmStretch, 0, 5, {{0, 0}, {5, 50}, {8, 80}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.oldDuration) + " -> " + std::to_string(c.newDuration));
    TearDown();
    SetUp();
    Set(keyframer, "ModifyParameters", Value("PositionX"));
    // This differs from the tcbConstant a new curve starts with; otherwise the check after the
    // change could not tell a kept setting from a default one.
    keyframer->SetPreBehavior("PositionX", tcbLinear);
    for (double t : {0.0, 5.0, 8.0}) AddKey("PositionX", t, 10 * t);
    keyframer->ChangeDuration(c.mode, c.oldDuration, c.newDuration);
    std::vector<std::pair<double, double>> keys = Keys("PositionX");
    // This has to be an ASSERT, since the loop below indexes the expected keys with the actual
    // count.
    ASSERT_EQ(keys.size(), c.keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
      EXPECT_DOUBLE_EQ(keys[k].first, c.keys[k].first) << k;
      EXPECT_NEAR(keys[k].second, c.keys[k].second, 1e-9) << k;
    }
    EXPECT_EQ(keyframer->GetPreBehavior("PositionX"), tcbLinear);  // kept by the rebuilt curve
  }
}

// The cut at 6 s lies between the keys at 5 and 8 s, so the added key takes index 2, the place of
// the dropped one. It is a Bezier key although its neighbours are linear.
TEST_F(KeyframerTest, TrimAddsBezierKey) {
  Set(keyframer, "ModifyParameters", Value("PositionX"));
  for (double t : {0.0, 5.0, 8.0}) AddKey("PositionX", t, 10 * t);
  keyframer->ChangeDuration(tmTrimTail, 10, 6);
  int32_t type = -1;
  // The starting values of the outputs all differ from the expected ones, so an output that GetKey
  // left unwritten would fail its check.
  double time = 0, value = 0, c0 = 0, c1 = 1, c2 = 0, c3 = 1;
  bool continuous = true;
  ASSERT_TRUE(keyframer->GetKey("PositionX", 2, &type, &time, &value, &c0, &c1, &c2, &c3, &continuous));
  EXPECT_EQ(type, cktBezier);
  EXPECT_DOUBLE_EQ(time, 6);
  EXPECT_DOUBLE_EQ(c0, 0.33);
  EXPECT_DOUBLE_EQ(c1, 0);
  EXPECT_DOUBLE_EQ(c2, 0.33);
  EXPECT_DOUBLE_EQ(c3, 0);
  EXPECT_FALSE(continuous);
}

// Stretching 8 s to 4 s halves distances from the span's start at 2 s, not from zero: 4 becomes 2
// + 2 x 0.5 = 3 and 10 becomes 2 + 8 x 0.5 = 6. Scaling from zero would give 1, 2 and 5.
// ShiftAllKeys then adds 1.5 s to the times; values stay as they were throughout.
TEST_F(KeyframerTest, MotionDurationScalesFromSpanStart) {
  keyframer->SetObjectTime(ObjectTime(2, 10));
  Set(keyframer, "ModifyParameters", Value("PositionX"));
  for (double t : {2.0, 4.0, 10.0}) AddKey("PositionX", t, t);
  keyframer->ChangeMotionDuration(tmStretch, 0, 4);  // no length before: nothing to scale
  EXPECT_EQ(Keys("PositionX"), (std::vector<std::pair<double, double>>{{2, 2}, {4, 4}, {10, 10}}));
  keyframer->ChangeMotionDuration(tmStretch, 8, 4);
  EXPECT_EQ(Keys("PositionX"), (std::vector<std::pair<double, double>>{{2, 2}, {3, 4}, {6, 10}}));
  EXPECT_TRUE(keyframer->ShiftAllKeys(1.5));
  EXPECT_EQ(Keys("PositionX"), (std::vector<std::pair<double, double>>{{3.5, 2}, {4.5, 4}, {7.5, 10}}));
}

TEST_F(KeyframerTest, KeyIndexesOutsideTheCurveFail) {
  Set(keyframer, "ModifyParameters", Value("PositionX"));
  AddKey("PositionX", 1, 5);
  double time = 0, value = 0;
  EXPECT_TRUE(keyframer->GetKey("PositionX", 0, nullptr, &time, &value, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_DOUBLE_EQ(value, 5);
  // With a single key, 1 is the first index past the end. A failing GetKey still writes its
  // outputs, so the 5 read above is overwritten and callers cannot count on keeping an earlier
  // value.
  for (int32_t index : {1, -1, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(keyframer->GetKey("PositionX", index, nullptr, &time, &value, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(time, -0.00001);  // the default key
    EXPECT_DOUBLE_EQ(value, -1);
    EXPECT_FALSE(keyframer->DeleteKey("PositionX", index));
  }
  EXPECT_FALSE(keyframer->GetKey("PositionY", 0, nullptr, &time, &value, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(keyframer->DeleteKey("PositionY", 0));
  EXPECT_EQ(keyframer->GetKeyCount("PositionX"), 1);
  // A number that is not a known behaviour is refused, and the curve keeps the setting it had.
  EXPECT_FALSE(keyframer->SetPreBehavior("PositionX", static_cast<TimeCurveBehavior>(17)));
  EXPECT_EQ(keyframer->GetPreBehavior("PositionX"), tcbConstant);
}

// Key 0 moves from 1 s to 3 s, where key 1 already sits. A curve holds one key per time, so the
// moved key's value 11 replaces 30 and the count drops to one.
TEST_F(KeyframerTest, MovingAKeyOntoAnotherReplacesIt) {
  Set(keyframer, "ModifyParameters", Value("PositionX"));
  AddKey("PositionX", 1, 10);
  AddKey("PositionX", 3, 30);
  ASSERT_TRUE(keyframer->SetKey("PositionX", 0, cktLinear, false, 3, 11, 0, 0, 0, 0));
  EXPECT_EQ(Keys("PositionX"), (std::vector<std::pair<double, double>>{{3, 11}}));
  // A time of -1 keeps the key where it is.
  ASSERT_TRUE(keyframer->SetKey("PositionX", 0, cktJump, true, -1, 12, 0, 0, 0, 0));
  EXPECT_EQ(Keys("PositionX"), (std::vector<std::pair<double, double>>{{3, 12}}));
}

// One journal is recorded per step. Undo runs from the last step to the first, because a journal
// reverses the state its own step left behind, and redo runs forward again. The move step matters
// most: its undo has to remove the key at 2 s as well as restore the one at 1 s.
TEST_F(KeyframerTest, EditsUndoAndRedoThroughTheRecorder) {
  Set(keyframer, "ModifyParameters", Value("PositionX"));
  TransactionRecorder& recorder = factory->GetTransactionRecorder();
  using Keys_t = std::vector<std::pair<double, double>>;
  struct Step {
    const char* name;
    std::function<void()> edit;
    Keys_t after;
    TimeCurveBehavior pre, post;
  };
  const std::vector<Step> steps = {
      {"add", [&] { AddKey("PositionX", 1, 10); }, {{1, 10}}, tcbConstant, tcbConstant},
      {"add second", [&] { AddKey("PositionX", 4, 40); }, {{1, 10}, {4, 40}}, tcbConstant, tcbConstant},
      {"move and change",
       [&] { ASSERT_TRUE(keyframer->SetKey("PositionX", 0, cktLinear, false, 2, 20, 0, 0, 0, 0)); },
       {{2, 20}, {4, 40}}, tcbConstant, tcbConstant},
      {"change value only",
       [&] { ASSERT_TRUE(keyframer->SetKey("PositionX", 1, cktLinear, false, -1, 44, 0, 0, 0, 0)); },
       {{2, 20}, {4, 44}}, tcbConstant, tcbConstant},
      {"delete", [&] { ASSERT_TRUE(keyframer->DeleteKey("PositionX", 0)); }, {{4, 44}}, tcbConstant, tcbConstant},
      {"pre", [&] { ASSERT_TRUE(keyframer->SetPreBehavior("PositionX", tcbLinear)); }, {{4, 44}}, tcbLinear,
       tcbConstant},
      {"post", [&] { ASSERT_TRUE(keyframer->SetPostBehavior("PositionX", tcbPingPong)); }, {{4, 44}}, tcbLinear,
       tcbPingPong},
  };
  // Runs parallel to steps: journals[i] belongs to steps[i] in both replay loops.
  std::vector<std::string> journals;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(recorder.BeginTransaction(false));
    step.edit();
    journals.push_back(recorder.EndTransaction());
    EXPECT_NE(journals.back().find("Custom"), std::string::npos);
    EXPECT_EQ(Keys("PositionX"), step.after);
  }
  // The test compares before it decrements, so the body sees the last index down to 0 and the
  // unsigned counter does not wrap inside it.
  for (size_t i = steps.size(); i-- > 0;) {
    SCOPED_TRACE(std::string("undo ") + steps[i].name);
    ASSERT_TRUE(recorder.UndoTransaction(journals[i]));
    // The state before step i is the state after step i - 1; before the first step the curve
    // exists without keys and with tcbConstant at both ends.
    EXPECT_EQ(Keys("PositionX"), i > 0 ? steps[i - 1].after : Keys_t{});
    EXPECT_EQ(keyframer->GetPreBehavior("PositionX"), i > 0 ? steps[i - 1].pre : tcbConstant);
    EXPECT_EQ(keyframer->GetPostBehavior("PositionX"), i > 0 ? steps[i - 1].post : tcbConstant);
  }
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(std::string("redo ") + steps[i].name);
    ASSERT_TRUE(recorder.RedoTransaction(journals[i]));
    EXPECT_EQ(Keys("PositionX"), steps[i].after);
    EXPECT_EQ(keyframer->GetPreBehavior("PositionX"), steps[i].pre);
    EXPECT_EQ(keyframer->GetPostBehavior("PositionX"), steps[i].post);
  }
  // Undo of a curve that has gone does nothing.
  Set(keyframer, "ModifyParameters", Value("PositionY"));
  // The undo still reports success, so a missing curve does not make the whole transaction fail,
  // and it must not create PositionX again.
  EXPECT_TRUE(recorder.UndoTransaction(journals[0]));
  EXPECT_FALSE(keyframer->HasCurve("PositionX"));
}

// Covers three ways to leave no key entry: an edit with no transaction open, which makes
// EndTransaction return an empty string; an edit in a transaction begun with true; and a DeleteKey
// that fails on a bad index.
TEST_F(KeyframerTest, NothingJournaledOutsideATransactionOrInStateMode) {
  Set(keyframer, "ModifyParameters", Value("PositionX"));
  TransactionRecorder& recorder = factory->GetTransactionRecorder();
  AddKey("PositionX", 1, 10);
  EXPECT_EQ(recorder.EndTransaction(), "");
  ASSERT_TRUE(recorder.BeginTransaction(true));
  AddKey("PositionX", 2, 20);
  std::string state = recorder.EndTransaction();
  EXPECT_EQ(state.find("SetKey"), std::string::npos);
  ASSERT_TRUE(recorder.BeginTransaction(false));
  EXPECT_FALSE(keyframer->DeleteKey("PositionX", 5));
  EXPECT_EQ(recorder.EndTransaction().find("DeleteKey"), std::string::npos);
}

TEST_F(KeyframerTest, CurveListArchiveRoundTrip) {
  Set(keyframer, "AdditiveMotion", Value(true));
  Set(keyframer, "ModifyParameters", Value("PositionX;ScaleX"));
  AddKey("PositionX", 1, 10);
  // The four curve numbers, the flag and the type are unlike AddKey's defaults, so a field that is
  // lost or swapped in the archive shows up after reading.
  ASSERT_TRUE(keyframer->SetKey("PositionX", -1, cktBezier, true, 2.5, -3, 0.25, 1, 0.5, -2));
  AddKey("ScaleX", 0, 1, cktJump);
  keyframer->SetPreBehavior("ScaleX", tcbRepeat);
  keyframer->SetPostBehavior("PositionX", tcbProgressive);
  std::string text = factory->WriteToArchiveXML(scene, false, "", true).AsString();
  EXPECT_NE(text.find("rezTimeCurveList"), std::string::npos);
  // The old objects go and the fixture's pointers are released before reading, so the Keyframer
  // found below has to be the one built from the text.
  factory->DestroyAllObjects();
  keyframer.reset();
  plane.reset();
  factory->ReadFromArchiveXMLString(text, true, "", "", false, "", false);
  keyframer = std::dynamic_pointer_cast<Keyframer>(factory->GetObjectOfClass("Keyframer", 0));
  ASSERT_TRUE(keyframer);
  EXPECT_EQ(Names(), (std::vector<std::string>{"PositionX", "ScaleX"}));
  EXPECT_EQ(Keys("PositionX"), (std::vector<std::pair<double, double>>{{1, 10}, {2.5, -3}}));
  int32_t type = -1;
  double c[4] = {};
  bool continuous = false;
  ASSERT_TRUE(keyframer->GetKey("PositionX", 1, &type, nullptr, nullptr, &c[0], &c[1], &c[2], &c[3], &continuous));
  EXPECT_EQ(type, cktBezier);
  EXPECT_TRUE(continuous);
  EXPECT_DOUBLE_EQ(c[0], 0.25);
  EXPECT_DOUBLE_EQ(c[1], 1);
  EXPECT_DOUBLE_EQ(c[2], 0.5);
  EXPECT_DOUBLE_EQ(c[3], -2);
  ASSERT_TRUE(keyframer->GetKey("ScaleX", 0, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(type, cktJump);
  EXPECT_EQ(keyframer->GetPreBehavior("ScaleX"), tcbRepeat);
  EXPECT_EQ(keyframer->GetPostBehavior("PositionX"), tcbProgressive);
  EXPECT_TRUE(keyframer->IsMultiplyMode());  // from the archived AdditiveMotion and list

  // Without the curve list the Keyframer has no curves, whatever the list names.
  ArchiveItem written("rezObject");
  // The item is copied piece by piece, attributes and children, leaving out just the curve list,
  // so that its absence is the one difference from what was written.
  ASSERT_TRUE(keyframer->Serialize(written, adWrite));
  ArchiveItem stripped(written.GetName());
  for (const auto& [name, value] : written.GetAttributes()) stripped.SetAttribute(name, value);
  for (const ArchiveItem& child : written.GetChildren()) {
    if (child.GetName() != "rezTimeCurveList") stripped.AddChild(child);
  }
  keyframer->Serialize(stripped, adRead);
  // Reading restores the parameter's text without creating curves from it, unlike setting
  // "ModifyParameters" on a live object. The names and the curves can therefore disagree after
  // such a read.
  EXPECT_EQ(keyframer->GetCurveCount(), 0);
  EXPECT_EQ(keyframer->GetParameterList().FindParameter("ModifyParameters").GetValue().AsString(), "PositionX;ScaleX");
}

TEST_F(KeyframerTest, DamagedCurveListLosesOnlyTheBadCurve) {
  ArchiveItem item("rezObject");
  ASSERT_TRUE(keyframer->Serialize(item, adWrite));
  ArchiveItem damaged(item.GetName());
  for (const ArchiveItem& child : item.GetChildren()) {
    if (child.GetName() != "rezTimeCurveList") damaged.AddChild(child);
  }
  ArchiveItem list("rezTimeCurveList");
  ArchiveItem good("rezTimeCurve");
  good.SetAttribute("Name", Value("PositionX"));
  ArchiveItem key("rezCurveKey");
  // TimeL counts in 1/100000 s, so 100000 reads back as 1 s. The key carries no type or curve
  // numbers, and their absence does not keep it from loading.
  key.SetAttribute("TimeL", Value(int32_t{100000}));
  key.SetAttribute("Value", Value(4.0));
  good.AddChild(key);
  // Holds the same valid key as the good curve, so the missing name is the sole reason for it to
  // be dropped. It is placed after the good curve, which must survive.
  ArchiveItem unnamed("rezTimeCurve");
  unnamed.AddChild(key);
  list.AddChild(good);
  list.AddChild(unnamed);
  damaged.AddChild(list);
  keyframer->Serialize(damaged, adRead);
  // PositionX appears although the Keyframer was written with an empty "ModifyParameters": on
  // reading, the curve list decides which curves exist.
  EXPECT_EQ(Names(), std::vector<std::string>{"PositionX"});
  EXPECT_EQ(Keys("PositionX"), (std::vector<std::pair<double, double>>{{1, 4}}));
}

}  // namespace
