// Packet reading and decoding for one stream.
#include "Host/AV/StreamDecoder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace AV {

namespace {
// Consecutive packets the decoder may refuse before the stream counts as broken.
constexpr int kMaxBadPackets = 64;
// Packets sent whose presentation times are kept: far more than any decoder reorders.
constexpr size_t kSentTicksKept = 64;
// Samples before the break read again when too few were read before it.
constexpr size_t kSamplesReadAgain = 16;
}  // namespace

std::unique_ptr<StreamDecoder> StreamDecoder::Open(const std::string& path, int streamIndex, Error* error,
                                                   int threads) {
  LibAV::InputPtr input = LibAV::OpenInput(path, error);
  if (!input) return nullptr;
  if (streamIndex < 0 || streamIndex >= static_cast<int>(input->nb_streams)) {
    LibAV::SetError(error, ErrorCode::NoSuchTrack, "no such track in \"" + path + "\"");
    return nullptr;
  }
  LibAV::CodecPtr codec = LibAV::OpenDecoder(input.get(), streamIndex, error, threads);
  if (!codec) return nullptr;
  std::unique_ptr<StreamDecoder> decoder(new StreamDecoder());
  decoder->stream_ = input->streams[streamIndex];
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    if (static_cast<int>(i) != streamIndex) input->streams[i]->discard = AVDISCARD_ALL;
  }
  decoder->path_ = path;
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
  badPackets_ = 0;
  nextGuess_ = AV_NOPTS_VALUE;
  sentTicks_.clear();
  if (result < 0) {
    // Where reading would go on from is unknown: its frames would stand for times they do not show.
    error_ = LibAV::MakeError(ErrorCode::DecodeFailed, "cannot seek in \"" + path_ + "\"", result);
    ended_ = true;
    return false;
  }
  ended_ = false;
  error_ = Error{};
  return true;
}

int64_t StreamDecoder::FirstMissingShown(int64_t firstMissing, std::vector<int64_t> inFile) {
  // The index gives decode times. Every frame that shows before the first sample missing decodes
  // before it too, so it is in the file; with frames reordered, frames of the file may show after
  // it. The times sent to the decoder are walked in presentation order, one frame length apart,
  // from the last one before it: the first gap is where the file lost a frame.
  std::vector<int64_t> shown(sentTicks_.begin(), sentTicks_.end());
  const auto earlier = std::count_if(shown.begin(), shown.end(), [&](int64_t t) { return t < firstMissing; });
  if (earlier < 2 && !inFile.empty()) {
    // Too little was read since the last seek: the packets from a little before the break on are
    // read again (not decoded). Reading is over at the break anyway.
    std::sort(inFile.begin(), inFile.end());
    const int64_t from = inFile[inFile.size() > kSamplesReadAgain ? inFile.size() - kSamplesReadAgain : 0];
    if (av_seek_frame(input_.get(), stream_->index, from + origin_, AVSEEK_FLAG_BACKWARD) >= 0) {
      LibAV::PacketPtr probe = LibAV::MakePacket();
      while (av_read_frame(input_.get(), probe.get()) >= 0) {
        const int64_t pts = probe->pts != AV_NOPTS_VALUE ? probe->pts : probe->dts;
        if (probe->stream_index == stream_->index && pts != AV_NOPTS_VALUE && !ReadShort(*probe)) {
          shown.push_back(pts - origin_);
        }
        av_packet_unref(probe.get());
      }
    }
  }
  std::sort(shown.begin(), shown.end());
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  const auto after = std::lower_bound(shown.begin(), shown.end(), firstMissing);
  if (after - shown.begin() < 2) return firstMissing;
  int64_t last = *(after - 1);
  const int64_t length = last - *(after - 2);
  for (auto it = after; it != shown.end() && *it - last <= length + length / 2; ++it) last = *it;
  return std::max(firstMissing, last + length);
}

bool StreamDecoder::FoundBreak() {
  const int64_t fileSize = input_->pb ? avio_size(input_->pb) : -1;
  if (fileSize < 0) return false;
  int64_t first = kNoBreak;
  std::vector<int64_t> inFile;  // decode times of the samples the file holds
  for (int i = 0, n = avformat_index_get_entries_count(stream_); i < n; ++i) {
    const AVIndexEntry* entry = avformat_index_get_entry(stream_, i);
    if (!entry || entry->timestamp == AV_NOPTS_VALUE) continue;
    const bool beyond = entry->size > 0 ? entry->pos + entry->size > fileSize : entry->pos >= fileSize;
    if (beyond) {
      first = std::min(first, entry->timestamp - origin_);
    } else {
      inFile.push_back(entry->timestamp - origin_);
    }
  }
  if (first == kNoBreak) return false;
  breakTicks_ = std::min({breakTicks_, FirstMissingShown(first, inFile), readShortFrom_});
  char seconds[32];
  snprintf(seconds, sizeof seconds, "%.2f", av_q2d(stream_->time_base) * static_cast<double>(breakTicks_));
  breakError_ = Error{ErrorCode::Damaged, "\"" + path_ + "\" breaks off at " + seconds +
                                              " s: the file ends before its index says (it is damaged or was "
                                              "not copied whole)"};
  error_ = breakError_;
  return true;
}

bool StreamDecoder::ReadShort(const AVPacket& packet) const {
  const int64_t fileSize = input_->pb ? avio_size(input_->pb) : -1;
  if (fileSize < 0 || packet.pos < 0 || packet.dts == AV_NOPTS_VALUE || packet.pos + packet.size < fileSize) {
    return false;
  }
  const int index = av_index_search_timestamp(stream_, packet.dts, AVSEEK_FLAG_ANY | AVSEEK_FLAG_BACKWARD);
  const AVIndexEntry* entry = index >= 0 ? avformat_index_get_entry(stream_, index) : nullptr;
  return entry && entry->pos == packet.pos && entry->size > packet.size;
}

Error StreamDecoder::DamagedData(int libraryError) const {
  const bool sound = stream_ && stream_->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
  Error error = LibAV::MakeError(ErrorCode::Damaged,
                                 "\"" + path_ + "\" cannot be decoded: its " + (sound ? "sound" : "picture") +
                                     " data is damaged (the file is damaged or was not copied whole)",
                                 libraryError);
  // The decoder's refusal is no error of the system.
  error.systemError = 0;
  return error;
}

bool StreamDecoder::Feed() {
  if (draining_) return false;
  for (;;) {
    av_packet_unref(packet_.get());
    int result = av_read_frame(input_.get(), packet_.get());
    if (result < 0) {
      // A file cut short ends early, as an end or as a read error: deliver what was decoded
      // before the break, then report.
      if (!FoundBreak() && result != AVERROR_EOF && result != AVERROR(EAGAIN)) {
        error_ = LibAV::MakeError(ErrorCode::DecodeFailed, "cannot read the media data", result);
      }
      draining_ = true;
      avcodec_send_packet(codec_.get(), nullptr);
      return true;
    }
    if (packet_->stream_index != stream_->index) continue;
    const int64_t pts = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
    if (ReadShort(*packet_)) {
      // Data cut off at the file's end would decode to a broken picture or sound: it is missing.
      if (pts != AV_NOPTS_VALUE) readShortFrom_ = std::min(readShortFrom_, pts - origin_);
      continue;
    }
    if (pts != AV_NOPTS_VALUE) {
      sentTicks_.push_back(pts - origin_);
      if (sentTicks_.size() > kSentTicksKept) sentTicks_.pop_front();
    }
    result = avcodec_send_packet(codec_.get(), packet_.get());
    if (result == AVERROR(EAGAIN)) return true;  // cannot happen: frames are drained first
    if (result < 0) {
      if (++badPackets_ > kMaxBadPackets) {
        error_ = DamagedData(result);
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
      if (ticks >= breakTicks_) continue;  // a frame past the break has lost data before it
      return true;
    }
    if (result == AVERROR_EOF) {
      ended_ = true;
      return false;
    }
    if (result != AVERROR(EAGAIN)) {
      // A decoder that fails outright: end the stream here.
      if (!error_) error_ = DamagedData(result);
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
