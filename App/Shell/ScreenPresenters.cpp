// The registered openers of the overlays of other screen families.
#include "App/Shell/ScreenPresenters.h"

#include <utility>

#include "Host/Dispatch/MainQueue.h"
#include "Platform/Log/PI_Log.h"

namespace Shell {
namespace {

// Holds one callback for each overlay that another screen family provides. The Set functions fill
// the slots, replacing what was there, and an empty function makes a slot count as unregistered
// again. The opening functions test their slot before calling it and, when it is empty, log an
// error and tell the caller in their own way: false, a null page, or a cancellation sent to the
// delegate.
struct Presenters {
  NamingPresenter naming;
  ExportChooserPresenter exportChooser;
  ExportProcessPageFactory exportProcess;
  ExportErrorPresenter exportError;
};

// Made on first use and never destroyed, so it stays valid even while other statics are torn down
// at exit.
Presenters& presenters() {
  static auto* all = new Presenters();
  return *all;
}

}  // namespace

void SetNamingPresenter(NamingPresenter presenter) { presenters().naming = std::move(presenter); }

bool PresentNaming(const std::shared_ptr<NamingControllerDelegate>& delegate, const std::string& title,
                   const std::string& identifier, const std::string& initialName) {
  const auto& presenter = presenters().naming;
  if (!presenter) {
    PI_Log(AREA_UIAPP, LOG_ERROR, "no naming overlay is registered (%@)", identifier);
    return false;
  }
  // True says only that the presenter was called; the name or the cancellation reaches the
  // delegate.
  presenter(delegate, title, identifier, initialName);
  return true;
}

void SetExportChooserPresenter(ExportChooserPresenter presenter) { presenters().exportChooser = std::move(presenter); }

void PresentExportChooser(const UI::Rect& rect, const std::shared_ptr<UI::UIView>& view, int processType,
                          std::weak_ptr<ExportImportDelegate> delegate) {
  if (const auto& presenter = presenters().exportChooser) {
    presenter(rect, view, processType, std::move(delegate));
    return;
  }
  // The run ends as a chooser closed without a choice ends it, so the opener leaves its render mode.
  PI_Log(AREA_UIAPP, LOG_ERROR, "no export chooser is registered (process %d)", processType);
  // Queued rather than called directly, so the opener returns from this call before it hears of
  // the cancellation. The capture is weak: a delegate gone by then is skipped and is not kept
  // alive by the wait.
  Dispatch::MainQueue().Async([delegate] {
    if (auto target = delegate.lock()) target->exportImportCancelled();
  });
}

void SetExportProcessPageFactory(ExportProcessPageFactory factory) { presenters().exportProcess = std::move(factory); }

std::shared_ptr<UI::UIViewController> MakeExportProcessPage(const ExportProcessRun& run) {
  // A null page from the factory is passed on without a log entry here, so callers must check the
  // result even when a factory is registered.
  if (const auto& factory = presenters().exportProcess) return factory(run);
  PI_Log(AREA_UIAPP, LOG_ERROR, "no export process page is registered (process %d)", run.processType);
  return nullptr;
}

void SetExportErrorPresenter(ExportErrorPresenter presenter) { presenters().exportError = std::move(presenter); }

bool PresentExportError(const ExportErrorRef& error) {
  const auto& presenter = presenters().exportError;
  if (!presenter) {
    // The error reference may be null, and an empty text is logged then.
    PI_Log(AREA_UIAPP, LOG_ERROR, "no error overlay is registered (%@)", error ? error->text() : std::string());
    return false;
  }
  presenter(error);
  return true;
}

// With only the naming overlay set, this gives "export chooser", "export process page" and "error
// overlay", in that order.
std::vector<std::string> UnregisteredScreenPresenters() {
  const auto& all = presenters();
  std::vector<std::string> names;
  if (!all.naming) names.emplace_back("naming overlay");
  if (!all.exportChooser) names.emplace_back("export chooser");
  if (!all.exportProcess) names.emplace_back("export process page");
  if (!all.exportError) names.emplace_back("error overlay");
  return names;
}

}  // namespace Shell
