// The timeline composition of a 500-clip project (one-second clips with a cross-dissolve every tenth
// cut, and music), built without opening a file, beside the floor of one walk over the same clips
// that reads what the build reads of each media item.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/RenderPipeline/TimelineComposition.h"
#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/TestHome.h"

namespace {

using namespace TimelineModel;

// The URL is only a name here, and no such file has to exist. The 60 s length leaves room for the
// latest in-point used below, 5 s.
std::shared_ptr<LibraryModel::IAsset> Source(LibraryModel::AssetType type, const std::string& name) {
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(type);
  asset->SetURL("file:///Media/" + name);
  asset->SetTitle(name);
  asset->SetDuration(60.0);
  return asset;
}

// Facts as a filled movie stores them; no file is read.
void InstallMediaFacts() {
  // The hook gives the same facts to whatever media it is called for, songs and transitions
  // included. Its 36000/600 is 60 s, in step with the duration set in Source. Project installs it
  // before it creates any clip.
  SetFillMediaHook([](Media& media, Timecode) {
    media.SetMaxDuration(Time(36000, 600));
    media.SetStreams(kStreamVideo | kStreamAudio);
    media.SetVideoTrackID(1);
    media.SetAudioTrackID(2);
    media.SetCleanApertureWidth(1920);
    media.SetCleanApertureHeight(1080);
    media.SetPresentationWidth(1920);
    media.SetPresentationHeight(1080);
    media.SetPixelAspectHorizontalSpacing(1);
    media.SetPixelAspectVerticalSpacing(1);
    return true;
  });
}

struct Project {
  // For 500 clips this makes 50 songs of 5 s and 450 items on the primary track: 405 video clips
  // of 1 s and 45 transitions of 0.5 s, 427.5 s in all.
  explicit Project(int clips) {
    // One home serves every project, and it must exist before the documents path is asked for.
    static TestSupport::TestHome home;
    InstallMediaFacts();
    std::filesystem::create_directories(PI_Paths_GetDocumentsPath() + "/Projects");
    const std::string path = PI_Paths_GetDocumentsPath() + "/Projects/Compositions " + std::to_string(clips);
    // Clears a project file left at this path by an earlier call; a missing file is no error.
    std::filesystem::remove(path);
    timeline = std::make_shared<Timeline>("Compositions", path, tc30, omEdit);
    auto& primary = static_cast<Track&>(*timeline->GetTrackOfType(ttPrimaryVideo, 0));
    auto& music = static_cast<Track&>(*timeline->GetTrackOfType(ttBackgroundAudio, 0));
    const auto transition = Source(LibraryModel::atVTransition, "Cross Dissolve");
    int64_t at = 0;
    const int musicClips = clips / 10;
    for (int i = 0; i < clips - musicClips; ++i) {
      const bool isTransition = i % 10 == 9;
      auto clip = std::static_pointer_cast<Clip>(primary.CreateClipWithDuration(
          isTransition ? transition : Source(LibraryModel::atVideo, std::to_string(i / 3) + ".mov"),
          Time(isTransition ? 300 : 600, 600)));
      clip->SetStartTime(Time(at, 600));
      // Three neighbouring clips share a movie and start 1, 3 and 5 s into it, so their one-second
      // pieces don't overlap. A transition keeps its own start.
      if (auto media = clip->GetMedia(0); media && !isTransition) media->SetStartTime(Time((i % 3) * 1200 + 600, 600));
      // Uses the duration the clip reports, not the one asked for, so the next clip begins exactly
      // where this one ends. Adding bare values is right only while durations are in 1/600 s: the
      // clip after the first transition starts at 9 * 600 + 300 = 5700, or 9.5 s.
      at += clip->GetDuration().value;
      primary.AppendLoadedClip(clip);
    }
    for (int i = 0; i < musicClips; ++i) {
      auto clip = std::static_pointer_cast<Clip>(
          music.CreateClipWithDuration(Source(LibraryModel::atAudio, "song" + std::to_string(i) + ".m4a"),
                                       Time(3000, 600)));
      clip->SetStartTime(Time(i * 3000, 600));
      music.AppendLoadedClip(clip);
    }
    // Both updates come after the last clip is appended, so that they work on complete tracks.
    timeline->UpdateTransitionFlags();
    timeline->UpdateDuration();
  }
  std::shared_ptr<Timeline> timeline;
};

// What the build reads of every clip, and nothing more.
int64_t Walk(const ITimeline& timeline) {
  // The sum mixes unrelated units and means nothing by itself. It gives every value read a use, so
  // the compiler can't drop the reads.
  int64_t sum = 0;
  for (int32_t t = 0; t < timeline.GetTrackCount(); ++t) {
    const std::shared_ptr<ITrack> track = timeline.GetTrack(t);
    for (int32_t c = 0; c < track->GetClipCount(); ++c) {
      const std::shared_ptr<IClip> clip = track->GetClip(c);
      sum += clip->GetStartTime().value + clip->GetDuration().value;
      if (const std::shared_ptr<IMedia> media = clip->GetMedia(0)) {
        sum += media->GetStartTime().value + media->GetDuration().value + media->GetMaxDurationForTimecode(tc30).value +
               static_cast<int64_t>(media->GetSpeed() + media->GetVolume()) + media->GetCleanApertureWidth();
        if (media->GetAsset()) sum += static_cast<int64_t>(media->GetAsset()->GetURL().size());
      }
    }
  }
  return sum;
}

void BuildTimelineComposition500Clips(benchmark::State& state) {
  // Made outside the loop, so creating the project is not timed and each iteration builds from the
  // same timeline.
  Project project(500);
  double build = 0, walk = 0;
  int64_t segments = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    RenderModel::CompositionSet set = RenderModel::BuildTimelineComposition(project.timeline, 1280, 720, false, false);
    // This one reading ends the build and starts the walk. The benchmark's own time covers both
    // and the segment count too, so the build's cost is found in the counters.
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Walk(*project.timeline));
    const auto t2 = std::chrono::steady_clock::now();
    build += std::chrono::duration<double>(t1 - t0).count();
    walk += std::chrono::duration<double>(t2 - t1).count();
    // Reset on each pass so that the counter tells the segments of one build, not of all
    // iterations together.
    segments = 0;
    for (const auto& track : set.composition->Tracks()) segments += static_cast<int64_t>(track->Segments().size());
    benchmark::DoNotOptimize(set);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["build_ms"] = build / runs * 1000;
  // A build of 5 ms comes to 10 microseconds per clip. The 500 must match the number given to
  // Project.
  state.counters["us_per_clip"] = build / runs / 500 * 1e6;
  state.counters["ratio_to_walk"] = walk > 0 ? build / walk : 0;
  state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BuildTimelineComposition500Clips)->Unit(benchmark::kMillisecond);

}  // namespace
