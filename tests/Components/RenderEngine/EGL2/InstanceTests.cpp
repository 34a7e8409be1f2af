// Instance set-up: settings completed and written back, failures, re-initialisation, shutdown, the
// default buffers and states, budgets, content ids and the settings' text forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Components/RenderEngine/BufferSettings.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Components/RenderEngine/OrsaSample.h"
#include "Components/RenderEngine/OrsaScene.h"
#include "Components/RenderEngine/StateSettings.h"
#include "Components/RenderEngine/TessellatedPlane.h"
#include "tests/Components/RenderEngine/EGL2/InstanceFixture.h"

namespace Orsa {
namespace {

using OrsaTest::ImageFormat;

// Drives an instance through its public calls and checks what it hands back: completed settings,
// named buffers and states, budgets, ids and timers. Tests that look at the time before Initialize
// take a raw instance from NewInstance; the others start from MakeInstance, which has already
// initialised one at 64 x 32. An instance has to be shut down before its last reference goes, or
// its destructor logs a line and does the work itself. The live count is shared by the process, so
// an instance that outlives its own test would upset the test that expects zero. The plane and
// image settings tests need no instance.
std::shared_ptr<OrsaInstance> NewInstance() {
  return std::static_pointer_cast<OrsaInstance>(GetEngine()->CreateInstance());
}

TEST(InstanceSettingsTest, ConstructorsSetTheHostDefaults) {
  InstanceSettings standard;
  EXPECT_EQ(standard.view, nullptr);
  EXPECT_EQ(standard.outputType, otRead);
  EXPECT_EQ(standard.displayType, dtBoth);
  // The three images start out equal. A bytesPerRow of 0 means the size has not been worked out
  // yet; Initialize or ComputeImageSizes fills it in.
  for (const ImageSettings* image : {&standard.render, &standard.input, &standard.output}) {
    EXPECT_EQ(*image, ImageFormat(pfBGRA32, 720, 480));
    EXPECT_EQ(image->pixelAspect, 1.0);
    EXPECT_EQ(image->bytesPerRow, 0);
  }
  EXPECT_EQ(standard.sampleCount, 0);
  EXPECT_TRUE(standard.depthStencil);
  EXPECT_STREQ(standard.renderName, "");
  EXPECT_EQ(standard.resourceMode, rmMinimum);
  EXPECT_EQ(standard.threadingMode, tmStability);
  EXPECT_EQ(standard.flushMode, fmFlushNothing);

  // The name is cut at 64 characters, so of these 80 the first 64 must survive. Reading the field
  // as a C string below also relies on a terminator after the last kept character.
  const std::string longName(80, 'r');
  InstanceSettings sized(nullptr, 1280, 720, pfRGBA32, 1.5, 4, false, longName);
  EXPECT_EQ(sized.outputType, otRead);
  EXPECT_EQ(sized.output.width, 1280);
  EXPECT_EQ(sized.input.pixelFormat, pfRGBA32);
  EXPECT_EQ(sized.render.pixelAspect, 1.5);
  EXPECT_EQ(sized.sampleCount, 4);
  EXPECT_FALSE(sized.depthStencil);
  EXPECT_EQ(std::string(sized.renderName), longName.substr(0, 64));
}

TEST(InstanceTest, InitialisingCompletesTheSettingsAndWritesThemBack) {
  auto instance = NewInstance();
  EXPECT_EQ(instance->GetState(), 0);
  // Asks for RGBA, and below for straight alpha, although the renderer draws in premultiplied
  // BGRA. Initialize has to overrule both and say so in the caller's record.
  InstanceSettings settings(nullptr, 64, 32, pfRGBA32, 1.0, 0, true, "");
  settings.render.preMultiplied = false;
  // Only the widths are cleared; the heights stay 32. A width of 0 is completed to 64, whereas a
  // height of 0 beside a valid width is an error in the next test.
  settings.input.width = 0;
  settings.output.width = 0;
  ASSERT_TRUE(instance->Initialize(settings));
  EXPECT_EQ(instance->GetState(), 1);
  EXPECT_STREQ(settings.renderName, "RenderEGL2");
  EXPECT_EQ(settings.render.pixelFormat, pfBGRA32);
  EXPECT_TRUE(settings.render.preMultiplied);
  EXPECT_EQ(settings.render.rowOrder, roBottomUp);
  // 64 pixels of 4 bytes make rows of 256 bytes without padding.
  EXPECT_EQ(settings.render.bytesPerRow, 64 * 4);
  for (const ImageSettings* image : {&settings.input, &settings.output}) {
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 32);
    EXPECT_EQ(image->bytesPerPixel, 4);
  }
  // The instance keeps its own copy of the settings. It must agree with the record written back to
  // the caller, since later readers see just this one.
  InstanceSettings held;
  ASSERT_TRUE(instance->GetSettings(held));
  EXPECT_STREQ(held.renderName, "RenderEGL2");
  EXPECT_EQ(held.output, settings.output);
  EXPECT_EQ(instance->GetDisplaySettings().pixelFormat, pfBGRA32);
  EXPECT_EQ(instance->GetDisplaySettings().width, 64);
  EXPECT_NE(instance->GetRender(), nullptr);

  EXPECT_TRUE(instance->Shutdown());
  EXPECT_EQ(instance->GetState(), 0);
  // After Shutdown the renderer is gone and names no longer resolve, so stale buffers or states
  // cannot be looked up again.
  EXPECT_EQ(instance->GetRender(), nullptr);
  EXPECT_EQ(instance->GetNamedResource("nrFullScreenVB"), nullptr);
  EXPECT_EQ(instance->GetNamedState("nsBlendDefault"), nullptr);
  // A second Shutdown has nothing to do and still reports success, so callers need not track
  // whether they have already called it.
  EXPECT_TRUE(instance->Shutdown());
}

// Each row spoils one thing in otherwise valid settings. Failure comes in two forms: an unknown
// renderer name makes Initialize return false, while an impossible size or format throws
// ecInvalidArgument. Callers have to handle both.
TEST(InstanceTest, BadSettingsFailAndLeaveTheInstanceUninitialised) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(InstanceSettings&);
    bool throws;
  };
  // Renderer names are matched by case: "renderegl2" is unknown although "RenderEGL2" exists.
  const Case cases[] = {
      {"unknown renderer", [](InstanceSettings& s) { s.SetRenderName("renderegl2"); }, false},
      {"render size 0 x 0", [](InstanceSettings& s) { s.render.width = s.render.height = 0; }, true},
      {"render height 0", [](InstanceSettings& s) { s.render.height = 0; }, true},
      {"input height 0", [](InstanceSettings& s) { s.input.height = 0; }, true},
      {"output height 0", [](InstanceSettings& s) { s.output.height = 0; }, true},
      {"input format invalid", [](InstanceSettings& s) { s.input.pixelFormat = pfInvalid; }, true},
      {"output format out of range", [](InstanceSettings& s) { s.output.pixelFormat = static_cast<PixelFormat>(9); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new instance for each row keeps one failure from influencing the next.
    auto instance = NewInstance();
    InstanceSettings settings(nullptr, 64, 32, pfBGRA32, 1.0, 0, true, "");
    c.change(settings);
    // Copied after the change, so the name compared at the end is the one the row asked for and
    // not the constructor's.
    const InstanceSettings asked = settings;
    if (c.throws) {
      try {
        instance->Initialize(settings);
        ADD_FAILURE() << "no exception";
      } catch (const OrsaException& e) {
        EXPECT_EQ(e.code, ecInvalidArgument);
      }
    } else {
      EXPECT_FALSE(instance->Initialize(settings));
    }
    EXPECT_EQ(instance->GetState(), 0);
    EXPECT_EQ(instance->GetRender(), nullptr);
    EXPECT_STREQ(settings.renderName, asked.renderName);  // nothing written back
  }
}

TEST(InstanceTest, InitialisingAgainShutsDownAndStartsAfresh) {
  auto instance = OrsaTest::MakeInstance();
  // Holding the old renderer and buffer keeps their addresses occupied. Without these references a
  // new object could land on the same address and the inequality checks below would prove nothing.
  auto firstRender = instance->GetRender();
  auto firstQuad = instance->GetNamedResource("nrFullScreenVB");
  // A square size tells the two set-ups apart: the first had an aspect of 64 / 32 = 2, this one
  // has 48 / 48 = 1.
  InstanceSettings settings(nullptr, 48, 48, pfBGRA32, 1.0, 0, true, "RenderEGL2");
  ASSERT_TRUE(instance->Initialize(settings));
  EXPECT_EQ(instance->GetState(), 1);
  EXPECT_NE(instance->GetRender(), firstRender);
  // The reference held here keeps the object alive but not its GL side: the implied shutdown
  // releases resources whoever still points to them.
  EXPECT_EQ(firstQuad->GetLifeState(), OrsaRender::rsReleased);
  EXPECT_NE(instance->GetNamedResource("nrFullScreenVB"), firstQuad);
  EXPECT_EQ(instance->GetRenderAspect(), 1.0);
  instance->Shutdown();
}

TEST(InstanceTest, DestroyingAnInitialisedInstanceShutsItDown) {
  auto instance = OrsaTest::MakeInstance();
  // Outlives the instance, so its life state can still be read after the destructor has run.
  auto quad = instance->GetNamedResource("nrFullScreenVB");
  ::testing::internal::CaptureStderr();
  // Drops the last reference and so runs the destructor; the capture spans just this step, which
  // ties the logged line to it.
  instance.reset();
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Instance destroyed without a Shutdown call\n"),
            std::string::npos);
  EXPECT_EQ(quad->GetLifeState(), OrsaRender::rsReleased);
  EXPECT_EQ(OrsaInstance::GetLiveCount(), 0);
}

// Initialize makes these buffers itself and files them under fixed names. Drawing code finds them
// by the exact string, so kind, format and count under a name are a contract.
TEST(InstanceTest, DefaultBuffersAreMadeUnderTheirNames) {
  auto instance = OrsaTest::MakeInstance();
  using namespace OrsaRender;
  struct Row {
    const char* name;
    BufferKind kind;
    ElementFormat format;
    uint32_t count;
  };
  // A plain quad has 4 corners and 6 indices for two triangles. The tessellated plane has 200 x
  // 200 = 40000 vertices and 199 x 199 cells of 6 indices, 237606 in all. Its highest index is
  // 39999, which still fits 16 bits.
  const Row rows[] = {
      {"nrFullScreenVB", bkPosition, efFloat3, 4},
      {"nrFullScreenNB", bkNormal, efFloat3, 4},
      {"nrFullScreenTB", bkTexCoord, efFloat2, 4},
      {"nrFullScreenInvertYTB", bkTexCoord, efFloat2, 4},
      {"nrFullScreenIB", bkIndex, efUShort1, 6},
      {"nrFullScreenTessPlaneVB", bkPosition, efFloat3, 40000},
      {"nrFullScreenTessPlaneNB", bkNormal, efFloat3, 40000},
      {"nrFullScreenTessPlaneTB", bkTexCoord, efFloat2, 40000},
      {"nrFullScreenTessPlaneIB", bkIndex, efUShort1, 237606},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto resource = instance->GetNamedResource(row.name);
    ASSERT_NE(resource, nullptr);
    BufferSettings settings;
    resource->GetSettings(settings);
    EXPECT_EQ(settings.type, rtBufferGPU);
    EXPECT_EQ(settings.usage, ruStatic);
    EXPECT_EQ(settings.bufferKind, row.kind);
    EXPECT_EQ(settings.elementFormat, row.format);
    EXPECT_EQ(settings.elementCount, row.count);
  }
  // An unknown name gives null instead of an exception, so callers must check.
  EXPECT_EQ(instance->GetNamedResource("nrNoSuchBuffer"), nullptr);
  instance->Shutdown();
}

TEST(InstanceTest, DefaultStatesCarryTheirValues) {
  auto instance = OrsaTest::MakeInstance();
  using namespace OrsaRender;
  // The record's type picks the kind of state to read. It is passed by value, filled by the state
  // and returned. When the name is missing the failure is noted and the untouched record comes
  // back, so the remaining checks still run.
  auto read = [&](const char* name, auto record) {
    auto state = instance->GetNamedState(name);
    EXPECT_NE(state, nullptr) << name;
    if (state) state->GetSettings(record);
    return record;
  };
  // The values are spelled out as numbers, so a change in the numbering behind a record shows up
  // here as well as a change of the state itself.
  auto textureDefault = read("nsTextureDefault", TextureStateSettings());
  EXPECT_EQ(textureDefault.minFilter, 0);
  EXPECT_EQ(textureDefault.maxAnisotropy, 1);
  auto textureLinear = read("nsTextureLinear", TextureStateSettings());
  EXPECT_EQ(textureLinear.minFilter, 1);
  EXPECT_EQ(textureLinear.magFilter, 1);
  EXPECT_EQ(textureLinear.wrapS, 2);
  EXPECT_EQ(textureLinear.maxAnisotropy, 8);
  EXPECT_FALSE(read("nsBlendDefault", BlendSettings()).enabled);
  auto mixup = read("nsBlendGeometryMixup", BlendSettings());
  EXPECT_TRUE(mixup.enabled);
  EXPECT_EQ(mixup.sourceColor, 1);
  EXPECT_EQ(mixup.destinationAlpha, 7);
  auto straight = read("nsBlendStraightAlpha", BlendSettings());
  EXPECT_TRUE(straight.enabled);
  EXPECT_EQ(straight.sourceColor, 6);
  EXPECT_EQ(straight.sourceAlpha, 6);
  EXPECT_EQ(straight.destinationColor, 7);
  EXPECT_FALSE(read("nsDepthDefault", DepthSettings()).testEnabled);
  auto depthMixup = read("nsDepthGeometryMixup", DepthSettings());
  EXPECT_TRUE(depthMixup.testEnabled);
  EXPECT_TRUE(depthMixup.writeEnabled);
  EXPECT_EQ(depthMixup.function, 3);
  auto raster = read("nsRasterDefault", RasterSettings());
  EXPECT_EQ(raster.cullMode, 0);
  EXPECT_EQ(raster.frontFace, 1);
  auto stencil = read("nsStencilDefault", StencilSettings());
  EXPECT_FALSE(stencil.enabled);
  EXPECT_EQ(stencil.function, 4);
  EXPECT_EQ(stencil.passOperation, 2);
  EXPECT_EQ(stencil.reference, 0x7FFF);
  EXPECT_EQ(stencil.readMask, 0xFFFFu);
  instance->Shutdown();
}

TEST(TessellatedPlaneTest, TheGridCoversTheUnitSquareCellByCell) {
  constexpr int32_t n = 200;
  std::vector<float> positions(3 * n * n), normals(3 * n * n), coordinates(2 * n * n);
  // One element more than the plane needs, and all of them set to 0xBEEF, so a write past the last
  // index can be seen.
  std::vector<uint16_t> indices(6 * (n - 1) * (n - 1) + 1, 0xBEEF);
  BuildTessellatedPlane(n, positions.data(), normals.data(), coordinates.data(), indices.data(), 0);
  // 200 points along an edge enclose 199 steps, so the spacing is 1/199 and not 1/200.
  const float d = 1.0f / 199.0f;
  struct Vertex {
    int32_t row, column;
  };
  // Four corners and one inner point. Row 3 and column 7 differ, so swapped axes would show: the
  // vertex is number 607, with x = -0.5 + 7/199 and y = -0.5 + 3/199.
  for (Vertex v : {Vertex{0, 0}, Vertex{0, 199}, Vertex{199, 0}, Vertex{199, 199}, Vertex{3, 7}}) {
    const int32_t i = n * v.row + v.column;
    EXPECT_FLOAT_EQ(positions[3 * i], -0.5f + v.column * d);
    EXPECT_FLOAT_EQ(positions[3 * i + 1], -0.5f + v.row * d);
    EXPECT_EQ(positions[3 * i + 2], 0.0f);
    EXPECT_EQ(normals[3 * i + 2], 1.0f);
    EXPECT_FLOAT_EQ(coordinates[2 * i], v.column * d);
    EXPECT_FLOAT_EQ(coordinates[2 * i + 1], v.row * d);
  }
  // The far edge is reached through rounded arithmetic, so it is compared with a tolerance.
  EXPECT_NEAR(positions[3 * (n * n - 1)], 0.5f, 1e-6);
  const std::vector<uint16_t> firstCell(indices.begin(), indices.begin() + 6);
  // Each cell is two triangles that share the diagonal between its vertices 1 and 200; both run in
  // the same direction, which keeps their facing equal.
  EXPECT_EQ(firstCell, (std::vector<uint16_t>{0, 1, 200, 1, 201, 200}));
  const size_t last = 6 * (n - 1) * (n - 1);
  const std::vector<uint16_t> lastCell(indices.begin() + last - 6, indices.begin() + last);
  // The last cell starts at row 198, column 198: 200 * 198 + 198 = 39798. Its right neighbour is
  // one more, the row above it 200 more.
  EXPECT_EQ(lastCell, (std::vector<uint16_t>{39798, 39799, 39998, 39799, 39999, 39998}));
  EXPECT_EQ(indices[last], 0xBEEF);  // nothing written past the indices
}

TEST(InstanceTest, BudgetsFollowTheResourceMode) {
  struct Case {
    ResourceMode mode;
    uint64_t budget;
  };
  // Only rmMaximum doubles the budget. A value outside the enumeration, such as 7, falls back to
  // 64,000,000 like the other modes.
  for (const Case& c : {Case{rmNorma, 64000000}, Case{rmMinimum, 64000000}, Case{rmMaximum, 128000000},
                        Case{static_cast<ResourceMode>(7), 64000000}}) {
    SCOPED_TRACE(c.mode);
    auto instance = OrsaTest::MakeInstance(c.mode);
    EXPECT_EQ(instance->GetCPUBudget(), c.budget);
    EXPECT_EQ(instance->GetGPUBudget(), c.budget);
    // The default buffers already exist at this point, yet both totals are zero: they do not count
    // against the budgets.
    EXPECT_EQ(instance->GetCPUBytes(), 0u);
    EXPECT_EQ(instance->GetGPUBytes(), 0u);
    instance->Shutdown();
  }
}

TEST(InstanceTest, ContentIdsCountUpAcrossInstances) {
  auto first = OrsaTest::MakeInstance();
  auto second = OrsaTest::MakeInstance();
  // One counter for the process: earlier cases may have taken ids already, never id 0.
  const auto start = first->GetNewContentID();
  EXPECT_GE(start, 1u);
  // The two instances take turns on the counter. If start is 1 they get 2 and then 3, so no two of
  // these calls share an id.
  EXPECT_EQ(second->GetNewContentID(), start + 1);
  EXPECT_EQ(first->GetNewContentID(), start + 2);
  first->Shutdown();
  second->Shutdown();
}

TEST(InstanceTest, SmallServicesOfTheInstance) {
  auto instance = NewInstance();
  int marker = 0;
  // The pointer comes first and the slot second. Slots that were not set read as null.
  instance->SetUserData(&marker, 2);
  EXPECT_EQ(instance->GetUserData(0), nullptr);
  EXPECT_EQ(instance->GetUserData(2), &marker);
  EXPECT_EQ(instance->GetUserData(3), nullptr);
  EXPECT_TRUE(instance->SetName("preview"));
  EXPECT_EQ(instance->GetName(), "preview");
  // Not initialised: nothing to resize or release.
  EXPECT_FALSE(instance->WindowResize());
  EXPECT_FALSE(instance->ReleaseExtraMemory(true));
  // Timers are addressed by number, so the position of this name matters to whoever reads them.
  // They exist before Initialize.
  EXPECT_EQ(instance->GetTimers()->GetTimerName(6), "GetResource");

  InstanceSettings settings(nullptr, 64, 32, pfBGRA32, 1.5, 0, true, "");
  ASSERT_TRUE(instance->Initialize(settings));
  // The aspect of the picture and not of the pixel grid: 64 / 32 * 1.5 = 3.
  EXPECT_DOUBLE_EQ(instance->GetRenderAspect(), 3.0);
  // The answer to a resize depends on the state: false before Initialize, an exception on an
  // initialised instance that has no view.
  try {
    instance->WindowResize();
    ADD_FAILURE() << "an offscreen instance resized";
  } catch (const OrsaException& e) {
    EXPECT_EQ(e.code, ecNotSupported);
  }
  auto scene = instance->CreateScene();
  // The casts below are unchecked, so this test of the real type has to stop the case first if it
  // fails.
  ASSERT_NE(dynamic_cast<OrsaScene*>(scene.get()), nullptr);
  // Compared by address: the instance must hand out the scene's own timers and not a copy that
  // would stop counting.
  EXPECT_EQ(instance->GetSceneTimers(scene), &static_cast<OrsaScene&>(*scene).GetTimers());
  EXPECT_EQ(instance->GetSceneDetailTimers(scene), &static_cast<OrsaScene&>(*scene).GetDetailTimers());
  auto sample = instance->CreateSample(scene);
  EXPECT_EQ(static_cast<OrsaSample&>(*sample).GetScene(), scene);
  instance->Shutdown();
}

TEST(ImageSettingsTest, SizesComeFromThePixelFormat) {
  struct Case {
    PixelFormat format;
    int bytesPerPixel;
  };
  for (const Case& c :
       {Case{pfBGRA32, 4}, Case{pfRGBA32, 4}, Case{pfYUVA32, 4}, Case{pfA8, 1}, Case{pfUYVY16, 2}, Case{pfYUYV16, 2}}) {
    ImageSettings image = ImageFormat(c.format, 1280, 720);
    // Needs the width and format set beforehand. For pfUYVY16 the row is 1280 * 2 = 2560 bytes,
    // for pfA8 it is 1280.
    ComputeImageSizes(image);
    EXPECT_EQ(image.bytesPerPixel, c.bytesPerPixel) << c.format;
    EXPECT_EQ(image.bytesPerRow, 1280 * c.bytesPerPixel) << c.format;
  }
  // pfInvalid and values below or above the enumeration have no pixel size, so they throw instead
  // of yielding a row of 0 bytes.
  for (PixelFormat bad : {pfInvalid, static_cast<PixelFormat>(-1), static_cast<PixelFormat>(42)}) {
    ImageSettings image = ImageFormat(bad, 16, 16);
    EXPECT_THROW(ComputeImageSizes(image), OrsaException) << bad;
  }
}

TEST(ImageSettingsTest, TheTextFormNamesEveryField) {
  ImageSettings image = ImageFormat(pfBGRA32, 1280, 720);
  image.rowOrder = roBottomUp;
  image.fieldOrder = foUpperFirst;
  EXPECT_EQ(ImageSettingsToString(image), "1280x720 pfBGRA32 1 roBottomUp preMultAlpha fmProgressive foUpperFirst");
  image.fieldOrder = foLowerFirst;
  EXPECT_EQ(ImageSettingsToString(image), "1280x720 pfBGRA32 1 roBottomUp preMultAlpha fmProgressive foLowerFirst");
  image = ImageFormat(pfUYVY16, 720, 576);
  // Printed rounded: 1.0666 becomes 1.1 and 1.0 becomes 1, so the text is for reading and does not
  // carry the exact aspect.
  image.pixelAspect = 1.0666;
  image.rowOrder = roTopDown;
  image.preMultiplied = false;
  image.fieldMode = fmTwoFields;
  EXPECT_EQ(ImageSettingsToString(image), "720x576 pfUYVY16 1.1 roTopDown straightAlpha fmTwoFields foProgressive");
  image.pixelFormat = static_cast<PixelFormat>(12);
  image.fieldMode = static_cast<FieldMode>(9);
  image.fieldOrder = static_cast<FieldOrder>(-1);
  // Values without a name print as nothing but keep their separators, hence the double space after
  // the size and the two at the end.
  EXPECT_EQ(ImageSettingsToString(image), "720x576  1.1 roTopDown straightAlpha  ");
}

}  // namespace
}  // namespace Orsa
