// The process's UI entry: opens the host window, launches the application with its delegate and
// turns SDL's events and the main run loop on the main thread until the application terminates.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Host/UI/UIApplicationDelegate.h"

namespace UI {

// Files named on the command line are handed to the delegate after launch as "file://" URLs.
// Returns the process's exit status.
int UIApplicationMain(int argc, char** argv, std::shared_ptr<UIApplicationDelegate> delegate);

// The arguments that name existing files (relative ones from the working folder), as file URLs
// with escapes, the way the desktop hands files to a program; other arguments are left out.
std::vector<std::string> FileURLsOfArguments(const std::vector<std::string>& arguments);

}  // namespace UI
