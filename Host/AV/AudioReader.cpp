// Audio track reading: decode, convert with libswresample, cut to the range sample-exactly.
#include "Host/AV/AudioReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "Host/AV/StreamDecoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace AV {

// Create opens the decoder, turns the range into output samples and seeks to shortly before its
// start. Each CopyNextBuffer call then decodes and resamples until Deliver finds samples inside
// the range, and returns those. The position is taken from a decoded frame's time and afterwards
// advanced by the samples the resampler produces, so cutting is exact at the output rate. Once the
// status is no longer Reading, no more buffers come.
struct AudioReader::State {
  std::unique_ptr<StreamDecoder> decoder;
  LibAV::ResamplePtr resampler;
  LibAV::FramePtr frame = LibAV::MakeFrame();
  int inputFormat = -1, inputRate = 0;
  AVChannelLayout inputLayout{};
  ~State() { av_channel_layout_uninit(&inputLayout); }
};

AudioReader::AudioReader() : state_(std::make_unique<State>()) {}
AudioReader::~AudioReader() = default;

std::unique_ptr<AudioReader> AudioReader::Create(const Asset& asset, const AssetTrack& track,
                                                 const AudioOutputSettings& settings, const TimeRange& range,
                                                 Error* error) {
  if (track.mediaType != MediaType::Audio) {
    LibAV::SetError(error, ErrorCode::NoSuchTrack, "not an audio track");
    return nullptr;
  }
  // Zero passes this check because it selects the track's own rate or channel count below.
  if (settings.sampleRate < 0 || settings.channelCount < 0 || settings.channelCount > 8 ||
      settings.sampleRate > 384000) {
    LibAV::SetError(error, ErrorCode::InvalidArgument, "unsupported sample rate or channel count");
    return nullptr;
  }
  std::unique_ptr<StreamDecoder> decoder = StreamDecoder::Open(asset.Path(), track.streamIndex, error);
  if (!decoder) return nullptr;

  std::unique_ptr<AudioReader> reader(new AudioReader());
  reader->format_ = settings.format;
  reader->sampleRate_ = settings.sampleRate > 0 ? settings.sampleRate : track.sampleRate;
  reader->channelCount_ = settings.channelCount > 0 ? settings.channelCount : track.channelCount;
  Time start = range.start.IsValid() ? range.start : Time(0, reader->sampleRate_);
  reader->startSample_ = start.ConvertScale(reader->sampleRate_).value;
  // Without a valid start and duration the end stays open, and reading goes on to the end of the
  // track.
  reader->endSample_ = std::numeric_limits<int64_t>::max();
  if (range.start.IsValid() && range.duration.IsValid()) {
    reader->endSample_ = range.End().ConvertScale(reader->sampleRate_).value;
  }
  if (reader->startSample_ > 0) {
    // Decoders of overlapping transforms (AAC, MP3) need the frames before the start to settle.
    AVRational timeBase = decoder->Stream()->time_base;
    // At least a tenth of a second is decoded ahead: a start at sample 44100 of 44.1 kHz output
    // seeks to 39690 or earlier. Deliver counts these extra samples and cuts them off.
    int64_t preroll = std::max<int64_t>(reader->sampleRate_ / 10, decoder->Stream()->codecpar->seek_preroll);
    int64_t from = std::max<int64_t>(reader->startSample_ - preroll, 0);
    decoder->SeekBefore(av_rescale_q(from, AVRational{1, reader->sampleRate_}, timeBase));
  }
  reader->state_->decoder = std::move(decoder);
  reader->status_ = ReaderStatus::Reading;
  if (error) *error = Error{};
  return reader;
}

// Keeps the resampler while the decoded format, rate and layout stay the same, and builds a new
// one for the first frame or when the stream changes midway.
bool AudioReader::PrepareResampler() {
  const AVFrame* frame = state_->frame.get();
  if (state_->resampler && frame->format == state_->inputFormat && frame->sample_rate == state_->inputRate &&
      av_channel_layout_compare(&frame->ch_layout, &state_->inputLayout) == 0) {
    return true;
  }
  AVChannelLayout outLayout{};
  av_channel_layout_default(&outLayout, channelCount_);
  AVChannelLayout inLayout{};
  // An unspecified layout carries only a channel count, so the usual layout for that count is
  // assumed.
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&inLayout, frame->ch_layout.nb_channels);
  } else {
    av_channel_layout_copy(&inLayout, &frame->ch_layout);
  }
  AVSampleFormat outFormat = format_ == SampleFormat::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
  int result = 0;
  LibAV::ResamplePtr resampler = LibAV::OpenResampler(outLayout, outFormat, sampleRate_, inLayout,
                                                      static_cast<AVSampleFormat>(frame->format), frame->sample_rate,
                                                      &result);
  av_channel_layout_uninit(&outLayout);
  av_channel_layout_uninit(&inLayout);
  if (!resampler) {
    error_ = LibAV::MakeError(ErrorCode::DecodeFailed, "cannot convert the audio", result);
    return false;
  }
  state_->resampler = std::move(resampler);
  state_->inputFormat = frame->format;
  state_->inputRate = frame->sample_rate;
  av_channel_layout_uninit(&state_->inputLayout);
  // Stores the frame's own layout and not the assumed one: an unspecified layout never compares
  // equal to a specified one, and the resampler would be rebuilt for every frame.
  av_channel_layout_copy(&state_->inputLayout, &frame->ch_layout);
  return true;
}

std::optional<AudioBuffer> AudioReader::Deliver(const uint8_t* data, int frames) {
  // Cut the converted run to [start, end).
  int64_t first = position_;
  int64_t last = position_ + frames;
  // Advances even when nothing is delivered, so that samples before the start are counted. With a
  // position of 1000, 1024 frames and a range of 1500 to 1800, 300 frames are returned, beginning
  // 500 frames into the run.
  position_ = last;
  int64_t from = std::max(first, startSample_);
  int64_t to = std::min(last, endSample_);
  if (to <= from) return std::nullopt;
  size_t frameBytes = static_cast<size_t>(AudioBuffer::BytesPerSample(format_)) * channelCount_;
  AudioBuffer buffer;
  buffer.format = format_;
  buffer.channelCount = channelCount_;
  buffer.sampleRate = sampleRate_;
  buffer.frameCount = to - from;
  buffer.presentationTime = Time(from, sampleRate_);
  const uint8_t* begin = data + static_cast<size_t>(from - first) * frameBytes;
  buffer.data.assign(begin, begin + static_cast<size_t>(buffer.frameCount) * frameBytes);
  return buffer;
}

std::optional<AudioBuffer> AudioReader::CopyNextBuffer() {
  if (status_ != ReaderStatus::Reading) return std::nullopt;
  std::vector<uint8_t> converted;
  size_t frameBytes = static_cast<size_t>(AudioBuffer::BytesPerSample(format_)) * channelCount_;
  int64_t ticks = 0;
  while (position_ < endSample_) {
    int produced = 0;
    if (!flushed_ && state_->decoder->Next(state_->frame.get(), ticks)) {
      if (state_->frame->nb_samples <= 0) continue;
      if (!PrepareResampler()) break;
      // While the position is negative it is taken from the frame's time, converted to the output
      // rate; after that only produced samples move it.
      if (position_ < 0) {
        AVRational timeBase = state_->decoder->Stream()->time_base;
        position_ = av_rescale_q_rnd(ticks, timeBase, AVRational{1, sampleRate_},
                                     static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
      }
      // An upper bound that includes samples held from earlier input; the number really written is
      // what swr_convert returns.
      int capacity = swr_get_out_samples(state_->resampler.get(), state_->frame->nb_samples);
      if (capacity <= 0) continue;
      converted.resize(static_cast<size_t>(capacity) * frameBytes);
      // Both output formats are interleaved, so a single plane is enough.
      uint8_t* out[1] = {converted.data()};
      produced = swr_convert(state_->resampler.get(), out, capacity, const_cast<const uint8_t**>(state_->frame->extended_data),
                             state_->frame->nb_samples);
    } else {
      // Next returns false on an error as well as at the end, so the error is checked before the
      // resampler is drained.
      if (state_->decoder->error()) break;
      // The end of the track: take what the converter still holds.
      if (flushed_ || !state_->resampler) break;
      // Set before draining, so a call after the last buffer neither asks the decoder again nor
      // drains twice, but ends as Completed.
      flushed_ = true;
      int capacity = swr_get_out_samples(state_->resampler.get(), 0);
      if (capacity <= 0) break;
      converted.resize(static_cast<size_t>(capacity) * frameBytes);
      uint8_t* out[1] = {converted.data()};
      produced = swr_convert(state_->resampler.get(), out, capacity, nullptr, 0);
    }
    if (produced < 0) {
      error_ = LibAV::MakeError(ErrorCode::DecodeFailed, "cannot convert the audio", produced);
      break;
    }
    // The resampler may keep all of its input at first; the loop then feeds it the next frame.
    if (produced == 0) continue;
    if (std::optional<AudioBuffer> buffer = Deliver(converted.data(), produced)) return buffer;
  }
  // Reaching the end of the range or of the track completes the reader. An error of its own takes
  // precedence over the decoder's.
  if (error_ || state_->decoder->error()) {
    status_ = ReaderStatus::Failed;
    if (!error_) error_ = state_->decoder->error();
  } else {
    status_ = ReaderStatus::Completed;
  }
  return std::nullopt;
}

// A reader that has completed or failed keeps that status.
void AudioReader::Cancel() {
  if (status_ == ReaderStatus::Reading || status_ == ReaderStatus::Unknown) status_ = ReaderStatus::Cancelled;
}

}  // namespace AV
