// A place in a table or collection: a section and a row (an item, for collections).
#pragma once

#include <compare>

namespace UI {

struct NSIndexPath {
  int section = 0;
  int row = 0;
  int item() const { return row; }
  static NSIndexPath forRow(int row, int section) { return {section, row}; }
  static NSIndexPath forItem(int item, int section) { return {section, item}; }
  friend auto operator<=>(const NSIndexPath&, const NSIndexPath&) = default;
};

}  // namespace UI
