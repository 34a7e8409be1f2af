// Look's type record and how it tells the layers that use it of changed details.
#include "Components/REZEngine/REZObjectsStandard/Look.h"

#include <vector>

#include "Components/REZEngine/REZEngine/ITextLayer.h"

namespace REZObjectsStandard {

using namespace REZEngine;

Look::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::Object::MyType(className, attributes) {
  AddClassName("Look");
  MyType::RegisterParameters();
}

// A Look can hang below a scene, and no parameters of its own are added here.
void Look::MyType::RegisterParameters() {
  AddAllowedParent(AllowedConnection("Scene", ctSceneToLook));
}

std::shared_ptr<Object> Look::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Look>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Look::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Look", ObjectType::ObserveSelf));
}

Look::Look(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::Object(objectID, type) {
}

bool Look::IsNotifyingMode(const GraphFactory& factory) {
  const int32_t mode = factory.GetREZMode();
  return mode == 1 || mode == 2 || mode == 7;
}

// Goes through every object of the factory, because a look keeps no list of its users. Objects
// that are neither text nor shape layers are passed over.
void Look::MarkLayersUsingLook(GraphFactory& factory, int32_t lookID) {
  const int32_t count = factory.GetObjectCount();
  for (int32_t i = 0; i < count; ++i) {
    std::shared_ptr<Object> object = factory.GetObject(i);
    if (!object) continue;
    const ObjectType& type = *object->GetType();
    bool uses = false;
    if (type.IsKindOf("TextLayer")) {
      // Text layers are asked through their interface whether they use the look, while a shape
      // layer names a single look in "LookID". A layer that does not supply the interface counts
      // as not using it.
      auto* text = dynamic_cast<ITextLayer*>(object->GetInterface("ITextLayer"));
      uses = text && text->IsLookInUse(lookID);
    } else if (type.IsKindOf("ShapeLayer")) {
      uses = object->GetParameterList().FindParameter("LookID").GetValue().AsLong() == lookID;
    }
    // Raising the flag is all that happens here; the layer is not rebuilt within this loop.
    if (uses) object->GetParameterList().FindParameter("DetailChanged").SetValue(Value(true));
  }
}

// The base class handles each notice first and its result is dropped, since true is returned on
// every path. Layers are marked when a child of the look is connected or disconnected, and just in
// the modes IsNotifyingMode accepts.
bool Look::HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                              const std::shared_ptr<Object>& changedObject, const std::string& parameterName) {
  Object::HandleNotification(reason, sender, changedObject, parameterName);
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (!factory || !IsNotifyingMode(*factory)) return true;
  if (reason != nrChildConnected && reason != nrChildDisconnected) return true;
  MarkLayersUsingLook(*factory, GetObjectID());
  return true;
}

}  // namespace REZObjectsStandard
