// Edits in the middle of long primary tracks, each one undo unit with its rows: insert, remove, split
// and trim, timed against the commit of a unit that changes one row of the same file (the disk's
// floor). The opening of a stored project for editing, at two sizes side by side, the opening that
// mends 20,000 media rows against a plain one, and the building of a long project from a script of
// appends in one unit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/SQLite/Database.h"
#include "Components/ObjectModels/SQLite/Statement.h"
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

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double Percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t at = std::min(samples.size() - 1, static_cast<size_t>(share * static_cast<double>(samples.size())));
  return samples[at];
}

// Every kind of edit in the middle of the track, each its own unit, and after each a unit that
// changes one row (the volume of the first clip's media): p50 and p99 of both, and the ratio of the
// p99s (at most 1.5 wanted).
void EditAgainstFloor(benchmark::State& state) {
  Home();
  Project project(static_cast<int>(state.range(0)));
  const std::shared_ptr<IMedia> floorMedia = project.track->GetClip(0)->GetMedia(0);
  std::vector<double> edits;
  std::vector<double> floors;
  // Edits that move the clips after them (their rows too), and edits that do not.
  std::vector<double> shifting;
  std::vector<double> local;
  double volume = 1.0;
  const auto timed = [&](std::vector<double>& samples, const std::function<void()>& edit) {
    const Clock::time_point start = Clock::now();
    project.Unit(edit);
    samples.push_back(Milliseconds(Clock::now() - start));
  };
  const auto edit = [&](const std::function<void()>& change, bool shifts = true) {
    timed(edits, change);
    (shifts ? shifting : local).push_back(edits.back());
    timed(floors, [&] {
      volume = volume == 1.0 ? 0.5 : 1.0;
      floorMedia->SetVolume(volume);
      floorMedia->Save();
    });
  };
  for (auto _ : state) {
    std::shared_ptr<IClip> clip = project.track->CreateClipWithDuration(Source(-1), Time(kClipLength, 600));
    edit([&] { project.track->InsertClip(clip, project.Middle()); });
    edit([&] { project.track->RemoveClip(clip); });
    const std::shared_ptr<IClip> middle = project.Middle();
    std::shared_ptr<IClip> tail;
    edit([&] { tail = project.track->SplitClipAtTime(middle->GetStartTime() + Time(kClipLength / 2, 600)); }, false);
    edit([&] { project.track->RemoveClip(tail); });
    edit([&] { project.track->TrimClip(middle, 1, 1, Time(kClipLength / 2, 600)); });
    edit([&] { project.track->TrimClip(middle, 1, 0, Time(100, 600)); });
    edit([&] { project.track->TrimClip(middle, 1, 1, Time(100, 600)); });
    const std::shared_ptr<IClip> moved = project.track->GetClip(project.track->GetClipCount() / 2 + 3);
    edit([&] { project.track->MoveClip(moved, project.Middle()); }, false);
  }
  state.counters["edit_p50_ms"] = Percentile(edits, 0.5);
  state.counters["edit_p99_ms"] = Percentile(edits, 0.99);
  state.counters["floor_p50_ms"] = Percentile(floors, 0.5);
  state.counters["floor_p99_ms"] = Percentile(floors, 0.99);
  state.counters["p99_to_floor"] = Percentile(edits, 0.99) / std::max(1e-9, Percentile(floors, 0.99));
  state.counters["edits"] = static_cast<double>(edits.size());
  state.counters["shifting_p99_ms"] = Percentile(shifting, 0.99);
  state.counters["local_p99_ms"] = Percentile(local, 0.99);
  state.counters["local_p99_to_floor"] = Percentile(local, 0.99) / std::max(1e-9, Percentile(floors, 0.99));
}
// Forty rounds of eight edits each: a few hundred edits.
BENCHMARK(EditAgainstFloor)->Arg(1000)->Arg(10000)->Iterations(40)->Unit(benchmark::kMillisecond);

// Opening projects of 1,000 and 10,000 clips on their four tracks for editing, side by side: the
// larger at most 12 times the smaller (and under 200 ms).
void OpenTenTimesLarger(benchmark::State& state) {
  Home();
  const Project small(1000, true);
  const Project large(10000, true);
  std::vector<double> smallTimes;
  std::vector<double> largeTimes;
  const auto open = [&state](const Project& stored, int32_t expected, std::vector<double>& times) {
    const Clock::time_point start = Clock::now();
    const Timeline opened(stored.name, stored.path, tc30, omEdit);
    times.push_back(Milliseconds(Clock::now() - start));
    int32_t clips = 0;
    for (int32_t t = 0; t < opened.GetTrackCount(); ++t) clips += opened.GetTrack(t)->GetClipCount();
    if (clips != expected) state.SkipWithError("the project did not open whole");
  };
  for (auto _ : state) {
    open(small, 1000, smallTimes);
    open(large, 10000, largeTimes);
  }
  state.counters["open_1000_ms"] = Percentile(smallTimes, 0.5);
  state.counters["open_10000_ms"] = Percentile(largeTimes, 0.5);
  state.counters["ratio"] = Percentile(largeTimes, 0.5) / std::max(1e-9, Percentile(smallTimes, 0.5));
}
BENCHMARK(OpenTenTimesLarger)->Iterations(10)->Unit(benchmark::kMillisecond);

// A project of 10,000 clips built by appending them one by one in one unit (under 1 s wanted).
void BuildFromScript(benchmark::State& state) {
  Home();
  for (auto _ : state) {
    state.PauseTiming();
    Project project(0);
    std::vector<std::shared_ptr<IClip>> clips;
    for (int64_t i = 0; i < state.range(0); ++i) {
      clips.push_back(project.track->CreateClipWithDuration(Source(static_cast<int>(i)), Time(kClipLength, 600)));
    }
    state.ResumeTiming();
    project.Unit([&] {
      for (const std::shared_ptr<IClip>& clip : clips) project.track->InsertClip(clip, nullptr);
    });
    if (project.track->GetClipCount() != state.range(0)) state.SkipWithError("clips are missing");
  }
}
BENCHMARK(BuildFromScript)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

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

// A project whose one clip holds 20,000 photo media, each with a rendered movie that is gone: the
// opening for editing clears every one of them and stores it. Timed against a plain opening of the
// same project once mended (nothing left to write), side by side: at most 12 times that wanted. The
// repairs are one commit, so they cost a look at each movie, the rows' updates and one sync, not a
// sync per row.
void OpenWithRepairs(benchmark::State& state) {
  Home();
  constexpr int kMedia = 20000;
  SetAssetLibraryAccess(std::make_shared<Library>());
  const auto photo = std::make_shared<LibraryModel::Asset>();
  photo->SetAssetType(LibraryModel::atPhoto);
  photo->SetURL("file:///Media/photo.jpg");
  photo->SetTitle("photo");
  // As the device's bridge does for a still: nothing to read without a rendered movie; a rendered
  // movie that cannot be read is forgotten and the media stored.
  SetFillMediaHook([](Media& media, Timecode mode) {
    media.SetMaxDuration(Time(Time::kInfiniteValue, Time::GetTimeScale(mode)));
    media.SetStreams(kStreamVideo);
    if (!media.HasRenderedURL() || std::filesystem::exists(PI_Paths_PathForFileURL(media.GetRenderedURL()))) return true;
    media.SetRenderedURL("", false);
    media.Save();
    return false;
  });
  std::filesystem::create_directories(PI_Paths_GetDocumentsPath() + "/Projects");
  const std::string projects = PI_Paths_GetDocumentsPath() + "/Projects/";
  const std::string source = projects + "Repairs source";
  std::filesystem::remove(source);
  {
    Timeline made("Repairs source", source, tc30, omEdit);
    auto& track = static_cast<Track&>(*made.GetTrackOfType(ttPrimaryVideo, 0));
    std::shared_ptr<TimelineArchive> database = track.GetArchive().lock();
    made.BeginTransaction("fill", Time(), nullptr);
    auto clip = std::make_shared<Clip>(photo, track.GetArchive(), tc30, false);
    clip->SetDuration(Time(kClipLength, 600));
    for (int i = 0; i < kMedia; ++i) {
      auto media = std::make_shared<Media>(photo, track.GetArchive(), false);
      media->SetDuration(Time(kClipLength, 600));
      clip->SetMediaAt(i, media);
    }
    track.AppendLoadedClip(clip);
    if (database) database->InsertClip(*clip, track);
    made.CommitTransaction(Time(), nullptr);
  }
  // Every media names a movie of its own in a render folder that is gone.
  const std::string gone = PI_Paths_FileURLForPath(PI_Paths_GetCachesPath() + "/RenderFiles/Gone/");
  {
    SQLite::Database file;
    if (!file.Open(source, SQLite::OpenMode::ReadWrite) ||
        !file.Execute("UPDATE Media SET renderedUrl = ? || mediaid || '.mp4';", gone)) {
      state.SkipWithError("the project could not be made");
      return;
    }
  }
  const std::string mended = projects + "Repairs mended";
  const std::string repairing = projects + "Repairs";
  std::filesystem::copy_file(source, mended, std::filesystem::copy_options::overwrite_existing);
  { const Timeline first("Repairs mended", mended, tc30, omEdit); }
  const auto open = [&state](const std::string& name, const std::string& path) {
    const Clock::time_point start = Clock::now();
    const Timeline opened(name, path, tc30, omEdit);
    const double took = Milliseconds(Clock::now() - start);
    const std::shared_ptr<IClip> clip = opened.GetTrack(0)->GetClip(0);
    if (!clip || clip->GetMediaCount() != kMedia || clip->GetMedia(kMedia - 1)->HasRenderedURL())
      state.SkipWithError("the project did not open whole and mended");
    return took;
  };
  std::vector<double> repairs;
  std::vector<double> plain;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(source, repairing, std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    repairs.push_back(open("Repairs", repairing));
    plain.push_back(open("Repairs mended", mended));
  }
  if (SQLite::Database check; check.Open(repairing, SQLite::OpenMode::ReadOnly)) {
    SQLite::Statement left = check.Prepare("SELECT count(*) FROM Media WHERE renderedUrl <> '';");
    if (left.Step() != SQLite::StepResult::Row || left.ColumnInt(0) != 0) state.SkipWithError("the repairs were not stored");
  }
  state.counters["repairing_open_ms"] = Percentile(repairs, 0.5);
  state.counters["plain_open_ms"] = Percentile(plain, 0.5);
  state.counters["ratio"] = Percentile(repairs, 0.5) / std::max(1e-9, Percentile(plain, 0.5));
  InstallMediaBridge();
}
BENCHMARK(OpenWithRepairs)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
