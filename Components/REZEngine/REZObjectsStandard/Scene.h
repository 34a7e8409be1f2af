// The root of a title or effect scene: its format, icon, blend, clipping, post blend, button
// highlight colours and light switches; it keeps the graph factory's duration, rate and size in step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/IEmbeddedIcons.h"
#include "Components/REZEngine/REZEngine/Object.h"

namespace REZObjectsStandard {

class Scene : public REZEngine::Object, public REZEngine::IEmbeddedIcons {
 public:
  class MyType : public REZEngine::Object::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  // An icon of this many bytes (640 x 480 x 4) or more is never kept.
  static constexpr int32_t MaxEmbeddedIconSize = 1228800;
  // The largest frame side a document may ask for: glyph atlases and image buffers are made at
  // the scene's size.
  static constexpr int32_t MaxSceneSide = 8192;

  Scene(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  bool ChangeDuration(int32_t timeMode, double oldDuration, double newDuration) override;
  bool ChangeResolution(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight,
                        double oldPixelAspect, double newPixelAspect, double factor) override;
  REZEngine::ObjectInterface* GetInterface(const std::string& name) override;
  bool Serialize(REZEngine::ArchiveItem& item, int32_t direction) override;

  bool SetIcon(int32_t size, const uint8_t* data) override;
  bool ClearIcon() override;
  int32_t GetIconSize() override { return static_cast<int32_t>(icon_.size()); }
  const uint8_t* GetIconData() override { return icon_.empty() ? nullptr : icon_.data(); }

 private:
  std::vector<uint8_t> icon_;
};

}  // namespace REZObjectsStandard
