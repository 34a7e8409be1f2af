// "Open in": hands a file to another program of the desktop. Presenting the menu asks the
// desktop's chooser which program takes the file (by default the desktop's own program for its
// type), then the menu closes and, when a program was chosen, the file is handed to it through
// the desktop opener. The delegate hears of each step in the platform's order, on the main run
// loop after the presenting call returns: the menu's dismissal, then, only when the hand-off went
// through, will-begin and did-end sending.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Host/UI/Geometry.h"

namespace UI {

class UIDocumentInteractionController;
class UIView;

// The program the default chooser names: the desktop's own for the file's type.
inline constexpr const char* UIDocumentInteractionDesktopDefaultApplication = "xdg-open";

// Held weakly.
class UIDocumentInteractionControllerDelegate {
 public:
  virtual ~UIDocumentInteractionControllerDelegate() = default;
  virtual void documentInteractionControllerDidDismissOpenInMenu(UIDocumentInteractionController& controller) {}
  virtual void documentInteractionControllerDidDismissOptionsMenu(UIDocumentInteractionController& controller) {}
  virtual void willBeginSendingToApplication(UIDocumentInteractionController& controller,
                                             const std::string& application) {}
  virtual void didEndSendingToApplication(UIDocumentInteractionController& controller,
                                          const std::string& application) {}
};

class UIDocumentInteractionController : public std::enable_shared_from_this<UIDocumentInteractionController> {
 public:
  // `url` is a file URL ("file:///…") or an absolute path.
  static std::shared_ptr<UIDocumentInteractionController> interactionControllerWithURL(const std::string& url);
  explicit UIDocumentInteractionController(std::string url) : url_(std::move(url)) {}

  const std::string& URL() const { return url_; }
  void setURL(std::string url) { url_ = std::move(url); }
  // The file's path; empty when the URL is no file URL.
  std::string path() const;
  // The file's name, its last path component.
  std::string name() const;
  std::shared_ptr<UIDocumentInteractionControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIDocumentInteractionControllerDelegate>& delegate) { delegate_ = delegate; }

  // False (and nothing is told) when the URL names no readable file or a menu is shown already.
  bool presentOpenInMenuFromRect(const Rect& rect, UIView* view, bool animated);
  bool presentOptionsMenuFromRect(const Rect& rect, UIView* view, bool animated);
  // Closes a shown menu before a choice: the dismissal is told, nothing is sent.
  void dismissMenuAnimated(bool animated);
  bool isMenuShown() const { return menu_ != Menu::None; }

  // --- The desktop's side; tests replace both. An empty function puts the default back.
  // Which program takes the file at `path`; none when the user chose none.
  using ApplicationChooser = std::function<std::optional<std::string>(const std::string& path)>;
  static void setApplicationChooser(ApplicationChooser chooser);
  // Hands the file to the program; false when it could not be started. The default gives the
  // file's URL to the desktop opener (Foundation::OpenURL).
  using HandOff = std::function<bool(const std::string& path, const std::string& application)>;
  static void setHandOff(HandOff handOff);

 private:
  enum class Menu { None, OpenIn, Options };
  bool present(Menu menu);
  void finish(uint64_t generation);

  std::string url_;
  std::weak_ptr<UIDocumentInteractionControllerDelegate> delegate_;
  Menu menu_ = Menu::None;
  uint64_t generation_ = 0;
};

}  // namespace UI
