// Reports about the machine and the process: the memory in use, the machine model, and whether
// sound goes out through a built-in speaker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

struct MemoryReport {
  uint64_t residentBytes = 0;
  uint64_t virtualBytes = 0;
};

// From /proc/self/status (VmRSS and VmSize); nothing when it cannot be read.
std::optional<MemoryReport> ProcessMemoryReport();
// The same from the text of a process status file.
std::optional<MemoryReport> MemoryReportFromStatus(std::string_view status);

// The machine's model: the firmware's product name (/sys/class/dmi/id/product_name), else
// "Linux".
std::string MachineModel();

// True when sound goes out through a built-in speaker (a microphone then hears it). The desktop
// does not say, so the setting "AudioOutputIsBuiltInSpeaker" decides, and a test hook before it;
// false when neither says.
bool AudioOutputIsBuiltInSpeaker();
// Sets the answer for tests; std::nullopt gives the decision back to the setting.
void SetAudioOutputIsBuiltInSpeakerForTesting(std::optional<bool> builtIn);

}  // namespace Foundation
