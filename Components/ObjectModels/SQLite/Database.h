// One SQLite connection: open, run fixed statements, prepare statements whose values are bound
// (once per connection for the statements it runs again and again), and read the connection's last
// error. The models guard each connection with their own lock, so connections are opened without
// SQLite's own mutex.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Components/ObjectModels/SQLite/Statement.h"

struct sqlite3;

namespace SQLite {

// A statement kept by its connection's cache, and whether someone has it borrowed.
struct CachedStatementSlot {
  Statement statement;
  bool inUse = false;
};

// A statement borrowed from the connection's cache for one use, or one of its own when the cache
// cannot lend it (the text is in use already, does not compile, or the cache is full). It is
// rewound when it goes, so that it holds no lock on the file; bound values stay until bound again.
class CachedStatement {
 public:
  explicit CachedStatement(CachedStatementSlot* slot) : slot_(slot) {}
  explicit CachedStatement(Statement own) : own_(std::move(own)) {}
  ~CachedStatement() { Give(); }
  CachedStatement(CachedStatement&& other) noexcept;
  CachedStatement& operator=(CachedStatement&&) = delete;
  CachedStatement(const CachedStatement&) = delete;
  CachedStatement& operator=(const CachedStatement&) = delete;

  Statement& operator*() { return slot_ ? slot_->statement : own_; }
  Statement* operator->() { return &**this; }

 private:
  void Give();

  CachedStatementSlot* slot_ = nullptr;
  Statement own_;
};

enum class OpenMode {
  ReadWriteCreate,  // the file is created when missing
  ReadWrite,
  ReadOnly,
};

// Whether a path that is itself a symbolic link opens: followed, or refused (nothing is then read
// or written through the link).
enum class Links { Followed, Refused };

class Database {
 public:
  Database() = default;
  ~Database() { Close(); }
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Closes any open connection first. False when the file cannot be opened (see ErrorMessage).
  // A statement waits up to kBusyTimeoutMilliseconds for a lock held elsewhere before it fails.
  bool Open(const std::string& path, OpenMode mode, Links links = Links::Followed);
  static constexpr int kBusyTimeoutMilliseconds = 5000;
  // How long statements wait for such a lock from now on; 0 fails them at once.
  void SetBusyTimeout(int milliseconds);
  // Statements still prepared on the connection should be finalized first (the cached ones are
  // finalized here). The handle is let go either way; false when statements were still open (the
  // connection is then freed when the last of them is finalized).
  bool Close();
  bool IsOpen() const { return db_ != nullptr; }

  // Runs one or more statements that take no values. False on the first failure.
  bool Execute(std::string_view sql);
  // Runs one statement with `values` bound to its parameters in order, stepping it to its end. The
  // statement is the connection's cached one for the text.
  template <class... Values>
  bool Execute(std::string_view sql, const Values&... values) {
    CachedStatement statement = Cached(sql);
    return statement->BindAll(values...) && statement->Run();
  }

  // An invalid statement (IsValid false) when the text does not compile or the connection is closed.
  Statement Prepare(std::string_view sql);
  // The connection's statement for the text, prepared at its first use and kept until Close. Only for
  // texts of a fixed set: every different text is kept (up to kMaxCachedStatements).
  CachedStatement Cached(std::string_view sql);
  static constexpr size_t kMaxCachedStatements = 64;
  size_t CachedStatementCount() const { return cache_.size(); }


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
  // Boxed, so that borrowed slots keep their place while the map grows.
  std::map<std::string, std::unique_ptr<CachedStatementSlot>, std::less<>> cache_;
  std::string openError_;
  int openErrorCode_ = 0;
};

}  // namespace SQLite
