// ImageGradient's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/ImageGradient.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"GradientType", nullptr, Value("typeLinear"), "enumstring,Linear=typeLinear,Circle=typeCircle,Clock=typeClock,Spiral=typeSpiral,Parabola=typeParabola", "Grade", usageNormal},
      {"ColorComponents", nullptr, Value("0.0;0.0;1.0;0.5;1.0;1.0;0.0;0.5"), "colormap,3", "Grade", usageNormal},
      {"AlphaComponents", nullptr, Value("0.0;1.0;1.0;1.0"), "colormap,1", "Grade", usageNormal},
      {"Opacity", nullptr, Value(100.0), "slider,0,100,0.1", "Grade", usageNormal},
      {"Angle", nullptr, Value(0.0), "slider,0,360,0.1", "Grade", usageNormal},
      {"Turns", nullptr, Value(1.0), "slider,0,10,0.01", "Grade", usageNormal},
      {"OffsetX", nullptr, Value(50.0), "slider,0,100,0.1", "Grade", usageNormal},
      {"OffsetY", nullptr, Value(50.0), "slider,0,100,0.1", "Grade", usageNormal},
      {"HighlightCenterX", nullptr, Value(0.5), "slider,0,1,0.001", "Grade", usageNormal},
      {"HighlightCenterY", nullptr, Value(0.5), "slider,0,1,0.001", "Grade", usageNormal},
      {"HighlightDirection", nullptr, Value(0.0), "slider,0,360.0,1.0", "Grade", usageNormal},
      {"HighlightThickness", nullptr, Value(0.0), "slider,0,1.0,0.001", "Grade", usageNormal},
      {"HighlightColorRed", nullptr, Value(1.0), "color", "Grade", usageNormal},
      {"HighlightColorGreen", nullptr, Value(1.0), "", "Grade", usageGrouped},
      {"HighlightColorBlue", nullptr, Value(1.0), "", "Grade", usageGrouped},
      {"HighlightColorAlpha", nullptr, Value(1.0), "slider,-1.0,1.0,0.001", "Grade", usageNormal},
  };
  return types;
}

}  // namespace

ImageGradient::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::ImageProvider::MyType(className, attributes) {
  AddClassName("ImageGradient");
  MyType::RegisterParameters();
}

void ImageGradient::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> ImageGradient::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<ImageGradient>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> ImageGradient::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("ImageGradient", 0));
}

ImageGradient::ImageGradient(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::ImageProvider(objectID, type) {
}

}  // namespace REZObjectsStandard
