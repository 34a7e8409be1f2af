// The source waker: poll() on the sources' descriptors and an eventfd of the loop's turns.
#include "Host/UI/RunLoopSourceWaker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "Host/Dispatch/RunLoop.h"

namespace UI {
namespace {

void Drain(int fd) {
  uint64_t count;
  while (read(fd, &count, sizeof count) > 0) {
  }
}

}  // namespace

RunLoopSourceWaker::RunLoopSourceWaker(Dispatch::RunLoop& loop, std::function<void()> wake)
    : loop_(loop), wake_(std::move(wake)), turnFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (turnFd_ >= 0) thread_ = std::thread([this] { Wait(); });
}

RunLoopSourceWaker::~RunLoopSourceWaker() {
  stopping_ = true;
  LoopDidTurn();
  if (thread_.joinable()) thread_.join();
  if (turnFd_ >= 0) close(turnFd_);
}

void RunLoopSourceWaker::LoopDidTurn() {
  if (turnFd_ < 0) return;
  const uint64_t one = 1;
  while (write(turnFd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void RunLoopSourceWaker::Wait() {
  bool told = false;  // woken for ready sources, and the loop has not turned since
  while (!stopping_) {
    std::vector<pollfd> fds{{turnFd_, POLLIN, 0}};
    if (!told) {
      for (int fd : loop_.ReadSourceDescriptors()) fds.push_back({fd, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) {
      // A turn: what was ready has been served, and the sources may be others now.
      Drain(turnFd_);
      told = false;
      continue;
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      wake_();
      told = true;  // until the loop turns, the same readiness would wake it again and again
      break;
    }
  }
}

}  // namespace UI
