// Records sound: 16-bit mono 44.1 kHz from SDL2's capture (or an injected sample source) into a
// linear PCM (little-endian) CAF file that stands at its path only once complete, with average
// and peak power per channel, the recording's current time and finished and encode-error
// callbacks on the main queue. In metering-only mode nothing is written. Also the countdown-tone player and the audio-session stand-in.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/AV/Error.h"
#include "Host/AV/Time.h"

namespace AV {

// Where recorded samples come from: 16-bit interleaved frames, delivered on any thread.
class AudioSampleSource {
 public:
  using Deliver = std::function<void(const int16_t* samples, int frames)>;
  virtual ~AudioSampleSource() = default;
  virtual bool Start(int sampleRate, int channelCount, Deliver deliver, Error* error) = 0;
  virtual void Stop() = 0;
};

// The default input device through SDL2.
std::unique_ptr<AudioSampleSource> MakeCaptureSource();

struct AudioRecorderSettings {
  int sampleRate = 44100;
  int channelCount = 1;
  bool meteringOnly = false;  // no file
};

class AudioRecorder {
 public:
  // `source` null: SDL2 capture.
  AudioRecorder(std::string path, AudioRecorderSettings settings, std::unique_ptr<AudioSampleSource> source = nullptr);
  ~AudioRecorder();  // stops; the file stays

  // Creates the file, under a temporary name in the path's folder until a good Stop puts it at
  // the path (replacing one there); false with an error when it cannot.
  bool PrepareToRecord(Error* error = nullptr);
  bool Record(Error* error = nullptr);  // prepares first when needed
  // Ends the recording and closes the file; the finished callback follows on the main queue. A
  // take that could not be written whole is removed: finished(false), the encode-error callback,
  // and no file at the path.
  void Stop();
  // After Stop: removes the file.
  bool DeleteRecording();
  bool IsRecording() const { return recording_; }

  void SetMeteringEnabled(bool on) { metering_ = on; }
  // Takes the levels of what came since the last update.
  void UpdateMeters();
  // Decibels full scale: 0 at full scale, -160 for silence.
  float AveragePowerForChannel(int channel) const;
  float PeakPowerForChannel(int channel) const;
  double CurrentTime() const;  // seconds recorded

  const std::string& Path() const { return path_; }
  void SetFinishedHandler(std::function<void(bool successfully)> handler) { finished_ = std::move(handler); }
  void SetEncodeErrorHandler(std::function<void(const Error&)> handler) { encodeError_ = std::move(handler); }

 private:
  struct File;
  void Receive(const int16_t* samples, int frames);

  std::string path_;
  AudioRecorderSettings settings_;
  std::unique_ptr<AudioSampleSource> source_;
  std::unique_ptr<File> file_;
  std::atomic<bool> recording_{false};
  bool metering_ = true;
  mutable std::mutex mutex_;
  std::vector<double> sumSquares_, peaks_;
  int64_t meterFrames_ = 0;
  std::vector<float> average_, peak_;
  std::atomic<int64_t> frames_{0};
  bool failed_ = false;
  std::shared_ptr<char> life_ = std::make_shared<char>();
  std::function<void(bool)> finished_;
  std::function<void(const Error&)> encodeError_;
};

// Plays a short sound file (the countdown tone) through SDL2, from the start at each Play.
class AudioPlayer {
 public:
  static std::unique_ptr<AudioPlayer> Open(const std::string& path, Error* error = nullptr);
  ~AudioPlayer();
  bool PrepareToPlay() { return true; }
  void Play();  // from the start
  void Stop();
  bool IsPlaying() const;
  double Duration() const;
  int64_t PlayCount() const { return plays_; }

 private:
  AudioPlayer() = default;
  static void Fill(void* user, uint8_t* stream, int length);
  std::vector<float> samples_;  // stereo at 44.1 kHz
  mutable std::mutex mutex_;
  size_t position_ = 0;
  bool playing_ = false;
  uint32_t device_ = 0;
  int64_t plays_ = 0;
};

// The audio session: category, mode and option setters that succeed; nothing interrupts.
class AudioSession {
 public:
  static AudioSession& Shared();
  bool SetCategory(const std::string& category, uint32_t options = 0);
  bool SetMode(const std::string& mode);
  bool SetActive(bool active);
  const std::string& Category() const { return category_; }
  const std::string& Mode() const { return mode_; }
  uint32_t Options() const { return options_; }

 private:
  std::string category_, mode_;
  uint32_t options_ = 0;
};

}  // namespace AV
