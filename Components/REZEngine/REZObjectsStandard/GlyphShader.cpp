// GlyphShader's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/GlyphShader.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"Channel", nullptr, Value(0.0), "slider,0,3,1", "GlyphShader", usageInternal},
  };
  return types;
}

}  // namespace

GlyphShader::MyType::MyType(const std::string& className, int32_t attributes) : Shader::MyType(className, attributes) {
  AddClassName("GlyphShader");
  MyType::RegisterParameters();
}

void GlyphShader::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> GlyphShader::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<GlyphShader>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> GlyphShader::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("GlyphShader", ObjectType::NoSerialize | ObjectType::OrsaDeprecated));
}

GlyphShader::GlyphShader(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Shader(objectID, type) {
  GetParameterList().FindParameter("Parameters3DServer").SetValue(Value("Channel,|000,1,0"));
  GetParameterList().FindParameter("OrsaAdditionalParameters").SetValue(Value("uniform float Channel;\n"));
}

}  // namespace REZObjectsStandard
