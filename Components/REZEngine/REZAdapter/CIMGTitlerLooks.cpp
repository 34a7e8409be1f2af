// The titler's looks: the current look of the selection, looks applied, saved and copied, and fills.
#include <string>
#include <vector>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZAdapter {

namespace {

// Works out which look the selection uses, applies, saves and copies looks, and changes the fills
// of their details. A look is an object with details as children; text layers refer to looks per
// letter, shape layers through their LookID parameter. CalculateCurrentLook stores its results in
// members that the getters return, so it must run after the selection changes. The fill methods
// create an image provider, store its ID in a detail's FillImage, and then call CleanupTitle,
// which destroys providers without a reference. ApplyImageToFaceDetail first copies a look shared
// with another layer, so that layer keeps its appearance.
constexpr const char* kWord = "IIMGTitlerFunctions";

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

std::shared_ptr<IIMGTextLayer> TextLayerOf(const std::shared_ptr<IIMGObject>& object) {
  return object && object->IsKindOf("TextLayer") ? object->GetTextLayer() : nullptr;
}

// The file name of a path: what follows the last backslash, or the whole path.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  // For example, "clips\sky.png" gives "sky.png"; a path without a backslash comes back unchanged.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Returns true when a second look has been found and the search can stop; false means go on, not
// that the object has no look. The look found so far travels between calls in currentLookID_,
// which CalculateCurrentLook resets to -1 beforehand.
bool CIMGInstance::CalculateLookForObject(int32_t objectID) {
  APILock lock;
  std::shared_ptr<IIMGObject> object = GetObjectByID(objectID);
  if (!object) return false;
  if (std::shared_ptr<IIMGTextLayer> text = TextLayerOf(object)) {
    // The first layer with letters supplies the look the later objects are compared with; a text
    // without letters leaves it at -1.
    if (currentLookID_ == -1) currentLookID_ = text->GetLetterCount() > 0 ? text->GetLook(0) : -1;
    if (currentLookID_ == -1) return false;
    // A count of 1 is not enough by itself: with current look 4, a layer using just look 6 must
    // still report several looks.
    if (text->GetLookCount() <= 1 && text->IsLookInUse(currentLookID_)) return false;
    multipleLooks_ = true;
    return true;
  }
  if (object->IsKindOf("ShapeLayer")) {
    const int32_t look = GetParmLong(objectID, "LookID");
    // A shape layer has a single look, so it either supplies the first one or is compared with it.
    if (currentLookID_ == -1) {
      currentLookID_ = look;
      return false;
    }
    if (look != currentLookID_) {
      multipleLooks_ = true;
      return true;
    }
  }
  return false;
}

// Takes the look from the open input if there is one, otherwise from the selected objects, and
// then searches for other users of it. An exception is logged, and the look found up to then is
// returned.
int32_t CIMGInstance::CalculateCurrentLook() {
  APILock lock;
  try {
    multipleLooks_ = false;
    currentLookID_ = -1;
    const int32_t inputID = GetSelectedInputObject();
    if (inputID == -1) {
      for (int32_t i = 0, n = GetSelectedObjectCount(); i < n; ++i) {
        // One differing look settles multipleLooks_, so the remaining objects need no visit.
        if (CalculateLookForObject(GetSelectedObject(i))) break;
      }
    } else if (std::shared_ptr<IIMGTextLayer> text = TextLayerOf(GetObjectByID(inputID))) {
      currentLookID_ = text->GetCurrentLookID();
      // The layer may still name a look that no longer exists; it then counts as having none.
      if (currentLookID_ != -1 && !FindObject(currentLookID_)) currentLookID_ = -1;
      if (currentLookID_ != -1) {
        const int32_t start = text->GetCurrentSelectStart(), count = text->GetCurrentSelectCount();
        if (count > 0) {
          for (int32_t i = start; i < start + count && i < text->GetLetterCount(); ++i) {
            // Letters below 0 are skipped here and the loop condition stops at the text's end, so
            // a selection reaching past the text is harmless to the comparison.
            if (i >= 0 && text->GetLook(i) != currentLookID_) {
              multipleLooks_ = true;
              break;
            }
          }
        } else if (count == 0) {
          // With no letters selected, the whole layer decides whether there are several looks.
          multipleLooks_ = text->GetLookCount() > 1;
        }
      }
    }
    currentLookShared_ = false;
    // Without a look there is nothing that could be shared, so the searches below are left out.
    if (currentLookID_ == -1) return -1;
    if (GetSelectedInputCount() > 0) {
      if (std::shared_ptr<IIMGTextLayer> text = TextLayerOf(GetObjectByID(inputID))) {
        const int32_t start = GetSelectedInputStart(), end = start + GetSelectedInputCount();
        for (int32_t i = 0, n = text->GetLetterCount(); i < n && !currentLookShared_; ++i) {
          // Use by unselected letters of the same text counts as sharing. With start 1 and count
          // 2, letters 1 and 2 are passed over and the others are tested.
          if ((i < start || i >= end) && text->GetLook(i) == currentLookID_) currentLookShared_ = true;
        }
      }
    }
    currentLookObjects_.clear();
    for (int32_t i = 0, n = GetObjectCount(""); i < n; ++i) {
      const int32_t id = GetObject("", i);
      std::shared_ptr<IIMGObject> object = id == -1 ? nullptr : GetObjectByID(id);
      if (!object) continue;
      std::shared_ptr<IIMGTextLayer> text = TextLayerOf(object);
      // Text layers are asked about their letters' looks, shape layers are compared by LookID, and
      // other kinds never count as users.
      const bool user = text ? text->IsLookInUse(currentLookID_)
                             : object->IsKindOf("ShapeLayer") && GetParmLong(id, "LookID") == currentLookID_;
      if (!user) continue;
      currentLookObjects_.push_back(id);
      if (!IsObjectSelected(id)) {
        currentLookShared_ = true;
        // The first unselected user settles the shared flag, so the search ends there and the list
        // holds the users met up to and including that one.
        break;
      }
    }
  } catch (...) {
    LogCaughtException(kWord, this, "CalculateCurrentLook");
  }
  return currentLookID_;
}

int32_t CIMGInstance::GetCurrentLookID() {
  APILock lock;
  return currentLookID_;
}
bool CIMGInstance::HasMultipleLooks() {
  APILock lock;
  return multipleLooks_;
}
bool CIMGInstance::IsCurrentLookShared() {
  APILock lock;
  return currentLookShared_;
}
int32_t CIMGInstance::GetCurrentLookObjectCount() {
  APILock lock;
  return static_cast<int32_t>(currentLookObjects_.size());
}
// An index outside the list gives -1 instead of reading past it.
int32_t CIMGInstance::GetCurrentLookObject(int32_t index) {
  APILock lock;
  if (index < 0 || index >= static_cast<int32_t>(currentLookObjects_.size())) return -1;
  return currentLookObjects_[index];
}

bool CIMGInstance::DoesSelectionAcceptLooks() {
  return Guarded(kWord, this, "DoesSelectionAcceptLooks", false,
                 [&] { return SelectionAccepts(&CIMGInstance::DoesObjectAcceptLooks); });
}

// Differs from the font check in that shape layers also qualify; groups again qualify through
// their members.
bool CIMGInstance::DoesObjectAcceptLooks(int32_t objectID) {
  return Guarded(kWord, this, "DoesObjectAcceptLooks", false, [&] {
    return ObjectOrMembersAccept(objectID, &CIMGInstance::DoesObjectAcceptLooks, [](IIMGObject& object) {
      return object.IsKindOf("TextLayer") || object.IsKindOf("ShapeLayer");
    });
  });
}

// Works on the selected letters of an open input, on its whole text if none are selected, or
// otherwise on the selected objects through ApplyLookToObject.
void CIMGInstance::ApplyLookToSelected(int32_t lookID, bool clearShared) {
  GuardedVoid(kWord, this, "ApplyLookToSelected", [&] {
    REZEngine::Log(REZEngine::kLogAdapterTitler, "IIMGTitlerFunctions(%X)::ApplyLookToSelected() - started\n", this);
    const int32_t inputID = GetSelectedInputObject();
    if (inputID == -1) {
      for (int32_t i = 0, n = GetSelectedObjectCount(); i < n; ++i) ApplyLookToObject(GetSelectedObject(i), lookID);
    } else if (std::shared_ptr<IIMGTextLayer> text = TextLayerOf(GetObjectByID(inputID))) {
      REZEngine::Log(REZEngine::kLogAdapterTitler, " - applying to text for object %d\n", inputID);
      int32_t start = 0, end = text->GetLetterCount();
      if (GetSelectedInputCount() >= 1) {
        start = GetSelectedInputStart();
        end = start + GetSelectedInputCount();
      }
      for (int32_t i = start; i < end; ++i) text->SetLook(i, lookID);
      text->SetCurrentLook(lookID);
    }
    // The stored state follows directly, without a recalculation. The shared flag is kept unless
    // the caller asks to clear it, since layers outside the selection may use the look.
    currentLookID_ = lookID;
    multipleLooks_ = false;
    if (clearShared) currentLookShared_ = false;
    REZEngine::Log(REZEngine::kLogAdapterTitler, "IIMGTitlerFunctions(%X)::ApplyLookToSelected() - finished\n", this);
  });
}

void CIMGInstance::ApplyLookToObject(int32_t objectID, int32_t lookID) {
  GuardedVoid(kWord, this, "ApplyLookToObject", [&] {
    REZEngine::Log(REZEngine::kLogAdapterTitler, " - ApplyLookToObject %d - started\n", objectID);
    std::shared_ptr<IIMGObject> object = GetObjectByID(objectID);
    if (!object) return;
    if (std::shared_ptr<IIMGTextLayer> text = TextLayerOf(object)) {
      int32_t start = 0, end = text->GetLetterCount();
      // Letter selection matters just for the layer whose input is open; another text layer
      // changes from first letter to last.
      if (objectID == GetSelectedInputObject() && GetSelectedInputCount() > 0) {
        start = GetSelectedInputStart();
        end = start + GetSelectedInputCount();
      }
      for (int32_t i = start; i < end; ++i) text->SetLook(i, lookID);
      text->SetCurrentLook(lookID);
    } else if (object->IsKindOf("ShapeLayer")) {
      SetParmLong(objectID, "LookID", lookID);
    } else if (object->IsKindOf("GroupLayer")) {
      for (int32_t i = 0, n = object->GetChildCount(REZEngine::ctParentToChild); i < n; ++i) {
        // Calls itself for the members, so text and shape layers in nested groups receive the look
        // too.
        ApplyLookToObject(object->GetChild(REZEngine::ctParentToChild, i), lookID);
      }
    }
    REZEngine::Log(REZEngine::kLogAdapterTitler, " - ApplyLookToObject %d - ended\n", objectID);
  });
}

// Creates the look from the file under the scene and hands its ID to the other overload. A result
// of -1 leaves the selection untouched, and passing false keeps the shared flag as it was.
void CIMGInstance::ApplyLookToSelected(const char* lookFile) {
  GuardedVoid(kWord, this, "ApplyLookToSelected", [&] {
    const int32_t look = CreateObjectsFromFile(lookFile, sceneObjectID_, "", "Scene", false, "", false);
    if (look != -1) ApplyLookToSelected(look, false);
  });
}

void CIMGInstance::ApplyLookStringToSelected(const char* lookText) {
  GuardedVoid(kWord, this, "ApplyLookStringToSelected", [&] {
    const int32_t look = CreateObjectsFromString(lookText, sceneObjectID_, "", "Scene", false, "", false, false);
    if (look != -1) ApplyLookToSelected(look, false);
  });
}

// Returns false when the look does not exist, when there is no graph factory, or when writing
// fails; the log tells a missing look from a failed write.
bool CIMGInstance::SaveLook(int32_t lookID, const char* fileName) {
  return Guarded(kWord, this, "SaveLook", false, [&] {
    REZEngine::Log(REZEngine::kLogAdapterScene, "IIMGTitlerFunctions(%X)::SaveLook()\n", this);
    std::shared_ptr<REZEngine::Object> look = FindObject(lookID);
    if (!look || !graphFactory_) {
      REZEngine::Log(REZEngine::kLogError, "IIMGTitlerFunctions(%X)::SaveLook() - no look %d\n", this, lookID);
      return false;
    }
    const bool written = graphFactory_->WriteToArchiveXML(Text(fileName), look, true, "", true);
    if (!written) REZEngine::Log(REZEngine::kLogError, "IIMGTitlerFunctions(%X)::SaveLook() - not written\n", this);
    return written;
  });
}

// Copies a look together with its details and connects the copy to the scene. Duplicated details
// let ApplyImageToFaceDetail change a fill on the copy without touching the original. Returns -1
// if the look itself cannot be duplicated.
int32_t CIMGInstance::DuplicateLook(int32_t lookID) {
  return Guarded(kWord, this, "DuplicateLook", -1, [&] {
    const int32_t copy = DuplicateObject(lookID);
    if (copy == -1) return -1;
    ConnectObjects(REZEngine::ctSceneToLook, sceneObjectID_, copy, -1, true);
    if (std::shared_ptr<IIMGObject> look = GetObjectByID(lookID)) {
      // The detail IDs are gathered first, so creating and connecting objects cannot disturb the
      // walk over the children.
      std::vector<int32_t> details;
      for (int32_t i = 0, n = look->GetChildCount(REZEngine::ctLookToDetail); i < n; ++i) {
        details.push_back(look->GetChild(REZEngine::ctLookToDetail, i));
      }
      for (int32_t detail : details) {
        const int32_t duplicate = DuplicateObject(detail);
        // A detail that cannot be duplicated is left out, and the copy is still returned with the
        // rest.
        if (duplicate != -1) ConnectObjects(REZEngine::ctLookToDetail, copy, duplicate, -1, true);
      }
    }
    return copy;
  });
}

void CIMGInstance::ReplaceFillWithColor(int32_t detailID, double red, double green, double blue, double opacity) {
  GuardedVoid(kWord, this, "ReplaceFillWithColor", [&] {
    SetParmDouble(detailID, "FillColorRed", red);
    SetParmDouble(detailID, "FillColorGreen", green);
    SetParmDouble(detailID, "FillColorBlue", blue);
    SetParmDouble(detailID, "Opacity", opacity);
    // Clearing the reference releases the old image, so CleanupTitle below can destroy it if
    // nothing else refers to it.
    SetParmLong(detailID, "FillImage", -1);
    SetParmString(detailID, "FillType", "ftColor");
    AddNotification(ntParameterChanged, detailID, 0, 0, "Fill");
    CleanupTitle();
  });
}

// Creates an image provider and connects it to the scene, returning -1 if it cannot be created.
// The caller has to store the ID in a detail before calling CleanupTitle, or the provider is
// destroyed as unused.
int32_t CIMGInstance::MakeFillImage(const char* className, const char* path, double markIn) {
  const bool notify = notificationsEnabled_ != 1;
  const int32_t provider = CreateObject(className, -1, -1, notify);
  if (provider == -1) return -1;
  // A null path means an image without a file, as for a gradient, so name, path and mark-in are
  // not set.
  if (path) {
    // The name comes from the file: "clips\sky.png" becomes "sky.png.Image".
    const std::string name = FileNameOf(path) + ".Image";
    SetParmString(provider, "Name", name.c_str());
    SetParmString(provider, "ImageName", path);
    SetParmDouble(provider, "MarkIn", markIn);
  }
  ConnectObjects(REZEngine::ctSceneToImage, sceneObjectID_, provider, -1, notify);
  return provider;
}

int32_t CIMGInstance::ReplaceFillWithMedia(int32_t detailID, const char* path, int32_t fillMapping, double markIn) {
  APILock lock;
  int32_t provider = -1;
  GuardedVoid(kWord, this, "ReplaceFillWithMedia", [&] {
    // A null path is turned into an empty one, because MakeFillImage takes null to mean that no
    // file settings are wanted.
    provider = MakeFillImage("ImageExplicit", path ? path : "", markIn);
    SetParmLong(detailID, "FillImage", provider);
    SetParmString(detailID, "FillType", "ftImage");
    // The three colour parts are set to full, so a colour left by ReplaceFillWithColor does not
    // stay in the detail.
    SetParmDouble(detailID, "FillColorRed", 1.0);
    SetParmDouble(detailID, "FillColorGreen", 1.0);
    SetParmDouble(detailID, "FillColorBlue", 1.0);
    SetParmString(detailID, "FillMapping", FillMappingName(fillMapping));
    // Comes after FillImage is set: the new provider is now referred to, and the one it replaced
    // may be destroyed.
    CleanupTitle();
    AddNotification(ntParameterChanged, detailID, 0, 0, "Fill");
  });
  return provider;
}

int32_t CIMGInstance::ReplaceFillWithGradient(int32_t detailID, int32_t fillMapping) {
  APILock lock;
  int32_t provider = -1;
  GuardedVoid(kWord, this, "ReplaceFillWithGradient", [&] {
    provider = MakeFillImage("ImageGradient", nullptr, 0.0);
    // Leaving before the detail is touched keeps its old fill when no provider could be created.
    if (provider == -1) return;
    SetParmLong(detailID, "FillImage", provider);
    SetParmString(detailID, "FillType", "ftImage");
    SetParmDouble(detailID, "FillColorRed", 1.0);
    SetParmDouble(detailID, "FillColorGreen", 1.0);
    SetParmDouble(detailID, "FillColorBlue", 1.0);
    AddNotification(ntParameterChanged, detailID, 0, 0, "Fill");
    SetParmString(detailID, "FillMapping", FillMappingName(fillMapping));
    CleanupTitle();
  });
  return provider;
}

// Reads the mark-in from the object's image provider; an object without one gives 0.0.
double CIMGInstance::GetFillVideoMarkIn(int32_t objectID) {
  return Guarded(kWord, this, "GetFillVideoMarkIn", 0.0, [&] {
    const int32_t provider = GetImageProvider(objectID);
    return provider == -1 ? 0.0 : GetParmDouble(provider, "MarkIn");
  });
}

void CIMGInstance::SetFillVideoMarkIn(int32_t objectID, double markIn) {
  APILock lock;
  const int32_t provider = GetImageProvider(objectID);
  if (provider != -1) SetParmDouble(provider, "MarkIn", markIn);
}

// Creates the provider and leaves connecting it to a detail, and the clean-up, to
// ApplyImageToFaceDetail. The provider's ID is returned.
int32_t CIMGInstance::ApplyMediaToFaceDetail(int32_t objectID, const char* path, int32_t fillMapping, double markIn) {
  APILock lock;
  int32_t provider = -1;
  GuardedVoid(kWord, this, "ApplyMediaToFaceDetail", [&] {
    provider = MakeFillImage("ImageExplicit", path ? path : "", markIn);
    ApplyImageToFaceDetail(objectID, provider, fillMapping);
  });
  return provider;
}

// Puts the image on one detail of every look the object uses. A text layer with looks 4 and 9
// therefore has two details changed, both referring to the same provider.
void CIMGInstance::ApplyImageToFaceDetail(int32_t objectID, int32_t providerID, int32_t fillMapping) {
  GuardedVoid(kWord, this, "ApplyImageToFaceDetail", [&] {
    std::shared_ptr<IIMGObject> object = GetObjectByID(objectID);
    if (!object) return;
    std::shared_ptr<IIMGTextLayer> text = TextLayerOf(object);
    // The looks are taken before any letter moves to a copy: the layer's look list changes below.
    std::vector<int32_t> looks;
    if (text) {
      for (int32_t i = 0, n = text->GetLookCount(); i < n; ++i) looks.push_back(text->GetLookID(i));
    } else {
      looks.push_back(GetParmLong(objectID, "LookID"));
    }
    for (int32_t look : looks) {
      // Copy on write: a look that another layer also uses is copied for this one.
      for (int32_t i = 0, n = GetObjectCount(""); i < n; ++i) {
        const int32_t id = GetObject("", i);
        // The object's own use of the look is not sharing, so it is passed over.
        if (id == -1 || id == objectID) continue;
        std::shared_ptr<IIMGObject> other = GetObjectByID(id);
        if (!other) continue;
        std::shared_ptr<IIMGTextLayer> otherText = TextLayerOf(other);
        const bool shared = otherText ? otherText->IsLookInUse(look)
                                      : other->IsKindOf("ShapeLayer") && GetParmLong(id, "LookID") == look;
        if (!shared) continue;
        const int32_t copy = DuplicateLook(look);
        if (text) {
          for (int32_t l = 0, letters = text->GetLetterCount(); l < letters; ++l) {
            // Only letters with the shared look move. If look 4 is copied as 12, letters with 4
            // get 12 and letters with 9 stay as they are.
            if (text->GetLook(l) == look) text->SetLook(l, copy);
          }
        } else {
          SetParmLong(objectID, "LookID", copy);
        }
        // From here on the loop works on the copy, so the fill below changes the copy's detail.
        // One copy is enough however many layers share the look, hence the break.
        look = copy;
        break;
      }
      int32_t face = -1, last = -1;
      if (std::shared_ptr<IIMGObject> lookObject = GetObjectByID(look)) {
        for (int32_t d = 0, n = lookObject->GetChildCount(REZEngine::ctLookToDetail); d < n; ++d) {
          last = lookObject->GetChild(REZEngine::ctLookToDetail, d);
          // If several details are of type dtFace, the last one is taken.
          if (Text(GetParmString(last, "DetailType")) == "dtFace") face = last;
        }
      }
      // A look without a face detail falls back to its last detail: with details 21 and 22,
      // neither a face, 22 receives the image.
      const int32_t detail = face != -1 ? face : last;
      SetParmLong(detail, "FillImage", providerID);
      SetParmString(detail, "FillType", "ftImage");
      SetParmDouble(detail, "FillColorRed", 1.0);
      SetParmDouble(detail, "FillColorGreen", 1.0);
      SetParmDouble(detail, "FillColorBlue", 1.0);
      AddNotification(ntParameterChanged, detail, 0, 0, "Fill");
      SetParmString(detail, "FillMapping", FillMappingName(fillMapping));
    }
    // Waits until the loop is done, when the provider is referred to by the changed details and
    // looks that lost their last user can be destroyed.
    CleanupTitle();
  });
}

}  // namespace REZAdapter
