// The text layer's parameter table, divisions and type record.
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"SizeMode", nullptr, Value("tsmAuto"), "enumstring,Auto=tsmAuto,Fixed=tsmFixed,Roll=tsmRoll,Crawl=tsmCrawl", "Text Layer", usageConstant | usageNotifyOwner},
      {"TextWidth", nullptr, Value(1.0), "slider,0.001,1.0,0.001", "Text Layer", usageReadOnly},
      {"TextHeight", nullptr, Value(1.0), "slider,0.001,1.0,0.001", "Text Layer", usageReadOnly},
      {"JustifyHorizontal", nullptr, Value("tjhCenter"), "enumstring,Left=tjhLeft,Right=tjhRight,Center=tjhCenter,Full=tjhFull,Spread=tjhSpread,Full spaces=tjhFullWS,Spread spaces=tjhSpreadWS", "TextLayer Layout", usageNotifyOwner},
      {"JustifyVertical", nullptr, Value("tjvCenter"), "enumstring,Top=tjvTop,Center=tjvCenter,Bottom=tjvBottom,Full=tjvFull", "TextLayer Layout", usageNotifyOwner},
      {"Flow", nullptr, Value("tfLeftRightTopBottom"), "enumstring,Left->Right->Top->Bottom=tfLeftRightTopBottom,Right->Left->Top->Bottom=tfRightLeftTopBottom,Left->Right->Bottom->Top=tfLeftRightBottomTop,Right->Left->Bottom->Top=tfRightLeftBottomTop,Top->Bottom->Left->Right=tfTopBottomLeftRight,Top->Bottom->Right->Left=tfTopBottomRightLeft,Bottom->Top->Left->Right=tfBottomTopLeftRight,Bottom->Top->Right->Left=tfBottomTopRightLeft", "TextLayer Layout", usageNotifyOwner},
      {"CharacterAlignment", nullptr, Value("tcaBaseline"), "enumstring,Baseline=tcaBaseline,Top=tcaTop,Bottom=tcaBottom,Center=tcaCenter", "TextLayer Layout", usageNotifyOwner},
      {"WordWrap", nullptr, Value(true), "checkbox", "TextLayer Layout", usageNormal},
      {"PercentLeading", nullptr, Value(0.0), "slider,-1.0,1.0,0.001", "TextLayer Layout", usageNormal},
      {"TextString", nullptr, Value(""), "string", "", usageInternal | usageNotifyOwner},
      {"CurrentFontID", nullptr, Value(int32_t{-1}), "objectid,Font", "", usageInternal | usageNotifyOwner},
      {"CurrentLookID", nullptr, Value(int32_t{-1}), "objectid,Look", "", usageInternal | usageNotifyOwner},
      {"CurrentCursor", nullptr, Value(int32_t{0}), "", "", usageInternal | usageNotifyOwner},
      {"CurrentSelectStart", nullptr, Value(int32_t{0}), "", "", usageInternal | usageNotifyOwner},
      {"CurrentSelectCount", nullptr, Value(int32_t{0}), "", "", usageInternal | usageNotifyOwner},
      {"GlyphImage", nullptr, Value(int32_t{-1}), "objectid,ImageProvider,0", "", usageInternal | usageNoSerialize | usageConstant},
      {"UseName", nullptr, Value(false), "", "", usageInternal},
      {"TextFull", nullptr, Value(false), "", "", usageInternal | usageNoSerialize},
      {"Adjust43X", nullptr, Value(0.0), "", "", usageInternal},
      {"IsTextChanged", nullptr, Value(false), "", "", usageInternal | usageNoSerialize | usageNoStateSerialize | usageNoFlags},
      {"TmHeight", nullptr, Value(int32_t{32}), "", "", usageInternal | usageNoSerialize | usageNoStateSerialize | usageNoFlags},
      {"DetailChanged", nullptr, Value(false), "", "", usageInternal | usageNoSerialize | usageNoStateSerialize | usageConstantNeedRebuild},
      {"IsPositioned", nullptr, Value(false), "", "", usageInternal},
      {"JustifyOffsetX", nullptr, Value(0.0), "", "", usageInternal},
      {"JustifyOffsetY", nullptr, Value(0.0), "", "", usageInternal},
      {"ViewOffset", nullptr, Value(0.0), "slider,-2.0,2.0,0.001", "", usageNormal},
      {"ViewTotal", nullptr, Value(0.0), "", "", usageInternal | usageNoSerialize | usageNoStateSerialize | usageNoFlags},
      {"InternalLeading", nullptr, Value(0.0), "", "", usageInternal | usageNoSerialize | usageNoStateSerialize | usageNoFlags},
      {"VazeCalc", nullptr, Value(false), "", "", usageInternal},
  };
  return types;
}

}  // namespace

TextLayer::MyType::MyType(const std::string& className, int32_t attributes)
    : SegmentObject::MyType(className, attributes) {
  AddClassName("TextLayer");
  MyType::RegisterParameters();
}

void TextLayer::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> TextLayer::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<TextLayer>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> TextLayer::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("TextLayer", 0));
}

TextLayer::TextLayer(int32_t objectID, const std::shared_ptr<ObjectType>& type) : SegmentObject(objectID, type) {
  GetParameterList().FindParameter("Divisions").SetValue(Value("Layer,Lines,Words,Letters,Details"));
  for (const char* division : {"Layer", "Lines", "Words", "Letters", "Details"}) AddDivision(division);
}

ObjectInterface* TextLayer::GetInterface(const std::string& name) {
  if (name == "ITextLayer") return static_cast<ITextLayer*>(this);
  return SegmentObject::GetInterface(name);
}

int32_t TextLayer::GetFontID(int32_t) { return GetParameterList().FindParameter("CurrentFontID").GetValue().AsLong(); }

int32_t TextLayer::GetLookID(int32_t) { return GetParameterList().FindParameter("CurrentLookID").GetValue().AsLong(); }

bool TextLayer::IsFontInUse(int32_t fontID) { return fontID >= 0 && GetFontID(0) == fontID; }

bool TextLayer::IsLookInUse(int32_t lookID) { return lookID >= 0 && GetLookID(0) == lookID; }

}  // namespace REZObjectsStandard
