// The render handler of shaders: one custom filter node per shader, running one of the built-in
// pixel operations on the image its material passes through it, with the shader's mapped
// parameters as the node's uniforms. Texts that come with a document are never compiled.
#pragma once

#include <string>
#include <vector>

#include "Components/REZEngine/REZRenderOrsa/Handler.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"

namespace REZRenderOrsa {

class ShaderHandler : public Handler {
 public:
  // The glyph operation: the atlas texel's blue component into all four components.
  static const char* const kGlyphAdditionalParameters;
  static const char* const kGlyphPixelOperation;

  bool ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  // Removes the shader's node.
  bool ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool Process(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;

  // Groups of four (name, unused, scale, offset), adjacent commas merged; an empty name or an
  // incomplete group ends the list.
  static std::vector<ParmMap> ParseParameters(const std::string& text);
  // Whether a declarations and operation pair is one the app ships.
  static bool IsBuiltInShader(const std::string& additionalParameters, const std::string& pixelOperation);
  // The custom filter node's own shader texts, which no mapped parameter may set.
  static bool IsShaderTextParameter(const std::string& nodeParameter);

  static ShaderHandler& Shared();
};

}  // namespace REZRenderOrsa
