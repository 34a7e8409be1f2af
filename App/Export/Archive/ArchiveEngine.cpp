// The archive engine: the format table, the media list, the media copies and the one completion.
#include "App/Export/Archive/ArchiveEngine.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "App/Export/Archive/ArchiveFiles.h"
#include "App/Export/Archive/ArchiveFormatterTW16.h"
#include "App/Export/Archive/ArchiveFormatterTWiOS.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Host/AV/PresetExport.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/FileSystem.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/PartialFiles.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Archive {

namespace fs = std::filesystem;

namespace {

struct FormatRow {
  const char* format;
  const char* extension;
  const char* description;
};
// A new format needs a row here and a formatter in the engine's constructor; with the row alone,
// processArchive ends at once with an error.
constexpr FormatRow kFormats[] = {
    {kFormatTW16, "axmp", "Tarnwick PC Project"},
    {kFormatTWiOS, "rado", "Tarnwick iPad Project"},
};

const FormatRow* RowForFormat(const std::string& format) {
  for (const FormatRow& row : kFormats) {
    if (format == row.format) return &row;
  }
  return nullptr;
}

std::string Lower(std::string text) {
  // The cast to unsigned char matters for bytes above 127, such as those of UTF-8 names:
  // std::tolower is undefined for negative values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The path part of a URL ("photoid:///ABC" gives "/ABC"); the whole text when it has no scheme.
std::string URLPath(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const size_t path = url.find('/', scheme + 3);
  if (path == std::string::npos) return "";
  const size_t end = url.find_first_of("?#", path);
  return url.substr(path, end == std::string::npos ? std::string::npos : end - path);
}

// Looks at the last path component alone, so a dot in a folder name does not count.
// "/a.b/song.mp3" gives "mp3"; "/a.b/song", "/.hidden" and "/song." all give an empty string.
std::string PathExtension(const std::string& url) {
  const std::string path = URLPath(url);
  const std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  const size_t dot = last.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1);
}

// The file's own name: the last component of the file URL's path with its escapes decoded, as
// the desktop format's manifest names it.
std::string FileNameOfURL(const std::string& fileURL) {
  return fs::path(PI_Paths_PathForFileURL(fileURL)).filename().string();
}

// Whether the URL names a regular file of this device.
bool IsLocalFile(const std::string& url) {
  uint64_t size = 0;
  double modified = 0;
  return url.starts_with("file:") && FileFacts(PI_Paths_LocalPathForURL(url), size, modified);
}

// The file of a photo-library item, "" when this device has none.
std::string PhotoFileOf(const std::string& url) {
  // The older URL form is first turned into a photo ID; without an ID there is nothing to look up.
  if (url.starts_with("assets-library:")) {
    const std::string photoID = PI_Library_AssetURLToPhotoID(url);
    return photoID.empty() ? std::string() : PI_Library_PathForURL(photoID);
  }
  return PI_Library_PathForURL(url);
}

const char* KindWord(LibraryModel::AssetType type) {
  switch (type) {
    case LibraryModel::atVideo: return "Video";
    case LibraryModel::atPhoto: return "Photo";
    case LibraryModel::atAudio: return "Audio";
    default: return "Item";
  }
}

}  // namespace

std::string ArchiveEngine::getExtensionForFormat(const std::string& format) {
  const FormatRow* row = RowForFormat(format);
  return row ? row->extension : "";
}

std::string ArchiveEngine::getDescriptionForFormat(const std::string& format) {
  const FormatRow* row = RowForFormat(format);
  return row ? row->description : "";
}

// Takes a bare extension as well as a file name: "rado" and "trip.rado" both give the iOS format.
// The comparison is exact, so "RADO" matches no row.
std::optional<std::string> ArchiveEngine::getFormatForExtension(const std::string& extension) {
  // A whole file name is matched by its last suffix, so "holiday.rado.txt" is no archive.
  const size_t dot = extension.rfind('.');
  const std::string suffix = dot == std::string::npos ? extension : extension.substr(dot + 1);
  for (const FormatRow& row : kFormats) {
    if (suffix == row.extension) return std::string(row.format);
  }
  return std::nullopt;
}

std::string ArchiveEngine::getContentTypeForFormat(const std::string&) { return "application/octet-stream"; }

// Only makes the engine; the work starts with processArchive. The engine must be held by a
// shared_ptr, as its steps call shared_from_this to stay alive between queue blocks.
std::shared_ptr<ArchiveEngine> ArchiveEngine::exportArchiveWithFormat(
    const std::string& format, std::shared_ptr<TimelineModel::ITimeline> timeline, const std::string& filePath,
    ProgressBlock progress, CompletionBlock completion) {
  return std::make_shared<ArchiveEngine>(format, adExport, std::move(timeline), filePath, std::move(progress),
                                         std::move(completion));
}

std::shared_ptr<ArchiveEngine> ArchiveEngine::importArchiveWithFilePath(const std::string& filePath,
                                                                        ProgressBlock progress,
                                                                        CompletionBlock completion) {
  // A file without an extension is judged by its bytes, as the app's own archive (the one format
  // that is read) which tells what it found.
  const fs::path file = fs::path(filePath).filename();
  // "trip.axmp" and "trip.rado" get the format of their row, "trip" gets the iOS format, and
  // "trip.txt" gets an empty one. The empty format leaves the engine without a formatter, which
  // processArchive reports as an import error.
  const std::string format =
      getFormatForExtension(file.string()).value_or(file.extension().empty() ? kFormatTWiOS : "");
  return std::make_shared<ArchiveEngine>(format, adImport, nullptr, filePath, std::move(progress),
                                         std::move(completion));
}

ArchiveEngine::ArchiveEngine(const std::string& format, ArchiveDirection direction,
                             std::shared_ptr<TimelineModel::ITimeline> timeline, const std::string& filePath,
                             ProgressBlock progress, CompletionBlock completion)
    : format_(format),
      direction_(direction),
      timeline_(std::move(timeline)),
      filePath_(filePath),
      progressBlock_(std::move(progress)),
      completionBlock_(std::move(completion)) {
  // The formatter is owned by the engine and refers back to it. An unknown format leaves
  // formatter_ null, so code that may run before processArchive has checked it must test the
  // pointer.
  if (format_ == kFormatTW16) {
    formatter_ = std::make_unique<ArchiveFormatterTW16>(*this);
  } else if (format_ == kFormatTWiOS) {
    formatter_ = std::make_unique<ArchiveFormatterTWiOS>(*this);
  }
}

ArchiveEngine::~ArchiveEngine() = default;

Dispatch::Queue& ArchiveEngine::getQueue() {
  // One serial queue serves all engines, so their steps run one at a time and the media list needs
  // no lock between steps. It is created once and not deleted, so no engine can outlive it.
  static Dispatch::SerialQueue* queue = new Dispatch::SerialQueue("com.quindle.archiveQueue", Dispatch::Priority::Low);
  return *queue;
}

bool ArchiveEngine::doesFormatRequireRenderedREZ() const {
  return formatter_ && formatter_->doesFormatRequireRenderedREZ();
}

int32_t ArchiveEngine::stage() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stage_;
}

std::string ArchiveEngine::item() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return item_;
}

float ArchiveEngine::progress() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return progress_;
}

std::string ArchiveEngine::importProjectName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return importProjectName_;
}

void ArchiveEngine::updateImportProjectName(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  importProjectName_ = name;
}

// An import goes straight to the formatter on the calling thread. An export runs through
// buildMediaArray, then copyMedia and copiedMedia once per file, then writeArchive, each as blocks
// on the queue. Every way out passes through completeArchiveProcess.
void ArchiveEngine::processArchive() {
  // A run that cannot go anywhere ends at once, so the page that waits for it never hangs.
  if (!formatter_ || (direction_ == adExport && !timeline_)) {
    // A file to import whose name tells no archive of ours is refused naming it.
    completeArchiveProcess(direction_ == adImport && !formatter_
                               ? AEError::importError(AEError::ImportCause::NotAnArchive, filePath_)
                               : AEError::errorWithCode(AEError::kWrongFormat));
    return;
  }
  if (direction_ == adImport) {
    formatter_->readArchive();
  } else if (direction_ == adExport) {
    // A name its folder cannot take is refused before anything is collected or written.
    const fs::path file(filePath_);
    // Compared in bytes, as size() counts them, so a name with accented letters reaches the limit
    // with fewer characters.
    if (file.filename().string().size() > Foundation::LongestFileName(file.parent_path().string())) {
      completeArchiveProcess(AEError::writeError(ENAMETOOLONG, file.parent_path().string()));
      return;
    }
    buildMediaArray();
  }
}

// Sets the flag first and then stops a media copy in progress. The run itself ends at the next
// step that sees the flag, and that step reports the completion.
void ArchiveEngine::cancelProcess() {
  isCancelled_ = true;
  std::shared_ptr<AV::PresetExportSession> session;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    session = expSession_;
  }
  // Called after the lock is released, because the session's handlers take the same mutex.
  if (session) session->CancelExport();
}

// Without an item the former one stays, as during the progress of a single file. The observer runs
// at once on the calling thread, the progress block later on the main queue.
void ArchiveEngine::updateProgressWithStage(int32_t stage, const std::optional<std::string>& item, float progress) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stage_ = stage;
    if (item) item_ = *item;
    progress_ = progress;
  }
  // Must stay outside the locked block above: item() takes the mutex again, and std::mutex cannot
  // be locked twice by one thread.
  if (progressObserver_) progressObserver_(stage, item ? *item : this->item(), progress);
  std::weak_ptr<ArchiveEngine> weak = weak_from_this();
  // Reads the state when the block runs, so several updates waiting together all report the latest
  // values. The weak pointer keeps a waiting update from prolonging the engine's life.
  Dispatch::MainQueue().Async([weak] {
    const std::shared_ptr<ArchiveEngine> self = weak.lock();
    if (!self || !self->progressBlock_) return;
    int32_t stage;
    std::string item;
    float progress;
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      stage = self->stage_;
      item = self->item_;
      progress = self->progress_;
    }
    self->progressBlock_(stage, item, progress);
  });
}

void ArchiveEngine::completeArchiveProcess(const ArchiveResult& error, bool finished) {
  // The first call wins. Several paths may end a run, for example a cancel noticed by two steps,
  // and the completion block must run once.
  if (completed_.exchange(true)) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A run that finished without an error counts as complete even if a cancel came at the last
    // moment. Any other cancelled run is marked cancelled, also when an error is passed, and the
    // completion block still receives that error.
    stage_ = isCancelled_ && !(finished && !error) ? asCancelled : error ? asFailed : asComplete;
  }
  std::error_code ignored;
  for (const MediaInfo& info : mediaInfoArray_) {
    // Files archived from their own place and substitutes from the bundle have temporaryCopy
    // false, so this loop spares them.
    if (info.temporaryCopy) fs::remove(PI_Paths_PathForFileURL(info.exportFileURL), ignored);
  }
  std::shared_ptr<ArchiveEngine> self = shared_from_this();
  Dispatch::MainQueue().Async([self, error] {
    if (self->completionBlock_) self->completionBlock_(error);
  });
}

// Runs once the media list is complete, with every size and name filled in; the formatter may rely
// on that.
void ArchiveEngine::writeArchive() {
  std::shared_ptr<ArchiveEngine> self = shared_from_this();
  getQueue().Async([self] { self->formatter_->writeArchive(); });
}

std::string ArchiveEngine::temporaryFolderForTimeline(const std::string& name) {
  return (fs::path(PI_Paths_GetCachesPath()) / "RenderFiles" / name).string();
}

// Walks tracks, clips and media on the queue and makes one entry per distinct URL. The list is
// built locally and handed to the engine at the end, so a cancel during the walk leaves no
// half-made entries to clean up.
void ArchiveEngine::buildMediaArray() {
  updateProgressWithStage(asCollecting, std::string("Indexing"), 0);
  std::shared_ptr<ArchiveEngine> self = shared_from_this();
  getQueue().Async([self] {
    const bool rendered = self->doesFormatRequireRenderedREZ();
    const bool ownFormat = self->format_ == kFormatTWiOS;
    const std::string name = self->timeline_->GetName();
    std::map<std::string, size_t> byURL;
    std::vector<MediaInfo> list;
    for (int32_t t = 0; t < self->timeline_->GetTrackCount(); ++t) {
      const std::shared_ptr<TimelineModel::ITrack> track = self->timeline_->GetTrack(t);
      for (int32_t c = 0; track && c < track->GetClipCount(); ++c) {
        const std::shared_ptr<TimelineModel::IClip> clip = track->GetClip(c);
        for (int32_t m = 0; clip && m < clip->GetMediaCount(); ++m) {
          if (self->isCancelled()) {
            self->completeArchiveProcess(std::nullopt);
            return;
          }
          const std::shared_ptr<TimelineModel::IMedia> media = clip->GetMedia(m);
          const std::shared_ptr<LibraryModel::IAsset> asset = media ? media->GetAsset() : nullptr;
          if (!asset) continue;
          const bool scene = clip->IsREZScene();
          if (scene && m == 0 && !rendered) continue;  // the scene lives in the project itself
          // With rendered scenes, medium 0 stands for the whole scene through its rendered URL,
          // and the scene's further media are left out. Without them it is the other way round:
          // medium 0 is skipped and the further ones are considered.
          if (scene && m > 0 && rendered) continue;
          // In the app's own format, a scene's further media are taken only where they are
          // placeholders.
          if (ownFormat && scene && m > 0 && !media->IsPlaceholder()) continue;
          std::string url = rendered && scene && m == 0 ? media->GetRenderedURL() : asset->GetURL();
          if (url.empty()) continue;
          // Turned into a URL before the lookup below, so a file given once as a path and once as
          // a URL can share one entry.
          if (url.front() == '/') url = PI_Paths_FileURLForPath(url);
          if (ownFormat && url.find("/BlankVideo.mov") != std::string::npos) continue;
          const std::string id = Foundation::Format("%d", media->GetMediaID());
          // Two clips that use one URL with media IDs 4 and 9 give a single entry with both IDs,
          // copied once. Type and signature stay those of the medium met first.
          if (const auto at = byURL.find(url); at != byURL.end()) {
            list[at->second].mediaIDArray.push_back(id);
            continue;
          }
          MediaInfo info;
          info.mediaIDArray.push_back(id);
          info.assetType = asset->GetAssetType();
          info.originalSignature = asset->GetSignature();
          info.originalURL = url;
          const std::string token = PI_Paths_FullToTokenURL(url);
          const bool fileURL = url.starts_with("file://");
          // A file URL whose token form holds one of these two marks is archived from where it
          // lies. Everything else gets a copy in the timeline's temporary folder, which
          // completeArchiveProcess deletes.
          if (fileURL && (token.find("?{app}") != std::string::npos || token.find("?{doc}") != std::string::npos)) {
            info.exportFileURL = url;
            info.temporaryCopy = false;
          } else {
            const std::string folder = temporaryFolderForTimeline(name);
            std::error_code ignored;
            fs::create_directories(folder, ignored);
            // The copy keeps the file's own container: an mp3 in another would lose the length it
            // states beyond its sound (its encoder's padding), which its clips were made to.
            std::string extension = Lower(PathExtension(url));
            // A photo-library URL names no file type: the photo's own file does.
            if (extension.empty() && info.assetType == LibraryModel::atPhoto)
              extension = Lower(PathExtension(PhotoFileOf(url)));
            // A photo with media ID 12 and extension jpg becomes "Photo12.jpg". When no extension
            // was found the name ends in a dot, "Photo12.", and copiedMedia completes it from the
            // file's bytes.
            const std::string file =
                Foundation::Format("%@%d.%@", KindWord(info.assetType), media->GetMediaID(), extension);
            info.exportFileURL = PI_Paths_FileURLForPath((fs::path(folder) / file).string());
            info.temporaryCopy = true;
          }
          // Fixed here and kept when a substitute later takes the file's place, so the archive
          // still uses the name made for the original.
          info.baseName = FileNameOfURL(info.exportFileURL);
          // The size before push_back is the index the new entry is about to get.
          byURL[url] = list.size();
          list.push_back(std::move(info));
        }
      }
    }
    self->mediaInfoArray_ = std::move(list);
    self->copyMediaIndex_ = 0;
    // An empty list must skip copyMedia, which divides by the list's size and reads the entry at
    // the index.
    if (self->mediaInfoArray_.empty()) {
      self->writeArchive();
    } else {
      self->copyMedia();
    }
  });
}

// Handles the one entry at copyMediaIndex_. The copy ends in copiedMedia, which moves the index on
// and calls this again; the hop through the queue keeps a long list from nesting calls.
void ArchiveEngine::copyMedia() {
  if (isCancelled()) {
    completeArchiveProcess(std::nullopt);
    return;
  }
  const size_t index = copyMediaIndex_;
  // Counts the files already done: with 2 of 8 behind it, the third starts at 0.25.
  const float progress = static_cast<float>(index) / static_cast<float>(mediaInfoArray_.size());
  updateProgressWithStage(asCollecting, mediaInfoArray_[index].baseName, progress);
  std::shared_ptr<ArchiveEngine> self = shared_from_this();
  getQueue().Async([self, index] {
    MediaInfo& info = self->mediaInfoArray_[index];
    // The order of the cases matters: a file archived in place needs no copy, a local audio file
    // goes byte for byte, and what then remains and is no photo goes through the media export.
    if (!info.temporaryCopy) {
      self->copiedMedia();
    } else if (info.assetType == LibraryModel::atAudio && IsLocalFile(info.originalURL)) {
      // A song file of this device goes as it is: another container would not keep the length it
      // states, which its clips were made to.
      self->copyWholeFile(info, PI_Paths_LocalPathForURL(info.originalURL), "tone.aif");
    } else if (info.assetType != LibraryModel::atPhoto) {
      self->copyAVMedia(index, AV::ExportPreset::Passthrough);
    } else if (info.originalURL.starts_with("photoid:")) {
      self->copyPHPhoto(info);
    } else {
      self->copyPhoto(info);
    }
  });
}

void ArchiveEngine::substitute(MediaInfo& info, const char* bundleFile) {
  std::error_code ignored;
  if (info.temporaryCopy) fs::remove(PI_Paths_PathForFileURL(info.exportFileURL), ignored);
  info.exportFileURL = PI_Paths_FileURLForPath((fs::path(Foundation::BundleFolder()) / bundleFile).string());
  info.temporaryCopy = false;
  ++missingMediaCount_;
}

void ArchiveEngine::copyPHPhoto(MediaInfo& info) {
  const std::string identifier = URLPath(info.originalURL).substr(std::min<size_t>(1, URLPath(info.originalURL).size()));
  const std::optional<Photos::PhotoAsset> photo = PI_Library_PhotoLibrary().AssetWithLocalIdentifier(identifier);
  std::vector<char> data;
  if (photo) {
    std::ifstream in(photo->path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (data.empty()) {
    substitute(info, "MissingPhoto.png");
    copiedMedia();
    return;
  }
  // A write refused (no room, whatever room was left; a folder that cannot be written) is told
  // with its cause.
  ArchiveOutput out(PI_Paths_PathForFileURL(info.exportFileURL));
  // Each step runs only if the one before it succeeded. Unlike a missing source, a failed output
  // ends the whole run.
  if (!out.Open() || !out.Write(data.data(), data.size()) || !out.Commit()) {
    out.Discard();
    completeArchiveProcess(OutputFailure(out));
    return;
  }
  copiedMedia();
}

void ArchiveEngine::copyPhoto(MediaInfo& info) {
  // Older photo-library URLs name their item through the photo library's lookup.
  if (info.originalURL.starts_with("assets-library:")) {
    const std::string photoID = PI_Library_AssetURLToPhotoID(info.originalURL);
    if (!photoID.empty()) {
      info.originalURL = photoID;
      copyPHPhoto(info);
      return;
    }
  }
  copyWholeFile(info, PI_Paths_LocalPathForURL(info.originalURL), "MissingPhoto.png");
}

void ArchiveEngine::copyWholeFile(MediaInfo& info, const std::string& source, const char* missing) {
  uint64_t size = 0;
  double modified = 0;
  if (source.empty() || !FileFacts(source, size, modified)) {
    substitute(info, missing);
    copiedMedia();
    return;
  }
  ArchiveOutput out(PI_Paths_PathForFileURL(info.exportFileURL));
  if (!out.Open()) {
    completeArchiveProcess(OutputFailure(out));
    return;
  }
  // The callback answers false once the run is cancelled, which lets a large file stop partway.
  const int result = out.CopyFile(source, size, [this](uint64_t) { return !isCancelled(); });
  if (result == 1) {
    out.Discard();
    completeArchiveProcess(std::nullopt);
    return;
  }
  if (result == 3) {
    out.Discard();
    substitute(info, missing);
  } else if (result != 0 || !out.Commit()) {
    out.Discard();
    completeArchiveProcess(OutputFailure(out));
    return;
  }
  copiedMedia();
}

void ArchiveEngine::copyAVMedia(size_t index, AV::ExportPreset preset) {
  MediaInfo& info = mediaInfoArray_[index];
  const std::string output = PI_Paths_PathForFileURL(info.exportFileURL);
  // Overrides the preset passed in. As it is then no longer Passthrough, a failed m4a copy gets no
  // medium-quality try and goes on to the substitute.
  if (Lower(PathExtension(info.exportFileURL)) == "m4a") preset = AV::ExportPreset::AppleM4A;
  std::error_code ignored;
  // Clears what an earlier try may have left, since the second try writes to the same path.
  fs::remove(output, ignored);
  auto session =
      std::make_shared<AV::PresetExportSession>(PI_Paths_LocalPathForURL(info.originalURL), output, preset);
  const size_t count = mediaInfoArray_.size();
  // The engine holds the session and the session holds this handler, so a strong pointer here
  // would close a circle. The raw session pointer serves because the session itself makes the
  // call.
  std::weak_ptr<ArchiveEngine> weak = weak_from_this();
  AV::PresetExportSession* raw = session.get();
  session->SetProgressHandler([weak, raw, index, count](double p) {
    const std::shared_ptr<ArchiveEngine> self = weak.lock();
    if (!self) return;
    if (self->copyObserver_) self->copyObserver_(p);
    // The copy stops within the block in hand, not at the next poll.
    if (self->isCancelled()) raw->CancelExport();
    // Maps the file's own progress into its share of the whole: file index 1 of 4 at half way runs
    // from 0.25 to 0.5 and gives 0.375.
    const float from = static_cast<float>(index) / count;
    const float to = static_cast<float>(index + 1) / count;
    const float at = from + static_cast<float>(p) * (to - from);
    // Steps under one percent are held back to spare the main queue; the end of a file is reported
    // in any case.
    if (at - self->progress() >= 0.01f || p >= 1.0) self->updateProgressWithStage(asCollecting, std::nullopt, at);
  });
  {
    std::lock_guard<std::mutex> lock(mutex_);
    expSession_ = session;
  }
  // A cancel that came before expSession_ was set found no session to stop, so the flag is tested
  // again now that the session can be found.
  if (isCancelled()) session->CancelExport();
  std::shared_ptr<ArchiveEngine> self = shared_from_this();
  session->ExportAsynchronously([self, index, preset] {
    // The result is handled on the archive queue, not in the session's own callback: releasing the
    // session joins its thread, and a thread cannot join itself.
    getQueue().Async([self, index, preset] {
      std::shared_ptr<AV::PresetExportSession> ended;
      {
        std::lock_guard<std::mutex> lock(self->mutex_);
        // Taken out under the lock, so cancelProcess no longer finds a session that has ended.
        ended = std::move(self->expSession_);
      }
      const AV::ExportStatus status = ended->Status();
      const AV::Error error = ended->error();
      ended.reset();  // joins the session's thread, which has finished by now
      MediaInfo& info = self->mediaInfoArray_[index];
      // Tested first, so a copy that completed just as the user cancelled does not carry the run
      // further.
      if (status == AV::ExportStatus::Cancelled || self->isCancelled()) {
        self->completeArchiveProcess(std::nullopt);
      } else if (status == AV::ExportStatus::Completed) {
        self->copiedMedia();
      } else if (error.code == AV::ErrorCode::WriteFailed &&
                 PI_Paths_WriteCauseOf(error.systemError) != PI_WriteCause::Other) {
        // No room for the copy, or a folder that cannot take it: another way of copying, or a
        // stand-in, would hide what the user can mend.
        const std::string folder = fs::path(PI_Paths_PathForFileURL(info.exportFileURL)).parent_path().string();
        self->completeArchiveProcess(AEError::writeError(error.systemError, folder));
      } else if (preset == AV::ExportPreset::Passthrough) {
        PI_Log(AREA_ARCHIVE, LOG_WARNING, "Stream copy of %@ failed (%@), trying medium quality", info.baseName,
               error.description);
        // Starts again for the same entry and output. The second try is not Passthrough, so if it
        // fails too the branch below takes over, and a file gets two tries at most.
        self->copyAVMedia(index, AV::ExportPreset::MediumQuality);
      } else {
        PI_Log(AREA_ARCHIVE, LOG_WARNING, "Copy of %@ failed (%@), using a substitute", info.baseName,
               error.description);
        self->substitute(info, info.assetType == LibraryModel::atVideo ? "MissingVideo.mov" : "tone.aif");
        self->copiedMedia();
      }
    });
  });
}

// Every successful or substituted copy ends here, exactly once per entry, as this is where the
// index moves on. It notes the file's facts for the formatter and starts the next copy or the
// writing.
void ArchiveEngine::copiedMedia() {
  if (isCancelled()) {
    completeArchiveProcess(std::nullopt);
    return;
  }
  MediaInfo& info = mediaInfoArray_[copyMediaIndex_];
  // A photo whose name tells no type (a substitute, a library item of no known file) is named by
  // its bytes, so the device that imports it sees a photo.
  if (info.assetType == LibraryModel::atPhoto && PathExtension(info.baseName).empty()) {
    const std::vector<uint8_t> head = Foundation::ReadFileHead(PI_Paths_PathForFileURL(info.exportFileURL), 4096);
    const std::string extension = Graphics::PictureExtensionFor(head);
    if (!extension.empty()) {
      // Takes off the dot left by an empty extension, so "Photo12." with PNG bytes becomes
      // "Photo12.png" and not "Photo12..png". Just the name for the archive changes; the file on
      // disk keeps its own.
      std::string stem = info.baseName;
      while (!stem.empty() && stem.back() == '.') stem.pop_back();
      info.baseName = stem + "." + extension;
    }
  }
  uint64_t size = 0;
  double created = 0;
  // Reads the file that will really be archived, which may be a substitute by now. If its facts
  // cannot be had, the size is set to 0 and the run goes on.
  if (FileFacts(PI_Paths_PathForFileURL(info.exportFileURL), size, created)) {
    info.exportFileSize = size;
    info.creationDate = created;
  } else {
    info.exportFileSize = 0;
  }
  // Moves on before comparing: with one file, index 0 becomes 1, equals the size, and writing
  // begins.
  if (++copyMediaIndex_ == mediaInfoArray_.size()) {
    writeArchive();
  } else {
    copyMedia();
  }
}

}  // namespace Archive
