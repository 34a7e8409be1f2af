// One running app per user and data folder: a second start hands the files it was given to the
// running app through a socket in the user's runtime folder, and ends. Only processes of the same
// user are heard; what they send is taken as file URLs and nothing else.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Dispatch {
class FileDescriptorSource;
}

namespace UI {

class SingleInstance {
 public:
  using URLHandler = std::function<void(const std::vector<std::string>& urls)>;
  enum class Claim {
    First,       // this process is the running app now and listens
    HandedOver,  // another one runs and took the URLs: this process should end
    Failed,      // no socket could be made: run alone, without hand-overs
  };

  // The socket of the program `name` for the app's data folder: in $XDG_RUNTIME_DIR, else in a
  // folder of this user's own in the temporary folder; "" when neither can be used safely.
  static std::string DefaultSocketPath(const std::string& name);

  explicit SingleInstance(std::string socketPath);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Either hands `urls` to the app that runs, or becomes the running app. Claims are taken one at
  // a time (a lock beside the socket), so two starts at once end with one running app.
  Claim ClaimOrHandOver(const std::vector<std::string>& urls);
  // The running app's handler: each hand-over's URLs, on the main run loop.
  void SetHandler(URLHandler handler) { handler_ = std::move(handler); }
  const std::string& SocketPath() const { return socketPath_; }

 private:
  struct Connection;
  int Connect() const;
  bool HandOver(const std::vector<std::string>& urls);
  bool Listen();
  void Accept();
  void Read(const std::shared_ptr<Connection>& connection);
  void Close(const std::shared_ptr<Connection>& connection);

  const std::string socketPath_;
  URLHandler handler_;
  int listenFd_ = -1;
  std::shared_ptr<Dispatch::FileDescriptorSource> listenSource_;
  std::vector<std::shared_ptr<Connection>> connections_;
};

}  // namespace UI
