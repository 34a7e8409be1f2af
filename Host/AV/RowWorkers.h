// Internal: a few threads shared by the process that split a picture's rows among them and the
// caller. Rows are handed out in bands; each band is worked by exactly one thread, so work whose
// rows do not depend on each other gives the same bytes however it was split.
#pragma once

#include <functional>

namespace AV {

class RowWorkers {
 public:
  // The process's workers (started on first use, never stopped): at most four, and none on a
  // machine of one or two cores.
  static RowWorkers& Shared();

  // `work(begin, end)` over rows [0, rows) in bands, on the workers and the calling thread;
  // returns once every band is done. `threads` (1: the caller alone, 0: every worker) bounds how
  // many threads take part.
  void ForRows(int rows, const std::function<void(int begin, int end)>& work, int threads = 0);

  int Threads() const { return workers_ + 1; }

 private:
  explicit RowWorkers(int workers);
  struct State;
  State* state_;
  int workers_;
};

}  // namespace AV
