// The open-in copy's progress overlay: its panel and what it shows.
#include "App/Shell/OpenInProgressController.h"

#include <algorithm>

#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Log/PI_Log.h"

namespace Shell {

// Builds a dimmed overlay with a centred panel holding a title, a file name and a progress bar.
// loadView creates the views, the layout pass places them, and the two show calls update the name
// and the bar, loading the view first if necessary.
OpenInProgressController::OpenInProgressController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "OpenInProgressController::init");
}

OpenInProgressController::~OpenInProgressController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "OpenInProgressController::dealloc");
}

void OpenInProgressController::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().bounds());
  view->setBackgroundColor(UI::Color::Black(0.5));
  view->setAccessibilityIdentifier("openin-progress-overlay");
  auto panel = std::make_shared<UIKivPopBackground>();
  view->addSubview(panel);
  auto title = std::make_shared<UIKivPopLabel>();
  title->setText(Foundation::LocalizedString("IMPORTING_MEDIA"));
  auto item = std::make_shared<UIKivPopLabel>();
  auto bar = std::make_shared<UIKivPopProgressView>();
  for (const auto& label : {title, item}) label->setTextAlignment(UI::NSTextAlignment::Center);
  for (const std::shared_ptr<UI::UIView>& child : std::initializer_list<std::shared_ptr<UI::UIView>>{title, item, bar})
    panel->addSubview(child);
  // The members only observe these views, which the view hierarchy owns, so each use has to check
  // that its view still exists.
  panel_ = panel;
  title_ = title;
  item_ = item;
  bar_ = bar;
  setView(view);
}

// The panel is 520 wide at most and otherwise leaves 8 points a side: bounds 320 wide give a width
// of 304 at x = 8, with 272 inside for the labels and bar.
void OpenInProgressController::viewWillLayoutSubviews() {
  auto panel = panel_.lock();
  if (!panel) return;
  const UI::Rect bounds = view()->bounds();
  const double width = std::min(520.0, bounds.size.width - 16);
  const double height = 124;
  const double inner = width - 32;
  panel->setFrame(UI::Rect((bounds.size.width - width) / 2, (bounds.size.height - height) / 2, width, height));
  if (auto v = titleLabel()) v->setFrame(UI::Rect(16, 16, inner, 26));
  if (auto v = itemLabel()) v->setFrame(UI::Rect(16, 52, inner, 22));
  if (auto v = progressBar()) v->setFrame(UI::Rect(16, 92, inner, 8));
}

void OpenInProgressController::showFile(const std::string& name, int waiting) {
  if (!isViewLoaded()) view();
  if (auto v = itemLabel())
    v->setText(waiting > 0 ? Foundation::Format("%@ (+%d)", name, waiting) : name);
}

void OpenInProgressController::showProgress(int64_t copied, int64_t size) {
  if (!isViewLoaded()) view();
  // A size of zero or less shows a full bar and avoids the division. 30 of 120 bytes gives 0.25,
  // and a copy that outgrows the stated size stays at 1.
  const float fraction = size > 0 ? float(std::clamp<double>(double(copied) / double(size), 0, 1)) : 1.0f;
  if (auto v = progressBar()) v->setProgress(fraction, false);
}

}  // namespace Shell
