// Typed views of PCM data.
#include "Host/AV/AudioBuffer.h"

namespace AV {

// Both views reinterpret the byte vector in place, so a span is valid only while `data` is neither
// resized nor destroyed.
std::span<const int16_t> AudioBuffer::Int16Samples() const {
  if (format != SampleFormat::Int16) return {};
  return {reinterpret_cast<const int16_t*>(data.data()), data.size() / 2};
}

std::span<const float> AudioBuffer::FloatSamples() const {
  if (format != SampleFormat::Float32) return {};
  return {reinterpret_cast<const float*>(data.data()), data.size() / 4};
}

}  // namespace AV
