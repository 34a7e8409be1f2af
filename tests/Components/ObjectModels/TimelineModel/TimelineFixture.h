// Test doubles for what the timeline model calls outside itself (the asset library, the media
// bridge and the title adapter), and small builders of assets, clips and projects.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/TestHome.h"

namespace TimelineTest {

using namespace TimelineModel;
using LibraryModel::Asset;
using LibraryModel::AssetType;
using LibraryModel::IAsset;

// Each case has its own home: the stored-path roots are read again for it.
inline const TestSupport::ResetBeforeEachTest resetPaths(PI_Paths_ResetForTesting);

inline std::string Text(const Time& t) {
  std::ostringstream out;
  out << t;
  return out.str();
}

// One worked example: what it shows, how it is run and the text it must give.
struct Example {
  const char* what;
  std::function<std::string()> run;
  std::string want;
};

inline void ExpectExamples(std::initializer_list<Example> examples) {
  for (const Example& example : examples) EXPECT_EQ(example.run(), example.want) << example.what;
}

// The library: new assets, the blank video when the test gives one, and the assets it was given.
class FakeLibrary : public IAssetLibraryAccess {
 public:
  std::shared_ptr<IAsset> CreateAsset() override { return std::make_shared<Asset>(); }
  std::shared_ptr<IAsset> GetAssetForTitle(const std::string& title) override {
    return title == "BlankVideo.mov" ? blankVideo : nullptr;
  }
  // By the URL's stored form, as the asset library looks it up: a full URL finds the asset of its
  // token URL and the other way round.
  std::shared_ptr<IAsset> GetAssetForURL(const std::string& url) override {
    if (const auto at = byURL.find(url); at != byURL.end()) return at->second;
    const std::string stored = PI_Paths_FullToTokenURL(url);
    for (const auto& [known, asset] : byURL) {
      if (PI_Paths_FullToTokenURL(known) == stored) return asset;
    }
    return nullptr;
  }
  std::shared_ptr<IAsset> GetAssetForSignature(const std::string& signature) override {
    for (const auto& [url, asset] : byURL) {
      if (!signature.empty() && asset->GetSignature() == signature) return asset;
    }
    return nullptr;
  }
  void Add(const std::shared_ptr<IAsset>& asset) { byURL[asset->GetURL()] = asset; }
  std::shared_ptr<IAsset> blankVideo;
  std::map<std::string, std::shared_ptr<IAsset>> byURL;
};

// Reads media facts as the media bridge does: videos and audio are as long as their asset (at their
// natural timescale 600), photos and scenes are infinite, a URL containing "missing" is unreadable.
struct FakeMediaBridge {
  int fills = 0;
  bool Fill(Media& media, Timecode mode) {
    ++fills;
    const std::shared_ptr<IAsset> asset = media.GetAsset();
    const AssetType type = asset->GetAssetType();
    const bool infinite = type == LibraryModel::atPhoto || asset->IsREZScene();
    if (type != LibraryModel::atVideo && type != LibraryModel::atAudio && !infinite) return false;
    const Time infiniteTime(Time::kInfiniteValue, Time::GetTimeScale(mode));
    if (infinite && !media.HasRenderedURL()) {
      media.SetMaxDuration(infiniteTime);
      media.SetStreams(kStreamVideo);
      return true;
    }
    if (asset->GetURL().find("missing") != std::string::npos) {
      if (media.HasRenderedURL()) {
        media.SetRenderedURL("", false);
      } else {
        media.SetMissing(true);
      }
      return false;
    }
    media.SetMaxDuration(infinite ? infiniteTime : Time(static_cast<int64_t>(asset->GetDuration() * 600), 600));
    if (media.GetDuration().value == 0 && type != LibraryModel::atPhoto) {
      media.SetDuration(media.GetMaxDurationForTimecode(mode));
    }
    if (type != LibraryModel::atAudio) {
      media.SetStreams(kStreamVideo);
      media.SetCleanApertureWidth(1920);
      media.SetCleanApertureHeight(1080);
    } else {
      media.SetStreams(kStreamAudio);
    }
    return true;
  }
};

// A scene with keyframer objects, each with the parameters it modifies and its keys per curve.
class FakeTitleScene : public ITitleSceneReader {
 public:
  struct Keyframer {
    std::string modifies;
    std::map<std::string, std::vector<double>> keys;
  };
  bool CreateSceneFromString(const std::string& xml) override {
    loaded = xml;
    return buildable;
  }
  int32_t GetObjectCount(const std::string& className) override {
    return className == "Keyframer" ? static_cast<int32_t>(keyframers.size()) : 0;
  }
  int32_t GetObject(const std::string& className, int32_t index) override {
    return className == "Keyframer" && index >= 0 && index < GetObjectCount(className) ? 100 + index : -1;
  }
  std::string GetParmString(int32_t objectID, const std::string& parameter) override {
    const Keyframer* k = Find(objectID);
    return k && parameter == "ModifyParameters" ? k->modifies : "";
  }
  double GetKeyValue(int32_t objectID, const std::string& curve, int32_t keyIndex) override {
    const Keyframer* k = Find(objectID);
    if (!k || !k->keys.contains(curve)) return 0;
    const std::vector<double>& values = k->keys.at(curve);
    return keyIndex >= 0 && keyIndex < static_cast<int32_t>(values.size()) ? values[keyIndex] : 0;
  }

  std::vector<Keyframer> keyframers;
  bool buildable = true;
  std::string loaded;

 private:
  const Keyframer* Find(int32_t id) const {
    const int32_t index = id - 100;
    return index >= 0 && index < static_cast<int32_t>(keyframers.size()) ? &keyframers[index] : nullptr;
  }
};

// Installs the doubles for one test and gives a project database named "Trip".
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library = std::make_shared<FakeLibrary>();
    SetAssetLibraryAccess(library);
    SetFillMediaHook([this](Media& media, Timecode mode) { return bridge.Fill(media, mode); });
    SetTitleSceneReaderHook([this]() -> std::shared_ptr<ITitleSceneReader> { return scene; });
    std::filesystem::create_directories(PI_Paths_GetDocumentsPath() + "/Projects");
    archive = std::make_shared<TimelineArchive>(nullptr, "Trip", PI_Paths_GetDocumentsPath() + "/Projects/Trip");
  }
  void TearDown() override {
    SetAssetLibraryAccess(nullptr);
    SetFillMediaHook(nullptr);
    SetTitleSceneReaderHook(nullptr);
  }

  static std::shared_ptr<IAsset> MakeAsset(AssetType type, const std::string& url, double seconds = 1.0,
                                           const std::string& title = "") {
    auto asset = std::make_shared<Asset>();
    asset->SetAssetType(type);
    asset->SetURL(url);
    asset->SetDuration(seconds);
    asset->SetTitle(title);
    return asset;
  }

  // A movie file in a project's render folder, as the render jobs write them.
  static std::string MakeRenderFile(const std::string& project, int number) {
    const std::string folder = PI_Paths_GetCachesPath() + "/RenderFiles/" + project;
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + std::to_string(number) + ".mp4";
    std::ofstream(path) << "movie";
    return PI_Paths_FileURLForPath(path);
  }
  static bool FileOfURLExists(const std::string& url) {
    return std::filesystem::exists(std::filesystem::symlink_status(PI_Paths_PathForFileURL(url)));
  }

  std::shared_ptr<FakeLibrary> library;
  FakeMediaBridge bridge;
  std::shared_ptr<FakeTitleScene> scene = std::make_shared<FakeTitleScene>();
  std::shared_ptr<TimelineArchive> archive;
};

}  // namespace TimelineTest
