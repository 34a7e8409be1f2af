// Packet reading and decoding for one stream.
#include "Host/AV/StreamDecoder.h"

namespace AV {

namespace {
// Consecutive packets the decoder may refuse before the stream counts as broken.
constexpr int kMaxBadPackets = 64;
}  // namespace

std::unique_ptr<StreamDecoder> StreamDecoder::Open(const std::string& path, int streamIndex, Error* error) {
  LibAV::InputPtr input = LibAV::OpenInput(path, error);
  if (!input) return nullptr;
  if (streamIndex < 0 || streamIndex >= static_cast<int>(input->nb_streams)) {
    LibAV::SetError(error, ErrorCode::NoSuchTrack, "no such track in \"" + path + "\"");
    return nullptr;
  }
  LibAV::CodecPtr codec = LibAV::OpenDecoder(input.get(), streamIndex, error);
  if (!codec) return nullptr;
  std::unique_ptr<StreamDecoder> decoder(new StreamDecoder());
  decoder->stream_ = input->streams[streamIndex];
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    if (static_cast<int>(i) != streamIndex) input->streams[i]->discard = AVDISCARD_ALL;
  }
  decoder->origin_ = LibAV::OriginTicks(input.get(), decoder->stream_);
  decoder->input_ = std::move(input);
  decoder->codec_ = std::move(codec);
  decoder->packet_ = LibAV::MakePacket();
  return decoder;
}

bool StreamDecoder::SeekBefore(int64_t ticks) {
  int64_t target = ticks + origin_;
  int result = avformat_seek_file(input_.get(), stream_->index, INT64_MIN, target, target, 0);
  if (result < 0) result = av_seek_frame(input_.get(), stream_->index, target, AVSEEK_FLAG_BACKWARD);
  if (result < 0) {
    // Some files cannot seek; reading from the start still reaches every frame.
    result = av_seek_frame(input_.get(), stream_->index, stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time,
                           AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
  }
  avcodec_flush_buffers(codec_.get());
  draining_ = false;
  ended_ = false;
  badPackets_ = 0;
  nextGuess_ = AV_NOPTS_VALUE;
  error_ = Error{};
  return result >= 0;
}

bool StreamDecoder::Feed() {
  if (draining_) return false;
  for (;;) {
    av_packet_unref(packet_.get());
    int result = av_read_frame(input_.get(), packet_.get());
    if (result < 0) {
      if (result != AVERROR_EOF && result != AVERROR(EAGAIN)) {
        // A truncated or damaged file: deliver what was decoded, then report.
        error_ = LibAV::MakeError(ErrorCode::DecodeFailed, "cannot read the media data", result);
      }
      draining_ = true;
      avcodec_send_packet(codec_.get(), nullptr);
      return true;
    }
    if (packet_->stream_index != stream_->index) continue;
    result = avcodec_send_packet(codec_.get(), packet_.get());
    if (result == AVERROR(EAGAIN)) return true;  // cannot happen: frames are drained first
    if (result < 0) {
      if (++badPackets_ > kMaxBadPackets) {
        error_ = LibAV::MakeError(ErrorCode::DecodeFailed, "the media data cannot be decoded", result);
        draining_ = true;
        avcodec_send_packet(codec_.get(), nullptr);
        return true;
      }
      continue;
    }
    return true;
  }
}

bool StreamDecoder::Next(AVFrame* frame, int64_t& ticks) {
  if (ended_) return false;
  for (;;) {
    av_frame_unref(frame);
    int result = avcodec_receive_frame(codec_.get(), frame);
    if (result == 0) {
      badPackets_ = 0;
      int64_t pts = frame->best_effort_timestamp;
      if (pts == AV_NOPTS_VALUE) pts = frame->pts;
      if (pts == AV_NOPTS_VALUE) pts = nextGuess_ == AV_NOPTS_VALUE ? origin_ : nextGuess_;
      int64_t length = frame->pkt_duration > 0 ? frame->pkt_duration : 0;
      if (length == 0 && stream_->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && frame->sample_rate > 0) {
        length = av_rescale_q(frame->nb_samples, AVRational{1, frame->sample_rate}, stream_->time_base);
      }
      nextGuess_ = pts + length;
      ticks = pts - origin_;
      return true;
    }
    if (result == AVERROR_EOF) {
      ended_ = true;
      return false;
    }
    if (result != AVERROR(EAGAIN)) {
      // A decoder that fails outright: end the stream here.
      if (!error_) error_ = LibAV::MakeError(ErrorCode::DecodeFailed, "the media data cannot be decoded", result);
      ended_ = true;
      return false;
    }
    if (!Feed()) {
      ended_ = true;
      return false;
    }
  }
}

}  // namespace AV
