// The renderer on screen: the same drawing path in an SDL2 window, under a private virtual X server.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/ShaderSettings.h"
#include "Host/GL/GLFunctions.h"
#include "Host/GL/Window.h"

// POSIX leaves this declaration to the program; it hands the test's own environment on to the
// spawned server.
extern char** environ;

namespace OrsaRender {
namespace {

// Xvfb on a display number it picks itself; it reports the number once it accepts clients.
class VirtualXServer {
 public:
  // Every early return leaves display_ empty, which Running reports as false, so a machine without
  // a usable server skips the test instead of failing it.
  VirtualXServer() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    // The child inherits the pipe's write end under the same descriptor number, so passing that
    // number as text is enough.
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "320x240x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    // The pointers refer to the strings inside args, so args must not change or go away before the
    // spawn.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    // The parent must drop its copy of the write end. Otherwise a server that exits without
    // reporting would never cause end of file, and the read loop below would block forever.
    close(fds[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    display_ = ":" + number;
    // Both variables must be set before the window is created, because SDL reads them when it
    // picks and opens its video driver. A reported 5 becomes ":5".
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  ~VirtualXServer() {
    // The guard matters: kill with -1 would signal every process the user may signal. Waiting
    // afterwards reaps the child so no zombie remains.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Running() const { return !display_.empty(); }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

TEST(WindowedRendererTest, DrawsAndPresentsInAWindow) {
  // Declared first so that it is destroyed last, after the window and renderer that depend on its
  // display.
  VirtualXServer server;
  if (!server.Running()) GTEST_SKIP() << "no Xvfb";
  auto window = GL::Window::Create("Tarnwick render test", 64, 32);
  ASSERT_NE(window, nullptr);
  auto render = std::make_shared<RenderEGL2>();
  DisplaySettings settings;
  settings.view = window.get();
  settings.width = 64;
  settings.height = 32;
  ASSERT_TRUE(render->Initialize(render, settings));
  // Framebuffer 0 is the window's own surface in GL, so drawing to the view needs no separate
  // framebuffer object.
  EXPECT_EQ(render->GetViewFramebuffer(), 0u);
  EXPECT_EQ(render->GetViewWidth(), 64);
  EXPECT_EQ(render->GetViewHeight(), 32);

  auto shader = render->CreateResourceGPU(ShaderSettings(
      ruStatic,
      "uniform mat4 ModelViewProjection; attribute vec4 Position;\n"
      "void main() { gl_Position = Position * ModelViewProjection; }\n",
      "precision mediump float; void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n"));
  // With a null target the quad goes to the view's framebuffer, which is the one ReadPixels
  // samples at the centre of the 64 by 32 window.
  render->SetRenderTarget(nullptr, 0);
  render->SetResource(shader, 0);
  render->DrawFullScreenQuad();
  render->UnsetResource(shader, 0);
  uint8_t pixel[4] = {};
  GL::Api().ReadPixels(32, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  EXPECT_EQ(pixel[3], 255);

  Orsa::ImageSettings image;
  image.width = 64;
  image.height = 32;
  image.pixelFormat = Orsa::pfBGRA32;
  TextureSettings textureSettings;
  textureSettings.image = image;
  const std::vector<uint8_t> pixels(64 * 32 * 4, 200);
  textureSettings.initialData = pixels.data();
  auto texture = render->CreateResourceGPU(textureSettings);
  render->Present(texture);
  EXPECT_EQ(texture->GetLifeState(), rsReady);
  window->PumpEvents();
  // The window has kept its size, so handling a resize must leave the view width at 64.
  render->WindowResize();
  EXPECT_EQ(render->GetViewWidth(), 64);
  EXPECT_TRUE(render->Shutdown());
}

}  // namespace
}  // namespace OrsaRender
