// The composer's hand-over to the desktop's mail program.
#include "Host/UI/MFMailComposeViewController.h"

#include <filesystem>
#include <fstream>

#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Desktop.h"
#include "Host/Foundation/Folders.h"
#include "Host/UI/UILog.h"

namespace fs = std::filesystem;

namespace UI {

bool MFMailComposeViewController::canSendMail() { return Foundation::CanComposeMail(); }

void MFMailComposeViewController::viewDidAppear(bool animated) {
  if (handedOver_) return;
  handedOver_ = true;
  Foundation::MailDraft draft{recipients_, subject_, body_, {}};
  bool written = true;
  const fs::path folder = fs::path(Foundation::CachesFolder()) / "Mail";
  std::error_code error;
  fs::create_directories(folder, error);
  for (const Attachment& attachment : attachments_) {
    // Only the name's last part: an attachment is always a file of that folder.
    const fs::path path = folder / fs::path(attachment.fileName).filename();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(attachment.data.data()), std::streamsize(attachment.data.size()));
    written = written && out.good() && !attachment.fileName.empty();
    draft.attachmentPaths.push_back(path.string());
  }
  // The delegate hears once the mail program has taken the mail, or that none could.
  std::weak_ptr<MFMailComposeViewControllerDelegate> weakDelegate = delegate_;
  std::weak_ptr<UIViewController> weakSelf = sharedController();
  auto finish = [weakDelegate, weakSelf](bool taken) {
    if (!taken) LogUIProblem("no mail program took the mail");
    Dispatch::MainQueue().Async([weakDelegate, weakSelf, taken] {
      auto delegate = weakDelegate.lock();
      auto self = std::dynamic_pointer_cast<MFMailComposeViewController>(weakSelf.lock());
      if (delegate && self)
        delegate->mailComposeControllerDidFinishWithResult(*self, taken ? MFMailComposeResult::Sent : MFMailComposeResult::Failed);
    });
  };
  if (!written || !Foundation::ComposeMail(draft, finish)) finish(false);
}

}  // namespace UI
