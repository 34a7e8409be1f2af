// Reading the settings file: one with many numbers too large for any kind of value, each left
// out alone, against one of as many good numbers, side by side in the same process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "Host/Foundation/UserDefaults.h"
#include "bench/Host/AV/ScratchFolder.h"
#include "bench/Support/BestOf.h"

namespace {

using Clock = std::chrono::steady_clock;

// A settings file of `count` values, each `number`.
std::string WriteSettings(const std::string& path, int count, const std::string& number) {
  std::string text = "{\"version\": 1, \"values\": {";
  for (int i = 0; i < count; ++i) text += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": " + number;
  text += "}}";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Seconds to read the file, checking that it read as it should.
double Load(const std::string& path, int count, bool kept, benchmark::State& state) {
  const auto start = Clock::now();
  Foundation::UserDefaults defaults(path);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (defaults.Get("k" + std::to_string(count - 1)).has_value() != kept) state.SkipWithError("not read as it should be");
  return seconds;
}

void BM_SettingsWithNumbersTooLargeAgainstGoodOnes(benchmark::State& state) {
  const int count = int(state.range(0));
  BenchScratch::ScratchFolder folder("settings");
  const std::string huge = WriteSettings(folder.Path() + "/huge.json", count, "1e400");
  const std::string good = WriteSettings(folder.Path() + "/good.json", count, "1.5e300");
  std::ifstream in(huge, std::ios::binary | std::ios::ate);
  const double bytes = double(in.tellg());
  // The values left out are logged one a line; the log is not what is measured.
  std::fflush(stderr);
  const int log = dup(STDERR_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere >= 0) dup2(nowhere, STDERR_FILENO);
  const auto [subject, peer] = BenchSupport::BestOf(
      state, [&] { return Load(huge, count, false, state); }, [&] { return Load(good, count, true, state); });
  std::fflush(stderr);
  if (log >= 0) dup2(log, STDERR_FILENO);
  for (int fd : {log, nowhere})
    if (fd >= 0) close(fd);
  state.counters["values"] = count;
  state.counters["fileKB"] = bytes / 1024;
  state.counters["tooLargeMs"] = subject * 1e3;
  state.counters["goodMs"] = peer * 1e3;
  state.counters["ratioToGood"] = peer > 0 ? subject / peer : 0;  // goal: at most 4
}

BENCHMARK(BM_SettingsWithNumbersTooLargeAgainstGoodOnes)
    ->Arg(5000)
    ->Arg(60000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
