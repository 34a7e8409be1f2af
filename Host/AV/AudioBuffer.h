// A run of PCM audio: interleaved samples of one format, with the time of its first sample.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Host/AV/Time.h"

namespace AV {

enum class SampleFormat { Int16, Float32 };

struct AudioBuffer {
  SampleFormat format = SampleFormat::Int16;
  int32_t channelCount = 0;
  int32_t sampleRate = 0;
  int64_t frameCount = 0;        // samples per channel
  Time presentationTime;         // at the sample rate
  std::vector<uint8_t> data;     // frameCount x channelCount samples

  static int BytesPerSample(SampleFormat format) { return format == SampleFormat::Int16 ? 2 : 4; }
  std::span<const int16_t> Int16Samples() const;   // empty for float buffers
  std::span<const float> FloatSamples() const;     // empty for 16-bit buffers
};

}  // namespace AV
