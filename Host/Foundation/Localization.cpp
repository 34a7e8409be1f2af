// String tables: the strings-file reader, the language choice and the bundle's cached tables.
#include "Host/Foundation/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/UTF8.h"
#include "Host/Foundation/UserDefaults.h"

namespace Foundation {
namespace {

// Finds the text for a key in the user's language. LocalizedString gets an ordered list of
// language codes from PreferredLanguages and passes it to StringTables, which picks the first
// language with a folder in the content folder. Table loads a strings file through Reader on first
// use and caches the outcome under a mutex, failures included. Text looks in the chosen language,
// then in English, and ends with the fallback or the key itself, so a lookup always yields
// something to show.
void LogProblem(const std::string& message) {
  std::string line = "Localization: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// A single-use parser: at_ only moves forward, and a failing step leaves its reason in error_ for
// Fail to report. It holds a view, so the text must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<StringTable> Parse(std::string* problem) {
    StringTable table;
    // Skips a UTF-8 byte order mark, which would otherwise be taken for a missing quote.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
    for (;;) {
      if (!SkipBlanks()) return Fail(problem);
      // The end of the text is accepted only here, between entries; anywhere else it is an error.
      if (at_ >= text_.size()) return table;
      std::string key, value;
      if (!Quoted(key)) return Fail(problem);
      if (!SkipBlanks()) return Fail(problem);
      if (Peek() == ';') {
        value = key;  // "key"; stands for "key" = "key";
      } else {
        if (Peek() != '=') return Fail(problem, "\"=\" expected");
        ++at_;
        if (!SkipBlanks() || !Quoted(value) || !SkipBlanks()) return Fail(problem);
      }
      if (Peek() != ';') return Fail(problem, "\";\" expected");
      ++at_;
      // When a key occurs twice, the later entry wins.
      table[std::move(key)] = std::move(value);
    }
  }

 private:
  // Gives a zero character at the end, so the checks for "=", ";" and a quote fail there without
  // bounds tests of their own.
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  std::optional<StringTable> Fail(std::string* problem, const char* what = nullptr) {
    if (problem) {
      size_t line = 1 + std::count(text_.begin(), text_.begin() + std::min(at_, text_.size()), '\n');
      *problem = Format("line %zu: %s", line, what ? what : error_.c_str());
    }
    return std::nullopt;
  }

  // Skips white space and comments; false on a comment that never ends.
  bool SkipBlanks() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++at_;
      } else if (text_.substr(at_, 2) == "//") {
        size_t end = text_.find('\n', at_);
        // A line comment may end the text without a newline.
        at_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else if (text_.substr(at_, 2) == "/*") {
        size_t end = text_.find("*/", at_ + 2);
        if (end == std::string_view::npos) {
          error_ = "a comment never ends";
          return false;
        }
        at_ = end + 2;
      } else {
        break;
      }
    }
    return true;
  }

  // Reads one quoted text and appends it to `out`, resolving escapes. Raw line breaks inside the
  // quotes are kept as they are.
  bool Quoted(std::string& out) {
    if (Peek() != '"') {
      error_ = "a quoted text expected";
      return false;
    }
    ++at_;
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last character has nothing to escape, so it ends in the same error as a
      // missing closing quote.
      if (at_ >= text_.size()) break;
      char e = text_[at_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '0': out += '\0'; break;
        case 'U':
        case 'u': {
          char32_t code = 0;
          int digits = 0;
          while (digits < 4 && at_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[at_]))) {
            const char h = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[at_++])));
            code = code * 16 + static_cast<char32_t>(h <= '9' ? h - '0' : h - 'a' + 10);
            ++digits;
          }
          if (digits != 4 || !IsScalarValue(code)) {
            error_ = "a bad \\U escape";
            return false;
          }
          AppendUTF8(out, code);
          break;
        }
        default: out += e; break;  // \" \\ and anything else stand for themselves
      }
    }
    error_ = "a quoted text never ends";
    return false;
  }

  std::string_view text_;
  size_t at_ = 0;
  std::string error_ = "malformed";
};

// Accepts both the colon list of LANGUAGE and a comma list from the setting. Spaces are dropped
// and empty names skipped, so "fr, de" gives "fr" and "de".
std::vector<std::string> SplitNames(std::string_view text) {
  std::vector<std::string> names;
  std::string current;
  for (char c : text) {
    if (c == ':' || c == ',') {
      if (!current.empty()) names.push_back(current);
      current.clear();
    } else if (c != ' ') {
      current += c;
    }
  }
  if (!current.empty()) names.push_back(current);
  return names;
}

// The order of the list is the order of preference, so a repeated name keeps its first place.
void AddUnique(std::vector<std::string>& list, std::string name) {
  if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(std::move(name));
}

}  // namespace

std::optional<StringTable> ParseStringTable(std::string_view text, std::string* problem) {
  return Reader(text).Parse(problem);
}

// Reduces a locale name to the code used for folder names: "pt_BR.UTF-8" gives "pt", and "zh_TW"
// gives "zh-Hant".
std::string LanguageOfLocaleName(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty()) return "";
  if (name == "C" || name == "POSIX") return "en";
  std::string language(name.substr(0, name.find_first_of("_-")));
  std::string region = name.size() > language.size() ? std::string(name.substr(language.size() + 1)) : "";
  std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return std::tolower(c); });
  // Chinese is split by script instead of being cut to its language; a plain "zh" counts as
  // simplified.
  if (language == "zh") {
    if (region == "TW" || region == "HK" || region == "MO" || region == "Hant") return "zh-Hant";
    return "zh-Hans";
  }
  return language;
}

// Sources are tried in order: the app's own setting, then LANGUAGE, then the locale variables. The
// result is never empty.
std::vector<std::string> PreferredLanguages() {
  std::vector<std::string> languages;
  if (auto setting = UserDefaults::Standard().Get("PreferredLanguages")) {
    std::vector<std::string> names;
    if (auto* list = std::get_if<UserDefaults::StringList>(&*setting)) names = *list;
    if (auto* text = std::get_if<std::string>(&*setting)) names = SplitNames(*text);
    // Only names with "_" are treated as locale names, so a code such as "zh-Hant" or "pt-BR" in
    // the setting stays whole.
    for (const auto& name : names) AddUnique(languages, name.find('_') != std::string::npos ? LanguageOfLocaleName(name) : name);
    // A setting that yields no names falls through to the environment.
    if (!languages.empty()) return languages;
  }
  const char* language = std::getenv("LANGUAGE");
  if (language && *language) {
    for (const auto& name : SplitNames(language)) AddUnique(languages, LanguageOfLocaleName(name));
  }
  if (languages.empty()) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value && *value) {
        AddUnique(languages, LanguageOfLocaleName(value));
        // Only the first variable that is set counts; later ones do not add further languages.
        break;
      }
    }
  }
  if (languages.empty()) languages.push_back("en");
  return languages;
}

StringTables::StringTables(std::string contentFolder) : folder_(std::move(contentFolder)) {}

std::vector<std::string> StringTables::Languages() const {
  std::vector<std::string> languages;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const std::string name = entry.path().filename().string();
    // The suffix is six characters long, so a folder named just ".lproj" is left out.
    if (name.size() > 6 && name.ends_with(".lproj") && entry.is_directory(error)) {
      languages.push_back(name.substr(0, name.size() - 6));
    }
  }
  // Directory order is unspecified; sorting makes the result stable.
  std::sort(languages.begin(), languages.end());
  return languages;
}

std::string StringTables::ChosenLanguage(const std::vector<std::string>& languages) const {
  std::error_code error;
  for (const auto& language : languages) {
    // Each language is tried whole and then without its suffix before the next preference: "pt-BR"
    // falls back to "pt" ahead of a second choice.
    for (const auto& candidate : {language, language.substr(0, language.find('-'))}) {
      if (!candidate.empty() && std::filesystem::is_directory(folder_ + "/" + candidate + ".lproj", error)) {
        return candidate;
      }
    }
  }
  return "en";
}

// Returns null when the table is missing or malformed. The lock is held during loading, so two
// threads cannot read the same file twice. Each table sits behind its own pointer, so adding
// others to the cache does not move it.
const StringTable* StringTables::Table(const std::string& language, std::string_view table) const {
  const std::string name = language + "/" + std::string(table);
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = tables_.find(name);
  // A stored null is a hit too: a failed table is neither read nor logged again.
  if (found != tables_.end()) return found->second.get();
  std::unique_ptr<StringTable> entries;
  const std::string path = folder_ + "/" + language + ".lproj/" + std::string(table) + ".strings";
  std::ifstream in(path, std::ios::binary);
  // A file that does not open is skipped silently, since a language need not have every table;
  // only a malformed one is logged.
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    std::string problem;
    if (auto parsed = ParseStringTable(text.str(), &problem)) {
      entries = std::make_unique<StringTable>(std::move(*parsed));
    } else {
      LogProblem(Format("the string table %@ is malformed (%@); its keys show unchanged", path, problem));
    }
  }
  return (tables_[name] = std::move(entries)).get();
}

std::string StringTables::Text(std::string_view key, std::string_view table, const std::vector<std::string>& languages,
                               std::string_view fallback) const {
  const std::string language = ChosenLanguage(languages);
  for (const std::string& candidate : {language, std::string("en")}) {
    if (const StringTable* entries = Table(candidate, table)) {
      auto found = entries->find(std::string(key));
      if (found != entries->end()) return found->second;
    }
    // When the chosen language is already English, a second pass would only repeat the same
    // lookup.
    if (candidate == "en") break;
  }
  return std::string(fallback.empty() ? key : fallback);
}

// The tables are created once, on the first call, but the preferred languages are worked out anew
// each time, so a changed setting applies from the next lookup.
std::string LocalizedString(std::string_view key, std::string_view table, std::string_view fallback) {
  static StringTables* bundle = new StringTables(BundleContentFolder());  // kept for the process
  return bundle->Text(key, table, PreferredLanguages(), fallback);
}

}  // namespace Foundation
