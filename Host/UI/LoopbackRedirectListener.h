// Catches the redirect that ends a sign-in in the desktop's browser: a small HTTP listener on the
// loopback interface only (127.0.0.1, a port the system picks), served by the main run loop. Each
// well-formed GET that reaches it is answered with a short page and its target (the path and
// query, as the browser sent them) is handed to the callback on the main run loop. Requests are
// read up to 8 KiB; anything else is answered 400 and not handed on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Dispatch {
class FileDescriptorSource;
}

namespace UI {

class LoopbackRedirectListener {
 public:
  using Callback = std::function<void(const std::string& target)>;
  // Null (logged) when no socket could be bound.
  static std::unique_ptr<LoopbackRedirectListener> Start(Callback callback,
                                                         std::string page = "You are signed in. You may close this window.");
  ~LoopbackRedirectListener();
  LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
  LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port><path>", the address to register as the sign-in's redirect.
  std::string redirectURI(const std::string& path = "/") const;
  // Closes the listener and the connections still open; the callback is not called again.
  void stop();

  static constexpr size_t kMaximumRequest = 8192;
  static constexpr size_t kMaximumConnections = 8;

 private:
  struct Connection {
    int fd = -1;
    std::string received;
    std::shared_ptr<Dispatch::FileDescriptorSource> source;
  };
  LoopbackRedirectListener(int fd, int port, Callback callback, std::string page);
  void accept();
  void read(Connection& connection);
  void close(Connection& connection);

  int fd_ = -1;
  int port_ = 0;
  Callback callback_;
  std::string page_;
  std::shared_ptr<Dispatch::FileDescriptorSource> source_;
  std::vector<std::unique_ptr<Connection>> connections_;
  // False once stopped: targets already posted are then not handed on.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace UI
