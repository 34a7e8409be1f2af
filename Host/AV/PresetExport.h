// Copies one media file into another by a preset: the streams as they are, the sound as AAC in an
// M4A file, or a medium-quality H.264 movie. Runs on its own thread with progress, status and
// cancel; the output is written under a temporary name and stands at its path only when complete.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Host/AV/Error.h"

namespace AV {

enum class ExportPreset { Passthrough, AppleM4A, MediumQuality };

enum class ExportStatus { Unknown = 0, Waiting = 1, Exporting = 2, Completed = 3, Failed = 4, Cancelled = 5 };

class PresetExportSession {
 public:
  // `source` and `output` are absolute local paths; the output's folder must exist. The container
  // of a pass-through copy follows the output's extension.
  PresetExportSession(std::string source, std::string output, ExportPreset preset);
  ~PresetExportSession();  // cancels a running export and waits for its thread
  PresetExportSession(const PresetExportSession&) = delete;
  PresetExportSession& operator=(const PresetExportSession&) = delete;

  // Called on the export's thread after every packet or frame with the share done (0 to 1).
  void SetProgressHandler(std::function<void(double progress)> handler) { progressHandler_ = std::move(handler); }

  // Starts the export on its own thread; `completion` runs there once it has ended.
  void ExportAsynchronously(std::function<void()> completion);
  // Runs the export on the calling thread; true when completed.
  bool Export();
  // Noticed after the packet or frame in hand; the export then ends as cancelled.
  void CancelExport() { cancelled_ = true; }

  double Progress() const { return progress_.load(); }
  ExportStatus Status() const { return status_.load(); }
  Error error() const;
  ExportPreset Preset() const { return preset_; }

  // Largest side of a medium-quality picture.
  static constexpr int kMediumLongSide = 480;

 private:
  bool Run();
  bool CopyStreams(Error& error);
  bool EncodeAudioOnly(Error& error);
  bool EncodeMedium(Error& error);
  bool Report(double progress);  // false once cancelled

  std::string source_;
  std::string output_;
  ExportPreset preset_;
  std::function<void(double)> progressHandler_;
  std::atomic<bool> cancelled_{false};
  std::atomic<double> progress_{0};
  std::atomic<ExportStatus> status_{ExportStatus::Unknown};
  mutable std::mutex mutex_;
  Error error_;
  std::thread thread_;
};

}  // namespace AV
