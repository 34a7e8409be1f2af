// FFmpeg driven directly, for the benchmarks' side-by-side figures.
#include "bench/Host/AV/FFmpegPeer.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace FFmpegPeer {

// Wraps FFmpeg's libraries as an H.264 encoder writing an MP4 file and a function that decodes a
// file's video. Open must succeed before frames are sent; Encode then hands over each frame and
// Drain moves whatever packets are ready into the file, and Finish flushes the rest and writes the
// trailer. The ok_ flag carries the first failure from call to call. The destructor frees the
// codec and closes the file whether or not Finish ran.
Encoder::~Encoder() {
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&context_);
  if (output_) {
    avio_closep(&output_->pb);
    avformat_free_context(output_);
  }
}

bool Encoder::Open(const std::string& path, const EncoderSettings& settings) {
  avformat_alloc_output_context2(&output_, nullptr, "mp4", path.c_str());
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!output_ || !codec) return false;
  context_ = avcodec_alloc_context3(codec);
  context_->width = settings.width;
  context_->height = settings.height;
  context_->pix_fmt = AV_PIX_FMT_YUV420P;
  context_->time_base = AVRational{1, settings.timeScale};
  context_->framerate = AVRational{settings.timeScale, settings.frameStep};
  // Without a bit rate, 4 bits a second for each pixel: 1920 x 1080 gives 8,294,400.
  context_->bit_rate = settings.bitRate > 0 ? settings.bitRate : static_cast<int64_t>(settings.width) * settings.height * 4;
  context_->gop_size = settings.keyInterval;
  context_->colorspace = AVCOL_SPC_BT709;
  context_->color_range = AVCOL_RANGE_MPEG;
  context_->thread_count = 0;
  // MP4 keeps the codec's parameter sets in its header, so this has to be set before the codec is
  // opened.
  context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(context_->priv_data, "preset", "veryfast", 0);
  av_opt_set(context_->priv_data, "profile", "high", 0);
  if (avcodec_open2(context_, codec, nullptr) < 0) return false;
  stream_ = avformat_new_stream(output_, nullptr);
  // Copied after avcodec_open2, since opening is what fills in the extradata the header needs.
  avcodec_parameters_from_context(stream_->codecpar, context_);
  stream_->time_base = context_->time_base;
  if (avio_open(&output_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  AVDictionary* options = nullptr;
  av_dict_set_int(&options, "video_track_timescale", settings.timeScale, 0);
  ok_ = avformat_write_header(output_, &options) >= 0;
  av_dict_free(&options);
  packet_ = av_packet_alloc();
  return ok_;
}

AVFrame* Encoder::Frame() {
  if (!frame_) {
    frame_ = av_frame_alloc();
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = context_->width;
    frame_->height = context_->height;
    av_frame_get_buffer(frame_, 0);
  }
  // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
  // buffer of its own before the caller draws into it.
  av_frame_make_writable(frame_);
  return frame_;
}

void Encoder::Drain() {
  // One frame may yield no packet or several, so this reads until the encoder wants more input or
  // has ended.
  while (avcodec_receive_packet(context_, packet_) == 0) {
    packet_->stream_index = 0;
    // Writing the header may change the stream's time base, so the timestamps are converted from
    // the codec's.
    av_packet_rescale_ts(packet_, context_->time_base, stream_->time_base);
    av_interleaved_write_frame(output_, packet_);
  }
}

bool Encoder::Encode(AVFrame* frame) {
  ok_ = ok_ && avcodec_send_frame(context_, frame) >= 0;
  Drain();
  return ok_;
}

bool Encoder::Finish() {
  if (!ok_) return false;
  // A null frame tells the encoder that input has ended, releasing the pictures it held back for
  // lookahead and reordering.
  avcodec_send_frame(context_, nullptr);
  Drain();
  ok_ = av_write_trailer(output_) >= 0;
  return ok_;
}

int DecodeVideo(const std::string& path, const std::function<void(AVFrame*)>& take) {
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return 0;
  avformat_find_stream_info(input, nullptr);
  int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) {
    avformat_close_input(&input);
    return 0;
  }
  const AVCodec* codec = avcodec_find_decoder(input->streams[index]->codecpar->codec_id);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, input->streams[index]->codecpar);
  context->thread_count = 0;
  context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  avcodec_open2(context, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int count = 0;
  auto receive = [&] {
    while (avcodec_receive_frame(context, frame) == 0) {
      // The frame is only lent for the call: its data is released right after, so a taker that
      // keeps it needs its own reference.
      take(frame);
      av_frame_unref(frame);
      ++count;
    }
  };
  while (av_read_frame(input, packet) >= 0) {
    if (packet->stream_index == index) avcodec_send_packet(context, packet);
    av_packet_unref(packet);
    receive();
  }
  // Frame threads and reordering delay pictures, so a null packet flushes the last ones; without
  // it they would be missing from the count.
  avcodec_send_packet(context, nullptr);
  receive();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&input);
  return count;
}

}  // namespace FFmpegPeer
