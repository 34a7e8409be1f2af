// The render engine and image provider base objects.
#include <gtest/gtest.h>

#include <vector>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

using Testing::GraphTest;

// Covers the base behaviour that concrete render engines and image providers start from: the
// engine calls that succeed without work, the provider's parameter table, its frame size, its
// change detection, its two archive forms and its default pixels. Objects are made through the
// fixture's New, and the provider tests read and set state mostly through named parameters.
// Several tests depend on creation order, since a provider takes its size from a scene that
// already exists.
class RenderObjectsTest : public GraphTest {};

TEST_F(RenderObjectsTest, TheBaseRenderEngineDoesNothingAndSucceeds) {
  auto engine = std::dynamic_pointer_cast<RenderEngine>(New("RenderEngine"));
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(engine->ResourceBegin());
  EXPECT_TRUE(engine->Process());
  EXPECT_TRUE(engine->ResourceEnd());
  EXPECT_EQ(engine->GetType()->GetAttributes(), ObjectType::BaseClass | ObjectType::DoNotShowType);
  EXPECT_EQ(engine->GetType()->GetAllowedParentCount(), 0);
  // Creating an engine is enough to make it the factory's current one; no separate registration is
  // done here.
  EXPECT_EQ(factory->GetRenderEngine(), engine);
  // Scene durations do not reach it.
  EXPECT_FALSE(engine->ChangeDuration(tmStretch, 10, 5));
}

TEST_F(RenderObjectsTest, ImageProviderParameters) {
  auto provider = New("ImageProvider");
  const ParameterList& parameters = provider->GetParameterList();
  EXPECT_EQ(parameters.GetCount(), 29);
  EXPECT_EQ(parameters.GetParameter(15).GetName(), "SourceType");
  EXPECT_EQ(parameters.GetParameter(28).GetName(), "VazeMapping");
  EXPECT_EQ(parameters.FindParameter("Width").GetUsage(), usageNoFlags | usageInternal);
  EXPECT_EQ(parameters.FindParameter("IsContentChanged").GetUsage(), 42);
  EXPECT_EQ(parameters.FindParameter("FitMode").GetMax(), 7);
  // Its own versions of two inherited definitions; other classes keep Object's.
  EXPECT_EQ(parameters.FindParameter("Visible").GetUsage(), usageConstant);
  EXPECT_EQ(parameters.FindParameter("Modifiable").GetUsage(), 0);
  EXPECT_EQ(parameters.FindParameter("Modifiable").GetRange().find("DVD"), std::string::npos);
  EXPECT_EQ(Parm(New("Plane"), "Visible").GetType(), vtBool);
  EXPECT_EQ(New("Plane")->GetParameterList().FindParameter("Visible").GetUsage(), usageInternal);
  EXPECT_EQ(New("Scene")->GetChildConnectionType(*provider), ctSceneToImage);
}

TEST_F(RenderObjectsTest, ImageProvidersTakeTheScenesFrameSize) {
  // Made while there is no scene to take a size from, so the width stays at 256. Creating the
  // scene first would change this result.
  auto orphan = New("ImageProvider");
  orphan->Initialize(false);
  EXPECT_EQ(Parm(orphan, "Width").AsLong(), 256);
  auto scene = New("Scene");
  SetParm(scene, "SceneWidth", Value(int32_t{1920}));
  SetParm(scene, "SceneHeight", Value(int32_t{1080}));
  SetParm(scene, "ScenePixelAspect", Value(1.5));
  auto provider = New("ImageProvider");
  EXPECT_EQ(Parm(provider, "Width").AsLong(), 1920);
  EXPECT_EQ(Parm(provider, "Height").AsLong(), 1080);
  EXPECT_DOUBLE_EQ(Parm(provider, "PixelAspect").AsDouble(), 1.5);
  EXPECT_EQ(Parm(provider, "Width").GetType(), vtLong);

  SetParm(scene, "SceneHeight", Value(int32_t{720}));
  // The scene already says 720, yet a call whose two sizes agree leaves the height at 1080. When
  // the sizes differ, 1080 to 720, the height follows, and the call still returns false, so the
  // result does not tell whether anything changed.
  provider->ChangeResolution(1920, 1080, 1920, 1080, 1.5, 1.5, 1.0);
  EXPECT_EQ(Parm(provider, "Height").AsLong(), 1080);
  EXPECT_FALSE(provider->ChangeResolution(1920, 1080, 1920, 720, 1.5, 1.5, 1.0));
  EXPECT_EQ(Parm(provider, "Height").AsLong(), 720);
}

TEST_F(RenderObjectsTest, ContentChangesAreNoticedInPreProcess) {
  auto provider = New("ImageProvider");
  // Both flags are cleared to start from a settled state; otherwise the first PreProcess could
  // report a change left over from creation.
  SetParm(provider, "IsContentChanged", Value(false));
  provider->SetHaveCalcValuesChanged(false);
  EXPECT_TRUE(provider->PreProcess());
  EXPECT_FALSE(Parm(provider, "IsContentChanged").AsBool());
  SetParm(provider, "ImageName", Value("picture"));
  EXPECT_TRUE(provider->PreProcess());
  EXPECT_TRUE(Parm(provider, "IsContentChanged").AsBool());
}

TEST_F(RenderObjectsTest, ModifiableItemsAndOrdinaryObjects) {
  auto provider = New("ImageProvider");
  ArchiveItem modifiable("rezModifiable");
  // The item's name selects the short form on an ordinary write: a few identifying attributes and
  // no children.
  EXPECT_TRUE(provider->Serialize(modifiable, adWrite));
  EXPECT_EQ(modifiable.GetAttributeAsLong("ObjectID"), provider->GetObjectID());
  EXPECT_EQ(modifiable.GetAttribute("HostSourceRefID").AsString(), Parm(provider, "SourceRefID").AsString());
  EXPECT_EQ(modifiable.GetAttribute("Name").AsString(), "ImageProvider.0");
  EXPECT_EQ(modifiable.GetChildCount(), 0);
  // Each pass changes one of the two conditions for the short form, either the item name or the
  // direction. Both give a full object, and the item is renamed to "rezObject" whatever it was
  // called before.
  for (int32_t direction : {adWrite, adStateWrite}) {
    ArchiveItem item(direction == adWrite ? "other" : "rezModifiable");
    provider->Serialize(item, direction);
    EXPECT_EQ(item.GetName(), "rezObject");
    EXPECT_EQ(item.GetAttribute("Type").AsString(), "ImageProvider");
  }
}

TEST_F(RenderObjectsTest, TheBaseFillsAGreyRamp) {
  auto provider = std::dynamic_pointer_cast<ImageProvider>(New("ImageProvider"));
  SetParm(provider, "Width", Value(int32_t{3}));
  SetParm(provider, "Height", Value(int32_t{520}));
  const int32_t stride = 16;
  // Three pixels of four bytes take 12 of the 16 bytes in a row. The fill value 7 shows whether
  // the four padding bytes were touched.
  std::vector<uint8_t> pixels(520 * stride, 7);
  ASSERT_TRUE(provider->FillBuffer(pixels.data(), 4, stride));
  auto pixel = [&](int row, int column) {
    const uint8_t* at = &pixels[static_cast<size_t>(row * stride + column * 4)];
    return std::vector<int>{at[0], at[1], at[2], at[3]};
  };
  // The grey level is 127 plus the row divided by four, capped at 255. Row 4 gives 128, row 511
  // gives 127 + 127 = 254, row 512 gives 255, and row 519 would give 256 without the cap. Alpha
  // stays 255.
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{127, 127, 127, 255}));
  EXPECT_EQ(pixel(3, 2), (std::vector<int>{127, 127, 127, 255}));
  EXPECT_EQ(pixel(4, 1), (std::vector<int>{128, 128, 128, 255}));
  EXPECT_EQ(pixel(511, 0), (std::vector<int>{254, 254, 254, 255}));
  EXPECT_EQ(pixel(512, 0), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(pixel(519, 2), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(pixels[12], 7);  // past the row's last pixel

  std::vector<uint8_t> grey(520 * 3, 7);
  // With one byte per pixel and a stride of 3 the rows are packed, so index 12 is the start of row
  // 4, where the level steps to 128.
  ASSERT_TRUE(provider->FillBuffer(grey.data(), 1, 3));
  EXPECT_EQ((std::vector<int>{grey[0], grey[1], grey[2], grey[12], grey[13]}),
            (std::vector<int>{127, 127, 127, 128, 128}));

  // A height of zero is a success that writes nothing, not an error.
  SetParm(provider, "Height", Value(int32_t{0}));
  std::vector<uint8_t> untouched(4, 7);
  EXPECT_TRUE(provider->FillBuffer(untouched.data(), 4, 4));
  EXPECT_EQ(untouched, std::vector<uint8_t>(4, 7));
}

}  // namespace
}  // namespace REZEngine
