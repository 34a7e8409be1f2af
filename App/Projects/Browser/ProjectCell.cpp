// The project cell: its views per layout, the reset look and the selection look.
#include "App/Projects/Browser/ProjectCell.h"

#include "App/Shell/KivStyle.h"
#include "Host/Foundation/Localization.h"

namespace Projects {
namespace {

using Shell::KivStyle;

// Strengths of the panel fills: the notes panel is fainter than the project panel while idle, and
// both take the same strength when selected.
constexpr double kIdleProjectAlpha = 0.25;
constexpr double kIdleNotesAlpha = 0.1;
constexpr double kSelectedAlpha = 0.5;
// Serves as border width and as corner radius of a selected panel.
constexpr double kSelectedBorder = 3;

std::shared_ptr<UI::UILabel> MakeLabel(int size) {
  auto label = std::make_shared<UI::UILabel>();
  label->setFont(KivStyle::getFontWithSize(size));
  label->setBackgroundColor(std::nullopt);
  return label;
}

// Keeps the view's present colour and sets only its alpha, so a panel given another colour keeps
// it through selection. A view without a background falls back to style colour 1.
UI::Color FillOf(const UI::UIView& view, double alpha) {
  return view.backgroundColor().value_or(*KivStyle::getKivColor(1)).WithAlpha(alpha);
}

}  // namespace

// The heights go with the fixed offsets in layoutSubviews. For a phone row of 150: 6 of margin,
// the panel of 92, a gap of 4, 42 left for the notes, and 6 of margin.
double ProjectCell::rowHeight(Layout layout) {
  switch (layout) {
    case Layout::Phone:
      return 150;
    case Layout::Tablet:
      return 120;
    case Layout::NoNotes:
      return 100;
  }
  // Reached only with a value outside the enumeration.
  return 120;
}

ProjectCell::ProjectCell(Layout layout)
    : UITableViewCell(UI::UITableViewCellStyle::Default, kReuseIdentifier), layout_(layout) {
  // The table's own highlight is off, as applySelectionLook draws the selection on the panels.
  setSelectionStyle(UI::UITableViewCellSelectionStyle::None);
  projectBackground_ = std::make_shared<UI::UIView>();
  projectFilmstrip_ = std::make_shared<UI::UIImageView>();
  projectIcon_ = std::make_shared<UI::UIImageView>();
  projectIcon_->setClipsToBounds(true);
  projectNameLabel_ = MakeLabel(layout == Layout::Phone ? 17 : 20);
  createdValue_ = MakeLabel(13);
  modifiedValue_ = MakeLabel(13);
  durationValue_ = MakeLabel(13);
  fpsValue_ = MakeLabel(13);
  const auto& content = contentView();
  // Subviews added later lie on top: the panel is at the back, then the filmstrip, the picture
  // over it, and the labels last.
  content->addSubview(projectBackground_);
  content->addSubview(projectFilmstrip_);
  content->addSubview(projectIcon_);
  for (const auto& label : {projectNameLabel_, createdValue_, modifiedValue_, durationValue_, fpsValue_})
    content->addSubview(label);
  // Without notes both pointers stay null, which is why the code shared by the layouts tests them
  // before use.
  if (layout != Layout::NoNotes) {
    notesBackground_ = std::make_shared<UI::UIView>();
    notesView_ = std::make_shared<ProjectNotesView>();
    notesView_->setBackgroundColor(std::nullopt);
    content->addSubview(notesBackground_);
    content->addSubview(notesView_);
  }
  // Puts a new cell in the same state as a reused one. It must come last, because it dereferences
  // the views made above.
  prepareForReuse();
}

void ProjectCell::prepareForReuse() {
  UITableViewCell::prepareForReuse();
  // With no name here, a thumbnail that arrives late for the previous project finds no match and
  // is not put into this cell.
  shownProject_.clear();
  picturesWholeRow_ = false;
  notesWritable_ = true;
  // The icon's whole-row frame is undone only by another layout pass, so clearing the flag alone
  // would not be enough.
  setNeedsLayout();
  projectBackground_->setHidden(false);
  projectBackground_->layer().setCornerRadius(0);
  projectBackground_->layer().setBorderColor(*KivStyle::getKivColor(2));
  projectBackground_->layer().setBorderWidth(0);
  projectBackground_->setBackgroundColor(KivStyle::getKivColor(1)->WithAlpha(kIdleProjectAlpha));
  if (notesBackground_) {
    notesBackground_->layer().setCornerRadius(0);
    notesBackground_->layer().setBorderColor(*KivStyle::getKivColor(2));
    notesBackground_->layer().setBorderWidth(0);
    notesBackground_->setBackgroundColor(KivStyle::getKivColor(1)->WithAlpha(kIdleNotesAlpha));
    notesBackground_->setHidden(false);
  }
  for (const auto& label : {projectNameLabel_, createdValue_, modifiedValue_, durationValue_, fpsValue_})
    label->setTextColor(*KivStyle::getKivColor(8));
  projectIcon_->setContentMode(UI::ContentMode::ScaleAspectFill);
  if (notesView_) {
    notesView_->setFont(KivStyle::getFontWithSize(16));
    notesView_->setTextColor(*KivStyle::getKivColor(8));
    notesView_->setTintColor(KivStyle::getKivColor(8));
    // Closed until setSelected opens them for the selected row.
    notesView_->setUserInteractionEnabled(false);
    notesView_->setKeyboardAppearance(UI::UIKeyboardAppearance::Dark);
  }
}

void ProjectCell::setNotesWritable(bool writable) {
  notesWritable_ = writable;
  if (!notesView_) return;
  // Ends writing first, while the view still takes input. Allowing notes again does not show the
  // view here; that is left to the next fill or selection.
  if (!writable) notesView_->resignFirstResponder();
  notesView_->setUserInteractionEnabled(writable && isSelected());
  if (!writable) notesView_->setHidden(true);
}

void ProjectCell::setSelected(bool selected, bool animated) {
  UITableViewCell::setSelected(selected, animated);
  if (notesBackground_ && notesView_) {
    notesView_->setUserInteractionEnabled(selected && notesWritable_);
    const std::string& text = notesView_->text();
    // The invitation text counts as no notes. It is hidden in an unselected row and shown in the
    // selected one, where a tap on it can start writing.
    const bool placeholder = text.empty() || text == Foundation::LocalizedString("TAPNOTES");
    notesView_->setHidden(!notesWritable_ || (!selected && placeholder));
  }
  if (animated) {
    UI::UIView::animateWithDuration(kSelectionSeconds, [this, selected] { applySelectionLook(selected); });
  } else {
    applySelectionLook(selected);
  }
}

void ProjectCell::applySelectionLook(bool selected) {
  // 3 when selected and 0 otherwise, for border and corners alike, so an idle panel is square and
  // has no edge.
  const double edge = selected ? kSelectedBorder : 0;
  projectBackground_->layer().setBorderWidth(edge);
  projectBackground_->layer().setCornerRadius(edge);
  projectBackground_->setBackgroundColor(FillOf(*projectBackground_, selected ? kSelectedAlpha : kIdleProjectAlpha));
  if (notesBackground_) {
    notesBackground_->layer().setBorderWidth(edge);
    notesBackground_->layer().setCornerRadius(edge);
    notesBackground_->setBackgroundColor(FillOf(*notesBackground_, selected ? kSelectedAlpha : kIdleNotesAlpha));
  }
}

void ProjectCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const UI::Rect bounds = contentView()->bounds();
  const double w = bounds.size.width, h = bounds.size.height;
  const double inset = 6;
  switch (layout_) {
    case Layout::Phone: {
      // Picture and texts on top, the notes under them.
      const double panel = 92;
      projectBackground_->setFrame(UI::Rect(inset, inset, w - 2 * inset, panel));
      // 142 by 80, close to 16:9. It ends at x 154, and the texts start 8 further on, at 162.
      projectIcon_->setFrame(UI::Rect(inset + 6, inset + 6, 142, panel - 12));
      const double x = inset + 156, textWidth = w - x - inset - 6;
      projectNameLabel_->setFrame(UI::Rect(x, inset + 4, textWidth, 22));
      createdValue_->setFrame(UI::Rect(x, inset + 28, textWidth, 16));
      modifiedValue_->setFrame(UI::Rect(x, inset + 44, textWidth, 16));
      durationValue_->setFrame(UI::Rect(x, inset + 64, textWidth / 2, 16));
      fpsValue_->setFrame(UI::Rect(x + textWidth / 2, inset + 64, textWidth / 2, 16));
      notesBackground_->setFrame(UI::Rect(inset, inset + panel + 4, w - 2 * inset, h - panel - 2 * inset - 4));
      notesView_->setFrame(notesBackground_->frame().Inset(4, 2));
      break;
    }
    case Layout::Tablet:
    case Layout::NoNotes: {
      // Picture and texts at the left, the notes (if any) at the right.
      const double panelWidth = layout_ == Layout::Tablet ? std::min(460.0, w * 0.58) : w - 2 * inset;
      projectBackground_->setFrame(UI::Rect(inset, inset, panelWidth, h - 2 * inset));
      // A tablet row of 120 gives a picture 96 high and about 170.7 wide, so the texts begin near
      // x 194.7.
      const double iconHeight = h - 2 * inset - 12;
      projectIcon_->setFrame(UI::Rect(inset + 6, inset + 6, iconHeight * 16 / 9, iconHeight));
      const double x = projectIcon_->frame().MaxX() + 12, textWidth = inset + panelWidth - x - 8;
      projectNameLabel_->setFrame(UI::Rect(x, inset + 6, textWidth, 26));
      createdValue_->setFrame(UI::Rect(x, inset + 36, textWidth, 17));
      modifiedValue_->setFrame(UI::Rect(x, inset + 54, textWidth, 17));
      durationValue_->setFrame(UI::Rect(x, inset + 76, textWidth / 2, 17));
      fpsValue_->setFrame(UI::Rect(x + textWidth / 2, inset + 76, textWidth / 2, 17));
      if (notesBackground_) {
        // In a row 700 wide the project panel takes 58 percent, 406, so the notes start at 418 and
        // are 276 wide. From a width of about 793 the panel stops growing at 460 and the notes
        // take the rest.
        const double notesX = inset + panelWidth + 6;
        notesBackground_->setFrame(UI::Rect(notesX, inset, w - notesX - inset, h - 2 * inset));
        notesView_->setFrame(notesBackground_->frame().Inset(6, 4));
      }
      break;
    }
  }
  // Copied before the next step, so the filmstrip keeps the normal picture place even when the
  // icon is stretched over the whole row.
  projectFilmstrip_->setFrame(projectIcon_->frame());
  if (picturesWholeRow_) projectIcon_->setFrame(bounds);
}

}  // namespace Projects
