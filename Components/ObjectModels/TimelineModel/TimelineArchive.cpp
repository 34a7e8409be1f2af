// The project database's life cycle: opening (creation, checks, the project row, migration),
// closing, the asset lookup, the asset made for an unknown stored URL, and the reference fix-ups.
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"

#include <algorithm>
#include <cctype>

#include "Components/ObjectModels/SQLite/Transaction.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ProjectLoad.h"
#include "Components/ObjectModels/TimelineModel/ProjectSchema.h"
#include "Components/ObjectModels/TimelineModel/TALock.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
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

}  // namespace

TimelineArchive::TimelineArchive(ITimeline* timeline, std::string name, std::string path)
    : timeline_(timeline), name_(std::move(name)), path_(std::move(path)) {}

TimelineArchive::~TimelineArchive() {
  Close();
  ClearHistory();
  current_.clear();
}

int32_t TimelineArchive::GetCurrentVersion() { return kProjectSchemaVersion; }

bool TimelineArchive::Fail(const std::string& why) {
  PI_Log(AREA_TIMELINE, LOG_ERROR, "Cannot open project database %s: %s", path_, why);
  CloseConnection();
  openError_ = why;
  return false;
}

bool TimelineArchive::Open(int32_t openMode) {
  TALock lock;
  if (!database_.IsOpen()) {
    // Reading the project row into the timeline must not write it back.
    open_ = false;
    openError_.clear();
    // SQLite would make an empty path a throw-away file: every edit would be lost at closing.
    if (path_.empty()) return Fail("the project has no database file");
    if (!database_.Open(path_, SQLite::OpenMode::ReadWriteCreate)) return Fail(database_.ErrorMessage());

    // A damaged file must not open as a project that then loses every edit.
    // Each failure below lets go of its statement first, so the connection closes with it.
    auto failAfter = [this](SQLite::Statement& statement, const std::string& why) {
      statement.Finalize();
      return Fail(why);
    };
    SQLite::Statement check = database_.Prepare("PRAGMA quick_check(1);");
    if (check.Step() != SQLite::StepResult::Row) return failAfter(check, check.ErrorMessage());
    if (check.ColumnText(0) != "ok") return failAfter(check, "the file is damaged (" + check.ColumnText(0) + ")");
    check.Finalize();

    SQLite::Statement objects = database_.Prepare("SELECT count(*) FROM sqlite_master;");
    if (objects.Step() != SQLite::StepResult::Row) return failAfter(objects, objects.ErrorMessage());
    const bool empty = objects.ColumnInt(0) == 0;
    objects.Finalize();

    bool created = false;
    std::string error;
    if (empty) {
      if (!CreateTables(error)) return Fail("the project could not be created (" + error + ")");
      created = true;
    } else {
      SQLite::Statement row = database_.Prepare("SELECT * FROM Timeline;");
      if (!row.IsValid()) return failAfter(row, "not a project database (" + row.ErrorMessage() + ")");
      const SQLite::StepResult read = row.Step();
      if (read == SQLite::StepResult::Error) return failAfter(row, row.ErrorMessage());
      if (read == SQLite::StepResult::Done) return failAfter(row, "the project row is missing");
      const int32_t version = row.ColumnInt(0);
      ReadProjectRow(row, version);
      row.Finalize();
      // A version above the current one is read as the current one; one below 1 is left alone.
      if (version >= 1 && version < kProjectSchemaVersion && !Migrate(version, error)) {
        return Fail("the project could not be brought up to date (" + error + ")");
      }
      if (Timeline* timeline = GetTimeline(); timeline && (openMode == 1 || openMode == 2)) {
        // A preview (mode 1) shows the first clips only.
        LoadProject(database_, *this, *timeline, openMode == 1 ? 5 : -1);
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
  }
  open_ = true;
  if (openMode == 2) {
    if (Timeline* timeline = GetTimeline()) {
      timeline->UpdateAllTrackTimes();
      timeline->UpdateTransitionFlags();
      timeline->UpdateDuration();
    }
  }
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
  if (version >= 20) timeline_->SetNotes(row.ColumnText(7));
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

void TimelineArchive::RenameProject(const std::string& newName) { Close(); }

void TimelineArchive::SetNameAndPath(const std::string& name, const std::string& path) {
  name_ = name;
  path_ = path;
  Open(0);
}

void TimelineArchive::FixDuplicatedProject(const std::string& oldName, const std::string& newName) {
  Close();
  Open(0);
}

void TimelineArchive::UpdateMediaReferences(const std::string& urlPairs, const std::string& signaturePairs) {
  Close();
  Open(0);
}

void TimelineArchive::UpdateTimelineDuration() {
  if (Timeline* timeline = GetTimeline()) timeline->UpdateDuration();
}

}  // namespace TimelineModel
