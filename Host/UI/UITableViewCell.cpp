// Table cells' layout by style, accessory glyphs, separators and selection looks.
#include "Host/UI/UITableViewCell.h"

#include <algorithm>

#include "Host/Graphics/Context.h"

namespace UI {
namespace {

// Shared by cells and section headers: the left edge of the text or picture, the gap between
// picture and text, and the space right of the accessory.
constexpr double kMargin = 15;
constexpr double kAccessoryWidth = 20;
const Color kSelectedGray{0.85, 0.85, 0.85, 1};
const Color kSelectedBlue{0, 122.0 / 255, 1, 1};
const Color kDetailGray{0.56, 0.56, 0.58, 1};

// The accessory types' glyphs, drawn in the tint (the chevron in grey).
class AccessoryGlyph : public UIView {
 public:
  AccessoryGlyph(UITableViewCellAccessoryType type) : UIView(Rect(0, 0, kAccessoryWidth, 20)), type_(type) {
    setOpaque(false);
    setUserInteractionEnabled(false);
  }
  // The chevron and the checkmark only build a path here and leave the stroke to the call after
  // the switch. The detail button strokes its ring and stem itself and fills the dot, so it
  // returns early.
  void drawRect(Graphics::Context& context, const Rect&) override {
    const Rect b = bounds();
    context.SetLineWidth(2);
    context.SetLineCap(Graphics::LineCap::Round);
    context.SetLineJoin(Graphics::LineJoin::Round);
    context.BeginPath();
    switch (type_) {
      case UITableViewCellAccessoryType::DisclosureIndicator:
        context.SetStrokeColor(Color{0.78, 0.78, 0.8, 1});
        context.MoveTo({b.MidX() - 2, b.MidY() - 6});
        context.AddLineTo({b.MidX() + 4, b.MidY()});
        context.AddLineTo({b.MidX() - 2, b.MidY() + 6});
        break;
      case UITableViewCellAccessoryType::Checkmark:
        context.SetStrokeColor(tintColor());
        context.MoveTo({b.MinX() + 3, b.MidY()});
        context.AddLineTo({b.MidX() - 1, b.MidY() + 5});
        context.AddLineTo({b.MaxX() - 3, b.MidY() - 6});
        break;
      case UITableViewCellAccessoryType::DetailDisclosureButton:
        context.SetStrokeColor(tintColor());
        context.SetLineWidth(1.5);
        context.AddEllipseInRect(Rect(b.MidX() - 9, b.MidY() - 9, 18, 18));
        context.StrokePath();
        context.BeginPath();
        context.MoveTo({b.MidX(), b.MidY() - 1});
        context.AddLineTo({b.MidX(), b.MidY() + 5});
        context.StrokePath();
        context.SetFillColor(tintColor());
        context.FillRect(Rect(b.MidX() - 1, b.MidY() - 5, 2, 2));
        return;
      default: return;
    }
    context.StrokePath();
  }
  // The tint is read while drawing, so a new tint shows only after a redraw.
  void tintColorDidChange() override { setNeedsDisplay(); }

 private:
  UITableViewCellAccessoryType type_;
};

}  // namespace

// Only the content view is filled here; it and the separator join the cell later, in attach(). The
// separator stays hidden until setSeparator() gives it a style. The Default style gets no detail
// label, so code that touches that label has to check the style or the pointer.
UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::White());
  contentView_ = std::make_shared<UIView>(bounds());
  contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  imageView_ = std::make_shared<UIImageView>();
  contentView_->addSubview(imageView_);
  textLabel_ = std::make_shared<UILabel>();
  // With no background of their own, the labels let the selection colour show behind the text.
  textLabel_->setBackgroundColor(std::nullopt);
  contentView_->addSubview(textLabel_);
  if (style != UITableViewCellStyle::Default) {
    detailTextLabel_ = std::make_shared<UILabel>();
    detailTextLabel_->setBackgroundColor(std::nullopt);
    detailTextLabel_->setTextColor(kDetailGray);
    if (style == UITableViewCellStyle::Subtitle) detailTextLabel_->setFont(Font("HelveticaNeue", 12));
    if (style == UITableViewCellStyle::Value1) detailTextLabel_->setTextAlignment(NSTextAlignment::Right);
    if (style == UITableViewCellStyle::Value2) {
      textLabel_->setFont(Font("HelveticaNeue-Medium", 12));
      textLabel_->setTextColor(kSelectedBlue);
      textLabel_->setTextAlignment(NSTextAlignment::Right);
      detailTextLabel_->setFont(Font("HelveticaNeue", 15));
      detailTextLabel_->setTextColor(Color::Black());
    }
    contentView_->addSubview(detailTextLabel_);
  }
  separator_ = std::make_shared<UIView>();
  separator_->setUserInteractionEnabled(false);
  separator_->setHidden(true);
}

// Const because the contentView() getter calls it too. It does its work once; until the cell is in
// shared ownership it returns without marking anything, so a later call can still succeed.
void UITableViewCell::attach() const {
  // A view cannot take subviews before it is in shared ownership, so not in the constructor.
  if (attached_ || weak_from_this().expired()) return;
  auto* self = const_cast<UITableViewCell*>(this);
  self->attached_ = true;
  // Index 0 puts the content beneath any subviews the cell already has, while the separator goes
  // on top.
  self->insertSubview(contentView_, 0);
  self->addSubview(separator_);
}

// Clears just the highlight and the selection. Texts, picture and accessory keep the values of the
// previous row, so whoever fills the cell must set them again, also when the new row has none. If
// both flags were on, the first call leaves the look lit and the second brings the background
// back.
void UITableViewCell::prepareForReuse() {
  setHighlighted(false);
  setSelected(false);
}

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) {
  attach();
  if (type == accessoryType_) return;
  accessoryType_ = type;
  if (accessoryGlyph_) accessoryGlyph_->removeFromSuperview();
  accessoryGlyph_ = type == UITableViewCellAccessoryType::None ? nullptr : std::make_shared<AccessoryGlyph>(type);
  // While the app's own view is set, the new glyph is kept but not added; setAccessoryView() adds
  // it once that view is cleared.
  if (accessoryGlyph_ && !accessoryView_) addSubview(accessoryGlyph_);
  setNeedsLayout();
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view) {
  attach();
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) {
    if (accessoryGlyph_) accessoryGlyph_->removeFromSuperview();
    addSubview(accessoryView_);
  } else if (accessoryGlyph_) {
    addSubview(accessoryGlyph_);
  }
  setNeedsLayout();
}

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle style) {
  selectionStyle_ = style;
  updateSelectionLook();
}

void UITableViewCell::setSelected(bool selected, bool animated) {
  selected_ = selected;
  updateSelectionLook();
}

void UITableViewCell::setHighlighted(bool highlighted, bool animated) {
  highlighted_ = highlighted;
  updateSelectionLook();
}

// The normal background is saved only on the step from unlit to lit. A white cell that is
// highlighted saves white and turns grey; selecting it then saves nothing, since it is already
// lit. Saving again would store the grey as the normal colour. White returns only when both flags
// are off or the selection style becomes None.
void UITableViewCell::updateSelectionLook() {
  const bool lit = (selected_ || highlighted_) && selectionStyle_ != UITableViewCellSelectionStyle::None;
  const bool blue = selectionStyle_ == UITableViewCellSelectionStyle::Blue;
  // The background the app gave the cell comes back when the selection look goes.
  if (lit && !selectionLookShown_) normalBackground_ = backgroundColor();
  if (lit) {
    setBackgroundColor(blue ? kSelectedBlue : kSelectedGray);
  } else if (selectionLookShown_) {
    setBackgroundColor(normalBackground_);
  }
  selectionLookShown_ = lit;
  textLabel_->setHighlightedTextColor(blue ? std::optional<Color>(Color::White()) : std::nullopt);
  textLabel_->setHighlighted(lit);
  if (detailTextLabel_) {
    detailTextLabel_->setHighlightedTextColor(blue ? std::optional<Color>(Color::White()) : std::nullopt);
    detailTextLabel_->setHighlighted(lit);
  }
}

void UITableViewCell::setSeparatorInset(const EdgeInsets& insets) {
  separatorInset_ = insets;
  setNeedsLayout();
}

// The inset is left as it is: fullWidth merely overrides it during layout, so it applies again
// when fullWidth goes back to false.
void UITableViewCell::setSeparator(UITableViewCellSeparatorStyle style, const Color& color, bool fullWidth) {
  separator_->setHidden(style == UITableViewCellSeparatorStyle::None);
  separator_->setBackgroundColor(color);
  separatorFullWidth_ = fullWidth;
  setNeedsLayout();
}

// Works from the right edge inwards. In a 320 by 44 cell with a 20 by 20 glyph, the glyph sits at
// x 285, y 12, and the content view is 280 wide. Without a picture the text starts at 15 and is
// 250 wide; a picture 30 wide moves it to 60 and leaves 205.
void UITableViewCell::layoutSubviews() {
  attach();
  const Rect b = bounds();
  UIView* accessory = accessoryView_ ? accessoryView_.get() : accessoryGlyph_.get();
  double contentWidth = b.Width();
  if (accessory) {
    // The accessory keeps its own size and is only positioned, centred vertically.
    const Size size = accessory->bounds().size;
    accessory->setFrame(Rect(b.Width() - kMargin - size.width, (b.Height() - size.height) / 2, size.width, size.height));
    contentWidth = accessory->frame().MinX() - 5;
  }
  contentView_->setFrame(Rect(0, 0, std::max(contentWidth, 0.0), b.Height()));
  double x = kMargin;
  if (imageView_->image()) {
    const Size size = imageView_->image().PointSize();
    imageView_->setFrame(Rect(kMargin, (b.Height() - size.height) / 2, size.width, size.height));
    x = imageView_->frame().MaxX() + kMargin;
  } else {
    // An empty frame, with x left at the margin, closes the gap when a reused cell no longer has a
    // picture.
    imageView_->setFrame(Rect());
  }
  const double width = std::max(contentWidth - x - kMargin, 0.0);
  switch (style_) {
    case UITableViewCellStyle::Default: textLabel_->setFrame(Rect(x, 0, width, b.Height())); break;
    // The two lines are centred as one block of 35: in a row 44 high the title starts at 4.5 and
    // the detail at 24.5.
    case UITableViewCellStyle::Subtitle: {
      const double textHeight = 20, detailHeight = 15;
      const double top = (b.Height() - textHeight - detailHeight) / 2;
      textLabel_->setFrame(Rect(x, top, width, textHeight));
      detailTextLabel_->setFrame(Rect(x, top + textHeight, width, detailHeight));
      break;
    }
    // Both labels share one frame; the detail's right alignment keeps them at opposite ends.
    case UITableViewCellStyle::Value1:
      textLabel_->setFrame(Rect(x, 0, width, b.Height()));
      detailTextLabel_->setFrame(Rect(x, 0, width, b.Height()));
      break;
    // A fixed title column of 67 and a gap of 6: with x at 15 the title ends at 82 and the detail
    // starts at 88.
    case UITableViewCellStyle::Value2:
      textLabel_->setFrame(Rect(x, 0, 67, b.Height()));
      detailTextLabel_->setFrame(Rect(x + 73, 0, std::max(width - 73, 0.0), b.Height()));
      break;
  }
  // Insets count from the cell's edges, not the content view's, so the line also runs below the
  // accessory. With the default inset, a cell 320 wide gets a line from 15 to 320.
  const double left = separatorFullWidth_ ? 0 : separatorInset_.left;
  const double right = separatorFullWidth_ ? 0 : separatorInset_.right;
  separator_->setFrame(Rect(left, b.Height() - 0.5, std::max(b.Width() - left - right, 0.0), 0.5));
  // Accessories added since the last layout would otherwise lie above the line.
  bringSubviewToFront(separator_);
}

UITableViewHeaderFooterView::UITableViewHeaderFooterView(std::string reuseIdentifier)
    : UIView(Rect(0, 0, 320, 28)), reuseIdentifier_(std::move(reuseIdentifier)) {
  contentView_ = std::make_shared<UIView>(bounds());
  contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  textLabel_ = std::make_shared<UILabel>();
  textLabel_->setFont(Font("HelveticaNeue", 14));
  textLabel_->setTextColor(Color{0.43, 0.43, 0.45, 1});
  contentView_->addSubview(textLabel_);
}

// The superview check makes this repeatable, so layoutSubviews() can call it as well. The
// constructor cannot add the content view, for the same reason as in the cell.
void UITableViewHeaderFooterView::didMoveToSuperview() {
  if (!contentView_->superview()) insertSubview(contentView_, 0);
}

void UITableViewHeaderFooterView::layoutSubviews() {
  didMoveToSuperview();
  const Rect b = bounds();
  // The title hangs from the bottom: in a header 28 high it spans 2 to 22, in one 50 high 24 to
  // 44. Below a height of 26 it stays at the top edge.
  textLabel_->setFrame(Rect(kMargin, std::max(b.Height() - 26, 0.0), std::max(b.Width() - 2 * kMargin, 0.0), 20));
}

}  // namespace UI
