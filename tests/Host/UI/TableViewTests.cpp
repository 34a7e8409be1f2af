// The table: cell reuse while scrolling, index-path queries, scrolling to a row, sections with
// titled headers, selection by tap, and a golden picture of a grouped table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Host/UI/TestHarness.h"
#include "Host/UI/UITableView.h"

using UI::NSIndexPath;
using UI::Point;
using UI::Rect;

namespace {

// Shows a real table view in a test harness and checks its layout numbers, cell reuse, scrolling
// and selection. The fixture's source is both data source and delegate: the table asks it for
// counts, heights and cells, and reports taps back to it. Tests that change the source's row
// counts must reload and lay out before they ask the table again. The grouped test ends with a
// snapshot compared with a stored picture, and the last test works on bare cells without a table.
std::string Golden(const std::string& name) { return std::string(TARNWICK_UI_GOLDEN_DIR) + "/" + name + ".png"; }

class Cell : public UI::UITableViewCell {
 public:
  using UI::UITableViewCell::UITableViewCell;
  int reuseCount = 0;
  void prepareForReuse() override {
    UI::UITableViewCell::prepareForReuse();
    ++reuseCount;
  }
};

// Sections of rows named "s.r"; rows of section 1 are taller.
class Source : public UI::UITableViewDataSource, public UI::UITableViewDelegate {
 public:
  // One entry per section, holding its number of rows, so {3} is one section of three rows. The
  // table has already loaded the first counts when the fixture is ready; a change here needs
  // reloadData to show.
  std::vector<int> rows{50, 50};
  std::vector<std::string> selections;
  // Cells the table handed out, told apart by address. A reused cell is inserted again without
  // growing the set, so its size counts cells and not rows. The pointers own nothing and are not
  // followed.
  std::set<const UI::UITableViewCell*> distinctCells;
  int numberOfSectionsInTableView(UI::UITableView&) override { return int(rows.size()); }
  int numberOfRowsInSection(UI::UITableView&, int section) override { return rows[section]; }
  // The dequeued cell is used without a null check, so "row" must be registered before the table
  // asks. A cell taken back may still show its former row's text, hence the label is set on each
  // call.
  std::shared_ptr<UI::UITableViewCell> cellForRowAtIndexPath(UI::UITableView& table, NSIndexPath p) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    distinctCells.insert(cell.get());
    cell->textLabel()->setText(std::to_string(p.section) + "." + std::to_string(p.row));
    return cell;
  }
  std::string titleForHeaderInSection(UI::UITableView&, int section) override { return "Section " + std::to_string(section); }
  // A height of -1 leaves the choice to the table, which gives such rows 44 points in these tests;
  // section 1 asks for 60.
  double heightForRowAtIndexPath(UI::UITableView&, NSIndexPath p) override { return p.section == 1 ? 60 : -1; }
  void didSelectRowAtIndexPath(UI::UITableView&, NSIndexPath p) override {
    selections.push_back("select " + std::to_string(p.section) + "." + std::to_string(p.row));
  }
  void didDeselectRowAtIndexPath(UI::UITableView&, NSIndexPath p) override {
    selections.push_back("deselect " + std::to_string(p.section) + "." + std::to_string(p.row));
  }
};

struct Fixture {
  UI::TestHarness harness;
  std::shared_ptr<UI::UITableView> table;
  std::shared_ptr<Source> source = std::make_shared<Source>();
  explicit Fixture(UI::UITableViewStyle style = UI::UITableViewStyle::Plain) {
    table = std::make_shared<UI::UITableView>(Rect(0, 0, 320, 440), style);
    table->registerCellClass<Cell>("row");
    table->setDataSource(source);
    table->setDelegate(source);
    harness.show(table);
    harness.runUntilIdle();
  }
};

}  // namespace

TEST(TableView, ReusesCellsWhileScrollingAndAnswersIndexPathQueries) {
  Fixture f;
  // Plain: a 22-point titled header, then 50 rows of 44, then section 1's header and rows of 60.
  EXPECT_EQ(f.table->numberOfSections(), 2);
  EXPECT_EQ(f.table->rectForRowAtIndexPath({0, 0}), Rect(0, 22, 320, 44));
  // Section 0 ends at 22 + 2200 = 2222; section 1's header brings its first row to 2244, and two
  // rows of 60 put row 2 at 2364.
  EXPECT_EQ(f.table->rectForRowAtIndexPath({1, 2}), Rect(0, 22 + 50 * 44 + 22 + 120, 320, 60));
  EXPECT_EQ(f.table->rectForRowAtIndexPath({0, 50}), Rect());
  EXPECT_EQ(f.table->contentSize().height, 22 + 50 * 44 + 22 + 50 * 60);
  EXPECT_EQ(f.table->indexPathForRowAtPoint({10, 22 + 44 * 3 + 1}), (NSIndexPath{0, 3}));
  EXPECT_FALSE(f.table->indexPathForRowAtPoint({10, 5}));  // the header

  const size_t fit = 440 / 44 + 1;
  EXPECT_LE(f.table->visibleCells().size(), fit);
  ASSERT_TRUE(f.table->cellForRowAtIndexPath({0, 0}));
  EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "0.0");
  EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 30}), nullptr);  // off screen
  EXPECT_EQ(f.table->headerViewForSection(0)->frame(), Rect(0, 0, 320, 22));

  // Scroll all the way down in small steps: the cells are taken back, never many more made.
  for (double y = 0; y < f.table->maximumContentOffset().y; y += 37) {
    // A step of 37 is less than a row's 44, so at most one row enters at a time. The layout call
    // brings the cells up to date with the new offset before they are counted.
    f.table->setContentOffset({0, y});
    f.table->layoutIfNeeded();
    EXPECT_LE(f.table->visibleCells().size(), fit + 1);
  }
  // At most 14 cells for 100 rows, counted once by the table and once by what the source was
  // handed.
  EXPECT_LE(f.table->madeCellCount(), fit + 3);
  EXPECT_LE(f.source->distinctCells.size(), fit + 3);
  // The visible cells are those at their index paths, in order.
  const auto paths = f.table->indexPathsForVisibleRows();
  ASSERT_FALSE(paths.empty());
  for (const auto& path : paths) {
    auto cell = f.table->cellForRowAtIndexPath(path);
    ASSERT_TRUE(cell);
    EXPECT_EQ(f.table->indexPathForCell(*cell), path);
    EXPECT_EQ(cell->frame(), f.table->rectForRowAtIndexPath(path));
  }
  // A plain table's header stays at the top while its rows scroll under it.
  const double offset = f.table->contentOffset().y;
  // Frames are in content coordinates, so a header pinned to the top edge has the scroll offset as
  // its y.
  EXPECT_EQ(f.table->headerViewForSection(1)->frame().MinY(), offset);
}

TEST(TableView, ScrollsToARowAndSelectsByTap) {
  Fixture f;
  struct Case {
    UI::UITableViewScrollPosition position;
    double offset;
  };
  // The row spans 902 to 946, with its middle at 924. In a 440-point view that gives offsets of
  // 902 for Top, 924 - 220 = 704 for Middle and 946 - 440 = 506 for Bottom.
  const Rect row = f.table->rectForRowAtIndexPath({0, 20});
  for (const Case& c : {Case{UI::UITableViewScrollPosition::Top, row.MinY()},
                        Case{UI::UITableViewScrollPosition::Middle, row.MidY() - 220},
                        Case{UI::UITableViewScrollPosition::Bottom, row.MaxY() - 440}}) {
    f.table->setContentOffset({0, 0});
    f.table->scrollToRowAtIndexPath({0, 20}, c.position, false);
    EXPECT_EQ(f.table->contentOffset().y, c.offset);
  }
  f.table->scrollToRowAtIndexPath({1, 49}, UI::UITableViewScrollPosition::Top, false);
  EXPECT_EQ(f.table->contentOffset(), f.table->maximumContentOffset());  // kept in range

  // Back at the top, rows 2 and 4 are on screen again; a row out of sight has no cell, and the
  // taps dereference theirs.
  f.table->setContentOffset({0, 0});
  f.harness.runUntilIdle();
  f.harness.tap(f.harness.centerOf(*f.table->cellForRowAtIndexPath({0, 2})));
  f.harness.tap(f.harness.centerOf(*f.table->cellForRowAtIndexPath({0, 4})));
  EXPECT_EQ(f.source->selections, (std::vector<std::string>{"select 0.2", "deselect 0.2", "select 0.4"}));
  EXPECT_EQ(f.table->indexPathForSelectedRow(), (NSIndexPath{0, 4}));
  EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 4})->isSelected());
  EXPECT_FALSE(f.table->cellForRowAtIndexPath({0, 2})->isSelected());
  f.table->deselectRowAtIndexPath({0, 4}, true);
  EXPECT_FALSE(f.table->indexPathForSelectedRow());
  f.table->selectRowAtIndexPath({1, 10}, false, UI::UITableViewScrollPosition::Middle);
  f.table->layoutIfNeeded();
  // The row had no cell when it was selected; the one it gets after the scroll must take its look
  // from the table's selection.
  EXPECT_TRUE(f.table->cellForRowAtIndexPath({1, 10})->isSelected());
  EXPECT_EQ(f.source->selections.size(), 3u);  // calls from code tell no one

  // Reload forgets the selection and asks again.
  f.source->rows = {3};
  f.table->reloadData();
  f.table->setContentOffset({0, 0});
  f.table->layoutIfNeeded();
  EXPECT_EQ(f.table->numberOfSections(), 1);
  EXPECT_EQ(f.table->visibleCells().size(), 3u);
  EXPECT_FALSE(f.table->indexPathForSelectedRow());
}

TEST(TableView, GroupedSectionsMatchTheirGoldenPicture) {
  Fixture f(UI::UITableViewStyle::Grouped);
  f.source->rows = {2, 3};
  f.table->reloadData();
  f.table->layoutIfNeeded();
  // Grouped: a titled header of 38 points over each section, untitled footers of 18.
  EXPECT_EQ(f.table->rectForHeaderInSection(0), Rect(0, 0, 320, 38));
  EXPECT_EQ(f.table->rectForRowAtIndexPath({0, 0}), Rect(0, 38, 320, 44));
  EXPECT_EQ(f.table->rectForFooterInSection(0), Rect(0, 38 + 88, 320, 18));
  EXPECT_EQ(f.table->rectForHeaderInSection(1), Rect(0, 38 + 88 + 18, 320, 38));
  // The last row of a grouped section draws its separator the whole width.
  EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 0})->separatorView()->frame().MinX(), 15);
  EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 1})->separatorView()->frame().MinX(), 0);
  f.table->cellForRowAtIndexPath({0, 1})->setAccessoryType(UI::UITableViewCellAccessoryType::Checkmark);
  f.table->cellForRowAtIndexPath({1, 0})->setAccessoryType(UI::UITableViewCellAccessoryType::DisclosureIndicator);
  f.table->selectRowAtIndexPath({1, 1}, false, UI::UITableViewScrollPosition::None);
  f.harness.runUntilIdle();
  // Both sections end at 380 points, inside the 440-point view, so the picture holds them whole.
  // The layout checks above run even where there is no picture.
  const auto image = f.harness.snapshot(*f.table);
  if (!image) GTEST_SKIP() << "no GL ES 2";
  const std::string difference = UI::TestHarness::compareWithGolden(image, Golden("table-grouped"), 40, 300);
  EXPECT_TRUE(difference.empty()) << difference;
}

TEST(TableViewCell, TheSelectionLookGivesBackTheCellsOwnBackground) {
  const UI::Color dark{0.1, 0.2, 0.3, 1};
  struct Case {
    UI::UITableViewCellSelectionStyle style;
    bool litWhileSelected;
  };
  for (const Case& c : {Case{UI::UITableViewCellSelectionStyle::Blue, true}, Case{UI::UITableViewCellSelectionStyle::Gray, true},
                        Case{UI::UITableViewCellSelectionStyle::None, false}}) {
    UI::UITableViewCell cell;
    cell.setBackgroundColor(dark);
    cell.setSelectionStyle(c.style);
    EXPECT_EQ(cell.backgroundColor(), dark) << "a style alone changes no colour";
    cell.setHighlighted(true);
    // The background is optional, so the plain colour is wrapped for the comparison, which tells
    // whether highlighting changed it.
    EXPECT_EQ(cell.backgroundColor() != std::optional<UI::Color>(dark), c.litWhileSelected);
    cell.setHighlighted(false);
    // Selecting after a highlight has ended must not take the lit colour for the cell's own: after
    // both rounds the background is dark again.
    cell.setSelected(true);
    cell.setSelected(false);
    EXPECT_EQ(cell.backgroundColor(), dark);
  }
}
