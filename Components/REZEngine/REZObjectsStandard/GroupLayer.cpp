// GroupLayer's parameter table, type record, span over its members and id fix-up.
#include "Components/REZEngine/REZObjectsStandard/GroupLayer.h"

#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/IFixupCallback.h"
#include "Components/REZEngine/REZEngine/ITextLayer.h"

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Keeps a group's time span equal to the union of its members' spans and carries its motions
// along. Connecting a child makes the group observe it, and later time reports from that child
// arrive in HandleNotification, which calls FollowMembers to recompute the span. The same handler
// passes a rename on to the label layers of a menu-button group. The parameters hold the group's
// placement and its button settings, including ids of other objects that FixupObjectIDs must
// translate.
const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"Expanded", nullptr, Value(true), "checkbox", "GroupLayer State", usageNormal},
      {"CreatedForButton", nullptr, Value(false), "", "", usageInternal},
      {"GroupWidth", nullptr, Value(1.0), "slider,0,2,0.01", "", usageNormal},
      {"GroupHeight", nullptr, Value(1.0), "slider,0,2,0.01", "", usageNormal},
      {"GroupCenterX", nullptr, Value(0.0), "slider,-400,400,0.001,-4,4,0.001", "", usageNormal},
      {"GroupCenterY", nullptr, Value(0.0), "slider,-400,400,0.001,-4,4,0.001", "", usageNormal},
      {"GroupPivotProcessed", nullptr, Value(false), "checkbox", "", usageInternal | usageNoFlags},
      {"ButtonType", nullptr, Value("dbNone"), "None=dbNone,Normal=dbNormal,Thumbnail=dbThumbnail,Previous=dbPrevious,Next=dbNext,Root=dbRoot", "DVDButton", usageNormal},
      {"ButtonHighlight", nullptr, Value("dhBox"), "Box=dhBox,Underline=dhUnderline,Shape=dhAlpha", "DVDButton", usageNormal},
      {"MetaID", nullptr, Value(""), "string", "DVDButton", usageNormal},
      {"NavUp", nullptr, Value(int32_t{-1}), "objectid,GroupLayer", "DVDButton", usageNormal},
      {"NavDown", nullptr, Value(int32_t{-1}), "objectid,GroupLayer", "DVDButton", usageNormal},
      {"NavLeft", nullptr, Value(int32_t{-1}), "objectid,GroupLayer", "DVDButton", usageNormal},
      {"NavRight", nullptr, Value(int32_t{-1}), "objectid,GroupLayer", "DVDButton", usageNormal},
      {"ButtonColor", nullptr, Value(int32_t{3}), "enumnumeric,ColorA,ColorB,ColorC,ColorD", "DVDButton", usageNormal},
      {"ButtonDefault", nullptr, Value(false), "checkbox", "DVDButton", usageNormal},
      {"ButtonAutoPlay", nullptr, Value(false), "checkbox", "DVDButton", usageNormal},
      {"DVDSimulate", nullptr, Value("dsNormal"), "Normal=dsNormal,Active=dsActive,Selected=dsSelect", "DVDButton", usageNormal},
      {"ThumbnailRefID", nullptr, Value(int32_t{-1}), "refid", "DVDButton", usageNormal},
  };
  return types;
}

}  // namespace

GroupLayer::MyType::MyType(const std::string& className, int32_t attributes) : Geometry::MyType(className, attributes) {
  AddClassName("GroupLayer");
  MyType::RegisterParameters();
}

void GroupLayer::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  // A rename reaches the group itself too.
  ParameterType name = GetParameterType(Object::indexName);
  // This sets the usage of the inherited Name parameter as a whole, so a flag that has to stay
  // must be listed here.
  name.SetUsage(usageInternal | usageNotifyOwner);
  ReplaceParameterType(Object::indexName, name);
}

std::shared_ptr<Object> GroupLayer::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<GroupLayer>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> GroupLayer::MyType::Create() {
  // HandleNotification tests for sender == this, so the group has to be an observer of itself to
  // learn that a child was connected or disconnected.
  return ObjectType::Finish(std::make_shared<MyType>("GroupLayer", ObjectType::ObserveSelf));
}

GroupLayer::GroupLayer(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Geometry(objectID, type) {
  // The node names set by Geometry's table describe a plane; a group overrides them per object, as
  // it has nothing of its own to draw.
  GetParameterList().FindParameter("Object3DServer").SetValue(Value("REZNull"));
  GetParameterList().FindParameter("OrsaObject").SetValue(Value("NullNode"));
  GetParameterList().FindParameter("OrsaParameters").SetValue(Value(""));
}

// Neither Geometry's nor Transform's Initialize is called, so the request for dependents is
// ignored and SetHasDependents is not reached.
bool GroupLayer::Initialize(bool) { return true; }

bool GroupLayer::FixupObjectIDs(IFixupCallback* callback) {
  // With no callback there is nothing to translate; the ids stay as they are and the call counts
  // as a success.
  if (!callback) return true;
  ParameterList& parameters = GetParameterList();
  for (const char* name : {"NavUp", "NavDown", "NavLeft", "NavRight"}) {
    Parameter& parameter = parameters.FindParameter(name);
    // The value goes through the callback even when it is the default -1, so the callback decides
    // what becomes of an unset link.
    parameter.SetValue(Value(int32_t{callback->FixupObjectID(parameter.GetValue().AsLong())}));
  }
  Parameter& thumbnail = parameters.FindParameter("ThumbnailRefID");
  // The thumbnail holds a reference id rather than an object id, so it takes the other translation
  // call.
  thumbnail.SetValue(Value(int32_t{callback->FixupRefID(thumbnail.GetValue().AsLong())}));
  return true;
}

void GroupLayer::FollowMembers() {
  // Moving the motions below can bring a member's time report back here; the nested call ends at
  // once and the outer round finishes its work.
  if (following_) return;
  const ConnectionList& children = GetChildConnections();
  const int32_t count = children.GetCount(ctParentToChild);
  // A group without children keeps its last span instead of collapsing to an empty one.
  if (count == 0) return;
  ObjectTime span;
  bool first = true;
  for (int32_t i = 0; i < count; ++i) {
    const std::shared_ptr<Connection> connection = children.Get(ctParentToChild, i);
    if (!connection || !connection->GetChild()) continue;
    const ObjectTime& member = connection->GetChild()->GetObjectTime();
    // The first usable member seeds the span. Starting from the default ObjectTime would pull its
    // values into the union. Members at 2 to 5 and 4 to 9 give 2 to 9.
    if (first) {
      span = ObjectTime(member.GetStart(), member.GetEnd());
      first = false;
      continue;
    }
    if (member.GetStart() <= span.GetStart()) span.SetStart(member.GetStart());
    if (member.GetEnd() >= span.GetEnd()) span.SetEnd(member.GetEnd());
  }
  // There were connections but none had a child, so the span stays as it is.
  if (first) return;
  // Raised only after the early exits, which therefore need no reset; from here on each way out
  // must clear it, or the group would stop following its members for good.
  following_ = true;
  // The old ends must be read before SetObjectTime replaces them, since the motion offsets are
  // differences against them.
  const double oldStart = GetObjectTime().GetStart(), oldEnd = GetObjectTime().GetEnd();
  SetObjectTime(span);
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  std::shared_ptr<Object> self = GetSelf();
  if (!factory || !self) {
    following_ = false;
    return;
  }
  // Read back from the object rather than from span, so that the offsets match the time the group
  // really holds now.
  const double start = GetObjectTime().GetStart(), end = GetObjectTime().GetEnd();
  // A span going from 0..10 to 2..9 passes an offset of 2 for the enter motion and -1 for the exit
  // motion. The emphasis motion covers the whole span, so it is given the new length 7 along with
  // the offset 2.
  factory->ChangeMotionDuration(self, "fMotionEnter", -1.0, start - oldStart);
  factory->ChangeMotionDuration(self, "fMotionExit", -1.0, end - oldEnd);
  factory->ChangeMotionDuration(self, "fMotionEmphasis", end - start, start - oldStart);
  following_ = false;
}

bool GroupLayer::HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                                    const std::shared_ptr<Object>& changedObject, const std::string& parameterName) {
  std::shared_ptr<Object> self = GetSelf();
  if (reason == nrChildConnected && sender.get() == this && changedObject) {
    // Observing the child is what brings its later nrTimeChanged reports to the last branch below.
    changedObject->AddObserver(self);
    FollowMembers();
  } else if (reason == nrChildDisconnected && sender.get() == this && changedObject) {
    // Observation ends with the connection; otherwise a layer that has left the group could still
    // trigger a recomputation.
    changedObject->RemoveObserver(self);
    FollowMembers();
  } else if (reason == nrTimeChanged && sender.get() != this) {
    // The group's own time change is left out by the sender test, because it is a result of
    // FollowMembers and not a reason to run it again.
    FollowMembers();
  }
  if (reason == nrValueChanged && parameterName == "Name" && GetGraphFactory() && GetGraphFactory()->GetREZMode() != 0) {
    RenameButtonLabels();
  }
  return true;
}

// A menu-button group's label layers show the group's name.
void GroupLayer::RenameButtonLabels() {
  const auto flags = [](Object& object) { return object.GetParameterList().FindParameter("Flags").GetValue().AsString(); };
  // Flags is one string searched for a marker, so a group without the button marker leaves its
  // children's text untouched.
  if (flags(*this).find("fDVDButtonGroup") == std::string::npos) return;
  const std::string name = GetParameterList().FindParameter("Name").GetValue().AsString();
  const ConnectionList& children = GetChildConnections();
  for (int32_t i = 0; i < children.GetCount(ctParentToChild); ++i) {
    const std::shared_ptr<Connection> connection = children.Get(ctParentToChild, i);
    const std::shared_ptr<Object> child = connection ? connection->GetChild() : nullptr;
    if (!child || flags(*child).find("fDVDButtonLabel") == std::string::npos) continue;
    auto* text = dynamic_cast<ITextLayer*>(child->GetInterface("ITextLayer"));
    // A child may carry the label flag without offering the text interface; it is passed over and
    // the other labels are still renamed.
    if (!text) continue;
    // The label must not notify the group back while its text changes.
    const bool wasNotifying = child->GetIsNotifying();
    child->SetIsNotifying(true);
    text->ReplaceText(name);
    // The earlier state is put back rather than false, so a child that was already notifying stays
    // marked as such.
    child->SetIsNotifying(wasNotifying);
  }
}

}  // namespace REZObjectsStandard
