// A prepared SQLite statement: values go in only through bound parameters (numbered from 1),
// rows come out through typed column reads (numbered from 0).
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace SQLite {

enum class StepResult { Row, Done, Error };

class Statement {
 public:
  Statement() = default;
  ~Statement() { Finalize(); }
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool IsValid() const { return statement_ != nullptr; }
  void Finalize();

  bool Bind(int index, std::nullptr_t);
  bool Bind(int index, double value);
  bool Bind(int index, std::string_view text);  // copied
  bool Bind(int index, std::span<const uint8_t> bytes);  // copied; an empty span is a blob of 0 bytes
  template <std::integral T>
  bool Bind(int index, T value) {
    if constexpr (sizeof(T) <= sizeof(int32_t) && (std::is_signed_v<T> || sizeof(T) < sizeof(int32_t))) {
      return BindInt32(index, static_cast<int32_t>(value));
    } else {
      return BindInt64(index, static_cast<int64_t>(value));
    }
  }
  template <class E>
    requires std::is_enum_v<E>
  bool Bind(int index, E value) {
    return Bind(index, static_cast<std::underlying_type_t<E>>(value));
  }
  // Binds the values to parameters 1, 2, ... in order.
  template <class... Values>
  bool BindAll(const Values&... values) {
    return BindFrom(1, values...);
  }
  // Binds the values to parameters first, first + 1, ... in order.
  template <class... Values>
  bool BindFrom(int first, const Values&... values) {
    int index = first - 1;
    return (Bind(++index, values) && ...);
  }

  StepResult Step();
  // Steps to the end, skipping rows; true when the statement finished without error.
  bool Run();
  // Rewinds the statement for another run; bound values stay until bound again.
  void Reset();

  int ColumnCount() const;
  bool IsNull(int column) const;
  int32_t ColumnInt(int column) const;
  int64_t ColumnInt64(int column) const;
  double ColumnDouble(int column) const;
  std::string ColumnText(int column) const;  // "" for NULL
  std::vector<uint8_t> ColumnBlob(int column) const;  // empty for NULL
  int ColumnBytes(int column) const;

  // The text and result code of the last failure of this statement (compile, bind or step).
  std::string ErrorMessage() const;
  int ErrorCode() const { return errorCode_; }

 private:
  friend class Database;
  Statement(sqlite3_stmt* statement, std::string error, int errorCode);
  bool BindInt32(int index, int32_t value);
  bool BindInt64(int index, int64_t value);
  bool Check(int result);

  sqlite3_stmt* statement_ = nullptr;
  std::string error_;  // kept when the statement failed to compile
  int errorCode_ = 0;
};

}  // namespace SQLite
