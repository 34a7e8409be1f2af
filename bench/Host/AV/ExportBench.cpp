// A 1080p transcode through the export pump (composition reader -> movie writer), with every
// picture composed and with decoded frames passed through, beside FFmpeg's plain decode + encode
// of the same file with the same encoder settings, in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Host/AV/Asset.h"
#include "Host/AV/AssetWriter.h"
#include "Host/AV/CompositionExport.h"
#include "bench/Host/AV/FFmpegPeer.h"
#include "bench/Host/AV/ScratchFolder.h"

namespace {

// Times three transcodes of one generated movie and reports their speeds as counters. The movie is
// encoded once into a scratch folder, then each iteration runs FFmpeg's plain transcode, the pump
// with every picture composed, and the pump with pass-through, one after another. A timing helper
// gives each run's wall time and frame count, which are summed over the iterations before any rate
// is worked out. Both sides take their size, tick rate, key-frame interval and bit rate from these
// constants.
constexpr int kWidth = 1920, kHeight = 1080, kFrames = 90;
// 600 ticks a second at 20 ticks a frame is 30 frames a second, so the 90 frames last 1800 ticks,
// or 3 seconds.
constexpr int kTimeScale = 600, kStep = 20, kKeyInterval = 30;
constexpr int64_t kBitRate = static_cast<int64_t>(kWidth) * kHeight * 4;
using Clock = std::chrono::steady_clock;

const std::string& Folder() {
  static BenchScratch::ScratchFolder folder("exportbench");
  return folder.Path();
}

AV::VideoEncoderSettings EncoderSettings() {
  AV::VideoEncoderSettings video;
  video.width = kWidth;
  video.height = kHeight;
  video.profile = AV::H264Profile::High;
  video.averageBitRate = kBitRate;
  video.maxKeyFrameInterval = kKeyInterval;
  video.expectedFrameRate = static_cast<double>(kTimeScale) / kStep;
  video.timeScale = kTimeScale;
  return video;
}

// Moving gradients with texture, so both the decoder and the encoder have real work.
const std::string& Source() {
  // A static's initialiser runs once, so later calls only return the path and every transcode
  // reads the same file.
  static std::string path = [] {
    std::string p = Folder() + "/source1080.mp4";
    auto writer = AV::AssetWriter::Create(p, AV::FileType::MPEG4);
    writer->AddVideoInput(EncoderSettings());
    writer->StartWriting();
    AV::VideoFrame picture(kWidth, kHeight);
    for (int i = 0; i < kFrames; ++i) {
      for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = picture.Row(y);
        for (int x = 0; x < kWidth; ++x) {
          // The casts wrap modulo 256, so the gradients repeat across the picture and slide with
          // each frame: x = 250 in frame 1 gives 256, stored as 0.
          row[x * 4] = static_cast<uint8_t>(x + i * 6);
          row[x * 4 + 1] = static_cast<uint8_t>(y - i * 3);
          // A checkerboard of 40-pixel squares that swaps on every frame, plus fine texture of 0
          // to 31; the largest sum is 180 + 31 = 211, so this channel doesn't wrap.
          row[x * 4 + 2] = static_cast<uint8_t>(((x / 40 + y / 40 + i) % 2) * 180 + ((x * y) & 31));
          row[x * 4 + 3] = 255;
        }
      }
      writer->AppendVideoFrame(picture, AV::Time(i * kStep, kTimeScale));
    }
    writer->FinishWriting();
    return p;
  }();
  return path;
}

// The whole file as one clip on one track, drawn untransformed at its own size.
int TranscodeThroughPump(bool passThrough, int64_t* passed) {
  auto asset = AV::Asset::Open(Source());
  // A failed step reports 0 frames instead of stopping the benchmark.
  if (!asset) return 0;
  const AV::AssetTrack* track = asset->FirstTrack(AV::MediaType::Video);
  AV::Time length(kFrames * kStep, kTimeScale);
  auto composition = std::make_shared<AV::Composition>();
  composition->AddMutableTrack(AV::MediaType::Video, 1)
      ->SetSegments({{Source(), track->trackID, {AV::Time(0, kTimeScale), length}, {AV::Time(0, kTimeScale), length}}});
  AV::VideoComposition video;
  video.renderSize = {kWidth, kHeight};
  video.frameDuration = AV::Time(kStep, kTimeScale);
  AV::VideoCompositionInstruction all;
  all.timeRange = {AV::Time(0, kTimeScale), length};
  // The 1 matches the number given to AddMutableTrack above.
  all.layerInstructions.emplace_back(1);
  video.instructions = {all};
  AV::CompositionReader reader(composition, video, {});
  // Each mode has its own output name, so the composed and passed-through movies of an iteration
  // don't overwrite each other.
  auto writer = AV::AssetWriter::Create(Folder() + (passThrough ? "/pump-pass.mp4" : "/pump-composed.mp4"),
                                        AV::FileType::MPEG4);
  if (!writer || !writer->AddVideoInput(EncoderSettings())) return 0;
  AV::CompositionExportOptions options;
  options.passThrough = passThrough;
  AV::CompositionExportCounts counts;
  if (!AV::ExportComposition(reader, *writer, options, &counts)) return 0;
  *passed += counts.passedThroughFrames;
  return static_cast<int>(counts.passedThroughFrames + counts.composedFrames);
}

// FFmpeg's own decode into its own encode, frame for frame.
int TranscodePlain() {
  FFmpegPeer::Encoder encoder;
  // The braces fill EncoderSettings by position, so this order must follow the order of its
  // fields.
  if (!encoder.Open(Folder() + "/plain.mp4", {kWidth, kHeight, kTimeScale, kStep, kKeyInterval, kBitRate})) return 0;
  int64_t index = 0;
  bool ok = true;
  int count = FFmpegPeer::DecodeVideo(Source(), [&](AVFrame* frame) {
    // Renumbers the pictures 0, 20, 40 and so on in the encoder's 1/600 second ticks, replacing
    // the timestamps that came from the source file.
    frame->pts = index++ * kStep;
    frame->pict_type = AV_PICTURE_TYPE_NONE;  // the movie's key frames are its own
    // After one failure the encoder isn't called again, though decoding runs on to the end; the
    // result is then 0.
    ok = ok && encoder.Encode(frame);
  });
  return encoder.Finish() && ok ? count : 0;
}

template <class Run>
double Seconds(Run run, int* frames) {
  // The clock spans the whole call, so opening the files and finishing the movie count as well as
  // the frames.
  auto start = Clock::now();
  *frames = run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Transcode1080pThroughThePump(benchmark::State& state) {
  // Makes the movie before any timing; otherwise the first plain transcode would be charged for
  // it.
  Source();
  double plain = 0, composed = 0, passed = 0;
  int64_t frames = 0, passedFrames = 0, plainFrames = 0;
  for (auto _ : state) {
    int n = 0;
    plain += Seconds(TranscodePlain, &n);
    plainFrames += n;
    composed += Seconds([&] { return TranscodeThroughPump(false, &passedFrames); }, &n);
    frames += n;
    passed += Seconds([&] { return TranscodeThroughPump(true, &passedFrames); }, &n);
    frames += n;
  }
  double iterations = static_cast<double>(state.iterations());
  state.counters["ffmpeg_fps"] = plain > 0 ? plainFrames / plain : 0;
  // Both pump runs add to frames, so half of it belongs to each: two iterations of 90 frames give
  // 360, and 180 for this rate.
  state.counters["composed_fps"] = composed > 0 ? frames / 2.0 / composed : 0;
  state.counters["passthrough_fps"] = passed > 0 ? frames / 2.0 / passed : 0;
  // Ours against FFmpeg's (1: as fast as the plain transcode).
  state.counters["ratio_composed"] = composed > 0 ? plain / composed : 0;
  state.counters["ratio_passthrough"] = passed > 0 ? plain / passed : 0;
  state.counters["passed_frames"] = static_cast<double>(passedFrames) / iterations;
  state.counters["frames"] = static_cast<double>(frames) / 2.0 / iterations;
}
// The benchmark's own time covers all three transcodes together; the separate speeds are in the
// counters.
BENCHMARK(BM_Transcode1080pThroughThePump)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
