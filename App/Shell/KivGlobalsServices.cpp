// The globals object's clip creation, the intake of files opened from other programs, the two
// clean-ups of the settings, texts that name the device, the debug log by mail, the portal
// edition and the web-service configuration.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "App/Shell/BundleInfo.h"
#include "App/Shell/EditorScreen.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/OpenInProgressController.h"
#include "App/Shell/ProjectArchiveImport.h"
#include "App/Shell/RootViewController.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/AV/Asset.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Deployment.h"
#include "Host/Foundation/Desktop.h"
#include "Host/Foundation/FileSystem.h"
#include "Host/Foundation/FileURL.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/TextSplit.h"
#include "Host/Foundation/TypeIdentifiers.h"
#include "Host/UI/MFMailComposeViewController.h"
#include "Host/UI/UIAlertView.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace fs = std::filesystem;

namespace Shell {
namespace {

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// True when `path` lies inside `folder` (both made canonical as far as they exist).
bool IsInside(const fs::path& path, const fs::path& folder) {
  std::error_code error;
  const fs::path inner = fs::weakly_canonical(path, error);
  const fs::path outer = fs::weakly_canonical(folder, error);
  if (error) return false;
  auto [end, _] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return end == outer.end() && inner != outer;
}

void ShowInformation(const std::string& title, const std::string& message) {
  auto alert = std::make_shared<UI::UIAlertView>(title, message, nullptr, L("OK"));
  alert->show();
}

// Tells the user why a file handed in is not taken, naming it (and the cause, for a key that
// has one), and logs it.
template <class... Args>
bool RefuseOpenIn(const std::string& key, const Args&... named) {
  const std::string message = Foundation::FormatLocalised(L(key), named...);
  PI_Log(AREA_UIAPP, LOG_ERROR, "open-in refused: %@", message);
  ShowInformation(L("ERROR"), message);
  return false;
}

// The copy's name: the file's own, without blanks, apostrophes and control characters (a line
// break, say, which would reach every list and log line that shows the name).
std::string CopyNameFor(const std::string& name) {
  std::string cleaned;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '\'' || c == ' ' || c < 0x20 || c == 0x7F) continue;
    // C1 controls (U+0080 to U+009F) in their UTF-8 form.
    const unsigned char next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      ++i;
      continue;
    }
    cleaned += char(c);
  }
  return cleaned;
}

// Hears the mail composer's end.
class KivGlobalsMailAnswer : public UI::MFMailComposeViewControllerDelegate {
 public:
  explicit KivGlobalsMailAnswer(KivGlobals& globals) : globals_(globals) {}
  void mailComposeControllerDidFinishWithResult(UI::MFMailComposeViewController& controller,
                                                UI::MFMailComposeResult result) override {
    globals_.mailComposeControllerDidFinish(controller);
    // No mail program took it: the file is shown instead, for the user to send as they like.
    if (result == UI::MFMailComposeResult::Failed) globals_.showDebugLogFile();
  }

 private:
  KivGlobals& globals_;
};

std::function<bool()>& CanSendMail() {
  static auto* canSend = new std::function<bool()>();
  return *canSend;
}

}  // namespace

void SetCanSendMailForTesting(std::function<bool()> canSend) { CanSendMail() = std::move(canSend); }

ClipPtr KivGlobals::createClipForAsset(const std::shared_ptr<LibraryModel::IAsset>& asset) {
  if (!asset || !timeline_) return nullptr;
  auto& defaults = Foundation::UserDefaults::Standard();
  switch (asset->GetAssetType()) {
    case LibraryModel::atPhoto: asset->SetDuration(defaults.GetDouble("defaultPhotoDuration")); break;
    case LibraryModel::atVTransition: asset->SetDuration(defaults.GetDouble("defaultTransitionDuration")); break;
    case LibraryModel::atTitle: asset->SetDuration(float(defaults.GetDouble("defaultTitleDuration"))); break;
    default: break;
  }
  auto track = timeline_->GetTrack(0);
  if (!track) return nullptr;
  auto clip = track->CreateClip(asset);
  if (!clip) return nullptr;
  const int64_t markIn = asset->GetMarkIn();
  const int64_t markOut = asset->GetMarkOut();
  if (markIn >= 0 && markOut >= 1 && markIn < markOut) {
    const Time start = Time::Rescale(Time(markIn, kAssetMarkTimescale), timeScale_);
    const Time end = Time::Rescale(Time(markOut, kAssetMarkTimescale), timeScale_);
    clip->SetMediaStartAndDuration(start, end - start);
  }
  if (auto media = clip->GetMedia(0)) {
    media->SetFitMode(TimelineModel::FitMode(defaults.GetInteger("defaultFitMode")), true);
    media->SetVolume(defaults.GetDouble("KivDefaultVolume") / 100.0);
  }
  replaceDefaultTextForClip(clip);
  return clip;
}

bool KivGlobals::performOpenIn(const std::string& url) {
  if (url.rfind("file:", 0) != 0) return false;
  const fs::path source = PI_Paths_PathForFileURL(url);
  // What is there, if anything, is told first: a folder or nothing at all is no file to take in.
  std::error_code error;
  const fs::file_status status = fs::status(source, error);
  if (source.empty() || status.type() == fs::file_type::not_found)
    return RefuseOpenIn("OPEN_IN_NOT_FOUND", source.string());
  if (fs::is_directory(status)) return RefuseOpenIn("OPEN_IN_FOLDER", source.string());
  if (error) return RefuseOpenIn("OPEN_IN_COPY_FAILED", source.filename().string(), error.message() + ".");
  // The type of the file's own name: a URL's escapes are undone, "#" and "?" are part of the name.
  const std::string sourceName = source.filename().string();
  std::string takenName = sourceName;
  auto mime = MIMETypeForFileName(sourceName);
  // A name that tells no type leaves it to the bytes: a movie or a sound is taken in as one, under
  // its name with its container's extension; anything else goes to the import, which says what it is.
  if (!mime && fs::is_regular_file(status)) {
    if (const std::string extension = AV::Asset::ExtensionForContents(source.string()); !extension.empty()) {
      takenName = sourceName + "." + extension;
      mime = MIMETypeForFileName(takenName);
    }
  }
  if (!mime || Contains(*mime, ".rado") || *mime == Foundation::kProjectArchiveMIMEType) {
    if (auto importer = std::dynamic_pointer_cast<ProjectArchiveImport>(projectManager_)) {
      importer->importProjectFromURL(url);
    } else {
      projectToImport = url;
      switchToProjects();
    }
    return true;
  }
  if (!Contains(*mime, "video") && !Contains(*mime, "audio")) return RefuseOpenIn("OPEN_IN_REFUSED_KIND", sourceName);
  // A pipe or a device is no movie, and a copy of it might never end.
  if (!fs::is_regular_file(status)) return RefuseOpenIn("OPEN_IN_NOT_MEDIA", sourceName);
  if (fs::file_size(source, error) == 0 && !error) return RefuseOpenIn("OPEN_IN_EMPTY", sourceName);

  const std::string name = CopyNameFor(takenName);
  if (!PI_Paths_IsValidName(name)) {
    PI_Log(AREA_UIAPP, LOG_ERROR, "open-in refused: the file name cannot be used");
    ShowInformation(L("ERROR"), L("OPEN_IN_REFUSED_NAME"));
    return false;
  }
  const fs::path documents = PI_Paths_GetDocumentsPath();
  const fs::path folder = documents / (Contains(*mime, "audio") ? "UserAudio" : "UserVideos");
  if (!fs::create_directories(folder, error) && error)
    return RefuseOpenIn("OPEN_IN_COPY_FAILED", sourceName,
                        PI_Paths_WriteFailureCause(error.value(), documents.string()));
  // Another file of that name is kept, and so is the name of a copy still to come: the copy takes
  // a new name. A name longer than the folder takes is shortened, its extension kept.
  const auto taken = [this](const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored)) ||
           std::find(openInTargets_.begin(), openInTargets_.end(), path.string()) != openInTargets_.end();
  };
  fs::path target = folder / Foundation::ShortenedName(name, PI_Paths_LongestFileName(folder.string()));
  while (taken(target)) {
    char unique[4096];
    if (!PI_Paths_GetUniqueFilePath(target.string(), unique, sizeof unique)) return false;
    target = unique;
  }
  startOpenInCopy(source.string(), target.string());
  return true;
}

void KivGlobals::startOpenInCopy(const std::string& source, const std::string& target) {
  openInTargets_.push_back(target);
  if (!openInProgress_) {
    openInProgress_ = std::make_shared<OpenInProgressController>();
    KivStyle::presentOverlayViewController(openInProgress_, true);
  }
  if (!openInQueue_) openInQueue_ = std::make_unique<Dispatch::SerialQueue>("com.quindle.openInQueue", Dispatch::Priority::Low);
  openInProgress_->showFile(fs::path(openInTargets_.front()).filename().string(), int(openInTargets_.size()) - 1);

  // The copy and the look at the copied file run on the open-in queue, so the window answers all
  // the while; what the library and the screens learn of it is done on the main queue.
  std::weak_ptr<bool> alive = alive_;
  std::shared_ptr<LibraryAccess> library = library_;
  openInQueue_->Async([this, alive, library, source, target] {
    std::error_code ignored;
    const int64_t size = int64_t(fs::file_size(source, ignored));
    // One report in flight at a time: the main queue hears the latest count, not every block.
    auto latest = std::make_shared<std::atomic<int64_t>>(0);
    auto reported = std::make_shared<std::atomic<bool>>(true);
    const auto progress = [this, alive, target, size, latest, reported](int64_t copied) {
      latest->store(copied);
      if (!reported->exchange(false)) return;
      Dispatch::MainQueue().Async([this, alive, target, size, latest, reported] {
        reported->store(true);
        if (alive.expired() || !openInProgress_ || openInTargets_.empty() || openInTargets_.front() != target) return;
        openInProgress_->showProgress(latest->load(), size);
      });
    };
    // The file is looked at where it is: only media the library can read is copied in, so no
    // damaged file ever lies among the user's media, where a build of the library would count it
    // as one more that could not be imported. A file that cannot be opened goes to the copy,
    // which says why.
    const bool opens = std::ifstream(source, std::ios::binary).is_open();
    OpenInContent content = OpenInContent::Unopened;
    if (opens) {
      content = library && library->ProbeUserFile(PI_Paths_FileURLForPath(source)) ? OpenInContent::Media
                : AV::Asset::BeginsAsMedia(source)                                  ? OpenInContent::Damaged
                                                                                    : OpenInContent::NotMedia;
    }
    std::string reason;
    const bool copied = (content == OpenInContent::Media || content == OpenInContent::Unopened) &&
                        PI_Paths_CopyFileWhole(source, target, &reason, progress);
    Dispatch::MainQueue().Async([this, alive, source, target, content, copied, reason] {
      if (alive.expired()) return;
      finishOpenInCopy(source, target, content, copied, reason);
    });
  });
}

void KivGlobals::finishOpenInCopy(const std::string& sourcePath, const std::string& targetPath, OpenInContent content,
                                  bool copied, const std::string& reason) {
  openInTargets_.erase(std::remove(openInTargets_.begin(), openInTargets_.end(), targetPath), openInTargets_.end());
  if (openInProgress_) {
    if (openInTargets_.empty()) {
      KivStyle::dismissOverlayViewController(openInProgress_, true);
      openInProgress_.reset();
    } else {
      openInProgress_->showFile(fs::path(openInTargets_.front()).filename().string(), int(openInTargets_.size()) - 1);
      openInProgress_->showProgress(0, 1);
    }
  }
  const fs::path source(sourcePath);
  const fs::path target(targetPath);
  std::error_code error;
  if (content == OpenInContent::NotMedia || content == OpenInContent::Damaged) {
    // Nothing was copied; the file stays where it was. One that begins as a movie or sound and
    // does not end as one is damaged.
    PI_Log(AREA_UIAPP, LOG_ERROR, "open-in: the library cannot read %@", source.filename().string());
    RefuseOpenIn(content == OpenInContent::Damaged ? "OPEN_IN_DAMAGED" : "OPEN_IN_NOT_MEDIA", source.filename().string());
    return;
  }
  if (!copied) {
    PI_Log(AREA_UIAPP, LOG_ERROR, "open-in: the copy to %@ failed (%@); the file stays where it was", target.string(),
           reason);
    // A folder that cannot be written (a full disk, say) is told in the user's words.
    const int folderError = PI_Paths_FolderWriteError(target.parent_path().string());
    const std::string cause =
        folderError ? PI_Paths_WriteFailureCause(folderError, target.parent_path().string()) : reason + ".";
    RefuseOpenIn("OPEN_IN_COPY_FAILED", source.filename().string(), cause);
    return;
  }
  const std::string targetURL = PI_Paths_FileURLForPath(target.string());
  if (content != OpenInContent::Media || !library_->AddUserFile(targetURL)) {
    // Not media the library can read after all: the copy goes, the file opened stays where it
    // was. A file that begins as a movie or sound does not end as one: it is damaged.
    PI_Log(AREA_UIAPP, LOG_ERROR, "open-in: the library cannot read %@", target.filename().string());
    const bool damaged = AV::Asset::BeginsAsMedia(target.string());
    fs::remove(target, error);
    RefuseOpenIn(damaged ? "OPEN_IN_DAMAGED" : "OPEN_IN_NOT_MEDIA", source.filename().string());
    return;
  }
  // Only the file handed in through the Inbox is removed, once its copy is safe.
  if (IsInside(source, fs::path(Foundation::DocumentsFolder()) / "Inbox")) fs::remove(source, error);
  library_->ReloadCategoriesAndGroups();
  if (!(editor_ && editor_->isViewLoaded() && editor_->view()->superview()))
    ShowInformation(L("NEW_ASSET_ADDED"), L("NEW_ASSET_DESCRIPTION"));
  addedAsset = targetURL;
}

void KivGlobals::performCleanup() {
  showAlert(KivAlertCleanup, L("<Cleanup Temporary Files>"), localizedWithModel("CLEANUP_MSG"), L("CANCEL"),
            {L("<Cleanup>")});
}

void KivGlobals::continueCleanup() {
  std::weak_ptr<bool> alive = alive_;
  Dispatch::MainQueue().Async([this, alive] {
    if (alive.expired()) return;
    auto manager = TimelineModel::GetTimelineManager();
    // The project open in the editor is left alone without being opened a second time.
    const std::string editing = (!projectManager_ && timeline_) ? timeline_->GetName() : std::string();
    for (int32_t i = 0; i < manager->GetTimelineCount(); ++i) {
      if (!editing.empty() && manager->GetTimelineName(i) == editing) continue;
      if (auto project = manager->OpenTimeline(i, 0)) manager->CloseTimeline(project);
    }
    showAlert(KivAlertCleanupDone, L("<Cleanup Temporary Files>"), L("<Cleanup completed>"), L("OK"), {});
  });
}

void KivGlobals::performCleanupShare() {
  showAlert(KivAlertCleanupShare, L("CLEANUP_SHARE"), localizedWithModel("CLEANUPSHARE_MSG"), L("CANCEL"),
            {L("<Cleanup>")});
}

std::vector<std::string> KivGlobals::sharedFiles() const {
  std::vector<std::string> files;
  const fs::path documents = PI_Paths_GetDocumentsPath();
  std::error_code error;
  for (fs::directory_iterator it(documents, error), end; !error && it != end; it.increment(error)) {
    // Regular files right in the folder only: no folders, no links, nothing below.
    if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
    const std::string name = Lower(it->path().filename().string());
    if (!(EndsWith(name, ".mov") || EndsWith(name, ".mp4") || EndsWith(name, ".rado") || EndsWith(name, ".axmp")))
      continue;
    if (IsInside(it->path(), documents)) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void KivGlobals::continueCleanupShare() {
  std::weak_ptr<bool> alive = alive_;
  Dispatch::MainQueue().Async([this, alive] {
    if (alive.expired()) return;
    for (const std::string& file : sharedFiles()) {
      std::error_code removeError;
      fs::remove(file, removeError);
    }
    showAlert(KivAlertCleanupDone, L("CLEANUP_SHARE"), L("<Cleanup completed>"), L("OK"), {});
  });
}

std::string KivGlobals::localizedWithModel(const std::string& key) const {
  std::string text = Foundation::LocalizedString(key);
  ReplaceAll(text, "iPad", modelName);
  ReplaceAll(text, "device", modelName);
  return text;
}

void KivGlobals::sendDebugLog() {
  const bool canSend = CanSendMail() ? CanSendMail()() : UI::MFMailComposeViewController::canSendMail();
  const fs::path log = fs::path(Foundation::CachesFolder()) / "DebugLog.txt";
  std::error_code error;
  if (!fs::is_regular_file(log, error)) {
    // With the log on, a missing file means nothing was written yet (or it could not be made).
    const std::string why = PI_Log_IsFileLogging() ? Foundation::FormatLocalised(L("DEBUG_LOG_EMPTY"), log.string())
                                                   : L("DEBUG_LOG_MISSING");
    showAlert(KivAlertInformation, L("DEBUG_LOG_SENT_TITLE"), why, L("OK"), {});
    return;
  }
  if (!canSend) {
    showDebugLogFile();
    return;
  }
  std::string text;
  if (!PI_Paths_StringFromFileURL(PI_Paths_FileURLForPath(log.string()), text)) return;
  auto composer = std::make_shared<UI::MFMailComposeViewController>();
  auto answer = std::make_shared<KivGlobalsMailAnswer>(*this);
  mailDelegate_ = answer;
  composer->setMailComposeDelegate(answer);
  const std::string support = Foundation::DeploymentConfiguration::Standard().Value("app", "supportMail");
  if (!support.empty()) composer->setToRecipients({support});
  composer->setSubject("Debug Log");
  // The body names what is attached, so the user sees what leaves the machine.
  composer->setMessageBody("Here is the debug log requested\n\n" +
                               Foundation::FormatLocalised(L("DEBUG_LOG_CONTENTS"), "DebugLog.txt", text.size()),
                           false);
  composer->addAttachmentData(std::vector<uint8_t>(text.begin(), text.end()), "text/plain", "DebugLog.txt");
  mailComposer_ = composer;
  if (rootViewController_) rootViewController_->presentViewController(composer, true);
}

void KivGlobals::showDebugLogFile() {
  // Without a mail program the file is shown where it lies, for the user to send as they like. The
  // alert says where, whether or not a file manager opens the folder (the opener cannot tell).
  const fs::path log = fs::path(Foundation::CachesFolder()) / "DebugLog.txt";
  Foundation::OpenURL(Foundation::FileURLForPath(log.parent_path().string()));
  showAlert(KivAlertInformation, L("DEBUG_LOG_SENT_TITLE"), Foundation::FormatLocalised(L("DEBUG_LOG_IS_AT"), log.string()),
            L("OK"), {});
}

void KivGlobals::mailComposeControllerDidFinish(UI::MFMailComposeViewController& controller) {
  if (rootViewController_) rootViewController_->dismissViewController(true);
  mailComposer_.reset();
}

bool KivGlobals::isBrannoway() const {
  const std::string identifiers = Foundation::DeploymentConfiguration::Standard().Value("app", "portalBundleIds");
  const std::string bundle = MainBundleInfo().identifier;
  if (identifiers.empty() || bundle.empty()) return false;
  for (const auto& id : Foundation::SplitText(identifiers, ","))
    if (id == bundle) return true;
  return false;
}

WebProviderDictionary KivGlobals::getAppDictionaryForWebProvider(const std::string& provider, const UI::Rect& popupRect,
                                                                 const std::shared_ptr<UI::UIView>& popupView) const {
  return AppDictionaryForWebProvider(SharedWebProviderTable(), provider, popupRect, popupView);
}

}  // namespace Shell
