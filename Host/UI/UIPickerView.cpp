// The picker's wheels, drags, taps and settling.
#include "Host/UI/UIPickerView.h"

#include <algorithm>
#include <cmath>

#include "Host/Graphics/Context.h"
#include "Host/Graphics/Text.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UITouch.h"

namespace UI {
namespace {

// The test is strict, so a move of exactly 4 points still counts as a tap.
constexpr double kDragSlop = 4;  // a finger that moves less is a tap

}  // namespace

UIPickerView::UIPickerView(const Rect& frame) : UIView(frame) {
  // The band, titles and fades are painted from the bounds, so a new size has to redraw. Clipping
  // cuts off the rows that reach past the top and bottom edges.
  setOpaque(false);
  setContentMode(ContentMode::Redraw);
  setClipsToBounds(true);
}

UIPickerView::~UIPickerView() = default;

void UIPickerView::setDataSource(const std::shared_ptr<UIPickerViewDataSource>& dataSource) {
  // The source is held weakly: once it has gone, the next full reload leaves the picker without
  // columns.
  dataSource_ = dataSource;
  reloadAllComponents();
}

void UIPickerView::setDelegate(const std::shared_ptr<UIPickerViewDelegate>& delegate) {
  delegate_ = delegate;
  reloadAllComponents();
}

void UIPickerView::setShowsSelectionIndicator(bool shows) {
  showsSelectionIndicator_ = shows;
  setNeedsDisplay();
}

// Rebuilds the columns but carries over the choice of those that survive. Their old views leave
// the picker here and the fresh columns hold none, so on this path the delegate gets a null
// `reusing`; reloadComponent called by itself offers the old views.
void UIPickerView::reloadAllComponents() {
  auto source = dataSource();
  const int count = source ? std::max(source->numberOfComponentsInPickerView(*this), 0) : 0;
  std::vector<Column> kept = std::move(columns_);
  columns_.assign(size_t(count), Column());
  for (int c = 0; c < count; ++c) {
    if (size_t(c) < kept.size()) {
      columns_[size_t(c)].selected = kept[size_t(c)].selected;
      for (auto& view : kept[size_t(c)].views) {
        if (view) view->removeFromSuperview();
      }
    }
    reloadComponent(c);
  }
  // Columns past the new count get no reload, so their views must be taken down here or they would
  // stay on screen.
  for (size_t c = columns_.size(); c < kept.size(); ++c) {
    for (auto& view : kept[c].views) {
      if (view) view->removeFromSuperview();
    }
  }
}

void UIPickerView::reloadComponent(int c) {
  if (c < 0 || c >= int(columns_.size())) return;
  auto source = dataSource();
  auto d = delegate();
  Column& column = columns_[size_t(c)];
  column.rows = source ? std::max(source->numberOfRowsInComponent(*this, c), 0) : 0;
  const double height = d ? d->rowHeightForComponent(*this, c) : -1;
  // Zero falls back to the default as well, since drags and taps divide by rowHeight.
  column.rowHeight = height > 0 ? height : kDefaultRowHeight;
  // A choice beyond the new rows falls to the last one: row 7 in a column cut to 5 rows becomes 4.
  // A column that was empty holds -1 and comes back at row 0.
  column.selected = column.rows ? std::clamp(column.selected, 0, column.rows - 1) : -1;
  column.offset = std::max(column.selected, 0) * column.rowHeight;
  std::vector<std::shared_ptr<UIView>> old = std::move(column.views);
  column.views.assign(size_t(column.rows), nullptr);
  for (int r = 0; r < column.rows && d; ++r) {
    auto reusing = size_t(r) < old.size() ? old[size_t(r)] : nullptr;
    column.views[size_t(r)] = d->viewForRow(*this, r, c, reusing);
  }
  for (auto& view : old) {
    // The delegate may hand back an old view, even for another row; such views stay, and the rest
    // come down.
    if (view && std::find(column.views.begin(), column.views.end(), view) == column.views.end()) view->removeFromSuperview();
  }
  setNeedsLayout();
  setNeedsDisplay();
}

int UIPickerView::numberOfRowsInComponent(int c) const {
  return c >= 0 && c < int(columns_.size()) ? columns_[size_t(c)].rows : 0;
}

double UIPickerView::rowHeightForComponent(int c) const {
  return c >= 0 && c < int(columns_.size()) ? columns_[size_t(c)].rowHeight : 0;
}

int UIPickerView::selectedRowInComponent(int c) const {
  return c >= 0 && c < int(columns_.size()) ? columns_[size_t(c)].selected : -1;
}

std::shared_ptr<UIView> UIPickerView::viewForRow(int row, int c) const {
  if (c < 0 || c >= int(columns_.size()) || row < 0 || row >= columns_[size_t(c)].rows) return nullptr;
  return columns_[size_t(c)].views[size_t(row)];
}

Rect UIPickerView::columnRect(int c) const {
  const Rect b = bounds();
  // Columns share the width equally: two columns in 320 points get 160 each.
  const double width = columns_.empty() ? b.Width() : b.Width() / double(columns_.size());
  return Rect(b.MinX() + width * c, b.MinY(), width, b.Height());
}

int UIPickerView::columnAt(Point point) const {
  for (int c = 0; c < int(columns_.size()); ++c) {
    if (columnRect(c).Contains(point)) return c;
  }
  return -1;
}

void UIPickerView::selectRow(int row, int c, bool animated) {
  if (c < 0 || c >= int(columns_.size()) || columns_[size_t(c)].rows == 0) return;
  // A row out of range is clamped: 99 in a column of 5 rows chooses row 4.
  row = std::clamp(row, 0, columns_[size_t(c)].rows - 1);
  if (animated) {
    // The wheel turns there on the run loop's clock; the choice holds at once.
    columns_[size_t(c)].selected = row;
    columns_[size_t(c)].offset = row * columns_[size_t(c)].rowHeight;
    UIView::animateWithDuration(kSettleDuration, [this] { layoutIfNeeded(); });
  } else {
    settle(c, row, false);
  }
  setNeedsLayout();
  setNeedsDisplay();
}

// The common end of drags, taps, cancelled touches and selection without animation. `changed` is
// taken before the choice is overwritten, so a wheel that comes back to its old row tells the
// delegate nothing.
void UIPickerView::settle(int c, int row, bool tell) {
  Column& column = columns_[size_t(c)];
  row = std::clamp(row, 0, std::max(column.rows - 1, 0));
  const bool changed = row != column.selected;
  column.selected = column.rows ? row : -1;
  column.offset = std::max(row, 0) * column.rowHeight;
  setNeedsLayout();
  setNeedsDisplay();
  if (tell && changed && column.rows) {
    // The delegate may reload the picker or let go of it, so a shared reference is held over the
    // call and `column` is not used after it.
    auto keep = sharedView();
    if (auto d = delegate()) d->didSelectRow(*this, row, c);
  }
}

void UIPickerView::layoutSubviews() {
  for (int c = 0; c < int(columns_.size()); ++c) {
    const Column& column = columns_[size_t(c)];
    const Rect area = columnRect(c);
    const double bandTop = area.MidY() - column.rowHeight / 2;
    for (int r = 0; r < column.rows; ++r) {
      const auto& view = column.views[size_t(r)];
      if (!view) continue;
      // In a picker 216 points tall with 32-point rows the band starts at 92. At offset 0, row 3
      // starts at 188 and is shown, while row 4 would start at 220 and is not.
      const double top = bandTop + r * column.rowHeight - column.offset;
      const bool shown = top + column.rowHeight > area.MinY() && top < area.MaxY();
      if (shown && !view->superview()) addSubview(view);
      // A view off the wheel leaves the view tree but stays in the column, so it can return
      // without asking the delegate again.
      if (!shown && view->superview()) view->removeFromSuperview();
      if (shown) {
        view->setFrame(Rect(area.MinX(), top, area.Width(), column.rowHeight));
        // Rows fade towards the wheel's edges.
        const double distance = std::abs(top + column.rowHeight / 2 - area.MidY()) / (area.Height() / 2);
        view->setAlpha(std::clamp(1 - 0.6 * distance, 0.2, 1.0));
      }
    }
  }
}

void UIPickerView::drawRect(Graphics::Context& context, const Rect&) {
  auto d = delegate();
  for (int c = 0; c < int(columns_.size()); ++c) {
    const Column& column = columns_[size_t(c)];
    const Rect area = columnRect(c);
    const double bandTop = area.MidY() - column.rowHeight / 2;
    if (showsSelectionIndicator_) {
      context.SetFillColor(Color{0.5, 0.5, 0.5, 0.15});
      context.FillRect(Rect(area.MinX(), bandTop, area.Width(), column.rowHeight));
    }
    if (!d) continue;
    Graphics::TextStyle style;
    style.font = Font("HelveticaNeue", 20);
    style.alignment = NSTextAlignment::Center;
    style.verticalAlignment = Graphics::VerticalAlignment::Center;
    for (int r = 0; r < column.rows; ++r) {
      // Rows with a view show that instead of a title. The position and fade below must match
      // layoutSubviews, or titles and views in one column would drift apart.
      if (column.views[size_t(r)]) continue;
      const double top = bandTop + r * column.rowHeight - column.offset;
      if (top + column.rowHeight <= area.MinY() || top >= area.MaxY()) continue;
      const double distance = std::abs(top + column.rowHeight / 2 - area.MidY()) / (area.Height() / 2);
      style.color = Color::Black(std::clamp(1 - 0.6 * distance, 0.2, 1.0));
      Graphics::DrawText(context, d->titleForRow(*this, r, c), Rect(area.MinX() + 4, top, area.Width() - 8, column.rowHeight),
                         style);
    }
  }
}

void UIPickerView::touchesBegan(const UITouchSet& touches, const UIEvent* event) {
  if (touches.empty()) return;
  touchStart_ = touches.front()->locationInView(this);
  touchedColumn_ = columnAt(touchStart_);
  dragged_ = false;
  // Moves are measured from this offset and the touch's start, not from the move before, so
  // clamping at an end does not add up over a drag.
  if (touchedColumn_ >= 0) offsetAtTouch_ = columns_[size_t(touchedColumn_)].offset;
}

void UIPickerView::touchesMoved(const UITouchSet& touches, const UIEvent* event) {
  if (touchedColumn_ < 0 || touches.empty()) return;
  const double dy = touches.front()->locationInView(this).y - touchStart_.y;
  // Stays set for the rest of the touch: a finger that comes back near its start still ends as a
  // drag.
  if (std::abs(dy) > kDragSlop) dragged_ = true;
  if (!dragged_) return;
  Column& column = columns_[size_t(touchedColumn_)];
  const double limit = std::max(column.rows - 1, 0) * column.rowHeight;
  // The wheel can be pulled half a row past either end: five 32-point rows allow -16 to 144.
  // Released there, rounding gives row -1 or 5, which settle clamps to 0 or 4.
  column.offset = std::clamp(offsetAtTouch_ - dy, -column.rowHeight / 2, limit + column.rowHeight / 2);
  setNeedsLayout();
  setNeedsDisplay();
}

void UIPickerView::touchesEnded(const UITouchSet& touches, const UIEvent* event) {
  const int c = touchedColumn_;
  // Cleared before the early returns and the delegate's call, so the touch is over whatever
  // happens below. The column is checked again because a reload during the touch may have removed
  // it.
  touchedColumn_ = -1;
  if (c < 0 || c >= int(columns_.size()) || touches.empty()) return;
  Column& column = columns_[size_t(c)];
  if (column.rows == 0) return;
  int row;
  if (dragged_) {
    row = int(std::lround(column.offset / column.rowHeight));
  } else {
    // A tap turns the wheel to the row under the finger; one on the blank wheel above the first
    // row or below the last chooses nothing.
    const Rect area = columnRect(c);
    const double y = touches.front()->locationInView(this).y;
    // Rows are counted from the middle of the band: with 32-point rows, a tap 42 points below it
    // is 1.31 rows away and chooses the next row.
    row = column.selected + int(std::lround((y - area.MidY()) / column.rowHeight));
    if (row < 0 || row >= column.rows) row = column.selected;
  }
  settle(c, row, true);
}

void UIPickerView::touchesCancelled(const UITouchSet& touches, const UIEvent* event) {
  // Turns the wheel back to the row chosen before the touch, without telling the delegate.
  if (touchedColumn_ >= 0 && touchedColumn_ < int(columns_.size())) {
    settle(touchedColumn_, columns_[size_t(touchedColumn_)].selected, false);
  }
  touchedColumn_ = -1;
}

}  // namespace UI
