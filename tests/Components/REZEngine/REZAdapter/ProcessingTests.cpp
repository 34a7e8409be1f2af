// The render scene of a title instance: one render object however often it is set up, its id
// dropped with it, the durations and clamps it sets, and the scene's explicit picture inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Parameter.h"
#include "Components/REZEngine/REZEngine/PathMacros.h"

namespace {

using namespace REZAdapter;

// Each test starts with a new title scene but no render object; InitializeRenderScene makes that
// one. The pointer in concrete is borrowed from instance and gives access to the render object's
// id and the graph factory, which the tests do not get through the interfaces.
class ProcessingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    instance = CreateREZInstance();
    instance->Initialize("instanceInternal", 0);
    edit = instance->GetSceneEdit();
    processing = instance->GetProcessing();
    concrete = static_cast<CIMGInstance*>(instance.get());
    ASSERT_TRUE(edit->CreateNewScene());
    scene = edit->GetSceneObjectID();
    // The three values differ from each other and from the durations requested in most calls, so a
    // field filled from the wrong source shows up.
    instance->SetParmDouble(scene, "SceneDuration", 4.0);
    instance->SetParmDouble(scene, "OrigLeadin", 0.5);
    instance->SetParmDouble(scene, "CurrLeadout", 0.25);
  }
  RenderSceneInfo Initialize(double duration, int32_t width = 640, int32_t height = 360, double fps = 30.0) {
    return processing->InitializeRenderScene(nullptr, nullptr, width, height, 1.0, fps, duration);
  }
  // Gives -1 when there is no render object, which keeps that case apart from a render object with
  // 0 connections.
  int32_t RenderToSceneConnections() {
    std::shared_ptr<IIMGObject> render = edit->GetObjectByID(concrete->GetRenderObjectID());
    return render ? render->GetChildCount(REZEngine::ctRenderToScene) : -1;
  }

  std::shared_ptr<IIMGInstance> instance;
  std::shared_ptr<IIMGSceneEdit> edit;
  std::shared_ptr<IIMGProcessing> processing;
  CIMGInstance* concrete = nullptr;
  int32_t scene = -1;
};

// Guards against a second set-up adding another render object or connecting the same one to the
// scene again.
TEST_F(ProcessingTest, InitialisingTwiceLeavesOneRenderObjectWithOneConnection) {
  EXPECT_EQ(concrete->GetRenderObjectID(), -1);
  EXPECT_FALSE(processing->ResourceBegin());  // nothing to run before the first set-up
  const RenderSceneInfo first = Initialize(2.0);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.sceneObjectID, scene);
  EXPECT_EQ(first.renderObjectID, concrete->GetRenderObjectID());
  // The second call asks for another duration, so it has something to change while the object and
  // its id must stay the same.
  const RenderSceneInfo second = Initialize(3.0);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.renderObjectID, first.renderObjectID);
  EXPECT_EQ(edit->GetObjectCount("RenderOrsa"), 1);
  EXPECT_EQ(RenderToSceneConnections(), 1);
  // The connection is counted from the scene's end as well, so a link from some other render
  // object would be noticed too.
  EXPECT_EQ(edit->GetObjectByID(scene)->GetParentCount(REZEngine::ctRenderToScene), 1);
  // Without render-engine objects the bridge refuses to build; the caller only learns it has one.
  EXPECT_TRUE(processing->ResourceBegin());
  EXPECT_TRUE(processing->Process());
  EXPECT_TRUE(processing->ResourceEnd());
  EXPECT_TRUE(processing->SetOrsaSample(nullptr));
}

// Uses the reuse of ids to check that the adapter forgets the render object itself, rather than
// just finding its old number empty.
TEST_F(ProcessingTest, DestroyingTheRenderSceneDropsItsIdAndSamplesGoOnlyToARenderObject) {
  ASSERT_TRUE(Initialize(2.0).ok);
  const int32_t renderID = concrete->GetRenderObjectID();
  processing->DestroyRenderScene();
  EXPECT_EQ(concrete->GetRenderObjectID(), -1);
  EXPECT_EQ(edit->GetObjectCount("RenderOrsa"), 0);
  EXPECT_TRUE(edit->IsValidObjectID(scene));  // the title scene stays

  // An object that takes the freed id is not the render object.
  const int32_t plane = edit->CreateObject("Plane", scene, -1, false);
  // The rest of the test depends on this: only when the plane really has the old render id do the
  // refusals below show that the id was forgotten.
  ASSERT_EQ(plane, renderID);
  EXPECT_FALSE(processing->SetOrsaSample(nullptr));
  EXPECT_FALSE(processing->ResourceBegin());
  EXPECT_FALSE(processing->Process());
  EXPECT_FALSE(processing->ResourceEnd());
  processing->DestroyRenderScene();  // nothing to destroy
  // A second destroy that still went by the old id would have removed the plane.
  EXPECT_TRUE(edit->IsValidObjectID(plane));
  // Looking up a parameter that an object lacks leads to one shared empty parameter. A true value
  // here would mean that one of the refused calls had written to it by way of the plane.
  EXPECT_FALSE(REZEngine::Parameter::Empty().GetValue().AsBool());

  // The next set-up makes a new render object.
  const RenderSceneInfo again = Initialize(2.0);
  ASSERT_TRUE(again.ok);
  // The old id is taken by the plane, so the new render object must have got another one.
  EXPECT_NE(again.renderObjectID, plane);
  EXPECT_EQ(RenderToSceneConnections(), 1);
  EXPECT_TRUE(processing->SetOrsaSample(nullptr));
}

// The calls build on each other, since each one starts from the duration, size and rate that the
// previous one left in the graph.
TEST_F(ProcessingTest, DurationsResolutionAndFrameRate) {
  struct Case {
    const char* what;
    double requested;
    double duration;  // the graph's after the call
    double reported;
  };
  // A request of this length is treated as open-ended, so it is not taken over as the graph's
  // duration.
  const double open = 1209599.9916;
  // The first case leaves the graph at 2 s. The 4 s expected afterwards can therefore come only
  // from the scene's SceneDuration, not from what the graph last had.
  for (const Case& c : {Case{"stretched to the clip", 2.0, 2.0, 2.0}, Case{"none: the scene's own", 0.0, 4.0, 4.0},
                        Case{"negative: the scene's own", -1.0, 4.0, 4.0}}) {
    const RenderSceneInfo info = Initialize(c.requested);
    EXPECT_TRUE(info.ok) << c.what;
    EXPECT_DOUBLE_EQ(edit->GetDuration(), c.duration) << c.what;
    EXPECT_DOUBLE_EQ(info.duration, c.reported) << c.what;
    // The end equals the duration because the start is 0.
    EXPECT_DOUBLE_EQ(info.end, c.reported) << c.what;
    EXPECT_DOUBLE_EQ(info.start, 0.0) << c.what;
    EXPECT_DOUBLE_EQ(info.origLeadin, 0.5) << c.what;
    EXPECT_DOUBLE_EQ(info.currLeadout, 0.25) << c.what;
  }
  // Open-ended: the graph keeps what it had.
  Initialize(3.0);
  // The 3 s come from the call just before; the scene's own 4 s are not used here, unlike for a
  // request of zero or less.
  const RenderSceneInfo kept = Initialize(open);
  EXPECT_DOUBLE_EQ(kept.graphDuration, 3.0);
  EXPECT_DOUBLE_EQ(edit->GetDuration(), 3.0);

  instance->SetParmString(scene, "SceneTimeMode", "tmStretch");
  // The flag reports the scene's time mode as it stands at the call, so each change of mode needs
  // a new set-up to show.
  EXPECT_TRUE(Initialize(2.0).stretch);
  instance->SetParmString(scene, "SceneTimeMode", "tmNoChange");
  EXPECT_FALSE(Initialize(2.0).stretch);

  auto* factory = concrete->GetGraphFactory();
  Initialize(2.0, 640, 360, 25.0);
  EXPECT_EQ(factory->GetWidth(), 640);
  EXPECT_DOUBLE_EQ(edit->GetFPS(), 25.0);
  Initialize(2.0, 0, 360, 0.0);  // a zero size or rate leaves them
  EXPECT_EQ(factory->GetWidth(), 640);
  EXPECT_EQ(factory->GetHeight(), 360);
  EXPECT_DOUBLE_EQ(edit->GetFPS(), 25.0);
}

// At 30 frames a second, 2 s hold 60 frames, and the last one starts at 59 / 30 = 1.9667 s. Later
// times, including 2.0 itself, are held there, and negative ones at 0.
TEST_F(ProcessingTest, RenderTimeStaysWithinTheFrames) {
  ASSERT_TRUE(Initialize(2.0).ok);
  struct Case {
    double given;
    double kept;
  };
  for (const Case& c : {Case{-1.0, 0.0}, Case{0.5, 0.5}, Case{2.0, 2.0 - 1.0 / 30.0}, Case{9.0, 2.0 - 1.0 / 30.0}}) {
    processing->SetRenderTime(c.given);
    EXPECT_NEAR(edit->GetCurrentTime(), c.kept, 1e-9) << c.given;
  }
}

// Images are indexed in the order they were created: 0 has a file name and a source reference, 1
// has only a drop zone number.
TEST_F(ProcessingTest, ExplicitImagesTheirSpansNamesAndDropZones) {
  const int32_t named = edit->CreateObject("ImageExplicit", scene, -1, false);
  const int32_t zone = edit->CreateObject("ImageExplicit", scene, -1, false);
  ASSERT_GE(named, 0);
  ASSERT_GE(zone, 0);
  instance->SetParmString(named, "ImageName", "/media/beach.jpg");
  instance->SetParmString(named, "SourceRefID", "1007");
  instance->SetParmLong(zone, "DropZone", 3);
  ASSERT_EQ(processing->GetExplicitImageCount(), 2);

  // The value -7 marks the outputs as unwritten. After a valid index it must be gone; after an
  // invalid one it must still be there.
  double start = -7.0;
  double end = -7.0;
  EXPECT_STREQ(processing->GetExplicitImage(0, &start, &end), "/media/beach.jpg");
  EXPECT_GE(end, start);
  EXPECT_NE(start, -7.0);
  EXPECT_STREQ(processing->GetExplicitImageSourceRefID(0), "1007");
  EXPECT_EQ(processing->GetExplicitImageDropZone(0), 0);

  const std::string dropZone = processing->GetExplicitImage(1, &start, &end);
  // An image without a name but with a drop zone gets a placeholder picture whose file name holds
  // the zone number in two digits: 3 becomes 03.
  EXPECT_EQ(dropZone, REZEngine::PathToSystem("?{TarnwickContent}REZ-Templates/-Assets/DropZone03.jpg"));
  EXPECT_NE(dropZone.find("REZ-Templates/-Assets/DropZone03.jpg"), std::string::npos);
  EXPECT_EQ(processing->GetExplicitImageDropZone(1), 3);

  // With two images, 2 is the first index past the end and -1 lies before the start. Both give
  // neutral answers and leave the outputs alone.
  for (int32_t index : {2, -1}) {
    start = end = -7.0;
    EXPECT_STREQ(processing->GetExplicitImage(index, &start, &end), "");
    EXPECT_EQ(start, -7.0);
    EXPECT_EQ(end, -7.0);
    EXPECT_STREQ(processing->GetExplicitImageSourceRefID(index), "");
    EXPECT_EQ(processing->GetExplicitImageDropZone(index), 0);
    EXPECT_EQ(processing->GetExplicitImageShape(index), 0.0);
  }
}

// The shape an image is shown in: that of the picture in picture whose material shows it, in
// frame units; none for an image no picture in picture shows.
TEST_F(ProcessingTest, AnExplicitImageIsShownInItsPictureInPicturesShape) {
  const int32_t shown = edit->CreateObject("ImageExplicit", scene, -1, false);
  const int32_t alone = edit->CreateObject("ImageExplicit", scene, -1, false);
  // This picture in picture shows no image and is created first. Taking its size by mistake would
  // give 0.3 / 0.9 = 0.333 instead of the expected 0.533.
  const int32_t other = edit->CreateObject("PIP", scene, -1, false);
  const int32_t pip = edit->CreateObject("PIP", scene, -1, false);
  ASSERT_GE(pip, 0);
  for (const auto& [object, image, width] : {std::tuple{other, -1, 0.3}, std::tuple{pip, shown, 0.48}}) {
    instance->SetParmDouble(object, "PipWidth", width);
    instance->SetParmDouble(object, "PipHeight", 0.9);
    const auto wrapper = edit->GetObjectByID(object);
    ASSERT_TRUE(wrapper);
    // The material comes into being with the picture in picture; the test only looks it up and
    // does not create one.
    const int32_t material = wrapper->GetChild(REZEngine::ctObjectToMaterial, 0);
    ASSERT_GE(material, 0);
    // The link to the image is the image's object id, stored as a number on the material, not a
    // connection in the graph.
    instance->SetParmLong(material, "MainImage", image);
  }
  ASSERT_EQ(processing->GetExplicitImageCount(), 2);
  EXPECT_NEAR(processing->GetExplicitImageShape(0), 0.48 / 0.9, 1e-9);
  // An image without a shape gives exactly 0, the same answer as for an invalid index.
  EXPECT_EQ(processing->GetExplicitImageShape(1), 0.0) << "image " << alone << " is shown in none";
}

}  // namespace
