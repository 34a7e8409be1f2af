// Starts the app as main does, makes a project of the movie named on the command line the current
// one and opens the destination chooser over it, as the editor's export button will, again after
// each end. What the delegate hears goes to the standard error.
#include <cstdio>
#include <memory>
#include <string>

#include "App/Export/ExportImportDelegate.h"
#include "App/Export/ExportImportViewController.h"
#include "App/Export/ExportProcessType.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIApplicationMain.h"
#include "Host/UI/UIWindow.h"
#include "Platform/Paths/PI_Paths.h"

namespace {

std::string gMovie;
void OpenChooser();

// Tells what it hears and opens the chooser again a moment after each end.
class Told : public Export::ExportImportDelegate {
 public:
  void exportImportCancelled() override {
    std::fprintf(stderr, "driver: cancelled\n");
    again();
  }
  void exportImportCompleteWithError(const Export::ExportErrorRef& error,
                                     const std::optional<std::vector<std::string>>&) override {
    std::fprintf(stderr, "driver: complete %s\n", error ? error->text().c_str() : "nil");
    again();
  }
  void exportImportLogin(const std::shared_ptr<WebEngine::WEProvider>&) override { std::fprintf(stderr, "driver: login\n"); }

 private:
  void again() { Dispatch::RunLoop::Main().PerformAfterDelay(1.5, [] { OpenChooser(); }); }
};

std::shared_ptr<Told>& Listener() {
  static auto* told = new std::shared_ptr<Told>(std::make_shared<Told>());
  return *told;
}

// A project of the movie, the current one, as the editor would have it open.
void MakeProject() {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  auto library = LibraryModel::AssetLibrary::Shared();
  auto asset = library->CreateAsset();
  asset->SetURL(PI_Paths_FileURLForPath(gMovie));
  asset->SetAssetType(LibraryModel::atVideo);
  asset->SetAssetSource(LibraryModel::asUserFile);
  asset->SetTitle("driver movie");
  library->AddAsset(asset);
  auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline("Driver", TimelineModel::tc30);
  if (!timeline) return;
  auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  if (auto clip = track->CreateClip(library->GetAssetForURL(asset->GetURL()))) track->InsertClip(clip, nullptr);
  globals.setTimeline(timeline);
}

void OpenChooser() {
  auto window = UI::UIApplication::shared().keyWindow();
  if (!window) return;
  const UI::Rect bounds = window->bounds();
  std::fprintf(stderr, "driver: chooser\n");
  Export::ExportImportViewController::presentPopoverFromRect(UI::Rect(bounds.size.width - 60, bounds.size.height - 60, 40, 40),
                                                             window, Export::ExportProcessShareMovie, Listener());
}

class DriverDelegate : public Shell::KivAppDelegate {
 public:
  bool didFinishLaunchingWithOptions(UI::UIApplication& application, const UI::LaunchOptions& options) override {
    const bool launched = Shell::KivAppDelegate::didFinishLaunchingWithOptions(application, options);
    Dispatch::RunLoop::Main().PerformAfterDelay(1.5, [] {
      MakeProject();
      OpenChooser();
    });
    return launched;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tarnwick-export-driver MOVIE\n");
    return 2;
  }
  gMovie = argv[1];
  Wiring::RegisterStartHooks();
  Wiring::RegisterScenes();
  char* arguments[] = {argv[0], nullptr};
  return UI::UIApplicationMain(1, arguments, std::make_shared<DriverDelegate>());
}
