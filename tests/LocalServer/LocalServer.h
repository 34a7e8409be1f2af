// A scripted HTTP server on 127.0.0.1 for the web tests: one listener per host the test needs,
// routes that answer from a script or a function, every request recorded with its headers and
// body, multipart bodies split into parts (also with a comma before "boundary="), chunked
// bodies decoded. Answers can be held back piece by piece so a test drives a slow download.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace TestSupport {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedPart {
  HeaderList headers;
  std::string name;      // of Content-Disposition
  std::string filename;  // of Content-Disposition
  std::string body;
  std::string header(const std::string& name) const;
};

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string query;  // raw, without "?"
  HeaderList headers;
  std::string body;  // decoded when it came chunked
  bool chunked = false;
  std::vector<RecordedPart> parts;  // multipart bodies only

  std::string header(const std::string& name) const;
  bool hasHeader(const std::string& name) const;
  // A query or form-body parameter, decoded.
  std::string parameter(const std::string& name) const;
};

// Lets a held-back answer out one piece at a time.
class PieceGate {
 public:
  void release(size_t pieces = 1);
  // The answer is cut off at the first piece not yet let out: the connection drops.
  void drop();
  // Transfer thread of the server: waits (at most 10 s) until piece `index` may be sent.
  bool waitFor(size_t index);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t released_ = 0;
  bool dropped_ = false;
};

struct Answer {
  int status = 200;
  HeaderList headers;
  std::string body;
  // Sent as these pieces instead of `body`, each once the gate lets it out.
  std::vector<std::string> pieces;
  std::shared_ptr<PieceGate> gate;

  static Answer JSON(const std::string& json, int status = 200);
  static Answer Text(const std::string& text, int status = 200);
  static Answer Redirect(const std::string& location, int status = 302);
};

struct TLSFiles {
  std::string certificate;  // PEM of the server's certificate
  std::string privateKey;   // PEM of its key
};

class LocalServer {
 public:
  using Handler = std::function<Answer(const RecordedRequest&)>;

  // Plain http, or https with the given files.
  explicit LocalServer(const TLSFiles* tls = nullptr);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" (or https).
  std::string baseURL() const;
  std::string url(const std::string& path) const { return baseURL() + path; }

  // Answers in order; the last one stays for every later request.
  void script(const std::string& method, const std::string& path, std::vector<Answer> answers);
  void route(const std::string& method, const std::string& path, Handler handler);

  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requests(const std::string& path) const;
  size_t count(const std::string& path) const { return requests(path).size(); }
  // Waits (at most `seconds` of real time) until `path` was asked for `count` times.
  bool waitForRequests(const std::string& path, size_t count, double seconds = 10);

  // Requests to `path` are read and counted but not kept (benchmarks send large bodies); each
  // is answered 200 and recorded without its body.
  void addSink(const std::string& method, const std::string& path);
  uint64_t sinkBytes() const { return sinkBytes_; }

  void stop();

 private:
  Answer answer(const RecordedRequest& request);
  struct Route {
    std::vector<Answer> answers;
    size_t next = 0;
    Handler handler;
  };
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  bool tls_ = false;
  mutable std::mutex mutex_;
  std::condition_variable recorded_;
  std::map<std::string, Route> routes_;  // "METHOD path"
  std::vector<RecordedRequest> requests_;
  std::atomic<uint64_t> sinkBytes_{0};
};

// Splits a multipart body by the boundary named in its content type.
std::vector<RecordedPart> ParseMultipart(const std::string& contentType, const std::string& body);

// A CA and a server certificate for 127.0.0.1 signed by it, made now into `folder`:
// "ca.pem", "server.pem", "server.key".
struct TestCertificates {
  std::string caFile;
  TLSFiles server;
};
TestCertificates MakeTestCertificates(const std::string& folder);

}  // namespace TestSupport
