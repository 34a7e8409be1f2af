// MediaLayer's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/MediaLayer.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

const std::vector<ParameterType>& ParameterTypes() {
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

MediaLayer::MediaLayer(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Geometry(objectID, type) {
  GetParameterList().FindParameter("Object3DServer").SetValue(Value("Plane"));
  GetParameterList().FindParameter("OrsaObject").SetValue(Value("PlaneNode"));
  GetParameterList().FindParameter("OrsaParameters").SetValue(Value(""));
}

}  // namespace REZObjectsStandard
