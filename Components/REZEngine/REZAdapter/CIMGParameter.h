// The wrapper of one named parameter of one scene object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGParameter.h"
#include "Components/REZEngine/REZEngine/Value.h"

namespace REZEngine {
class Object;
class Parameter;
}  // namespace REZEngine

namespace REZAdapter {

class CIMGInstance;

// Finds its object and parameter anew on every call. A name the object lacks reads as the
// engine's empty parameter; a wrapper whose object or instance went away reads neutral values
// and its setters change nothing. No operation catches exceptions.
class CIMGParameter final : public IIMGParameter {
 public:
  CIMGParameter(CIMGInstance* instance, std::weak_ptr<IIMGInstance> instanceOwner,
                std::weak_ptr<REZEngine::Object> object, int32_t objectID, std::string name);
  ~CIMGParameter() = default;

  const char* GetName() override { return name_.c_str(); }
  const char* GetValueType() override;
  const char* GetDefaultString() override;
  int32_t GetDefaultLong() override;
  int64_t GetDefaultInt64() override;
  double GetDefaultDouble() override;
  bool GetDefaultBool() override;
  const char* GetRange() override;
  double GetMin() override;
  double GetMax() override;
  double GetStep() override;
  const char* GetGroup() override;
  const char* GetUsage() override;
  const char* GetString() override;
  int32_t GetLong() override;
  int64_t GetInt64() override;
  double GetDouble() override;
  bool GetBool() override;
  const char* GetCalcString() override;
  int32_t GetCalcLong() override;
  int64_t GetCalcInt64() override;
  double GetCalcDouble() override;
  bool GetCalcBool() override;
  bool HasChanged() override;
  bool SetString(const char* value) override;
  bool SetLong(int32_t value) override;
  bool SetInt64(int64_t value) override;
  bool SetDouble(double value) override;
  bool SetBool(bool value) override;

 private:
  // The parameter of the live object (the engine's empty one for a missing name), or none when
  // the object or its instance went away.
  const REZEngine::Parameter* Find() const;
  bool Set(const REZEngine::Value& value);

  CIMGInstance* instance_;
  std::weak_ptr<IIMGInstance> instanceOwner_;
  std::weak_ptr<REZEngine::Object> object_;
  int32_t objectID_;
  std::string name_;
};

}  // namespace REZAdapter
