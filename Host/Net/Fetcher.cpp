// The fetcher service and its fetchers over libcurl, one transfer thread per fetch.
#include "Host/Net/Fetcher.h"

#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

#include "Host/Dispatch/RunLoop.h"
#include "Host/Net/Trace.h"
#include "Host/Net/URL.h"

namespace Net {
namespace {

// Runs each fetch on its own detached thread while the fetcher itself stays on the main run loop.
// beginFetch checks the request, start adds the ETag and waits for the authoriser, and launch
// copies what the thread needs into a Transfer. Run performs one hop per request, following
// redirects itself, then posts the Transfer back to finish, which turns it into one body or error
// for the completion. The two sides share atomics for stopping and progress; plain result fields
// are read after the end was posted. The globals here count running threads, which nobody joins.
std::mutex gTransfersMutex;
std::condition_variable gTransfersDone;
int gTransfers = 0;

// libcurl needs its global set-up before the first handle, and the once flag keeps repeated or
// concurrent service creation from running it twice.
void InitialiseCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A NUL counts as a break too, because header lines reach libcurl through c_str() and would be cut
// off there.
bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n", 0) != std::string::npos || text.find('\0') != std::string::npos; }

// Text made of blanks alone gives an empty string, which is how OnHeader recognises the bare CR LF
// line that ends a header block.
std::string Trim(std::string text) {
  size_t start = text.find_first_not_of(" \t\r\n");
  size_t end = text.find_last_not_of(" \t\r\n");
  return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

}  // namespace

// The state of one fetch, shared by the transfer thread and the fetcher through a shared_ptr, so
// it outlives whichever side lets go first. launch fills in the settings before the thread starts;
// afterwards the main thread touches just the atomics until the end has been posted.
struct Fetcher::Transfer {
  URLRequest request;
  double timeout = 0;
  bool trace = false;
  std::string caFile;
  int downloadFd = -1;
  // Weak, so a running transfer does not keep its fetcher alive; a posted block that can no longer
  // lock it does nothing.
  std::weak_ptr<Fetcher> owner;
  // Fixed at launch from the handlers set by then. A handler first installed during the fetch gets
  // no calls, since the thread posts no progress for it.
  bool wantsSent = false;
  bool wantsReceived = false;

  // Written by the main thread and polled by the callbacks and the hop loop; it is the one signal
  // that ends a transfer early.
  std::atomic<bool> stopped{false};
  std::atomic<uint64_t> downloaded{0};
  // -1 stands for no known length, so that a Content-Length of 0 stays distinguishable from a
  // missing one.
  std::atomic<int64_t> expected{-1};
  uint64_t streamRead = 0;  // body bytes taken from the stream, transfer thread only

  // Results, read on the main thread after the transfer thread posted its end.
  URLResponse response;
  std::string body;
  CURLcode code = CURLE_OK;
  std::string message;
  bool timedOut = false;
  bool writeFailed = false;

  // State of the current hop, transfer thread only.
  long hopStatus = 0;
  Headers hopHeaders;
  std::string hopBody;
  bool headersDone = false;
  curl_off_t lastSent = 0;
  curl_off_t lastReceived = 0;
  std::chrono::steady_clock::time_point lastActivity;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  static size_t OnHeader(char* data, size_t size, size_t count, void* context);
  static size_t OnWrite(char* data, size_t size, size_t count, void* context);
  static size_t OnRead(char* data, size_t size, size_t count, void* context);
  static int OnProgress(void* context, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
  static void Run(std::shared_ptr<Transfer> transfer);
  bool PerformHop(URLRequest& request);
};

size_t Fetcher::Transfer::OnHeader(char* data, size_t size, size_t count, void* context) {
  auto* self = static_cast<Transfer*>(context);
  std::string line(data, size * count);
  // A status line opens a new header block. One hop can bring several, such as a 100 answer before
  // the final one, so the headers gathered so far are dropped and the last block wins. In
  // "HTTP/1.1 200 OK" the space is at index 8 and atol reads 200 after it.
  if (line.rfind("HTTP/", 0) == 0) {
    self->hopHeaders.clear();
    self->headersDone = false;
    size_t space = line.find(' ');
    self->hopStatus = space == std::string::npos ? 0 : std::atol(line.c_str() + space + 1);
  } else if (Trim(line).empty()) {
    self->headersDone = true;
    // The length is recorded for 2xx answers alone, so the size of a redirect page or an error
    // body is not reported as the size of the wanted content.
    if (self->hopStatus < 300 && self->hopStatus >= 200) {
      for (const auto& [name, value] : self->hopHeaders) {
        if (SameHeaderName(name, "Content-Length")) self->expected = std::atoll(value.c_str());
      }
    }
  } else {
    size_t colon = line.find(':');
    if (colon != std::string::npos) self->hopHeaders.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return size * count;
}

size_t Fetcher::Transfer::OnWrite(char* data, size_t size, size_t count, void* context) {
  auto* self = static_cast<Transfer*>(context);
  size_t length = size * count;
  // Just a 2xx body goes into the file. Redirect pages and error bodies are gathered in memory,
  // which keeps the caller's file free of them and lets finish put the error body into the error.
  if (self->downloadFd >= 0 && self->hopStatus >= 200 && self->hopStatus < 300) {
    size_t written = 0;
    // write may take fewer bytes than offered, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    while (written < length) {
      ssize_t result = ::write(self->downloadFd, data + written, length - written);
      if (result < 0) {
        if (errno == EINTR) continue;
        self->writeFailed = true;
        // Taking fewer bytes than offered makes libcurl end the transfer. writeFailed tells finish
        // that the local file was the cause.
        return 0;
      }
      written += static_cast<size_t>(result);
    }
    self->downloaded += length;
  } else {
    self->hopBody.append(data, length);
  }
  return length;
}

size_t Fetcher::Transfer::OnRead(char* data, size_t size, size_t count, void* context) {
  auto* self = static_cast<Transfer*>(context);
  // Checked here as well as in OnProgress, so an upload stops before more of the stream is
  // consumed.
  if (self->stopped) return CURL_READFUNC_ABORT;
  int64_t result = self->request.bodyStream->read(reinterpret_cast<uint8_t*>(data), size * count);
  if (result < 0) return CURL_READFUNC_ABORT;
  self->streamRead += static_cast<uint64_t>(result);
  // A result of 0 tells libcurl that the body is complete, while a negative one has aborted the
  // transfer above.
  return static_cast<size_t>(result);
}

int Fetcher::Transfer::OnProgress(void* context, curl_off_t, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
  auto* self = static_cast<Transfer*>(context);
  // A non-zero return makes libcurl give up with CURLE_ABORTED_BY_CALLBACK.
  if (self->stopped) return 1;
  auto now = std::chrono::steady_clock::now();
  // Stream bodies count their own bytes: libcurl's count holds the chunk framing too.
  if (self->request.bodyStream) ulNow = static_cast<curl_off_t>(self->streamRead);
  // The time-out measures silence, not total duration: a change in either count restarts it. With
  // a limit of 60 and the last byte at second 10, the first call after second 70 ends the
  // transfer. The comparison must come before lastSent and lastReceived are updated below.
  if (ulNow != self->lastSent || dlNow != self->lastReceived) self->lastActivity = now;
  if (self->timeout > 0 && std::chrono::duration<double>(now - self->lastActivity).count() > self->timeout) {
    // The abort code alone would look like a stop by the caller; Run uses this flag to turn it
    // into a time-out.
    self->timedOut = true;
    return 1;
  }
  if (ulNow != self->lastSent) {
    // The handler gets the difference since the last report: after 65536 bytes, a count of 100000
    // gives a step of 34464 and a total of 100000.
    uint64_t step = static_cast<uint64_t>(ulNow - self->lastSent);
    self->lastSent = ulNow;
    if (self->wantsSent) {
      uint64_t total = static_cast<uint64_t>(ulNow);
      // libcurl's total is 0 when it does not know the size; the request's declared length is used
      // then, and 0 if that is missing as well.
      uint64_t expected = ulTotal > 0 ? static_cast<uint64_t>(ulTotal) : self->request.bodyLength.value_or(0);
      std::weak_ptr<Fetcher> owner = self->owner;
      Dispatch::RunLoop::Main().Post([owner, step, total, expected] {
        auto fetcher = owner.lock();
        // Checked again on the main thread, because the fetch may have been stopped or finished
        // between the post and this call.
        if (fetcher && fetcher->fetching_ && fetcher->sentHandler_) fetcher->sentHandler_(step, total, expected);
      });
    }
  }
  if (dlNow != self->lastReceived) {
    self->lastReceived = dlNow;
    if (self->wantsReceived) {
      uint64_t received = static_cast<uint64_t>(dlNow);
      std::weak_ptr<Fetcher> owner = self->owner;
      Dispatch::RunLoop::Main().Post([owner, received] {
        auto fetcher = owner.lock();
        if (fetcher && fetcher->fetching_ && fetcher->receivedHandler_) fetcher->receivedHandler_(received);
      });
    }
  }
  return 0;
}

// Sends one request and returns true when `request` has been rewritten for a redirect that should
// be followed. On false the hop was the last one, and code, message, response and body hold its
// outcome, be it an answer or a failure.
bool Fetcher::Transfer::PerformHop(URLRequest& request) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    code = CURLE_FAILED_INIT;
    return false;
  }
  // A hop starts from nothing: leftovers of the previous answer would mix into this one, and old
  // counters would distort the progress steps and the idle time.
  hopStatus = 0;
  hopHeaders.clear();
  hopBody.clear();
  headersDone = false;
  lastSent = lastReceived = 0;
  lastActivity = std::chrono::steady_clock::now();
  errorBuffer[0] = 0;

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // Keeps libcurl from using signals for its time-outs, which would not work with several transfer
  // threads in one process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Redirects must come back to this function, since the code below decides which headers, method
  // and body the next hop may carry.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  // libcurl calls the progress function only with this switched off; stopping and the idle
  // time-out both depend on it.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  if (timeout > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout * 1000));
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());

  const std::string& method = request.method;
  if (request.bodyStream) {
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Transfer::OnRead);
    curl_easy_setopt(curl, CURLOPT_READDATA, this);
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 256L * 1024);
    if (request.bodyLength) curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(*request.bodyLength));
    // An upload goes out as PUT by default, so other methods are put in by name while the body
    // still comes from the stream.
    if (method != "PUT") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    // With NOBODY libcurl does not wait for a body. Merely renaming the method to HEAD would leave
    // it waiting for the announced bytes.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (request.body.empty() && method != "POST" && method != "PUT") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else {
    // POST and PUT come here even with an empty body, so that they send a length of 0.
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    // libcurl keeps the pointer and does not copy the bytes, so request.body must stay unchanged
    // until curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) {
    // libcurl reads "Name:" as an order to leave the header out; "Name;" is its notation for
    // sending a header with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    headers = curl_slist_append(headers, line.c_str());
  }
  // An empty Expect header stops libcurl from adding "Expect: 100-continue" to larger bodies and
  // waiting for the server's go-ahead. A caller's own Expect header is kept.
  if (!request.hasValue("Expect")) headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  if (trace) {
    Trace("> " + method + " " + RedactedURL(request.url));
    for (const auto& [name, value] : request.headers) Trace("> " + name + ": " + RedactedHeaderValue(name, value));
  }

  code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  hopStatus = status;
  char* effective = nullptr;
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
  char* redirect = nullptr;
  curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirect);
  // Copied now because the pointer belongs to the handle, which is cleaned up below. libcurl has
  // already resolved a relative Location into a full address.
  std::string redirectURL = redirect ? redirect : "";
  message = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  if (trace && code == CURLE_OK) {
    Trace("< " + std::to_string(status) + " " + RedactedURL(request.url));
    for (const auto& [name, value] : hopHeaders) Trace("< " + name + ": " + RedactedHeaderValue(name, value));
  }

  // Stored before the result is checked, so after a failure the response still describes the hop
  // that failed.
  response.statusCode = status;
  response.url = request.url;
  response.headers = hopHeaders;
  body = std::move(hopBody);
  if (code != CURLE_OK) return false;

  // Other 3xx answers, 304 among them, end the fetch here and are judged by finish.
  bool isRedirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  if (!isRedirect || redirectURL.empty()) return false;
  if (request.bodyStream && (status == 307 || status == 308)) return false;  // a stream is read once
  std::optional<URL> from = URL::Parse(request.url);
  std::optional<URL> to = URL::Parse(redirectURL);
  if (!to) return false;
  // The origins compared are those of this hop and the next. The headers are removed from the
  // request that travels on, so a later redirect back to the first origin does not bring them
  // back.
  if (!from || from->origin() != to->origin()) {
    // Credentials belong to the origin they were made for.
    request.removeValue("Authorization");
    request.removeValue("Proxy-Authorization");
    request.removeValue("Cookie");
  }
  // A POST answered with 302 goes on as a GET without a body, and the headers describing that body
  // go with it. Answered with 307 it skips this block and is sent again with its method and body.
  if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
    request.method = "GET";
    request.body.clear();
    request.bodyStream.reset();
    request.bodyLength.reset();
    request.removeValue("Content-Type");
    request.removeValue("Content-Length");
  }
  request.url = redirectURL;
  return true;
}

void Fetcher::Transfer::Run(std::shared_ptr<Transfer> transfer) {
  // A private copy: redirects rewrite its address, method and headers, while the fetcher keeps the
  // request it launched.
  URLRequest request = transfer->request;
  if (request.bodyStream) request.bodyStream->open();
  // At most ten requests, hence nine followed redirects. If the tenth answer redirects again the
  // loop ends with code CURLE_OK, and finish reports that status, for instance 302, as an HTTP
  // error.
  for (int hop = 0; hop < 10 && !transfer->stopped; ++hop) {
    if (!transfer->PerformHop(request)) break;
  }
  if (request.bodyStream) request.bodyStream->close();
  // An idle time-out is ended by the progress callback, so libcurl calls it an abort. Translated
  // here, it reaches the completion as -28.
  if (transfer->code == CURLE_ABORTED_BY_CALLBACK && transfer->timedOut) transfer->code = CURLE_OPERATION_TIMEDOUT;
  if (transfer->writeFailed) transfer->message = "the download file could not be written";
  std::weak_ptr<Fetcher> owner = transfer->owner;
  // Posted before the count goes down, so once WaitForTransfers sees zero, the end of each counted
  // transfer is already queued on the main loop. Capturing the transfer keeps the results alive
  // after this thread is gone.
  Dispatch::RunLoop::Main().Post([owner, transfer] {
    if (auto fetcher = owner.lock()) fetcher->finish(transfer);
  });
  std::lock_guard<std::mutex> lock(gTransfersMutex);
  --gTransfers;
  gTransfersDone.notify_all();
}

bool WaitForTransfers(double seconds) {
  // Returns true at once when nothing runs, and false if transfers are still running when the time
  // is up.
  std::unique_lock<std::mutex> lock(gTransfersMutex);
  return gTransfersDone.wait_for(lock, std::chrono::duration<double>(seconds), [] { return gTransfers == 0; });
}

// --- HostPolicy

void HostPolicy::addAllowedHostsOf(const std::string& url) {
  std::optional<URL> parsed = URL::Parse(url);
  if (!parsed) return;
  if (parsed->scheme == "https") {
    hosts_.insert(parsed->host);
  } else if (parsed->host == "127.0.0.1") {
    hosts_.insert("http://127.0.0.1:" + std::to_string(parsed->port));
  }
}

bool HostPolicy::allows(const std::string& url) const {
  std::optional<URL> parsed = URL::Parse(url);
  if (!parsed) return false;
  if (parsed->scheme == "https") {
    // An entry may name the host alone or the host with one port; either form is enough.
    return hosts_.count(parsed->host) || hosts_.count(parsed->host + ":" + std::to_string(parsed->port));
  }
  // Plain http only to the loopback test hosts that were configured with their port.
  return parsed->host == "127.0.0.1" && hosts_.count("http://127.0.0.1:" + std::to_string(parsed->port));
}

// --- FetcherService

std::shared_ptr<FetcherService> FetcherService::Create() {
  InitialiseCurl();
  return std::shared_ptr<FetcherService>(new FetcherService());
}

std::shared_ptr<Fetcher> FetcherService::fetcherWithRequest(URLRequest request) {
  // The constructor is private, so make_shared cannot be used. The fetcher holds the service
  // strongly, and the service must itself be owned by a shared_ptr.
  auto fetcher = std::shared_ptr<Fetcher>(new Fetcher(shared_from_this(), std::move(request)));
  // Copied at creation: a later change of the service's authoriser does not reach fetchers already
  // made.
  fetcher->authorizer_ = authorizer_;
  return fetcher;
}

std::shared_ptr<Fetcher> FetcherService::fetcherWithURLString(const std::string& url) { return fetcherWithRequest(URLRequest(url)); }

void FetcherService::clearETagCache() {
  etags_.clear();
  cacheSize_ = 0;
}

std::optional<FetcherService::CachedAnswer> FetcherService::cachedAnswer(const std::string& url) const {
  auto found = etags_.find(url);
  if (found == etags_.end()) return std::nullopt;
  return found->second;
}

void FetcherService::rememberAnswer(const std::string& url, const std::string& etag, const std::string& body) {
  auto found = etags_.find(url);
  if (found != etags_.end()) {
    // The old body's size must leave the total before its entry goes, or replacing answers would
    // make the cache look fuller than it is.
    cacheSize_ -= found->second.body ? found->second.body->size() : 0;
    etags_.erase(found);
  }
  // The tag is remembered even when the body is too large or caching is off. A later 304 then has
  // no body to offer, and finish reports it as an error with code 304.
  CachedAnswer answer{etag, std::nullopt};
  if (cacheETaggedData_ && body.size() <= kMaximumCachedBody) {
    // There is no eviction by age: when the new body does not fit, the whole cache goes, tags
    // included. With 8000000 bytes held, a body of 600000 exceeds the limit of 8388608, and the
    // cache restarts with just that answer.
    if (cacheSize_ + body.size() > kMaximumCacheSize) clearETagCache();
    answer.body = body;
    cacheSize_ += body.size();
  }
  etags_[url] = std::move(answer);
}

// --- Fetcher

Fetcher::Fetcher(std::shared_ptr<FetcherService> service, URLRequest request)
    : service_(std::move(service)), request_(std::move(request)) {}

Fetcher::~Fetcher() {
  if (transfer_) transfer_->stopped = true;
}

uint64_t Fetcher::downloadedLength() const { return transfer_ ? transfer_->downloaded.load() : 0; }

std::optional<uint64_t> Fetcher::expectedContentLength() const {
  if (transfer_) {
    // While a transfer exists its atomic is the source, so the length shows as soon as the headers
    // are in, before response_ is filled.
    int64_t expected = transfer_->expected;
    if (expected >= 0) return static_cast<uint64_t>(expected);
    return std::nullopt;
  }
  return response_.expectedContentLength;
}

bool Fetcher::beginFetch(Completion completion) {
  // A fetcher serves one fetch. started_ is not reset, so a second call returns false, drops its
  // completion and leaves the first fetch alone.
  if (started_) return false;
  started_ = true;
  completion_ = std::move(completion);
  fetching_ = true;
  // Holds the fetcher for the length of the fetch, so the caller need not. fail, finish and
  // stopFetching each break this cycle.
  self_ = shared_from_this();
  std::string refusal;
  if (!URL::Parse(request_.url)) refusal = "the address is no http or https address";
  for (const auto& [name, value] : request_.headers) {
    if (HasLineBreak(name) || HasLineBreak(value) || name.empty()) refusal = "a header holds a line break";
  }
  if (!refusal.empty()) {
    ErrorRef error = MakeError(kNetDomain, kErrorRefusedRequest, refusal, request_.url);
    std::weak_ptr<Fetcher> weak = self_;
    // The refusal is posted, so the completion runs after beginFetch has returned and the caller
    // has seen false. A stop in between clears fetching_, and fail then does nothing.
    Dispatch::RunLoop::Main().Post([weak, error] {
      if (auto fetcher = weak.lock()) fetcher->fail(error);
    });
    return false;
  }
  start();
  return true;
}

void Fetcher::start() {
  // A tag set by the caller wins. The header has to be in place before signing, because an
  // authoriser receives the request as it will be sent.
  if (request_.method == "GET" && service_->shouldRememberETags() && !request_.hasValue("If-None-Match")) {
    if (auto cached = service_->cachedAnswer(request_.url)) request_.setValue("If-None-Match", cached->etag);
  }
  if (authorizer_ && authorizer_->canAuthorize()) {
    std::weak_ptr<Fetcher> weak = self_;
    authorizer_->authorizeRequest(request_, [weak](URLRequest signedRequest, ErrorRef error) {
      auto fetcher = weak.lock();
      // The signature may arrive after a token refresh. An answer for a stopped fetch is ignored,
      // and transfer_ keeps a second answer from starting a second thread.
      if (!fetcher || !fetcher->fetching_ || fetcher->transfer_) return;
      if (error) {
        fetcher->fail(error);
        return;
      }
      fetcher->request_ = std::move(signedRequest);
      fetcher->launch();
    });
    return;
  }
  launch();
}

void Fetcher::launch() {
  // Checked again because the authoriser has added headers since beginFetch looked at them.
  for (const auto& [name, value] : request_.headers) {
    if (HasLineBreak(name) || HasLineBreak(value)) {
      fail(MakeError(kNetDomain, kErrorRefusedRequest, "a header holds a line break", request_.url));
      return;
    }
  }
  auto transfer = std::make_shared<Transfer>();
  transfer->request = request_;
  // The request's own limit goes first; 0 there means the service's value, and 0 in both turns the
  // time-out off.
  transfer->timeout = request_.timeout > 0 ? request_.timeout : service_->timeout();
  transfer->trace = service_->loggingEnabled();
  transfer->caFile = service_->certificateAuthorityFile();
  transfer->downloadFd = downloadFd_;
  transfer->owner = self_;
  transfer->wantsSent = bool(sentHandler_);
  transfer->wantsReceived = bool(receivedHandler_);
  transfer_ = transfer;
  {
    // Counted before the thread exists, so WaitForTransfers cannot miss one that has been launched
    // but has not begun to run.
    std::lock_guard<std::mutex> lock(gTransfersMutex);
    ++gTransfers;
  }
  std::thread(&Transfer::Run, transfer).detach();
}

void Fetcher::fail(ErrorRef error) {
  if (!fetching_) return;
  fetching_ = false;
  // self_ may be the last reference, so it moves into a local that lasts until the completion has
  // returned.
  auto keep = std::move(self_);
  Completion completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion({}, error);
}

void Fetcher::finish(const std::shared_ptr<Transfer>& transfer) {
  // Drops an end that was posted before a stop took effect, which is what makes good the promise
  // that no completion follows stopFetching.
  if (!fetching_ || transfer != transfer_ || transfer->stopped) return;
  fetching_ = false;
  auto keep = std::move(self_);
  response_ = transfer->response;
  if (transfer->expected >= 0) response_.expectedContentLength = static_cast<uint64_t>(transfer->expected.load());
  std::string data = std::move(transfer->body);
  ErrorRef error;
  const std::string& url = response_.url.empty() ? request_.url : response_.url;
  if (transfer->code != CURLE_OK || transfer->writeFailed) {
    // A failed file write is reported as -23 whatever libcurl returned; other failures carry their
    // own negated code.
    int64_t code = transfer->writeFailed ? -static_cast<int64_t>(CURLE_WRITE_ERROR) : -static_cast<int64_t>(transfer->code);
    error = MakeError(kTransportDomain, code, transfer->message, request_.url);
  } else if (response_.statusCode == 304 && request_.method == "GET") {
    // The cache is keyed by the address first asked for, not the one a redirect led to, matching
    // the key used in start and below. A kept body makes the 304 a success, though statusCode()
    // still says 304.
    auto cached = service_->cachedAnswer(request_.url);
    if (cached && cached->body) {
      data = *cached->body;
    } else {
      auto status = std::make_shared<Error>();
      status->domain = kHTTPStatusDomain;
      status->code = 304;
      status->userInfo[kFailingURLKey] = url;
      error = status;
    }
  } else if (response_.statusCode >= 300) {
    auto status = std::make_shared<Error>();
    status->domain = kHTTPStatusDomain;
    status->code = response_.statusCode;
    status->userInfo[kFailingURLKey] = url;
    status->data = data;
    // The body reaches the caller twice: in the error and as the completion's data.
    error = status;
  } else if (request_.method == "GET" && service_->shouldRememberETags() && downloadFd_ < 0) {
    std::string etag = response_.value("ETag");
    if (!etag.empty()) service_->rememberAnswer(request_.url, etag, data);
  }
  Completion completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion(data, error);
}

void Fetcher::stopFetching() {
  // Harmless before the start, after the end or when called twice.
  if (!fetching_) return;
  fetching_ = false;
  if (transfer_) transfer_->stopped = true;
  // Without a transfer the fetch may still be waiting for its signature, so a token refresh under
  // way is stopped. Once the transfer exists the authoriser has done its part.
  if (authorizer_ && !transfer_) authorizer_->stopAuthorization();
  completion_ = nullptr;
  sentHandler_ = nullptr;
  receivedHandler_ = nullptr;
  // Released on return, which may destroy the fetcher if nobody else holds it.
  auto keep = std::move(self_);
}

}  // namespace Net
