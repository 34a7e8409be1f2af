// An image provider whose picture the host decodes from a media file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/ImageProvider.h"

namespace REZObjectsStandard {

class ImageExplicit : public REZEngine::ImageProvider {
 public:
  class MyType : public REZEngine::ImageProvider::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  ImageExplicit(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  // The file of the provider's frames: "ImageName" expanded, or this drop zone's placeholder
  // picture when the name is empty or lies outside the app's content, documents and project
  // folders.
  std::string GetImageFilePath() const;
  std::string GetDropZoneImagePath() const;
};

}  // namespace REZObjectsStandard
