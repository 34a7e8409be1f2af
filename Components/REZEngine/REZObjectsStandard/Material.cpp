// Material's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/Material.h"

#include <cmath>
#include <vector>

#include "Components/REZEngine/REZEngine/IFixupCallback.h"

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Defines the material object type: a table of named parameters with defaults, and the type record
// that registers them and constructs instances. The record's constructor registers the table once
// the base constructor has run, so the inherited parameters can then be adjusted by index. An
// instance keeps its whole state in its parameter list and looks entries up by name, so a name in
// the table must match the strings used in the methods below. Those methods react to a new frame
// format, to initialization and to renumbered object ids.
const std::vector<ParameterType>& ParameterTypes() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. Each colour is a "color" row for red followed directly by "group" rows for green and
  // blue that carry usageGrouped; keep the three together when adding or moving rows. The image
  // ids start at -1, which stands for no image.
  static const std::vector<ParameterType> types = {
      {"UseLighting", nullptr, Value(true), "checkbox", "Material", usageConstant},
      {"DrawMode", nullptr, Value("dmSmooth"), "enumstring,Smooth=dmSmooth,Flat=dmFlat,Wire=dmWire,Point=dmPoint", "Material", usageNormal},
      {"CullMode", nullptr, Value("cmNone"), "enumstring,None=cmNone,Cull Front Faces=cmFrontFace,Cull Back Faces=cmBackFace", "Material", usageNormal},
      {"BlendMode", nullptr, Value("bmNormal"), "enumstring,Normal=bmNormal,Inverse Alpha=bmInverseAlpha,No Alpha=bmNoAlpha,Min=bmMin,Max=bmMax,Overlay=bmOverlay,Screen=bmScreen", "Material", usageOrsaDeprecated},
      {"PIXShader", nullptr, Value(""), "filename,Pixel Operations,pix", "Material", usageInternal},
      {"MainImage", nullptr, Value(int32_t{-1}), "objectid,ImageProvider,0", "Textures", usageConstant},
      {"SecondImage", nullptr, Value(int32_t{-1}), "objectid,ImageProvider,1", "Textures", usageConstant},
      {"ShapeImage", nullptr, Value(int32_t{-1}), "objectid,ImageProvider,5", "Textures", usageConstant},
      {"DiffuseColorRed", nullptr, Value(1.0), "color", "Basic Color", usageKeyGroup},
      {"DiffuseColorGreen", nullptr, Value(1.0), "group", "Basic Color", usageGrouped | usageKeyGroup},
      {"DiffuseColorBlue", nullptr, Value(1.0), "group", "Basic Color", usageGrouped | usageKeyGroup},
      {"DiffuseColorAlpha", nullptr, Value(1.0), "slider,0.0,1.0,0.001", "Basic Color", usageNormal},
      {"AmbientColorRed", nullptr, Value(0.218), "color", "Ambient Color", usageKeyGroup},
      {"AmbientColorGreen", nullptr, Value(0.218), "group", "Ambient Color", usageGrouped | usageKeyGroup},
      {"AmbientColorBlue", nullptr, Value(0.218), "group", "Ambient Color", usageGrouped | usageKeyGroup},
      {"SpecularColorRed", nullptr, Value(1.0), "color", "Specular Color", usageKeyGroup},
      {"SpecularColorGreen", nullptr, Value(1.0), "group", "Specular Color", usageGrouped | usageKeyGroup},
      {"SpecularColorBlue", nullptr, Value(1.0), "group", "Specular Color", usageGrouped | usageKeyGroup},
      {"SpecularPower", nullptr, Value(0.5), "slider,0,1,0.001", "Specular Color", usageNormal},
      {"CameraSpecularFalloff", nullptr, Value(0.65), "slider,0.0,1.0,0.001", "Specular Color", usageNormal},
      {"EmissiveColorRed", nullptr, Value(0.0), "color", "Emissive Color", usageKeyGroup},
      {"EmissiveColorGreen", nullptr, Value(0.0), "group", "Emissive Color", usageGrouped | usageKeyGroup},
      {"EmissiveColorBlue", nullptr, Value(0.0), "group", "Emissive Color", usageGrouped | usageKeyGroup},
      {"TexturePositionX", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "Texture Position", usageKeyGroup | usageOrsaDeprecated},
      {"TexturePercentX", nullptr, Value(1.0), "slider,0.0,1.0,0.001", "Texture Position", usageKeyGroup | usageOrsaDeprecated},
      {"TexturePositionY", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "Texture Position", usageKeyGroup | usageOrsaDeprecated},
      {"TexturePercentY", nullptr, Value(1.0), "slider,0.0,1.0,0.001", "Texture Position", usageKeyGroup | usageOrsaDeprecated},
      {"AutoAspectZoom", nullptr, Value(false), "checkbox", "Texture Position", usageOrsaDeprecated},
      {"FillX", nullptr, Value(0.0), "slider,-100,100,0.001,-4,4,0.001", "Fill", usageOrsaOnly},
      {"FillY", nullptr, Value(0.0), "slider,-100,100,0.001,-4,4,0.001", "Fill", usageOrsaOnly},
      {"FillWidth", nullptr, Value(1.0), "slider,0,100,0.001,0.0,10.0,0.001", "Fill", usageOrsaOnly},
      {"FillHeight", nullptr, Value(1.0), "slider,0,100,0.001,0.0,10.0,0.001", "Fill", usageOrsaOnly},
      {"ShapeX", nullptr, Value(0.0), "slider,-100,100,0.001,-4,4,0.001", "Shape", usageOrsaOnly},
      {"ShapeY", nullptr, Value(0.0), "slider,-100,100,0.001,-4,4,0.001", "Shape", usageOrsaOnly},
      {"ShapeWidth", nullptr, Value(1.0), "slider,0,100,0.001,0.0,10.0,0.001", "Shape", usageOrsaOnly},
      {"ShapeHeight", nullptr, Value(1.0), "slider,0,100,0.001,0.0,10,0.001", "Shape", usageOrsaOnly},
      {"ShapeInvert", nullptr, Value(false), "checkbox", "Shape", usageInternal | usageConstant},
      {"VazeShape", nullptr, Value(false), "checkbox", "Shape", usageInternal | usageConstant},
      {"DetailID", nullptr, Value(int32_t{-1}), "", "", usageInternal | usageNoSerialize | usageConstant},
  };
  return types;
}

}  // namespace

// The class name is added on top of those from the base record. The call to RegisterParameters is
// qualified because virtual dispatch does not reach a further derived class during construction;
// each class registers its own table this way.
Material::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::Object::MyType(className, attributes) {
  AddClassName("Material");
  MyType::RegisterParameters();
}

// Adds the table, narrows the usage of three inherited parameters, and allows a Transform as
// parent through the material connection. MediaLayer looks its material up through that same
// connection type.
void Material::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  // A material's visibility and flags are its parent's business.
  const struct {
    int32_t index;
    int32_t usage;
  } inherited[] = {{Object::indexVisible, usageConstant | usageInternal},
                   {Object::indexFlags, usageConstant | usageInternal},
                   {Object::indexTimeType, usageInternal}};
  for (const auto& entry : inherited) {
    // An index outside the registered range is skipped, so this loop never reads or replaces a
    // type that is not there.
    if (entry.index < 0 || entry.index >= GetParameterTypeCount()) continue;
    // Works on a copy: the usage is replaced as a whole, not combined with the old flags, and the
    // change takes effect only once ReplaceParameterType puts the copy back at the same index.
    ParameterType definition = GetParameterType(entry.index);
    definition.SetUsage(entry.usage);
    ReplaceParameterType(entry.index, definition);
  }
  AddAllowedParent(AllowedConnection("Transform", ctObjectToMaterial));
}

std::shared_ptr<Object> Material::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Material>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Material::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Material", ObjectType::DoNotShowType));
}

Material::Material(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::Object(objectID, type) {
}

// The base class handles the change first, and its result is returned when nothing more is to be
// done here. Only the horizontal texture parameters are touched; the vertical ones keep their
// values.
bool Material::ChangeResolution(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight,
                                double oldPixelAspect, double newPixelAspect, double factor) {
  const bool result = REZEngine::Object::ChangeResolution(oldWidth, oldHeight, newWidth, newHeight, oldPixelAspect,
                                                           newPixelAspect, factor);
  if (!GetParameterList().FindParameter("AutoAspectZoom").GetValue().AsBool()) return result;
  // A factor within 0.00001 of 1 counts as no change. NaN fails that comparison, so the finite
  // test is what keeps it, and infinity, out of the texture parameters.
  if (std::fabs(factor - 1.0) < 0.00001 || !std::isfinite(factor)) return result;
  Parameter& percent = GetParameterList().FindParameter("TexturePercentX");
  Parameter& position = GetParameterList().FindParameter("TexturePositionX");
  // The visible width becomes the factor and the rest is split evenly on both sides. With a factor
  // of 0.75 the percentage is 0.75 and the position (1 - 0.75) * 0.5 = 0.125, so the span runs
  // from 0.125 to 0.875. The values are set outright, not scaled from the earlier ones.
  if (factor < 1.0) {
    percent.SetValue(Value(factor));
    position.SetValue(Value((1.0 - factor) * 0.5));
  } else {
    percent.SetValue(Value(1.0));
    position.SetValue(Value(0.0));
  }
  // Reports a change whatever the base class returned, because the texture parameters were
  // written.
  return true;
}

bool Material::Initialize(bool createDependents) {
  // Marked before the base class initializes, so the flag is already set for whatever that step
  // does with the parameters.
  GetParameterList().FindParameter("UseLighting").SetHasChanged(true);
  return REZEngine::Object::Initialize(createDependents);
}

// Without a callback the ids stay as they are and the call still succeeds. Otherwise each stored
// id goes through the callback, including -1 for an unset image, so the callback has to cope with
// that value.
bool Material::FixupObjectIDs(IFixupCallback* callback) {
  if (!callback) return true;
  for (const char* name : {"MainImage", "SecondImage", "ShapeImage"}) {
    Parameter& image = GetParameterList().FindParameter(name);
    image.SetValue(Value(int32_t{callback->FixupObjectID(image.GetValue().AsLong())}));
  }
  return true;
}

}  // namespace REZObjectsStandard
