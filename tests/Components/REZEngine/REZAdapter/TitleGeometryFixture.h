// A title instance with a fresh scene for the outline, hit-test, drag and arrangement tests:
// rectangles, planes, groups and text layers laid out by a deterministic text provider.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/Matrix.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "tests/Components/REZEngine/REZEngine/TextLayerImpl2/FakeTextProvider.h"

namespace AdapterGeometryTest {

// Creates an adapter instance with one square scene and collects the interfaces the tests work
// through. Layers are added in frame coordinates, with the origin at the top left and y downwards,
// and converted to the engine's centred positions. Outlines are recalculated whenever they are
// read, so a test can change a parameter and measure at once. The text layout maker is a static
// setting shared by the whole program, so it is installed before anything else and taken away
// again in the teardown.
class TitleGeometryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every layout gets its own fake provider, so letter sizes do not depend on the fonts
    // installed on the machine.
    REZObjectsStandard::TextLayer::SetLayoutMaker([](int32_t width, int32_t height, double pixelAspect) {
      return REZEngine::TextLayerImpl2::Create(width, height, pixelAspect,
                                               std::make_shared<REZEngine::Testing::FakeTextProvider>());
    });
    instance = REZAdapter::CreateREZInstance();
    instance->Initialize("instanceInternal", 0);
    // A plain pointer to the same object for calls the interface does not offer. It owns nothing
    // and is valid only while the instance lives.
    concrete = static_cast<REZAdapter::CIMGInstance*>(instance.get());
    edit = instance->GetSceneEdit();
    geometry = instance->GetGeometry();
    selection = instance->GetSelection();
    feedback = instance->GetMouseFeedback();
    manipulate = instance->GetSceneManipulate();
    transactions = instance->GetTransactionManager();
    // A fatal failure in SetUp keeps the test body from running, so tests can rely on a valid
    // scene.
    ASSERT_TRUE(edit->CreateNewScene());
    scene = edit->GetSceneObjectID();
    // A square frame keeps frame widths and heights alike in the expectations.
    instance->SetParmLong(scene, "SceneWidth", 480);
    instance->SetParmLong(scene, "SceneHeight", 480);
    instance->SetParmDouble(scene, "ScenePixelAspect", 1.0);
  }
  void TearDown() override {
    instance.reset();
    // The setting would otherwise carry over into later tests of the same program.
    REZObjectsStandard::TextLayer::SetLayoutMaker(nullptr);
  }

  // A rectangle shape layer of the given size (frame units) centred at (x, y) of the frame
  // (y downwards), at the front of `parent` (the scene when -1).
  int32_t AddRectangle(double x, double y, double width, double height, int32_t parent = -1) {
    // The scene id is a member and cannot be a default argument, so -1 stands for it and is
    // resolved here at the time of the call.
    const int32_t id = edit->CreateObject("ShapeLayer", parent == -1 ? scene : parent, -1, false);
    instance->SetParmString(id, "ShapeType", "stRectangle");
    Place(id, x, y, width, height);
    return id;
  }
  void Place(int32_t id, double x, double y, double width, double height) {
    instance->SetParmDouble(id, "ShapeWidth", width);
    instance->SetParmDouble(id, "ShapeHeight", height);
    // Moves the origin to the centre of the frame and turns y upwards: (0.3, 0.4) becomes (-0.2,
    // 0.1), and the centre (0.5, 0.5) becomes (0, 0).
    instance->SetParmDouble(id, "PositionX", x - 0.5);
    instance->SetParmDouble(id, "PositionY", 0.5 - y);
    instance->SetNeedCalculateBounds();
  }
  // A text layer with `text`, laid out left to right.
  int32_t AddText(const std::string& text) {
    const int32_t id = edit->CreateObject("TextLayer", scene, -1, false);
    std::shared_ptr<REZEngine::Object> object = concrete->FindObject(id);
    object->GetParameterList().FindParameter("TextString").SetValue(REZEngine::Value(text));
    // The text is set on the engine object itself, so the rebuild is requested by hand; the
    // letters are then ready when the id is returned.
    object->Rebuild();
    instance->SetNeedCalculateBounds();
    return id;
  }
  // Returns a copy, so an outline saved before a change can be compared with one taken after it.
  REZEngine::Bounds Outline(int32_t id) {
    geometry->CalculateGeometryBounds();
    return geometry->GetGeometryBounds(id);
  }
  static void ExpectNear(const REZEngine::Bounds& a, const REZEngine::Bounds& b, double tolerance,
                         const std::string& what) {
    // Both arrays must list the points in the same order. The index in a failure message refers to
    // it: 4 is the centre and 9 the pivot.
    const REZEngine::BoundsPoint* pa[] = {&a.leftTop, &a.midTop, &a.rightTop, &a.leftMiddle, &a.center,
                                          &a.rightMiddle, &a.leftBottom, &a.midBottom, &a.rightBottom, &a.pivot};
    const REZEngine::BoundsPoint* pb[] = {&b.leftTop, &b.midTop, &b.rightTop, &b.leftMiddle, &b.center,
                                          &b.rightMiddle, &b.leftBottom, &b.midBottom, &b.rightBottom, &b.pivot};
    for (int i = 0; i < 10; ++i) {
      EXPECT_NEAR(pa[i]->x, pb[i]->x, tolerance) << what << " point " << i;
      EXPECT_NEAR(pa[i]->y, pb[i]->y, tolerance) << what << " point " << i;
    }
  }

  std::shared_ptr<REZAdapter::IIMGInstance> instance;
  REZAdapter::CIMGInstance* concrete = nullptr;
  std::shared_ptr<REZAdapter::IIMGSceneEdit> edit;
  std::shared_ptr<REZAdapter::IIMGGeometry> geometry;
  std::shared_ptr<REZAdapter::IIMGSelection> selection;
  std::shared_ptr<REZAdapter::IIMGMouseFeedback> feedback;
  std::shared_ptr<REZAdapter::IIMGSceneManipulate> manipulate;
  std::shared_ptr<REZAdapter::IIMGTransactionManager> transactions;
  // The current scene. A test that creates another one has to assign its id here, since the
  // helpers add layers to this one.
  int32_t scene = -1;
};

}  // namespace AdapterGeometryTest
