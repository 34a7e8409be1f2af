// The object-type queries and the ready-made layers, looks, details and fonts of a title instance.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "tests/Components/REZEngine/REZEngine/TextLayerImpl2/FakeTextProvider.h"

namespace {

using namespace REZAdapter;

// The tests work on object ids: the creators return an id, and parameters, types and connections
// are then read back through the instance's other interfaces by that id. SetUp builds a new
// instance and scene before each test, so the ids, connection indexes and notification queue of
// one test do not reach the next. The text layout maker is the exception, as it belongs to the
// TextLayer class and not to the instance.
class CreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The maker has to be in place before a test creates a text layer, which is why it comes
    // before the instance. Each layout gets a FakeTextProvider of its own, so layouts share no
    // provider state.
    REZObjectsStandard::TextLayer::SetLayoutMaker([](int32_t width, int32_t height, double pixelAspect) {
      return REZEngine::TextLayerImpl2::Create(width, height, pixelAspect,
                                               std::make_shared<REZEngine::Testing::FakeTextProvider>());
    });
    instance = CreateREZInstance();
    ASSERT_TRUE(instance->Initialize("instanceInternal", 0));
    edit = instance->GetSceneEdit();
    create = instance->GetEasyCreation();
    types = instance->GetObjectTypes();
    transactions = instance->GetTransactionManager();
    ASSERT_TRUE(edit->CreateNewScene());
    scene = edit->GetSceneObjectID();
    // The square and circle expectations depend on this size. With square pixels, a height scale
    // of 0.5 needs a width scale of 0.5 x 1080 / 1920 = 0.28125 to look equally wide and high.
    instance->SetParmLong(scene, "SceneWidth", 1920);
    instance->SetParmLong(scene, "SceneHeight", 1080);
    instance->SetParmDouble(scene, "ScenePixelAspect", 1.0);
  }
  // The maker is static and would outlive the fixture, so it is reset here and does not carry over
  // to other tests in the same program.
  void TearDown() override { REZObjectsStandard::TextLayer::SetLayoutMaker(nullptr); }

  // Goes from object id to type id to simple name. For an object that does not exist the type id
  // is -1, so a wrong id shows up as a failed name comparison.
  std::string Class(int32_t id) { return types->GetOTSimpleName(types->GetOTIDForObjectID(id)); }
  // Copies the returned characters into a string, so that EXPECT_EQ compares contents and not
  // pointers, and the value does not depend on what later calls do with the buffer.
  std::string Str(int32_t id, const char* name) { return instance->GetParmString(id, name); }
  // Copies the queue in order without emptying it. A test that wants just the notifications of its
  // next step calls ClearNotifications first.
  std::vector<Notification> Notifications() {
    std::vector<Notification> all;
    for (int32_t i = 0; i < transactions->GetNotificationCount(); ++i) all.push_back(transactions->GetNotification(i));
    return all;
  }

  std::shared_ptr<IIMGInstance> instance;
  std::shared_ptr<IIMGSceneEdit> edit;
  std::shared_ptr<IIMGEasyCreation> create;
  std::shared_ptr<IIMGObjectTypes> types;
  std::shared_ptr<IIMGTransactionManager> transactions;
  int32_t scene = -1;
};

TEST_F(CreationTest, TheObjectTypeQueriesReadTheRegistry) {
  const int32_t count = types->GetOTCount();
  ASSERT_GT(count, 30);
  // Type ids are the indexes 0 to count - 1 without gaps. The index equal to the count is already
  // outside and gives -1, as an unknown class name does.
  for (int32_t i = 0; i < count; ++i) EXPECT_EQ(types->GetOTID(i), i);
  EXPECT_EQ(types->GetOTID(count), -1);
  EXPECT_EQ(types->GetOTIDByClassName("NoSuchClass"), -1);
  const int32_t text = types->GetOTIDByClassName("TextLayer");
  const int32_t sceneType = types->GetOTIDByClassName("Scene");
  const int32_t material = types->GetOTIDByClassName("Material");
  ASSERT_NE(text, -1);
  // An object's type id comes from the same numbering as the lookup by class name, so the two can
  // be compared directly.
  EXPECT_EQ(types->GetOTIDForObjectID(scene), sceneType);
  EXPECT_EQ(types->GetOTIDForObjectID(99999), -1);
  EXPECT_STREQ(types->GetOTSimpleName(text), "TextLayer");
  // The full name carries the base classes as well, with a dot before the class's own name. The
  // two searches check this without fixing the whole chain.
  const std::string full = types->GetOTFullName(text);
  EXPECT_NE(full.find("Transform"), std::string::npos) << full;
  EXPECT_NE(full.find(".TextLayer"), std::string::npos) << full;
  // An unknown type reads as an empty string and not as null: EXPECT_STREQ tells the two apart,
  // and callers may build a string from the result directly.
  EXPECT_STREQ(types->GetOTSimpleName(-5), "");
  EXPECT_STREQ(types->GetOTAttributes(-5), "");
  EXPECT_NE(std::string(types->GetOTAttributes(material)).find("DoNotShowType"), std::string::npos);
  // A type counts as a kind of its base classes too. The id -1 is a kind of nothing, not even of
  // Object.
  EXPECT_TRUE(types->IsKindOf(text, "Transform"));
  EXPECT_FALSE(types->IsKindOf(text, "Material"));
  EXPECT_FALSE(types->IsKindOf(-1, "Object"));
  // A layer hangs below the scene as a root layer; a scene never below a layer.
  EXPECT_TRUE(types->CanOTConnect(sceneType, text));
  // The parent type comes first, so swapping the arguments asks a different question. ctMAX is the
  // answer for no possible connection, and it goes together with false from CanOTConnect.
  EXPECT_EQ(types->GetOTConnectionType(sceneType, text), REZEngine::ctSceneToRoot);
  EXPECT_FALSE(types->CanOTConnect(text, sceneType));
  EXPECT_EQ(types->GetOTConnectionType(text, sceneType), REZEngine::ctMAX);
  EXPECT_EQ(types->GetOTConnectionType(-1, text), REZEngine::ctMAX);
}

TEST_F(CreationTest, TheCreatorsMakeTheirObjectsWithTheirParameters) {
  // Values are compared in their text form, so one list can hold names, enumeration values and
  // numbers alike. A number must be written as the parameter prints it, for example 2 and not 2.0.
  struct Expect {
    const char* name;
    std::string value;
  };
  struct Case {
    const char* what;
    // The creator is stored as a function and runs inside the loop. Each object is therefore made
    // under its own trace, and a failure names the case it belongs to.
    std::function<int32_t()> make;
    const char* className;
    std::vector<Expect> expected;
  };
  const std::string forty = "Forty plain letters fill this text layer";  // 40 bytes
  // For the square the given 0.7 is replaced by 0.28125, worked out from the height scale 0.5; for
  // the circle the given 9 is dropped in the same way, while the rectangle keeps both of its
  // scales. An unknown shape number still makes a layer, but with an empty type. Drop zone numbers
  // are padded to two digits and not cut, so 7 gives DropZone07 and 123 gives DropZone123.
  const Case cases[] = {
      {"media layer", [&] { return create->CreateMediaLayer("a.png", -1, -1, 0.1, 0.2, 0.5, 0.25, 1.5); },
       "MediaLayer",
       {{"Name", "a.png.Layer"}, {"PositionX", "0.1"}, {"PositionY", "0.2"}, {"ScaleX", "0.5"}, {"ScaleY", "0.25"}}},
      {"text layer", [&] { return create->CreateTextLayer(forty.c_str(), -1, -1, -1, -1, 0.3, 0.4); }, "TextLayer",
       {{"Name", "Forty plain lett"}, {"PositionX", "0.3"}, {"PositionY", "0.4"}}},
      {"rectangle keeps its scales",
       [&] { return create->CreateShapeLayer(3, -1, -1, -1, 0, 0, 0.7, 0.5); }, "ShapeLayer",
       {{"ShapeType", "stRectangle"}, {"ScaleX", "0.7"}, {"ScaleY", "0.5"}}},
      {"square is square on the display",
       [&] { return create->CreateShapeLayer(1, -1, -1, -1, 0, 0, 0.7, 0.5); }, "ShapeLayer",
       {{"ShapeType", "stSquare"}, {"ScaleX", "0.28125"}, {"ScaleY", "0.5"}}},
      {"circle too", [&] { return create->CreateShapeLayer(0, -1, -1, -1, 0, 0, 9, 0.5); }, "ShapeLayer",
       {{"ShapeType", "stCircle"}, {"ScaleX", "0.28125"}}},
      {"unknown shape", [&] { return create->CreateShapeLayer(9, -1, -1, -1, 0, 0, 1, 1); }, "ShapeLayer",
       {{"ShapeType", ""}}},
      {"geometry", [&] { return create->CreateMediaAndGeometry("pic.jpg", "Plane", -1, 0, 0, 2, 3); }, "Plane",
       {{"Name", "pic.jpg"}, {"ScaleX", "2"}, {"ScaleY", "3"}}},
      {"look", [&] { return create->CreateLook("Gold"); }, "Look", {{"Name", "Gold"}}},
      {"gradient layer", [&] { return create->CreateGradientMediaLayer(-1, -1, 0, 0, 1, 1); }, "MediaLayer",
       {{"Name", "GradientLayer"}}},
      {"drop zone 7", [&] { return create->CreateDropZone(7, -1, -1, 0, 0, 1, 1); }, "MediaLayer",
       {{"Name", "DropZone07"}}},
      {"drop zone 123", [&] { return create->CreateDropZone(123, -1, -1, 0, 0, 1, 1); }, "MediaLayer",
       {{"Name", "DropZone123"}}},
  };
  // The objects of all cases pile up in one scene, so the expectations here are limited to each
  // object's own parameters and leave connection indexes aside.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t id = c.make();
    // Creators report failure with -1. Stopping here avoids reading parameters of an object that
    // was not made.
    ASSERT_NE(id, -1);
    EXPECT_EQ(Class(id), c.className);
    for (const Expect& e : c.expected) EXPECT_EQ(Str(id, e.name), e.value) << e.name;
  }
  // Unlike an unknown shape number, an unknown geometry class makes the whole call fail.
  const int32_t none = create->CreateMediaAndGeometry("x.png", "NoSuchGeometry", -1, 0, 0, 1, 1);
  EXPECT_EQ(none, -1);
}

TEST_F(CreationTest, ProvidersLooksAndDetailsAreMadeAndConnected) {
  std::shared_ptr<IIMGObject> sceneObject = edit->GetObjectByID(scene);
  // The last argument does not stay with the layer: it becomes the MarkIn of the image provider
  // made along with it. The layer refers to that provider by the id in FillImage.
  const int32_t media = create->CreateMediaLayer("clip.mov", -1, -1, 0, 0, 1, 1, 2.5);
  const int32_t provider = instance->GetParmLong(media, "FillImage");
  EXPECT_EQ(Class(provider), "ImageExplicit");
  EXPECT_EQ(Str(provider, "Name"), "clip.mov.Image");
  EXPECT_EQ(Str(provider, "ImageName"), "clip.mov");
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(provider, "MarkIn"), 2.5);
  // Indexes are counted separately for each connection type. That is why the provider and the
  // layer can both be at index 0 below the same scene.
  EXPECT_EQ(edit->GetConnectionIndex(REZEngine::ctSceneToImage, scene, provider), 0);
  EXPECT_EQ(edit->GetConnectionIndex(REZEngine::ctSceneToRoot, scene, media), 0);

  // A layer made before the first one sits in front of it.
  const int32_t zone = create->CreateDropZone(7, -1, media, 0, 0, 1, 1);
  // The drop zone number is kept by the provider, not by the layer, and the provider names no
  // image.
  const int32_t zoneProvider = instance->GetParmLong(zone, "FillImage");
  EXPECT_EQ(instance->GetParmLong(zoneProvider, "DropZone"), 7);
  EXPECT_EQ(Str(zoneProvider, "ImageName"), "");
  // Inserting before the media layer gives the zone index 0 and moves the media layer from 0 to 1.
  // Code that holds on to an index across a creation would then point at another layer.
  EXPECT_EQ(edit->GetConnectionIndex(REZEngine::ctSceneToRoot, scene, zone), 0);
  EXPECT_EQ(edit->GetConnectionIndex(REZEngine::ctSceneToRoot, scene, media), 1);

  const int32_t gradient = create->CreateGradientMediaLayer(-1, -1, 0, 0, 1, 1);
  EXPECT_EQ(Class(instance->GetParmLong(gradient, "FillImage")), "ImageGradient");

  const int32_t geometry = create->CreateMediaAndGeometry("pic.jpg", "Plane", -1, 0, 0, 1, 1);
  // A plane shows its picture through its material.
  std::shared_ptr<IIMGObject> plane = edit->GetObjectByID(geometry);
  const int32_t material = plane->GetChild(REZEngine::ctObjectToMaterial, 0);
  ASSERT_NE(material, -1);
  // The picture hangs on the material's MainImage here, whereas a media layer refers to its
  // provider through its own FillImage.
  const int32_t geometryImage = instance->GetParmLong(material, "MainImage");
  EXPECT_EQ(Class(geometryImage), "ImageExplicit");
  EXPECT_EQ(Str(geometryImage, "ImageName"), "pic.jpg");
  EXPECT_EQ(Str(geometryImage, "Name"), "pic.jpg");
  // Providers are added at the end in the order of creation: clip.mov is 0, the drop zone 1, the
  // gradient 2 and this picture 3. Another media creation put above this line would shift the
  // number.
  EXPECT_EQ(edit->GetConnectionIndex(REZEngine::ctSceneToImage, scene, geometryImage), 3);

  // Layers made without a look get a default look with one face detail.
  const int32_t shape = create->CreateShapeLayer(3, -1, -1, -1, 0, 0, 1, 1);
  // A shape layer keeps its look in LookID; a text layer is asked for CurrentLookID instead.
  const int32_t look = instance->GetParmLong(shape, "LookID");
  EXPECT_EQ(Str(look, "Name"), "Default");
  std::shared_ptr<IIMGObject> lookObject = edit->GetObjectByID(look);
  ASSERT_EQ(lookObject->GetChildCount(REZEngine::ctLookToDetail), 1);
  const int32_t face = lookObject->GetChild(REZEngine::ctLookToDetail, 0);
  EXPECT_EQ(Str(face, "DetailType"), "dtFace");
  EXPECT_EQ(Str(face, "Name"), "Face");
  // The last argument is the detail to insert before, so the new edge takes index 0 from the face.
  const int32_t edge = create->CreateDetail("dtEdge", look, face);
  EXPECT_EQ(lookObject->GetChild(REZEngine::ctLookToDetail, 0), edge);
  // The default look is connected to the scene as well. Index 0 means that no look stands before
  // it, although several media layers were made earlier.
  EXPECT_EQ(edit->GetConnectionIndex(REZEngine::ctSceneToLook, scene, look), 0);
}

TEST_F(CreationTest, OnlyTheLayerOfAMediaLayerIsAnnouncedAndTheDefaultLookIsSilent) {
  transactions->SetNotificationsEnabled(1);
  // Empties the queue after switching it on, so that the exact count below covers the one creation
  // and nothing that went before.
  transactions->ClearNotifications();
  const int32_t media = create->CreateMediaLayer("clip.mov", -1, -1, 0, 0, 1, 1, 0);
  const int32_t provider = instance->GetParmLong(media, "FillImage");
  std::vector<Notification> queued = Notifications();
  // The order matters: the layer is announced as created first and as connected second. In the
  // connection notification the child is objectID2, so the layer's id changes its field between
  // the two.
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].type, ntObjectCreated);
  EXPECT_EQ(queued[0].objectID1, media);
  EXPECT_EQ(queued[1].type, ntObjectConnected);
  EXPECT_EQ(queued[1].objectID2, media);
  // The provider is made by the same call but does not show up as the subject of a notification. A
  // listener finds it through the layer's FillImage.
  for (const Notification& n : queued) EXPECT_NE(n.objectID1, provider);

  transactions->ClearNotifications();
  const int32_t text = create->CreateTextLayer("Hi", -1, -1, -1, -1, 0, 0);
  queued = Notifications();
  ASSERT_EQ(queued.size(), 2u);  // the layer's creation and connection, nothing of its look
  EXPECT_EQ(queued[0].objectID1, text);
  // Making the default look silently must not leave the notifications switched off for the caller,
  // so the setting has to read 1 again afterwards.
  EXPECT_EQ(transactions->AreNotificationsEnabled(), 1);
}

TEST_F(CreationTest, ATextLayerHoldsAllItsTextAndItsNameNeverEndsInsideACharacter) {
  const int32_t font = create->CreateFont("Sans", 72, 0, false, false, false, false, 0, 0);
  const std::string forty = "Forty plain letters fill this text layer";
  // The font is given but the look is -1, so this one call covers both ways: the layer takes the
  // given font and gets a default look made for it.
  const int32_t plain = create->CreateTextLayer(forty.c_str(), font, -1, -1, -1, 0, 0);
  EXPECT_EQ(instance->GetParmLong(plain, "CurrentFontID"), font);
  const int32_t look = instance->GetParmLong(plain, "CurrentLookID");
  EXPECT_EQ(Str(look, "Name"), "Default");
  // The text is read from the layer object itself, which takes the concrete instance class and its
  // FindObject. The Name parameter would show no more than the shortened text.
  auto* engine = static_cast<CIMGInstance*>(instance.get());
  auto layer = std::dynamic_pointer_cast<REZObjectsStandard::TextLayer>(engine->FindObject(plain));
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->GetText(), forty);
  EXPECT_TRUE(layer->IsFontInUse(font));

  // The name is the start of the text, at most 16 bytes long and cut between whole characters. For
  // 14 digits followed by a three-byte character the text has 17 bytes; cutting at 16 would split
  // that character, so the name ends after byte 14.
  struct Case {
    const char* text;
    const char* name;
  };
  // "é" is two bytes and "€" three: a character across the 16th byte stays out of the name.
  const Case cases[] = {
      {"Caf\xC3\xA9 au lait, tr\xC3\xA8s chaud", "Caf\xC3\xA9 au lait, t"},  // 16 bytes, whole
      {"123456789012345\xC3\xA9xyz", "123456789012345"},                     // é at bytes 16-17
      {"12345678901234\xE2\x82\xAC", "12345678901234"},                      // € at bytes 15-17
      {"1234567890123\xE2\x82\xAC!", "1234567890123\xE2\x82\xAC"},           // € ends at byte 16
      {"short", "short"},
      {"", ""},
  };
  // The font and look made above are passed in again, so the cases differ in their text alone.
  for (const Case& c : cases) {
    const int32_t id = create->CreateTextLayer(c.text, font, look, -1, -1, 0, 0);
    EXPECT_EQ(Str(id, "Name"), c.name) << c.text;
    auto made = std::dynamic_pointer_cast<REZObjectsStandard::TextLayer>(engine->FindObject(id));
    ASSERT_TRUE(made);
    // Shortening applies to the name only: the layer still holds every byte of its text, and an
    // empty text makes a layer too.
    EXPECT_EQ(made->GetText(), c.text);
  }
}

TEST_F(CreationTest, EqualFontsAreSharedAndAnyDifferenceMakesANewOne) {
  // Uses non-default looking values for italic, leading and the number before it, so that a mix-up
  // of neighbouring arguments would show in the parameters read back or in the comparisons below.
  const int32_t first = create->CreateFont("Sans", 72, 0, true, false, false, false, 0.5, 1.25);
  EXPECT_EQ(Str(first, "FontFamily"), "Sans");
  EXPECT_TRUE(instance->GetParmBool(first, "IsItalic"));
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(first, "Leading"), 1.25);
  // Equal arguments return the id of the existing font, so a change to this object reaches
  // everyone who asked for the same font.
  EXPECT_EQ(create->CreateFont("Sans", 72, 0, true, false, false, false, 0.5, 1.25), first);
  // Differs from the first font in a single flag, which is enough for a new object.
  const int32_t struck = create->CreateFont("Sans", 72, 0, true, false, false, true, 0.5, 1.25);
  EXPECT_NE(struck, first);
  EXPECT_NE(create->CreateFont("sans", 72, 0, true, false, false, false, 0.5, 1.25), first);  // case counts
  EXPECT_NE(create->CreateFont("Sans", 72, 0, true, false, false, false, 0.5, 1.5), first);
  // Four fonts come from five calls: the first, the one with the other flag, the lower-case family
  // and the one with leading 1.5. The repeated call adds none, and the flagged font is at index 1
  // because it was the second one made.
  EXPECT_EQ(edit->GetObjectByID(scene)->GetChildCount(REZEngine::ctSceneToFont), 4);
  EXPECT_EQ(edit->GetConnectionIndex(REZEngine::ctSceneToFont, scene, struck), 1);
}

TEST_F(CreationTest, CancellingTheTransactionUndoesACreation) {
  // Taken before the transaction begins. A media layer brings an image provider with it, so
  // comparing the count of objects also catches a provider left behind, which checking the layer's
  // id alone would miss.
  const int32_t before = edit->GetObjectCount("");
  ASSERT_TRUE(transactions->BeginTransaction(false));
  const int32_t layer = create->CreateMediaLayer("clip.mov", -1, -1, 0, 0, 1, 1, 0);
  ASSERT_NE(layer, -1);
  // Shows that the objects really exist while the transaction is open; otherwise the equal count
  // after cancelling would prove nothing.
  EXPECT_GT(edit->GetObjectCount(""), before);
  ASSERT_TRUE(transactions->CancelTransaction());
  EXPECT_EQ(edit->GetObjectCount(""), before);
  EXPECT_FALSE(edit->IsValidObjectID(layer));
}

}  // namespace
