// The base of the objects that supply pictures to materials.
#include "Components/REZEngine/REZEngine/ImageProvider.h"

#include <cstddef>
#include <vector>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"

namespace REZEngine {

// Defines what picture sources have in common: a table of parameters registered once per type, and
// default behaviour that reads those parameters on each object. The type's constructor adds the
// table to what Object registered, and each table entry carries the address of one of these
// indices, through which the methods later reach the parameters. Size flows from the scene into
// Width, Height and PixelAspect in Initialize, which ChangeResolution runs again, and FillBuffer
// then reads Width and Height from there.
int32_t ImageProvider::indexSourceType = -1, ImageProvider::indexProviderDescription = -1,
        ImageProvider::indexSupportedFiles = -1, ImageProvider::indexImageName = -1,
        ImageProvider::indexKeepWithNext = -1, ImageProvider::indexWidth = -1, ImageProvider::indexHeight = -1,
        ImageProvider::indexColorFormat = -1, ImageProvider::indexPixelAspect = -1, ImageProvider::indexOpacity = -1,
        ImageProvider::indexFitMode = -1, ImageProvider::indexIsContentChanged = -1,
        ImageProvider::indexOrsaGenerator = -1, ImageProvider::indexVazeMapping = -1;

namespace {

constexpr int32_t kInternal = usageNoFlags | usageInternal;                          // 34
// Differs from kInternal just by usageNoStateSerialize, which adds 8 and so turns 34 into 42.
constexpr int32_t kInternalState = usageNoFlags | usageNoStateSerialize | usageInternal;  // 42

// The table is built on the first call, so it does not depend on the order in which static objects
// of different source files are set up. It stores the addresses of the indices, not their values,
// so it may be built while they are still -1.
const std::vector<ParameterType>& ImageProviderParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"SourceType", &ImageProvider::indexSourceType, Value("srcNone"),
       "enumstring,None=srcNone,Local=srcLocal,Explicit=srcExplicit,Implicit=srcImplicit", "", kInternal},
      {"ProviderDescription", &ImageProvider::indexProviderDescription, Value(""), "", "", kInternalState},
      {"SupportedFiles", &ImageProvider::indexSupportedFiles, Value(""), "", "", kInternalState},
      {"ImageName", &ImageProvider::indexImageName, Value(""), "", "Image", usageConstant | usageInternal},
      {"KeepWithNext", &ImageProvider::indexKeepWithNext, Value(false), "checkbox", "Image", usageOrsaDeprecated},
      {"Width", &ImageProvider::indexWidth, Value(int32_t{256}), "", "", kInternal},
      {"Height", &ImageProvider::indexHeight, Value(int32_t{256}), "", "", kInternal},
      {"ColorFormat", &ImageProvider::indexColorFormat, Value("clrRGBA8888"),
       "enumString,Alpha=clrA8,Color (24 bit)=clrRGB888,Color+Alpha (32 bit)=clrRGBA8888", "", kInternal},
      {"PixelAspect", &ImageProvider::indexPixelAspect, Value(1.0), "", "", kInternal},
      {"Opacity", &ImageProvider::indexOpacity, Value(1.0), "slider,0.0,1.0", "Image", usageOrsaDeprecated},
      {"FitMode", &ImageProvider::indexFitMode, Value("fitFull"),
       "enumstring,Full=fitFull,Best=fitBest,Width=fitWidth,Height=fitHeight,Width (keep "
       "aspect)=fitWidthKeepAspect,Height (keep aspect)=fitHeightKeepAspect,Fill (keep aspect)=fitFillKeepAspect",
       "Image", usageConstant},
      {"IsContentChanged", &ImageProvider::indexIsContentChanged, Value(true), "", "", kInternalState},
      {"OrsaGenerator", &ImageProvider::indexOrsaGenerator, Value(""), "", "", kInternalState},
      {"VazeMapping", &ImageProvider::indexVazeMapping, Value("fmLetter"), "", "", kInternalState},
  };
  return types;
}

}  // namespace

ImageProvider::MyType::MyType(const std::string& className, int32_t attributes)
    : Object::MyType(className, attributes) {
  AddClassName("ImageProvider");
  // The base constructor has already registered Object's own parameters by now, and this call adds
  // just the ones of this class. The overriding method does not call the base version, so the
  // order of construction is what brings both sets together.
  MyType::RegisterParameters();
}

// Needs Object's parameters to be registered first, because the two replacements below start from
// the existing Modifiable and Visible entries.
void ImageProvider::MyType::RegisterParameters() {
  for (const ParameterType& definition : ImageProviderParameterTypes()) AddParameterType(definition);
  // Providers can be dropped onto and follow clips; their visibility changes render resources.
  const ParameterType& modifiable = GetParameterType(Object::indexModifiable);
  // Name, index slot, default and group stay as Object declared them. The choices lose mtLink,
  // mtPrev and mtNext, and the usage goes from usageInternal to 0. The new definition is complete
  // before the call starts, so the entry it was read from can be replaced.
  ReplaceParameterType(Object::indexModifiable,
                       ParameterType(modifiable.GetName(), modifiable.GetIndexSlot(), modifiable.GetDefaultValue(),
                                     "bits,None=mtNone,Drop=mtDrop,Start Clip=mtStart,End Clip=mtEnd,Use Clip "
                                     "Audio=mtAudio",
                                     modifiable.GetGroup(), 0));
  const ParameterType& visible = GetParameterType(Object::indexVisible);
  // Only the usage changes here, from usageInternal to usageConstant.
  ReplaceParameterType(Object::indexVisible, ParameterType(visible.GetName(), visible.GetIndexSlot(),
                                                           visible.GetDefaultValue(), visible.GetRange(),
                                                           visible.GetGroup(), usageConstant));
  AddAllowedParent(AllowedConnection("Scene", ctSceneToImage));
}

std::shared_ptr<Object> ImageProvider::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<ImageProvider>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> ImageProvider::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("ImageProvider", BaseClass | DoNotShowType));
}

// Without a factory or a scene the three parameters keep what they had, which for a new object is
// 256 by 256 with a pixel aspect of 1.0. The base is called in either case and decides the result.
bool ImageProvider::Initialize(bool createDependents) {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (std::shared_ptr<Object> scene = factory ? factory->GetScene() : nullptr) {
    ParameterList& own = GetParameterList();
    const ParameterList& sceneParameters = scene->GetParameterList();
    auto take = [&](int32_t index, const char* sceneName) {
      const Parameter& source = sceneParameters.FindParameter(sceneName);
      // A parameter without a name means that the scene does not have it, and the object's own
      // value then stays.
      if (!source.GetName().empty()) own.GetParameter(index).SetValue(source.GetCalcValue());
    };
    take(indexWidth, "SceneWidth");
    take(indexHeight, "SceneHeight");
    take(indexPixelAspect, "ScenePixelAspect");
  }
  return Object::Initialize(createDependents);
}

// The sizes passed in serve only to detect a change. The new values are read from the scene by
// Initialize, so the scene must already hold them when this is called. Any Width, Height or
// PixelAspect set on the object itself is overwritten when the scene has those parameters.
bool ImageProvider::ChangeResolution(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight,
                                     double oldPixelAspect, double newPixelAspect, double) {
  if (newHeight != oldHeight || newWidth != oldWidth || oldPixelAspect != newPixelAspect) Initialize(false);
  return false;
}

bool ImageProvider::PreProcess() {
  // The mark is only ever raised here, so it stays true until other code lowers it. It is also
  // true by default, so a new provider counts as changed.
  if (GetHaveCalcValuesChanged()) GetParameterList().GetParameter(indexIsContentChanged).SetValue(Value(true));
  return true;
}

bool ImageProvider::Serialize(ArchiveItem& item, int32_t direction) {
  // The caller chooses the short form by naming the item beforehand. Only adWrite qualifies; every
  // other direction goes to Object::Serialize, which renames the item to "rezObject" when it
  // writes.
  if (direction == adWrite && item.GetName() == "rezModifiable") {
    const ParameterList& parameters = GetParameterList();
    item.SetAttribute("ObjectID", Value(GetObjectID()));
    item.SetAttribute("HostSourceRefID", Value(parameters.GetParameter(indexSourceRefID).GetCalcValue().AsString()));
    item.SetAttribute("Name", Value(parameters.GetParameter(indexName).GetCalcValue().AsString()));
    return true;
  }
  return Object::Serialize(item, direction);
}

// The buffer must reach to the last pixel of the last row. Bytes between the end of a row and the
// next stride are left alone, and a width or height of 0 writes nothing but still succeeds.
bool ImageProvider::FillBuffer(uint8_t* buffer, int32_t bytesPerPixel, int32_t rowStride) {
  if (!buffer) return false;
  const ParameterList& parameters = GetParameterList();
  int32_t width = parameters.GetParameter(indexWidth).GetCalcValue().AsLong();
  int32_t height = parameters.GetParameter(indexHeight).GetCalcValue().AsLong();
  for (int32_t row = 0; row < height; ++row) {
    // Widened before the multiplication, so that on 64-bit targets 40000 rows of 60000 bytes do
    // not overflow 32 bits.
    uint8_t* pixel = buffer + static_cast<ptrdiff_t>(row) * rowStride;
    // The grey rises by one every four rows: row 0 gives 127, row 4 gives 128 and row 515 gives
    // 127 + 128 = 255. Row 516 would give 256, which wraps to 0 in a byte, so later rows stay at
    // 255.
    auto grey = static_cast<uint8_t>(row <= 515 ? 127 + row / 4 : 255);
    for (int32_t column = 0; column < width; ++column, pixel += bytesPerPixel) {
      pixel[0] = grey;
      // The tests let one loop serve pixels of one to four bytes without writing into the
      // neighbouring pixel; a fourth byte is always 255.
      if (bytesPerPixel >= 2) pixel[1] = grey;
      if (bytesPerPixel >= 3) pixel[2] = grey;
      if (bytesPerPixel >= 4) pixel[3] = 255;
    }
  }
  return true;
}

}  // namespace REZEngine
