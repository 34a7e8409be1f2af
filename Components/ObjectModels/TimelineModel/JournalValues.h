// The texts of undo journal values: integers in decimal, reals in their shortest form that reads
// back exactly. Neither depends on the locale, and a key that is missing reads as "" (0).
#pragma once

#include <charconv>
#include <cstdint>
#include <map>
#include <string>

#include "Host/Foundation/TextNumbers.h"

namespace TimelineModel {

inline std::string JournalIntegerText(int64_t value) { return std::to_string(value); }

inline std::string JournalRealText(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

inline std::string JournalString(const std::map<std::string, std::string>& values, const std::string& key) {
  const auto at = values.find(key);
  return at == values.end() ? std::string() : at->second;
}

inline int64_t JournalInteger(const std::map<std::string, std::string>& values, const std::string& key) {
  return Foundation::IntegerFromText(JournalString(values, key));
}

inline double JournalReal(const std::map<std::string, std::string>& values, const std::string& key) {
  return Foundation::DoubleFromText(JournalString(values, key));
}

}  // namespace TimelineModel
