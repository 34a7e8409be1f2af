// The globals object's operations that the application delegate calls (the library check,
// open-in, the memory report, analytics, the portal edition), behind one interface so that the
// delegate can be driven alone; the globals object's own answer forwards to it.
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

// Forwards to the globals object.
class KivGlobalsOperations : public ShellOperations {
 public:
  void checkAndUpdateFromDeviceShowingProgress(bool showProgress, bool forceRebuild) override;
  bool performOpenIn(const std::string& url) override;
  void reportMemoryUsage() override;
  void trackWithPage(const std::string& page) override;
  bool isBrannoway() const override;
};

}  // namespace Shell
