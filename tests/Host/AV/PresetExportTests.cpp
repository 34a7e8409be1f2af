// The preset copies of media files: stream copy, AAC in M4A and medium-quality H.264, with
// progress, status, cancel and nothing left at the output after a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "Host/AV/Asset.h"
#include "Host/AV/PresetExport.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/MoveSteps.h"
#include "tests/Support/TestHome.h"

namespace {

namespace fs = std::filesystem;
using AV::ExportPreset;
using AV::ExportStatus;

// Runs AV::PresetExportSession on small movies written for the purpose and looks at what it
// reports and what it leaves on disk. The first test goes through a table of sources, outputs and
// presets with the blocking call, then opens each finished copy to check its length and tracks.
// The second cancels each preset from inside its progress handler, using the asynchronous call. In
// both, an export that did not complete must leave no output file.
TEST(PresetExport, PresetsCopyAndReport) {
  const std::string folder = TestSupport::MakeTempFolder("presets");
  MediaFixtures::ClipRecipe recipe;
  recipe.frameCount = 20;
  const std::string source = folder + "/source.mp4";
  ASSERT_TRUE(MediaFixtures::WriteClip(source, recipe));
  // The file exists but holds 5000 letters and no movie, so the export has to fail on its content,
  // not on a missing path.
  std::ofstream(folder + "/broken.mov") << std::string(5000, 'x');
  struct Row {
    const char* what;
    std::string source;
    std::string output;
    ExportPreset preset;
    bool completes;
    bool video;  // the copy has a video track
    int maxLongSide;
    std::string videoCodec;
  };
  const std::vector<Row> rows = {
      {"stream copy into QuickTime", source, folder + "/copy.mov", ExportPreset::Passthrough, true, true, 320, "h264"},
      {"stream copy into a container that cannot", source, folder + "/copy.avi", ExportPreset::Passthrough, false,
       false, 0, ""},
      {"sound as AAC in M4A", source, folder + "/sound.m4a", ExportPreset::AppleM4A, true, false, 0, ""},
      {"medium quality", source, folder + "/medium.mov", ExportPreset::MediumQuality, true, true,
       AV::PresetExportSession::kMediumLongSide, "h264"},
      {"an unreadable file", folder + "/broken.mov", folder + "/none.mov", ExportPreset::MediumQuality, false, false,
       0, ""},
  };
  for (const Row& row : rows) {
    AV::PresetExportSession session(row.source, row.output, row.preset);
    std::vector<double> progress;
    session.SetProgressHandler([&](double p) { progress.push_back(p); });
    // Must exist before Export runs so that it can see the output being moved into place. It is
    // made anew for each row, and a failed row must show no such move.
    TestSupport::MoveStepRecorder steps;
    EXPECT_EQ(session.Export(), row.completes) << row.what;
    EXPECT_EQ(steps.MovedIntoPlace(row.output), row.completes) << row.what;
    EXPECT_EQ(session.Status(), row.completes ? ExportStatus::Completed : ExportStatus::Failed) << row.what;
    EXPECT_EQ(fs::exists(row.output), row.completes) << row.what;
    // Looked through after each row, failed ones too, so a leftover temporary file is reported
    // against the export that left it.
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << row.what << ": "
                                                                                  << entry.path();
    }
    // A failed row needs an error and has no copy to open, so its last three columns are not
    // looked at.
    if (!row.completes) {
      EXPECT_TRUE(session.error()) << row.what;
      continue;
    }
    EXPECT_DOUBLE_EQ(session.Progress(), 1.0) << row.what;
    // Equal neighbours are allowed; progress just may not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << row.what;
    const std::shared_ptr<const AV::Asset> copy = AV::Asset::Open(row.output);
    ASSERT_TRUE(copy) << row.what;
    // 20 frames at 30 a second last 0.667 s. The margin is there because AAC holds sound in blocks
    // of 1024 samples, about 0.023 s each, so a copy need not match exactly.
    EXPECT_NEAR(copy->Duration().Seconds(), 20 / 30.0, 0.1) << row.what;
    EXPECT_TRUE(copy->FirstTrack(AV::MediaType::Audio)) << row.what;
    const AV::AssetTrack* video = copy->FirstTrack(AV::MediaType::Video);
    EXPECT_EQ(video != nullptr, row.video) << row.what;
    if (video) {
      // The longer side is measured, so the limit holds for wide and tall pictures alike.
      EXPECT_LE(std::max(video->naturalWidth, video->naturalHeight), row.maxLongSide) << row.what;
      EXPECT_EQ(video->codecName, row.videoCodec) << row.what;
    }
  }
}

TEST(PresetExport, CancelStopsWithinTheBlockInHand) {
  const std::string folder = TestSupport::MakeTempFolder("cancel");
  MediaFixtures::ClipRecipe recipe;
  recipe.frameCount = 60;
  ASSERT_TRUE(MediaFixtures::WriteClip(folder + "/source.mp4", recipe));
  for (ExportPreset preset : {ExportPreset::Passthrough, ExportPreset::AppleM4A, ExportPreset::MediumQuality}) {
    AV::PresetExportSession session(folder + "/source.mp4", folder + "/out.mp4", preset);
    int calls = 0;
    session.SetProgressHandler([&](double) {
      // Cancels during the second report, so each preset must report at least twice on this
      // two-second clip. A third call would show that work went on afterwards.
      if (++calls == 2) session.CancelExport();
    });
    bool ended = false;
    session.ExportAsynchronously([&] { ended = true; });
    // Waiting counts as unfinished too, since the export may not have begun when the status is
    // first read.
    while (session.Status() == ExportStatus::Waiting || session.Status() == ExportStatus::Exporting) {
      std::this_thread::yield();
    }
    EXPECT_EQ(session.Status(), ExportStatus::Cancelled);
    EXPECT_EQ(calls, 2) << "blocks went on after the cancel";
    // The presets share one output path, so a file left by one would also be in the way of the
    // next.
    EXPECT_FALSE(fs::exists(folder + "/out.mp4"));
  }
}

}  // namespace
