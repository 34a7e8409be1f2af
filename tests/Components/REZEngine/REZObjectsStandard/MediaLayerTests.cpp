// Media layers: their images reach the material, 4:3 scenes take their own position, deleting
// a layer takes its images along unless something else shows them, and ids follow a copy.
#include <gtest/gtest.h>

#include <vector>

#include "Components/REZEngine/REZEngine/IFixupCallback.h"
#include "Components/REZEngine/REZObjectsStandard/MediaLayer.h"
#include "tests/Components/REZEngine/REZObjectsStandard/TitleObjectsFixture.h"

namespace {

using namespace REZEngine;

class MediaLayerTest : public TitleObjectsTest::TitleObjectsFixture {
 protected:
  void SetUp() override {
    TitleObjectsFixture::SetUp();
    scene = factory->CreateObject("Scene", true);
  }
  // Connects the new layer below the scene, so code that looks at the layer's scene has one to
  // find.
  std::shared_ptr<Object> Layer() {
    auto layer = factory->CreateObject("MediaLayer", true);
    factory->CreateConnection(ctSceneToRoot, scene, layer);
    return layer;
  }
  // The layer's material: the one it made, or one connected as a document would.
  std::shared_ptr<Object> MaterialOf(const std::shared_ptr<Object>& layer) {
    // A material the layer already owns is preferred, so the tests write to and read from the one
    // the layer itself passes its images to.
    if (std::shared_ptr<Object> made = layer->FindChild(ctObjectToMaterial, nullptr)) return made;
    auto material = factory->CreateObject("Material", false);
    // Both sides are marked before the connection is made: the material as a dependent, the layer
    // as having dependents.
    material->SetIsDependent(true);
    layer->SetHasDependents(true);
    factory->CreateConnection(ctObjectToMaterial, layer, material);
    return material;
  }
  // The image is connected to the scene and not to a layer. Layers refer to it by id alone, which
  // is why deleting a layer has to look for other users of that id.
  std::shared_ptr<Object> Image() {
    auto image = factory->CreateObject("ImageExplicit", true);
    factory->CreateConnection(ctSceneToImage, scene, image);
    return image;
  }
  std::shared_ptr<Object> scene;
};

TEST_F(MediaLayerTest, ImagesReachTheMaterial) {
  auto layer = Layer();
  EXPECT_EQ(Get(layer, "OrsaObject").AsString(), "PlaneNode");
  auto material = MaterialOf(layer);
  Set(layer, "FillImage", Value(int32_t{12}));
  EXPECT_EQ(Get(material, "MainImage").AsLong(), 12);
  Set(layer, "ShapeImage", Value(int32_t{13}));
  EXPECT_EQ(Get(material, "ShapeImage").AsLong(), 13);
  // Only value changes count.
  Set(material, "MainImage", Value(int32_t{99}));
  // The material holds 99 as a marker while the layer still holds 12. If either of these
  // notifications passed the image on, the marker would be overwritten with 12.
  layer->HandleNotification(nrCalcValueChanged, layer, layer, "FillImage");
  layer->HandleNotification(nrTimeChanged, layer, layer, "FillImage");
  EXPECT_EQ(Get(material, "MainImage").AsLong(), 99);
  // Without a material nothing is passed on, and nothing fails.
  auto bare = Layer();
  // The check applies only where creating the layer made no material; otherwise there is no bare
  // layer to test.
  if (!bare->FindChild(ctObjectToMaterial, nullptr)) {
    Set(bare, "FillImage", Value(int32_t{5}));
    EXPECT_EQ(Get(bare, "FillImage").AsLong(), 5);
  }
}

TEST_F(MediaLayerTest, FourByThreeScenesTakeTheirOwnPosition) {
  // The picture shape is width / height * pixel aspect. 720 x 576 at 1.0 gives 1.25 and 720 x 480
  // at 0.9 gives 1.35, both near 4:3, so Adjust43X is taken. 1920 x 1080 gives 1.78 and 720 x 480
  // at 1.5 gives 2.25, so the position stays 0.
  struct Case {
    int32_t width, height;
    double aspect, position;
  } cases[] = {{720, 576, 1.0, 0.3}, {1920, 1080, 1.0, 0.0}, {720, 480, 0.9, 0.3}, {720, 480, 1.5, 0.0}};
  for (const Case& c : cases) {
    Set(scene, "SceneWidth", Value(c.width));
    Set(scene, "SceneHeight", Value(c.height));
    Set(scene, "ScenePixelAspect", Value(c.aspect));
    // A new layer for each case, so a position taken in one case cannot show up in the next.
    auto layer = Layer();
    Set(layer, "Adjust43X", Value(0.3));
    // Run by hand after Adjust43X is set, because creation came before the value was there.
    layer->Initialize(false);
    EXPECT_DOUBLE_EQ(Get(layer, "PositionX").AsDouble(), c.position) << c.width << "x" << c.height;
  }
}

TEST_F(MediaLayerTest, DeletingALayerKeepsImagesOthersStillShow) {
  auto layer = Layer();
  // Called for its effect alone: the layer has a material before it is deleted.
  MaterialOf(layer);
  auto fill = Image(), shape = Image();
  Set(layer, "FillImage", Value(fill->GetObjectID()));
  Set(layer, "ShapeImage", Value(shape->GetObjectID()));
  const int32_t fillID = fill->GetObjectID(), shapeID = shape->GetObjectID();
  // The test lets go of its own references before the deletion, so that it does not keep the
  // images alive itself. The ids were saved first for the lookups below.
  fill.reset();
  shape.reset();
  factory->DestroyObject(layer, true);
  layer.reset();
  EXPECT_EQ(factory->GetObjectByID(fillID), nullptr);
  EXPECT_EQ(factory->GetObjectByID(shapeID), nullptr);

  // One image also shown by another layer, one by a detail: both stay; an unshared one goes.
  auto first = Layer();
  MaterialOf(first);
  auto second = Layer();
  MaterialOf(second);
  auto shared = Image(), detailImage = Image();
  auto detail = factory->CreateObject("Detail", true);
  // The detail belongs to no look. Its FillImage value alone must count as showing the image.
  Set(detail, "FillImage", Value(detailImage->GetObjectID()));
  Set(first, "FillImage", Value(shared->GetObjectID()));
  Set(second, "FillImage", Value(shared->GetObjectID()));
  // The layer names this image as its ShapeImage and the detail names it as its FillImage, so the
  // search for other users must not compare only parameters of the same name.
  Set(first, "ShapeImage", Value(detailImage->GetObjectID()));
  factory->DestroyObject(first, true);
  EXPECT_NE(factory->GetObjectByID(shared->GetObjectID()), nullptr);
  EXPECT_NE(factory->GetObjectByID(detailImage->GetObjectID()), nullptr);
  const int32_t sharedID = shared->GetObjectID();
  shared.reset();
  // The second layer was the last to show the shared image, so now the image goes as well.
  factory->DestroyObject(second, true);
  EXPECT_EQ(factory->GetObjectByID(sharedID), nullptr);

  // Ids that name nothing are passed over.
  auto dangling = Layer();
  Set(dangling, "FillImage", Value(int32_t{4242}));
  factory->DestroyObject(dangling, true);
  // The image shown by the detail has outlived the deletion of three layers by now, the last of
  // which named an id without an object.
  EXPECT_NE(factory->GetObjectByID(detailImage->GetObjectID()), nullptr);
}

class MapIds : public IFixupCallback {
 public:
  // The two ids map to different results, 12 to 30 and 13 to 31, so values that were swapped or
  // fixed up twice would show.
  int32_t FixupObjectID(int32_t id) override { return id == 12 ? 30 : id == 13 ? 31 : id; }
  int32_t FixupRefID(int32_t id) override { return id; }
};

TEST_F(MediaLayerTest, ImageIdsFollowACopy) {
  auto layer = Layer();
  Set(layer, "FillImage", Value(int32_t{12}));
  Set(layer, "ShapeImage", Value(int32_t{13}));
  MapIds map;
  EXPECT_TRUE(layer->FixupObjectIDs(&map));
  EXPECT_EQ(Get(layer, "FillImage").AsLong(), 30);
  EXPECT_EQ(Get(layer, "ShapeImage").AsLong(), 31);
}

}  // namespace
