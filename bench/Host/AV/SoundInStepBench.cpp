// Sound and pictures in step: the media player plays a generated movie whose picture turns white
// and whose tone sounds for the first 100 ms of every second, through SDL's disk audio driver. The
// moment each white picture reaches the frame sink is set against the moment its tone's first
// sample was played (the disk file grows by one device buffer at a time, each buffer played over
// its own length). Reported: the largest gap with the pictures on the sound device's clock, and
// beside it the gap the process clock the pictures followed before would have had for the same
// flashes (its picture for second k is on screen from the play start plus k seconds).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Host/AV/AudioMixer.h"
#include "Host/AV/Player.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "bench/Components/ObjectModels/RenderPipeline/ChildProgram.h"
#include "bench/Host/AV/ScratchFolder.h"

namespace {

const std::string& Folder() {
  static BenchScratch::ScratchFolder folder("soundinstep");
  return folder.Path();
}

// `seconds` of a small black picture and silence, white with a 1 kHz tone for 100 ms every second;
// the sound as 16-bit PCM, so no encoder delay moves it against the pictures.
std::string MakeFlashMovie(int seconds) {
  const std::string path = Folder() + "/flash-" + std::to_string(seconds) + ".mov";
  const std::string length = std::to_string(seconds);
  const BenchSupport::ChildRun run = BenchSupport::RunProgram(
      {"ffmpeg", "-y", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
       "color=c=black:s=160x90:r=30:d=" + length + ",drawbox=c=white:t=fill:enable='lt(mod(t\\,1)\\,0.1)'", "-f",
       "lavfi", "-i", "aevalsrc='if(lt(mod(t\\,1)\\,0.1)\\,0.5*sin(2*PI*1000*t)\\,0)|if(lt(mod(t\\,1)\\,0.1)\\,0.5*sin(2*PI*1000*t)\\,0)':s=44100:d=" + length,
       "-c:v", "libx264", "-preset", "ultrafast", "-g", "30", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le", path},
      Folder() + "/make.log");
  return run.ok ? path : std::string();
}

double SteadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Growth {
  double at = 0;
  int64_t bytes = 0;  // the file's size from then on
};

// Where each tone starts in the played sound (sample frames of the disk file).
std::vector<int64_t> ToneOnsets(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int64_t frames = static_cast<int64_t>(bytes.size() / (sizeof(float) * 2));
  std::vector<float> left(static_cast<size_t>(frames));
  for (int64_t i = 0; i < frames; ++i) std::memcpy(&left[static_cast<size_t>(i)], bytes.data() + i * 8, sizeof(float));
  std::vector<int64_t> onsets;
  int64_t lastLoud = -AV::AudioMixer::kSampleRate;
  for (int64_t i = 0; i < frames; ++i) {
    if (std::fabs(left[static_cast<size_t>(i)]) <= 0.05f) continue;
    // A tone starts after half a second of silence; the sine's rise passes the threshold at its
    // second sample.
    if (i - lastLoud > AV::AudioMixer::kSampleRate / 2) onsets.push_back(std::max<int64_t>(0, i - 1));
    lastLoud = i;
  }
  return onsets;
}

// When the sample frame was played: its buffer was written at one of the growths and plays over its
// own length from then on.
double PlayedAt(const std::vector<Growth>& growths, int64_t frame) {
  const int64_t byte = frame * static_cast<int64_t>(sizeof(float) * 2);
  int64_t before = 0;
  for (const Growth& g : growths) {
    if (byte < g.bytes) {
      return g.at + static_cast<double>(frame - before / static_cast<int64_t>(sizeof(float) * 2)) /
                        AV::AudioMixer::kSampleRate;
    }
    before = g.bytes;
  }
  return -1;
}

void BM_SoundInStepWithPictures(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  const std::string audioFile = Folder() + "/played.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", audioFile.c_str(), 1);
  const std::string movie = MakeFlashMovie(seconds);
  if (movie.empty()) {
    state.SkipWithError("the flash movie could not be made");
    return;
  }
  double soundGap = 0, processGap = 0, meanGap = 0, p99Gap = 0;
  size_t flashes = 0, onsetCount = 0, overAFrame = 0;
  for (auto _ : state) {
    auto item = AV::PlayerItem::WithFile(movie);
    AV::Player player(item);
    std::mutex mutex;
    std::vector<double> shown;  // when each white picture reached the sink
    bool white = false;
    player.SetFrameSink([&](std::shared_ptr<const AV::VideoFrame> frame) {
      const uint8_t* centre = frame->Row(frame->Height() / 2) + frame->Width() / 2 * 4;
      const bool now = centre[1] > 128;
      std::lock_guard lock(mutex);
      if (now && !white) shown.push_back(SteadyNow());
      white = now;
    });
    Dispatch::RunLoop::Main().RunUntil([&] { return item->Status() != AV::PlayerItemStatus::Unknown; }, 30);
    if (item->Status() != AV::PlayerItemStatus::ReadyToPlay) {
      state.SkipWithError("the flash movie does not play");
      return;
    }
    // The disk file's growth, watched from beside the player.
    std::vector<Growth> growths;
    std::atomic<bool> watching{true};
    std::thread watcher([&] {
      int64_t last = -1;
      while (watching) {
        struct stat facts {};
        if (stat(audioFile.c_str(), &facts) == 0 && facts.st_size != last) {
          last = facts.st_size;
          growths.push_back({SteadyNow(), last});
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    const double start = SteadyNow();
    player.Play();
    Dispatch::RunLoop::Main().RunUntil([&] { return player.Rate() == 0; }, seconds * 1.5 + 30);
    player.Pause();
    watching = false;
    watcher.join();
    const std::vector<int64_t> onsets = ToneOnsets(audioFile);
    // The first tone sounds at 0 s with the first picture; both lists start there.
    std::lock_guard lock(mutex);
    onsetCount = onsets.size();
    flashes = std::min(onsets.size(), shown.size());
    double sum = 0;
    std::vector<double> gaps;
    for (size_t k = 0; k < flashes; ++k) {
      const double played = PlayedAt(growths, onsets[k]);
      if (played < 0) continue;
      const double gap = shown[k] - played;
      gaps.push_back(std::fabs(gap));
      soundGap = std::max(soundGap, std::fabs(gap));
      sum += std::fabs(gap);
      processGap = std::max(processGap, std::fabs(start + static_cast<double>(k) - played));
    }
    meanGap = flashes ? sum / static_cast<double>(flashes) : 0;
    std::sort(gaps.begin(), gaps.end());
    p99Gap = gaps.empty() ? 0 : gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];
    overAFrame = static_cast<size_t>(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 1.0 / 30; }));
  }
  state.counters["flashes"] = static_cast<double>(flashes);
  state.counters["tones"] = static_cast<double>(onsetCount);
  state.counters["max_gap_ms"] = soundGap * 1000;
  state.counters["mean_gap_ms"] = meanGap * 1000;
  state.counters["p99_gap_ms"] = p99Gap * 1000;
  // Late pictures are most often a busy machine's: the main loop's tick came late.
  state.counters["flashes_over_a_frame"] = static_cast<double>(overAFrame);
  state.counters["process_clock_max_gap_ms"] = processGap * 1000;
  state.counters["frame_ms"] = 1000.0 / 30;
  state.counters["ratio_to_frame"] = soundGap * 30;
}
BENCHMARK(BM_SoundInStepWithPictures)->Arg(600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
