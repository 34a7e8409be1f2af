// Movie writing through libavcodec (libx264, native AAC) and libavformat (mov/mp4 muxers).
#include "Host/AV/AssetWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "Host/AV/LibAVSupport.h"
#include "Host/AV/PixelConverter.h"
#include "Host/Foundation/PartialFiles.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace AV {

namespace {

// Encodes pictures to H.264 and sound to AAC and muxes both into a partial file, which gets the
// movie's real name only after everything is written and closed. The order is Create, the Add
// methods, StartWriting, any number of appends, then FinishWriting, with status_ gating the steps.
// Encoded packets reach the muxer through Drain alone, under a mutex the two inputs share, so each
// input can run on its own thread. Fail records the first failure and discards the partial file,
// after which further appends return false.
struct OutputDeleter {
  void operator()(AVFormatContext* c) const {
    if (c->pb) avio_closep(&c->pb);
    avformat_free_context(c);
  }
};
struct FifoDeleter {
  void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

// The strings are values of libx264's "profile" option, set in AddVideoInput. The last return
// covers a value outside the enum.
const char* ProfileName(H264Profile profile) {
  switch (profile) {
    case H264Profile::Baseline: return "baseline";
    case H264Profile::Main: return "main";
    case H264Profile::High: return "high";
  }
  return "high";
}

// The disk of the tests: while a budget is set, writers together may write that many more bytes,
// and a write beyond it fails as it does on a full disk. The file's own write is wrapped, so the
// writer meets the failure where a real disk gives it.
std::mutex diskMutex;
// Empty means no limit. The budget is common to all writers of the process and is read and changed
// only under diskMutex.
std::optional<int64_t> diskSpace;

template <typename Write>
struct DiskSpaceWrite;
// Buffer is deduced from the type of AVIOContext::write_packet, so the wrapper fits whether the
// library declares the data pointer const or not.
template <typename Buffer>
struct DiskSpaceWrite<int (*)(void*, Buffer, int)> {
  // One pointer serves all wrapped files. That works because StartWriting opens each of them
  // through the same file protocol, so they share one write function.
  static inline int (*plain)(void*, Buffer, int) = nullptr;
  static int Write(void* opaque, Buffer data, int size) {
    {
      std::lock_guard<std::mutex> lock(diskMutex);
      if (diskSpace) {
        // A refused write leaves the budget as it was: with 1000 left, a write of 600 passes and
        // leaves 400, and the next 600 fails. The lock ends before the real write, so writers do
        // not wait for each other's disk access.
        if (*diskSpace < size) return AVERROR(ENOSPC);
        *diskSpace -= size;
      }
    }
    return plain(opaque, data, size);
  }
};
using WriteWithinDiskSpace = DiskSpaceWrite<decltype(AVIOContext::write_packet)>;

// The hook goes in only if a budget is set when the file is opened. A file opened without one
// stays unlimited, while a hooked file follows later changes, including the limit being lifted.
void UseTestDiskSpace(AVIOContext* file) {
  {
    std::lock_guard<std::mutex> lock(diskMutex);
    if (!diskSpace) return;
  }
  WriteWithinDiskSpace::plain = file->write_packet;
  file->write_packet = &WriteWithinDiskSpace::Write;
}

}  // namespace

void AssetWriter::SetDiskSpaceForTesting(std::optional<int64_t> bytes) {
  std::lock_guard<std::mutex> lock(diskMutex);
  diskSpace = bytes;
}

// Holds what the encoders and the muxer need between calls. The converter and picture frames
// belong to the video input, the resampler, fifo and audio frame to the audio input, and only the
// output is used by both, which is what the mutex is for. Each track's stream pointer is borrowed:
// the output context owns the AVStream and frees it.
struct AssetWriter::State {
  std::unique_ptr<AVFormatContext, OutputDeleter> output;
  // Encoders in track order.
  struct Track {
    LibAV::CodecPtr codec;
    AVStream* stream = nullptr;
    bool isVideo = false;
    LibAV::PacketPtr packet = LibAV::MakePacket();  // each input drains on its own thread
  };
  std::vector<Track> tracks;
  int videoTrack = -1;
  int audioTrack = -1;
  VideoEncoderSettings video;
  AudioEncoderSettings audio;

  PixelConverter converter;
  LibAV::FramePtr videoFrame;
  LibAV::FramePtr passFrame;        // a decoded frame's planes, lent to the encoder
  int64_t unconverted = 0;
  // The lowest value means no picture has been taken yet. It lets the first time be anything above
  // it, and EncodeVideo tests for it.
  int64_t lastVideoTicks = std::numeric_limits<int64_t>::min();
  int64_t videoFrameTicks = 0;  // length of one frame: the last gap between two pictures

  LibAV::ResamplePtr resampler;
  int resampleFormat = -1, resampleRate = 0, resampleChannels = 0;
  std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;
  LibAV::FramePtr audioFrame;
  // -1 until the first buffer sets the start. From then on audioNext equals audioPts plus the
  // samples waiting in the fifo, so whatever changes the fifo must move one of the two by the same
  // count.
  int64_t audioNext = -1;   // encoder-rate sample after the last one taken in
  int64_t audioPts = 0;     // encoder-rate sample of the fifo's first sample

  // The muxer and the outcome are shared by the two inputs.
  std::mutex muxer;
};

AssetWriter::AssetWriter() : state_(std::make_unique<State>()) {}

// A writer dropped before completion leaves no partial file behind. After completion that file has
// already been moved to its final name.
AssetWriter::~AssetWriter() {
  if (status_ != WriterStatus::Completed) Discard();
}

std::unique_ptr<AssetWriter> AssetWriter::Create(const std::string& path, FileType fileType, Error* error) {
  LibAV::InstallLogCapture();
  if (path.empty() || path.front() != '/') {
    LibAV::SetError(error, ErrorCode::NotLocalFile, "not a local file path: \"" + path + "\"");
    return nullptr;
  }
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // The error_code overloads report a failed lookup as false instead of throwing.
  if (!std::filesystem::is_directory(folder, ec)) {
    LibAV::SetError(error, ErrorCode::WriteFailed, "no folder for \"" + path + "\"");
    return nullptr;
  }
  if (std::filesystem::is_directory(path, ec)) {
    LibAV::SetError(error, ErrorCode::WriteFailed, "a folder stands at \"" + path + "\"");
    return nullptr;
  }
  std::unique_ptr<AssetWriter> writer(new AssetWriter());
  writer->path_ = path;
  writer->temporaryPath_ = Foundation::PartialPathFor(path);
  writer->fileType_ = fileType;
  AVFormatContext* raw = nullptr;
  // The muxer is named outright, so the file's extension plays no part. Nothing is created on disk
  // yet; StartWriting does that.
  int result = avformat_alloc_output_context2(&raw, nullptr, fileType == FileType::QuickTimeMovie ? "mov" : "mp4",
                                              nullptr);
  if (result < 0 || !raw) {
    if (error) *error = LibAV::MakeError(ErrorCode::WriteFailed, "cannot make a movie writer", result);
    return nullptr;
  }
  writer->state_->output.reset(raw);
  if (error) *error = Error{};
  return writer;
}

// Returns false in every case, so callers can write "return Fail(...)". It locks the muxer mutex,
// which is not recursive, so it must not be called with that mutex held. A later failure, often
// just a consequence of the first, does not replace the stored error.
bool AssetWriter::Fail(ErrorCode code, const std::string& what, int libraryError) {
  std::lock_guard<std::mutex> lock(state_->muxer);
  if (status_ != WriterStatus::Failed) {
    // The error is in place before the other input can see the status.
    error_ = LibAV::MakeError(code, what, libraryError);
    error_.path = path_;
    status_ = WriterStatus::Failed;
    Discard();
  }
  return false;
}

// Takes no lock itself, because Fail and CancelWriting call it with the mutex held. It can run
// twice: avio_closep clears the pointer, and removing a file that is gone does nothing. The file
// is closed before it is removed.
void AssetWriter::Discard() {
  if (state_ && state_->output && state_->output->pb) avio_closep(&state_->output->pb);
  if (!temporaryPath_.empty()) std::remove(temporaryPath_.c_str());
}

bool AssetWriter::AddVideoInput(const VideoEncoderSettings& settings) {
  if (status_ != WriterStatus::Unknown) return Fail(ErrorCode::InvalidArgument, "inputs are added before writing starts");
  if (state_->videoTrack >= 0) return Fail(ErrorCode::InvalidArgument, "the movie has a video input already");
  // 4:2:0 video stores colour at half the width and height, so both must be even.
  if (settings.width < 16 || settings.height < 16 || settings.width % 2 || settings.height % 2 ||
      settings.width > 8192 || settings.height > 8192) {
    return Fail(ErrorCode::InvalidArgument, "the picture size must be even, from 16 to 8192");
  }
  // The frame-rate test is written as a negated range so that NaN, which fails every comparison,
  // is refused too.
  if (settings.timeScale <= 0 || settings.averageBitRate < 0 || settings.maxKeyFrameInterval < 0 ||
      !(settings.expectedFrameRate > 0 && settings.expectedFrameRate <= 1000)) {
    return Fail(ErrorCode::InvalidArgument, "invalid time scale, frame rate, bit rate or key-frame interval");
  }
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) return Fail(ErrorCode::EncodeFailed, "no H.264 encoder in this FFmpeg");
  LibAV::CodecPtr context(avcodec_alloc_context3(codec));
  context->width = settings.width;
  context->height = settings.height;
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is 1/timeScale second, the unit of the pts values EncodeVideo sets.
  context->time_base = AVRational{1, settings.timeScale};
  context->framerate = av_d2q(settings.expectedFrameRate, 1000000);
  // Without a requested rate the default is 4 bits a second for each pixel: 1920x1080 gives
  // 8,294,400 bits per second.
  context->bit_rate = settings.averageBitRate > 0 ? settings.averageBitRate
                                                  : static_cast<int64_t>(settings.width) * settings.height * 4;
  context->gop_size = settings.maxKeyFrameInterval > 0 ? settings.maxKeyFrameInterval : 250;
  context->level = settings.level > 0 ? settings.level : FF_LEVEL_UNKNOWN;
  context->colorspace = AVCOL_SPC_BT709;
  context->color_primaries = AVCOL_PRI_BT709;
  context->color_trc = AVCOL_TRC_BT709;
  context->color_range = AVCOL_RANGE_MPEG;
  context->sample_aspect_ratio = AVRational{1, 1};
  context->thread_count = 0;
  // The Baseline profile has no B-frames.
  if (settings.profile == H264Profile::Baseline) context->max_b_frames = 0;
  // Such formats keep the codec's parameter sets once in the file header, so the encoder must put
  // them in its extradata instead of in the packets.
  if (state_->output->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Preset and profile are private options of the encoder and take effect only if set before
  // avcodec_open2.
  av_opt_set(context->priv_data, "preset", "veryfast", 0);
  av_opt_set(context->priv_data, "profile", ProfileName(settings.profile), 0);
  int result = avcodec_open2(context.get(), codec, nullptr);
  if (result < 0) return Fail(ErrorCode::EncodeFailed, "cannot open the H.264 encoder", result);

  AVStream* stream = avformat_new_stream(state_->output.get(), nullptr);
  if (!stream) return Fail(ErrorCode::WriteFailed, "cannot add a video track");
  // Copied after the encoder is open, since opening fills in the extradata that the track header
  // needs.
  avcodec_parameters_from_context(stream->codecpar, context.get());
  stream->time_base = context->time_base;
  stream->sample_aspect_ratio = context->sample_aspect_ratio;

  // This frame has two jobs: it is the reused target of conversions, and its format, size and
  // colour tags are what AppendVideoFrame and ConvertVideoFrame take as the encoder's picture
  // layout.
  state_->videoFrame = LibAV::MakeFrame();
  state_->videoFrame->format = AV_PIX_FMT_YUV420P;
  state_->videoFrame->width = settings.width;
  state_->videoFrame->height = settings.height;
  state_->videoFrame->colorspace = AVCOL_SPC_BT709;
  state_->videoFrame->color_range = AVCOL_RANGE_MPEG;
  result = av_frame_get_buffer(state_->videoFrame.get(), 0);
  if (result < 0) return Fail(ErrorCode::EncodeFailed, "out of memory", result);

  state_->passFrame = LibAV::MakeFrame();
  if (!state_->passFrame) return Fail(ErrorCode::EncodeFailed, "out of memory");
  state_->video = settings;
  // The index is set last, so an input that failed on the way is not reported by HasVideoInput.
  state_->videoTrack = static_cast<int>(state_->tracks.size());
  state_->tracks.push_back(State::Track{std::move(context), stream, true});
  return true;
}

bool AssetWriter::AddAudioInput(const AudioEncoderSettings& settings) {
  if (status_ != WriterStatus::Unknown) return Fail(ErrorCode::InvalidArgument, "inputs are added before writing starts");
  if (state_->audioTrack >= 0) return Fail(ErrorCode::InvalidArgument, "the movie has an audio input already");
  if (settings.sampleRate < 8000 || settings.sampleRate > 96000 || settings.channelCount < 1 ||
      settings.channelCount > 2 || settings.bitRate < 0) {
    return Fail(ErrorCode::InvalidArgument, "unsupported audio rate, channel count or bit rate");
  }
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!codec) return Fail(ErrorCode::EncodeFailed, "no AAC encoder in this FFmpeg");
  LibAV::CodecPtr context(avcodec_alloc_context3(codec));
  context->sample_fmt = AV_SAMPLE_FMT_FLTP;
  context->sample_rate = settings.sampleRate;
  av_channel_layout_default(&context->ch_layout, settings.channelCount);
  context->bit_rate = settings.bitRate > 0 ? settings.bitRate : 128000;
  context->time_base = AVRational{1, settings.sampleRate};
  if (state_->output->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int result = avcodec_open2(context.get(), codec, nullptr);
  if (result < 0) return Fail(ErrorCode::EncodeFailed, "cannot open the AAC encoder", result);

  AVStream* stream = avformat_new_stream(state_->output.get(), nullptr);
  if (!stream) return Fail(ErrorCode::WriteFailed, "cannot add an audio track");
  avcodec_parameters_from_context(stream->codecpar, context.get());
  stream->time_base = context->time_base;

  // frame_size is known only once the encoder is open. Four frames, 4096 samples for a 1024-sample
  // frame, is just a starting size, as av_audio_fifo_write enlarges the fifo when needed.
  state_->fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, settings.channelCount, context->frame_size * 4));
  state_->audioFrame = LibAV::MakeFrame();
  if (!state_->fifo || !state_->audioFrame) return Fail(ErrorCode::EncodeFailed, "out of memory");
  state_->audio = settings;
  state_->audioTrack = static_cast<int>(state_->tracks.size());
  state_->tracks.push_back(State::Track{std::move(context), stream, false});
  return true;
}

bool AssetWriter::StartWriting() {
  if (status_ != WriterStatus::Unknown) return false;
  if (state_->tracks.empty()) return Fail(ErrorCode::InvalidArgument, "a movie needs a video or audio input");
  AVFormatContext* output = state_->output.get();
  AVDictionary* ioOptions = nullptr;
  // Only the file protocol may be used, and the explicit "file:" prefix keeps a colon in the path
  // from being read as another protocol.
  av_dict_set(&ioOptions, "protocol_whitelist", "file", 0);
  std::string url = "file:" + temporaryPath_;
  int result = avio_open2(&output->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &ioOptions);
  av_dict_free(&ioOptions);
  if (result < 0) return Fail(ErrorCode::WriteFailed, "cannot create \"" + path_ + "\"", result);
  UseTestDiskSpace(output->pb);
  // The muxer needs the URL and the whitelist as well: with faststart it opens the file again by
  // this URL to move the data behind the index. Both strings must come from av_strdup, because the
  // context frees them.
  av_freep(&output->url);
  output->url = av_strdup(url.c_str());
  av_freep(&output->protocol_whitelist);
  output->protocol_whitelist = av_strdup("file");

  AVDictionary* options = nullptr;
  if (optimizeForNetwork_) av_dict_set(&options, "movflags", "+faststart", 0);
  // Gives the track the same time scale as the encoder, so picture times are stored without
  // rounding.
  if (state_->videoTrack >= 0) av_dict_set_int(&options, "video_track_timescale", state_->video.timeScale, 0);
  // Writing the header may change a stream's time_base, which is why Drain rescales each packet.
  result = avformat_write_header(output, &options);
  av_dict_free(&options);
  if (result < 0) return Fail(ErrorCode::WriteFailed, "cannot start the movie", result);
  status_ = WriterStatus::Writing;
  return true;
}

// Takes out all packets the encoder has ready and hands them to the muxer. EAGAIN (it wants more
// input) and EOF (it is fully flushed) both end the loop as success, so a call that yields no
// packet is normal.
bool AssetWriter::Drain(int trackIndex) {
  State::Track& track = state_->tracks[static_cast<size_t>(trackIndex)];
  AVPacket* packet = track.packet.get();
  for (;;) {
    int result = avcodec_receive_packet(track.codec.get(), packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) return Fail(ErrorCode::EncodeFailed, "the encoder failed", result);
    packet->stream_index = track.stream->index;
    // The container takes the last picture's length from its packet.
    if (track.isVideo && packet->duration <= 0) packet->duration = state_->videoFrameTicks;
    // Moves pts, dts and duration to the stream's unit: tick 20 at 1/600 is tick 40 in a stream at
    // 1/1200. It must follow the duration set above, which is in encoder ticks.
    av_packet_rescale_ts(packet, track.codec->time_base, track.stream->time_base);
    {
      // The status check and the write share one lock, so Fail or CancelWriting on the other
      // thread cannot close the file between them.
      std::lock_guard<std::mutex> lock(state_->muxer);
      // The other input may have failed or been cancelled, and the file closed with it.
      if (status_ != WriterStatus::Writing) {
        av_packet_unref(packet);
        return false;
      }
      result = av_interleaved_write_frame(state_->output.get(), packet);
    }
    av_packet_unref(packet);
    // Checked only after the locked block, because Fail takes the same mutex.
    if (result < 0) return Fail(ErrorCode::WriteFailed, "cannot write to \"" + path_ + "\"", result);
  }
}

bool AssetWriter::AppendVideoFrame(const VideoFrame& frame, const Time& time) {
  return AppendVideoFrame(frame.Data(), frame.Width(), frame.Height(), frame.BytesPerRow(), time);
}

bool AssetWriter::HasVideoInput() const { return state_->videoTrack >= 0; }
bool AssetWriter::HasAudioInput() const { return state_->audioTrack >= 0; }
int64_t AssetWriter::UnconvertedVideoFrames() const { return state_->unconverted; }

bool AssetWriter::CanAppendVideo(const Time& time, int64_t* ticks) {
  if (status_ != WriterStatus::Writing) return false;
  if (state_->videoTrack < 0) return Fail(ErrorCode::InvalidArgument, "the movie has no video input");
  if (!time.IsValid()) return Fail(ErrorCode::InvalidArgument, "a picture without a time");
  *ticks = time.ConvertScale(state_->video.timeScale).value;
  // Times are compared after conversion to ticks, so two different times that fall on one tick are
  // refused as well. At scale 600, half a second is tick 300, and the next picture must be at 301
  // or later. A refusal fails the whole movie, not just this picture.
  if (*ticks <= state_->lastVideoTicks) {
    return Fail(ErrorCode::InvalidArgument, "pictures must come in increasing time order");
  }
  return true;
}

// The common end of all the picture appends. The caller has already checked ticks with
// CanAppendVideo, which leaves lastVideoTicks for this method to move.
bool AssetWriter::EncodeVideo(AVFrame* frame, int64_t ticks) {
  State::Track& track = state_->tracks[static_cast<size_t>(state_->videoTrack)];
  frame->pts = ticks;
  // The first picture has no gap to measure, so its length comes from the expected rate: 600 / 30
  // gives 20 ticks, and at least 1. Later ones use the distance from the picture before, which
  // Drain gives to packets without a duration.
  if (state_->lastVideoTicks == std::numeric_limits<int64_t>::min()) {
    state_->videoFrameTicks =
        std::max<int64_t>(1, std::llround(state_->video.timeScale / state_->video.expectedFrameRate));
  } else {
    state_->videoFrameTicks = ticks - state_->lastVideoTicks;
  }
  state_->lastVideoTicks = ticks;
  int result = avcodec_send_frame(track.codec.get(), frame);
  if (result < 0) return Fail(ErrorCode::EncodeFailed, "the H.264 encoder refused a picture", result);
  return Drain(state_->videoTrack);
}

bool AssetWriter::AppendVideoFrame(const uint8_t* bgra, int width, int height, int bytesPerRow, const Time& time) {
  int64_t ticks = 0;
  if (!CanAppendVideo(time, &ticks)) return false;
  // A BGRA pixel takes 4 bytes, so a row of 1920 pixels needs at least 7680; longer, padded rows
  // are fine.
  if (!bgra || width <= 0 || height <= 0 || bytesPerRow < width * 4) {
    return Fail(ErrorCode::InvalidArgument, "an empty picture");
  }
  AVFrame* target = state_->videoFrame.get();
  // The encoder may still hold a reference to the last picture sent in this frame. In that case a
  // new buffer is allocated, so the queued picture is not overwritten.
  int result = av_frame_make_writable(target);
  if (result < 0) return Fail(ErrorCode::EncodeFailed, "out of memory", result);
  if (!state_->converter.FromBGRA(bgra, width, height, bytesPerRow, target)) {
    return Fail(ErrorCode::EncodeFailed, "cannot convert the picture");
  }
  return EncodeVideo(target, ticks);
}

// Converts a picture to the encoder's layout without sending it. It works with the caller's
// converter and frame and only reads the writer's state. The caller owns target and passes it
// again for reuse; a null or still referenced frame is replaced by a new one, and target is null
// if that allocation fails. A failure here only returns false and does not fail the writer.
bool AssetWriter::ConvertVideoFrame(const VideoFrame& picture, PixelConverter& converter, AVFrame*& target) const {
  if (state_->videoTrack < 0) return false;
  if (!target || !av_frame_is_writable(target)) {
    av_frame_free(&target);
    target = av_frame_alloc();
    if (!target) return false;
    const AVFrame* encoderFrame = state_->videoFrame.get();
    target->format = encoderFrame->format;
    target->width = encoderFrame->width;
    target->height = encoderFrame->height;
    target->colorspace = encoderFrame->colorspace;
    target->color_range = encoderFrame->color_range;
    if (av_frame_get_buffer(target, 0) < 0) {
      av_frame_free(&target);
      return false;
    }
  }
  return converter.FromBGRA(picture.Data(), picture.Width(), picture.Height(), picture.BytesPerRow(), target);
}

bool AssetWriter::AppendVideoFrame(const AVFrame* frame, const Time& time) {
  int64_t ticks = 0;
  if (!CanAppendVideo(time, &ticks)) return false;
  if (!frame || frame->width <= 0 || frame->height <= 0 || !frame->data[0]) {
    return Fail(ErrorCode::InvalidArgument, "an empty picture");
  }
  const AVFrame* encoderFrame = state_->videoFrame.get();
  // Only a picture that matches in pixel format, size, colour matrix and limited range can skip
  // conversion; a difference in any one sends it through the converter.
  bool asItIs = frame->format == encoderFrame->format && frame->width == encoderFrame->width &&
                frame->height == encoderFrame->height &&
                PixelConverter::EffectiveColorspace(frame) == encoderFrame->colorspace &&
                !PixelConverter::IsFullRange(frame);
  if (!asItIs) {
    AVFrame* target = state_->videoFrame.get();
    int result = av_frame_make_writable(target);
    if (result < 0) return Fail(ErrorCode::EncodeFailed, "out of memory", result);
    if (!state_->converter.Convert(frame, target)) return Fail(ErrorCode::EncodeFailed, "cannot convert the picture");
    return EncodeVideo(target, ticks);
  }
  // Only the planes are lent: the decoder's picture type, side data and tags must not steer the
  // encoder (a source's key frames are not the movie's).
  AVFrame* lent = state_->passFrame.get();
  av_frame_unref(lent);
  lent->format = frame->format;
  lent->width = frame->width;
  lent->height = frame->height;
  lent->colorspace = encoderFrame->colorspace;
  lent->color_range = encoderFrame->color_range;
  lent->sample_aspect_ratio = AVRational{1, 1};
  // Without a reference-counted buffer there is nothing to keep the planes alive after this call.
  bool counted = frame->buf[0] != nullptr;
  for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
    if (frame->buf[i]) {
      // Each buffer gets a reference of its own, so the planes outlive the caller's frame for as
      // long as the encoder needs them.
      lent->buf[i] = av_buffer_ref(frame->buf[i]);
      if (!lent->buf[i]) {
        av_frame_unref(lent);
        return Fail(ErrorCode::EncodeFailed, "out of memory");
      }
    }
    lent->data[i] = frame->data[i];
    lent->linesize[i] = frame->linesize[i];
  }
  // extended_data has to point at this frame's own data array, not at the one in the source frame.
  lent->extended_data = lent->data;
  if (!counted) {
    // Planes the decoder owns outright: copied, as the encoder may keep the frame.
    AVFrame* target = state_->videoFrame.get();
    int result = av_frame_make_writable(target);
    if (result >= 0) result = av_frame_copy(target, lent);
    lent->extended_data = nullptr;
    av_frame_unref(lent);
    if (result < 0) return Fail(ErrorCode::EncodeFailed, "cannot copy the picture", result);
    ++state_->unconverted;
    return EncodeVideo(target, ticks);
  }
  bool ok = EncodeVideo(lent, ticks);
  // The encoder took its own references when the frame was sent; dropping these lets the decoder's
  // buffers go once it is done with them.
  av_frame_unref(lent);
  if (ok) ++state_->unconverted;
  return ok;
}

// Cuts the fifo into encoder-sized frames. With 1024-sample frames, 2500 waiting samples give two
// frames and leave 452 for the next buffer; only with final set is that rest sent too.
bool AssetWriter::EncodeAudioFrames(bool final) {
  State::Track& track = state_->tracks[static_cast<size_t>(state_->audioTrack)];
  AVCodecContext* codec = track.codec.get();
  AVAudioFifo* fifo = state_->fifo.get();
  int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
  bool smallLast = codec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
  while (av_audio_fifo_size(fifo) >= frameSize || (final && av_audio_fifo_size(fifo) > 0)) {
    int count = std::min(av_audio_fifo_size(fifo), frameSize);
    AVFrame* frame = state_->audioFrame.get();
    av_frame_unref(frame);
    frame->format = codec->sample_fmt;
    frame->sample_rate = codec->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
    // An encoder that cannot take a short last frame gets a full one, with silence after the real
    // samples. In the example, 452 samples are followed by 572 silent ones.
    frame->nb_samples = (count < frameSize && !smallLast) ? frameSize : count;
    int result = av_frame_get_buffer(frame, 0);
    if (result < 0) return Fail(ErrorCode::EncodeFailed, "out of memory", result);
    if (frame->nb_samples > count) {
      av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, codec->ch_layout.nb_channels,
                             codec->sample_fmt);
    }
    av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data), count);
    frame->pts = state_->audioPts;
    // Advances by the real samples only, not the padding, in step with what was read from the
    // fifo.
    state_->audioPts += count;
    result = avcodec_send_frame(codec, frame);
    if (result < 0) return Fail(ErrorCode::EncodeFailed, "the AAC encoder refused the audio", result);
    if (!Drain(state_->audioTrack)) return false;
  }
  return true;
}

bool AssetWriter::AppendAudio(const AudioBuffer& buffer) {
  if (status_ != WriterStatus::Writing) return false;
  if (state_->audioTrack < 0) return Fail(ErrorCode::InvalidArgument, "the movie has no audio input");
  // The data must hold all the frames it claims: 1024 stereo Int16 frames need 4096 bytes. More
  // data than that is accepted.
  if (buffer.channelCount < 1 || buffer.channelCount > 8 || buffer.sampleRate <= 0 || buffer.frameCount < 0 ||
      buffer.data.size() < static_cast<size_t>(buffer.frameCount) * buffer.channelCount *
                                AudioBuffer::BytesPerSample(buffer.format)) {
    return Fail(ErrorCode::InvalidArgument, "malformed audio");
  }
  if (buffer.frameCount == 0) return true;
  State::Track& track = state_->tracks[static_cast<size_t>(state_->audioTrack)];
  AVCodecContext* codec = track.codec.get();
  AVSampleFormat inFormat = buffer.format == SampleFormat::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
  // The resampler keeps samples between calls, so it is reused while the input format stays the
  // same and opened anew only when format, rate or channel count changes.
  if (!state_->resampler || state_->resampleFormat != inFormat || state_->resampleRate != buffer.sampleRate ||
      state_->resampleChannels != buffer.channelCount) {
    AVChannelLayout inLayout{};
    av_channel_layout_default(&inLayout, buffer.channelCount);
    int result = 0;
    state_->resampler = LibAV::OpenResampler(codec->ch_layout, codec->sample_fmt, codec->sample_rate, inLayout,
                                             inFormat, buffer.sampleRate, &result);
    av_channel_layout_uninit(&inLayout);
    if (!state_->resampler) return Fail(ErrorCode::EncodeFailed, "cannot convert the audio", result);
    state_->resampleFormat = inFormat;
    state_->resampleRate = buffer.sampleRate;
    state_->resampleChannels = buffer.channelCount;
  }

  // Positions are counted in samples at the encoder's rate: 0.5 s at 48000 is sample 24000. A
  // buffer without a valid time follows straight on from the last one, or starts at 0 if it is the
  // first.
  int64_t position = buffer.presentationTime.IsValid()
                         ? buffer.presentationTime.ConvertScale(codec->sample_rate).value
                         : std::max<int64_t>(state_->audioNext, 0);
  // The first buffer sets the start of the track, so a late start is kept in the pts and not
  // filled with silence.
  if (state_->audioNext < 0) {
    state_->audioNext = position;
    state_->audioPts = position;
  }
  int channels = codec->ch_layout.nb_channels;
  if (position > state_->audioNext) {
    // A gap: silence up to the new run.
    int64_t gap = position - state_->audioNext;
    std::vector<uint8_t*> planes(static_cast<size_t>(channels));
    // One silent block of at most 1,048,576 samples per channel is written repeatedly, so a long
    // gap does not need memory for its full length here. A jump from sample 1000 to 1500 writes
    // 500.
    std::vector<std::vector<float>> silence(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(std::min<int64_t>(gap, 1 << 20)), 0.0f));
    for (int c = 0; c < channels; ++c) planes[static_cast<size_t>(c)] = reinterpret_cast<uint8_t*>(silence[static_cast<size_t>(c)].data());
    int64_t left = gap;
    while (left > 0) {
      int chunk = static_cast<int>(std::min<int64_t>(left, 1 << 20));
      if (av_audio_fifo_write(state_->fifo.get(), reinterpret_cast<void**>(planes.data()), chunk) < chunk) {
        return Fail(ErrorCode::EncodeFailed, "out of memory");
      }
      left -= chunk;
    }
    state_->audioNext = position;
  }
  int64_t skip = state_->audioNext - position;  // samples already written (an overlap)

  // An upper bound that includes samples the resampler still holds; swr_convert may deliver fewer,
  // so produced is what counts from here on.
  int capacity = swr_get_out_samples(state_->resampler.get(), static_cast<int>(buffer.frameCount));
  std::vector<std::vector<float>> converted(static_cast<size_t>(channels),
                                            std::vector<float>(static_cast<size_t>(std::max(capacity, 1))));
  std::vector<uint8_t*> out(static_cast<size_t>(channels));
  for (int c = 0; c < channels; ++c) out[static_cast<size_t>(c)] = reinterpret_cast<uint8_t*>(converted[static_cast<size_t>(c)].data());
  // The input is interleaved, so it has one plane whatever its channel count; the output has one
  // plane per channel.
  const uint8_t* in[1] = {buffer.data.data()};
  int produced = swr_convert(state_->resampler.get(), out.data(), capacity, in, static_cast<int>(buffer.frameCount));
  if (produced < 0) return Fail(ErrorCode::EncodeFailed, "cannot convert the audio", produced);
  // The buffer lies wholly within sound already taken in, so nothing of it is added.
  if (skip >= produced) return true;
  if (skip > 0) {
    // Drops the overlap from the front of each channel. With audioNext at 1024, a buffer at 1000
    // that yields 1024 samples loses its first 24, adds 1000 and moves audioNext to 2024.
    for (int c = 0; c < channels; ++c) out[static_cast<size_t>(c)] += skip * static_cast<int64_t>(sizeof(float));
  }
  int count = produced - static_cast<int>(std::max<int64_t>(skip, 0));
  if (av_audio_fifo_write(state_->fifo.get(), reinterpret_cast<void**>(out.data()), count) < count) {
    return Fail(ErrorCode::EncodeFailed, "out of memory");
  }
  state_->audioNext += count;
  return EncodeAudioFrames(false);
}

// The order matters: the rest of the fifo goes to the encoder first, then each encoder is flushed,
// then the trailer is written, and only a closed file is moved. A failure at any step goes through
// Fail, so the final path is not touched.
bool AssetWriter::FinishWriting() {
  if (status_ != WriterStatus::Writing) return false;
  if (state_->audioTrack >= 0) {
    if (!EncodeAudioFrames(true)) return false;
  }
  for (size_t i = 0; i < state_->tracks.size(); ++i) {
    // A null frame tells the encoder that no more input comes; the Drain below then collects the
    // packets it held back, up to EOF.
    int result = avcodec_send_frame(state_->tracks[i].codec.get(), nullptr);
    if (result < 0 && result != AVERROR_EOF) return Fail(ErrorCode::EncodeFailed, "cannot flush the encoder", result);
    if (!Drain(static_cast<int>(i))) return false;
  }
  int result = av_write_trailer(state_->output.get());
  if (result < 0) return Fail(ErrorCode::WriteFailed, "cannot finish the movie", result);
  // Output is buffered, so an earlier failed write may show only in the context's error field. It
  // is read before avio_closep clears the pointer.
  if (state_->output->pb->error < 0) return Fail(ErrorCode::WriteFailed, "cannot write the movie", state_->output->pb->error);
  result = avio_closep(&state_->output->pb);
  if (result < 0) return Fail(ErrorCode::WriteFailed, "cannot close the movie", result);
  if (std::string why; !Foundation::MovePartialIntoPlace(temporaryPath_, path_, Foundation::Placing::Replace, &why)) {
    return Fail(ErrorCode::WriteFailed, "cannot put the movie at \"" + path_ + "\" (" + why + ")");
  }
  // Set only after the move, as the destructor discards the partial file for any other status.
  status_ = WriterStatus::Completed;
  return true;
}

// Holding the mutex means no packet is being written while the file is closed; a Drain on another
// thread then sees the new status and stops. A movie that has completed or failed keeps its
// outcome.
void AssetWriter::CancelWriting() {
  std::lock_guard<std::mutex> lock(state_->muxer);
  if (status_ == WriterStatus::Completed || status_ == WriterStatus::Failed) return;
  status_ = WriterStatus::Cancelled;
  error_ = Error{ErrorCode::Cancelled, "writing was cancelled"};
  Discard();
}

}  // namespace AV
