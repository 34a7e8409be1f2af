// The font chooser: every family of the bundle's font set as a section headed by its name, each
// face as a row drawn in its own typeface. A tapped face goes to the delegate; the chooser never
// closes itself and never changes a title.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Components/REZEngine/REZProvider/TextProviderRaster/FontFamilies.h"
#include "Host/UI/UITableView.h"
#include "Host/UI/UIViewController.h"

namespace Tools {

class FontChooserController;

class FontChooserControllerDelegate {
 public:
  virtual ~FontChooserControllerDelegate() = default;
  virtual void fontChooserViewControllerDidSelectFont(FontChooserController& chooser, const std::string& fontName) = 0;
};

class FontChooserController : public UI::UIViewController,
                              public UI::UITableViewDataSource,
                              public UI::UITableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "FontCell";
  // The families as the font set lists them (REZEngine::ListFontFamilies unless replaced).
  using FamilySource = std::function<std::vector<REZEngine::FontFamily>()>;
  static void setFamilySourceForTesting(FamilySource source);

  FontChooserController();
  ~FontChooserController() override;

  std::shared_ptr<FontChooserControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<FontChooserControllerDelegate>& delegate) { delegate_ = delegate; }
  const std::string& initialFontName() const { return initialFontName_; }
  void setInitialFontName(std::string name) { initialFontName_ = std::move(name); }
  // The family names, in table order.
  std::vector<std::string> sortedFontFamilies() const;
  const std::optional<UI::NSIndexPath>& initialIndexPath() const { return initialIndexPath_; }
  std::shared_ptr<UI::UITableView> tableView() const;

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int numberOfSectionsInTableView(UI::UITableView& tableView) override;
  int numberOfRowsInSection(UI::UITableView& tableView, int section) override;
  std::string titleForHeaderInSection(UI::UITableView& tableView, int section) override;
  std::shared_ptr<UI::UITableViewCell> cellForRowAtIndexPath(UI::UITableView& tableView,
                                                             UI::NSIndexPath indexPath) override;
  void didSelectRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override;

 private:
  std::vector<REZEngine::FontFamily> families_;
  std::optional<UI::NSIndexPath> initialIndexPath_;
  std::weak_ptr<FontChooserControllerDelegate> delegate_;
  std::string initialFontName_;
};

}  // namespace Tools
