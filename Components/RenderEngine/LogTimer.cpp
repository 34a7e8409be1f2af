// A table of named profiling timers printed under one trace category.
#include "Components/RenderEngine/LogTimer.h"

#include <algorithm>

#include "Components/RenderEngine/OrsaLog.h"

namespace Orsa {

// Collects start and end ticks per slot and turns them into a table of millisecond statistics in
// the log. ScopedTimer feeds AddSample, GetStatistics reduces a slot's samples, and Print writes
// one row per slot through PrintRow. IsEnabled gates both recording and printing by a cached
// switch. Samples pile up until Reset, so a caller printing regularly has to reset between
// reports.
LogTimer::LogTimer(int32_t category, char fill) : category_(category), prefix_(32, fill) {}

void LogTimer::SetTitle(const std::string& title) { title_ = title; }

// Naming a slot again discards its samples. Index 3 on an empty table makes four slots, the first
// three unnamed.
void LogTimer::SetTimerName(int32_t index, const std::string& name) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= slots_.size()) slots_.resize(static_cast<size_t>(index) + 1);
  slots_[index] = TimerData{name, {}, {}};
}

bool LogTimer::IsEnabled() {
  if (callCounter_ == 0) switchCache_ = IsLogEnabled(static_cast<uint32_t>(category_));
  // The counter runs from 0 to 100 and wraps, so calls 2 to 101 reuse the cached switch and call
  // 102 reads it again.
  callCounter_ = callCounter_ < 100 ? callCounter_ + 1 : 0;
  return switchCache_;
}

void LogTimer::AddSample(int32_t index, uint64_t start, uint64_t end) {
  if (index < 0 || static_cast<size_t>(index) >= slots_.size()) return;
  slots_[index].starts.push_back(start);
  slots_[index].ends.push_back(end);
}

LogTimer::Statistics LogTimer::GetStatistics(int32_t index) const {
  Statistics result;
  if (index < 0 || static_cast<size_t>(index) >= slots_.size()) return result;
  const TimerData& slot = slots_[index];
  const size_t n = slot.ends.size();
  if (n == 0 || slot.starts.size() != n) return result;
  auto interval = [&](size_t k) {
    return static_cast<double>(TicksToNanoseconds(slot.ends[k] - slot.starts[k])) / 1000000.0;
  };
  result.count = static_cast<int32_t>(n);
  result.first = interval(0);
  if (n == 1) {
    result.min = result.max = result.avg = result.sum = result.first;
    return result;
  }
  // From two samples on, min and max leave out the first interval, which is reported on its own,
  // while sum and avg include it. Intervals of 5, 1 and 2 ms give first 5, min 1, max 2, sum 8 and
  // avg 2.67.
  result.sum = result.first;
  result.min = interval(1);
  result.max = 0;
  for (size_t k = 1; k < n; ++k) {
    const double ms = interval(k);
    result.min = std::min(result.min, ms);
    result.max = std::max(result.max, ms);
    result.sum += ms;
  }
  result.avg = result.sum / static_cast<double>(n);
  return result;
}

void LogTimer::PrintRow(int32_t index, bool alone) {
  if (!IsEnabled()) return;
  const Statistics s = GetStatistics(index);
  if (s.count == 0 && !alone) return;
  Log(static_cast<uint32_t>(category_), "%s|%20s| %5d | %9.2f | %9.2f | %9.2f | %9.2f | %9.2f |\n",
      prefix_.c_str(), slots_[index].name, s.count, s.first, s.min, s.max, s.avg, s.sum);
}

void LogTimer::Print() {
  if (!IsEnabled() || slots_.empty()) return;
  const uint32_t category = static_cast<uint32_t>(category_);
  const char* prefix = prefix_.c_str();
  static constexpr const char* kBorder =
      "%s+--------------------+-------+-----------+-----------+-----------+-----------+-----------+\n";
  Log(category, kBorder, prefix);
  Log(category, "%s|%20s| count |   first   |    min    |    max    |    avg    |    sum    |\n", prefix, title_);
  Log(category, kBorder, prefix);
  // A slot without samples is left out, unless it is the only one in the table.
  for (size_t i = 0; i < slots_.size(); ++i) PrintRow(static_cast<int32_t>(i), slots_.size() == 1);
  Log(category, kBorder, prefix);
}

void LogTimer::Reset() {
  // Zero makes the next IsEnabled read the switch afresh; slot names survive the reset.
  callCounter_ = 0;
  for (TimerData& slot : slots_) {
    slot.starts.clear();
    slot.ends.clear();
  }
}

LogTimer::ScopedTimer::ScopedTimer(LogTimer& table, int32_t index) : table_(table), index_(index) {
  if (table_.IsEnabled()) {
    start_ = AbsoluteTime();
    started_ = true;
  }
}

LogTimer::ScopedTimer::~ScopedTimer() {
  // A timer begun while the table was disabled has no start tick, so started_ keeps it from adding
  // a bogus interval. The table must outlive the timer.
  if (table_.IsEnabled() && started_) table_.AddSample(index_, start_, AbsoluteTime());
}

}  // namespace Orsa
