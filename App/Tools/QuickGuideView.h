// The tip panel over the preview: one centred, shadowed text ("TAP_TO_PREVIEW_TIP" unless told).
#pragma once

#include <memory>
#include <string>

#include "App/Editor/EditingToolViews.h"
#include "App/Shell/StyledWidgets.h"

namespace Tools {

class QuickGuideView : public Editor::IQuickGuideView {
 public:
  explicit QuickGuideView(const UI::Rect& frame = UI::Rect());
  void layoutSubviews() override;
  void didMoveToSuperview() override { attachSubviews(); }
  void setText(const std::string& text) override;
  std::string text() const override;
  const std::shared_ptr<Shell::UIKivToolLabel>& textLabel() const { return textLabel_; }

 private:
  // The label goes in once the view is shared.
  void attachSubviews();
  bool attached_ = false;
  bool smallScreen_ = false;
  std::shared_ptr<Shell::UIKivToolLabel> textLabel_;
};

}  // namespace Tools
