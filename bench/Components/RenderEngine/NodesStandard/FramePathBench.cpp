// One frame through input, plane and target, uploaded and read back, against its floor: the bare
// upload of the same frame into a texture and its read-back through the GL function table, in the
// same context. Counters: the node path over the floor, and upload, draw and read-back apart.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "Components/RenderEngine/OrsaInstance.h"
#include "Host/GL/GLFunctions.h"

namespace {

using Clock = std::chrono::steady_clock;

// The interval ends when this is called. GL may only queue its commands, so the timed uploads and
// draws call Finish first; otherwise they would measure little more than the queueing.
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Describes a top-down BGRA picture with square pixels. The instance settings and both buffers use
// it, so they agree on size and format. The sizes are computed last, from the fields set above.
Orsa::ImageSettings Frame(int32_t width, int32_t height) {
  Orsa::ImageSettings image;
  image.width = width;
  image.height = height;
  image.pixelFormat = Orsa::pfBGRA32;
  image.pixelAspect = 1.0;
  image.rowOrder = Orsa::roTopDown;
  Orsa::ComputeImageSizes(image);
  return image;
}

// The floor: a texture and a framebuffer of the frame's size, filled and read back per frame.
struct Floor {
  // Needs a current GL context. The null pointer reserves storage without filling it, so Upload
  // can later replace the contents without allocating again. The texture is then attached to the
  // framebuffer, which is how ReadBack reaches the same pixels.
  Floor(int32_t width, int32_t height) : width_(width), height_(height) {
    const GL::Functions& gl = GL::Api();
    gl.GenTextures(1, &texture_);
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.GenFramebuffers(1, &framebuffer_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
  }
  ~Floor() {
    const GL::Functions& gl = GL::Api();
    gl.DeleteFramebuffers(1, &framebuffer_);
    gl.DeleteTextures(1, &texture_);
  }
  // The vector must hold width * height * 4 bytes, 3,686,400 for 1280x720. The bytes go in as they
  // are, without reordering the channels, which keeps this a bare transfer.
  double Upload(const std::vector<uint8_t>& pixels) const {
    const GL::Functions& gl = GL::Api();
    const auto start = Clock::now();
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.Finish();
    return Seconds(start);
  }
  // Reads what the last Upload stored. ReadPixels writes through the raw pointer and cannot grow
  // the vector, so it must already have the frame's full size.
  double ReadBack(std::vector<uint8_t>& pixels) const {
    const GL::Functions& gl = GL::Api();
    const auto start = Clock::now();
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.Finish();
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return Seconds(start);
  }
  int32_t width_, height_;
  GLuint texture_ = 0, framebuffer_ = 0;
};

// What one pass of a node costs at the least: a full-screen quad sampling a frame-sized texture
// into another, straight through the GL function table, with the byte swap a node's shader does.
struct BareDraw {
  // The source texture is borrowed: it is never deleted here and has to outlive this object. Its
  // filters are changed, though, and stay changed.
  BareDraw(int32_t width, int32_t height, GLuint source) : width_(width), height_(height), source_(source) {
    const GL::Functions& gl = GL::Api();
    gl.GenTextures(1, &texture_);
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.BindTexture(GL_TEXTURE_2D, source_);
    // The default minifying filter reads mipmap levels, and the source has only level 0. Nearest
    // needs that level alone and, at one texel per pixel, adds no blending cost.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.GenFramebuffers(1, &framebuffer_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // One attribute serves twice: a corner from 0 to 1 is the texture coordinate as it stands, and
    // doubled less one it spans clip space, 0 becoming -1 and 1 staying 1.
    const char* vertex =
        "attribute vec2 Corner;\nvarying vec2 Coordinate;\n"
        "void main() { Coordinate = Corner; gl_Position = vec4(Corner * 2.0 - 1.0, 0.0, 1.0); }\n";
    const char* pixel =
        "precision mediump float;\nuniform sampler2D Picture;\nvarying vec2 Coordinate;\n"
        "void main() { gl_FragColor = texture2D(Picture, Coordinate).bgra; }\n";
    program_ = gl.CreateProgram();
    for (auto [kind, text] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, pixel}}) {
      const GLuint shader = gl.CreateShader(kind);
      gl.ShaderSource(shader, 1, &text, nullptr);
      gl.CompileShader(shader);
      gl.AttachShader(program_, shader);
      // Deleting an attached shader only marks it; GL keeps it until the program lets go, so no
      // shader handles need storing.
      gl.DeleteShader(shader);
    }
    // A binding takes effect at the next link, so it has to come before LinkProgram. Draw relies
    // on the corners being attribute 0.
    gl.BindAttribLocation(program_, 0, "Corner");
    gl.LinkProgram(program_);
  }
  ~BareDraw() {
    const GL::Functions& gl = GL::Api();
    gl.DeleteProgram(program_);
    gl.DeleteFramebuffers(1, &framebuffer_);
    gl.DeleteTextures(1, &texture_);
  }
  // One clear and draw, finished; the GL bindings are left as the renderer expects them.
  double Draw() const {
    static const float kCorners[] = {0, 0, 1, 0, 1, 1, 0, 1};
    // Two triangles that share the diagonal from corner 0 to corner 2 and cover the whole target.
    static const GLubyte kIndices[] = {0, 1, 2, 0, 2, 3};
    const GL::Functions& gl = GL::Api();
    const auto start = Clock::now();
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.Viewport(0, 0, width_, height_);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.UseProgram(program_);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, source_);
    // With no buffers bound, GL takes the two pointers below as client memory. With one left
    // bound, it would read them as offsets into that buffer.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kIndices);
    gl.Finish();
    // These resets run before the clock is read, so their small cost is part of the result.
    gl.DisableVertexAttribArray(0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.UseProgram(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return Seconds(start);
  }
  int32_t width_, height_;
  GLuint source_, texture_ = 0, framebuffer_ = 0, program_ = 0;
};

// Each iteration times the same frame four ways: the bare upload and read-back, the bare draw, the
// node path with new content, and the node path again with unchanged content. The sums become
// per-frame averages at the end. The benchmark's own iteration time covers all of these together,
// so the counters are the figures to compare.
void InputPlaneTarget(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0));
  const auto height = static_cast<int32_t>(state.range(1));
  // The last argument keeps a platform already set in the environment. This must come before the
  // instance is initialised, while the choice can still take effect.
  setenv("EGL_PLATFORM", "surfaceless", 0);
  OrsaRender::InstallRenderEGL2();
  OrsaNodesStandard::InstallNodesStandard();
  auto instance = std::static_pointer_cast<Orsa::OrsaInstance>(Orsa::GetEngine()->CreateInstance());
  Orsa::InstanceSettings settings(nullptr, width, height, Orsa::pfBGRA32, 1.0, 0, true, "");
  settings.input = settings.output = Frame(width, height);
  if (!instance->Initialize(settings)) {
    state.SkipWithError("no GL ES 2 context");
    return;
  }
  auto scene = instance->CreateScene();
  auto in = scene->CreateNode("InputNode", "in");
  auto plane = scene->CreateNode("PlaneNode", "plane");
  auto target = scene->CreateNode("TargetNode", "out");
  scene->ConnectNodes(in, plane, 0);
  scene->ConnectNodes(plane, target, 0);
  scene->SetTargetNode(target);
  auto sample = instance->CreateSample(scene);
  Orsa::ImageSettings image = Frame(width, height);
  auto input = instance->GetBuffer(Orsa::btInputApp, image, 0, 0, false);
  // Widening to size_t comes first, so the whole product is computed in that type. Every byte
  // starts at 0x80, a uniform half grey.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0x80);
  input->SetAppBuffer(pixels.data(), false);
  sample->SetInputBuffer("in", input);
  Orsa::ImageSettings outputImage = Frame(width, height);
  sample->SetOutputBuffer(instance->GetBuffer(Orsa::btOutput, outputImage, 0, 0, false));
  // The first frame compiles the programs and fills the pools.
  instance->RenderSample(scene, sample);
  instance->DoReadback(sample);

  // Made after the instance is initialised, since the constructors call GL at once, and in this
  // order, since the bare draw samples the floor's texture.
  Floor floor(width, height);
  const BareDraw bare(width, height, floor.texture_);
  std::vector<uint8_t> readBack(pixels.size());
  // All are sums in seconds. The frame count is a double as well, so the averages divide without
  // casts.
  double floorUpload = 0, floorRead = 0, bareDraw = 0, frames = 0, uploadAndDraw = 0, drawOnly = 0, nodeRead = 0;
  const GL::Functions& gl = GL::Api();
  for (auto _ : state) {
    pixels[0] = static_cast<uint8_t>(frames);
    floorUpload += floor.Upload(pixels);
    floorRead += floor.ReadBack(readBack);
    bareDraw += bare.Draw();

    input->SetAppBuffer(pixels.data(), false);  // new content: the frame is uploaded
    auto start = Clock::now();
    instance->RenderSample(scene, sample);
    gl.Finish();
    uploadAndDraw += Seconds(start);
    start = Clock::now();
    instance->DoReadback(sample);
    nodeRead += Seconds(start);

    start = Clock::now();  // the same content again: drawing alone
    instance->RenderSample(scene, sample);
    gl.Finish();
    drawOnly += Seconds(start);
    frames += 1;
  }
  // The floor leaves out the bare draw, while the node frame below includes its drawing, so their
  // ratio shows everything the node path adds to a plain transfer.
  const double floorFrame = (floorUpload + floorRead) / frames;
  const double nodeFrame = (uploadAndDraw + nodeRead) / frames;
  state.counters["floor_ms"] = floorFrame * 1e3;
  state.counters["node_ms"] = nodeFrame * 1e3;
  state.counters["node_over_floor"] = nodeFrame / floorFrame;
  // Upload is never timed alone on the node path; it is the difference between the two renders. If
  // new content takes 5 ms and the repeat 3 ms, upload is 2 ms. Timing noise can push a very small
  // difference below zero.
  state.counters["upload_ms"] = (uploadAndDraw - drawOnly) / frames * 1e3;
  state.counters["draw_ms"] = drawOnly / frames * 1e3;
  state.counters["readback_ms"] = nodeRead / frames * 1e3;
  state.counters["floor_upload_ms"] = floorUpload / frames * 1e3;
  state.counters["floor_readback_ms"] = floorRead / frames * 1e3;
  // The node path draws three passes (input, plane, target): its draw time against three bare ones.
  state.counters["bare_draw_ms"] = bareDraw / frames * 1e3;
  // Both sums cover the same frames, so the count cancels out. With 3.6 ms of node drawing against
  // 1 ms for a bare pass, the result is 1.2.
  state.counters["draw_over_bare"] = drawOnly / (3.0 * bareDraw);
  sample.reset();
  scene.reset();
  instance->Shutdown();
}
// Each pair arrives as range(0) and range(1), width before height.
BENCHMARK(InputPlaneTarget)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
