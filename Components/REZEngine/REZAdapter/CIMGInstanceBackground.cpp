// The title instance's scene background: the objects flagged "fBackground", their queries, and
// replacing them by a colour, a media file or a gradient.
#include <algorithm>
#include <cctype>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZAdapter {

using REZEngine::Log;
using REZEngine::Object;

namespace {

// Passed to every Guarded and GuardedVoid call here. The log formats spell the same word out
// themselves, so changing it here leaves the log lines as they are.
constexpr const char* kWord = "IIMGSceneBackground";
constexpr int32_t kLogAdapterBackground = 107;  // the title adapter's scene background
// Membership of the background is nothing more than this value in an object's "Flags" parameter. A
// newly built background object must get it, or the flag-based queries, SetOpacity and
// RemoveBackground will pass over it.
constexpr const char* kFlag = "fBackground";
// The picture a luma keyer keys against, from the application's content folder.
constexpr const char* kHiddenName = "SpecialHidden";
constexpr const char* kHiddenImage = "?{TarnwickContent}MotionTitles\\-Objects\\01 - Shapes.png";

// A null object or one without a type counts as no match, so callers can pass the result of
// FindObject straight in.
bool IsKind(const std::shared_ptr<Object>& object, const char* className) {
  return object && object->GetType() && object->GetType()->IsKindOf(className);
}

const void* Address(const void* self) { return self; }

}  // namespace

// Returns the lowest id among live, flagged objects of any listed kind, or -1 when there is none
// or no graph factory. The order inside `kinds` gives no priority: with a flagged MediaLayer of id
// 4 and a flagged Plane of id 9, {"Plane", "MediaLayer"} yields 4.
int32_t CIMGInstance::FirstBackgroundOfKinds(std::initializer_list<const char*> kinds, const char* exceptName) {
  if (!graphFactory_) return -1;
  // The graph lists its objects in ascending id order.
  for (int32_t n = 0; n < graphFactory_->GetObjectCount(); ++n) {
    std::shared_ptr<Object> object = graphFactory_->GetObject(n);
    if (!object || object->IsDestroyed()) continue;
    if (!std::any_of(kinds.begin(), kinds.end(), [&](const char* kind) { return IsKind(object, kind); })) continue;
    // A null exceptName switches the name exclusion off.
    if (exceptName && object->GetNameText() == exceptName) continue;
    if (HasParmString(object->GetObjectID(), "Flags", kFlag)) return object->GetObjectID();
  }
  return -1;
}

namespace {

// Every background object's id, ascending.
std::vector<int32_t> BackgroundObjects(CIMGInstance& instance, REZEngine::GraphFactory* factory,
                                       const char* kind = nullptr) {
  // The ids are gathered into a list before the caller acts on them, so RemoveBackground can
  // destroy objects without disturbing this index walk. A null `kind` accepts objects of every
  // class.
  std::vector<int32_t> ids;
  if (!factory) return ids;
  for (int32_t n = 0; n < factory->GetObjectCount(); ++n) {
    std::shared_ptr<Object> object = factory->GetObject(n);
    if (!object || object->IsDestroyed() || (kind && !IsKind(object, kind))) continue;
    if (instance.HasParmString(object->GetObjectID(), "Flags", kFlag)) ids.push_back(object->GetObjectID());
  }
  return ids;
}

// The media layers of the background, by the class lookup.
std::vector<int32_t> BackgroundMediaLayers(CIMGInstance& instance) {
  std::vector<int32_t> ids;
  const int32_t count = instance.GetObjectCount("MediaLayer");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = instance.GetObject("MediaLayer", i);
    if (id != -1 && instance.HasParmString(id, "Flags", kFlag)) ids.push_back(id);
  }
  return ids;
}

}  // namespace

// One visible background object is enough for true, and no background at all gives false. Once one
// is found, the short circuit skips reading the parameter of the rest.
bool CIMGInstance::IsVisible() {
  return Guarded(kWord, this, "IsVisible", false, [&] {
    bool visible = false;
    for (int32_t id : BackgroundObjects(*this, graphFactory_.get())) visible = visible || GetParmBool(id, "Visible");
    Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::IsVisible() - return %d\n", Address(this), visible ? 1 : 0);
    return visible;
  });
}

bool CIMGInstance::SetVisible(bool visible) {
  return Guarded(kWord, this, "SetVisible", false, [&] {
    for (int32_t id : BackgroundObjects(*this, graphFactory_.get())) SetParmBool(id, "Visible", visible);
    AddNotification(ntBackgroundChanged, -1, 0, 0, "visible");
    Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::SetVisible(%d) - return %d\n", Address(this),
        visible ? 1 : 0, 1);
    // The result is true, and the notification is sent, even when no object carries the flag.
    return true;
  });
}

// A Plane is what ReplaceWithColor builds; the media and gradient replacements build a layer
// instead, hence the two kinds.
int32_t CIMGInstance::GetBackgroundGeometryID() {
  return Guarded(kWord, this, "GetBackgroundGeometryID", -1, [&] {
    const int32_t id = FirstBackgroundOfKinds({"Plane", "MediaLayer"});
    Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::GetBackgroundGeometryID() - return %d\n", Address(this), id);
    return id;
  });
}

int32_t CIMGInstance::GetBackgroundImageID() {
  return Guarded(kWord, this, "GetBackgroundImageID", -1, [&] {
    // Ids are reused, so the lowest id says nothing: the luma keyer's hidden key picture may
    // have a lower one than the media. The picture is the one the background layer shows.
    int32_t id = -1;
    const int32_t geometry = GetBackgroundGeometryID();
    if (IsKind(FindObject(geometry), "MediaLayer")) {
      const int32_t fill = GetParmLong(geometry, "FillImage");
      const std::shared_ptr<Object> provider = FindObject(fill);
      // The layer's fill counts only if it is flagged itself, which is why the replacements flag
      // both the layer and its provider. An unflagged fill leads to the fallback search below.
      if ((IsKind(provider, "ImageExplicit") || IsKind(provider, "ImageGradient")) &&
          HasParmString(fill, "Flags", kFlag)) {
        id = fill;
      }
    }
    // A background layer that holds no picture of its own: the first background picture that
    // is not the hidden key picture.
    if (id == -1) id = FirstBackgroundOfKinds({"ImageExplicit", "ImageGradient"}, kHiddenName);
    Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::GetBackgroundImageID() - return %d\n", Address(this), id);
    return id;
  });
}

// The picture decides before the geometry does. Results: 0 for no background, 1 for geometry
// without a picture, 2 for a gradient, 3 for a file with one of the listed picture endings, 4 for
// any other file.
int32_t CIMGInstance::GetBackgroundType() {
  return Guarded(kWord, this, "GetBackgroundType", 0, [&] {
    const int32_t image = GetBackgroundImageID();
    const int32_t geometry = GetBackgroundGeometryID();
    int32_t type = 0;
    if (image == -1) {
      type = geometry != -1 ? 1 : 0;
    } else if (IsKind(FindObject(image), "ImageExplicit")) {
      std::string name = GetParmString(image, "ImageName");
      // A name under three characters is kept whole, because size() - 3 is unsigned and would wrap
      // to a huge start position. For "Beach.JPG" the ending is "JPG", lowered to "jpg", giving
      // type 3; "Beach.mov" gives 4.
      std::string ending = name.size() >= 3 ? name.substr(name.size() - 3) : name;
      // The lambda takes unsigned char because std::tolower is undefined for negative values,
      // which a plain char can hold in non-ASCII names.
      std::transform(ending.begin(), ending.end(), ending.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      const bool picture =
          ending == "png" || ending == "tga" || ending == "bmp" || ending == "jpg" || ending == "psd";
      type = picture ? 3 : 4;
    } else if (IsKind(FindObject(image), "ImageGradient")) {
      type = 2;
    }
    Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::GetBackgroundType() - return %d\n", Address(this), type);
    return type;
  });
}

bool CIMGInstance::GetBackgroundColor(double* red, double* green, double* blue, double* opacity) {
  return Guarded(kWord, this, "GetBackgroundColor", false, [&] {
    const int32_t geometry = GetBackgroundGeometryID();
    // Only the geometry with the lowest id is looked at, so the result is false when that is a
    // media layer.
    const bool found = geometry != -1 && IsKind(FindObject(geometry), "Plane");
    if (found) {
      // Each output may be null and is then skipped. Without a Plane none of them is written.
      if (red) *red = GetParmDouble(geometry, "ObjectColorRed");
      if (green) *green = GetParmDouble(geometry, "ObjectColorGreen");
      if (blue) *blue = GetParmDouble(geometry, "ObjectColorBlue");
      if (opacity) *opacity = GetParmDouble(geometry, "ObjectColorAlpha");
    }
    Log(kLogAdapterBackground,
        "IIMGSceneBackground(%X)::GetBackgroundColor() - red=%g, green=%g, blue=%g, opacity=%g, return %d\n",
        Address(this), red ? *red : 0.0, green ? *green : 0.0, blue ? *blue : 0.0, opacity ? *opacity : 0.0,
        found ? 1 : 0);
    return found;
  });
}

double CIMGInstance::GetBackgroundVideoMarkIn() {
  return Guarded(kWord, this, "GetBackgroundVideoMarkIn", 0.0, [&] {
    const int32_t image = GetBackgroundImageID();
    // 0.0 stands both for a mark-in at the start and for a background without a picture.
    return image == -1 ? 0.0 : GetParmDouble(image, "MarkIn");
  });
}

void CIMGInstance::SetBackgroundVideoMarkIn(double markIn) {
  GuardedVoid(kWord, this, "SetBackgroundVideoMarkIn", [&] {
    const int32_t image = GetBackgroundImageID();
    if (image != -1) SetParmDouble(image, "MarkIn", markIn);
  });
}

void CIMGInstance::RemoveBackground() {
  GuardedVoid(kWord, this, "RemoveBackground", [&] {
    // Takes every flagged object whatever its class, including the hidden key picture, since
    // AddLumaKeyer flags that too.
    for (int32_t id : BackgroundObjects(*this, graphFactory_.get())) DestroyObject(id, true, true, true, true);
    AddNotification(ntBackgroundChanged, -1, 0, 0, "remove");
    Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::RemoveBackground()\n", Address(this));
  });
}

// Reads the first flagged Transform only, while SetOpacity writes to all of them. The result is -1
// when there is none.
double CIMGInstance::GetOpacity() {
  return Guarded(kWord, this, "GetOpacity", -1.0, [&] {
    const int32_t first = FirstBackgroundOfKinds({"Transform"});
    double opacity = -1.0;
    if (first != -1) {
      opacity = GetParmDouble(first, "ObjectColorAlpha");
      // -1 is reserved for "no background", so a stored alpha of -1 is reported as 1.0. Such a
      // value arises when a replacement passes on the -1 it got because there was no earlier
      // background.
      if (opacity == -1.0) opacity = 1.0;
    }
    Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::GetOpacity() return %g\n", Address(this), opacity);
    return opacity;
  });
}

void CIMGInstance::SetOpacity(double opacity) {
  GuardedVoid(kWord, this, "SetOpacity", [&] {
    for (int32_t id : BackgroundObjects(*this, graphFactory_.get(), "Transform")) {
      SetParmDouble(id, "ObjectColorAlpha", opacity);
    }
    AddNotification(ntBackgroundChanged, 0, 0, 0, "opacity");
    Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::SetOpacity(%g)\n", Address(this), opacity);
  });
}

bool CIMGInstance::CanAddLumaKeyer() {
  return Guarded(kWord, this, "CanAddLumaKeyer", false, [&] {
    // Needs a flagged media layer to work on. The second test counts keyers anywhere in the
    // instance, flagged or not, as HasLumaKeyer does.
    const bool can = !BackgroundMediaLayers(*this).empty() && GetObjectCount("LumaKeyer") == 0;
    Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::CanAddLumaKeyer() - return %d\n", Address(this),
        can ? 1 : 0);
    return can;
  });
}

bool CIMGInstance::HasLumaKeyer() { return GetObjectCount("LumaKeyer") > 0; }

// The engine registers no luma keyer class, so the keyer itself is not made; the hidden key
// picture and the notification are.
void CIMGInstance::AddLumaKeyer() {
  GuardedVoid(kWord, this, "AddLumaKeyer", [&] {
    for (int32_t layer : BackgroundMediaLayers(*this)) {
      std::shared_ptr<IIMGObject> wrapper = GetObjectByID(layer);
      // A layer without a wrapper or a material gives -1 and is skipped, as the material is what a
      // keyer would be connected to.
      const int32_t material = wrapper ? wrapper->GetChild(REZEngine::ctObjectToMaterial, 0) : -1;
      if (material == -1) continue;
      const int32_t keyer = CreateObject("LumaKeyer", -1, -1, true);
      SetParmBitValue(keyer, "Flags", kFlag, true, false);
      ConnectObjects(REZEngine::ctMaterialToShader, material, keyer, -1, false);
      const int32_t hidden = CreateObject("ImageExplicit", -1, -1, false);
      // The name is how DeleteLumaKeyer finds this picture again and how GetBackgroundImageID
      // avoids mistaking it for the background's own.
      SetParmString(hidden, "Name", kHiddenName);
      SetParmString(hidden, "ImageName", kHiddenImage);
      SetParmBitValue(hidden, "Flags", kFlag, true, false);
      ConnectObjects(REZEngine::ctSceneToImage, sceneObjectID_, hidden, -1, true);
    }
    AddNotification(ntBackgroundChanged, 0, 0, 0, "addlumakeyer");
  });
}

// Removes at most one flagged keyer and one hidden picture. Each loop stops right after its
// DestroyObject call, so the count taken beforehand is not used on a list that has changed.
void CIMGInstance::DeleteLumaKeyer() {
  GuardedVoid(kWord, this, "DeleteLumaKeyer", [&] {
    const int32_t keyers = GetObjectCount("LumaKeyer");
    for (int32_t i = 0; i < keyers; ++i) {
      const int32_t id = GetObject("LumaKeyer", i);
      if (id != -1 && HasParmString(id, "Flags", kFlag)) {
        DestroyObject(id, true, true, true, true);
        break;
      }
    }
    const int32_t images = GetObjectCount("ImageExplicit");
    for (int32_t i = 0; i < images; ++i) {
      const int32_t id = GetObject("ImageExplicit", i);
      // The picture is matched by its name alone; its flag is not checked.
      if (id != -1 && std::string(GetParmString(id, "Name")) == kHiddenName) {
        DestroyObject(id, true, true, true, true);
        break;
      }
    }
    AddNotification(ntBackgroundChanged, 0, 0, 0, "deletelumakeyer");
  });
}

bool CIMGInstance::CanSetFitMode() {
  return Guarded(kWord, this, "CanSetFitMode", false, [&] {
    const bool can = !BackgroundMediaLayers(*this).empty();
    Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::CanSetFitMode() - return %d\n", Address(this), can ? 1 : 0);
    return can;
  });
}

void CIMGInstance::SetFitMode(int32_t mode) {
  GuardedVoid(kWord, this, "SetFitMode", [&] {
    const int32_t image = GetBackgroundImageID();
    if (image == -1) return;
    // Zero selects "fitFull" and any other value "fitFillKeepAspect", so SetFitMode(5) is read
    // back by GetFitMode as 1. Without a picture the method has already returned, with no
    // notification.
    SetParmString(image, "FitMode", mode != 0 ? "fitFillKeepAspect" : "fitFull");
    if (graphFactory_) graphFactory_->SetResourceValuesChanged(true);
    AddNotification(ntBackgroundChanged, 0, 0, 0, "fit");
    Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::SetFitMode(%d)\n", Address(this), mode);
  });
}

int32_t CIMGInstance::GetFitMode() {
  return Guarded(kWord, this, "GetFitMode", 0, [&] {
    const int32_t image = GetBackgroundImageID();
    // Any text other than "fitFull" reads as 1, an unset one included; no picture reads as 0.
    const int32_t mode = image == -1 ? 0 : (std::string(GetParmString(image, "FitMode")) == "fitFull" ? 0 : 1);
    Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::GetFitMode() - return %d\n", Address(this), mode);
    return mode;
  });
}

// The replacements' common frame: notifications off while the old background goes and the new
// one is built, back on (on every path) for the one notification of the replacement. `build`
// gets the old opacity (-1 without a background) and whether a luma keyer was there, and
// writes the new layer's id as soon as it exists.
template <class Build>
int32_t CIMGInstance::ReplaceBackground(const char* operation, const char* parameter, Build&& build) {
  // Held across the whole exchange, including the restoring of the notification state.
  // ReplaceWithMedia already holds one when it gets here, so the lock has to nest.
  APILock lock;
  // Lives outside the guarded block so that an id written by `build` is still returned if a later
  // step fails.
  int32_t created = -1;
  bool done = false;
  // The earlier value is saved rather than assumed to be on, so a caller that had switched
  // notifications off finds them still off.
  const int32_t enabled = notificationsEnabled_;
  GuardedVoid(kWord, this, operation, [&] {
    notificationsEnabled_ = 0;
    // Has to be read before RemoveBackground, after which no flagged Transform is left and the
    // result would be -1.
    const double opacity0 = GetOpacity();
    bool hadKeyer = false;
    // Asked before the removal for the same reason: a flagged keyer would be gone by then and
    // `hadKeyer` would come out false.
    if (HasLumaKeyer()) {
      DeleteLumaKeyer();
      hadKeyer = true;
    }
    RemoveBackground();
    build(opacity0, hadKeyer, created);
    done = true;
  });
  notificationsEnabled_ = enabled;
  // Must follow the restore above, or the notification would fall into the muted stretch. It also
  // goes out when `build` returned early, with -1 as the id.
  if (done) AddNotification(ntBackgroundChanged, created, 0, 0, parameter);
  return created;
}

int32_t CIMGInstance::ReplaceWithColor(double red, double green, double blue, double opacity) {
  const int32_t id = ReplaceBackground("ReplaceWithColor", "color", [&](double opacity0, bool, int32_t& created) {
    const int32_t anchor = GetBackgroundObjectID();
    created = CreateObject("Plane", -1, -1, false);
    ConnectObjects(REZEngine::ctSceneToRoot, sceneObjectID_, created, anchor, false);
    if (created != -1) {
      // The flag comes before the SetOpacity call below, which finds its targets by it.
      SetParmBitValue(created, "Flags", kFlag, true, false);
      SetParmDouble(created, "ObjectColorRed", red);
      SetParmDouble(created, "ObjectColorGreen", green);
      SetParmDouble(created, "ObjectColorBlue", blue);
      // With opacity 0.5 the plane keeps 0.5. With 1.0 over an old background at 0.4,
      // SetOpacity(0.4) then runs on the flagged Transforms.
      SetParmDouble(created, "ObjectColorAlpha", opacity);
    }
    // A fully opaque colour takes over the old background's opacity.
    if (opacity == 1.0) SetOpacity(opacity0);
  });
  Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::ReplaceWithColor(r=%g, g=%g, b=%g, opacity=%g) return objectid=%d\n",
      Address(this), red, green, blue, opacity, id);
  return id;
}

int32_t CIMGInstance::ReplaceWithMedia(const char* file, double markIn) {
  // Taken here as well so that re-adding the keyer belongs to the same locked operation as the
  // replacement.
  APILock lock;
  bool keyer = false;
  const int32_t id = ReplaceBackground("ReplaceWithMedia", "media", [&](double opacity0, bool hadKeyer, int32_t& created) {
    keyer = hadKeyer;
    created = CreateMediaLayer(file, sceneObjectID_, GetBackgroundObjectID(), 0.0, 0.0, 1.0, 1.0, markIn);
    // The old background is already gone at this point, so a failed creation leaves the title
    // without one.
    if (created == -1) return;
    const int32_t provider = GetParmLong(created, "FillImage");
    SetParmBitValue(created, "Flags", kFlag, true, false);
    SetParmBitValue(provider, "Flags", kFlag, true, false);
    SetOpacity(opacity0);
  });
  // Runs after ReplaceBackground has restored notifications, so "addlumakeyer" follows "media". If
  // no layer was created, the keyer step finds no background layer and only notifies.
  if (keyer) AddLumaKeyer();
  // A null `file` is logged as empty text, since building a std::string from a null pointer is
  // undefined.
  Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::ReplaceWithMedia(%s, %g) return objectid=%d\n", Address(this),
      std::string(file ? file : ""), markIn, id);
  return id;
}

int32_t CIMGInstance::ReplaceWithGradient() {
  const int32_t id = ReplaceBackground("ReplaceWithGradient", "gradient", [&](double opacity0, bool hadKeyer,
                                                                              int32_t& created) {
    created = CreateGradientMediaLayer(sceneObjectID_, GetBackgroundObjectID(), 0.0, 0.0, 1.0, 1.0);
    if (created == -1) return;
    const int32_t provider = GetParmLong(created, "FillImage");
    SetParmBitValue(created, "Flags", kFlag, true, false);
    SetParmBitValue(provider, "Flags", kFlag, true, false);
    SetOpacity(opacity0);
    // Still inside the muted stretch, so unlike in ReplaceWithMedia only "gradient" is announced.
    // It must come after the flagging, because AddLumaKeyer looks for flagged media layers.
    if (hadKeyer) AddLumaKeyer();
  });
  Log(kLogAdapterBackground, "IIMGSceneBackground(%X)::ReplaceWithGradient() return objectid=%d\n", Address(this), id);
  return id;
}

}  // namespace REZAdapter
