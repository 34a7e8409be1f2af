// ImageExplicit's parameter table, type record and the file its frames come from.
#include "Components/REZEngine/REZObjectsStandard/ImageExplicit.h"

#include <algorithm>
#include <vector>

#include "Components/REZEngine/REZEngine/PathMacros.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Resolves the media file that an image provider takes its frames from. The type record adds
// drop-zone and media timing parameters and turns the inherited image name into a constant file
// name. GetImageFilePath expands the stored name and accepts it only inside the app's folders; an
// empty or refused name leads to GetDropZoneImagePath, which picks one of ten placeholder
// pictures.
const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"DropZone", nullptr, Value(int32_t{0}), "enumnumeric,0,1,2,3,4,5,6,7,8,9", "Template", usageConstant},
      {"MarkIn", nullptr, Value(0.0), "timeDuration", "Media Control", usageNormal},
      {"PreHoldTimeType", nullptr, Value("ttRelative"), "enumstring,Relative=ttRelative,Absolute=ttAbsolute", "Media Control", usageInternal},
      {"PreHold", nullptr, Value(0.0), "timeDuration", "Media Control", usageNormal},
      {"PostHoldTimeType", nullptr, Value("ttRelative"), "enumstring,Relative=ttRelative,Absolute=ttAbsolute", "Media Control", usageInternal},
      {"PostHold", nullptr, Value(0.0), "timeDuration", "Media Control", usageNormal},
      {"DateModified", nullptr, Value(int32_t{0}), "", "", usageInternal},
      {"IsPSD", nullptr, Value(false), "", "", usageInternal},
      {"LocationGUID", nullptr, Value(""), "", "", usageInternal},
      {"MaxTime", nullptr, Value(0.0), "", "", usageInternal},
  };
  return types;
}

}  // namespace

ImageExplicit::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::ImageProvider::MyType(className, attributes) {
  AddClassName("ImageExplicit");
  MyType::RegisterParameters();
}

void ImageExplicit::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  // A file name: archives store it with path macros and confine it to the app's folders.
  ParameterType name = GetParameterType(ImageProvider::indexImageName);
  // The inherited definition is copied, edited and put back under its own index, so parameters
  // reached through indexImageName keep working.
  name.SetRange("filename,All images,bmp;*.png;*.jpg;*.tga;*.avi;*.mpg;*.m2v");
  name.SetUsage(usageConstant);
  ReplaceParameterType(ImageProvider::indexImageName, name);
  ParameterType supported = GetParameterType(ImageProvider::indexSupportedFiles);
  // The same seven extensions stand in the file filter above; a format added to one list has to be
  // added to the other.
  supported.SetDefaultValue(Value("bmp,png,jpg,tga,avi,mpg,m2v"));
  ReplaceParameterType(ImageProvider::indexSupportedFiles, supported);
}

std::shared_ptr<Object> ImageExplicit::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<ImageExplicit>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> ImageExplicit::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("ImageExplicit", ObjectType::DoNotShowType));
}

ImageExplicit::ImageExplicit(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::ImageProvider(objectID, type) {
  // Set on the object itself, so the default in the type record stays what ImageProvider
  // registered.
  GetParameterList().FindParameter("SourceType").SetValue(Value("srcExplicit"));
}

std::string ImageExplicit::GetDropZoneImagePath() const {
  // The file name has room for one digit after the 0, so the zone is held to 0..9: a value of 12
  // gives DropZone09.jpg and -3 gives DropZone00.jpg.
  const int32_t zone = std::clamp(GetParameterList().FindParameter("DropZone").GetCalcValue().AsLong(), 0, 9);
  return PathToSystem("?{TarnwickContent}REZ-Templates/-Assets/DropZone0" + std::to_string(zone) + ".jpg");
}

std::string ImageExplicit::GetImageFilePath() const {
  const std::string stored = GetParameterList().GetParameter(indexImageName).GetCalcValue().AsString();
  // An empty name is the normal state of an unfilled drop zone, so it is answered without a log
  // entry, unlike the refused path below.
  if (stored.empty()) return GetDropZoneImagePath();
  // Macros must be expanded before the folder test, which has to judge the path that will be
  // opened and not its stored form.
  const std::string path = PathToSystem(stored);
  // A name set by a journal, a state or an editor is held to the same folders as one read
  // from a document: anything else counts as missing.
  if (!IsPathInAppFolders(path)) {
    Log(kLogError, "ImageExplicit(%d) - image outside the app's folders shown as its drop zone: %s\n", GetObjectID(),
        path);
    return GetDropZoneImagePath();
  }
  // This is a path and nothing more: whether the file exists or can be decoded is not tested here.
  return path;
}

}  // namespace REZObjectsStandard
