// Writes a movie: H.264 video from BGRA pictures or decoded YUV frames and AAC audio from PCM, into an MPEG-4 or
// QuickTime file. The movie is written under a temporary name beside the target and renamed
// only when it is complete, so a file that fails or is cancelled never stands at the path.
// One thread at a time may use a writer, except that while it writes the video input and the
// audio input may each be fed from a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Host/AV/AudioBuffer.h"
#include "Host/AV/Error.h"
#include "Host/AV/ReaderStatus.h"
#include "Host/AV/Time.h"
#include "Host/AV/VideoFrame.h"

struct AVFrame;

namespace AV {
class PixelConverter;
}

namespace AV {

enum class FileType { QuickTimeMovie, MPEG4 };
enum class H264Profile { Baseline, Main, High };

struct VideoEncoderSettings {
  int width = 0;                  // even, at least 16; pictures of another size are scaled
  int height = 0;
  H264Profile profile = H264Profile::High;
  int level = 0;                  // 30 for 3.0, 41 for 4.1, ...; 0: the encoder picks
  int64_t averageBitRate = 0;     // bits per second; 0: width x height x 4
  int maxKeyFrameInterval = 0;    // frames; 0: one key frame every 250 frames at most
  double expectedFrameRate = 30;  // for rate control; times come with the frames
  int32_t timeScale = 600;        // ticks per second of the video track
};

struct AudioEncoderSettings {
  int sampleRate = 44100;
  int channelCount = 2;
  int64_t bitRate = 0;            // bits per second; 0: 128000
};

class AssetWriter {
 public:
  // The target folder must exist; an existing file at the path is replaced on success only.
  static std::unique_ptr<AssetWriter> Create(const std::string& path, FileType fileType, Error* error = nullptr);
  ~AssetWriter();  // a movie that was not finished is removed

  // Before StartWriting; the order of the calls is the order of the tracks in the file.
  bool AddVideoInput(const VideoEncoderSettings& settings);
  bool AddAudioInput(const AudioEncoderSettings& settings);
  void SetShouldOptimizeForNetworkUse(bool on) { optimizeForNetwork_ = on; }

  bool StartWriting();

  // Pictures in strictly increasing time order. The first picture's time is where the track
  // starts; premultiplied pictures are written as composed over black.
  bool AppendVideoFrame(const uint8_t* bgra, int width, int height, int bytesPerRow, const Time& time);
  bool AppendVideoFrame(const VideoFrame& frame, const Time& time);
  // A decoded YUV frame as a decoder gives it. It goes to the encoder as it is when its format,
  // size, matrix and range are the encoder's (4:2:0, the track's size, BT.709, video range), and
  // is converted (and scaled) otherwise. The frame is only read during the call.
  bool AppendVideoFrame(const AVFrame* frame, const Time& time);
  // For a thread of its own feeding the video input: the picture converted as
  // AppendVideoFrame(VideoFrame) would convert it, into a frame of the encoder's format and size
  // that AppendVideoFrame(AVFrame) then takes as it is. `target` is reused while nothing else
  // holds it, else replaced; `converter` is the caller's. Any number of threads at once.
  bool ConvertVideoFrame(const VideoFrame& picture, PixelConverter& converter, AVFrame*& target) const;
  // PCM of any rate and channel count; a gap after the previous run is filled with silence and
  // an overlap is cut off.
  bool AppendAudio(const AudioBuffer& buffer);

  // Flushes the encoders, closes the movie and puts it at the path. False, with the partial
  // file removed, when anything failed.
  bool FinishWriting();
  void CancelWriting();

  bool HasVideoInput() const;
  bool HasAudioInput() const;
  // Pictures so far that went to the encoder without a conversion.
  int64_t UnconvertedVideoFrames() const;

  // Tests: from now on all writers together may write `bytes` more bytes to their files, and a
  // write beyond that fails as on a full disk ("No space left on device"); nothing lifts it.
  static void SetDiskSpaceForTesting(std::optional<int64_t> bytes);

  const std::string& Path() const { return path_; }
  WriterStatus status() const { return status_.load(); }
  const Error& error() const { return error_; }

 private:
  struct State;
  AssetWriter();
  bool Fail(ErrorCode code, const std::string& what, int libraryError = 0);
  void Discard();
  bool Drain(int trackIndex);
  bool CanAppendVideo(const Time& time, int64_t* ticks);
  bool EncodeVideo(AVFrame* frame, int64_t ticks);
  bool EncodeAudioFrames(bool final);

  std::string path_;
  std::string temporaryPath_;
  FileType fileType_ = FileType::MPEG4;
  bool optimizeForNetwork_ = false;
  std::atomic<WriterStatus> status_{WriterStatus::Unknown};
  Error error_;
  std::unique_ptr<State> state_;
};

}  // namespace AV
