// Small projects made at test time for the archive engine: assets in the user's folders, a
// project of clips over them, and a runner that waits on the main run loop for the completion.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Graphics/Image.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/TestHome.h"

namespace ArchiveTest {

namespace fs = std::filesystem;

// Stored-path roots follow each case's own home.
inline const TestSupport::ResetBeforeEachTest resetPaths(PI_Paths_ResetForTesting);
using namespace Archive;

// A file that is missing or cannot be read gives an empty vector and no failure, so a caller that
// needs the difference has to check the size or the file's existence itself.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Parent folders are made on the way, so a test can name a path in a folder that doesn't exist
  // yet. A file already there is replaced whole.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A small PNG of one colour: the same bytes every run.
inline std::vector<uint8_t> PhotoBytes(uint8_t shade) {
  // 8 by 6 pixels of 4 bytes are 192 bytes, in rows of 32, the stride handed to the image below.
  std::vector<uint8_t> pixels(8 * 6 * 4);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint8_t* pixel = pixels.data() + 4 * (y * 8 + x);
      // The shade fills the first channel and the others follow the place, up to 140 and 150, so
      // nothing wraps. Photos of different shades therefore differ in their bytes, which the tests
      // use to tell one file from another.
      pixel[0] = shade, pixel[1] = static_cast<uint8_t>(x * 20), pixel[2] = static_cast<uint8_t>(y * 30), pixel[3] = 255;
    }
  }
  const Graphics::Image image = Graphics::Image::FromPixels(8, 6, pixels.data(), 32);
  return Graphics::EncodePNG(image);
}

// Golden files: compared, or written under TARNWICK_UPDATE_GOLDEN=1.
inline void ExpectGolden(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = std::string(TARNWICK_ARCHIVE_GOLDEN_DIR) + "/" + name;
  // Only the value 1 rewrites the golden file, and then nothing is compared. With any other value,
  // or none, the comparison below runs.
  if (const char* update = std::getenv("TARNWICK_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    WriteBytes(path, bytes);
    return;
  }
  const std::vector<uint8_t> want = ReadBytes(path);
  // An empty result stands for a golden file that is missing. The assertion ends this helper
  // alone; the calling test goes on.
  ASSERT_FALSE(want.empty()) << "no golden file " << path;
  // The vectors are compared inside EXPECT_TRUE so that a mismatch prints the two sizes, not a
  // dump of both files.
  EXPECT_TRUE(bytes == want) << name << ": " << bytes.size() << " bytes against " << want.size();
}

class ArchiveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Wiring::RegisterStartHooks();
    // A child case works on in the home its parent left, as an app started again would.
    const bool child = !TestSupport::ChildRole().empty();
    library_ = LibraryModel::AssetLibrary::Shared();
    // The shared library is one object for the whole process, so what the case before left open is
    // closed before it is opened for this case's home.
    library_->CloseLibrary();
    ASSERT_TRUE(library_->OpenLibrary(!child));
    manager_ = TimelineModel::GetTimelineManager();
    documents_ = PI_Paths_GetDocumentsPath();
    // A child stops here because everything below deletes what its parent prepared for it.
    if (child) {
      manager_->Refresh();
      return;
    }
    // Timelines go through the manager first, then the folders are removed, and the refresh at the
    // end lets the manager see the emptied disk. Folders that are not there are passed over
    // through the error code.
    manager_->DeleteAllTimelines();
    std::error_code ignored;
    for (const char* folder : {"UserPhotos", "UserVideos", "UserAudio", "Projects", "Outside"}) {
      fs::remove_all(fs::path(documents_) / folder, ignored);
    }
    fs::remove_all(fs::path(PI_Paths_GetCachesPath()) / "RenderFiles", ignored);
    manager_->Refresh();
  }

  // A user file with its asset in the library, of a fixed signature.
  std::shared_ptr<LibraryModel::IAsset> AddUserFile(const std::string& path, const std::vector<uint8_t>& bytes,
                                                    LibraryModel::AssetType type, const std::string& signature,
                                                    double fixedDate = 1500000000) {
    WriteBytes(path, bytes);
    // The file's time and the asset's creation date are both pinned to the same moment, because
    // they can end up in an archive. The desktop golden manifest, for one, holds a date made from
    // 1500000000.
    fs::last_write_time(path, fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(
                                  std::chrono::seconds(static_cast<int64_t>(fixedDate)))));
    std::shared_ptr<LibraryModel::IAsset> asset = library_->CreateAsset();
    asset->SetURL(PI_Paths_FileURLForPath(path));
    asset->SetAssetType(type);
    asset->SetAssetSource(LibraryModel::asUserFile);
    asset->SetTitle(fs::path(path).filename().string());
    asset->SetSignature(signature);
    asset->SetCreationDate(fixedDate);
    EXPECT_TRUE(library_->AddAsset(asset));
    // Callers get the asset as the library finds it by its URL, not the one filled in here.
    return library_->GetAssetForURL(asset->GetURL());
  }

  // Clips go onto the first primary video track in the order of the list, 60 units each at the
  // scale of tc30. An asset named twice makes two clips over one file. The checks are EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  std::shared_ptr<TimelineModel::ITimeline> MakeProject(
      const std::string& name, const std::vector<std::shared_ptr<LibraryModel::IAsset>>& clips) {
    std::shared_ptr<TimelineModel::ITimeline> timeline = manager_->CreateTimeline(name, TimelineModel::tc30);
    EXPECT_TRUE(timeline);
    if (!timeline) return nullptr;
    const std::shared_ptr<TimelineModel::ITrack> track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
    for (const auto& asset : clips) {
      std::shared_ptr<TimelineModel::IClip> clip =
          track->CreateClipWithDuration(asset, TimelineModel::Time(60, TimelineModel::Time::GetTimeScale(TimelineModel::tc30)));
      EXPECT_TRUE(clip && track->InsertClip(clip, nullptr));
    }
    return timeline;
  }

  struct Outcome {
    // A count and not a flag, so that a second completion shows up as 2.
    int completions = 0;
    ArchiveResult error;
    std::vector<float> progress;
    std::vector<int32_t> stages;
  };

  // Runs the engine to its completion on the main run loop (and a little after, to catch a
  // second completion).
  Outcome Run(const std::shared_ptr<ArchiveEngine>& engine, Outcome& outcome) {
    // The outcome must be the same object that Export() or Import() was given, since their
    // callbacks write to it by reference. It has to outlive the engine's work.
    engine->processArchive();
    EXPECT_TRUE(AppTest::PumpUntil([&] { return outcome.completions > 0; }, {}, 120));
    // The order matters: first the archive's queue is emptied, then the main loop runs what that
    // work posted to it. The other way round, a late second completion could go unseen.
    ArchiveEngine::getQueue().Sync([] {});
    Dispatch::RunLoop::Main().RunUntilIdle();
    return outcome;
  }

  std::shared_ptr<ArchiveEngine> Export(const std::string& format, std::shared_ptr<TimelineModel::ITimeline> timeline,
                                        const std::string& path, Outcome& outcome) {
    // Nothing runs until Run() calls processArchive(), so a test can install its observers on the
    // returned engine first.
    return ArchiveEngine::exportArchiveWithFormat(
        format, std::move(timeline), path,
        [&outcome](int32_t stage, const std::string&, float progress) {
          outcome.stages.push_back(stage);
          outcome.progress.push_back(progress);
        },
        [&outcome](const ArchiveResult& error) {
          ++outcome.completions;
          outcome.error = error;
        });
  }

  std::shared_ptr<ArchiveEngine> Import(const std::string& path, Outcome& outcome) {
    return ArchiveEngine::importArchiveWithFilePath(
        path, [&outcome](int32_t stage, const std::string&, float progress) {
          outcome.stages.push_back(stage);
          outcome.progress.push_back(progress);
        },
        [&outcome](const ArchiveResult& error) {
          ++outcome.completions;
          outcome.error = error;
        });
  }

  // Every regular file below the Documents and caches folders, for "nothing else was written".
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> files;
    for (const std::string& root : {documents_, PI_Paths_GetCachesPath()}) {
      std::error_code error;
      for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string path = it->path().string();
        // Journals and paths that contain "Library" are left out, so their coming and going
        // doesn't upset a comparison of the lists before and after an import.
        if (it->is_regular_file() && path.find("-journal") == std::string::npos &&
            path.find("Library") == std::string::npos) {
          files.push_back(path);
        }
      }
    }
    // Directory order is unspecified, and the tests compare two of these lists as vectors.
    std::sort(files.begin(), files.end());
    return files;
  }

  // Every file under a partial name below the Documents and caches folders.
  std::vector<std::string> PartialFiles() const {
    std::vector<std::string> files;
    for (const std::string& root : {documents_, PI_Paths_GetCachesPath()}) {
      std::error_code error;
      for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        // The last part of the path is tested, of folders as well as files, so a folder left under
        // a partial name is found even when the files in it have ordinary names.
        if (PI_Paths_IsPartialName(it->path().filename().string())) files.push_back(it->path().string());
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  std::shared_ptr<LibraryModel::AssetLibrary> library_;
  std::shared_ptr<TimelineModel::ITimelineManager> manager_;
  std::string documents_;
};

}  // namespace ArchiveTest
