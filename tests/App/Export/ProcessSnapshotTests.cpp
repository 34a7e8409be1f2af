// Golden pictures of the export page's progress panel, the error overlay, and the destination
// chooser on a phone and on a tablet.
#include "App/Export/ErrorViewController.h"
#include "App/Export/ExportImportViewController.h"
#include "Host/Net/Error.h"
#include "ProcessFixture.h"

namespace ExportTest {
namespace {

using namespace Export;

class ProcessSnapshotTest : public ProcessFixture, public ::testing::WithParamInterface<bool> {
 public:
  ProcessSnapshotTest() : ProcessFixture(GetParam() ? Phone() : Tablet()) {}
  std::string device() const { return GetParam() ? "phone" : "tablet"; }
  void expectGolden(const std::string& name, int tolerance, int badPixels) {
    harness->runUntilIdle();
    auto image = harness->snapshot();
    if (!image) GTEST_SKIP() << "no GL ES here";
    const std::string path = std::string(TARNWICK_EXPORT_GOLDEN_DIR) + "/" + name + "-" + device() + ".png";
    EXPECT_EQ(UI::TestHarness::compareWithGolden(image, path, tolerance, badPixels), "");
  }
};

TEST_P(ProcessSnapshotTest, TheChooserForAShare) {
  auto chooser = ExportImportViewController::presentPopoverFromRect(UI::Rect(40, 60, 40, 40), harness->window(),
                                                                    ExportProcessShareMovie, recorder);
  ASSERT_TRUE(chooser);
  harness->advance(1);
  expectGolden("chooser-share", 2, 150);
  chooser->pressedDone();
  harness->advance(1);
}

TEST_P(ProcessSnapshotTest, TheProgressPanelWhileRendering) {
  if (GetParam()) GTEST_SKIP() << "the panel is drawn alike on both";
  makeProject("Render", 0);
  sceneClip(TimelineModel::ttPrimaryVideo, std::nullopt);
  sceneClip(TimelineModel::ttPrimaryVideo, std::nullopt);
  openPage(ExportProcessRender, "");
  harness->advance(0.5);
  expectGolden("progress-rendering", 2, 150);
  page->pressedCancel();
  harness->advance(1);
}

TEST_P(ProcessSnapshotTest, TheErrorOverlay) {
  if (GetParam()) GTEST_SKIP() << "the overlay is drawn alike on both";
  auto error = std::make_shared<ExportError>();
  error->domain = "WebEngine";
  error->code = 500;
  error->userInfo[Net::kLocalizedDescriptionKey] = std::string("The service could not take the movie.");
  error->userInfo[Net::kLocalizedFailureReasonKey] = std::string("Internal Server Error");
  error->userInfo[Net::kLocalizedRecoverySuggestionKey] = std::string("Try again later.");
  error->userInfo[Net::kFailingURLKey] = std::string("https://upload.example.org/files");
  ErrorViewController::presentError(error, nullptr);
  harness->advance(1);
  expectGolden("error-overlay", 2, 150);
  if (auto overlay = shownOverlay()) overlay->pressedOk();
  harness->advance(1);
}

INSTANTIATE_TEST_SUITE_P(Devices, ProcessSnapshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Phone" : "Tablet"; });

}  // namespace
}  // namespace ExportTest
