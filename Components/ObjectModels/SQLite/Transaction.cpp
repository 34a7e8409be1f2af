// Scoped transactions and savepoints.
#include "Components/ObjectModels/SQLite/Transaction.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "Components/ObjectModels/SQLite/Database.h"

namespace SQLite {

// Opens a transaction or savepoint with SQL on the given database and ends it by commit, release
// or rollback. A non-null database_ marks it as open: a failed open leaves it null beside an error
// text, and finishing clears it, so a second Commit returns false and a second Rollback does
// nothing. An empty savepoint_ selects the plain transaction statements.
Transaction Transaction::Begin(Database& database) {
  // The write lock at the start: a lock held elsewhere is waited for (the busy timeout) here
  // rather than failing at the first write.
  if (!database.Execute("BEGIN IMMEDIATE")) return Transaction(nullptr, std::string(), database.ErrorMessage());
  return Transaction(&database, std::string(), std::string());
}

Transaction Transaction::Savepoint(Database& database, const std::string& name) {
  bool validName = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_';
  });
  if (!validName) return Transaction(nullptr, std::string(), "bad savepoint name");
  if (!database.Execute("SAVEPOINT " + name)) return Transaction(nullptr, std::string(), database.ErrorMessage());
  return Transaction(&database, name, std::string());
}

Transaction::Transaction(Transaction&& other) noexcept
    : database_(std::exchange(other.database_, nullptr)),
      savepoint_(std::move(other.savepoint_)),
      error_(std::move(other.error_)) {}

bool Transaction::Commit() {
  if (!database_) return false;
  bool committed = database_->Execute(savepoint_.empty() ? std::string("COMMIT") : "RELEASE " + savepoint_);
  if (!committed) {
    // Read the text first: Rollback clears database_, so the pointer could not be used afterwards.
    error_ = database_->ErrorMessage();
    Rollback();
    return false;
  }
  database_ = nullptr;
  return true;
}

void Transaction::Rollback() {
  Database* database = std::exchange(database_, nullptr);
  if (!database) return;
  if (savepoint_.empty()) {
    database->Execute("ROLLBACK");
  } else {
    // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack; RELEASE then
    // removes it.
    database->Execute("ROLLBACK TO " + savepoint_);
    database->Execute("RELEASE " + savepoint_);
  }
}

}  // namespace SQLite
