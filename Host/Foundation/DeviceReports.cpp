// Device reports from the proc and sys file systems and the settings.
#include "Host/Foundation/DeviceReports.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "Host/Foundation/TextNumbers.h"
#include "Host/Foundation/UserDefaults.h"

namespace Foundation {
namespace {

// -1 no hook, 0 false, 1 true.
std::atomic<int> audioHook{-1};

// Walks the text line by line and returns the value in bytes, not kilobytes, despite the name. The
// first line that carries the field decides: if it holds no digit the answer is nothing, and no
// later line is tried.
std::optional<uint64_t> KilobytesOf(std::string_view status, std::string_view field) {
  for (size_t at = 0; at < status.size();) {
    size_t end = status.find('\n', at);
    if (end == std::string_view::npos) end = status.size();
    std::string_view line = status.substr(at, end - at);
    // The colon must follow the field directly, so a longer name that merely begins with "VmSize"
    // does not match. The size test comes before the index, which would otherwise run past the end
    // of a line that is just the field.
    if (line.substr(0, field.size()) == field && line.size() > field.size() && line[field.size()] == ':') {
      std::string_view value = line.substr(field.size() + 1);
      size_t digit = value.find_first_of("0123456789");
      if (digit == std::string_view::npos) return std::nullopt;
      const int64_t kilobytes = IntegerFromText(value.substr(digit));
      // A count of 2048 in the file becomes 2097152 bytes.
      return static_cast<uint64_t>(kilobytes) * 1024;
    }
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<MemoryReport> MemoryReportFromStatus(std::string_view status) {
  auto resident = KilobytesOf(status, "VmRSS");
  auto size = KilobytesOf(status, "VmSize");
  if (!resident || !size) return std::nullopt;
  return MemoryReport{*resident, *size};
}

std::optional<MemoryReport> ProcessMemoryReport() {
  std::ifstream in("/proc/self/status");
  if (!in) return std::nullopt;
  std::ostringstream text;
  // Read to the end of the stream, since files under /proc report a size of zero and cannot be
  // sized beforehand.
  text << in.rdbuf();
  return MemoryReportFromStatus(text.str());
}

std::string MachineModel() {
  std::ifstream in("/sys/class/dmi/id/product_name");
  std::string name;
  if (in) std::getline(in, name);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\t')) name.pop_back();
  return name.empty() ? "Linux" : name;
}

bool AudioOutputIsBuiltInSpeaker() {
  // Loaded once, so the test and the answer use the same value even if another thread changes the
  // hook in between.
  const int hook = audioHook.load();
  if (hook >= 0) return hook == 1;
  return UserDefaults::Standard().GetBool("AudioOutputIsBuiltInSpeaker");
}

void SetAudioOutputIsBuiltInSpeakerForTesting(std::optional<bool> builtIn) {
  audioHook = builtIn ? (*builtIn ? 1 : 0) : -1;
}

}  // namespace Foundation
