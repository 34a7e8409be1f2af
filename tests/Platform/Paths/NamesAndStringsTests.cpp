// Name validation, unique file paths, last path components, wide strings and text files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/TestHome.h"

namespace {

using namespace std::string_literals;

TEST(NameTest, OnlyOnePathComponentIsAValidName) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The s suffix keeps the bytes after a NUL: without it "a\0b" would shrink to "a", which is a
  // valid name. The row "..." is valid because just "." and ".." are special, and the bytes C2 85
  // are the control character U+0085, refused although they are well-formed UTF-8.
  const Case cases[] = {
      {"Trip", true},       {"Trip 3", true},       {".hidden", true},  {"...", true},
      {"Anna's", true},     {"\xC3\xA9t\xC3\xA9", true},  // été
      {"", false},          {".", false},           {"..", false},      {"/", false},
      {"a/b", false},       {"../x", false},        {"a\0b"s, false},   {"tab\tname", false},
      {"line\n", false},    {"del\x7F", false},     {"c1\xC2\x85", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PI_Paths_IsValidName(c.name), c.valid) << c.name;
}

TEST(NameTest, RefusedUserFolderKeepsThePreviousOne) {
  // The user folder is state shared by the whole process, so it is set first to have a value that
  // each refused call could spoil.
  ASSERT_TRUE(PI_Paths_SetUserFolder("anna"));
  for (const std::string& name : {"/"s, "."s, ".."s, "a/b"s, "x\0y"s, "bad\n"s}) {
    EXPECT_FALSE(PI_Paths_SetUserFolder(name));
    EXPECT_EQ(PI_Paths_GetUserFolder(), "anna");
  }
  // An empty string is no valid name but is accepted here: it takes the user part away.
  EXPECT_TRUE(PI_Paths_SetUserFolder(""));  // signing out
  EXPECT_EQ(PI_Paths_GetUserFolder(), "");
}

// File names keep their extension; a project's name has none: its dots are its own, and digits
// right after a dot are no count.
TEST(UniquePathTest, FirstFreeNumberedPath) {
  std::string folder = TestSupport::MakeTempFolder("unique");
  // The gaps decide the results: "Trip 3" is free between 2 and 4, so counting on from "Trip"
  // gives 3, while counting on from "Trip 3" has to pass over 4 and gives 5.
  for (const char* existing : {"Trip", "Trip 1", "Trip 2", "clip.mov", "Trip 4", "2014", "2015", "Trip v1.2", "Trip v1.2 1"}) {
    std::ofstream(folder + "/" + existing) << "x";
  }
  // The flag picks the function under test. For a file "clip.mov" the number goes before the
  // extension, for a project after the whole name, because there ".mov" is part of the name.
  struct Case {
    std::string name;
    std::string expected;
    bool project = false;
  };
  const Case cases[] = {
      {"Trip", "Trip 3"},         // Trip 1 and Trip 2 are taken
      {"Trip 3", "Trip 5"},       // Trip 4 is taken
      {"Trip  7", "Trip 8"},      // the whole run of blanks and digits goes
      {"clip.mov", "clip 1.mov"},
      {"New", "New 1"},           // the unchanged name is never returned
      {"2014", "2016"},           // digits only: the number alone, never " 2015"
      {"   ", "1"},
      {"a.b.c", "a.b 1.c"},
      {"Trip", "Trip 3", true},              // a project counts on as any file does
      {"Trip v1.2", "Trip v1.2 2", true},    // "Trip v1.2 1" is taken
      {"Trip v1.2 1", "Trip v1.2 2", true},
      {"clip.mov", "clip.mov 1", true},
      {"Mr. 7", "Mr. 8", true},
      {"a.b.c", "a.b.c 1", true},
  };
  for (const Case& c : cases) {
    char buffer[1024];
    const std::string path = folder + "/" + c.name;
    ASSERT_TRUE(c.project ? PI_Paths_GetUniqueProjectPath(path, buffer, sizeof buffer)
                          : PI_Paths_GetUniqueFilePath(path, buffer, sizeof buffer))
        << c.name;
    EXPECT_EQ(std::string(buffer), folder + "/" + c.expected) << c.name << (c.project ? " (project)" : "");
  }
}

// How long a name may be: what the folder's file system takes, less a side file's suffix; a
// folder not made yet takes the limit of the one it would be made in.
TEST(NameTest, HowLongANameMayBeIsAskedOfTheFolder) {
  const std::string folder = TestSupport::MakeTempFolder("limits");
  // pathconf answers -1 on failure, which the next check catches. The same check keeps the
  // unsigned subtraction of 8, the length of "-journal", from wrapping round.
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  ASSERT_GT(limit, 8);
  EXPECT_EQ(PI_Paths_LongestFileName(folder), size_t(limit));
  EXPECT_EQ(PI_Paths_LongestFileName(folder, "-journal"), size_t(limit) - 8);
  EXPECT_EQ(PI_Paths_LongestFileName(folder + "/not/made/yet", "-journal"), size_t(limit) - 8);
  // The reported limit is tried against the file system itself: a name of exactly that many bytes
  // must be writable, and so must one that leaves room for the suffix.
  for (const size_t length : {size_t(limit) - 8, size_t(limit)}) {
    const std::string path = folder + "/" + std::string(length, 'n');
    std::ofstream(path) << "x";
    EXPECT_TRUE(std::filesystem::exists(path)) << length << " bytes can be written";
  }
}

// A number added to a name at the longest a folder takes makes room for itself: the end of the
// name goes, never the extension or half a letter; a project's name leaves room for its journal.
TEST(UniquePathTest, ANumberedNameStaysWithinTheFoldersLimit) {
  const std::string folder = TestSupport::MakeTempFolder("long");
  const size_t longest = PI_Paths_LongestFileName(folder);
  const std::string letter = "\xC3\xA9";  // two bytes
  // Filled with whole letters as long as ".mov" still fits behind them. With a limit of 255 that
  // is 250 bytes, as 252 would pass 251; the full name then has 254 bytes and " 1" would make it
  // 256.
  std::string letters;
  while (letters.size() + letter.size() <= longest - 4) letters += letter;
  struct Case {
    std::string name;
    bool project;
    std::string expected;
  };
  // With a limit of 255, 251 letters and ".mov" fill the folder's limit, so " 1" costs two
  // letters: 249 + 6 = 255. In the second row one two-byte letter goes, 248 + 6 = 254. A project
  // must stay within 247 to leave 8 for its journal: 245 + 2, and when " 9" becomes " 10" the
  // longer number costs one letter more, 244 + 3. The last row starts above 247 and is brought
  // down to it.
  const Case cases[] = {
      {std::string(longest - 4, 'a') + ".mov", false, std::string(longest - 6, 'a') + " 1.mov"},
      {letters + ".mov", false, letters.substr(0, letters.size() - 2) + " 1.mov"},
      {std::string(longest - 8, 'p'), true, std::string(longest - 10, 'p') + " 1"},
      {std::string(longest - 8, 'p') + " 9", true, std::string(longest - 11, 'p') + " 10"},
      {std::string(longest, 'o'), true, std::string(longest - 10, 'o') + " 1"},  // one made before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.name.size()) + (c.project ? " bytes, a project" : " bytes"));
    char buffer[4096];
    const std::string path = folder + "/" + c.name;
    ASSERT_TRUE(c.project ? PI_Paths_GetUniqueProjectPath(path, buffer, sizeof buffer)
                          : PI_Paths_GetUniqueFilePath(path, buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), folder + "/" + c.expected);
    // Comparing strings would not show a name that is too long for the folder, so the result is
    // also created on disk.
    std::ofstream(buffer) << "x";
    EXPECT_TRUE(std::filesystem::exists(buffer)) << "it can be written";
  }
}

TEST(UniquePathTest, ResultThatDoesNotFitIsRefused) {
  // Nothing exists in this folder, so the first number tried is free and the length of the result
  // is known: the path, two bytes for " 1" and one for the NUL. One byte less must be refused
  // rather than cut short.
  std::string path = "/tmp/tarnwick-no-such-folder/Trip";
  char buffer[64];
  ASSERT_TRUE(PI_Paths_GetUniqueFilePath(path, buffer, path.size() + 3));  // "Trip 1" and its NUL
  EXPECT_STREQ(buffer, "/tmp/tarnwick-no-such-folder/Trip 1");
  EXPECT_FALSE(PI_Paths_GetUniqueFilePath(path, buffer, path.size() + 2));
  // A null buffer of size 0 is an ordinary refusal as well.
  EXPECT_FALSE(PI_Paths_GetUniqueFilePath(path, nullptr, 0));
}

TEST(LastPathComponentTest, Cases) {
  struct Case {
    std::string path;
    bool ok;
    std::string last;
  };
  // A slash at the end does not count, so "/a/b/" gives "b", but the root is its own last
  // component. The empty path has none and fails.
  const Case cases[] = {
      {"/a/b/Trip", true, "Trip"}, {"/a/b/", true, "b"}, {"Trip", true, "Trip"},
      {"/", true, "/"},            {"", false, ""},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that a call which reports success without writing is noticed:
    // "unchanged" matches none of the rows.
    char buffer[16] = "unchanged";
    EXPECT_EQ(PI_Paths_GetLastPathComponent(c.path, buffer, sizeof buffer), c.ok) << c.path;
    if (c.ok) {
      EXPECT_EQ(std::string(buffer), c.last);
    }
  }
  // "Trip" needs five bytes with its NUL, so four are one too few.
  char small[4];
  EXPECT_FALSE(PI_Paths_GetLastPathComponent("/a/Trip", small, sizeof small));
}

TEST(WideStringTest, LimitsAndInvalidInput) {
  struct Case {
    std::string label;
    std::string utf8;
    size_t wideLength;  // 0: converts to nothing
  };
  // The limit counts bytes of UTF-8, not characters, and 32000 is already too much: 15999 two-byte
  // characters are 31998 bytes and convert, 16000 are 32000 bytes and do not. One malformed
  // sequence empties the whole result; the valid "a" in front of it is not kept.
  const Case cases[] = {
      {"31999 bytes", std::string(31999, 'a'), 31999},
      {"32000 bytes", std::string(32000, 'a'), 0},
      {"31998 bytes of two-byte characters", [] {
         std::string s;
         for (int i = 0; i < 15999; ++i) s += "\xC3\xA9";
         return s;
       }(), 15999},
      {"32000 bytes of two-byte characters", [] {
         std::string s;
         for (int i = 0; i < 16000; ++i) s += "\xC3\xA9";
         return s;
       }(), 0},
      {"empty", "", 0},
      {"lone continuation byte", "a\x80", 0},
      {"cut sequence", "a\xE2\x82", 0},
      {"overlong slash", "\xC0\xAF", 0},
      {"overlong three bytes", "\xE0\x80\xAF", 0},
      {"surrogate", "\xED\xA0\x80", 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"four-byte character", "\xF0\x9F\x8E\xAC", 1},
  };
  for (const Case& c : cases) {
    std::u32string wide = PI_Strings_UTF8ToWString(c.utf8);
    EXPECT_EQ(wide.size(), c.wideLength) << c.label;
    // What converts must also come back byte for byte. Rows that give nothing are left out, as
    // their input cannot be regained.
    if (c.wideLength > 0) {
      EXPECT_EQ(PI_Strings_WStringToUTF8(wide), c.utf8) << c.label;
    }
  }
  // The literal is split because a hex escape takes every hex digit after it: "\xAC1" would be
  // read as one escape.
  EXPECT_EQ(PI_Strings_UTF8ToWString("\xE2\x82\xAC" "1"), U"\u20AC1");

  // The way back has the same limit, and one character that UTF-8 cannot hold, a surrogate or a
  // value above 0x10FFFF, also gives the empty string.
  EXPECT_EQ(PI_Strings_WStringToUTF8(std::u32string(31999, U'a')).size(), 31999u);
  EXPECT_EQ(PI_Strings_WStringToUTF8(std::u32string(32000, U'a')), "");
  EXPECT_EQ(PI_Strings_WStringToUTF8(U""), "");
  EXPECT_EQ(PI_Strings_WStringToUTF8(std::u32string(1, char32_t(0xD800))), "");
  EXPECT_EQ(PI_Strings_WStringToUTF8(std::u32string(1, char32_t(0x110000))), "");
}

// Each case gets a folder of its own and collects the system log's lines, so that it can check
// both the text read and what was logged about it.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = TestSupport::MakeTempFolder("text");
    PI_SystemLog_SetSink([this](std::string_view line) { systemLog.emplace_back(line); });
  }
  // The sink holds a pointer to this fixture, which is destroyed after the case, so it has to be
  // taken out before a later log line can reach it.
  void TearDown() override { PI_SystemLog_SetSink({}); }
  // Binary mode keeps the bytes as given, with their marks and NULs. The result is a file URL, the
  // form that PI_Paths_StringFromFileURL takes.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    return PI_Paths_FileURLForPath(folder + "/" + name);
  }
  std::string folder;
  std::vector<std::string> systemLog;
};

TEST_F(TextFileTest, EncodingsAreDetected) {
  struct Case {
    std::string label;
    std::string bytes;
  };
  // The rows hold the same text in five encodings, and the mark at the start must not appear in
  // the result. The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so a reader has to
  // look for the longer one first; otherwise the last row would be read as UTF-16 with NULs in it.
  const Case cases[] = {
      {"utf8", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"utf8 with mark", "\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x82\xAC"},
      {"utf16le", "\xFF\xFE" "c\0a\0f\0\xE9\0 \0\xAC\x20"s},
      {"utf16be", "\xFE\xFF" "\0c\0a\0f\0\xE9\0 \x20\xAC"s},
      {"utf32le", "\xFF\xFE\0\0" "c\0\0\0a\0\0\0f\0\0\0\xE9\0\0\0 \0\0\0\xAC\x20\0\0"s},
  };
  for (const Case& c : cases) {
    std::string text;
    ASSERT_TRUE(PI_Paths_StringFromFileURL(Write(c.label, c.bytes), text)) << c.label;
    EXPECT_EQ(text, "caf\xC3\xA9 \xE2\x82\xAC") << c.label;
  }
  // A lone E9 at the end is the start of a longer UTF-8 sequence and so not valid UTF-8. With no
  // mark either, the byte is taken as one character, U+00E9, which comes back as C3 A9, and
  // nothing is logged.
  std::string text;
  ASSERT_TRUE(PI_Paths_StringFromFileURL(Write("latin1", "caf\xE9"), text));
  EXPECT_EQ(text, "caf\xC3\xA9");
  EXPECT_TRUE(systemLog.empty());
}

TEST_F(TextFileTest, UnreadableFilesLogAndGiveNoText) {
  // Old content shows that a failed read clears the string instead of leaving it as it was.
  std::string text = "old";
  EXPECT_FALSE(PI_Paths_StringFromFileURL(PI_Paths_FileURLForPath(folder + "/missing.xml"), text));
  EXPECT_EQ(text, "");
  // After the little-endian mark the bytes 00 D8 form the unit D800, half of a surrogate pair with
  // no second half. The text cannot be converted, and the failure adds the second log line counted
  // below.
  EXPECT_FALSE(PI_Paths_StringFromFileURL(Write("odd utf16", "\xFF\xFE" "\x00\xD8"s), text));
  ASSERT_EQ(systemLog.size(), 2u);
  // Calling rfind with position 0 tests whether the line starts with this text; the reason behind
  // the "=" is left open.
  EXPECT_EQ(systemLog[0].rfind("[AREA_PI_LIBRARY,LOG_ERROR] PI_Paths_StringFromFileURL, error = ", 0), 0u);
  EXPECT_NE(systemLog[0].find("missing.xml"), std::string::npos);
}

}  // namespace
