// The definition of a named parameter: its default (whose type is the parameter's type), the
// range descriptor the inspector reads, its group and usage flags.
#pragma once

#include <cstdint>
#include <string>

#include "Components/REZEngine/REZEngine/Value.h"

namespace REZEngine {

class ArchiveItem;

// Usage flags; their names are the "Usage" group of the name tables.
enum ParameterUsage : int32_t {
  usageNormal = 0,
  usageReadOnly = 1,
  usageInternal = 2,
  usageNoSerialize = 4,       // not written by ordinary writes
  usageNoStateSerialize = 8,  // not written by ordinary or state writes
  usageDefaultSensitive = 16, // (no name) a change to or from the default changes render resources
  usageNoFlags = 32,          // a value change sets no changed flags
  usageGrouped = 64,
  usageDynamic = 128,
  usageConstant = 256,        // a change changes render resources
  usageNoModify = 512,
  usageKeyGroup = 1024,
  usageOrsaDeprecated = 2048,
  usageOrsaOnly = 4096,
  usageConstantNeedRebuild = 8192,  // as usageConstant, and the owner needs a rebuild
  usageNoDuplicate = 16384,
  usageNotifyOwner = 32768,   // the owner hears of changes as well as the observers
};

class ParameterType {
 public:
  // The empty definition: no name, default false, usage 0.
  ParameterType();
  // `indexSlot` receives the definition's position when a type registers it (null: a shared
  // dummy). The range descriptor is parsed for its limits.
  ParameterType(const std::string& name, int32_t* indexSlot, const Value& defaultValue, const std::string& range,
                const std::string& group, int32_t usage);
  ParameterType(const ParameterType& other) = default;
  ParameterType& operator=(const ParameterType& other);

  // The shared empty definition that lookups return when they find nothing.
  static const ParameterType& Empty();

  const std::string& GetName() const { return name_; }
  const Value& GetDefaultValue() const { return defaultValue_; }
  const std::string& GetRange() const { return range_; }
  double GetMin() const { return min_; }
  double GetMax() const { return max_; }
  double GetMin2() const { return min2_; }
  double GetMax2() const { return max2_; }
  double GetStep() const { return step_; }
  const std::string& GetGroup() const { return group_; }
  int32_t GetUsage() const { return usage_; }
  int32_t* GetIndexSlot() const { return indexSlot_; }

  // The default keeps its type.
  void SetDefaultValue(const Value& value) { defaultValue_ = value; }
  // Replaces the descriptor text; the limits stay.
  void SetRange(const std::string& range) { range_ = range; }
  void SetGroup(const std::string& group) { group_ = group; }
  void SetUsage(int32_t usage) { usage_ = usage; }

  // "rezParmType" with "Name", "Default", "Range", "Usage" (flag names) and "Type" (type name).
  void Serialize(ArchiveItem& item, int32_t direction);

 private:
  void ParseRange();

  std::string name_;
  Value defaultValue_;
  std::string range_;
  double min_ = 0.0;
  double max_ = 0.0;
  double min2_ = 0.0;
  double max2_ = 0.0;
  double step_ = 1.0;
  std::string group_;
  int32_t usage_ = usageNormal;
  int32_t* indexSlot_;
};

// Whether a range descriptor names a file ("filename,..."): such values are stored with path macros.
bool IsFileNameRange(const std::string& range);

}  // namespace REZEngine
