// One popup help bubble: the captioned box, as large as its text, by its anchor view, the thin
// connector bar to the anchor, a link strip for bubbles that open a help page, and the taps of
// link and close bubbles. The item builds and removes its own views; its manager decides when
// and where (so that bubbles stay clear of each other).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UIActivityIndicatorView.h"
#include "Host/UI/UIGestureRecognizer.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UIView.h"

namespace Projects {

class PopupHelpManager;

class PopupHelpItem : public std::enable_shared_from_this<PopupHelpItem> {
 public:
  // The tag of the bubbles' views, which the root view controller's layout leaves alone.
  static constexpr int64_t kTag = -9999;
  static constexpr double kFadeSeconds = 0.3;
  static constexpr double kLinkDelay = 0.5;
  static constexpr double kActivityDelay = 1;
  static constexpr double kBarThickness = 3;
  static constexpr double kLinkStripWidth = 28;
  // The bounds of the width a bubble's text wraps at (its row's width), on a tablet and on a
  // phone.
  static constexpr double kMinMeasure = 180;
  static constexpr double kMaxMeasure = 320;
  static constexpr double kMinMeasureSmall = 140;
  static constexpr double kMaxMeasureSmall = 260;
  // Names that hold this are close bubbles: a tap switches popup help off for good.
  static constexpr const char* kCloseMarker = "#help-close";

  static std::shared_ptr<PopupHelpItem> itemWithName(const std::string& name, const UI::Rect& rect, int origin,
                                                     uint64_t conditions, const std::string& moreLink);
  // A hidden item; an empty link is no link.
  PopupHelpItem(std::string name, const UI::Rect& rect, int origin, uint64_t conditions, std::string moreLink);
  ~PopupHelpItem();

  const std::string& name() const { return name_; }
  const std::string& moreLink() const { return moreLink_; }
  const UI::Rect& relativeRect() const { return relativeRect_; }
  int origin() const { return origin_; }
  uint64_t conditions() const { return conditions_; }
  bool visible() const { return visible_; }
  // The anchor's rectangle in root-view coordinates at the last placement.
  const UI::Rect& itemRect() const { return itemRect_; }
  bool isCloseBubble() const;
  bool hasLink() const { return !moreLink_.empty(); }

  // The manager told of a close bubble's tap; held by the manager, which outlives its items.
  void setManager(PopupHelpManager* manager) { manager_ = manager; }

  // Builds the bubble's views in the root view and fades them in.
  void showHelpItemInView(const std::shared_ptr<UI::UIView>& rootView);
  // Where the table row puts the bubble by the anchor's rectangle: `relativeRect` moved by the
  // anchor point.
  UI::Rect preferredFrame(const UI::Rect& anchorRect) const;
  // The bubble's size for its text (wrapped at about its row's width), with the link strip;
  // zero while hidden.
  UI::Size fittedSize() const;
  // Places the bubble and its bar by the anchor's rectangle in root-view coordinates: alone, at
  // its row's place in the size of its text.
  void setItemRect(const UI::Rect& anchorRect);
  // Places the bubble in `bubble` (root-view coordinates) with its bar to the anchor.
  void setItemRect(const UI::Rect& anchorRect, const UI::Rect& bubble);
  // Fades the views out, then removes them.
  void hideHelpItem();
  void handleTap(UI::UIGestureRecognizer& recognizer);
  // Opens the link in the help overlay and takes the spinner away a second later.
  void presentMoreLink();
  void removeActivity();

  // --- The views while shown (tests look).
  const std::shared_ptr<UI::UIView>& popupArrow() const { return popupArrow_; }
  const std::shared_ptr<UI::UIView>& popupBackground() const { return popupBackground_; }
  const std::shared_ptr<UI::UIView>& popupSubBackground() const { return popupSubBackground_; }
  const std::shared_ptr<UI::UIView>& popupTextBackground() const { return popupTextBackground_; }
  const std::shared_ptr<Shell::UIKivPopLabel>& popupTextLabel() const { return popupTextLabel_; }
  const std::shared_ptr<UI::UIView>& popupMoreBackground() const { return popupMoreBackground_; }
  const std::shared_ptr<UI::UIImageView>& popupMoreImageView() const { return popupMoreImageView_; }
  const std::shared_ptr<UI::UIActivityIndicatorView>& activity() const { return activity_; }

 private:
  void removeViews();

  std::string name_;
  UI::Rect relativeRect_;
  int origin_ = 0;
  uint64_t conditions_ = 0;
  std::string moreLink_;
  bool visible_ = false;
  UI::Rect itemRect_;
  bool barRemoved_ = false;
  PopupHelpManager* manager_ = nullptr;
  // Counts the shows, so that a fade-out that ends after the item was shown again removes nothing.
  uint64_t generation_ = 0;

  std::shared_ptr<UI::UIView> popupArrow_;
  std::shared_ptr<UI::UIView> popupBackground_;
  std::shared_ptr<UI::UIView> popupSubBackground_;
  std::shared_ptr<UI::UIView> popupTextBackground_;
  std::shared_ptr<Shell::UIKivPopLabel> popupTextLabel_;
  std::shared_ptr<UI::UIView> popupMoreBackground_;
  std::shared_ptr<UI::UIImageView> popupMoreImageView_;
  std::shared_ptr<UI::UIActivityIndicatorView> activity_;
};

}  // namespace Projects
