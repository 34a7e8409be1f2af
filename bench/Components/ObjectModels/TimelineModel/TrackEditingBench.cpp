// Edits in the middle of long primary tracks, each one undo unit with its rows: insert, remove, split
// and trim must cost no more than linearly in the track's length (the report fits the growth). And
// the opening of a stored project for editing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/TestHome.h"

namespace {

using namespace TimelineModel;

constexpr int64_t kClipLength = 600;

// Every stored URL is a one-minute video of the library.
class Library : public IAssetLibraryAccess {
 public:
  std::shared_ptr<LibraryModel::IAsset> CreateAsset() override { return std::make_shared<LibraryModel::Asset>(); }
  std::shared_ptr<LibraryModel::IAsset> GetAssetForTitle(const std::string&) override { return nullptr; }
  std::shared_ptr<LibraryModel::IAsset> GetAssetForURL(const std::string& url) override {
    auto asset = std::make_shared<LibraryModel::Asset>();
    asset->SetAssetType(LibraryModel::atVideo);
    asset->SetURL(url);
    asset->SetDuration(60.0);
    return asset;
  }
  std::shared_ptr<LibraryModel::IAsset> GetAssetForSignature(const std::string&) override { return nullptr; }
};

// Sources are as long as their asset says, read without a file.
void InstallMediaBridge() {
  SetAssetLibraryAccess(std::make_shared<Library>());
  SetFillMediaHook([](Media& media, Timecode) {
    media.SetMaxDuration(Time(static_cast<int64_t>(media.GetAsset()->GetDuration() * 600), 600));
    media.SetStreams(kStreamVideo);
    return true;
  });
}

std::shared_ptr<LibraryModel::IAsset> Source(int number) {
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(LibraryModel::atVideo);
  asset->SetURL("file:///Media/" + std::to_string(number) + ".mov");
  asset->SetTitle(std::to_string(number));
  asset->SetDuration(60.0);
  return asset;
}

// A project whose tracks (the primary one, or all four) hold `clips` clips of one second between
// them, stored as the load finds them.
struct Project {
  explicit Project(int clips, bool allTracks = false) {
    InstallMediaBridge();
    std::filesystem::create_directories(PI_Paths_GetDocumentsPath() + "/Projects");
    name = "Bench " + std::to_string(clips) + (allTracks ? " on all tracks" : "");
    path = PI_Paths_GetDocumentsPath() + "/Projects/" + name;
    // A new project each run: the file of a run before would be opened with its clips.
    std::filesystem::remove(path);
    timeline = std::make_shared<Timeline>(name, path, tc30, omEdit);
    track = std::static_pointer_cast<Track>(timeline->GetTrackOfType(ttPrimaryVideo, 0));
    std::shared_ptr<TimelineArchive> database = track->GetArchive().lock();
    const int32_t tracks = allTracks ? timeline->GetTrackCount() : 1;
    timeline->BeginTransaction("fill", Time(), nullptr);
    for (int i = 0; i < clips; ++i) {
      auto& target = static_cast<Track&>(*timeline->GetTrack(i % tracks));
      auto clip = std::static_pointer_cast<Clip>(target.CreateClipWithDuration(Source(i), Time(kClipLength, 600)));
      clip->SetStartTime(Time(i / tracks * kClipLength, 600));
      target.AppendLoadedClip(clip);
      if (database) database->InsertClip(*clip, target);
    }
    timeline->CommitTransaction(Time(), nullptr);
    timeline->ClearRenderedURLs();
  }
  std::shared_ptr<IClip> Middle() const { return track->GetClip(track->GetClipCount() / 2); }
  // One user edit.
  template <typename Edit>
  void Unit(Edit edit) {
    timeline->BeginTransaction("edit", Time(), nullptr);
    edit();
    timeline->CommitTransaction(Time(), nullptr);
  }

  std::string name;
  std::string path;
  std::shared_ptr<Timeline> timeline;
  std::shared_ptr<Track> track;
};

TestSupport::TestHome& Home() {
  static TestSupport::TestHome home;
  return home;
}

// Insert before the middle clip, then remove it again.
void InsertAndRemove(benchmark::State& state) {
  Home();
  Project project(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::shared_ptr<IClip> clip = project.track->CreateClipWithDuration(Source(-1), Time(kClipLength, 600));
    project.Unit([&] { project.track->InsertClip(clip, project.Middle()); });
    project.Unit([&] { project.track->RemoveClip(clip); });
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(InsertAndRemove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Split the middle clip, then remove its second part and give the first its length back.
void SplitAndJoin(benchmark::State& state) {
  Home();
  Project project(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::shared_ptr<IClip> middle = project.Middle();
    const Time cut = middle->GetStartTime() + Time(kClipLength / 2, 600);
    std::shared_ptr<IClip> tail;
    project.Unit([&] { tail = project.track->SplitClipAtTime(cut); });
    project.Unit([&] {
      project.track->RemoveClip(tail);
      project.track->TrimClip(middle, 1, 1, Time(kClipLength / 2, 600));
    });
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(SplitAndJoin)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Trim the middle clip's out point in and out again: every clip after it moves twice.
void TrimInAndOut(benchmark::State& state) {
  Home();
  Project project(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::shared_ptr<IClip> middle = project.Middle();
    project.Unit([&] { project.track->TrimClip(middle, 1, 0, Time(100, 600)); });
    project.Unit([&] { project.track->TrimClip(middle, 1, 1, Time(100, 600)); });
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(TrimInAndOut)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Opening a project of 1,000 clips on its four tracks for editing: the load and the normalisation.
void OpenForEditing(benchmark::State& state) {
  Home();
  const Project stored(1000, true);
  if (!std::filesystem::exists(stored.path)) {
    state.SkipWithError("the project has no database file to open");
    return;
  }
  for (auto _ : state) {
    const Timeline opened(stored.name, stored.path, tc30, omEdit);
    int32_t clips = 0;
    for (int32_t t = 0; t < opened.GetTrackCount(); ++t) clips += opened.GetTrack(t)->GetClipCount();
    if (clips != 1000) {
      state.SkipWithError("the project did not open whole");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(OpenForEditing)->Unit(benchmark::kMillisecond);

}  // namespace
