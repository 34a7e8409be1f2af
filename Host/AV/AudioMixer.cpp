// Segment reading, time stretching (the tempo filter or varispeed) and mixing.
#include "Host/AV/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "Host/AV/Asset.h"
#include "Host/AV/AudioReader.h"
#include "Host/AV/LibAVSupport.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace AV {

namespace {

// Read pulls one block from each track into a scratch buffer, applies the volume and adds it to
// the output. ReadTrack cuts the block at segment borders and takes each piece from the stream of
// the current segment, which decodes through an AudioReader, changes the speed if needed and
// queues the result in a FIFO. Streams simply continue where the previous read stopped, so reads
// must be consecutive; Seek drops the streams, and the next read opens new ones at the new
// position.
constexpr int kRate = AudioMixer::kSampleRate;
constexpr int kChannels = AudioMixer::kChannelCount;

struct GraphDeleter {
  void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};

// The tempo filter over stereo float: plays `tempo` times as fast with the pitch kept.
class TempoFilter {
 public:
  bool Open(double tempo) {
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) return false;
    char args[160];
    snprintf(args, sizeof args, "sample_rate=%d:sample_fmt=flt:channel_layout=stereo:time_base=1/%d", kRate, kRate);
    if (avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in", args, nullptr, graph_.get()) < 0 ||
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                     graph_.get()) < 0) {
      return false;
    }
    // One stage takes 0.5 to 100; slower tempos are chained.
    std::string chain;
    // A tempo of 0.2 runs the loop twice (0.2, 0.4, 0.8) and gives the stages 0.5, 0.5 and 0.8,
    // whose product is 0.2 again.
    double left = tempo;
    while (left < 0.5) {
      chain += "atempo=0.5,";
      left /= 0.5;
    }
    chain += "atempo=" + std::to_string(left);
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    // The names are seen from the outside of the chain: the source's output feeds the chain's open
    // input, which the parser calls "in", and the chain's open output, "out", feeds the sink.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    int result = avfilter_graph_parse_ptr(graph_.get(), chain.c_str(), &inputs, &outputs, nullptr);
    // The parser leaves in both lists whatever it did not link, so they are freed whether or not
    // it succeeded.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    return result >= 0 && avfilter_graph_config(graph_.get(), nullptr) >= 0;
  }

  // Pushes samples (null: the end) and appends what comes out to `out`.
  bool Process(const float* samples, int frames, std::vector<float>& out) {
    if (samples) {
      LibAV::FramePtr frame = LibAV::MakeFrame();
      frame->format = AV_SAMPLE_FMT_FLT;
      frame->sample_rate = kRate;
      av_channel_layout_default(&frame->ch_layout, kChannels);
      frame->nb_samples = frames;
      // Timestamps count frames in the source's time base of 1/kRate, so consecutive pushes join
      // without a gap.
      frame->pts = pts_;
      pts_ += frames;
      // The buffer is sized from the format, channel layout and sample count, which must therefore
      // be set before.
      if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
      std::memcpy(frame->data[0], samples, static_cast<size_t>(frames) * kChannels * sizeof(float));
      if (av_buffersrc_add_frame(source_, frame.get()) < 0) return false;
    } else if (av_buffersrc_add_frame(source_, nullptr) < 0) {
      return false;
    }
    LibAV::FramePtr got = LibAV::MakeFrame();
    // The sink returns a negative value when it needs more input as well as at the end, so a push
    // may append nothing, or more than went in.
    while (av_buffersink_get_frame(sink_, got.get()) >= 0) {
      const float* p = reinterpret_cast<const float*>(got->data[0]);
      out.insert(out.end(), p, p + static_cast<size_t>(got->nb_samples) * kChannels);
      av_frame_unref(got.get());
    }
    return true;
  }

 private:
  std::unique_ptr<AVFilterGraph, GraphDeleter> graph_;
  // Both contexts belong to the graph and are freed with it.
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  int64_t pts_ = 0;
};

}  // namespace

// The sound of one segment from a point of its target on, at the output rate.
struct AudioMixer::SegmentStream {
  std::unique_ptr<AudioReader> reader;
  double speed = 1;
  bool keepPitch = true;
  bool silent = false;
  bool sourceDone = false;
  std::unique_ptr<TempoFilter> tempo;
  std::vector<float> fifo;  // output samples ready
  // An index into `fifo` in single samples, not frames; what lies before it has been played.
  size_t fifoRead = 0;
  // Varispeed: source samples kept and the read position in them.
  std::vector<float> source;
  // Counted in frames, with a fraction, from the front of `source`.
  double sourcePosition = 0;

  bool Open(const CompositionTrackSegment& segment, int64_t targetSample, PitchAlgorithm pitch,
            std::map<std::string, std::shared_ptr<const Asset>>& assets, Error* error) {
    speed = segment.Speed();
    keepPitch = pitch == PitchAlgorithm::TimePitch;
    // A source of a tick or so held over its target (a held frame) has no sound to play.
    if (segment.IsEmpty() || speed < 0.01 || segment.trackID < 0) {
      silent = true;
      return true;
    }
    // The reference is to the mixer's cache, so segments of one file share a single opened asset.
    // A failed open leaves the entry null, and the next attempt tries the file again.
    std::shared_ptr<const Asset>& asset = assets[segment.path];
    if (!asset) asset = Asset::Open(segment.path, error);
    if (!asset) return false;
    const AssetTrack* track = asset->TrackWithID(segment.trackID);
    if (!track || track->mediaType != MediaType::Audio) {
      LibAV::SetError(error, ErrorCode::NoSuchTrack,
                      "no audio track " + std::to_string(segment.trackID) + " in \"" + segment.path + "\"");
      return false;
    }
    // The stream may start in the middle of its segment, after a seek for example, so the source
    // is read from the matching point up to its end.
    Time at(targetSample, kRate);
    Time sourceStart = segment.SourceTime(at);
    TimeRange range{sourceStart, Subtract(segment.source.End(), sourceStart)};
    if (range.duration.value <= 0) {
      silent = true;
      return true;
    }
    reader = AudioReader::Create(*asset, *track, AudioOutputSettings{SampleFormat::Float32, kRate, kChannels}, range,
                                 error);
    if (!reader) return false;
    // Refill uses the same tolerance. The two must agree, or a stream that should keep its pitch
    // but has no filter would fall into the varispeed branch.
    if (std::fabs(speed - 1.0) > 1e-6 && keepPitch) {
      tempo = std::make_unique<TempoFilter>();
      if (!tempo->Open(speed)) {
        LibAV::SetError(error, ErrorCode::DecodeFailed, "cannot set up the tempo filter");
        return false;
      }
    }
    return true;
  }

  // Appends more output to the FIFO; false when the source has ended (or failed: error set).
  bool Refill(Error* error) {
    if (sourceDone) return false;
    std::optional<AudioBuffer> buffer = reader->CopyNextBuffer();
    if (!buffer) {
      sourceDone = true;
      if (reader->status() == ReaderStatus::Failed) {
        if (error) *error = reader->error();
        return false;
      }
      // The filter still holds sound when the source ends; the null push brings it out. True is
      // returned while anything is left to play, and the next call then reports the end.
      if (tempo) tempo->Process(nullptr, 0, fifo);
      return !fifo.empty() && fifoRead < fifo.size();
    }
    std::span<const float> samples = buffer->FloatSamples();
    int frames = static_cast<int>(buffer->frameCount);
    if (std::fabs(speed - 1.0) <= 1e-6) {
      fifo.insert(fifo.end(), samples.begin(), samples.end());
    } else if (tempo) {
      if (!tempo->Process(samples.data(), frames, fifo)) {
        LibAV::SetError(error, ErrorCode::DecodeFailed, "the tempo filter failed");
        return false;
      }
    } else {
      // Varispeed: output sample k plays source sample k x speed, interpolated.
      source.insert(source.end(), samples.begin(), samples.end());
      size_t available = source.size() / kChannels;
      // Interpolation needs the following frame too, so the last one waits for the next buffer. At
      // speed 1.5, four frames give output at 0 and 1.5, and the position stops at 3.
      while (sourcePosition + 1 < static_cast<double>(available)) {
        size_t i = static_cast<size_t>(sourcePosition);
        double f = sourcePosition - static_cast<double>(i);
        for (int c = 0; c < kChannels; ++c) {
          float a = source[i * kChannels + c], b = source[(i + 1) * kChannels + c];
          fifo.push_back(static_cast<float>(a + (b - a) * f));
        }
        sourcePosition += speed;
      }
      // In that example three frames are dropped, and the fourth stays as frame 0 with the
      // position back at 0. At high speeds the position can lie beyond the data; the remainder is
      // kept, so the right number of frames is skipped in the next buffer.
      size_t drop = std::min(static_cast<size_t>(sourcePosition), available);
      source.erase(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(drop * kChannels));
      sourcePosition -= static_cast<double>(drop);
    }
    return true;
  }

  // Adds `frames` frames of this segment's sound times `volume(i)` into `out`.
  bool Produce(float* out, int frames, Error* error) {
    if (silent) {
      std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
      return true;
    }
    size_t need = static_cast<size_t>(frames) * kChannels;
    while (fifo.size() - fifoRead < need) {
      // Refill returns false both at the end and on failure, and only a set error tells them
      // apart. After a plain end the rest of the block becomes silence.
      Error failure;
      if (!Refill(&failure)) {
        if (failure) {
          if (error) *error = failure;
          return false;
        }
        break;
      }
    }
    size_t have = std::min(need, fifo.size() - fifoRead);
    std::memcpy(out, fifo.data() + fifoRead, have * sizeof(float));
    std::fill(out + have, out + need, 0.0f);
    fifoRead += have;
    // Played samples are removed only after more than 65536 of them have gathered, since each
    // erase moves everything behind them.
    if (fifoRead > (1u << 16)) {
      fifo.erase(fifo.begin(), fifo.begin() + static_cast<std::ptrdiff_t>(fifoRead));
      fifoRead = 0;
    }
    return true;
  }
};

AudioMixer::AudioMixer(std::shared_ptr<const Composition> composition, AudioMix mix)
    : composition_(std::move(composition)), mix_(std::move(mix)) {
  for (const auto& track : composition_->TracksWithMediaType(MediaType::Audio)) {
    TrackState state;
    state.track = track;
    // Points into mix_, whose parameter list must therefore stay unchanged for the life of the
    // mixer.
    state.parameters = mix_.ParametersForTrack(track->TrackID());
    tracks_.push_back(std::move(state));
  }
  length_ = composition_->Duration().ConvertScale(kRate).value;
}

AudioMixer::~AudioMixer() = default;

// Only records the position, with negative values taken as 0. Opened assets stay cached, and
// sources are not read until the next Read.
void AudioMixer::Seek(int64_t sample) {
  position_ = std::max<int64_t>(sample, 0);
  for (TrackState& state : tracks_) {
    state.segment = nullptr;
    state.stream.reset();
  }
}

bool AudioMixer::ReadTrack(TrackState& state, float* out, int frames, Error* error) {
  int done = 0;
  while (done < frames) {
    int64_t at = position_ + done;
    Time time(at, kRate);
    const CompositionTrackSegment* segment = state.track->SegmentAt(time);
    // How far this segment (or the gap) reaches.
    int64_t until = position_ + frames;
    // Finds the nearest border after `at`: the end of the current segment or the start of a later
    // one. With 512 frames wanted at 1000 and a segment ending at 1200, the first pass takes 200
    // frames and the second at most 312.
    for (const CompositionTrackSegment& s : state.track->Segments()) {
      if (!s.target.IsValid()) continue;
      int64_t start = s.target.start.ConvertScale(kRate).value;
      int64_t end = s.target.End().ConvertScale(kRate).value;
      if (&s == segment) until = std::min(until, end);
      else if (start > at) until = std::min(until, start);
    }
    // Converting to the output rate can round a segment's end down to `at` while SegmentAt still
    // returns that segment; at least one frame is taken so that the loop moves on.
    int n = static_cast<int>(std::max<int64_t>(1, until - at));
    n = std::min(n, frames - done);
    float* dst = out + static_cast<size_t>(done) * kChannels;
    if (!segment) {
      std::fill(dst, dst + static_cast<size_t>(n) * kChannels, 0.0f);
    } else {
      // Segments are told apart by address, so the composition must not be edited while it is
      // being mixed.
      if (segment != state.segment || !state.stream) {
        state.segment = segment;
        state.stream = std::make_unique<SegmentStream>();
        PitchAlgorithm pitch = state.parameters ? state.parameters->GetPitchAlgorithm() : PitchAlgorithm::TimePitch;
        if (!state.stream->Open(*segment, at, pitch, assets_, error)) {
          // A stream that failed to open is dropped, so a later read opens it afresh instead of
          // using it half set up.
          state.stream.reset();
          return false;
        }
      }
      if (!state.stream->Produce(dst, n, error)) return false;
    }
    done += n;
  }
  return true;
}

bool AudioMixer::Read(float* out, int frames, Error* error) {
  size_t count = static_cast<size_t>(frames) * kChannels;
  std::fill(out, out + count, 0.0f);
  scratch_.resize(count);
  for (TrackState& state : tracks_) {
    if (!ReadTrack(state, scratch_.data(), frames, error)) return false;
    // The volume in steps of 16 samples.
    for (int i = 0; i < frames; i += 16) {
      // Each step takes the volume at its first sample, about 0.36 ms apart, counted from the
      // start of the block. The sum is not clamped, so loud tracks together can exceed 1.0.
      float volume = state.parameters ? state.parameters->VolumeAtSeconds(static_cast<double>(position_ + i) / kRate) : 1.0f;
      int end = std::min(frames, i + 16);
      for (int k = i * kChannels; k < end * kChannels; ++k) out[k] += scratch_[static_cast<size_t>(k)] * volume;
    }
  }
  // Moves only after the last track, because each of them reads from the same position.
  position_ += frames;
  if (error) *error = Error{};
  return true;
}

}  // namespace AV
