// The drawing glue: contexts with their view framebuffer, presentation and video-frame textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/GL/ContextScope.h"
#include "Host/GL/GLFunctions.h"
#include "Host/GL/Window.h"
#include "Platform/GL/PI_GL.h"
#include "Platform/Log/PI_Log.h"
#include "tests/Host/GL/GLRecorder.h"

namespace {

// Drives the drawing glue through whole context lifetimes: creation with a view framebuffer,
// drawing, presenting, resizing, and wrapping video frames as textures. The size and the two
// object names go into context creation by reference and come back changed or untouched depending
// on the view, and the same names are then handed to present, resize and destroy. The fixture
// collects system log lines in `logged`, so a test can assert that a path stayed silent or
// reported a failure. Tests that get a context destroy it themselves.
class GlueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PI_SystemLog_SetSink([this](std::string_view line) { logged.emplace_back(line); });
  }
  // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override { PI_SystemLog_SetSink(nullptr); }
  std::vector<std::string> logged;
};

TEST_F(GlueTest, WithoutAViewTheViewIsARenderbufferOfTheAskedSize) {
  int32_t width = 1280, height = 720;
  uint32_t framebuffer = 0, renderbuffer = 0;
  PI_GLContext context = PI_GL_CreateContext(nullptr, width, height, framebuffer, renderbuffer);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);
  EXPECT_NE(framebuffer, 0u);
  EXPECT_NE(renderbuffer, 0u);
  PI_GL_SetDefaultRenderTarget(context, framebuffer);
  EXPECT_EQ(GL::Api().CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  EXPECT_TRUE(PI_GL_PresentRenderBuffer(context, renderbuffer));

  // A second context for an existing view framebuffer leaves it alone.
  uint32_t keptFramebuffer = framebuffer, untouched = 77;
  // The nonzero framebuffer passed in marks it as existing, so none is made; the 77 shows that the
  // renderbuffer argument is not written either.
  PI_GLContext second = PI_GL_CreateContext(nullptr, width, height, keptFramebuffer, untouched);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, context);
  EXPECT_EQ(keptFramebuffer, framebuffer);
  EXPECT_EQ(untouched, 77u);
  // Zeros are passed because this context made neither object; both names go back with the first
  // context, which created them.
  PI_GL_DestroyContext(second, 0, 0);
  PI_GL_DestroyContext(context, framebuffer, renderbuffer);
  EXPECT_TRUE(logged.empty());
}

// A view that is a texture layer: the view framebuffer draws into the layer's textures, presenting
// hands each frame over, and a resize takes effect at the next frame.
TEST_F(GlueTest, ALayerViewDrawsIntoTheLayersTexturesAndPresentingHandsThemOver) {
  auto share = GL::Context::Create(GL::Display::Default());
  ASSERT_NE(share, nullptr);
  auto view = GL::Window::CreateTextureLayer(*share, 32, 18);
  GL::TextureLayer& layer = *view->GetTextureLayer();
  int presented = 0;
  layer.SetFrameHandler([&] { ++presented; });
  int32_t width = 1280, height = 720;
  // Starts at 7 so that the later check for 0 proves creation wrote it: a layer view has no
  // renderbuffer.
  uint32_t framebuffer = 0, renderbuffer = 7;
  PI_GLContext context = PI_GL_CreateContext(view.get(), width, height, framebuffer, renderbuffer);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(width, 32) << "the layer's size, not the asked one";
  EXPECT_EQ(height, 18);
  EXPECT_NE(framebuffer, 0u);
  EXPECT_EQ(renderbuffer, 0u);
  const GL::Functions& gl = GL::Api();
  // Captures width and height by reference, so the call after the resize uses a 64 x 36 viewport
  // without being told.
  auto drawAndPresent = [&](float red, float green) {
    PI_GL_SetDefaultRenderTarget(context, framebuffer);
    gl.Viewport(0, 0, width, height);
    gl.ClearColor(red, green, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(PI_GL_PresentRenderBuffer(context, renderbuffer));
  };
  // Reads the middle pixel of a frame, (16, 9) for 32 x 18, from the share context. Textures are
  // shared between the contexts but framebuffer objects are not, so a temporary framebuffer is
  // made there to attach the texture to.
  auto centreOf = [&](const GL::TextureLayer::Frame& frame) {
    GL::ContextScope scope(*share);
    GLuint reader = 0;
    gl.GenFramebuffers(1, &reader);
    gl.BindFramebuffer(GL_FRAMEBUFFER, reader);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame.texture, 0);
    uint8_t pixel[4] = {};
    gl.ReadPixels(frame.pixelWidth / 2, frame.pixelHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    gl.DeleteFramebuffers(1, &reader);
    return std::vector<int>{pixel[0], pixel[1], pixel[2]};
  };
  drawAndPresent(1, 0);
  EXPECT_EQ(presented, 1);
  GL::TextureLayer::Frame frame = layer.AcquireFrame();
  EXPECT_EQ(centreOf(frame), (std::vector<int>{255, 0, 0}));
  // This changes the layer alone: width and height keep 32 and 18 until the resize call below
  // writes 64 and 36 into them.
  layer.SetPixelSize(64, 36);
  PI_GL_MakeCurrent(context);
  PI_GL_ResizeRenderBuffer(context, view.get(), width, height, framebuffer, renderbuffer);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 36);
  drawAndPresent(0, 1);
  frame = layer.AcquireFrame();
  EXPECT_EQ(frame.pixelWidth, 64);
  EXPECT_EQ(centreOf(frame), (std::vector<int>{0, 255, 0}));
  PI_GL_DestroyContext(context, framebuffer, renderbuffer);
  EXPECT_TRUE(logged.empty());
}

TEST_F(GlueTest, NullContextsDoNothing) {
  // Arbitrary values that must come back unchanged, since the resize takes the size by reference.
  int32_t width = 5, height = 6;
  EXPECT_FALSE(PI_GL_PresentRenderBuffer(nullptr, 1));
  PI_GL_ResizeRenderBuffer(nullptr, nullptr, width, height, 1, 1);
  PI_GL_DestroyContext(nullptr, 1, 1);
  PI_GL_MakeCurrent(nullptr);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 6);
  EXPECT_TRUE(logged.empty());
}

TEST_F(GlueTest, NoFallbackWhenGLES2CannotBeHad) {
  GL::Display::SetDefault(GL::Display::None());
  int32_t width = 64, height = 64;
  uint32_t framebuffer = 0, renderbuffer = 0;
  EXPECT_EQ(PI_GL_CreateContext(nullptr, width, height, framebuffer, renderbuffer), nullptr);
  // The default display outlives this test, so it is put back before the ASSERT below, which could
  // leave the test early.
  GL::Display::SetDefault(nullptr);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("Failed to create ES context"), std::string::npos);
}

TEST_F(GlueTest, VideoFramesGoThroughTheTextureCache) {
  int32_t width = 16, height = 16;
  uint32_t framebuffer = 0, renderbuffer = 0;
  PI_GLContext context = PI_GL_CreateContext(nullptr, width, height, framebuffer, renderbuffer);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(PI_GL_HasTextureCache());
  GL::TextureCache* cache = PI_GL_CreateTextureCache();
  struct Frame : GL::VideoFrame {
    // Two rows of 2 pixels x 4 bytes are 16, plus 4 bytes of padding per row: 24 in all, which
    // matches 2 rows of 12.
    uint8_t bytes[2 * 2 * 4 + 8] = {};
    int DisplayWidth() const override { return 2; }
    int DisplayHeight() const override { return 2; }
    int BytesPerRow() const override { return 12; }  // rows padded to 12 bytes
    const uint8_t* Bytes() const override { return bytes; }
  } frame;
  uint32_t name = 0;
  GL::FrameTexture* texture = PI_CreateTextureFromBuffer(cache, &frame, &name);
  ASSERT_NE(texture, nullptr);
  EXPECT_NE(name, 0u);
  EXPECT_TRUE(GL::Api().IsTexture(name));

  OrsaTest::GLRecorder recorder;
  // Recording starts only after the texture exists, so the counts below cover just the two
  // releases.
  recorder.Start();
  PI_ReleaseTextureFromBuffer(cache, texture);
  PI_ReleaseTextureFromBuffer(cache, nullptr);
  // Both releases flush but only the first deletes a texture: a null texture is accepted and still
  // flushes.
  EXPECT_EQ(recorder.Only({"Flush"}).size(), 2u);
  EXPECT_EQ(recorder.Only({"DeleteTextures"}).size(), 1u);
  recorder.Stop();

  uint32_t untouched = 5;
  EXPECT_EQ(PI_CreateTextureFromBuffer(cache, nullptr, &untouched), nullptr);
  EXPECT_EQ(untouched, 5u);
  EXPECT_EQ(logged.size(), 1u);
  // The cache is released while the context still exists, because freeing GL objects needs one.
  PI_GL_ReleaseObject(cache);
  PI_GL_DestroyContext(context, framebuffer, renderbuffer);
}

}  // namespace
