// A tiled view: content too wide to draw at once (a clip tile on a zoomed timeline) drawn in
// strips of a fixed width, each on demand when it comes into view (inside the window and every
// clipping ancestor, scroll views included), each cached until it is invalidated or the view
// changes size. Subclasses draw in drawTile, which is called once for each strip it needs, with
// the strip's rectangle in the view's own coordinates; the view keeps the strips it drew, up to
// a limit, so scrolling back shows them without drawing again.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Host/UI/UIView.h"

namespace UI {

class UITiledView : public UIView {
 public:
  explicit UITiledView(const Rect& frame = Rect());
  ~UITiledView() override;

  // The strips' width in points; at least 1. The last strip is narrower when the width is not a
  // multiple of it.
  double tileWidth() const { return tileWidth_; }
  void setTileWidth(double width);
  // The most strips kept drawn; those farthest from view go first.
  size_t maximumCachedTiles() const { return maximumCachedTiles_; }
  void setMaximumCachedTiles(size_t count);

  // Draws one strip; the context is clipped to `rect` (view coordinates), which was cleared.
  virtual void drawTile(Graphics::Context& context, const Rect& rect) {}

  // Invalidate every strip, or those the rectangle touches.
  void setNeedsDisplay() override;
  void setNeedsDisplayInRect(const Rect& rect) override;
  void setFrame(const Rect& frame) override;
  void setBounds(const Rect& bounds) override;
  void layoutSubviews() override;
  void didMoveToWindow() override;
  // The view draws nothing of its own: the strips do.
  void drawRect(Graphics::Context& context, const Rect& rect) override { UIView::drawRect(context, rect); }

  // --- What tests and benchmarks look at.
  size_t tileCount() const;
  // Strip indices in view after the last layout, and how often each strip was drawn.
  std::vector<size_t> visibleTiles() const;
  size_t drawCount(size_t tile) const;
  size_t totalDrawCount() const { return totalDraws_; }
  // The part of the view in view, in its own coordinates; empty out of a window.
  Rect visibleRect() const;

  // Told by scroll views when their offset moved: tiled views below them look again.
  static void visibleAreaDidChange(UIView& root);

 private:
  class Tile;
  friend class Tile;
  void rebuildTiles();
  void drawTileInto(Graphics::Context& context, const Rect& rect, size_t index);

  double tileWidth_ = 400;
  size_t maximumCachedTiles_ = 16;
  std::vector<std::shared_ptr<Tile>> tiles_;  // one per strip; null while not made
  std::vector<size_t> draws_;
  size_t totalDraws_ = 0;
  double builtWidth_ = -1, builtHeight_ = -1;
};

}  // namespace UI
