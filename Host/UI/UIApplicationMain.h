// The process's UI entry: opens the host window, launches the application with its delegate and
// turns SDL's events and the main run loop on the main thread until the application terminates.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Host/UI/UIApplicationDelegate.h"

union SDL_Event;

namespace Dispatch {
class RunLoop;
}

namespace UI {

// Files named on the command line are handed to the delegate after launch as "file://" URLs.
// `startsAsApp` (optional) runs once this process is the running app, before its window opens; a
// start that hands its files to the app already running never runs it. Returns the process's exit
// status.
int UIApplicationMain(int argc, char** argv, std::shared_ptr<UIApplicationDelegate> delegate,
                      const std::function<void()>& startsAsApp = {});

// The arguments that name files (relative ones from the working folder), as file URLs with
// escapes, the way the desktop hands files to a program. A name of nothing there, or of a folder,
// is handed on too, for the app to say so; an argument that begins with "-" and names nothing is
// an option, and is left out.
std::vector<std::string> FileURLsOfArguments(const std::vector<std::string>& arguments);

// One turn of the event loop: waits at most `maxWait` seconds for SDL's next event, hands it and
// every other event already waiting to `handle` (until `stop` says so), then gives the run loop
// one pass over its ready work. One pass, not until the loop is idle: work that is due again
// before it ends (a preview whose pictures take longer than their interval) would otherwise
// keep the fingers waiting, and a press would come with its release, late, in one turn.
void RunEventLoopTurn(Dispatch::RunLoop& loop, double maxWait, const std::function<void(const SDL_Event&)>& handle,
                      const std::function<bool()>& stop);

}  // namespace UI
