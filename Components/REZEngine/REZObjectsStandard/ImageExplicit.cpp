// ImageExplicit's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/ImageExplicit.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"DropZone", nullptr, Value(int32_t{0}), "enumnumeric,0,1,2,3,4,5,6,7,8,9", "Template", usageConstant},
      {"MarkIn", nullptr, Value(0.0), "timeDuration", "Media Control", usageNormal},
      {"PreHoldTimeType", nullptr, Value("ttRelative"), "enumstring,Relative=ttRelative,Absolute=ttAbsolute", "Media Control", usageInternal},
      {"PreHold", nullptr, Value(0.0), "timeDuration", "Media Control", usageNormal},
      {"PostHoldTimeType", nullptr, Value("ttRelative"), "enumstring,Relative=ttRelative,Absolute=ttAbsolute", "Media Control", usageInternal},
      {"PostHold", nullptr, Value(0.0), "timeDuration", "Media Control", usageNormal},
      {"DateModified", nullptr, Value(int32_t{0}), "", "", usageInternal},
      {"IsPSD", nullptr, Value(false), "", "", usageInternal},
      {"LocationGUID", nullptr, Value(""), "", "", usageInternal},
      {"MaxTime", nullptr, Value(0.0), "", "", usageInternal},
  };
  return types;
}

}  // namespace

ImageExplicit::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::ImageProvider::MyType(className, attributes) {
  AddClassName("ImageExplicit");
  MyType::RegisterParameters();
}

void ImageExplicit::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> ImageExplicit::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<ImageExplicit>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> ImageExplicit::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("ImageExplicit", ObjectType::DoNotShowType));
}

ImageExplicit::ImageExplicit(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::ImageProvider(objectID, type) {
  GetParameterList().FindParameter("SourceType").SetValue(Value("srcExplicit"));
}

}  // namespace REZObjectsStandard
