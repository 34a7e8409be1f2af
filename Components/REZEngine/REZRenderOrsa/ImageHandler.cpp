// Image providers' nodes and input buffers: made, refilled on content changes, handed to each
// frame and removed.
#include "Components/REZEngine/REZRenderOrsa/ImageHandler.h"

#include "Components/REZEngine/REZEngine/ImageProvider.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"
#include "Components/RenderEngine/INode.h"
#include "Components/RenderEngine/InstanceSettings.h"

namespace REZRenderOrsa {

using REZEngine::ImageProvider;
using REZEngine::Log;
using REZEngine::Object;
using REZEngine::Value;

namespace {

constexpr int32_t kLogImage = 81;
constexpr int32_t kLogImageDetail = 82;
constexpr int32_t kContentID = 100;

ImageProvider* AsProvider(const std::shared_ptr<Object>& object) { return dynamic_cast<ImageProvider*>(object.get()); }

const REZEngine::Value& Calc(const std::shared_ptr<Object>& object, int32_t index) {
  return object->GetParameterList().GetParameter(index).GetCalcValue();
}

// The glyph atlas: one byte of coverage a pixel, laid out at its own size, which the letters'
// texture places are fractions of.
bool IsGlyphAtlas(const std::shared_ptr<Object>& object) { return object->GetType()->IsKindOf("ImageGlyphCache2"); }

void SetContentChanged(const std::shared_ptr<Object>& object, bool changed) {
  object->GetParameterList().GetParameter(ImageProvider::indexIsContentChanged).SetValue(Value(changed));
}

}  // namespace

ImageHandler& ImageHandler::Shared() {
  static ImageHandler handler;
  return handler;
}

void ImageHandler::TakeInstanceSize(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  const std::shared_ptr<Orsa::IInstance>& instance = bridge.GetOrsaInstance();
  if (!instance) return;
  Orsa::InstanceSettings settings;
  if (!instance->GetSettings(settings)) return;
  const Orsa::ImageSettings& input = settings.input;
  if (input.width < 1 || input.height < 1) return;
  REZEngine::ParameterList& parameters = object->GetParameterList();
  parameters.GetParameter(ImageProvider::indexWidth).SetValue(Value(int32_t{input.width}));
  parameters.GetParameter(ImageProvider::indexHeight).SetValue(Value(int32_t{input.height}));
  parameters.GetParameter(ImageProvider::indexPixelAspect).SetValue(Value(input.pixelAspect));
}

void ImageHandler::RefreshLocalImage(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  ImageProvider* provider = AsProvider(object);
  auto* data = static_cast<ObjectData*>(object->GetRenderData());
  if (!provider || !data) return;
  const int32_t width = Calc(object, ImageProvider::indexWidth).AsLong();
  const int32_t height = Calc(object, ImageProvider::indexHeight).AsLong();
  if (width < 1 || height < 1) return;
  // A buffer of another size than the provider's now (its scene was resized) is made anew, so
  // the provider never draws past the buffer's end.
  if (data->buffer) {
    Orsa::ImageSettings current;
    if (!data->buffer->GetImageSettings(current) || current.width != width || current.height != height) {
      data->buffer.reset();
      SetContentChanged(object, true);
    }
  }
  if (!data->buffer) {
    const std::shared_ptr<Orsa::IInstance>& instance = bridge.GetOrsaInstance();
    if (!instance) return;
    Log(kLogImageDetail, " - start creating new local fill image\n");
    Orsa::ImageSettings settings;
    settings.width = width;
    settings.height = height;
    // Providers write blue, green, red, alpha (the gradient's red in byte 2, the glyph
    // coverage in byte 0, which the glyph shader reads as blue): the engine is told so.
    settings.pixelFormat = Orsa::pfBGRA32;
    settings.pixelAspect = Calc(object, ImageProvider::indexPixelAspect).AsDouble();
    settings.rowOrder = Orsa::roTopDown;
    // The glyph atlas holds coverage in its first byte and nothing in its alpha: read as straight
    // colour it would be multiplied by that zero alpha and every glyph would vanish. It is passed
    // on as it stands; the glyph shader makes colour and alpha of the coverage.
    settings.preMultiplied = IsGlyphAtlas(object);
    settings.fieldMode = Orsa::fmProgressive;
    settings.fieldOrder = Orsa::foProgressive;
    data->buffer = instance->GetBuffer(Orsa::btInput, settings, 1, kContentID, false);
    Log(kLogImageDetail, " - finished creating new local fill image\n");
    if (!data->buffer) return;
  }
  if (!Calc(object, ImageProvider::indexIsContentChanged).AsBool()) return;
  Log(kLogImageDetail, " - start FillBuffer\n");
  const OrsaRender::LockedData locked = data->buffer->Lock(false);
  if (locked.data && locked.pitch >= 4 * width) {
    provider->FillBuffer(static_cast<uint8_t*>(locked.data), 4, locked.pitch);
  }
  // Cleared also when the provider could not draw, so it is not asked again every frame.
  SetContentChanged(object, false);
  Log(kLogImageDetail, " - finished FillBuffer\n");
  data->buffer->Unlock(false);
}

bool ImageHandler::MakeGenerator(RenderOrsa& bridge, const std::string& nodeClass, const std::string& nodeName) {
  const std::shared_ptr<Orsa::IScene>& scene = bridge.GetOrsaScene();
  std::shared_ptr<Orsa::INode> node = scene->CreateNode(nodeClass, nodeName);
  if (!node) return false;
  const Orsa::NodeType type = node->GetNodeType();
  if (type == Orsa::ntGenerator || type == Orsa::ntInput) return true;
  scene->DestroyNode(node);
  return false;
}

bool ImageHandler::ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  const int32_t id = object->GetObjectID();
  Log(kLogImage, "ImageHandler::ResourceBegin() - start - object=%d\n", id);
  const int32_t refID = Calc(object, Object::indexSourceRefID).AsLong();
  ObjectData* data = bridge.AllocateObjectData();
  data->name.Set(refID);
  object->SetRenderData(data);
  object->SetRenderHandler(this);
  if (!AsProvider(object)) {
    Log(kLogImage, "ImageHandler::ResourceBegin() - ERROR - object=%d - could not cast to ImageProvider object\n", id);
    return false;
  }
  const std::shared_ptr<Orsa::IScene>& scene = bridge.GetOrsaScene();
  if (!scene) return false;
  const std::string& nodeName = data->name.name;
  const std::string generator = Calc(object, ImageProvider::indexOrsaGenerator).AsString();
  if (object->GetType()->IsKindOf("ImageExplicit")) {
    scene->CreateNode("InputNode", nodeName);
  } else if (!generator.empty() && MakeGenerator(bridge, generator, nodeName)) {
    TakeInstanceSize(bridge, object);
    Log(kLogImageDetail, " - added scene object for image generator %s\n", nodeName);
  } else {
    // A generator class that makes no pictures (or none at all) is not taken from a
    // document: the provider draws its own pixels instead.
    if (!generator.empty()) {
      Log(REZEngine::kLogError, "ImageHandler - object=%d - %s is no image generator; drawing the provider itself\n", id,
          generator);
    }
    scene->CreateNode("InputNode", nodeName);
    SetContentChanged(object, true);
    // The atlas keeps the scene's size even when the picture is drawn at another: resized to
    // the picture, its glyphs would be cut off and read from the wrong places.
    if (!IsGlyphAtlas(object)) TakeInstanceSize(bridge, object);
    RefreshLocalImage(bridge, object);
    // The picture just drawn shows every value of the build: the first frame need not draw it
    // again for the changes the build itself made.
    if (data->buffer) object->SetHaveCalcValuesChanged(false);
    data->internalProvider = true;
    Log(kLogImageDetail, " - internal image provider registered for source %s\n", nodeName);
  }
  UpdateParameters(bridge, object);
  Log(kLogImage, "ImageHandler::ResourceBegin() - end - object=%d\n", id);
  return true;
}

bool ImageHandler::ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  Log(kLogImage, "ImageHandler::ResourceEnd() - start - object=%d\n", object->GetObjectID());
  if (auto* data = static_cast<ObjectData*>(object->GetRenderData())) {
    data->buffer.reset();
    bridge.DestroyNode(data->name);
  }
  object->SetRenderData(nullptr);
  object->SetRenderHandler(nullptr);
  Log(kLogImage, "ImageHandler::ResourceEnd() - end - object=%d\n", object->GetObjectID());
  return true;
}

bool ImageHandler::Process(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  const int32_t id = object->GetObjectID();
  Log(kLogImage, "ImageHandler::Process() - start - object=%d\n", id);
  auto* data = static_cast<ObjectData*>(object->GetRenderData());
  if (!AsProvider(object) || !data) return false;
  if (!Calc(object, Object::indexVisible).AsBool()) {
    Log(kLogImage, "ImageHandler::Process() - not visible - finished - object=%d\n", id);
    return true;
  }
  if (data->internalProvider) {
    RefreshLocalImage(bridge, object);
    if (data->buffer && bridge.GetOrsaSample()) bridge.GetOrsaSample()->SetInputBuffer(data->name.name, data->buffer);
  }
  Log(kLogImage, "ImageHandler::Process() - finished - object=%d\n", id);
  return true;
}

}  // namespace REZRenderOrsa
