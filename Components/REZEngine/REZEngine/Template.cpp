// Templates: their mappings, resolving targets by name, applying values and the archive form.
#include "Components/REZEngine/REZEngine/Template.h"

#include <algorithm>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/MappingExpression.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {

// Only the four names are stored here; both indexes keep their -1 and the target stays empty until
// Resolve fills them in.
Template::Mapping::Mapping(const std::string& parm, const std::string& objectName, const std::string& targetParm,
                           const std::string& expression)
    : parmName(parm), mapObjectName(objectName), mapParmName(targetParm), mapExpression(expression) {}

// The class name "Template" is added whatever className is passed. Parameters are registered from
// the constructor with a qualified call, because a virtual call made here could not reach an
// override in a derived class anyway.
Template::MyType::MyType(const std::string& className, int32_t attributes) : Object::MyType(className, attributes) {
  AddClassName("Template");
  MyType::RegisterParameters();
}

void Template::MyType::RegisterParameters() {
  // Name, slot, default, range and group are taken over from the base entry; only the usage
  // changes, to usageInternal.
  for (int32_t index : {Object::indexVisible, Object::indexTimeType}) {
    const ParameterType& base = GetParameterType(index);
    ReplaceParameterType(index, ParameterType(base.GetName(), base.GetIndexSlot(), base.GetDefaultValue(),
                                              base.GetRange(), base.GetGroup(), usageInternal));
  }
  AddAllowedParent(AllowedConnection("Scene", ctSceneToTemplate));
}

std::shared_ptr<Object> Template::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Template>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Template::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Template", NoRenderResources));
}

Template::~Template() { mappings_.clear(); }

// ITemplate is a second base class, so the cast adjusts the pointer to that base. Any other name
// is left to Object.
ObjectInterface* Template::GetInterface(const std::string& name) {
  if (name == "ITemplate") return static_cast<ITemplate*>(this);
  return Object::GetInterface(name);
}

// The name is looked up afresh on each call and nothing is cached here; without a graph factory
// the result is null.
std::shared_ptr<Object> Template::FindByName(const std::string& name) const {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  return factory ? factory->GetObjectByName(name) : nullptr;
}

// Resolve uses this test to choose how the expression is split into tokens, and Apply uses it to
// choose the evaluator, so both must get the same answer for the tokens to fit. An expression
// containing "case" counts as a string mapping even when the source is a number. The mapping's
// parmIndex must be valid before the call.
bool Template::IsStringMapping(const Mapping& mapping) const {
  const Parameter& parameter = GetParameterList().GetParameter(mapping.parmIndex);
  return parameter.GetCalcValue().GetType() == vtString || mapping.mapExpression.find("case") != std::string::npos;
}

void Template::Resolve(Mapping& mapping) {
  mapping.parmIndex = GetParameterList().GetIndex(mapping.parmName, true);
  // IsStringMapping below reads the parameter at this index, so a name the template lacks has to
  // end the work here.
  if (mapping.parmIndex < 0) return;
  // When no object bears the name, a new mapping keeps mapParmIndex at -1 and Apply skips it. The
  // expression is still compiled, and a later Prepare or notification tries the target again.
  if (std::shared_ptr<Object> target = FindByName(mapping.mapObjectName)) {
    mapping.mapObject = target;
    mapping.mapParmIndex = target->GetParameterList().GetIndex(mapping.mapParmName, true);
  }
  if (IsStringMapping(mapping)) {
    TokenizeStringExpression(mapping.mapExpression, mapping.tokens);
  } else {
    CompileNumericExpression(mapping.mapExpression, mapping.tokens);
  }
}

// Pushes the current value of the template's parameter into the target, directly or through the
// expression. An unresolved mapping is skipped silently.
void Template::Apply(Mapping& mapping) {
  if (mapping.parmIndex < 0 || mapping.mapParmIndex < 0) return;
  std::shared_ptr<Object> target = mapping.mapObject.lock();
  // The weak reference may still lock while the object is already marked destroyed, so both states
  // are tested.
  if (!target || target->IsDestroyed()) return;
  Parameter& destination = target->GetParameterList().GetParameter(mapping.mapParmIndex);
  const Value& source = GetParameterList().GetParameter(mapping.parmIndex).GetCalcValue();
  // Without an expression the value is handed over with its own type; the two paths below produce
  // a string or a double instead.
  if (mapping.mapExpression.empty()) {
    destination.SetValue(source);
    return;
  }
  // A reference is this template's parameter or "Object.Parameter" (split at the last ".");
  // a name no object bears reads as 0 or "".
  auto lookUp = [&](const std::string& token) -> const Parameter* {
    // The template's own parameter name is tested first, so it wins over an object of that name.
    // Otherwise "A.B.C" means parameter "C" of object "A.B", and a token without a dot serves as
    // both object and parameter name.
    if (token == mapping.parmName) return &GetParameterList().GetParameter(mapping.parmIndex);
    size_t dot = token.rfind('.');
    std::string objectName = dot == std::string::npos ? token : token.substr(0, dot);
    std::string parameterName = dot == std::string::npos ? token : token.substr(dot + 1);
    std::shared_ptr<Object> object = FindByName(objectName);
    if (!object) return nullptr;
    const Parameter& parameter = object->GetParameterList().FindParameter(parameterName);
    // A failed lookup yields a shared parameter with an empty name, which is turned into null here
    // so that the callers can supply their 0 or "".
    return parameter.GetName().empty() ? nullptr : &parameter;
  };
  if (IsStringMapping(mapping)) {
    std::string text = EvaluateStringExpression(
        mapping.tokens,
        [&](const std::string& token) {
          const Parameter* parameter = lookUp(token);
          return parameter ? parameter->GetCalcValue().AsString() : std::string();
        },
        source.AsString());
    destination.SetValue(Value(text));
    return;
  }
  float number = EvaluateNumericExpression(mapping.tokens, [&](const std::string& token) {
    const Parameter* parameter = lookUp(token);
    return parameter ? parameter->GetCalcValue().AsFloat() : 0.0f;
  });
  // The evaluation runs in float and is only widened for storing, so a result of 0.1 arrives as
  // about 0.10000000149.
  destination.SetValue(Value(static_cast<double>(number)));
}

// Mappings run in list order, so of two that drive the same target parameter the later one
// decides. The name is looked up again only when the target is gone; a living target stays bound
// even if its name changes.
bool Template::Prepare() {
  for (Mapping& mapping : mappings_) {
    std::shared_ptr<Object> target = mapping.mapObject.lock();
    if (!target || target->IsDestroyed()) Resolve(mapping);
    Apply(mapping);
  }
  return Object::Prepare();
}

// AppendMapping made the template an observer of its mapped parameters, and this is where their
// changes arrive. The two value reasons are handled completely here and do not reach Object; other
// reasons are passed on.
bool Template::HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                                  const std::shared_ptr<Object>& changedObject, const std::string& parameterName) {
  if (reason != nrValueChanged && reason != nrCalcValueChanged) {
    return Object::HandleNotification(reason, sender, changedObject, parameterName);
  }
  for (Mapping& mapping : mappings_) {
    // There is no break after a match, because one parameter may drive several targets.
    if (mapping.parmName != parameterName) continue;
    std::shared_ptr<Object> target = mapping.mapObject.lock();
    if (!target || target->IsDestroyed()) Resolve(mapping);
    Apply(mapping);
  }
  return true;
}

// Both refusals come before anything is appended, so a false result leaves the mappings as they
// were. The 10000th mapping is accepted and the next one refused.
bool Template::AddMapping(const std::string& parmName, const std::string& mapObjectName,
                          const std::string& mapParmName, const std::string& mapExpression) {
  if (GetMappingCount() >= kMaxMappings) {
    Log(kLogError, "Template::AddMapping(%s) - more than %d mappings refused\n", parmName, kMaxMappings);
    return false;
  }
  // A name the template lacks would make the template observe the lookups' shared empty
  // parameter, which every object's failed lookup returns.
  if (GetParameterList().GetIndex(parmName) < 0) {
    Log(kLogError, "Template::AddMapping(%s) - the template has no parameter of that name; refused\n", parmName);
    return false;
  }
  AppendMapping(Mapping(parmName, mapObjectName, mapParmName, mapExpression));
  return true;
}

void Template::AppendMapping(Mapping mapping) {
  Resolve(mapping);
  // The parameter has to be looked up before the push, since the move empties the mapping's name.
  Parameter& parameter = GetParameterList().FindParameter(mapping.parmName);
  mappings_.push_back(std::move(mapping));
  if (!parameter.GetName().empty()) parameter.AddObserver(GetSelf());
}

// On a bad index the output strings are left untouched.
bool Template::GetMappingValues(int32_t index, std::string& parmName, std::string& mapObjectName,
                                std::string& mapParmName, std::string& mapExpression) {
  if (index < 0 || index >= GetMappingCount()) return false;
  const Mapping& mapping = mappings_[static_cast<size_t>(index)];
  parmName = mapping.parmName;
  mapObjectName = mapping.mapObjectName;
  mapParmName = mapping.mapParmName;
  mapExpression = mapping.mapExpression;
  return true;
}

// The remaining mappings keep their order. The observation of the parameter is not withdrawn; a
// later notification simply finds no mapping of that name.
bool Template::DeleteParameterMappings(const std::string& parmName) {
  auto size = mappings_.size();
  mappings_.erase(std::remove_if(mappings_.begin(), mappings_.end(),
                                 [&](const Mapping& mapping) { return mapping.parmName == parmName; }),
                  mappings_.end());
  return mappings_.size() != size;
}

// Later mappings move down by one: after deleting index 2, the former 3 is 2. A caller deleting
// several by index should go from the highest to the lowest.
bool Template::DeleteMapping(int32_t index) {
  if (index < 0 || index >= GetMappingCount()) return false;
  mappings_.erase(mappings_.begin() + index);
  return true;
}

// Only the four strings of a mapping are archived. Indexes, target and tokens belong to the live
// graph and are rebuilt by AppendMapping on reading.
bool Template::Serialize(ArchiveItem& item, int32_t direction) {
  Object::Serialize(item, direction);
  if (IsWriteDirection(direction)) {
    if (mappings_.empty()) return true;
    ArchiveItem list("rezMappingList");
    for (const Mapping& mapping : mappings_) {
      ArchiveItem entry("rezMapping");
      entry.SetAttribute("parmName", Value(mapping.parmName));
      entry.SetAttribute("mapObjectName", Value(mapping.mapObjectName));
      entry.SetAttribute("mapParmName", Value(mapping.mapParmName));
      entry.SetAttribute("mapExpression", Value(mapping.mapExpression));
      list.AddChild(std::move(entry));
    }
    item.AddChild(std::move(list));
    return true;
  }
  ArchiveItem list = item.FindChild("rezMappingList");
  for (const ArchiveItem& entry : list.GetChildren()) {
    // Mappings read are added to those already held, so the limit counts both together.
    if (GetMappingCount() >= kMaxMappings) {
      Log(kLogError, "Template::Serialize() - more than %d mappings, the rest is not read\n", kMaxMappings);
      break;
    }
    // A stored mapping whose parameter the template lacks stays, inert, so the document is
    // written back as it was read.
    AppendMapping(Mapping(entry.GetAttribute("parmName").AsString(), entry.GetAttribute("mapObjectName").AsString(),
                          entry.GetAttribute("mapParmName").AsString(), entry.GetAttribute("mapExpression").AsString()));
  }
  return true;
}

}  // namespace REZEngine
