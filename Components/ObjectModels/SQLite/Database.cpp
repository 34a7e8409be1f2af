// SQLite connections.
#include "Components/ObjectModels/SQLite/Database.h"

#include <sqlite3.h>

#include <utility>

namespace SQLite {

CachedStatement::CachedStatement(CachedStatement&& other) noexcept
    : slot_(std::exchange(other.slot_, nullptr)), own_(std::move(other.own_)) {}

void CachedStatement::Give() {
  if (!slot_) return;
  slot_->statement.Reset();
  slot_->inUse = false;
  slot_ = nullptr;
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      cache_(std::move(other.cache_)),
      openError_(std::move(other.openError_)),
      openErrorCode_(other.openErrorCode_) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = std::exchange(other.db_, nullptr);
    cache_ = std::move(other.cache_);
    openError_ = std::move(other.openError_);
    openErrorCode_ = other.openErrorCode_;
  }
  return *this;
}

bool Database::Open(const std::string& path, OpenMode mode, Links links) {
  Close();
  int flags = SQLITE_OPEN_NOMUTEX;
  if (links == Links::Refused) flags |= SQLITE_OPEN_NOFOLLOW;
  switch (mode) {
    case OpenMode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case OpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
  }
  sqlite3* db = nullptr;
  int result = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (result != SQLITE_OK) {
    openErrorCode_ = result & 0xFF;
    openError_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
    sqlite3_close(db);  // a failed open may still have allocated a handle
    return false;
  }
  // A lock another connection or program holds is waited for a while before a statement fails.
  sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
  openError_.clear();
  openErrorCode_ = 0;
  db_ = db;
  return true;
}

void Database::SetBusyTimeout(int milliseconds) {
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

bool Database::Close() {
  cache_.clear();
  if (!db_) return true;
  sqlite3* db = std::exchange(db_, nullptr);
  if (sqlite3_close(db) == SQLITE_OK) return true;
  // Statements still open: SQLite frees the connection when the last of them is finalized,
  // instead of it being lost with the handle.
  sqlite3_close_v2(db);
  return false;
}

bool Database::Execute(std::string_view sql) {
  if (!db_) return false;
  return sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement Database::Prepare(std::string_view sql) {
  if (!db_) return Statement(nullptr, "the database is not open", SQLITE_MISUSE);
  sqlite3_stmt* statement = nullptr;
  int result = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (result != SQLITE_OK) {
    sqlite3_finalize(statement);
    return Statement(nullptr, sqlite3_errmsg(db_), result & 0xFF);
  }
  return Statement(statement, std::string(), 0);
}

CachedStatement Database::Cached(std::string_view sql) {
  const auto found = cache_.find(sql);
  if (found != cache_.end()) {
    CachedStatementSlot& slot = *found->second;
    // A nested use of the same text (a statement still stepping) gets one of its own.
    if (slot.inUse) return CachedStatement(Prepare(sql));
    slot.inUse = true;
    return CachedStatement(&slot);
  }
  Statement statement = Prepare(sql);
  // A text that does not compile now may compile after the schema changes: it is not kept.
  if (!statement.IsValid() || cache_.size() >= kMaxCachedStatements) return CachedStatement(std::move(statement));
  auto slot = std::make_unique<CachedStatementSlot>();
  slot->statement = std::move(statement);
  slot->inUse = true;
  CachedStatementSlot* lent = slot.get();
  cache_.emplace(std::string(sql), std::move(slot));
  return CachedStatement(lent);
}

int64_t Database::LastInsertRowID() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int32_t Database::Changes() const { return db_ ? sqlite3_changes(db_) : 0; }

bool Database::InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

std::string Database::ErrorMessage() const {
  if (!db_) return openError_.empty() ? std::string("the database is not open") : openError_;
  return sqlite3_errmsg(db_);
}

int Database::ErrorCode() const { return db_ ? sqlite3_errcode(db_) & 0xFF : openErrorCode_; }

bool Database::IsCorruptionError() const {
  int code = ErrorCode();
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

void Database::ReleaseMemory(int bytes) {
  sqlite3_release_memory(bytes);
  if (db_) sqlite3_db_release_memory(db_);
}

}  // namespace SQLite
