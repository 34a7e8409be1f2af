// One finished result of the thumbnail and waveform service, as its pool keeps it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Story {

struct PiconWaveformResult {
  // A picture: JPEG or stored icon bytes. A waveform: 2 bytes a sample, negative peak first.
  std::shared_ptr<const std::vector<uint8_t>> data;
  uint32_t sampleCount = 0;  // waveform samples in `data`; 0 for pictures
  double sampleRate = 0;     // waveform samples a second; 0 for pictures
};

}  // namespace Story
