// The text list row: its look, the duration label and the selection frame.
#include "App/Album/TextAlbumCell.h"

#include <algorithm>
#include <cmath>

#include "App/Album/AlbumPageSupport.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UILabel.h"

namespace Album {
// The frame view is only created and styled here; ensureSelectView attaches it later.
TextAlbumCell::TextAlbumCell(UI::UITableViewCellStyle, const std::string& reuseIdentifier)
    : UITableViewCell(UI::UITableViewCellStyle::Subtitle, reuseIdentifier) {
  setSelectionStyle(UI::UITableViewCellSelectionStyle::None);
  setAccessoryType(UI::UITableViewCellAccessoryType::None);
  setBackgroundColor(UI::Color::Clear());
  textLabel()->setTextColor(AlbumColor(8));
  textLabel()->setHighlightedTextColor(AlbumColor(9));
  textLabel()->setFont(Shell::KivStyle::getLightFontWithSize(16));
  detailTextLabel()->setTextColor(AlbumColor(8));
  detailTextLabel()->setHighlightedTextColor(AlbumColor(9));
  detailTextLabel()->setFont(Shell::KivStyle::getLightFontWithSize(14));
  imageView()->setTintColor(AlbumColor(8));
  selectView_ = std::make_shared<UI::UIView>();
  selectView_->setBackgroundColor(UI::Color::Clear());
  selectView_->layer().setCornerRadius(3);
  selectView_->layer().setBorderWidth(3);
  selectView_->layer().setBorderColor(AlbumColor(9));
  selectView_->setHidden(true);
  // The frame lies over the whole row, so it must let touches through to the row beneath.
  selectView_->setUserInteractionEnabled(false);
}

// Called from both layout and selection, whichever comes first; the superview test keeps it from
// being added twice.
void TextAlbumCell::ensureSelectView() {
  // A view takes subviews only once it is shared, so not in the constructor.
  if (!selectView_->superview() && !weak_from_this().expired()) addSubview(selectView_);
}

void TextAlbumCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  // ScaleAspectFill marks a library picture, the only kind that is resized here; the centred tab
  // and category images keep the base layout. This has to follow the base call, whose frames it
  // adjusts.
  const auto& image = imageView();
  if (image && image->image() && image->contentMode() == UI::ContentMode::ScaleAspectFill) {
    // Within the row whatever the picture's own size: inset 2 points top and bottom, then square.
    UI::Rect frame = image->frame();
    const double rowHeight = contentView()->bounds().size.height;
    frame.origin.y = std::max(frame.origin.y, 0.0) + 2;
    // In a content view 55 high with the picture at y = 0 and 55 high, y becomes 2 and the height
    // min(55, 53) - 2 = 51, which leaves 2 points at either end.
    frame.size.height = std::min(frame.size.height, rowHeight - frame.origin.y) - 2;
    frame.size.width = frame.size.height;
    image->setFrame(frame);
    for (const auto& label : {textLabel(), detailTextLabel()}) {
      UI::Rect f = label->frame();
      f.origin.x = frame.MaxX() + 20;
      label->setFrame(f);
    }
  }
  ensureSelectView();
  const UI::Rect b = bounds();
  // The inset of 1.5 on each side is half the border's width of 3.
  selectView_->setFrame(UI::Rect(b.origin.x + 1.5, b.origin.y + 1.5, b.size.width - 3, b.size.height - 3));
  // Raised on each layout so that the row's other views do not cover the border.
  bringSubviewToFront(selectView_);
}

void TextAlbumCell::setSelected(bool selected, bool animated) {
  UITableViewCell::setSelected(selected, animated);
  textLabel()->setHighlighted(selected);
  detailTextLabel()->setHighlighted(selected);
  // The accessory may be absent or another kind of view; the cast then gives null and is skipped.
  if (auto label = std::dynamic_pointer_cast<Shell::UIKivToolLabel>(accessoryView())) label->setHighlighted(selected);
  ensureSelectView();
  selectView_->setHidden(!selected);
}

void TextAlbumCell::setDurationLabelText(const std::string& text, int32_t numberOfLines) {
  // A one-line text takes colour 8; a two-line text, used for marked songs, takes colour 9.
  auto label = Shell::UIKivToolLabel::make(UI::Rect(0, 0, 44, 44), 16, numberOfLines == 1 ? 8 : 9);
  label->setHighlightedTextColor(AlbumColor(9));
  label->setText(text);
  label->setNumberOfLines(numberOfLines);
  // Wider than the square when the text needs it: a length is never cut or wrapped mid-number.
  const UI::Size fits = label->sizeThatFits(UI::Size{400, 44});
  if (fits.width > 44) label->setFrame(UI::Rect(0, 0, std::ceil(fits.width), 44));
  // The label is new each time, so it has to pick up a selection made before it existed.
  label->setHighlighted(isSelected());
  setAccessoryView(label);
}

void TextAlbumCell::prepareForReuse() {
  UITableViewCell::prepareForReuse();
  setAccessoryView(nullptr);
  setAccessoryType(UI::UITableViewCellAccessoryType::None);
  textLabel()->setText("");
  detailTextLabel()->setText("");
  imageView()->setImage(UI::UIImage());
  // The content mode goes back with the image, because layoutSubviews reads ScaleAspectFill as the
  // sign of a library picture.
  imageView()->setContentMode(UI::ContentMode::ScaleToFill);
}

}  // namespace Album
