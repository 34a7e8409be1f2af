// The settings store: registered defaults, typed reads, the file round trip and damaged files.
#include "Host/Foundation/UserDefaults.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Host/Foundation/Folders.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/FullDisk.h"
#include "tests/Support/MoveSteps.h"
#include "tests/Support/TestHome.h"

using Foundation::UserDefaults;
using Value = UserDefaults::Value;

namespace {

// Settings stores are built on files in temporary folders, changed, synchronized and then read
// again through a second store on the same path, which shows what really reached the disk. Reads
// are answered by the stored value if it fits, else by the registered default. A store reads its
// file when it is constructed, so the tests prepare the file, any forced failure and the capture
// of stderr before that. Damaged files must end up under another name or stay untouched, and a
// failed write must leave both the old file and the values in memory.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// can be read by whatever comes next.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(UserDefaults, StoredValuesSurviveARestartWithTheirKindsAndRegisteredOnesAreNeverWritten) {
  // The "settings" folder is not made here, so the store has to create it before it can write.
  std::string path = TestSupport::MakeTempFolder("defaults") + "/settings/UserDefaults.json";
  {
    // The scope ends the first store before the second one opens the file, as a restart would.
    UserDefaults defaults(path);
    defaults.RegisterDefaults({{"defaultPhotoDuration", 4.0}, {"showPopupHelp", true}, {"KivDefaultTimecode2", "3"}});
    EXPECT_EQ(defaults.GetDouble("defaultPhotoDuration"), 4.0);
    EXPECT_TRUE(defaults.GetBool("showPopupHelp"));
    // Neither stored nor registered, so there is no value at all rather than a zero or an empty
    // one.
    EXPECT_FALSE(defaults.Get("rebuildGroup").has_value());

    defaults.SetBool("showPopupHelp", false);
    defaults.SetInteger("kivMinutesToRating5", 120);
    defaults.SetDouble("KivDefaultVolume", 80.0);
    defaults.SetString("cameraRollName", "Caf\xC3\xA9 \"roll\"\n");
    defaults.SetStringList("BadMediaList", {"/a/b c.mov", "/d'e.m4a"});
    defaults.SetStringList("empty", {});
    ASSERT_TRUE(defaults.Synchronize());
    // Counts the entries of the folder: a partial file left behind by the write would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing but the file";
  }
  std::string text = ReadFile(path);
  // A registered default written to the file would look like the user's own choice from then on,
  // and a later change of the default would not reach it.
  EXPECT_EQ(text.find("defaultPhotoDuration"), std::string::npos) << text;

  UserDefaults again(path);
  // No defaults are registered on this store yet, so these values can come from the file alone.
  // Comparing whole values also checks their kinds, which the typed reads would hide by
  // converting.
  EXPECT_EQ(again.Get("showPopupHelp"), Value(false));
  EXPECT_EQ(again.Get("kivMinutesToRating5"), Value(int64_t{120}));
  EXPECT_EQ(again.Get("KivDefaultVolume"), Value(80.0)) << "a whole real number stays a real number";
  EXPECT_EQ(again.Get("cameraRollName"), Value(std::string("Caf\xC3\xA9 \"roll\"\n")));
  EXPECT_EQ(again.Get("BadMediaList"), Value(UserDefaults::StringList{"/a/b c.mov", "/d'e.m4a"}));
  EXPECT_EQ(again.Get("empty"), Value(UserDefaults::StringList{}));

  // Removing a stored value lets the registered one answer again, also after a restart.
  again.RegisterDefaults({{"showPopupHelp", true}});
  again.Remove("showPopupHelp");
  EXPECT_TRUE(again.GetBool("showPopupHelp"));
  ASSERT_TRUE(again.Synchronize());
  // A fresh store without registered defaults shows that the key is gone from the file, not just
  // covered by the default.
  EXPECT_FALSE(UserDefaults(path).Get("showPopupHelp").has_value());
}

TEST(UserDefaults, TypedReadsConvertBetweenKinds) {
  UserDefaults defaults(TestSupport::MakeTempFolder("convert") + "/UserDefaults.json");
  struct Case {
    const char* key;
    // Without a value the key is never set, and the typed reads must fall back to false, 0 and "".
    std::optional<Value> stored;
    bool asBool;
    int64_t asInteger;
    double asDouble;
    std::string asString;
  };
  // A real number loses its fraction as an integer, 4.75 giving 4, and one beyond the range stops
  // at INT64_MAX. A text is read from its start, so " 1.5s" gives 1 and 1.5 but comes back
  // unchanged as a text. A list converts to nothing.
  const Case cases[] = {
      {"text number", Value("3"), true, 3, 3.0, "3"},
      {"resolution", Value("960"), true, 960, 960.0, "960"},
      {"text yes", Value("YES"), true, 0, 0.0, "YES"},
      {"text no", Value("NO"), false, 0, 0.0, "NO"},
      {"text real", Value(" 1.5s"), true, 1, 1.5, " 1.5s"},
      {"true", Value(true), true, 1, 1.0, "1"},
      {"false", Value(false), false, 0, 0.0, "0"},
      {"integer", Value(int64_t{-7}), true, -7, -7.0, "-7"},
      {"real", Value(4.75), true, 4, 4.75, "4.75"},
      {"huge real", Value(1e300), true, INT64_MAX, 1e300, "1e+300"},
      {"list", Value(UserDefaults::StringList{"a"}), false, 0, 0.0, ""},
      {"missing", std::nullopt, false, 0, 0.0, ""},
  };
  // No default is registered for these keys, so no value can be turned down for its kind and the
  // bare conversions show.
  for (const auto& c : cases) {
    if (c.stored) defaults.Set(c.key, *c.stored);
    EXPECT_EQ(defaults.GetBool(c.key), c.asBool) << c.key;
    EXPECT_EQ(defaults.GetInteger(c.key), c.asInteger) << c.key;
    EXPECT_EQ(defaults.GetDouble(c.key), c.asDouble) << c.key;
    EXPECT_EQ(defaults.GetString(c.key), c.asString) << c.key;
  }
  EXPECT_EQ(defaults.GetStringList("list"), UserDefaults::StringList{"a"});
  // A single text is not wrapped into a list of one.
  EXPECT_TRUE(defaults.GetStringList("text number").empty());
}

// A stored value whose kind does not fit its key's registered one reads as the registered one,
// told once; what reads as the key's kind (a number as text, "YES" or 1 for a switch) is used.
TEST(UserDefaults, AValueWhoseKindDoesNotFitItsKeyReadsAsItsDefault) {
  using List = UserDefaults::StringList;
  const std::string path = TestSupport::MakeTempFolder("misfits") + "/UserDefaults.json";
  // What fits depends on the registered value as well as its kind. A registered text that is
  // itself a number, like "960", asks for numbers, so "high" is turned down while the integer 1280
  // is used. "Camera Roll" is no number, so it accepts any value that reads as a text, but not a
  // list.
  const struct {
    Value registered;
    Value stored;
    bool fits;
  } cases[] = {
      {Value(4.0), Value(std::string("long")), false},
      {Value(4.0), Value(List{"4"}), false},
      {Value(4.0), Value(true), false},
      {Value(4.0), Value(std::string(" 2.5 ")), true},
      {Value(4.0), Value(int64_t{7}), true},
      {Value(int64_t{3}), Value(1.5), true},
      {Value(int64_t{3}), Value(std::string("1.5s")), false},
      {Value(std::string("3")), Value(std::string("4")), true},
      {Value(std::string("960")), Value(std::string("high")), false},
      {Value(std::string("960")), Value(int64_t{1280}), true},
      {Value(true), Value(std::string("long")), false},
      {Value(true), Value(List{}), false},
      {Value(true), Value(std::string("NO")), true},
      {Value(true), Value(std::string("0")), true},
      {Value(true), Value(int64_t{0}), true},
      {Value(false), Value(true), true},
      {Value(std::string("Camera Roll")), Value(int64_t{5}), true},
      {Value(std::string("Camera Roll")), Value(List{"a"}), false},
      {Value(List{"a"}), Value(std::string("a")), false},
      {Value(List{"a"}), Value(List{"b"}), true},
  };
  UserDefaults defaults(path);
  int n = 0;
  for (const auto& c : cases) {
    // A key of its own for each row keeps the messages apart, since a misfit is told once for its
    // key.
    const std::string key = "key " + std::to_string(n++);
    SCOPED_TRACE(key + ": " + defaults.GetString(key));
    defaults.RegisterDefaults({{key, c.registered}});
    defaults.Set(key, c.stored);
    // Three reads fall inside one capture, so a message given on every read would show up more
    // than once.
    testing::internal::CaptureStderr();
    const auto read = defaults.Get(key);
    const bool asBool = defaults.GetBool(key);
    const double asDouble = defaults.GetDouble(key);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read, c.fits ? c.stored : c.registered);
    // With the stored value gone, the registered one answers alone, which gives the typed results
    // a misfit must have had. Rows that fit are not compared here.
    defaults.Remove(key);
    EXPECT_EQ(asBool, c.fits ? asBool : defaults.GetBool(key));
    EXPECT_EQ(asDouble, c.fits ? asDouble : defaults.GetDouble(key));
    const size_t told = log.find("the setting \"" + key + "\"");
    EXPECT_EQ(told != std::string::npos, !c.fits) << log;
    // Where nothing was told, told is npos and told + 1 wraps round to 0, so the search covers the
    // whole log and asks for no message at all.
    EXPECT_EQ(log.find("the setting", told + 1), std::string::npos) << "told once: " << log;
  }
  // From the file too, and told again after the value changed.
  WriteFile(path, "{\"version\": 1, \"values\": {\"defaultPhotoDuration\": \"long\", \"showPopupHelp\": [\"a\"]}}");
  // The values were never set through this store, and its defaults are registered after the file
  // is read, so the fit has to be judged when a value is asked for.
  UserDefaults fromFile(path);
  fromFile.RegisterDefaults({{"defaultPhotoDuration", 4.0}, {"showPopupHelp", true}});
  testing::internal::CaptureStderr();
  EXPECT_EQ(fromFile.GetDouble("defaultPhotoDuration"), 4.0);
  EXPECT_TRUE(fromFile.GetBool("showPopupHelp"));
  // Another misfit under the same key: the change makes the store tell it again on the next read.
  fromFile.SetString("defaultPhotoDuration", "longer");
  EXPECT_EQ(fromFile.GetDouble("defaultPhotoDuration"), 4.0);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("\"showPopupHelp\" in " + path + " is a list where a switch belongs"), std::string::npos) << log;
  // The position is kept so that the next search starts behind the first message and finds only a
  // second one.
  const size_t first = log.find("\"defaultPhotoDuration\" in " + path + " is a text where a number belongs");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find("\"defaultPhotoDuration\"", first + 1), std::string::npos) << log;
  // A value that fits is used at once; the earlier misfits leave no mark on the key.
  fromFile.SetDouble("defaultPhotoDuration", 2.0);
  EXPECT_EQ(fromFile.GetDouble("defaultPhotoDuration"), 2.0);
}

// A file that cannot be read at all is kept aside, the store starts from the registered defaults
// and the user is told once where the old file is. A value of a kind the store does not hold is
// left out alone: the other values stay, nothing is kept aside, nobody is told. Whatever stands in
// the file's place (a named pipe, a link to a device, a folder, a file far too large) is never read
// from: it is kept aside as it is, and told as garbage is; a link to a sound file is read.
TEST(UserDefaults, AnUnreadableFileIsKeptAsideAndToldOnceAndAWrongValueIsLeftOutAlone) {
  std::string folder = TestSupport::MakeTempFolder("kinds");
  const std::string good = "{\"version\": 1, \"values\": {\"good\": 5}}";
  // What stands at the path when the store opens it; apart from Text and TooLarge, these are not
  // plain files.
  enum class Made { Text, Pipe, LinkToDevice, Folder, TooLarge, LinkToSoundFile };
  struct Case {
    const char* name;
    std::string text;
    bool unreadable;
    const char* loggedKey;  // the value left out, for a file that is read
    Made made = Made::Text;
    const char* cause = "";  // what the log says of a file that is not read
  };
  // The binary row gives its length because the text starts with a zero byte, which would
  // otherwise end it at once. Rows read in spite of a bad value put "good" beside it, and the
  // number row puts "bad" first, so that reading must go on after it.
  const Case cases[] = {
      {"garbage", "{\"version\": 1, \"values\": {\"showPopupHelp\": fal", true, nullptr},
      {"binary", std::string("\x00\xff\xfe junk", 9), true, nullptr},
      {"empty", "", true, nullptr},
      {"array", "[1, 2]", true, nullptr},
      {"no values", "{\"version\": 1}", true, nullptr},
      {"values not an object", "{\"version\": 1, \"values\": 3}", true, nullptr},
      {"an object", "{\"version\": 1, \"values\": {\"good\": 5, \"bad\": {\"a\": 1}}}", false, "bad"},
      {"a mixed list", "{\"version\": 1, \"values\": {\"good\": 5, \"bad\": [\"a\", 1]}}", false, "bad"},
      {"null", "{\"version\": 1, \"values\": {\"good\": 5, \"bad\": null}}", false, "bad"},
      {"a number too large", "{\"version\": 1, \"values\": {\"bad\": -1e400, \"good\": 5, \"list\": [\"1e400\"]}}",
       false, "bad"},
      {"a named pipe", "", true, nullptr, Made::Pipe, "a named pipe"},
      {"a link to a device", "", true, nullptr, Made::LinkToDevice, "a character device"},
      {"a folder", "", true, nullptr, Made::Folder, "a folder"},
      // Sound settings all the same, but no settings file is so large.
      {"too large", good + std::string(17 * 1024 * 1024, ' '), true, nullptr, Made::TooLarge, "larger than"},
      {"a link to a sound file", "{\"version\": 1, \"values\": {\"good\": 5, \"bad\": null}}", false, "bad",
       Made::LinkToSoundFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder + "/" + c.name + ".json";
    // A writer of the pipe: it gets through its open only once a reader opens the pipe.
    std::atomic<bool> pipeOpened{false};
    // Started for the pipe row alone and declared out here because it must live until the join at
    // the end of the round.
    std::thread pipeWriter;
    switch (c.made) {
      case Made::Text:
      case Made::TooLarge:
        WriteFile(path, c.text);
        break;
      case Made::Pipe:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        // The path is copied into the thread, while the flag is shared with the checks below.
        pipeWriter = std::thread([&pipeOpened, path] {
          // The pipe under either of its names: the store may have moved it aside already.
          int fd = -1;
          // ENOENT alone leads on to the second name; any other failure ends the search. If the
          // move comes before the open, the first name is gone and the pipe is found as
          // ".corrupt".
          for (const std::string& name : {path, path + ".corrupt"}) {
            fd = open(name.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0 || errno != ENOENT) break;
          }
          if (fd < 0) return;
          // Set before the write, as soon as the open returns, since that return already proves
          // there was a reader.
          pipeOpened = true;
          (void)!write(fd, "garbage", 7);
          close(fd);
        });
        break;
      case Made::LinkToDevice:
        // This device never comes to an end, so a store that read from it would not finish.
        std::filesystem::create_symlink("/dev/zero", path);
        break;
      case Made::Folder:
        // The inner folder shows later that the folder was moved with its contents.
        std::filesystem::create_directories(path + "/inside");
        break;
      case Made::LinkToSoundFile:
        WriteFile(path + ".target", c.text);
        std::filesystem::create_symlink(path + ".target", path);
        break;
    }
    // Reading the file and moving it aside both happen in the constructor, so the capture has to
    // begin before it.
    testing::internal::CaptureStderr();
    UserDefaults defaults(path);
    std::string log = testing::internal::GetCapturedStderr();
    std::error_code error;
    // symlink_status looks at the link itself; following it would tell about the device instead.
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(path + ".corrupt", error)), c.unreadable);
    if (c.unreadable) {
      EXPECT_NE(log.find("cannot read the settings file " + path), std::string::npos) << log;
      EXPECT_NE(log.find(path + ".corrupt"), std::string::npos) << log;
      // Rows without a cause have "" here, which is found in any log, so they ask for nothing
      // more.
      EXPECT_NE(log.find(c.cause), std::string::npos) << log;
      const std::string aside = path + ".corrupt";
      switch (c.made) {
        case Made::Text:
        case Made::TooLarge:
          EXPECT_EQ(ReadFile(aside), c.text) << "the damaged file is not lost";
          break;
        case Made::Pipe: {
          // The type is asked without opening the pipe, because an open for reading would let the
          // writer through and spoil the next check.
          EXPECT_EQ(std::filesystem::status(aside, error).type(), std::filesystem::file_type::fifo);
          // Has to come before the test opens the pipe itself; from then on the flag is set by the
          // test's own reader.
          EXPECT_FALSE(pipeOpened) << "the pipe was opened for reading";
          // Lets the writer through.
          const int reader = open(aside.c_str(), O_RDONLY | O_CLOEXEC);
          char bytes[16];
          // Reads until the writer has closed its end, so that the write does not meet a pipe
          // without a reader.
          while (reader >= 0 && read(reader, bytes, sizeof bytes) > 0) {
          }
          if (reader >= 0) close(reader);
          break;
        }
        case Made::LinkToDevice:
          // The link was moved and still names the device; nothing of its target was copied.
          EXPECT_EQ(std::filesystem::read_symlink(aside, error), "/dev/zero");
          break;
        case Made::Folder:
          EXPECT_TRUE(std::filesystem::exists(aside + "/inside"));
          break;
        case Made::LinkToSoundFile:
          break;
      }
      // Taking the notice also clears it, so the second call below must come back empty.
      const auto notice = defaults.TakeResetNotice();
      ASSERT_TRUE(notice);
      EXPECT_EQ(notice->keptAs, path + ".corrupt");
      EXPECT_TRUE(notice->movedAside);
      EXPECT_FALSE(defaults.TakeResetNotice()) << "told once";
      defaults.RegisterDefaults({{"showPopupHelp", true}});
      EXPECT_TRUE(defaults.GetBool("showPopupHelp"));
      // The store must work on after the reset: with the old file out of the way, a new one can be
      // written under the original name.
      defaults.SetInteger("defaultFitMode", 1);
      ASSERT_TRUE(defaults.Synchronize());
      // Checked without following links, so a link or pipe still standing at the path would not
      // pass for the new file.
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)));
      EXPECT_EQ(UserDefaults(path).GetInteger("defaultFitMode"), 1);
    } else {
      EXPECT_FALSE(defaults.TakeResetNotice());
      EXPECT_EQ(defaults.GetInteger("good"), 5);
      EXPECT_FALSE(defaults.Get("bad").has_value());
      // Only rows whose file is read come here, and those name a key; in the others loggedKey is
      // null.
      EXPECT_NE(log.find(std::string("\"") + c.loggedKey + "\""), std::string::npos) << log;
    }
    // A thread must be joined before it is destroyed, or the program ends. In the other rows it
    // was never started and is not joinable.
    if (pipeWriter.joinable()) pipeWriter.join();
  }
  UserDefaults numbers(folder + "/a number too large.json");
  EXPECT_EQ(numbers.GetStringList("list"), UserDefaults::StringList{"1e400"}) << "a text stays a text";
}

// Many numbers too large for any kind of value, in every form, are each left out alone and the
// rest read as written: texts that hold such numbers, numbers too small to tell from 0, lists.
// The log names the first few and counts the rest.
TEST(UserDefaults, EveryNumberTooLargeIsLeftOutAloneHoweverManyThereAre) {
  const std::string path = TestSupport::MakeTempFolder("large numbers") + "/UserDefaults.json";
  // Each form passes the largest double, about 1.8e308, in its own way: by exponent, by digits
  // alone, or by both together. "0.00000001e317" is 1e309 although it starts with zeros, and the
  // last exponent is itself too large for a 64-bit integer.
  const std::string huge[] = {"1e400",
                              "-1e400",
                              "1E+309",
                              std::string(400, '9'),
                              "-" + std::string(310, '7') + ".5",
                              "0.00000001e317",
                              "1e99999999999999999999"};
  std::string text = "{\"version\": 1, \"values\": {";
  constexpr int kCount = 3000;
  // Large and good numbers alternate, so leaving one out must not take its neighbour along. Over
  // 3000 rounds each of the seven forms comes up more than 400 times.
  for (int i = 0; i < kCount; ++i) {
    text += "\"huge " + std::to_string(i) + "\": " + huge[i % std::size(huge)] + ", ";
    text += "\"good " + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  }
  // These look like large numbers or hide where a text ends: an escaped quote before 1e400, and a
  // text that is one backslash, whose closing quote is not escaped. "fraction" is 1e-336, below
  // the smallest double, and reads as 0.
  text +=
      "\"tiny\": 1e-400, \"fraction\": 0.000001e-330, \"text\": \"say \\\"1e400\\\" 1e400\", \"escape\": \"\\\\\", "
      "\"list\": [\"1e400\"], \"real\": 2.5e300, \"last\": -3}}";
  WriteFile(path, text);
  testing::internal::CaptureStderr();
  UserDefaults defaults(path);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(defaults.TakeResetNotice()) << log.substr(0, 500);
  int kept = 0, leftOut = 0;
  for (int i = 0; i < kCount; ++i) {
    // Each comparison adds 1 when it holds, so one total stands for 3000 checks and a failure does
    // not flood the output.
    kept += defaults.GetInteger("good " + std::to_string(i)) == i;
    leftOut += !defaults.Get("huge " + std::to_string(i)).has_value();
  }
  EXPECT_EQ(kept, kCount);
  EXPECT_EQ(leftOut, kCount);
  EXPECT_EQ(defaults.Get("tiny"), Value(0.0));
  EXPECT_EQ(defaults.Get("fraction"), Value(0.0));
  EXPECT_EQ(defaults.GetString("text"), "say \"1e400\" 1e400");
  EXPECT_EQ(defaults.GetString("escape"), "\\");
  EXPECT_EQ(defaults.GetStringList("list"), UserDefaults::StringList{"1e400"});
  EXPECT_EQ(defaults.Get("real"), Value(2.5e300));
  EXPECT_EQ(defaults.GetInteger("last"), -3);
  // Ten named settings and one line for the rest make at most 11; of 3000 left out, the last line
  // counts 2990.
  EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 11) << "a few named, the rest counted";
  EXPECT_NE(log.find(std::to_string(kCount - 10) + " more settings"), std::string::npos) << log;
}

// An unreadable file is never written over before it is kept aside: under the next free name when
// ".corrupt" is taken (by a folder, or by a file kept aside before, which stays), and where it
// cannot be moved it stays as it is, the notice says so and no write takes its place until it can
// be moved.
TEST(UserDefaults, AnUnreadableFileIsKeptAsideUnderAFreeNameAndNeverWrittenOver) {
  // Cut off inside a key, as a write that stopped halfway would leave it.
  const std::string garbage = "{\"version\": 1, \"values\": {\"showPop";
  // What stands in the way of moving the file: names already in use, or a rename that fails.
  enum class Taken { Folder, File, TwoFiles, NoMove };
  const struct {
    const char* name;
    Taken taken;
    const char* keptAs;  // after the path, or "" where it stays
  } cases[] = {
      {"a folder", Taken::Folder, ".corrupt-2"},
      {"an older file", Taken::File, ".corrupt-2"},
      {"two older files", Taken::TwoFiles, ".corrupt-3"},
      {"a move that fails", Taken::NoMove, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = TestSupport::MakeTempFolder(std::string("aside ") + c.name);
    const std::string path = folder + "/UserDefaults.json";
    WriteFile(path, garbage);
    switch (c.taken) {
      case Taken::Folder:
        std::filesystem::create_directories(path + ".corrupt");
        WriteFile(path + ".corrupt/inside", "kept");
        break;
      // Makes ".corrupt-2" and falls through to make ".corrupt" as well, so the first free name is
      // ".corrupt-3".
      case Taken::TwoFiles:
        WriteFile(path + ".corrupt-2", "older 2");
        [[fallthrough]];
      case Taken::File:
        WriteFile(path + ".corrupt", "older");
        break;
      case Taken::NoMove:
        break;
    }
    TestSupport::MoveStepRecorder steps;
    // Must be set before the store is built, because the constructor already tries the move.
    if (c.taken == Taken::NoMove) steps.Fail("rename", EACCES);
    testing::internal::CaptureStderr();
    UserDefaults defaults(path);
    const auto notice = defaults.TakeResetNotice();
    // Gives the store something to write, so that Synchronize has a reason to replace the file.
    defaults.SetInteger("defaultFitMode", 1);
    const bool written = defaults.Synchronize();
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(notice);
    // An empty suffix marks the row where the file could not be moved.
    if (*c.keptAs) {
      EXPECT_EQ(notice->keptAs, path + c.keptAs);
      EXPECT_TRUE(notice->movedAside);
      EXPECT_EQ(ReadFile(notice->keptAs), garbage) << "the old bytes are where the notice says";
      EXPECT_TRUE(written);
      EXPECT_EQ(UserDefaults(path).GetInteger("defaultFitMode"), 1);
    } else {
      // With the move failed, the notice names the original path, as that is where the old bytes
      // still are.
      EXPECT_EQ(notice->keptAs, path);
      EXPECT_FALSE(notice->movedAside);
      EXPECT_EQ(notice->problem, std::strerror(EACCES));
      EXPECT_NE(log.find("nor keep it aside"), std::string::npos) << log;
      // Returning true here would let the caller believe the setting was stored.
      EXPECT_FALSE(written) << "nothing takes the old file's place";
      EXPECT_EQ(ReadFile(path), garbage);
      EXPECT_EQ(defaults.GetInteger("defaultFitMode"), 1) << "kept in memory, tried again";
      // Once it can be moved, it goes aside first.
      steps.Fail("rename", 0);
      // One call now does both: it moves the old file to ".corrupt" and writes the setting kept in
      // memory since the failed attempt.
      EXPECT_TRUE(defaults.Synchronize());
      EXPECT_EQ(ReadFile(path + ".corrupt"), garbage);
      EXPECT_EQ(UserDefaults(path).GetInteger("defaultFitMode"), 1);
    }
    // Falls through as the setup did, so the row with two files checks both of them.
    switch (c.taken) {
      case Taken::Folder:
        EXPECT_EQ(ReadFile(path + ".corrupt/inside"), "kept");
        break;
      case Taken::TwoFiles:
        EXPECT_EQ(ReadFile(path + ".corrupt-2"), "older 2");
        [[fallthrough]];
      case Taken::File:
        EXPECT_EQ(ReadFile(path + ".corrupt"), "older") << "what was kept aside before stays";
        break;
      case Taken::NoMove:
        break;
    }
  }
}

// In a settings folder that cannot be written the unreadable file stays as it is, and the notice
// says it could not be kept aside.
TEST(UserDefaults, AnUnreadableFileInAFolderThatCannotBeWrittenStaysAndIsToldSo) {
  const std::string folder = TestSupport::TempFolder("read-only settings");
  const std::string path = folder + "/UserDefaults.json";
  const std::string garbage = "not settings";
  // The test body also runs in a child process, where the role is not empty. The file is written
  // by the parent alone, as the child is to find the folder read-only.
  if (TestSupport::ChildRole().empty()) WriteFile(path, garbage);
  const int result = TestSupport::RunOnReadOnlyFolder(folder, [&] {
    testing::internal::CaptureStderr();
    UserDefaults defaults(path);
    const auto notice = defaults.TakeResetNotice();
    defaults.SetInteger("defaultFitMode", 1);
    EXPECT_FALSE(defaults.Synchronize());
    testing::internal::GetCapturedStderr();
    // One joined condition instead of an ASSERT, because an ASSERT returns without a value and
    // this lambda returns an int. The checks for notice keep an empty one from being dereferenced.
    EXPECT_TRUE(notice && !notice->movedAside && notice->keptAs == path);
    EXPECT_EQ(notice ? notice->problem : "", std::strerror(EROFS));
    EXPECT_EQ(ReadFile(path), garbage);
    // Hands the child's failed checks on as a result, which the parent compares with 0.
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  // Comes before the comparison with 0, so a machine that cannot mount a file system skips the
  // test instead of failing it.
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system can be mounted here";
  EXPECT_EQ(result, 0) << "the child's check failed";
  // Looked at again outside the child: the file is unchanged and nothing was put beside it.
  EXPECT_EQ(ReadFile(path), garbage);
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
}

// The file is written under a partial name, synced, moved over the old one and its folder synced;
// when the data cannot reach the disk the old file stays as it was and nothing else is left.
TEST(UserDefaults, TheFileIsMovedIntoPlaceOnlyOnceItIsOnDisk) {
  std::string folder = TestSupport::MakeTempFolder("moved");
  std::string path = folder + "/UserDefaults.json";
  UserDefaults defaults(path);
  // Records the steps of a write and can make a named one fail: Fail takes an error number, and 0
  // lets the step succeed again.
  TestSupport::MoveStepRecorder steps;
  defaults.SetInteger("defaultFitMode", 1);
  ASSERT_TRUE(defaults.Synchronize());
  EXPECT_TRUE(steps.MovedIntoPlace(path));
  // The content of the good write, to be compared after the failed one.
  const std::string before = ReadFile(path);

  // The sync comes before the move, so a failure here must stop the write while the old file is
  // still in place.
  steps.Fail("sync", EIO);
  defaults.SetInteger("defaultFitMode", 2);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(defaults.Synchronize());
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Input/output error"), std::string::npos) << log;
  EXPECT_EQ(ReadFile(path), before);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // The partial file has to be removed after the failure; otherwise a second name would be listed.
  EXPECT_EQ(names, std::vector<std::string>{"UserDefaults.json"});
  EXPECT_EQ(defaults.GetInteger("defaultFitMode"), 2) << "kept in memory, tried again";
  steps.Fail("sync", 0);
  // Nothing was set since the failure, so the store must still hold the change as unwritten for
  // this call to bring the 2 to the file.
  ASSERT_TRUE(defaults.Synchronize());
  EXPECT_EQ(UserDefaults(path).GetInteger("defaultFitMode"), 2);
}

TEST(UserDefaults, AFailedWriteKeepsTheValuesAndReportsFalse) {
  std::string folder = TestSupport::MakeTempFolder("unwritable");
  // A plain file stands where the settings folder should be, so the folder can neither be created
  // nor opened. This fails whatever rights the test runs with.
  WriteFile(folder + "/not-a-folder", "x");
  testing::internal::CaptureStderr();
  UserDefaults defaults(folder + "/not-a-folder/UserDefaults.json");
  defaults.SetString("kivLoginProviderName", "Brannoway");
  EXPECT_FALSE(defaults.Synchronize());
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("cannot write the settings file"), std::string::npos) << log;
  // The value is still answered from memory although it never reached a file.
  EXPECT_EQ(defaults.GetString("kivLoginProviderName"), "Brannoway");
}

TEST(UserDefaults, TheStandardStoreLivesInTheConfigFolderAndIsSafeFromManyThreads) {
  // One store shared by the whole process, so the threads below all work on the same object.
  UserDefaults& standard = UserDefaults::Standard();
  EXPECT_EQ(standard.Path(), Foundation::ConfigFolder() + "/UserDefaults.json");
  std::vector<std::thread> threads;
  // Thread t writes its own counter and reads its neighbour's, thread 3 reading counter0, so reads
  // and writes of one key overlap. Each thread also synchronizes at 0, 50, 100 and 150, which sets
  // file writes against changes.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        standard.SetInteger("counter" + std::to_string(t), i);
        (void)standard.GetInteger("counter" + std::to_string((t + 1) % 4));
        if (i % 50 == 0) standard.Synchronize();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // The threads last synchronized at 150, so this call, after all have been joined, is needed to
  // bring the final values to the file.
  ASSERT_TRUE(standard.Synchronize());
  // A second store reads the file itself; the shared one would answer 199 from memory.
  UserDefaults reread(standard.Path());
  for (int t = 0; t < 4; ++t) EXPECT_EQ(reread.GetInteger("counter" + std::to_string(t)), 199);
}

}  // namespace
