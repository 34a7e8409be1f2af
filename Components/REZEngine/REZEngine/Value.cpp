// The title engine's tagged value and its conversions.
#include "Components/REZEngine/REZEngine/Value.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "Components/REZEngine/REZEngine/NumberText.h"

namespace REZEngine {

// Converts a tagged value between its types. The tag is the index of the active alternative in the
// payload variant, so ValueType and the variant's type list must keep the same order. Assignment
// and comparison both go through ChangeType, which relies on the As functions, so a change to one
// of those also changes what assignment stores and what compares equal. Data can be read as its
// byte count, but nothing else turns into data.
int32_t RoundToInt32(double value) {
  // NaN fails both range tests below and would reach the cast, where the conversion is undefined.
  if (std::isnan(value)) return 0;
  // The cast drops the fraction, so moving half a unit away from zero first rounds: 2.5 becomes 3
  // and -2.5 becomes -3.
  double rounded = value >= 0.0 ? value + 0.5 : value - 0.5;
  if (rounded >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (rounded <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

// Copies the bytes, so the caller keeps its buffer. A count of zero still makes a vtData value,
// with length 0.
Value::Value(const uint8_t* bytes, int32_t count) {
  assert(count >= 0);
  if (count < 0) count = 0;
  payload_ = std::vector<uint8_t>(bytes, bytes + count);
}

// Conversion happens on a copy, so self-assignment works and an exception leaves this value as it
// was. A vtLong target given 2.5 ends up holding 3.
Value& Value::operator=(const Value& other) {
  Value copy(other);
  if (GetType() != vtUndefined) copy.ChangeType(GetType());
  payload_.swap(copy.payload_);
  return *this;
}

// Takes over the source's string or bytes instead of copying them. It is not noexcept because
// converting to text may allocate.
Value& Value::operator=(Value&& other) {
  if (this == &other) return *this;
  Value taken(std::move(other));
  if (GetType() != vtUndefined) taken.ChangeType(GetType());
  payload_.swap(taken.payload_);
  return *this;
}

void Value::Clear() { payload_ = std::monostate(); }

bool Value::ChangeType(int32_t type) {
  // Also what lets data stay data: without this early return, vtData would reach the default case
  // and be emptied.
  if (type == GetType()) return true;
  Payload converted;
  switch (type) {
    case vtBool: converted = AsBool(); break;
    case vtLong: converted = AsLong(); break;
    case vtInt64: converted = AsInt64(); break;
    case vtDouble: converted = AsDouble(); break;
    case vtString: converted = AsString(); break;
    default: break;  // nothing converts into data
  }
  // The As calls above read payload_, so it is replaced only after the conversion is done. The
  // result is true even if the value became undefined; callers who care must check GetType.
  payload_.swap(converted);
  return true;
}

bool Value::AsBool() const {
  switch (GetType()) {
    case vtUndefined: return false;
    case vtBool: return std::get<bool>(payload_);
    case vtLong: return std::get<int32_t>(payload_) != 0;
    case vtInt64: return std::get<int64_t>(payload_) != 0;
    case vtDouble: return std::get<double>(payload_) != 0.0;
    case vtString: {
      const std::string& text = std::get<std::string>(payload_);
      // Only the empty text and exactly "0" are false; "0.0" is true.
      return !(text.empty() || text == "0");
    }
    case vtData: return !std::get<std::vector<uint8_t>>(payload_).empty();
  }
  return false;
}

int32_t Value::AsLong() const {
  switch (GetType()) {
    case vtUndefined: return 0;
    case vtBool: return std::get<bool>(payload_) ? 1 : 0;
    case vtLong: return std::get<int32_t>(payload_);
    // Keeps the low 32 bits instead of clamping as the double case does: 4294967297 gives 1.
    case vtInt64: return static_cast<int32_t>(static_cast<uint32_t>(std::get<int64_t>(payload_)));
    case vtDouble: return RoundToInt32(std::get<double>(payload_));
    case vtString: return TextToInt32(std::get<std::string>(payload_));
    case vtData: return GetDataLength();
  }
  return 0;
}

// Types other than vtInt64 go through AsLong and share its 32-bit range.
int64_t Value::AsInt64() const {
  if (GetType() == vtInt64) return std::get<int64_t>(payload_);
  return AsLong();
}

double Value::AsDouble() const {
  switch (GetType()) {
    case vtUndefined: return 0.0;
    case vtBool: return std::get<bool>(payload_) ? 1.0 : 0.0;
    case vtLong: return std::get<int32_t>(payload_);
    case vtInt64: return static_cast<double>(std::get<int64_t>(payload_));
    case vtDouble: return std::get<double>(payload_);
    case vtString: return TextToDouble(std::get<std::string>(payload_));
    case vtData: return GetDataLength();
  }
  return 0.0;
}

std::string Value::AsString() const {
  switch (GetType()) {
    case vtUndefined: return std::string();
    case vtBool: return std::get<bool>(payload_) ? "1" : "0";
    case vtLong: return Int64ToText(std::get<int32_t>(payload_));
    case vtInt64: return Int64ToText(std::get<int64_t>(payload_));
    case vtDouble: return DoubleToText(std::get<double>(payload_));
    case vtString: return std::get<std::string>(payload_);
    case vtData: return Int64ToText(GetDataLength());
  }
  return std::string();
}

// The pointer refers to this value's own storage, so it is good only until the value is changed or
// destroyed.
const uint8_t* Value::AsData() const {
  assert(GetType() == vtData && "type_ == vtData");
  const auto* bytes = std::get_if<std::vector<uint8_t>>(&payload_);
  return bytes ? bytes->data() : nullptr;
}

int32_t Value::GetDataLength() const {
  assert(GetType() == vtData && "type_ == vtData");
  const auto* bytes = std::get_if<std::vector<uint8_t>>(&payload_);
  return bytes ? static_cast<int32_t>(bytes->size()) : 0;
}

// The left side's type decides, so order matters: long 2 equals double 2.4, which rounds to 2, but
// double 2.4 does not equal long 2.
bool Value::operator==(const Value& other) const {
  if (GetType() == vtUndefined) return other.GetType() == vtUndefined;
  const Value* right = &other;
  Value converted;
  if (other.GetType() != GetType()) {
    converted = other;  // converted is undefined, so it takes other's type first
    converted.ChangeType(GetType());
    right = &converted;
  }
  // A value that cannot become data compares unequal to data.
  if (right->GetType() != GetType()) return false;
  return payload_ == right->payload_;
}

bool Value::operator!=(const Value& other) const {
  if (GetType() == vtUndefined) return other.GetType() != vtUndefined;
  return !(*this == other);
}

// Does not convert: a number is never searched as text, and the match is case-sensitive.
bool Value::Contains(const std::string& text) const {
  const auto* own = std::get_if<std::string>(&payload_);
  if (!own) return false;
  return own->find(text) != std::string::npos;
}

}  // namespace REZEngine
