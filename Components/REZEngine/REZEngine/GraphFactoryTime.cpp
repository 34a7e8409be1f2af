// The graph factory's scene clock and frame geometry, and the graph-wide edits of motions,
// visibility and locking.
#include <cmath>

#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/TimeCurve.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZEngine/Traverser.h"

namespace REZEngine {
namespace {

// Holds the scene-wide setters of the graph factory, which push one change out over many objects.
// Duration, resolution and current time walk the object table by id and skip empty slots, and the
// first two hand each object the old values along with the new, so the factory's own fields are
// overwritten only after the walk. Motion edits go from an object to its behaviors and those of
// its materials, while visibility and locking run through a traverser. The motion, visibility and
// locking helpers take just an object, so their other arguments travel in member fields that must
// be set before the walk starts.
constexpr int32_t kLogFactoryTime = 54;
// Entry i names the flag of a motion kind and entry i of kMotionDurations the parameter with its
// length, so both arrays must keep the same order.
const char* const kMotionKinds[3] = {"fMotionEnter", "fMotionExit", "fMotionEmphasis"};
const char* const kMotionDurations[3] = {"EnterMotionDur", "ExitMotionDur", "EmphasisMotionDur"};

const void* Address(const GraphFactory* factory) { return factory; }

// The flags are read as text because the motion functions look for kind names in them by substring
// search.
std::string FlagsText(const std::shared_ptr<Object>& object) {
  return object->GetParameterList().GetParameter(Object::indexFlags).GetValue().AsString();
}

// The children of one connection type, taken before any of them is changed.
std::vector<std::shared_ptr<Object>> ChildrenOf(const std::shared_ptr<Object>& object, ConnectionType type) {
  std::vector<std::shared_ptr<Object>> children;
  const ConnectionList& list = object->GetChildConnections();
  for (int32_t i = 0; i < list.GetCount(type); ++i) {
    // Connections without a child are left out, so callers can use each entry without a null test.
    // The shared pointers also keep the children in memory while the caller changes the graph.
    if (auto child = list.Get(type, i)->GetChild()) children.push_back(child);
  }
  return children;
}

}  // namespace

// The result tells whether an object reported a change, not whether the duration was accepted: a
// new duration that affects no object is stored and still answers false.
bool GraphFactory::SetDuration(TimeMode mode, double duration) {
  if (duration == duration_) return false;
  // NaN differs from everything, so it passes the equality test above and is stopped here, as are
  // infinities and negative lengths.
  if (!std::isfinite(duration) || duration < 0.0) {
    Log(kLogError, "GraphFactory::SetDuration(duration=%f) - refused\n", duration);
    return false;
  }
  std::string modeName = EnumToString(mode, "TimeMode");
  Log(kLogFactory, "GraphFactory::SetDuration(duration=%f, mode=%s)\n", duration, modeName);
  Log(kLogFactoryTime, "GraphFactory(%X)::SetDuration(duration=%f, mode=%s) - started\n", Address(this), duration,
      modeName);
  bool any = false;
  double old = duration_;
  // With a zero on either side there is no ratio to stretch by, so the objects keep their times
  // and only the factory's values change.
  if (old != 0.0 && duration != 0.0 && !objects_.empty()) {
    for (size_t id = 0; id < objects_.size(); ++id) {
      std::shared_ptr<Object> object = objects_[id];  // a slot emptied meanwhile is skipped
      if (object && object->ChangeDuration(mode, old, duration)) any = true;
    }
  }
  duration_ = duration;
  // Keeps the current time inside the scene: at time 7, shortening from 10 to 4 moves it to 4.
  if (duration_ < currentTime_) currentTime_ = duration_;
  defaultObjectTime_.SetEnd(duration_);
  Log(kLogFactoryTime, "GraphFactory(%X)::SetDuration(duration=%f, mode=%s) - finished\n", Address(this), duration,
      modeName);
  Log(kLogFactory, "GraphFactory(%X)::SetDuration(duration=%f, mode=%s) - finished\n", Address(this), duration,
      modeName);
  return any;
}

void GraphFactory::SetFPS(double fps) {
  if (fps_ != 0.0) {
    Log(kLogFactory, "GraphFactory(%X)::SetFPS(fps=%g)\n", Address(this), fps);
    double frameDuration = 1.0 / fps_;
    for (size_t id = 0; id < objects_.size(); ++id) {
      if (std::shared_ptr<Object> object = objects_[id]) object->SetFrameDuration(frameDuration);
    }
  }
  fps_ = fps;
}

void GraphFactory::SetCurrentTime(double seconds) {
  // A time outside 0 to the duration, both ends included, is ignored rather than clamped. The loop
  // below still runs and refreshes the alive parameters for the time that was kept.
  if (seconds >= 0.0 && seconds <= duration_) currentTime_ = seconds;
  Log(kLogFactory, "GraphFactory(%X)::SetCurrentTime(time=%f)\n", Address(this), seconds);
  // In these two modes every object counts as alive, whatever its time span.
  bool always = rezMode_ == 4 || rezMode_ == 5;
  for (size_t id = 0; id < objects_.size(); ++id) {
    std::shared_ptr<Object> object = objects_[id];
    if (!object) continue;
    bool alive = always || object->GetObjectTime().Contains(currentTime_);
    object->GetParameterList().GetParameter(Object::indexAlive).SetValue(Value(alive));
  }
}

bool GraphFactory::SetResolution(int32_t width, int32_t height, double pixelAspect) {
  bool any = false;
  // Zero in any of the three values means the frame geometry is not known; objects are adapted
  // only when both the old and the new geometry are known.
  bool known = width != 0 && height != 0 && pixelAspect != 0.0;
  bool oldKnown = width_ != 0 && height_ != 0 && pixelAspect_ != 0.0;
  if (known && oldKnown) {
    Log(kLogFactory, "GraphFactory(%X)::SetResolution(width=%d, height=%d, pixelAspect=%g) - start\n", Address(this),
        width, height, pixelAspect);
    // New picture aspect over old: from 640x480 to 1280x720 with square pixels it is 1.778 /
    // 1.333, about 1.333. The double pixelAspect comes first in each product, which keeps the
    // divisions out of integer arithmetic.
    double factor = (width * pixelAspect / height) / (width_ * pixelAspect_ / height_);
    if (!std::isfinite(factor)) factor = 1.0;
    for (size_t id = 0; id < objects_.size(); ++id) {
      std::shared_ptr<Object> object = objects_[id];
      if (object && object->ChangeResolution(width_, height_, width, height, pixelAspect_, pixelAspect, factor)) {
        any = true;
      }
    }
    Log(kLogFactory, "GraphFactory(%X)::SetResolution() - end\n", Address(this));
  }
  // Stored even when no object was adapted, since the next call measures its change from these
  // values.
  width_ = width;
  height_ = height;
  pixelAspect_ = pixelAspect;
  return any;
}

// Returns false for a null object or a kind that names none of the three motions; otherwise true,
// even if no behavior matched.
bool GraphFactory::ChangeMotionDuration(const std::shared_ptr<Object>& object, const std::string& kind,
                                        double newTime, double shift) {
  if (!object) return false;
  Log(kLogFactoryObjects,
      "GraphFactory(%X)::ChangeMotionDuration(objectID=%d, type=%s, newTime=%g, shift=%g) - start\n", Address(this),
      object->GetObjectID(), kind, newTime, shift);
  motionChangeKind_ = kind;
  motionNewDuration_ = newTime;
  motionShift_ = shift;
  int32_t which = -1;
  // The first match in array order wins, so a text naming both exit and emphasis takes its old
  // length from ExitMotionDur.
  for (int32_t i = 0; i < 3 && which < 0; ++i) {
    if (kind.find(kMotionKinds[i]) != std::string::npos) which = i;
  }
  if (which < 0) return false;
  // The old length comes from the object itself and serves for all behaviors below, including
  // those of its materials.
  motionOldDuration_ =
      object->GetParameterList().FindParameter(kMotionDurations[which]).GetCalcValue().AsDouble();
  for (const auto& material : ChildrenOf(object, ctObjectToMaterial)) {
    for (const auto& behavior : ChildrenOf(material, ctObjectToBehavior)) ApplyMotionDuration(behavior);
  }
  for (const auto& behavior : ChildrenOf(object, ctObjectToBehavior)) ApplyMotionDuration(behavior);
  Log(kLogFactoryObjects, "GraphFactory(%X)::ChangeMotionDuration() - end\n", Address(this));
  return true;
}

// Relies on the motion fields filled in by ChangeMotionDuration. A behavior is touched only if one
// and the same kind name occurs in both the requested text and its flags.
bool GraphFactory::ApplyMotionDuration(const std::shared_ptr<Object>& behavior) {
  std::string flags = FlagsText(behavior);
  bool matches = false;
  for (const char* kind : kMotionKinds) {
    matches = matches ||
              (motionChangeKind_.find(kind) != std::string::npos && flags.find(kind) != std::string::npos);
  }
  if (!matches) return true;
  // Object::ChangeMotionDuration gives a motion without length yet the new length outright.
  if (motionNewDuration_ >= 0.0 && motionOldDuration_ != motionNewDuration_) {
    behavior->ChangeMotionDuration(tmStretch, motionOldDuration_, motionNewDuration_);
  }
  if (motionShift_ != 0.0) {
    // Both ends from the old span: moved one after the other, a shift longer than the span
    // would drag the other end along.
    const ObjectTime& old = behavior->GetObjectTime();
    // The span is read after any stretch above, so the shift applies to the new length: 1 to 2
    // shifted by 3 becomes 4 to 5.
    behavior->SetObjectTime(ObjectTime(old.GetStart() + motionShift_, old.GetEnd() + motionShift_));
    // The keys move by the same amount to stay in place relative to the span; behaviors without
    // time curves skip this.
    if (auto* curves = dynamic_cast<ITimeCurve*>(behavior->GetInterface("ITimeCurve"))) curves->ShiftAllKeys(motionShift_);
  }
  return true;
}

bool GraphFactory::DeleteMotion(const std::shared_ptr<Object>& object, const std::string& kind) {
  if (!object) return true;
  Log(kLogFactoryObjects, "GraphFactory(%X)::DeleteMotion(objectID=%d, type=%s) - start\n", Address(this),
      object->GetObjectID(), kind);
  motionDeleteKind_ = kind;
  for (const auto& material : ChildrenOf(object, ctObjectToMaterial)) {
    std::vector<std::shared_ptr<Object>> behaviors = ChildrenOf(material, ctObjectToBehavior);
    // Runs over a copied list, last to first, so destroying a behavior cannot disturb the
    // iteration.
    for (auto it = behaviors.rbegin(); it != behaviors.rend(); ++it) DeleteMotionBehavior(*it);
  }
  std::vector<std::shared_ptr<Object>> behaviors = ChildrenOf(object, ctObjectToBehavior);
  for (auto it = behaviors.rbegin(); it != behaviors.rend(); ++it) DeleteMotionBehavior(*it);
  Log(kLogFactoryObjects, "GraphFactory(%X)::DeleteMotion(objectID=%d, type=%s) - end\n", Address(this),
      object->GetObjectID(), kind);
  return true;
}

bool GraphFactory::DeleteMotionBehavior(const std::shared_ptr<Object>& behavior) {
  // The copied list may still hold a behavior that an earlier deletion took down with it.
  if (behavior->IsDestroyed()) return true;
  if (FlagsText(behavior).find(motionDeleteKind_) != std::string::npos) {
    if (std::shared_ptr<Object> live = GetObjectByID(behavior->GetObjectID())) DestroyObject(live, false);
  }
  return true;
}

bool GraphFactory::SetVisible(const std::shared_ptr<Object>& object, bool visible) {
  if (!object) return true;
  Log(kLogFactoryObjects, "GraphFactory(%X)::SetVisible(objectID=%d, isVisible=%d) - start\n", Address(this),
      object->GetObjectID(), visible ? 1 : 0);
  visibleValue_ = visible;
  // The type list limits which objects the change reaches; SetLocked uses a shorter one, without
  // looks and details.
  std::shared_ptr<Traverser> traverser = CreateTraverser("Transform,Material,Look,Detail");
  traverser->SetRootObject(object);
  traverser->BuildProcessList();
  traverser->ProcessFactoryFunction(GetSelf(), &GraphFactory::SetVisibleFunction, true);
  DestroyTraverser(traverser);
  Log(kLogFactoryObjects, "GraphFactory(%X)::SetVisible(objectID=%d, isVisible=%d) - end\n", Address(this),
      object->GetObjectID(), visible ? 1 : 0);
  return true;
}

bool GraphFactory::SetLocked(const std::shared_ptr<Object>& object, bool locked) {
  if (!object) return true;
  Log(kLogFactoryObjects, "GraphFactory(%X)::SetLocked(objectID=%d, isVisible=%d) - start\n", Address(this),
      object->GetObjectID(), locked ? 1 : 0);
  // Must be set before the traversal, because SetLockedFunction reads it for each object visited.
  lockedValue_ = locked;
  std::shared_ptr<Traverser> traverser = CreateTraverser("Transform,Material");
  traverser->SetRootObject(object);
  traverser->BuildProcessList();
  traverser->ProcessFactoryFunction(GetSelf(), &GraphFactory::SetLockedFunction, true);
  DestroyTraverser(traverser);
  Log(kLogFactoryObjects, "GraphFactory(%X)::SetLocked(objectID=%d, isVisible=%d) - end\n", Address(this),
      object->GetObjectID(), locked ? 1 : 0);
  return true;
}

bool GraphFactory::SetVisibleFunction(const std::shared_ptr<Object>& object) {
  object->GetParameterList().GetParameter(Object::indexVisible).SetValue(Value(visibleValue_));
  return true;
}

bool GraphFactory::SetLockedFunction(const std::shared_ptr<Object>& object) {
  object->GetParameterList().GetParameter(Object::indexLocked).SetValue(Value(lockedValue_));
  return true;
}

}  // namespace REZEngine
