// GlyphShader's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/GlyphShader.h"

#include <vector>

#include "Components/REZEngine/REZRenderOrsa/ShaderHandler.h"

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Defines a Shader type whose objects are preset for drawing from a glyph channel. The type record
// adds an internal Channel parameter and makes the inherited TextureStage constant, and the object
// constructor then fills in the shader name and the render-side strings.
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
  // A glyph shader's stage is fixed when the resources are built: changing it rebuilds them.
  for (int32_t i = 0; i < GetParameterTypeCount(); ++i) {
    // The inherited parameter is looked up by name; if no row has that name, the loop ends without
    // a change.
    if (GetParameterType(i).GetName() != "TextureStage") continue;
    // The definition is edited as a copy, so it takes effect only once ReplaceParameterType puts
    // it back under the same index.
    ParameterType stage = GetParameterType(i);
    stage.SetUsage(usageConstant);
    ReplaceParameterType(i, stage);
    break;
  }
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> GlyphShader::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<GlyphShader>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> GlyphShader::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("GlyphShader", ObjectType::NoSerialize | ObjectType::OrsaDeprecated));
}

GlyphShader::GlyphShader(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Shader(objectID, type) {
  // These are values of the one object, not new defaults in the type record, so the inherited
  // parameter definitions stay as Shader registered them.
  GetParameterList().FindParameter("ShaderNames").SetValue(Value("GlyphShader.sam"));
  GetParameterList().FindParameter("Parameters3DServer").SetValue(Value("Channel,|000,1,0"));
  GetParameterList().FindParameter("OrsaAdditionalParameters").SetValue(Value(REZRenderOrsa::ShaderHandler::kGlyphAdditionalParameters));
  GetParameterList().FindParameter("OrsaPixelOperation").SetValue(Value(REZRenderOrsa::ShaderHandler::kGlyphPixelOperation));
}

}  // namespace REZObjectsStandard
