// The popup help manager: the bubble tables, collecting anchors, the evaluation and re-placing.
#include "App/Projects/PopupHelpManager.h"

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
// its own, placed like the first.
const std::vector<PopupHelpRow> kPhoneTable = {
    {"#help-close-project", 6, kProject, "", {20, -60, 120, 40}},
    {"#project-more", 4, kProject, "basic-editing-iphone", {-120, -30, 240, 60}},
    {"#edit-projects", 5, kEditor, "", {20, -15, 200, 30}},
    {"#edit-projects2", 5, kEditor, "", {20, -15, 200, 30}},
    {"#help-close-edit", 6, kProject, "", {20, -50, 120, 30}},
    {"#edit-album", 5, kEditor, "basic-editing-iphone", {20, -30, 320, 60}},
    {"#edit-more", 4, kEditor, "advanced-editing-iphone", {-120, -45, 240, 90}},
};

const std::vector<PopupHelpRow> kTabletTable = {
    {"#help-close-project", 6, kProject, "", {20, -50, 120, 30}},
    {"#project-more", 8, kProject, "basic-editing-ipad", {-340, -100, 320, 60}},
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

void CollectAnchors(const UI::UIView& view, std::map<std::string, std::weak_ptr<UI::UIView>>& into) {
  for (const auto& subview : view.subviews()) {
    const std::string& label = subview->accessibilityLabel();
    if (!label.empty() && label.front() == '#' && !subview->isHidden()) into[label] = subview;
    // Hidden or not, a subview's children are searched: only an anchor's own flag counts.
    CollectAnchors(*subview, into);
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
  }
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
  if (view) CollectAnchors(*view, visibleViewsForHelp_);
}

void PopupHelpManager::updateHelpViews() {
  visibleViewsForHelp_.clear();
  auto root = rootView();
  buildVisibleViewsForHelp(root);
  const uint64_t current = currentConditions_;
  for (const auto& [name, item] : popupItems_) {
    std::shared_ptr<UI::UIView> anchor;
    if (auto it = visibleViewsForHelp_.find(name); it != visibleViewsForHelp_.end()) anchor = it->second.lock();
    uint64_t satisfied = current | kConditionAlways;
    if ((item->conditions() & kConditionEnabled) && anchor && IsEnabled(*anchor)) satisfied |= kConditionEnabled;
    const bool qualifies = helpVisible_ && root && anchor && (item->conditions() & ~satisfied) == 0 &&
                           !(current & kConditionHideAll);
    if (item->visible() && !qualifies) {
      item->hideHelpItem();
    } else if (!item->visible() && qualifies) {
      item->showHelpItemInView(root);
      const auto superview = anchor->superview();
      item->setItemRect(superview ? superview->convertRectToView(anchor->frame(), root.get()) : anchor->frame());
    }
  }
}

void PopupHelpManager::updateHelpViewPositions() {
  auto root = rootView();
  if (!root) return;
  for (const auto& [name, item] : popupItems_) {
    if (!item->visible()) continue;
    auto it = visibleViewsForHelp_.find(name);
    if (it == visibleViewsForHelp_.end()) continue;
    if (auto anchor = it->second.lock()) item->setItemRect(anchor->convertRectToView(anchor->bounds(), root.get()));
  }
}

}  // namespace Projects
