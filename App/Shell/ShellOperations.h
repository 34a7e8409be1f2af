// The globals object's operations that belong to the settings, prompts, library checks and
// open-in of the app (their own issue), as the delegate and the shell call them; and the named
// stand-in that answers until they land.
#pragma once

#include <string>

namespace Shell {

class ShellOperations {
 public:
  virtual ~ShellOperations() = default;
  // The media library's device check (refused while an enumeration or an alert is up).
  virtual void checkAndUpdateFromDeviceShowingProgress(bool showProgress, bool forceRebuild) = 0;
  // A file handed in by another app: project archives to the import, media into the documents.
  virtual bool performOpenIn(const std::string& url) = 0;
  // Logs the resident and virtual size.
  virtual void reportMemoryUsage() = 0;
  // A usage-analytics screen view.
  virtual void trackWithPage(const std::string& page) = 0;
  // The portal edition.
  virtual bool isBrannoway() const = 0;
};

// Logs what it is asked and takes no file.
class ShellOperationsStandIn : public ShellOperations {
 public:
  void checkAndUpdateFromDeviceShowingProgress(bool showProgress, bool forceRebuild) override;
  bool performOpenIn(const std::string& url) override;
  void reportMemoryUsage() override;
  void trackWithPage(const std::string& page) override;
  bool isBrannoway() const override { return false; }
};

}  // namespace Shell
