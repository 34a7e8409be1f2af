// The HTTP trace with credentials hidden.
#include "Host/Net/Trace.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "Host/Net/Request.h"
#include "Host/Net/URL.h"

namespace Net {
namespace {

// Writes trace lines to one shared sink and hides credentials in addresses and headers. Trace
// passes a line on as given, so callers must first run its parts through RedactedURL or
// RedactedHeaderValue. Both decide by name, through IsSecretName, and never look at the value.
std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

void SetTraceSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink() = std::move(sink);
}

void Trace(const std::string& line) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (Sink()) {
    // Runs with the mutex held, so lines from several threads don't mix; a sink must not call
    // Trace or SetTraceSink, which would lock it again.
    Sink()(line);
  } else {
    std::fprintf(stderr, "Net: %s\n", line.c_str());
  }
}

bool IsSecretName(const std::string& name) {
  static const char* const kWords[] = {"token", "secret", "password", "passwd", "code", "key",
                                       "signature", "verifier", "auth", "session", "cookie"};
  std::string lower = Lower(name);
  // Matches anywhere in the name, so "access_token" is hidden, but so is "keyword", because it
  // contains "key".
  return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* word) { return lower.find(word) != std::string::npos; });
}

std::string RedactedURL(const std::string& url) {
  size_t question = url.find('?');
  if (question == std::string::npos) return url;
  Parameters parameters = FormDecode(url.substr(question + 1));
  // For "?page=2&code=42" only the value of code is replaced; names and order stay readable.
  for (auto& [name, value] : parameters) {
    if (IsSecretName(name)) value = "<hidden>";
  }
  return url.substr(0, question + 1) + FormEncode(parameters);
}

std::string RedactedHeaderValue(const std::string& name, const std::string& value) {
  static const char* const kHeaders[] = {"Authorization", "Proxy-Authorization", "Cookie", "Set-Cookie"};
  for (const char* header : kHeaders) {
    if (SameHeaderName(name, header)) return "<hidden>";
  }
  return IsSecretName(name) ? "<hidden>" : value;
}

}  // namespace Net
