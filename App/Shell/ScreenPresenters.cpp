// The registered openers of the overlays of other screen families.
#include "App/Shell/ScreenPresenters.h"

#include <utility>

#include "Host/Dispatch/MainQueue.h"
#include "Platform/Log/PI_Log.h"

namespace Shell {
namespace {

struct Presenters {
  ExportChooserPresenter exportChooser;
  ExportProcessPageFactory exportProcess;
};

Presenters& presenters() {
  static auto* all = new Presenters();
  return *all;
}

}  // namespace

void SetExportChooserPresenter(ExportChooserPresenter presenter) { presenters().exportChooser = std::move(presenter); }

void PresentExportChooser(const UI::Rect& rect, const std::shared_ptr<UI::UIView>& view, int processType,
                          std::weak_ptr<ExportImportDelegate> delegate) {
  if (const auto& presenter = presenters().exportChooser) {
    presenter(rect, view, processType, std::move(delegate));
    return;
  }
  // The run ends as a chooser closed without a choice ends it, so the opener leaves its render mode.
  PI_Log(AREA_UIAPP, LOG_ERROR, "no export chooser is registered (process %d)", processType);
  Dispatch::MainQueue().Async([delegate] {
    if (auto target = delegate.lock()) target->exportImportCancelled();
  });
}

void SetExportProcessPageFactory(ExportProcessPageFactory factory) { presenters().exportProcess = std::move(factory); }

std::shared_ptr<UI::UIViewController> MakeExportProcessPage(const ExportProcessRun& run) {
  if (const auto& factory = presenters().exportProcess) return factory(run);
  PI_Log(AREA_UIAPP, LOG_ERROR, "no export process page is registered (process %d)", run.processType);
  return nullptr;
}

std::vector<std::string> UnregisteredScreenPresenters() {
  const auto& all = presenters();
  std::vector<std::string> names;
  if (!all.exportChooser) names.emplace_back("export chooser");
  if (!all.exportProcess) names.emplace_back("export process page");
  return names;
}

}  // namespace Shell
