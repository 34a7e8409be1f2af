// The engines' category trace: numbered categories switched by a table fixed when the program is
// built, and lines to standard error, each after a time stamp of seconds and milliseconds. The
// title engine and the render engine each keep one, with their own table, stamp and clock.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class PI_CategoryLog {
 public:
  static constexpr int32_t kMaxCategories = 128;

  enum class Stamp {
    kPaddedMilliseconds,  // "2.007  "
    kPlainMilliseconds,   // "2.7  "
  };

  // `on` lists the categories switched on; numbers outside 0 to count - 1 are ignored.
  constexpr PI_CategoryLog(int32_t count, std::initializer_list<int32_t> on, Stamp stamp)
      : count_(count < 0                ? 0
               : count > kMaxCategories ? kMaxCategories
                                        : count),
        stamp_(stamp) {
    for (int32_t category : on) {
      if (category >= 0 && category < count_) switches_[static_cast<size_t>(category)] = true;
    }
  }

  constexpr int32_t Count() const { return count_; }
  // False for a number outside 0 to Count() - 1.
  constexpr bool IsEnabled(int64_t category) const {
    return category >= 0 && category < count_ && switches_[static_cast<size_t>(category)];
  }

  std::string FormatStamp(uint64_t nanosecondsSinceOrigin) const;
  // The time stamp, then the message, as one write to standard error, flushed; the message
  // carries its own line end. One write per message, so lines of two threads do not interleave.
  void Write(uint64_t nanosecondsSinceOrigin, std::string_view message) const;

 private:
  int32_t count_;
  Stamp stamp_;
  std::array<bool, kMaxCategories> switches_{};
};
