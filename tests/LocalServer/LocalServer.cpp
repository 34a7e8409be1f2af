// The local test server over cpp-httplib.
#include "tests/LocalServer/LocalServer.h"

#include <httplib.h>
#include <strings.h>

#include <chrono>

namespace TestSupport {
namespace {

// Header names are compared without regard to case, as HTTP requires.
bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The first header of that name wins. A missing header and an empty one both give an empty string;
// hasHeader tells them apart.
std::string HeaderOf(const HeaderList& headers, const std::string& name) {
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) return value;
  }
  return {};
}

// Text that is all white space has no first character to keep, and the check on start returns an
// empty string for it before the length is used.
std::string Trim(const std::string& text) {
  size_t start = text.find_first_not_of(" \t\r\n");
  size_t end = text.find_last_not_of(" \t\r\n");
  return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

// The value of `key="..."` or `key=...` inside a header value.
std::string Attribute(const std::string& value, const std::string& key) {
  size_t at = 0;
  while ((at = value.find(key + "=", at)) != std::string::npos) {
    // A match counts only at the start or after a separator. In `form-data; filename="a.txt";
    // name="f"` a search for name first hits the end of filename, where the character before is an
    // "e", and goes on to the real one.
    if (at == 0 || value[at - 1] == ' ' || value[at - 1] == ';' || value[at - 1] == ',') break;
    at += key.size();
  }
  if (at == std::string::npos) return {};
  at += key.size() + 1;
  // A quoted value may hold spaces and semicolons and runs to the next quote, or to the end if
  // there is none.
  if (at < value.size() && value[at] == '"') {
    size_t end = value.find('"', at + 1);
    return value.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
  }
  // An unquoted value ends at the first semicolon, comma or space.
  size_t end = value.find_first_of(";, ", at);
  return value.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Undoes form encoding: "a+b%21" becomes "a b!". A percent sign with fewer than two characters
// after it is kept as it stands.
std::string Decode(const std::string& text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      result += ' ';
    } else if (text[i] == '%' && i + 2 < text.size()) {
      result += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      result += text[i];
    }
  }
  return result;
}

// Returns the decoded value of the first pair with that name, or an empty string. In "a=1&b=2" the
// pairs start at 0 and 4, and the next start, 8, lies past the size of 7 and ends the loop.
std::string FindParameter(const std::string& form, const std::string& name) {
  size_t start = 0;
  while (start <= form.size()) {
    size_t end = form.find('&', start);
    if (end == std::string::npos) end = form.size();
    std::string pair = form.substr(start, end - start);
    size_t equals = pair.find('=');
    // Names are decoded before the comparison, so the caller passes the plain name. A name without
    // "=" counts as present with an empty value.
    if (Decode(pair.substr(0, equals)) == name) return equals == std::string::npos ? "" : Decode(pair.substr(equals + 1));
    start = end + 1;
  }
  return {};
}

// Carries the true content type from the pre-routing handler to the request handler inside the
// server. It is left out of the headers the tests see.
constexpr const char* kRawMultipart = "X-Test-Original-Content-Type";

}  // namespace

std::string RecordedPart::header(const std::string& name) const { return HeaderOf(headers, name); }
std::string RecordedRequest::header(const std::string& name) const { return HeaderOf(headers, name); }

bool RecordedRequest::hasHeader(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) return true;
  }
  return false;
}

// The query comes first. The body is searched when the query gives nothing, which includes a
// parameter that is there but empty, and only if the body is a URL-encoded form.
std::string RecordedRequest::parameter(const std::string& name) const {
  std::string value = FindParameter(query, name);
  if (value.empty() && header("Content-Type").find("x-www-form-urlencoded") != std::string::npos) {
    value = FindParameter(body, name);
  }
  return value;
}

// The count adds up over calls: release(1) twice opens pieces 0 and 1. Every waiting transfer is
// woken, since each may wait for a different index.
void PieceGate::release(size_t pieces) {
  std::lock_guard<std::mutex> lock(mutex_);
  released_ += pieces;
  changed_.notify_all();
}

// Nothing here undoes a drop. Waiting transfers give up at once, and later calls of waitFor fail
// even for pieces already released.
void PieceGate::drop() {
  std::lock_guard<std::mutex> lock(mutex_);
  dropped_ = true;
  changed_.notify_all();
}

// Blocks the server's thread until the piece is released, the gate is dropped or ten seconds pass.
// False means the transfer is to be broken off.
bool PieceGate::waitFor(size_t index) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::seconds(10), [&] { return dropped_ || released_ > index; });
  // Tested again because the wait also ends when time runs out.
  return !dropped_ && released_ > index;
}

Answer Answer::JSON(const std::string& json, int status) {
  Answer answer;
  answer.status = status;
  answer.headers = {{"Content-Type", "application/json"}};
  answer.body = json;
  return answer;
}

Answer Answer::Text(const std::string& text, int status) {
  Answer answer;
  answer.status = status;
  answer.headers = {{"Content-Type", "text/plain"}};
  answer.body = text;
  return answer;
}

Answer Answer::Redirect(const std::string& location, int status) {
  Answer answer;
  answer.status = status;
  answer.headers = {{"Location", location}};
  return answer;
}

// Walks from delimiter to delimiter and returns the parts that are complete: one whose headers or
// closing delimiter are cut off is left out, while those before it are kept. Bodies are copied
// byte for byte.
std::vector<RecordedPart> ParseMultipart(const std::string& contentType, const std::string& body) {
  std::vector<RecordedPart> parts;
  std::string boundary = Attribute(contentType, "boundary");
  if (boundary.empty()) return parts;
  const std::string delimiter = "--" + boundary;
  size_t at = body.find(delimiter);
  while (at != std::string::npos) {
    at += delimiter.size();
    if (body.compare(at, 2, "--") == 0) break;  // the closing delimiter
    if (body.compare(at, 2, "\r\n") == 0) at += 2;
    size_t headersEnd = body.find("\r\n\r\n", at);
    if (headersEnd == std::string::npos) break;
    // The line break before a delimiter belongs to the delimiter, so it is searched for as part of
    // it and stays out of the body. For an empty body the match is right at headersEnd + 4 and the
    // length comes to 0.
    size_t next = body.find("\r\n" + delimiter, headersEnd + 4);
    if (next == std::string::npos) break;
    RecordedPart part;
    std::string headerBlock = body.substr(at, headersEnd - at);
    size_t line = 0;
    while (line < headerBlock.size()) {
      size_t end = headerBlock.find("\r\n", line);
      if (end == std::string::npos) end = headerBlock.size();
      std::string text = headerBlock.substr(line, end - line);
      size_t colon = text.find(':');
      // A line without a colon is passed over.
      if (colon != std::string::npos) part.headers.emplace_back(Trim(text.substr(0, colon)), Trim(text.substr(colon + 1)));
      line = end + 2;
    }
    std::string disposition = part.header("Content-Disposition");
    part.name = Attribute(disposition, "name");
    part.filename = Attribute(disposition, "filename");
    part.body = body.substr(headersEnd + 4, next - headersEnd - 4);
    parts.push_back(std::move(part));
    // Skips the line break so that the next round starts on the delimiter itself, as the first one
    // does.
    at = next + 2;
  }
  return parts;
}

// A null tls gives plain HTTP. All handlers and limits are set before the thread starts, and the
// constructor waits until the server runs, so a client can connect as soon as it returns.
LocalServer::LocalServer(const TLSFiles* tls) {
  if (tls) {
    server_ = std::make_unique<httplib::SSLServer>(tls->certificate.c_str(), tls->privateKey.c_str());
    tls_ = true;
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // httplib would split multipart bodies with its own parser; the tests want the bytes as sent.
  server_->set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
    // httplib hands the request over as const, but the type has to change in place here, before
    // the body is read.
    auto& writable = const_cast<httplib::Request&>(request);
    auto found = writable.headers.find("Content-Type");
    if (found != writable.headers.end() && found->second.rfind("multipart/", 0) == 0) {
      // Copied first, because erasing the header invalidates found.
      std::string original = found->second;
      writable.headers.erase(found);
      writable.headers.emplace("Content-Type", "application/x-test-multipart");
      writable.headers.emplace(kRawMultipart, original);
    }
    // Tells httplib to carry on with normal routing.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    // The query is cut from the raw target, so it is recorded as sent; parameter() decodes it.
    size_t question = request.target.find('?');
    recorded.query = question == std::string::npos ? "" : request.target.substr(question + 1);
    for (const auto& [name, value] : request.headers) {
      if (name == kRawMultipart) continue;
      if (SameName(name, "Content-Type") && request.has_header(kRawMultipart)) {
        recorded.headers.emplace_back(name, request.get_header_value(kRawMultipart));
      } else {
        recorded.headers.emplace_back(name, value);
      }
    }
    recorded.body = request.body;
    recorded.chunked = recorded.header("Transfer-Encoding").find("chunked") != std::string::npos;
    std::string contentType = recorded.header("Content-Type");
    if (contentType.rfind("multipart/", 0) == 0) recorded.parts = ParseMultipart(contentType, recorded.body);
    // Recording and choosing the answer happen in one call. It may run a test's own handler, on
    // the server's thread.
    Answer answer = this->answer(recorded);
    response.status = answer.status;
    for (const auto& [name, value] : answer.headers) {
      // The content type is passed with the body further down instead.
      if (!SameName(name, "Content-Type")) response.set_header(name, value);
    }
    std::string type = HeaderOf(answer.headers, "Content-Type");
    if (type.empty()) type = "application/octet-stream";
    if (answer.pieces.empty()) {
      response.set_content(answer.body, type);
      return;
    }
    // The full length is announced before the first piece, so a client can notice a transfer that
    // breaks off.
    size_t total = 0;
    for (const auto& piece : answer.pieces) total += piece.size();
    // The provider runs after this handler has returned and answer is gone, so it shares ownership
    // of a copy.
    auto pieces = std::make_shared<std::vector<std::string>>(answer.pieces);
    auto gate = answer.gate;
    // Called again with a growing offset until the total is sent; each call sends what is left of
    // one piece. For "abc" and "de", offset 3 lies past the first piece and starts the second at
    // 0. An empty piece is passed over but still takes up an index at the gate.
    response.set_content_provider(total, type, [pieces, gate](size_t offset, size_t, httplib::DataSink& sink) {
      size_t start = 0;
      for (size_t index = 0; index < pieces->size(); ++index) {
        const std::string& piece = (*pieces)[index];
        if (offset < start + piece.size()) {
          // Returning false breaks the connection off and leaves the client with a short body.
          if (gate && !gate->waitFor(index)) return false;
          size_t within = offset - start;
          return sink.write(piece.data() + within, piece.size() - within);
        }
        start += piece.size();
      }
      return true;
    });
  };
  // Matches every path: the tests' own routes are looked up in answer(), which also gives the 404.
  const char* pattern = R"(.*)";
  server_->Get(pattern, handler);
  server_->Post(pattern, handler);
  server_->Put(pattern, handler);
  server_->Delete(pattern, handler);
  server_->Patch(pattern, handler);
  server_->Options(pattern, handler);
  // Lifts httplib's limit on body size so that large uploads get through.
  server_->set_payload_max_length(std::numeric_limits<size_t>::max());
  // One request per connection: a test that drops a transfer never leaves a connection waiting.
  server_->set_keep_alive_max_count(1);
  // The system picks a free port, so servers can run side by side, and the number is known before
  // the thread starts.
  port_ = server_->bind_to_any_port("127.0.0.1");
  // Listening blocks until stop(), so it needs a thread of its own.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalServer::~LocalServer() { stop(); }

// May be called more than once, as the destructor does after an explicit stop. The server has to
// stop before the join, or the join would wait for ever.
void LocalServer::stop() {
  if (!server_) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string LocalServer::baseURL() const { return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_); }

// Replaces whatever the route had and starts from the first answer. The handler is cleared because
// answer() would prefer it to the list.
void LocalServer::script(const std::string& method, const std::string& path, std::vector<Answer> answers) {
  std::lock_guard<std::mutex> lock(mutex_);
  Route& route = routes_[method + " " + path];
  route.answers = std::move(answers);
  route.next = 0;
  route.handler = nullptr;
}

void LocalServer::route(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  Route& route = routes_[method + " " + path];
  route.answers.clear();
  route.handler = std::move(handler);
}

// Every request is recorded before its route is looked up, so those that end in a 404 are counted
// too. Routes match on the exact method and path, without the query.
Answer LocalServer::answer(const RecordedRequest& request) {
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    recorded_.notify_all();
    auto found = routes_.find(request.method + " " + request.path);
    if (found == routes_.end()) return Answer::Text("no route", 404);
    Route& route = found->second;
    if (!route.handler) {
      if (route.answers.empty()) return Answer::Text("no answer", 404);
      // The last answer repeats: with two answers, next goes 0, 1, 2 and the indexes used are 0,
      // 1, 1 and then 1 each time.
      Answer answer = route.answers[std::min(route.next, route.answers.size() - 1)];
      if (route.next < route.answers.size()) ++route.next;
      return answer;
    }
    // Copied so that it runs after the lock is released. A handler may then call requests() or
    // script() on this server, or block, without a deadlock.
    handler = route.handler;
  }
  return handler(request);
}

// Counts all requests for the path since the server was made, not just new ones, so earlier
// requests must be included in count. Returns false if the time runs out first.
bool LocalServer::waitForRequests(const std::string& path, size_t count, double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return recorded_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
    size_t seen = 0;
    for (const auto& request : requests_) seen += request.path == path;
    return seen >= count;
  });
}

// For uploads too large to keep: the body is counted and thrown away, and the record has headers
// but no body. httplib tries handlers that take a reader before ordinary ones, so a sink wins over
// the catch-all pattern.
void LocalServer::addSink(const std::string& method, const std::string& path) {
  auto sink = [this](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    for (const auto& [name, value] : request.headers) recorded.headers.emplace_back(name, value);
    // The body arrives in chunks, and returning true asks for the next.
    reader([this](const char*, size_t length) {
      sinkBytes_ += length;
      return true;
    });
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Recorded after the reader returns, so waitForRequests does not count an upload that is
      // still being read.
      requests_.push_back(recorded);
      recorded_.notify_all();
    }
    response.set_content("{}", "application/json");
  };
  // Any method other than PUT is registered as POST.
  if (method == "PUT") {
    server_->Put(path, sink);
  } else {
    server_->Post(path, sink);
  }
}

// Returns a copy made under the lock, so a test can go through it while the server records more.
std::vector<RecordedRequest> LocalServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<RecordedRequest> LocalServer::requests(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<RecordedRequest> result;
  for (const auto& request : requests_) {
    if (request.path == path) result.push_back(request);
  }
  return result;
}

}  // namespace TestSupport
