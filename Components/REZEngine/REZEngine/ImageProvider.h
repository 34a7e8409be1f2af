// The base of every object that supplies a picture to a material (media frames, gradients,
// the glyph cache). It carries the picture's size, pixel format and fit mode, takes the
// scene's frame size when it is made, marks its content changed when its values change, and
// fills pixel buffers; the base fills a grey test ramp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZEngine {

class ImageProvider : public Object {
 public:
  class MyType : public Object::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<ObjectType> Create();
  };

  static int32_t indexSourceType, indexProviderDescription, indexSupportedFiles, indexImageName, indexKeepWithNext,
      indexWidth, indexHeight, indexColorFormat, indexPixelAspect, indexOpacity, indexFitMode, indexIsContentChanged,
      indexOrsaGenerator, indexVazeMapping;

  using Object::Object;

  bool ChangeResolution(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight,
                        double oldPixelAspect, double newPixelAspect, double factor) override;
  // Takes the scene's frame size.
  bool Initialize(bool createDependents) override;
  bool PreProcess() override;
  // Into an item named "rezModifiable" it writes only the object's id, reference id and name.
  bool Serialize(ArchiveItem& item, int32_t direction) override;
  // Height rows of Width pixels, `bytesPerPixel` apart, rows `rowStride` bytes apart.
  virtual bool FillBuffer(uint8_t* buffer, int32_t bytesPerPixel, int32_t rowStride);
};

}  // namespace REZEngine
