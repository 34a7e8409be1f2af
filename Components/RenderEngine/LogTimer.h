// A table of named profiling timers printed under one trace category.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Orsa {

class LogTimer {
 public:
  struct TimerData {
    std::string name;
    std::vector<uint64_t> starts;
    std::vector<uint64_t> ends;
  };

  struct Statistics {
    int32_t count = 0;
    double first = 0, min = 0, max = 0, avg = 0, sum = 0;  // milliseconds
  };

  LogTimer(int32_t category, char fill);

  void SetTitle(const std::string& title);
  void SetTimerName(int32_t index, const std::string& name);
  // Reads the category switch on the first call and on every 101st after it.
  bool IsEnabled();
  void AddSample(int32_t index, uint64_t start, uint64_t end);
  Statistics GetStatistics(int32_t index) const;
  void PrintRow(int32_t index, bool alone);
  void Print();
  void Reset();

  int32_t GetSlotCount() const { return static_cast<int32_t>(slots_.size()); }
  const std::string& GetTimerName(int32_t index) const { return slots_[index].name; }

  // Adds the interval of its own life to a slot, when the table is enabled.
  class ScopedTimer {
   public:
    ScopedTimer(LogTimer& table, int32_t index);
    ~ScopedTimer();
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

   private:
    LogTimer& table_;
    int32_t index_;
    bool started_ = false;
    uint64_t start_ = 0;
  };

 private:
  int32_t category_;
  std::string prefix_;
  std::string title_ = "Type";
  bool switchCache_ = false;
  int32_t callCounter_ = 0;
  std::vector<TimerData> slots_;
};

}  // namespace Orsa
