// String tables: the strings-file reader, the preferred languages from the environment and the
// setting, the fall-back from a missing language or key, and the bundle's own English table.
#include "Host/Foundation/Localization.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "Host/Foundation/Folders.h"
#include "Host/Foundation/UserDefaults.h"
#include "tests/Support/TestHome.h"

using Foundation::LocalizedString;
using Foundation::ParseStringTable;
using Foundation::PreferredLanguages;
using Foundation::StringTables;

namespace {

// Sets environment variables for the test's life and puts the old values back.
class ScopedEnvironment {
 public:
  // A value of nullopt unsets the variable. The old state is noted before each change, with
  // nullopt for a variable that was not set, so the destructor can remove it instead of leaving it
  // empty.
  explicit ScopedEnvironment(std::map<std::string, std::optional<std::string>> values) {
    for (const auto& [name, value] : values) {
      const char* old = getenv(name.c_str());
      // The old text is copied, since the next line may invalidate the pointer from getenv.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// Creates the parent folders first, because opening a stream for writing does not make them. The
// unnamed stream is closed when its statement ends, so the file is complete on return.
void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(StringTable, ReadsEntriesCommentsAndEscapes) {
  // The text begins with a UTF-8 byte order mark, which must not become part of the first key. It
  // also has a comment over two lines, two entries on one line with and without spaces, and \U
  // escapes with hex digits in either case.
  const std::string text =
      "\xEF\xBB\xBF/* A comment\n over lines */\n"
      "\"OK\" = \"OK\";\n"
      "// a line comment\n"
      "\"FPS\"=\"%d fps\";\"QUOTE\" = \"say \\\"hi\\\"\\n\\tnow \\\\\";\n"
      "\"UNI\" = \"\\U00e9t\\u00E9\";\n"
      "\"Your Text Here\" = \"Your Text Here\";\n"
      "\"SAME\";\n";
  std::string problem;
  auto table = ParseStringTable(text, &problem);
  ASSERT_TRUE(table) << problem;
  // \U00e9 comes out as the two UTF-8 bytes C3 A9. A key without a value stands for itself, so
  // "SAME" maps to "SAME".
  const std::map<std::string, std::string> want = {
      {"OK", "OK"}, {"FPS", "%d fps"}, {"QUOTE", "say \"hi\"\n\tnow \\"}, {"UNI", "\xC3\xA9t\xC3\xA9"},
      {"Your Text Here", "Your Text Here"}, {"SAME", "SAME"}};
  EXPECT_EQ(*table, want);

  // Each text breaks one rule: no closing semicolon, no equals sign, a value without quotes, an
  // open string, an open comment, an escape with two digits where four are needed, and D800, half
  // of a surrogate pair and so no character. A failure must also say why.
  for (const char* bad : {"\"A\" = \"B\"", "\"A\" \"B\";", "\"A\" = B;", "\"A\" = \"B;", "/* open", "\"A\" = \"\\U12\";",
                          "\"A\" = \"\\UD800\";"}) {
    std::string why;
    EXPECT_FALSE(ParseStringTable(bad, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
  // Empty text is a valid table with no entries, which is not the same as a failed read.
  EXPECT_TRUE(ParseStringTable("")->empty());
}

TEST(PreferredLanguages, FromTheEnvironmentThenTheSetting) {
  struct Case {
    std::map<std::string, std::optional<std::string>> environment;
    std::vector<std::string> languages;
  };
  const std::optional<std::string> unset;
  // LANGUAGE is asked first, then LC_ALL, LC_MESSAGES and LANG, and an empty LANGUAGE counts as
  // unset. The region is dropped and repeats are merged, so "de_AT:de:en_GB" gives de and en.
  // Chinese keeps its script instead: TW gives Hant and CN gives Hans. The C locale, or nothing
  // set, gives English. Variables missing from a row keep their outer value, which a
  // higher-ranking one in the row hides.
  const Case cases[] = {
      {{{"LANGUAGE", unset}, {"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", unset}, {"LANG", unset}}, {"en"}},
      {{{"LANGUAGE", unset}, {"LC_ALL", unset}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, {"de"}},
      {{{"LANGUAGE", unset}, {"LC_ALL", unset}, {"LC_MESSAGES", unset}, {"LANG", "fr_FR.UTF-8"}}, {"fr"}},
      {{{"LANGUAGE", "de_AT:de:en_GB"}, {"LC_ALL", unset}, {"LANG", "fr_FR.UTF-8"}}, {"de", "en"}},
      {{{"LANGUAGE", ""}, {"LC_ALL", "zh_TW.UTF-8"}}, {"zh-Hant"}},
      {{{"LANGUAGE", unset}, {"LC_ALL", "zh_CN.UTF-8"}}, {"zh-Hans"}},
      {{{"LANGUAGE", unset}, {"LC_ALL", unset}, {"LC_MESSAGES", unset}, {"LANG", unset}}, {"en"}},
  };
  for (const auto& c : cases) {
    // The object lives for one pass of the loop, so a row does not see the variables of the row
    // before.
    ScopedEnvironment environment(c.environment);
    EXPECT_EQ(PreferredLanguages(), c.languages);
  }

  auto& defaults = Foundation::UserDefaults::Standard();
  // Entries of a list setting keep their region and only the repeated "fr" goes. A text setting,
  // tried next, is split at colons and reduced to languages like LANGUAGE.
  defaults.SetStringList("PreferredLanguages", {"fr", "de-CH", "fr"});
  EXPECT_EQ(PreferredLanguages(), (std::vector<std::string>{"fr", "de-CH"}));
  defaults.SetString("PreferredLanguages", "de_DE:en");
  EXPECT_EQ(PreferredLanguages(), (std::vector<std::string>{"de", "en"}));
  defaults.SetString("PreferredLanguages", "");
  EXPECT_EQ(PreferredLanguages(), std::vector<std::string>{"en"}) << "an empty setting says nothing";
  // The standard defaults are shared by the whole process, and a setting left here would outrank
  // the environment in later tests.
  defaults.Remove("PreferredLanguages");
}

TEST(StringTables, MissingKeysAndLanguagesFallBack) {
  const std::string folder = TestSupport::MakeTempFolder("content");
  WriteFile(folder + "/en.lproj/Localizable.strings", "\"OK\" = \"OK\"; \"CANCEL\" = \"Cancel\"; \"ONLY_EN\" = \"English\";");
  WriteFile(folder + "/de.lproj/Localizable.strings", "\"OK\" = \"OK\"; \"CANCEL\" = \"Abbrechen\";");
  WriteFile(folder + "/de.lproj/Other.strings", "\"CANCEL\" = \"Nein\";");
  WriteFile(folder + "/fr.lproj/Localizable.strings", "\"CANCEL\" = \"Annuler\" broken");
  StringTables tables(folder);
  // The languages come from the folders and are sorted by name. French is listed although its
  // table cannot be read, so a listed language is no promise of a usable table.
  EXPECT_EQ(tables.Languages(), (std::vector<std::string>{"de", "en", "fr"}));

  struct Case {
    std::vector<std::string> languages;
    const char* key;
    const char* table;
    const char* text;
  };
  // The preferred languages are tried in order, then English, then the key itself. "de-AT" finds
  // the German folder, and {"it", "de"} passes over the missing Italian. ONLY_EN is absent in
  // German and comes from English. The search stays within the named table and these languages:
  // with {"en"}, CANCEL in Other gives the key, though German has that table.
  const Case cases[] = {
      {{"de"}, "CANCEL", "Localizable", "Abbrechen"},
      {{"de-AT"}, "CANCEL", "Localizable", "Abbrechen"},
      {{"it", "de"}, "CANCEL", "Localizable", "Abbrechen"},
      {{"it"}, "CANCEL", "Localizable", "Cancel"},
      {{"de"}, "ONLY_EN", "Localizable", "English"},
      {{"de"}, "NO_SUCH_KEY", "Localizable", "NO_SUCH_KEY"},
      {{"de"}, "CANCEL", "Other", "Nein"},
      {{"en"}, "CANCEL", "Other", "CANCEL"},
      {{"de"}, "OK", "NoSuchTable", "OK"},
      {{"fr"}, "CANCEL", "Localizable", "Cancel"},  // a malformed table counts as missing
  };
  // The malformed French table is reported on stderr during these look-ups, so the capture has to
  // be open before the first of them.
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    EXPECT_EQ(tables.Text(c.key, c.table, c.languages), c.text) << c.key << " in " << c.table << " for "
                                                                 << c.languages.front();
  }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("fr.lproj/Localizable.strings is malformed"), std::string::npos) << log;
  // A fallback text passed by the caller takes the place of the key as the last resort.
  EXPECT_EQ(tables.Text("NO_SUCH_KEY", "Localizable", {"de"}, "given"), "given");
}

TEST(StringTables, TheBundleHasEnglishTextsForTheAppsKeys) {
  const std::string folder = Foundation::BundleContentFolder();
  std::ifstream in(folder + "/en.lproj/Localizable.strings", std::ios::binary);
  ASSERT_TRUE(in) << folder;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string problem;
  auto table = ParseStringTable(text, &problem);
  ASSERT_TRUE(table) << problem;
  // A floor well above zero makes a table that is well formed but nearly empty fail here.
  EXPECT_GT(table->size(), 250u);
  // An empty value would count as found and show a blank text where a missing entry would at least
  // show its key.
  for (const auto& [key, value] : *table) EXPECT_FALSE(value.empty()) << key;

  // Every other language's table is well formed and holds only keys the English one has.
  for (const auto& language : StringTables(folder).Languages()) {
    std::ifstream other(folder + "/" + language + ".lproj/Localizable.strings", std::ios::binary);
    // A language folder may hold other tables without this one, and its texts then fall back to
    // English.
    if (!other) continue;
    std::string otherText((std::istreambuf_iterator<char>(other)), std::istreambuf_iterator<char>());
    auto entries = ParseStringTable(otherText, &problem);
    ASSERT_TRUE(entries) << language << ": " << problem;
    for (const auto& [key, value] : *entries) EXPECT_TRUE(table->count(key)) << language << ": " << key;
  }

  // Pins the language for the rest of the test. LC_ALL outranks LC_MESSAGES and LANG, so with
  // LANGUAGE removed the tester's own locale has no say.
  ScopedEnvironment english({{"LANGUAGE", std::nullopt}, {"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(LocalizedString("CANCEL"), "Cancel");
  EXPECT_EQ(LocalizedString("FPS"), "%d fps");
  EXPECT_EQ(LocalizedString("Your Text Here"), "Your Text Here");
  EXPECT_EQ(LocalizedString("NOT_A_KEY_OF_THE_APP"), "NOT_A_KEY_OF_THE_APP");
  EXPECT_EQ(LocalizedString("NOT_A_KEY_OF_THE_APP", "Localizable", "fallback"), "fallback");
}

}  // namespace
