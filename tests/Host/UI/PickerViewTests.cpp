// The spinning picker: drags and taps settle on a row and tell the delegate once; calls choose
// without telling; a reload keeps the choice within the rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/UI/TestHarness.h"
#include "Host/UI/UIPickerView.h"

using UI::Point;
using UI::Rect;

namespace {

class Choices : public UI::UIPickerViewDataSource, public UI::UIPickerViewDelegate {
 public:
  std::vector<std::string> names{"720p", "1080p", "480p", "360p", "4K"};
  std::vector<int> chosen;
  int numberOfRowsInComponent(UI::UIPickerView&, int) override { return int(names.size()); }
  std::string titleForRow(UI::UIPickerView&, int row, int) override { return names[size_t(row)]; }
  double rowHeightForComponent(UI::UIPickerView&, int) override { return 40; }
  void didSelectRow(UI::UIPickerView&, int row, int) override { chosen.push_back(row); }
};

// A picker of five rows, 40 points each, shown on a 320 by 240 wheel: row r is in the band when
// chosen, its neighbours 40 points above and below.
class PickerView : public ::testing::Test {
 protected:
  void SetUp() override {
    picker->setDataSource(choices);
    picker->setDelegate(choices);
    harness.show(picker);
    harness.runUntilIdle();
  }
  UI::TestHarness harness;
  std::shared_ptr<UI::UIPickerView> picker = std::make_shared<UI::UIPickerView>(Rect(0, 0, 320, 240));
  std::shared_ptr<Choices> choices = std::make_shared<Choices>();
};

}  // namespace

TEST_F(PickerView, DragsAndTapsSettleOnARow) {
  EXPECT_EQ(picker->numberOfComponents(), 1);
  EXPECT_EQ(picker->numberOfRowsInComponent(0), 5);
  EXPECT_EQ(picker->rowHeightForComponent(0), 40);
  EXPECT_EQ(picker->selectedRowInComponent(0), 0);
  picker->selectRow(2, 0, false);
  EXPECT_EQ(picker->selectedRowInComponent(0), 2);
  EXPECT_TRUE(choices->chosen.empty());

  // Up by 85 points: two rows and a bit settle on row 4; far past the end stays on the last.
  harness.drag({160, 180}, {160, 95});
  EXPECT_EQ(picker->selectedRowInComponent(0), 4);
  harness.drag({160, 200}, {160, 20});
  EXPECT_EQ(picker->selectedRowInComponent(0), 4);
  // A tap one row above the band turns back one row; a tap in the band changes nothing.
  harness.tap({160, 120 - 40});
  EXPECT_EQ(picker->selectedRowInComponent(0), 3);
  harness.tap({160, 120});
  EXPECT_EQ(choices->chosen, (std::vector<int>{4, 3}));

  // Fewer rows keep the choice within them.
  choices->names = {"a", "b"};
  picker->reloadAllComponents();
  EXPECT_EQ(picker->selectedRowInComponent(0), 1);
  harness.runUntilIdle();
}

// From each chosen row, a tap on every row in reach chooses it; one on the blank wheel above the
// first row or below the last chooses nothing and tells no one.
TEST_F(PickerView, ATapOnNoRowChoosesNothing) {
  const int rows = int(choices->names.size());
  int blankTaps = 0;
  for (int from = 0; from < rows; ++from) {
    // Two rows either side of the band are on the wheel.
    for (int to = from - 2; to <= from + 2; ++to) {
      SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
      picker->selectRow(from, 0, false);
      choices->chosen.clear();
      harness.tap({160, 120 + (to - from) * 40.0});
      const bool onRow = to >= 0 && to < rows;
      if (!onRow) ++blankTaps;
      EXPECT_EQ(picker->selectedRowInComponent(0), onRow ? to : from);
      EXPECT_EQ(choices->chosen, onRow && to != from ? std::vector<int>{to} : std::vector<int>{});
    }
  }
  EXPECT_EQ(blankTaps, 6);  // above the first row from rows 0 and 1, below the last from rows 3 and 4
}
