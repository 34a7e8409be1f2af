// The project database's layout as constant tables: the statements that make a new file and the
// chain of steps that brings an older file up to the current version.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TimelineModel {

constexpr int32_t kProjectSchemaVersion = 26;

// The tables of a new file, in creation order; the project row goes in after the first.
std::span<const std::string_view> GetProjectTableStatements();
// The project row of a new file: version, creation date, modification date.
constexpr std::string_view kProjectRowStatement = "INSERT INTO Timeline VALUES (?, ?, NULL, 0, 0, 3, 1, '', ?, 1.0);";

// One row of the migration chain. A file of a stored version runs the row that covers its version
// and every row after it, then gets the current version.
struct ProjectMigration {
  int32_t firstVersion;
  int32_t lastVersion;  // some rows serve two stored versions (14 and 15, 17 and 18, 22 and 23)
  std::vector<std::string_view> statements;
};
std::span<const ProjectMigration> GetProjectMigrations();

// Now, as the project row's dates hold it: local time formatted with "%F %T %z".
std::string ProjectDateNow();

}  // namespace TimelineModel
