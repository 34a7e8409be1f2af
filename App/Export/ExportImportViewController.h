// The destination chooser (scene "provider-popover" of "ExportImport"): a popover with a grid of
// provider icons in one or two titled sections, on the popovers' own opaque background, as tall
// as its rows need (up to the screen class's height); only the local destinations and the web
// services the deployment configures are listed. A tap closes it and opens the export process page
// for the provider with the matching process type; closing it without a choice tells the
// delegate it was cancelled.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Export/ExportImportDelegate.h"
#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UICollectionView.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UIViewController.h"

namespace Export {

struct ExportProvider {
  std::string displayName;  // the localised-string key under the icon
  std::string providerName;
  std::string iconImageName;
  static ExportProvider providerWithDisplayName(std::string displayName, std::string providerName,
                                                std::string iconImageName) {
    return {std::move(displayName), std::move(providerName), std::move(iconImageName)};
  }
  bool operator==(const ExportProvider&) const = default;
};

// Both views make their subviews on first need, once they are in shared ownership.
class ProviderHeader : public UI::UICollectionReusableView {
 public:
  void build();
  void layoutSubviews() override;
  std::shared_ptr<UI::UIView> headerBackground() const { return headerBackground_.lock(); }
  std::shared_ptr<Shell::UIKivPopTitle> titleLabel() const { return titleLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> descriptionLabel() const { return descriptionLabel_.lock(); }

 private:
  std::weak_ptr<UI::UIView> headerBackground_;
  std::weak_ptr<Shell::UIKivPopTitle> titleLabel_;
  std::weak_ptr<Shell::UIKivPopLabel> descriptionLabel_;
};

class ProviderCell : public UI::UICollectionViewCell {
 public:
  void build();
  void layoutSubviews() override;
  void setHighlighted(bool highlighted) override;
  std::shared_ptr<UI::UIImageView> providerIcon() const { return providerIcon_.lock(); }
  std::shared_ptr<UI::UILabel> providerLabel() const { return providerLabel_.lock(); }
  std::shared_ptr<UI::UIImageView> highlightImageView() const { return highlightImageView_.lock(); }
  std::string providerName;

 private:
  std::weak_ptr<UI::UIImageView> providerIcon_;
  std::weak_ptr<UI::UILabel> providerLabel_;
  std::weak_ptr<UI::UIImageView> highlightImageView_;
};

class ExportImportViewController : public UI::UIViewController,
                                   public UI::UICollectionViewDataSource,
                                   public UI::UICollectionViewDelegate {
 public:
  static constexpr const char* kMobileUserAgent =
      "Mozilla/5.0 (iPhone; CPU iPhone OS 5_0 like Mac OS X) AppleWebKit/534.46 (KHTML, like Gecko) Version/5.1 "
      "Mobile/9A334 Safari/7534.48.3";

  // Makes the scene and shows it from the rectangle of the view; the page follows a choice.
  static std::shared_ptr<ExportImportViewController> presentPopoverFromRect(
      const UI::Rect& rect, const std::shared_ptr<UI::UIView>& inView, int processType,
      const std::shared_ptr<ExportImportDelegate>& delegate);
  // The rows of both sections for a process type, a screen class and an edition, keeping only
  // the destinations `offered` answers true for (the chooser offers the local ones and the web
  // services the deployment configures); an empty `offered` keeps them all.
  static void providersForProcessType(int processType, bool smallScreen, bool portalEdition,
                                      const std::function<bool(const std::string& providerName)>& offered,
                                      std::vector<ExportProvider>& movieProviders,
                                      std::vector<ExportProvider>& projectProviders);

  ExportImportViewController();
  ~ExportImportViewController() override;

  int processType() const { return processType_; }
  void setProcessType(int type) { processType_ = type; }
  std::shared_ptr<ExportImportDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ExportImportDelegate>& delegate) { delegate_ = delegate; }
  const std::string& providerName() const { return providerName_; }
  void setProviderName(std::string name) { providerName_ = std::move(name); }
  const std::vector<ExportProvider>& movieProviders() const { return movieProviders_; }
  const std::vector<ExportProvider>& projectProviders() const { return projectProviders_; }

  void pressedDone();
  // What the popover's completion does: open the page for the choice, or report the cancel.
  void popoverDismissed(const UI::Rect& rect, const std::shared_ptr<UI::UIView>& inView);

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillLayoutSubviews() override;

  std::shared_ptr<Shell::UIKivPopButton> doneButton() const { return doneButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopTitle> titleLabel() const { return titleLabel_.lock(); }
  std::shared_ptr<UI::UICollectionView> collectionView() const { return collectionView_.lock(); }

  // --- The grid.
  int numberOfSectionsInCollectionView(UI::UICollectionView& collectionView) override;
  int numberOfItemsInSection(UI::UICollectionView& collectionView, int section) override;
  std::shared_ptr<UI::UICollectionViewCell> cellForItemAtIndexPath(UI::UICollectionView& collectionView,
                                                                   UI::NSIndexPath indexPath) override;
  std::shared_ptr<UI::UICollectionReusableView> viewForSupplementaryElementOfKind(UI::UICollectionView& collectionView,
                                                                                 const std::string& kind,
                                                                                 UI::NSIndexPath indexPath) override;
  void didSelectItemAtIndexPath(UI::UICollectionView& collectionView, UI::NSIndexPath indexPath) override;
  // The row a section's item shows.
  const ExportProvider* providerAt(UI::NSIndexPath indexPath) const;

 private:
  // The height the sections' rows need, up to the screen class's popover height.
  void fitToRows();

  int processType_ = 0;
  std::weak_ptr<ExportImportDelegate> delegate_;
  std::string providerName_;
  std::vector<ExportProvider> movieProviders_, projectProviders_;
  std::weak_ptr<Shell::UIKivPopButton> doneButton_;
  std::weak_ptr<Shell::UIKivPopTitle> titleLabel_;
  std::weak_ptr<UI::UICollectionView> collectionView_;
};

}  // namespace Export
