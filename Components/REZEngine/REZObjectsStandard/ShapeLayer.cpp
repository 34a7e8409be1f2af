// ShapeLayer's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/ShapeLayer.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"LookID", nullptr, Value(int32_t{-1}), "objectid,Look,0", "Shape", usageConstantNeedRebuild},
      {"ShapeType", nullptr, Value("stCircle"), "enumstring,Circle=stCircle,Ellipse=stEllipse,Square=stSquare,Rectangle=stRectangle,Triangle=stTriangle,Horizontal Pill=stHPill,Vertical Pill=stVPill", "Shape", usageConstantNeedRebuild},
      {"ShapeWidth", nullptr, Value(0.5), "slider,0,1,0.01", "Shape", usageConstantNeedRebuild},
      {"ShapeHeight", nullptr, Value(0.5), "slider,0,1,0.01", "Shape", usageConstantNeedRebuild},
      {"DetailChanged", nullptr, Value(false), "", "", usageInternal | usageNoSerialize | usageNoStateSerialize | usageConstantNeedRebuild},
      {"OrigAspect", nullptr, Value(0.0), "", "", usageInternal},
  };
  return types;
}

}  // namespace

ShapeLayer::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::SegmentObject::MyType(className, attributes) {
  AddClassName("ShapeLayer");
  MyType::RegisterParameters();
}

void ShapeLayer::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> ShapeLayer::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<ShapeLayer>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> ShapeLayer::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("ShapeLayer", 0));
}

ShapeLayer::ShapeLayer(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::SegmentObject(objectID, type) {
}

}  // namespace REZObjectsStandard
