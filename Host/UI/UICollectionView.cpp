// The collection view's flow layout, reuse queues, index-path queries and selection.
#include "Host/UI/UICollectionView.h"

#include <algorithm>
#include <cmath>

#include "Host/UI/UILog.h"
#include "Host/UI/UITouch.h"

namespace UI {
// --- Cells.

UICollectionViewCell::UICollectionViewCell(const Rect& frame) : UICollectionReusableView(frame) {
  // The content view starts at the cell's size and follows it by its resizing mask. It is not
  // added to the cell here; attach() does that.
  contentView_ = std::make_shared<UIView>(Rect(Point{}, frame.size));
  contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
}

// Adds the content view on the first call only. It is const, with the cast below, so that const
// callers can use it too.
void UICollectionViewCell::attach() const {
  if (attached_) return;
  attached_ = true;
  auto* self = const_cast<UICollectionViewCell*>(this);
  self->addSubview(contentView_);
}

void UICollectionViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  attach();
  // Index 0 is the very back, so a selected background that is already there moves up one and
  // stays in front of this one.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  updateBackgrounds();
  setNeedsLayout();
}

void UICollectionViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  attach();
  // Goes just in front of the plain background when there is one, else to the back; either way it
  // stays behind the content.
  if (selectedBackgroundView_) insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
  updateBackgrounds();
  setNeedsLayout();
}

void UICollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  updateBackgrounds();
}

void UICollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  updateBackgrounds();
}

void UICollectionViewCell::updateBackgrounds() {
  // One view serves both looks: it shows while the cell is selected, highlighted or both.
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!selected_ && !highlighted_);
}

// Clears what the last item left on the cell. layoutSubviews() of the collection then sets the
// selected look for the new item.
void UICollectionViewCell::prepareForReuse() {
  setSelected(false);
  setHighlighted(false);
}

void UICollectionViewCell::layoutSubviews() {
  const Rect b(Point{}, bounds().size);
  for (const auto* view : {&backgroundView_, &selectedBackgroundView_}) {
    if (*view) (*view)->setFrame(b);
  }
  contentView_->setFrame(b);
}

// --- The collection.

UICollectionView::UICollectionView(const Rect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UIScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>()) {}

UICollectionView::~UICollectionView() = default;

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewFlowLayout> layout) {
  // A null layout is replaced by a default one, as in the constructor, because setFrame() and
  // rebuildGeometry() use layout_ without a check.
  layout_ = layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>();
  reloadData();
}

void UICollectionView::setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  reloadData();
}

void UICollectionView::setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate) {
  collectionDelegate_ = delegate;
  // The same object also serves the scroll view as its delegate. The reload is needed because the
  // delegate can decide sizes, insets and spacings.
  UIScrollView::setDelegate(delegate);
  reloadData();
}

void UICollectionView::registerCellFactory(const std::string& identifier, CellFactory factory) {
  // Cells share the factory map and the queues with supplementary views, under a kind key of their
  // own. dequeueReusableCellWithReuseIdentifier() and the recycling in layoutSubviews() must use
  // the same key, or cells would never be found again.
  factories_[""][identifier] = [factory] { return std::static_pointer_cast<UICollectionReusableView>(factory()); };
}

void UICollectionView::registerSupplementaryFactory(const std::string& kind, const std::string& identifier,
                                                    SupplementFactory factory) {
  factories_[kind][identifier] = std::move(factory);
}

std::shared_ptr<UICollectionReusableView> UICollectionView::dequeue(const std::string& kind,
                                                                    const std::string& identifier) {
  auto& queue = queues_[kind][identifier];
  // A waiting view is taken before a new one is made, the last one queued first. Only a reused
  // view gets prepareForReuse(); a new one has nothing to clear.
  if (!queue.empty()) {
    auto view = queue.back();
    queue.pop_back();
    view->prepareForReuse();
    return view;
  }
  auto kindIt = factories_.find(kind);
  // An identifier without a factory is logged and gives null, which layoutSubviews() accepts from
  // a data source by leaving the item out.
  if (kindIt == factories_.end() || !kindIt->second.count(identifier)) {
    LogUIProblem("UICollectionView: nothing is registered for \"" + identifier + "\"");
    return nullptr;
  }
  auto view = kindIt->second[identifier]();
  if (!view) return nullptr;
  // The identifier is stamped on the view so that recycle() knows its queue. madeViews_ counts
  // factory-made views only, not reuses.
  view->reuseIdentifier_ = identifier;
  ++madeViews_;
  return view;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, NSIndexPath) {
  // The cast gives null when the factory's view is not a cell, and passes on a null from
  // dequeue().
  return std::dynamic_pointer_cast<UICollectionViewCell>(dequeue("", identifier));
}

std::shared_ptr<UICollectionReusableView> UICollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, NSIndexPath) {
  if (kind.empty()) return nullptr;
  return dequeue(kind, identifier);
}

void UICollectionView::recycle(const Shown& shown) {
  shown.view->removeFromSuperview();
  // A view without an identifier did not come from dequeue() and has no queue, so it is only taken
  // off the screen. Shown holds its own reference, which keeps the view alive through the removal.
  if (!shown.view->reuseIdentifier().empty()) queues_[shown.kind][shown.view->reuseIdentifier()].push_back(shown.view);
}

// Only marks the geometry as stale. The data source is asked at the next layout pass or the next
// query that needs the geometry, so several calls in a row cost one rebuild.
void UICollectionView::reloadData() {
  needsReload_ = true;
  setNeedsLayout();
}

void UICollectionView::setFrame(const Rect& frame) {
  UIScrollView::setFrame(frame);
  // Lines hold as many items as the new width (or height) takes.
  const bool vertical = layout_->scrollDirection() == UICollectionViewScrollDirection::Vertical;
  // Compares only the side across the scroll direction. A vertical list that grows taller keeps
  // its lines and needs no rebuild.
  if ((vertical ? bounds().Width() : bounds().Height()) != geometryExtent_) {
    needsReload_ = true;
    setNeedsLayout();
  }
}

void UICollectionView::rebuildGeometryIfNeeded() {
  if (needsReload_) rebuildGeometry();
}

void UICollectionView::rebuildGeometry() {
  // Cleared before the data source and delegate are asked: if one of them calls a query such as
  // numberOfSections(), it sees the sections built so far and does not start a second rebuild
  // inside this one.
  needsReload_ = false;
  sections_.clear();
  auto source = dataSource();
  auto delegate = collectionDelegate();
  const UICollectionViewFlowLayout& layout = *layout_;
  const bool vertical = layout.scrollDirection() == UICollectionViewScrollDirection::Vertical;
  const double extent = vertical ? bounds().Width() : bounds().Height();
  geometryExtent_ = extent;
  // In the layout's own terms: "along" the scroll direction and "across" it.
  auto place = [&](double along, double across, double depth, double width) {
    // Swaps the axes for horizontal scrolling, so the line code below is written once. Along 50,
    // across 10, depth 40 and width 100 give x 10, y 50, 100 by 40 when vertical, and x 50, y 10,
    // 40 by 100 when horizontal.
    return vertical ? Rect(across, along, width, depth) : Rect(along, across, depth, width);
  };
  const int sectionCount = source ? std::max(source->numberOfSectionsInCollectionView(*this), 0) : 0;
  double along = 0;
  for (int s = 0; s < sectionCount; ++s) {
    SectionGeometry section;
    const int count = std::max(source->numberOfItemsInSection(*this, s), 0);
    // A negative answer means "use the layout's value", and a missing delegate is treated as that
    // answer. For sizes only the width is tested, for insets only the top, so zero stays a real
    // choice.
    Size header = delegate ? delegate->referenceSizeForHeaderInSection(*this, s) : Size{-1, -1};
    if (header.width < 0) header = layout.headerReferenceSize();
    Size footer = delegate ? delegate->referenceSizeForFooterInSection(*this, s) : Size{-1, -1};
    if (footer.width < 0) footer = layout.footerReferenceSize();
    EdgeInsets inset = delegate ? delegate->insetForSectionAtIndex(*this, s) : EdgeInsets{-1, 0, 0, 0};
    if (inset.top < 0) inset = layout.sectionInset();
    double lineSpacing = delegate ? delegate->minimumLineSpacingForSectionAtIndex(*this, s) : -1;
    if (lineSpacing < 0) lineSpacing = layout.minimumLineSpacing();
    double itemSpacing = delegate ? delegate->minimumInteritemSpacingForSectionAtIndex(*this, s) : -1;
    if (itemSpacing < 0) itemSpacing = layout.minimumInteritemSpacing();
    const double alongStart = vertical ? inset.top : inset.left, alongEnd = vertical ? inset.bottom : inset.right;
    const double acrossStart = vertical ? inset.left : inset.top, acrossEnd = vertical ? inset.right : inset.bottom;

    const double headerDepth = vertical ? header.height : header.width;
    // A header without depth keeps its empty rectangle, which layoutSubviews() takes as nothing to
    // show. The header spans the whole extent; the section's insets apply to the items only.
    if (headerDepth > 0) section.header = place(along, 0, headerDepth, extent);
    along += headerDepth + alongStart;

    // Sizes are asked once per item and kept, since each line is measured first and placed
    // afterwards.
    std::vector<Size> sizes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      Size size = delegate ? delegate->sizeForItemAtIndexPath(*this, {s, i}) : Size{-1, -1};
      if (size.width < 0) size = layout.itemSize();
      sizes[size_t(i)] = size;
    }
    auto across = [&](const Size& size) { return vertical ? size.width : size.height; };
    auto depth = [&](const Size& size) { return vertical ? size.height : size.width; };
    const double room = std::max(extent - acrossStart - acrossEnd, 0.0);
    section.items.resize(size_t(count));
    double fullSpacing = -1;  // the spacing of the last full line
    int first = 0;
    bool firstLine = true;
    while (first < count) {
      int end = first + 1;
      // The first item is taken without a test, so one wider than the room still gets a line and
      // the loop moves on.
      double used = across(sizes[size_t(first)]);
      // The small tolerance keeps rounding from pushing out an item that fits exactly. With a room
      // of 320 and spacing 10, three items of 100 use 320 and stay on one line.
      while (end < count && used + itemSpacing + across(sizes[size_t(end)]) <= room + 1e-9) {
        used += itemSpacing + across(sizes[size_t(end)]);
        ++end;
      }
      const int n = end - first;
      const bool last = end == count;
      double contentWidth = 0, lineDepth = 0;
      for (int i = first; i < end; ++i) {
        contentWidth += across(sizes[size_t(i)]);
        lineDepth = std::max(lineDepth, depth(sizes[size_t(i)]));
      }
      double spacing = itemSpacing, position = acrossStart;
      // A lone item is centred: 100 wide in a room of 300, it starts 100 past the inset. Taking
      // this case first also keeps n - 1 from being zero in the divisions below.
      if (n == 1) {
        position = acrossStart + (room - contentWidth) / 2;
      } else if (!last) {
        // A full line is spread from edge to edge. Three items of 100 in a room of 320, with a
        // minimum spacing of 5, end up 10 apart.
        spacing = (room - contentWidth) / (n - 1);
        fullSpacing = spacing;
      } else if (!firstLine && fullSpacing >= 0) {
        // The last line copies the spacing of the last full line, so equal items stay in columns:
        // after the line above, two items are 10 apart and not 120. It is held to what the room
        // allows, but not below the minimum. With no full line before it, the minimum spacing
        // stands.
        spacing = std::max(itemSpacing, std::min(fullSpacing, (room - contentWidth) / (n - 1)));
      }
      for (int i = first; i < end; ++i) {
        const Size size = sizes[size_t(i)];
        // Shallower items are centred in their line: 40 deep in a line of 60 sits 10 in.
        section.items[size_t(i)] = place(along + (lineDepth - depth(size)) / 2, position, depth(size), across(size));
        position += across(size) + spacing;
      }
      // Line spacing goes between lines only; after the last one comes the section's end inset.
      along += lineDepth + (last ? 0 : lineSpacing);
      first = end;
      firstLine = false;
    }
    along += alongEnd;
    const double footerDepth = vertical ? footer.height : footer.width;
    if (footerDepth > 0) section.footer = place(along, 0, footerDepth, extent);
    along += footerDepth;
    sections_.push_back(std::move(section));
  }
  // The size across equals the extent the lines were built for, so the content is never wider than
  // that in a vertical layout, nor taller in a horizontal one.
  setContentSize(vertical ? Size{extent, along} : Size{along, extent});
  // Selections of items that are gone go too.
  for (auto it = selected_.begin(); it != selected_.end();) {
    // Validity goes by position alone: a path that still exists stays selected, whatever item is
    // there after the reload.
    it = isValid(*it) ? std::next(it) : selected_.erase(it);
  }
}

int UICollectionView::numberOfSections() {
  rebuildGeometryIfNeeded();
  return int(sections_.size());
}

int UICollectionView::numberOfItemsInSection(int section) {
  rebuildGeometryIfNeeded();
  return section >= 0 && section < int(sections_.size()) ? int(sections_[size_t(section)].items.size()) : 0;
}

// Checks against the geometry as it stands and starts no rebuild, which lets rebuildGeometry() use
// it. Callers that need fresh data rebuild first.
bool UICollectionView::isValid(NSIndexPath p) {
  return p.section >= 0 && p.section < int(sections_.size()) && p.row >= 0 &&
         p.row < int(sections_[size_t(p.section)].items.size());
}

Rect UICollectionView::frameForItemAtIndexPath(NSIndexPath p) {
  rebuildGeometryIfNeeded();
  // A path that does not exist gives an empty rectangle; scrollToItemAtIndexPath() relies on that
  // to do nothing.
  return isValid(p) ? sections_[size_t(p.section)].items[size_t(p.row)] : Rect();
}

Rect UICollectionView::frameForSupplementaryElementOfKind(const std::string& kind, int s) {
  rebuildGeometryIfNeeded();
  if (s < 0 || s >= int(sections_.size())) return {};
  if (kind == UICollectionElementKindSectionHeader) return sections_[size_t(s)].header;
  if (kind == UICollectionElementKindSectionFooter) return sections_[size_t(s)].footer;
  return {};
}

// The point is in content coordinates, as the item frames are. The search runs through the items
// in order; a point in a gap, an inset or a header finds nothing.
std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(Point point) {
  rebuildGeometryIfNeeded();
  for (size_t s = 0; s < sections_.size(); ++s) {
    const auto& items = sections_[s].items;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].Contains(point)) return NSIndexPath{int(s), int(i)};
    }
  }
  return std::nullopt;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const {
  std::vector<std::shared_ptr<UICollectionViewCell>> cells;
  for (const auto& [path, cell] : visible_) cells.push_back(cell);
  return cells;
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() const {
  std::vector<NSIndexPath> paths;
  for (const auto& [path, cell] : visible_) paths.push_back(path);
  return paths;
}

// Knows only the cells on show since the last layout pass; an item that is scrolled away gives
// null even though it exists.
std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(NSIndexPath p) const {
  auto it = visible_.find(p);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell& cell) const {
  for (const auto& [path, shown] : visible_) {
    if (shown.get() == &cell) return path;
  }
  return std::nullopt;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::supplementaryViewForElementKind(const std::string& kind,
                                                                                           int section) const {
  auto it = supplements_.find({kind, section});
  return it == supplements_.end() ? nullptr : it->second;
}

void UICollectionView::scrollToItemAtIndexPath(NSIndexPath p, uint32_t position, bool animated) {
  const Rect item = frameForItemAtIndexPath(p);
  if (item.IsEmpty()) return;
  const Rect b = bounds();
  Point offset = contentOffset();
  // Positions are flags, one group for each axis. An axis without a flag keeps its offset, and
  // within a group the later test wins. Centring an item with its middle at 500 in a view 400 high
  // gives an offset of 300.
  if (position & UICollectionViewScrollPositionTop) offset.y = item.MinY();
  if (position & UICollectionViewScrollPositionCenteredVertically) offset.y = item.MidY() - b.Height() / 2;
  if (position & UICollectionViewScrollPositionBottom) offset.y = item.MaxY() - b.Height();
  if (position & UICollectionViewScrollPositionLeft) offset.x = item.MinX();
  if (position & UICollectionViewScrollPositionCenteredHorizontally) offset.x = item.MidX() - b.Width() / 2;
  if (position & UICollectionViewScrollPositionRight) offset.x = item.MaxX() - b.Width();
  if (position == UICollectionViewScrollPositionNone) {
    scrollRectToVisible(item, animated);
    return;
  }
  const Point low = minimumContentOffset(), high = maximumContentOffset();
  // Keeps the target within the scroll range. The inner max is needed because std::clamp requires
  // its low bound not to exceed its high one, which content smaller than the view could break.
  offset.x = std::clamp(offset.x, low.x, std::max(low.x, high.x));
  offset.y = std::clamp(offset.y, low.y, std::max(low.y, high.y));
  setContentOffset(offset, animated);
}

void UICollectionView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  rebuildGeometryIfNeeded();
  // The bounds' origin moves with scrolling, so this is the part of the content now on screen, in
  // the same coordinates as the item frames.
  const Rect visible = bounds();
  // What left the screen goes to its queue first, so the new items can take it.
  for (auto it = visible_.begin(); it != visible_.end();) {
    // isValid() must come first: after a reload with fewer items an old path would index past the
    // end.
    if (!isValid(it->first) || !sections_[size_t(it->first.section)].items[size_t(it->first.row)].Intersects(visible)) {
      recycle({it->second, ""});
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = supplements_.begin(); it != supplements_.end();) {
    const Rect rect = frameForSupplementaryElementOfKind(it->first.first, it->first.second);
    if (rect.IsEmpty() || !rect.Intersects(visible)) {
      recycle({it->second, it->first.first});
      it = supplements_.erase(it);
    } else {
      ++it;
    }
  }
  auto source = dataSource();
  auto delegate = collectionDelegate();
  for (int s = 0; s < int(sections_.size()); ++s) {
    const auto& section = sections_[size_t(s)];
    for (const char* kind : {UICollectionElementKindSectionHeader, UICollectionElementKindSectionFooter}) {
      const Rect rect = kind == UICollectionElementKindSectionHeader ? section.header : section.footer;
      if (rect.IsEmpty() || !rect.Intersects(visible) || !source) continue;
      // The lookup makes an empty slot when there is none. It is erased again below if the source
      // gives no view, as recycle() would otherwise be handed a null one later.
      auto& shown = supplements_[{kind, s}];
      if (!shown) {
        shown = source->viewForSupplementaryElementOfKind(*this, kind, {s, 0});
        if (!shown) {
          supplements_.erase({kind, s});
          continue;
        }
        addSubview(shown);
      }
      shown->setFrame(rect);
    }
    for (int i = 0; i < int(section.items.size()); ++i) {
      const Rect& rect = section.items[size_t(i)];
      if (!rect.Intersects(visible)) continue;
      const NSIndexPath path{s, i};
      auto shown = visible_.find(path);
      if (shown == visible_.end()) {
        std::shared_ptr<UICollectionViewCell> cell = source ? source->cellForItemAtIndexPath(*this, path) : nullptr;
        if (!cell) {
          LogUIProblem("UICollectionView: the data source gave no cell");
          // Nothing is recorded for the item, so the next layout pass asks for its cell again.
          continue;
        }
        // Entered in the map before the delegate hears of it, so a delegate that calls
        // cellForItemAtIndexPath() from willDisplayCell() finds the cell.
        shown = visible_.emplace(path, cell).first;
        // The selection lives in selected_ and not in the cells, which are shared between items; a
        // selected item gets its look back when it scrolls into view again.
        cell->setSelected(selected_.count(path) > 0);
        // Inserted at the back, so headers and footers stay in front of the items.
        insertSubview(cell, 0);
        if (delegate) delegate->willDisplayCell(*this, *cell, path);
      }
      // Set on each pass, also for cells already on show, because a rebuild may have moved their
      // items.
      shown->second->setFrame(rect);
    }
  }
}

// --- Selection.

void UICollectionView::selectItemAtIndexPath(NSIndexPath p, bool animated, uint32_t position) {
  rebuildGeometryIfNeeded();
  if (!isValid(p)) return;
  if (!allowsMultipleSelection_) {
    // Walks a copy, since deselecting erases from selected_ itself. Selection made by code does
    // not tell the delegate; only taps do.
    for (const auto& other : std::set<NSIndexPath>(selected_)) {
      if (other != p) deselectItemAtIndexPath(other, animated);
    }
  }
  selected_.insert(p);
  if (auto cell = cellForItemAtIndexPath(p)) cell->setSelected(true);
  if (position != UICollectionViewScrollPositionNone) scrollToItemAtIndexPath(p, position, animated);
}

void UICollectionView::deselectItemAtIndexPath(NSIndexPath p, bool) {
  selected_.erase(p);
  if (auto cell = cellForItemAtIndexPath(p)) cell->setSelected(false);
}

void UICollectionView::unhighlight() {
  if (!touchedItem_) return;
  const NSIndexPath path = *touchedItem_;
  // Cleared before the cell and the delegate are called, so a call that comes back here finds
  // nothing to do and the delegate hears of it once.
  touchedItem_.reset();
  if (auto cell = cellForItemAtIndexPath(path)) cell->setHighlighted(false);
  if (auto delegate = collectionDelegate()) delegate->didUnhighlightItemAtIndexPath(*this, path);
}

void UICollectionView::touchesBegan(const UITouchSet& touches, const UIEvent* event) {
  if (!allowsSelection_ || touches.empty()) return;
  const auto path = indexPathForItemAtPoint(touches.front()->locationInView(this));
  if (!path) return;
  auto delegate = collectionDelegate();
  // A refusal leaves touchedItem_ unset, so the rest of this touch does nothing and the item
  // cannot be selected by it.
  if (delegate && !delegate->shouldHighlightItemAtIndexPath(*this, *path)) return;
  touchedItem_ = path;
  if (auto cell = cellForItemAtIndexPath(*path)) cell->setHighlighted(true);
  if (delegate) delegate->didHighlightItemAtIndexPath(*this, *path);
}

void UICollectionView::touchesMoved(const UITouchSet& touches, const UIEvent* event) {
  if (!touchedItem_ || touches.empty()) return;
  // A drag of the content, or a finger that leaves the item, is no tap.
  if (isDragging() || indexPathForItemAtPoint(touches.front()->locationInView(this)) != touchedItem_) unhighlight();
}

void UICollectionView::touchesEnded(const UITouchSet& touches, const UIEvent* event) {
  if (!touchedItem_) return;
  const NSIndexPath tapped = *touchedItem_;
  // The highlight ends before any selection question, so the delegate hears of the unhighlight
  // first. It may change the data while it does, hence the check of the path that follows.
  unhighlight();
  if (!isValid(tapped)) return;
  // Holds the view through the delegate calls below, in case one of them drops the last other
  // reference to it.
  auto keep = sharedView();
  auto delegate = collectionDelegate();
  if (selected_.count(tapped)) {
    // In single selection a tap on the selected item changes nothing and is not reported again.
    if (!allowsMultipleSelection_) return;
    if (delegate && !delegate->shouldDeselectItemAtIndexPath(*this, tapped)) return;
    deselectItemAtIndexPath(tapped, false);
    if (delegate) delegate->didDeselectItemAtIndexPath(*this, tapped);
    return;
  }
  // Asked before the others are deselected, so a refusal leaves the old selection in place.
  if (delegate && !delegate->shouldSelectItemAtIndexPath(*this, tapped)) return;
  if (!allowsMultipleSelection_) {
    // The old selection goes, and is reported, before the new one is made. The copy keeps the loop
    // valid while entries are erased.
    for (const auto& other : std::set<NSIndexPath>(selected_)) {
      deselectItemAtIndexPath(other, false);
      if (delegate) delegate->didDeselectItemAtIndexPath(*this, other);
    }
  }
  // The set and the cell are updated before the delegate is told, so it already sees the new
  // selection.
  selected_.insert(tapped);
  if (auto cell = cellForItemAtIndexPath(tapped)) cell->setSelected(true);
  if (delegate) delegate->didSelectItemAtIndexPath(*this, tapped);
}

// A cancelled touch drops the highlight and selects nothing.
void UICollectionView::touchesCancelled(const UITouchSet& touches, const UIEvent* event) { unhighlight(); }

}  // namespace UI
