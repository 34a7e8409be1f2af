// Shader's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/Shader.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Describes the Shader type to the engine through a table of internal, unserialized parameters and
// a single allowed parent link, from a Material. Create makes the type record, whose constructor
// registers both, and the record then makes instances through ConstructObject. The object itself
// adds no behaviour of its own here.
const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"ShaderNames", nullptr, Value(""), "string", "", usageInternal | usageNoSerialize},
      {"Parameters3DServer", nullptr, Value(""), "string", "", usageInternal | usageNoSerialize},
      {"Initial3DServer", nullptr, Value(""), "string", "", usageInternal | usageNoSerialize},
      {"TextureStage", nullptr, Value("0"), "enumstring,Main Image=0,Secondary Image=1,Shape Image=5", "", usageInternal | usageNoSerialize},
      {"OrsaAdditionalParameters", nullptr, Value(""), "string", "", usageInternal | usageNoSerialize},
      {"OrsaPixelOperation", nullptr, Value(""), "string", "", usageInternal | usageNoSerialize},
  };
  return types;
}

}  // namespace

Shader::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::Object::MyType(className, attributes) {
  AddClassName("Shader");
  // The qualified name picks this class's own table. In a constructor a further derived override
  // could not run anyway, so a type derived from this one has to register its own parameters in
  // its own constructor.
  MyType::RegisterParameters();
}

void Shader::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  AddAllowedParent(AllowedConnection("Material", ctMaterialToShader));
}

std::shared_ptr<Object> Shader::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Shader>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Shader::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Shader", ObjectType::DoNotShowType | ObjectType::BaseClass | ObjectType::OrsaDeprecated));
}

Shader::Shader(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::Object(objectID, type) {
}

}  // namespace REZObjectsStandard
