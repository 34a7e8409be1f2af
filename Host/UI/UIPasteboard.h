// The pasteboard of copy and paste: a text shared by the app's text views, and with the desktop's
// clipboard while an SDL window exists.
#pragma once

#include <string>

namespace UI {

class UIPasteboard {
 public:
  static UIPasteboard& generalPasteboard();
  std::string string() const;
  void setString(const std::string& text);
  bool hasStrings() const { return !string().empty(); }

 private:
  UIPasteboard() = default;
  std::string text_;
};

}  // namespace UI
