// The names under which the title engine writes its enumerations and flag sets into archives
// and log lines, and the lookups between values and names.
#pragma once

#include <cstdint>
#include <string>

namespace REZEngine {

// Names of the bits of `flags` in `group` ("Usage", "Attributes"), in table order, joined by "|".
std::string FlagsToString(int64_t flags, const std::string& group);

// OR of every flag of `group` whose name occurs anywhere in `text`.
int64_t StringToFlags(const std::string& text, const std::string& group);

// The name of `value` in `group`; "" when the group does not name it.
std::string EnumToString(int32_t value, const std::string& group);

// The value of the first name of `group` that occurs in `text`; -1 when none does, so
// callers that index by the value must check its range.
int32_t StringToEnum(const std::string& text, const std::string& group);

// Position of the item whose name (after "=") is `valueName` in an "enumstring,Label=name,..."
// descriptor; 0 when none matches. The walk stops at the first empty item.
int32_t GetEnumStringIndex(const std::string& valueName, const std::string& descriptor);

// What a hit test found first (group "FeedbackResult").
enum FeedbackResult : int32_t { frNone = 0, frObject = 1, frMultiple = 2, frHandle = 3, frInput = 4 };

}  // namespace REZEngine
