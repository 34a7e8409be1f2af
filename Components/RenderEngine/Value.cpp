// The render engine's tagged value.
#include "Components/RenderEngine/Value.h"

#include <cstring>

namespace Orsa {

Value::Value(float x) : type(vtFloat) { payload.floats[0] = x; }

Value::Value(float x, float y) : type(vtFloat2) {
  payload.floats[0] = x;
  payload.floats[1] = y;
}

Value::Value(float x, float y, float z) : type(vtFloat3) {
  payload.floats[0] = x;
  payload.floats[1] = y;
  payload.floats[2] = z;
}

Value::Value(float x, float y, float z, float w) : type(vtFloat4) {
  payload.floats[0] = x;
  payload.floats[1] = y;
  payload.floats[2] = z;
  payload.floats[3] = w;
}

Value::Value(const Matrix& matrix) : type(vtMatrix) { std::memcpy(payload.floats, matrix.m, sizeof(matrix.m)); }

Value::Value(double d) : type(vtDouble) { payload.d = d; }

Value::Value(int16_t s) : type(vtShort) { payload.s = s; }

Value::Value(int32_t i) : type(vtInt32) { payload.i = i; }

Value::Value(int64_t l) : type(vtInt64) { payload.l = l; }

Value::Value(const uint8_t* bytes, uint32_t count) : type(vtData), length(count) {
  payload.data = nullptr;
  if (count > 0) {
    payload.data = new uint8_t[count];
    std::memcpy(payload.data, bytes, count);
  }
}

Value::Value(const char* text) : type(vtString) {
  if (!text) text = "";
  length = static_cast<uint32_t>(std::strlen(text) + 1);
  payload.text = new char[length];
  std::memcpy(payload.text, text, length);
}

Value::Value(const Value& other) { CopyFrom(other); }

Value& Value::operator=(const Value& other) {
  if (this == &other) return *this;
  FreeBuffer();
  CopyFrom(other);
  return *this;
}

Value::~Value() { FreeBuffer(); }

void Value::CopyFrom(const Value& other) {
  type = other.type;
  length = other.length;
  if (type == vtString) {
    payload.text = new char[length];
    std::memcpy(payload.text, other.payload.text, length);
  } else if (type == vtData) {
    payload.data = nullptr;
    if (length > 0) {
      payload.data = new uint8_t[length];
      std::memcpy(payload.data, other.payload.data, length);
    }
  } else {
    payload = other.payload;
  }
}

void Value::FreeBuffer() {
  if (type == vtString) delete[] payload.text;
  if (type == vtData) delete[] payload.data;
  payload.data = nullptr;
}

namespace {

int ComponentCount(ValueType type) {
  switch (type) {
    case vtFloat: return 1;
    case vtFloat2: return 2;
    case vtFloat3: return 3;
    case vtFloat4: return 4;
    case vtMatrix: return 16;
    default: return 0;
  }
}

}  // namespace

bool Value::operator==(const Value& other) const {
  if (type != other.type) return false;
  switch (type) {
    case vtFloat:
    case vtFloat2:
    case vtFloat3:
    case vtFloat4:
    case vtMatrix:
      for (int i = 0; i < ComponentCount(type); ++i) {
        if (!(payload.floats[i] == other.payload.floats[i])) return false;
      }
      return true;
    case vtDouble: return payload.d == other.payload.d;
    case vtShort: return payload.s == other.payload.s;
    case vtInt32: return payload.i == other.payload.i;
    case vtInt64: return payload.l == other.payload.l;
    case vtData:
      return length == other.length && (length == 0 || std::memcmp(payload.data, other.payload.data, length) == 0);
    case vtString:
      return length == other.length && std::strncmp(payload.text, other.payload.text, length) == 0;
    default: return true;
  }
}

Value::operator double() const {
  switch (type) {
    case vtFloat:
    case vtFloat2:
    case vtFloat3:
    case vtFloat4:
    case vtMatrix: return payload.floats[0];
    case vtDouble: return payload.d;
    case vtShort: return payload.s;
    case vtInt32: return payload.i;
    case vtInt64: return static_cast<double>(payload.l);
    default: return 0.0;
  }
}

Value::operator int() const {
  switch (type) {
    case vtFloat:
    case vtFloat2:
    case vtFloat3:
    case vtFloat4:
    case vtMatrix: return static_cast<int>(payload.floats[0]);
    case vtDouble: return static_cast<int>(payload.d);
    case vtShort: return payload.s;
    case vtInt32: return payload.i;
    case vtInt64: return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(payload.l)));
    default: return 0;
  }
}

Value::operator long long() const {
  switch (type) {
    case vtFloat:
    case vtFloat2:
    case vtFloat3:
    case vtFloat4:
    case vtMatrix: return static_cast<long long>(payload.floats[0]);
    case vtDouble: return static_cast<long long>(payload.d);
    case vtShort: return payload.s;
    case vtInt32: return payload.i;
    case vtInt64: return payload.l;
    default: return 0;
  }
}

}  // namespace Orsa
