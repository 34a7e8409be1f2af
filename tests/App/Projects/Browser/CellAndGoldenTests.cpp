// The project cell's looks, and golden pictures of the browser.
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "App/Projects/PopupHelpManager.h"
#include "App/Shell/KivStyle.h"
#include "App/Wiring/Wiring.h"
#include "BrowserFixture.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Support/HelpBubbles.h"

namespace BrowserTest {
namespace {

using Projects::ProjectCell;
using Shell::KivStyle;

// Checks how a project cell looks in three layouts and compares the whole browser with stored PNG
// pictures. The cell test puts one cell on screen at a time and reads its borders and alphas
// through LookOf. The picture tests build the same three projects through fill, which changes the
// dates in the databases before the browser opens, and then hand over to expectGolden. HelpGolden
// runs each of its tests on a phone and on a tablet and checks the help bubbles before it takes
// the picture.
struct Look {
  double border, radius, projectAlpha, notesAlpha;
};

// A cell without a notes background keeps notesAlpha at -1, which no real alpha can be. The tests
// read that field only for layouts with notes.
Look LookOf(const ProjectCell& cell) {
  Look look{cell.projectBackground()->layer().borderWidth(), cell.projectBackground()->layer().cornerRadius(),
            cell.projectBackground()->backgroundColor()->alpha, -1};
  if (auto notes = cell.notesBackground()) look.notesAlpha = notes->backgroundColor()->alpha;
  return look;
}

class CellLook : public BrowserFixture {};

// One cell goes through all three states in turn, so the last checks also show that deselecting
// undoes what selecting changed.
TEST_F(CellLook, ResetSelectedAndDeselectedLooksForEachLayout) {
  for (const auto layout : {ProjectCell::Layout::Phone, ProjectCell::Layout::Tablet, ProjectCell::Layout::NoNotes}) {
    SCOPED_TRACE(int(layout));
    auto cell = std::make_shared<ProjectCell>(layout);
    cell->setFrame(UI::Rect(0, 0, 700, ProjectCell::rowHeight(layout)));
    harness->show(cell);
    // Also guards the later checks: notesView() is null in the NoNotes layout and must not be
    // dereferenced there.
    const bool notes = layout != ProjectCell::Layout::NoNotes;
    EXPECT_EQ(bool(cell->notesBackground()), notes);
    EXPECT_EQ(bool(cell->notesView()), notes);
    // The reset look.
    Look look = LookOf(*cell);
    EXPECT_EQ(look.border, 0);
    EXPECT_EQ(look.radius, 0);
    EXPECT_DOUBLE_EQ(look.projectAlpha, 0.25);
    if (notes) {
      EXPECT_DOUBLE_EQ(look.notesAlpha, 0.1);
    }
    EXPECT_EQ(cell->projectBackground()->layer().borderColor(), *KivStyle::getKivColor(2));
    EXPECT_EQ(cell->projectNameLabel()->textColor(), *KivStyle::getKivColor(8));
    EXPECT_EQ(cell->projectIcon()->contentMode(), UI::ContentMode::ScaleAspectFill);
    if (notes) {
      EXPECT_FALSE(cell->notesView()->isUserInteractionEnabled());
      EXPECT_EQ(cell->notesView()->keyboardAppearance(), UI::UIKeyboardAppearance::Dark);
    }
    // Selected, animated over 0.3 s.
    cell->setSelected(true, true);
    // The extra 0.05 s carries the clock past the end of the animation, so the final values are
    // read and not ones on the way.
    harness->advance(ProjectCell::kSelectionSeconds + 0.05);
    look = LookOf(*cell);
    EXPECT_EQ(look.border, 3);
    EXPECT_EQ(look.radius, 3);
    EXPECT_DOUBLE_EQ(look.projectAlpha, 0.5);
    if (notes) {
      EXPECT_DOUBLE_EQ(look.notesAlpha, 0.5);
      EXPECT_TRUE(cell->notesView()->isUserInteractionEnabled()) << "notes open in the selected row";
      EXPECT_FALSE(cell->notesView()->isHidden());
    }
    // Without animation the look must be right at once, so the clock is not advanced before
    // reading it.
    cell->setSelected(false, false);
    look = LookOf(*cell);
    EXPECT_EQ(look.border, 0);
    EXPECT_DOUBLE_EQ(look.projectAlpha, 0.25);
    if (notes) {
      EXPECT_FALSE(cell->notesView()->isUserInteractionEnabled());
      EXPECT_TRUE(cell->notesView()->isHidden()) << "no notes text: none shown";
    }
    // Clears the screen for the next layout's cell.
    cell->removeFromSuperview();
  }
}

// Three projects with fixed dates and answered thumbnails.
class Golden : public BrowserFixture {
 protected:
  explicit Golden(const UI::ScreenProfile& profile) : BrowserFixture(profile) {}
  void fill(bool help) {
    // The dates are shown in the local zone.
    setenv("TZ", "UTC", 1);
    // setenv changes only the environment; tzset makes the C library read TZ again. Both come
    // before the browser formats a date.
    tzset();
    Wiring::RegisterStartHooks();  // the tool pictures
    // Written for false as well, so pictures without tips do not depend on the setting's default.
    Foundation::UserDefaults::Standard().SetBool("showPopupHelp", help);
    makeProjects({"Alpine Weekend", "Beach Day", "City Lights"});
    // The empty entry leaves the second project without notes, so the pictures cover such a row
    // too.
    const char* notes[] = {"Snow and sun", "", "Night walk"};
    // A different share of red for each thumbnail, so a picture in the wrong row would show.
    const double reds[] = {0.8, 0.3, 0.55};
    for (int i = 0; i < 3; ++i) {
      auto timeline = manager()->OpenTimeline(i, 0);
      if (*notes[i]) timeline->SetNotes(notes[i]);
      Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{160, 90}, 1);
      context.SetFillColor(Graphics::Color{reds[i], 0.35, 0.5, 1});
      context.FillRect(Graphics::Rect(0, 0, 160, 90));
      context.SetFillColor(Graphics::Color::White(0.6));
      // A lighter bar from x 20 to 140 and y 50 to 70 inside the 160 by 90 picture.
      context.FillRect(Graphics::Rect(20, 50, 120, 20));
      const auto jpeg = Graphics::EncodeJPEG(context.MakeImage(), 0.8);
      timeline->SetIcon(int32_t(jpeg.size()), jpeg.data());
    }
    // Last, into the databases: every stored change dates a project anew.
    for (int i = 0; i < 3; ++i) {
      // The database file is named after the project, with no extension.
      const std::string path = PI_Paths_GetDocumentsPath() + "/Projects/" + manager()->GetTimelineName(i);
      // For i = 0 this gives 2024-03-01 10:00:00 +0000. The fixed "0" before the digit holds for
      // up to nine projects.
      const std::string created = "2024-03-0" + std::to_string(i + 1) + " 10:00:00 +0000";
      // The middle project gets no modification date, so the pictures show that case as well.
      const std::string modified = i == 1 ? "" : "2024-04-0" + std::to_string(i + 1) + " 18:30:00 +0000";
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
      // There is no WHERE, so each row of the table takes the dates. The values are built just
      // above and hold no quotes, so they can be joined into the SQL.
      const std::string sql = "UPDATE Timeline SET projectDate='" + created + "', modDate='" + modified + "';";
      EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    // The dates were written through a separate connection, so the manager is refreshed before the
    // browser shows them.
    manager()->Refresh();
    showBrowser();
    EXPECT_TRUE(picons->requests.empty()) << "stored icons";
    // Index 2 is the third project; the pictures are taken with it selected.
    page()->selectProjectAtTimelineIndex(2, false);
    harness->advance(1);
  }
  // Takes the bare picture name: "browser-phone-portrait" is looked up as
  // browser-phone-portrait.png in the golden folder. Running until idle first keeps half-finished
  // animations out of the snapshot.
  void expectGolden(const std::string& name) {
    harness->runUntilIdle();
    EXPECT_TRUE(
        AppTest::MatchesGolden(harness->snapshot(), std::string(TARNWICK_BROWSER_GOLDEN_DIR) + "/" + name + ".png"));
  }
};

class PhoneGolden : public Golden {
 protected:
  PhoneGolden() : Golden(Phone(true)) {}
};
class TabletGolden : public Golden {
 protected:
  TabletGolden() : Golden(Tablet(false)) {}
};

TEST_F(PhoneGolden, ThreeProjectsInPortrait) {
  fill(false);
  expectGolden("browser-phone-portrait");
}

TEST_F(TabletGolden, ThreeProjectsInLandscape) {
  fill(false);
  expectGolden("browser-tablet-landscape");
}

// The browser's tips on both screens, with projects and at the first start: each bubble as large
// as its text by its control, none on another, on another's bar or on a control.
class HelpGolden : public Golden, public ::testing::WithParamInterface<bool> {
 protected:
  // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can already
  // choose the screen here.
  HelpGolden() : Golden(GetParam() ? Phone(true) : Tablet(false)) {}
  std::string layout() const { return GetParam() ? "phone" : "tablet"; }
  const Projects::PopupHelpManager& help() {
    // Casting to a reference throws std::bad_cast if the manager is of another type, so a wrong
    // one cannot pass unnoticed.
    return dynamic_cast<const Projects::PopupHelpManager&>(*globals().helpManager());
  }
};

TEST_P(HelpGolden, ThreeProjectsWithPopupHelp) {
  fill(true);
  harness->advance(1);
  // The helper returns its findings as text; comparing with an empty string prints them when the
  // check fails.
  EXPECT_EQ(AppTest::HelpBubbleProblems(help(), *globals().rootViewController()->view()), "");
  const auto shown = AppTest::ShownHelpBubbles(help());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "#project-more"), shown.end()) << "by the first project";
  // The first project's block anchors it, no other row's.
  EXPECT_EQ(cell(1)->projectBackground()->accessibilityLabel(), "#project-more");
  EXPECT_EQ(cell(2)->projectBackground()->accessibilityLabel(), "");
  EXPECT_EQ(table()->accessibilityLabel(), "");
  expectGolden("browser-" + layout() + "-help");
}

TEST_P(HelpGolden, TheFirstStartsTips) {
  // This test skips fill, since it needs a browser without projects, and so does the needed setup
  // itself.
  Wiring::RegisterStartHooks();  // the tool pictures
  Foundation::UserDefaults::Standard().SetBool("showPopupHelp", true);
  showBrowser();
  harness->advance(1);
  EXPECT_EQ(AppTest::HelpBubbleProblems(help(), *globals().rootViewController()->view()), "");
  const auto shown = AppTest::ShownHelpBubbles(help());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "#project-more"), shown.end()) << "no project to explain";
  // "Hide these tips" comes with the tablet's tips of the tool bar; a phone's list has none to show.
  const bool closeShown = std::find(shown.begin(), shown.end(), "#help-close-project") != shown.end();
  // GetParam() is true for the phone: the closing tip is expected on the tablet only, and the
  // phone's list of bubbles must be empty.
  EXPECT_EQ(closeShown, !GetParam());
  EXPECT_EQ(shown.empty(), GetParam());
  expectGolden("browser-" + layout() + "-first-start");
}

// Bool() runs each test with false and true; the name function turns these into Tablet and Phone
// in the test names.
INSTANTIATE_TEST_SUITE_P(Layouts, HelpGolden, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Phone" : "Tablet"; });

}  // namespace
}  // namespace BrowserTest
