// The loopback listener: non-blocking sockets served by run-loop read sources.
#include "Host/UI/LoopbackRedirectListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UILog.h"

namespace UI {
namespace {

// Answers small HTTP requests on a loopback port from the main run loop. Start opens a listening
// socket and hands it to the constructor, whose read source calls accept; each client kept gets a
// Connection with its own source, which calls read until the headers are complete. read replies
// with the page or a 400, closes the connection and, for a good request, passes the target to the
// callback through the main queue. stop cancels the sources, closes the sockets and clears the
// shared flag, so a callback still queued is dropped.
void SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;  // the browser went away or its buffer is full: the answer is a courtesy
    }
    sent += size_t(n);
  }
}

// Content-Length counts bytes, as body.size() does, so UTF-8 text needs no conversion.
std::string Response(int status, const std::string& reason, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body;
}

// Meant for text between tags: quotes pass through unchanged, so the result does not suit an
// attribute value.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

// The target of "GET <target> HTTP/1.x"; empty when the request line is not that.
std::string GetTarget(const std::string& request) {
  const size_t end = request.find("\r\n");
  const std::string line = request.substr(0, end);
  if (line.rfind("GET ", 0) != 0) return {};
  // Searches from just past "GET ". In "GET /cb?code=1 HTTP/1.1" the space is at 14, so the target
  // is the 10 characters from 4.
  const size_t space = line.find(' ', 4);
  if (space == std::string::npos || line.compare(space + 1, 7, "HTTP/1.") != 0) return {};
  std::string target = line.substr(4, space - 4);
  if (target.empty() || target.front() != '/') return {};
  // Spaces, control characters and DEL refuse the whole target. Without the unsigned cast, bytes
  // above 0x7F could be negative where char is signed and be refused as well.
  const bool clean = std::none_of(target.begin(), target.end(), [](char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
  });
  return clean ? target : std::string();
}

}  // namespace

std::unique_ptr<LoopbackRedirectListener> LoopbackRedirectListener::Start(Callback callback, std::string page) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    LogUIProblem("Sign-in listener: no socket");
    return nullptr;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // the system picks a free port
  socklen_t length = sizeof address;
  // getsockname comes after bind, since only then does the address hold the port the system chose.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    LogUIProblem("Sign-in listener: cannot listen on 127.0.0.1");
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<LoopbackRedirectListener>(
      new LoopbackRedirectListener(fd, ntohs(address.sin_port), std::move(callback), std::move(page)));
}

LoopbackRedirectListener::LoopbackRedirectListener(int fd, int port, Callback callback, std::string page)
    : fd_(fd), port_(port), callback_(std::move(callback)), page_(std::move(page)) {
  // The source's handler holds a bare this, so the source must be cancelled before the listener
  // goes; the destructor does so through stop.
  source_ = Dispatch::RunLoop::Main().AddReadSource(fd_, [this](Dispatch::FileDescriptorSource&) { accept(); });
}

LoopbackRedirectListener::~LoopbackRedirectListener() { stop(); }

std::string LoopbackRedirectListener::redirectURI(const std::string& path) const {
  // "cb" and "/cb" give the same address, and an empty path gives "/".
  return "http://127.0.0.1:" + std::to_string(port_) + (path.empty() || path.front() != '/' ? "/" + path : path);
}

// Can be called again, as the destructor does after an explicit stop: the connections are then
// gone, source_ is null and fd_ is -1, so each step is skipped or harmless.
void LoopbackRedirectListener::stop() {
  for (auto& connection : connections_) {
    // Cancelled before the descriptor is closed, because the system may give the same number to
    // the next one opened.
    connection->source->Cancel();
    ::close(connection->fd);
  }
  connections_.clear();
  if (source_) source_->Cancel();
  source_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  callback_ = nullptr;
  *alive_ = false;
}

void LoopbackRedirectListener::accept() {
  for (;;) {
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) return;  // nothing more pending (or the listener failed: the next turn tells)
    // A client over the limit is accepted and closed at once; left pending, it would keep the
    // listening socket readable.
    if (connections_.size() >= kMaximumConnections) {
      ::close(client);
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = client;
    // The Connection lives on the heap, so this pointer holds when connections_ grows; it ends
    // when close erases the entry.
    Connection* raw = connection.get();
    connection->source =
        Dispatch::RunLoop::Main().AddReadSource(client, [this, raw](Dispatch::FileDescriptorSource&) { read(*raw); });
    connections_.push_back(std::move(connection));
  }
}

void LoopbackRedirectListener::read(Connection& connection) {
  char buffer[2048];
  for (;;) {
    const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest comes later
    if (n <= 0) {
      close(connection);  // hung up before a whole request
      return;
    }
    connection.received.append(buffer, size_t(n));
    // Searches everything received so far, because the blank line may be split between two reads.
    // It comes before the size check, so a request completed by the chunk that crosses the limit
    // is still answered.
    if (connection.received.find("\r\n\r\n") != std::string::npos) break;
    if (connection.received.size() > kMaximumRequest) {
      // Take in what is pending so the answer is not lost to a reset.
      while (::recv(connection.fd, buffer, sizeof buffer, 0) > 0) {
      }
      SendAll(connection.fd, Response(400, "Bad Request", "Request too large."));
      close(connection);
      return;
    }
  }
  const std::string target = GetTarget(connection.received);
  if (target.empty()) {
    SendAll(connection.fd, Response(400, "Bad Request", "Bad request."));
    close(connection);
    return;
  }
  SendAll(connection.fd, Response(200, "OK", "<!DOCTYPE html><html><body><p>" + Escaped(page_) + "</p></body></html>"));
  // Destroys the Connection, so the reference must not be used below; target is a copy of its own.
  close(connection);
  // Handed on in a turn of its own, so the callback may stop the listener.
  Callback callback = callback_;
  // The block takes copies of the callback and the flag but not this, so it can run after the
  // listener is destroyed; it then finds the flag false.
  std::shared_ptr<bool> alive = alive_;
  if (callback) {
    Dispatch::MainQueue().Async([callback, target, alive] {
      if (*alive) callback(target);
    });
  }
}

void LoopbackRedirectListener::close(Connection& connection) {
  connection.source->Cancel();
  ::close(connection.fd);
  connection.fd = -1;
  auto it = std::find_if(connections_.begin(), connections_.end(), [&](const auto& c) { return c.get() == &connection; });
  if (it != connections_.end()) connections_.erase(it);
}

}  // namespace UI
