// A headless GL ES 2 renderer with helpers to make, fill and read back textures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Components/RenderEngine/EGL2/EGL2ResTextureGPU.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/TextureSettings.h"
#include "Host/GL/GLFunctions.h"
#include "tests/Components/RenderEngine/TestImages.h"

namespace OrsaTest {

// Owns a headless renderer and carries plain bytes to the GPU and back. SetUp starts it at 64 x
// 32; calling Initialize again replaces it. MakeTexture and MakeImage fill a settings record and
// let the renderer create the resource, while ReadBack goes the other way through a CPU copy that
// it locks. ReadView skips the resources and reads the framebuffer with GL itself.
class RendererFixture : public ::testing::Test {
 protected:
  void SetUp() override { Initialize(64, 32); }

  void Initialize(int width, int height, double aspect = 1.0) {
    render = std::make_shared<OrsaRender::RenderEGL2>();
    OrsaRender::DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    settings.aspect = aspect;
    // A fatal failure during SetUp keeps the test body from running, so no test works on a
    // renderer that did not start.
    ASSERT_TRUE(render->Initialize(render, settings));
  }

  static Orsa::ImageSettings Image(Orsa::PixelFormat format, int width, int height) {
    return ImageFormat(format, width, height);
  }

  std::shared_ptr<OrsaRender::IResTextureGPU> MakeTexture(const Orsa::ImageSettings& image,
                                                          const void* pixels = nullptr) {
    OrsaRender::TextureSettings settings;
    settings.image = image;
    settings.initialData = pixels;
    return std::dynamic_pointer_cast<OrsaRender::IResTextureGPU>(render->CreateResourceGPU(settings));
  }

  std::shared_ptr<OrsaRender::IResTextureCPU> MakeImage(const Orsa::ImageSettings& image,
                                                        const void* pixels = nullptr) {
    OrsaRender::TextureSettings settings;
    // The type has to be set here, because the default record describes a GPU texture.
    settings.type = OrsaRender::rtTextureCPU;
    settings.image = image;
    settings.initialData = pixels;
    return render->CreateResourceCPUFromSettings(settings);
  }

  std::vector<uint8_t> ReadBack(const std::shared_ptr<OrsaRender::IResTextureGPU>& texture) {
    auto image = render->CreateResourceCPU(texture);
    render->TransferResource(texture, image);
    OrsaRender::LockedData locked = render->LockResource(image);
    OrsaRender::TextureSettings settings;
    image->GetSettings(settings);
    // Uses the locked pitch and not width times pixel size, so the result has the layout of the
    // CPU copy itself.
    const size_t size = static_cast<size_t>(locked.pitch) * static_cast<size_t>(settings.image.height);
    // Copied out before the unlock, after which the pointer may no longer be used.
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(locked.data), static_cast<uint8_t*>(locked.data) + size);
    render->UnlockResource(image);
    return bytes;
  }

  // The view framebuffer's pixels, bottom row first.
  std::vector<uint8_t> ReadView() {
    // The GL calls below act on whichever context is current, so the renderer's own has to be made
    // current first.
    render->MakeCurrent();
    const GL::Functions& gl = GL::Api();
    gl.BindFramebuffer(GL_FRAMEBUFFER, render->GetViewFramebuffer());
    // Four bytes per pixel keep each row a multiple of 4, so GL's default pack alignment adds no
    // padding.
    std::vector<uint8_t> bytes(static_cast<size_t>(render->GetViewWidth() * render->GetViewHeight() * 4));
    gl.ReadPixels(0, 0, render->GetViewWidth(), render->GetViewHeight(), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
  }

  static std::vector<uint8_t> Pattern(size_t size, int seed) { return OrsaTest::Pattern(size, seed); }

  std::shared_ptr<OrsaRender::RenderEGL2> render;
};

}  // namespace OrsaTest
