// What the application tells its delegate about its life: launch, becoming active and inactive,
// going to the background and back, memory warnings, termination and files opened from outside.
#pragma once

#include <map>
#include <string>

namespace UI {

class UIApplication;

using LaunchOptions = std::map<std::string, std::string>;

class UIApplicationDelegate {
 public:
  virtual ~UIApplicationDelegate() = default;
  virtual bool didFinishLaunchingWithOptions(UIApplication& application, const LaunchOptions& options) { return true; }
  virtual void applicationWillResignActive(UIApplication& application) {}
  virtual void applicationDidEnterBackground(UIApplication& application) {}
  virtual void applicationWillEnterForeground(UIApplication& application) {}
  virtual void applicationDidBecomeActive(UIApplication& application) {}
  virtual void applicationDidReceiveMemoryWarning(UIApplication& application) {}
  virtual void applicationWillTerminate(UIApplication& application) {}
  // A file handed to the app from outside (the command line); true when it was taken.
  virtual bool openURL(UIApplication& application, const std::string& url, const std::string& sourceApplication) {
    return false;
  }
};

}  // namespace UI
