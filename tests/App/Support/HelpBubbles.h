// What every screen's popup help must hold, for the screens' tests: each shown bubble lies inside
// the root view, shows its whole text, points at its anchor with a bar (unless it lies on an
// anchor that holds no other, or is a close bubble), and neither it nor its bar overlaps another
// bubble or a control that anchors a bubble.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "App/Projects/PopupHelpLayout.h"
#include "App/Projects/PopupHelpManager.h"
#include "Host/UI/UIView.h"

namespace AppTest {

// Empty when the shown bubbles hold all of it, else what does not.
inline std::string HelpBubbleProblems(const Projects::PopupHelpManager& manager, const UI::UIView& root) {
  std::ostringstream problems;
  auto text = [](const UI::Rect& r) {
    std::ostringstream out;
    out << "(" << r.MinX() << ", " << r.MinY() << ", " << r.Width() << ", " << r.Height() << ")";
    return out.str();
  };
  std::vector<UI::Rect> anchors;
  for (const auto& [name, weak] : manager.visibleViewsForHelp())
    if (auto anchor = weak.lock()) anchors.push_back(anchor->convertRectToView(anchor->bounds(), &root));
  const auto controls = Projects::PopupHelpManager::controlsAmong(anchors, root.bounds());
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
    for (const UI::Rect& control : controls) {
      if (over && control == s.anchor) continue;
      if (s.bubble.Intersects(control)) problems << name << " " << text(s.bubble) << " covers the control " << text(control) << "; ";
    }
  }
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
