// GroupLayer's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/GroupLayer.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"Expanded", nullptr, Value(true), "checkbox", "GroupLayer State", usageNormal},
      {"CreatedForButton", nullptr, Value(false), "", "", usageInternal},
      {"GroupWidth", nullptr, Value(1.0), "slider,0,2,0.01", "", usageNormal},
      {"GroupHeight", nullptr, Value(1.0), "slider,0,2,0.01", "", usageNormal},
      {"GroupCenterX", nullptr, Value(0.0), "slider,-400,400,0.001,-4,4,0.001", "", usageNormal},
      {"GroupCenterY", nullptr, Value(0.0), "slider,-400,400,0.001,-4,4,0.001", "", usageNormal},
      {"GroupPivotProcessed", nullptr, Value(false), "checkbox", "", usageInternal | usageNoFlags},
      {"ButtonType", nullptr, Value("dbNone"), "None=dbNone,Normal=dbNormal,Thumbnail=dbThumbnail,Previous=dbPrevious,Next=dbNext,Root=dbRoot", "DVDButton", usageNormal},
      {"ButtonHighlight", nullptr, Value("dhBox"), "Box=dhBox,Underline=dhUnderline,Shape=dhAlpha", "DVDButton", usageNormal},
      {"MetaID", nullptr, Value(""), "string", "DVDButton", usageNormal},
      {"NavUp", nullptr, Value(int32_t{-1}), "objectid,GroupLayer", "DVDButton", usageNormal},
      {"NavDown", nullptr, Value(int32_t{-1}), "objectid,GroupLayer", "DVDButton", usageNormal},
      {"NavLeft", nullptr, Value(int32_t{-1}), "objectid,GroupLayer", "DVDButton", usageNormal},
      {"NavRight", nullptr, Value(int32_t{-1}), "objectid,GroupLayer", "DVDButton", usageNormal},
      {"ButtonColor", nullptr, Value(int32_t{3}), "enumnumeric,ColorA,ColorB,ColorC,ColorD", "DVDButton", usageNormal},
      {"ButtonDefault", nullptr, Value(false), "checkbox", "DVDButton", usageNormal},
      {"ButtonAutoPlay", nullptr, Value(false), "checkbox", "DVDButton", usageNormal},
      {"DVDSimulate", nullptr, Value("dsNormal"), "Normal=dsNormal,Active=dsActive,Selected=dsSelect", "DVDButton", usageNormal},
      {"ThumbnailRefID", nullptr, Value(int32_t{-1}), "refid", "DVDButton", usageNormal},
  };
  return types;
}

}  // namespace

GroupLayer::MyType::MyType(const std::string& className, int32_t attributes) : Geometry::MyType(className, attributes) {
  AddClassName("GroupLayer");
  MyType::RegisterParameters();
}

void GroupLayer::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> GroupLayer::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<GroupLayer>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> GroupLayer::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("GroupLayer", ObjectType::ObserveSelf));
}

GroupLayer::GroupLayer(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Geometry(objectID, type) {
  GetParameterList().FindParameter("Object3DServer").SetValue(Value("REZNull"));
  GetParameterList().FindParameter("OrsaObject").SetValue(Value("NullNode"));
  GetParameterList().FindParameter("OrsaParameters").SetValue(Value(""));
}

}  // namespace REZObjectsStandard
