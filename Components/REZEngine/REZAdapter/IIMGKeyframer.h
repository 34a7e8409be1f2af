// Editing a keyframer's curves and a template's mappings through an object wrapper.
#pragma once

#include <cstdint>
#include <string>

namespace REZAdapter {

// One key of a curve as the screens keep it. In the curve the handles' X parts are fractions of
// the interval to the previous and the next key and their Y parts offsets from the key's value.
struct CurveKey {
  int32_t index = -1;  // position in the curve, in time order; -1 no key (given to SetKey: a new key)
  double time = 0.0;   // seconds
  double value = 0.0;
  int32_t keyType = 1;  // cktLinear 0, cktBezier 1, cktJump 2
  double ckcInX = 0.0;
  double ckcInY = 0.0;
  double ckcOutX = 0.0;
  double ckcOutY = 0.0;
  bool continuous = false;
};

// A curve is named by the parameter it animates. Without curves (an object that is no keyframer)
// the reads give 0, false, the absent key or the default value, and the writes change nothing.
class IIMGKeyframer {
 public:
  // Curves are matched by whole names in the keyframer's list of animated parameters.
  virtual bool AddCurve(const char* name) = 0;
  virtual bool DeleteCurve(const char* name) = 0;
  virtual void SetEditGrouped(bool grouped) = 0;
  virtual bool IsEditGrouped() = 0;
  virtual int32_t GetCurveCount() = 0;
  // Valid until the next call, by any wrapper.
  virtual const char* GetCurveName(int32_t index) = 0;
  virtual bool HasCurve(const char* name) = 0;
  virtual int32_t GetPreBehavior(const char* name) = 0;
  virtual bool SetPreBehavior(const char* name, int32_t behavior) = 0;
  virtual int32_t GetPostBehavior(const char* name) = 0;
  virtual bool SetPostBehavior(const char* name, int32_t behavior) = 0;
  // Limited to [minValue, maxValue] unless both are 0.
  virtual double GetCurveValue(const char* name, double time, double defaultValue, double minValue, double maxValue,
                               double reserved) = 0;
  virtual int32_t GetKeyCount(const char* name) = 0;
  virtual CurveKey GetKey(const char* name, int32_t index) = 0;
  // The first key less than 0.0001 s from the time.
  virtual CurveKey GetKeyAtTime(const char* name, double time) = 0;
  // Time as a fraction of the duration, value as a fraction of the range, handles as their
  // distances from the key in those fractions. Never a value that is not finite: a zero
  // duration, range or interval leaves the part it would divide as it is.
  virtual CurveKey GetNormalizedKey(const char* name, int32_t index, double minValue, double maxValue,
                                    double duration) = 0;
  virtual CurveKey GetNormalizedKeyAtTime(const char* name, double time, double minValue, double maxValue,
                                          double duration) = 0;
  virtual bool AddKey(const char* name, const CurveKey& key, bool resetHandles) = 0;
  virtual bool SetKey(const char* name, const CurveKey& key, bool resetHandles) = 0;
  // The normalised handles are positions; a handle whose interval is empty keeps the key's own.
  virtual bool SetNormalizedKey(const char* name, const CurveKey& key, bool resetHandles, bool setInHandle,
                                bool setOutHandle, double minValue, double maxValue, double duration) = 0;
  virtual bool DeleteKeyRecord(const char* name, const CurveKey& key) = 0;
  virtual bool DeleteKey(const char* name, int32_t index) = 0;
  // The keys from `from` to `to` (inclusive), each written as its own journaled step.
  virtual bool ShiftKeys(const char* name, double from, double to, double delta) = 0;
  virtual bool ScaleKeys(const char* name, double from, double to, double factor) = 0;
  virtual bool OffsetKeyValues(const char* name, double from, double to, double delta) = 0;
  // Over every curve when the name is empty; widened by a tenth (0.1 when flat). Without keys
  // the range is inverted (min above max).
  virtual bool GetKeyValueRange(const char* name, double* minValue, double* maxValue) = 0;

 protected:
  ~IIMGKeyframer() = default;
};

// A mapping ties one of the template's own parameters to a parameter of an inner object through
// an expression.
class IIMGTemplate {
 public:
  virtual bool AddMapping(const char* parmName, const char* mapObjectName, const char* mapParmName,
                          const char* mapExpression) = 0;
  // The first mapping whose three names equal the arguments.
  virtual bool DeleteMapping(const char* parmName, const char* mapObjectName, const char* mapParmName) = 0;
  virtual int32_t GetMappingCount() = 0;
  // The four texts are copied whole into the caller's strings; false, and the strings left as
  // they are, when there is no such mapping.
  virtual bool GetMappingValues(int32_t index, std::string& parmName, std::string& mapObjectName,
                                std::string& mapParmName, std::string& mapExpression) = 0;

 protected:
  ~IIMGTemplate() = default;
};

}  // namespace REZAdapter
