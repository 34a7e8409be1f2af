// One named parameter of one scene object, as the screens see it.
#pragma once

#include <cstdint>

namespace REZAdapter {

// Texts are held per operation and stay valid until the next call of the same operation.
class IIMGParameter {
 public:
  virtual const char* GetName() = 0;
  virtual const char* GetValueType() = 0;
  virtual const char* GetDefaultString() = 0;
  virtual int32_t GetDefaultLong() = 0;
  virtual int64_t GetDefaultInt64() = 0;
  virtual double GetDefaultDouble() = 0;
  virtual bool GetDefaultBool() = 0;
  virtual const char* GetRange() = 0;
  virtual double GetMin() = 0;
  virtual double GetMax() = 0;
  virtual double GetStep() = 0;
  virtual const char* GetGroup() = 0;
  virtual const char* GetUsage() = 0;
  virtual const char* GetString() = 0;
  virtual int32_t GetLong() = 0;
  virtual int64_t GetInt64() = 0;
  virtual double GetDouble() = 0;
  virtual bool GetBool() = 0;
  virtual const char* GetCalcString() = 0;
  virtual int32_t GetCalcLong() = 0;
  virtual int64_t GetCalcInt64() = 0;
  virtual double GetCalcDouble() = 0;
  virtual bool GetCalcBool() = 0;
  virtual bool HasChanged() = 0;
  virtual bool SetString(const char* value) = 0;
  virtual bool SetLong(int32_t value) = 0;
  virtual bool SetInt64(int64_t value) = 0;
  virtual bool SetDouble(double value) = 0;
  virtual bool SetBool(bool value) = 0;

 protected:
  ~IIMGParameter() = default;
};

}  // namespace REZAdapter
