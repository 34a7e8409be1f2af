// The reader-to-writer pump of the export session.
#include "Host/AV/CompositionExport.h"

#include "Host/AV/LibAVSupport.h"
#include "Host/AV/PixelConverter.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace AV {

namespace {

// How far in media time one side may run ahead of the other: enough slack to keep both busy,
// little enough that the muxer holds back only a second or so of packets.
constexpr double kLeadSeconds = 1.0;

bool Stop(CompositionReader& reader, AssetWriter& writer, const Error& why, Error* error) {
  reader.CancelReading();
  writer.CancelWriting();
  if (error) *error = why;
  return false;
}

// The sound side: mixed buffers into the writer's audio input, one at a time.
struct SoundSide {
  CompositionReader& reader;
  AssetWriter& writer;
  int64_t frames = 0;
  bool done = false;
  bool failed = false;  // an append failed: the writer has the error

  double At() const { return static_cast<double>(frames) / AudioMixer::kSampleRate; }

  double seconds = 0;

  // False once the sound has ended (or failed).
  bool Step() {
    if (done) return false;
    const auto start = std::chrono::steady_clock::now();
    std::optional<AudioBuffer> buffer = reader.CopyNextAudioBuffer();
    const bool appended = buffer && writer.AppendAudio(*buffer);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (appended) {
      frames += buffer->frameCount;
      return true;
    }
    failed = buffer.has_value();
    done = true;
    return false;
  }
};

// Where the two sides stand when the sound runs on a thread of its own, so that neither runs
// far ahead of the other.
struct Pace {
  std::mutex mutex;
  std::condition_variable moved;
  double videoAt = 0, audioAt = 0;
  bool videoDone = false, audioDone = false;
  bool stop = false;  // the pictures ended badly: the sound stops too
  bool audioFailed = false;

  void SetVideo(double at, bool done) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      videoAt = at;
      videoDone = videoDone || done;
    }
    moved.notify_all();
  }

  void RunSound(SoundSide& sound) {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        const double at = sound.At();
        audioAt = at;
        moved.notify_all();
        moved.wait(lock, [&] { return stop || videoDone || at <= videoAt + kLeadSeconds; });
        if (stop) break;
      }
      if (!sound.Step()) break;
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      audioDone = true;
      audioFailed = sound.failed;
    }
    moved.notify_all();
  }
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One picture for the encoder: a decoded frame that passes through (its own reference), or a
// composed picture already converted for the encoder.
struct Picture {
  LibAV::FramePtr decoded;
  LibAV::FramePtr composed;
  Time time;
  bool failed = false;  // out of memory, or the picture could not be converted
  bool Ends() const { return !decoded && !composed && !failed; }
};

// A picture as read: a decoded frame that passes through, or a composed picture still to be
// converted for the encoder.
struct ReadPicture {
  LibAV::FramePtr decoded;
  std::shared_ptr<VideoFrame> composed;
  Time time;
  bool failed = false;
  bool Ends() const { return !decoded && !composed && !failed; }
};

// Where the pictures are read, and composed pictures converted, into frames that are reused once
// the encoder has let go of them. Reading and converting may each run on a thread of its own.
struct PictureSource {
  CompositionReader& reader;
  const AssetWriter& writer;
  bool passThrough = true;
  PixelConverter converter;
  std::vector<AVFrame*> frames;
  double convertSeconds = 0;

  ~PictureSource() {
    for (AVFrame*& frame : frames) av_frame_free(&frame);
  }

  ReadPicture ReadNext() {
    ReadPicture picture;
    if (passThrough) {
      if (const AVFrame* frame = reader.CopyNextPassThroughFrame(&picture.time)) {
        picture.decoded.reset(av_frame_clone(frame));
        picture.failed = !picture.decoded;
        return picture;
      }
    }
    picture.composed = reader.CopyNextVideoFrame();
    if (picture.composed) picture.time = picture.composed->presentationTime;
    return picture;
  }

  Picture Convert(ReadPicture read) {
    Picture picture;
    picture.time = read.time;
    picture.failed = read.failed;
    if (read.decoded || read.failed) {
      picture.decoded = std::move(read.decoded);
      return picture;
    }
    if (!read.composed) return picture;
    AVFrame** free = nullptr;
    for (AVFrame*& frame : frames) {
      if (av_frame_is_writable(frame)) free = &frame;
    }
    if (!free) {
      frames.push_back(nullptr);
      free = &frames.back();
    }
    const auto start = std::chrono::steady_clock::now();
    if (writer.ConvertVideoFrame(*read.composed, converter, *free)) picture.composed.reset(av_frame_clone(*free));
    convertSeconds += SecondsSince(start);
    picture.failed = !picture.composed;
    return picture;
  }

  Picture Read() { return Convert(ReadNext()); }
};

// The pictures read on a thread of their own and converted for the encoder on another, a few
// ahead of the encoder: the next picture is composed while the last one is converted.
class PicturesAhead {
 public:
  static constexpr size_t kAhead = 3;
  static constexpr size_t kReadAhead = 2;

  explicit PicturesAhead(PictureSource& source) : source_(source) {}
  ~PicturesAhead() { Stop(); }

  // Throws std::system_error when a thread cannot be started (none is left running then).
  void Start() {
    reading_ = std::thread([this] { RunReading(); });
    try {
      converting_ = std::thread([this] { RunConverting(); });
    } catch (const std::system_error&) {
      Stop();
      throw;
    }
  }

  // The next picture; one that Ends() at the end of the pictures.
  Picture Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    moved_.wait(lock, [&] { return !converted_.empty(); });
    Picture picture = std::move(converted_.front());
    converted_.pop_front();
    moved_.notify_all();
    return picture;
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    moved_.notify_all();
    if (reading_.joinable()) reading_.join();
    if (converting_.joinable()) converting_.join();
  }

 private:
  void RunReading() {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        moved_.wait(lock, [&] { return stop_ || read_.size() < kReadAhead; });
        if (stop_) return;
      }
      ReadPicture picture = source_.ReadNext();
      const bool ends = picture.Ends() || picture.failed;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        read_.push_back(std::move(picture));
      }
      moved_.notify_all();
      if (ends) return;
    }
  }

  void RunConverting() {
    for (;;) {
      ReadPicture read;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        moved_.wait(lock, [&] { return stop_ || (!read_.empty() && converted_.size() < kAhead); });
        if (stop_) return;
        read = std::move(read_.front());
        read_.pop_front();
      }
      moved_.notify_all();
      Picture picture = source_.Convert(std::move(read));
      const bool ends = picture.Ends() || picture.failed;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        converted_.push_back(std::move(picture));
      }
      moved_.notify_all();
      if (ends) return;
    }
  }

  PictureSource& source_;
  std::mutex mutex_;
  std::condition_variable moved_;
  std::deque<ReadPicture> read_;
  std::deque<Picture> converted_;
  bool stop_ = false;
  std::thread reading_;
  std::thread converting_;
};

}  // namespace

bool ExportComposition(CompositionReader& reader, AssetWriter& writer, const CompositionExportOptions& options,
                       CompositionExportCounts* counts, Error* error) {
  CompositionExportCounts local;
  CompositionExportCounts& count = counts ? *counts : local;
  count = CompositionExportCounts{};
  if (!writer.StartWriting()) return Stop(reader, writer, writer.error(), error);
  reader.StartReading();
  if (reader.status() == ReaderStatus::Failed || reader.status() == ReaderStatus::Cancelled) {
    return Stop(reader, writer, reader.status() == ReaderStatus::Failed ? reader.error()
                                                                        : Error{ErrorCode::Cancelled, "the export was cancelled"},
                error);
  }
  const bool videoLeft = reader.HasVideo() && writer.HasVideoInput();
  const bool audioLeft = reader.HasAudio() && writer.HasAudioInput();
  const double frameSeconds = reader.FrameDuration().Seconds();
  const double duration = reader.Duration().Seconds();

  SoundSide sound{reader, writer};
  sound.done = !audioLeft;
  // The two encoders share nothing but the muxer, and the sound alone takes about as long as
  // the pictures: the sound is encoded on a thread of its own while the pictures are encoded here.
  Pace pace;
  std::thread soundThread;
  if (audioLeft && videoLeft && options.soundOnItsOwnThread) {
    try {
      soundThread = std::thread([&pace, &sound] { pace.RunSound(sound); });
    } catch (const std::system_error&) {
      return Stop(reader, writer, Error{ErrorCode::EncodeFailed, "cannot start encoding the sound"}, error);
    }
  }
  const bool threaded = soundThread.joinable();
  auto stopSound = [&] {
    if (!soundThread.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(pace.mutex);
      pace.stop = true;
    }
    pace.moved.notify_all();
    soundThread.join();
  };
  // Whatever way this returns, the sound thread is gone first.
  struct StopOnReturn {
    std::function<void()> stop;
    ~StopOnReturn() { stop(); }
  } stopOnReturn{stopSound};

  // Declared after the sound thread's guard: the picture thread is stopped first.
  PictureSource pictures{reader, writer, options.passThrough};
  std::unique_ptr<PicturesAhead> ahead;
  if (videoLeft && options.picturesAhead) {
    ahead = std::make_unique<PicturesAhead>(pictures);
    try {
      ahead->Start();
    } catch (const std::system_error&) {
      stopSound();
      return Stop(reader, writer, Error{ErrorCode::DecodeFailed, "cannot start reading the pictures"}, error);
    }
  }
  auto stopPictures = [&] {
    if (ahead) ahead->Stop();
  };

  int64_t frames = 0;
  while (videoLeft) {
    const double at = static_cast<double>(frames) * frameSeconds;
    const auto waitStart = std::chrono::steady_clock::now();
    if (threaded) {
      std::unique_lock<std::mutex> lock(pace.mutex);
      pace.moved.wait(lock, [&] { return pace.audioDone || at <= pace.audioAt + kLeadSeconds; });
      if (pace.audioFailed) break;
    } else {
      // One after the other: the earlier of the two goes first.
      while (sound.At() < at && sound.Step()) {
      }
      if (sound.failed) break;
    }
    Picture picture = ahead ? ahead->Next() : pictures.Read();
    count.waitSeconds += SecondsSince(waitStart);
    if (picture.Ends()) break;
    if (picture.failed) {
      stopPictures();
      stopSound();
      return Stop(reader, writer, Error{ErrorCode::EncodeFailed, "cannot convert a picture for the encoder"}, error);
    }
    const auto encodeStart = std::chrono::steady_clock::now();
    bool ok = true;
    if (picture.decoded) {
      ok = writer.AppendVideoFrame(picture.decoded.get(), picture.time);
      ++count.passedThroughFrames;
    } else {
      ok = writer.AppendVideoFrame(picture.composed.get(), picture.time);
      ++count.composedFrames;
    }
    count.encodeSeconds += SecondsSince(encodeStart);
    if (!ok) {
      stopPictures();
      stopSound();
      return Stop(reader, writer, writer.error(), error);
    }
    ++frames;
    if (threaded) pace.SetVideo(static_cast<double>(frames) * frameSeconds, false);
    if (options.progress &&
        !options.progress(duration > 0 ? std::min(1.0, static_cast<double>(frames) * frameSeconds / duration) : 1)) {
      stopPictures();
      stopSound();
      return Stop(reader, writer, Error{ErrorCode::Cancelled, "the export was cancelled"}, error);
    }
  }
  stopPictures();
  const CompositionReader::Timings timings = reader.VideoTimings();
  count.decodeSeconds = timings.decodeSeconds;
  count.composeSeconds = timings.composeSeconds + pictures.convertSeconds;
  if (threaded) {
    pace.SetVideo(static_cast<double>(frames) * frameSeconds, true);
    soundThread.join();
  } else {
    while (sound.Step()) {
    }
  }
  count.audioFrames = sound.frames;
  count.soundSeconds = sound.seconds;
  if (sound.failed) return Stop(reader, writer, writer.error(), error);
  if (reader.status() == ReaderStatus::Failed) return Stop(reader, writer, reader.error(), error);
  if (reader.status() == ReaderStatus::Cancelled) {
    return Stop(reader, writer, Error{ErrorCode::Cancelled, "the export was cancelled"}, error);
  }
  if (!writer.FinishWriting()) return Stop(reader, writer, writer.error(), error);
  if (error) *error = Error{};
  return true;
}

}  // namespace AV
