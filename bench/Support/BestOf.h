// The best of rounds of a subject and its peer, run in turn in the same process.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>

namespace BenchSupport {

constexpr int kRounds = 3;  // the best of three of each side

// The best of each side over the rounds; the subject's is the iteration's time.
template <class Subject, class Peer>
std::pair<double, double> BestOf(benchmark::State& state, Subject subjectRun, Peer peerRun, int rounds = kRounds) {
  double subject = 1e9, peer = 1e9;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      peer = std::min(peer, peerRun());
      subject = std::min(subject, subjectRun());
    }
    state.SetIterationTime(subject);
  }
  return {subject, peer};
}

}  // namespace BenchSupport
