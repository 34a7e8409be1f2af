// Text dumps of an SQLite file for tests: every schema object and row, and one answer of a query,
// read outside the code under test.
#pragma once

#include <sqlite3.h>

#include <charconv>
#include <string>
#include <vector>

namespace TestSupport {

inline std::string ExactText(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

// Every schema object and every row of the file, with each value's storage class. The dates change
// with every project row write, and the duration's timescale is written with it but never read, so
// they are left out unless asked for.
inline std::string DumpDatabase(const std::string& path, bool withStamps = false) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open";
  }
  std::string dump;
  std::vector<std::string> tables;
  sqlite3_stmt* schema = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master ORDER BY type, name;", -1, &schema, nullptr);
  while (sqlite3_step(schema) == SQLITE_ROW) {
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(schema, 0));
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(schema, 1));
    const unsigned char* sql = sqlite3_column_text(schema, 2);
    dump += type + " " + name + ": " + (sql ? reinterpret_cast<const char*>(sql) : "") + "\n";
    if (type == "table") tables.push_back(name);
  }
  sqlite3_finalize(schema);
  for (const std::string& table : tables) {
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY rowid;").c_str(), -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
      dump += table + ":";
      for (int c = 0; c < sqlite3_column_count(rows); ++c) {
        const std::string column = sqlite3_column_name(rows, c);
        if (!withStamps && (column == "projectDate" || column == "modDate" || column == "durationScale")) continue;
        dump += " " + column + "=";
        switch (sqlite3_column_type(rows, c)) {
          case SQLITE_INTEGER: dump += std::to_string(sqlite3_column_int64(rows, c)); break;
          case SQLITE_FLOAT: dump += "real:" + ExactText(sqlite3_column_double(rows, c)); break;
          case SQLITE_TEXT: dump += "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, c))) + "'"; break;
          case SQLITE_BLOB: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(rows, c));
            dump += "blob:" + std::string(reinterpret_cast<const char*>(bytes), sqlite3_column_bytes(rows, c));
            break;
          }
          default: dump += "NULL"; break;
        }
      }
      dump += "\n";
    }
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  return dump;
}

// One text answer of a query on a file ("" when there is none).
inline std::string QueryText(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string answer;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW &&
        sqlite3_column_text(statement, 0)) {
      answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return answer;
}

}  // namespace TestSupport
