// PIP's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/PIP.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Defines the picture-in-picture object: placement, edge, border and shadow parameters, and the
// strings that hand them to two renderers. The type record registers the table, and the
// constructor then stores object names and mapping strings in inherited parameters. No other code
// here moves the values, so the names in the table and in the strings must agree. A renamed
// parameter has to be changed in each of them.
const std::vector<ParameterType>& ParameterTypes() {
  // Built once, on the first call. The border and shadow colours each take a "color" row for red
  // with the grouped green and blue rows right after it.
  static const std::vector<ParameterType> types = {
      {"PipX", nullptr, Value(0.5), "slider,-0.5,1.5,0.001", "PIP", usageNormal},
      {"PipY", nullptr, Value(0.5), "slider,-0.5,1.5,0.001", "PIP", usageNormal},
      {"PipWidth", nullptr, Value(1.0), "slider,0.0,2.0,0.001", "PIP", usageNormal},
      {"PipHeight", nullptr, Value(1.0), "slider,0.0,2.0,0.001", "PIP", usageNormal},
      {"PipRotation", nullptr, Value(0.0), "slider,0,360,0.001", "PIP", usageNormal},
      {"Softness", nullptr, Value(0.0), "slider,0,1,0.001", "PIP", usageDefaultSensitive},
      {"CornerRadius", nullptr, Value(0.0), "slider,0,1,0.001", "PIP", usageNormal},
      {"GlobalOpacity", nullptr, Value(1.0), "slider,0.0,1.0,0.001", "PIP", usageNormal},
      {"BorderSize", nullptr, Value(0.0), "slider,0,1,0.001", "PIP Border", usageNormal},
      {"BorderSoftness", nullptr, Value(0.0), "slider,0,1,0.001", "PIP Border", usageNormal},
      {"BorderRed", nullptr, Value(0.0), "color", "PIP Border", usageNormal},
      {"BorderGreen", nullptr, Value(0.0), "group", "PIP Border", usageGrouped},
      {"BorderBlue", nullptr, Value(0.0), "group", "PIP Border", usageGrouped},
      {"BorderOpacity", nullptr, Value(1.0), "slider,0.0,1.0,0.001", "PIP Border", usageNormal},
      {"ShadowOffset", nullptr, Value(0.0), "slider,0,1,0.001", "PIP Shadow", usageNormal},
      {"ShadowDirection", nullptr, Value(45.0), "slider,0,360,0.001", "PIP Shadow", usageNormal},
      {"ShadowSoftness", nullptr, Value(0.25), "slider,0,1,0.001", "PIP Shadow", usageNormal},
      {"ShadowRed", nullptr, Value(0.0), "color", "PIP Shadow", usageNormal},
      {"ShadowGreen", nullptr, Value(0.0), "group", "PIP Shadow", usageGrouped},
      {"ShadowBlue", nullptr, Value(0.0), "group", "PIP Shadow", usageGrouped},
      {"ShadowOpacity", nullptr, Value(0.5), "slider,0.0,1.0,0.001", "PIP Shadow", usageNormal},
  };
  return types;
}

}  // namespace

// Runs after the geometry record is constructed, so these rows are added to the inherited ones and
// do not replace them.
PIP::MyType::MyType(const std::string& className, int32_t attributes) : Geometry::MyType(className, attributes) {
  AddClassName("PIP");
  MyType::RegisterParameters();
}

void PIP::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> PIP::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<PIP>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> PIP::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("PIP", 0));
}

PIP::PIP(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Geometry(objectID, type) {
  // The constructor writes values only; the parameters themselves must already exist in the
  // inherited table.
  GetParameterList().FindParameter("Object3DServer").SetValue(Value("PiP"));
  // A flat list of four fields for each parameter: its name in the table, a four-letter code, and
  // two numbers. Nothing but position marks where an entry ends, so a lost comma or field shifts
  // all that follow. The adjacent literals are joined into one string, which is why each piece but
  // the last ends with a comma.
  GetParameterList().FindParameter("Parameters3DServer").SetValue(Value(
      "PipX,fpox,1,0,PipY,fpoy,1,0,PipWidth,fwid,1,0,PipHeight,fhei,1,0,PipRotation,frot,1,0,Softness,fvsm,1,0,"
      "CornerRadius,fcor,1,0,GlobalOpacity,fgal,1,0,BorderSize,fbsi,1,0,BorderSoftness,fbsm,1,0,BorderRed,fbcr,1,0,"
      "BorderGreen,fbcg,1,0,BorderBlue,fbcb,1,0,BorderOpacity,fbop,1,0,ShadowOffset,fsof,1,0,ShadowDirection,fsdi,1,0,"
      "ShadowSoftness,fssm,1,0,ShadowRed,fscr,1,0,ShadowGreen,fscg,1,0,ShadowBlue,fscb,1,0,ShadowOpacity,fsop,1,0"));
  // Uses the codes of PipWidth and PipHeight from the list above, with the same 1.0 that both have
  // as default in the table.
  GetParameterList().FindParameter("Initial3DServer").SetValue(Value("fwid,1.0,fhei,1.0"));
  GetParameterList().FindParameter("OrsaObject").SetValue(Value("PipNode"));
  // Here an entry has five fields: the parameter name, the name on the node, and three numbers.
  // Most names are equal on both sides, but Softness goes to EdgeSmooth, CornerRadius to
  // BorderCurve and GlobalOpacity to Opacity. One entry may run across two literals, as
  // BorderSoftness does.
  GetParameterList().FindParameter("OrsaParameters").SetValue(Value(
      "PipX,PipX,1,-0.5,0,PipY,PipY,1,-0.5,0,PipWidth,PipWidth,1,0,1,PipHeight,PipHeight,1,0,1,Softness,EdgeSmooth,1,0,0,"
      "CornerRadius,BorderCurve,1,0,0,GlobalOpacity,Opacity,1,0,1,BorderSize,BorderSize,1,0,0,BorderSoftness,"
      "BorderSoftness,1,0,0,BorderRed,BorderRed,1,0,1,BorderGreen,BorderGreen,1,0,1,BorderBlue,BorderBlue,1,0,1,"
      "BorderOpacity,BorderOpacity,1,0,1,ShadowOffset,ShadowOffset,1,0,0,ShadowDirection,ShadowDirection,1,0,0,"
      "ShadowSoftness,ShadowSoftness,1,0,0,ShadowRed,ShadowRed,1,0,0,ShadowGreen,ShadowGreen,1,0,0,ShadowBlue,"
      "ShadowBlue,1,0,0,ShadowOpacity,ShadowOpacity,1,0,0.5"));
}

}  // namespace REZObjectsStandard
