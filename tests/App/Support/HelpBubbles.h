// What every screen's popup help must hold, for the screens' tests: each shown bubble lies inside
// the root view, shows its whole text, points at its anchor with a bar (unless it lies on an
// anchor that holds no other, or is a close bubble), neither it nor its bar overlaps another
// bubble, and no bubble covers a control shown (one that anchors a bubble or any other) or what
// the case names besides (the selected clip's tiles). A close bubble shows only beside others.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "App/Projects/PopupHelpLayout.h"
#include "App/Projects/PopupHelpManager.h"
#include "Host/UI/UIControl.h"
#include "Host/UI/UIView.h"

namespace AppTest {

// The controls shown under `view` (buttons, sliders and the like), in `root`'s coordinates.
inline void ShownControls(const UI::UIView& view, const UI::UIView& root, std::vector<UI::Rect>& into) {
  for (const auto& subview : view.subviews()) {
    if (subview->isHidden() || subview->alpha() <= 0) continue;
    if (dynamic_cast<const UI::UIControl*>(subview.get()) && !subview->bounds().IsEmpty())
      into.push_back(subview->convertRectToView(subview->bounds(), &root));
    ShownControls(*subview, root, into);
  }
}

// Empty when the shown bubbles hold all of it, else what does not.
inline std::string HelpBubbleProblems(const Projects::PopupHelpManager& manager, const UI::UIView& root,
                                      const std::vector<UI::Rect>& alsoClear = {}) {
  std::ostringstream problems;
  auto text = [](const UI::Rect& r) {
    std::ostringstream out;
    out << "(" << r.MinX() << ", " << r.MinY() << ", " << r.Width() << ", " << r.Height() << ")";
    return out.str();
  };
  std::vector<UI::Rect> anchors;
  for (const auto& [name, weak] : manager.visibleViewsForHelp())
    if (auto anchor = weak.lock()) anchors.push_back(anchor->convertRectToView(anchor->bounds(), &root));
  auto controls = Projects::PopupHelpManager::controlsAmong(anchors, root.bounds());
  std::vector<UI::Rect> shownControls;
  ShownControls(root, root, shownControls);
  for (const UI::Rect& control : Projects::PopupHelpManager::controlsAmong(shownControls, root.bounds()))
    controls.push_back(control);
  controls.insert(controls.end(), alsoClear.begin(), alsoClear.end());
  struct Shown {
    std::string name;
    UI::Rect bubble, anchor;
    std::optional<UI::Rect> bar;
  };
  std::vector<Shown> shown;
  for (const auto& [name, item] : manager.popupItems()) {
    if (!item->visible() || !item->popupBackground()) continue;
    auto it = manager.visibleViewsForHelp().find(name);
    auto anchor = it == manager.visibleViewsForHelp().end() ? nullptr : it->second.lock();
    if (!anchor) {
      problems << name << " shows without its anchor; ";
      continue;
    }
    Shown s{name, item->popupBackground()->frame(), anchor->convertRectToView(anchor->bounds(), &root), std::nullopt};
    if (item->popupArrow()) s.bar = item->popupArrow()->frame();
    shown.push_back(s);
    if (!root.bounds().Contains(s.bubble)) problems << name << " " << text(s.bubble) << " runs off the root view; ";
    const UI::Rect label = item->popupTextLabel()->frame();
    const UI::Size needed = item->popupTextLabel()->sizeThatFits(UI::Size{label.size.width, 0});
    if (needed.width > label.size.width || needed.height > label.size.height)
      problems << name << " cuts its text; ";
    const bool over = Projects::HelpBubbleSideOf(s.bubble, s.anchor) == Projects::HelpBubbleSide::Over;
    if (over && Projects::HoldsAnotherAnchor(s.anchor, anchors) && !item->isCloseBubble())
      problems << name << " lies on its anchor among others' and points at nothing; ";
    if (!over && !item->isCloseBubble()) {
      if (!s.bar) {
        problems << name << " points at nothing; ";
      } else if (!s.bar->Inset(-1, -1).Intersects(s.anchor) || !s.bar->Inset(-1, -1).Intersects(s.bubble)) {
        problems << name << "'s bar " << text(*s.bar) << " joins not its bubble and anchor; ";
      }
    }
    // Its own control too: a bubble lying on the button it explains hides it.
    for (const UI::Rect& control : controls)
      if (s.bubble.Intersects(control)) problems << name << " " << text(s.bubble) << " covers the control " << text(control) << "; ";
  }
  const bool onlyClose = std::all_of(shown.begin(), shown.end(), [&](const Shown& s) {
    return s.name.find(Projects::PopupHelpItem::kCloseMarker) != std::string::npos;
  });
  if (!shown.empty() && onlyClose) problems << "a close bubble shows with no tips; ";
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = 0; j < shown.size(); ++j) {
      if (i == j) continue;
      if (i < j && shown[i].bubble.Intersects(shown[j].bubble))
        problems << shown[i].name << " " << text(shown[i].bubble) << " overlaps " << shown[j].name << " "
                 << text(shown[j].bubble) << "; ";
      if (shown[i].bar && shown[i].bar->Intersects(shown[j].bubble))
        problems << shown[i].name << "'s bar crosses " << shown[j].name << "; ";
    }
  return problems.str();
}

// The names of the bubbles shown.
inline std::vector<std::string> ShownHelpBubbles(const Projects::PopupHelpManager& manager) {
  std::vector<std::string> names;
  for (const auto& [name, item] : manager.popupItems())
    if (item->visible()) names.push_back(name);
  return names;
}

}  // namespace AppTest
