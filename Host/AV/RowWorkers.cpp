// Fork and join over bands of rows, the caller working beside the threads.
#include "Host/AV/RowWorkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace AV {

namespace {

// One call's bands: taken by index, counted when done.
struct Job {
  const std::function<void(int, int)>* work = nullptr;
  int rows = 0;
  int bandRows = 1;
  int bands = 0;
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::mutex mutex;
  std::condition_variable finished;

  // Works bands until none is left; true when it did the last one.
  void WorkBands() {
    for (;;) {
      const int band = next.fetch_add(1);
      if (band >= bands) return;
      const int begin = band * bandRows;
      (*work)(begin, std::min(rows, begin + bandRows));
      if (done.fetch_add(1) + 1 == bands) {
        std::lock_guard<std::mutex> lock(mutex);
        finished.notify_all();
      }
    }
  }
};

}  // namespace

struct RowWorkers::State {
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<std::shared_ptr<Job>> jobs;  // one entry per worker asked to help
};

RowWorkers& RowWorkers::Shared() {
  static RowWorkers* workers = [] {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return new RowWorkers(cores <= 2 ? 0 : std::min(4, cores / 3));
  }();
  return *workers;
}

RowWorkers::RowWorkers(int workers) : state_(new State), workers_(0) {
  for (int i = 0; i < workers; ++i) {
    try {
      std::thread([state = state_] {
        for (;;) {
          std::shared_ptr<Job> job;
          {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->posted.wait(lock, [&] { return !state->jobs.empty(); });
            job = std::move(state->jobs.front());
            state->jobs.pop_front();
          }
          job->WorkBands();
        }
      }).detach();
      ++workers_;
    } catch (const std::system_error&) {
      break;  // fewer helpers; the caller still does all that is left
    }
  }
}

void RowWorkers::ForRows(int rows, const std::function<void(int, int)>& work, int threads) {
  if (rows <= 0) return;
  const int helpers = std::clamp(threads <= 0 ? workers_ : threads - 1, 0, workers_);
  // Small pictures are not worth the hand-over.
  constexpr int kMinBandRows = 16;
  if (helpers == 0 || rows < 2 * kMinBandRows) {
    work(0, rows);
    return;
  }
  auto job = std::make_shared<Job>();
  job->work = &work;
  job->rows = rows;
  // A few bands a thread, so a thread held up by the machine does not hold up the picture.
  job->bands = std::min((helpers + 1) * 4, rows / kMinBandRows);
  job->bandRows = (rows + job->bands - 1) / job->bands;
  job->bands = (rows + job->bandRows - 1) / job->bandRows;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (int i = 0; i < helpers; ++i) state_->jobs.push_back(job);
  }
  state_->posted.notify_all();
  job->WorkBands();
  std::unique_lock<std::mutex> lock(job->mutex);
  job->finished.wait(lock, [&] { return job->done.load() == job->bands; });
}

}  // namespace AV
