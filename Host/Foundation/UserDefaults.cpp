// The settings store and its file: {"version": 1, "values": {key: value, ...}} in JSON, where a
// value is a boolean, an integer, a real number, a text or a list of texts.
#include "Host/Foundation/UserDefaults.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include "Host/Foundation/FileSystem.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/PartialFiles.h"
#include "Host/Foundation/TextNumbers.h"

namespace Foundation {
namespace {

// Settings are kept in memory as stored_, the values of the file and of Set, and registered_, the
// defaults, which are not written out. Load fills stored_ at construction and puts an unreadable
// file aside. The typed getters go through Get, which prefers a stored value that fits the kind of
// its default, and then convert what they receive. Set and Remove only mark the store dirty;
// Synchronize, also run by the destructor, writes the whole file anew. The public calls share one
// mutex.
constexpr int kFileVersion = 1;
// Far more than any settings the app writes: a larger file is no settings file.
constexpr size_t kLargestFile = 16 * 1024 * 1024;

using Json = nlohmann::json;

// The message is written as bytes, not as a format string, so a '%' in a path or key does no harm.
void LogProblem(const std::string& message) {
  std::string line = "UserDefaults: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// Gives nothing for null, for an object and for a list that holds anything but texts; Load then
// leaves that setting out.
std::optional<UserDefaults::Value> ValueFromJson(const Json& json) {
  switch (json.type()) {
    case Json::value_t::boolean: return UserDefaults::Value(json.get<bool>());
    case Json::value_t::number_integer: return UserDefaults::Value(json.get<int64_t>());
    case Json::value_t::number_unsigned: {
      uint64_t value = json.get<uint64_t>();
      // The parser gives non-negative integers as unsigned, so ordinary ones come this way too.
      // Those past the int64 maximum are clamped: 18446744073709551615 becomes
      // 9223372036854775807.
      auto max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
      return UserDefaults::Value(static_cast<int64_t>(value > max ? max : value));
    }
    case Json::value_t::number_float: return UserDefaults::Value(json.get<double>());
    case Json::value_t::string: return UserDefaults::Value(json.get<std::string>());
    case Json::value_t::array: {
      UserDefaults::StringList list;
      for (const auto& item : json) {
        // One item that is no text drops the whole list rather than shortening it.
        if (!item.is_string()) return std::nullopt;
        list.push_back(item.get<std::string>());
      }
      return UserDefaults::Value(std::move(list));
    }
    default: return std::nullopt;
  }
}

// What a key holds, as its registered value tells.
enum class KindOfKey { Switch, Number, Text, List };

KindOfKey KindOf(const UserDefaults::Value& registered) {
  if (std::holds_alternative<bool>(registered)) return KindOfKey::Switch;
  if (std::holds_alternative<int64_t>(registered) || std::holds_alternative<double>(registered))
    return KindOfKey::Number;
  // A default given as text still makes a number key if it reads as one: "1.5" means Number,
  // "1.5s" means Text.
  if (const auto* text = std::get_if<std::string>(&registered))
    return IsNumberText(*text) ? KindOfKey::Number : KindOfKey::Text;
  return KindOfKey::List;
}

// Whether a stored value reads as what its key holds.
bool Fits(const UserDefaults::Value& stored, KindOfKey kind) {
  const auto* text = std::get_if<std::string>(&stored);
  const bool list = std::holds_alternative<UserDefaults::StringList>(stored);
  const bool number = std::holds_alternative<int64_t>(stored) || std::holds_alternative<double>(stored);
  switch (kind) {
    case KindOfKey::Switch:
      // Switches may be stored as a boolean, as a number or as a text such as "yes", all of which
      // GetBool can turn into a bool.
      return std::holds_alternative<bool>(stored) || number || (text && IsSwitchText(*text));
    case KindOfKey::Number:
      // A stored boolean does not fit here, so `true` under a number key gives way to the default.
      return number || (text && IsNumberText(*text));
    case KindOfKey::Text:
      // GetString can write booleans and numbers as text, so only a list is out of place.
      return !list;
    case KindOfKey::List:
      return list;
  }
  return false;
}

const char* KindName(const UserDefaults::Value& value) {
  return std::visit(
      [](const auto& v) -> const char* {
        using T = std::decay_t<decltype(v)>;
        // bool needs its own branch, or it would fall to the last one and be called a number.
        if constexpr (std::is_same_v<T, bool>) {
          return "a switch";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return "a text";
        } else if constexpr (std::is_same_v<T, UserDefaults::StringList>) {
          return "a list";
        } else {
          return "a number";
        }
      },
      value);
}

const char* KindName(KindOfKey kind) {
  switch (kind) {
    case KindOfKey::Switch:
      return "a switch";
    case KindOfKey::Number:
      return "a number";
    case KindOfKey::Text:
      return "a text";
    case KindOfKey::List:
      return "a list";
  }
  return "";
}

Json JsonFromValue(const UserDefaults::Value& value) {
  return std::visit([](const auto& v) { return Json(v); }, value);
}

// Whether a JSON number is too large for any kind of value (the parser refuses it): one whose
// magnitude is beyond a double's, not one too small to tell from 0.
bool IsNumberTooLarge(std::string_view number) {
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A number the reader could hold is not too large, whatever its exponent.
  if (error != std::errc::result_out_of_range) return false;
  // Out of range either way: its order of magnitude says which.
  if (!number.empty() && number.front() == '-') number.remove_prefix(1);
  const size_t exponentAt = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, exponentAt);
  long long exponent = 0;
  if (exponentAt != std::string_view::npos) {
    std::string_view digits = number.substr(exponentAt + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    // The cap keeps a very long exponent from overflowing: the sum before it is at most 10000009.
    for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1000000LL);
    if (negative) exponent = -exponent;
  }
  const size_t point = mantissa.find('.');
  // The count of digits before the point, which places the first digit that is not 0.
  const long long whole = static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
  long long digit = 0;  // the first digit that is not 0, counted without the point
  for (char c : mantissa) {
    if (c == '.') continue;
    if (c != '0') break;
    ++digit;
  }
  // This is the power of ten of the first digit that is not 0. "1e400" gives 1 - 1 - 0 + 400 =
  // 400, too large; "0.001e-400" gives 1 - 1 - 3 - 400 = -403, too small. As the number is known
  // to be out of range, the sign of the result is enough.
  return whole - 1 - digit + exponent > 0;
}

// The settings file's text with each number too large for any kind of value made null, which the
// loader then leaves out alone: the rest of the file is sound JSON. One pass over the text,
// however many such numbers it holds.
std::string WithoutNumbersTooLarge(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    const char c = text[i];
    size_t end = i + 1;
    if (c == '"') {
      // A text, escapes and all: nothing in it is a number.
      while (end < size && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      // Takes in the closing quote. In a text cut off after a backslash the step of two goes past
      // the end, so the position is held to the size.
      end = std::min(end + 1, size);
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      // Takes the run of characters a number can have without checking its form; malformed ones
      // are copied on for the parser to refuse.
      while (end < size && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                            text[end] == 'e' || text[end] == 'E' || text[end] == '+' || text[end] == '-'))
        ++end;
      const std::string_view number(text.data() + i, end - i);
      // `{"a": 1e999, "b": 2}` becomes `{"a": null, "b": 2}`: the key stays and Load leaves out
      // only that setting.
      if (IsNumberTooLarge(number)) {
        out += "null";
        i = end;
        continue;
      }
    }
    out.append(text, i, end - i);
    i = end;
  }
  return out;
}

// The file's JSON. Numbers too large for any kind of value are read as null: the file is looked
// at again only when the parser refused one.
Json ParseSettings(const std::string& text) {
  constexpr int kNumberTooLarge = 406;
  try {
    return Json::parse(text);
  } catch (const Json::out_of_range& e) {
    // Any other error goes on to Load, which treats the file as unreadable.
    if (e.id != kNumberTooLarge) throw;
  }
  // This second parse can still throw, for the first stopped at the large number and did not see
  // what follows it.
  return Json::parse(WithoutNumbersTooLarge(text));
}

// Moves the unreadable file at `path` to the first free name of "<path>.corrupt",
// "<path>.corrupt-2", ...: never over another file, so one kept aside before stays. Where it is
// now; nothing, with the cause in `why` (and errno), when it could not be moved.
std::optional<std::string> KeepAside(const std::string& path, std::string& why) {
  constexpr int kNames = 1000;
  for (int n = 1; n <= kNames; ++n) {
    const std::string aside = n == 1 ? path + ".corrupt" : Format("%@.corrupt-%@", path, n);
    if (RenameWithoutReplacing(path, aside, &why)) return aside;
    // Only a taken name is worth another try; any other error would meet the next name as well.
    // errno is left for Synchronize, which looks at it.
    if (errno != EEXIST && errno != ENOTEMPTY) return std::nullopt;
  }
  why = "every name for it is taken";
  // Set by hand so that Synchronize does not take the failure for a missing file.
  errno = EEXIST;
  return std::nullopt;
}

// Writes `contents` under a partial name beside `path` and moves it over `path` once it is on
// disk, so readers see the old file or the new one, never a part.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& problem) {
  std::error_code error;
  // The error is not looked at: if the folder is not there, the open below fails and gives the
  // cause.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  const std::string temporary = PartialPathFor(path);
  // O_EXCL makes the open fail if the name exists, so another writer's partial file is not
  // overwritten. O_CLOEXEC keeps the descriptor from programs started meanwhile.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  const char* data = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // The cause is taken before close and unlink, which may change errno. A write of 0 bytes
      // sets no errno, so EIO stands in for it.
      problem = std::strerror(written == 0 ? EIO : errno);
      ::close(fd);
      ::unlink(temporary.c_str());
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  // Some file systems report a failed write only on close, so its result decides whether the new
  // file may replace the old one.
  if (::close(fd) != 0) {
    problem = std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  if (!MovePartialIntoPlace(temporary, path, Placing::Replace, &problem)) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

UserDefaults& UserDefaults::Standard() {
  // The path is settled on the first call; a later change of the configuration folder is not
  // noticed here.
  static UserDefaults standard(ConfigFolder() + "/UserDefaults.json");
  return standard;
}

// Brings the one shared object back to its freshly loaded state in place, so references to it stay
// valid. Registered defaults are dropped too and must be registered again.
void UserDefaults::ResetStandardForTesting() {
  UserDefaults& standard = Standard();
  {
    std::lock_guard<std::mutex> lock(standard.mutex_);
    standard.path_ = ConfigFolder() + "/UserDefaults.json";
    standard.stored_.clear();
    standard.registered_.clear();
    // Changes not yet written are given up, not saved.
    standard.dirty_ = false;
    standard.unreadableInPlace_ = false;
    standard.toldMisfits_.clear();
    standard.resetNotice_.reset();
  }
  standard.Load();
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) { Load(); }

// The last chance to write pending changes. A failure can only be logged, as there is no caller to
// tell.
UserDefaults::~UserDefaults() { Synchronize(); }

// Reads the file into stored_ without setting dirty_, so loading alone causes no write.
void UserDefaults::Load() {
  const WholeFileRead read = ReadWholeRegularFile(path_, kLargestFile);
  // No file is the ordinary state before the first write, so there is neither a message nor a
  // notice.
  if (read.outcome == WholeFileRead::Outcome::Missing) return;
  std::string problem = read.problem;
  Json root;
  if (read.outcome == WholeFileRead::Outcome::Read) {
    try {
      root = ParseSettings(read.bytes);
      // The order matters: contains is asked first because indexing a missing key of a non-const
      // object would insert it.
      if (!root.is_object() || !root.contains("values") || !root["values"].is_object()) {
        problem = "no \"values\" object";
      }
    } catch (const Json::exception& e) {
      problem = e.what();
    }
  }
  if (!problem.empty()) {
    std::string why;
    // Once moved, the file is out of the way and later writes to path_ go ahead as usual.
    if (const auto aside = KeepAside(path_, why)) {
      LogProblem(Format("cannot read the settings file %@ (%@); it was kept as %@ and the registered defaults apply",
                        path_, problem, *aside));
      resetNotice_ = ResetNotice{*aside, true, ""};
    } else {
      LogProblem(
          Format("cannot read the settings file %@ (%@) nor keep it aside (%@); it stays as it is, the "
                 "registered defaults apply and no settings are written over it",
                 path_, problem, why));
      // Makes Synchronize try again to move the old file before it writes anything.
      unreadableInPlace_ = true;
      resetNotice_ = ResetNotice{path_, false, why};
    }
    // stored_ is still empty here, so Get answers from the registered defaults.
    return;
  }
  // Each value left out is named, up to a few; any more are counted.
  constexpr int kNamed = 10;
  int leftOut = 0;
  for (const auto& [key, json] : root["values"].items()) {
    if (auto value = ValueFromJson(json)) {
      stored_[key] = std::move(*value);
    } else if (++leftOut <= kNamed) {
      LogProblem(Format("the setting \"%@\" in %@ has a kind of value the store does not hold; it is ignored", key,
                        path_));
    }
  }
  if (leftOut > kNamed)
    LogProblem(Format("%@ more settings in %@ have a kind of value the store does not hold; they are ignored",
                      leftOut - kNamed, path_));
}

std::optional<UserDefaults::ResetNotice> UserDefaults::TakeResetNotice() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Taking the notice clears it, so a second call gets nothing and the user need not be told
  // twice.
  return std::exchange(resetNotice_, std::nullopt);
}

void UserDefaults::RegisterDefaults(const Values& defaults) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Adds to what is registered: a key given again takes the newer default, the others stay. Stored
  // values are not touched.
  for (const auto& [key, value] : defaults) registered_[key] = value;
}

// Gives the stored value if it fits, else the registered default, else nothing. Both the stored
// value and the default are copied out under the lock, so the getters can convert them after it is
// released.
std::optional<UserDefaults::Value> UserDefaults::Get(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto registered = registered_.find(key);
  if (auto it = stored_.find(key); it != stored_.end()) {
    // Without a default there is no kind to hold the value to, so it is returned as stored.
    if (registered == registered_.end()) return it->second;
    const KindOfKey kind = KindOf(registered->second);
    if (Fits(it->second, kind)) return it->second;
    // insert reports true only for a new key, so repeated reads of a misfit log it once, until Set
    // or Remove forgets the key.
    if (toldMisfits_.insert(key).second)
      LogProblem(Format("the setting \"%@\" in %@ is %@ where %@ belongs; its default is used", key, path_,
                        KindName(it->second), KindName(kind)));
    // The misfit itself stays in stored_ and is written back by the next Synchronize.
    return registered->second;
  }
  if (registered != registered_.end()) return registered->second;
  return std::nullopt;
}

bool UserDefaults::GetBool(const std::string& key) const {
  auto value = Get(key);
  if (!value) return false;
  return std::visit(
      [](const auto& v) -> bool {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return BoolFromText(v);
        } else if constexpr (std::is_same_v<T, StringList>) {
          return false;
        } else {
          return v != 0;
        }
      },
      *value);
}

int64_t UserDefaults::GetInteger(const std::string& key) const {
  auto value = Get(key);
  if (!value) return 0;
  return std::visit(
      [](const auto& v) -> int64_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return IntegerFromText(v);
        } else if constexpr (std::is_same_v<T, StringList>) {
          return 0;
        } else if constexpr (std::is_same_v<T, double>) {
          // Only NaN differs from itself. It has no integer value, and converting it would be
          // undefined.
          if (!(v == v)) return 0;
          // This constant is 2^63, one more than the int64 maximum, so the test must include
          // equality: converting 2^63 itself would be undefined.
          if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
          if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
          // Drops the fraction toward zero: 2.7 gives 2 and -2.7 gives -2.
          return static_cast<int64_t>(v);
        } else {
          return static_cast<int64_t>(v);
        }
      },
      *value);
}

double UserDefaults::GetDouble(const std::string& key) const {
  auto value = Get(key);
  if (!value) return 0.0;
  return std::visit(
      [](const auto& v) -> double {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return DoubleFromText(v);
        } else if constexpr (std::is_same_v<T, StringList>) {
          return 0.0;
        } else {
          // Booleans become 0 or 1; integers beyond 2^53 may be rounded to the nearest double.
          return static_cast<double>(v);
        }
      },
      *value);
}

std::string UserDefaults::GetString(const std::string& key) const {
  auto value = Get(key);
  if (!value) return {};
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, StringList>) {
          return {};
        } else if constexpr (std::is_same_v<T, bool>) {
          // BoolFromText reads these texts back as the same switch.
          return v ? "1" : "0";
        } else {
          return Format("%@", v);
        }
      },
      *value);
}

UserDefaults::StringList UserDefaults::GetStringList(const std::string& key) const {
  auto value = Get(key);
  if (!value) return {};
  // Only a stored or registered list is returned; a single text is not made into a list of one.
  if (auto* list = std::get_if<StringList>(&*value)) return *list;
  return {};
}

void UserDefaults::Set(const std::string& key, Value value) {
  std::lock_guard<std::mutex> lock(mutex_);
  stored_[key] = std::move(value);
  // A new value gets a new hearing: if it does not fit either, Get logs it again.
  toldMisfits_.erase(key);
  dirty_ = true;
}

void UserDefaults::Remove(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  toldMisfits_.erase(key);
  // Removing a key that is not stored changes nothing and causes no write. Afterwards Get falls
  // back to the registered default.
  if (stored_.erase(key) > 0) dirty_ = true;
}

bool UserDefaults::Synchronize() {
  // Held through the write, so no Set can slip in between building the contents and clearing
  // dirty_ and then be lost.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!dirty_) return true;
  if (unreadableInPlace_) {
    // The old bytes go aside first, or nothing is written.
    std::string why;
    if (const auto aside = KeepAside(path_, why)) {
      LogProblem(Format("the unreadable settings file %@ was kept as %@", path_, *aside));
    } else if (errno != ENOENT) {
      LogProblem(
          Format("the settings are not written: the unreadable file %@ could not be kept aside (%@)", path_, why));
      // dirty_ is still set, so the next call tries again. A file that has gone meanwhile (ENOENT)
      // does not end up here: there is nothing left to keep.
      return false;
    }
    unreadableInPlace_ = false;
  }
  Json values = Json::object();
  // The file is rebuilt from stored_ alone, so settings that Load left out are not in the new one.
  for (const auto& [key, value] : stored_) values[key] = JsonFromValue(value);
  Json root = {{"version", kFileVersion}, {"values", values}};
  // With `replace`, bytes that are not UTF-8 are written as U+FFFD; the default handler would
  // throw and nothing would be saved.
  std::string contents = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  std::string problem;
  if (!WriteFileAtomically(path_, contents, problem)) {
    LogProblem(Format("cannot write the settings file %@ (%@)", path_, problem));
    return false;
  }
  // Cleared only after the file is in place; a failed write leaves the changes pending for the
  // next call.
  dirty_ = false;
  return true;
}

}  // namespace Foundation
