// The mail composer. On the desktop the mail is written in the desktop's own mail program: when
// the composer comes on screen it hands its recipients, subject, body and attachments (written
// to files of the caches folder) over, and tells its delegate once a mail program took it (sent)
// or none could (failed). Without the desktop's mail helper it cannot send mail.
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

  static bool canSendMail();
  void viewDidAppear(bool animated) override;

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
  bool handedOver_ = false;
};

}  // namespace UI
