// The title engine's tagged value. Assignment converts the source to the target's existing
// type (a double parameter stays a double whatever is assigned), and comparison converts the
// right side to the left side's type.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace REZEngine {

enum ValueType : int32_t {
  vtUndefined = 0,
  vtBool = 1,
  vtLong = 2,
  vtInt64 = 3,
  vtDouble = 4,
  vtString = 5,
  vtData = 6,
};

class Value {
 public:
  Value() = default;
  Value(bool value) : payload_(value) {}
  Value(int32_t value) : payload_(value) {}
  Value(int64_t value) : payload_(value) {}
  Value(double value) : payload_(value) {}
  Value(const char* text) : payload_(std::string(text ? text : "")) {}
  Value(const std::string& text) : payload_(text) {}
  Value(std::string&& text) : payload_(std::move(text)) {}
  Value(const uint8_t* bytes, int32_t count);
  Value(const Value& other) = default;
  Value(Value&& other) noexcept = default;
  ~Value() = default;

  // Converts `other` to this value's type unless this value is undefined.
  Value& operator=(const Value& other);
  Value& operator=(Value&& other);

  // Frees any string or data and makes the value undefined.
  void Clear();
  // Converts in place; undefined, data or an unknown type make the value undefined.
  bool ChangeType(int32_t type);
  ValueType GetType() const { return static_cast<ValueType>(payload_.index()); }

  bool AsBool() const;
  int32_t AsLong() const;
  int32_t AsInt() const { return AsLong(); }
  int64_t AsInt64() const;
  double AsDouble() const;
  float AsFloat() const { return static_cast<float>(AsDouble()); }
  std::string AsString() const;

  // Only for vtData (callers check the type): the bytes and their count.
  const uint8_t* AsData() const;
  int32_t GetDataLength() const;

  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const;

  // For a string: whether `text` occurs in it (the empty text always does).
  bool Contains(const std::string& text) const;

  friend void swap(Value& a, Value& b) noexcept { a.payload_.swap(b.payload_); }

 private:
  using Payload = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, std::vector<uint8_t>>;
  Payload payload_;
};

// Double to 32-bit integer: half away from zero, clamped to the 32-bit range, NaN gives 0.
int32_t RoundToInt32(double value);

}  // namespace REZEngine
