// The title instance's motions: ready-made Enter, Exit and Emphasis animations read from an
// archive, fitted to a layer's time span and moved onto the layer.
#include <vector>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"

namespace REZAdapter {

using REZEngine::Object;

namespace {

constexpr const char* kWord = "IIMGSceneEdit";

// A new Enter or Exit motion needs more than this share of the scene's duration left free.
constexpr double kRejectionThreshold = 0.05;

// Objects of a motion archive that are never read into the scene.
constexpr const char* kMotionExcludes = "Scene;ImageProvider";

// The names that tell one kind of motion from another, gathered so that the methods below can
// treat the kinds alike. Flags live on both sides: the motion's objects say which kind they belong
// to, and the layer says which kinds it has.
struct MotionKind {
  const char* motionFlag;   // on the motion root and its behaviours
  const char* layerFlag;    // on the layer that carries such a motion
  const char* durationName;
  const char* nameName;
  const char* kindName;     // the notification's parameter
};

constexpr MotionKind kEnter{"fMotionEnter", "fHasMotionEnter", "EnterMotionDur", "EnterMotionName", "Enter"};
constexpr MotionKind kExit{"fMotionExit", "fHasMotionExit", "ExitMotionDur", "ExitMotionName", "Exit"};
constexpr MotionKind kEmphasis{"fMotionEmphasis", "fHasMotionEmphasis", "EmphasisMotionDur", "EmphasisMotionName",
                               "Emphasis"};
// Used where a flag text has to be checked against each kind. AddMotionInternal handles Enter and
// Exit in a loop of its own, because Emphasis is timed differently.
constexpr const MotionKind* kKinds[] = {&kEnter, &kExit, &kEmphasis};

// The starting value of a newly added duration parameter. AddMotionInternal writes the real
// duration over it once the motion has accepted its own parameter.
constexpr double kDefaultMotionDuration = 2.0;

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// A plain substring test, used on flag texts. It works because no flag name above occurs inside
// another: "fHasMotionEnter" does not contain "fMotionEnter". A new flag that extends an existing
// name would match both.
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The file's name without folder and extension.
std::string MotionNameOf(const std::string& fileName) {
  // A backslash takes precedence, and a forward slash is tried when there is none. Only the last
  // extension is dropped, so "Motions/Fade.In.xml" becomes "Fade.In".
  std::string name = fileName;
  const size_t backslash = name.rfind('\\');
  if (backslash != std::string::npos) {
    name = name.substr(backslash + 1);
  } else {
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
  }
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  return name;
}

double SpanLength(const Object& object) { return object.GetObjectTime().GetEnd() - object.GetObjectTime().GetStart(); }

// Returns a copy of the children, not a view of the connection list. Callers can therefore connect
// and disconnect while going through it, and the shared pointers keep the children alive after
// they are detached.
std::vector<std::shared_ptr<Object>> ChildrenOf(const std::shared_ptr<Object>& object, int32_t type) {
  std::vector<std::shared_ptr<Object>> children;
  const REZEngine::ConnectionList& list = object->GetChildConnections();
  for (int32_t i = 0; i < list.GetCount(type); ++i) children.push_back(list.Get(type, i)->GetChild());
  return children;
}

bool AddDynamic(const std::shared_ptr<Object>& object, const char* name, const REZEngine::Value& value) {
  return object->AddDynamicParameter(name, value, "", "", 0);
}

}  // namespace

// The archive is read into the scene as a temporary motion root. AddMotionInternal then moves the
// root's contents onto the layer and destroys the root. The motion takes its name from the file
// name.
bool CIMGInstance::AddMotion(int32_t layerID, const char* fileName) {
  return Guarded(kWord, this, "AddMotion", false, [&] {
    const std::string file = Text(fileName);
    const int32_t root =
        CreateObjectsFromFile(file.c_str(), sceneObjectID_, "", kMotionExcludes, false, "", false);
    return AddMotionInternal(layerID, root, MotionNameOf(file));
  });
}

// Works like AddMotion, but a text has no file name to derive a name from, so the caller supplies
// it.
bool CIMGInstance::AddMotionString(int32_t layerID, const char* text, const char* motionName) {
  return Guarded(kWord, this, "AddMotionString", false, [&] {
    const int32_t root = CreateObjectsFromString(text, sceneObjectID_, "", kMotionExcludes, true, "", false, false);
    return AddMotionInternal(layerID, root, Text(motionName));
  });
}

// Fits the motion to the layer, records kind, name and duration on the layer, then hands over the
// behaviours and filters. The order matters: timing is changed while the behaviours still hang on
// the motion root, and the root is destroyed before its former children are connected to the
// layer.
bool CIMGInstance::AddMotionInternal(int32_t layerID, int32_t motionID, const std::string& motionName) {
  std::shared_ptr<Object> layer = layerID == -1 ? nullptr : FindObject(layerID);
  std::shared_ptr<Object> motion = motionID == -1 ? nullptr : FindObject(motionID);
  std::shared_ptr<Object> scene = FindObject(sceneObjectID_);
  if (!layer || !motion || !scene) return false;

  double d = SpanLength(*motion);
  // d is shortened or replaced below, while m keeps the length the motion had in the archive.
  const double m = d;
  const std::string F = GetParmString(motionID, "Flags");
  const double s = layer->GetObjectTime().GetStart(), e = layer->GetObjectTime().GetEnd();
  const double L = e - s;
  const double D = scene->GetObjectTime().GetEnd();
  // H is a copy of the layer's flags as they were on entry. The decisions below use this copy, so
  // clearing and setting flags along the way does not affect them.
  const std::string H = GetParmString(layerID, "Flags");

  // Finds the time taken by the opposite motion already on the layer and shortens the new one to
  // at most half of what remains. On a 10 second layer with a 2 second Enter, a 6 second Exit is
  // cut to (10 - 2) / 2 = 4.
  double enter = 0.0, exit = 0.0;
  if (Contains(H, kEnter.layerFlag) && !Contains(F, kEnter.motionFlag)) {
    enter = GetParmDouble(layerID, kEnter.durationName);
    if (Contains(F, kExit.motionFlag) && d >= (L - enter) / 2) d = (L - enter) / 2;
  } else if (Contains(H, kExit.layerFlag) && !Contains(F, kExit.motionFlag)) {
    exit = GetParmDouble(layerID, kExit.durationName);
    if (Contains(F, kEnter.motionFlag) && d >= (L - exit) / 2) d = (L - exit) / 2;
  } else if (!Contains(F, kEmphasis.motionFlag) && d >= L / 3) {
    // With no opposite motion in the way, a new Enter or Exit gets at most a third of the layer: 5
    // seconds on a 9 second layer become 3.
    d = L / 3;
  }

  const bool entersOrExits = Contains(F, kEnter.motionFlag) || Contains(F, kExit.motionFlag);
  // The free time is measured against the scene's end, not the layer's length. With a scene of 10
  // seconds, a 3 second layer and an existing Enter of 2.5 seconds, 0.5 / 10 is 0.05 and the
  // motion is refused. Emphasis is exempt because it shares the layer's whole span.
  if ((L - enter - exit) / D <= kRejectionThreshold && entersOrExits) {
    // The archive's objects are already in the scene at this point, so a refusal has to remove
    // them. The layer itself has not been changed yet.
    DestroyObject(motionID, true, false, true, true);
    return false;
  }

  const char* kindName = "";
  // Enter and Exit: a kind the layer already has is replaced, keeping its duration.
  for (const MotionKind* kind : {&kEnter, &kExit}) {
    if (!Contains(F, kind->motionFlag)) continue;
    kindName = kind->kindName;
    if (!Contains(H, kind->layerFlag)) {
      AddDynamic(layer, kind->durationName, REZEngine::Value(kDefaultMotionDuration));
      AddDynamic(layer, kind->nameName, REZEngine::Value(std::string()));
    } else {
      // The duration stored on the layer replaces the fitted one, so exchanging a motion leaves
      // the layer's timing as it was.
      d = GetParmDouble(layerID, kind->durationName);
      // The old motion is deleted by its flag, so this must happen before the new behaviours,
      // which carry the same flag, are moved to the layer.
      graphFactory_->DeleteMotion(layer, kind->motionFlag);
      SetParmBitValue(layerID, "Flags", kind->layerFlag, false, false);
      SetParmString(layerID, kind->nameName, "");
    }
    if (AddDynamic(motion, kind->durationName, REZEngine::Value(kDefaultMotionDuration))) {
      SetParmString(layerID, kind->nameName, motionName.c_str());
      SetParmDouble(layerID, kind->durationName, d);
      // The motion root first records its archive length m. The fitted length d replaces it once
      // the retiming below has succeeded.
      SetParmDouble(motionID, kind->durationName, m);
      SetParmBitValue(layerID, "Flags", kind->layerFlag, true, false);
      // An Enter begins with the layer and an Exit ends with it. On a layer from 2 to 10 with a
      // motion of 2 seconds, the shifts are 2 and 8.
      const double shift = kind == &kEnter ? s : e - d;
      if (graphFactory_->ChangeMotionDuration(motion, kind->motionFlag, d, shift)) {
        SetParmDouble(motionID, kind->durationName, d);
      }
    }
  }
  // An Emphasis motion always spans the whole layer.
  if (Contains(F, kEmphasis.motionFlag)) {
    kindName = kEmphasis.kindName;
    // Any earlier Emphasis is removed without checking the layer's flag, again before the new
    // behaviours arrive.
    graphFactory_->DeleteMotion(layer, kEmphasis.motionFlag);
    SetParmBitValue(layerID, "Flags", kEmphasis.layerFlag, false, false);
    AddDynamic(layer, kEmphasis.durationName, REZEngine::Value(kDefaultMotionDuration));
    AddDynamic(layer, kEmphasis.nameName, REZEngine::Value(std::string()));
    if (AddDynamic(motion, kEmphasis.durationName, REZEngine::Value(kDefaultMotionDuration))) {
      SetParmString(layerID, kEmphasis.nameName, motionName.c_str());
      // The layer records its own full length L. The motion's length d does not limit an Emphasis,
      // which is stretched or compressed to L below.
      SetParmDouble(layerID, kEmphasis.durationName, L);
      SetParmDouble(motionID, kEmphasis.durationName, d);
      SetParmBitValue(layerID, "Flags", kEmphasis.layerFlag, true, false);
      if (graphFactory_->ChangeMotionDuration(motion, kEmphasis.motionFlag, L, s)) {
        SetParmDouble(motionID, kEmphasis.durationName, L);
      }
    }
  }

  // Behaviours on the motion's materials are collected apart from those on its root, because they
  // go to the layer's materials and not to the layer itself.
  std::vector<std::shared_ptr<Object>> materialBehaviors;
  for (const std::shared_ptr<Object>& material : ChildrenOf(motion, REZEngine::ctObjectToMaterial)) {
    for (const std::shared_ptr<Object>& behavior : ChildrenOf(material, REZEngine::ctObjectToBehavior)) {
      materialBehaviors.push_back(behavior);
    }
  }
  std::vector<std::shared_ptr<Object>> rootBehaviors = ChildrenOf(motion, REZEngine::ctObjectToBehavior);
  const std::vector<std::shared_ptr<Object>> filters = ChildrenOf(motion, REZEngine::ctObjectToFilter);

  // A fade on a group acts on the group's members.
  const bool group = layer->GetType() && layer->GetType()->IsKindOf("GroupLayer");
  for (const std::vector<std::shared_ptr<Object>>* list : {&materialBehaviors, &rootBehaviors}) {
    for (const std::shared_ptr<Object>& behavior : *list) {
      // A fade is recognised by ObjectColorAlpha among the parameters the behaviour modifies. On
      // layers that are not groups, the behaviours keep the Affects value they were read with.
      if (!group || !Contains(GetParmString(behavior->GetObjectID(), "ModifyParameters"), "ObjectColorAlpha")) continue;
      REZEngine::Parameter& affects = behavior->GetParameterList().FindParameter("Affects");
      if (&affects != &REZEngine::Parameter::Empty()) affects.SetValue(REZEngine::Value(std::string("affDescendents")));
    }
  }

  // Cuts the child from its first parent of the given connection type. A child without such a
  // parent is left alone.
  const auto detach = [&](const std::shared_ptr<Object>& child, int32_t type) {
    const REZEngine::ConnectionList& parents = child->GetParentConnections();
    if (parents.GetCount(type) > 0) graphFactory_->DestroyConnection(parents.Get(type, 0));
  };
  for (const auto& behavior : materialBehaviors) detach(behavior, REZEngine::ctObjectToBehavior);
  for (const auto& behavior : rootBehaviors) detach(behavior, REZEngine::ctObjectToBehavior);
  for (const auto& filter : filters) detach(filter, REZEngine::ctObjectToFilter);

  // By now the collected behaviours and filters no longer hang on the root or its materials, so
  // they are not among the children removed with it. The vectors keep them alive until they are
  // connected again.
  DestroyObject(motionID, true, false, true, true);

  for (const std::shared_ptr<Object>& material : ChildrenOf(layer, REZEngine::ctObjectToMaterial)) {
    // Each material of the layer is connected to the same behaviour objects, no copies are made. A
    // layer without materials receives none of them.
    for (const auto& behavior : materialBehaviors) {
      ConnectObjects(REZEngine::ctObjectToBehavior, material->GetObjectID(), behavior->GetObjectID(), -1, true);
    }
  }
  for (const auto& behavior : rootBehaviors) {
    ConnectObjects(REZEngine::ctObjectToBehavior, layerID, behavior->GetObjectID(), -1, true);
  }
  for (const auto& filter : filters) ConnectObjects(REZEngine::ctObjectToFilter, layerID, filter->GetObjectID(), -1, true);

  SetNeedCalculateBounds();
  // One notification is sent however many kinds the motion has. It carries the last kind handled,
  // so a motion flagged both Enter and Exit is reported as "Exit".
  AddNotification(ntMotionAdded, layerID, -1, -1, kindName);
  return true;
}

// Answers whether AddMotionInternal would have room for the motion, without touching the layer.
// The free-time test repeats the one there, and both have to be changed together or the answer no
// longer matches what adding does.
bool CIMGInstance::CanAddMotionRoot(int32_t layerID, int32_t motionID) {
  std::shared_ptr<Object> motion = motionID == -1 ? nullptr : FindObject(motionID);
  if (!motion) return false;
  std::shared_ptr<Object> layer = layerID == -1 ? nullptr : FindObject(layerID);
  std::shared_ptr<Object> scene = FindObject(sceneObjectID_);
  bool can = false;
  if (layer && scene) {
    const std::string F = GetParmString(motionID, "Flags");
    const double L = SpanLength(*layer);
    const double D = scene->GetObjectTime().GetEnd();
    const std::string H = GetParmString(layerID, "Flags");
    double enter = 0.0, exit = 0.0;
    if (Contains(H, kEnter.layerFlag) && !Contains(F, kEnter.motionFlag)) {
      enter = GetParmDouble(layerID, kEnter.durationName);
    } else if (Contains(H, kExit.layerFlag) && !Contains(F, kExit.motionFlag)) {
      exit = GetParmDouble(layerID, kExit.durationName);
    }
    const bool entersOrExits = Contains(F, kEnter.motionFlag) || Contains(F, kExit.motionFlag);
    // With a scene of 20 seconds and a layer of 4, an existing Exit of 3 seconds leaves 1 / 20 =
    // 0.05, so an Enter is refused. An Exit of 2 leaves 0.1 and the Enter fits.
    can = !((L - enter - exit) / D <= kRejectionThreshold && entersOrExits);
  }
  // The motion was read just to be examined, so it is destroyed whatever the answer is, including
  // when the layer is not found.
  DestroyObject(motionID, true, false, true, true);
  return can;
}

bool CIMGInstance::CanAddMotion(int32_t layerID, const char* fileName) {
  return Guarded(kWord, this, "CanAddMotion", false, [&] {
    const int32_t root = CreateObjectsFromFile(fileName, sceneObjectID_, "", kMotionExcludes, false, "", false);
    return CanAddMotionRoot(layerID, root);
  });
}

bool CIMGInstance::CanAddMotionString(int32_t layerID, const char* text) {
  return Guarded(kWord, this, "CanAddMotionString", false, [&] {
    const int32_t root = CreateObjectsFromString(text, sceneObjectID_, "", kMotionExcludes, false, "", false, false);
    return CanAddMotionRoot(layerID, root);
  });
}

// Each kind the text names is removed on its own, so a text naming two kinds removes the
// behaviours of both along with the layer's flags.
bool CIMGInstance::DeleteMotion(int32_t layerID, const char* flags) {
  return Guarded(kWord, this, "DeleteMotion", false, [&] {
    std::shared_ptr<Object> layer = FindObject(layerID);
    if (!layer) return false;
    const std::string text = Text(flags);
    bool result = true;
    bool named = false;
    for (const MotionKind* kind : kKinds) {
      if (!Contains(text, kind->motionFlag)) continue;
      named = true;
      // The deletion stands before "&& result" so that it runs even after an earlier kind has
      // failed. The method then reports true only if every deletion succeeded.
      result = graphFactory_->DeleteMotion(layer, kind->motionFlag) && result;
      SetParmBitValue(layerID, "Flags", kind->layerFlag, false, false);
      SetParmDouble(layerID, kind->durationName, 0.0);
    }
    // A text that names none of the three kinds is handed to the factory as it is, and the layer's
    // flags and durations stay untouched.
    if (!named) result = graphFactory_->DeleteMotion(layer, text);
    AddNotification(ntMotionDeleted, layerID, 0, 0, "");
    SetNeedCalculateBounds();
    return result;
  });
}

bool CIMGInstance::ChangeMotionDuration(int32_t layerID, const char* flags, double newDuration, double shift) {
  return Guarded(kWord, this, "ChangeMotionDuration", false, [&] {
    std::shared_ptr<Object> layer = FindObject(layerID);
    if (!layer) return false;
    const std::string text = Text(flags);
    // Here shift is relative to the motion's present position. ChangeMotionDurationAbsolute turns
    // a start time into such a shift.
    const bool result = graphFactory_->ChangeMotionDuration(layer, text, newDuration, shift);
    if (result) {
      for (const MotionKind* kind : kKinds) {
        // The new length is recorded after the factory has accepted it, and a length of zero or
        // less is not stored. If the text names several kinds, each gets the same duration.
        if (Contains(text, kind->motionFlag) && newDuration > 0.0) {
          SetParmDouble(layerID, kind->durationName, newDuration);
        }
      }
      AddNotification(ntMotionDurationChanged, layerID, 0, 0, "");
      SetNeedCalculateBounds();
    }
    return result;
  });
}

bool CIMGInstance::ChangeMotionDurationAbsolute(int32_t layerID, const char* flags, double newDuration,
                                                double startTime) {
  return Guarded(kWord, this, "ChangeMotionDurationAbsolute", false, [&] {
    std::shared_ptr<Object> layer = FindObject(layerID);
    if (!layer) return false;
    const std::string text = Text(flags);
    const double s = layer->GetObjectTime().GetStart(), e = layer->GetObjectTime().GetEnd();
    double shift = 0.0;
    if (Contains(text, kEnter.motionFlag) || Contains(text, kEmphasis.motionFlag)) {
      // Enter and Emphasis motions are taken to start with the layer, so for a layer starting at 2
      // a start time of 3 gives a shift of 1.
      shift = startTime - s;
    } else if (Contains(text, kExit.motionFlag)) {
      // An Exit currently starts at the layer's end minus its stored duration, which must be read
      // before the call below overwrites it. With an end of 10 and a duration of 2 it starts at 8,
      // so a start time of 7 gives a shift of -1. A text naming no kind keeps a shift of 0.
      shift = startTime - (e - GetParmDouble(layerID, kExit.durationName));
    }
    // Going through ChangeMotionDuration leaves the recording of the duration and the notification
    // to one place.
    return ChangeMotionDuration(layerID, flags, newDuration, shift);
  });
}

// The three name getters read the text AddMotionInternal stored on the layer. Their second
// argument is not used.
const char* CIMGInstance::GetEnterMotionName(int32_t layerID, int32_t) {
  return GetParmString(layerID, kEnter.nameName);
}

const char* CIMGInstance::GetEmphasisMotionName(int32_t layerID, int32_t) {
  return GetParmString(layerID, kEmphasis.nameName);
}

const char* CIMGInstance::GetExitMotionName(int32_t layerID, int32_t) {
  return GetParmString(layerID, kExit.nameName);
}

}  // namespace REZAdapter
