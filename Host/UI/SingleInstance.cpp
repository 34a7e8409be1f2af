// The instance socket: a Unix stream socket; a hand-over is the URLs one a line, answered "ok".
// The claim runs under a lock file so that a connect that fails means no app runs.
#include "Host/UI/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Digest.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/TextSplit.h"
#include "Host/UI/UILog.h"

namespace UI {
namespace {

// A hand-over larger than this is no list of files: the connection is dropped.
constexpr size_t kMaxHandOverBytes = 1 << 20;
// How long a second start waits for the running app's answer.
constexpr int kAnswerMilliseconds = 5000;

// A folder only this user may enter, made when missing.
bool IsPrivateFolder(const std::string& folder) {
  mkdir(folder.c_str(), 0700);
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 077) == 0;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const ssize_t written = send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += static_cast<size_t>(written);
  }
  return true;
}

// Holds the claim lock while it lives.
class ClaimLock {
 public:
  explicit ClaimLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~ClaimLock() {
    if (fd_ >= 0) close(fd_);  // closing lets go of the lock
  }
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

struct SingleInstance::Connection {
  int fd = -1;
  std::string received;
  std::shared_ptr<Dispatch::FileDescriptorSource> source;
};

std::string SingleInstance::DefaultSocketPath(const std::string& name) {
  std::string folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && IsPrivateFolder(runtime)) {
    folder = runtime;
  } else {
    folder = (std::filesystem::temp_directory_path() / Foundation::Format("%@-%d", name, int(getuid()))).string();
    if (!IsPrivateFolder(folder)) return "";
  }
  // One app per data folder: a test home or another data folder is another app's.
  const std::string key = Foundation::MD5Hex(Foundation::DocumentsFolder()).substr(0, 12);
  return folder + "/" + name + "-" + key + ".socket";
}

SingleInstance::SingleInstance(std::string socketPath) : socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
  for (const auto& connection : std::vector<std::shared_ptr<Connection>>(connections_)) Close(connection);
  if (listenSource_) listenSource_->Cancel();
  if (listenFd_ >= 0) {
    close(listenFd_);
    unlink(socketPath_.c_str());
  }
}

SingleInstance::Claim SingleInstance::ClaimOrHandOver(const std::vector<std::string>& urls) {
  ClaimLock lock(socketPath_ + ".lock");
  if (!lock.Held()) {
    LogUIProblem(Foundation::Format("cannot take the instance lock beside %@ (%s)", socketPath_, std::strerror(errno)));
    return Claim::Failed;
  }
  if (HandOver(urls)) return Claim::HandedOver;
  return Listen() ? Claim::First : Claim::Failed;
}

// Connects to the socket's listener; -1 when nobody listens.
int SingleInstance::Connect() const {
  sockaddr_un address;
  if (!FillAddress(socketPath_, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SingleInstance::HandOver(const std::vector<std::string>& urls) {
  const int fd = Connect();
  if (fd < 0) return false;  // nobody listens: a socket left by an app that ended is stale
  std::string text;
  for (const std::string& url : urls) text += url + "\n";
  bool sent = WriteAll(fd, text) && shutdown(fd, SHUT_WR) == 0;
  // The running app answers once it has taken the list; it may be busy for a moment.
  pollfd waiting{fd, POLLIN, 0};
  char reply[8] = {};
  const int ready = sent ? poll(&waiting, 1, kAnswerMilliseconds) : 1;
  const bool answered = sent && ready == 1 && recv(fd, reply, sizeof reply - 1, 0) > 0 &&
                        std::string(reply).starts_with("ok");
  close(fd);
  if (answered) return true;
  if (ready == 0) {
    LogUIProblem("the running app did not answer the hand-over in time");
    return true;  // connected to an app that runs: a second one must not start beside it
  }
  // Closed unanswered: an app killed a moment ago closes its socket on its way out. When nobody
  // listens any more the socket is stale, and this start becomes the running app.
  const int again = Connect();
  if (again < 0) {
    LogUIProblem("the app that held the instance socket has ended: this start takes its place");
    return false;
  }
  close(again);
  return true;
}

bool SingleInstance::Listen() {
  sockaddr_un address;
  if (!FillAddress(socketPath_, address)) return false;
  unlink(socketPath_.c_str());
  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      chmod(socketPath_.c_str(), 0600) != 0 || listen(listenFd_, 8) != 0) {
    LogUIProblem(Foundation::Format("cannot listen on %@ (%s): a second start would run beside this one", socketPath_,
                                    std::strerror(errno)));
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  listenSource_ = Dispatch::RunLoop::Main().AddReadSource(listenFd_, [this](Dispatch::FileDescriptorSource&) { Accept(); });
  return true;
}

void SingleInstance::Accept() {
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // Only this user's own processes may hand files over.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
      LogUIProblem("a hand-over from another user was refused");
      close(fd);
      continue;
    }
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    std::weak_ptr<Connection> weak = connection;
    connection->source = Dispatch::RunLoop::Main().AddReadSource(fd, [this, weak](Dispatch::FileDescriptorSource&) {
      if (auto alive = weak.lock()) Read(alive);
    });
    connections_.push_back(connection);
  }
}

void SingleInstance::Read(const std::shared_ptr<Connection>& connection) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = recv(connection->fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // more to come
    if (got < 0 || connection->received.size() + size_t(got) > kMaxHandOverBytes) {
      Close(connection);
      return;
    }
    if (got == 0) break;
    connection->received.append(buffer, size_t(got));
  }
  std::vector<std::string> urls;
  for (std::string& line : Foundation::SplitText(connection->received, "\n")) {
    if (line.starts_with("file://")) urls.push_back(std::move(line));
  }
  WriteAll(connection->fd, "ok\n");
  Close(connection);
  if (handler_) handler_(urls);
}

void SingleInstance::Close(const std::shared_ptr<Connection>& connection) {
  if (connection->source) connection->source->Cancel();
  if (connection->fd >= 0) close(connection->fd);
  connection->fd = -1;
  std::erase(connections_, connection);
}

}  // namespace UI
