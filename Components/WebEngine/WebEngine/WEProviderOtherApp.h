// The "Other App" provider: its upload hands the file to another program through the Open In
// menu that the app's presenter shows. A dismissal becomes a cancellation (error 8) 0.5 seconds
// later unless a program was chosen meanwhile; a hand-off that went through completes once.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "Components/WebEngine/WebEngine/WEProviderProtocol.h"

namespace Dispatch {
class Timer;
}

namespace WebEngine {

// What the presenter tells of the menu, in the platform's order.
class WEOpenInEvents {
 public:
  virtual ~WEOpenInEvents() = default;
  virtual void menuDismissed() = 0;
  virtual void willBeginSendingToApplication(const std::string& application) = 0;
  virtual void didEndSendingToApplication(const std::string& application) = 0;
};

// Registered by the app: shows the Open In menu for a file from the app dictionary's rectangle
// and view. False when no menu could be shown (no program takes the file).
class WEOpenInPresenter {
 public:
  virtual ~WEOpenInPresenter() = default;
  virtual bool presentOpenInMenu(const std::string& filePath, const std::any& rect, const std::any& view,
                                 const std::shared_ptr<WEOpenInEvents>& events) = 0;
};

class WEProviderOtherApp : public WEProviderProtocol {
 public:
  explicit WEProviderOtherApp(const std::shared_ptr<WEProvider>& parent);
  ~WEProviderOtherApp() override;

  static void SetPresenter(std::shared_ptr<WEOpenInPresenter> presenter);

  std::string getProviderName() override { return "Other App"; }
  WEProviderType getProviderType() override { return WEProviderTypeUploadOnly; }
  WEAuthType getAuthType() override { return WEAuthTypeNone; }
  void fillUser(const std::shared_ptr<WEUser>& user, Completion completion) override;
  std::vector<std::string> getMetadataKeys() override { return {WEMetadataFileName}; }
  std::optional<std::vector<std::string>> getMetadataValuesForKey(const std::string&) override { return std::nullopt; }
  WEMetadataValue getMetadataDefaultValueForKey(const std::string&) override { return std::string(); }
  std::optional<std::vector<std::string>> getMetadataDisplayNamesForKey(const std::string&) override { return std::nullopt; }
  void queueUpload(const std::shared_ptr<WEUpload>& upload) override;
  void cancelUpload(const std::shared_ptr<WEUpload>&) override {}

  static constexpr double kCancelDelay = 0.5;

  // The menu's events (the presenter calls them through a small relay).
  void menuDismissed();
  void willBeginSending();
  void didEndSending();
  void cancelTimerFired();

 private:
  struct Relay;
  std::weak_ptr<WEProvider> parentProvider_;
  std::shared_ptr<WEUpload> currentUpload_;
  std::shared_ptr<Dispatch::Timer> cancelTimer_;
  std::shared_ptr<Relay> relay_;
};

}  // namespace WebEngine
