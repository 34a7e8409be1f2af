// The application delegate: owns the window and turns the application's life-cycle events and
// the photo-library and documents-folder notifications into calls on the globals object and the
// media library. It holds no editing state.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIApplicationDelegate.h"

namespace LibraryModel {
class IAssetLibrary;
}

namespace UI {
class UIWindow;
}
namespace Photos {
class PhotoLibrary;
}
namespace FileWatch {
class FolderTreeWatcher;
}

namespace Shell {

// The MIME type of a path's or file name's extension; none when the type registry knows none.
// The app's project archive has its own exact type.
std::optional<std::string> MIMETypeForFileName(const std::string& name);

// What the delegate asks of the media library.
class DelegateLibrary {
 public:
  virtual ~DelegateLibrary() = default;
  virtual bool OpenLibrary(bool deleteFirst) = 0;
  // Why the library's database could not be made usable at the last opening ("" when it could).
  virtual std::string OpenFailure() { return ""; }
  virtual void CloseLibrary() = 0;
  virtual void ClearLibrary() = 0;
  virtual bool IsEnumerating() = 0;
  virtual void StopEnumeration() = 0;
};

// The process's asset library behind that interface.
std::shared_ptr<DelegateLibrary> MakeDelegateLibrary(std::shared_ptr<LibraryModel::IAssetLibrary> library);

// Photo access as the delegate reads it (0 not determined, else decided).
using PhotoAuthorizationSource = int (*)();

// Posted by the documents-folder watcher.
inline constexpr const char* kDocumentsFolderContentsDidChangeNotification = "DocumentsFolderContentsDidChangeNotification";
// How long the photo and music folders stay quiet before their change is taken in.
inline constexpr double kMediaFoldersSettleSeconds = 1.0;
// Posted when the photo library changed.
inline constexpr const char* kAssetsLibraryChangedNotification = "ALAssetsLibraryChangedNotification";

class KivAppDelegate : public UI::UIApplicationDelegate {
 public:
  // Without a library, the process's asset library.
  explicit KivAppDelegate(std::shared_ptr<DelegateLibrary> library = nullptr);
  ~KivAppDelegate() override;

  const std::shared_ptr<UI::UIWindow>& window() const { return window_; }
  void setWindow(std::shared_ptr<UI::UIWindow> window) { window_ = std::move(window); }

  bool didFinishLaunchingWithOptions(UI::UIApplication& application, const UI::LaunchOptions& options) override;
  void applicationWillResignActive(UI::UIApplication& application) override;
  void applicationDidEnterBackground(UI::UIApplication& application) override;
  void applicationWillEnterForeground(UI::UIApplication& application) override {}
  void applicationDidBecomeActive(UI::UIApplication& application) override;
  void applicationDidReceiveMemoryWarning(UI::UIApplication& application) override;
  void applicationWillTerminate(UI::UIApplication& application) override;
  bool openURL(UI::UIApplication& application, const std::string& url, const std::string& sourceApplication) override;

  void assetsLibraryDidChange();
  void documentsFolderDidChange();
  // A change in the photo or music folder: once the folders have been quiet for a moment (a copy
  // may still be going on), it is the photo library's change.
  void mediaFoldersDidChange();
  // Polls photo access every 0.25 s until it is decided.
  void checkPhotoAuthorization();

  DelegateLibrary& library() { return *library_; }

 private:
  // Sets the started-by-delegate byte and runs the device check.
  void startDeviceCheckFromDelegate(const char* logLine);
  // False while the library's database cannot be used (a full disk): each check tries to open it
  // again, since the user may have made room meanwhile.
  bool libraryUsable();
  // The photo and music folders the library reads, watched from launch to termination.
  void startWatchingMediaFolders();
  void stopWatchingMediaFolders();

  std::shared_ptr<DelegateLibrary> library_;
  std::shared_ptr<UI::UIWindow> window_;
  Foundation::ScopedObserver libraryObserver_;
  Foundation::ScopedObserver documentsObserver_;
  int photoObserverToken_ = 0;
  Photos::PhotoLibrary* watchedPhotos_ = nullptr;
  std::unique_ptr<FileWatch::FolderTreeWatcher> musicWatcher_;
  const int settleTag_ = 0;  // the delayed perform of a folder change
  std::string libraryFailure_;
};

}  // namespace Shell
