// The shader that picks a detail's channel of the glyph atlas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZObjectsStandard/Shader.h"

namespace REZObjectsStandard {

class GlyphShader : public Shader {
 public:
  class MyType : public Shader::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  GlyphShader(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);
};

}  // namespace REZObjectsStandard
