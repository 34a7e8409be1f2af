// How a screen opens an overlay that lives with another screen family, without knowing it: the
// naming overlay (App/Projects), the export destination chooser, the export process page and the
// error overlay (App/Export). The app registers each opener at start (App/Wiring); while one is
// missing, a call is logged at error level and nothing opens.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Shell/ExportError.h"
#include "App/Shell/ExportImportDelegate.h"
#include "Components/ObjectModels/RenderPipeline/OutputSettings.h"
#include "Host/UI/Geometry.h"

namespace UI {
class UIView;
class UIViewController;
}  // namespace UI
namespace WebEngine {
class WEProvider;
}

namespace Shell {

// What a screen that asks for a name hears from the naming overlay, always after the overlay has
// gone, with the identifier the screen gave so that one delegate can tell its requests apart.
class NamingControllerDelegate {
 public:
  virtual ~NamingControllerDelegate() = default;
  // OK with a name that is not blank; the name comes trimmed.
  virtual void namingControllerDidCompleteWithName(const std::string& name, const std::string& identifier) = 0;
  virtual void namingControllerDidCancelWithIdentifier(const std::string& identifier) = 0;
};

// The naming overlay over the current screen, asking for one name under the title; the delegate
// is held weakly. False while no overlay is registered.
using NamingPresenter = std::function<void(const std::shared_ptr<NamingControllerDelegate>& delegate,
                                           const std::string& title, const std::string& identifier,
                                           const std::string& initialName)>;
void SetNamingPresenter(NamingPresenter presenter);
bool PresentNaming(const std::shared_ptr<NamingControllerDelegate>& delegate, const std::string& title,
                   const std::string& identifier, const std::string& initialName);

// The export destination chooser as a popover from a rectangle of a view, for a run of that
// `ExportProcessType`; the run ends at the delegate (may be none). Without a chooser the run ends
// at once, on the main queue, as a chooser closed without a choice ends it.
using ExportChooserPresenter = std::function<void(const UI::Rect& rect, const std::shared_ptr<UI::UIView>& view,
                                                  int processType, std::weak_ptr<ExportImportDelegate> delegate)>;
void SetExportChooserPresenter(ExportChooserPresenter presenter);
void PresentExportChooser(const UI::Rect& rect, const std::shared_ptr<UI::UIView>& view, int processType,
                          std::weak_ptr<ExportImportDelegate> delegate);

// One run of the export process page: what its opener sets before the page shows.
struct ExportProcessRun {
  int processType = 0;  // an `ExportProcessType`
  std::string providerName;
  std::shared_ptr<WebEngine::WEProvider> webProvider;  // a sign-in's provider, made by the opener
  std::string importURL;                              // a received project archive's file URL
  bool showLoginSwitch = false;
  RenderModel::OutputSettings outputSettings;  // a render's movie settings
  std::weak_ptr<ExportImportDelegate> delegate;
};
// The page made for the run, for its opener to show as an overlay (`KivStyle`); none when it
// could not be made.
using ExportProcessPageFactory = std::function<std::shared_ptr<UI::UIViewController>(const ExportProcessRun& run)>;
void SetExportProcessPageFactory(ExportProcessPageFactory factory);
std::shared_ptr<UI::UIViewController> MakeExportProcessPage(const ExportProcessRun& run);

// The error overlay showing the error of a run. False while no overlay is registered.
using ExportErrorPresenter = std::function<void(const ExportErrorRef& error)>;
void SetExportErrorPresenter(ExportErrorPresenter presenter);
bool PresentExportError(const ExportErrorRef& error);

// The openers above not registered, by name: empty once the app has wired them.
std::vector<std::string> UnregisteredScreenPresenters();

}  // namespace Shell
