// Parameter definitions: defaults, ranges, flags and descriptor parsing.
#include "Components/REZEngine/REZEngine/ParameterType.h"

#include <vector>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZEngine/NumberText.h"
#include "Host/Foundation/TextSplit.h"

namespace REZEngine {
namespace {

// Describes parameters: a range text is parsed into numeric limits at construction, and Serialize
// exchanges the definition with an archive item using names for flags and types. A definition
// built without an index slot points at one shared dummy, so its slot pointer is not null, but the
// number stored there means nothing for a particular definition.
int32_t* DummyIndexSlot() {
  static int32_t dummy = 0;
  return &dummy;
}

}  // namespace

// A prefix test, so "filename" alone and "filename,png" both match, while a shorter text does not.
bool IsFileNameRange(const std::string& range) { return range.compare(0, 8, "filename") == 0; }

ParameterType::ParameterType() : defaultValue_(false), indexSlot_(DummyIndexSlot()) {}

ParameterType::ParameterType(const std::string& name, int32_t* indexSlot, const Value& defaultValue,
                             const std::string& range, const std::string& group, int32_t usage)
    : name_(name), defaultValue_(defaultValue), range_(range), group_(group), usage_(usage),
      indexSlot_(indexSlot ? indexSlot : DummyIndexSlot()) {
  // Reads range_, so it has to follow the initialisers; kinds it does not know keep the limits at
  // 0 and the step at 1.
  ParseRange();
}

ParameterType& ParameterType::operator=(const ParameterType& other) {
  if (this == &other) return *this;
  // Copying first means that a failed allocation leaves this definition unchanged.
  ParameterType copy(other);
  name_.swap(copy.name_);
  swap(defaultValue_, copy.defaultValue_);
  range_.swap(copy.range_);
  min_ = copy.min_;
  max_ = copy.max_;
  min2_ = copy.min2_;
  max2_ = copy.max2_;
  step_ = copy.step_;
  group_.swap(copy.group_);
  usage_ = copy.usage_;
  indexSlot_ = copy.indexSlot_;
  return *this;
}

const ParameterType& ParameterType::Empty() {
  static const ParameterType empty;
  return empty;
}

void ParameterType::ParseRange() {
  std::vector<std::string> items = Foundation::SplitText(range_, ",;");
  const std::string& kind = items[0];
  // A missing item counts as 0, so "slider,5" gives a minimum of 5 and a maximum of 0.
  auto number = [&](size_t index) { return index < items.size() ? TextToDouble(items[index]) : 0.0; };
  if (kind == "slider") {
    min_ = number(1);
    max_ = number(2);
    // The second pair starts as the first and is then overridden if given: "slider,0,100,1" yields
    // 0 to 100 for both, while "slider,0,100,1,10,20" yields 10 to 20 for the second.
    min2_ = min_;
    max2_ = max_;
    step_ = 1e-5;
    if (items.size() > 3) step_ = number(3);
    if (items.size() > 4) min2_ = number(4);
    if (items.size() > 5) max2_ = number(5);
  } else if (kind == "enumnumeric" || kind == "enumstring") {
    // Counts the items after the kind: "enumstring,a,b,c" has four items and gives 3.
    max_ = static_cast<double>(items.size() - 1);
  } else if (kind == "checkbox" || kind == "color" || kind == "group") {
    max_ = 1.0;
    max2_ = 1.0;
  }
}

void ParameterType::Serialize(ArchiveItem& item, int32_t direction) {
  if (IsWriteDirection(direction)) {
    item.SetName("rezParmType");
    item.SetAttribute("Name", Value(name_));
    item.SetAttribute("Default", defaultValue_);
    item.SetAttribute("Range", Value(range_));
    item.SetAttribute("Usage", Value(FlagsToString(usage_, "Usage")));
    item.SetAttribute("Type", Value(EnumToString(defaultValue_.GetType(), "ValueType")));
    return;
  }
  // A definition read into the empty one takes the stored default as text, then its type.
  if (name_.empty()) defaultValue_.Clear();
  // Assigned only after the test above, which needs the old name.
  name_ = item.GetAttribute("Name").AsString();
  defaultValue_ = item.GetAttribute("Default");
  range_ = item.GetAttribute("Range").AsString();
  usage_ = static_cast<int32_t>(StringToFlags(item.GetAttribute("Usage").AsString(), "Usage"));
  if (item.HasAttribute("Type")) {
    // Converts the default just read, so it must come after that assignment. Without a "Type"
    // attribute the default keeps the type it was read with.
    defaultValue_.ChangeType(StringToEnum(item.GetAttribute("Type").AsString(), "ValueType"));
  }
}

}  // namespace REZEngine
