// The project database's life cycle: opening (creation, checks, the project row, migration),
// closing, the asset lookup, the asset made for an unknown stored URL, and the reference fix-ups.
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "Components/ObjectModels/SQLite/Transaction.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ProjectLoad.h"
#include "Components/ObjectModels/TimelineModel/ProjectSchema.h"
#include "Components/ObjectModels/TimelineModel/TALock.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/TextSplit.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace TimelineModel {

using namespace LibraryModel;

namespace {

constexpr int kReleasedCacheBytes = 99999999;

bool IsOneOf(const std::string& word, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&word](const char* candidate) { return word == candidate; });
}

// The text after the last '.', lower-cased and cut before the first character that is not a letter
// or digit (so "x.MOV?v=1" gives "mov").
std::string ExtensionOf(const std::string& url) {
  const size_t dot = url.rfind('.');
  if (dot == std::string::npos) return "";
  std::string extension;
  for (size_t i = dot + 1; i < url.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) break;
    extension += c;
  }
  return extension;
}

// What a connection that may only read tells of a file that is there before it is opened for
// writing: a whole project database, a file that is none (or held by another program), or one
// it cannot tell, whose hot journal only a connection that writes can roll back.
struct FileLook {
  enum Kind { Project, Refused, Unsure } kind = Refused;
  std::string why;
  int code = 0;  // SQLite's primary result code of a refusal
};

FileLook LookAtExistingFile(const std::string& path) {
  SQLite::Database reader;
  if (!reader.Open(path, SQLite::OpenMode::ReadOnly, SQLite::Links::Refused))
    return {FileLook::Refused, reader.ErrorMessage(), reader.ErrorCode()};
  {
    SQLite::Statement check = reader.Prepare("PRAGMA quick_check(1);");
    if (check.Step() != SQLite::StepResult::Row) {
      if (reader.ErrorCode() == SQLITE_READONLY) return {FileLook::Unsure, {}, 0};
      return {FileLook::Refused, check.ErrorMessage(), reader.ErrorCode()};
    }
    const std::string answer = check.ColumnText(0);
    if (answer != "ok") return {FileLook::Refused, "the file is damaged (" + answer + ")", SQLITE_CORRUPT};
  }
  {
    // A database with no tables (also a file of a byte or two, which SQLite reads as one) is no
    // project: it is never made one.
    SQLite::Statement objects = reader.Prepare("SELECT count(*) FROM sqlite_master;");
    if (objects.Step() != SQLite::StepResult::Row) return {FileLook::Refused, objects.ErrorMessage(), reader.ErrorCode()};
    if (objects.ColumnInt(0) == 0) return {FileLook::Refused, "not a project database (it holds no tables)", SQLITE_NOTADB};
  }
  SQLite::Statement row = reader.Prepare("SELECT count(*) FROM Timeline;");
  if (!row.IsValid()) return {FileLook::Refused, "not a project database (" + row.ErrorMessage() + ")", SQLITE_NOTADB};
  if (row.Step() != SQLite::StepResult::Row) return {FileLook::Refused, row.ErrorMessage(), reader.ErrorCode()};
  if (row.ColumnInt(0) == 0) return {FileLook::Refused, "the project row is missing", SQLITE_NOTADB};
  return {FileLook::Project, {}, 0};
}

}  // namespace

TimelineArchive::TimelineArchive(ITimeline* timeline, std::string name, std::string path)
    : timeline_(timeline), name_(std::move(name)), path_(std::move(path)) {}

TimelineArchive::~TimelineArchive() {
  Close();
  ClearHistory();
  current_.clear();
}

int32_t TimelineArchive::GetCurrentVersion() { return kProjectSchemaVersion; }

bool TimelineArchive::Fail(const std::string& why) { return Fail(why, database_.ErrorCode()); }

bool TimelineArchive::Fail(const std::string& why, int resultCode) {
  PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot open project database %s: %s", path_, why);
  heldAtOpen_ = ProjectWriteErrorFor(resultCode, why).failure == ProjectWriteFailure::InUse;
  CloseConnection();
  openError_ = why;
  return false;
}

bool TimelineArchive::Open(int32_t openMode) {
  TALock lock;
  bool usable = true;
  if (!database_.IsOpen()) {
    // Reading the project row into the timeline must not write it back.
    open_ = false;
    openError_.clear();
    heldAtOpen_ = false;
    givenUp_ = false;
    unjournalledBehind_ = false;
    // SQLite would make an empty path a throw-away file: every edit would be lost at closing.
    if (path_.empty()) return Fail("the project has no database file");
    // Only a file this open makes, or one that is a whole project already, is opened for
    // writing: anything else in its place (another program's file, a link to a file elsewhere)
    // is read at most, and never changed.
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path_, statusError);
    const bool existed = std::filesystem::exists(status);
    if (std::filesystem::is_symlink(status)) return Fail("the file is a link, which is not followed", SQLITE_CANTOPEN);
    // A project's file is never empty once it is made (it is made whole under another name):
    // one that is empty now lost its contents, and must not become a new project.
    std::error_code sizeError;
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path_, sizeError) == 0 && !sizeError)
      return Fail("the file is damaged (it is empty)");
    bool checked = false;
    if (existed && std::filesystem::is_regular_file(status)) {
      const FileLook look = LookAtExistingFile(path_);
      if (look.kind == FileLook::Refused) return Fail(look.why, look.code);
      checked = look.kind == FileLook::Project;
    }
    if (!database_.Open(path_, existed ? SQLite::OpenMode::ReadWrite : SQLite::OpenMode::ReadWriteCreate,
                        SQLite::Links::Refused))
      return Fail(database_.ErrorMessage());
    // A rollback journal that is deleted at each commit, and the folder synced after the delete: a
    // committed unit survives a power loss too, not only the end of the process.
    database_.Execute("PRAGMA synchronous=EXTRA;");

    // Every statement is finalised before a refusal closes the connection: SQLite will not close
    // a connection that still has one, and the file would stay open.
    std::string why;
    // A damaged file must not open as a project that then loses every edit.
    if (!checked && !CheckIntegrity(why)) return Fail(why);

    SQLite::Statement objects = database_.Prepare("SELECT count(*) FROM sqlite_master;");
    const bool counted = objects.Step() == SQLite::StepResult::Row;
    const bool empty = counted && objects.ColumnInt(0) == 0;
    why = counted ? std::string() : objects.ErrorMessage();
    objects.Finalize();
    if (!counted) return Fail(why);

    bool created = false;
    if (empty && existed) {
      // A file whose making was cut short is empty once its journal is rolled back: as damaged as
      // one found empty. Neither becomes a project.
      std::error_code emptyError;
      if (std::filesystem::file_size(path_, emptyError) == 0 && !emptyError)
        return Fail("the file is damaged (it is empty)", SQLITE_NOTADB);
      return Fail("not a project database (it holds no tables)", SQLITE_NOTADB);
    }
    if (empty) {
      if (!CreateTables(why)) return Fail("the project could not be created (" + why + ")");
      created = true;
    } else {
      int32_t version = 0;
      if (!ReadProjectRow(version, why)) return Fail(why);
      // A version above the current one is read as the current one; one below 1 is left alone.
      if (version >= 1 && version < kProjectSchemaVersion && !Migrate(version, why)) {
        // The project stays as it was and is still shown: its rows are read as the old layout
        // has them, and the writes that need a column it lacks fail and say so.
        openError_ = "the project could not be brought up to date (" + why + ")";
        usable = false;
      }
      if (Timeline* timeline = GetTimeline(); timeline && (openMode == omPreview || openMode == omEdit)) {
        BeginRepairs();
        // A preview shows the first clips only.
        LoadProject(database_, *this, *timeline, openMode == omPreview ? kPreviewClipLimit : -1);
      }
    }

    assetLookup_ = database_.Prepare("SELECT mediaid FROM Media WHERE assetUrl = ?;");
    if (!assetLookup_.IsValid()) {
      PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Error preparing assetID lookup statement, error=%s",
             assetLookup_.ErrorMessage());
    }
    open_ = true;
    // The new row says 30 frames per second; a project made at another rate stores its own at once.
    if (created && timeline_ && timeline_->GetTimecode() != tc30) WriteProjectData();
  } else {
    usable = openError_.empty();
  }
  open_ = true;
  if (openMode == omEdit) {
    if (Timeline* timeline = GetTimeline()) {
      BeginRepairs();
      timeline->UpdateAllTrackTimes();
      timeline->UpdateTransitionFlags();
      timeline->UpdateDuration();
    }
  }
  EndRepairs();
  return usable;
}

void TimelineArchive::BeginRepairs() {
  if (repairing_ || transaction_ || !database_.IsOpen() || database_.InTransaction()) return;
  // Deferred: an opening that mends nothing takes no write lock and changes nothing on disk.
  if (!database_.Execute("BEGIN")) {
    PI_Log(AREA_TIMELINE, LOG_WARNING, "The repairs of %s go without a transaction: %s", path_, database_.ErrorMessage());
    return;
  }
  repairing_ = true;
  writeFailed_ = false;
}

void TimelineArchive::EndRepairs() {
  if (!repairing_) return;
  repairing_ = false;
  const bool committed = !writeFailed_ && database_.Execute("COMMIT") && !database_.InTransaction();
  if (!committed) {
    PI_Log(AREA_TIMELINE, LOG_WARNING, "The repairs of %s were not stored: %s", path_, database_.ErrorMessage());
    if (database_.InTransaction()) database_.Execute("ROLLBACK");
  }
  writeFailed_ = false;
}

bool TimelineArchive::CheckIntegrity(std::string& why) {
  SQLite::Statement check = database_.Prepare("PRAGMA quick_check(1);");
  if (check.Step() != SQLite::StepResult::Row) {
    why = check.ErrorMessage();
    return false;
  }
  const std::string answer = check.ColumnText(0);
  if (answer == "ok") return true;
  why = "the file is damaged (" + answer + ")";
  return false;
}

bool TimelineArchive::ReadProjectRow(int32_t& version, std::string& why) {
  SQLite::Statement row = database_.Prepare("SELECT * FROM Timeline;");
  if (!row.IsValid()) {
    why = "not a project database (" + row.ErrorMessage() + ")";
    return false;
  }
  const SQLite::StepResult read = row.Step();
  if (read != SQLite::StepResult::Row) {
    why = read == SQLite::StepResult::Error ? row.ErrorMessage() : "the project row is missing";
    return false;
  }
  version = row.ColumnInt(0);
  ReadProjectRow(row, version);
  return true;
}

bool TimelineArchive::CreateTables(std::string& error) {
  const std::span<const std::string_view> tables = GetProjectTableStatements();
  const std::string now = ProjectDateNow();
  // One transaction: a file is either a whole new project or still empty.
  SQLite::Transaction creation = SQLite::Transaction::Begin(database_);
  bool made = creation.IsActive() && database_.Execute(tables[0]) &&
              database_.Execute(kProjectRowStatement, kProjectSchemaVersion, now, now);
  for (size_t i = 1; made && i < tables.size(); ++i) made = database_.Execute(tables[i]);
  if (!made) {
    error = creation.IsActive() ? database_.ErrorMessage() : creation.ErrorMessage();
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Error creating TimelineArchive, error=%s", error);
    return false;
  }
  if (creation.Commit()) return true;
  error = creation.ErrorMessage();
  return false;
}

void TimelineArchive::ReadProjectRow(SQLite::Statement& row, int32_t version) {
  if (!timeline_) return;
  timeline_->SetProjectDate(row.ColumnText(1));
  const std::vector<uint8_t> icon = row.ColumnBlob(2);
  timeline_->SetIcon(static_cast<int32_t>(icon.size()), icon.empty() ? nullptr : icon.data());
  if (version >= 7) {
    timeline_->SetTimecode(static_cast<Timecode>(row.ColumnInt(5)));
    timeline_->SetDuration(Time(row.ColumnInt64(3), Time::GetTimeScale(timeline_->GetTimecode())));
  }
  if (version >= 9) {
    if (Timeline* timeline = GetTimeline()) timeline->SetRenderID(row.ColumnInt(6));
  }
  if (version >= 20) {
    if (Timeline* timeline = GetTimeline()) timeline->SetStoredNotes(row.ColumnText(7));
  }
  if (version >= 21) timeline_->SetModDate(row.ColumnText(8));
  if (version >= 26) timeline_->SetVolume(row.ColumnDouble(9), false);
}

bool TimelineArchive::Migrate(int32_t version, std::string& error) {
  // One transaction: a step that fails leaves the file as it was, and the next opening tries again.
  SQLite::Transaction migration = SQLite::Transaction::Begin(database_);
  bool migrated = migration.IsActive();
  bool started = false;
  for (const ProjectMigration& step : GetProjectMigrations()) {
    started = started || (version >= step.firstVersion && version <= step.lastVersion);
    if (!started) continue;
    for (const std::string_view statement : step.statements) {
      if (migrated) migrated = database_.Execute(statement);
    }
  }
  if (migrated) migrated = database_.Execute("UPDATE Timeline SET version=?;", kProjectSchemaVersion);
  if (migrated && migration.Commit()) return true;
  error = !migration.ErrorMessage().empty() ? migration.ErrorMessage() : database_.ErrorMessage();
  PI_Log(AREA_TIMELINE, LOG_ERROR, "%s\n", error);
  return false;
}

void TimelineArchive::CloseConnection() {
  assetLookup_.Finalize();
  if (!database_.IsOpen()) return;
  if (!database_.Close()) PI_Log(AREA_TIMELINE, LOG_ERROR, "Error closing database %s", path_);
  database_.ReleaseMemory(kReleasedCacheBytes);
}

void TimelineArchive::Close() {
  TALock lock;
  // Closing would drop the open unit's rows; the model gives its changes back too.
  if (transaction_) RollbackTransaction();
  CloseConnection();
  givenUp_ = false;  // closed on purpose: no unit opens it again
}

bool TimelineArchive::IsAssetURLUsed(const std::string& url) {
  TALock lock;
  if (!assetLookup_.IsValid()) return false;
  // An exact match: as a LIKE pattern the URL's percent escapes would match anything.
  assetLookup_.Reset();
  const bool found = assetLookup_.Bind(1, PI_Paths_FullToTokenURL(url)) && assetLookup_.Step() == SQLite::StepResult::Row;
  assetLookup_.Reset();
  return found;
}

Timecode TimelineArchive::GetTimecode() const { return timeline_ ? timeline_->GetTimecode() : kDefaultTimecode; }

std::shared_ptr<IAsset> TimelineArchive::CreateAssetForURL(const std::string& storedURL) const {
  const std::shared_ptr<IAssetLibraryAccess> library = GetAssetLibraryAccess();
  if (!library) return nullptr;
  if (storedURL.find("BlankVideo.mov") != std::string::npos) return library->GetAssetForTitle("BlankVideo.mov");
  std::shared_ptr<IAsset> asset = library->CreateAsset();
  if (!asset) return nullptr;
  asset->SetURL(PI_Paths_TokenToFull(storedURL));
  // Files are stored under the app or Documents tokens; anything else is an item of the device's
  // photo or music library.
  const bool file = storedURL.starts_with("?{") || storedURL.starts_with("file:");
  asset->SetAssetSource(file ? asUserFile : asDeviceLibrary);
  const std::string extension = ExtensionOf(storedURL);
  AssetType type = atUnknown;
  if (extension == "caf") {
    type = atAudio;
    asset->SetTitle("Voiceover");
  } else if (IsOneOf(extension, {"jpg", "jpeg", "png", "tif", "tiff", "gif", "bmp", "ico", "cur", "xbm"})) {
    type = atPhoto;
  } else if (IsOneOf(extension, {"mov", "mp4", "m4v", "avi", "mpg", "mpeg", "3gp", "3gpp", "3g2", "3gpp2"})) {
    type = atVideo;
  } else if (IsOneOf(extension, {"mp3", "aac", "aaf", "m4a", "m4p", "aif", "aiff", "aifc", "wav"})) {
    type = atAudio;
  } else if (extension == "ixl") {
    type = atMontage;
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Creating asset for missing IXL file %s", storedURL);
  }
  asset->SetAssetType(type);
  return asset;
}

bool TimelineArchive::RewriteRenderFolder(const std::string& oldName, const std::string& newName, bool created) {
  TALock lock;
  if (!database_.IsOpen()) return false;
  // Stored URLs hold a project name as URL escapes when another program wrote them, and as our
  // own writer stores it ("'" as "%27", nothing else escaped). Whole folder parts only: a URL
  // that merely contains the name elsewhere stays as it is.
  const auto ownForm = [](const std::string& name) {
    std::string form;
    for (const char c : name) form += c == '\'' ? std::string("%27") : std::string(1, c);
    return form;
  };
  // Where both forms of the old name are one text, it is taken as ours.
  std::vector<std::pair<std::string, std::string>> forms = {
      {ownForm(oldName), ownForm(newName)},
      {PI_Paths_AddPercentEscapes(oldName), PI_Paths_AddPercentEscapes(newName)},
  };
  if (forms[0].first == forms[1].first) forms.pop_back();
  const std::string now = ProjectDateNow();
  // All or nothing: a project is never left half pointing at the old folder.
  SQLite::Transaction rewrite = SQLite::Transaction::Begin(database_);
  bool written = rewrite.IsActive();
  for (const auto& [from, to] : forms) {
    const std::string oldPart = "/RenderFiles/" + from + "/";
    const std::string newPart = "/RenderFiles/" + to + "/";
    for (const char* statement : {"UPDATE Media SET renderedUrl=replace(renderedUrl, ?, ?);",
                                  "UPDATE Media SET assetUrl=replace(assetUrl, ?, ?);",
                                  "UPDATE Clips SET assetUrl=replace(assetUrl, ?, ?);",
                                  "UPDATE Clips SET renderedURL=replace(renderedURL, ?, ?);"}) {
      if (written) written = database_.Execute(statement, oldPart, newPart);
    }
  }
  if (written) {
    written = created ? database_.Execute("UPDATE Timeline SET modDate=?, projectDate=?;", now, now)
                      : database_.Execute("UPDATE Timeline SET modDate=?;", now);
  }
  if (!written) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot rewrite the render folder of %s: %s", path_, database_.ErrorMessage());
    return false;
  }
  return rewrite.Commit();
}

bool TimelineArchive::RenameProject(const std::string& newName) {
  const bool rewritten = RewriteRenderFolder(name_, newName, false);
  Close();
  return rewritten;
}

bool TimelineArchive::SetNameAndPath(const std::string& name, const std::string& path) {
  TALock lock;
  Close();
  name_ = name;
  path_ = path;
  Open(omRowOnly);
  return IsOpen();
}

bool TimelineArchive::FixDuplicatedProject(const std::string& oldName, const std::string& newName) {
  TALock lock;
  const bool rewritten = RewriteRenderFolder(oldName, newName, true);
  Close();
  Open(omRowOnly);
  return IsOpen() && rewritten;
}

namespace {

// The items of a pair list such as "'a','b','c'": split at every ',', each item without its first
// and last character (the quotes). A last item without a partner is dropped.
std::vector<std::pair<std::string, std::string>> ParsePairs(const std::string& list) {
  std::vector<std::string> items;
  if (!list.empty()) {
    for (std::string& item : Foundation::SplitText(list, ",")) {
      if (!item.empty()) item = item.size() >= 2 ? item.substr(1, item.size() - 2) : std::string();
      items.push_back(std::move(item));
    }
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t i = 0; i + 1 < items.size(); i += 2) pairs.emplace_back(items[i], items[i + 1]);
  return pairs;
}

bool IsTokenURL(const std::string& url) {
  return url.size() > 6 && (url.starts_with("?{app}") || url.starts_with("?{doc}"));
}

}  // namespace

bool TimelineArchive::IsAllowedImportedURL(const std::string& stored) {
  if (stored.empty() || stored.starts_with("photoid:") || stored.starts_with("assets-library:")) return true;
  const std::string full = PI_Paths_TokenToFull(stored);
  if (IsTokenURL(stored)) {
    const std::filesystem::path path = std::filesystem::path(PI_Paths_PathForFileURL(full)).lexically_normal();
    for (const auto& part : path) {
      if (part == "..") return false;
    }
    auto inside = [&path](const std::string& root) {
      const std::filesystem::path base = std::filesystem::path(root).lexically_normal();
      const auto [end, ignored] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
      return !root.empty() && end == base.end();
    };
    return inside(PI_Paths_GetDocumentsPath()) || inside(Foundation::BundleFolder());
  }
  // A library item (the music library's files) stays; any other file is not the project's to read.
  const std::shared_ptr<IAssetLibraryAccess> library = GetAssetLibraryAccess();
  return library && library->GetAssetForURL(full) != nullptr;
}

bool TimelineArchive::UpdateMediaReferences(const std::string& urlPairs, const std::string& signaturePairs) {
  return RewriteReferences(ParsePairs(urlPairs), ParsePairs(signaturePairs), false);
}

bool TimelineArchive::UpdateMediaReferences(const ReferencePairs& urlPairs, const ReferencePairs& signaturePairs) {
  return RewriteReferences(urlPairs, signaturePairs, true);
}

bool TimelineArchive::RewriteReferences(const ReferencePairs& urlPairs, const ReferencePairs& signaturePairs,
                                        bool onlyOwnURLs) {
  bool written = false;
  {
    TALock lock;
    // An imported project has no rendered files.
    written = database_.Execute("UPDATE Media SET renderedUrl='';");
    // A pair replaces a whole stored URL by one of our own folders' URLs or a library item of this
    // device; it never rewrites a part of another URL, nor points a reference at any other file.
    for (const auto& [from, to] : urlPairs) {
      if (from.empty() || to.empty() || !(IsTokenURL(to) || IsAllowedImportedURL(to))) {
        PI_Log(AREA_TIMELINE, LOG_WARNING, "Ignoring media reference %s -> %s", from, to);
        continue;
      }
      written = database_.Execute("UPDATE Media SET assetUrl=? WHERE assetUrl=?;", to, from) && written;
      written = database_.Execute("UPDATE Clips SET assetUrl=? WHERE assetUrl=?;", to, from) && written;
    }
    for (const auto& [from, to] : signaturePairs) {
      if (from.empty()) continue;
      written = database_.Execute("UPDATE Media SET signature=? WHERE signature=?;", to, from) && written;
    }
    // Built-in content is found in this build's own bundle, whichever edition wrote the project.
    const std::string own = "?{app}" + std::filesystem::path(Foundation::BundleFolder()).filename().string() + "/";
    for (const char* edition : {"?{app}Tarnwick-iPhone.app/", "?{app}Tarnwick.app/"}) {
      const std::string other = edition;
      if (other == own) continue;
      for (const char* statement :
           {"UPDATE Clips SET assetUrl=? || substr(assetUrl, ?) WHERE substr(assetUrl, 1, ?)=?;",
            "UPDATE Media SET assetUrl=? || substr(assetUrl, ?) WHERE substr(assetUrl, 1, ?)=?;"}) {
        const int32_t length = static_cast<int32_t>(other.size());
        written = database_.Execute(statement, own, length + 1, length, other) && written;
      }
    }
    if (onlyOwnURLs) {
      std::vector<std::string> stored;
      SQLite::Statement rows = database_.Prepare("SELECT assetUrl FROM Media UNION SELECT assetUrl FROM Clips;");
      while (rows.IsValid() && rows.Step() == SQLite::StepResult::Row) stored.push_back(rows.ColumnText(0));
      rows = SQLite::Statement();
      for (const std::string& url : stored) {
        if (IsAllowedImportedURL(url)) continue;
        const std::string name = std::filesystem::path(url).filename().string();
        const std::string missing = "?{doc}Missing/" + PI_Paths_AddPercentEscapes(name.empty() ? "media" : name);
        PI_Log(AREA_TIMELINE, LOG_WARNING, "Imported reference %s is not ours; marked missing", url);
        written = database_.Execute("UPDATE Media SET assetUrl=?, signature='' WHERE assetUrl=?;", missing, url) &&
                  written;
        written = database_.Execute("UPDATE Clips SET assetUrl=? WHERE assetUrl=?;", missing, url) && written;
      }
    }
  }
  Close();
  Open(omRowOnly);
  return IsOpen() && written;
}

void TimelineArchive::UpdateTimelineDuration() {
  if (Timeline* timeline = GetTimeline()) timeline->UpdateDuration();
}

}  // namespace TimelineModel
