// Decode and encode throughput of the media framework beside FFmpeg driven directly with the
// same settings; the ratio (ours / FFmpeg's frames per second) is the figure to watch.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Host/AV/Asset.h"
#include "Host/AV/AssetWriter.h"
#include "Host/AV/VideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 60;
constexpr int kOutWidth = 1280, kOutHeight = 720;
constexpr int kTimeScale = 600, kStep = 20, kKeyInterval = 10;
constexpr int64_t kBitRate = static_cast<int64_t>(kWidth) * kHeight * 10;

using Clock = std::chrono::steady_clock;

// A scratch folder removed when the program ends.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    char pattern[] = "/tmp/tarnwick-avbench-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::string& Folder() {
  static ScratchFolder folder;
  return folder.path;
}

// Moving bars over a gradient, so the encoder has real work.
const std::vector<AV::VideoFrame>& Pictures() {
  static std::vector<AV::VideoFrame> pictures = [] {
    std::vector<AV::VideoFrame> list;
    for (int i = 0; i < kFrames; ++i) {
      AV::VideoFrame picture(kWidth, kHeight);
      for (int y = 0; y < kHeight; ++y) {
        uint8_t* p = picture.Row(y);
        for (int x = 0; x < kWidth; ++x, p += 4) {
          bool bar = ((x + i * 16) / 120) % 2 == 0;
          p[0] = static_cast<uint8_t>(x * 255 / kWidth);
          p[1] = static_cast<uint8_t>(y * 255 / kHeight);
          p[2] = static_cast<uint8_t>(bar ? 220 : (x ^ y) & 0xff);
          p[3] = 255;
        }
      }
      list.push_back(std::move(picture));
    }
    return list;
  }();
  return pictures;
}

bool WriteOurs(const std::string& path) {
  auto writer = AV::AssetWriter::Create(path, AV::FileType::MPEG4);
  AV::VideoEncoderSettings video;
  video.width = kWidth;
  video.height = kHeight;
  video.profile = AV::H264Profile::High;
  video.averageBitRate = kBitRate;
  video.maxKeyFrameInterval = kKeyInterval;
  video.expectedFrameRate = static_cast<double>(kTimeScale) / kStep;
  video.timeScale = kTimeScale;
  if (!writer || !writer->AddVideoInput(video) || !writer->StartWriting()) return false;
  for (int i = 0; i < kFrames; ++i) {
    if (!writer->AppendVideoFrame(Pictures()[static_cast<size_t>(i)], AV::Time(i * kStep, kTimeScale))) return false;
  }
  return writer->FinishWriting();
}

// The same encode with FFmpeg's own calls: BGRA -> YUV 4:2:0 -> libx264 -> mp4.
bool WriteFFmpeg(const std::string& path) {
  AVFormatContext* output = nullptr;
  avformat_alloc_output_context2(&output, nullptr, "mp4", path.c_str());
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->width = kWidth;
  context->height = kHeight;
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->time_base = AVRational{1, kTimeScale};
  context->framerate = AVRational{kTimeScale / kStep, 1};
  context->bit_rate = kBitRate;
  context->gop_size = kKeyInterval;
  context->colorspace = AVCOL_SPC_BT709;
  context->color_range = AVCOL_RANGE_MPEG;
  context->thread_count = 0;
  context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(context->priv_data, "preset", "veryfast", 0);
  av_opt_set(context->priv_data, "profile", "high", 0);
  bool ok = avcodec_open2(context, codec, nullptr) >= 0;
  AVStream* stream = avformat_new_stream(output, nullptr);
  avcodec_parameters_from_context(stream->codecpar, context);
  stream->time_base = context->time_base;
  ok = ok && avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
  AVDictionary* options = nullptr;
  av_dict_set_int(&options, "video_track_timescale", kTimeScale, 0);
  ok = ok && avformat_write_header(output, &options) >= 0;
  av_dict_free(&options);
  SwsContext* scale = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGRA, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                     SWS_POINT, nullptr, nullptr, nullptr);
  AVFrame* frame = av_frame_alloc();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = kWidth;
  frame->height = kHeight;
  av_frame_get_buffer(frame, 0);
  AVPacket* packet = av_packet_alloc();
  auto drain = [&] {
    while (avcodec_receive_packet(context, packet) == 0) {
      packet->stream_index = 0;
      av_packet_rescale_ts(packet, context->time_base, stream->time_base);
      av_interleaved_write_frame(output, packet);
    }
  };
  for (int i = 0; ok && i < kFrames; ++i) {
    av_frame_make_writable(frame);
    const AV::VideoFrame& picture = Pictures()[static_cast<size_t>(i)];
    const uint8_t* planes[1] = {picture.Data()};
    int strides[1] = {picture.BytesPerRow()};
    sws_scale(scale, planes, strides, 0, kHeight, frame->data, frame->linesize);
    frame->pts = i * kStep;
    ok = avcodec_send_frame(context, frame) >= 0;
    drain();
  }
  avcodec_send_frame(context, nullptr);
  drain();
  ok = ok && av_write_trailer(output) >= 0;
  av_packet_free(&packet);
  av_frame_free(&frame);
  sws_freeContext(scale);
  avcodec_free_context(&context);
  avio_closep(&output->pb);
  avformat_free_context(output);
  return ok;
}

const std::string& Clip() {
  static std::string path = [] {
    std::string p = Folder() + "/clip1080.mp4";
    WriteOurs(p);
    return p;
  }();
  return path;
}

int DecodeOurs() {
  auto asset = AV::Asset::Open(Clip());
  if (!asset) return 0;
  auto reader = AV::VideoReader::Create(*asset, *asset->FirstTrack(AV::MediaType::Video), {kOutWidth, kOutHeight}, {});
  int count = 0;
  while (auto frame = reader->CopyNextFrame()) {
    benchmark::DoNotOptimize(frame->Data());
    ++count;
  }
  return count;
}

// The same decode with FFmpeg's own calls: mp4 -> h264 (same threads) -> BGRA 1280 x 720.
int DecodeFFmpeg() {
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, Clip().c_str(), nullptr, nullptr) < 0) return 0;
  avformat_find_stream_info(input, nullptr);
  int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  AVStream* stream = input->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, stream->codecpar);
  context->thread_count = 0;
  context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  avcodec_open2(context, codec, nullptr);
  SwsContext* scale = nullptr;
  std::vector<uint8_t> out(static_cast<size_t>(kOutWidth) * kOutHeight * 4);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int count = 0;
  auto receive = [&] {
    while (avcodec_receive_frame(context, frame) == 0) {
      scale = sws_getCachedContext(scale, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   kOutWidth, kOutHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      uint8_t* planes[1] = {out.data()};
      int strides[1] = {kOutWidth * 4};
      sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
      benchmark::DoNotOptimize(out.data());
      ++count;
    }
  };
  while (av_read_frame(input, packet) >= 0) {
    if (packet->stream_index == index) avcodec_send_packet(context, packet);
    av_packet_unref(packet);
    receive();
  }
  avcodec_send_packet(context, nullptr);
  receive();
  av_frame_free(&frame);
  av_packet_free(&packet);
  sws_freeContext(scale);
  avcodec_free_context(&context);
  avformat_close_input(&input);
  return count;
}

template <class Run>
double FramesPerSecond(Run run) {
  auto start = Clock::now();
  int frames = run();
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return seconds > 0 ? frames / seconds : 0;
}

void SetFigures(benchmark::State& state, double ours, double theirs, int iterations) {
  state.counters["tarnwick_fps"] = ours / iterations;
  state.counters["ffmpeg_fps"] = theirs / iterations;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

void BM_DecodeH264_1080p_ToBGRA_720p(benchmark::State& state) {
  Clip();
  double ours = 0, theirs = 0;
  int iterations = 0;
  for (auto _ : state) {
    ours += FramesPerSecond(DecodeOurs);
    theirs += FramesPerSecond(DecodeFFmpeg);
    ++iterations;
  }
  SetFigures(state, ours, theirs, iterations);
}
BENCHMARK(BM_DecodeH264_1080p_ToBGRA_720p)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EncodeBGRA_1080p_ToH264(benchmark::State& state) {
  Pictures();
  double ours = 0, theirs = 0;
  int iterations = 0;
  for (auto _ : state) {
    ours += FramesPerSecond([] { return WriteOurs(Folder() + "/ours.mp4") ? kFrames : 0; });
    theirs += FramesPerSecond([] { return WriteFFmpeg(Folder() + "/ffmpeg.mp4") ? kFrames : 0; });
    ++iterations;
  }
  SetFigures(state, ours, theirs, iterations);
}
BENCHMARK(BM_EncodeBGRA_1080p_ToH264)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
