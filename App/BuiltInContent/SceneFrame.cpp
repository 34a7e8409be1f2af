// Drawing one frame of a title scene with the render engine on the GL ES 2 back end (surfaceless
// EGL): the explicit images' input buffers are filled from their picture files.
#include "App/BuiltInContent/SceneFrame.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/IBuffer.h"
#include "Components/RenderEngine/IEngine.h"
#include "Components/RenderEngine/IInstance.h"
#include "Components/RenderEngine/ISample.h"
#include "Components/RenderEngine/InstanceSettings.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "Host/Graphics/ImageCodec.h"

namespace BuiltInContent {

namespace {

Orsa::ImageSettings BGRA(int32_t width, int32_t height) { return Orsa::TopDownImage(Orsa::pfBGRA32, width, height); }

// Returns false in every case, so a caller can set the reason and fail in one statement; a null
// error pointer just drops the text. RenderSceneFrame ignores the result and uses the comma
// operator to return an empty image instead.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Copies the picture, scaled to the buffer, into it.
bool FillBuffer(Orsa::IBuffer& buffer, const Graphics::Image& picture, int32_t width, int32_t height) {
  const Graphics::Image scaled = picture.Resized(width, height);
  if (!scaled) return false;
  const OrsaRender::LockedData locked = buffer.Lock(false);
  // BGRA32 takes four bytes a pixel, so a 640 pixel row needs a pitch of at least 2560. A smaller
  // or negative pitch is refused, as the copy would overrun the rows.
  const bool fits = locked.data && locked.pitch >= width * 4;
  if (fits) {
    for (int32_t y = 0; y < height; ++y) {
      // Rows are copied one at a time because the buffer's pitch and the picture's stride may
      // differ. With width 100 and pitch 512, row 2 starts at byte 1024 and receives 400 bytes.
      std::memcpy(static_cast<uint8_t*>(locked.data) + static_cast<size_t>(locked.pitch) * y,
                  scaled.Data() + scaled.Stride() * y, static_cast<size_t>(width) * 4);
    }
  }
  // Reached whether or not the rows were copied, so the Lock above is always paired.
  buffer.Unlock(false);
  return fits;
}

// What the frame needs of the render engine, let go of in reverse order.
struct RenderObjects {
  // Not reset in the destructor body, so it is released after it, once the instance is gone.
  std::shared_ptr<Orsa::IEngine> engine;
  std::shared_ptr<Orsa::IInstance> instance;
  std::shared_ptr<Orsa::IScene> scene;
  std::shared_ptr<Orsa::ISample> sample;
  std::shared_ptr<Orsa::IBuffer> output;
  std::vector<std::shared_ptr<Orsa::IBuffer>> inputs;
  // Written out because Shutdown has to fall between dropping the scene and dropping the instance,
  // which plain member destruction would not do. It also runs on early returns, when some or all
  // of the members are still null.
  ~RenderObjects() {
    inputs.clear();
    output.reset();
    sample.reset();
    scene.reset();
    if (instance) instance->Shutdown();
    instance.reset();
  }
};

}  // namespace

// Builds a render instance for this one call, ties the title's scene to it, loads the inputs,
// renders and reads the pixels back. An empty image means failure, with the reason in error.
Graphics::Image RenderSceneFrame(REZAdapter::IIMGInstance& title, int width, int height, double time,
                                 std::string* error) {
  static std::once_flag installed;
  // Runs once per process, before the first GetEngine call here; concurrent callers wait until it
  // has finished.
  std::call_once(installed, [] {
    OrsaRender::InstallRenderEGL2();
    OrsaNodesStandard::InstallNodesStandard();
  });
  const std::shared_ptr<REZAdapter::IIMGProcessing> processing = title.GetProcessing();
  if (!processing || width < 1 || height < 1) return Fail(error, "no title instance to draw"), Graphics::Image();

  RenderObjects render;
  render.engine = Orsa::GetEngine();
  render.instance = render.engine ? render.engine->CreateInstance() : nullptr;
  if (!render.instance) return Fail(error, "no render instance"), Graphics::Image();
  Orsa::InstanceSettings settings(nullptr, width, height, Orsa::pfBGRA32, 1.0, 0, true, "");
  settings.input = BGRA(width, height);
  settings.output = BGRA(width, height);
  if (!render.instance->Initialize(settings)) return Fail(error, "the render instance did not start"), Graphics::Image();
  render.scene = render.instance->CreateScene();
  // A null from any step is passed down this chain, so the single test of the output covers scene,
  // sample and buffer.
  render.sample = render.scene ? render.instance->CreateSample(render.scene) : nullptr;
  Orsa::ImageSettings image = BGRA(width, height);
  render.output = render.sample ? render.instance->GetBuffer(Orsa::btOutput, image, 0, 0, false) : nullptr;
  if (!render.output) return Fail(error, "no render scene, sample or output"), Graphics::Image();
  render.sample->SetOutputBuffer(render.output);

  const REZAdapter::RenderSceneInfo info =
      processing->InitializeRenderScene(render.instance, render.scene, width, height, 1.0, 30.0, 0.0);
  if (!info.ok) {
    // This return comes before ResourceBegin, so only the scene is torn down, without ResourceEnd.
    processing->DestroyRenderScene();
    return Fail(error, "the scene could not be tied to the render scene"), Graphics::Image();
  }
  // The inputs go to the sample once the build has made their nodes.
  std::string why;
  bool drawn = processing->ResourceBegin() && processing->SetOrsaSample(render.sample);
  if (!drawn) why = "the scene's render resources could not be made";
  // With no explicit images the loop is skipped and the frame is still drawn.
  for (int32_t i = 0; drawn && i < processing->GetExplicitImageCount(); ++i) {
    double start = 0, end = 0;
    const std::string path = processing->GetExplicitImage(i, &start, &end);
    const std::string node = processing->GetExplicitImageSourceRefID(i);
    const Graphics::DecodedImage picture = Graphics::LoadImageFile(path);
    // Each input has the frame's size: for a 1280 by 720 frame, a 4000 by 3000 picture is scaled
    // to 1280 by 720.
    Orsa::ImageSettings input = BGRA(width, height);
    std::shared_ptr<Orsa::IBuffer> buffer = render.instance->GetBuffer(Orsa::btInput, input, 1, 100, false);
    if (!picture || !buffer || !FillBuffer(*buffer, picture.image, width, height)) {
      drawn = false;
      why = "the picture of input " + node + " could not be had: " + path;
      break;
    }
    if (!render.sample->SetInputBuffer(node, buffer)) {
      drawn = false;
      why = "the scene has no input node " + node;
      break;
    }
    // Holds the buffer until the render objects are destroyed. The move empties the local pointer,
    // so it must follow SetInputBuffer.
    render.inputs.push_back(std::move(buffer));
  }
  Graphics::Image frame;
  if (drawn) {
    processing->SetRenderTime(time);
    // Short-circuiting keeps the order: the scene is processed for the time just set, then
    // rendered, then read back, and the first failure stops the rest. The readback precedes the
    // output lock below.
    drawn = processing->Process() && render.instance->RenderSample(render.scene, render.sample) &&
            render.instance->DoReadback(render.sample);
    if (!drawn) why = "the frame was not drawn";
    if (drawn) {
      const OrsaRender::LockedData locked = render.output->Lock(false);
      if (locked.data && locked.pitch >= width * 4) {
        frame = Graphics::Image::FromPixels(width, height, static_cast<const uint8_t*>(locked.data),
                                            static_cast<size_t>(locked.pitch));
      } else {
        why = "the frame could not be read back";
      }
      render.output->Unlock(false);
    }
  }
  // Failures inside the loop break out rather than return, so that they reach this teardown. It
  // runs while the render instance is still alive, since render is destroyed only on return.
  processing->ResourceEnd();
  processing->DestroyRenderScene();
  // Tests the frame rather than drawn, because a failed output lock leaves drawn true.
  if (!frame) Fail(error, why);
  return frame;
}

}  // namespace BuiltInContent
