// Table geometry, cell reuse, section headers and footers, queries and selection.
#include "Host/UI/UITableView.h"

#include <algorithm>

#include "Host/UI/UITouch.h"

namespace UI {
namespace {

// Lays out sections of rows in a scroll view while holding cells just for the rows on screen.
// Setters and reloadData() empty the table and mark it stale; the next layout pass asks the data
// source and delegate for counts and heights, stores them in sections_, and then fills the visible
// part with cells, headers and footers. Views that scroll away wait in queues by identifier until
// a dequeue call takes them. Rect queries, hit tests and scrolling all read sections_, and
// selection is kept by index path in selected_, so it outlives the cells that show it.
constexpr double kTitledHeaderHeight = 38;  // a grouped section's header or footer with a title
constexpr double kPlainTitledHeight = 22;
// Title views share the reuse queues with the app's own header views; the leading control
// character makes a clash with an app's identifier unlikely.
const char* const kTitleIdentifier = "\x01title";  // the table's own header views for titles
const Color kGroupedBackground{0.937, 0.937, 0.957, 1};
const Color kPlainHeaderBackground{0.97, 0.97, 0.97, 1};

}  // namespace

double UITableView::SectionGeometry::bottom() const {
  // The last row's end is where the footer starts; a section without rows has its footer straight
  // after the header.
  const double rows = rowTops.empty() ? top + header : rowTops.back() + rowHeights.back();
  return rows + footer;
}

UITableView::UITableView(const Rect& frame, UITableViewStyle style)
    : UIScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == UITableViewStyle::Grouped ? 18 : kPlainTitledHeight),
      sectionFooterHeight_(style == UITableViewStyle::Grouped ? 18 : kPlainTitledHeight) {
  setBackgroundColor(style == UITableViewStyle::Grouped ? kGroupedBackground : Color::White());
  setAlwaysBounceVertical(true);
  setShowsHorizontalScrollIndicator(false);
}

UITableView::~UITableView() = default;

void UITableView::setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  reloadData();
}

void UITableView::setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate) {
  tableDelegate_ = delegate;
  // The scroll view keeps its own delegate, so the same object is handed to it as well.
  UIScrollView::setDelegate(delegate);
  reloadData();
}

void UITableView::setRowHeight(double height) {
  rowHeight_ = std::max(height, 0.0);
  reloadData();
}

void UITableView::setSectionHeaderHeight(double height) {
  sectionHeaderHeight_ = std::max(height, 0.0);
  reloadData();
}

void UITableView::setSectionFooterHeight(double height) {
  sectionFooterHeight_ = std::max(height, 0.0);
  reloadData();
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view) {
  // The old view leaves first, so passing null simply takes the header away; the reload then moves
  // the rows up or down to fit.
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  reloadData();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  reloadData();
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style) {
  separatorStyle_ = style;
  reloadData();
}

void UITableView::setSeparatorColor(const Color& color) {
  separatorColor_ = color;
  reloadData();
}

void UITableView::setSeparatorInset(const EdgeInsets& insets) {
  separatorInset_ = insets;
  reloadData();
}

void UITableView::registerCellFactory(const std::string& identifier, CellFactory factory) {
  cellFactories_[identifier] = std::move(factory);
}

void UITableView::registerHeaderFooterFactory(const std::string& identifier, HeaderFooterFactory factory) {
  headerFooterFactories_[identifier] = std::move(factory);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto& queue = cellQueues_[identifier];
  // The most recently recycled cell comes back first, and is reset before the caller fills it.
  if (!queue.empty()) {
    auto cell = queue.back();
    queue.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto factory = cellFactories_.find(identifier);
  // Null tells the caller that nothing is queued and no factory is registered, so it has to make a
  // cell itself.
  if (factory == cellFactories_.end()) return nullptr;
  // Counts cells built by a factory, not reused ones.
  ++madeCells_;
  return factory->second(identifier);
}

std::shared_ptr<UITableViewHeaderFooterView> UITableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& identifier) {
  auto& queue = headerFooterQueues_[identifier];
  if (!queue.empty()) {
    auto view = queue.back();
    queue.pop_back();
    view->prepareForReuse();
    return view;
  }
  auto factory = headerFooterFactories_.find(identifier);
  if (factory == headerFooterFactories_.end()) return nullptr;
  return factory->second(identifier);
}

void UITableView::recycle(const std::shared_ptr<UITableViewCell>& cell) {
  cell->removeFromSuperview();
  // A cell without an identifier could not be asked for again, so it is let go instead of queued.
  if (!cell->reuseIdentifier().empty()) cellQueues_[cell->reuseIdentifier()].push_back(cell);
}

void UITableView::recycleSupplement(ShownSupplement& shown) {
  shown.view->removeFromSuperview();
  // A delegate may supply any kind of view here; one that is not a reusable header or footer view
  // is just taken off the table.
  auto* reusable = dynamic_cast<UITableViewHeaderFooterView*>(shown.view.get());
  if (reusable && !reusable->reuseIdentifier().empty()) {
    headerFooterQueues_[reusable->reuseIdentifier()].push_back(
        std::static_pointer_cast<UITableViewHeaderFooterView>(shown.view));
  }
}

// Takes every shown view off and leaves the questions to the data source for the next layout pass,
// so several setters in a row cost one rebuild. Until then the rect and row queries still answer
// from the earlier geometry; scrolling to a row and selecting one rebuild first.
void UITableView::reloadData() {
  for (auto& [path, cell] : visible_) recycle(cell);
  visible_.clear();
  for (auto* shown : {&headers_, &footers_}) {
    for (auto& [section, supplement] : *shown) recycleSupplement(supplement);
    shown->clear();
  }
  // Selection and the touched row are kept as index paths, which may name different rows after a
  // reload.
  selected_.clear();
  touchedRow_.reset();
  needsReload_ = true;
  setNeedsLayout();
}

// Walks the sections from top to bottom with a running y, asking for each height once. With a
// plain style, no table header, one titled section and three rows of 44, the header takes 0 to 22,
// the rows start at 22, 66 and 110, and the content is 154 high.
void UITableView::rebuildGeometry() {
  // Cleared before any callback, so a reloadData() made from one of them still brings another
  // rebuild.
  needsReload_ = false;
  sections_.clear();
  auto source = dataSource();
  auto delegate = tableDelegate();
  const bool grouped = style_ == UITableViewStyle::Grouped;
  double y = tableHeaderView_ ? tableHeaderView_->bounds().Height() : 0;
  // The view keeps the height it came with; its width is stretched to the table's.
  if (tableHeaderView_) tableHeaderView_->setFrame(Rect(0, 0, bounds().Width(), y));
  const int count = source ? std::max(source->numberOfSectionsInTableView(*this), 0) : 0;
  for (int s = 0; s < count; ++s) {
    SectionGeometry section;
    section.headerTitle = source->titleForHeaderInSection(*this, s);
    section.footerTitle = source->titleForFooterInSection(*this, s);
    auto height = [&](double asked, const std::string& title, double fixed) {
      // A negative answer means no opinion, while 0 is taken literally and hides the header or
      // footer.
      if (asked >= 0) return asked;
      // A grouped title gets at least 38 even when the set height is 18. Without a title, a
      // grouped section keeps the set height as a gap and a plain one gets nothing, so a plain
      // header with its own view needs its height from the delegate.
      if (!title.empty()) return std::max(fixed, grouped ? kTitledHeaderHeight : kPlainTitledHeight);
      return grouped ? fixed : 0.0;
    };
    section.top = y;
    section.header = height(delegate ? delegate->heightForHeaderInSection(*this, s) : -1, section.headerTitle,
                            sectionHeaderHeight_);
    section.footer = height(delegate ? delegate->heightForFooterInSection(*this, s) : -1, section.footerTitle,
                            sectionFooterHeight_);
    y += section.header;
    // A negative count is treated as an empty section.
    const int rows = std::max(source->numberOfRowsInSection(*this, s), 0);
    section.rowTops.reserve(rows);
    for (int r = 0; r < rows; ++r) {
      const double asked = delegate ? delegate->heightForRowAtIndexPath(*this, {s, r}) : -1;
      const double h = asked >= 0 ? asked : rowHeight_;
      section.rowTops.push_back(y);
      section.rowHeights.push_back(h);
      y += h;
    }
    y += section.footer;
    sections_.push_back(std::move(section));
  }
  if (tableFooterView_) {
    tableFooterView_->setFrame(Rect(0, y, bounds().Width(), tableFooterView_->bounds().Height()));
    y += tableFooterView_->bounds().Height();
  }
  // Set last, when y has passed the table footer and so spans the whole content.
  setContentSize({bounds().Width(), y});
}

int UITableView::numberOfRowsInSection(int section) const {
  return section >= 0 && section < int(sections_.size()) ? int(sections_[section].rowTops.size()) : 0;
}

bool UITableView::isValid(NSIndexPath p) const { return p.row >= 0 && p.row < numberOfRowsInSection(p.section); }

Rect UITableView::rectForRowAtIndexPath(NSIndexPath p) const {
  // An invalid path gives an empty rect instead of an out-of-range read; the section queries below
  // do the same.
  if (!isValid(p)) return {};
  const auto& section = sections_[p.section];
  return Rect(0, section.rowTops[p.row], bounds().Width(), section.rowHeights[p.row]);
}

Rect UITableView::rectForSection(int s) const {
  if (s < 0 || s >= int(sections_.size())) return {};
  return Rect(0, sections_[s].top, bounds().Width(), sections_[s].bottom() - sections_[s].top);
}

Rect UITableView::rectForHeaderInSection(int s) const {
  if (s < 0 || s >= int(sections_.size())) return {};
  return Rect(0, sections_[s].top, bounds().Width(), sections_[s].header);
}

Rect UITableView::rectForFooterInSection(int s) const {
  if (s < 0 || s >= int(sections_.size())) return {};
  return Rect(0, sections_[s].bottom() - sections_[s].footer, bounds().Width(), sections_[s].footer);
}

std::optional<NSIndexPath> UITableView::rowAt(double y) const {
  for (size_t s = 0; s < sections_.size(); ++s) {
    const auto& section = sections_[s];
    // Skips sections whose rows do not span y, so a point on a header or footer finds no row.
    if (section.rowTops.empty() || y < section.rowTops.front() || y >= section.bottom() - section.footer) continue;
    // Finds the first row starting below y and steps one back. With tops 0, 44 and 88, y = 50
    // stops at the third and gives row 1; y = 44 gives row 1 too, as a shared edge belongs to the
    // lower row. Among rows with equal tops the last wins, which passes over rows of no height.
    auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), y);
    const int row = int(it - section.rowTops.begin()) - 1;
    if (row >= 0 && y < section.rowTops[row] + section.rowHeights[row]) return NSIndexPath{int(s), row};
  }
  return std::nullopt;
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(Point point) const {
  if (point.x < 0 || point.x >= bounds().Width()) return std::nullopt;
  return rowAt(point.y);
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const {
  std::vector<std::shared_ptr<UITableViewCell>> cells;
  for (const auto& [path, cell] : visible_) cells.push_back(cell);
  return cells;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const {
  std::vector<NSIndexPath> paths;
  for (const auto& [path, cell] : visible_) paths.push_back(path);
  return paths;
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(NSIndexPath p) const {
  // Rows off screen have no cell, so the result is null for them and callers have to check.
  auto it = visible_.find(p);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) const {
  for (const auto& [path, shown] : visible_) {
    if (shown.get() == &cell) return path;
  }
  return std::nullopt;
}

std::shared_ptr<UIView> UITableView::headerViewForSection(int section) const {
  auto it = headers_.find(section);
  return it == headers_.end() ? nullptr : it->second.view;
}

void UITableView::scrollToRowAtIndexPath(NSIndexPath p, UITableViewScrollPosition position, bool animated) {
  // A stale table would place the row by the earlier geometry, so pending changes are worked in
  // first.
  if (needsReload_) rebuildGeometry();
  if (!isValid(p)) return;
  const Rect row = rectForRowAtIndexPath(p);
  const double visible = bounds().Height();
  Point offset = contentOffset();
  switch (position) {
    case UITableViewScrollPosition::Top: offset.y = row.MinY(); break;
    // For a row from 440 to 484 in a view 400 high this asks for 462 - 200 = 262.
    case UITableViewScrollPosition::Middle: offset.y = row.MidY() - visible / 2; break;
    case UITableViewScrollPosition::Bottom: offset.y = row.MaxY() - visible; break;
    case UITableViewScrollPosition::None:
      scrollRectToVisible(row, animated);
      return;
  }
  const Point low = minimumContentOffset(), high = maximumContentOffset();
  // Rows near either end cannot reach the wanted place, so the offset stops at the scroll limits.
  offset.y = std::clamp(offset.y, low.y, high.y);
  setContentOffset(offset, animated);
}

// Brings one header or footer into line with its rect: recycled when the rect is empty or off
// screen, made when it first comes into view, and moved on each pass. The layout passes an empty
// rect to have it put away.
void UITableView::showSupplement(std::map<int, ShownSupplement>& shown, int s, bool header, const Rect& rect) {
  auto it = shown.find(s);
  if (rect.IsEmpty() || !rect.Intersects(bounds())) {
    if (it != shown.end()) {
      recycleSupplement(it->second);
      shown.erase(it);
    }
    return;
  }
  if (it == shown.end()) {
    auto delegate = tableDelegate();
    ShownSupplement supplement;
    supplement.view = delegate ? (header ? delegate->viewForHeaderInSection(*this, s)
                                         : delegate->viewForFooterInSection(*this, s))
                               : nullptr;
    const std::string& title = header ? sections_[s].headerTitle : sections_[s].footerTitle;
    // The delegate's view wins; a title is the fallback, shown in a view from the table's own
    // queue.
    if (!supplement.view && !title.empty()) {
      auto& queue = headerFooterQueues_[kTitleIdentifier];
      std::shared_ptr<UITableViewHeaderFooterView> view;
      if (!queue.empty()) {
        view = queue.back();
        queue.pop_back();
      } else {
        view = std::make_shared<UITableViewHeaderFooterView>(kTitleIdentifier);
      }
      const bool grouped = style_ == UITableViewStyle::Grouped;
      view->setBackgroundColor(grouped ? std::nullopt : std::optional<Color>(kPlainHeaderBackground));
      view->textLabel()->setText(grouped && header ? std::string(title) : title);
      supplement.view = view;
      supplement.titled = true;
    }
    // Nothing is recorded for a section with neither view nor title, so the delegate is asked
    // again on the next pass.
    if (!supplement.view) return;
    it = shown.emplace(s, supplement).first;
    addSubview(supplement.view);
  }
  it->second.view->setFrame(rect);
}

// Runs as the content scrolls: drops the cells that left, then visits the sections that meet the
// visible part and adds what is missing. Cells still in view are kept and get their frame and
// separator again.
void UITableView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  if (needsReload_) {
    loading_ = true;
    rebuildGeometry();
    loading_ = false;
  }
  const Rect visible = bounds();
  // Cells that left the screen go to their queues first, so the new rows can take them.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (!isValid(it->first) || !rectForRowAtIndexPath(it->first).Intersects(visible)) {
      recycle(it->second);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  auto source = dataSource();
  auto delegate = tableDelegate();
  const bool grouped = style_ == UITableViewStyle::Grouped;
  for (int s = 0; s < int(sections_.size()); ++s) {
    const auto& section = sections_[s];
    // Sections out of sight are passed over without a look at their rows; their cells went in the
    // loop above, which leaves just the header and footer to put away.
    if (section.bottom() <= visible.MinY() || section.top >= visible.MaxY()) {
      showSupplement(headers_, s, true, Rect());
      showSupplement(footers_, s, false, Rect());
      continue;
    }
    const int rows = int(section.rowTops.size());
    auto first = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), visible.MinY());
    // Starts at the row that crosses the top edge: with rows of 44 from 0 and the edge at 100, the
    // search stops at the row starting at 132 and one back is row 2, from 88 to 132. The floor of
    // 0 covers an edge above the first row.
    int r = std::max(int(first - section.rowTops.begin()) - 1, 0);
    for (; r < rows && section.rowTops[r] < visible.MaxY(); ++r) {
      const NSIndexPath path{s, r};
      const Rect rect = rectForRowAtIndexPath(path);
      if (!rect.Intersects(visible)) continue;
      auto shown = visible_.find(path);
      if (shown == visible_.end()) {
        std::shared_ptr<UITableViewCell> cell = source ? source->cellForRowAtIndexPath(*this, path) : nullptr;
        // A missing cell is replaced by a blank one, so the row has an entry to frame and is not
        // asked for on every pass.
        if (!cell) cell = std::make_shared<UITableViewCell>();
        shown = visible_.emplace(path, cell).first;
        // A new or reused cell knows nothing of the selection, so it is restored from selected_
        // when the row scrolls back in.
        cell->setSelected(selected_.count(path) > 0);
        // Cells go in at the back, so that headers and footers cover them; the table header view
        // then moves behind even the cells.
        insertSubview(cell, 0);
        if (tableHeaderView_) sendSubviewToBack(tableHeaderView_);
        // Told before the frame and separator are set below, so changes the delegate makes to
        // those are overwritten, while its other changes to the cell stay.
        if (delegate) delegate->willDisplayCell(*this, *cell, path);
      }
      auto& cell = shown->second;
      cell->setFrame(rect);
      cell->setSeparatorInset(separatorInset_);
      cell->setSeparator(separatorStyle_, separatorColor_, grouped && r == rows - 1);
    }
    // Plain tables keep a section's header at the top while its rows scroll under it.
    Rect header = rectForHeaderInSection(s);
    if (!grouped && !header.IsEmpty()) {
      // The lowest place for the header, where its bottom meets the end of the rows. With a 22
      // header at 0 and rows ending at 462 this is 440: scrolled to 100 the header sits at 100,
      // scrolled to 450 it stays at 440 and is pushed out by what follows.
      const double floor = section.bottom() - section.footer - header.Height();
      header.origin.y = std::max(header.MinY(), std::min(visible.MinY() + contentInset().top, floor));
    }
    showSupplement(headers_, s, true, header);
    showSupplement(footers_, s, false, rectForFooterInSection(s));
  }
  for (auto* shown : {&headers_, &footers_}) {
    for (auto it = shown->begin(); it != shown->end();) {
      // The loop over sections does not reach entries beyond the current count, so they are put
      // away here.
      if (it->first >= int(sections_.size())) {
        recycleSupplement(it->second);
        it = shown->erase(it);
      } else {
        // Raised on each pass, so that a floating header stays above cells and footers added
        // since.
        if (shown == &headers_) bringSubviewToFront(it->second.view);
        ++it;
      }
    }
  }
}

// --- Selection.

std::optional<NSIndexPath> UITableView::indexPathForSelectedRow() const {
  if (selected_.empty()) return std::nullopt;
  // With several rows selected this is the first in the set's order, not the one chosen last.
  return *selected_.begin();
}

std::vector<NSIndexPath> UITableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

// Selection from code changes the set and the cells but tells the delegate nothing; the delegate
// calls belong to touchesEnded(). The row need not be on screen: its cell picks the selection up
// when it is made.
void UITableView::selectRowAtIndexPath(NSIndexPath p, bool animated, UITableViewScrollPosition position) {
  if (needsReload_) rebuildGeometry();
  if (!isValid(p)) return;
  if (!allowsMultipleSelection_) {
    // Goes through a copy, because deselecting erases from selected_ while the loop runs.
    for (const auto& other : std::set<NSIndexPath>(selected_)) {
      if (other != p) deselectRowAtIndexPath(other, animated);
    }
  }
  selected_.insert(p);
  if (auto cell = cellForRowAtIndexPath(p)) cell->setSelected(true, animated);
  if (position != UITableViewScrollPosition::None) scrollToRowAtIndexPath(p, position, animated);
}

void UITableView::deselectRowAtIndexPath(NSIndexPath p, bool animated) {
  selected_.erase(p);
  if (auto cell = cellForRowAtIndexPath(p)) cell->setSelected(false, animated);
}

void UITableView::unhighlight() {
  if (touchedRow_) {
    if (auto cell = cellForRowAtIndexPath(*touchedRow_)) cell->setHighlighted(false);
  }
  touchedRow_.reset();
}

void UITableView::touchesBegan(const UITouchSet& touches, const UIEvent* event) {
  // With no row noted here, the later touch handlers have nothing to act on, which is how
  // allowsSelection_ turns taps off.
  if (!allowsSelection_ || touches.empty()) return;
  touchStart_ = touches.front()->locationInView(this);
  touchedRow_ = indexPathForRowAtPoint(touchStart_);
  if (touchedRow_) {
    if (auto cell = cellForRowAtIndexPath(*touchedRow_)) cell->setHighlighted(true);
  }
}

void UITableView::touchesMoved(const UITouchSet& touches, const UIEvent* event) {
  if (!touchedRow_ || touches.empty()) return;
  // Leaving the row, even for a header or a place outside the table, gives the tap up for good:
  // touchedRow_ is cleared, so coming back neither highlights nor selects.
  if (indexPathForRowAtPoint(touches.front()->locationInView(this)) != touchedRow_) unhighlight();
}

void UITableView::touchesEnded(const UITouchSet& touches, const UIEvent* event) {
  if (!touchedRow_) return;
  // Copied first, since unhighlight() clears touchedRow_.
  const NSIndexPath tapped = *touchedRow_;
  unhighlight();
  auto delegate = tableDelegate();
  // The delegate may refuse with no value or name another row; its answer is checked again because
  // it can be any path.
  std::optional<NSIndexPath> chosen = delegate ? delegate->willSelectRowAtIndexPath(*this, tapped) : tapped;
  if (!chosen || !isValid(*chosen)) return;
  // With multiple selection, a tap on a selected row turns it off and ends there.
  if (allowsMultipleSelection_ && selected_.count(*chosen)) {
    deselectRowAtIndexPath(*chosen, false);
    if (delegate) delegate->didDeselectRowAtIndexPath(*this, *chosen);
    return;
  }
  if (!allowsMultipleSelection_) {
    for (const auto& other : std::set<NSIndexPath>(selected_)) {
      // Tapping the row that is already selected leaves it so, and the delegate still hears of the
      // choice below.
      if (other == *chosen) continue;
      deselectRowAtIndexPath(other, false);
      if (delegate) delegate->didDeselectRowAtIndexPath(*this, other);
    }
  }
  selected_.insert(*chosen);
  if (auto cell = cellForRowAtIndexPath(*chosen)) cell->setSelected(true);
  if (delegate) delegate->didSelectRowAtIndexPath(*this, *chosen);
}

void UITableView::touchesCancelled(const UITouchSet& touches, const UIEvent* event) { unhighlight(); }

}  // namespace UI
