// Golden pictures of the export page's progress panel, the error overlay, and the destination
// choosers on a phone and on a tablet.
#include "App/Export/ErrorViewController.h"
#include "App/Export/ExportImportViewController.h"
#include "Host/Net/Error.h"
#include "ProcessFixture.h"
#include "tests/App/Support/Golden.h"
#include "tests/Support/TestDeployment.h"

namespace ExportTest {
namespace {

using namespace Export;

// The panels are drawn alike on both screens: they are kept for the tablet only.
class PanelSnapshotTest : public ProcessFixture {
 public:
  // The plain TEST_F cases construct the fixture without an argument, so they run on the tablet;
  // only the parameterized suite passes true.
  explicit PanelSnapshotTest(bool phone = false) : ProcessFixture(phone ? Phone() : Tablet()), phone_(phone) {}
  void expectGolden(const std::string& name) {
    harness->runUntilIdle();
    // The device is part of the file name, so the two screens never share a picture:
    // "chooser-share" with phone_ true is compared with chooser-share-phone.png.
    const std::string path =
        std::string(TARNWICK_EXPORT_GOLDEN_DIR) + "/" + name + "-" + (phone_ ? "phone" : "tablet") + ".png";
    // A mismatch is recorded without ending the test, so the caller still closes what it opened
    // and goes on to its next picture.
    EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(), path));
  }

 private:
  bool phone_;
};

class ProcessSnapshotTest : public PanelSnapshotTest, public ::testing::WithParamInterface<bool> {
 public:
  // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can already
  // choose the screen here.
  ProcessSnapshotTest() : PanelSnapshotTest(GetParam()) {}
};

// The share and import choosers with no web service configured and with every one.
TEST_P(ProcessSnapshotTest, TheChoosersForAShareAndAnImport) {
  struct Case {
    const char* golden;
    int type;
    const char* deployment;
  };
  const Case cases[] = {
      {"chooser-share", ExportProcessShareMovie, "{}"},
      {"chooser-share-configured", ExportProcessShareMovie, kEveryServiceDeployment},
      {"chooser-import", ExportProcessImportProject, "{}"},
      {"chooser-import-configured", ExportProcessImportProject, kEveryServiceDeployment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // Set anew for each case and before the chooser is presented, so that no case is drawn with
    // the services of the one before.
    TestSupport::UseDeployment(c.deployment);
    auto chooser = ExportImportViewController::presentPopoverFromRect(UI::Rect(40, 60, 40, 40), harness->window(),
                                                                      c.type, recorder);
    ASSERT_TRUE(chooser);
    harness->advance(1);
    expectGolden(c.golden);
    // Closed before the next turn of the loop, or the next chooser would be presented while this
    // one is still up.
    chooser->pressedDone();
    harness->advance(1);
  }
}

TEST_F(PanelSnapshotTest, TheProgressPanelWhileRendering) {
  makeProject("Render", 0);
  sceneClip(TimelineModel::ttPrimaryVideo, std::nullopt);
  sceneClip(TimelineModel::ttPrimaryVideo, std::nullopt);
  openPage(ExportProcessRender, "");
  harness->advance(0.5);
  expectGolden("progress-rendering");
  // The picture was taken with the export still under way; cancelling ends it before the fixture
  // is torn down.
  page->pressedCancel();
  harness->advance(1);
}

TEST_F(PanelSnapshotTest, TheErrorOverlay) {
  auto error = std::make_shared<ExportError>();
  error->domain = "WebEngine";
  error->code = 500;
  error->userInfo[Net::kLocalizedDescriptionKey] = std::string("The service could not take the movie.");
  error->userInfo[Net::kLocalizedFailureReasonKey] = std::string("Internal Server Error");
  error->userInfo[Net::kLocalizedRecoverySuggestionKey] = std::string("Try again later.");
  error->userInfo[Net::kFailingURLKey] = std::string("https://upload.example.org/files");
  ErrorViewController::presentError(error, nullptr);
  harness->advance(1);
  expectGolden("error-overlay");
  // If no overlay came up, the golden comparison reports it; the check only avoids a null
  // dereference.
  if (auto overlay = shownOverlay()) overlay->pressedOk();
  harness->advance(1);
}

// The names follow the values, not their order: false runs first, as ".../Tablet", then true as
// ".../Phone".
INSTANTIATE_TEST_SUITE_P(Devices, ProcessSnapshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Phone" : "Tablet"; });

}  // namespace
}  // namespace ExportTest
