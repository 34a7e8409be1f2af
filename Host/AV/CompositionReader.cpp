// The export side of a composition: frames and sound pulled in order.
#include "Host/AV/CompositionReader.h"

#include <mutex>

namespace AV {

namespace {
// Steps through a composition with two separate positions: nextFrame_ times the pictures, drawn or
// passed through, and the mixer's own position times the sound. StartReading must come first,
// since the pull methods give nothing unless the status is Reading. Each side is marked done when
// a pull finds its end, and the second to finish turns Reading into Completed; a failure on either
// side stops both.
constexpr int kAudioChunk = 1024;
}

CompositionReader::CompositionReader(std::shared_ptr<const Composition> composition,
                                     VideoComposition videoComposition, AudioMix audioMix)
    : composition_(composition),
      compositor_(composition, videoComposition),
      mixer_(composition, std::move(audioMix)) {
  duration_ = composition_->Duration();
  // A frame duration that is invalid, zero or negative becomes 1/30 s; a step of 0 would never
  // reach the duration.
  frameDuration_ = videoComposition.frameDuration.IsValid() && videoComposition.frameDuration.value > 0
                       ? videoComposition.frameDuration
                       : Time(1, 30);
  hasVideo_ = !composition_->TracksWithMediaType(MediaType::Video).empty();
  hasAudio_ = !composition_->TracksWithMediaType(MediaType::Audio).empty();
  // A side the composition lacks counts as done from the start, so the other alone can complete
  // the reading.
  videoDone_ = !hasVideo_;
  audioDone_ = !hasAudio_;
}

CompositionReader::~CompositionReader() = default;

void CompositionReader::StartReading() {
  ReaderStatus expected = ReaderStatus::Unknown;
  // Succeeds only from Unknown, so Reading does not overwrite an earlier Cancelled.
  status_.compare_exchange_strong(expected, ReaderStatus::Reading);
  if (videoDone_ && audioDone_) status_ = ReaderStatus::Completed;
}

void CompositionReader::Fail(const Error& error) {
  std::lock_guard lock(mutex_);
  if (status_ != ReaderStatus::Reading) return;
  // Stored before the status changes, so a thread that sees Failed finds the error in place.
  error_ = error;
  status_ = ReaderStatus::Failed;
}

void CompositionReader::FinishPart(bool video) {
  std::lock_guard lock(mutex_);
  (video ? videoDone_ : audioDone_) = true;
  if (videoDone_ && audioDone_ && status_ == ReaderStatus::Reading) status_ = ReaderStatus::Completed;
}

std::shared_ptr<VideoFrame> CompositionReader::CopyNextVideoFrame() {
  if (status_ != ReaderStatus::Reading || videoDone_) return nullptr;
  // Multiplied from the index, so no rounding adds up: at 1/30 s, frame 45 is at 45/30 = 1.5 s.
  Time time(nextFrame_ * frameDuration_.value, frameDuration_.timescale);
  if (!(time < duration_)) {
    FinishPart(true);
    return nullptr;
  }
  Error error;
  std::shared_ptr<VideoFrame> frame = compositor_.Compose(time, &error);
  if (!frame) {
    Fail(error);
    return nullptr;
  }
  ++nextFrame_;
  return frame;
}

const AVFrame* CompositionReader::CopyNextPassThroughFrame(Time* time) {
  if (status_ != ReaderStatus::Reading || videoDone_) return nullptr;
  Time at(nextFrame_ * frameDuration_.value, frameDuration_.timescale);
  // The end is not recorded here; the CopyNextVideoFrame call after this null finishes the video
  // side.
  if (!(at < duration_)) return nullptr;
  const AVFrame* frame = compositor_.PassThroughFrame(at);
  if (!frame) return nullptr;
  ++nextFrame_;
  if (time) *time = at;
  return frame;
}

std::optional<AudioBuffer> CompositionReader::CopyNextAudioBuffer() {
  if (status_ != ReaderStatus::Reading || audioDone_) return std::nullopt;
  int64_t left = mixer_.Length() - mixer_.Position();
  if (left <= 0) {
    FinishPart(false);
    return std::nullopt;
  }
  // The last buffer may be short: 2500 frames come as 1024, 1024 and 452.
  int frames = static_cast<int>(std::min<int64_t>(left, kAudioChunk));
  AudioBuffer buffer;
  buffer.format = SampleFormat::Float32;
  buffer.channelCount = AudioMixer::kChannelCount;
  buffer.sampleRate = AudioMixer::kSampleRate;
  buffer.frameCount = frames;
  buffer.presentationTime = Time(mixer_.Position(), AudioMixer::kSampleRate);
  buffer.data.resize(static_cast<size_t>(frames) * AudioMixer::kChannelCount * sizeof(float));
  Error error;
  if (!mixer_.Read(reinterpret_cast<float*>(buffer.data.data()), frames, &error)) {
    Fail(error);
    return std::nullopt;
  }
  return buffer;
}

void CompositionReader::CancelReading() {
  std::lock_guard lock(mutex_);
  if (status_ == ReaderStatus::Reading || status_ == ReaderStatus::Unknown) status_ = ReaderStatus::Cancelled;
}

}  // namespace AV
