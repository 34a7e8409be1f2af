// An image provider that draws a colour gradient (linear, circle, clock, spiral, parabola or a
// four-corner blend) from colour and alpha stop lists, with an optional soft highlight band.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/ImageProvider.h"

namespace REZObjectsStandard {

class ImageGradient : public REZEngine::ImageProvider {
 public:
  class MyType : public REZEngine::ImageProvider::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  enum GradientType : int32_t {
    typeLinear = 0,
    typeCircle = 1,
    typeClock = 2,
    typeSpiral = 3,
    typeParabola = 4,
    typeFourCorner = 5,
  };

  struct SComponentPoint {
    double time = 0.0;
    double value = 0.0;
  };
  using Curves = std::vector<std::vector<SComponentPoint>>;

  // One map entry: c1, c2, c3 and alpha, each 0 to 255.9999.
  struct MapEntry {
    double c[4] = {0, 0, 0, 0};
  };
  static constexpr int32_t kMapSize = 2048;

  ImageGradient(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  // Four bytes a pixel, rows `rowStride` bytes apart: byte 2 gets c1, 1 c2, 0 c3, 3 alpha.
  // False, the buffer untouched, for an unknown gradient type or a buffer that does not fit.
  bool FillBuffer(uint8_t* buffer, int32_t bytesPerPixel, int32_t rowStride) override;

  // Complete stops of `count` values each, read from "position;v1;...;vn;position;..." text.
  static int32_t ParseComponents(const std::string& text, Curves& curves, int32_t count);
  // Writes component `first` onwards of the map from the curves.
  static void BuildComponentMap(std::vector<MapEntry>& map, const Curves& curves, int32_t first);
};

}  // namespace REZObjectsStandard
