// The movie export session: reads a composition through its video composition and audio mix and
// writes H.264 and AAC with the size, rate, profile, key-frame interval, audio rate and time base
// of an output settings record, at a fixed video cadence of one frame per time step up to the
// composition's duration. One session performs one export.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Components/ObjectModels/RenderPipeline/OutputSettings.h"
#include "Host/AV/AssetWriter.h"
#include "Host/AV/AudioMix.h"
#include "Host/AV/CompositionExport.h"
#include "Host/AV/Composition.h"
#include "Host/AV/Error.h"
#include "Host/AV/Time.h"
#include "Host/AV/VideoComposition.h"
#include "Host/Dispatch/SerialQueue.h"

namespace AV {
class AssetWriter;
class CompositionReader;
}  // namespace AV

namespace RenderModel {

// Numbered as the platform's export-session status.
enum PIExportStatus : int64_t {
  kExportUnknown = 0,
  kExportWaiting = 1,
  kExportExporting = 2,
  kExportCompleted = 3,
  kExportFailed = 4,
  kExportCancelled = 5,
};

// A metadata item handed to the writer (kept and returned; the writer stores none yet).
struct PIMetadataItem {
  std::string key;
  std::string value;
};

// The audio rate the session writes: `requested` when above 0, else 44100; above 44100 it is cut
// to 44100 for an "iPhone" model below 4 (the model identifier's third character from the end is
// its number, what comes before it its family).
int32_t ExportAudioSampleRate(float requested, const std::string& modelIdentifier);

// The settings after the writer's profile rule: pictures wider than 1280 and higher than 720
// with a profile index up to 7 are written with High, automatic level.
OutputSettings ExportSettingsForWriter(const OutputSettings& settings);
// The encoder settings the session writes video with, from settings the rule was applied to.
AV::VideoEncoderSettings ExportVideoSettings(const OutputSettings& settings);
// Stereo AAC at the rate rule's rate and four bits per second per hertz.
AV::AudioEncoderSettings ExportAudioSettings(const OutputSettings& settings, const std::string& modelIdentifier);

class PIAssetExportSession : public std::enable_shared_from_this<PIAssetExportSession> {
 public:
  using Completion = std::function<void()>;

  // Null without a composition, or for settings no movie can be written with (a size, time step
  // or time scale that is not positive, a bit rate beyond 32 bits).
  static std::shared_ptr<PIAssetExportSession> ExportSessionWithAsset(std::shared_ptr<const AV::Composition> asset,
                                                                      const OutputSettings& settings);
  ~PIAssetExportSession();
  PIAssetExportSession(const PIAssetExportSession&) = delete;
  PIAssetExportSession& operator=(const PIAssetExportSession&) = delete;

  // Prepares and starts the export on the caller's thread and returns; the pictures and sound
  // are pumped on the session's queue. The completion runs once at the end: on the caller's
  // thread when preparing or starting fails, on the session's queue otherwise. The session
  // stays alive until it has run.
  void ExportAsynchronously(Completion completion);
  // From any thread; the export then ends as cancelled. Before the start it does nothing.
  void CancelExport();

  // Derived from `fileType` alone.
  static std::string ExtensionForSettings(const OutputSettings& settings) {
    return RenderModel::ExtensionForSettings(settings);
  }
  static std::string ContentTypeForSettings(const OutputSettings& settings) {
    return RenderModel::ContentTypeForSettings(settings);
  }
  static AV::FileType OutputFileTypeForSettings(const OutputSettings& settings) {
    return RenderModel::OutputFileTypeForSettings(settings);
  }

  const std::shared_ptr<const AV::Composition>& asset() const { return asset_; }
  std::vector<AV::FileType> supportedFileTypes() const { return {AV::FileType::QuickTimeMovie, AV::FileType::MPEG4}; }
  // A local path or a "file" URL inside the export folder (the Documents folder); an existing
  // file there is replaced. The export fails, touching nothing, for a path that is elsewhere
  // once its links and ".." are resolved.
  void setOutputURL(const std::string& url);
  std::string outputURL() const;
  int64_t status() const { return status_.load(); }
  // The session's own copy of the reader's or writer's error; it outlives them.
  AV::Error error() const;
  float progress() const { return progress_.load(); }
  AV::Time progressTime() const;
  AV::Time maxDuration() const { return maxDuration_; }
  int32_t estimatedOutputFileLength() const { return 0; }
  AV::TimeRange timeRange() const;
  void setTimeRange(const AV::TimeRange& range);  // kept only: the whole asset is read
  std::vector<PIMetadataItem> metadata() const;
  void setMetadata(std::vector<PIMetadataItem> metadata);
  int32_t fileLengthLimit() const { return fileLengthLimit_.load(); }
  void setFileLengthLimit(int32_t limit) { fileLengthLimit_ = limit; }
  void setAudioMix(const AV::AudioMix& mix);
  void setVideoComposition(const AV::VideoComposition& composition);
  bool shouldOptimizeForNetworkUse() const { return shouldOptimizeForNetworkUse_.load(); }
  void setShouldOptimizeForNetworkUse(bool on) { shouldOptimizeForNetworkUse_ = on; }
  // The session's copy, with the profile that preparing the writer chose.
  OutputSettings settings() const;

  // What the timeline needed before it could be exported could not be made (a photo's movie on a
  // full disk): the export then fails at its start with this error, writing nothing.
  void setPreparationError(const AV::Error& error);

  // The model identifier the audio rate rule reads; the machine's model unless set (tests).
  void setModelIdentifierForTesting(std::string identifier);
  // The folder the movie must be written in; the Documents folder unless set (tests, in their
  // temporary folder).
  void setExportFolderForTesting(std::string folder);
  // Tests: called on the session's queue after each picture written, with the share done.
  void setProgressObserverForTesting(std::function<void(float done)> observer);
  // What the last export did: frames passed through and composed, and where its time went.
  AV::CompositionExportCounts exportCounts() const;

 private:
  PIAssetExportSession(std::shared_ptr<const AV::Composition> asset, const OutputSettings& settings);
  bool PrepareReader();
  bool PrepareWriter();
  void Pump();
  void CompleteWithStatus(int64_t status);
  void KeepError(const AV::Error& error);
  void ReleaseAV();

  const std::shared_ptr<const AV::Composition> asset_;
  mutable std::mutex mutex_;  // guards what other threads may read or set while the queue works
  OutputSettings settings_;
  std::string outputPath_;
  AV::Error error_;
  AV::Error preparationError_;
  AV::Time progressTime_;
  AV::Time maxDuration_;
  AV::TimeRange timeRange_;
  std::vector<PIMetadataItem> metadata_;
  std::shared_ptr<AV::AudioMix> audioMix_;
  std::shared_ptr<AV::VideoComposition> videoComposition_;
  std::string modelIdentifier_;
  std::string exportFolder_;
  std::function<void(float)> progressObserver_;
  bool videoOnly_ = false;
  std::atomic<int64_t> status_{kExportUnknown};
  std::atomic<float> progress_{0};
  std::atomic<int32_t> fileLengthLimit_{2147483647};
  std::atomic<bool> shouldOptimizeForNetworkUse_{false};
  std::atomic<bool> started_{false};
  std::atomic<bool> cancelled_{false};

  // Touched by the caller's thread before the start, then only on the session's queue.
  std::unique_ptr<AV::CompositionReader> reader_;
  std::unique_ptr<AV::AssetWriter> writer_;
  AV::CompositionExportCounts counts_;  // under mutex_
  Completion completion_;
  std::shared_ptr<Dispatch::SerialQueue> dispatchQueue_;
};

}  // namespace RenderModel
