// Reads a composition for the export session: composed video frames one frame duration apart from
// 0 to the duration, and the mixed sound, each in order, with the reader's status, error and
// cancel. One thread at a time per output; the two outputs may be pulled from different threads.
#pragma once

#include <atomic>
#include <mutex>
#include <memory>
#include <optional>

#include "Host/AV/AudioBuffer.h"
#include "Host/AV/AudioMix.h"
#include "Host/AV/AudioMixer.h"
#include "Host/AV/Composition.h"
#include "Host/AV/Error.h"
#include "Host/AV/ReaderStatus.h"
#include "Host/AV/VideoComposition.h"
#include "Host/AV/VideoCompositor.h"
#include "Host/AV/VideoFrame.h"

struct AVFrame;

namespace AV {

class CompositionReader {
 public:
  CompositionReader(std::shared_ptr<const Composition> composition, VideoComposition videoComposition,
                    AudioMix audioMix);
  ~CompositionReader();

  void StartReading();

  // The next composed frame (its presentation time set), or null at the end, on failure or
  // after a cancel.
  std::shared_ptr<VideoFrame> CopyNextVideoFrame();
  // For a frame that passes through undrawn: the decoder's frame at the next frame time (valid
  // until the next call) with its time; the frame counts as read. Null when the next frame must
  // be composed (then CopyNextVideoFrame gives it) or at the end.
  const AVFrame* CopyNextPassThroughFrame(Time* time);
  // The next 1024 frames of mixed stereo float at 44.1 kHz, or nothing at the end.
  std::optional<AudioBuffer> CopyNextAudioBuffer();

  // Seconds the video side spent so far decoding its sources and composing its pictures.
  struct Timings {
    double decodeSeconds = 0;
    double composeSeconds = 0;
  };
  Timings VideoTimings() const { return {compositor_.DecodeSeconds(), compositor_.ComposeSeconds()}; }

  void CancelReading();
  ReaderStatus status() const { return status_.load(); }
  const Error& error() const { return error_; }
  Time Duration() const { return duration_; }
  Time FrameDuration() const { return frameDuration_; }
  bool HasVideo() const { return hasVideo_; }
  bool HasAudio() const { return hasAudio_; }

 private:
  void Fail(const Error& error);
  void FinishPart(bool video);

  std::shared_ptr<const Composition> composition_;
  VideoCompositor compositor_;
  AudioMixer mixer_;
  Time duration_;
  Time frameDuration_;
  int64_t nextFrame_ = 0;
  bool hasVideo_ = false, hasAudio_ = false;
  bool videoDone_ = false, audioDone_ = false;
  std::atomic<ReaderStatus> status_{ReaderStatus::Unknown};
  Error error_;
  std::mutex mutex_;
};

}  // namespace AV
