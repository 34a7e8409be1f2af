// A scoped transaction or savepoint: rolled back when it ends without Commit, so a failed change
// leaves nothing half-written. Savepoints nest inside an open transaction (or start one).
#pragma once

#include <string>

namespace SQLite {

class Database;

class Transaction {
 public:
  // A write transaction: "BEGIN IMMEDIATE" ... "COMMIT", or "ROLLBACK" when not committed.
  static Transaction Begin(Database& database);
  // "SAVEPOINT name" ... "RELEASE name", or "ROLLBACK TO name" and "RELEASE name". The name is
  // the caller's constant: letters, digits and "_".
  static Transaction Savepoint(Database& database, const std::string& name);

  ~Transaction() { Rollback(); }
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // False when the transaction or savepoint could not be opened (the database has the error).
  bool IsActive() const { return database_ != nullptr; }
  // Commits or releases. A failed commit is rolled back, so nothing stays pending; false then.
  bool Commit();
  void Rollback();
  // Why opening or committing failed; "" while nothing failed.
  const std::string& ErrorMessage() const { return error_; }

 private:
  Transaction(Database* database, std::string savepoint, std::string error)
      : database_(database), savepoint_(std::move(savepoint)), error_(std::move(error)) {}

  Database* database_ = nullptr;  // null once finished
  std::string savepoint_;         // empty for a plain transaction
  std::string error_;
};

}  // namespace SQLite
