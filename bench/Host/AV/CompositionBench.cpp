// Frame generator, playback-rate composing and playback through the player on 1080p movies; the
// first two beside their floor measured in the same run (a plain forward decode of the same
// frames with FFmpeg's own calls), playback against the real-time rate it must hold.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "Host/AV/Asset.h"
#include "Host/AV/AssetWriter.h"
#include "Host/AV/Composition.h"
#include "Host/AV/FrameGenerator.h"
#include "Host/AV/Player.h"
#include "Host/AV/VideoComposition.h"
#include "Host/AV/VideoCompositor.h"
#include "Host/Dispatch/RunLoop.h"
#include "bench/Host/AV/FFmpegPeer.h"
#include "bench/Host/AV/ScratchFolder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 150;
constexpr int kTimeScale = 600, kStep = 20;
using Clock = std::chrono::steady_clock;

const std::string& Movie() {
  static BenchScratch::ScratchFolder scratch("compbench");
  static std::string path = [] {
    std::string p = scratch.Path() + "/movie1080.mp4";
    auto writer = AV::AssetWriter::Create(p, AV::FileType::MPEG4);
    AV::VideoEncoderSettings video;
    video.width = kWidth;
    video.height = kHeight;
    video.maxKeyFrameInterval = 30;
    video.timeScale = kTimeScale;
    writer->AddVideoInput(video);
    writer->StartWriting();
    AV::VideoFrame picture(kWidth, kHeight);
    for (int i = 0; i < kFrames; ++i) {
      for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = picture.Row(y);
        for (int x = 0; x < kWidth; ++x) {
          row[x * 4] = static_cast<uint8_t>(x + i * 8);
          row[x * 4 + 1] = static_cast<uint8_t>(y);
          row[x * 4 + 2] = static_cast<uint8_t>((x ^ y) + i);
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

// Decode only, every frame of the file: what any exact picture of it costs at least.
double ForwardDecodeSeconds() {
  auto start = Clock::now();
  FFmpegPeer::DecodeVideo(Movie(), [](AVFrame* frame) { benchmark::DoNotOptimize(frame->data[0]); });
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double GeneratorSeconds(int pictures) {
  auto start = Clock::now();
  AV::FrameGenerator generator(AV::Asset::Open(Movie()));
  generator.SetMaximumSize(120, 80);
  std::vector<AV::Time> times;
  for (int i = 0; i < pictures; ++i) times.emplace_back(i * (kFrames - 1) / (pictures - 1) * kStep, kTimeScale);
  std::mutex mutex;
  std::condition_variable done;
  int count = 0;
  generator.GenerateImagesAsynchronously(times, [&](const AV::Time&, std::shared_ptr<AV::VideoFrame> image,
                                                    const AV::Time&, const AV::Error&) {
    benchmark::DoNotOptimize(image.get());
    std::lock_guard lock(mutex);
    ++count;
    done.notify_all();
  });
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return count == pictures; });
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// 100 pictures at sorted times over the whole movie: the cost over one forward decode.
void BM_FrameGenerator100SortedTimes_1080p(benchmark::State& state) {
  Movie();
  double ours = 0, floor = 0;
  for (auto _ : state) {
    floor += ForwardDecodeSeconds();
    ours += GeneratorSeconds(100);
  }
  state.counters["generator_s"] = ours / static_cast<double>(state.iterations());
  state.counters["forward_decode_s"] = floor / static_cast<double>(state.iterations());
  state.counters["ratio"] = floor > 0 ? ours / floor : 0;  // goal: at most 1.2
}
BENCHMARK(BM_FrameGenerator100SortedTimes_1080p)->Unit(benchmark::kMillisecond)->Iterations(3);

// Two 1080p layers (a full picture and a picture-in-picture) composed at 960 x 540 at the pace a
// player needs: frames composed per second against the 30 the movie plays at; a frame that took
// longer than its frame duration counts as dropped.
// A full picture and a picture-in-picture of the movie at 80% over it, composed at 960 x 540.
struct TwoLayers {
  std::shared_ptr<AV::Composition> composition = std::make_shared<AV::Composition>();
  AV::VideoComposition video;
  TwoLayers() {
    AV::Time length(kFrames * kStep, kTimeScale);
    auto asset = AV::Asset::Open(Movie());
    int64_t id = asset->FirstTrack(AV::MediaType::Video)->trackID;
    for (int64_t track : {1, 2}) {
      composition->AddMutableTrack(AV::MediaType::Video, track)
          ->SetSegments({{Movie(), id, {AV::Time(0, kTimeScale), length}, {AV::Time(0, kTimeScale), length}}});
    }
    video.renderSize = {960, 540};
    video.frameDuration = AV::Time(kStep, kTimeScale);
    AV::VideoCompositionInstruction all;
    all.timeRange = {AV::Time(0, kTimeScale), length};
    all.layerInstructions.emplace_back(2);
    all.layerInstructions.back().SetTransformAtTime({0.2, 0, 0, 0.2, 560, 40}, AV::Time(0, kTimeScale));
    all.layerInstructions.back().SetOpacityAtTime(0.8f, AV::Time(0, kTimeScale));
    all.layerInstructions.emplace_back(1);
    all.layerInstructions.back().SetTransformAtTime({0.5, 0, 0, 0.5, 0, 0}, AV::Time(0, kTimeScale));
    video.instructions = {all};
  }
};

void BM_ComposeTwoLayers1080pAt960x540(benchmark::State& state) {
  Movie();
  TwoLayers layers;
  std::shared_ptr<AV::Composition> composition = layers.composition;
  const AV::VideoComposition& video = layers.video;
  double seconds = 0, floor = 0;
  int frames = 0, dropped = 0;
  double frameSeconds = static_cast<double>(kStep) / kTimeScale;
  for (auto _ : state) {
    floor += ForwardDecodeSeconds();
    AV::VideoCompositor compositor(composition, video);
    for (int i = 0; i < kFrames; ++i) {
      auto start = Clock::now();
      auto frame = compositor.Compose(AV::Time(i * kStep, kTimeScale));
      benchmark::DoNotOptimize(frame.get());
      double took = std::chrono::duration<double>(Clock::now() - start).count();
      seconds += took;
      if (took > frameSeconds) ++dropped;
      ++frames;
    }
  }
  state.counters["composed_fps"] = frames / seconds;
  state.counters["realtime_ratio"] = frames / seconds * frameSeconds;  // above 1: holds real time
  state.counters["dropped"] = dropped;
  // Against one decode of the same frames: two layers decode each frame twice.
  state.counters["vs_decode_ratio"] = seconds / floor;
}
BENCHMARK(BM_ComposeTwoLayers1080pAt960x540)->Unit(benchmark::kMillisecond)->Iterations(2);

struct Playback {
  double seconds = 0;
  int64_t distinctFrames = 0;  // grid frames that reached the sink
  int64_t busyTicks = 0;       // the player's ticks skipped while a picture was still being composed
};

// The whole composition played by the player on the real clock at `rate`, from the start.
Playback Play(const TwoLayers& layers, double rate) {
  Playback result;
  auto item = std::make_shared<AV::PlayerItem>(layers.composition, layers.video, AV::AudioMix{});
  auto player = std::make_unique<AV::Player>(item);
  Dispatch::RunLoop& loop = Dispatch::RunLoop::Main();
  loop.RunUntil([&] { return item->Status() != AV::PlayerItemStatus::Unknown; }, 30);
  if (item->Status() != AV::PlayerItemStatus::ReadyToPlay) return result;
  auto seen = std::make_shared<std::pair<std::mutex, std::set<int64_t>>>();
  player->SetFrameSink([seen](std::shared_ptr<const AV::VideoFrame> frame) {
    std::lock_guard lock(seen->first);
    seen->second.insert(frame->presentationTime.ConvertScale(kTimeScale).value / kStep);
  });
  // The first picture on screen before playing, as the editor shows it on load: the decoders open.
  bool sought = false;
  player->SeekToTime(AV::Time(0, kTimeScale), [&](bool) { sought = true; });
  loop.RunUntil([&] { return sought; }, 30);
  auto start = Clock::now();
  player->SetRate(rate);
  loop.RunUntil([&] { return player->Rate() == 0; }, item->Duration().Seconds() / rate + 30);
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.busyTicks = player->FramesDropped();
  player.reset();
  loop.RunUntilIdle();
  std::lock_guard lock(seen->first);
  result.distinctFrames = static_cast<int64_t>(seen->second.size());
  return result;
}

// The same two layers through the player itself at the movie's rate: pictures decoded, composed
// and handed to the sink per second against the 30 it needs, and the frames that never reached the
// sink (dropped). Played again at 4x, where the player composes as fast as it can: the headroom.
void BM_PlayTwoLayers1080pAt960x540(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed
  Movie();
  TwoLayers layers;
  double needed = static_cast<double>(kTimeScale) / kStep;
  Playback realTime, fast;
  for (auto _ : state) {
    realTime = Play(layers, 1.0);
    fast = Play(layers, 4.0);
  }
  double fps = realTime.seconds > 0 ? realTime.distinctFrames / realTime.seconds : 0;
  state.counters["fps"] = fps;
  state.counters["realtime_ratio"] = fps / needed;  // 1: every frame on time
  state.counters["dropped"] = static_cast<double>(kFrames - realTime.distinctFrames);
  state.counters["busy_ticks"] = static_cast<double>(realTime.busyTicks);
  double capacity = fast.seconds > 0 ? fast.distinctFrames / fast.seconds : 0;
  state.counters["capacity_fps"] = capacity;
  state.counters["headroom_ratio"] = capacity / needed;  // above 1: time to spare (4 at most at 4x)
}
BENCHMARK(BM_PlayTwoLayers1080pAt960x540)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
