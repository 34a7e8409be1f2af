// The app's own project archive: the writer, and the reader that treats every archive as hostile.
#include "App/Export/Archive/ArchiveFormatterTWiOS.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Export/Archive/ArchiveFiles.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Host/Foundation/FileSystem.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/StoredNames.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Archive {

namespace fs = std::filesystem;

namespace {

// The media folders by asset type; media of any other type go into Documents itself.
const char* const kMediaFolders[] = {"UserVideos", "UserPhotos", "UserAudio", ""};

std::string ProjectsFolder() { return (fs::path(PI_Paths_GetDocumentsPath()) / "Projects").string(); }

// Where an import's media of `assetType` go: <media folder>/"Imported"/<project>.
std::string ImportedMediaFolder(int64_t assetType, const std::string& name) {
  fs::path folder(PI_Paths_GetDocumentsPath());
  if (assetType == LibraryModel::atAudio) folder /= "UserAudio";
  if (assetType == LibraryModel::atPhoto) folder /= "UserPhotos";
  if (assetType == LibraryModel::atVideo) folder /= "UserVideos";
  return (folder / "Imported" / name).string();
}

bool NameTaken(const std::string& name) {
  // A listed name is taken also while its file is not in place: a copy the user has not kept yet.
  if (TimelineModel::GetTimelineManager()->HasTimeline(name)) return true;
  std::error_code error;
  if (fs::exists(fs::symlink_status(fs::path(ProjectsFolder()) / name, error))) return true;
  for (const char* folder : kMediaFolders) {
    if (fs::exists(fs::symlink_status(fs::path(PI_Paths_GetDocumentsPath()) / folder / "Imported" / name, error))) {
      return true;
    }
  }
  return false;
}

// The folder in which making `path` failed: the nearest one above it that is there.
fs::path NearestFolderThere(fs::path path) {
  std::error_code error;
  while (path.has_relative_path() && !fs::is_directory(path, error)) path = path.parent_path();
  return path;
}

// Opens the imported database with extensions off and the schema untrusted, and checks that it
// is a whole project database before anything reads it as one.
bool IsSoundProjectDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  bool sound = false;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement, 0);
    sound = text && std::string(reinterpret_cast<const char*>(text)) == "ok";
  }
  sqlite3_finalize(statement);
  if (sound) {
    int tables = 0;
    if (sqlite3_prepare_v2(db,
                           "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                           "('Timeline','Tracks','Clips','Media');",
                           -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      tables = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    // Triggers and views would run the archive's own SQL when the model writes.
    int extras = 1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type IN ('trigger','view');", -1,
                           &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      extras = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sound = tables == 4 && extras == 0;
  }
  sqlite3_close(db);
  return sound;
}

struct ImportRecord {
  std::string originalUrl;
  std::string originalSignature;
  std::string baseName;
  int64_t assetType = 0;
  std::string folder;   // the media folder, as it is named once the project is whole
  std::string newPath;  // the file's place in it
  std::string newUrl;
  std::string partialPath;  // where the file is written, in its partial folder under a partial name
  std::string stagedPath;   // its name in the partial folder once it is whole
  std::string knownPath;    // the file of this device's asset of the same signature, not yet proven the same
  std::string knownUrl;
  bool linked = false;  // proven the same as this device's file: nothing is copied
  bool fileRead = false;
};

// What an import made, so that a failed or cancelled one takes it all back.
struct ImportUndo {
  std::vector<std::string> files;
  std::vector<std::string> trees;    // folders of the import's own, removed whole
  std::vector<std::string> folders;  // folders made on the way, removed when nothing else came in

  // Makes `folder` with the folders above it that are missing, each remembered; false with the
  // system's error in `error`.
  bool MakeFolder(const fs::path& folder, std::error_code& error) {
    std::vector<std::string> made;
    for (fs::path step = folder; !step.empty() && !fs::exists(step, error); step = step.parent_path())
      made.insert(made.begin(), step.string());
    fs::create_directories(folder, error);
    folders.insert(folders.end(), made.begin(), made.end());
    return !error;
  }

  // Removes the folders made on the way that nothing came into.
  void DropEmptyFolders() {
    std::error_code ignored;
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) fs::remove(*folder, ignored);
    std::erase_if(folders, [](const std::string& folder) {
      std::error_code error;
      return !fs::exists(folder, error);
    });
  }

  void RollBack() {
    std::error_code ignored;
    for (auto file = files.rbegin(); file != files.rend(); ++file) fs::remove(*file, ignored);
    for (const std::string& tree : trees) fs::remove_all(tree, ignored);
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) fs::remove(*folder, ignored);
  }
};

// The media folders of one import: each is written under a partial name, which a kill leaves for
// the next start to remove whole, and takes its own name only just before the project does.
struct StagedFolders {
  std::vector<std::pair<std::string, std::string>> folders;  // (own name, partial name)

  // The partial folder that stands for `folder`, made on first use; "" with the error when it
  // cannot be made.
  std::string For(const std::string& folder, ImportUndo& undo, std::error_code& error) {
    for (const auto& [own, partial] : folders) {
      if (own == folder) return partial;
    }
    const std::string partial = PI_Paths_PartialPathFor(folder);
    if (!undo.MakeFolder(fs::path(folder).parent_path(), error) || !fs::create_directory(partial, error)) {
      if (!error) error = std::make_error_code(std::errc::file_exists);
      return std::string();
    }
    undo.trees.push_back(partial);
    folders.emplace_back(folder, partial);
    return partial;
  }
};

class ArchiveInput {
 public:
  // `read` (optional) hears the bytes of each read.
  ArchiveInput(std::FILE* file, int64_t size, std::function<void(uint64_t)> read)
      : file_(file), size_(size), read_(std::move(read)) {}
  ~ArchiveInput() {
    if (file_) std::fclose(file_);
  }
  int64_t Position() const { return position_; }
  int64_t Remaining() const { return size_ - position_; }
  bool ReadWord(uint64_t& value) {
    uint8_t bytes[8];
    if (Remaining() < 8 || std::fread(bytes, 1, 8, file_) != 8) return false;
    position_ += 8;
    if (read_) read_(8);
    value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
    return true;
  }
  bool Read(void* bytes, size_t count) {
    if (std::fread(bytes, 1, count, file_) != count) return false;
    position_ += static_cast<int64_t>(count);
    if (read_) read_(count);
    return true;
  }
  bool Skip(int64_t count) {
    if (count < 0 || count > Remaining() || std::fseek(file_, count, SEEK_CUR) != 0) return false;
    position_ += count;
    return true;
  }
  bool SeekTo(int64_t position) {
    if (position < 0 || position > size_ || std::fseek(file_, position, SEEK_SET) != 0) return false;
    position_ = position;
    return true;
  }

 private:
  std::FILE* file_;
  int64_t size_;
  int64_t position_ = 0;
  std::function<void(uint64_t)> read_;
};

// A file of this device read side by side with an archive's chunk of the same size, to prove the
// two the same byte for byte.
class KnownFile {
 public:
  // Nothing to compare (Same() false) unless `path` is a regular file of `size` bytes.
  KnownFile(const std::string& path, int64_t size) {
    if (path.empty()) return;
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat facts {};
    if (fd_ < 0 || fstat(fd_, &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size != size) Stop();
  }
  ~KnownFile() { Stop(); }
  KnownFile(const KnownFile&) = delete;
  KnownFile& operator=(const KnownFile&) = delete;

  // The next `count` bytes of the file against `bytes`; after the first difference nothing more
  // is read.
  void Compare(const char* bytes, size_t count) {
    if (fd_ < 0) return;
    block_.resize(count);
    for (size_t done = 0; done < count;) {
      const ssize_t got = read(fd_, block_.data() + done, count - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return Stop();
      done += static_cast<size_t>(got);
    }
    if (std::memcmp(block_.data(), bytes, count) != 0) Stop();
  }
  // Whether every byte compared so far was the same.
  bool Same() const { return fd_ >= 0; }

 private:
  void Stop() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  std::vector<char> block_;
};

}  // namespace

std::string ArchiveFormatterTWiOS::fullToToken(const std::string& url) { return PI_Paths_FullToTokenURL(url); }

void ArchiveFormatterTWiOS::writeArchive() {
  std::shared_ptr<ArchiveEngine> keep = engine_.shared_from_this();
  ArchiveEngine::getQueue().Async([this, keep] { writeArchiveFile(); });
}

void ArchiveFormatterTWiOS::readArchive() {
  std::shared_ptr<ArchiveEngine> keep = engine_.shared_from_this();
  ArchiveEngine::getQueue().Async([this, keep] { readArchiveFile(); });
}

void ArchiveFormatterTWiOS::writeArchiveFile() {
  if (engine_.isCancelled()) {
    engine_.completeArchiveProcess(std::nullopt);
    return;
  }
  engine_.updateProgressWithStage(asWriting, std::string("Project"), 0);
  ArchiveOutput out(engine_.filePath());
  if (!out.Open()) {
    engine_.completeArchiveProcess(OutputFailure(out));
    return;
  }
  const std::vector<MediaInfo>& list = engine_.mediaInfoArray();
  const float parts = static_cast<float>(list.size() + 1);
  // One chunk: its size from the file's facts, then exactly that many bytes.
  auto writeChunk = [&](uint64_t id, const std::string& path, float start) {
    uint64_t size = 0;
    double modified = 0;
    if (!FileFacts(path, size, modified)) size = 0;
    out.WriteUInt64(id);
    out.WriteUInt64(size);
    return out.CopyFile(path, size, [&](uint64_t done) {
      if (engine_.isCancelled()) return false;
      engine_.updateProgressWithStage(asWriting, std::nullopt,
                                      start + (1.0f / parts) * (static_cast<float>(done) / size));
      return true;
    });
  };
  auto finish = [&](int result) {
    if (result == 0 && !out.Failed()) return false;
    out.Discard();
    if (result == 1) {
      engine_.completeArchiveProcess(std::nullopt);
    } else if (result == 3) {
      engine_.completeArchiveProcess(AEError::errorWithCode(AEError::kCannotOpen));
    } else {
      engine_.completeArchiveProcess(OutputFailure(out));
    }
    return true;
  };
  out.WriteUInt64(kMagicTWiOS);
  out.WriteInt64(TimelineModel::TimelineArchive::GetCurrentVersion());
  const std::string database = (fs::path(ProjectsFolder()) / engine_.getTimeline()->GetName()).string();
  if (finish(writeChunk(kChunkDatabase, database, 0))) return;
  for (size_t i = 0; i < list.size(); ++i) {
    const MediaInfo& info = list[i];
    const float start = (i + 1) / parts;
    engine_.updateProgressWithStage(asWriting, info.baseName, start);
    nlohmann::json description = {{"originalSignature", info.originalSignature},
                                  {"assetType", static_cast<int32_t>(info.assetType)}};
    // A name that is not UTF-8 goes with its bytes, so the import finds the project's references.
    Foundation::PutStoredName(description, "originalUrl", fullToToken(info.originalURL));
    Foundation::PutStoredName(description, "baseName", info.baseName);
    const std::string json = description.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out.WriteUInt64(kChunkDescription);
    out.WriteUInt64(json.size());
    out.Write(json.data(), json.size());
    if (finish(writeChunk(kChunkFile, PI_Paths_PathForFileURL(info.exportFileURL), start))) return;
  }
  out.WriteUInt64(kChunkEnd);
  out.WriteUInt64(0);
  if (out.Failed() || !out.Commit()) {
    engine_.completeArchiveProcess(OutputFailure(out));
    return;
  }
  engine_.completeArchiveProcess(std::nullopt);
}

void ArchiveFormatterTWiOS::readArchiveFile() {
  const std::string path = engine_.filePath();
  // Opened without waiting, and read only as a regular file: a pipe or a device would hold the
  // queue, or never end.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat facts {};
  const int openError = fd < 0 || fstat(fd, &facts) != 0 ? errno : 0;
  std::FILE* file = openError == 0 && S_ISREG(facts.st_mode) && facts.st_size > 0 ? fdopen(fd, "rb") : nullptr;
  if (!file) {
    if (fd >= 0) close(fd);
    using Cause = AEError::ImportCause;
    const Cause cause = openError != 0 ? Cause::CannotRead : !S_ISREG(facts.st_mode) ? Cause::NotAFile : Cause::Empty;
    engine_.completeArchiveProcess(AEError::importError(cause, path, openError));
    return;
  }
  const uint64_t archiveSize = static_cast<uint64_t>(facts.st_size);
  ArchiveInput input(file, static_cast<int64_t>(archiveSize), [this](uint64_t bytes) { engine_.archiveRead(bytes); });
  uint64_t magic = 0;
  if (!input.ReadWord(magic) || (magic != kMagicTWiOS && magic != kMagicTWiOSEnded)) {
    engine_.completeArchiveProcess(AEError::importError(AEError::ImportCause::NotAnArchive, path));
    return;
  }
  uint64_t version = 0;
  if (!input.ReadWord(version)) {
    engine_.completeArchiveProcess(AEError::errorWithCode(AEError::kWrongFormat));
    return;
  }
  if (static_cast<int64_t>(version) > TimelineModel::TimelineArchive::GetCurrentVersion()) {
    engine_.completeArchiveProcess(AEError::errorWithCode(AEError::kNewerVersion));
    return;
  }

  // The name: the file's name without ".rado", one safe component within the longest name a
  // project may have (the end of it giving way to a number), free in Projects and in every
  // Imported folder, so no earlier project's media are touched.
  std::string base = fs::path(path).filename().string();
  for (size_t at; (at = base.find(".rado")) != std::string::npos;) base.erase(at, 5);
  const size_t longest = TimelineModel::LongestProjectName();
  base = Foundation::ShortenedName(SafeFileName(base, "Imported Project"), longest, false);
  std::string name = base;
  for (int n = 1; NameTaken(name); ++n) name = Foundation::NumberedName(base, n, longest);

  const std::string projectPath = (fs::path(ProjectsFolder()) / name).string();
  const std::string databasePartial = PI_Paths_PartialPathFor(projectPath);
  const std::shared_ptr<LibraryModel::IAssetLibrary> library = LibraryModel::GetAssetLibrary();
  const float total = archiveSize > 0 ? static_cast<float>(archiveSize) : 1.0f;
  ImportUndo undo;
  StagedFolders staged;
  std::vector<ImportRecord> records;
  bool databaseRead = false;
  bool endSeen = false;
  std::vector<char> buffer(kImportBlockSize);
  // The write the system refused, for the message: its error and the folder.
  int writeError = 0;
  std::string writeFolder;
  auto refused = [&](int error, const fs::path& folder) {
    writeError = error != 0 ? error : EIO;
    writeFolder = folder.string();
    return 2;
  };

  // Copies exactly `size` bytes out to the partial file `partial` and puts it on disk: 0 done,
  // 1 cancelled, 2 cannot write (told for `folder`, where the file goes once whole), 3 truncated,
  // 4 the same as the file at `known`, which then stands
  // in (the copy goes again). The chunk is read once, compared on the way with `known` when there
  // is one; `head` (optional) gets its first bytes. Nothing stands under a final name until the
  // whole project does: a kill at any moment leaves only partial names, which the next start removes.
  auto copyOut = [&](const std::string& partial, int64_t size, int64_t at, const fs::path& folder,
                     const std::string& known = std::string(), std::vector<uint8_t>* head = nullptr) {
    KnownFile same(known, size);
    std::FILE* out = std::fopen(partial.c_str(), "wbx");
    // A folder that cannot take the copy is no reason to stop while the chunk may still prove to
    // be this device's file.
    int refusal = out ? 0 : (errno != 0 ? errno : EIO);
    if (!out && !same.Same()) return input.Skip(size) ? refused(refusal, folder) : 3;
    if (out) undo.files.push_back(partial);
    int64_t done = 0;
    int result = 0;
    while (done < size) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(kImportBlockSize, size - done));
      if (!input.Read(buffer.data(), want)) {
        result = 3;
        break;
      }
      if (head && done == 0)
        head->assign(buffer.begin(), buffer.begin() + static_cast<long>(std::min<size_t>(want, 4096)));
      same.Compare(buffer.data(), want);
      if (out && refusal == 0 && std::fwrite(buffer.data(), 1, want, out) != want) refusal = errno != 0 ? errno : EIO;
      if (refusal != 0 && !same.Same()) {
        result = refused(refusal, folder);
        break;
      }
      done += static_cast<int64_t>(want);
      engine_.updateProgressWithStage(asImporting, std::nullopt, (at + done) / total);
      if (engine_.isCancelled()) {
        result = 1;
        break;
      }
    }
    if (result == 0 && same.Same()) {
      if (out) std::fclose(out);
      std::error_code ignored;
      fs::remove(partial, ignored);
      undo.files.erase(std::remove(undo.files.begin(), undo.files.end(), partial), undo.files.end());
      return 4;
    }
    if (result == 0 && (std::fflush(out) != 0 || ::fsync(fileno(out)) != 0)) result = refused(errno, folder);
    if (out && std::fclose(out) != 0 && result == 0) result = refused(errno, folder);
    if (result == 0) engine_.importStepDone(partial);
    return result;
  };
  auto finish = [&](const ArchiveResult& error) {
    undo.RollBack();
    TimelineModel::GetTimelineManager()->Refresh();
    engine_.completeArchiveProcess(error);
  };
  auto fail = [&](int code) { finish(code == 0 ? std::nullopt : AEError::errorWithCode(code)); };
  auto failForCopy = [&](int result) {
    if (result == 2) return finish(AEError::writeError(writeError, writeFolder));
    fail(result == 1 ? 0 : AEError::kWrongFormat);
  };
  // A file's place in its media folder: its name, or the next free numbered one, two of one
  // name in the archive getting two names.
  auto placeFor = [&records](const ImportRecord& record, const std::string& fileName) {
    return UniqueFilePath(record.folder, fileName, [&](const std::string& candidate) {
      return std::any_of(records.begin(), records.end(),
                         [&](const ImportRecord& other) { return &other != &record && other.newPath == candidate; });
    });
  };

  for (;;) {
    uint64_t id = 0;
    uint64_t rawSize = 0;
    if (!input.ReadWord(id)) break;
    if (!input.ReadWord(rawSize)) return fail(AEError::kWrongFormat);
    const int64_t size = static_cast<int64_t>(rawSize);
    // A size that is negative or runs past the end is no chunk of ours.
    if (size < 0 || size > input.Remaining()) return fail(AEError::kWrongFormat);
    const int64_t at = input.Position();
    if (id == kChunkDatabase && !databaseRead) {
      std::error_code error;
      fs::create_directories(ProjectsFolder(), error);  // the projects' folder stays, whatever comes
      if (error) {
        refused(error.value(), NearestFolderThere(ProjectsFolder()));
        return failForCopy(2);
      }
      engine_.updateImportProjectName(name);
      engine_.updateProgressWithStage(asImporting, name, at / total);
      if (const int result = copyOut(databasePartial, size, at, ProjectsFolder()); result != 0) return failForCopy(result);
      databaseRead = true;
    } else if (id == kChunkDescription) {
      if (size > kMaxDescriptionSize) return fail(AEError::kWrongFormat);
      std::string text(static_cast<size_t>(size), '\0');
      if (!input.Read(text.data(), text.size())) return fail(AEError::kWrongFormat);
      const nlohmann::json description = nlohmann::json::parse(text, nullptr, false);
      if (!description.is_object() || !description.contains("originalUrl") || !description["originalUrl"].is_string() ||
          !description.contains("baseName") || !description["baseName"].is_string() ||
          !description.contains("assetType") || !description["assetType"].is_number_integer() ||
          (description.contains("originalSignature") && !description["originalSignature"].is_string())) {
        return fail(AEError::kWrongFormat);
      }
      ImportRecord record;
      record.originalUrl = Foundation::GetStoredName(description, "originalUrl");
      record.originalSignature = description.value("originalSignature", std::string());
      record.baseName = Foundation::GetStoredName(description, "baseName");
      record.assetType = description["assetType"].get<int64_t>();
      record.folder = ImportedMediaFolder(record.assetType, name);
      // A medium of the same signature on this device is only a candidate: it stands in for the
      // archive's copy once the file chunk proves it the same.
      if (const std::shared_ptr<LibraryModel::IAsset> known =
              library && !record.originalSignature.empty() ? library->GetAssetForSignature(record.originalSignature)
                                                           : nullptr) {
        record.knownPath = PI_Library_PathForURL(known->GetURL());
        record.knownUrl = fullToToken(known->GetURL());
      }
      records.push_back(std::move(record));
      ImportRecord& added = records.back();
      added.newPath = placeFor(added, SafeFileName(added.baseName, "Media"));
      if (added.newPath.empty()) return fail(AEError::kCannotWrite);
      added.newUrl = fullToToken(PI_Paths_FileURLForPath(added.newPath));
    } else if (id == kChunkFile && !records.empty() && !records.back().fileRead) {
      ImportRecord& record = records.back();
      record.fileRead = true;
      // A folder that cannot be made matters only once the medium proves to be no file of this
      // device's.
      std::error_code error;
      const std::string folder = staged.For(record.folder, undo, error);
      if (folder.empty() && record.knownPath.empty()) {
        refused(error.value(), NearestFolderThere(record.folder));
        return failForCopy(2);
      }
      engine_.updateProgressWithStage(asImporting, fs::path(record.newPath).filename().string(), at / total);
      if (!folder.empty()) {
        record.stagedPath = (fs::path(folder) / fs::path(record.newPath).filename()).string();
        record.partialPath = PI_Paths_PartialPathFor(record.stagedPath);
      }
      std::vector<uint8_t> head;
      const int result = copyOut(record.partialPath, size, at, record.folder, record.knownPath, &head);
      if (result == 4) {
        // This device's file of the same signature is the same byte for byte: it stands in.
        record.linked = true;
        record.newUrl = record.knownUrl;
        continue;
      }
      if (result == 2 && folder.empty()) refused(error.value(), NearestFolderThere(record.folder));
      if (result != 0) return failForCopy(result);
      // A photo archived without its type in its name (as older archives hold library photos)
      // is named by its bytes, so this device takes it for a photo.
      if (record.assetType == LibraryModel::atPhoto && fs::path(record.newPath).extension().string().size() <= 1) {
        const std::string extension = Graphics::PictureExtensionFor(head);
        std::string stem = fs::path(record.newPath).filename().string();
        while (!stem.empty() && stem.back() == '.') stem.pop_back();
        const std::string named = extension.empty() ? std::string() : placeFor(record, stem + "." + extension);
        if (!named.empty()) {
          record.newPath = named;
          record.newUrl = fullToToken(PI_Paths_FileURLForPath(named));
          record.stagedPath = (fs::path(folder) / fs::path(named).filename()).string();
        }
      }
    } else if (id == kChunkEnd) {
      endSeen = true;
      if (!input.Skip(size)) return fail(AEError::kWrongFormat);
    } else {
      // Unknown chunks, orphan file chunks and a second database are passed over whole.
      if (!input.Skip(size)) return fail(AEError::kWrongFormat);
    }
    if (engine_.isCancelled()) return fail(0);
  }
  if (engine_.isCancelled()) return fail(0);
  // Our writer always ends with the end marker: without it the archive was cut short, at a chunk's
  // end as much as inside one, and what was read is no whole project.
  if (!databaseRead || !endSeen) return fail(AEError::kWrongFormat);
  if (!IsSoundProjectDatabase(databasePartial)) return fail(AEError::kWrongFormat);

  // Every file is whole. The project learns the media's new places (their signatures stay the
  // archive's until the library has the files); each file takes its name in its partial folder;
  // then the folders and last the project go into place, with nothing slow between, so that a
  // kill leaves nothing listed or the whole project.
  std::vector<std::pair<std::string, std::string>> urlPairs;
  for (const ImportRecord& record : records) urlPairs.emplace_back(record.originalUrl, record.newUrl);
  const std::shared_ptr<TimelineModel::ITimelineManager> manager = TimelineModel::GetTimelineManager();
  if (!manager->UpdateMediaReferencesAtPath(name, databasePartial, urlPairs, {})) {
    return fail(AEError::kWrongFormat);
  }
  std::string why;
  for (const ImportRecord& record : records) {
    // A media chunk the archive never gave: the project marks that media missing.
    if (record.linked || !record.fileRead) continue;
    if (!PI_Paths_MovePartialIntoPlace(record.partialPath, record.stagedPath, &why)) {
      const int error = errno;
      PI_Log(AREA_ARCHIVE, LOG_ERROR, "Import: %@ could not be moved into place (%@)", record.newPath, why);
      return finish(AEError::writeError(error, record.folder));
    }
    engine_.importStepDone(record.stagedPath);
  }
  // A folder whose media all proved to be this device's files stays empty: it goes.
  std::erase_if(staged.folders, [&](const std::pair<std::string, std::string>& folder) {
    if (std::any_of(records.begin(), records.end(), [&](const ImportRecord& record) {
          return record.fileRead && !record.linked && record.folder == folder.first;
        }))
      return false;
    std::error_code ignored;
    fs::remove(folder.second, ignored);
    std::erase(undo.trees, folder.second);
    return true;
  });
  undo.DropEmptyFolders();
  // Each folder is marked with the project until the project stands: a kill between their moves
  // leaves folders that the next start removes, as no project came for them.
  for (const auto& [own, partial] : staged.folders) {
    if (!PI_Paths_MarkFolderUntilPlaced(partial, projectPath, &why)) {
      PI_Log(AREA_ARCHIVE, LOG_ERROR, "Import: the media folder %@ could not be marked (%@)", own, why);
      return finish(AEError::writeError(errno, fs::path(own).parent_path().string()));
    }
  }
  for (auto& [own, partial] : staged.folders) {
    if (!PI_Paths_MovePartialIntoPlace(partial, own, &why)) {
      const int error = errno;
      PI_Log(AREA_ARCHIVE, LOG_ERROR, "Import: the media folder %@ could not be moved into place (%@)", own, why);
      return finish(AEError::writeError(error, fs::path(own).parent_path().string()));
    }
    std::replace(undo.trees.begin(), undo.trees.end(), partial, own);
  }
  if (!PI_Paths_MovePartialIntoPlace(databasePartial, projectPath, &why)) {
    const int error = errno;
    PI_Log(AREA_ARCHIVE, LOG_ERROR, "Import: the project %@ could not be moved into place (%@)", name, why);
    return finish(AEError::writeError(error, ProjectsFolder()));
  }
  for (const auto& [own, partial] : staged.folders) PI_Paths_DropFolderMarks(own);
  engine_.importStepDone(projectPath);
  manager->Refresh();

  // The project stands whole. The copied media join the library (a start's library check would
  // find them too), and the project takes the signatures the library gave them.
  std::vector<std::pair<std::string, std::string>> newSignatures;
  for (const ImportRecord& record : records) {
    if (record.linked || !record.fileRead || !library) continue;
    const std::string url = PI_Paths_FileURLForPath(record.newPath);
    if (!PI_Library_AddUserFile(*library, url)) continue;
    const std::shared_ptr<LibraryModel::IAsset> asset = library->GetAssetForURL(url);
    if (asset && asset->GetSignature() != record.originalSignature)
      newSignatures.emplace_back(record.originalSignature, asset->GetSignature());
  }
  if (library) library->ReloadCategoriesAndGroups();
  if (!newSignatures.empty() && !manager->UpdateMediaReferences(name, {}, newSignatures))
    PI_Log(AREA_ARCHIVE, LOG_WARNING, "Import: the project %@ keeps the archive's media signatures", name);
  // The project stands complete: a cancel from now on is too late to take it back.
  engine_.completeArchiveProcess(std::nullopt, true);
}

}  // namespace Archive
