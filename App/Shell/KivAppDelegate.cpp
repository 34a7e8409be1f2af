// The application delegate's life cycle: launch order, photo access, background, memory
// warnings, files opened from outside and termination.
#include "App/Shell/KivAppDelegate.h"

#include <sqlite3.h>

#include <filesystem>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/FileWatch/FolderTreeWatcher.h"
#include "Host/Foundation/FileURL.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/TypeIdentifiers.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Music/MusicLibrary.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIWindow.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Shell {
namespace {

// Runs the application's life cycle around one media library. Launch opens the library, removes
// leftovers, shows the project page and then installs observers and folder watchers. Launch,
// activation and change notices all lead towards a device check, and a library that could not be
// opened stops every one of them after a fresh attempt or an alert. Delayed calls and callbacks
// capture the bare delegate, so its destructor withdraws them.
constexpr double kPhotoAccessPollSeconds = 0.25;

// The delegate reaches the library through the DelegateLibrary interface, so its constructor can
// be given another implementation; this one forwards each call to the asset library and shares its
// ownership.
class AssetLibraryForDelegate : public DelegateLibrary {
 public:
  explicit AssetLibraryForDelegate(std::shared_ptr<LibraryModel::IAssetLibrary> library) : library_(std::move(library)) {}
  bool OpenLibrary(bool deleteFirst) override { return library_->OpenLibrary(deleteFirst); }
  std::string OpenFailure() override {
    // The open error is read from the concrete AssetLibrary; any other implementation yields an
    // empty text, which the delegate takes as a successful open.
    auto* store = dynamic_cast<LibraryModel::AssetLibrary*>(library_.get());
    return store ? store->OpenError() : std::string();
  }
  void CloseLibrary() override { library_->CloseLibrary(); }
  void ClearLibrary() override { library_->ClearLibrary(); }
  bool IsEnumerating() override { return library_->IsEnumerating(); }
  void StopEnumeration() override { library_->StopEnumeration(); }

 private:
  std::shared_ptr<LibraryModel::IAssetLibrary> library_;
};

// A refusal counts as decided too: the question is whether an answer exists, not what it was.
bool PhotoAccessDecided() {
  return Photos::PhotoLibrary::GetAuthorizationStatus() != Photos::AuthorizationStatus::NotDetermined;
}

bool IsFileURL(const std::string& url) { return url.rfind("file:", 0) == 0; }

// A URL's query and fragment are not part of its name and its escapes are undone; a plain path
// or name is taken as it stands, whatever characters it holds.
std::string LastPathComponent(const std::string& pathOrURL) {
  std::string path = pathOrURL;
  const bool isURL = path.find("://") != std::string::npos;
  if (isURL) {
    // The cut comes before the search for slashes, because a query may hold some: a URL ending in
    // "/b%20c.mov?x=/y" yields "b c.mov".
    if (auto query = path.find_first_of("?#"); query != std::string::npos) path.resize(query);
  }
  while (!path.empty() && path.back() == '/') path.pop_back();
  auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Escapes are undone after the split, so an escaped slash within the name does not act as a
  // separator.
  return isURL ? Foundation::DecodePercentEscapes(name) : name;
}

}  // namespace

std::optional<std::string> MIMETypeForFileName(const std::string& name) {
  const std::string component = LastPathComponent(name);
  auto dot = component.rfind('.');
  // Without a point, or with one at the very end, there is no extension: "clip" and "clip." give
  // nothing, while "a.tar.gz" is looked up as "gz".
  if (dot == std::string::npos || dot + 1 == component.size()) return std::nullopt;
  return Foundation::MIMETypeForExtension(component.substr(dot + 1));
}

std::shared_ptr<DelegateLibrary> MakeDelegateLibrary(std::shared_ptr<LibraryModel::IAssetLibrary> library) {
  return std::make_shared<AssetLibraryForDelegate>(std::move(library));
}

KivAppDelegate::KivAppDelegate(std::shared_ptr<DelegateLibrary> library)
    : library_(library ? std::move(library) : MakeDelegateLibrary(LibraryModel::GetAssetLibrary())) {}

// Photo-access polls are filed under this object and the settle call under its own tag, so it
// takes both calls to withdraw everything that still points here.
KivAppDelegate::~KivAppDelegate() {
  Dispatch::RunLoop::Main().CancelPerforms(this);
  stopWatchingMediaFolders();
}

void KivAppDelegate::startWatchingMediaFolders() {
  // Stopping first means a repeated start leaves one photo observer and one music watcher, not two
  // of each.
  stopWatchingMediaFolders();
  std::error_code error;
  Photos::PhotoLibrary& photos = PI_Library_PhotoLibrary();
  // The overload with an error code doesn't throw when a folder is missing or can't be examined;
  // that folder is then left unwatched and the other is still tried.
  if (std::filesystem::is_directory(photos.Root(), error)) {
    // This pointer doubles as the mark that an observer is registered; stopWatchingMediaFolders
    // returns early while it is null.
    watchedPhotos_ = &photos;
    photoObserverToken_ = photos.AddChangeObserver([this] { mediaFoldersDidChange(); });
    photos.StartWatching();
  }
  const std::string music = PI_Library_MusicLibrary().Root();
  if (std::filesystem::is_directory(music, error))
    musicWatcher_ = std::make_unique<FileWatch::FolderTreeWatcher>(music, [this] { mediaFoldersDidChange(); });
}

void KivAppDelegate::stopWatchingMediaFolders() {
  // Only the pending settle call goes here; the separate tag leaves the photo-access polls
  // running.
  Dispatch::RunLoop::Main().CancelPerforms(&settleTag_);
  musicWatcher_.reset();
  if (!watchedPhotos_) return;
  watchedPhotos_->RemoveChangeObserver(photoObserverToken_);
  watchedPhotos_->StopWatching();
  watchedPhotos_ = nullptr;
  photoObserverToken_ = 0;
}

void KivAppDelegate::mediaFoldersDidChange() {
  auto& loop = Dispatch::RunLoop::Main();
  // Each change starts the delay anew, so a burst of changes, such as a long copy, ends in one
  // notice after the last of them.
  loop.CancelPerforms(&settleTag_);
  loop.PerformAfterDelay(kMediaFoldersSettleSeconds, [this] {
    // A check now would be refused: the change waits for the run to end.
    if (library_->IsEnumerating()) {
      mediaFoldersDidChange();
      return;
    }
    // The delegate hears its own notice through libraryObserver_ and starts the device check from
    // there.
    Foundation::NotificationCenter::Default().Post(kAssetsLibraryChangedNotification, this);
  }, &settleTag_);
}

// After a failure each call tries to open the library again, so work resumes once the cause is
// gone. After a success the stored failure is empty and the library is not reopened from here.
bool KivAppDelegate::libraryUsable() {
  if (libraryFailure_.empty()) return true;
  library_->OpenLibrary(false);
  libraryFailure_ = library_->OpenFailure();
  return libraryFailure_.empty();
}

void KivAppDelegate::startDeviceCheckFromDelegate(const char* logLine) {
  if (!libraryUsable()) return;
  // Raised before the check is started, so code run by the check finds the access already granted.
  PI_Library_AccessGranted = true;
  KivGlobals::sharedGlobals().operations().checkAndUpdateFromDeviceShowingProgress(true, false);
  PI_Log(AREA_UIAPP, LOG_DETAIL, "%@", logLine);
}

bool KivAppDelegate::didFinishLaunchingWithOptions(UI::UIApplication& application, const UI::LaunchOptions& options) {
  auto& globals = KivGlobals::sharedGlobals();
  globals.operations().reportMemoryUsage();
  library_->OpenLibrary(false);
  // The failure is only recorded here; the alert waits until the window and the project page
  // exist.
  libraryFailure_ = library_->OpenFailure();
  // What a kill left half-written (an open-in copy, an import, a project being made, an archive, a
  // movie, a render) goes before anything lists it.
  PI_Paths_RemoveLeftPartialFiles();
  Photos::PhotoLibrary::Shared().RemoveLeftCopies();

  // A window given before launch (a test's) is used as it is.
  if (!window_) window_ = std::make_shared<UI::UIWindow>(UI::UIScreen::mainScreen().bounds());
  window_->setBackgroundColor(KivStyle::getKivColor(5));
  window_->setTintColor(KivStyle::getKivColor(5));
  globals.createControllers(*this);
  globals.switchToProjects();
  // The desktop's sound server has no session to set: playback through the speaker is the default.

  if (!libraryFailure_.empty()) {
    // Nothing is built on a library that cannot be written; the user is told why.
    PI_Log(AREA_UIAPP, LOG_ERROR, "KivDelegate: the media library cannot be used: %@", libraryFailure_);
    auto alert = std::make_shared<UI::UIAlertView>(
        Foundation::LocalizedString("ERROR"),
        Foundation::FormatLocalised(Foundation::LocalizedString("LIBRARY_CANNOT_BE_MADE"), libraryFailure_), nullptr,
        Foundation::LocalizedString("OK"));
    alert->show();
  } else if (PhotoAccessDecided() && !library_->IsEnumerating()) {
    // With photo access undecided nothing starts here; applicationDidBecomeActive begins the wait
    // for the answer.
    startDeviceCheckFromDelegate("starting device check");
  }
  // This alert does not depend on the library's, so one launch can show both.
  if (const auto reset = Foundation::UserDefaults::Standard().TakeResetNotice()) {
    PI_Log(AREA_UIAPP, LOG_ERROR, "KivDelegate: the settings could not be read and were reset; the old file is %@",
           reset->keptAs);
    // Where the old bytes really are: aside, or still in the settings' place, which is then left alone.
    const std::string message =
        reset->movedAside ? Foundation::FormatLocalised(Foundation::LocalizedString("SETTINGS_RESET"), reset->keptAs)
                          : Foundation::FormatLocalised(Foundation::LocalizedString("SETTINGS_RESET_NOT_KEPT_ASIDE"),
                                                        reset->problem, reset->keptAs);
    auto alert = std::make_shared<UI::UIAlertView>(Foundation::LocalizedString("WARNING"), message, nullptr,
                                                   Foundation::LocalizedString("OK"));
    alert->show();
  }

  auto& center = Foundation::NotificationCenter::Default();
  // Registered after the launch check, so notices posted before this point do not reach the
  // handlers. The scoped observers are kept in members, which ties them to the delegate they point
  // at.
  libraryObserver_ = center.AddScopedObserver(kAssetsLibraryChangedNotification, nullptr,
                                              [this](const Foundation::Notification&) { assetsLibraryDidChange(); });
  documentsObserver_ = center.AddScopedObserver(kDocumentsFolderContentsDidChangeNotification, nullptr,
                                                [this](const Foundation::Notification&) { documentsFolderDidChange(); });
  // The platform tells of photo-library changes; here the folders behind both libraries are watched.
  startWatchingMediaFolders();
  PI_Log(AREA_UIAPP, LOG_DETAIL, "KivDelegate: didFinishLaunching");
  return true;
}

void KivAppDelegate::assetsLibraryDidChange() {
  // A notice during an enumeration is dropped here. Changes seen by the folder watchers are not
  // lost by that, as mediaFoldersDidChange waits for the enumeration to end before posting.
  if (!PhotoAccessDecided() || library_->IsEnumerating()) return;
  startDeviceCheckFromDelegate("assetsLibraryDidChange: starting device check");
}

void KivAppDelegate::documentsFolderDidChange() {
  // Photo access plays no part for documents, so the check is asked for directly and
  // PI_Library_AccessGranted stays as it is.
  if (!libraryUsable()) return;
  KivGlobals::sharedGlobals().operations().checkAndUpdateFromDeviceShowingProgress(true, false);
  PI_Log(AREA_UIAPP, LOG_DETAIL, "documentsFolderDidChange: starting device check");
}

void KivAppDelegate::applicationDidBecomeActive(UI::UIApplication& application) {
  auto& globals = KivGlobals::sharedGlobals();
  globals.didBecomeActive();
  // The enumeration test stands first, so no attempt to reopen the library is made while one is
  // running.
  if (library_->IsEnumerating() || !libraryUsable()) return;
  if (PhotoAccessDecided()) {
    globals.operations().checkAndUpdateFromDeviceShowingProgress(true, false);
    PI_Log(AREA_UIAPP, LOG_DETAIL, "applicationDidBecomeActive: starting device check");
    return;
  }
  // The folder library never asks; a real prompt would come up here. Then wait for the answer.
  PI_Log(AREA_UIAPP, LOG_WARNING, "Dummy enumeration for alert");
  // A poll left from an earlier activation is withdrawn first; otherwise repeated activations
  // would leave several chains of polls side by side.
  Dispatch::RunLoop::Main().CancelPerforms(this);
  Dispatch::RunLoop::Main().PerformAfterDelay(kPhotoAccessPollSeconds, [this] { checkPhotoAuthorization(); }, this);
}

void KivAppDelegate::checkPhotoAuthorization() {
  if (!PhotoAccessDecided()) {
    // The wait has no time limit: the poll renews itself every quarter of a second until an answer
    // exists.
    Dispatch::RunLoop::Main().PerformAfterDelay(kPhotoAccessPollSeconds, [this] { checkPhotoAuthorization(); }, this);
    return;
  }
  if (library_->IsEnumerating()) return;
  startDeviceCheckFromDelegate("iOS 6, starting device update");
}

void KivAppDelegate::applicationWillResignActive(UI::UIApplication& application) {
  KivGlobals::sharedGlobals().willResignActive();
}

void KivAppDelegate::applicationDidEnterBackground(UI::UIApplication& application) {
  if (!library_->IsEnumerating()) return;
  // The stop is requested before any clearing, since an enumeration still running would fill the
  // emptied library again.
  library_->StopEnumeration();
  // An interrupted rebuild leaves an incomplete library, which is emptied; an interrupted update
  // keeps what was there.
  if (KivGlobals::sharedGlobals().hasStartedRebuild) library_->ClearLibrary();
}

void KivAppDelegate::applicationDidReceiveMemoryWarning(UI::UIApplication& application) {
  auto& globals = KivGlobals::sharedGlobals();
  globals.operations().reportMemoryUsage();
  globals.operations().trackWithPage("MEMORY WARNING");
  // The argument is the number of bytes SQLite is asked to free, so a figure this large asks for
  // whatever its caches can give up. An SQLite built without memory management frees nothing here.
  sqlite3_release_memory(99999999);
  // The player and the thumbnail service may both be absent at this moment, so each is tested
  // before use.
  if (auto player = globals.getRMPlayer()) player->FreeExtraMemory();
  if (const auto& service = globals.piconWaveformManager()) service->purgeCache();
  // The usage is reported before and after, so the two reports together show what the release
  // achieved.
  globals.operations().reportMemoryUsage();
}

bool KivAppDelegate::openURL(UI::UIApplication& application, const std::string& url, const std::string& sourceApplication) {
  const auto mime = MIMETypeForFileName(url);
  auto& globals = KivGlobals::sharedGlobals();
  if (globals.operations().isBrannoway() && (!globals.loginProvider || !globals.loginProvider->isAuthenticated())) {
    globals.delayedOpenURL = url;
    if (!IsFileURL(url)) return false;
    // Nothing is imported yet, so the answer rests on the type derived from the name: an unknown
    // type, a project archive, video and audio are accepted, "image/png" is not.
    return !mime || *mime == Foundation::kProjectArchiveMIMEType || mime->find("video") != std::string::npos ||
           mime->find("audio") != std::string::npos;
  }
  // Only files are taken from outside; anything else is refused here, before the import sees it.
  if (!IsFileURL(url)) return false;
  return globals.operations().performOpenIn(url);
}

void KivAppDelegate::applicationWillTerminate(UI::UIApplication& application) {
  // The library notice and the folder watchers are unhooked before the close, so a late photo or
  // music change does not start a device check on a closed library.
  libraryObserver_.reset();
  stopWatchingMediaFolders();
  library_->CloseLibrary();
}

}  // namespace Shell
