// The scene's parameter table, its icon, and how it keeps the graph factory's format in step.
#include "Components/REZEngine/REZObjectsStandard/Scene.h"

#include <vector>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/ArchiveItem.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Defines the scene object, which holds the frame size, rate, duration, blending, clipping and
// button colours of a document, plus an optional embedded icon. Its parameters are the record of
// the format; the graph factory has its own copy. Reading a document fills the parameters first,
// corrects an unusable frame size and only then passes duration, rate and resolution to the
// factory. The change methods work on the scene's side alone: they update the parameters and leave
// the factory untouched.
constexpr int32_t kLogScene = 54;

// The post-blend modes in the order the inspector offers them.
const char* const kPostBlendModes =
    "enumstring,Normal=bfoNormal,Average=bfoAverage,Clear=bfoClear,Darken=bfoDarken,Lighten=bfoLighten,"
    "Multiply=bfoMultiply,Screen=bfoScreen,ColorBurn=bfoColorBurn,ColorDodge=bfoColorDodge,Overlay=bfoOverlay,"
    "SoftLight=bfoSoftLight,HardLight=bfoHardLight,Add=bfoAdd,Subtract=bfoSubtract,Difference=bfoDifference,"
    "InverseDifference=bfoInverseDifference,Exclusion=bfoExclusion";

// Returns the one shared table, built on the first call.
const std::vector<ParameterType>& ParameterTypes() {
  // The frame defaults of 720 x 480 are also the fallback in Serialize, so change them together.
  // The DVD rows form a regular block: three states (Normal, Active, Selected), four letters A to
  // D and four channels, 3 * 4 * 4 = 48 rows. Rows with usageNoSerialize, such as
  // ForceLightUpdate, are runtime state.
  static const std::vector<ParameterType> types = {
      {"SceneWidth", nullptr, Value(int32_t{720}), "", "Settings", usageInternal},
      {"SceneHeight", nullptr, Value(int32_t{480}), "", "Settings", usageInternal},
      {"ScenePixelAspect", nullptr, Value(0.9), "", "Settings", usageInternal},
      {"SceneInterlaced", nullptr, Value(true), "checkbox", "Settings", usageInternal},
      {"SceneFPS", nullptr, Value(0.0), "", "Settings", usageInternal},
      {"SceneDuration", nullptr, Value(0.0), "", "Settings", usageInternal},
      {"SceneTimeMode", nullptr, Value("tmNoChange"), "enumstring,Trim=tmNoChange,Stretch=tmStretch", "Settings", usageNormal},
      {"AspectAdjust", nullptr, Value(false), "checkbox", "Settings", usageConstant | usageOrsaDeprecated},
      {"IconTime", nullptr, Value(0.0), "timeDuration", "Icon", usageNormal},
      {"IconTimeType", nullptr, Value("ttRelative"), "enumstring,Relative=ttRelative,Absolute=ttAbsolute", "Icon", usageInternal},
      {"Opacity", nullptr, Value(1.0), "slider,0,1,0.001", "Blend", usageNormal},
      {"DepthTest", nullptr, Value(true), "checkbox", "Blend", usageConstant},
      {"FileName", nullptr, Value(""), "", "", usageInternal},
      {"FrontClip", nullptr, Value(1.0), "slider,0,10.0,0.001", "Clipping", usageNormal},
      {"BackClip", nullptr, Value(200.0), "slider,11.0,4000.0,0.001,11.0,400.0,0.001", "Clipping", usageNormal},
      {"IconFileName", nullptr, Value(""), "", "", usageInternal},
      {"OrigLeadin", nullptr, Value(0.0), "timeDuration", "", usageInternal},
      {"OrigLeadout", nullptr, Value(0.0), "timeDuration", "", usageInternal},
      {"CurrLeadin", nullptr, Value(0.0), "timeDuration", "", usageInternal},
      {"CurrLeadout", nullptr, Value(0.0), "timeDuration", "", usageInternal},
      {"EndUserScene", nullptr, Value(false), "", "", usageInternal},
      {"SceneVersion", nullptr, Value(int32_t{0}), "", "Settings", usageInternal},
      {"UseDefaultLight", nullptr, Value(true), "checkbox", "Settings", usageConstant},
      {"BlendFilterWithOriginal", nullptr, Value(false), "checkbox", "Post Blend", usageConstant | usageNotifyOwner},
      {"BlendFilterWithOriginalMode", nullptr, Value("bfoNormal"), kPostBlendModes, "Post Blend", usageNormal},
      {"DVDNormalARed", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalAGreen", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalABlue", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalAAlpha", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalBRed", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalBGreen", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalBBlue", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalBAlpha", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalCRed", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalCGreen", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalCBlue", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalCAlpha", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalDRed", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalDGreen", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalDBlue", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDNormalDAlpha", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveARed", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveAGreen", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveABlue", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveAAlpha", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveBRed", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveBGreen", nullptr, Value(0.33), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveBBlue", nullptr, Value(0.33), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveBAlpha", nullptr, Value(0.5), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveCRed", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveCGreen", nullptr, Value(0.66), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveCBlue", nullptr, Value(0.66), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveCAlpha", nullptr, Value(0.5), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveDRed", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveDGreen", nullptr, Value(1.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveDBlue", nullptr, Value(1.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDActiveDAlpha", nullptr, Value(0.5), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedARed", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedAGreen", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedABlue", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedAAlpha", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedBRed", nullptr, Value(0.33), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedBGreen", nullptr, Value(0.33), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedBBlue", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedBAlpha", nullptr, Value(0.5), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedCRed", nullptr, Value(0.66), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedCGreen", nullptr, Value(0.66), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedCBlue", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedCAlpha", nullptr, Value(0.5), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedDRed", nullptr, Value(1.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedDGreen", nullptr, Value(1.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedDBlue", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"DVDSelectedDAlpha", nullptr, Value(0.5), "slider,0.0,1.0,0.001", "", usageInternal | usageConstant},
      {"ForceLightUpdate", nullptr, Value(false), "", "", usageInternal | usageNoSerialize | usageConstant},
      {"PiconScale", nullptr, Value(false), "", "", usageInternal | usageNoFlags},
      {"Translated", nullptr, Value(false), "", "", usageInternal | usageNoFlags},
  };
  return types;
}

// Shortcut for the stored value of a parameter, returned as a copy. It does not give the
// calculated value; code that needs that one, like the flags test in Serialize, has to ask for it
// explicitly.
Value Parm(const Object& object, const char* name) { return object.GetParameterList().FindParameter(name).GetValue(); }

}  // namespace

// Adds the scene's name and table to those of the plain object record; a scene is not a geometry.
Scene::MyType::MyType(const std::string& className, int32_t attributes) : Object::MyType(className, attributes) {
  AddClassName("Scene");
  MyType::RegisterParameters();
}

void Scene::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> Scene::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Scene>(objectID, GetSelf());
}

// Created with DoNotShowType, the same attribute as the material type.
std::shared_ptr<ObjectType> Scene::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Scene", ObjectType::DoNotShowType));
}

Scene::Scene(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Object(objectID, type) {}

// Ends the scene's time span at the new duration and records that duration. The first two
// arguments are not used, and the result is always false.
bool Scene::ChangeDuration(int32_t, double, double newDuration) {
  ObjectTime span = GetObjectTime();
  // The start is pulled back first so that the span never ends before it begins. With a new
  // duration of 10, a span of 12 to 20 becomes 10 to 10, and one of 2 to 20 becomes 2 to 10.
  if (span.GetStart() > newDuration) span.SetStart(newDuration);
  span.SetEnd(newDuration);
  SetObjectTime(span);
  GetParameterList().FindParameter("SceneDuration").SetValue(Value(newDuration));
  return false;
}

// Takes over the new size and pixel aspect as given; the old values and the factor play no part.
// The base class is not called and the result is always false.
bool Scene::ChangeResolution(int32_t, int32_t, int32_t newWidth, int32_t newHeight, double, double newPixelAspect,
                             double) {
  GetParameterList().FindParameter("SceneWidth").SetValue(Value(newWidth));
  GetParameterList().FindParameter("SceneHeight").SetValue(Value(newHeight));
  GetParameterList().FindParameter("ScenePixelAspect").SetValue(Value(newPixelAspect));
  return false;
}

ObjectInterface* Scene::GetInterface(const std::string& name) {
  // The cast selects the icon interface within this object. The pointer refers to the scene
  // itself, so it is valid only as long as the scene lives and must not be deleted.
  if (name == "IEmbeddedIcons") return static_cast<IEmbeddedIcons*>(this);
  return Object::GetInterface(name);
}

// Copies the bytes, so the caller keeps its buffer. The size must be above zero and strictly below
// MaxEmbeddedIconSize, the same limit Serialize applies when reading.
bool Scene::SetIcon(int32_t size, const uint8_t* data) {
  // The old icon goes before the arguments are checked, so a refused call leaves the scene without
  // an icon.
  icon_.clear();
  if (size <= 0 || size >= MaxEmbeddedIconSize || data == nullptr) return false;
  icon_.assign(data, data + size);
  return true;
}

bool Scene::ClearIcon() {
  icon_.clear();
  // Clearing a vector keeps its capacity; this asks for the memory to be given back as well.
  icon_.shrink_to_fit();
  return true;
}

// Writing stores the parameters and, if there is one, the icon. Reading goes through fixed steps:
// defaults for older documents, the parameters, the frame size check, the icon, then the factory.
// The result is that of the base class alone; a replaced frame size or an unusable icon does not
// turn it into a failure. Without a factory the parameters are still read.
bool Scene::Serialize(ArchiveItem& item, int32_t direction) {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  // Writing ends inside this block, so everything after it applies to reading only.
  if (IsWriteDirection(direction)) {
    bool result = Object::Serialize(item, direction);
    // The icon is written only if the file name parameter is exactly "internal". Reading is more
    // lenient and accepts any name that contains the word.
    if (!icon_.empty() && Parm(*this, "IconFileName").AsString() == "internal") {
      ArchiveItem icon("rezSceneIcon");
      // The cast cannot overflow, because both places that fill the icon keep it below
      // MaxEmbeddedIconSize.
      icon.SetContent(icon_.data(), static_cast<int32_t>(icon_.size()));
      // The item is moved into its parent and must not be used afterwards.
      item.AddChild(std::move(icon));
    }
    return result;
  }
  // A document of the older format holds no duration or rate of its own.
  ArchiveItem time = item.FindChild("rezObjectTime");
  // A missing version counts as the older format, just like a version below 2. The attribute is
  // tested for first, so its value is read only when present.
  if (!time.HasAttribute("Ver") || time.GetAttributeAsLong("Ver") < 2) {
    if (factory) {
      Log(kLogScene, "Scene::Serialize() - clearing duration (gf=%X) - started\n", static_cast<const void*>(factory.get()));
      // Resets the factory's duration, and its rate below, so that values from an earlier document
      // do not linger while this one is read.
      factory->SetDuration(tmNoChange, 0.0);
      Log(kLogScene, "Scene::Serialize() - clearing duration (gf=%X) - finished\n", static_cast<const void*>(factory.get()));
      factory->SetFPS(0.0);
    }
    // Set before the base class reads the parameters. In the opposite order, these defaults of
    // 10.0 and 29.97 would overwrite a duration or rate that the document does contain.
    GetParameterList().FindParameter("SceneDuration").SetValue(Value(10.0));
    GetParameterList().FindParameter("SceneFPS").SetValue(Value(29.97));
  }
  // From here on the parameters hold what the document supplied; the checks below depend on that.
  bool result = Object::Serialize(item, direction);
  const double width = Parm(*this, "SceneWidth").AsDouble(), height = Parm(*this, "SceneHeight").AsDouble();
  // Written as a negated range test so that NaN is refused too, since each comparison with it is
  // false. One bad side replaces both: 0 x 480 becomes 720 x 480, and so does 1920 x 0. The pixel
  // aspect is not changed.
  if (!(width >= 1 && width <= MaxSceneSide && height >= 1 && height <= MaxSceneSide)) {
    Log(kLogError, "Scene::Serialize() - frame size %g x %g refused, using 720 x 480\n", width, height);
    GetParameterList().FindParameter("SceneWidth").SetValue(Value(int32_t{720}));
    GetParameterList().FindParameter("SceneHeight").SetValue(Value(int32_t{480}));
  }
  if (Parm(*this, "IconFileName").AsString().find("internal") != std::string::npos) {
    ArchiveItem icon = item.FindChild("rezSceneIcon");
    // The name shows whether the child was really found. If it was not, the icon already held is
    // left as it is.
    if (icon.GetName() == "rezSceneIcon") {
      icon_.clear();
      const int32_t size = icon.GetContentDataLength();
      // A size outside the limits leaves the icon empty, as the old one has just been cleared.
      if (size > 0 && size < MaxEmbeddedIconSize) {
        // The buffer must have its full size before the content is copied into it.
        icon_.resize(static_cast<size_t>(size));
        icon.GetContentData(icon_.data(), size);
      }
    }
  }
  // Uses the calculated flags, and only after the parameters have been read, so flags from the
  // document count.
  const std::string flags = GetParameterList().GetParameter(indexFlags).GetCalcValue().AsString();
  // A scene flagged as a proxy keeps its format to itself: its parameters are filled, but the
  // factory's duration, rate and resolution are not set from them.
  if (factory && flags.find("fProxy") == std::string::npos) {
    Log(kLogScene, "Scene::Serialize() - setting duration from scene (gf=%X) - started\n", static_cast<const void*>(factory.get()));
    // Replaces the zero set earlier for an older document; such a document with no duration or
    // rate of its own ends up with 10.0 and 29.97 here.
    factory->SetDuration(tmNoChange, Parm(*this, "SceneDuration").AsDouble());
    Log(kLogScene, "Scene::Serialize() - setting duration from scene (gf=%X) - finished\n", static_cast<const void*>(factory.get()));
    factory->SetFPS(Parm(*this, "SceneFPS").AsDouble());
    // Comes after the frame size check, so the factory receives the corrected 720 x 480 and not
    // the size that was refused.
    factory->SetResolution(Parm(*this, "SceneWidth").AsLong(), Parm(*this, "SceneHeight").AsLong(),
                           Parm(*this, "ScenePixelAspect").AsDouble());
  }
  return result;
}

}  // namespace REZObjectsStandard
