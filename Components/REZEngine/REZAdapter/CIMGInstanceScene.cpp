// The title instance's scene: made new, read from and written to archives, its clock and its
// scene-wide display states.
#include <cmath>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZAdapter {

using REZEngine::Log;
using REZEngine::Object;

namespace {

// Builds, loads and saves the scene held by graphFactory_, and serves its clock and display
// switches. A load tears the old scene down, reads the archive, records the new root in
// sceneObjectID_, restores the selections, asks for new bounds and queues ntSceneChanged.
// Settings, saves and inserts under the default parent then go through sceneObjectID_, so a scene
// has to be created or read before them. sceneReadFailed_ ties loading to saving: after a failed
// archive read, WriteSceneToFile and WriteSceneToString refuse until another scene takes its
// place.
constexpr const char* kWord = "IIMGSceneEdit";

// Building a std::string from a null pointer is undefined behaviour, so a null argument becomes an
// empty string here before it reaches the engine.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

// The 0.0 given without a graph factory doubles as "no frame rate", which SnapTimeToFrame tests
// for.
double CIMGInstance::GetFPS() {
  APILock lock;
  return graphFactory_ ? graphFactory_->GetFPS() : 0.0;
}

double CIMGInstance::GetDuration() {
  APILock lock;
  return graphFactory_ ? graphFactory_->GetDuration() : 0.0;
}

double CIMGInstance::GetCurrentTime() {
  APILock lock;
  return graphFactory_ ? graphFactory_->GetCurrentTime() : 0.0;
}

// Rounds toward zero to the start of the frame that holds the time. At 30 fps, 0.99 gives 29.7,
// cut to frame 29, so the result is 29 / 30 = 0.9667. A negative time also moves toward zero:
// -0.05 gives -1.5, then frame -1, then -0.0333.
double CIMGInstance::SnapTimeToFrame(double time) {
  APILock lock;
  // GetFPS takes the APILock again while this method holds it, so the lock has to allow the same
  // thread in twice.
  const double fps = GetFPS();
  // Without a frame rate there are no frames to snap to.
  if (!(fps > 0.0) || !std::isfinite(time)) return time;
  const double frames = std::trunc(fps * time);
  // A frame number outside the int32_t range would make the cast below undefined, so such a time
  // comes back unsnapped.
  if (std::fabs(frames) > 2147483647.0) return time;
  return static_cast<int32_t>(frames) / fps;
}

// Expects a graph factory, which its callers have checked. The new id is kept in sceneObjectID_,
// or -1 if the object could not be made, so a stale id from a destroyed scene does not survive.
int32_t CIMGInstance::CreateSceneObject() {
  std::shared_ptr<Object> scene = graphFactory_->CreateObject("Scene", true);
  sceneObjectID_ = scene ? scene->GetObjectID() : -1;
  return sceneObjectID_;
}

bool CIMGInstance::CreateNewScene() {
  return Guarded(kWord, this, "CreateNewScene", false, [&] {
    Log(REZEngine::kLogAdapterScene, "CIMGInstance(%X)::CreateNewScene() - started\n", static_cast<const void*>(this));
    if (!graphFactory_) return false;
    // Selections refer to objects by id. They are dropped while those objects still exist, before
    // the teardown removes them and the id counter starts over.
    ClearAllSelections();
    // The default time span is set before the scene object is made, so that objects created from
    // here on start out with 0 to the current duration.
    graphFactory_->SetDefaultObjectTime(REZEngine::ObjectTime(0.0, graphFactory_->GetDuration()));
    graphFactory_->DestroyAllButRenderEngine();
    graphFactory_->ResetNextRefID();
    sceneReadFailed_ = false;
    CreateSceneObject();
    // The factory's duration outlives the teardown. It is copied into the new scene's parameter so
    // that the two agree; SetDuration keeps up the same pairing.
    SetParmDouble(sceneObjectID_, "SceneDuration", GetDuration());
    UpdateBoundsForMode();
    SetNeedCalculateBounds();
    AddNotification(ntSceneChanged, 0, 0, 0, "");
    Log(REZEngine::kLogAdapterScene, "CIMGInstance(%X)::CreateNewScene() - finished\n", static_cast<const void*>(this));
    return true;
  });
}

// Shared body of both scene loads. The caller's reader does the actual read and returns the root
// object, or null on failure, and it runs only after the old scene is gone. A failed load
// therefore does not bring the previous scene back: the instance ends up with an empty one and the
// call returns false.
template <class Reader>
bool CIMGInstance::ReplaceScene(const char* operation, Reader&& read) {
  return Guarded(kWord, this, operation, false, [&] {
    Log(REZEngine::kLogAdapterScene, "CIMGInstance(%X)::%s() - started\n", static_cast<const void*>(this), operation);
    if (!graphFactory_) return false;
    ClearAllSelections();
    graphFactory_->DestroyAllButRenderEngine();
    graphFactory_->ResetNextRefID();
    // The old id now names a destroyed object, and with the id counter reset it could soon name an
    // unrelated one, so it is cleared before the read.
    sceneObjectID_ = -1;
    std::shared_ptr<Object> root = read();
    const bool readOK = root != nullptr;
    if (readOK) {
      sceneObjectID_ = root->GetObjectID();
    } else {
      // An empty scene stands in, so the instance keeps a scene, but the caller learns that the
      // archive was not read and the stand-in is never written back in its place.
      Log(REZEngine::kLogError, "CIMGInstance(%X)::%s() - the archive could not be read, an empty scene stands in\n",
          static_cast<const void*>(this), operation);
      CreateSceneObject();
    }
    // WriteSceneToFile and WriteSceneToString check this flag. A later successful load clears it
    // again.
    sceneReadFailed_ = !readOK;
    // Unlike in CreateNewScene, this comes after the read, so the span uses the duration that
    // holds once the archive has been loaded.
    graphFactory_->SetDefaultObjectTime(REZEngine::ObjectTime(0.0, graphFactory_->GetDuration()));
    // Needs the new root in sceneObjectID_, so it has to stay below the read.
    RestoreSelectionsFromScene();
    UpdateBoundsForMode();
    SetNeedCalculateBounds();
    AddNotification(ntSceneChanged, 0, 0, 0, "");
    Log(REZEngine::kLogAdapterScene, "CIMGInstance(%X)::%s() - finished\n", static_cast<const void*>(this), operation);
    return readOK;
  });
}

bool CIMGInstance::CreateSceneFromFile(const char* fileName, bool postRead) {
  // The name is copied before ReplaceScene starts destroying objects, so the caller's pointer is
  // not needed once the teardown begins.
  const std::string file = Text(fileName);
  return ReplaceScene("CreateSceneFromFile",
                      [&] { return graphFactory_->ReadFromArchiveXML(file, postRead, "", "", "", false); });
}

bool CIMGInstance::CreateSceneFromString(const char* text, bool postRead) {
  const std::string archive = Text(text);
  return ReplaceScene("CreateSceneFromString", [&] {
    return graphFactory_->ReadFromArchiveXMLString(archive, postRead, "", "", false, "", false, nullptr);
  });
}

// Loads a state as written by WriteStateToString. It differs from ReplaceScene in three ways: the
// id counter is not reset, the default object time is left alone, and no empty scene is made when
// the read gives nothing, in which case sceneObjectID_ stays -1.
void CIMGInstance::ReadStateFromString(const char* text) {
  GuardedVoid(kWord, this, "ReadStateFromString", [&] {
    Log(REZEngine::kLogAdapterScene, "CIMGInstance(%X)::ReadStateFromString() - started\n",
        static_cast<const void*>(this));
    if (!graphFactory_) return;
    ClearAllSelections();
    graphFactory_->DestroyAllButRenderEngine();
    sceneObjectID_ = -1;
    sceneReadFailed_ = false;
    if (std::shared_ptr<Object> root = graphFactory_->ReadStateFromArchiveXMLString(Text(text))) {
      sceneObjectID_ = root->GetObjectID();
    }
    RestoreSelectionsFromScene();
    UpdateBoundsForMode();
    SetNeedCalculateBounds();
    AddNotification(ntSceneChanged, 0, 0, 0, "");
    Log(REZEngine::kLogAdapterScene, "CIMGInstance(%X)::ReadStateFromString() - finished\n",
        static_cast<const void*>(this));
  });
}

// The text lives in a buffer of the instance, so the caller must not free the pointer and should
// copy the text if it is to be kept. The lock is held from choosing the buffer until the pointer
// is taken.
const char* CIMGInstance::WriteStateToString(const char* description) {
  APILock lock;
  std::string& slot = NextStringBuffer();
  GuardedVoid(kWord, this, "WriteStateToString", [&] {
    Log(REZEngine::kLogAdapterScene, "CIMGInstance(%X)::WriteStateToString()\n", static_cast<const void*>(this));
    if (!graphFactory_) return;
    slot = graphFactory_->WriteStateToArchiveXML(FindObject(sceneObjectID_), Text(description)).AsString();
  });
  return slot.c_str();
}

bool CIMGInstance::WriteSceneToFile(const char* fileName, const char* description) {
  return Guarded(kWord, this, "WriteSceneToFile", false, [&] {
    Log(REZEngine::kLogAdapterScene, "CIMGInstance(%X)::WriteSceneToFile()\n", static_cast<const void*>(this));
    if (!graphFactory_ || sceneReadFailed_) return false;
    const std::string file = Text(fileName);
    // Stored before the write, so the archive being written already carries its own file name.
    SetParmString(sceneObjectID_, "FileName", SystemToPath(file.c_str()));
    return graphFactory_->WriteToArchiveXML(file, FindObject(sceneObjectID_), false, Text(description), false);
  });
}

// Common path for writing one root to text. The operation name serves the guard and the log line.
const char* CIMGInstance::WriteRootToString(const char* operation, const std::shared_ptr<Object>& root,
                                            bool includeReferenced, const std::string& description) {
  APILock lock;
  std::string& slot = NextStringBuffer();
  GuardedVoid(kWord, this, operation, [&] {
    Log(REZEngine::kLogAdapterScene, "CIMGInstance(%X)::%s()\n", static_cast<const void*>(this), operation);
    // The buffer may still hold text from an earlier call. Clearing it first means that a missing
    // factory gives an empty string and not old text.
    slot.clear();
    if (!graphFactory_) return;
    slot = graphFactory_->WriteToArchiveXML(root, includeReferenced, description, false).AsString();
  });
  return slot.c_str();
}

const char* CIMGInstance::WriteSceneToString(const char* description) {
  // The lock spans both the flag test and the write, so another thread cannot load a different
  // scene in between.
  APILock lock;
  // A stand-in for an unreadable archive gives no text, so no caller stores it over the original.
  if (sceneReadFailed_) {
    std::string& slot = NextStringBuffer();
    slot.clear();
    return slot.c_str();
  }
  return WriteRootToString("WriteSceneToString", FindObject(sceneObjectID_), false, Text(description));
}

const char* CIMGInstance::WriteObjectToString(int32_t objectID, int32_t, bool includeReferenced) {
  APILock lock;
  return WriteRootToString("WriteObjectToString", FindObject(objectID), includeReferenced, "");
}

const char* CIMGInstance::WriteObjectsToString(const int32_t* objectIDs, int32_t count, int32_t,
                                               bool includeReferenced) {
  APILock lock;
  std::string& slot = NextStringBuffer();
  GuardedVoid(kWord, this, "WriteObjectsToString", [&] {
    Log(REZEngine::kLogAdapterScene, "CIMGInstance(%X)::WriteObjectsToString\n", static_cast<const void*>(this));
    slot.clear();
    if (!graphFactory_) return;
    std::vector<std::shared_ptr<Object>> roots;
    // A null list or a count of 0 or less yields no roots, and the writer is then called with an
    // empty set.
    for (int32_t i = 0; objectIDs && i < count; ++i) roots.push_back(FindObject(objectIDs[i]));
    slot = graphFactory_
               ->MultiWriteToArchiveXML(roots.data(), static_cast<int32_t>(roots.size()), includeReferenced, "", false)
               .AsString();
  });
  return slot.c_str();
}

bool CIMGInstance::WriteObjectToFile(const char* fileName, int32_t objectID, int32_t, bool includeReferenced) {
  return Guarded(kWord, this, "WriteObjectToFile", false, [&] {
    Log(REZEngine::kLogAdapterScene, "CIMGInstance(%X)::WriteObjectToFile()\n", static_cast<const void*>(this));
    if (!graphFactory_) return false;
    return graphFactory_->WriteToArchiveXML(Text(fileName), FindObject(objectID), includeReferenced, "", false);
  });
}

// Adds archive objects to the current scene without tearing it down. A parentID of -1 means the
// scene object, -2 means no parent, and another value names the parent by id. The reader receives
// the parent, possibly null, and may fill the list of roots. The result is the id of the root that
// was read, or -1 if there is none.
template <class Reader>
int32_t CIMGInstance::ReadObjects(const char* operation, int32_t parentID, bool selectCreated, Reader&& read) {
  APILock lock;
  int32_t rootID = -1;
  GuardedVoid(kWord, this, operation, [&] {
    if (!graphFactory_) return;
    std::shared_ptr<Object> parent;
    if (parentID == -1) parent = FindObject(sceneObjectID_);
    else if (parentID != -2) parent = FindObject(parentID);
    // Reset before the read, so that GetReadLayers below speaks for this read alone when it
    // chooses the "layers" text of the notification.
    graphFactory_->SetReadLayers(false);
    std::vector<std::shared_ptr<Object>> roots;
    std::shared_ptr<Object> root = read(parent, roots);
    if (root) rootID = root->GetObjectID();
    SetNeedCalculateBounds();
    if (selectCreated) {
      // The reader lists one root per object list: the layers the archive held, which are what
      // a user sees selected, not their materials and image providers.
      ClearAllSelections();
      for (const std::shared_ptr<Object>& created : roots) {
        // An object that was listed while reading may have been destroyed since, so it is tested
        // before it is selected.
        if (created && !created->IsDestroyed()) SelectObject(created->GetObjectID(), true);
      }
    }
    AddNotification(ntObjectsCreated, 0, 0, 0, graphFactory_->GetReadLayers() ? "layers" : "");
  });
  return rootID;
}

int32_t CIMGInstance::CreateObjectsFromFile(const char* fileName, int32_t parentID, const char* includeClasses,
                                            const char* excludeClasses, bool, const char* rootClass,
                                            bool defaultTime) {
  const std::string file = Text(fileName), include = Text(includeClasses), exclude = Text(excludeClasses),
                    rootName = Text(rootClass);
  // Selecting is off for files, so this reader leaves the list of roots empty.
  return ReadObjects("CreateObjectsFromFile", parentID, false, [&](const std::shared_ptr<Object>& parent, std::vector<std::shared_ptr<Object>>&) {
    // With a parent the objects go under it. Without one, because of -2 or an id that was not
    // found, the overload taking a bool in place of the parent is used.
    if (parent) return graphFactory_->ReadFromArchiveXML(file, parent, include, exclude, rootName, defaultTime);
    return graphFactory_->ReadFromArchiveXML(file, true, include, exclude, rootName, defaultTime);
  });
}

int32_t CIMGInstance::CreateObjectsFromString(const char* text, int32_t parentID, const char* includeClasses,
                                              const char* excludeClasses, bool newRefIDs, const char* rootClass,
                                              bool defaultTime, bool selectCreated) {
  const std::string archive = Text(text), include = Text(includeClasses), exclude = Text(excludeClasses),
                    rootName = Text(rootClass);
  return ReadObjects("CreateObjectsFromString", parentID, selectCreated,
                     [&](const std::shared_ptr<Object>& parent, std::vector<std::shared_ptr<Object>>& roots) {
                       if (parent) {
                         return graphFactory_->ReadFromArchiveXMLString(archive, parent, include, exclude, newRefIDs,
                                                                        rootName, defaultTime, &roots);
                       }
                       return graphFactory_->ReadFromArchiveXMLString(archive, true, include, exclude, newRefIDs,
                                                                      rootName, defaultTime, &roots);
                     });
}

// Modes 1, 2 and 3 choose stretch, trim tail and trim front; other values, 0 included, leave
// tmNoChange. The result is what the factory reports, or false without a factory.
bool CIMGInstance::SetDuration(int32_t timeMode, double duration) {
  APILock lock;
  bool removed = false;
  GuardedVoid(kWord, this, "SetDuration", [&] {
    Log(REZEngine::kLogSceneDuration, "CIMGInstance;:SetDuration(gf=%X) - started\n",
        static_cast<const void*>(graphFactory_.get()));
    if (!graphFactory_) return;
    REZEngine::TimeMode mode = REZEngine::tmNoChange;
    if (timeMode == 1) mode = REZEngine::tmStretch;
    if (timeMode == 2) mode = REZEngine::tmTrimTail;
    if (timeMode == 3) mode = REZEngine::tmTrimFront;
    removed = graphFactory_->SetDuration(mode, duration);
    // The scene's parameter is written along with the factory's value. GetDuration reads the
    // factory, so changing only one would let the two drift apart.
    SetParmDouble(sceneObjectID_, "SceneDuration", duration);
    SetNeedCalculateBounds();
    AddNotification(ntSceneChanged, 0, 0, 0, "");
    Log(REZEngine::kLogSceneDuration, "CIMGInstance::SetDuration(gf=%X) - finished\n",
        static_cast<const void*>(graphFactory_.get()));
  });
  return removed;
}

void CIMGInstance::SetFPS(double fps) {
  GuardedVoid(kWord, this, "SetFPS", [&] {
    if (!graphFactory_) return;
    // Both copies of the rate change together: the parameter on the scene object and the value in
    // the factory that GetFPS reads.
    SetParmDouble(sceneObjectID_, "SceneFPS", fps);
    graphFactory_->SetFPS(fps);
  });
}

void CIMGInstance::SetCurrentTime(double time) {
  GuardedVoid(kWord, this, "SetCurrentTime", [&] {
    if (!graphFactory_) return;
    graphFactory_->SetCurrentTime(time);
    // Outlines can differ from one moment to the next, so bounds worked out for the old time must
    // not be used for hit tests.
    SetNeedCalculateBounds();
  });
}

void CIMGInstance::SetRenderNaturalPosition(int32_t mode) {
  GuardedVoid(kWord, this, "SetRenderNaturalPosition", [&] {
    Log(REZEngine::kLogAdapterScene, "CIMGInstance(%X)::SetNaturalPosition(%d)\n", static_cast<const void*>(this),
        mode);
    if (!graphFactory_) return;
    graphFactory_->SetRenderNaturalPosition(mode != 0);
    // The factory gets only on or off, while listeners get the raw number: mode 2 switches the
    // display on and is reported as 2.
    AddNotification(ntNaturalPositionChanged, mode, 0, 0, "");
    SetNeedCalculateBounds();
  });
}

bool CIMGInstance::GetRenderNaturalPosition() {
  APILock lock;
  return graphFactory_ && graphFactory_->GetRenderNaturalPosition();
}

// Gives the object at index 0 among those of the class, or null without a factory, so callers test
// the result before using it.
std::shared_ptr<Object> CIMGInstance::FirstOfClass(const char* className) const {
  if (!graphFactory_) return nullptr;
  return graphFactory_->GetObjectOfClass(className, 0);
}

void CIMGInstance::ShowSafeAreas(bool show) {
  GuardedVoid(kWord, this, "ShowSafeAreas", [&] {
    std::shared_ptr<Object> overlay = FirstOfClass("ImageOverlay");
    if (!overlay) return;
    REZEngine::Parameter& parameter = overlay->GetParameterList().FindParameter("ShowSafeAreas");
    // FindParameter answers a missing name with the shared Empty() parameter. Comparing addresses
    // detects that, so the value is not written into an object that other lookups share.
    if (&parameter != &REZEngine::Parameter::Empty()) parameter.SetValue(REZEngine::Value(show));
    AddNotification(ntSafeAreasChanged, show ? 1 : 0, 0, 0, "");
    SetNeedCalculateBounds();
  });
}

bool CIMGInstance::AreSafeAreasShown() {
  return Guarded(kWord, this, "AreSafeAreasShown", false, [&] {
    std::shared_ptr<Object> overlay = FirstOfClass("ImageOverlay");
    return overlay && overlay->GetParameterList().FindParameter("ShowSafeAreas").GetValue().AsBool();
  });
}

bool CIMGInstance::HaveResourceValuesChanged() {
  APILock lock;
  return graphFactory_ && graphFactory_->GetResourceValuesChanged();
}

// Can only raise the flag; there is no argument to lower it.
void CIMGInstance::SetResourceValuesChanged() {
  APILock lock;
  if (graphFactory_) graphFactory_->SetResourceValuesChanged(true);
}

// Switches both overlay classes, skipping one that the scene lacks. It has no guard of its own, so
// HideOverlay and ShowOverlay wrap the call.
void CIMGInstance::SetOverlayVisible(bool visible) {
  for (const char* className : {"ImageOverlay", "OverlayPlane"}) {
    std::shared_ptr<Object> object = FirstOfClass(className);
    if (!object) continue;
    REZEngine::Parameter& parameter = object->GetParameterList().FindParameter("Visible");
    if (&parameter != &REZEngine::Parameter::Empty()) parameter.SetValue(REZEngine::Value(visible));
  }
}

void CIMGInstance::HideOverlay() {
  GuardedVoid(kWord, this, "HideOverlay", [&] { SetOverlayVisible(false); });
}

void CIMGInstance::ShowOverlay() {
  GuardedVoid(kWord, this, "ShowOverlay", [&] { SetOverlayVisible(true); });
}

}  // namespace REZAdapter
