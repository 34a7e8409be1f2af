// The title instance: its life, the REZ mode, paths, typed parameter access and flag editing.
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"

#include <cstring>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/PathMacros.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"

namespace REZAdapter {

using REZEngine::Log;
using REZEngine::Value;

namespace {

// Creates the title instance and carries its core: start and end of life, parameter access by
// object id, and the selection. CreateREZInstance makes the object and hands it a weak reference
// to itself, Initialize gives it a graph factory for two of the instance types, and Shutdown
// destroys the objects again. Typed reads go through ReadParm and typed writes through WriteParm,
// which journals before it changes anything; both look the object up with FindObject. The
// selection lives in two places, the list here and the SelectMode text of the objects, and
// SelectObject changes them together. Returned C strings point into a ring of ten buffers.
constexpr const char* kWord = "CIMGInstance";

// Instances alive in the process; the first registers the object types, the last releases them.
int32_t liveInstances = 0;

// A null pointer becomes an empty string, since building a std::string from null is undefined.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// The names whose change moves or reshapes an outline. SetParmDouble marks the outlines stale for
// exactly these; the comparison is by case and whole name.
bool IsTransformName(const std::string& name) {
  static const char* const kNames[] = {"PositionX", "PositionY", "PositionZ", "ScaleX", "ScaleY", "ScaleZ",
                                       "RotationX", "RotationY", "RotationZ", "PivotX", "PivotY", "PivotZ"};
  for (const char* known : kNames) {
    if (name == known) return true;
  }
  return false;
}

// Plain functions around the members, because ReadParm takes an ordinary function pointer of the
// form T (*)(const Value&).
bool AsBool(const Value& v) { return v.AsBool(); }
int32_t AsLong(const Value& v) { return v.AsLong(); }
int64_t AsInt64(const Value& v) { return v.AsInt64(); }
double AsDouble(const Value& v) { return v.AsDouble(); }

}  // namespace

// The deleter deletes through the concrete type, so the right destructor runs whatever the
// interface declares for its own. SetSelf must follow before the instance is handed out: without
// it the interface getters return null.
std::shared_ptr<IIMGInstance> CreateREZInstance() {
  auto* concrete = new CIMGInstance();
  std::shared_ptr<IIMGInstance> instance(static_cast<IIMGInstance*>(concrete),
                                         [concrete](IIMGInstance*) { delete concrete; });
  concrete->SetSelf(instance);
  return instance;
}

// The first instance registers the object types and starts the graph factory before the count
// rises. The lock keeps two first instances on different threads from both doing so. The new
// instance has no graph until Initialize.
CIMGInstance::CIMGInstance() {
  Log(REZEngine::kLogAdapterInstance, "CIMGInstance(%X)::CIMGInstance()\n", static_cast<const void*>(this));
  APILock lock;
  if (liveInstances == 0) {
    REZObjectsStandard::UseStandardObjectTypes();
    REZEngine::GraphFactory::Initialize();
  }
  ++liveInstances;
}

// Shutdown comes before the count is lowered, so this instance's objects are destroyed while the
// process-wide factory state still exists. The last instance then releases that state.
CIMGInstance::~CIMGInstance() {
  Log(REZEngine::kLogAdapterInstance, "CIMGInstance(%X)::~CIMGInstance() - start\n", static_cast<const void*>(this));
  Shutdown();
  Log(REZEngine::kLogAdapterInstance, "CIMGInstance(%X)::~CIMGInstance() - end\n", static_cast<const void*>(this));
  APILock lock;
  if (--liveInstances == 0) REZEngine::GraphFactory::Shutdown();
}

int32_t CIMGInstance::GetLiveInstanceCount() {
  APILock lock;
  return liveInstances;
}

// The first call decides the type and context. Further calls change nothing and still return true,
// until Shutdown clears the flag and a new start is possible.
bool CIMGInstance::Initialize(const char* instanceType, uint64_t context) {
  APILock lock;
  const std::string type = Text(instanceType);
  Log(REZEngine::kLogAdapterInstance, "CIMGInstance(%X)::Initialize(type=%s) - start\n",
      static_cast<const void*>(this), type);
  if (!initialized_) {
    instanceType_ = type;
    instanceContext_ = context;
    // Other types stay without a graph: FindObject then finds nothing, reads give their neutral
    // values and writes do nothing.
    if (instanceType_ == "instanceInternal" || instanceType_ == "instanceSteal3DServer") {
      graphFactory_ = REZEngine::GraphFactory::CreateGraphFactory();
    }
    initialized_ = true;
  }
  Log(REZEngine::kLogAdapterInstance, "CIMGInstance(%X)::Initialize(type=%s) dwCQID=%d - end\n",
      static_cast<const void*>(this), type, dwCQID_);
  return true;
}

bool CIMGInstance::Shutdown() {
  APILock lock;
  Log(REZEngine::kLogAdapterInstance, "CIMGInstance(%X)::Shutdown() - start\n", static_cast<const void*>(this));
  if (initialized_) {
    // Cleared first, so that a SetNeedCalculateBounds call while the objects are being destroyed
    // has no effect. It also makes a second Shutdown, such as the one from the destructor, do
    // nothing.
    initialized_ = false;
    if (graphFactory_) graphFactory_->DestroyAllObjects();
    graphFactory_.reset();
    renderObjectID_ = -1;
  }
  Log(REZEngine::kLogAdapterInstance, "CIMGInstance(%X)::Shutdown() - end\n", static_cast<const void*>(this));
  return true;
}

// Acts on a real change alone; the same mode again, or no graph, returns true without any step.
bool CIMGInstance::SetREZMode(int32_t mode) {
  return Guarded(kWord, this, "SetREZMode", true, [&] {
    Log(REZEngine::kLogAdapterInstance, "CIMGInstance(%X)::SetREZMode(%d) - start\n", static_cast<const void*>(this),
        mode);
    if (graphFactory_ && graphFactory_->GetREZMode() != mode) {
      // The mode must be set before UpdateBoundsForMode, which reads it back to decide whether to
      // calculate. Mode 0 then drops the selection, and mode 1 rebuilds it from the scene.
      graphFactory_->SetREZMode(mode);
      UpdateBoundsForMode();
      SetNeedCalculateBounds();
      if (mode == 0) ClearAllSelections();
      if (mode == 1) RestoreSelectionsFromScene();
    }
    Log(REZEngine::kLogAdapterInstance, "CIMGInstance(%X)::SetREZMode(%d) - end\n", static_cast<const void*>(this),
        mode);
    return true;
  });
}

int32_t CIMGInstance::GetREZMode() {
  return Guarded(kWord, this, "GetREZMode", 0, [&] { return graphFactory_ ? graphFactory_->GetREZMode() : 0; });
}

// Hands out the ten buffers in turn, the index going from 9 back to 0. A returned pointer
// therefore holds its text until ten more buffers have been taken: the eleventh call reuses the
// first slot. The callers here hold the lock while they take and fill a slot.
std::string& CIMGInstance::NextStringBuffer() {
  std::string& slot = stringBuffers_[static_cast<size_t>(nextStringBuffer_)];
  nextStringBuffer_ = nextStringBuffer_ >= 9 ? 0 : nextStringBuffer_ + 1;
  return slot;
}

// The slot is taken outside the guarded body so that the return statement can still reach it.
const char* CIMGInstance::PathToSystem(const char* path) {
  APILock lock;
  std::string& slot = NextStringBuffer();
  GuardedVoid(kWord, this, "PathToSystem", [&] { slot = REZEngine::PathToSystem(Text(path)); });
  return slot.c_str();
}

const char* CIMGInstance::SystemToPath(const char* path) {
  APILock lock;
  std::string& slot = NextStringBuffer();
  GuardedVoid(kWord, this, "SystemToPath", [&] { slot = REZEngine::SystemToPath(Text(path)); });
  return slot.c_str();
}

// The one place where an id becomes an object. No graph, a negative id, an unknown id and an
// object already destroyed but still held somewhere all give null, so callers need a single test.
std::shared_ptr<REZEngine::Object> CIMGInstance::FindObject(int32_t objectID) const {
  if (!graphFactory_ || objectID < 0) return nullptr;
  std::shared_ptr<REZEngine::Object> object = graphFactory_->GetObjectByID(objectID);
  if (object && object->IsDestroyed()) return nullptr;
  return object;
}

// The neutral value covers a missing object. For a name the object lacks, the result is what
// convert makes of the value in the shared empty parameter.
template <class T>
T CIMGInstance::ReadParm(int32_t objectID, const char* name, T neutral, T (*convert)(const Value&)) {
  std::shared_ptr<REZEngine::Object> object = FindObject(objectID);
  if (!object) return neutral;
  return convert(object->GetParameterList().FindParameter(Text(name)).GetValue());
}

bool CIMGInstance::GetParmBool(int32_t objectID, const char* name) {
  return Guarded(kWord, this, "GetParmBool", false, [&] { return ReadParm<bool>(objectID, name, false, AsBool); });
}

int32_t CIMGInstance::GetParmLong(int32_t objectID, const char* name) {
  return Guarded(kWord, this, "GetParmLong", 0, [&] { return ReadParm<int32_t>(objectID, name, 0, AsLong); });
}

int64_t CIMGInstance::GetParmInt64(int32_t objectID, const char* name) {
  return Guarded(kWord, this, "GetParmInt64", int64_t{0},
                 [&] { return ReadParm<int64_t>(objectID, name, 0, AsInt64); });
}

double CIMGInstance::GetParmDouble(int32_t objectID, const char* name) {
  return Guarded(kWord, this, "GetParmDouble", 0.0, [&] { return ReadParm<double>(objectID, name, 0.0, AsDouble); });
}

// The buffer is cleared before the lookup; otherwise a missing object would return the text of an
// earlier call.
const char* CIMGInstance::GetParmString(int32_t objectID, const char* name) {
  APILock lock;
  std::string& slot = NextStringBuffer();
  slot.clear();
  GuardedVoid(kWord, this, "GetParmString", [&] {
    std::shared_ptr<REZEngine::Object> object = FindObject(objectID);
    if (object) slot = object->GetParameterList().FindParameter(Text(name)).GetValue().AsString();
  });
  return slot.c_str();
}

// The common end of the typed setters. An unknown object is passed over in silence, and nothing is
// journaled for it.
void CIMGInstance::WriteParm(int32_t objectID, const char* name, const Value& value) {
  std::shared_ptr<REZEngine::Object> object = FindObject(objectID);
  if (!object) return;
  const std::string parameterName = Text(name);
  // Journaled before the value changes, so the record keeps the old value.
  graphFactory_->GetTransactionRecorder().RecordSetValue(object, -1, -1, parameterName, value);
  REZEngine::Parameter& parameter = object->GetParameterList().FindParameter(parameterName);
  // A name the object lacks finds the shared empty parameter, which must never change.
  if (&parameter != &REZEngine::Parameter::Empty()) parameter.SetValue(value);
}

// A write to Visible marks the outlines stale even when the value stays the same. The object is
// tested first so that an unknown id does not cause a new calculation.
void CIMGInstance::SetParmBool(int32_t objectID, const char* name, bool value) {
  GuardedVoid(kWord, this, "SetParmBool", [&] {
    if (!FindObject(objectID)) return;
    WriteParm(objectID, name, Value(value));
    if (Text(name) == "Visible") SetNeedCalculateBounds();
  });
}

void CIMGInstance::SetParmLong(int32_t objectID, const char* name, int32_t value) {
  GuardedVoid(kWord, this, "SetParmLong", [&] { WriteParm(objectID, name, Value(value)); });
}

void CIMGInstance::SetParmInt64(int32_t objectID, const char* name, int64_t value) {
  GuardedVoid(kWord, this, "SetParmInt64", [&] { WriteParm(objectID, name, Value(value)); });
}

void CIMGInstance::SetParmDouble(int32_t objectID, const char* name, double value) {
  GuardedVoid(kWord, this, "SetParmDouble", [&] {
    if (!FindObject(objectID)) return;
    WriteParm(objectID, name, Value(value));
    // The factory pointer needs no test here, because FindObject returns an object only when there
    // is a factory. Once the outlines are already marked stale, the comparison of names is
    // skipped.
    if (!graphFactory_->GetNeedCalculateBounds() && IsTransformName(Text(name))) SetNeedCalculateBounds();
  });
}

void CIMGInstance::SetParmString(int32_t objectID, const char* name, const char* value) {
  GuardedVoid(kWord, this, "SetParmString", [&] { WriteParm(objectID, name, Value(Text(value))); });
}

// Edits a text of names joined by '|'. The text is copied out of the ring buffer at once, since
// later reads reuse the buffers.
void CIMGInstance::SetParmBitValue(int32_t objectID, const char* name, const char* flag, bool set, bool recurse) {
  GuardedVoid(kWord, this, "SetParmBitValue", [&] {
    std::shared_ptr<REZEngine::Object> object = FindObject(objectID);
    if (!object) return;
    std::string text = GetParmString(objectID, name);
    const std::string flagName = Text(flag);
    if (set) {
      // Adding b to "a" gives "a|b"; a flag whose text is already found is not added again.
      if (text.find(flagName) == std::string::npos) text += "|" + flagName;
    } else if (!flagName.empty() && text.find(flagName) != std::string::npos) {
      // The search goes on from the place of the cut, as the text behind it has moved up.
      for (size_t at = text.find(flagName); at != std::string::npos; at = text.find(flagName, at)) {
        text.erase(at, flagName.size());
      }
      std::string joined;
      // Taking a name out of the middle leaves two bars: removing b from "a|b|c" gives "a||c",
      // joined here to "a|c". Removing b from "a|b" leaves "a|", and the last bar is dropped
      // below.
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '|' && i + 1 < text.size() && text[i + 1] == '|') {
          joined += '|';
          ++i;
        } else {
          joined += text[i];
        }
      }
      text = joined;
      if (!text.empty() && text.back() == '|') text.pop_back();
    }
    // Written even when the text did not change, so the call passes through the journal in that
    // case too.
    SetParmString(objectID, name, text.c_str());
    if (!recurse) return;
    // The ids are collected first so that the recursion does not run while the connection list is
    // being walked. Only parent-to-child connections are followed.
    std::vector<int32_t> children;
    const REZEngine::ConnectionList& list = object->GetChildConnections();
    for (int32_t i = 0; i < list.GetCount(REZEngine::ctParentToChild); ++i) {
      children.push_back(list.Get(REZEngine::ctParentToChild, i)->GetChild()->GetObjectID());
    }
    for (int32_t child : children) SetParmBitValue(child, name, flag, set, true);
  });
}

// A plain search within the text, so part of a name matches too. A null or empty text is found in
// anything, even for an unknown object.
bool CIMGInstance::HasParmString(int32_t objectID, const char* name, const char* text) {
  return std::string(GetParmString(objectID, name)).find(Text(text)) != std::string::npos;
}

// Only marks the outlines as stale. Before Initialize, after Shutdown and without a graph it does
// nothing.
void CIMGInstance::SetNeedCalculateBounds() {
  APILock lock;
  if (graphFactory_ && initialized_) graphFactory_->SetNeedCalculateBounds();
}

// Calculates at once, but only with a scene and in modes 1, 2 and 7; otherwise SetREZMode's stale
// mark is what remains.
void CIMGInstance::UpdateBoundsForMode() {
  if (sceneObjectID_ == -1 || !graphFactory_) return;
  const int32_t mode = GetREZMode();
  if (mode == 1 || mode == 2 || mode == 7) graphFactory_->CalculateBounds();
}

// Takes the first root object of the scene. If that one carries fOverlayBackground the second root
// is taken instead, and -1 when there is no second. No scene or no root also gives -1.
int32_t CIMGInstance::GetBackgroundObjectID() {
  APILock lock;
  std::shared_ptr<IIMGObject> scene = GetObjectByID(sceneObjectID_);
  if (!scene) return -1;
  const int32_t count = scene->GetChildCount(REZEngine::ctSceneToRoot);
  if (count < 1) return -1;
  int32_t id = scene->GetChild(REZEngine::ctSceneToRoot, 0);
  if (HasParmString(id, "Flags", "fOverlayBackground")) id = count >= 2 ? scene->GetChild(REZEngine::ctSceneToRoot, 1) : -1;
  return id;
}

// The names are literals, so the pointer stays valid and uses no ring buffer: 2 gives "fmWord", 9
// gives "fmLayer".
const char* CIMGInstance::FillMappingName(int32_t value) {
  static const char* const kNames[] = {"fmLayer", "fmLine", "fmWord", "fmLetter", "fmDetail"};
  // Outside the five mappings the first stands in.
  return value >= 0 && value < 5 ? kNames[value] : kNames[0];
}

namespace {

// Uses the aliasing form of shared_ptr: the result points to another base of the same object but
// shares the owner's count, so holding any interface keeps the whole instance alive. The cast goes
// down to the concrete class first, because the interfaces are separate bases at different
// addresses. Null before SetSelf or once the last owner is gone.
template <class Interface>
std::shared_ptr<Interface> InterfaceOf(const std::weak_ptr<IIMGInstance>& self) {
  std::shared_ptr<IIMGInstance> owner = self.lock();
  if (!owner) return nullptr;
  return std::shared_ptr<Interface>(owner, static_cast<CIMGInstance*>(owner.get()));
}

}  // namespace

// This getter and the ones below hand out the same object under another base, so they share its
// state and create nothing.
std::shared_ptr<IIMGTransactionManager> CIMGInstance::GetTransactionManager() {
  return InterfaceOf<IIMGTransactionManager>(self_);
}
std::shared_ptr<IIMGSceneEdit> CIMGInstance::GetSceneEdit() { return InterfaceOf<IIMGSceneEdit>(self_); }
std::shared_ptr<IIMGObjectTypes> CIMGInstance::GetObjectTypes() { return InterfaceOf<IIMGObjectTypes>(self_); }
std::shared_ptr<IIMGEasyCreation> CIMGInstance::GetEasyCreation() { return InterfaceOf<IIMGEasyCreation>(self_); }
std::shared_ptr<IIMGSceneManipulate> CIMGInstance::GetSceneManipulate() {
  return InterfaceOf<IIMGSceneManipulate>(self_);
}
std::shared_ptr<IIMGMouseFeedback> CIMGInstance::GetMouseFeedback() { return InterfaceOf<IIMGMouseFeedback>(self_); }
std::shared_ptr<IIMGSelection> CIMGInstance::GetSelection() { return InterfaceOf<IIMGSelection>(self_); }
std::shared_ptr<IIMGSceneBackground> CIMGInstance::GetSceneBackground() {
  return InterfaceOf<IIMGSceneBackground>(self_);
}
std::shared_ptr<IIMGTitlerFunctions> CIMGInstance::GetTitlerFunctions() {
  return InterfaceOf<IIMGTitlerFunctions>(self_);
}
std::shared_ptr<IIMGGeometry> CIMGInstance::GetGeometry() { return InterfaceOf<IIMGGeometry>(self_); }
std::shared_ptr<IIMGProcessing> CIMGInstance::GetProcessing() { return InterfaceOf<IIMGProcessing>(self_); }

// The selection core: objects selected for transforming, the handle and the input range.

bool CIMGInstance::SelectObject(int32_t objectID, bool isSelected) {
  if (objectID == -1) return false;
  return Guarded("IIMGSelection", this, "SelectObject", false, [&] {
    Log(REZEngine::kLogAdapterSelection, "IIMGSelection::SelectObject(objectID=%d, isSelected=%d)\n", objectID,
        isSelected);
    if (FindObject(objectID)) {
      std::string mode = GetParmString(objectID, "SelectMode");
      const bool has = mode.find("smTransform") != std::string::npos;
      if (isSelected && !has) {
        // smNone stands for no mode and must not stay beside a real one: "smNone" becomes
        // "smTransform", while "smInput" becomes "smInput|smTransform".
        if (mode == "smNone" || mode.empty()) mode = "smTransform";
        else mode += "|smTransform";
        SetParmString(objectID, "SelectMode", mode.c_str());
      } else if (!isSelected && has) {
        SetParmBitValue(objectID, "SelectMode", "smTransform", false, false);
        // Removing the last mode leaves an empty text, which is written back as smNone.
        if (std::string(GetParmString(objectID, "SelectMode")).empty()) SetParmString(objectID, "SelectMode", "smNone");
      }
    }
    if (isSelected) {
      selection_.push_back(objectID);
      AddNotification(ntSelected, objectID, -1, -1, "");
    } else {
      selection_.remove(objectID);
      AddNotification(ntDeselected, objectID, -1, -1, "");
    }
    return true;
  });
}

// Goes through SelectObject for each id so that the objects' texts are updated and the
// deselections announced, then does the same for the handle and the input object.
bool CIMGInstance::ClearAllSelections() {
  return Guarded("IIMGSelection", this, "ClearAllSelections", false, [&] {
    Log(REZEngine::kLogAdapterSelection, "IIMGSelection::ClearAllSelections()\n");
    while (!selection_.empty()) {
      // A copy is needed, because the list node behind front() is gone after the removal.
      const int32_t first = selection_.front();
      SelectObject(first, false);
      // Repeats the removal so that the loop ends even if SelectObject returned before reaching
      // the list, as it does for -1.
      selection_.remove(first);
    }
    if (handleObjectID_ != -1) {
      // The id is kept in a local, so the second call gets the same id even if the first changes
      // the field.
      const int32_t object = handleObjectID_;
      SelectObject(object, false);
      SelectHandle(object, false, handle_);
    }
    if (inputObjectID_ != -1) {
      const int32_t object = inputObjectID_;
      SelectObject(object, false);
      SelectInput(object, false, -1, -1);
    }
    handleObjectID_ = -1;
    handle_ = 0;
    inputObjectID_ = -1;
    inputStart_ = 0;
    inputCount_ = 0;
    return true;
  });
}

// Rebuilds the list, handle and input range from the SelectMode texts stored in the scene. The old
// state is dropped without deselecting, since that would remove the very flags to be read.
void CIMGInstance::RestoreSelectionsFromScene() {
  GuardedVoid("IIMGSelection", this, "RestoreSelectionsFromScene", [&] {
    Log(REZEngine::kLogAdapterSelection, "IIMGSelection::RestoreSelectionsFromScene() - start\n");
    selection_.clear();
    handleObjectID_ = -1;
    handle_ = 0;
    inputObjectID_ = -1;
    inputStart_ = 0;
    inputCount_ = 0;
    if (!graphFactory_) return;
    // The ids are gathered before anything is selected, so the walk over the graph ends before
    // parameters or notifications are touched.
    std::vector<int32_t> ids;
    for (int32_t n = 0; n < graphFactory_->GetObjectCount(); ++n) {
      if (std::shared_ptr<REZEngine::Object> object = graphFactory_->GetObject(n)) ids.push_back(object->GetObjectID());
    }
    for (int32_t id : ids) {
      const std::string mode = GetParmString(id, "SelectMode");
      // The flag is already in the text, so SelectObject adds the id to the list and announces it
      // without writing the parameter.
      if (mode.find("smTransform") != std::string::npos) SelectObject(id, true);
      if (mode.find("smInput") != std::string::npos) {
        const int32_t start = GetParmLong(id, "CurrentSelectStart");
        const int32_t count = GetParmLong(id, "CurrentSelectCount");
        if (count < 1) {
          // A cursor without a selected letter: kept as it is, nothing announced.
          inputObjectID_ = id;
          inputStart_ = start;
          inputCount_ = count;
        } else {
          SelectInput(id, true, start, count);
        }
      }
    }
    Log(REZEngine::kLogAdapterSelection, "IIMGSelection::RestoreSelectionsFromScene() object count=%d - end\n",
        static_cast<int32_t>(selection_.size()));
  });
}

// The position follows the order of selecting. For an id listed twice the first place counts, and
// an unselected id gives -1.
int32_t CIMGInstance::FindSelectionIndex(int32_t objectID) {
  APILock lock;
  int32_t index = 0;
  for (int32_t id : selection_) {
    if (id == objectID) return index;
    ++index;
  }
  return -1;
}

}  // namespace REZAdapter
