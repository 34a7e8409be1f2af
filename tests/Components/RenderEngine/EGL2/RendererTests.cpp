// The GL ES 2 renderer on the headless context: uploads and read-backs of every pixel format, the
// built-in quad, render targets, clears, resource lists and misuse.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Components/RenderEngine/BufferSettings.h"
#include "Components/RenderEngine/EGL2/EGL2Formats.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Components/RenderEngine/ShaderSettings.h"
#include "Components/RenderEngine/StateSettings.h"
#include "Platform/GL/PI_GL.h"
#include "Platform/Log/PI_Log.h"
#include "tests/Host/GL/GLRecorder.h"
#include "tests/Components/RenderEngine/EGL2/RendererFixture.h"

namespace OrsaRender {
namespace {

using Orsa::OrsaException;
using OrsaTest::GLCall;
using OrsaTest::GLRecorder;

// Checks the renderer from two sides: by the pixels it leaves behind, read back through the
// fixture, and by the GL calls it issues, caught by a GLRecorder. Work follows one pattern: create
// a resource, bind it or make it the target, draw or clear, unbind, then read. A texture is either
// bound for reading or set as the target, so each test unbinds before it reuses one. Tests that
// need other sizes or no context make their own renderer.
class RendererTest : public OrsaTest::RendererFixture {};

TEST_F(RendererTest, EveryColourFormatComesBackByteForByte) {
  struct Case {
    Orsa::PixelFormat format;
    int width;
    int height;
    int pitch;
  };
  // The pitch column is the expected row size. The packed formats take 2 bytes per pixel, so 10
  // pixels make 20 bytes; pfInvalid is handled here as 4 bytes per pixel, so 3 make 12.
  const std::vector<Case> cases = {
      {Orsa::pfBGRA32, 8, 5, 32}, {Orsa::pfRGBA32, 7, 3, 28}, {Orsa::pfYUVA32, 8, 4, 32},
      {Orsa::pfUYVY16, 10, 4, 20}, {Orsa::pfYUYV16, 640, 2, 1280}, {Orsa::pfInvalid, 3, 3, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const Orsa::ImageSettings image = Image(c.format, c.width, c.height);
    const std::vector<uint8_t> pixels = Pattern(static_cast<size_t>(c.pitch * c.height), c.format);
    auto source = MakeImage(image, pixels.data());
    // Checked first and fatally: with another pitch the pattern would not cover the image and the
    // comparison below would mean little.
    ASSERT_EQ(source->Lock().pitch, c.pitch);
    source->Unlock();
    // Made without pixels, so whatever is read back can only have come through the transfer.
    auto texture = MakeTexture(image);
    // The id belongs to the pixels and must travel with them to the texture.
    source->SetContentID(42);
    render->TransferResource(source, texture);
    EXPECT_EQ(texture->GetLifeState(), rsReady);
    EXPECT_EQ(texture->GetContentID(), 42);
    EXPECT_EQ(ReadBack(texture), pixels);
  }
}

TEST_F(RendererTest, RedStaysRedAndTheTopRowStaysOnTop) {
  // A BGRA image, top row first in memory as the host holds it; the engine keeps it bottom-up.
  const int width = 4, height = 2;
  std::vector<uint8_t> topDown;
  for (int x = 0; x < width; ++x) topDown.insert(topDown.end(), {0, 0, 255, 255});  // red top row
  for (int x = 0; x < width; ++x) topDown.insert(topDown.end(), {255, 0, 0, 255});  // blue bottom row
  // Swaps the two rows of 16 bytes, so that the bottom one comes first, as the engine expects.
  std::vector<uint8_t> bottomUp(topDown.begin() + width * 4, topDown.end());
  bottomUp.insert(bottomUp.end(), topDown.begin(), topDown.begin() + width * 4);
  auto texture = MakeTexture(Image(Orsa::pfBGRA32, width, height), bottomUp.data());
  const std::vector<uint8_t> back = ReadBack(texture);
  // The top row is the last in memory: (2 - 1) * 4 * 4 = byte 16.
  const uint8_t* topRow = back.data() + (height - 1) * width * 4;
  EXPECT_EQ(topRow[2], 255);  // red byte of a BGRA pixel
  EXPECT_EQ(topRow[0], 0);
  EXPECT_EQ(back[0], 255);  // the bottom row is blue
  EXPECT_EQ(back[2], 0);
}

TEST_F(RendererTest, AlphaMasksReachTheShaderUnchanged) {
  const int width = 6, height = 3;  // rows of 6 bytes: no row padding may creep in
  const std::vector<uint8_t> mask = Pattern(width * height, 11);
  auto texture = MakeTexture(Image(Orsa::pfA8, width, height));
  // The mask goes up by an update of tightly packed rows. With GL's default unpack alignment of 4,
  // each 6-byte row would be read as 8 bytes and the image would slant.
  render->UpdateResource(mask.data(), texture);
  // An alpha texture cannot be drawn into, so the mask is copied into an RGBA target by the shader
  // and read there.
  auto target = MakeTexture(Image(Orsa::pfRGBA32, width, height));
  // Writes the sampled alpha into all four channels, so any one of them can be compared. The
  // vector stands to the left of the matrix, which suits a matrix stored row by row.
  auto shader = render->CreateResourceGPU(ShaderSettings(
      ruStatic,
      "uniform mat4 ModelViewProjection; attribute vec4 Position; attribute vec2 TexCoord0; varying vec2 uv;\n"
      "void main() { uv = TexCoord0; gl_Position = Position * ModelViewProjection; }\n",
      "precision mediump float; uniform sampler2D tex; varying vec2 uv;\n"
      "void main() { gl_FragColor = vec4(texture2D(tex, uv).a); }\n"));
  BufferSettings coordinates;
  coordinates.bufferKind = bkTexCoord;
  coordinates.elementFormat = efFloat2;
  coordinates.elementCount = 4;
  // One pair for each corner, going round from the lower left. The order must match the quad's
  // positions, or the image would come out turned or mirrored.
  const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  coordinates.initialData = uv;
  auto texCoords = render->CreateResourceGPU(coordinates);
  // Everything the quad needs is bound before the draw: the target, the shader, the mask it
  // samples and the texture coordinates.
  render->SetRenderTarget(target, 0);
  render->SetResource(shader, 0);
  render->SetResource(texture, 0);
  render->SetResource(texCoords, 0);
  render->DrawFullScreenQuad();
  render->UnsetResource(texCoords, 0);
  render->UnsetResource(texture, 0);
  render->UnsetResource(shader, 0);
  // Released last, and before ReadBack, so the target is free again when its pixels are fetched.
  render->UnsetResource(target, 0);
  const std::vector<uint8_t> back = ReadBack(target);
  // The target has four bytes per pixel and the mask one, so mask byte i is compared with target
  // byte 4 * i.
  for (int i = 0; i < width * height; ++i) ASSERT_EQ(back[static_cast<size_t>(i) * 4], mask[i]) << "pixel " << i;
}

TEST_F(RendererTest, PresentDrawsTheTextureOverTheWholeView) {
  // As large as the view, so each texel covers exactly one pixel and the comparison can be exact.
  const std::vector<uint8_t> pixels = Pattern(64 * 32 * 4, 5);
  auto texture = MakeTexture(Image(Orsa::pfBGRA32, 64, 32), pixels.data());
  render->Present(texture);
  EXPECT_EQ(ReadView(), pixels);
  // Present must unbind what it bound, leaving the texture ready for another use.
  EXPECT_EQ(texture->GetLifeState(), rsReady);
}

TEST_F(RendererTest, PresentOfNothingIssuesNothing) {
  GLRecorder recorder;
  recorder.Start();
  // Null is accepted and must not lead to a single GL call, not even a clear.
  render->Present(nullptr);
  EXPECT_TRUE(recorder.Calls().empty());
}

TEST(RendererQuadTest, TheQuadTransformMapsTheCornersOntoTheViewport) {
  struct Case {
    int width, height;
    double aspect;
  };
  // The middle row has an aspect other than 1: it must not change where the corners end up.
  for (const Case& c : std::vector<Case>{{1920, 1080, 1.0}, {720, 480, 0.9}, {64, 64, 1.0}}) {
    SCOPED_TRACE(c.width);
    auto render = std::make_shared<RenderEGL2>();
    DisplaySettings settings;
    settings.width = c.width;
    settings.height = c.height;
    settings.aspect = c.aspect;
    ASSERT_TRUE(render->Initialize(render, settings));
    const Orsa::Matrix& m = render->GetQuadTransform();
    for (const std::array<float, 2> corner : {std::array<float, 2>{-0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
      float out[4];
      // Multiplies by hand a matrix stored row by row with the point (x, y, 0, 1). As z is 0, the
      // element at 4 * i + 2 drops out.
      for (int i = 0; i < 4; ++i) out[i] = corner[0] * m.m[4 * i] + corner[1] * m.m[4 * i + 1] + m.m[4 * i + 3];
      // The quad spans -0.5 to 0.5 and the viewport -1 to 1 after the division by w, hence the
      // factor 2: a corner at 0.5 must land on 1.
      EXPECT_NEAR(out[0] / out[3], corner[0] * 2, 1e-4);
      EXPECT_NEAR(out[1] / out[3], corner[1] * 2, 1e-4);
    }
  }
}

TEST_F(RendererTest, RenderTargetsOfTheDisplaySizeUseTheirOwnFramebuffer) {
  auto display = MakeTexture(Image(Orsa::pfBGRA32, 64, 32));
  auto small = MakeTexture(Image(Orsa::pfBGRA32, 16, 16));
  auto smaller = MakeTexture(Image(Orsa::pfBGRA32, 8, 8));
  auto smallToo = MakeTexture(Image(Orsa::pfBGRA32, 8, 8));
  auto packed = MakeTexture(Image(Orsa::pfUYVY16, 640, 4));
  GLRecorder recorder;
  recorder.Start();
  render->SetRenderTarget(display, 0);
  ASSERT_EQ(recorder.Only({"BindFramebuffer"}).size(), 1u);
  // Argument 0 is the binding point and argument 1 the framebuffer name.
  EXPECT_EQ(recorder.Only({"BindFramebuffer"})[0].args[1], render->GetFramebufferName(0));
  // The framebuffer for the display size was made earlier, so selecting it generates nothing.
  EXPECT_TRUE(recorder.Only({"GenFramebuffers"}).empty());
  render->UnsetResource(display, 0);

  // Starts the recording afresh for each target, so the number returned belongs to this one
  // selection.
  auto framebuffersMadeFor = [&](const std::shared_ptr<IResTextureGPU>& target) {
    recorder.Start();
    render->SetRenderTarget(target, 0);
    render->UnsetResource(target, 0);
    return recorder.Only({"GenFramebuffers"}).size();
  };
  // Other sizes share one framebuffer that fits the last size used. Going 16, 8, 16, 8 makes a new
  // one each time, a second 8 x 8 texture reuses it, and the display size has its own. Alternating
  // between two odd sizes therefore costs a framebuffer per switch.
  EXPECT_EQ(framebuffersMadeFor(small), 1u);
  EXPECT_EQ(framebuffersMadeFor(smaller), 1u);
  EXPECT_EQ(framebuffersMadeFor(small), 1u);
  EXPECT_EQ(framebuffersMadeFor(smaller), 1u);
  EXPECT_EQ(framebuffersMadeFor(smallToo), 0u);
  EXPECT_EQ(framebuffersMadeFor(display), 0u);

  recorder.Start();
  render->SetRenderTarget(packed, 0);
  const std::vector<GLCall> viewport = recorder.Only({"Viewport"});
  ASSERT_EQ(viewport.size(), 1u);
  // Two packed pixels share one four-byte texel, so an image 640 wide is drawn 320 texels wide.
  EXPECT_EQ(viewport[0].args, (std::vector<double>{0, 0, 320, 4}));
  render->UnsetResource(packed, 0);
}

TEST_F(RendererTest, ClearsGoToTheCurrentTargetOrWaitForTheNext) {
  auto first = MakeTexture(Image(Orsa::pfBGRA32, 16, 16));
  auto second = MakeTexture(Image(Orsa::pfBGRA32, 16, 16));
  GLRecorder recorder;
  recorder.Start();
  // No target is set and the clear is not deferred, so it is dropped and not kept for later.
  render->Clear(kClearColor);
  EXPECT_TRUE(recorder.Only({"Clear"}).empty());

  // Deferred without a target, the clear waits for the next one. It is used up by first, so second
  // must not be cleared again: one Clear in all, with the depth bit.
  render->Clear(kClearDepth | kClearDefer);
  render->SetRenderTarget(first, 0);
  render->UnsetResource(first, 0);
  render->SetRenderTarget(second, 0);
  render->UnsetResource(second, 0);
  const std::vector<GLCall> clears = recorder.Only({"Clear"});
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].args[0], GL_DEPTH_BUFFER_BIT);

  recorder.Start();
  // A target that forbids clears swallows both kinds. The deferred one asked for while it is set
  // must not move on to second either.
  first->SetClearAllowed(false);
  render->SetRenderTarget(first, 0);
  render->Clear(kClearColor | kClearDefer);
  render->Clear(kClearColor);
  render->UnsetResource(first, 0);
  render->SetRenderTarget(second, 0);
  render->UnsetResource(second, 0);
  EXPECT_TRUE(recorder.Only({"Clear"}).empty());
}

TEST_F(RendererTest, ClearedTargetsAreTransparent) {
  // Starts fully opaque, so the zeros read back must come from the clear, alpha included.
  const std::vector<uint8_t> opaque(16 * 16 * 4, 0xFF);
  auto target = MakeTexture(Image(Orsa::pfBGRA32, 16, 16), opaque.data());
  render->SetRenderTarget(target, 0);
  render->Clear(kClearColor);
  render->UnsetResource(target, 0);
  EXPECT_EQ(ReadBack(target), std::vector<uint8_t>(16 * 16 * 4, 0));
}

TEST_F(RendererTest, ReleasedResourcesLeaveAnEmptyEntryUntilCompacted) {
  const size_t before = render->GetResourceCount();
  auto texture = MakeTexture(Image(Orsa::pfBGRA32, 4, 4));
  ASSERT_EQ(render->GetResourceCount(), before + 1);
  // New resources go to the end of the list, so the count before creation is the index of the new
  // one.
  EXPECT_EQ(render->GetResourceGPU(static_cast<int32_t>(before)), texture);
  render->ReleaseResource(texture);
  EXPECT_EQ(texture->GetLifeState(), rsReleased);
  // The entry is emptied but kept, so releasing a resource does not shift the indices of the
  // others. The count drops only once RemoveExpiredResources has run.
  EXPECT_EQ(render->GetResourceCount(), before + 1);
  EXPECT_EQ(render->GetResourceGPU(static_cast<int32_t>(before)), nullptr);
  render->RemoveExpiredResources();
  EXPECT_EQ(render->GetResourceCount(), before);
  // An index outside the list gives null and does not throw.
  EXPECT_EQ(render->GetResourceGPU(-1), nullptr);
}

TEST_F(RendererTest, PackedAndMaskImagesHaveTheirTexelSizes) {
  auto packed = MakeImage(Image(Orsa::pfUYVY16, 1920, 1080));
  // 1920 pixels of 2 bytes are 3840 bytes per row.
  EXPECT_EQ(render->LockResource(packed).pitch, 3840);
  render->UnlockResource(packed);
  auto mask = MakeImage(Image(Orsa::pfA8, 640, 480));
  EXPECT_EQ(render->LockResource(mask).pitch, 640);
  render->UnlockResource(mask);
  // The same image counted in texels: 960 per row with 4 bytes each, 4,147,200 bytes in all.
  EXPECT_EQ(TextureByteSize(Image(Orsa::pfUYVY16, 1920, 1080)), 960u * 1080u * 4u);
  // Locking nothing gives an empty record, so callers should look at data before they use it.
  const LockedData nothing = render->LockResource(nullptr);
  EXPECT_EQ(nothing.pitch, 0);
  EXPECT_EQ(nothing.data, nullptr);
}

TEST_F(RendererTest, BindingCountsAndStatesOfTextures) {
  auto texture = MakeTexture(Image(Orsa::pfBGRA32, 8, 8));
  EXPECT_EQ(texture->GetLifeState(), rsCreated);
  render->SetResource(texture, 0);
  // Bound to a second unit, the texture has two bindings. Undoing one leaves it rsBound; it
  // becomes rsReady when the last is gone.
  render->SetResource(texture, 1);
  render->UnsetResource(texture, 1);
  EXPECT_EQ(texture->GetLifeState(), rsBound);
  render->UnsetResource(texture, 0);
  EXPECT_EQ(texture->GetLifeState(), rsReady);
  texture->Unbind(0);  // neither bound nor a target: nothing
  EXPECT_EQ(texture->GetLifeState(), rsReady);
}

TEST_F(RendererTest, VideoFramesBecomeTexturesOfTheirOwn) {
  // Stands in for a decoded frame: 4 x 2 pixels of 4 bytes, so rows of 16 bytes.
  struct Frame : GL::VideoFrame {
    std::vector<uint8_t> bytes = OrsaTest::RendererFixture::Pattern(4 * 2 * 4, 3);
    int DisplayWidth() const override { return 4; }
    int DisplayHeight() const override { return 2; }
    int BytesPerRow() const override { return 16; }
    const uint8_t* Bytes() const override { return bytes.data(); }
  } frame;
  Orsa::ImageSettings image = Image(Orsa::pfBGRA32, 4, 2);
  // Such a texture gets its GL name from the first frame it is given, not when it is created.
  image.videoTexture = true;
  auto texture = MakeTexture(image);
  EXPECT_EQ(texture->GetTextureName(), 0u);
  texture->SetPixelBuffer(&frame);
  EXPECT_NE(texture->GetTextureName(), 0u);
  EXPECT_EQ(ReadBack(texture), frame.bytes);

  auto unused = MakeTexture(image);
  GLRecorder recorder;
  recorder.Start();
  // It was given no frame and so has no GL texture to delete; the release must leave GL alone.
  render->ReleaseResource(unused);
  EXPECT_TRUE(recorder.Only({"DeleteTextures"}).empty());
}

// Runs the call and demands an OrsaException with this very code. Returning normally counts as a
// failure, and an exception of another type is passed on to the test framework.
void ExpectCode(int code, const std::function<void()>& misuse) {
  try {
    misuse();
    ADD_FAILURE() << "no exception, expected code " << code;
  } catch (const OrsaException& e) {
    EXPECT_EQ(e.code, code);
  }
}

TEST_F(RendererTest, MisuseThrowsItsCode) {
  auto texture = MakeTexture(Image(Orsa::pfBGRA32, 8, 8));
  auto image = MakeImage(Image(Orsa::pfBGRA32, 8, 8));
  auto mask = MakeImage(Image(Orsa::pfA8, 8, 8));
  BufferSettings bufferSettings;
  bufferSettings.elementFormat = efFloat3;
  // Three elements of three floats are 36 bytes, the limit the buffer rows of the table are
  // measured against.
  bufferSettings.elementCount = 3;
  auto buffer = std::dynamic_pointer_cast<IResBufferGPU>(render->CreateResourceGPU(bufferSettings));
  auto shader = render->CreateResourceGPU(ShaderSettings(ruStatic, "void main() {}", "void main() {}"));
  auto state = render->CreateState(BlendSettings());
  const std::vector<float> floats(8 * 8, 1.0f);  // the bytes of the whole 8x8 image: updates read that much
  struct Case {
    const char* label;
    int code;
    std::function<void()> misuse;
  };
  // The update rows miss by little. The image holds 8 * 8 * 4 = 256 bytes: 8 bytes at 252 end at
  // 260, and 257 is one too many. The buffer holds 36: 37 is one too many, and 4 bytes at 33 end
  // at 37. The codes tell bad arguments from operations a kind of resource does not offer and from
  // a wrong moment.
  const std::vector<Case> cases = {
      {"raster record as a GPU resource", Orsa::ecInvalidArgument, [&] { render->CreateResourceGPU(RasterSettings()); }},
      {"texture record as a state", Orsa::ecInvalidArgument, [&] { render->CreateState(TextureSettings()); }},
      {"CPU copy of a buffer", Orsa::ecInvalidArgument, [&] { render->CreateResourceCPU(buffer); }},
      {"lock of a shader", Orsa::ecInvalidArgument, [&] { render->LockResource(shader); }},
      {"read-back into a buffer", Orsa::ecInvalidArgument, [&] { texture->TransferTo(buffer); }},
      {"read-back into a mask", Orsa::ecInvalidArgument, [&] { render->TransferResource(texture, mask); }},
      {"image update past its end", Orsa::ecInvalidArgument, [&] { image->Update(floats.data(), 8, 8 * 8 * 4 - 4); }},
      {"image update too long", Orsa::ecInvalidArgument, [&] { image->Update(floats.data(), 8 * 8 * 4 + 1, 0); }},
      {"buffer update too long", Orsa::ecInvalidArgument, [&] { buffer->Update(floats.data(), 37, 0); }},
      {"buffer update past its end", Orsa::ecInvalidArgument, [&] { buffer->Update(floats.data(), 4, 33); }},
      {"CPU image as render target", Orsa::ecNotSupported, [&] { render->SetRenderTarget(image, 0); }},
      {"buffer as render target", Orsa::ecNotSupported, [&] { render->SetRenderTarget(buffer, 0); }},
      {"transfer from a shader", Orsa::ecNotSupported, [&] { shader->TransferTo(image); }},
      {"transfer from a state", Orsa::ecNotSupported, [&] { state->TransferTo(image); }},
      {"buffer as attachment", Orsa::ecNotSupported, [&] { buffer->SetAsRenderTarget(0); }},
      {"unbind of an unbound buffer", Orsa::ecWrongState, [&] { buffer->Unbind(0); }},
      {"unbind of an unbound shader", Orsa::ecWrongState, [&] { shader->Unbind(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectCode(c.code, c.misuse);
  }
  // The same calls within the limits must pass, so the checks are not off by one.
  buffer->Update(floats.data(), 36, 0);  // exactly the buffer
  // A size of 0 means the whole resource, so the source has to hold that many bytes.
  image->Update(floats.data(), 0, 0);    // the whole image
}

TEST_F(RendererTest, LifeStatesRefuseWhatTheyDoNotAllow) {
  auto texture = MakeTexture(Image(Orsa::pfBGRA32, 8, 8));
  render->SetRenderTarget(texture, 0);
  // A texture cannot be sampled while it is drawn into. The refusal works in both directions, and
  // unbinding lifts it.
  ExpectCode(Orsa::ecWrongState, [&] { render->SetResource(texture, 0); });
  render->UnsetResource(texture, 0);
  render->SetResource(texture, 0);
  ExpectCode(Orsa::ecWrongState, [&] { render->SetRenderTarget(texture, 0); });
  render->UnsetResource(texture, 0);

  BufferSettings settings;
  settings.elementCount = 3;
  auto buffer = std::dynamic_pointer_cast<IResBufferGPU>(render->CreateResourceGPU(settings));
  const float data[9] = {};
  render->SetResource(buffer, 0);
  // A bound buffer refuses an update with a state error; the identical call succeeds once it is
  // unbound.
  ExpectCode(Orsa::ecWrongState, [&] { buffer->Update(data, 0, 0); });
  render->UnsetResource(buffer, 0);
  buffer->Update(data, 0, 0);
}

TEST_F(RendererTest, AnIncompleteTargetThrowsItsStatus) {
  auto mask = MakeTexture(Image(Orsa::pfA8, 8, 8));  // alpha textures cannot be drawn into
  try {
    render->SetRenderTarget(mask, 0);
    ADD_FAILURE() << "no exception";
  } catch (const OrsaException& e) {
    EXPECT_EQ(e.code, Orsa::ecIncompleteFramebuffer);
    // The detail carries the framebuffer status reported by GL, so it must be set and must not be
    // the value for a complete one.
    EXPECT_NE(e.detail, 0);
    EXPECT_NE(e.detail, static_cast<int32_t>(GL_FRAMEBUFFER_COMPLETE));
  }
}

TEST_F(RendererTest, UniformsAreStoredAndSentByType) {
  auto shader = std::dynamic_pointer_cast<IResShaderGPU>(render->CreateResourceGPU(ShaderSettings(
      ruStatic, "attribute vec4 Position; void main() { gl_Position = Position; }\n",
      "precision mediump float; uniform float level; uniform vec4 tint;\n"
      "void main() { gl_FragColor = tint * level; }\n")));
  GLRecorder recorder;
  recorder.Start();
  // A text stored for a float uniform does not fail; it is sent as 0 when the shader is bound.
  shader->SetPixelParameter("level", Orsa::Value("not a number"));
  // The shader has no uniform of this name. The value is accepted without an error and nothing is
  // sent for it, which is why two calls are expected and not three.
  shader->SetPixelParameter("unused", Orsa::Value(1.0));
  shader->SetPixelParameter("tint", Orsa::Value(0.5f, 0.25f, 1.0f, 1.0f));
  // GL sets uniforms on the program in use, so values are kept with the shader until it is bound.
  EXPECT_TRUE(recorder.Only({"Uniform1f", "Uniform4f"}).empty());
  render->SetResource(shader, 0);
  const std::vector<GLCall> sent = recorder.Only({"Uniform1f", "Uniform4f"});
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "Uniform1f");
  // Argument 0 is the uniform's location, so values start at 1, and argument 2 of the second call
  // is the second component of tint.
  EXPECT_EQ(sent[0].args[1], 0.0);
  EXPECT_EQ(sent[1].name, "Uniform4f");
  EXPECT_EQ(sent[1].args[2], 0.25);
  // A data block too short for the uniform is refused, not read past its end.
  const uint8_t bytes[8] = {};
  // A vec4 needs 16 bytes and the block has 8. The shader is still bound here, and the error is
  // raised by the setter itself.
  ExpectCode(Orsa::ecInvalidArgument, [&] { shader->SetPixelParameter("tint", Orsa::Value(bytes, 8)); });
  render->UnsetResource(shader, 0);
}

TEST(RendererContextTest, NoContextMeansInitialisationFails) {
  std::vector<std::string> lines;
  // The sink writes into a local vector, so it has to be removed before the test returns.
  PI_SystemLog_SetSink([&](std::string_view line) { lines.emplace_back(line); });
  // A display that offers no context makes the creation fail, whatever the machine can do.
  GL::Display::SetDefault(GL::Display::None());
  auto render = std::make_shared<RenderEGL2>();
  DisplaySettings settings;
  settings.width = 32;
  settings.height = 32;
  // Not fatal on purpose: a failure here must still reach the two resets below, since the display
  // and the sink are shared by the whole process.
  EXPECT_FALSE(render->Initialize(render, settings));
  // Both are restored before the first ASSERT, which would leave the function early and pass the
  // changed state on to later tests.
  GL::Display::SetDefault(nullptr);
  PI_SystemLog_SetSink(nullptr);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("Failed to create ES context"), std::string::npos);
}

}  // namespace
}  // namespace OrsaRender
