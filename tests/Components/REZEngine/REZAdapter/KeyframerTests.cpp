// The keyframer and template editors of the object wrapper: curve lists by whole names, keys and
// their normalised form, bulk key moves, value ranges and template mappings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Components/REZEngine/REZAdapter/CIMGInstance.h"

namespace {

using namespace REZAdapter;

// Gives each test a scene with one Keyframer object and the curve editor of its wrapper. The
// curves are kept as text in ModifyParameters, so a test can change them through the editor and
// check the list through the instance, or the other way round.
class KeyframerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    instance = CreateREZInstance();
    ASSERT_TRUE(instance->Initialize("instanceInternal", 0));
    edit = instance->GetSceneEdit();
    ASSERT_TRUE(edit->CreateNewScene());
    id = edit->CreateObject("Keyframer", -1, -1, false);
    ASSERT_NE(id, -1);
    object = edit->GetObjectByID(id);
    keys = object->GetKeyframer();
  }
  std::string List() { return instance->GetParmString(id, "ModifyParameters"); }
  // Adds a key with the default handles of CurveKey. The ASSERT leaves only this helper when it
  // fails; the test that called it goes on.
  void Key(const char* curve, double time, double value) {
    CurveKey key;
    key.time = time;
    key.value = value;
    ASSERT_TRUE(keys->AddKey(curve, key, true));
  }
  std::vector<double> Times(const char* curve) {
    std::vector<double> times;
    for (int32_t i = 0; i < keys->GetKeyCount(curve); ++i) times.push_back(keys->GetKey(curve, i).time);
    return times;
  }
  // False as soon as a time, value or handle is NaN or infinite, which is what a division by an
  // empty interval or a flat range would leave behind.
  static bool AllFinite(const CurveKey& k) {
    for (double v : {k.time, k.value, k.ckcInX, k.ckcInY, k.ckcOutX, k.ckcOutY}) {
      if (!std::isfinite(v)) return false;
    }
    return true;
  }

  std::shared_ptr<IIMGInstance> instance;
  std::shared_ptr<IIMGSceneEdit> edit;
  int32_t id = -1;
  std::shared_ptr<IIMGObject> object;
  std::shared_ptr<IIMGKeyframer> keys;
};

// Names in the list each follow a semicolon and are compared whole. "Position" is the start of
// both "PositionX" and "PositionY", so a plain text search would refuse to add it, or would cut
// into its neighbours when deleting it.
TEST_F(KeyframerTest, CurvesAreAddedAndDeletedByWholeNames) {
  instance->SetParmString(id, "ModifyParameters", ";PositionX;PositionY");
  EXPECT_EQ(keys->GetCurveCount(), 2);
  EXPECT_FALSE(keys->AddCurve("PositionX"));
  EXPECT_EQ(List(), ";PositionX;PositionY");
  // A name that is only part of a listed one is a curve of its own.
  EXPECT_TRUE(keys->AddCurve("Position"));
  EXPECT_EQ(List(), ";PositionX;PositionY;Position");
  EXPECT_TRUE(keys->AddCurve("ScaleX"));
  EXPECT_EQ(List(), ";PositionX;PositionY;Position;ScaleX");
  EXPECT_TRUE(keys->HasCurve("ScaleX"));
  EXPECT_FALSE(keys->AddCurve(""));

  // Deleting a part of a name finds nothing and writes nothing.
  EXPECT_FALSE(keys->DeleteCurve("X"));
  EXPECT_FALSE(keys->DeleteCurve("Rotation"));
  EXPECT_EQ(List(), ";PositionX;PositionY;Position;ScaleX");
  EXPECT_TRUE(keys->DeleteCurve("PositionY"));
  EXPECT_EQ(List(), ";PositionX;Position;ScaleX");
  EXPECT_TRUE(keys->DeleteCurve("Position"));
  EXPECT_EQ(List(), ";PositionX;ScaleX");
  EXPECT_TRUE(keys->HasCurve("PositionX"));

  keys->SetEditGrouped(false);
  EXPECT_FALSE(keys->IsEditGrouped());
  keys->SetEditGrouped(true);
  EXPECT_TRUE(keys->IsEditGrouped());
}

TEST_F(KeyframerTest, KeysByIndexAndByTimeAndBehaviours) {
  keys->AddCurve("PositionX");
  EXPECT_EQ(keys->GetCurveCount(), 1);
  EXPECT_STREQ(keys->GetCurveName(0), "PositionX");
  EXPECT_STREQ(keys->GetCurveName(3), "");
  Key("PositionX", 1.0, 10);
  Key("PositionX", 2.0, 20);
  // With two keys, index 2 is one past the end. The answer is a key whose index is -1, so callers
  // test the index before they use the rest.
  const CurveKey absent = keys->GetKey("PositionX", 2);
  EXPECT_EQ(absent.index, -1);
  EXPECT_EQ(absent.keyType, 1);
  const CurveKey second = keys->GetKey("PositionX", 1);
  EXPECT_EQ(second.index, 1);
  EXPECT_DOUBLE_EQ(second.value, 20);
  EXPECT_DOUBLE_EQ(second.ckcInX, 0.5);

  struct Case {
    double time;
    int32_t index;
  };
  // A time matches a key when it is closer than about 0.0001 s: 1.00005 finds the key at 1.0,
  // while 2.0001 and 0.9998 find none.
  const Case cases[] = {{1.00005, 0}, {0.99995, 0}, {2.0, 1}, {2.0001, -1}, {1.5, -1}, {0.9998, -1}};
  for (const Case& c : cases) EXPECT_EQ(keys->GetKeyAtTime("PositionX", c.time).index, c.index) << c.time;

  EXPECT_TRUE(keys->SetPostBehavior("PositionX", 3));
  EXPECT_EQ(keys->GetPostBehavior("PositionX"), 3);
  EXPECT_FALSE(keys->SetPreBehavior("NoCurve", 2));
  // With both limits 0 the value is not limited, so 10 comes back as it is. With limits 0 and 15
  // below, the key's 20 is held at 15.
  EXPECT_DOUBLE_EQ(keys->GetCurveValue("PositionX", 1.0, -1, 0, 0, 0), 10);
  EXPECT_DOUBLE_EQ(keys->GetCurveValue("PositionX", 2.0, -1, 0, 15, 0), 15);

  // The key is removed by the record read earlier, not by an index, and the count falls from 2 to
  // 1.
  EXPECT_TRUE(keys->DeleteKeyRecord("PositionX", second));
  EXPECT_EQ(keys->GetKeyCount("PositionX"), 1);
  EXPECT_FALSE(keys->DeleteKey("PositionX", 5));
}

// Times are divided by the duration 4 and values by the range 0 to 100. Horizontal handles are
// stored as fractions of the interval to the neighbouring key, with 0 and the duration standing in
// where there is no neighbour; vertical handles are stored as offsets from the key's value.
TEST_F(KeyframerTest, TheNormalisedKeyExampleAndNoValueThatIsNotANumber) {
  keys->AddCurve("PositionX");
  CurveKey only;
  only.time = 1.0;
  only.value = 50;
  only.ckcInX = 0.5;
  only.ckcInY = 10;
  only.ckcOutX = 0.5;
  only.ckcOutY = -10;
  ASSERT_TRUE(keys->AddKey("PositionX", only, false));
  const CurveKey n = keys->GetNormalizedKey("PositionX", 0, 0, 100, 4);
  EXPECT_EQ(n.index, 0);
  EXPECT_DOUBLE_EQ(n.time, 0.25);
  EXPECT_DOUBLE_EQ(n.value, 0.5);
  // The interval before the key runs from 0 to 1 s: 0.5 * 1 / 4 = 0.125.
  EXPECT_DOUBLE_EQ(n.ckcInX, 0.125);
  EXPECT_DOUBLE_EQ(n.ckcInY, 0.1);
  // The interval after the key runs from 1 s to the duration: 0.5 * 3 / 4 = 0.375. The same stored
  // 0.5 therefore gives a different normalised length on each side.
  EXPECT_DOUBLE_EQ(n.ckcOutX, 0.375);
  EXPECT_DOUBLE_EQ(n.ckcOutY, -0.1);
  EXPECT_EQ(keys->GetNormalizedKeyAtTime("PositionX", 1.0, 0, 100, 4).time, 0.25);
  // Written back, the normalised handles are positions: the in-handle at 0.5 s and 60, the
  // out-handle at 2.5 s and 40 give the key its handles again.
  CurveKey positions = n;
  // Reading gives distances from the key but writing takes positions, so a key that was read
  // cannot be written back unchanged. The out-handle distance 0.375 becomes 0.25 + 0.375 = 0.625,
  // and the in-handle offset 0.1 becomes 0.5 + 0.1 = 0.6. On the way back, (2.5 - 1) / 3 is 0.5
  // and 60 - 50 is 10.
  positions.ckcInX = 0.125;
  positions.ckcInY = 0.6;
  positions.ckcOutX = 0.625;
  positions.ckcOutY = 0.4;
  ASSERT_TRUE(keys->SetNormalizedKey("PositionX", positions, false, true, true, 0, 100, 4));
  const CurveKey back = keys->GetKey("PositionX", 0);
  EXPECT_DOUBLE_EQ(back.time, 1.0);
  EXPECT_DOUBLE_EQ(back.value, 50);
  EXPECT_DOUBLE_EQ(back.ckcInX, 0.5);
  EXPECT_NEAR(back.ckcInY, 10, 1e-9);
  EXPECT_DOUBLE_EQ(back.ckcOutX, 0.5);
  EXPECT_NEAR(back.ckcOutY, -10, 1e-9);
  // Without setInHandle the incoming handle stays the key's own.
  positions.ckcInY = 0.9;
  // If it were taken over, the position 0.9 would store 90 - 50 = 40; the stored offset stays 10.
  ASSERT_TRUE(keys->SetNormalizedKey("PositionX", positions, false, false, true, 0, 100, 4));
  EXPECT_NEAR(keys->GetKey("PositionX", 0).ckcInY, 10, 1e-9);

  // The pan-and-zoom pair: a first key at 0 and a last key at the duration, each with an empty
  // interval on its outer side, and a flat value range.
  keys->AddCurve("PositionY");
  Key("PositionY", 0.0, 5);
  Key("PositionY", 4.0, 5);
  for (int32_t index = 0; index < 2; ++index) {
    // Here the value range 5 to 5 has no height, and the next call passes a duration of 0. Either
    // would be a division by zero if it were not caught.
    CurveKey normal = keys->GetNormalizedKey("PositionY", index, 5, 5, 4);
    EXPECT_TRUE(AllFinite(normal)) << index;
    normal = keys->GetNormalizedKey("PositionY", index, 0, 10, 0);
    EXPECT_TRUE(AllFinite(normal)) << index;
    normal = keys->GetNormalizedKey("PositionY", index, 0, 10, 4);
    normal.ckcInX = 0.1;
    normal.ckcOutX = 0.9;
    // Writing divides by the interval beside the key, which is empty before the key at 0 and after
    // the key at 4. The handles stored must still be finite.
    ASSERT_TRUE(keys->SetNormalizedKey("PositionY", normal, false, true, true, 0, 10, 4));
    const CurveKey stored = keys->GetKey("PositionY", index);
    EXPECT_TRUE(AllFinite(stored)) << index;
  }
  // Writing each key back must not move it, or the second pass would meet keys in another order.
  EXPECT_EQ(Times("PositionY"), (std::vector<double>{0.0, 4.0}));
}

TEST_F(KeyframerTest, BulkMovesWalkSoThatNoKeyLandsOnOneStillToMove) {
  keys->AddCurve("PositionX");
  for (double t : {1.0, 2.0, 3.0, 6.0}) Key("PositionX", t, t * 10);
  EXPECT_FALSE(keys->ShiftKeys("PositionX", 1, 3, 0));
  // Moved forward, the keys have to go last one first: 3 to 5, 2 to 4, then 1 to 3. Starting with
  // the first would put it on the key still waiting at 3. The value 10 at index 0 shows that the
  // key from 1 s arrived with its own value.
  EXPECT_TRUE(keys->ShiftKeys("PositionX", 1, 3, 2));
  EXPECT_EQ(Times("PositionX"), (std::vector<double>{3, 4, 5, 6}));
  EXPECT_DOUBLE_EQ(keys->GetKey("PositionX", 0).value, 10);
  // A move back takes the keys at 3, 4 and 5 to 0.5, 1.5 and 2.5; the one at 6 lies outside the
  // range and stays.
  EXPECT_TRUE(keys->ShiftKeys("PositionX", 3, 5, -2.5));
  EXPECT_EQ(Times("PositionX"), (std::vector<double>{0.5, 1.5, 2.5, 6}));
  // False when no key lies in the range, as it is for a shift of 0 or a scale by 1.
  EXPECT_FALSE(keys->ShiftKeys("PositionX", 7, 9, 1));

  EXPECT_FALSE(keys->ScaleKeys("PositionX", 0, 10, 1));
  // Only the keys from 0 to 3 s are selected, by their times before the move: 0.5, 1.5 and 2.5
  // double to 1, 3 and 5. The key at 6 stays, although 5 is now beyond the range too.
  EXPECT_TRUE(keys->ScaleKeys("PositionX", 0, 3, 2));
  EXPECT_EQ(Times("PositionX"), (std::vector<double>{1, 3, 5, 6}));
  // When shrinking, the first key has to go first: 6 moves to 3, which is free only because the
  // key there has already gone to 1.5.
  EXPECT_TRUE(keys->ScaleKeys("PositionX", 0, 10, 0.5));
  EXPECT_EQ(Times("PositionX"), (std::vector<double>{0.5, 1.5, 2.5, 3}));

  // The range 1 to 2 holds only the key at 1.5, so its 20 becomes 25 and the key at 0.5 keeps its
  // 10.
  EXPECT_TRUE(keys->OffsetKeyValues("PositionX", 1, 2, 5));
  EXPECT_DOUBLE_EQ(keys->GetKey("PositionX", 1).value, 25);
  EXPECT_DOUBLE_EQ(keys->GetKey("PositionX", 0).value, 10);
}

TEST_F(KeyframerTest, ValueRangesAreWidenedByATenth) {
  keys->AddCurve("PositionX");
  keys->AddCurve("PositionY");
  keys->AddCurve("ScaleX");
  Key("PositionX", 1, 10);
  Key("PositionX", 2, 20);
  Key("PositionY", 1, 10);
  double low = 0, high = 0;
  EXPECT_TRUE(keys->GetKeyValueRange("PositionX", &low, &high));
  // The keys span 10 to 20, so a tenth of that, 1, is added on each side.
  EXPECT_DOUBLE_EQ(low, 9);
  EXPECT_DOUBLE_EQ(high, 21);
  EXPECT_TRUE(keys->GetKeyValueRange("PositionY", &low, &high));
  // A single key has no span to take a tenth of, so the range is opened by 0.1 on each side and
  // never has zero height.
  EXPECT_DOUBLE_EQ(low, 9.9);
  EXPECT_DOUBLE_EQ(high, 10.1);
  // The call still returns true for a curve without keys, so a caller has to compare low and high
  // before using them.
  EXPECT_TRUE(keys->GetKeyValueRange("ScaleX", &low, &high));
  EXPECT_GT(low, high);  // no keys: inverted
  Key("ScaleX", 1, 15);
  EXPECT_TRUE(keys->GetKeyValueRange("", &low, &high));
  // An empty name joins the ranges of all curves, each already widened, and widens the result
  // again: 9 to 21 spans 12, a tenth is 1.2, which gives 7.8 to 22.2. The key at 15 lies inside
  // and changes nothing.
  EXPECT_DOUBLE_EQ(low, 9 - 1.2);
  EXPECT_DOUBLE_EQ(high, 21 + 1.2);
}

TEST_F(KeyframerTest, AnObjectWithoutCurvesAnswersNeutrally) {
  const int32_t plane = edit->CreateObject("Plane", -1, -1, false);
  std::shared_ptr<IIMGKeyframer> none = edit->GetObjectByID(plane)->GetKeyframer();
  EXPECT_EQ(none->GetCurveCount(), 0);
  EXPECT_EQ(none->GetKey("PositionX", 0).index, -1);
  EXPECT_FALSE(none->SetKey("PositionX", CurveKey{}, false));
  // The third argument is the value returned when the curve does not exist.
  EXPECT_DOUBLE_EQ(none->GetCurveValue("PositionX", 0, 7, 0, 0, 0), 7);
  EXPECT_FALSE(none->ShiftKeys("PositionX", 0, 10, 1));
  // A wrapper of a destroyed keyframer reaches nothing, also when its id is given out again.
  ASSERT_TRUE(edit->DestroyObject(id, true, false, false, false));
  // The new object may receive the destroyed one's id. The old wrapper must not reach it through
  // that number, so the new list is read through the instance to show that AddCurve left it alone.
  const int32_t other = edit->CreateObject("Keyframer", -1, -1, false);
  instance->SetParmString(other, "ModifyParameters", ";PositionX");
  EXPECT_FALSE(keys->AddCurve("ScaleX"));
  EXPECT_EQ(keys->GetCurveCount(), 0);
  EXPECT_STREQ(instance->GetParmString(other, "ModifyParameters"), ";PositionX");
}

TEST_F(KeyframerTest, TemplateMappingsAreCopiedWholeAndDeletedByTheirThreeNames) {
  const int32_t templ = edit->CreateObject("Template", -1, -1, false);
  std::shared_ptr<IIMGTemplate> mappings = edit->GetObjectByID(templ)->GetTemplate();
  // Long enough to show that a name is not cut to a small fixed buffer on its way in or out.
  const std::string longName(500, 'n');
  ASSERT_TRUE(mappings->AddMapping("Name", longName.c_str(), "PositionX", "1"));
  // The same three names may be mapped twice. Deletion then removes one mapping at a time, the
  // earlier first: after the first call expression "2" is left, and a third call finds nothing.
  ASSERT_TRUE(mappings->AddMapping("Name", longName.c_str(), "PositionX", "2"));
  ASSERT_TRUE(mappings->AddMapping("Name", "Other", "PositionY", "3"));
  EXPECT_EQ(mappings->GetMappingCount(), 3);
  std::string parm, objectName, mapParm, expression = "unchanged";
  ASSERT_TRUE(mappings->GetMappingValues(0, parm, objectName, mapParm, expression));
  EXPECT_EQ(parm, "Name");
  EXPECT_EQ(objectName, longName);
  EXPECT_EQ(expression, "1");
  std::string untouched = "kept";
  // Index 3 is one past the end; the call fails without writing to the strings passed in.
  EXPECT_FALSE(mappings->GetMappingValues(3, untouched, objectName, mapParm, expression));
  EXPECT_EQ(untouched, "kept");

  // Two of the three names match here, which is not enough to delete.
  EXPECT_FALSE(mappings->DeleteMapping("Name", "Other", "PositionX"));
  EXPECT_TRUE(mappings->DeleteMapping("Name", longName.c_str(), "PositionX"));
  ASSERT_TRUE(mappings->GetMappingValues(0, parm, objectName, mapParm, expression));
  EXPECT_EQ(expression, "2");
  EXPECT_TRUE(mappings->DeleteMapping("Name", longName.c_str(), "PositionX"));
  EXPECT_FALSE(mappings->DeleteMapping("Name", longName.c_str(), "PositionX"));
  EXPECT_EQ(mappings->GetMappingCount(), 1);

  // Any wrapper hands out a template editor, here that of a Keyframer. It is not null, but it
  // refuses additions and counts no mappings.
  std::shared_ptr<IIMGTemplate> notATemplate = object->GetTemplate();
  EXPECT_FALSE(notATemplate->AddMapping("Name", "x", "y", "1"));
  EXPECT_EQ(notATemplate->GetMappingCount(), 0);
}

}  // namespace
