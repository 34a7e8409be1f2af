// ImageImplicit's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/ImageImplicit.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

// Defines an image provider type that adds no parameters of its own: it alters two inherited ones
// and marks new objects as implicitly sourced. Create builds the type record with the
// DoNotShowType flag, and the record's constructor applies the parameter changes; ConstructObject
// then makes objects that refer back to that record.
ImageImplicit::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::ImageProvider::MyType(className, attributes) {
  AddClassName("ImageImplicit");
  MyType::RegisterParameters();
}

void ImageImplicit::MyType::RegisterParameters() {
  // The inherited entry is edited as a copy, so its new range and usage count once
  // ReplaceParameterType stores it under the same index.
  ParameterType name = GetParameterType(ImageProvider::indexImageName);
  name.SetRange("implicitsource");
  name.SetUsage(usageConstant);
  ReplaceParameterType(ImageProvider::indexImageName, name);
  ParameterType supported = GetParameterType(ImageProvider::indexSupportedFiles);
  supported.SetDefaultValue(Value("implicitsource"));
  ReplaceParameterType(ImageProvider::indexSupportedFiles, supported);
}

std::shared_ptr<Object> ImageImplicit::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<ImageImplicit>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> ImageImplicit::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("ImageImplicit", ObjectType::DoNotShowType));
}

ImageImplicit::ImageImplicit(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::ImageProvider(objectID, type) {
  GetParameterList().FindParameter("SourceType").SetValue(Value("srcImplicit"));
}

}  // namespace REZObjectsStandard
