// Looks and details: a new detail's values, the layers told to rebuild when a look gains or
// loses a detail or a detail's value changes (in the editing modes only), and the id fix-up.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Components/REZEngine/REZEngine/IFixupCallback.h"
#include "Components/REZEngine/REZObjectsStandard/Detail.h"
#include "Components/REZEngine/REZObjectsStandard/Look.h"
#include "tests/Components/REZEngine/REZObjectsStandard/TitleObjectsFixture.h"

namespace {

using namespace REZEngine;

// Two looks hang below one scene. The text layer and the shape layer use the first look and the
// other text layer uses the second, so a result of {true, false, true} proves that the layers of
// the changed look were told and the layer of the neighbouring look was not.
class LookDetailTest : public TitleObjectsTest::TitleObjectsFixture {
 protected:
  void SetUp() override {
    TitleObjectsFixture::SetUp();
    scene = factory->CreateObject("Scene", true);
    look = factory->CreateObject("Look", true);
    otherLook = factory->CreateObject("Look", true);
    factory->CreateConnection(ctSceneToLook, scene, look);
    factory->CreateConnection(ctSceneToLook, scene, otherLook);
    text = factory->CreateObject("TextLayer", true);
    otherText = factory->CreateObject("TextLayer", true);
    shape = factory->CreateObject("ShapeLayer", true);
    // Text layers name their look in CurrentLookID and the shape layer names it in LookID, so the
    // tests cover both ways of finding the users of a look.
    Set(text, "CurrentLookID", Value(look->GetObjectID()));
    Set(otherText, "CurrentLookID", Value(otherLook->GetObjectID()));
    Set(shape, "LookID", Value(look->GetObjectID()));
    Clear();
  }
  void Clear() {
    // Nothing in these tests rebuilds the layers, so the flag is lowered by hand before a step.
    // Otherwise a true left by an earlier step would pass for a new one.
    for (const auto& layer : {text, otherText, shape}) Set(layer, "DetailChanged", Value(false));
  }
  // The order is text, otherText, shape, and the expected vectors below are written in it.
  std::vector<bool> Changed() const {
    return {Get(text, "DetailChanged").AsBool(), Get(otherText, "DetailChanged").AsBool(),
            Get(shape, "DetailChanged").AsBool()};
  }
  std::shared_ptr<Object> scene, look, otherLook, text, otherText, shape;
};

TEST_F(LookDetailTest, NewDetailIsAWhiteOpaqueFace) {
  auto detail = factory->CreateObject("Detail", true);
  EXPECT_EQ(Get(detail, "DetailType").AsString(), "dtFace");
  EXPECT_EQ(Get(detail, "FillType").AsString(), "ftColor");
  for (const char* name : {"FillColorRed", "FillColorGreen", "FillColorBlue", "Opacity", "Size"})
    EXPECT_EQ(Get(detail, name).AsDouble(), 1.0) << name;
  for (const char* name : {"OffsetX", "OffsetY", "Blur"}) EXPECT_EQ(Get(detail, name).AsDouble(), 0.0) << name;
  // The usage is compared as a whole, so an additional flag fails the test as well as a missing
  // one.
  EXPECT_EQ(detail->GetParameterList().FindParameter("Visible").GetUsage(), usageConstant | usageNotifyOwner);
  // The base object's definition is untouched.
  EXPECT_NE(look->GetParameterList().FindParameter("Visible").GetUsage(), usageConstant | usageNotifyOwner);
}

TEST_F(LookDetailTest, ConnectingDetailsTellsTheLayersOfTheLookInEditingModes) {
  // Modes 1, 2 and 7 must tell the layers; modes 0, 3 and 6 must leave them alone both on
  // connecting and on disconnecting.
  const std::map<int32_t, bool> modes = {{0, false}, {1, true}, {2, true}, {3, false}, {6, false}, {7, true}};
  for (const auto& [mode, tells] : modes) {
    factory->SetREZMode(mode);
    Clear();
    auto detail = factory->CreateObject("Detail", true);
    auto connection = factory->CreateConnection(ctLookToDetail, look, detail);
    ASSERT_TRUE(connection);
    EXPECT_EQ(Changed(), (std::vector<bool>{tells, false, tells})) << "connect, mode " << mode;
    // Cleared again so that the second check sees what the disconnection did and not what the
    // connection left behind.
    Clear();
    factory->DestroyConnection(connection);
    EXPECT_EQ(Changed(), (std::vector<bool>{tells, false, tells})) << "disconnect, mode " << mode;
  }
  // A look nobody uses, and a change of the look's own values, change nothing.
  factory->SetREZMode(1);
  Clear();
  // Mode 1 does tell layers, so the silence here comes from the look having no user and not from
  // the mode.
  factory->CreateConnection(ctLookToDetail, factory->CreateObject("Look", true), factory->CreateObject("Detail", true));
  Set(look, "Name", Value("Renamed"));
  EXPECT_EQ(Changed(), (std::vector<bool>{false, false, false}));
}

TEST_F(LookDetailTest, ChangedDetailValuesTellTheLayersOfItsLook) {
  auto detail = factory->CreateObject("Detail", true);
  factory->CreateConnection(ctLookToDetail, look, detail);
  auto loose = factory->CreateObject("Detail", true);
  // The mode is chosen after the detail is connected, and the flags are cleared after that, so
  // only the value changes below can raise them.
  factory->SetREZMode(2);
  Clear();
  // A new detail has a Blur of 0.0, so 0.5 is a real change.
  Set(detail, "Blur", Value(0.5));
  EXPECT_EQ(Changed(), (std::vector<bool>{true, false, true}));
  Clear();
  Set(detail, "Visible", Value(false));
  EXPECT_EQ(Changed(), (std::vector<bool>{true, false, true}));
  Clear();
  Set(detail, "GlyphChannel", Value(int32_t{2}));  // not reported to its owner
  Set(loose, "Blur", Value(0.5));                  // a detail without a look
  EXPECT_EQ(Changed(), (std::vector<bool>{false, false, false}));
  factory->SetREZMode(0);
  // The value differs from the 0.5 set before. The flags therefore stay low because of mode 0 and
  // not because nothing changed.
  Set(detail, "Blur", Value(0.25));
  EXPECT_EQ(Changed(), (std::vector<bool>{false, false, false}));
}

// Answers object ids from a table, gives an id back unchanged when the table lacks it, and records
// the ids it was asked for in order.
class MapIds : public IFixupCallback {
 public:
  int32_t FixupObjectID(int32_t id) override {
    asked.push_back(id);
    auto it = ids.find(id);
    return it == ids.end() ? id : it->second;
  }
  // Reference ids pass through unrecorded, so `asked` lists object ids alone.
  int32_t FixupRefID(int32_t id) override { return id; }
  std::map<int32_t, int32_t> ids;
  std::vector<int32_t> asked;
};

TEST_F(LookDetailTest, ImageIdsFollowACopy) {
  auto detail = factory->CreateObject("Detail", true);
  Set(detail, "FillImage", Value(int32_t{12}));
  MapIds map;
  // ShapeImage is not set in this test and holds -1. The entry for -1 maps it to itself, just as a
  // missing entry would.
  map.ids = {{12, 40}, {-1, -1}};
  EXPECT_TRUE(detail->FixupObjectIDs(&map));
  EXPECT_EQ(Get(detail, "FillImage").AsLong(), 40);
  EXPECT_EQ(Get(detail, "ShapeImage").AsLong(), -1);
  // FillImage is asked for first and ShapeImage second, once each. The -1 goes through the
  // callback too, so a callback has to cope with it.
  EXPECT_EQ(map.asked, (std::vector<int32_t>{12, -1}));
}

}  // namespace
