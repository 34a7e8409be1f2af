// The movie export session over the composition reader, the export pump and the movie writer.
#include "Components/ObjectModels/RenderPipeline/PIAssetExportSession.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "Host/AV/AssetWriter.h"
#include "Host/AV/CompositionExport.h"
#include "Host/AV/CompositionReader.h"
#include "Host/Foundation/DeviceReports.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace RenderModel {

namespace {

// Runs one movie export from start to end. ExportAsynchronously prepares a reader and a writer on
// the caller's thread, then hands Pump to the session's serial queue, where the pictures and sound
// are copied. Failures are kept in error_, and each run that gets past the started_ check ends in
// CompleteWithStatus, which publishes the status, calls the completion and drops the reader and
// writer. State that other threads may look at during the run is either atomic or copied under
// mutex_. The free functions turn the settings record into encoder settings and keep no state.
constexpr const char* kQueueLabel = "com.quindle.exportSessionQueue";

// AverageBitRateForSettings answers -1 for a product beyond 32 bits signed, so the last test
// refuses such settings: 50000 x 50000 at multiplier 1 is 2500000000, above 2147483647.
bool SettingsAreWritable(const OutputSettings& settings) {
  return settings.resolutionSettings.pixelWidth > 0 && settings.resolutionSettings.pixelHeight > 0 &&
         settings.timeStep > 0 && settings.timeScale > 0 && AverageBitRateForSettings(settings) >= 0;
}

}  // namespace

// "iPhone3,1" has '3' third from the end and "iPhone" before it, so 48000 becomes 44100. In
// "iPhone10,1" the part before that character is "iPhone1", which does not match, so 48000 stays.
int32_t ExportAudioSampleRate(float requested, const std::string& modelIdentifier) {
  int32_t rate = requested > 0 ? static_cast<int32_t>(requested) : 44100;
  if (rate > 44100 && modelIdentifier.size() >= 3) {
    const size_t at = modelIdentifier.size() - 3;
    const char c = modelIdentifier[at];
    // A character that is no digit counts as 0 and so falls below 4; the cast to unsigned char is
    // needed because isdigit is undefined for negative values.
    const int number = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0;
    if (modelIdentifier.substr(0, at) == "iPhone" && number < 4) rate = 44100;
  }
  return rate;
}

// Both sides must exceed their limit: 1920 x 1080 with index 4 goes to index 10, while 1280 x 720
// and the upright 1080 x 1920 keep theirs. Indexes 8 and 9 are left alone at any size. Applying
// the rule twice changes nothing more, since 10 is above 7.
OutputSettings ExportSettingsForWriter(const OutputSettings& settings) {
  OutputSettings result = settings;
  if (result.resolutionSettings.pixelWidth > 1280 && result.resolutionSettings.pixelHeight > 720 &&
      result.compressionSettings.h264ProfileType <= 7) {
    result.compressionSettings.h264ProfileType = kHighAutoLevelIndex;
  }
  return result;
}

// With the default time base, 600 over 20 gives an expected rate of 30.
AV::VideoEncoderSettings ExportVideoSettings(const OutputSettings& settings) {
  const H264ProfileLevel profile = H264ProfileForIndex(settings.compressionSettings.h264ProfileType);
  AV::VideoEncoderSettings video;
  video.width = settings.resolutionSettings.pixelWidth;
  video.height = settings.resolutionSettings.pixelHeight;
  video.profile = profile.profile;
  video.level = profile.level;
  video.averageBitRate = AverageBitRateForSettings(settings);
  video.maxKeyFrameInterval = settings.compressionSettings.keyInterval;
  // The expected rate is truncated: 2997 over 100 is 29.
  video.expectedFrameRate =
      settings.timeStep > 0 ? std::trunc(static_cast<double>(settings.timeScale) / settings.timeStep) : 0;
  // A step longer than a second truncates to 0, for example 600 over 1200, so the rate is held at
  // 1 or more.
  if (video.expectedFrameRate < 1) video.expectedFrameRate = 1;
  video.timeScale = settings.timeScale;
  return video;
}

AV::AudioEncoderSettings ExportAudioSettings(const OutputSettings& settings, const std::string& modelIdentifier) {
  AV::AudioEncoderSettings audio;
  audio.sampleRate = ExportAudioSampleRate(settings.audioSettings.audioSampleRate, modelIdentifier);
  audio.channelCount = 2;
  // 44100 Hz gives 176400 bits per second; the product is widened before multiplying.
  audio.bitRate = static_cast<int64_t>(audio.sampleRate) * 4;
  return audio;
}

// The checks come before construction because the constructor dereferences the asset and converts
// its duration to timeScale. The result has to be owned by a shared_ptr, since
// ExportAsynchronously calls shared_from_this.
std::shared_ptr<PIAssetExportSession> PIAssetExportSession::ExportSessionWithAsset(
    std::shared_ptr<const AV::Composition> asset, const OutputSettings& settings) {
  if (!asset || !SettingsAreWritable(settings)) return nullptr;
  return std::shared_ptr<PIAssetExportSession>(new PIAssetExportSession(std::move(asset), settings));
}

// Members are initialised in the order the class declares them, so asset_ is set before
// maxDuration_ reads it; the parameter itself has been moved from by then. maxDuration_ is held in
// ticks of timeScale, the unit Pump counts in.
PIAssetExportSession::PIAssetExportSession(std::shared_ptr<const AV::Composition> asset, const OutputSettings& settings)
    : asset_(std::move(asset)),
      settings_(settings),
      progressTime_(0, settings.timeScale),
      maxDuration_(asset_->Duration().ConvertScale(settings.timeScale)),
      modelIdentifier_(Foundation::MachineModel()),
      dispatchQueue_(std::make_shared<Dispatch::SerialQueue>(kQueueLabel)) {}

// Covers a session that was dropped without having run; after a finished export there is nothing
// left to release.
PIAssetExportSession::~PIAssetExportSession() { ReleaseAV(); }

// Stores a plain path in either case. Whether the path lies inside the export folder is decided
// later, in PrepareWriter, so a bad one shows up as a failed export and not here.
void PIAssetExportSession::setOutputURL(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  outputPath_ = url.rfind("file:", 0) == 0 ? PI_Paths_PathForFileURL(url) : url;
}

std::string PIAssetExportSession::outputURL() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return outputPath_.empty() ? "" : PI_Paths_FileURLForPath(outputPath_);
}

AV::Error PIAssetExportSession::error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

AV::Time PIAssetExportSession::progressTime() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return progressTime_;
}

AV::TimeRange PIAssetExportSession::timeRange() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return timeRange_;
}

void PIAssetExportSession::setTimeRange(const AV::TimeRange& range) {
  std::lock_guard<std::mutex> lock(mutex_);
  timeRange_ = range;
}

std::vector<PIMetadataItem> PIAssetExportSession::metadata() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return metadata_;
}

void PIAssetExportSession::setMetadata(std::vector<PIMetadataItem> metadata) {
  std::lock_guard<std::mutex> lock(mutex_);
  metadata_ = std::move(metadata);
}

// Puts a new object in place instead of changing the old one, so the pointer PrepareReader has
// copied keeps its contents. setVideoComposition does the same.
void PIAssetExportSession::setAudioMix(const AV::AudioMix& mix) {
  std::lock_guard<std::mutex> lock(mutex_);
  audioMix_ = std::make_shared<AV::AudioMix>(mix);
}

void PIAssetExportSession::setVideoComposition(const AV::VideoComposition& composition) {
  std::lock_guard<std::mutex> lock(mutex_);
  videoComposition_ = std::make_shared<AV::VideoComposition>(composition);
}

OutputSettings PIAssetExportSession::settings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return settings_;
}

void PIAssetExportSession::setModelIdentifierForTesting(std::string identifier) {
  std::lock_guard<std::mutex> lock(mutex_);
  modelIdentifier_ = std::move(identifier);
}

void PIAssetExportSession::setExportFolderForTesting(std::string folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  exportFolder_ = std::move(folder);
}

void PIAssetExportSession::setProgressObserverForTesting(std::function<void(float done)> observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  progressObserver_ = std::move(observer);
}

AV::CompositionExportCounts PIAssetExportSession::exportCounts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return counts_;
}

// Read once, at the start of ExportAsynchronously; setting it after that has no effect on the run.
void PIAssetExportSession::setPreparationError(const AV::Error& error) {
  std::lock_guard<std::mutex> lock(mutex_);
  preparationError_ = error;
}

// Takes mutex_ itself, and the mutex is not recursive, so it must not be called with the lock
// held. A later error replaces an earlier one.
void PIAssetExportSession::KeepError(const AV::Error& error) {
  std::lock_guard<std::mutex> lock(mutex_);
  error_ = error;
}

// Has to run before PrepareWriter, which uses videoOnly_ to decide whether the movie gets an audio
// input.
bool PIAssetExportSession::PrepareReader() {
  PI_Log(AREA_EXPORTSESSION, LOG_INFO, "prepareReader - start");
  std::shared_ptr<AV::VideoComposition> video;
  std::shared_ptr<AV::AudioMix> mix;
  OutputSettings settings;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    video = videoComposition_;
    mix = audioMix_;
    settings = settings_;
  }
  // Video tracks need a video composition to be read through; an asset without any goes on with a
  // default one.
  if (!asset_->TracksWithMediaType(AV::MediaType::Video).empty() && !video) {
    const AV::Error error{AV::ErrorCode::InvalidArgument, "the composition has no video composition"};
    KeepError(error);
    PI_Log(AREA_EXPORTSESSION, LOG_ERROR, "prepareReader: error initializing reader %@", error.description);
    return false;
  }
  // Video-only when no sound track starts at the beginning.
  videoOnly_ = true;
  // One audio track starting at 0 or earlier is enough. If the only sound starts later, say at
  // tick 300, the flag stays true and no audio input is added.
  for (const auto& track : asset_->TracksWithMediaType(AV::MediaType::Audio)) {
    if (track->GetTimeRange().start.value <= 0) {
      videoOnly_ = false;
      break;
    }
  }
  // Works on a copy, so the new frame duration does not reach the composition kept in
  // videoComposition_.
  AV::VideoComposition composition = video ? *video : AV::VideoComposition{};
  // The written movie's cadence is the settings' time step, whatever the project's rate.
  composition.frameDuration = AV::Time(settings.timeStep, settings.timeScale);
  reader_ = std::make_unique<AV::CompositionReader>(asset_, std::move(composition), mix ? *mix : AV::AudioMix{});
  PI_Log(AREA_EXPORTSESSION, LOG_INFO, "prepareReader - end");
  return true;
}

bool PIAssetExportSession::PrepareWriter() {
  PI_Log(AREA_EXPORTSESSION, LOG_INFO, "prepareWriter - start");
  std::string requested;
  std::string folder;
  OutputSettings settings;
  std::string model;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The adjusted profile is written back, so settings() reports what is really encoded. This is
    // the only place settings_ changes after construction, and it happens before the queue is
    // given work.
    settings_ = ExportSettingsForWriter(settings_);
    settings = settings_;
    requested = outputPath_;
    model = modelIdentifier_;
    folder = exportFolder_;
  }
  if (requested.empty()) {
    const AV::Error error{AV::ErrorCode::InvalidArgument, "the session has no output file"};
    KeepError(error);
    PI_Log(AREA_EXPORTSESSION, LOG_ERROR, "%@", error.description);
    return false;
  }
  // The file name can come from outside (a metadata form, another app): the movie is written only
  // inside the export folder. An older file of that name stays until the whole movie replaces it.
  if (folder.empty()) folder = PI_Paths_GetDocumentsPath();
  // An empty result means the path is refused, and this is checked before the writer is created.
  const std::string path = PI_Paths_PathInsideFolder(requested, folder);
  if (path.empty()) {
    const AV::Error error{AV::ErrorCode::InvalidArgument,
                          "the movie can only be written inside the export folder \"" + folder + "\", not at \"" +
                              requested + "\""};
    KeepError(error);
    PI_Log(AREA_EXPORTSESSION, LOG_ERROR, "%@", error.description);
    return false;
  }
  AV::Error error;
  writer_ = AV::AssetWriter::Create(path, OutputFileTypeForSettings(settings), &error);
  if (!writer_) {
    KeepError(error);
    PI_Log(AREA_EXPORTSESSION, LOG_ERROR, "%@", error.description);
    return false;
  }
  writer_->SetShouldOptimizeForNetworkUse(shouldOptimizeForNetworkUse_.load());

  // Looked up here for its name in the log; ExportVideoSettings makes the same lookup for the
  // encoder.
  const H264ProfileLevel profile = H264ProfileForIndex(settings.compressionSettings.h264ProfileType);
  const AV::VideoEncoderSettings video = ExportVideoSettings(settings);
  PI_Log(AREA_EXPORTSESSION, LOG_DETAIL, " -  video codecSettings: profile %@, bit rate %lld, key interval %d, rate %f",
         profile.name, static_cast<long long>(video.averageBitRate), video.maxKeyFrameInterval,
         video.expectedFrameRate);
  // The writer's error is copied into the session at once, because CompleteWithStatus destroys the
  // writer soon after a failed preparation.
  if (!writer_->AddVideoInput(video)) {
    KeepError(writer_->error());
    PI_Log(AREA_EXPORTSESSION, LOG_ERROR, " -  error in canApplyOutputSettings:video");
    return false;
  }
  if (videoOnly_) {
    PI_Log(AREA_EXPORTSESSION, LOG_INFO, "prepareWriter - end");
    return true;
  }
  const AV::AudioEncoderSettings audio = ExportAudioSettings(settings, model);
  PI_Log(AREA_EXPORTSESSION, LOG_DETAIL, " -  audioSettings: AAC, 2 channels, %d Hz, %lld bit/s", audio.sampleRate,
         static_cast<long long>(audio.bitRate));
  if (!writer_->AddAudioInput(audio)) {
    KeepError(writer_->error());
    PI_Log(AREA_EXPORTSESSION, LOG_ERROR, " -  error in canApplyOutputSettings:audio");
    return false;
  }
  PI_Log(AREA_EXPORTSESSION, LOG_INFO, "prepareWriter - end");
  return true;
}

void PIAssetExportSession::ExportAsynchronously(Completion completion) {
  PI_Log(AREA_EXPORTSESSION, LOG_INFO, "exportAsynchronouslyWithCompletionHandler - start");
  // The exchange tests and sets in one step, so of two threads starting together only one goes on.
  // The other's completion is called right away on its own thread, whatever status the first run
  // has reached.
  if (started_.exchange(true)) {
    // One session performs one export; a second start still hears its end.
    PI_Log(AREA_EXPORTSESSION, LOG_ERROR, " - the session has run an export already");
    if (completion) completion();
    return;
  }
  // Stored before the first step that can fail, since CompleteWithStatus takes the completion from
  // here.
  completion_ = std::move(completion);
  AV::Error unprepared;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    unprepared = preparationError_;
  }
  if (unprepared) {
    KeepError(unprepared);
    CompleteWithStatus(kExportFailed);
    return;
  }
  if (!PrepareReader() || !PrepareWriter()) {
    CompleteWithStatus(kExportFailed);
    return;
  }
  PI_Log(AREA_EXPORTSESSION, LOG_DETAIL, " - starting input data requests");
  // Set before the block is queued; afterwards it could overwrite the status Pump has already set
  // on the other thread.
  status_ = kExportWaiting;
  // The block holds this reference, which keeps the session alive through Pump even if the caller
  // lets go of it.
  std::shared_ptr<PIAssetExportSession> self = shared_from_this();
  dispatchQueue_->Async([self] { self->Pump(); });
  PI_Log(AREA_EXPORTSESSION, LOG_INFO, "exportAsynchronouslyWithCompletionHandler - end");
}

void PIAssetExportSession::Pump() {
  // Catches a cancel that arrived while the block was still waiting in the queue, before any frame
  // is read.
  if (cancelled_.load()) {
    PI_Log(AREA_EXPORTSESSION, LOG_INFO, " - reader cancelled, cancelling write");
    writer_->CancelWriting();
    PI_SystemLog("Cancelled");
    CompleteWithStatus(kExportCancelled);
    return;
  }
  status_ = kExportExporting;
  const int32_t step = settings_.timeStep;
  const int32_t scale = settings_.timeScale;
  // maxDuration_ was converted to the same scale, so these ticks compare directly with frames
  // times step.
  const int64_t maxTicks = maxDuration_.value;
  int64_t frames = 0;
  std::function<void(float)> observer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    observer = progressObserver_;
  }
  AV::CompositionExportOptions options;
  // Captures locals by reference, which holds because the export call that uses the options
  // returns before Pump does. The observer runs outside the lock, so it may call the session's
  // locking getters.
  options.progress = [this, &frames, &observer, step, scale, maxTicks](double) {
    // The count is raised after use, so the first call reports 0. With step 20 and a duration of
    // 600 ticks, the thirtieth call gives 580, about 0.967.
    const int64_t at = frames++ * step;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      progressTime_ = AV::Time(at, scale);
    }
    progress_ = maxTicks > 0 ? static_cast<float>(at) / static_cast<float>(maxTicks) : 1.0f;
    if (observer) observer(progress_.load());
    return !cancelled_.load();
  };
  AV::Error error;
  AV::CompositionExportCounts counts;
  const bool written = AV::ExportComposition(*reader_, *writer_, options, &counts, &error);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    counts_ = counts;
  }
  // Both the call's result and the writer's own status must agree. A cancel that comes too late to
  // stop the writing still ends as completed.
  if (written && writer_->status() == AV::WriterStatus::Completed) {
    PI_Log(AREA_EXPORTSESSION, LOG_INFO, " - finishWritingComplete");
    // The callback reports where a frame begins, so the full share has to be set here.
    progress_ = 1.0f;
    CompleteWithStatus(kExportCompleted);
  } else if (error.code == AV::ErrorCode::Cancelled && cancelled_.load()) {
    PI_Log(AREA_EXPORTSESSION, LOG_INFO, " - reader cancelled, cancelling write");
    PI_SystemLog("Cancelled");
    CompleteWithStatus(kExportCancelled);
  } else {
    // A movie that did not finish is never reported as written.
    KeepError(error ? error : AV::Error{AV::ErrorCode::WriteFailed, "the movie was not finished"});
    // The local variable `error` hides the method of that name, hence `this->`.
    PI_Log(AREA_EXPORTSESSION, LOG_ERROR, " - ERROR adding sample %@", this->error().description);
    CompleteWithStatus(kExportFailed);
  }
}

// The order matters: the status is set before the completion runs, so the callback sees the final
// one, and the reader and writer are released only after it returns.
void PIAssetExportSession::CompleteWithStatus(int64_t status) {
  const AV::Error kept = error();
  if (kept) {
    PI_Log(AREA_EXPORTSESSION, LOG_ERROR, " ERROR: completeWithStatus:%d %@", static_cast<int>(status),
           kept.description);
  } else {
    PI_Log(AREA_EXPORTSESSION, LOG_DETAIL, "completeWithStatus:%d", static_cast<int>(status));
  }
  status_ = status;
  // Moving the completion into a local lets it run once and stay alive during its own call; the
  // member is then cleared explicitly, because a moved-from std::function has no specified
  // content.
  Completion completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion();
  ReleaseAV();
}

// Only raises a flag. Pump checks it before starting and after each progress call, and it is Pump
// that ends the run as cancelled. Once the status is final the call changes nothing.
void PIAssetExportSession::CancelExport() {
  PI_Log(AREA_EXPORTSESSION, LOG_INFO, "cancelExport - start");
  const int64_t now = status_.load();
  if (started_.load() && (now == kExportWaiting || now == kExportExporting)) cancelled_ = true;
  PI_Log(AREA_EXPORTSESSION, LOG_INFO, "cancelExport - end");
}

// Can be called repeatedly, as happens when the destructor follows a finished export. error_,
// counts_ and the settings are left in place for reading afterwards.
void PIAssetExportSession::ReleaseAV() {
  reader_.reset();
  writer_.reset();
  completion_ = nullptr;
  // The queue goes with the session: releasing it from its own block lets its thread end by itself.
}

}  // namespace RenderModel
