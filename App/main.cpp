// Process entry: takes the debug-log switches, registers the start hooks and the scenes, then runs
// the application with the app delegate until it terminates.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Shell/BundleInfo.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "App/Wiring/Wiring.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIApplicationMain.h"
#include "Platform/Log/PI_Log.h"

int main(int argc, char** argv) {
  // "--debug-log" and "--no-debug-log" switch the debug log file on and off, for this run and later
  // ones; only in a process that becomes the app: a start that hands its files over changes no
  // setting and writes nothing.
  std::optional<bool> debugLog;
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    if (i > 0 && (argument == "--debug-log" || argument == "--no-debug-log")) {
      debugLog = argument == "--debug-log";
      continue;
    }
    arguments.push_back(argv[i]);
  }
  // The debug log holds the whole session, its start too. Only the process that runs as the app
  // opens it: a start that hands its files to the running app would empty the app's file.
  const auto startsAsApp = [debugLog] {
    auto& defaults = Foundation::UserDefaults::Standard();
    if (debugLog) {
      defaults.SetBool(Shell::kDebugLogSetting, *debugLog);
      defaults.Synchronize();
    }
    PI_Log_SetFileLogging(defaults.GetBool(Shell::kDebugLogSetting));
    const Shell::BundleInfo& bundle = Shell::MainBundleInfo();
    PI_Log(AREA_UIAPP, LOG_INFO, "%@ %@ (%@) starts", bundle.name.empty() ? std::string("Tarnwick") : bundle.name,
           bundle.version, bundle.build);
  };
  Wiring::RegisterStartHooks();
  Wiring::RegisterScenes();
  return UI::UIApplicationMain(int(arguments.size()), arguments.data(), std::make_shared<Shell::KivAppDelegate>(),
                               startsAsApp);
}
