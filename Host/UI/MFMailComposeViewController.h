// The mail composer. The desktop has no mail account the app may send through, so it always
// answers that it cannot send mail and the screens offer other ways; a composer made anyway keeps
// what it is given and shows nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Host/UI/UIViewController.h"

namespace UI {

class MFMailComposeViewController;

enum class MFMailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

// Held weakly.
class MFMailComposeViewControllerDelegate {
 public:
  virtual ~MFMailComposeViewControllerDelegate() = default;
  virtual void mailComposeControllerDidFinishWithResult(MFMailComposeViewController& controller,
                                                        MFMailComposeResult result) {}
};

class MFMailComposeViewController : public UIViewController {
 public:
  struct Attachment {
    std::vector<uint8_t> data;
    std::string mimeType;
    std::string fileName;
  };

  static bool canSendMail() { return false; }

  std::shared_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
  void setMailComposeDelegate(const std::shared_ptr<MFMailComposeViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  void setSubject(std::string subject) { subject_ = std::move(subject); }
  const std::string& subject() const { return subject_; }
  void setToRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
  const std::vector<std::string>& toRecipients() const { return recipients_; }
  void setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    bodyIsHTML_ = isHTML;
  }
  const std::string& messageBody() const { return body_; }
  void addAttachmentData(std::vector<uint8_t> data, std::string mimeType, std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
  }
  const std::vector<Attachment>& attachments() const { return attachments_; }

 private:
  std::weak_ptr<MFMailComposeViewControllerDelegate> delegate_;
  std::string subject_, body_;
  bool bodyIsHTML_ = false;
  std::vector<std::string> recipients_;
  std::vector<Attachment> attachments_;
};

}  // namespace UI
