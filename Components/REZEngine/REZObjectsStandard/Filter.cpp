// Filter's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/Filter.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Supplies what filters have in common: two internal text parameters, a texture stage and the
// parents a filter may hang below. The type is flagged as a base class and hidden from display,
// and the code here does no image processing itself.
const std::vector<ParameterType>& ParameterTypes() {
  // TextureStage is stored as text, so its default is the string "0", which the range labels Fill.
  static const std::vector<ParameterType> types = {
      {"OrsaFilter", nullptr, Value(""), "string", "", usageInternal | usageNoSerialize},
      {"OrsaParameters", nullptr, Value(""), "string", "", usageInternal | usageNoSerialize},
      {"TextureStage", nullptr, Value("0"), "enumstring,Fill=0,Shape=1,Secondary=2,Post=3", "", usageConstant},
  };
  return types;
}

}  // namespace

Filter::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::Object::MyType(className, attributes) {
  AddClassName("Filter");
  MyType::RegisterParameters();
}

void Filter::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  // Each kind of parent has its own connection kind, so code looking for a filter's owner has to
  // check all three.
  AddAllowedParent(AllowedConnection("Transform", ctObjectToFilter));
  AddAllowedParent(AllowedConnection("Material", ctMaterialToFilter));
  AddAllowedParent(AllowedConnection("Scene", ctSceneToFilter));
}

std::shared_ptr<Object> Filter::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Filter>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Filter::MyType::Create() {
  // DoNotShowType and BaseClass are set on this record only; a derived type passes its own
  // attributes to the constructor.
  return ObjectType::Finish(std::make_shared<MyType>("Filter", ObjectType::DoNotShowType | ObjectType::BaseClass));
}

Filter::Filter(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::Object(objectID, type) {
}

}  // namespace REZObjectsStandard
