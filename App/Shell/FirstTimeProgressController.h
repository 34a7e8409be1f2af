// The full-screen overlay shown while the media library is built in full: it starts the
// enumeration, keeps the screen awake, shows the phase, the album or content kind being read and
// a bar, polls the library every 0.25 s and, when the enumeration has ended, removes itself and
// posts "library-build-complete".
#pragma once

#include <memory>

#include "App/Shell/StyledWidgets.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIActivityIndicatorView.h"
#include "Host/UI/UIViewController.h"

namespace Shell {

inline constexpr const char* kLibraryBuildCompleteNotification = "library-build-complete";

class FirstTimeProgressController : public UI::UIViewController {
 public:
  static constexpr double kPollSeconds = 0.25;

  FirstTimeProgressController();
  ~FirstTimeProgressController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // One poll of the library.
  void checkProgress();
  void exitFirstTimeProgressController();
  void willResignActive();

  std::shared_ptr<UIKivPopTitle> progressTitle() const { return progressTitle_.lock(); }
  std::shared_ptr<UIKivPopLabel> progressDescription() const { return progressDescription_.lock(); }
  std::shared_ptr<UIKivPopLabel> progressText() const { return progressText_.lock(); }
  std::shared_ptr<UIKivPopProgressView> progressProgress() const { return progressProgress_.lock(); }
  std::shared_ptr<UIKivPopLabel> progressCategory() const { return progressCategory_.lock(); }
  std::shared_ptr<UI::UIActivityIndicatorView> progressActivity() const { return progressActivity_.lock(); }

 private:
  void schedulePoll();

  std::weak_ptr<UIKivPopBackground> panel_;
  std::weak_ptr<UIKivPopTitle> progressTitle_;
  std::weak_ptr<UIKivPopLabel> progressDescription_;
  std::weak_ptr<UIKivPopLabel> progressText_;
  std::weak_ptr<UIKivPopProgressView> progressProgress_;
  std::weak_ptr<UIKivPopLabel> progressCategory_;
  std::weak_ptr<UI::UIActivityIndicatorView> progressActivity_;
  Foundation::ScopedObserver resignObserver_;
  bool polling_ = false;
  bool exited_ = false;
  bool announced_ = false;
};

}  // namespace Shell
