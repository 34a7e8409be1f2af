#include "Components/REZEngine/REZEngine/ParameterType.h"

#include <vector>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZEngine/NumberText.h"
#include "Host/Foundation/TextSplit.h"

namespace REZEngine {
namespace {

int32_t* DummyIndexSlot() {
  static int32_t dummy = 0;
  return &dummy;
}

}  // namespace

bool IsFileNameRange(const std::string& range) { return range.compare(0, 8, "filename") == 0; }

ParameterType::ParameterType() : _defaultValue(false), _indexSlot(DummyIndexSlot()) {}

ParameterType::ParameterType(const std::string& name, int32_t* indexSlot, const Value& defaultValue,
                             const std::string& range, const std::string& group, int32_t usage)
    : _name(name), _defaultValue(defaultValue), _range(range), _group(group), _usage(usage),
      _indexSlot(indexSlot ? indexSlot : DummyIndexSlot()) {
  ParseRange();
}

ParameterType& ParameterType::operator=(const ParameterType& other) {
  if (this == &other) return *this;
  ParameterType copy(other);
  _name.swap(copy._name);
  swap(_defaultValue, copy._defaultValue);
  _range.swap(copy._range);
  _min = copy._min;
  _max = copy._max;
  _min2 = copy._min2;
  _max2 = copy._max2;
  _step = copy._step;
  _group.swap(copy._group);
  _usage = copy._usage;
  _indexSlot = copy._indexSlot;
  return *this;
}

const ParameterType& ParameterType::Empty() {
  static const ParameterType empty;
  return empty;
}

void ParameterType::ParseRange() {
  std::vector<std::string> items = Foundation::SplitText(_range, ",;");
  const std::string& kind = items[0];
  auto number = [&](size_t index) { return index < items.size() ? TextToDouble(items[index]) : 0.0; };
  if (kind == "slider") {
    _min = number(1);
    _max = number(2);
    _min2 = _min;
    _max2 = _max;
    _step = 1e-5;
    if (items.size() > 3) _step = number(3);
    if (items.size() > 4) _min2 = number(4);
    if (items.size() > 5) _max2 = number(5);
  } else if (kind == "enumnumeric" || kind == "enumstring") {
    _max = static_cast<double>(items.size() - 1);
  } else if (kind == "checkbox" || kind == "color" || kind == "group") {
    _max = 1.0;
    _max2 = 1.0;
  }
}

void ParameterType::Serialize(ArchiveItem& item, int32_t direction) {
  if (IsWriteDirection(direction)) {
    item.SetName("rezParmType");
    item.SetAttribute("Name", Value(_name));
    item.SetAttribute("Default", _defaultValue);
    item.SetAttribute("Range", Value(_range));
    item.SetAttribute("Usage", Value(FlagsToString(_usage, "Usage")));
    item.SetAttribute("Type", Value(EnumToString(_defaultValue.GetType(), "ValueType")));
    return;
  }
  // A definition read into the empty one takes the stored default as text, then its type.
  if (_name.empty()) _defaultValue.Clear();
  _name = item.GetAttribute("Name").AsString();
  _defaultValue = item.GetAttribute("Default");
  _range = item.GetAttribute("Range").AsString();
  _usage = static_cast<int32_t>(StringToFlags(item.GetAttribute("Usage").AsString(), "Usage"));
  if (item.HasAttribute("Type")) {
    _defaultValue.ChangeType(StringToEnum(item.GetAttribute("Type").AsString(), "ValueType"));
  }
}

}  // namespace REZEngine
