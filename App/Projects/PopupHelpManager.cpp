// The popup help manager: the bubble tables, collecting anchors, the evaluation and re-placing.
#include "App/Projects/PopupHelpManager.h"

#include "App/Projects/PopupHelpLayout.h"
#include "App/Shell/EditorScreen.h"
#include "App/Shell/KivGlobals.h"
#include "Host/Foundation/Deployment.h"
#include "Host/UI/UIControl.h"

namespace Projects {
namespace {

constexpr uint64_t kProject = Shell::PopupHelpService::kConditionAlways;
constexpr uint64_t kEditor = Shell::PopupHelpService::kConditionAlways | Shell::PopupHelpService::kConditionEditor;
constexpr uint64_t kTrimmer =
    Shell::PopupHelpService::kConditionAlways | Shell::PopupHelpService::kConditionPrecisionTrimmer;

// The editor's tool bar labels a second projects button "#edit-projects2": it anchors a bubble of
// its own, placed like the first. "#project-more" is the first project's block in the list: its
// bubble lies below it.
const std::vector<PopupHelpRow> kPhoneTable = {
    {"#help-close-project", 6, kProject, "", {20, -60, 120, 40}},
    {"#project-more", 7, kProject, "basic-editing-iphone", {-120, 10, 240, 30}},
    {"#edit-projects", 5, kEditor, "", {20, -15, 200, 30}},
    {"#edit-projects2", 5, kEditor, "", {20, -15, 200, 30}},
    {"#help-close-edit", 6, kProject, "", {20, -50, 120, 30}},
    {"#edit-album", 5, kEditor, "basic-editing-iphone", {20, -30, 320, 60}},
    {"#edit-more", 4, kEditor, "advanced-editing-iphone", {-120, -45, 240, 90}},
};

const std::vector<PopupHelpRow> kTabletTable = {
    {"#help-close-project", 6, kProject, "", {20, -50, 120, 30}},
    {"#project-more", 7, kProject, "basic-editing-ipad", {-160, 12, 320, 30}},
    {"#project-create", 3, kProject, "", {-180, -15, 160, 30}},
    {"#project-import", 7, kProject, "", {-150, 20, 160, 30}},
    {"#project-rename", 7, kProject, "", {-130, 70, 140, 30}},
    {"#project-duplicate", 7, kProject, "", {-130, 120, 140, 30}},
    {"#project-export", 7, kProject, "share-ipad", {-310, 170, 320, 30}},
    {"#project-delete", 7, kProject, "", {-70, 220, 140, 30}},
    {"#helpsettings", 7, kProject, "helpsettings-ipad", {-170, 270, 180, 30}},
    {"#help-close-edit", 6, kProject, "", {20, -50, 140, 30}},
    {"#edit-projects", 5, kEditor, "", {20, -15, 220, 30}},
    {"#edit-projects2", 5, kEditor, "", {20, -15, 220, 30}},
    {"#edit-import", 7, kEditor, "", {-10, 20, 160, 30}},
    {"#edit-share", 7, kEditor, "share-ipad", {-290, 20, 300, 30}},
    {"#edit-fullscreen", 7, kEditor, "", {-60, 70, 120, 30}},
    {"#edit-album", 5, kEditor, "basic-editing-ipad", {20, -30, 320, 60}},
    {"#edit-split", 1, kEditor, "", {-20, -60, 120, 30}},
    {"#edit-remove", 5, kEditor, "", {20, -15, 120, 30}},
    {"#edit-voiceover", 1, kEditor, "", {-110, -60, 120, 30}},
    {"#edit-storyboard", 3, kEditor, "", {40, -30, 340, 60}},
    {"#edit-videotrack", 3, kEditor, "", {40, -15, 340, 30}},
    {"#edit-audiotracks", 3, kEditor, "", {40, -15, 120, 30}},
    {"#edit-playline", 3, kEditor, "", {-120, -15, 100, 30}},
    {"#edit-more", 8, kEditor, "advanced-editing-ipad", {-360, -100, 320, 60}},
    {"#trim-exit", 5, kTrimmer, "", {20, -15, 120, 30}},
    {"#trim-left", 1, kTrimmer, "", {-140, 20, 280, 60}},
    {"#trim-right", 1, kTrimmer, "", {-140, 20, 280, 60}},
    {"#trim-both", 3, kTrimmer, "", {-260, -15, 240, 30}},
    {"#trim-buttons", 1, kTrimmer, "", {-120, -50, 240, 30}},
    {"#trim-previous", 7, kTrimmer, "", {-10, 20, 180, 30}},
    {"#trim-next", 7, kTrimmer, "", {-170, 20, 180, 30}},
    {"#trim-loop", 3, kTrimmer, "", {-140, -15, 120, 30}},
    {"#trim-more", 8, kTrimmer, "precision-trimmer-ipad", {-360, -100, 320, 60}},
};

// The share of the root view's area up to which an anchor counts as a control.
constexpr double kControlShare = 0.08;
// The root view's edge the bubbles keep off.
constexpr double kAreaMargin = 4;

// Whether a view drawn over `view` with a background of its own (the phone's album over the
// composition area, say) hides the middle of it from the user. The bubbles' own views do not.
bool Covered(const UI::UIView& view, const UI::UIView& root) {
  const UI::Rect frame = view.convertRectToView(view.bounds(), &root);
  const UI::Point middle{frame.MidX(), frame.MidY()};
  for (const UI::UIView* branch = &view; branch && branch != &root; branch = branch->superview().get()) {
    const auto parent = branch->superview();
    if (!parent) break;
    bool above = false;
    for (const auto& sibling : parent->subviews()) {
      if (sibling.get() == branch) {
        above = true;
        continue;
      }
      if (!above || sibling->isHidden() || sibling->alpha() <= 0.01 || sibling->tag() == PopupHelpItem::kTag) continue;
      const auto& background = sibling->backgroundColor();
      if (!background || background->alpha < 1) continue;
      if (sibling->convertRectToView(sibling->bounds(), &root).Contains(middle)) return true;
    }
  }
  return false;
}

void CollectAnchors(const UI::UIView& view, const UI::UIView& root, std::map<std::string, std::weak_ptr<UI::UIView>>& into) {
  for (const auto& subview : view.subviews()) {
    const std::string& label = subview->accessibilityLabel();
    // A view of no size (not laid out yet), or one the user cannot see, is nothing to point at.
    if (!label.empty() && label.front() == '#' && !subview->isHidden() && !subview->bounds().IsEmpty() &&
        !Covered(*subview, root))
      into[label] = subview;
    // Hidden or not, a subview's children are searched: only an anchor's own flag counts.
    CollectAnchors(*subview, root, into);
  }
}

// The controls shown under the view (buttons, sliders and the like), with tips or without: what a
// bubble put beside a wide area must not cover.
void CollectControls(const UI::UIView& view, const UI::UIView& root, std::vector<UI::Rect>& into) {
  for (const auto& subview : view.subviews()) {
    if (subview->isHidden() || subview->alpha() <= 0) continue;
    if (dynamic_cast<const UI::UIControl*>(subview.get()) && !subview->bounds().IsEmpty())
      into.push_back(subview->convertRectToView(subview->bounds(), &root));
    CollectControls(*subview, root, into);
  }
}

bool IsEnabled(const UI::UIView& view) {
  const auto* control = dynamic_cast<const UI::UIControl*>(&view);
  return control && control->isEnabled();
}

}  // namespace

const std::vector<PopupHelpRow>& PopupHelpManager::bubbleTable(bool smallScreen) {
  return smallScreen ? kPhoneTable : kTabletTable;
}

PopupHelpManager::PopupHelpManager()
    : PopupHelpManager(bubbleTable(Shell::KivGlobals::sharedGlobals().isSmallScreen),
                       Foundation::DeploymentConfiguration::Standard().Value("app", kHelpLinkBaseKey)) {}

PopupHelpManager::PopupHelpManager(const std::vector<PopupHelpRow>& table, const std::string& helpLinkBase) {
  for (const PopupHelpRow& row : table) {
    // Without a configured base a page name is no address, so the bubble has no link.
    const std::string link = helpLinkBase.empty() || !*row.page ? std::string() : helpLinkBase + row.page;
    auto item = PopupHelpItem::itemWithName(row.name, row.rect, row.origin, row.conditions, link);
    item->setManager(this);
    popupItems_[row.name] = item;
    order_.push_back(row.name);
  }
}

std::vector<UI::Rect> PopupHelpManager::controlsAmong(const std::vector<UI::Rect>& anchors, const UI::Rect& root) {
  std::vector<UI::Rect> controls;
  const double largest = kControlShare * root.Width() * root.Height();
  for (const UI::Rect& anchor : anchors)
    if (!anchor.IsEmpty() && anchor.Width() * anchor.Height() <= largest) controls.push_back(anchor);
  return controls;
}

void PopupHelpManager::layOutVisibleItems() {
  auto root = rootView();
  if (!root) return;
  auto inRoot = [&](const std::shared_ptr<UI::UIView>& anchor) {
    return anchor->convertRectToView(anchor->bounds(), root.get());
  };
  std::vector<UI::Rect> anchors;
  for (const auto& [name, weak] : visibleViewsForHelp_)
    if (auto anchor = weak.lock()) anchors.push_back(inRoot(anchor));
  const UI::Rect area = root->bounds().Inset(kAreaMargin, kAreaMargin);
  // Every bubble keeps off the controls it explains, every other control shown, and the tiles of
  // the selected clip.
  std::vector<UI::Rect> keptClear = controlsAmong(anchors, root->bounds());
  std::vector<UI::Rect> shownControls;
  CollectControls(*root, *root, shownControls);
  for (const UI::Rect& control : controlsAmong(shownControls, root->bounds())) keptClear.push_back(control);
  if (const auto& editor = Shell::KivGlobals::sharedGlobals().editor())
    for (const auto& tile : editor->selectedTileViews())
      if (tile->window() && tile->window() == root->window()) keptClear.push_back(inRoot(tile));
  std::vector<std::shared_ptr<PopupHelpItem>> items;
  std::vector<HelpBubbleRequest> requests;
  for (const std::string& name : order_) {
    const auto& item = popupItems_[name];
    if (!item->visible()) continue;
    auto it = visibleViewsForHelp_.find(name);
    auto anchor = it == visibleViewsForHelp_.end() ? nullptr : it->second.lock();
    if (!anchor) continue;
    const UI::Rect rect = inRoot(anchor);
    const UI::Size size = item->fittedSize();
    items.push_back(item);
    // Lying on its anchor shows what a bubble explains only where no other anchor lies within it,
    // and never on a control, which it would hide.
    const UI::Rect preferred = item->preferredFrame(rect);
    const bool control = !controlsAmong({rect}, root->bounds()).empty();
    const bool mayLie = item->isCloseBubble() || (!control && !HoldsAnotherAnchor(rect, anchors));
    requests.push_back({rect, preferred, size, mayLie, {}});
  }
  const auto frames = LayOutHelpBubbles(requests, area, keptClear);
  for (size_t i = 0; i < items.size(); ++i) items[i]->setItemRect(requests[i].anchor, frames[i]);
}

PopupHelpManager::~PopupHelpManager() {
  for (auto& [name, item] : popupItems_) item->setManager(nullptr);
}

std::shared_ptr<PopupHelpItem> PopupHelpManager::item(const std::string& name) const {
  auto it = popupItems_.find(name);
  return it == popupItems_.end() ? nullptr : it->second;
}

void PopupHelpManager::setHelpVisible(bool visible) {
  if (visible == helpVisible_) return;
  helpVisible_ = visible;
  updateHelpViews();
}

void PopupHelpManager::setCondition(uint64_t mask) {
  const uint64_t before = currentConditions_;
  currentConditions_ |= mask;
  if (currentConditions_ != before && helpVisible_) updateHelpViews();
}

void PopupHelpManager::clearCondition(uint64_t mask) {
  const uint64_t before = currentConditions_;
  currentConditions_ &= ~mask;
  if (currentConditions_ != before && helpVisible_) updateHelpViews();
}

void PopupHelpManager::buildVisibleViewsForHelp(const std::shared_ptr<UI::UIView>& view) {
  if (view) CollectAnchors(*view, *view, visibleViewsForHelp_);
}

void PopupHelpManager::updateHelpViews() {
  visibleViewsForHelp_.clear();
  auto root = rootView();
  buildVisibleViewsForHelp(root);
  const uint64_t current = currentConditions_;
  std::map<std::string, bool> qualifying;
  bool tipsShown = false;
  for (const auto& [name, item] : popupItems_) {
    std::shared_ptr<UI::UIView> anchor;
    if (auto it = visibleViewsForHelp_.find(name); it != visibleViewsForHelp_.end()) anchor = it->second.lock();
    uint64_t satisfied = current | kConditionAlways;
    if ((item->conditions() & kConditionEnabled) && anchor && IsEnabled(*anchor)) satisfied |= kConditionEnabled;
    qualifying[name] = helpVisible_ && root && anchor && (item->conditions() & ~satisfied) == 0 &&
                       !(current & kConditionHideAll);
    if (qualifying[name] && !item->isCloseBubble()) tipsShown = true;
  }
  for (const auto& [name, item] : popupItems_) {
    // "Hide these tips" only where there are tips to hide.
    const bool qualifies = qualifying[name] && (tipsShown || !item->isCloseBubble());
    if (item->visible() && !qualifies) {
      item->hideHelpItem();
    } else if (!item->visible() && qualifies) {
      item->showHelpItemInView(root);
    }
  }
  // The shown bubbles together: one that came or went may give another room or take it.
  layOutVisibleItems();
}

void PopupHelpManager::updateHelpViewPositions() { layOutVisibleItems(); }

}  // namespace Projects
