// A view: a rectangle of the screen in a tree of views. It has a frame in its superview, bounds
// (its own coordinate system), a centre and a transform; it shows a background, clips its
// subviews when asked, lays them out on demand and takes touches through hit testing.
//
// Views live in shared ownership: make them with std::make_shared. A superview holds its
// subviews; a subview refers to its superview and window weakly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Host/UI/CALayer.h"
#include "Host/UI/Geometry.h"
#include "Host/UI/UIResponder.h"
#include "Host/UI/UIViewAnimation.h"

namespace Graphics {
class Context;
}

namespace UI {

class UIWindow;
class UIGestureRecognizer;
class UIAccessibilityElement;

// What indexOfAccessibilityElement answers for an element the view does not hold.
inline constexpr size_t NSNotFound = size_t(-1);

// How a view's frame follows a change of its superview's size. Several flexible parts of one
// axis share the change in proportion to their sizes.
enum UIViewAutoresizing : uint32_t {
  UIViewAutoresizingNone = 0,
  UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
  UIViewAutoresizingFlexibleWidth = 1 << 1,
  UIViewAutoresizingFlexibleRightMargin = 1 << 2,
  UIViewAutoresizingFlexibleTopMargin = 1 << 3,
  UIViewAutoresizingFlexibleHeight = 1 << 4,
  UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

enum class UIViewTintAdjustmentMode { Automatic = 0, Normal = 1, Dimmed = 2 };

// The object a view belongs to (a view controller): it comes after the view in the responder
// chain and hears of the view's layout passes and of its moves into and out of a window.
class UIViewOwner : public UIResponder {
 public:
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void viewWillMoveToWindow(UIWindow* window) {}
  virtual void viewDidMoveToWindow() {}
};

class UIView : public UIResponder {
 public:
  explicit UIView(const Rect& frame = Rect());
  ~UIView() override;

  std::shared_ptr<UIView> sharedView() { return std::static_pointer_cast<UIView>(shared_from_this()); }

  // --- Geometry. The frame is derived from the centre, the bounds' size and the transform.
  Rect frame() const;
  virtual void setFrame(const Rect& frame);
  const Rect& bounds() const { return bounds_; }
  virtual void setBounds(const Rect& bounds);
  Point center() const { return center_; }
  void setCenter(Point center);
  // Turns and scales the view about its centre.
  const AffineTransform& transform() const { return transform_; }
  void setTransform(const AffineTransform& transform);

  // --- Appearance.
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);  // kept within 0 to 1
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  // No background (the default) draws nothing behind the content.
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque);

  // --- Identity and input.
  int64_t tag() const { return tag_; }
  void setTag(int64_t tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  // A view that is not multiple-touch enabled is given one touch at a time.
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }

  // --- The tree. Subviews are drawn in order, the last one in front.
  std::shared_ptr<UIView> superview() const { return superview_.lock(); }
  const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
  std::shared_ptr<UIWindow> window() const;
  // Adding a view that is already a subview here brings it to the front; a view that has another
  // superview leaves it first. Adding the view itself or one of its ancestors is refused.
  void addSubview(const std::shared_ptr<UIView>& view);
  // `index` past the end adds at the front.
  void insertSubview(const std::shared_ptr<UIView>& view, size_t index);
  void bringSubviewToFront(const std::shared_ptr<UIView>& view);
  void sendSubviewToBack(const std::shared_ptr<UIView>& view);
  void removeFromSuperview();
  // True for the view itself and for every view below it.
  bool isDescendantOfView(const UIView* view) const;
  // The view itself or the first view below it with the tag, depth first.
  std::shared_ptr<UIView> viewWithTag(int64_t tag);

  // Told around changes of the tree; subclasses override them, calling nothing.
  virtual void willMoveToSuperview(UIView* newSuperview) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(UIWindow* newWindow) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(UIView* subview) {}
  virtual void willRemoveSubview(UIView* subview) {}

  // The view's owner (a view controller), held weakly; it is the view's next responder.
  std::shared_ptr<UIViewOwner> owner() const { return owner_.lock(); }
  void setOwner(const std::shared_ptr<UIViewOwner>& owner) { owner_ = owner; }

  // --- Layout. A request is kept until the window's next layout pass (or layoutIfNeeded), which
  // calls layoutSubviews once for each view that asked, parents before children.
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Lays out now, from the highest ancestor that needs it down through this view's subtree.
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  uint32_t autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(uint32_t mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }
  // The size that suits the view; the current size unless a subclass knows better.
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();

  // --- Drawing. A request is kept until the window's next display pass, which calls drawRect
  // once for each view that asked, with the union of what was asked for.
  // Views that draw in parts of their own (the tiled view) pass the request on to the parts.
  virtual void setNeedsDisplay();
  virtual void setNeedsDisplayInRect(const Rect& rect);
  bool needsDisplay() const { return needsDisplay_; }
  // Draws the view's content into its backing store, in bounds coordinates; the context is
  // clipped to `rect`, which was cleared first. The base draws nothing and marks the view as one
  // without content: such views get no backing store and are never asked again. Views that draw
  // override it without calling the base.
  virtual void drawRect(Graphics::Context& context, const Rect& rect);
  // How drawn content fits bounds of another size; with Redraw a size change draws again.
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);
  CALayer& layer() { return layer_; }
  const CALayer& layer() const { return layer_; }
  // False once the view has shown that it draws nothing.
  bool drawsContent() const { return drawsContent_; }

  // --- Coordinates. A null view stands for the window (or, out of any window, the top of the tree).
  Point convertPointToView(Point point, const UIView* view) const;
  Point convertPointFromView(Point point, const UIView* view) const;
  Rect convertRectToView(const Rect& rect, const UIView* view) const;
  Rect convertRectFromView(const Rect& rect, const UIView* view) const;

  // --- Hit testing. The deepest visible, interactive view under the point (in this view's
  // coordinates), front subviews first; null when the point is outside this view, or the view
  // is hidden, nearly transparent (alpha below 0.01) or takes no touches.
  virtual std::shared_ptr<UIView> hitTest(Point point, const UIEvent* event);
  virtual bool pointInside(Point point, const UIEvent* event) const;

  // --- Accessibility: names that screens and tests use to find views.
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string identifier) { accessibilityIdentifier_ = std::move(identifier); }
  const std::string& accessibilityValue() const { return accessibilityValue_; }
  void setAccessibilityValue(std::string value) { accessibilityValue_ = std::move(value); }
  bool isAccessibilityElement() const { return accessibilityElement_; }
  void setIsAccessibilityElement(bool element) { accessibilityElement_ = element; }
  // The view itself or the first view below it, depth first, with that label or identifier.
  std::shared_ptr<UIView> viewWithAccessibilityLabel(std::string_view label);
  std::shared_ptr<UIView> viewWithAccessibilityIdentifier(std::string_view identifier);
  // Every view of the subtree (itself included) for which `match` is true, depth first.
  std::vector<std::shared_ptr<UIView>> findViews(const std::function<bool(const UIView&)>& match);

  // --- Accessibility container (UIAccessibilityElement.cpp): elements for parts of the view that
  // are no views of their own (the thumbnails of a row). The base answers with the elements set
  // here; subclasses may answer themselves.
  virtual size_t accessibilityElementCount() const;
  // Null past the end.
  virtual std::shared_ptr<UIAccessibilityElement> accessibilityElementAtIndex(size_t index) const;
  // NSNotFound for an element the view does not hold.
  virtual size_t indexOfAccessibilityElement(const UIAccessibilityElement* element) const;
  const std::vector<std::shared_ptr<UIAccessibilityElement>>& accessibilityElements() const {
    return accessibilityElements_;
  }
  void setAccessibilityElements(std::vector<std::shared_ptr<UIAccessibilityElement>> elements);

  // True when the view and all its ancestors are shown (not hidden, alpha above 0) in a window.
  bool isVisibleInWindow() const;

  // --- Responder chain: the owner, else the superview.
  std::shared_ptr<UIResponder> nextResponder() const override;
  bool becomeFirstResponder() override;  // refused out of a window
  // Makes the first responder resign when it is this view or below it; with `force` it resigns
  // without being asked. False when it stayed.
  bool endEditing(bool force);

  // --- Block animations (UIViewAnimations.cpp). Changes of frame, bounds (content offset), centre,
  // transform, alpha and background colour made in `animations` take effect at once; the screen
  // shows the views travelling there on the run loop's clock. The default curve is ease in and out.
  static void animateWithDuration(double duration, const std::function<void()>& animations,
                                  UIViewAnimationCompletion completion = {});
  static void animateWithDuration(double duration, double delay, UIViewAnimationOptions options,
                                  const std::function<void()>& animations, UIViewAnimationCompletion completion = {});
  // `to` takes `from`'s place in its superview (just in front of it) and `from` leaves it when the
  // flip or dissolve of `options` has run.
  static void transitionFromView(const std::shared_ptr<UIView>& from, const std::shared_ptr<UIView>& to,
                                 double duration, UIViewAnimationOptions options,
                                 UIViewAnimationCompletion completion = {});
  static void performWithoutAnimation(const std::function<void()>& actions);
  static bool areAnimationsEnabled();
  static void setAnimationsEnabled(bool enabled);
  // What the screen shows now; the model values above unless an animation is moving them.
  UIViewPresentation presentation() const;

  // --- Gesture recognisers (UIViewGestureRecognizers.cpp): they see the touches of this view and
  // of its subviews before the views do. Adding one that belongs to another view moves it here.
  void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
  // Asked of the views a gesture's touches began on (up to the recogniser's own view) before it
  // is recognised; false makes it fail. Controls keep single taps meant for views behind them.
  virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) { return true; }

  // --- Tint (UIViewTint.cpp): the colour of template images and of controls' accents. Unset, a
  // view takes its superview's (the platform's blue at the top); a dimmed view shows it grey.
  Color tintColor() const;
  void setTintColor(std::optional<Color> color);
  UIViewTintAdjustmentMode tintAdjustmentMode() const;
  void setTintAdjustmentMode(UIViewTintAdjustmentMode mode);
  // Told when the tint it shows changed through setTintColor or setTintAdjustmentMode here or
  // above; views that draw with it redraw.
  virtual void tintColorDidChange() {}

 protected:
  // Moves a point between this view's coordinates and its superview's.
  Point convertToSuperview(Point point) const;
  Point convertFromSuperview(Point point) const;
  // Called by the window's layout pass.
  friend class UIWindow;
  void layoutSubtreeIfNeeded();
  bool subtreeNeedsLayout() const { return subtreeNeedsLayout_; }
  // Called by the window's display pass: draws the shown views that asked.
  void displaySubtreeIfNeeded();
  void setNeedsDisplayRecursively();
  bool isWindow_ = false;  // set by UIWindow: a window is its own window

 private:
  void setBoundsSize(Size size);
  void resizeSubviewsWithOldSize(Size oldSize);
  void autoresizeWithOldSuperviewSize(Size oldSize);
  void insertSubviewAt(const std::shared_ptr<UIView>& view, size_t index);
  void detachFromSuperview();
  void markSubtreeNeedsLayout();
  void markSubtreeNeedsDisplay();
  // Sets the subtree flag on this view and its ancestors.
  void markUpwards(bool UIView::*flag);
  void display();
  void moveToWindow(const std::shared_ptr<UIWindow>& window, bool before);
  // A transition that takes this view away when it ends: its owners (and those of its subviews)
  // hear at its start that the view will leave the window.
  friend class UIViewAnimator;
  void ownersWillLeaveWindow();
  void findViewsInto(const std::function<bool(const UIView&)>& match, std::vector<std::shared_ptr<UIView>>& into,
                     bool firstOnly);
  // Asks the window for its next update pass.
  void scheduleWindowUpdate() const;
  // The window must composite again (order, visibility or appearance changed).
  void setNeedsComposite() const;

  Rect bounds_;
  Point center_;
  AffineTransform transform_;
  bool transformIsIdentity_ = true;
  double alpha_ = 1;
  bool hidden_ = false;
  std::optional<Color> backgroundColor_;
  bool clipsToBounds_ = false;
  bool opaque_ = true;
  int64_t tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  uint32_t autoresizingMask_ = UIViewAutoresizingNone;
  bool autoresizesSubviews_ = true;
  bool needsLayout_ = false;
  bool subtreeNeedsLayout_ = false;
  bool needsDisplay_ = true;
  bool subtreeNeedsDisplay_ = true;
  bool drawsContent_ = true;
  bool baseDrawRectCalled_ = false;
  std::optional<Rect> dirtyRect_;  // none: the whole bounds
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  CALayer layer_{*this};

  std::weak_ptr<UIView> superview_;
  std::weak_ptr<UIWindow> window_;
  std::weak_ptr<UIViewOwner> owner_;
  std::vector<std::shared_ptr<UIView>> subviews_;

  std::string accessibilityLabel_;
  std::string accessibilityIdentifier_;
  std::string accessibilityValue_;
  bool accessibilityElement_ = false;
  std::vector<std::shared_ptr<UIAccessibilityElement>> accessibilityElements_;

  std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
  std::optional<Color> tintColor_;
  UIViewTintAdjustmentMode tintAdjustmentMode_ = UIViewTintAdjustmentMode::Automatic;
  void tintDidChangeInSubtree();
};

}  // namespace UI
