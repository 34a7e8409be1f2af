// The other-app hand-off.
#include "Components/WebEngine/WebEngine/WEProviderOtherApp.h"

#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Dispatch/RunLoop.h"

namespace WebEngine {
namespace {

std::shared_ptr<WEOpenInPresenter>& Presenter() {
  static std::shared_ptr<WEOpenInPresenter> presenter;
  return presenter;
}

}  // namespace

// Forwards the presenter's events while the provider lives.
struct WEProviderOtherApp::Relay : WEOpenInEvents {
  WEProviderOtherApp* provider = nullptr;
  void menuDismissed() override {
    if (provider) provider->menuDismissed();
  }
  void willBeginSendingToApplication(const std::string&) override {
    if (provider) provider->willBeginSending();
  }
  void didEndSendingToApplication(const std::string&) override {
    if (provider) provider->didEndSending();
  }
};

WEProviderOtherApp::WEProviderOtherApp(const std::shared_ptr<WEProvider>& parent) : parentProvider_(parent) {}

WEProviderOtherApp::~WEProviderOtherApp() {
  if (relay_) relay_->provider = nullptr;
  if (cancelTimer_) cancelTimer_->Invalidate();
}

void WEProviderOtherApp::SetPresenter(std::shared_ptr<WEOpenInPresenter> presenter) { Presenter() = std::move(presenter); }

void WEProviderOtherApp::fillUser(const std::shared_ptr<WEUser>& user, Completion completion) {
  user->userLogin.clear();
  user->userName.clear();
  user->maxUploadSize = user->spaceAllowed = user->spaceUsed = 0;
  completion(nullptr);
}

void WEProviderOtherApp::queueUpload(const std::shared_ptr<WEUpload>& upload) {
  currentUpload_ = upload;
  if (relay_) relay_->provider = nullptr;
  relay_ = std::make_shared<Relay>();
  relay_->provider = this;
  std::any rect, view;
  if (auto parent = parentProvider_.lock()) {
    const auto& dictionary = parent->appDictionary();
    if (auto found = dictionary.find(WEKeyOtherAppRect); found != dictionary.end()) rect = found->second;
    if (auto found = dictionary.find(WEKeyOtherAppView); found != dictionary.end()) view = found->second;
  }
  bool shown = Presenter() && Presenter()->presentOpenInMenu(upload->filePath, rect, view, relay_);
  // No menu (no presenter, no program for the file): the hand-off ends as a cancellation.
  if (!shown) menuDismissed();
}

void WEProviderOtherApp::menuDismissed() {
  if (cancelTimer_) cancelTimer_->Invalidate();
  cancelTimer_ = Dispatch::RunLoop::Main().ScheduleTimer(kCancelDelay, false, [this, relay = relay_](Dispatch::Timer&) {
    if (relay->provider) cancelTimerFired();
  });
}

void WEProviderOtherApp::willBeginSending() {
  if (cancelTimer_) cancelTimer_->Invalidate();
  cancelTimer_.reset();
}

void WEProviderOtherApp::didEndSending() {
  auto upload = std::move(currentUpload_);
  currentUpload_.reset();
  if (upload) upload->complete(std::nullopt, nullptr);
}

void WEProviderOtherApp::cancelTimerFired() {
  cancelTimer_.reset();
  auto upload = std::move(currentUpload_);
  currentUpload_.reset();
  if (upload) upload->complete(std::nullopt, WEError::errorWithCode(WEErrorCancelled));
}

}  // namespace WebEngine
