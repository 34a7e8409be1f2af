// The export process page's imports: a project archive downloaded (or received from another app)
// and imported as a new project, and media files downloaded into the user folders and added to
// the library.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Export/Archive/ArchiveFiles.h"
#include "App/Export/ExportProcessViewController.h"
#include "App/Shell/EditorScreen.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/LibraryAccess.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Export {
namespace {

namespace fs = std::filesystem;

// Brings outside material into the app through the web provider. A project goes through
// startImport, startDownloadArchive, queueDownload, downloadComplete, finishDownload,
// startImportArchive and finishImportArchive. Media files share queueDownload and
// downloadComplete, but go round startDownloadMediaItem and finishDownloadMediaItem once per file
// before finishDownloadMedia refreshes the library. The steps hand over through
// downloadFileObject_, downloadFilePath_ and downloadMadeFile_, which describe the one download in
// progress, and through processStage_, which pressedCancel changes. Much of the work is queued on
// the main queue, so the queued steps look at ended_ again before they act.
std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// Names from these two providers lose extra characters in localNameForRemoteName. The comparison
// is exact, so another spelling or case counts as an ordinary provider.
bool IsPortal(const std::string& provider) { return provider == "Brannoway" || provider == "Tovelund"; }

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// Compares whole path components after resolving links and "..", so "/d/Inbox2/a" is not taken to
// be inside "/d/Inbox", as a plain string prefix test would have it. weakly_canonical also accepts
// a path whose last parts do not exist. An error answers false, and finishImportArchive then
// leaves the file alone.
bool IsInside(const fs::path& path, const fs::path& folder) {
  std::error_code error;
  const fs::path inner = fs::weakly_canonical(path, error);
  if (error) return false;
  const fs::path outer = fs::weakly_canonical(folder, error);
  if (error) return false;
  auto [end, _] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  // Reaching the end of outer means that every component of the folder matched. The second test
  // keeps the folder itself from counting as its own content.
  return end == outer.end() && inner != outer;
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

}  // namespace

// For the two portals the listed characters are dropped before SafeFileName sees the name:
// "Take-1+2?.mov" becomes "Take12.mov". Different remote names can therefore end up equal. Media
// files are kept apart afterwards by UniqueFilePath, while an archive's download path has no such
// step.
std::string ExportProcessViewController::localNameForRemoteName(const std::string& name, const std::string& provider,
                                                                const std::string& fallback) {
  std::string cleaned = name;
  if (IsPortal(provider)) {
    static const std::string kRefused = "/\"\\:<>|*?+-";
    cleaned.erase(std::remove_if(cleaned.begin(), cleaned.end(),
                                 [](char c) { return kRefused.find(c) != std::string::npos; }),
                  cleaned.end());
  }
  return Archive::SafeFileName(cleaned, fallback);
}

// Chooses the folder from the extension alone, whatever its case: "Clip.MOV" gives "mov" and so
// "UserVideos". A name without an extension, or with one not listed, gives an empty string, and
// getLocalFilePathForMediaItem then stays in the documents folder itself.
std::string ExportProcessViewController::mediaFolderForName(const std::string& name) {
  const std::string extension = Lower(fs::path(name).extension().string());
  // substr(1) drops the dot. On an empty string it would throw std::out_of_range, hence the test
  // first.
  const std::string bare = extension.empty() ? std::string() : extension.substr(1);
  static const std::vector<std::pair<const char*, std::vector<std::string>>> kFolders = {
      {"UserPhotos", {"jpg", "jpeg", "png", "tif", "tiff", "gif", "bmp", "ico", "cur", "xbm"}},
      {"UserVideos", {"mov", "mp4", "m4v", "avi", "mpg", "mpeg", "3gp", "3gpp", "3g2", "3gpp2"}},
      {"UserAudio", {"mp3", "aac", "aaf", "caf", "m4a", "m4p", "aif", "aiff", "aifc", "wav"}},
  };
  for (const auto& [folder, extensions] : kFolders)
    if (std::find(extensions.begin(), extensions.end(), bare) != extensions.end()) return folder;
  return {};
}

std::string ExportProcessViewController::inboxFolder() {
  return (fs::path(Foundation::DocumentsFolder()) / "Inbox").string();
}

// Builds the path from the documents folder, the media folder, the remote parent folder if it has
// a name, and the file name: "Beach.jpg" from "Trip" is placed under UserPhotos/Trip. The folders
// are created here as a side effect, and a failure to create them is not reported at this point.
// queueDownload takes an empty result to mean that no free name was left.
std::string ExportProcessViewController::getLocalFilePathForMediaItem(const WebEngine::WEFileObject& object) const {
  fs::path folder = PI_Paths_GetDocumentsPath();
  if (const std::string media = mediaFolderForName(object.name); !media.empty()) folder /= media;
  if (!object.parentName.empty()) folder /= localNameForRemoteName(object.parentName, providerName_, "Folder");
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  const std::string name = localNameForRemoteName(object.name, providerName_, "Media");
  // A file already there (the same file imported before) is never overwritten.
  return Archive::UniqueFilePath(folder.string(), name);
}

// With the "file" provider the object's id is already the path of the user's archive, so that path
// is used as it is. Other providers get a place in the caches folder, which finishImportArchive
// clears after the import.
std::string ExportProcessViewController::archiveDownloadPath(const WebEngine::WEFileObject& object) const {
  if (providerName_ == "file") return object.objectId;
  return (fs::path(PI_Paths_GetCachesPath()) / localNameForRemoteName(object.name, providerName_, "Project.rado")).string();
}

// --- After the form.

void ExportProcessViewController::startImport() {
  // With nothing chosen the process ends as a cancel. The stage is set to the form's first because
  // pressedCancel ends the process on the spot in that stage, without waiting for an engine or a
  // provider to answer.
  const auto* objects = metadata_.fileObjects();
  if (!objects || objects->empty()) {
    processStage_ = ExportStageMetadata;
    pressedCancel();
    return;
  }
  // A project import takes just the first chosen object; a media import takes the whole list and
  // works through it in order.
  if (processType_ == ExportProcessImportProject) {
    downloadFileObject_ = objects->front();
    downloadFilePath_ = archiveDownloadPath(*downloadFileObject_);
    startDownloadArchive();
  } else {
    mediaFileObjects_ = *objects;
    startDownloadMedia();
  }
}

// Removes the file only if queueDownload found nothing at the path before it started, so a file
// that was there earlier survives a cancelled or failed download. A file already gone is no error.
void ExportProcessViewController::deleteDownloadedFile() {
  if (downloadFilePath_.empty() || !downloadMadeFile_) return;
  std::error_code ignored;
  fs::remove(downloadFilePath_, ignored);
}

// --- Project archive.

void ExportProcessViewController::showDownloadPanel() {
  // Setting the stage here is what lets the download start: queueDownload's step does nothing in
  // any other stage, so this must run first. A "file" import shows neither bar nor cancel button.
  if (ended_) return;
  processStage_ = ExportStageDownload;
  showProgressPanel();
  setItem("");
  auto cancel = progressCancelButton();
  if (providerName_ == "file") {
    setDetail("");
    setBar(0, false);
    if (cancel) cancel->setHidden(true);
  } else {
    setBar(0, true);
    if (cancel) cancel->setHidden(false);
    setDetail(Foundation::FormatLocalised(L("DOWNLOADING_FROM"), L(providerName_)));
  }
}

// Runs as a later main queue step, behind the panel step that the callers have queued. If the user
// cancels in between, the stage is no longer ExportStageDownload and no download begins.
void ExportProcessViewController::queueDownload() {
  queue([](ExportProcessViewController& page) {
    if (page.ended_ || page.processStage_ != ExportStageDownload) return;
    if (!page.webProvider_) {
      page.finishProcess(MakeExportError(WebEngine::WEErrorDomain, WebEngine::WEErrorNotInitialized));
      return;
    }
    if (page.downloadFilePath_.empty()) {
      page.finishProcess(MakeExportError(WebEngine::WEErrorDomain, WebEngine::WEErrorGeneral,
                                         "No free file name is left for the download"));
      return;
    }
    // Only a file the download makes may be deleted (a "file" archive is the user's own).
    page.downloadMadeFile_ = !Exists(page.downloadFilePath_);
    // The callbacks hold the page weakly, so a slow download does not keep it alive. Progress is
    // dropped once ended_ is set, but the completion is still passed on, because downloadComplete
    // has a partial file to remove even then.
    std::weak_ptr<ExportProcessViewController> weak = page.self();
    page.webDownload_ = page.webProvider_->queueDownloadWithFileObject(
        page.downloadFileObject_, page.downloadFilePath_,
        [weak](float fraction) {
          if (auto me = weak.lock(); me && !me->ended_) me->setBar(fraction);
        },
        [weak](WebEngine::WEErrorRef error) {
          if (auto me = weak.lock()) me->downloadComplete(error);
        });
  });
}

void ExportProcessViewController::startDownloadArchive() {
  queue([](ExportProcessViewController& page) { page.showDownloadPanel(); });
  queueDownload();
}

void ExportProcessViewController::downloadComplete(const WebEngine::WEErrorRef& error) {
  // With the handle gone, a cancel pressed before the next queued step finds nothing to stop, and
  // pressedCancel ends the process itself.
  webDownload_.reset();
  if (ended_) {
    // Stopped by the background: what it left is no whole file.
    if (error) deleteDownloadedFile();
    return;
  }
  // A cancelled or broken download is no whole file: its partial file goes and nothing is taken in.
  if (processStage_ == ExportStageCancelled || (error && error->code == WebEngine::WEErrorCancelled)) {
    deleteDownloadedFile();
    // finishProcess recognises a cancel by the stage and not by an error. The stage is set here
    // for the case where the provider reports the cancel although pressedCancel was not called.
    processStage_ = ExportStageCancelled;
    finishProcess(nullptr);
    return;
  }
  if (error) {
    deleteDownloadedFile();
    finishProcess(ExportErrorFromNet(error));
    return;
  }
  if (processType_ == ExportProcessImportMedia) {
    finishDownloadMediaItem();
  } else {
    finishDownload();
  }
}

// Testing ended_ is enough to catch a cancel pressed before this step runs: with webDownload_
// already reset, pressedCancel goes straight to finishProcess, which sets ended_ through
// removeAndTell.
void ExportProcessViewController::finishDownload() {
  queue([](ExportProcessViewController& page) {
    if (!page.ended_) page.startImportArchive();
  });
}

// Reached after a download, or directly from viewWillAppear for an archive received through
// "AirDrop"; in both cases downloadFilePath_ must be set beforehand. The cancel button is shown
// again because the panel of a "file" download hides it.
void ExportProcessViewController::startImportArchive() {
  if (ended_) return;
  processStage_ = ExportStageImportArchive;
  showProgressPanel();
  setDetail(Foundation::FormatLocalised(L("IMPORTING_PROJECT_NAME"), fs::path(downloadFilePath_).filename().string()));
  setItem("");
  setBar(0);
  if (auto cancel = progressCancelButton()) {
    cancel->setHidden(false);
    cancel->setEnabled(true);
  }
  std::weak_ptr<ExportProcessViewController> weak = self();
  archiveEngine_ = Archive::ArchiveEngine::importArchiveWithFilePath(
      downloadFilePath_,
      [weak](int32_t, const std::string& item, float progress) {
        auto me = weak.lock();
        if (!me || me->ended_) return;
        me->setItem(item);
        me->setBar(progress);
      },
      [weak](const Archive::ArchiveResult& result) {
        // A result that is set carries the failure; an empty one means success and becomes a null
        // error.
        if (auto me = weak.lock()) me->finishImportArchive(result ? ExportErrorFromArchive(*result) : nullptr);
      });
  // Work starts only after archiveEngine_ is stored, since pressedCancel reaches the engine
  // through that member and finishImportArchive asks it for the project's name.
  archiveEngine_->processArchive();
}

void ExportProcessViewController::finishImportArchive(const ExportErrorRef& error) {
  if (ended_ || finished_) return;
  // The downloaded copy always goes; a received archive only when it came through the Inbox
  // (the user's own file stays); a file picked from "file" is the user's own.
  if (providerName_ == "AirDrop") {
    if (IsInside(downloadFilePath_, inboxFolder())) {
      std::error_code ignored;
      fs::remove(downloadFilePath_, ignored);
    }
  } else if (providerName_ != "file") {
    std::error_code ignored;
    fs::remove(downloadFilePath_, ignored);
  }
  if (processStage_ == ExportStageCancelled) {
    // A cancel that came after the project stood complete is too late: the import counts.
    const std::string name = archiveEngine_ ? archiveEngine_->importProjectName() : std::string();
    if (error || name.empty() || !TimelineModel::GetTimelineManager()->HasTimeline(name)) {
      finishProcess(nullptr);
      return;
    }
    // Putting the stage back makes finishProcess report a completed import. Left at
    // ExportStageCancelled, the delegate would hear of a cancel although the project exists.
    processStage_ = ExportStageImportArchive;
  }
  if (!error && archiveEngine_) {
    importedProjectName_ = archiveEngine_->importProjectName();
    // For a project the list holds the project's name; for media it holds file URLs. finishProcess
    // hands it to the delegate.
    importedItems_ = std::vector<std::string>{importedProjectName_};
  }
  finishProcess(error);
}

// --- Media.

void ExportProcessViewController::startDownloadMedia() {
  queue([](ExportProcessViewController& page) {
    if (page.ended_) return;
    PI_Library_BadMediaCount = 0;
    // An empty list, not a missing one, so the delegate receives a list even when the library
    // refuses every file.
    page.importedItems_ = std::vector<std::string>{};
    page.showDownloadPanel();
  });
  mediaFileObjectIndex_ = 0;
  if (mediaFileObjects_.empty()) {
    finishProcess(nullptr);
  } else {
    startDownloadMediaItem();
  }
}

void ExportProcessViewController::startDownloadMediaItem() {
  if (ended_) return;
  // The index must be below the list's size. startDownloadMedia checks for an empty list, and
  // finishDownloadMediaItem compares before it comes back here. The path is chosen one file at a
  // time, after the previous file has arrived, so two remote files of one name get different local
  // names.
  downloadFileObject_ = mediaFileObjects_[mediaFileObjectIndex_];
  downloadFilePath_ = getLocalFilePathForMediaItem(*downloadFileObject_);
  queue([name = downloadFileObject_->name](ExportProcessViewController& page) {
    if (page.ended_) return;
    if (auto item = page.progressItemLabel()) {
      item->setText(name);
      item->setHidden(false);
    }
    page.setBar(0, page.providerName_ != "file");
  });
  queueDownload();
}

// A file the library refuses is logged, removed if the download made it, and skipped; the rest of
// the list still runs. With three objects the index goes 0, 1, 2, and on reaching 3 the import
// ends.
void ExportProcessViewController::finishDownloadMediaItem() {
  queue([](ExportProcessViewController& page) {
    if (page.ended_ || page.processStage_ != ExportStageDownload) return;
    const std::string url = PI_Paths_FileURLForPath(page.downloadFilePath_);
    if (Shell::KivGlobals::sharedGlobals().library().AddUserFile(url)) {
      if (!page.importedItems_) page.importedItems_ = std::vector<std::string>{};
      page.importedItems_->push_back(url);
      page.lastMediaURL_ = url;
    } else {
      PI_Log(AREA_UIEXPORT, LOG_ERROR, "import: the library refused %@", page.downloadFilePath_);
      page.deleteDownloadedFile();
    }
    ++page.mediaFileObjectIndex_;
    if (page.mediaFileObjectIndex_ < page.mediaFileObjects_.size()) {
      page.startDownloadMediaItem();
    } else {
      page.finishDownloadMedia();
    }
  });
}

void ExportProcessViewController::finishDownloadMedia() {
  queue([](ExportProcessViewController& page) {
    if (page.ended_) return;
    auto& globals = Shell::KivGlobals::sharedGlobals();
    const auto& editor = globals.editor();
    // The album data is refreshed only if the editor's view is loaded and stands in a view tree.
    // addedAsset receives the last accepted file and is left as it was when none was accepted.
    if (editor && editor->isViewLoaded() && editor->view()->superview()) {
      globals.library().ReloadCategoriesAndGroups();
      editor->updateAlbumData();
      if (!page.lastMediaURL_.empty()) globals.addedAsset = page.lastMediaURL_;
    }
    page.finishProcess(nullptr);
  });
}

}  // namespace Export
