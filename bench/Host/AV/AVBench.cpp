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
#include "bench/Host/AV/FFmpegPeer.h"
#include "bench/Host/AV/ScratchFolder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 60;
constexpr int kOutWidth = 1280, kOutHeight = 720;
// Times count in 1/600 s and a frame lasts 20 of them: 30 frames per second, so 60 frames make a
// clip of 2 seconds.
constexpr int kTimeScale = 600, kStep = 20, kKeyInterval = 10;
// 20,736,000 bits per second, a third of a bit per pixel at 30 frames per second.
constexpr int64_t kBitRate = static_cast<int64_t>(kWidth) * kHeight * 10;

using Clock = std::chrono::steady_clock;

const std::string& Folder() {
  static BenchScratch::ScratchFolder folder("avbench");
  return folder.Path();
}

// Moving bars over a gradient, so the encoder has real work.
const std::vector<AV::VideoFrame>& Pictures() {
  // Built once, on first use, and kept until the process ends: 60 pictures of 1920 x 1080 x 4
  // bytes, about 498 MB.
  static std::vector<AV::VideoFrame> pictures = [] {
    std::vector<AV::VideoFrame> list;
    for (int i = 0; i < kFrames; ++i) {
      AV::VideoFrame picture(kWidth, kHeight);
      for (int y = 0; y < kHeight; ++y) {
        uint8_t* p = picture.Row(y);
        for (int x = 0; x < kWidth; ++x, p += 4) {
          // Bars are 120 pixels wide and move 16 to the left with each picture: the first covers x
          // 0 to 119 in picture 0 and 0 to 103 in picture 1. Between bars, x ^ y gives the red
          // channel fine detail.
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
    // Picture 30 gets the time 600/600, one second. The first failed append ends the whole write
    // with false.
    if (!writer->AppendVideoFrame(Pictures()[static_cast<size_t>(i)], AV::Time(i * kStep, kTimeScale))) return false;
  }
  return writer->FinishWriting();
}

// The same encode with FFmpeg's own calls: BGRA -> YUV 4:2:0 -> libx264 -> mp4.
bool WriteFFmpeg(const std::string& path) {
  FFmpegPeer::Encoder encoder;
  if (!encoder.Open(path, {kWidth, kHeight, kTimeScale, kStep, kKeyInterval, kBitRate})) return false;
  // Source and target have the same size, so nothing is rescaled but the chroma planes, and the
  // cheap point filter will do.
  SwsContext* scale = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGRA, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                     SWS_POINT, nullptr, nullptr, nullptr);
  bool ok = true;
  for (int i = 0; ok && i < kFrames; ++i) {
    AVFrame* frame = encoder.Frame();
    const AV::VideoFrame& picture = Pictures()[static_cast<size_t>(i)];
    const uint8_t* planes[1] = {picture.Data()};
    int strides[1] = {picture.BytesPerRow()};
    // The colour conversion is part of the timed work, since the writer on the other side is
    // handed BGRA pictures too.
    sws_scale(scale, planes, strides, 0, kHeight, frame->data, frame->linesize);
    frame->pts = i * kStep;
    ok = encoder.Encode(frame);
  }
  sws_freeContext(scale);
  // Finish stands first so that it runs even after a failed frame; the other way round, && would
  // skip it.
  return encoder.Finish() && ok;
}

// Encoded once, on first use; both decoders then read the same file.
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
  // No frames counted means a rate of 0 in FramesPerSecond, which drags the mean down instead of
  // stopping the run.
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
  // Lives outside the callback so that sws_getCachedContext can reuse it from frame to frame,
  // making a new one when size or format changes. If no frame arrives it stays null, which
  // sws_freeContext accepts.
  SwsContext* scale = nullptr;
  std::vector<uint8_t> out(static_cast<size_t>(kOutWidth) * kOutHeight * 4);
  int count = FFmpegPeer::DecodeVideo(Clip(), [&](AVFrame* frame) {
    scale = sws_getCachedContext(scale, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                 kOutWidth, kOutHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    uint8_t* planes[1] = {out.data()};
    int strides[1] = {kOutWidth * 4};
    sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
    benchmark::DoNotOptimize(out.data());
  });
  sws_freeContext(scale);
  return count;
}

// Run does the whole job and returns its number of frames: 60 in 0.25 s gives 240. Opening and
// closing the files is part of the time.
template <class Run>
double FramesPerSecond(Run run) {
  auto start = Clock::now();
  int frames = run();
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return seconds > 0 ? frames / seconds : 0;
}

// Both rates arrive as sums over the passes and are shown as means. The ratio needs no division by
// the passes, as it would cancel out.
void SetFigures(benchmark::State& state, double ours, double theirs, int iterations) {
  state.counters["tarnwick_fps"] = ours / iterations;
  state.counters["ffmpeg_fps"] = theirs / iterations;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

void BM_DecodeH264_1080p_ToBGRA_720p(benchmark::State& state) {
  // Makes the clip ahead of the loop; otherwise the first decode would be charged for encoding it.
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
  // Draws the pictures ahead of the loop, so their cost does not fall on the first encoder to ask
  // for them.
  Pictures();
  double ours = 0, theirs = 0;
  int iterations = 0;
  for (auto _ : state) {
    // A failed write counts as 0 frames. Each pass writes to the same two paths, one for each
    // side.
    ours += FramesPerSecond([] { return WriteOurs(Folder() + "/ours.mp4") ? kFrames : 0; });
    theirs += FramesPerSecond([] { return WriteFFmpeg(Folder() + "/ffmpeg.mp4") ? kFrames : 0; });
    ++iterations;
  }
  SetFigures(state, ours, theirs, iterations);
}
// The library's own time covers both encoders together; the comparison is in the counters.
BENCHMARK(BM_EncodeBGRA_1080p_ToH264)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
