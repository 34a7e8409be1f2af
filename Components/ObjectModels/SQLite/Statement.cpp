// Prepared statements over the SQLite C interface.
#include "Components/ObjectModels/SQLite/Statement.h"

#include <sqlite3.h>

#include <utility>

namespace SQLite {

// Owns one prepared statement and wraps its bind, step and column calls so that they tolerate a
// missing handle: they then report failure or give an empty value. Values are bound first, Step or
// Run executes, columns are read while Step has returned a row, and Reset rewinds for another run.
// Bind and step failures are recorded by Check, and a later success does not clear them.
Statement::Statement(sqlite3_stmt* statement, std::string error, int errorCode)
    : statement_(statement), error_(std::move(error)), errorCode_(errorCode) {}

// The source gives up its handle, so only one object ever finalizes the statement.
Statement::Statement(Statement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      error_(std::move(other.error_)),
      errorCode_(other.errorCode_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The statement held so far must go first; if its handle were merely overwritten, it would
    // stay open and keep the connection from closing.
    Finalize();
    statement_ = std::exchange(other.statement_, nullptr);
    error_ = std::move(other.error_);
    errorCode_ = other.errorCode_;
  }
  return *this;
}

void Statement::Finalize() {
  if (statement_) sqlite3_finalize(std::exchange(statement_, nullptr));
}

bool Statement::Check(int result) {
  if (result == SQLITE_OK) return true;
  // Keeps the primary code in the low byte: the extended code 517 (SQLITE_BUSY_SNAPSHOT) becomes
  // 5, SQLITE_BUSY.
  errorCode_ = result & 0xFF;
  sqlite3* db = statement_ ? sqlite3_db_handle(statement_) : nullptr;
  // Copied at once, because the next call on the connection can replace SQLite's message.
  error_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
  return false;
}

// Parameter indexes start at 1, while the column indexes of the readers below start at 0.
bool Statement::Bind(int index, std::nullptr_t) {
  if (!statement_) return false;
  return Check(sqlite3_bind_null(statement_, index));
}

bool Statement::Bind(int index, double value) {
  if (!statement_) return false;
  return Check(sqlite3_bind_double(statement_, index, value));
}

bool Statement::Bind(int index, std::string_view text) {
  if (!statement_) return false;
  // A null pointer would bind NULL, so an empty view without data is bound as empty text.
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer need not outlive the
  // call.
  return Check(sqlite3_bind_text64(statement_, index, text.data() ? text.data() : "", text.size(),
                                   SQLITE_TRANSIENT, SQLITE_UTF8));
}

bool Statement::Bind(int index, std::span<const uint8_t> bytes) {
  if (!statement_) return false;
  static const uint8_t kNoBytes = 0;  // a null pointer would bind NULL instead of an empty blob
  const void* data = bytes.empty() ? &kNoBytes : bytes.data();
  return Check(sqlite3_bind_blob64(statement_, index, data, bytes.size(), SQLITE_TRANSIENT));
}

bool Statement::BindInt32(int index, int32_t value) {
  if (!statement_) return false;
  return Check(sqlite3_bind_int(statement_, index, value));
}

bool Statement::BindInt64(int index, int64_t value) {
  if (!statement_) return false;
  return Check(sqlite3_bind_int64(statement_, index, value));
}

StepResult Statement::Step() {
  if (!statement_) return StepResult::Error;
  int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return StepResult::Row;
  if (result == SQLITE_DONE) return StepResult::Done;
  Check(result);
  return StepResult::Error;
}

bool Statement::Run() {
  StepResult result;
  // Rows are stepped over and dropped. The statement is not rewound here; that is left to Reset.
  while ((result = Step()) == StepResult::Row) {
  }
  return result == StepResult::Done;
}

void Statement::Reset() {
  // The result is ignored because it only repeats the failure of the last step, which Check has
  // already recorded.
  if (statement_) sqlite3_reset(statement_);
}

int Statement::ColumnCount() const { return statement_ ? sqlite3_column_count(statement_) : 0; }

bool Statement::IsNull(int column) const {
  // Ask before reading the column as another type, since SQLite leaves the type undefined after a
  // conversion.
  return !statement_ || sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

int32_t Statement::ColumnInt(int column) const {
  // NULL also reads as 0; only IsNull tells the two apart.
  return statement_ ? sqlite3_column_int(statement_, column) : 0;
}

int64_t Statement::ColumnInt64(int column) const {
  return statement_ ? sqlite3_column_int64(statement_, column) : 0;
}

double Statement::ColumnDouble(int column) const {
  return statement_ ? sqlite3_column_double(statement_, column) : 0.0;
}

std::string Statement::ColumnText(int column) const {
  if (!statement_) return std::string();
  const unsigned char* text = sqlite3_column_text(statement_, column);
  if (!text) return std::string();
  // The byte count is asked for after the text, so that it measures the converted UTF-8 form.
  // Using it also keeps embedded zero bytes.
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::vector<uint8_t> Statement::ColumnBlob(int column) const {
  if (!statement_) return {};
  const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
  // SQLite returns a null pointer for an empty blob as well, so NULL and empty both give an empty
  // vector.
  if (!bytes) return {};
  return std::vector<uint8_t>(bytes, bytes + sqlite3_column_bytes(statement_, column));
}

int Statement::ColumnBytes(int column) const {
  // A number is converted to text to be measured, so 1234 counts as 4 bytes.
  return statement_ ? sqlite3_column_bytes(statement_, column) : 0;
}

std::string Statement::ErrorMessage() const { return error_; }

}  // namespace SQLite
