// The settings store: typed values by key over registered defaults, kept in a JSON file in the
// config folder. Reads answer the stored value, else the registered one. Safe from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace Foundation {

class UserDefaults {
 public:
  using StringList = std::vector<std::string>;
  using Value = std::variant<bool, int64_t, double, std::string, StringList>;
  using Values = std::map<std::string, Value>;

  // The app's settings: ConfigFolder()/"UserDefaults.json", read on first use.
  static UserDefaults& Standard();
  // Tests: the app's settings start again, empty, from the config folder of the current home.
  static void ResetStandardForTesting();

  // A store kept in the file at `path`, read now. A missing file is an empty store. A value of a
  // kind the store does not hold (or a number too large for any) is logged and left out, the
  // others kept. A file that cannot be read at all is logged, kept aside as "<path>.corrupt" and
  // the store starts empty (see TakeResetNotice); so is anything but a regular file of a sane size
  // (a named pipe, a device, a folder), which is never read from.
  explicit UserDefaults(std::string path);
  // Saves what has not been saved yet.
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // Adds to the registered defaults (a key registered again takes the new value). Registered
  // values answer reads while nothing is stored; they are never written to the file.
  void RegisterDefaults(const Values& defaults);

  // The stored value, else the registered one; nothing when the key has neither. A stored value
  // whose kind does not fit the registered one is logged once and the registered one answers: a
  // number key (a registered number, or a text that is one) takes numbers and texts that are
  // numbers; a switch takes switches, numbers, and "YES", "NO", "true", "false" or a number as
  // text; a text takes anything but a list; a list only a list.
  std::optional<Value> Get(const std::string& key) const;
  // Typed reads convert as settings are read elsewhere: a text "3" reads as the integer 3 and
  // "YES" as true, a number reads as its text, a missing key as false, 0, 0.0, "" or {}.
  bool GetBool(const std::string& key) const;
  int64_t GetInteger(const std::string& key) const;
  double GetDouble(const std::string& key) const;
  std::string GetString(const std::string& key) const;
  StringList GetStringList(const std::string& key) const;

  void Set(const std::string& key, Value value);
  void SetBool(const std::string& key, bool value) { Set(key, Value(value)); }
  void SetInteger(const std::string& key, int64_t value) { Set(key, Value(value)); }
  void SetDouble(const std::string& key, double value) { Set(key, Value(value)); }
  void SetString(const std::string& key, std::string value) { Set(key, Value(std::move(value))); }
  void SetStringList(const std::string& key, StringList value) { Set(key, Value(std::move(value))); }
  // Removes the stored value; the registered one answers again.
  void Remove(const std::string& key);

  // Writes the stored values when they changed since the last write: a partial file in the
  // same folder, then moved over the old one, so a crash never leaves half a file. False when
  // the file could not be written (the values stay in memory and are tried again), also while an
  // unreadable file at the path cannot be kept aside.
  bool Synchronize();

  // Where the old bytes of a file that could not be read at all are. Kept aside under the first
  // free name of "<path>.corrupt", "<path>.corrupt-2", ..., so an older one stays; when it cannot
  // be moved it stays at the path, and nothing is written over it until it can be.
  struct ResetNotice {
    std::string keptAs;      // the file that holds them
    bool movedAside = true;  // false: still at the path, because `problem`
    std::string problem;
  };
  // Once after the file could not be read at all and the store began empty, for telling the user
  // that the settings were reset. Nothing otherwise, and on every later call.
  std::optional<ResetNotice> TakeResetNotice();

  const std::string& Path() const { return path_; }

 private:
  void Load();

  std::string path_;  // changes only when tests reset the app's settings
  mutable std::mutex mutex_;
  Values stored_;
  Values registered_;
  bool dirty_ = false;
  bool unreadableInPlace_ = false;  // the old file is still at the path: never written over
  std::optional<ResetNotice> resetNotice_;
  mutable std::set<std::string> toldMisfits_;  // keys whose stored value's kind was told not to fit
};

}  // namespace Foundation
