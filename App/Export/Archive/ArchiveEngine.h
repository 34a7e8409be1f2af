// The archive engine: packs a project with the media it uses into one archive file, and unpacks
// an archive of the app's own format into a new project. It lists and copies the media, reports
// progress and the one completion on the main queue, and leaves the file layout to a formatter.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "App/Export/Archive/AEError.h"
#include "App/Export/Archive/ArchiveFormatter.h"
#include "Components/ObjectModels/MediaLibrary/AssetTypes.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Dispatch/SerialQueue.h"

namespace AV {
class PresetExportSession;
enum class ExportPreset;
}

namespace Archive {

inline constexpr const char* kFormatTW16 = "aefTW16";
inline constexpr const char* kFormatTWiOS = "aefTWiOS";

enum ArchiveStage : int32_t {
  asCollecting = 0,
  asWriting = 1,
  asComplete = 3,
  asFailed = 4,
  asCancelled = 5,
  asImporting = 6,
};

enum ArchiveDirection : int32_t { adExport = 0, adImport = 1 };

// One archived media file; timeline media that use the same file share one.
struct MediaInfo {
  LibraryModel::AssetType assetType = LibraryModel::atUnknown;
  std::string originalURL;
  std::string originalSignature;
  std::string exportFileURL;
  bool temporaryCopy = false;
  std::string baseName;
  uint64_t exportFileSize = 0;
  double creationDate = 0;  // seconds since 1970
  std::vector<std::string> mediaIDArray;
};

using ProgressBlock = std::function<void(int32_t stage, const std::string& item, float progress)>;
using CompletionBlock = std::function<void(const ArchiveResult& error)>;

class ArchiveEngine : public std::enable_shared_from_this<ArchiveEngine> {
 public:
  // The format table.
  static std::string getExtensionForFormat(const std::string& format);
  static std::string getDescriptionForFormat(const std::string& format);
  // The extension without its dot, or a file name: matched as its last suffix.
  static std::optional<std::string> getFormatForExtension(const std::string& extension);
  static std::string getContentTypeForFormat(const std::string& format);

  static std::shared_ptr<ArchiveEngine> exportArchiveWithFormat(const std::string& format,
                                                                std::shared_ptr<TimelineModel::ITimeline> timeline,
                                                                const std::string& filePath, ProgressBlock progress,
                                                                CompletionBlock completion);
  static std::shared_ptr<ArchiveEngine> importArchiveWithFilePath(const std::string& filePath, ProgressBlock progress,
                                                                  CompletionBlock completion);

  ArchiveEngine(const std::string& format, ArchiveDirection direction,
                std::shared_ptr<TimelineModel::ITimeline> timeline, const std::string& filePath,
                ProgressBlock progress, CompletionBlock completion);
  ~ArchiveEngine();
  ArchiveEngine(const ArchiveEngine&) = delete;
  ArchiveEngine& operator=(const ArchiveEngine&) = delete;

  bool doesFormatRequireRenderedREZ() const;
  // Starts the run. An engine without a formatter completes at once with error 5.
  void processArchive();
  void cancelProcess();

  std::shared_ptr<TimelineModel::ITimeline> getTimeline() const { return timeline_; }
  bool isCancelled() const { return isCancelled_.load(); }
  // The archive queue (background priority), where every run's work is done.
  static Dispatch::Queue& getQueue();
  int32_t stage() const;
  std::string item() const;
  float progress() const;
  int32_t missingMediaCount() const { return missingMediaCount_.load(); }
  std::string importProjectName() const;
  bool isValid() const { return formatter_ != nullptr; }
  ArchiveDirection direction() const { return direction_; }
  const std::string& format() const { return format_; }
  const std::string& filePath() const { return filePath_; }
  std::vector<MediaInfo>& mediaInfoArray() { return mediaInfoArray_; }
  void setMediaInfoArray(std::vector<MediaInfo> list) { mediaInfoArray_ = std::move(list); }

  // Stores the values (an absent item keeps the last one) and queues the progress callback on
  // the main queue, which passes the values stored when it runs.
  void updateProgressWithStage(int32_t stage, const std::optional<std::string>& item, float progress);
  // Ends the run: the final stage, temporary copies removed, the completion on the main queue.
  // Only the first call of a run counts.
  // `finished`: the run's work is all done, so a cancel that comes later no longer counts.
  void completeArchiveProcess(const ArchiveResult& error, bool finished = false);
  void writeArchive();
  void updateImportProjectName(const std::string& name);
  void addMissingMedia() { ++missingMediaCount_; }

  // Media steps (archive queue).
  void buildMediaArray();
  void copyMedia();
  void copyPHPhoto(MediaInfo& info);
  void copyPhoto(MediaInfo& info);
  // The temporary copy byte for byte from the file `source`; `missing`, a file of the bundle, stands
  // in for a file that is not there.
  void copyWholeFile(MediaInfo& info, const std::string& source, const char* missing);
  void copyAVMedia(size_t index, AV::ExportPreset preset);
  void copiedMedia();

  // The caches folder for temporary copies of a project: caches/"RenderFiles"/<name>.
  static std::string temporaryFolderForTimeline(const std::string& name);

  // Test hook: called where each progress report is made, with the values it stores.
  void setProgressObserverForTesting(ProgressBlock observer) { progressObserver_ = std::move(observer); }
  // Test hook: called on the archive queue after each file an import has written whole under
  // its partial name, and after each file it has moved into place, with the path it now has.
  void setImportStepObserverForTesting(std::function<void(const std::string& path)> observer) {
    importStepObserver_ = std::move(observer);
  }
  void importStepDone(const std::string& path) const {
    if (importStepObserver_) importStepObserver_(path);
  }
  // Test hook: called on the archive queue after each read an import makes of the archive, with
  // the bytes it read.
  void setArchiveReadObserverForTesting(std::function<void(uint64_t bytes)> observer) {
    archiveReadObserver_ = std::move(observer);
  }
  void archiveRead(uint64_t bytes) const {
    if (archiveReadObserver_) archiveReadObserver_(bytes);
  }
  // Test hook: called on the copying thread after each block of an audio or video copy.
  void setCopyObserverForTesting(std::function<void(double sessionProgress)> observer) {
    copyObserver_ = std::move(observer);
  }

 private:
  void substitute(MediaInfo& info, const char* bundleFile);

  std::string format_;
  ArchiveDirection direction_;
  std::shared_ptr<TimelineModel::ITimeline> timeline_;
  std::string filePath_;
  ProgressBlock progressBlock_;
  CompletionBlock completionBlock_;
  std::unique_ptr<ArchiveFormatterProtocol> formatter_;
  std::atomic<bool> isCancelled_{false};
  std::atomic<bool> completed_{false};
  std::atomic<int32_t> missingMediaCount_{0};
  mutable std::mutex mutex_;
  int32_t stage_ = asCollecting;
  std::string item_;
  float progress_ = 0;
  std::string importProjectName_;
  std::vector<MediaInfo> mediaInfoArray_;
  size_t copyMediaIndex_ = 0;
  std::shared_ptr<AV::PresetExportSession> expSession_;
  std::function<void(double)> copyObserver_;
  ProgressBlock progressObserver_;
  std::function<void(const std::string&)> importStepObserver_;
  std::function<void(uint64_t)> archiveReadObserver_;
};

}  // namespace Archive
