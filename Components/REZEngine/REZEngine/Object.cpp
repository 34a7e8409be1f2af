// The title scene graph's object base: parameters, connections, notifications and archiving.
#include "Components/REZEngine/REZEngine/Object.h"

#include <algorithm>
#include <cassert>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {

// Gives the nodes of the scene graph their shared behaviour: parameters copied from the type's
// master list, connections to parents and children by kind, a time span, observers and archiving.
// An object is constructed from its type, then receives its graph factory and with it a reference
// id, and only then should it be read from an archive. In a processing pass PreProcess clears the
// mark for changed connections and PostProcess the marks for changed values. Changes of the span
// go down to dependent children and then out to observers, while destruction is always left to the
// factory.
int32_t Object::indexObjectID = -1, Object::indexSourceRefID = -1, Object::indexName = -1, Object::indexAlive = -1,
        Object::indexVisible = -1, Object::indexLocked = -1, Object::indexFlags = -1, Object::indexSelectMode = -1,
        Object::indexDivisions = -1, Object::indexInternal = -1, Object::indexModifiable = -1,
        Object::indexTimeType = -1, Object::indexUIHideChildren = -1, Object::indexDependent = -1,
        Object::indexIgnoreBehaviors = -1;

namespace {

// Built on the first call, and holding the addresses of the indices above instead of their values,
// so it can be used while they are still -1.
const std::vector<ParameterType>& ObjectParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"ObjectID", &Object::indexObjectID, Value(int32_t{0}), "", "Object", usageInternal | usageNoDuplicate},
      {"SourceRefID", &Object::indexSourceRefID, Value(int32_t{0}), "", "",
       usageInternal | usageNoFlags | usageNoDuplicate},
      {"Name", &Object::indexName, Value(""), "", "Object", usageInternal},
      {"Alive", &Object::indexAlive, Value(true), "checkbox", "Object", usageInternal | usageNoSerialize},
      {"Visible", &Object::indexVisible, Value(true), "checkbox", "Object", usageInternal},
      {"Locked", &Object::indexLocked, Value(false), "checkbox", "Object", usageInternal},
      {"Flags", &Object::indexFlags, Value(""),
       "bits,Background Object=fBackground,Motion Proxy Object=fMotionProxy,Enter Motion=fMotionEnter,Exit "
       "Motion=fMotionExit,Emphasis Motion=fMotionEmphasis,Proxy Object=fProxy,DVDButton Group=fDVDButtonGroup,"
       "DVDButton Member=fDVDButtonMember,DVDButton Highlight=fDVDButtonHighlight,DVDButton "
       "Label=fDVDButtonLabel,DVDButton Medi=fDVDButtonMedia,Moveable=fMoveable",
       "Object", usageConstant},
      {"SelectMode", &Object::indexSelectMode, Value("smNone"),
       "bits,None=smNone,Hover=smOver,Drop=smDrop,Transform=smTransform,Handle=smHandle,Input=smInput", "Object",
       usageInternal},
      {"Divisions", &Object::indexDivisions, Value(""), "", "Object", usageInternal},
      {"Internal", &Object::indexInternal, Value(false), "", "Object", usageInternal},
      {"Modifiable", &Object::indexModifiable, Value("mtNone"),
       "bits,None=mtNone,Drop=mtDrop,Start Clip=mtStart,End Clip=mtEnd,Use Clip Audio=mtAudio,DVD Link=mtLink,DVD "
       "Previous=mtPrev,DVD Next=mtNext",
       "Object", usageInternal},
      {"TimeType", &Object::indexTimeType, Value("ttRelative"), "enumstring,Relative=ttRelative,Absolute=ttAbsolute",
       "Object", usageInternal | usageNoModify},
      {"UIHideChildren", &Object::indexUIHideChildren, Value(false), "checkbox", "Object", usageInternal},
      {"Dependent", &Object::indexDependent, Value(false), "checkbox", "Object", usageInternal},
      {"IgnoreBehaviors", &Object::indexIgnoreBehaviors, Value(false), "checkbox", "Object", usageInternal},
  };
  return types;
}

// One list shared by all callers and not constant, so anything written into it would show up for
// the next caller.
ParameterList& EmptyItem() {
  static ParameterList empty;
  return empty;
}

const void* Address(const Object* object) { return object; }

// Each item's parameters are handed over as a copy that shares the item's name index.
template <class Division>
bool ForEachItemOf(Object& object, const Division& division, const std::function<bool(ParameterList&)>& function) {
  bool any = false;
  // The count is read once, so the function must not add or remove items while the loop runs.
  int32_t count = object.GetItemCount(division);
  for (int32_t i = 0; i < count; ++i) {
    ParameterList copy(object.GetItem(division, i));
    // The call stands on the left so that it runs for every item; with the operands swapped, the
    // first true would end the visits.
    any = function(copy) || any;
  }
  return any;
}

}  // namespace

Object::MyType::MyType(const std::string& className, int32_t attributes) : ObjectType(className, attributes) {
  AddClassName("Object");
  // Names the class outright, so just this table is registered here. Constructors of derived types
  // run afterwards, which lets them replace entries made at this point.
  MyType::RegisterParameters();
}

void Object::MyType::RegisterParameters() {
  for (const ParameterType& definition : ObjectParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<ObjectType> Object::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Object", ObjectType::BaseClass));
}

// The type must not be null, since its master list is read at once. The object has no factory and
// no reference id of its own yet; SetGraphFactory brings both.
Object::Object(int32_t objectID, const std::shared_ptr<ObjectType>& type) : objectID_(objectID), type_(type) {
  parameterList_.AddFromMasterList(type->GetMasterParameterList(), this);
  Log(kLogObject, "Object::Object() objectID=%d type=%s\n", objectID, type->GetSimpleClassName());
}

Object::~Object() {
  Log(kLogObject, "Object::~Object() objectID=%d type=%s\n", objectID_, type_ ? type_->GetSimpleClassName() : "");
}

std::string Object::GetNameText() const { return parameterList_.GetParameter(indexName).GetValue().AsString(); }

int32_t Object::GetDivisionCount() { return 0; }
std::string Object::GetDivisionName(int32_t) { return std::string(); }
int32_t Object::GetItemCount(int32_t) { return 0; }
int32_t Object::GetItemCount(const std::string&) { return 0; }

// With a count of 0 ForEachItem never gets here. A class that reports items has to override
// GetItem as well, otherwise debug builds stop at the assertion and others hand out the shared
// empty list.
ParameterList& Object::GetItem(int32_t, int32_t) {
  assert(false && "false");
  return EmptyItem();
}

ParameterList& Object::GetItem(const std::string&, int32_t) {
  assert(false && "false");
  return EmptyItem();
}

bool Object::ForEachItem(int32_t division, const std::function<bool(ParameterList&)>& function) {
  return ForEachItemOf(*this, division, function);
}

bool Object::ForEachItem(const std::string& division, const std::function<bool(ParameterList&)>& function) {
  return ForEachItemOf(*this, division, function);
}

// True means that the object has asked the factory to destroy it, so the caller must not go on
// working with it. False covers everything else, including a span that was changed. The span is
// edited directly, without the notification that SetObjectTime sends.
bool Object::ChangeDuration(int32_t timeMode, double oldDuration, double newDuration) {
  if (newDuration == oldDuration || type_->IsKindOf("RenderEngine")) return false;
  double ratio = newDuration / oldDuration;
  Value flags = parameterList_.GetParameter(indexFlags).GetCalcValue();
  // This comes before the choice of mode, so the motion lengths are scaled for trims and for
  // tmNoChange too. Going from 10 to 5 seconds turns an enter motion of 2 into 1.
  if (flags.Contains("fHasMotion")) {
    auto scale = [&](const char* flag, const char* parameterName) {
      if (!flags.Contains(flag)) return;
      Parameter& parameter = parameterList_.FindParameter(parameterName);
      if (parameter.GetName().empty()) return;  // only the classes that declare it have it
      parameter.SetValue(Value(ratio * parameter.GetCalcValue().AsDouble()));
    };
    scale("fHasMotionEnter", "EnterMotionDur");
    scale("fHasMotionExit", "ExitMotionDur");
    scale("fHasMotionEmphasis", "EmphasisMotionDur");
  }
  ObjectTime& span = objectTime_;
  // Taken before any change, so the tests below compare the original span.
  double start = span.GetStart(), end = span.GetEnd();
  auto destroySelf = [&] {
    // Without a factory nothing can be destroyed, and the callers then go on to trim the span
    // instead.
    if (!graphFactory_) return false;
    graphFactory_->DestroyObject(GetSelf(), false);
    return true;
  };
  switch (timeMode) {
    case tmNoChange: return false;
    case tmStretch:
      span.Scale(ratio);
      break;
    case tmTrimTail:
      // Cutting 10 seconds to 5 destroys an object that spans 6 to 9, while one that spans 3 to 9
      // ends at 5.
      if (newDuration < start && destroySelf()) return true;
      if (newDuration < end) span.SetEnd(newDuration);
      break;
    case tmTrimFront:
      // The time is taken from the beginning. Cutting 10 seconds to 7 destroys an object that ends
      // at 2 and moves a span of 2 to 6 to -1 to 3, which the limit below turns into 0 to 3. A
      // longer duration moves the span later.
      if (oldDuration > newDuration && end < oldDuration - newDuration && destroySelf()) return true;
      span.Offset(newDuration - oldDuration);
      break;
    default: break;
  }
  // Whatever the mode did, the span is held between 0 and the new duration.
  if (span.GetStart() < 0.0) span.SetStart(0.0);
  if (newDuration < span.GetEnd()) span.SetEnd(newDuration);
  // Passes on the length of one frame, 0.04 seconds at 25 frames per second; a rate of 0 is left
  // out because it would be the divisor. The base version does nothing with it.
  if (graphFactory_ && graphFactory_->GetFPS() != 0.0) SetFrameDuration(1.0 / graphFactory_->GetFPS());
  return false;
}

void Object::ChangeMotionDuration(int32_t timeMode, double oldMotionDuration, double newMotionDuration) {
  if (newMotionDuration == oldMotionDuration || type_->IsKindOf("RenderEngine") || timeMode == tmNoChange) return;
  // Only stretching changes the length: when a motion goes from 2 to 3 seconds, a span of 1 to 2
  // becomes 1 to 2.5. The other modes that get this far are merely kept from starting before 0.
  if (timeMode == tmStretch) {
    double start = objectTime_.GetStart();
    // A motion without length yet has nothing to stretch: it takes the new length.
    double length = oldMotionDuration > 0.0
                        ? newMotionDuration / oldMotionDuration * (objectTime_.GetEnd() - start)
                        : newMotionDuration;
    objectTime_.SetEnd(start + length);
  }
  if (objectTime_.GetStart() < 0.0) objectTime_.SetStart(0.0);
}

void Object::SetFrameDuration(double) {}

bool Object::ChangeResolution(int32_t, int32_t, int32_t, int32_t, double, double, double) { return false; }

// Cuts the connection to each dependent child and destroys the child only when no parent is left.
// Children that are not dependent stay connected, and without a factory nothing is removed.
bool Object::DestroyDependents() {
  Log(kLogObject, "Object(%X)::DestroyDependents() start\n", Address(this));
  for (int32_t type = 0; type < ctMAX; ++type) {
    int32_t index = 0;
    // The count is read anew on each turn, because destroying a connection or a child can shorten
    // the list.
    while (index < childConnections_.GetCount(type)) {
      // The copied pointers keep the connection and the child alive while the factory takes them
      // out of the graph.
      std::shared_ptr<Connection> connection = childConnections_.Get(type, index);
      std::shared_ptr<Object> child = connection->GetChild();
      if (graphFactory_ && child && child->IsDependent()) {
        graphFactory_->DestroyConnection(connection);
        bool orphan = true;
        // All kinds of connection are counted, since another parent may hold the child through a
        // different kind.
        for (int32_t parentType = 0; parentType < ctMAX && orphan; ++parentType) {
          orphan = child->GetParentConnections().GetCount(parentType) == 0;
        }
        if (orphan) graphFactory_->DestroyObject(child, true);
      }
      // After a removal the next connection has moved into this place.
      if (index < childConnections_.GetCount(type) && childConnections_.Get(type, index) == connection) ++index;
    }
  }
  Log(kLogObject, "Object(%X)::DestroyDependents() end\n", Address(this));
  return true;
}

// The base offers no interfaces, so callers have to expect null.
ObjectInterface* Object::GetInterface(const std::string&) { return nullptr; }
bool Object::Initialize(bool) { return true; }
bool Object::Prepare() { return true; }

bool Object::PreProcess() {
  Log(kLogObject, "Object(%X)::PreProcess()\n", Address(this));
  // Cleared at the start of the pass, so connections changed during it are still marked for the
  // next one.
  haveConnectionsChanged_ = false;
  return true;
}

bool Object::Process() { return true; }

bool Object::PostProcess() {
  Log(kLogObject, "Object(%X)::PostProcess()\n", Address(this));
  const Parameter& alive = parameterList_.GetParameter(indexAlive);
  // An object that is not alive, and was not just switched off, keeps its marks, so changes made
  // meanwhile are still seen when it comes back. In the pass in which Alive changes they are
  // cleared as usual.
  if (alive.GetCalcValue().AsBool() || alive.HasChanged()) {
    parameterList_.SetAllChanged(false);
    haveCalcValuesChanged_ = false;
  }
  return true;
}

void Object::SetNeedRebuild(bool needRebuild) { needRebuild_ = needRebuild; }
bool Object::GetNeedRebuild() { return needRebuild_; }

bool Object::Rebuild() {
  // An override has to clear this too, or call this version, or the object goes on asking to be
  // rebuilt.
  needRebuild_ = false;
  return true;
}

// Writing produces the attributes, the time span, any dynamic definitions and the parameter list
// as child items. Reading takes the children in that same order, because the later steps build on
// the earlier ones.
bool Object::Serialize(ArchiveItem& item, int32_t direction) {
  if (IsWriteDirection(direction)) {
    Log(kLogObject, "Object(%X)::Serialize() ArchiveWrite\n", Address(this));
    item.SetName("rezObject");
    item.SetAttribute("Type", Value(type_->GetSimpleClassName()));
    item.SetAttribute("ID", Value(objectID_));
    item.SetAttribute("RefID", parameterList_.GetParameter(indexSourceRefID).GetCalcValue());
    ArchiveItem time("rezObjectTime");
    objectTime_.Serialize(time, direction);
    item.AddChild(std::move(time));
    // Written apart from the values, since these definitions belong to the single object and its
    // type knows nothing of them. The child is left out when there are none.
    if (!dynamicParameterTypes_.empty()) {
      ArchiveItem definitions("rezDynamicParmTypes");
      for (const auto& definition : dynamicParameterTypes_) {
        ArchiveItem entry;
        definition->Serialize(entry, direction);
        definitions.AddChild(std::move(entry));
      }
      item.AddChild(std::move(definitions));
    }
    ArchiveItem parameters("rezParameterList");
    parameterList_.Serialize(parameters, direction);
    item.AddChild(std::move(parameters));
    return true;
  }

  Log(kLogObject, "Object(%X)::Serialize() ArchiveRead\n", Address(this));
  ArchiveItem time = item.FindChild("rezObjectTime");
  objectTime_.Serialize(time, direction);
  // Without a factory the duration counts as 0, and a span of the first version then stays a
  // fraction.
  double duration = graphFactory_ ? graphFactory_->GetDuration() : 0.0;
  // Spans of the first version are fractions of the scene.
  if ((!time.HasAttribute("Ver") || time.GetAttributeAsLong("Ver") <= 1) && duration != 0.0) {
    // In a scene of 10 seconds, 0.2 to 0.5 becomes 2 to 5.
    objectTime_.Scale(duration);
  }
  // The dynamic parameters must exist before the parameter list is read, so that their archived
  // values find a place.
  ArchiveItem dynamicDefinitions = item.FindChild("rezDynamicParmTypes");
  for (const ArchiveItem& entry : dynamicDefinitions.GetChildren()) {
    if (entry.GetName() != "rezParmType") continue;
    auto definition = std::make_shared<ParameterType>();
    // Serialize takes an item it may change, while the children are constant here, hence the copy.
    ArchiveItem copy = entry;
    definition->Serialize(copy, direction);
    // Kept so that a later write can put the definition into the archive again.
    dynamicParameterTypes_.push_back(definition);
    parameterList_.Add(Parameter(*definition, this));
  }
  // Saved now because reading the parameter list may overwrite it with the archived id.
  Value freshRefID = parameterList_.GetParameter(indexSourceRefID).GetValue();
  ArchiveItem parameters = item.FindChild("rezParameterList");
  parameterList_.Serialize(parameters, direction);
  Parameter& refID = parameterList_.GetParameter(indexSourceRefID);
  // In this mode the object keeps the id it got from its factory, so the archived one does not
  // come into use a second time. In the other read modes the archived id stands, and the factory
  // is told of it.
  if (direction == adReadKeepingFreshRefIDs) {
    refID.SetValue(freshRefID);
  } else if (graphFactory_) {
    graphFactory_->UpdateNextRefID(refID.GetValue().AsLong());
  }
  return true;
}

bool Object::FixupObjectIDs(IFixupCallback*) { return true; }
bool Object::PostSerializeRead() { return false; }

bool Object::HandleNotification(int32_t, const std::shared_ptr<Object>&, const std::shared_ptr<Object>&,
                                const std::string&) {
  // NotifyObservers does not look at this result.
  return true;
}

bool Object::UndoCustom(const ArchiveItem&) { return false; }
bool Object::RedoCustom(const ArchiveItem&) { return false; }

void Object::SetGraphFactory(const std::shared_ptr<GraphFactory>& factory) {
  graphFactory_ = factory;
  // Every call with a factory draws a new reference id. Calling it after an archive was read would
  // therefore replace the id that came from there. A null factory leaves the id as it is.
  if (factory) parameterList_.GetParameter(indexSourceRefID).SetValue(Value(factory->GetNextRefID()));
}

bool Object::CanConnectTo(const Object& parent) const { return type_->CanConnectTo(*parent.type_); }

ConnectionType Object::GetChildConnectionType(const Object& child) const {
  return type_->GetChildConnectionType(*child.type_);
}

// With no previous object it returns the first match, otherwise the one that follows previous in
// the same walk, so a caller can step through the matches by passing back the last answer. The
// walk keeps no record of where it has been and so relies on the connections forming no circle.
std::shared_ptr<Object> Object::Find(bool parents, int32_t type, const std::shared_ptr<Object>& previous) const {
  bool found = previous == nullptr;
  std::function<std::shared_ptr<Object>(const Object&)> search = [&](const Object& object) -> std::shared_ptr<Object> {
    const ConnectionList& list = parents ? object.parentConnections_ : object.childConnections_;
    // The object's own connections of the wanted kind come before anything deeper.
    for (int32_t i = 0; i < list.GetCount(type); ++i) {
      const std::shared_ptr<Connection> connection = list.Get(type, i);
      const std::shared_ptr<Object>& other = parents ? connection->GetParent() : connection->GetChild();
      if (found) return other;
      if (other == previous) found = true;
    }
    // The descent follows every kind, so a match can also lie below connections of another kind.
    // All levels share the same found flag: once previous has been met in one branch, the answer
    // may come from a later one.
    for (int32_t kind = 0; kind < ctMAX; ++kind) {
      for (int32_t i = 0; i < list.GetCount(kind); ++i) {
        const std::shared_ptr<Connection> connection = list.Get(kind, i);
        const std::shared_ptr<Object>& other = parents ? connection->GetParent() : connection->GetChild();
        if (!other) continue;
        if (std::shared_ptr<Object> answer = search(*other)) return answer;
      }
    }
    return nullptr;
  };
  return search(*this);
}

std::shared_ptr<Object> Object::FindParent(int32_t type, const std::shared_ptr<Object>& previous) const {
  return Find(true, type, previous);
}

std::shared_ptr<Object> Object::FindChild(int32_t type, const std::shared_ptr<Object>& previous) const {
  return Find(false, type, previous);
}

bool Object::AddDynamicParameter(const std::string& name, const Value& defaultValue, const std::string& range,
                                 const std::string& group, int32_t usage) {
  // The name must be new among all parameters of the object, fixed ones included.
  if (parameterList_.GetIndex(name) >= 0) return false;
  // There is no index slot, so such a parameter is reached by name. The definition is held by a
  // shared pointer and keeps its address when the vector grows.
  auto definition = std::make_shared<ParameterType>(name, nullptr, defaultValue, range, group, usage | usageDynamic);
  dynamicParameterTypes_.push_back(definition);
  parameterList_.Add(Parameter(*definition, this));
  return true;
}

// Changes the definition in place and does not set the parameter's present value. The name of a
// fixed parameter matches no dynamic definition and gives false.
bool Object::UpdateDynamicParameter(const std::string& name, const Value& defaultValue, const std::string& range,
                                    const std::string& group, int32_t usage) {
  if (parameterList_.GetIndex(name, true) < 0) return false;
  for (const auto& definition : dynamicParameterTypes_) {
    if (definition->GetName() != name) continue;
    definition->SetDefaultValue(defaultValue);
    definition->SetRange(range);
    definition->SetGroup(group);
    definition->SetUsage(usage);
    return true;
  }
  return false;
}

// The parameter and its definition go together, so that the next archive does not bring it back. A
// name without a definition is no error, and the result is always true.
bool Object::RemoveDynamicParameter(const std::string& name) {
  parameterList_.Remove(name);
  auto found = std::find_if(dynamicParameterTypes_.begin(), dynamicParameterTypes_.end(),
                            [&](const auto& definition) { return definition->GetName() == name; });
  if (found != dynamicParameterTypes_.end()) dynamicParameterTypes_.erase(found);
  return true;
}

void Object::SetObjectTime(const ObjectTime& span) {
  // An equal span ends here, without a notification to anyone.
  if (!(span != objectTime_)) return;
  objectTime_ = span;
  // The span is passed down only while this flag is set, so whoever adds dependents must call
  // SetHasDependents. Each dependent child takes over the whole span and informs its own observers
  // before this object's observers hear of it.
  if (hasDependents_) {
    for (int32_t type = 0; type < ctMAX; ++type) {
      for (int32_t i = 0; i < childConnections_.GetCount(type); ++i) {
        const std::shared_ptr<Object>& child = childConnections_.Get(type, i)->GetChild();
        if (child && child->IsDependent()) child->SetObjectTime(span);
      }
    }
  }
  NotifyObservers(nrTimeChanged, GetSelf());
}

bool Object::IsDependent() const { return parameterList_.GetParameter(indexDependent).GetValue().AsBool(); }

void Object::SetIsDependent(bool dependent) {
  Log(kLogObject, "Object(%X)::SetIsDependent%d)\n", Address(this), dependent ? 1 : 0);
  parameterList_.GetParameter(indexDependent).SetValue(Value(dependent));
}

void Object::SetHasDependents(bool hasDependents) {
  Log(kLogObject, "Object(%X)::SetHasDependents(%d)\n", Address(this), hasDependents ? 1 : 0);
  hasDependents_ = hasDependents;
}

bool Object::AddObserver(const std::shared_ptr<Object>& observer) {
  if (!observer) return false;
  Log(kLogObject, "Object(%X)::AddObserver(%s)\n", Address(this), observer->GetNameText());
  for (const auto& existing : observers_) {
    // Adding an observer twice counts as success but keeps one entry, so it is notified once.
    if (existing.lock() == observer) return true;
  }
  // Held weakly, so observing does not keep an object alive; expired entries are dropped at the
  // next notification.
  observers_.push_back(observer);
  return true;
}

bool Object::RemoveObserver(const std::shared_ptr<Object>& observer) {
  if (observer) Log(kLogObject, "Object(%X)::RemoveObserver(%s)\n", Address(this), observer->GetNameText());
  auto found = std::find_if(observers_.begin(), observers_.end(),
                            [&](const std::weak_ptr<Object>& existing) { return existing.lock() == observer; });
  // An expired entry also compares equal to a null observer, so null has to be ruled out before
  // anything is erased.
  if (!observer || found == observers_.end()) return false;
  observers_.erase(found);
  return true;
}

bool Object::NotifyObservers(int32_t reason, const std::shared_ptr<Object>& changedObject) {
  if (IsLogEnabled(kLogObject)) {
    Log(kLogObject, "Object(%X)::NotifyObservers(%d, %s)\n", Address(this), reason,
        changedObject ? changedObject->GetNameText() : std::string());
  }
  // Keeps this object alive until the loop ends, even if a handler gives up the last other
  // reference.
  std::shared_ptr<Object> self = GetSelf();
  // Uses an index and reads the size each time, because a handler may add or remove observers and
  // so invalidate iterators.
  for (size_t i = 0; i < observers_.size();) {
    std::shared_ptr<Object> observer = observers_[i].lock();
    if (!observer) {
      // The next entry moves into this place, so the index stays where it is.
      observers_.erase(observers_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
    // The flag belongs to the observer, so while it handles one notification it misses any others
    // sent to it. If A and B observe each other, a change in B reaches A, and what A sends back in
    // response can reach B, but B cannot reach A again until A has finished.
    if (observer->GetIsNotifying()) continue;  // stops loops between objects observing each other
    observer->SetIsNotifying(true);
    observer->HandleNotification(reason, self, changedObject, std::string());
    observer->SetIsNotifying(false);
  }
  return true;
}

void Object::SetHaveCalcValuesChanged(bool changed) {
  Log(kLogObject, "Object(%X)::SetHaveCalcValuesChanged(%d)\n", Address(this), changed ? 1 : 0);
  haveCalcValuesChanged_ = changed;
}

void Object::SetHaveConnectionsChanged(bool changed) {
  Log(kLogObject, "Object(%X)::SetHaveConnectionsChanged(%d)\n", Address(this), changed ? 1 : 0);
  haveConnectionsChanged_ = changed;
}

void Object::SetIsDestroyed() {
  Log(kLogObject, "Object(%X)::SetIsDestroyed()\n", Address(this));
  // Just a mark: connections, observers and the factory are not touched here.
  isDestroyed_ = true;
}

}  // namespace REZEngine
