// One SQLite connection: open, run fixed statements, prepare statements whose values are bound,
// and read the connection's last error. The models guard each connection with their own lock, so
// connections are opened without SQLite's own mutex.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Components/ObjectModels/SQLite/Statement.h"

struct sqlite3;

namespace SQLite {

enum class OpenMode {
  ReadWriteCreate,  // the file is created when missing
  ReadWrite,
  ReadOnly,
};

class Database {
 public:
  Database() = default;
  ~Database() { Close(); }
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Closes any open connection first. False when the file cannot be opened (see ErrorMessage).
  bool Open(const std::string& path, OpenMode mode);
  // Statements still prepared on the connection should be finalized first. The handle is let go
  // either way; false when statements were still open (the connection is then freed when the
  // last of them is finalized).
  bool Close();
  bool IsOpen() const { return db_ != nullptr; }

  // Runs one or more statements that take no values. False on the first failure.
  bool Execute(std::string_view sql);
  // Runs one statement with `values` bound to its parameters in order, stepping it to its end.
  template <class... Values>
  bool Execute(std::string_view sql, const Values&... values) {
    Statement statement = Prepare(sql);
    return statement.BindAll(values...) && statement.Run();
  }

  // An invalid statement (IsValid false) when the text does not compile or the connection is closed.
  Statement Prepare(std::string_view sql);

  int64_t LastInsertRowID() const;
  int32_t Changes() const;  // rows changed by the last INSERT, UPDATE or DELETE
  bool InTransaction() const;

  // The text and primary result code of the last failure on this connection (or of the last Open).
  std::string ErrorMessage() const;
  int ErrorCode() const;
  // True when the last failure says the file is not a database or is damaged.
  bool IsCorruptionError() const;

  // Gives back cache memory: up to `bytes` process-wide and all this connection can spare.
  void ReleaseMemory(int bytes);

  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::string openError_;
  int openErrorCode_ = 0;
};

}  // namespace SQLite
