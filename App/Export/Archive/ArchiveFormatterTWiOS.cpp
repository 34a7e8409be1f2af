// The app's own project archive: the writer, and the reader that treats every archive as hostile.
#include "App/Export/Archive/ArchiveFormatterTWiOS.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Export/Archive/ArchiveFiles.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Host/Foundation/Format.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Archive {

namespace fs = std::filesystem;

namespace {

const char* const kMediaFolders[] = {"UserVideos", "UserPhotos", "UserAudio"};

std::string ProjectsFolder() { return (fs::path(PI_Paths_GetDocumentsPath()) / "Projects").string(); }

bool NameTaken(const std::string& name) {
  std::error_code error;
  if (fs::exists(fs::symlink_status(fs::path(ProjectsFolder()) / name, error))) return true;
  for (const char* folder : kMediaFolders) {
    if (fs::exists(fs::symlink_status(fs::path(PI_Paths_GetDocumentsPath()) / folder / "Imported" / name, error))) {
      return true;
    }
  }
  return false;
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
  std::string newPath;
  std::string partialPath;  // where the file is written until the whole project is
  std::string newUrl;
  bool skipFile = false;
  bool fileRead = false;
};

// What an import made, so that a failed or cancelled one takes it all back.
struct ImportUndo {
  std::vector<std::string> files;
  std::vector<std::string> folders;

  // Makes `folder` with the folders above it that are missing, each remembered.
  bool MakeFolder(const fs::path& folder) {
    std::error_code error;
    std::vector<std::string> made;
    for (fs::path step = folder; !step.empty() && !fs::exists(step, error); step = step.parent_path())
      made.insert(made.begin(), step.string());
    fs::create_directories(folder, error);
    folders.insert(folders.end(), made.begin(), made.end());
    return !error;
  }

  void RollBack() {
    std::error_code ignored;
    for (auto file = files.rbegin(); file != files.rend(); ++file) fs::remove(*file, ignored);
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) fs::remove(*folder, ignored);
  }
};

class ArchiveInput {
 public:
  explicit ArchiveInput(std::FILE* file, int64_t size) : file_(file), size_(size) {}
  ~ArchiveInput() {
    if (file_) std::fclose(file_);
  }
  int64_t Position() const { return position_; }
  int64_t Remaining() const { return size_ - position_; }
  bool ReadWord(uint64_t& value) {
    uint8_t bytes[8];
    if (Remaining() < 8 || std::fread(bytes, 1, 8, file_) != 8) return false;
    position_ += 8;
    value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
    return true;
  }
  bool Read(void* bytes, size_t count) {
    if (std::fread(bytes, 1, count, file_) != count) return false;
    position_ += static_cast<int64_t>(count);
    return true;
  }
  bool Skip(int64_t count) {
    if (count < 0 || count > Remaining() || std::fseek(file_, count, SEEK_CUR) != 0) return false;
    position_ += count;
    return true;
  }

 private:
  std::FILE* file_;
  int64_t size_;
  int64_t position_ = 0;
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
    engine_.completeArchiveProcess(AEError::errorWithCode(AEError::kCannotOpen));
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
    } else {
      engine_.completeArchiveProcess(AEError::errorWithCode(result == 3 ? AEError::kCannotOpen : AEError::kCannotWrite));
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
    const nlohmann::json description = {{"originalUrl", fullToToken(info.originalURL)},
                                        {"originalSignature", info.originalSignature},
                                        {"baseName", info.baseName},
                                        {"assetType", static_cast<int32_t>(info.assetType)}};
    const std::string json = description.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out.WriteUInt64(kChunkDescription);
    out.WriteUInt64(json.size());
    out.Write(json.data(), json.size());
    if (finish(writeChunk(kChunkFile, PI_Paths_PathForFileURL(info.exportFileURL), start))) return;
  }
  out.WriteUInt64(kChunkEnd);
  out.WriteUInt64(0);
  if (out.Failed() || !out.Commit()) {
    engine_.completeArchiveProcess(AEError::errorWithCode(AEError::kCannotWrite));
    return;
  }
  engine_.completeArchiveProcess(std::nullopt);
}

void ArchiveFormatterTWiOS::readArchiveFile() {
  const std::string path = engine_.filePath();
  uint64_t archiveSize = 0;
  double modified = 0;
  std::FILE* file = FileFacts(path, archiveSize, modified) ? std::fopen(path.c_str(), "rb") : nullptr;
  if (!file) {
    engine_.completeArchiveProcess(AEError::errorWithCode(AEError::kCannotOpen));
    return;
  }
  ArchiveInput input(file, static_cast<int64_t>(archiveSize));
  uint64_t magic = 0;
  if (!input.ReadWord(magic) || (magic != kMagicTWiOS && magic != kMagicTWiOSEnded)) {
    engine_.completeArchiveProcess(AEError::errorWithCode(AEError::kWrongFormat));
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

  // The name: the file's name without ".rado", one safe component, free in Projects and in
  // every Imported folder, so no earlier project's media are touched.
  std::string base = fs::path(path).filename().string();
  for (size_t at; (at = base.find(".rado")) != std::string::npos;) base.erase(at, 5);
  base = SafeFileName(base, "Imported Project");
  std::string name = base;
  for (int n = 1; NameTaken(name); ++n) name = Foundation::Format("%@ %d", base, n);

  const std::string projectPath = (fs::path(ProjectsFolder()) / name).string();
  const std::string databasePartial = PI_Paths_PartialPathFor(projectPath);
  const std::shared_ptr<LibraryModel::IAssetLibrary> library = LibraryModel::GetAssetLibrary();
  const float total = archiveSize > 0 ? static_cast<float>(archiveSize) : 1.0f;
  ImportUndo undo;
  std::vector<ImportRecord> records;
  bool databaseRead = false;
  bool endSeen = false;
  std::vector<char> buffer(kBlockSize);

  // Copies exactly `size` bytes out to the partial file of `target`, and puts it on disk: 0 done,
  // 1 cancelled, 2 cannot write, 3 truncated. Nothing stands under a final name until the whole
  // project does: a kill at any moment leaves only partial files, which the next start removes.
  auto copyOut = [&](const std::string& target, const std::string& partial, int64_t size, int64_t at) {
    if (!undo.MakeFolder(fs::path(target).parent_path())) return input.Skip(size) ? 2 : 3;
    std::FILE* out = std::fopen(partial.c_str(), "wbx");
    if (!out) return input.Skip(size) ? 2 : 3;
    undo.files.push_back(partial);
    int64_t done = 0;
    int result = 0;
    while (done < size) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(kBlockSize, size - done));
      if (!input.Read(buffer.data(), want)) {
        result = 3;
        break;
      }
      if (std::fwrite(buffer.data(), 1, want, out) != want) {
        result = 2;
        break;
      }
      done += static_cast<int64_t>(want);
      engine_.updateProgressWithStage(asImporting, std::nullopt, (at + done) / total);
      if (engine_.isCancelled()) {
        result = 1;
        break;
      }
    }
    if (result == 0 && (std::fflush(out) != 0 || ::fsync(fileno(out)) != 0)) result = 2;
    if (std::fclose(out) != 0 && result == 0) result = 2;
    if (result == 0) engine_.importStepDone(partial);
    return result;
  };
  auto fail = [&](int code) {
    undo.RollBack();
    TimelineModel::GetTimelineManager()->Refresh();
    engine_.completeArchiveProcess(code == 0 ? std::nullopt : AEError::errorWithCode(code));
  };
  auto failForCopy = [&](int result) {
    fail(result == 1 ? 0 : result == 2 ? AEError::kCannotWrite : AEError::kWrongFormat);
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
      std::error_code ignored;
      fs::create_directories(ProjectsFolder(), ignored);  // the projects' folder stays, whatever comes
      engine_.updateImportProjectName(name);
      engine_.updateProgressWithStage(asImporting, name, at / total);
      if (const int result = copyOut(projectPath, databasePartial, size, at); result != 0) return failForCopy(result);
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
      record.originalUrl = description["originalUrl"].get<std::string>();
      record.originalSignature = description.value("originalSignature", std::string());
      record.baseName = description["baseName"].get<std::string>();
      record.assetType = description["assetType"].get<int64_t>();
      fs::path folder(PI_Paths_GetDocumentsPath());
      if (record.assetType == LibraryModel::atAudio) folder /= "UserAudio";
      if (record.assetType == LibraryModel::atPhoto) folder /= "UserPhotos";
      if (record.assetType == LibraryModel::atVideo) folder /= "UserVideos";
      folder = folder / "Imported" / name;
      const std::shared_ptr<LibraryModel::IAsset> known =
          library && !record.originalSignature.empty() ? library->GetAssetForSignature(record.originalSignature)
                                                        : nullptr;
      if (known) {
        record.newUrl = fullToToken(known->GetURL());
        record.skipFile = true;
      } else {
        // The files are put in place only at the end: two of one name in the archive get two names.
        record.newPath = UniqueFilePath(folder.string(), SafeFileName(record.baseName, "Media"),
                                        [&records](const std::string& path) {
                                          return std::any_of(records.begin(), records.end(), [&](const ImportRecord& other) {
                                            return other.newPath == path;
                                          });
                                        });
        if (record.newPath.empty()) return fail(AEError::kCannotWrite);
        record.partialPath = PI_Paths_PartialPathFor(record.newPath);
        record.newUrl = fullToToken(PI_Paths_FileURLForPath(record.newPath));
      }
      records.push_back(std::move(record));
    } else if (id == kChunkFile && !records.empty() && !records.back().fileRead) {
      ImportRecord& record = records.back();
      record.fileRead = true;
      if (record.skipFile) {
        if (!input.Skip(size)) return fail(AEError::kWrongFormat);
        continue;
      }
      engine_.updateProgressWithStage(asImporting, fs::path(record.newPath).filename().string(), 0);
      if (const int result = copyOut(record.newPath, record.partialPath, size, at); result != 0)
        return failForCopy(result);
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
  // archive's until the library has the files); then the media go into place and the project
  // last, with nothing slow between, so that a kill leaves nothing listed or the whole project.
  std::vector<std::pair<std::string, std::string>> urlPairs;
  for (const ImportRecord& record : records) urlPairs.emplace_back(record.originalUrl, record.newUrl);
  const std::shared_ptr<TimelineModel::ITimelineManager> manager = TimelineModel::GetTimelineManager();
  if (!manager->UpdateMediaReferencesAtPath(name, databasePartial, urlPairs, {})) {
    return fail(AEError::kWrongFormat);
  }
  std::string why;
  for (const ImportRecord& record : records) {
    // A media chunk the archive never gave: the project marks that media missing.
    if (record.skipFile || !record.fileRead) continue;
    if (!PI_Paths_MovePartialIntoPlace(record.partialPath, record.newPath, &why)) {
      PI_Log(AREA_ARCHIVE, LOG_ERROR, "Import: %@ could not be moved into place (%@)", record.newPath, why);
      return fail(AEError::kCannotWrite);
    }
    undo.files.push_back(record.newPath);
    engine_.importStepDone(record.newPath);
  }
  if (!PI_Paths_MovePartialIntoPlace(databasePartial, projectPath, &why)) {
    PI_Log(AREA_ARCHIVE, LOG_ERROR, "Import: the project %@ could not be moved into place (%@)", name, why);
    return fail(AEError::kCannotWrite);
  }
  engine_.importStepDone(projectPath);
  manager->Refresh();

  // The project stands whole. The copied media join the library (a start's library check would
  // find them too), and the project takes the signatures the library gave them.
  std::vector<std::pair<std::string, std::string>> newSignatures;
  for (const ImportRecord& record : records) {
    if (record.skipFile || !record.fileRead || !library) continue;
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
