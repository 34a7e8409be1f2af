// The thumbnail and waveform service beside the media framework it rests on, in one run:
//   - 100 tile thumbnails and a 100-frame filmstrip of a 1080p movie against the frame generator
//     alone asked for the same frames;
//   - the waveform of a 10-minute AAC sound against the audio reader alone reading it whole, and
//     how long a thumbnail queued behind that waveform waits;
//   - one 400 x 60 strip of a 10-minute clip's timeline tile at zooms 1, 10 and 100 against the
//     same strip of a 10-second clip's tile.
//   - a full relayout of a 500-clip track with 20 tiles in range against a 50-clip track's.
//   - the storyboard's work per scroll event and its live tiles, scrolling a 500-clip row
//     against a 50-clip row over the same stretch.
// Each reports its ratio to the peer as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "App/Shell/KivGlobals.h"
#include "App/Story/ClipView.h"
#include "App/Story/PiconWaveformManager.h"
#include "App/Story/StoryboardController.h"
#include "App/Story/TrackViewController.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/AV/Asset.h"
#include "Host/AV/AssetWriter.h"
#include "Host/AV/AudioReader.h"
#include "Host/AV/FrameGenerator.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Graphics/Context.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Story/RecordingService.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "bench/Support/BestOf.h"
#include "tests/Support/TestHome.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1920, kHeight = 1080, kFrames = 200, kStep = 20, kTimeScale = 600;  // 30 fps
constexpr int kThumbnails = 100;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A home of its own and screens of scale 2 (thumbnails of 120 pixels).
void Prepare() {
  static TestSupport::TestHome home;
  static bool done = [] {
    UI::UIScreen::mainScreen().setProfile(UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, false, 2));
    return true;
  }();
  (void)done;
}

const std::string& Folder() {
  Prepare();
  static const std::string folder = TestSupport::MakeTempFolder("story-bench");
  return folder;
}

// A 1080p movie of the test fixtures, a picture a frame.
const std::string& Movie() {
  static const std::string path = [] {
    MediaFixtures::ClipRecipe recipe;
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.frameCount = kFrames;
    recipe.withAudio = false;
    recipe.keyInterval = 30;
    const std::string p = Folder() + "/movie1080.mp4";
    return MediaFixtures::WriteClip(p, recipe) ? p : std::string();
  }();
  return path;
}

// Ten minutes of AAC stereo: a tone whose level wanders.
const std::string& LongSound() {
  static const std::string path = [] {
    const std::string p = Folder() + "/sound600.m4a";
    auto writer = AV::AssetWriter::Create(p, AV::FileType::MPEG4);
    AV::AudioEncoderSettings audio;
    audio.sampleRate = 44100;
    audio.bitRate = 128000;
    if (!writer || !writer->AddAudioInput(audio) || !writer->StartWriting()) return std::string();
    constexpr int kChunk = 44100;  // a second at a time
    for (int second = 0; second < 600; ++second) {
      AV::AudioBuffer buffer;
      buffer.format = AV::SampleFormat::Int16;
      buffer.channelCount = 2;
      buffer.sampleRate = 44100;
      buffer.frameCount = kChunk;
      buffer.presentationTime = AV::Time(int64_t(second) * kChunk, 44100);
      buffer.data.resize(size_t(kChunk) * 4);
      auto* samples = reinterpret_cast<int16_t*>(buffer.data.data());
      const double level = 0.2 + 0.7 * std::fabs(std::sin(second * 0.37));
      for (int i = 0; i < kChunk; ++i) {
        const int16_t v = int16_t(20000 * level * std::sin(2 * M_PI * 330 * (second * kChunk + i) / 44100.0));
        samples[2 * i] = v;
        samples[2 * i + 1] = int16_t(-v);
      }
      if (!writer->AppendAudio(buffer)) return std::string();
    }
    return writer->FinishWriting() ? p : std::string();
  }();
  return path;
}

std::vector<AV::Time> ThumbnailTimes() {
  std::vector<AV::Time> times;
  for (int i = 0; i < kThumbnails; ++i) times.emplace_back(int64_t(i) * 2 * kStep, kTimeScale);
  return times;
}

// The frame generator alone, as the service sets it up, asked for all the frames at once.
double GeneratorSeconds(const std::vector<AV::Time>& times) {
  const auto start = Clock::now();
  AV::FrameGenerator generator(AV::Asset::Open(Movie()));
  generator.SetMaximumSize(120, 120);
  generator.SetAppliesPreferredTrackTransform(true);
  std::atomic<int> frames{0};
  generator.GenerateImagesAsynchronously(times, [&frames](const AV::Time&, std::shared_ptr<AV::VideoFrame>,
                                                          const AV::Time&, const AV::Error&) { ++frames; });
  while (frames < int(times.size())) std::this_thread::yield();
  return Seconds(start);
}

void WaitOnMainQueue(const std::function<bool()>& done) {
  Dispatch::RunLoop::Main().RunUntil(done, 600);
}

// A new service each round, so that nothing is pooled or decoded before.
double ServiceTileSeconds(const std::vector<AV::Time>& times) {
  auto service = std::make_shared<Story::PiconWaveformManager>();
  const std::string url = PI_Paths_FileURLForPath(Movie());
  int answered = 0;
  const auto start = Clock::now();
  for (const AV::Time& time : times) {
    bool hasResult = false;
    service->requestPiconForMedia(url, nullptr, TimelineModel::Time(time.value, time.timescale), &hasResult,
                                  [&answered](int32_t, const UI::UIImage&) { ++answered; });
  }
  WaitOnMainQueue([&] { return answered == int(times.size()); });
  return Seconds(start);
}

double ServiceStripSeconds(const std::vector<AV::Time>& times) {
  auto service = std::make_shared<Story::PiconWaveformManager>();
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(LibraryModel::atVideo);
  asset->SetURL(PI_Paths_FileURLForPath(Movie()));
  int answered = 0;
  const auto start = Clock::now();
  service->requestPiconsForMedia(asset->GetURL(), asset, times,
                                 [&answered](int32_t, const AV::Time&, const UI::UIImage&) { ++answered; });
  WaitOnMainQueue([&] { return answered == int(times.size()); });
  return Seconds(start);
}

void ReportRatio(benchmark::State& state, double subject, double peer, const char* subjectName) {
  state.counters[subjectName] = subject * 1000;
  state.counters["peerMs"] = peer * 1000;
  state.counters["ratioToPeer"] = peer > 0 ? subject / peer : 0;
}

// The service's way of asking against the frame generator alone, the best of each.
void RunAgainstFrameGenerator(benchmark::State& state, double (*service)(const std::vector<AV::Time>&)) {
  if (Movie().empty()) return state.SkipWithError("the 1080p movie could not be made");
  const std::vector<AV::Time> times = ThumbnailTimes();
  double subject = 1e9, peer = 1e9;
  for (auto _ : state) {
    for (int round = 0; round < BenchSupport::kRounds; ++round) {
      peer = std::min(peer, GeneratorSeconds(times));
      subject = std::min(subject, service(times));
    }
    state.SetIterationTime(subject);
  }
  ReportRatio(state, subject, peer, "serviceMs");
}

void BM_TileThumbnailsAgainstFrameGenerator(benchmark::State& state) { RunAgainstFrameGenerator(state, ServiceTileSeconds); }
void BM_FilmstripAgainstFrameGenerator(benchmark::State& state) { RunAgainstFrameGenerator(state, ServiceStripSeconds); }

// The audio reader alone: the whole first sound track as 16-bit samples at its own rate.
double ReaderSeconds() {
  const auto start = Clock::now();
  auto asset = AV::Asset::Open(LongSound());
  const AV::AssetTrack* track = asset ? asset->FirstTrack(AV::MediaType::Audio) : nullptr;
  if (!track) return 0;
  auto reader = AV::AudioReader::Create(*asset, *track, AV::AudioOutputSettings{},
                                        AV::TimeRange{AV::Time::Zero(track->naturalTimeScale), asset->Duration()});
  int64_t values = 0;
  while (auto buffer = reader->CopyNextBuffer()) values += int64_t(buffer->Int16Samples().size());
  benchmark::DoNotOptimize(values);
  return Seconds(start);
}

void BM_WaveformAgainstAudioReader(benchmark::State& state) {
  if (LongSound().empty() || Movie().empty()) return state.SkipWithError("the media could not be made");
  const std::string sound = PI_Paths_FileURLForPath(LongSound());
  const std::string movie = PI_Paths_FileURLForPath(Movie());
  double subject = 1e9, peer = 1e9, behind = 1e9, alone = 1e9;
  for (auto _ : state) {
    for (int round = 0; round < BenchSupport::kRounds; ++round) {
      peer = std::min(peer, ReaderSeconds());
      auto service = std::make_shared<Story::PiconWaveformManager>();
      bool waveformDone = false, thumbnailDone = false;
      double waveformAt = 0, thumbnailAt = 0;
      const auto start = Clock::now();
      service->requestWaveformForMedia(sound, nullptr, [&](int32_t, const Shell::WaveformBytes& data, double) {
        waveformDone = data != nullptr;
        waveformAt = Seconds(start);
      });
      bool hasResult = false;
      service->requestPiconForMedia(movie, nullptr, TimelineModel::Time(600, 600), &hasResult,
                                    [&](int32_t, const UI::UIImage&) {
                                      thumbnailDone = true;
                                      thumbnailAt = Seconds(start);
                                    });
      WaitOnMainQueue([&] { return waveformDone && thumbnailDone; });
      subject = std::min(subject, waveformAt);
      behind = std::min(behind, thumbnailAt);
      // The same thumbnail with nothing before it.
      auto idle = std::make_shared<Story::PiconWaveformManager>();
      bool idleDone = false;
      const auto idleStart = Clock::now();
      idle->requestPiconForMedia(movie, nullptr, TimelineModel::Time(600, 600), &hasResult,
                                 [&](int32_t, const UI::UIImage&) { idleDone = true; });
      WaitOnMainQueue([&] { return idleDone; });
      alone = std::min(alone, Seconds(idleStart));
    }
    state.SetIterationTime(subject);
  }
  ReportRatio(state, subject, peer, "waveformMs");
  state.counters["thumbnailBehindWaveformMs"] = behind * 1000;
  state.counters["thumbnailAloneMs"] = alone * 1000;
}

// A fresh globals object whose tiles ask a recording service, for the life of the value.
struct RecordingGlobals {
  RecordingGlobals() {
    Wiring::RegisterStartHooks();
    Shell::SetPiconWaveformManagerFactory([] { return std::make_shared<StoryTest::RecordingService>(); });
    Shell::KivGlobals::resetForTesting();
  }
  ~RecordingGlobals() {
    Shell::KivGlobals::resetForTesting();
    Shell::SetPiconWaveformManagerFactory({});
  }
};

// --- Strips of timeline tiles.

// A timeline tile of an audio clip of `seconds` at `zoom` (60 points a second at zoom 1) with a
// waveform of 60 samples a second.
std::shared_ptr<Story::ClipView> AudioTile(double seconds, double zoom) {
  Shell::KivGlobals& globals = Shell::KivGlobals::sharedGlobals();
  auto timeline = TimelineModel::GetTimelineManager()->CreateTemporaryTimeline(TimelineModel::tc30);
  globals.setTimeline(timeline);
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(LibraryModel::atAudio);
  asset->SetAssetID(seconds > 60 ? 2 : 1);
  asset->SetURL(PI_Paths_FileURLForPath(LongSound()));
  auto track = timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, 0);
  auto clip = track->CreateClipWithDuration(asset, TimelineModel::Time(int64_t(seconds * 600), 600));
  track->InsertClipAtTime(clip, TimelineModel::Time(0, 600));
  auto tile = Story::ClipView::initWithClip(clip, Story::ClipRepresentationTimeline, 2, -1,
                                            UI::Rect(0, 0, seconds * 60 * zoom, 60));
  auto& recorder = dynamic_cast<StoryTest::RecordingService&>(*globals.piconWaveformManager());
  std::vector<uint8_t> bytes(size_t(seconds * 60) * 2);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
  recorder.answerWaveform(bytes);
  tile->layoutIfNeeded();
  return tile;
}

double StripSeconds(Story::ClipView& tile, int repeats) {
  const UI::Rect strip(0, 0, Story::ClipView::kTimelineStripWidth, 60);
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{strip.Width(), strip.Height()}, 2);
  const auto start = Clock::now();
  for (int i = 0; i < repeats; ++i) {
    context.ClearRect(strip);
    tile.drawTile(context, strip);
  }
  return Seconds(start) / repeats;
}

void BM_TimelineStripOfLongClip(benchmark::State& state) {
  if (LongSound().empty()) return state.SkipWithError("the sound could not be made");
  const double zoom = double(state.range(0));
  const RecordingGlobals recording;
  auto longTile = AudioTile(600, zoom);
  auto shortTile = AudioTile(10, zoom);
  const auto [subject, peer] = BenchSupport::BestOf(
      state, [&] { return StripSeconds(*longTile, 200); }, [&] { return StripSeconds(*shortTile, 200); });
  state.counters["longClipUs"] = subject * 1e6;
  state.counters["shortClipUs"] = peer * 1e6;
  state.counters["ratioToPeer"] = peer > 0 ? subject / peer : 0;
  state.counters["longSampleIncrement"] = longTile->sampleIncrement();
  longTile.reset();
  shortTile.reset();
}

// --- Track layout.

// A primary track of `count` one-second photo clips, laid out once for its first 20 tiles.
std::shared_ptr<Story::TrackViewController> PhotoTrack(int count) {
  auto timeline = TimelineModel::GetTimelineManager()->CreateTemporaryTimeline(TimelineModel::tc30);
  Shell::KivGlobals::sharedGlobals().setTimeline(timeline);
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(LibraryModel::atPhoto);
  asset->SetAssetID(3);
  asset->SetURL(PI_Paths_FileURLForPath(Folder() + "/photo.png"));
  auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  for (int i = 0; i < count; ++i)
    track->InsertClip(track->CreateClipWithDuration(asset, TimelineModel::Time(600, 600)), nullptr);
  auto controller = Story::TrackViewController::initWithTrackType(TimelineModel::ttPrimaryVideo, 0);
  controller->view()->setFrame(UI::Rect(0, 0, 1200, 60));
  controller->calculateLayout(10, 0, 1200, false);
  return controller;
}

double RelayoutSeconds(Story::TrackViewController& controller, int repeats) {
  const auto start = Clock::now();
  for (int i = 0; i < repeats; ++i) {
    controller.resetDrawnArea();
    controller.calculateLayout(10, 0, 1200, false);
  }
  return Seconds(start) / repeats;
}

void BM_TrackRelayoutOfLongTrack(benchmark::State& state) {
  Folder();
  const RecordingGlobals recording;
  auto longTrack = PhotoTrack(500);
  auto shortTrack = PhotoTrack(50);
  const auto [subject, peer] = BenchSupport::BestOf(
      state, [&] { return RelayoutSeconds(*longTrack, 50); }, [&] { return RelayoutSeconds(*shortTrack, 50); });
  state.counters["longTrackUs"] = subject * 1e6;
  state.counters["shortTrackUs"] = peer * 1e6;
  state.counters["tilesInRange"] = double(longTrack->currentClipViews().size());
  state.counters["ratioToPeer"] = peer > 0 ? subject / peer : 0;  // goal: at most 1.5
  longTrack.reset();
  shortTrack.reset();
}

// --- Storyboard scrolling.

// A storyboard row of the current timeline's primary track, 1024 points wide, laid out.
std::shared_ptr<Story::StoryboardController> Storyboard(int count) {
  PhotoTrack(count);
  auto controller = std::make_shared<Story::StoryboardController>();
  controller->view()->setFrame(UI::Rect(0, 0, 1024, 110));
  controller->viewWillLayoutSubviews();
  return controller;
}

// Scroll events over the first 4000 points, 7 at a time (a tablet's auto-scroll step); the most
// tiles alive (placed and cached) on the way.
double ScrollSeconds(Story::StoryboardController& board, size_t& liveTiles) {
  auto& scroll = *board.scrollView();
  scroll.setContentOffset(UI::Point(0, 0), false);
  int events = 0;
  const auto start = Clock::now();
  for (double x = 0; x < 4000; x += 7, ++events) {
    scroll.setContentOffset(UI::Point(x, 0), false);
    liveTiles = std::max(liveTiles, board.visibleClipViews().size() + board.clipViewCache().size());
  }
  return Seconds(start) / events;
}

void BM_StoryboardScrollOfLongTrack(benchmark::State& state) {
  Folder();
  const RecordingGlobals recording;
  auto longRow = Storyboard(500);
  auto shortRow = Storyboard(50);
  size_t longTiles = 0, shortTiles = 0;
  const auto [subject, peer] = BenchSupport::BestOf(
      state, [&] { return ScrollSeconds(*longRow, longTiles); }, [&] { return ScrollSeconds(*shortRow, shortTiles); });
  state.counters["longRowUsPerEvent"] = subject * 1e6;
  state.counters["shortRowUsPerEvent"] = peer * 1e6;
  state.counters["longRowLiveTiles"] = double(longTiles);
  state.counters["shortRowLiveTiles"] = double(shortTiles);
  state.counters["ratioToPeer"] = peer > 0 ? subject / peer : 0;  // goal: flat, about 1
  longRow.reset();
  shortRow.reset();
}

BENCHMARK(BM_TileThumbnailsAgainstFrameGenerator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FilmstripAgainstFrameGenerator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WaveformAgainstAudioReader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TimelineStripOfLongClip)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_TrackRelayoutOfLongTrack)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_StoryboardScrollOfLongTrack)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

}  // namespace
