// The naming overlay (scene "naming-overlay" of "CommonUI"): asks for one name over the current
// screen, keeps refused characters and over-long pastes out, refuses a blank name with an alert,
// and reports the trimmed name or the cancel to its delegate once the overlay has gone. Whether a
// name is taken is the caller's business.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "App/Projects/NamingControllerDelegate.h"
#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UIActivityIndicatorView.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UITextField.h"
#include "Host/UI/UIViewController.h"

namespace Projects {

class NamingController : public UI::UIViewController, public UI::UITextFieldDelegate, public UI::UIAlertViewDelegate {
 public:
  // The characters a name never holds.
  static constexpr std::string_view kRefusedCharacters = "/\"\\:<>|*?";
  // One insertion of this many characters or more is refused whole.
  static constexpr size_t kLongestInsertion = 31;
  // The panel's distance from the top: none on a phone in landscape.
  static constexpr double kPanelTop = 100;

  // Makes the scene, hands it the four values and shows it as an overlay (animated).
  static void presentWithDelegate(const std::shared_ptr<NamingControllerDelegate>& delegate, const std::string& title,
                                  const std::string& identifier, const std::string& initialName);
  // True when the text may be inserted: none of the refused characters, under 32 characters.
  static bool acceptsInsertion(std::string_view text);

  NamingController();
  ~NamingController() override;

  // The delegate is held weakly.
  void setDelegate(const std::shared_ptr<NamingControllerDelegate>& delegate, const std::string& title,
                   const std::string& identifier, const std::string& initialName);
  std::shared_ptr<NamingControllerDelegate> delegate() const { return delegate_.lock(); }
  const std::string& title() const { return title_; }
  const std::string& identifier() const { return identifier_; }
  // The initial name; after OK, the accepted one.
  const std::string& name() const { return name_; }

  void pressedOk();
  void pressedCancel();

  // --- The scene.
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillLayoutSubviews() override;
  std::shared_ptr<Shell::UIKivPopBackground> backgroundView() const { return backgroundView_.lock(); }
  std::shared_ptr<Shell::UIKivPopTitle> titleLabel() const { return titleLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopTextField> nameTextField() const { return nameTextField_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> okButton() const { return okButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> cancelButton() const { return cancelButton_.lock(); }
  std::shared_ptr<UI::UIActivityIndicatorView> activityIndicator() const { return activityIndicator_.lock(); }
  double topConstraint() const { return topConstraint_; }
  // The blank-name alert while it is up.
  std::shared_ptr<UI::UIAlertView> blankAlert() const { return blankAlert_.lock(); }

  // --- Text field and alert.
  bool shouldChangeCharactersInRange(UI::UITextField& field, UI::NSRange range, const std::string& replacement) override;
  bool textFieldShouldReturn(UI::UITextField& field) override;
  void clickedButtonAtIndex(UI::UIAlertView& alert, int index) override;

 private:
  std::weak_ptr<NamingControllerDelegate> delegate_;
  std::string title_;
  std::string identifier_;
  std::string name_;
  std::weak_ptr<Shell::UIKivPopBackground> backgroundView_;
  std::weak_ptr<Shell::UIKivPopTitle> titleLabel_;
  std::weak_ptr<Shell::UIKivPopTextField> nameTextField_;
  std::weak_ptr<Shell::UIKivPopButton> okButton_;
  std::weak_ptr<Shell::UIKivPopButton> cancelButton_;
  std::weak_ptr<UI::UIActivityIndicatorView> activityIndicator_;
  std::weak_ptr<UI::UIAlertView> blankAlert_;
  double topConstraint_ = kPanelTop;
  bool finishing_ = false;
};

}  // namespace Projects
