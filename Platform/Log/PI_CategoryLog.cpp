// The engines' category trace: time stamps and the writer to standard error.
#include "Platform/Log/PI_CategoryLog.h"

#include <cstdio>

// 2,007,999,999 nanoseconds give 2 seconds and 7 milliseconds, the rest being cut off, not
// rounded: "2.007" padded, "2.7" plain. The plain form is therefore no decimal fraction, as 700
// milliseconds read "2.700". Even the largest input fits the buffer.
std::string PI_CategoryLog::FormatStamp(uint64_t nanosecondsSinceOrigin) const {
  const auto seconds = static_cast<long long>(nanosecondsSinceOrigin / 1000000000ull);
  const auto milliseconds = static_cast<long long>((nanosecondsSinceOrigin / 1000000ull) % 1000ull);
  char buffer[48];
  if (stamp_ == Stamp::kPaddedMilliseconds) {
    std::snprintf(buffer, sizeof buffer, "%lld.%03lld  ", seconds, milliseconds);
  } else {
    std::snprintf(buffer, sizeof buffer, "%lld.%lld  ", seconds, milliseconds);
  }
  return buffer;
}

void PI_CategoryLog::Write(uint64_t nanosecondsSinceOrigin, std::string_view message) const {
  std::string line = FormatStamp(nanosecondsSinceOrigin);
  line.append(message);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
