// The popup help: one manager for the life of the process, with one bubble per table row of the
// screen class. A view whose accessibility label begins with "#", is not itself hidden and has a
// size anchors the bubble of that name; a bubble shows while help is on, its anchor is on screen
// and the screens' conditions hold all of its mask's bits, unless everything is suppressed; a
// close bubble shows only beside other bubbles. The shown bubbles are laid out together, in the
// table's order, each sized to its text by its anchor and clear of the others, of every control
// shown and of the selected clip's tiles.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Projects/PopupHelpItem.h"
#include "App/Shell/PopupHelpService.h"

namespace Projects {

// One row of a bubble table; `page` is the help page a link opens, empty for none.
struct PopupHelpRow {
  const char* name;
  int origin;
  uint64_t conditions;
  const char* page;
  UI::Rect rect;
};

class PopupHelpManager : public Shell::PopupHelpService {
 public:
  // The deployment setting ("app" section) that links go below; empty: bubbles have no links.
  static constexpr const char* kHelpLinkBaseKey = "helpLinkBase";

  // The bubble table of a screen class.
  static const std::vector<PopupHelpRow>& bubbleTable(bool smallScreen);

  // For the globals object's screen class and the configured link base.
  PopupHelpManager();
  // One item per row; a row's link is the page below `helpLinkBase`.
  PopupHelpManager(const std::vector<PopupHelpRow>& table, const std::string& helpLinkBase);
  ~PopupHelpManager() override;

  void setRootView(const std::shared_ptr<UI::UIView>& view) override { rootView_ = view; }
  std::shared_ptr<UI::UIView> rootView() const override { return rootView_.lock(); }
  void setHelpVisible(bool visible) override;
  bool helpVisible() const override { return helpVisible_; }
  void setCondition(uint64_t mask) override;
  void updateConditions(uint64_t mask) { setCondition(mask); }
  void clearCondition(uint64_t mask) override;
  uint64_t conditions() const override { return currentConditions_; }
  void updateHelpViews() override;
  void updateHelpViewPositions() override;

  // Collects the anchors under `view` into visibleViewsForHelp.
  void buildVisibleViewsForHelp(const std::shared_ptr<UI::UIView>& view);
  // Of the anchors collected (in root-view coordinates), the controls the bubbles keep clear
  // of: each one no larger than a small part of the root view (the story area, the audio tracks
  // or the whole screen are a ground bubbles may lie on).
  static std::vector<UI::Rect> controlsAmong(const std::vector<UI::Rect>& anchors, const UI::Rect& root);
  const std::map<std::string, std::weak_ptr<UI::UIView>>& visibleViewsForHelp() const { return visibleViewsForHelp_; }
  const std::map<std::string, std::shared_ptr<PopupHelpItem>>& popupItems() const { return popupItems_; }
  // The item of that name; none when the table has no such row.
  std::shared_ptr<PopupHelpItem> item(const std::string& name) const;

 private:
  // Places every shown bubble on the anchors collected last.
  void layOutVisibleItems();

  uint64_t currentConditions_ = 0;
  std::map<std::string, std::shared_ptr<PopupHelpItem>> popupItems_;
  std::vector<std::string> order_;  // the table's order: the first rows choose their places first
  std::map<std::string, std::weak_ptr<UI::UIView>> visibleViewsForHelp_;
  bool helpVisible_ = false;
  std::weak_ptr<UI::UIView> rootView_;
};

}  // namespace Projects
