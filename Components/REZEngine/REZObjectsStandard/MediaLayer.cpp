// MediaLayer's parameter table, type record, material sync and the images it owns.
#include "Components/REZEngine/REZObjectsStandard/MediaLayer.h"

#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/IFixupCallback.h"

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Defines the media layer, a plane whose two image parameters are mirrored into a separate
// material object. A change to either image arrives as a notification and is copied to the
// material, which is found through its connection and cached weakly. When the layer goes, it also
// destroys its images, but only after a scan of the whole graph shows that no other object refers
// to them.
const std::vector<ParameterType>& ParameterTypes() {
  // Both image rows carry usageNotifyOwner, and HandleNotification matches them by name. Their
  // ranges begin with "objectid", the prefix by which IsImageUsedElsewhere recognizes a reference.
  static const std::vector<ParameterType> types = {
      {"FillImage", nullptr, Value(int32_t{-1}), "objectid,Look,0", "Media", usageConstant | usageNotifyOwner},
      {"ShapeImage", nullptr, Value(int32_t{-1}), "objectid,ImageProvider,0", "Media", usageConstant | usageNotifyOwner},
      {"Adjust43X", nullptr, Value(0.0), "", "", usageInternal},
  };
  return types;
}

}  // namespace

MediaLayer::MyType::MyType(const std::string& className, int32_t attributes) : Geometry::MyType(className, attributes) {
  AddClassName("MediaLayer");
  MyType::RegisterParameters();
}

void MediaLayer::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> MediaLayer::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<MediaLayer>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> MediaLayer::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("MediaLayer", ObjectType::ObserveSelf));
}

// These parameters come from the inherited types. The layer selects the same "Plane" and
// "PlaneNode" objects as the Plane class.
MediaLayer::MediaLayer(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Geometry(objectID, type) {
  GetParameterList().FindParameter("Object3DServer").SetValue(Value("Plane"));
  GetParameterList().FindParameter("OrsaObject").SetValue(Value("PlaneNode"));
  GetParameterList().FindParameter("OrsaParameters").SetValue(Value(""));
}

// Returns the cached material while it is alive and otherwise searches the children again. The
// result can be null, so callers must check it. The cache is a weak pointer and does not keep the
// material alive.
std::shared_ptr<Object> MediaLayer::Material() {
  std::shared_ptr<Object> material = material_.lock();
  // A layer read from a document is connected to its material after Initialize.
  if (!material || material->IsDestroyed()) {
    material = FindChild(ctObjectToMaterial, nullptr);
    material_ = material;
  }
  return material;
}

bool MediaLayer::Initialize(bool createDependents) {
  const bool result = Geometry::Initialize(createDependents);
  material_ = FindChild(ctObjectToMaterial, nullptr);
  const double adjust = GetParameterList().FindParameter("Adjust43X").GetValue().AsDouble();
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  // An adjustment of 0.0 means the layer keeps its position.
  if (adjust != 0.0 && factory) {
    if (std::shared_ptr<Object> scene = factory->GetScene()) {
      const ParameterList& sceneParameters = scene->GetParameterList();
      const double width = sceneParameters.FindParameter("SceneWidth").GetValue().AsDouble();
      const double height = sceneParameters.FindParameter("SceneHeight").GetValue().AsDouble();
      const double aspect = sceneParameters.FindParameter("ScenePixelAspect").GetValue().AsDouble();
      // The height test prevents a division by zero. A 720 x 480 scene with pixel aspect 0.9 gives
      // 720 * 0.9 / 480 = 1.35, below 1.5, so the adjustment replaces PositionX; 1280 x 720 with
      // square pixels gives about 1.78 and leaves it alone.
      if (height > 0.0 && width * aspect / height < 1.5) {
        GetParameterList().FindParameter("PositionX").SetValue(Value(adjust));
      }
    }
  }
  return result;
}

bool MediaLayer::HandleNotification(int32_t reason, const std::shared_ptr<Object>&, const std::shared_ptr<Object>&,
                                    const std::string& parameterName) {
  if (reason != nrValueChanged) return true;
  // The fill image goes by another name in the material, "MainImage", while the shape image keeps
  // its name. Other parameters are ignored.
  const char* target = parameterName == "FillImage" ? "MainImage" : parameterName == "ShapeImage" ? "ShapeImage" : nullptr;
  if (!target) return true;
  std::shared_ptr<Object> material = Material();
  if (!material || !material->GetParameterList().FindParameter("Alive").GetValue().AsBool()) return true;
  // The calculated value is passed on, not the stored one, so the material gets the id currently
  // in effect.
  const Value& image = GetParameterList().FindParameter(parameterName).GetCalcValue();
  material->GetParameterList().FindParameter(target).SetValue(Value(int32_t{image.AsLong()}));
  return true;
}

bool MediaLayer::IsImageUsedElsewhere(int32_t imageID) {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (!factory) return false;
  std::shared_ptr<Object> ownMaterial = Material();
  const int32_t count = factory->GetObjectCount();
  for (int32_t i = 0; i < count; ++i) {
    std::shared_ptr<Object> object = factory->GetObject(i);
    if (!object || object.get() == this || object->IsDestroyed() || object->GetObjectID() == imageID) continue;
    // The layer's own material holds copies of the image ids and would otherwise always count as a
    // user. Once it has more than one parent through this connection it is shared, and its
    // references count.
    if (object == ownMaterial && object->GetParentConnections().GetCount(ctObjectToMaterial) <= 1) continue;
    const ParameterList& parameters = object->GetParameterList();
    for (int32_t p = 0; p < parameters.GetCount(); ++p) {
      const Parameter& parameter = parameters.GetParameter(p);
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      if (parameter.GetRange().rfind("objectid", 0) != 0) continue;
      // Stored and calculated values can differ, and a match in either one keeps the image.
      if (parameter.GetValue().AsLong() == imageID || parameter.GetCalcValue().AsLong() == imageID) return true;
    }
  }
  return false;
}

bool MediaLayer::DestroyDependents() {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (factory) {
    // Runs before the base class cleans up, so the search sees the graph with the layer's
    // connections still in place. If both parameters name the same image, the first pass may
    // destroy it, and the null and IsDestroyed tests then skip it in the second.
    for (const char* name : {"FillImage", "ShapeImage"}) {
      const int32_t imageID = GetParameterList().FindParameter(name).GetValue().AsLong();
      if (imageID < 0) continue;
      std::shared_ptr<Object> image = factory->GetObjectByID(imageID);
      // Another layer, material or detail may show the same picture: it stays for them.
      if (image && !image->IsDestroyed() && !IsImageUsedElsewhere(imageID)) factory->DestroyObject(image, true);
    }
  }
  return Geometry::DestroyDependents();
}

// Only the layer's own two ids are translated here; the material translates its copies itself.
bool MediaLayer::FixupObjectIDs(IFixupCallback* callback) {
  if (!callback) return true;
  for (const char* name : {"FillImage", "ShapeImage"}) {
    Parameter& parameter = GetParameterList().FindParameter(name);
    parameter.SetValue(Value(int32_t{callback->FixupObjectID(parameter.GetValue().AsLong())}));
  }
  return true;
}

}  // namespace REZObjectsStandard
