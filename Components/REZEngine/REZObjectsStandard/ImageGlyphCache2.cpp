// ImageGlyphCache2's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/ImageGlyphCache2.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"Margin", nullptr, Value(int32_t{0}), "", "", usageInternal | usageConstant},
  };
  return types;
}

}  // namespace

ImageGlyphCache2::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::ImageProvider::MyType(className, attributes) {
  AddClassName("ImageGlyphCache2");
  MyType::RegisterParameters();
}

void ImageGlyphCache2::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> ImageGlyphCache2::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<ImageGlyphCache2>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> ImageGlyphCache2::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("ImageGlyphCache2", ObjectType::DoNotShowType | ObjectType::NoSerialize));
}

ImageGlyphCache2::ImageGlyphCache2(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::ImageProvider(objectID, type) {
}

}  // namespace REZObjectsStandard
