// Localised strings of the bundle and the user's preferred languages. String tables are files
// "<Content>/<language>.lproj/<table>.strings" of "key" = "value"; lines (C-style comments,
// backslash escapes \" \\ \n \t \r \UXXXX). A key missing from the chosen language falls back to
// the English table, then to the key itself.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

using StringTable = std::map<std::string, std::string>;

// The entries of a strings file; nothing when it is malformed (`problem` then says where).
std::optional<StringTable> ParseStringTable(std::string_view text, std::string* problem = nullptr);

// The language of a locale name as the app names languages: "de_DE.UTF-8" -> "de",
// "zh_CN" -> "zh-Hans", "zh_TW" -> "zh-Hant", "C" and "POSIX" -> "en"; "" for an empty name.
std::string LanguageOfLocaleName(std::string_view localeName);

// The user's languages, most preferred first: the setting "PreferredLanguages" (a list, or a text
// of names separated by ":" or ","), else LANGUAGE, else the first set of LC_ALL, LC_MESSAGES and
// LANG; never empty ("en" when nothing says otherwise).
std::vector<std::string> PreferredLanguages();

// The string tables of one content folder, read on first use and kept.
class StringTables {
 public:
  explicit StringTables(std::string contentFolder);
  StringTables(const StringTables&) = delete;
  StringTables& operator=(const StringTables&) = delete;

  // The languages the folder has tables for (its "*.lproj" sub-folders), sorted.
  std::vector<std::string> Languages() const;
  // The first of `languages` (or its base language, "de" for "de-AT") that the folder has,
  // else "en".
  std::string ChosenLanguage(const std::vector<std::string>& languages) const;
  // The text of `key` in `table` for the chosen language, else in English, else `fallback`
  // when it is not empty, else the key.
  std::string Text(std::string_view key, std::string_view table, const std::vector<std::string>& languages,
                   std::string_view fallback = {}) const;

 private:
  const StringTable* Table(const std::string& language, std::string_view table) const;

  const std::string folder_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, std::unique_ptr<StringTable>> tables_;  // "<language>/<table>"
};

// The text of `key` in the bundle's table `table` for the preferred languages.
std::string LocalizedString(std::string_view key, std::string_view table = "Localizable", std::string_view fallback = {});

}  // namespace Foundation
