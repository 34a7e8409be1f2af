// The scene upgrade for the render engine: a geometry with a material does not outlast the
// image its material shows, once per scene.
#include <gtest/gtest.h>

#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

using Testing::GraphTest;

class SceneUpgradeTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    scene = New("Scene");
    geometry = New("Plane");
    material = New("Material");
    image = New("ImageProvider");
    Link(scene, geometry, ctSceneToRoot);
    Link(geometry, material, ctObjectToMaterial);
    SetParm(material, "MainImage", Value(image->GetObjectID()));
  }
  static std::pair<double, double> Span(const std::shared_ptr<Object>& object) {
    return {object->GetObjectTime().GetStart(), object->GetObjectTime().GetEnd()};
  }

  std::shared_ptr<Object> scene, geometry, material, image;
};

TEST_F(SceneUpgradeTest, GeometryAndMaterialTakeTheImagesBounds) {
  using Span_ = std::pair<double, double>;
  struct Case {
    Span_ image, material, expected;
  };
  const Case cases[] = {
      {{2, 8}, {0, 10}, {2, 8}},
      {{0, 20}, {5, 6}, {0, 10}},   // the material takes the geometry's span whatever it had
      {{12, 20}, {0, 10}, {12, 12}},  // the start raises the end; the end is then not lowered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image.first);
    SetParm(scene, "SceneVersion", Value(int32_t{0}));
    geometry->SetObjectTime(ObjectTime(0, 10));
    image->SetObjectTime(ObjectTime(c.image.first, c.image.second));
    material->SetObjectTime(ObjectTime(c.material.first, c.material.second));
    factory->FixupSceneForOrsa(scene);
    EXPECT_EQ(Span(geometry), c.expected);
    EXPECT_EQ(Span(material), c.expected);
    EXPECT_EQ(Parm(scene, "SceneVersion").AsLong(), 1);
  }
}

TEST_F(SceneUpgradeTest, RunsOnceAndLeavesWhatHasNoImage) {
  geometry->SetObjectTime(ObjectTime(0, 10));
  image->SetObjectTime(ObjectTime(2, 8));
  SetParm(scene, "SceneVersion", Value(int32_t{1}));
  factory->FixupSceneForOrsa(scene);
  EXPECT_EQ(Span(geometry), (std::pair<double, double>{0, 10}));

  // A material without an image, or naming an object that is gone, changes nothing.
  SetParm(scene, "SceneVersion", Value(int32_t{0}));
  material->SetObjectTime(ObjectTime(3, 4));
  SetParm(material, "MainImage", Value(int32_t{-1}));
  factory->FixupSceneForOrsa(scene);
  SetParm(scene, "SceneVersion", Value(int32_t{0}));
  SetParm(material, "MainImage", Value(int32_t{40}));
  factory->FixupSceneForOrsa(scene);
  EXPECT_EQ(Span(geometry), (std::pair<double, double>{0, 10}));
  EXPECT_EQ(Span(material), (std::pair<double, double>{3, 4}));

  // An object without the version parameter is upgraded but cannot be marked.
  SetParm(material, "MainImage", Value(image->GetObjectID()));
  factory->FixupSceneForOrsa(geometry);
  EXPECT_EQ(Span(geometry), (std::pair<double, double>{2, 8}));
  factory->FixupSceneForOrsa(nullptr);
}

}  // namespace
}  // namespace REZEngine
