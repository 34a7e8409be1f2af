// The HTTP client: a fetcher service per facade (default time-out, an ETag cache, an authoriser
// that signs requests, the trace switch) and the fetchers it makes. A fetch runs on a transfer
// thread of its own through libcurl; its completion, progress and nothing else come back on the
// main run loop. Stopping a fetch means no completion follows. Redirects are followed here, not
// by libcurl, so that credentials are dropped when a redirect leaves the signed origin.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "Host/Net/Error.h"
#include "Host/Net/Request.h"

namespace Net {

class Fetcher;

// Signs requests before they are sent (OAuth 1.0a signatures, OAuth 2.0 bearer tokens). Main thread.
class Authorizer {
 public:
  virtual ~Authorizer() = default;
  // Calls `done` once (on the main thread, at once or after a token refresh) with the request,
  // signed when it may be signed, and none, or with the failure that stops the fetch.
  using Done = std::function<void(URLRequest request, ErrorRef error)>;
  virtual void authorizeRequest(URLRequest request, Done done) = 0;
  virtual bool canAuthorize() const = 0;
  // Stops a refresh under way; its fetch is not started.
  virtual void stopAuthorization() {}
};

// Which requests an authoriser may sign: https to one of its hosts, or plain http to 127.0.0.1
// when the hosts were configured so (tests only). Everything else goes out unsigned.
class HostPolicy {
 public:
  // Hosts as "host" or "host:port"; "http://127.0.0.1:<port>" entries allow plain http there.
  void setAllowedHosts(std::set<std::string> hosts) { hosts_ = std::move(hosts); }
  void addAllowedHostsOf(const std::string& url);  // the origin of a configured address
  const std::set<std::string>& allowedHosts() const { return hosts_; }
  bool allows(const std::string& url) const;

 private:
  std::set<std::string> hosts_;
};

class FetcherService : public std::enable_shared_from_this<FetcherService> {
 public:
  static std::shared_ptr<FetcherService> Create();

  std::shared_ptr<Fetcher> fetcherWithRequest(URLRequest request);
  std::shared_ptr<Fetcher> fetcherWithURLString(const std::string& url);

  void setAuthorizer(std::shared_ptr<Authorizer> authorizer) { authorizer_ = std::move(authorizer); }
  const std::shared_ptr<Authorizer>& authorizer() const { return authorizer_; }

  // Seconds without progress before a fetch fails with -28; 0 never.
  void setTimeout(double seconds) { timeout_ = seconds; }
  double timeout() const { return timeout_; }

  // Answers with an ETag are remembered (their tag is sent as If-None-Match next time) and, with
  // caching, kept in memory so that a 304 completes with the kept body.
  void setShouldRememberETags(bool remember) { rememberETags_ = remember; }
  void setShouldCacheETaggedData(bool cache) { cacheETaggedData_ = cache; }
  bool shouldRememberETags() const { return rememberETags_; }
  void clearETagCache();

  // The trace of every fetch, credentials hidden.
  void setLoggingEnabled(bool enabled) { logging_ = enabled; }
  bool loggingEnabled() const { return logging_; }

  // A file of CA certificates trusted instead of the system's (tests make their own CA).
  void setCertificateAuthorityFile(std::string path) { caFile_ = std::move(path); }
  const std::string& certificateAuthorityFile() const { return caFile_; }

  // ETag cache, used by the fetchers (main thread).
  struct CachedAnswer {
    std::string etag;
    std::optional<std::string> body;
  };
  std::optional<CachedAnswer> cachedAnswer(const std::string& url) const;
  void rememberAnswer(const std::string& url, const std::string& etag, const std::string& body);

  static constexpr size_t kMaximumCachedBody = 1 << 20;
  static constexpr size_t kMaximumCacheSize = 8 << 20;

 private:
  FetcherService() = default;
  std::shared_ptr<Authorizer> authorizer_;
  double timeout_ = 60;
  bool rememberETags_ = false;
  bool cacheETaggedData_ = false;
  bool logging_ = false;
  std::string caFile_;
  std::map<std::string, CachedAnswer> etags_;
  size_t cacheSize_ = 0;
};

class Fetcher : public std::enable_shared_from_this<Fetcher> {
 public:
  // The answer body (empty when written into a file) and none, or the failure.
  using Completion = std::function<void(const std::string& data, ErrorRef error)>;
  // Bytes sent in this step, sent so far, and the body's length (0 when unknown).
  using SentDataHandler = std::function<void(uint64_t sent, uint64_t totalSent, uint64_t expected)>;
  using ReceivedDataHandler = std::function<void(uint64_t received)>;

  ~Fetcher();

  // Main thread. False (and the completion follows on the main run loop with the refusal) when
  // the request is not sendable: a header name or value with CR or LF, an address that is no
  // http or https one, a fetcher already started.
  bool beginFetch(Completion completion);
  // No completion follows; the transfer ends as soon as libcurl lets it.
  void stopFetching();
  bool isFetching() const { return fetching_; }

  URLRequest& mutableRequest() { return request_; }
  const URLRequest& request() const { return request_; }
  const URLResponse& response() const { return response_; }
  long statusCode() const { return response_.statusCode; }

  // The body goes into the open file descriptor instead of memory (answers below 300 only). The
  // descriptor stays the caller's.
  void setDownloadFileDescriptor(int fd) { downloadFd_ = fd; }
  // Bytes written so far, readable during the fetch from the main thread.
  uint64_t downloadedLength() const;
  // The answer's Content-Length once its headers arrived; none before or without one.
  std::optional<uint64_t> expectedContentLength() const;

  void setSentDataHandler(SentDataHandler handler) { sentHandler_ = std::move(handler); }
  void setReceivedDataHandler(ReceivedDataHandler handler) { receivedHandler_ = std::move(handler); }
  // Stops the authoriser from signing this fetch.
  void setAuthorizer(std::shared_ptr<Authorizer> authorizer) { authorizer_ = std::move(authorizer); }
  void setTimeout(double seconds) { request_.timeout = seconds; }

  const std::shared_ptr<FetcherService>& service() const { return service_; }

  struct Transfer;

 private:
  friend class FetcherService;
  Fetcher(std::shared_ptr<FetcherService> service, URLRequest request);
  void start();
  void launch();
  void finish(const std::shared_ptr<Transfer>& transfer);
  void fail(ErrorRef error);

  std::shared_ptr<FetcherService> service_;
  std::shared_ptr<Authorizer> authorizer_;
  URLRequest request_;
  URLResponse response_;
  Completion completion_;
  SentDataHandler sentHandler_;
  ReceivedDataHandler receivedHandler_;
  int downloadFd_ = -1;
  bool started_ = false;
  bool fetching_ = false;
  std::shared_ptr<Transfer> transfer_;
  std::shared_ptr<Fetcher> self_;  // alive while fetching
};

// Main thread, for tests and shut-down: waits (bounded, in real time) until no transfer thread runs.
bool WaitForTransfers(double seconds);

}  // namespace Net
