// The catalogue's ids, class chains, parameter counts and allowed connections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/ITextLayer.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"

namespace {

using namespace REZEngine;

// Works on two levels: the type registry, which GraphFactory keeps in static state, and the
// objects a factory makes from it. SetUp rebuilds the registry for each test, so the ids,
// parameter counts and object numbers asserted here do not depend on which tests ran before. The
// first tests only query types by id or name; the later ones create objects through the fixture's
// factory and look at their names, interfaces, defaults and connections.
class CatalogueTest : public ::testing::Test {
 protected:
  // Shutdown is repeated until the registry reports itself uninitialised, so an Initialize left
  // over from earlier code cannot keep old types alive into this test.
  void SetUp() override {
    while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();
    // The set of types is chosen before Initialize, and the factory is created once the registry
    // is up.
    REZObjectsStandard::UseStandardObjectTypes();
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
  }
  void TearDown() override {
    // Teardown runs in the reverse order of SetUp: objects first, then the fixture's hold on the
    // factory, and the registry last.
    factory->DestroyAllObjects();
    factory.reset();
    GraphFactory::Shutdown();
  }
  std::shared_ptr<GraphFactory> factory;
};

// A row's position in the table is the id it expects, so a row inserted or moved shifts the
// expected id of those after it.
TEST_F(CatalogueTest, TypesHaveTheirIdsAttributesAndOwnParameterCounts) {
  struct Row {
    const char* name;
    int32_t attributes;
    const char* base;
    int32_t own;
  };
  // Base "" is the root; own counts follow the catalogue (the font's slot holds no parameters
  // until the titler's font object takes it).
  const std::vector<Row> rows = {
      {"Object", 32, "", 15},           {"ImageProvider", 48, "Object", 14}, {"Behavior", 1073, "Object", 13},
      {"Transform", 32, "Object", 15},   {"Template", 1, "Object", 0},        {"SegmentObject", 48, "Transform", 8},
      {"RenderEngine", 48, "Object", 0}, {"Geometry", 48, "Transform", 13},   {"Plane", 0, "Geometry", 2},
      {"REZPlane", 0, "Geometry", 8},    {"Light", 1024, "Object", 24},       {"Material", 16, "Object", 39},
      {"NullObject", 0, "Geometry", 1},  {"PIP", 0, "Geometry", 21},          {"Scene", 16, "Object", 76},
      {"Fader", 1025, "Behavior", 2},    {"Keyframer", 1041, "Behavior", 2},  {"Transformer", 1025, "Behavior", 9},
      {"Detail", 0, "Object", 24},       {"Font", 0, "Object", 9},            {"GroupLayer", 1024, "Geometry", 19},
      {"Look", 1024, "Object", 0},       {"MediaLayer", 1024, "Geometry", 3}, {"ShapeLayer", 0, "SegmentObject", 6},
      {"TextLayer", 0, "SegmentObject", 29}, {"ImageExplicit", 16, "ImageProvider", 10},
      {"ImageImplicit", 16, "ImageProvider", 0}, {"ImageGlyphCache2", 2064, "ImageProvider", 1},
      {"ImageGradient", 0, "ImageProvider", 16}, {"Filter", 48, "Object", 3}, {"Shader", 8240, "Object", 6},
      {"GlyphShader", 10240, "Shader", 1}, {"RenderOrsa", 784, "RenderEngine", 3},
  };
  // The loop below visits only the table's rows, so this count is what catches a registered type
  // that has no row. It also stops the test before an id past the end is asked for.
  ASSERT_EQ(GraphFactory::GetObjectTypeCount(), 33);
  for (size_t id = 0; id < rows.size(); ++id) {
    SCOPED_TRACE(rows[id].name);
    std::shared_ptr<ObjectType> type = GraphFactory::GetObjectTypeAt(static_cast<int32_t>(id));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->GetSimpleClassName(), rows[id].name);
    EXPECT_EQ(type->GetID(), static_cast<int32_t>(id));
    EXPECT_EQ(type->GetAttributes(), rows[id].attributes);
    // A type's total includes what it inherits, so the base's total is taken off to leave its own
    // share. Plane has 45 and Geometry 43, which leaves the 2 in its row.
    const int32_t inherited = *rows[id].base ? GraphFactory::GetObjectType(rows[id].base)->GetParameterTypeCount() : 0;
    EXPECT_EQ(type->GetParameterTypeCount() - inherited, rows[id].own);
  }
  // Lookup by name has to agree with the position in the table, counted from 0.
  EXPECT_EQ(GraphFactory::GetObjectTypeIndex("Scene"), 14);
  EXPECT_EQ(GraphFactory::GetObjectTypeIndex("RenderOrsa"), 32);
}

TEST_F(CatalogueTest, PlaneChainAndParametersRunFromTheRoot) {
  std::shared_ptr<ObjectType> plane = GraphFactory::GetObjectType("Plane");
  // Asserted rather than expected, because the loop below indexes both the type and the chain up
  // to 3.
  ASSERT_EQ(plane->GetClassNameCount(), 4);
  const std::vector<std::string> chain = {"Object", "Transform", "Geometry", "Plane"};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(plane->GetName(i), chain[static_cast<size_t>(i)]);
  // The sum along the chain: 15 from Object, 15 from Transform, 13 from Geometry and 2 of Plane's
  // own.
  EXPECT_EQ(plane->GetParameterTypeCount(), 45);
  EXPECT_EQ(plane->GetParameterType(0).GetName(), "ObjectID");
  // Inherited parameters come first and fill 0 to 42, so 43 is the first that Plane adds itself.
  EXPECT_EQ(plane->GetParameterType(43).GetName(), "SmoothX");
  std::shared_ptr<ObjectType> glyphShader = GraphFactory::GetObjectType("GlyphShader");
  EXPECT_EQ(glyphShader->GetName(1), "Shader");
}

TEST_F(CatalogueTest, KindsAndAllowedConnections) {
  for (const char* geometry : {"Plane", "REZPlane", "NullObject", "PIP", "GroupLayer", "MediaLayer"}) {
    EXPECT_TRUE(GraphFactory::GetObjectType(geometry)->IsKindOf("Geometry")) << geometry;
  }
  // These two descend from Transform through SegmentObject and bypass Geometry, so code that tests
  // for Geometry does not match them.
  for (const char* layer : {"ShapeLayer", "TextLayer"}) {
    EXPECT_FALSE(GraphFactory::GetObjectType(layer)->IsKindOf("Geometry")) << layer;
    EXPECT_TRUE(GraphFactory::GetObjectType(layer)->IsKindOf("SegmentObject")) << layer;
  }
  auto type = [](const char* name) { return GraphFactory::GetObjectType(name); };
  // The child type is asked and the possible parent is passed in. A text layer takes a material
  // although it is not a Geometry.
  EXPECT_EQ(type("Material")->GetParentConnectionType(*type("TextLayer")), ctObjectToMaterial);
  EXPECT_EQ(type("Fader")->GetParentConnectionType(*type("ShapeLayer")), ctObjectToBehavior);
  // Being a Behavior is not enough to connect anywhere: a shape layer takes a Fader, but a scene
  // refuses a Transformer.
  EXPECT_FALSE(type("Transformer")->CanConnectTo(*type("Scene")));
  EXPECT_EQ(type("Light")->GetParentConnectionType(*type("Scene")), ctObjectToLight);
  EXPECT_EQ(type("Light")->GetParentConnectionType(*type("Plane")), ctObjectToLight);
  EXPECT_EQ(type("Font")->GetParentConnectionType(*type("Scene")), ctSceneToFont);
  EXPECT_EQ(type("GlyphShader")->GetParentConnectionType(*type("Material")), ctMaterialToShader);
}

TEST_F(CatalogueTest, NewObjectsAreNamedAndAnswerTheirInterfaces) {
  std::shared_ptr<Object> scene = factory->CreateObject("Scene", true);
  ASSERT_TRUE(scene);
  // Numbering starts at 1 in a fresh factory, and the default name is the class name, a dot and
  // that number.
  EXPECT_EQ(scene->GetObjectID(), 1);
  EXPECT_EQ(scene->GetNameText(), "Scene.1");
  EXPECT_NE(scene->GetInterface("IEmbeddedIcons"), nullptr);
  EXPECT_EQ(scene->GetInterface("ITextLayer"), nullptr);
  std::shared_ptr<Object> text = factory->CreateObject("TextLayer", false);
  // The number is read back instead of assumed, since the scene was made with its dependents and
  // those may have taken numbers too.
  EXPECT_EQ(text->GetNameText(), "TextLayer." + std::to_string(text->GetObjectID()));
  // The cast checks that the pointer handed out for the name really is that interface, not merely
  // non-null.
  EXPECT_NE(dynamic_cast<ITextLayer*>(text->GetInterface("ITextLayer")), nullptr);
  EXPECT_EQ(text->GetDivisionCount(), 5);
  EXPECT_EQ(text->GetDivisionName(4), "Details");
  std::shared_ptr<Object> plane = factory->CreateObject("Plane", false);
  EXPECT_EQ(plane->GetParameterList().FindParameter("OrsaObject").GetValue().AsString(), "PlaneNode");
}

// Each drawn geometry made with its dependents owns one dependent material; made without them, or
// as a null object, it owns none.
TEST_F(CatalogueTest, GeometriesMadeWithDependentsOwnOneMaterial) {
  struct Row {
    const char* name;
    bool dependents;
    int32_t materials;
  };
  // NullObject is the odd row: it is a Geometry and is asked for dependents, yet expects no
  // material.
  for (const Row& row : {Row{"Plane", true, 1}, Row{"REZPlane", true, 1}, Row{"PIP", true, 1},
                         Row{"Plane", false, 0}, Row{"NullObject", true, 0}}) {
    SCOPED_TRACE(std::string(row.name) + (row.dependents ? " with dependents" : " without"));
    std::shared_ptr<Object> geometry = factory->CreateObject(row.name, row.dependents);
    ASSERT_NE(geometry, nullptr);
    // Must stop the test on a mismatch, because the first material is fetched by index further
    // down.
    ASSERT_EQ(geometry->GetChildConnections().GetCount(ctObjectToMaterial), row.materials);
    if (row.materials == 0) continue;
    std::shared_ptr<Object> material = geometry->GetChildConnections().Get(ctObjectToMaterial, 0)->GetChild();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetType()->GetSimpleClassName(), "Material");
    EXPECT_TRUE(material->IsDependent());
  }
}

}  // namespace
