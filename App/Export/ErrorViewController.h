// The error overlay (scene "error-overlay" of "CommonUI"): one error shown full-screen with its
// title, description, failure reason, recovery suggestion and failing URL, and one "OK".
#pragma once

#include <memory>

#include "App/Export/ExportError.h"
#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UIViewController.h"

namespace Export {

class ErrorViewControllerDelegateProtocol {
 public:
  virtual ~ErrorViewControllerDelegateProtocol() = default;
  virtual void completedError() = 0;
};

class ErrorViewController : public UI::UIViewController {
 public:
  // Makes the scene, hands it the error and the delegate (held weakly; may be none) and shows it.
  static std::shared_ptr<ErrorViewController> presentError(
      const ExportErrorRef& error, const std::shared_ptr<ErrorViewControllerDelegateProtocol>& delegate);

  ErrorViewController();
  ~ErrorViewController() override;

  const ExportErrorRef& error() const { return error_; }
  void setError(ExportErrorRef error) { error_ = std::move(error); }
  std::shared_ptr<ErrorViewControllerDelegateProtocol> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ErrorViewControllerDelegateProtocol>& delegate) { delegate_ = delegate; }

  void pressedOk();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  std::shared_ptr<Shell::UIKivPopTitle> titleLabel() const { return titleLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> descriptionLabel() const { return descriptionLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> reasonLabel() const { return reasonLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> recoveryLabel() const { return recoveryLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> urlLabel() const { return urlLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> okButton() const { return okButton_.lock(); }

 private:
  ExportErrorRef error_;
  std::weak_ptr<ErrorViewControllerDelegateProtocol> delegate_;
  std::weak_ptr<Shell::UIKivPopBackground> panel_;
  std::weak_ptr<Shell::UIKivPopTitle> titleLabel_;
  std::weak_ptr<Shell::UIKivPopLabel> descriptionLabel_, reasonLabel_, recoveryLabel_, urlLabel_;
  std::weak_ptr<Shell::UIKivPopButton> okButton_;
  bool answered_ = false;
};

}  // namespace Export
