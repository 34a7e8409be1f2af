// The tip panel.
#include "App/Tools/QuickGuideView.h"

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "Host/Foundation/Localization.h"

namespace Tools {

QuickGuideView::QuickGuideView(const UI::Rect& frame) : smallScreen_(Shell::KivGlobals::sharedGlobals().isSmallScreen) {
  setFrame(frame);
  // The colour lookup may come back empty; half-transparent black then stands in.
  setBackgroundColor(Shell::KivStyle::getKivColor(30).value_or(UI::Color::Black(0.5)));
  textLabel_ = Shell::UIKivToolLabel::make(UI::Rect(), smallScreen_ ? 20 : 24, 7);
  textLabel_->setText(Foundation::LocalizedString("TAP_TO_PREVIEW_TIP"));
  // Zero means no limit on lines, so a long tip wraps instead of being cut to one line.
  textLabel_->setNumberOfLines(0);
  textLabel_->setTextAlignment(UI::NSTextAlignment::Center);
  textLabel_->setLineBreakMode(UI::NSLineBreakMode::WordWrap);
  textLabel_->setShadowColor(UI::Color::Black(0.5));
  textLabel_->setShadowOffset(UI::Size{1, 1});
  setClipsToBounds(true);
}

void QuickGuideView::attachSubviews() {
  // During construction no shared pointer owns the view yet, so the label has to wait. Layout and
  // the move to a superview both call this, and the flag keeps the label from being added twice.
  if (attached_ || weak_from_this().expired()) return;
  attached_ = true;
  addSubview(textLabel_);
}

void QuickGuideView::layoutSubviews() {
  attachSubviews();
  const UI::Rect b = bounds();
  // Bounds of 400 by 300 give a centred label of 200 by 150 on a large screen.
  if (smallScreen_)
    textLabel_->setFrame(b.Inset(20, 20));
  else
    textLabel_->setFrame(UI::Rect(b.origin.x + b.size.width / 4, b.origin.y + b.size.height / 4, b.size.width / 2,
                                  b.size.height / 2));
}

void QuickGuideView::setText(const std::string& text) {
  textLabel_->setText(text);
  setNeedsDisplay();
}

std::string QuickGuideView::text() const { return textLabel_->text(); }

}  // namespace Tools
