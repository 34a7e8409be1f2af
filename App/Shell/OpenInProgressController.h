// The overlay shown while files handed in from outside are copied into the user's media: the
// import's title, the file being copied and how far the copy is, as the import of a project
// shows them. The copies run off the main thread; the overlay only shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UIViewController.h"

namespace Shell {

class OpenInProgressController : public UI::UIViewController {
 public:
  OpenInProgressController();
  ~OpenInProgressController() override;

  void loadView() override;
  void viewWillLayoutSubviews() override;

  // The file being copied now, and how many more wait after it.
  void showFile(const std::string& name, int waiting);
  void showProgress(int64_t copied, int64_t size);

  std::shared_ptr<UIKivPopLabel> titleLabel() const { return title_.lock(); }
  std::shared_ptr<UIKivPopLabel> itemLabel() const { return item_.lock(); }
  std::shared_ptr<UIKivPopProgressView> progressBar() const { return bar_.lock(); }

 private:
  std::weak_ptr<UIKivPopBackground> panel_;
  std::weak_ptr<UIKivPopLabel> title_;
  std::weak_ptr<UIKivPopLabel> item_;
  std::weak_ptr<UIKivPopProgressView> bar_;
};

}  // namespace Shell
