// The titler's text layer: a segmented object whose letters, lines and words are built from its
// text, fonts and looks; answers "ITextLayer".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/ITextLayer.h"
#include "Components/REZEngine/REZEngine/SegmentObject.h"

namespace REZObjectsStandard {

class TextLayer : public REZEngine::SegmentObject, public REZEngine::ITextLayer {
 public:
  class MyType : public REZEngine::SegmentObject::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  TextLayer(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  REZEngine::ObjectInterface* GetInterface(const std::string& name) override;

  // Until the layer holds letters, the fonts and looks in use are its current ones.
  int32_t GetFontCount() override { return 0; }
  int32_t GetFontID(int32_t index) override;
  int32_t GetLookCount() override { return 0; }
  int32_t GetLookID(int32_t index) override;
  bool IsFontInUse(int32_t fontID) override;
  bool IsLookInUse(int32_t lookID) override;
  // The layer has no letters to replace until its text layout exists.
  bool ReplaceText(const std::string&) override { return false; }
};

}  // namespace REZObjectsStandard
