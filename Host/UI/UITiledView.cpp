// Strips of a tiled view: each a subview with its own backing store, shown while in view.
#include "Host/UI/UITiledView.h"

#include <algorithm>
#include <cmath>

#include "Host/Graphics/Context.h"
#include "Host/UI/UIWindow.h"

namespace UI {

// One strip: draws its part of the owner, in the owner's coordinates.
class UITiledView::Tile : public UIView {
 public:
  // The strip refers to its owner without owning it, and takes no touches itself, so they are left
  // to the tiled view.
  Tile(UITiledView& owner, size_t index, const Rect& frame) : UIView(frame), owner_(owner), index_(index) {
    setOpaque(false);
    setUserInteractionEnabled(false);
  }
  // Shifts the context so the owner can draw in its own coordinates. For a strip at x = 800, a
  // dirty rectangle at x = 10 is passed on as 810, and what is drawn at 810 lands at 10.
  void drawRect(Graphics::Context& context, const Rect& rect) override {
    const Point origin = frame().origin;
    context.TranslateBy(-origin.x, -origin.y);
    owner_.drawTileInto(context, Rect(rect.origin.x + origin.x, rect.origin.y + origin.y, rect.size.width,
                                      rect.size.height),
                        index_);
  }

 private:
  UITiledView& owner_;
  size_t index_;
};

UITiledView::UITiledView(const Rect& frame) : UIView(frame) { setOpaque(false); }

UITiledView::~UITiledView() = default;

void UITiledView::setTileWidth(double width) {
  // The lower limit keeps the later divisions by the strip width away from zero.
  width = std::max(width, 1.0);
  if (width == tileWidth_) return;
  tileWidth_ = width;
  // No real width equals -1, so the next layout rebuilds the strips even though the view's size is
  // unchanged.
  builtWidth_ = -1;
  setNeedsLayout();
}

void UITiledView::setMaximumCachedTiles(size_t count) {
  maximumCachedTiles_ = std::max<size_t>(count, 1);
  setNeedsLayout();
}

size_t UITiledView::tileCount() const {
  const double width = bounds().Width();
  // A width of 1000 with strips of 400 gives 2.5, hence 3 strips. The small subtraction keeps
  // rounding noise just above a whole number from adding a strip of almost no width.
  return width <= 0 ? 0 : size_t(std::ceil(width / tileWidth_ - 1e-9));
}

size_t UITiledView::drawCount(size_t tile) const { return tile < draws_.size() ? draws_[tile] : 0; }

// Hidden strips are invalidated too; otherwise old content would come back with them on scrolling.
// Strips not yet made need nothing.
void UITiledView::setNeedsDisplay() {
  for (auto& tile : tiles_) {
    if (tile) tile->setNeedsDisplay();
  }
}

void UITiledView::setNeedsDisplayInRect(const Rect& rect) {
  for (auto& tile : tiles_) {
    if (!tile) continue;
    const Rect frame = tile->frame();
    const Rect touched = rect.Intersection(frame);
    // Each strip gets its share in its own coordinates: with strips of 400, a rectangle from 790
    // to 810 marks 390 to 400 in strip 1 and 0 to 10 in strip 2.
    if (!touched.IsEmpty()) tile->setNeedsDisplayInRect(touched.Offset(-frame.origin.x, -frame.origin.y));
  }
}

void UITiledView::setFrame(const Rect& frame) {
  UIView::setFrame(frame);
  setNeedsLayout();
}

void UITiledView::setBounds(const Rect& bounds) {
  UIView::setBounds(bounds);
  setNeedsLayout();
}

// Out of a window nothing counts as visible, so entering or leaving one changes which strips are
// needed.
void UITiledView::didMoveToWindow() { setNeedsLayout(); }

Rect UITiledView::visibleRect() const {
  auto window = this->window();
  if (!window) return {};
  Rect visible = bounds();
  for (const UIView* view = superview().get(); view; view = view->superview().get()) {
    // Ancestors that do not clip leave the area as it is, since content may show outside them. The
    // window limits it whether or not it clips.
    if (view->clipsToBounds() || view == window.get()) {
      visible = visible.Intersection(convertRectFromView(view->bounds(), view));
    }
    if (view == window.get()) break;
  }
  return visible;
}

// Leaves the slots empty; layoutSubviews fills those in view. The count for each strip starts
// again at zero, while totalDraws_ runs on.
void UITiledView::rebuildTiles() {
  for (auto& tile : tiles_) {
    if (tile) tile->removeFromSuperview();
  }
  tiles_.assign(tileCount(), nullptr);
  draws_.assign(tiles_.size(), 0);
  builtWidth_ = bounds().Width();
  builtHeight_ = bounds().Height();
}

std::vector<size_t> UITiledView::visibleTiles() const {
  std::vector<size_t> shown;
  for (size_t i = 0; i < tiles_.size(); ++i) {
    if (tiles_[i] && !tiles_[i]->isHidden()) shown.push_back(i);
  }
  return shown;
}

void UITiledView::layoutSubviews() {
  // A new size draws everything again: the strips' contents depend on the whole width.
  if (bounds().Width() != builtWidth_ || bounds().Height() != builtHeight_) rebuildTiles();
  const Rect b = bounds();
  const Rect visible = visibleRect();
  size_t first = 0, last = 0;  // the strips in view, [first, last)
  // When nothing is visible the range stays [0, 0), so every existing strip is hidden below.
  if (!visible.IsEmpty() && !tiles_.empty()) {
    first = size_t(std::max(0.0, std::floor((visible.MinX() - b.MinX()) / tileWidth_)));
    // With strips of 400, a visible part from 500 to 1300 gives the range [1, 4). One that ends
    // exactly at 1200 stops before strip 3.
    last = std::min(tiles_.size(), size_t(std::ceil((visible.MaxX() - b.MinX()) / tileWidth_ - 1e-9)));
  }
  for (size_t i = 0; i < tiles_.size(); ++i) {
    const bool inView = i >= first && i < last;
    auto& tile = tiles_[i];
    if (!tile && !inView) continue;
    // The last strip takes what is left: in a width of 1000, strip 2 is 200 wide.
    const Rect frame(b.MinX() + double(i) * tileWidth_, b.MinY(), std::min(tileWidth_, b.Width() - double(i) * tileWidth_),
                     b.Height());
    if (!tile) {
      tile = std::make_shared<Tile>(*this, i, frame);
      insertSubview(tile, 0);  // behind the views the subclass adds
    }
    // Strips out of view are hidden, not removed, which keeps their drawing for when they return.
    tile->setHidden(!inView);
  }
  // Keep the cache within its limit, dropping the strips farthest from view.
  std::vector<size_t> cached;
  for (size_t i = 0; i < tiles_.size(); ++i) {
    if (tiles_[i] && tiles_[i]->isHidden()) cached.push_back(i);
  }
  const size_t shown = last - first;
  // Strips in view use up the limit first: with 16 allowed and 3 shown, 13 hidden ones may stay.
  // Visible strips are kept even when they alone exceed the limit.
  const size_t room = maximumCachedTiles_ > shown ? maximumCachedTiles_ - shown : 0;
  if (cached.size() > room) {
    // Counts strips from the nearest visible one: for the range [4, 7), strips 3 and 7 are both at
    // 1 and strip 9 at 3. Only hidden strips are measured, and they lie outside the range, so
    // neither unsigned subtraction wraps.
    auto distance = [&](size_t i) { return i < first ? first - i : i - last + 1; };
    std::sort(cached.begin(), cached.end(), [&](size_t a, size_t c) { return distance(a) > distance(c); });
    for (size_t k = 0; k < cached.size() - room; ++k) {
      tiles_[cached[k]]->removeFromSuperview();
      // The slot stays, now null, so the indices of the other strips hold and a later layout can
      // make this one again.
      tiles_[cached[k]].reset();
    }
  }
}

void UITiledView::drawTileInto(Graphics::Context& context, const Rect& rect, size_t index) {
  if (index < draws_.size()) ++draws_[index];
  ++totalDraws_;
  drawTile(context, rect);
}

// Walks everything below root but not root itself. It only requests layouts; the strips are chosen
// when those run. The search does not descend into strips, but it does go on through a tiled
// view's other subviews.
void UITiledView::visibleAreaDidChange(UIView& root) {
  for (const auto& subview : root.subviews()) {
    if (auto* tiled = dynamic_cast<UITiledView*>(subview.get())) tiled->setNeedsLayout();
    if (!dynamic_cast<Tile*>(subview.get())) visibleAreaDidChange(*subview);
  }
}

}  // namespace UI
