// Buttons: per-state contents and their placement.
#include "Host/UI/UIButton.h"

#include <algorithm>
#include <cmath>

#include "Host/Graphics/Context.h"

namespace UI {
namespace {

// The looks refresh() gives a state with no picture of its own: alpha 0.5 while disabled, and a
// 0.4 share of black while highlighted, which leaves 0.6 of each colour.
constexpr double kDisabledImageAlpha = 0.5;
constexpr double kHighlightDarkening = 0.4;

// The picture with black laid over its opaque parts.
UIImage Darkened(const UIImage& image) {
  // Works on a copy at the picture's own point size and scale, so the caller's image is untouched.
  // With no valid context the picture comes back undarkened.
  Graphics::Context context = Graphics::Context::ForImage(image.PointSize(), image.Scale());
  if (!context.IsValid()) return image;
  context.DrawImage(image.Resizable({}).WithRenderingMode(Graphics::RenderingMode::Original),
                    Rect(Point{}, image.PointSize()));
  cairo_t* cr = context.Native();
  // ATOP keeps the copy's alpha and colours only what is already covered, so clear corners stay
  // clear. An opaque channel of 200 becomes 120.
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_set_source_rgba(cr, 0, 0, 0, kHighlightDarkening);
  cairo_paint(cr);
  UIImage dark = context.MakeImage();
  // The insets and resizing mode are put on the copy again, so a stretchable background keeps its
  // corners while pressed.
  return image.IsResizable() ? dark.Resizable(image.CapInsets(), image.Resizing()) : dark;
}

// The same mix as Darkened, for a tint: 1.0 becomes 0.6 and alpha is kept.
Color Darker(const Color& c) {
  const double k = 1 - kHighlightDarkening;
  return {c.red * k, c.green * k, c.blue * k, c.alpha};
}

// Where a run of `length` goes in [start, start + room) by the alignment.
double Align(double start, double room, double length, int alignment) {
  // The numbers serve both axes, as callers pass either alignment cast to int. With start 0, room
  // 100 and length 70, cases 1 and 3 give 0, case 2 gives 30 and the centre gives 15. Fill fixes
  // only the start; any stretching is the caller's.
  switch (alignment) {
    case 1:
      return start;  // left, top
    case 2:
      return start + room - length;  // right, bottom
    case 3:
      return start;  // fill
    default:
      return start + (room - length) / 2;  // centre
  }
}

}  // namespace

// No shared pointer owns the button while its constructor runs, so refresh() fills the three views
// but attachSubviews() cannot add them yet. A later call does.
UIButton::UIButton(const Rect& frame)
    : UIControl(frame),
      backgroundView_(std::make_shared<UIImageView>()),
      imageView_(std::make_shared<UIImageView>()),
      titleLabel_(std::make_shared<UILabel>()) {
  titleLabel_->setFont(Font("HelveticaNeue", 15));
  titleLabel_->setTextAlignment(NSTextAlignment::Center);
  titleLabel_->setLineBreakMode(NSLineBreakMode::TruncateMiddle);
  imageView_->setContentMode(ContentMode::Center);
  setOpaque(false);
  refresh();
}

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
  auto button = std::make_shared<UIButton>();
  button->type_ = type;
  // The button has an owner now, so its views can join. The second refresh is needed because the
  // constructor's ran with the Custom type, whose default title colour differs from System's.
  button->attachSubviews();
  button->refresh();
  return button;
}

void UIButton::attachSubviews() {
  // An expired weak pointer means there is no shared owner yet; returning with the flag unset lets
  // a later call try again. The flag is set before the adds, so a call that comes back here during
  // them adds nothing twice.
  if (attached_ || weak_from_this().expired()) return;
  attached_ = true;
  addSubview(backgroundView_);
  addSubview(imageView_);
  addSubview(titleLabel_);
}

const std::shared_ptr<UILabel>& UIButton::titleLabel() {
  attachSubviews();
  return titleLabel_;
}

const std::shared_ptr<UIImageView>& UIButton::imageView() {
  attachSubviews();
  return imageView_;
}

// --- Per-state values

template <class T>
std::optional<T> UIButton::lookUp(const PerState<T>& values, UIControlState state) {
  // Matches the whole state, then falls back to normal. States are bit sets, so highlighted and
  // selected together does not find a value stored for selected alone. With neither entry the
  // result is nullopt and the caller picks the default.
  if (auto it = values.find(state); it != values.end()) return it->second;
  if (auto it = values.find(UIControlStateNormal); it != values.end()) return it->second;
  return std::nullopt;
}

void UIButton::setTitle(std::optional<std::string> title, UIControlState state) {
  // An empty title is a value and not a removal: it hides the label in that state, where nullopt
  // would bring back the normal title.
  if (title)
    titles_[state] = *title;
  else
    titles_.erase(state);
  refresh();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const { return lookUp(titles_, state); }

void UIButton::setTitleColor(std::optional<Color> color, UIControlState state) {
  if (color)
    titleColors_[state] = *color;
  else
    titleColors_.erase(state);
  refresh();
}

std::optional<Color> UIButton::titleColorForState(UIControlState state) const { return lookUp(titleColors_, state); }

void UIButton::setTitleShadowColor(std::optional<Color> color, UIControlState state) {
  if (color)
    titleShadowColors_[state] = *color;
  else
    titleShadowColors_.erase(state);
  refresh();
}

std::optional<Color> UIButton::titleShadowColorForState(UIControlState state) const {
  return lookUp(titleShadowColors_, state);
}

void UIButton::setImage(const UIImage& image, UIControlState state) {
  if (image)
    images_[state] = image;
  else
    images_.erase(state);
  refresh();
}

UIImage UIButton::imageForState(UIControlState state) const { return lookUp(images_, state).value_or(UIImage()); }

void UIButton::setBackgroundImage(const UIImage& image, UIControlState state) {
  if (image)
    backgroundImages_[state] = image;
  else
    backgroundImages_.erase(state);
  refresh();
}

UIImage UIButton::backgroundImageForState(UIControlState state) const {
  return lookUp(backgroundImages_, state).value_or(UIImage());
}

std::string UIButton::currentTitle() const { return titleForState(state()).value_or(""); }

Color UIButton::currentTitleColor() const {
  // A colour set for this state or for normal wins; only without either does the button's type
  // decide.
  if (auto color = titleColorForState(state())) return *color;
  return type_ == UIButtonType::System ? tintColor() : Color::White();
}

UIImage UIButton::currentImage() const { return imageForState(state()); }

UIImage UIButton::currentBackgroundImage() const { return backgroundImageForState(state()); }

void UIButton::setAdjustsImageWhenHighlighted(bool adjusts) {
  adjustsImageWhenHighlighted_ = adjusts;
  refresh();
}

void UIButton::setAdjustsImageWhenDisabled(bool adjusts) {
  adjustsImageWhenDisabled_ = adjusts;
  refresh();
}

// The per-state setters and state changes end here. The views are written afresh from the maps, so
// nothing of the previous state's look has to be undone elsewhere.
void UIButton::refresh() {
  attachSubviews();
  const UIControlState now = state();
  const std::string title = currentTitle();
  titleLabel_->setText(title);
  titleLabel_->setTextColor(currentTitleColor());
  titleLabel_->setShadowColor(titleShadowColorForState(now));
  titleLabel_->setHidden(title.empty());

  // Highlighted and disabled looks of a picture that has none of its own.
  UIImage image = currentImage();
  // Asks for this exact state's entry, not the fallback: a picture set for the state is shown as
  // given, while a borrowed normal one gets the dark or faint look.
  const bool ownImage = images_.count(now) > 0;
  const bool darken = !ownImage && (now & UIControlStateHighlighted) && adjustsImageWhenHighlighted_;
  const bool isTemplate = image && image.Rendering() == Graphics::RenderingMode::Template;
  if (darken && image && !isTemplate) image = Darkened(image);
  // A template takes its colour from the tint, so it is darkened here and not in its pixels. In
  // other cases nullopt removes the override of an earlier press.
  imageView_->setTintColor(darken && isTemplate ? std::optional<Color>(Darker(tintColor())) : std::nullopt);
  imageView_->setAlpha(!ownImage && (now & UIControlStateDisabled) && adjustsImageWhenDisabled_ ? kDisabledImageAlpha
                                                                                                : 1);
  imageView_->setImage(image);
  imageView_->setHidden(!image);

  UIImage background = currentBackgroundImage();
  const bool ownBackground = backgroundImages_.count(now) > 0;
  // The highlight setting covers the background too, but a disabled button's background keeps its
  // full strength.
  if (!ownBackground && (now & UIControlStateHighlighted) && adjustsImageWhenHighlighted_ && background &&
      background.Rendering() != Graphics::RenderingMode::Template) {
    background = Darkened(background);
  }
  backgroundView_->setImage(background);
  backgroundView_->setHidden(!background);
  setNeedsLayout();
}

void UIButton::controlStateDidChange() { refresh(); }

void UIButton::tintColorDidChange() {
  if (type_ == UIButtonType::System) titleLabel_->setTextColor(currentTitleColor());
}

// Adds the views of a button made without buttonWithType(), if no earlier call has.
void UIButton::didMoveToSuperview() { attachSubviews(); }

// --- Placement

void UIButton::setContentEdgeInsets(const EdgeInsets& insets) {
  contentEdgeInsets_ = insets;
  setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(const EdgeInsets& insets) {
  titleEdgeInsets_ = insets;
  setNeedsLayout();
}

void UIButton::setImageEdgeInsets(const EdgeInsets& insets) {
  imageEdgeInsets_ = insets;
  setNeedsLayout();
}

Size UIButton::titleSize() const {
  if (titleLabel_->text().empty()) return {};
  return titleLabel_->sizeThatFits({0, 0});
}

Size UIButton::imageSize() const { return imageView_->image() ? imageView_->image().PointSize() : Size{}; }

Rect UIButton::backgroundRectForBounds(const Rect& bounds) const { return bounds; }

Rect UIButton::contentRectForBounds(const Rect& bounds) const { return bounds.Inset(contentEdgeInsets_); }

// The image and the title sit side by side (image first); each is placed in the content
// rectangle less its own insets as if the other were beside it.
Rect UIButton::titleRectForContentRect(const Rect& contentRect) const {
  const Size title = titleSize();
  if (title.width <= 0) return Rect(contentRect.MidX(), contentRect.MidY(), 0, 0);
  const Size image = imageSize();
  const Rect area = contentRect.Inset(titleEdgeInsets_);
  // The image has first claim on the width. With an area of 60, an image of 20 and a title of 50,
  // the title is cut to 40; it never goes below 0.
  const double width = std::max(0.0, std::min(title.width, area.size.width - image.width));
  const double height = std::min(title.height, area.size.height);
  const int h = int(contentHorizontalAlignment()), v = int(contentVerticalAlignment());
  // Image and title are aligned as one run, and the title starts past the image. With an area of
  // 100, an image of 20 and a title of 50, centring puts the run at 15 and the title at 35.
  const double x =
      h == 3 ? area.MinX() + image.width : Align(area.MinX(), area.size.width, image.width + width, h) + image.width;
  const double y = v == 3 ? area.MinY() : Align(area.MinY(), area.size.height, height, v);
  return Rect(x, y, h == 3 ? std::max(0.0, area.size.width - image.width) : width, v == 3 ? area.size.height : height);
}

Rect UIButton::imageRectForContentRect(const Rect& contentRect) const {
  const Size image = imageSize();
  if (image.width <= 0) return Rect(contentRect.MidX(), contentRect.MidY(), 0, 0);
  const Size title = titleSize();
  const Rect area = contentRect.Inset(imageEdgeInsets_);
  const double width = std::min(image.width, area.size.width);
  const double height = std::min(image.height, area.size.height);
  const int h = int(contentHorizontalAlignment()), v = int(contentVerticalAlignment());
  // The title's share must be counted as in titleRectForContentRect(), or the two would be aligned
  // as runs of different length. In the example there the image goes to 15 and ends at 35, where
  // the title begins.
  const double titleWidth = std::max(0.0, std::min(title.width, area.size.width - width));
  const double x = Align(area.MinX(), area.size.width, width + titleWidth, h);
  const double y = v == 3 ? area.MinY() : Align(area.MinY(), area.size.height, height, v);
  return Rect(x, y, width, v == 3 ? area.size.height : height);
}

void UIButton::layoutSubviews() {
  attachSubviews();
  const Rect b = bounds();
  backgroundView_->setFrame(backgroundRectForBounds(b));
  const Rect content = contentRectForBounds(b);
  const Rect image = imageRectForContentRect(content);
  const Rect title = titleRectForContentRect(content);
  imageView_->setFrame(image);
  titleLabel_->setFrame(title);
  // Subviews in front of these (added by screens) stay in front.
  sendSubviewToBack(titleLabel_);
  // Each call goes behind the one before, so the order from the back ends as background, image,
  // title.
  sendSubviewToBack(imageView_);
  sendSubviewToBack(backgroundView_);
}

Size UIButton::sizeThatFits(Size) const {
  const Size title = titleSize(), image = imageSize();
  Size size{image.width + title.width, std::max(image.height, title.height)};
  // Only the normal state's background sets a minimum size; one set for another state alone has no
  // say.
  if (backgroundImages_.count(UIControlStateNormal)) {
    const Size back = backgroundImages_.at(UIControlStateNormal).PointSize();
    size = {std::max(size.width, back.width), std::max(size.height, back.height)};
  }
  return {std::ceil(size.width + contentEdgeInsets_.left + contentEdgeInsets_.right),
          std::ceil(size.height + contentEdgeInsets_.top + contentEdgeInsets_.bottom)};
}

}  // namespace UI
