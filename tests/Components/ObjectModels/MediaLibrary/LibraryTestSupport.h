// Shared set-up of the library tests: a private bundle, the library opened in the test home, and
// a fake enumeration that stands in for the platform's (it answers device counts and records runs).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/SQLite/Database.h"
#include "Host/Foundation/Folders.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/TestHome.h"

namespace LibraryModel {

// Each case has its own home and bundle: the stored-path roots are read again for it.
inline const TestSupport::ResetBeforeEachTest resetPaths(PI_Paths_ResetForTesting);
// And the shared library (closed by the case before) remembers no counts or flags of that case.
inline const TestSupport::ResetBeforeEachTest resetLibrary([] { AssetLibrary::Shared()->ResetForTesting(); });

// Answers device checks with `counts`, at once or when told to, as the platform's count does when
// it finishes.
struct FakeEnumeration {
  AssetLibrary::DeviceCounts counts;
  bool answerLater = false;
  std::vector<int32_t> startedMasks;
  bool incomplete = false;
  int stopRequests = 0;

  void Answer(IAssetLibrary& library) {
    library.SetDeviceCounts(counts.pvcount, counts.acount, counts.crcount, counts.ucount, counts.ccount);
  }
  EnumerationHooks Hooks() {
    return {
        .startDeviceCount =
            [this](IAssetLibrary& library) {
              if (!answerLater) Answer(library);
            },
        .startEnumeration =
            [this](IAssetLibrary&, int32_t mask) {
              startedMasks.push_back(mask);
              return true;
            },
        .stopEnumeration = [this] { ++stopRequests; },
        .isIncompleteRun = [this] { return incomplete; },
        .setProgress = {},
        .loadIconPNG = {},
    };
  }
};

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A bundle of our own, before any stored-path call fixes the "?{app}" root.
    bundle = TestSupport::MakeTempFolder("bundle") + "/Tarnwick.app";
    std::filesystem::create_directories(bundle + "/Content");
    setenv("TARNWICK_BUNDLE", bundle.c_str(), 1);
    PI_SystemLog_SetSink([this](std::string_view line) {
      std::lock_guard<std::mutex> guard(logMutex);
      logLines.emplace_back(line);
    });
    library = AssetLibrary::Shared();
    PI_Paths_SetLibraryHooks(AssetLibrary::PathHooks());  // as the app registers them at start
    library->SetEnumerationHooks(fake.Hooks());
    ASSERT_TRUE(library->OpenLibrary(false));
  }
  void TearDown() override {
    library->CloseLibrary();
    PI_Paths_SetLibraryHooks({});
    PI_SystemLog_SetSink({});
  }

  static std::string DatabasePath() { return Foundation::CachesFolder() + "/" + AssetLibrary::kFileName; }
  static std::string DocumentURL(const std::string& name) {
    return PI_Paths_FileURLForPath(Foundation::DocumentsFolder() + "/" + name);
  }

  std::shared_ptr<IAsset> NewAsset(const std::string& url, AssetType type, const std::string& title = "",
                                   double creationDate = 0.0) {
    std::shared_ptr<IAsset> asset = library->CreateAsset();
    asset->SetURL(url);
    asset->SetAssetType(type);
    asset->SetTitle(title);
    asset->SetCreationDate(creationDate);
    return asset;
  }

  // What another reader of the file sees: the library's committed state.
  int64_t CommittedCount(const std::string& sql) {
    SQLite::Database reader;
    EXPECT_TRUE(reader.Open(DatabasePath(), SQLite::OpenMode::ReadOnly));
    SQLite::Statement count = reader.Prepare(sql);
    EXPECT_EQ(count.Step(), SQLite::StepResult::Row) << sql << ": " << count.ErrorMessage();
    return count.ColumnInt64(0);
  }
  // Changes the file behind the library's back (the library's connection must be idle).
  void WriteBehind(const std::string& sql) {
    SQLite::Database writer;
    ASSERT_TRUE(writer.Open(DatabasePath(), SQLite::OpenMode::ReadWrite));
    ASSERT_TRUE(writer.Execute(sql)) << writer.ErrorMessage();
  }

  int32_t ItemCount(AssetType type, const std::string& category, const std::string& group) {
    // GetGroupData answers by index; find the group by name among the category's rows.
    for (int32_t index = 0;; ++index) {
      std::string name;
      int32_t count = 0;
      if (!library->GetGroupData(type, category, index, &name, nullptr, nullptr, &count)) return -1;
      if (name == group) return count;
    }
  }

  bool LogContains(const std::string& text) {
    std::lock_guard<std::mutex> guard(logMutex);
    for (const std::string& line : logLines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::string bundle;
  FakeEnumeration fake;
  std::shared_ptr<AssetLibrary> library;
  std::mutex logMutex;
  std::vector<std::string> logLines;
};

}  // namespace LibraryModel
