// A first library build writes thousands of assets in one batched enumeration; the album then
// pages through categories and groups. Both are reported as assets per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"

namespace {

using namespace LibraryModel;

// These give 200 assets to each album and 20 full batches, with no partial batch left over at the
// end.
constexpr int kAssets = 10000;
constexpr int kAlbums = 50;
constexpr int kBatch = 500;

// A private home for the library database, removed when the program ends.
struct BenchHome {
  BenchHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
    setenv("TARNWICK_HOME", path.c_str(), 1);
  }
  ~BenchHome() {
    std::error_code error;
    // The error_code form reports a failure without throwing, as an exception leaving a destructor
    // would end the program.
    std::filesystem::remove_all(path, error);
  }
  std::string path;
};

// The three benchmarks share this one library, which is opened on the first call and stays open
// between them.
AssetLibrary& OpenLibrary() {
  // Declared before the library so that it is destroyed after it: statics go in reverse order, and
  // the folder is removed once this reference to the library is released.
  static BenchHome home;
  static std::shared_ptr<AssetLibrary> library = [] {
    std::shared_ptr<AssetLibrary> opened = AssetLibrary::Shared();
    // These hooks report no devices and bring in no assets, so what the library holds comes from
    // BuildLibrary alone.
    opened->SetEnumerationHooks({
        .startDeviceCount = [](IAssetLibrary& l) { l.SetDeviceCounts(0, 0, 0, 0, 0); },
        .startEnumeration = [](IAssetLibrary&, int32_t) { return true; },
    });
    opened->OpenLibrary(true);
    return opened;
  }();
  return *library;
}

// Asset 57 belongs to "Album 7's". The apostrophe puts a quote character into every group name
// that is stored or looked up.
std::string Album(int i) { return "Album " + std::to_string(i % kAlbums) + "'s"; }

// A first build: every asset looked up, added, and committed in batches.
void BuildLibrary(AssetLibrary& library) {
  // Each build has to start empty, or the URL check below would skip the assets left by the
  // previous one and the benchmark would measure lookups only.
  library.ClearLibrary();
  library.BeginEnumeration();
  library.AddCategory(atPhoto, "Album");
  for (int i = 0; i < kAlbums; ++i) library.AddGroup(atPhoto, "Album", Album(i), 0, nullptr);
  for (int i = 0; i < kAssets; ++i) {
    std::string url = "photoid:///" + std::to_string(i);
    if (library.HasAssetForURL(url)) continue;
    std::shared_ptr<IAsset> asset = library.CreateAsset();
    asset->SetURL(url);
    asset->SetAssetType(atPhoto);
    asset->SetTitle("IMG_" + std::to_string(i));
    asset->SetCreationDate(1.5e9 + i);
    asset->SetEnumerateFlag(0x01);
    asset->SetValueForKey("Album", Album(i), false);
    asset->SetValueForKey("Library", "All Photos", false);
    library.AddAsset(asset);
    // True at i = 499, 999 and so on up to 9,999, so the last asset also closes the last batch.
    if (i % kBatch == kBatch - 1) library.CommitEnumerationBatch();
  }
  library.EndEnumeration();
}

void AddAssetsInOneEnumeration(benchmark::State& state) {
  AssetLibrary& library = OpenLibrary();
  for (auto _ : state) BuildLibrary(library);
  state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(AddAssetsInOneEnumeration)->Unit(benchmark::kMillisecond);

void QueryByCategoryAndGroup(benchmark::State& state) {
  AssetLibrary& library = OpenLibrary();
  // Builds the assets when this benchmark is run alone through a filter. It happens before the
  // loop, so it isn't timed.
  if (library.GetAssetCount(atPhoto) != kAssets) BuildLibrary(library);
  int64_t read = 0;
  for (auto _ : state) {
    for (int32_t c = 0; c < library.GetCategoryCount(atPhoto); ++c) {
      std::string category = library.GetCategoryName(atPhoto, c);
      for (int32_t g = 0; g < library.GetGroupCount(atPhoto, category); ++g) {
        std::string group;
        int32_t itemCount = 0;
        if (!library.GetGroupData(atPhoto, category, g, &group, nullptr, nullptr, &itemCount)) continue;
        // The next-asset call names no category or group, so the library itself keeps the
        // position. Don't start another cached query inside this loop.
        for (auto asset = library.GetAssetForGroupCached(atPhoto, category, group, 0, itemCount, kReadWithoutKeyValues);
             asset; asset = library.GetNextAssetForGroupCached(kReadWithoutKeyValues)) {
          ++read;
        }
      }
    }
  }
  // The count already covers all iterations, and an asset reached through two categories is
  // counted twice.
  state.SetItemsProcessed(read);
}
BENCHMARK(QueryByCategoryAndGroup)->Unit(benchmark::kMillisecond);

void PageThroughAType(benchmark::State& state) {
  AssetLibrary& library = OpenLibrary();
  if (library.GetAssetCount(atPhoto) != kAssets) BuildLibrary(library);
  int64_t read = 0;
  for (auto _ : state) {
    // As with the groups, the follow-up call relies on a position kept by the library, and a null
    // asset ends the page.
    for (auto asset = library.GetFirstAssetInRange(atPhoto, 0, kAssets, 0); asset;
         asset = library.GetNextAssetInRange(atPhoto, 0)) {
      ++read;
    }
  }
  state.SetItemsProcessed(read);
}
BENCHMARK(PageThroughAType)->Unit(benchmark::kMillisecond);

}  // namespace
