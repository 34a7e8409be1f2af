// Views: geometry, the tree, layout and display requests, coordinate conversion, hit testing
// and look-up.
#include "Host/UI/UIView.h"

#include <algorithm>
#include <cmath>

#include "Host/Graphics/Context.h"
#include "Host/UI/Transform.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UILog.h"
#include "Host/UI/UIViewAnimator.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

// Keeps each view's geometry, its place in the tree and its pending work. The frame is not stored
// but computed from centre, bounds size and transform. A request for layout or drawing sets a flag
// on the view and subtree flags up its ancestors; the two passes then walk down the flagged
// branches, clearing flags before they call out. Tree changes notify views before and after the
// link changes, and the passes loop over copies of the subview lists because such calls may alter
// them. Conversion and hit testing share the same one-level steps between a view and its
// superview.
Point BoundsMid(const Rect& bounds) {
  return {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
}

}  // namespace

// Writes the fields directly, so no setter, animation or window hears of it. A frame of (10, 20,
// 100, 40) gives bounds (0, 0, 100, 40) and centre (60, 40).
UIView::UIView(const Rect& frame) {
  Rect f = frame.Standardized();
  bounds_ = Rect(0, 0, f.size.width, f.size.height);
  center_ = {f.MidX(), f.MidY()};
}

UIView::~UIView() = default;

// --- Geometry

Rect UIView::frame() const {
  const double w = bounds_.size.width, h = bounds_.size.height;
  if (transformIsIdentity_) return Rect(center_.x - w / 2, center_.y - h / 2, w, h);
  // The rect is laid around the origin so that the transform acts about the middle, and only then
  // moved to the centre. A view of 100 by 40 at centre (60, 40), turned by a quarter, has the
  // frame (40, -10, 40, 100).
  return TransformApplyToRect(TransformConcat(transform_, TransformMakeTranslation(center_.x, center_.y)),
                              Rect(-w / 2, -h / 2, w, h));
}

void UIView::setFrame(const Rect& frame) {
  Rect f = frame.Standardized();
  Size size = f.size;
  if (!transformIsIdentity_) {
    // The bounds whose turned and scaled outline has the frame's size: |a|w + |c|h = W and
    // |b|w + |d|h = H. When that has no single answer the size is kept.
    const double a = std::abs(transform_.a), b = std::abs(transform_.b);
    const double c = std::abs(transform_.c), d = std::abs(transform_.d);
    const double det = a * d - b * c;
    if (std::abs(det) > 1e-12) {
      // Solves the two equations for w and h. With a scale of 2 (a = d = 2, b = c = 0, det = 4) a
      // frame of 200 by 80 gives bounds of 100 by 40.
      size = {(f.size.width * d - f.size.height * c) / det, (f.size.height * a - f.size.width * b) / det};
    } else {
      // A turn of 45 degrees ends here: all four factors are equal, so many sizes share one
      // outline.
      size = bounds_.size;
    }
  }
  // Both setters record their own animation and skip unchanged values. The bounds' origin is left
  // alone, so a scrolled view stays scrolled.
  setCenter({f.MidX(), f.MidY()});
  setBoundsSize(size);
}

void UIView::setBounds(const Rect& bounds) {
  // Told while the old value is still in place. setBoundsSize tells the animator too, but by then
  // a new origin would already be stored.
  if (UIViewAnimator::isCapturing()) UIViewAnimator::shared().willSet(*this, UIViewAnimatedProperty::Bounds);
  if (bounds.origin != bounds_.origin) {
    bounds_.origin = bounds.origin;
    setNeedsComposite();
  }
  setBoundsSize(bounds.size);
}

void UIView::setBoundsSize(Size size) {
  if (UIViewAnimator::isCapturing()) UIViewAnimator::shared().willSet(*this, UIViewAnimatedProperty::Bounds);
  if (size == bounds_.size) return;
  const Size oldSize = bounds_.size;
  bounds_.size = size;
  // Must follow the store of the new size: the subviews read that from their superview and are
  // handed only the old one.
  if (autoresizesSubviews_) resizeSubviewsWithOldSize(oldSize);
  setNeedsLayout();
  // In the other modes the old drawing is kept and fitted to the new size, but an empty store has
  // nothing to fit.
  if (contentMode_ == ContentMode::Redraw || layer_.contents().isEmpty()) setNeedsDisplay();
  setNeedsComposite();
}

void UIView::setCenter(Point center) {
  if (UIViewAnimator::isCapturing()) UIViewAnimator::shared().willSet(*this, UIViewAnimatedProperty::Center);
  if (center == center_) return;
  center_ = center;
  setNeedsComposite();
}

void UIView::setTransform(const AffineTransform& transform) {
  if (UIViewAnimator::isCapturing()) UIViewAnimator::shared().willSet(*this, UIViewAnimatedProperty::Transform);
  if (transform == transform_) return;
  transform_ = transform;
  // Cached so that frame() and the conversions can skip the matrix work for untransformed views.
  transformIsIdentity_ = TransformIsIdentity(transform);
  setNeedsComposite();
}

// --- Autoresizing

void UIView::resizeSubviewsWithOldSize(Size oldSize) {
  // setFrame is virtual and may change the tree, so the loop runs over a copy, which also keeps
  // the subviews alive.
  const auto subviews = subviews_;
  for (const auto& subview : subviews) subview->autoresizeWithOldSuperviewSize(oldSize);
}

namespace {

// Shares `delta` among the flexible parts of one axis (start margin, size, end margin) in
// proportion to their current lengths, or evenly when they are all zero long.
void ShareDelta(double delta, bool flexStart, bool flexSize, bool flexEnd, double& start, double& size, double end) {
  const int count = int(flexStart) + int(flexSize) + int(flexEnd);
  if (count == 0 || delta == 0) return;
  // A view that sticks out of its superview has a negative margin; it counts as zero here so that
  // it cannot turn the shares around.
  double total = (flexStart ? std::max(start, 0.0) : 0) + (flexSize ? std::max(size, 0.0) : 0) +
                 (flexEnd ? std::max(end, 0.0) : 0);
  auto share = [&](bool flexible, double length) {
    if (!flexible) return 0.0;
    // With delta 30, a flexible start of 10, a flexible size of 50 and a fixed end, the total is
    // 60: start gains 5 and size 25. If both were zero long, each would gain 15.
    return total > 0 ? delta * std::max(length, 0.0) / total : delta / count;
  };
  const double startShare = share(flexStart, start);
  const double sizeShare = share(flexSize, size);
  // The end margin's share is not handed back, since start and size already settle the frame.
  start += startShare;
  size += sizeShare;
}

}  // namespace

void UIView::autoresizeWithOldSuperviewSize(Size oldSize) {
  if (autoresizingMask_ == UIViewAutoresizingNone) return;
  auto parent = superview();
  if (!parent) return;
  const Size newSize = parent->bounds().size;
  Rect f = frame();
  double x = f.origin.x, w = f.size.width;
  // The right margin is measured against the old width: in a superview 200 wide, a frame from 20
  // to 120 leaves 80. If the superview grows to 300 and only the width is flexible, the view
  // becomes 200 wide.
  ShareDelta(newSize.width - oldSize.width, autoresizingMask_ & UIViewAutoresizingFlexibleLeftMargin,
             autoresizingMask_ & UIViewAutoresizingFlexibleWidth,
             autoresizingMask_ & UIViewAutoresizingFlexibleRightMargin, x, w, oldSize.width - f.MaxX());
  double y = f.origin.y, h = f.size.height;
  ShareDelta(newSize.height - oldSize.height, autoresizingMask_ & UIViewAutoresizingFlexibleTopMargin,
             autoresizingMask_ & UIViewAutoresizingFlexibleHeight,
             autoresizingMask_ & UIViewAutoresizingFlexibleBottomMargin, y, h, oldSize.height - f.MaxY());
  // A shrinking superview can take away more than the view has: a width of 60 that must give up
  // 100 ends at 0, not at -40.
  Rect resized(x, y, std::max(w, 0.0), std::max(h, 0.0));
  if (resized != f) setFrame(resized);
}

Size UIView::sizeThatFits(Size) const { return bounds_.size; }

void UIView::sizeToFit() {
  // Works through the frame, so the top left corner stays in place rather than the centre.
  Rect f = frame();
  f.size = sizeThatFits(f.size);
  setFrame(f);
}

// --- Appearance

void UIView::setAlpha(double alpha) {
  if (UIViewAnimator::isCapturing()) UIViewAnimator::shared().willSet(*this, UIViewAnimatedProperty::Alpha);
  // NaN would pass through clamp, and as it equals nothing, the test below would never see an
  // unchanged value.
  alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
  if (alpha == alpha_) return;
  alpha_ = alpha;
  setNeedsComposite();
}

void UIView::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  // Hidden views are not drawn; what they were asked to draw waits until they are shown.
  if (!hidden_ && subtreeNeedsDisplay_) {
    // markUpwards stops at a view whose flag is set, so the flag is cleared first. The display
    // pass may have cleared the ancestors' flags while it skipped this hidden view, and they must
    // be set again.
    subtreeNeedsDisplay_ = false;
    markSubtreeNeedsDisplay();
  }
  setNeedsComposite();
}

void UIView::setBackgroundColor(std::optional<Color> color) {
  if (UIViewAnimator::isCapturing()) UIViewAnimator::shared().willSet(*this, UIViewAnimatedProperty::BackgroundColor);
  if (color == backgroundColor_) return;
  backgroundColor_ = color;
  setNeedsComposite();
}

void UIView::setClipsToBounds(bool clips) {
  if (clips == clipsToBounds_) return;
  clipsToBounds_ = clips;
  setNeedsComposite();
}

void UIView::setOpaque(bool opaque) { opaque_ = opaque; }

// --- The tree

bool UIView::isDescendantOfView(const UIView* view) const {
  if (!view) return false;
  for (const UIView* v = this; v;) {
    if (v == view) return true;
    auto parent = v->superview_.lock();
    v = parent.get();
  }
  return false;
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubview(view, subviews_.size()); }

void UIView::insertSubview(const std::shared_ptr<UIView>& view, size_t index) {
  if (!view) return;
  // This also catches the view itself. A cycle would make the walks through the tree endless and
  // keep its views alive through their own references.
  if (isDescendantOfView(view.get())) {
    LogUIProblem("UIView: refused to add a view inside itself");
    return;
  }
  auto parent = view->superview();
  if (parent.get() == this) {
    // Moving within this view: no tree notifications, only the order changes.
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    const size_t from = size_t(it - subviews_.begin());
    subviews_.erase(it);
    // Taking the view out moved the later places down by one. To move A in [A, B, C] to index 3,
    // place 0 is erased, the index drops to 2 and the result is [B, C, A].
    if (index > from) --index;
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    setNeedsComposite();
    return;
  }
  std::shared_ptr<UIView> keep = view;  // the old superview may hold the only reference
  if (parent) view->removeFromSuperview();
  insertSubviewAt(view, std::min(index, subviews_.size()));
}

void UIView::insertSubviewAt(const std::shared_ptr<UIView>& view, size_t index) {
  auto newWindow = window();
  const bool windowChanges = newWindow != view->window();
  // The order matters to overrides: in the will calls the view still has its old window and is not
  // yet in the list, while in the did calls it is linked and its whole subtree has the new window.
  view->willMoveToSuperview(this);
  if (windowChanges) view->moveToWindow(newWindow, true);
  subviews_.insert(subviews_.begin() + index, view);
  view->superview_ = std::static_pointer_cast<UIView>(shared_from_this());
  if (windowChanges) view->moveToWindow(newWindow, false);
  view->didMoveToSuperview();
  didAddSubview(view.get());
  // Requests made while the view was detached climbed no further than the top of its own tree, so
  // the new ancestors have to be told now.
  if (view->subtreeNeedsLayout_) markSubtreeNeedsLayout();
  if (view->subtreeNeedsDisplay_) {
    // Without this the upward walk would stop at the view itself and never reach the new
    // superview.
    view->subtreeNeedsDisplay_ = false;
    view->markSubtreeNeedsDisplay();
  }
  view->setNeedsLayout();
  setNeedsLayout();
  setNeedsComposite();
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
  // The view is already a subview here, so insertSubview only reorders it and sends no tree
  // notifications.
  if (view && view->superview().get() == this) insertSubview(view, subviews_.size());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
  if (view && view->superview().get() == this) insertSubview(view, 0);
}

void UIView::removeFromSuperview() {
  auto parent = superview();
  if (!parent) return;
  // The superview's list may hold the last other reference; this one keeps the view alive until
  // the final callback has returned.
  auto self = sharedView();
  const bool inWindow = window() != nullptr;
  willMoveToSuperview(nullptr);
  if (inWindow) moveToWindow(nullptr, true);
  parent->willRemoveSubview(this);
  parent->setNeedsComposite();
  parent->setNeedsLayout();
  // The link is cut between the two window passes, so the will calls find the view still in the
  // tree and the did calls find it out.
  detachFromSuperview();
  if (inWindow) moveToWindow(nullptr, false);
  didMoveToSuperview();
}

void UIView::detachFromSuperview() {
  if (auto parent = superview()) {
    auto& list = parent->subviews_;
    list.erase(std::remove(list.begin(), list.end(), sharedView()), list.end());
  }
  superview_.reset();
}

void UIView::moveToWindow(const std::shared_ptr<UIWindow>& window, bool before) {
  if (before) {
    willMoveToWindow(window.get());
    if (auto owner = owner_.lock()) owner->viewWillMoveToWindow(window.get());
  } else {
    window_ = window;
    // Done after window_ is cleared, as a view outside a window may not be first responder.
    if (!window && isFirstResponder()) resignFirstResponder();
  }
  // The will calls run from the top down. The did calls run from the bottom up, after window_ has
  // been set on the way down, so a view's didMoveToWindow finds its whole subtree in the new
  // window.
  const auto subviews = subviews_;
  for (const auto& subview : subviews) subview->moveToWindow(window, before);
  if (!before) {
    didMoveToWindow();
    if (auto owner = owner_.lock()) owner->viewDidMoveToWindow();
  }
}

void UIView::ownersWillLeaveWindow() {
  if (!window()) return;
  // Only the owners hear of it here; window_ and the views' own callbacks wait for the real
  // removal.
  if (auto owner = owner_.lock()) owner->viewWillMoveToWindow(nullptr);
  const auto subviews = subviews_;
  for (const auto& subview : subviews) subview->ownersWillLeaveWindow();
}

std::shared_ptr<UIView> UIView::viewWithTag(int64_t tag) {
  std::vector<std::shared_ptr<UIView>> found;
  findViewsInto([tag](const UIView& v) { return v.tag() == tag; }, found, true);
  return found.empty() ? nullptr : found.front();
}

// --- Layout

void UIView::setNeedsLayout() {
  needsLayout_ = true;
  markSubtreeNeedsLayout();
}

void UIView::markSubtreeNeedsLayout() { markUpwards(&UIView::subtreeNeedsLayout_); }

void UIView::markUpwards(bool UIView::*flag) {
  // Up to the first view that knows already; its ancestors know too, or are being served now.
  UIView* v = this;
  std::shared_ptr<UIView> hold;
  while (v && !(v->*flag)) {
    v->*flag = true;
    // Holds the parent alive while v points at it.
    hold = v->superview_.lock();
    v = hold.get();
  }
  // Asked for even when the flag was set already and the loop did nothing.
  scheduleWindowUpdate();
}

void UIView::layoutIfNeeded() {
  // From the highest ancestor that needs layout itself, as the platform does.
  std::shared_ptr<UIView> top = sharedView();
  // The climb ends at the first ancestor without a request of its own, even if one further up has
  // one.
  for (auto parent = superview(); parent && parent->needsLayout_; parent = parent->superview()) top = parent;
  top->layoutSubtreeIfNeeded();
}

void UIView::layoutSubtreeIfNeeded() {
  if (!subtreeNeedsLayout_) return;
  // Cleared before the callbacks, so that a request made during layoutSubviews sets the flag again
  // and is not lost.
  subtreeNeedsLayout_ = false;
  auto self = sharedView();
  if (needsLayout_) {
    needsLayout_ = false;
    auto owner = owner_.lock();
    if (owner) owner->viewWillLayoutSubviews();
    layoutSubviews();
    if (owner) owner->viewDidLayoutSubviews();
  }
  // Copied after layoutSubviews, so that subviews added there are laid out in the same pass.
  const auto subviews = subviews_;
  for (const auto& subview : subviews) {
    // A sibling's layout may have taken this subview out or moved it elsewhere since the copy was
    // made.
    if (subview->superview_.lock().get() == this) subview->layoutSubtreeIfNeeded();
  }
}

// --- Drawing

void UIView::setNeedsDisplay() {
  if (!drawsContent_) return;
  needsDisplay_ = true;
  // No rect stands for the whole bounds, which covers earlier partial requests.
  dirtyRect_.reset();
  markSubtreeNeedsDisplay();
}

void UIView::setNeedsDisplayInRect(const Rect& rect) {
  if (!drawsContent_) return;
  const Rect r = rect.Standardized().Intersection(bounds_.Standardized());
  if (r.IsEmpty()) return;
  // Three cases: with nothing pending the rect starts afresh, with a partial request it grows, and
  // with the whole bounds pending it stays unset so that the request is not narrowed.
  if (!needsDisplay_) {
    dirtyRect_ = r;
  } else if (dirtyRect_) {
    dirtyRect_ = dirtyRect_->Union(r);
  }
  needsDisplay_ = true;
  markSubtreeNeedsDisplay();
}

void UIView::setNeedsDisplayRecursively() {
  setNeedsDisplay();
  for (const auto& subview : subviews_) subview->setNeedsDisplayRecursively();
}

void UIView::markSubtreeNeedsDisplay() { markUpwards(&UIView::subtreeNeedsDisplay_); }

void UIView::setContentMode(ContentMode mode) {
  if (mode == contentMode_) return;
  contentMode_ = mode;
  setNeedsComposite();
}

// Leaves a mark for display() to read; an override that never calls the base counts as drawing.
void UIView::drawRect(Graphics::Context&, const Rect&) { baseDrawRectCalled_ = true; }

void UIView::displaySubtreeIfNeeded() {
  // A hidden view returns with its flag still set, and setHidden relies on that when the view is
  // shown again.
  if (!subtreeNeedsDisplay_ || hidden_) return;
  subtreeNeedsDisplay_ = false;
  auto self = sharedView();
  if (needsDisplay_) {
    needsDisplay_ = false;
    display();
  }
  const auto subviews = subviews_;
  for (const auto& subview : subviews) {
    if (subview->superview_.lock().get() == this) subview->displaySubtreeIfNeeded();
  }
}

void UIView::display() {
  if (!drawsContent_) return;
  BackingStore& store = layer_.contents();
  const Size size = bounds_.size;
  // Very large views draw at a lower scale rather than take unbounded memory.
  constexpr double kMaxSide = 4096;
  double scale = layer_.contentsScale();
  // A view of 8192 by 1000 points at scale 2 gets min(2, 0.5, 4.096) = 0.5, a store of 4096 by 500
  // pixels. The test for positive sides avoids a division by zero.
  if (size.width > 0 && size.height > 0) scale = std::min({scale, kMaxSide / size.width, kMaxSide / size.height});
  // Compared before prepare() is given the new size and scale.
  const bool fresh = store.isEmpty() || store.pointSize() != size || store.scale() != scale;
  // Taken and cleared before drawRect runs, so a request made while drawing is kept for another
  // pass.
  const std::optional<Rect> asked = dirtyRect_;
  dirtyRect_.reset();
  if (!store.prepare(size, scale)) return;
  // Bounds coordinates: the store's top left is the bounds' origin.
  Rect area = Rect(bounds_.origin, size);
  // Only a store of unchanged size and scale still has pixels worth keeping around the asked part;
  // a fresh one is drawn in full.
  if (asked && !fresh) area = asked->Intersection(area);
  if (area.IsEmpty()) return;
  Graphics::Context context = Graphics::Context::ForSurface(store.surface(), scale);
  if (!context.IsValid()) return;
  // With a bounds origin of (0, 300), content at y = 300 lands on the store's first row.
  context.TranslateBy(-bounds_.origin.x, -bounds_.origin.y);
  context.ClearRect(area);
  context.ClipToRect(area);
  baseDrawRectCalled_ = false;
  drawRect(context, area);
  // Cairo may hold drawing back; the flush completes it before the surface's pixels are read
  // directly.
  cairo_surface_flush(store.surface());
  // An override that does call the base ends here as well, and whatever it drew is released with
  // the store. From then on display requests return early.
  if (baseDrawRectCalled_) {
    drawsContent_ = false;
    store.release();
    return;
  }
  ++store.generation;
  const double top = (area.MinY() - bounds_.origin.y) * scale, bottom = (area.MaxY() - bounds_.origin.y) * scale;
  // Rounded outwards so that partly covered rows count: an area from y = 1 to 3 at scale 1.5 spans
  // 1.5 to 4.5 and is passed as 1 and 5.
  store.markDirty(int(std::floor(top)), int(std::ceil(bottom)));
  setNeedsComposite();
}

// --- Window updates

void UIView::scheduleWindowUpdate() const {
  if (auto w = window()) w->scheduleUpdate();
}

void UIView::setNeedsComposite() const {
  if (auto w = window()) w->setNeedsComposite();
}

// --- Coordinates

Point UIView::convertToSuperview(Point p) const {
  const Point mid = BoundsMid(bounds_);
  // The bounds' middle maps to the centre. With bounds (0, 100, 200, 50), centre (150, 80) and no
  // transform, the point (0, 100) is (-100, -25) from the middle and becomes (50, 55).
  Point q{p.x - mid.x, p.y - mid.y};
  if (!transformIsIdentity_) q = transform_.Apply(q);
  return {q.x + center_.x, q.y + center_.y};
}

Point UIView::convertFromSuperview(Point p) const {
  // Undoes convertToSuperview in reverse order. This needs an invertible transform, which hitTest
  // checks before it calls.
  Point q{p.x - center_.x, p.y - center_.y};
  if (!transformIsIdentity_) q = TransformInvert(transform_).Apply(q);
  const Point mid = BoundsMid(bounds_);
  return {q.x + mid.x, q.y + mid.y};
}

namespace {

// The view and its ancestors, nearest first.
std::vector<const UIView*> AncestorChain(const UIView* view, std::vector<std::shared_ptr<UIView>>& hold) {
  std::vector<const UIView*> chain;
  for (const UIView* v = view; v;) {
    chain.push_back(v);
    // The chain holds raw pointers, so the caller must keep `hold` for as long as it uses them.
    hold.push_back(v->superview());
    v = hold.back().get();
  }
  return chain;
}

}  // namespace

Point UIView::convertPointToView(Point point, const UIView* view) const {
  std::shared_ptr<UIWindow> ownWindow;
  if (!view) {
    ownWindow = window();
    view = ownWindow.get();
  }
  if (view == this) return point;
  std::vector<std::shared_ptr<UIView>> hold;
  const auto targetChain = view ? AncestorChain(view, hold) : std::vector<const UIView*>{};
  // Up from here to the nearest common ancestor; without one, into the space that holds the
  // tops of both trees (the screen, for two windows).
  const UIView* v = this;
  std::shared_ptr<UIView> up;
  // The full length means that no common ancestor was found; the descent then starts at the top of
  // the target's tree.
  size_t common = targetChain.size();
  while (v) {
    auto found = std::find(targetChain.begin(), targetChain.end(), v);
    if (found != targetChain.end()) {
      // For siblings A and B in P, B's chain is [B, P]. Climbing from A meets P at index 1, so the
      // descent converts only through index 0, which is B.
      common = size_t(found - targetChain.begin());
      break;
    }
    point = v->convertToSuperview(point);
    up = v->superview();
    v = up.get();
  }
  // Then down to the target.
  for (size_t i = common; i-- > 0;) point = targetChain[i]->convertFromSuperview(point);
  return point;
}

Point UIView::convertPointFromView(Point point, const UIView* view) const {
  std::shared_ptr<UIWindow> ownWindow;
  if (!view) {
    ownWindow = window();
    view = ownWindow.get();
  }
  if (!view) {
    // From the top of this tree: the point is in the top view's superview space.
    std::vector<std::shared_ptr<UIView>> hold;
    const auto chain = AncestorChain(this, hold);
    for (size_t i = chain.size(); i-- > 0;) point = chain[i]->convertFromSuperview(point);
    return point;
  }
  // The same walk with the roles exchanged: from `view` to this one.
  return view->convertPointToView(point, this);
}

Rect UIView::convertRectToView(const Rect& rect, const UIView* view) const {
  // Converting the corners keeps the result right when a transform on the way turns or flips the
  // rect.
  return RectThroughCorners(rect, [&](Point p) { return convertPointToView(p, view); });
}

Rect UIView::convertRectFromView(const Rect& rect, const UIView* view) const {
  return RectThroughCorners(rect, [&](Point p) { return convertPointFromView(p, view); });
}

// --- Hit testing

bool UIView::pointInside(Point point, const UIEvent*) const { return bounds_.Contains(point); }

std::shared_ptr<UIView> UIView::hitTest(Point point, const UIEvent* event) {
  if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
  if (UIViewAnimator::shared().ignoresTouches(*this)) return nullptr;
  // Tested before the subviews, so by default a subview cannot be hit where it sticks out of this
  // view, even if it is drawn there.
  if (!pointInside(point, event)) return nullptr;
  const auto subviews = subviews_;
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    const auto& subview = *it;
    // A view squashed to nothing covers no point.
    if (!subview->transformIsIdentity_ && !TransformIsInvertible(subview->transform_)) continue;
    if (auto hit = subview->hitTest(subview->convertFromSuperview(point), event)) return hit;
  }
  // No subview took the point, so this view does, whether or not it shows anything.
  return sharedView();
}

// --- Look-up

void UIView::findViewsInto(const std::function<bool(const UIView&)>& match, std::vector<std::shared_ptr<UIView>>& into,
                           bool firstOnly) {
  if (match(*this)) {
    into.push_back(sharedView());
    if (firstOnly) return;
  }
  const auto subviews = subviews_;
  for (const auto& subview : subviews) {
    subview->findViewsInto(match, into, firstOnly);
    // Any entry counts as the match, so a firstOnly search must start with an empty list.
    if (firstOnly && !into.empty()) return;
  }
}

std::vector<std::shared_ptr<UIView>> UIView::findViews(const std::function<bool(const UIView&)>& match) {
  std::vector<std::shared_ptr<UIView>> found;
  findViewsInto(match, found, false);
  return found;
}

std::shared_ptr<UIView> UIView::viewWithAccessibilityLabel(std::string_view label) {
  std::vector<std::shared_ptr<UIView>> found;
  findViewsInto([label](const UIView& v) { return v.accessibilityLabel() == label; }, found, true);
  return found.empty() ? nullptr : found.front();
}

std::shared_ptr<UIView> UIView::viewWithAccessibilityIdentifier(std::string_view identifier) {
  std::vector<std::shared_ptr<UIView>> found;
  findViewsInto([identifier](const UIView& v) { return v.accessibilityIdentifier() == identifier; }, found, true);
  return found.empty() ? nullptr : found.front();
}

std::shared_ptr<UIWindow> UIView::window() const {
  // A window answers with itself, not through window_. Locking the weak reference gives null
  // instead of throwing when no shared_ptr owns the window, as during its construction.
  if (isWindow_) return std::static_pointer_cast<UIWindow>(std::const_pointer_cast<UIResponder>(weak_from_this().lock()));
  return window_.lock();
}

bool UIView::isVisibleInWindow() const {
  if (!window()) return false;
  std::shared_ptr<UIView> hold;
  for (const UIView* v = this; v;) {
    // Looser than hitTest, which needs an alpha of 0.01: a view at 0.005 is visible here but takes
    // no touches.
    if (v->hidden_ || v->alpha_ <= 0) return false;
    hold = v->superview();
    v = hold.get();
  }
  return true;
}

// --- Responder chain

std::shared_ptr<UIResponder> UIView::nextResponder() const {
  // An owner that has been destroyed is passed over, and the chain goes on at the superview.
  if (auto owner = owner_.lock()) return owner;
  return superview();
}

bool UIView::endEditing(bool force) {
  // A first responder that is not a view becomes null in the cast, and there is then nothing to
  // end.
  auto first = std::dynamic_pointer_cast<UIView>(UIApplication::shared().firstResponder());
  if (!first || !first->isDescendantOfView(this)) return true;
  // Forced, the responder is not asked whether it would rather stay.
  resigningByForce_ = force;
  first->resignFirstResponder();
  resigningByForce_ = false;
  return !first->isFirstResponder();
}

bool UIView::becomeFirstResponder() {
  // The counterpart of moveToWindow, which makes a first responder resign when it loses its
  // window.
  if (!window()) return false;
  return UIResponder::becomeFirstResponder();
}

}  // namespace UI
