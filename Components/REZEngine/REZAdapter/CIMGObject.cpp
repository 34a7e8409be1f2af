// The object wrapper: names, visibility, time span, parameters, connections and object type.
#include "Components/REZEngine/REZAdapter/CIMGObject.h"

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZAdapter/CIMGParameter.h"
#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"

namespace REZAdapter {

using REZEngine::Object;

namespace {

constexpr const char* kWord = "IIMGSceneEdit";

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// The value type named in a text (its first value-type name), undefined when none is named.
REZEngine::Value MakeDefault(const char* valueType, const char* defaultValue) {
  REZEngine::Value value(Text(defaultValue));
  const int32_t type = REZEngine::StringToEnum(Text(valueType), "ValueType");
  if (type >= REZEngine::vtUndefined && type <= REZEngine::vtData) {
    value.ChangeType(static_cast<REZEngine::ValueType>(type));
  }
  return value;
}

}  // namespace

CIMGObject::CIMGObject(CIMGInstance* instance, std::weak_ptr<IIMGInstance> instanceOwner,
                       const std::shared_ptr<Object>& object)
    : instance_(instance),
      instanceOwner_(std::move(instanceOwner)),
      objectID_(object ? object->GetObjectID() : -1),
      object_(object) {
  hasOwner_ = !instanceOwner_.expired();
  if (object && object->GetType()) typeID_ = object->GetType()->GetID();
}

std::shared_ptr<IIMGInstance> CIMGObject::LiveInstance() const {
  if (!hasOwner_) return nullptr;
  return instanceOwner_.lock();
}

std::shared_ptr<Object> CIMGObject::LiveObject() const {
  if (!LiveInstance()) return nullptr;
  std::shared_ptr<Object> object = object_.lock();
  if (!object || object->IsDestroyed()) return nullptr;
  // The id may have gone to another object since.
  if (instance_->FindObject(objectID_) != object) return nullptr;
  return object;
}

const char* CIMGObject::GetName() {
  std::shared_ptr<IIMGInstance> keep = LiveInstance();
  if (!keep) return "";
  APILock lock;
  if (!LiveObject()) {
    std::string& slot = instance_->NextStringBuffer();
    slot.clear();
    return slot.c_str();
  }
  return instance_->GetParmString(objectID_, "Name");
}

bool CIMGObject::IsVisible() {
  APILock lock;
  return LiveObject() && instance_->GetParmBool(objectID_, "Visible");
}

bool CIMGObject::IsBackground() {
  APILock lock;
  return LiveObject() && instance_->HasParmString(objectID_, "Flags", "fBackground");
}

bool CIMGObject::IsDependent() {
  return Guarded(kWord, this, "IsDependent", false, [&] {
    std::shared_ptr<Object> object = LiveObject();
    return object && object->IsDependent();
  });
}

double CIMGObject::GetObjectTimeStart() {
  return Guarded(kWord, this, "GetObjectTimeStart", 0.0, [&] {
    std::shared_ptr<Object> object = LiveObject();
    return object ? object->GetObjectTime().GetStart() : 0.0;
  });
}

double CIMGObject::GetObjectTimeEnd() {
  return Guarded(kWord, this, "GetObjectTimeEnd", 0.0, [&] {
    std::shared_ptr<Object> object = LiveObject();
    return object ? object->GetObjectTime().GetEnd() : 0.0;
  });
}

int32_t CIMGObject::GetParameterCount() {
  return Guarded(kWord, this, "GetParameterCount", 0, [&] {
    std::shared_ptr<Object> object = LiveObject();
    return object ? object->GetParameterList().GetCount() : 0;
  });
}

std::shared_ptr<IIMGParameter> CIMGObject::GetParameterByIndex(int32_t index) {
  APILock lock;
  std::string name;
  if (std::shared_ptr<Object> object = LiveObject()) name = object->GetParameterList().GetParameter(index).GetName();
  return GetParameterByName(name.c_str());
}

std::shared_ptr<IIMGParameter> CIMGObject::GetParameterByName(const char* name) {
  auto* parameter = new CIMGParameter(instance_, hasOwner_ ? instanceOwner_ : std::weak_ptr<IIMGInstance>(), object_,
                                      objectID_, Text(name));
  return std::shared_ptr<IIMGParameter>(static_cast<IIMGParameter*>(parameter),
                                        [parameter](IIMGParameter*) { delete parameter; });
}

int32_t CIMGObject::Relative(bool parents, int32_t connectionType, int32_t index) {
  std::shared_ptr<Object> object = LiveObject();
  if (!object || !REZEngine::IsConnectionType(connectionType) || index < 0) return -1;
  const REZEngine::ConnectionList& list = parents ? object->GetParentConnections() : object->GetChildConnections();
  if (index >= list.GetCount(connectionType)) return -1;
  std::shared_ptr<REZEngine::Connection> connection = list.Get(connectionType, index);
  return (parents ? connection->GetParent() : connection->GetChild())->GetObjectID();
}

int32_t CIMGObject::GetParentCount(int32_t connectionType) {
  return Guarded(kWord, this, "GetParentCount", 0, [&] {
    std::shared_ptr<Object> object = LiveObject();
    if (!object || !REZEngine::IsConnectionType(connectionType)) return 0;
    return object->GetParentConnections().GetCount(connectionType);
  });
}

int32_t CIMGObject::GetChildCount(int32_t connectionType) {
  return Guarded(kWord, this, "GetChildCount", 0, [&] {
    std::shared_ptr<Object> object = LiveObject();
    if (!object || !REZEngine::IsConnectionType(connectionType)) return 0;
    return object->GetChildConnections().GetCount(connectionType);
  });
}

int32_t CIMGObject::GetParent(int32_t connectionType, int32_t index) {
  return Guarded(kWord, this, "GetParent", -1, [&] { return Relative(true, connectionType, index); });
}

int32_t CIMGObject::GetChild(int32_t connectionType, int32_t index) {
  return Guarded(kWord, this, "GetChild", -1, [&] { return Relative(false, connectionType, index); });
}

int32_t CIMGObject::Find(bool parents, int32_t connectionType, int32_t previousID) {
  std::shared_ptr<Object> object = LiveObject();
  if (!object) return -1;
  std::shared_ptr<Object> previous = previousID == -1 ? nullptr : instance_->FindObject(previousID);
  if (previousID != -1 && !previous) return -1;
  std::shared_ptr<Object> found =
      parents ? object->FindParent(connectionType, previous) : object->FindChild(connectionType, previous);
  return found ? found->GetObjectID() : -1;
}

int32_t CIMGObject::FindParent(int32_t connectionType, int32_t previousParentID) {
  return Guarded(kWord, this, "FindParent", -1, [&] { return Find(true, connectionType, previousParentID); });
}

int32_t CIMGObject::FindChild(int32_t connectionType, int32_t previousChildID) {
  return Guarded(kWord, this, "FindChild", -1, [&] { return Find(false, connectionType, previousChildID); });
}

int32_t CIMGObject::CanConnect(bool parent, const char* className) {
  std::shared_ptr<Object> object = LiveObject();
  std::shared_ptr<REZEngine::ObjectType> other = REZEngine::GraphFactory::GetObjectType(Text(className));
  if (!object || !object->GetType() || !other) return REZEngine::ctMAX;
  return parent ? object->GetType()->GetParentConnectionType(*other) : object->GetType()->GetChildConnectionType(*other);
}

int32_t CIMGObject::CanConnectParent(const char* className) {
  return Guarded(kWord, this, "CanConnectParent", static_cast<int32_t>(REZEngine::ctMAX),
                 [&] { return CanConnect(true, className); });
}

int32_t CIMGObject::CanConnectChild(const char* className) {
  return Guarded(kWord, this, "CanConnectChild", static_cast<int32_t>(REZEngine::ctMAX),
                 [&] { return CanConnect(false, className); });
}

const char* CIMGObject::GetOTSimpleName() {
  APILock lock;
  static std::string text;
  std::shared_ptr<REZEngine::ObjectType> type = REZEngine::GraphFactory::GetObjectTypeByID(typeID_);
  text = type ? type->GetSimpleClassName() : std::string();
  return text.c_str();
}

const char* CIMGObject::GetOTFullName() {
  APILock lock;
  static std::string text;
  std::shared_ptr<REZEngine::ObjectType> type = REZEngine::GraphFactory::GetObjectTypeByID(typeID_);
  text = type ? type->GetFullClassName() : std::string();
  return text.c_str();
}

const char* CIMGObject::GetOTAttributes() {
  APILock lock;
  static std::string text;
  std::shared_ptr<REZEngine::ObjectType> type = REZEngine::GraphFactory::GetObjectTypeByID(typeID_);
  text = type ? REZEngine::FlagsToString(type->GetAttributes(), "Attributes") : std::string();
  return text.c_str();
}

bool CIMGObject::IsKindOf(const char* className) {
  APILock lock;
  if (typeID_ == -1) return false;
  std::shared_ptr<REZEngine::ObjectType> type = REZEngine::GraphFactory::GetObjectTypeByID(typeID_);
  return type && type->IsKindOf(Text(className));
}

void CIMGObject::SetName(const char* name) {
  APILock lock;
  if (LiveObject()) instance_->SetParmString(objectID_, "Name", name);
}

void CIMGObject::SetObjectTime(double start, double end) {
  GuardedVoid(kWord, this, "SetObjectTime", [&] {
    std::shared_ptr<Object> object = LiveObject();
    if (!object) return;
    object->SetObjectTime(REZEngine::ObjectTime(start, end));
    instance_->AddNotification(ntObjectTimeChanged, objectID_, 0, 0, "");
    const int32_t group = GetParent(REZEngine::ctParentToChild, 0);
    if (group == -1) return;
    std::shared_ptr<IIMGObject> parent = instance_->GetObjectByID(group);
    if (parent && parent->IsKindOf("GroupLayer")) instance_->AddNotification(ntObjectTimeChanged, group, 0, 0, "");
  });
}

std::shared_ptr<IIMGParameter> CIMGObject::AddDynamicParameter(const char* name, const char* valueType,
                                                               const char* group, const char* range,
                                                               const char* usage, const char* defaultValue) {
  return Guarded(kWord, this, "AddDynamicParameter", std::shared_ptr<IIMGParameter>(), [&] {
    std::shared_ptr<Object> object = LiveObject();
    if (!object) return std::shared_ptr<IIMGParameter>();
    const int32_t flags = static_cast<int32_t>(REZEngine::StringToFlags(Text(usage), "Usage"));
    if (!object->AddDynamicParameter(Text(name), MakeDefault(valueType, defaultValue), Text(range), Text(group),
                                     flags)) {
      return std::shared_ptr<IIMGParameter>();
    }
    return GetParameterByName(name);
  });
}

void CIMGObject::UpdateDynamicParameter(const char* name, const char* valueType, const char* group,
                                        const char* range, const char* usage, const char* defaultValue) {
  GuardedVoid(kWord, this, "UpdateDynamicParameter", [&] {
    std::shared_ptr<Object> object = LiveObject();
    if (!object) return;
    const int32_t flags = static_cast<int32_t>(REZEngine::StringToFlags(Text(usage), "Usage"));
    object->UpdateDynamicParameter(Text(name), MakeDefault(valueType, defaultValue), Text(range), Text(group), flags);
  });
}

void CIMGObject::RemoveDynamicParameter(const char* name) {
  GuardedVoid(kWord, this, "RemoveDynamicParameter", [&] {
    if (std::shared_ptr<Object> object = LiveObject()) object->RemoveDynamicParameter(Text(name));
  });
}

template <class Interface>
std::shared_ptr<Interface> CIMGObject::InterfaceOfSelf() {
  std::shared_ptr<IIMGObject> owner = self_.lock();
  if (!owner) return nullptr;
  return std::shared_ptr<Interface>(owner, static_cast<CIMGObject*>(owner.get()));
}

std::shared_ptr<IIMGTemplate> CIMGObject::GetTemplate() { return InterfaceOfSelf<IIMGTemplate>(); }
std::shared_ptr<IIMGTextLayer> CIMGObject::GetTextLayer() { return InterfaceOfSelf<IIMGTextLayer>(); }
std::shared_ptr<IIMGTextFont> CIMGObject::GetTextFont() { return InterfaceOfSelf<IIMGTextFont>(); }
std::shared_ptr<IIMGKeyframer> CIMGObject::GetKeyframer() { return InterfaceOfSelf<IIMGKeyframer>(); }
std::shared_ptr<IIMGGradient> CIMGObject::GetGradient() { return InterfaceOfSelf<IIMGGradient>(); }

const char* CIMGObject::GetCurrentFont(int32_t&, int32_t&, bool&, bool&, bool&, bool&) {
  APILock lock;
  fontText_.clear();
  return fontText_.c_str();
}

void CIMGObject::SetCurrentFont(const char*, double, double, double, double, int32_t, bool) { APILock lock; }

}  // namespace REZAdapter
