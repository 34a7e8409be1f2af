// What one HTTP fetch sends and what it got back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Net {

using Headers = std::vector<std::pair<std::string, std::string>>;

// A request body read piece by piece on the transfer's thread (uploads are never read whole).
class InputStream {
 public:
  virtual ~InputStream() = default;
  virtual void open() = 0;
  // Up to `capacity` bytes into `buffer`; 0 at the end, negative on a failure.
  virtual int64_t read(uint8_t* buffer, size_t capacity) = 0;
  virtual void close() = 0;
};

struct URLRequest {
  std::string url;
  std::string method = "GET";
  Headers headers;
  std::string body;                         // used when there is no body stream
  std::shared_ptr<InputStream> bodyStream;  // read on the transfer's thread
  std::optional<uint64_t> bodyLength;       // of the stream; none sends it chunked
  double timeout = 0;                       // seconds without progress; 0: the service's

  URLRequest() = default;
  explicit URLRequest(std::string address, std::string verb = "GET") : url(std::move(address)), method(std::move(verb)) {}

  // Replaces every header of that name (compared without regard to case).
  void setValue(const std::string& name, const std::string& value);
  void removeValue(const std::string& name);
  // The first value of that header; empty when absent.
  std::string value(const std::string& name) const;
  bool hasValue(const std::string& name) const;
};

struct URLResponse {
  long statusCode = 0;
  std::string url;  // the last address after redirects
  Headers headers;
  std::optional<uint64_t> expectedContentLength;

  std::string value(const std::string& name) const;
};

// True when header names are compared equal (case-insensitive).
bool SameHeaderName(const std::string& a, const std::string& b);

}  // namespace Net
