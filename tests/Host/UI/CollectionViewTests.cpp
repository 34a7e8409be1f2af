// The collection view: the flow layout's lines in both directions, cell and header reuse while
// scrolling, index-path queries, and highlight and selection by taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/UI/TestHarness.h"
#include "Host/UI/UICollectionView.h"
#include "Host/UI/UILabel.h"

using UI::NSIndexPath;
using UI::Rect;
using UI::Size;

namespace {

// Lays out a grid of 100 by 80 cells with section headers and checks its geometry, the reuse of
// views and the response to touches. One object serves as data source and delegate: it supplies
// the item counts, dequeues and tags the cells, and logs the delegate calls. A helper builds a
// view with the same sizes and spacings for the three tests, so the expected frames follow from
// one set of numbers. Views are created or recycled when the harness runs the loop, which is why
// the tests let it go idle after showing or scrolling.
class Header : public UI::UICollectionReusableView {
 public:
  int reuses = 0;
  void prepareForReuse() override { ++reuses; }
};

// Answers from `counts` at the moment it is asked, so a test changes the data by assigning the
// vector and then calling reloadData.
class Grid : public UI::UICollectionViewDataSource, public UI::UICollectionViewDelegate {
 public:
  std::vector<int> counts;
  std::vector<std::string> calls;
  // While this is empty it equals no path, so every item may be selected.
  std::optional<NSIndexPath> refused;
  int numberOfSectionsInCollectionView(UI::UICollectionView&) override { return int(counts.size()); }
  int numberOfItemsInSection(UI::UICollectionView&, int section) override { return counts[size_t(section)]; }
  std::shared_ptr<UI::UICollectionViewCell> cellForItemAtIndexPath(UI::UICollectionView& view, NSIndexPath p) override {
    auto cell = view.dequeueReusableCellWithReuseIdentifier("provider-cell", p);
    // Set on every dequeue because a recycled cell still carries the tag of its former item.
    // Section 1, item 59 becomes 1059; the code stays unique below 1000 items a section.
    cell->setTag(p.section * 1000 + p.item());
    return cell;
  }
  std::shared_ptr<UI::UICollectionReusableView> viewForSupplementaryElementOfKind(UI::UICollectionView& view,
                                                                                 const std::string& kind,
                                                                                 NSIndexPath p) override {
    return view.dequeueReusableSupplementaryViewOfKind(kind, "provider-header", p);
  }
  static std::string Path(NSIndexPath p) { return std::to_string(p.section) + "." + std::to_string(p.item()); }
  void didHighlightItemAtIndexPath(UI::UICollectionView&, NSIndexPath p) override { calls.push_back("highlight " + Path(p)); }
  void didUnhighlightItemAtIndexPath(UI::UICollectionView&, NSIndexPath p) override {
    calls.push_back("unhighlight " + Path(p));
  }
  bool shouldSelectItemAtIndexPath(UI::UICollectionView&, NSIndexPath p) override { return p != refused; }
  void didSelectItemAtIndexPath(UI::UICollectionView&, NSIndexPath p) override { calls.push_back("select " + Path(p)); }
  void didDeselectItemAtIndexPath(UI::UICollectionView&, NSIndexPath p) override {
    calls.push_back("deselect " + Path(p));
  }
};

std::shared_ptr<UI::UICollectionView> MakeGrid(const Rect& frame, const std::shared_ptr<Grid>& grid,
                                               UI::UICollectionViewScrollDirection direction) {
  auto layout = std::make_shared<UI::UICollectionViewFlowLayout>();
  layout->setItemSize({100, 80});
  layout->setSectionInset({10, 10, 10, 10});
  layout->setMinimumLineSpacing(10);
  layout->setMinimumInteritemSpacing(10);
  // Only the side along the scroll direction counts: the header becomes 380 by 40 when scrolling
  // down and 40 by 300 when scrolling sideways.
  layout->setHeaderReferenceSize({40, 40});
  layout->setScrollDirection(direction);
  auto view = std::make_shared<UI::UICollectionView>(frame, layout);
  // The reuse identifiers must match those the data source dequeues with, and be registered before
  // the first cell is asked for.
  view->registerCellClass<UI::UICollectionViewCell>("provider-cell");
  view->registerSupplementaryViewClass<Header>(UI::UICollectionElementKindSectionHeader, "provider-header");
  view->setDataSource(grid);
  view->setDelegate(grid);
  return view;
}

}  // namespace

TEST(CollectionView, FlowLayoutPlacesLinesInBothDirections) {
  UI::TestHarness harness;
  struct Case {
    const char* name;
    UI::UICollectionViewScrollDirection direction;
    std::vector<int> counts;
    std::vector<std::pair<NSIndexPath, Rect>> items;
    Rect secondHeader;
    Size contentSize;
  };
  using Dir = UI::UICollectionViewScrollDirection;
  // Scrolling down, the first line starts at 40 for the header plus 10 of inset, and lines follow
  // every 90. Seven items take lines at 50, 140 and 230, so the section ends at 230 + 80 + 10 =
  // 320, where the second header begins. Its last line lies at 320 + 50 + 180 = 550, and the
  // content ends at 640. Sideways, columns start at 50 and 160, the second header at 270, and the
  // content ends at 320 + 100 + 10 = 430.
  const std::vector<Case> cases = {
      // 360 points of room take three items; full lines spread them 30 apart, a last line of
      // one is centred, a last line of two keeps the 30.
      {"vertical, seven and eight",
       Dir::Vertical,
       {7, 8},
       {{{0, 0}, Rect(10, 50, 100, 80)},
        {{0, 2}, Rect(270, 50, 100, 80)},
        {{0, 3}, Rect(10, 140, 100, 80)},
        {{0, 6}, Rect(140, 230, 100, 80)},
        {{1, 6}, Rect(10, 550, 100, 80)},
        {{1, 7}, Rect(140, 550, 100, 80)}},
       Rect(0, 320, 380, 40),
       {380, 640}},
      // One line of two in a section keeps the minimum spacing.
      {"vertical, two", Dir::Vertical, {2}, {{{0, 0}, Rect(10, 50, 100, 80)}, {{0, 1}, Rect(120, 50, 100, 80)}},
       Rect(), {380, 140}},
      // Scrolling sideways, columns fill from the top: 280 points of room take three 80-high items.
      {"horizontal",
       Dir::Horizontal,
       {4, 1},
       {{{0, 0}, Rect(50, 10, 100, 80)}, {{0, 2}, Rect(50, 210, 100, 80)}, {{0, 3}, Rect(160, 110, 100, 80)},
        {{1, 0}, Rect(320, 110, 100, 80)}},
       Rect(270, 0, 40, 300),
       {430, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto grid = std::make_shared<Grid>();
    grid->counts = c.counts;
    auto view = MakeGrid(Rect(0, 0, 380, 300), grid, c.direction);
    harness.show(view);
    harness.runUntilIdle();
    EXPECT_EQ(view->numberOfSections(), int(c.counts.size()));
    for (const auto& [path, rect] : c.items) {
      EXPECT_EQ(view->frameForItemAtIndexPath(path), rect) << Grid::Path(path);
      // The way back: the centre of an item's frame must lead to the same path.
      EXPECT_EQ(view->indexPathForItemAtPoint({rect.MidX(), rect.MidY()}), path);
    }
    EXPECT_EQ(view->frameForSupplementaryElementOfKind(UI::UICollectionElementKindSectionHeader, 1), c.secondHeader);
    EXPECT_EQ(view->contentSize(), c.contentSize);
    // An item that does not exist gives an empty rectangle.
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 99}), Rect());
    // In the sideways case the same point falls into the header, x being under 40, which is no
    // item either.
    EXPECT_EQ(view->indexPathForItemAtPoint({5, 45}), std::nullopt);  // in the section's inset
    // Taken down so that the next case is alone in the shared harness.
    view->removeFromSuperview();
  }
}

TEST(CollectionView, ReusesCellsAndHeadersWhileScrolling) {
  UI::TestHarness harness;
  auto grid = std::make_shared<Grid>();
  grid->counts = {60, 60};
  auto view = MakeGrid(Rect(0, 0, 380, 300), grid, UI::UICollectionViewScrollDirection::Vertical);
  harness.show(view);
  harness.runUntilIdle();
  // Lines at 50, 140, 230 of the first section show: nine cells and its header.
  EXPECT_EQ(view->visibleCells().size(), 9u);
  EXPECT_NE(view->cellForItemAtIndexPath({0, 8}), nullptr);
  // Item 9 opens the line at 320, just below the 300 points that show.
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 9}), nullptr);
  auto cell = view->cellForItemAtIndexPath({0, 4});
  EXPECT_EQ(view->indexPathForCell(*cell), (NSIndexPath{0, 4}));
  EXPECT_EQ(cell->tag(), 4);
  auto header = std::dynamic_pointer_cast<Header>(
      view->supplementaryViewForElementKind(UI::UICollectionElementKindSectionHeader, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->reuseIdentifier(), "provider-header");
  // The number of views made for the first screen, against which the scrolling below is measured.
  const size_t made = view->madeViewCount();

  // Scroll through both sections: cells come back from the queue, headers too.
  for (double y = 0; y < view->contentSize().height - 300; y += 45) {
    view->setContentOffset({0, y});
    harness.runUntilIdle();
  }
  // Between two lines a fourth one can show, which takes three more cells, and a second header may
  // join them. The margin of 6 covers that, while new cells for all 120 items would go far beyond
  // it.
  EXPECT_LE(view->madeViewCount(), made + 6);
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 4}), nullptr);
  const auto paths = view->indexPathsForVisibleItems();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.back(), (NSIndexPath{1, 59}));
  // Recycled cells must have been filled again for the item they now show, not keep an old tag.
  for (const auto& p : paths) EXPECT_EQ(view->cellForItemAtIndexPath(p)->tag(), p.section * 1000 + p.item());
  EXPECT_GE(header->reuses, 1);

  // Fewer items: the cells of the gone ones go back to the queue.
  grid->counts = {2};
  view->reloadData();
  // Two items leave the content only 140 high, so the old offset would lie far beyond its end.
  view->setContentOffset({0, 0});
  harness.runUntilIdle();
  EXPECT_EQ(view->visibleCells().size(), 2u);
  // The second section is gone, and asking for its items gives 0.
  EXPECT_EQ(view->numberOfItemsInSection(1), 0);
}

TEST(CollectionView, TapsHighlightAndSelectItems) {
  UI::TestHarness harness;
  auto grid = std::make_shared<Grid>();
  grid->counts = {6};
  auto view = MakeGrid(Rect(0, 0, 380, 300), grid, UI::UICollectionViewScrollDirection::Vertical);
  harness.show(view);
  harness.runUntilIdle();
  // Item frames are in the scrolled content's coordinates, whereas touches are given in the
  // window's, hence the conversion with no target view.
  auto centre = [&](NSIndexPath p) {
    const Rect r = view->frameForItemAtIndexPath(p);
    return view->convertPointToView({r.MidX(), r.MidY()}, nullptr);
  };
  // Down and up are sent separately to see the highlight in between. Lifting the finger first
  // removes the highlight and then selects.
  harness.touchDown(centre({0, 1}));
  EXPECT_TRUE(view->cellForItemAtIndexPath({0, 1})->isHighlighted());
  harness.touchUp(centre({0, 1}));
  EXPECT_FALSE(view->cellForItemAtIndexPath({0, 1})->isHighlighted());
  EXPECT_TRUE(view->cellForItemAtIndexPath({0, 1})->isSelected());
  // Only one item is selected at a time, so item 1 is deselected before item 4 is selected.
  harness.tap(centre({0, 4}));
  grid->refused = NSIndexPath{0, 5};
  // The refused item still lights up and goes dark again, but no select call follows and item 4
  // keeps its selection.
  harness.tap(centre({0, 5}));
  // A touch that leaves its item selects nothing.
  harness.touchDown(centre({0, 0}));
  // Item 0 has its centre 60 from the left edge, so 115 more leads to 175, inside item 1, which
  // spans 140 to 240. Item 0 loses its highlight, and neither of the two is selected.
  harness.touchMove(centre({0, 0}).x + 115 > 0 ? UI::Point{centre({0, 0}).x + 115, centre({0, 0}).y} : UI::Point{});
  harness.touchUp({centre({0, 0}).x + 115, centre({0, 0}).y});
  EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<NSIndexPath>{{0, 4}}));
  EXPECT_EQ(grid->calls, (std::vector<std::string>{"highlight 0.1", "unhighlight 0.1", "select 0.1", "highlight 0.4",
                                                   "unhighlight 0.4", "deselect 0.1", "select 0.4", "highlight 0.5",
                                                   "unhighlight 0.5", "highlight 0.0", "unhighlight 0.0"}));
  // The calls select without telling; the cell shows it.
  view->selectItemAtIndexPath({0, 2}, false, UI::UICollectionViewScrollPositionNone);
  EXPECT_TRUE(view->cellForItemAtIndexPath({0, 2})->isSelected());
  // Selecting from code replaces the earlier selection just as a tap does.
  EXPECT_FALSE(view->cellForItemAtIndexPath({0, 4})->isSelected());
  view->deselectItemAtIndexPath({0, 2}, false);
  EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
}
