// The render engine's tagged value: node and scene parameters, sample overrides and shader uniforms.
// Scalars, short float vectors and a matrix live inline; text and byte data in a buffer it owns.
#pragma once

#include <cstdint>

#include "Components/RenderEngine/Matrix.h"

namespace Orsa {

enum ValueType : int32_t {
  vtFloat = 0,
  vtFloat2 = 1,
  vtFloat3 = 2,
  vtFloat4 = 3,
  vtMatrix = 4,
  vtDouble = 5,
  vtShort = 6,
  vtInt32 = 7,
  vtInt64 = 8,
  vtData = 9,
  vtString = 10,
  vtNone = 11,
};

class Value {
 public:
  Value() = default;
  Value(float x);
  Value(float x, float y);
  Value(float x, float y, float z);
  Value(float x, float y, float z, float w);
  Value(const Matrix& matrix);
  Value(double d);
  Value(int16_t s);
  Value(int32_t i);
  Value(int64_t l);
  Value(const uint8_t* bytes, uint32_t count);
  Value(const char* text);

  Value(const Value& other);
  Value& operator=(const Value& other);
  ~Value();

  // Different types never compare equal; vectors and matrices compare every component.
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

  operator double() const;
  operator int() const;
  operator long long() const;

  // The payload as the type reads it.
  const float* Floats() const { return payload.floats; }
  const uint8_t* Data() const { return type == vtData ? payload.data : nullptr; }
  const char* Text() const { return type == vtString ? payload.text : nullptr; }

  ValueType type = vtNone;
  union Payload {
    float floats[16];
    double d;
    int16_t s;
    int32_t i;
    int64_t l;
    uint8_t* data;
    char* text;
  } payload{};
  // Bytes of the owned buffer (a text counts its terminator); 0 for the inline types.
  uint32_t length = 0;

 private:
  void CopyFrom(const Value& other);
  void FreeBuffer();
};

}  // namespace Orsa
