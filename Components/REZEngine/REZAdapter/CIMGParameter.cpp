// The parameter wrapper: definition, value, calculated value and the setters.
#include "Components/REZEngine/REZAdapter/CIMGParameter.h"

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/Parameter.h"

namespace REZAdapter {

using REZEngine::Parameter;
using REZEngine::Value;

namespace {

// One text per operation, shared by every wrapper.
const char* Hold(std::string& text, std::string value) {
  // The pointer stays good until the same getter is called again on any wrapper. Different getters
  // have their own text, so the results of GetRange and GetGroup can be used side by side.
  text = std::move(value);
  return text.c_str();
}

}  // namespace

// The wrapper owns neither the instance nor the object: both owners are weak, and instance_ is a
// plain pointer that may be used only after Find() has succeeded.
CIMGParameter::CIMGParameter(CIMGInstance* instance, std::weak_ptr<IIMGInstance> instanceOwner,
                             std::weak_ptr<REZEngine::Object> object, int32_t objectID, std::string name)
    : instance_(instance),
      instanceOwner_(std::move(instanceOwner)),
      object_(std::move(object)),
      objectID_(objectID),
      name_(std::move(name)) {}

const Parameter* CIMGParameter::Find() const {
  // This check comes first because instance_ is dereferenced below and may dangle once its owner
  // has expired.
  if (instanceOwner_.expired()) return nullptr;
  std::shared_ptr<REZEngine::Object> object = object_.lock();
  // Holding the object is not enough: it must not be marked destroyed, and the instance must still
  // have this very object under the ID, so a different object under the same number is not
  // mistaken for it.
  if (!object || object->IsDestroyed() || instance_->FindObject(objectID_) != object) return nullptr;
  // FindParameter returns a reference, so a name the object does not have still gives a non-null
  // pointer. Null from here means only that the instance or object is gone.
  return &object->GetParameterList().FindParameter(name_);
}

const char* CIMGParameter::GetValueType() {
  APILock lock;
  static std::string text;
  const Parameter* parameter = Find();
  // The type is taken from the default value, not from the value currently set.
  return Hold(text, parameter ? REZEngine::EnumToString(parameter->GetDefaultValue().GetType(), "ValueType") : "");
}

const char* CIMGParameter::GetDefaultString() {
  APILock lock;
  static std::string text;
  const Parameter* parameter = Find();
  return Hold(text, parameter ? parameter->GetDefaultValue().AsString() : "");
}

int32_t CIMGParameter::GetDefaultLong() {
  APILock lock;
  const Parameter* parameter = Find();
  return parameter ? parameter->GetDefaultValue().AsLong() : 0;
}

int64_t CIMGParameter::GetDefaultInt64() {
  APILock lock;
  const Parameter* parameter = Find();
  return parameter ? parameter->GetDefaultValue().AsInt64() : 0;
}

double CIMGParameter::GetDefaultDouble() {
  APILock lock;
  const Parameter* parameter = Find();
  return parameter ? parameter->GetDefaultValue().AsDouble() : 0.0;
}

bool CIMGParameter::GetDefaultBool() {
  APILock lock;
  const Parameter* parameter = Find();
  return parameter && parameter->GetDefaultValue().AsBool();
}

const char* CIMGParameter::GetRange() {
  APILock lock;
  static std::string text;
  const Parameter* parameter = Find();
  return Hold(text, parameter ? parameter->GetRange() : "");
}

double CIMGParameter::GetMin() {
  APILock lock;
  const Parameter* parameter = Find();
  return parameter ? parameter->GetMin() : 0.0;
}

double CIMGParameter::GetMax() {
  APILock lock;
  const Parameter* parameter = Find();
  return parameter ? parameter->GetMax() : 0.0;
}

double CIMGParameter::GetStep() {
  APILock lock;
  const Parameter* parameter = Find();
  return parameter ? parameter->GetStep() : 0.0;
}

const char* CIMGParameter::GetGroup() {
  APILock lock;
  static std::string text;
  const Parameter* parameter = Find();
  return Hold(text, parameter ? parameter->GetGroup() : "");
}

const char* CIMGParameter::GetUsage() {
  APILock lock;
  static std::string text;
  const Parameter* parameter = Find();
  // Usage is a set of flags, hence FlagsToString where GetValueType uses EnumToString.
  return Hold(text, parameter ? REZEngine::FlagsToString(parameter->GetUsage(), "Usage") : "");
}

const char* CIMGParameter::GetString() {
  APILock lock;
  static std::string text;
  // Find() serves only as the liveness check here; the value itself is read through the instance
  // by ID and name.
  return Hold(text, Find() ? instance_->GetParmString(objectID_, name_.c_str()) : "");
}

int32_t CIMGParameter::GetLong() {
  APILock lock;
  return Find() ? instance_->GetParmLong(objectID_, name_.c_str()) : 0;
}

int64_t CIMGParameter::GetInt64() {
  APILock lock;
  const Parameter* parameter = Find();
  // Unlike the other plain value getters, this one reads the value from the parameter itself.
  return parameter ? parameter->GetValue().AsInt64() : 0;
}

double CIMGParameter::GetDouble() {
  APILock lock;
  return Find() ? instance_->GetParmDouble(objectID_, name_.c_str()) : 0.0;
}

bool CIMGParameter::GetBool() {
  APILock lock;
  return Find() && instance_->GetParmBool(objectID_, name_.c_str());
}

const char* CIMGParameter::GetCalcString() {
  APILock lock;
  static std::string text;
  const Parameter* parameter = Find();
  // The calculated getters go to the parameter's GetCalcValue, whereas GetString and its siblings
  // report the value as set.
  return Hold(text, parameter ? parameter->GetCalcValue().AsString() : "");
}

int32_t CIMGParameter::GetCalcLong() {
  APILock lock;
  const Parameter* parameter = Find();
  return parameter ? parameter->GetCalcValue().AsLong() : 0;
}

int64_t CIMGParameter::GetCalcInt64() {
  APILock lock;
  const Parameter* parameter = Find();
  return parameter ? parameter->GetCalcValue().AsInt64() : 0;
}

double CIMGParameter::GetCalcDouble() {
  APILock lock;
  const Parameter* parameter = Find();
  return parameter ? parameter->GetCalcValue().AsDouble() : 0.0;
}

bool CIMGParameter::GetCalcBool() {
  APILock lock;
  const Parameter* parameter = Find();
  return parameter && parameter->GetCalcValue().AsBool();
}

bool CIMGParameter::HasChanged() {
  APILock lock;
  const Parameter* parameter = Find();
  return parameter && parameter->HasChanged();
}

// All typed setters end here. The value is stored before the notification is added, both under one
// lock. True means that the object was live: a name it does not have stores nothing but still adds
// the notification and returns true.
bool CIMGParameter::Set(const Value& value) {
  APILock lock;
  const Parameter* found = Find();
  if (!found) return false;
  // Never the shared empty parameter: later reads of missing names must still see false.
  if (found != &Parameter::Empty()) const_cast<Parameter*>(found)->SetValue(value);
  instance_->AddNotification(ntParameterChanged, objectID_, 0, 0, name_.c_str());
  return true;
}

// A null pointer is replaced before the std::string is built, since constructing one from null is
// undefined.
bool CIMGParameter::SetString(const char* value) { return Set(Value(std::string(value ? value : ""))); }
// The argument's type selects the Value constructor, so each setter hands over a value of its own
// type.
bool CIMGParameter::SetLong(int32_t value) { return Set(Value(value)); }
bool CIMGParameter::SetInt64(int64_t value) { return Set(Value(value)); }
bool CIMGParameter::SetDouble(double value) { return Set(Value(value)); }
bool CIMGParameter::SetBool(bool value) { return Set(Value(value)); }

}  // namespace REZAdapter
