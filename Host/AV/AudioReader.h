// Reads the sound of one audio track over a time range as interleaved PCM, 16-bit or float, at a
// requested rate and channel count. The first sample is the one at or after the range's start.
#pragma once

#include <memory>
#include <optional>

#include "Host/AV/Asset.h"
#include "Host/AV/AudioBuffer.h"
#include "Host/AV/Error.h"
#include "Host/AV/ReaderStatus.h"
#include "Host/AV/Time.h"

namespace AV {

struct AudioOutputSettings {
  SampleFormat format = SampleFormat::Int16;
  int sampleRate = 0;    // 0: the track's own
  int channelCount = 0;  // 0: the track's own; 1 mono, 2 stereo, more in the usual layouts
};

class AudioReader {
 public:
  static std::unique_ptr<AudioReader> Create(const Asset& asset, const AssetTrack& track,
                                             const AudioOutputSettings& settings, const TimeRange& range,
                                             Error* error = nullptr);
  ~AudioReader();

  // The next run of samples, or nothing when the range is done, the file failed or the reader
  // was cancelled (status() tells which).
  std::optional<AudioBuffer> CopyNextBuffer();
  void Cancel();

  int SampleRate() const { return sampleRate_; }
  int ChannelCount() const { return channelCount_; }
  ReaderStatus status() const { return status_; }
  const Error& error() const { return error_; }

 private:
  struct State;
  AudioReader();
  bool PrepareResampler();
  std::optional<AudioBuffer> Deliver(const uint8_t* data, int frames);

  std::unique_ptr<State> state_;
  SampleFormat format_ = SampleFormat::Int16;
  int sampleRate_ = 0;
  int channelCount_ = 0;
  int64_t startSample_ = 0;
  int64_t endSample_ = 0;     // INT64_MAX: no end
  int64_t position_ = -1;     // output sample of the next converted sample; -1 before the first
  bool flushed_ = false;
  ReaderStatus status_ = ReaderStatus::Unknown;
  Error error_;
};

}  // namespace AV
