// The media library database: opening and schema, the asset store, the enumeration protocol,
// categories, groups, collections and the built-in catalogue import.
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/MediaLibrary/Lock.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace LibraryModel {

using SQLite::StepResult;
using SQLite::Transaction;

namespace {

// Keeps the media library in one SQLite database and serves it as asset records, categories,
// groups and collections. Opening checks the file, creates or upgrades the tables and prepares the
// statements that the reads share. An enumeration claims an atomic flag, writes its assets in
// batch transactions while group counts gather in memory, and ends by removing unseen assets,
// storing the device counts and reloading the name lists. A first build is instead followed by a
// device count, whose answer records it as finished. The database, the caches and the run's state
// are shared, so work on them is done under a Lock.
constexpr int kPathCapacity = 1024;
// The user version of a library whose full build has not finished (0 otherwise).
constexpr int32_t kBuildUnfinished = 1;
// Below this much free space a failing open is a full disk.
constexpr uintmax_t kFullDiskBytes = 256 * 1024;
constexpr int kReleaseMemoryBytes = 99999999;

// The statements run in this order, tables before their indexes and first rows. DeviceCount gets
// its row here because later writes are plain UPDATEs. An asset id is SQLite's row id, which can
// be used again after a delete, so whatever is cached by id must be dropped with the row. `url` is
// UNIQUE: a second asset with the same stored URL fails to insert.
constexpr const char* kSchema[] = {
    "CREATE TABLE DeviceCount(pvcount INTEGER, acount INTEGER, crcount INTEGER, ucount INTEGER, ccount INTEGER);",
    "INSERT INTO DeviceCount VALUES (0, 0, 0, 0, 0);",
    "CREATE TABLE Categories(categoryid INTEGER PRIMARY KEY, assetType INTEGER, categoryname TEXT);",
    "CREATE TABLE Groups(groupid INTEGER PRIMARY KEY, assetType INTEGER, categoryname TEXT, groupname TEXT, "
    "icon BLOB, itemCount INTEGER);",
    "CREATE INDEX gcIndex ON Groups (assetType, categoryname, groupname);",
    "CREATE INDEX cIndex ON Groups (assetType, categoryname);",
    "CREATE TABLE Assets(assetid INTEGER PRIMARY KEY, url TEXT UNIQUE, assetType INTEGER, assetSource INTEGER, "
    "title TEXT, duration REAL, protected INTEGER, signature TEXT, enumerateFlag INTEGER, markIn INTEGER, "
    "markOut INTEGER, creationDate REAL, icon BLOB);",
    "CREATE INDEX atIndex ON Assets (assetType, creationDate);",
    "CREATE TABLE AssetInputs(assetid INTEGER, inputIndex INTEGER, startPercent REAL, durationPercent REAL, "
    "sourceRefID TEXT, filePath TEXT, isPlaceholder INTEGER);",
    "CREATE TABLE AssetKeyValues(assetid INTEGER, key TEXT, value TEXT);",
    "CREATE INDEX akvIndex ON AssetKeyValues (assetid, key, value);",
    "CREATE TABLE ContentVersion (version INTEGER);",
    "INSERT INTO ContentVersion VALUES (0);",
    "CREATE TABLE Collections(collectionName TEXT, icon BLOB);",
    "CREATE TABLE CollectionAssets(collectionName TEXT, url TEXT, assetType INTEGER);",
};

// SQLite picks the id for the NULL. The twelve parameters follow the column list; the icon is the
// twelfth and is bound apart from the others.
constexpr const char* kInsertAsset =
    "INSERT INTO Assets (assetid, url, assetType, assetSource, title, duration, protected, signature, "
    "enumerateFlag, markIn, markOut, creationDate, icon) VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

// Columns of an Assets row, in table order.
enum AssetColumn {
  // The queries select whole rows and read them by position, so this order must match the CREATE
  // TABLE. The icon column comes after these and is left out: it has a query of its own.
  acID, acURL, acType, acSource, acTitle, acDuration, acProtected, acSignature, acEnumerateFlag, acMarkIn,
  acMarkOut, acCreationDate,
};

// `atUndefined` doubles as the end of the real types and as "all types" in queries. Types read
// from the database pass through here before they index the arrays of categories and groups.
bool IsCachedType(int32_t type) { return type >= 0 && type < atUndefined; }

// The ratio of two device counts lies in [0.75, 1.5]; 0 against 0 counts as inside.
bool RatioInRange(int32_t now, int32_t stored) {
  // A stored 0 is handled first, as it cannot be divided by: 5 now against 0 stored is outside.
  // Against 100 stored, 75 to 150 are inside, 74 and 151 are not.
  if (stored == 0) return now == 0;
  double ratio = static_cast<double>(now) / static_cast<double>(stored);
  return ratio >= 0.75 && ratio <= 1.5;
}

std::span<const uint8_t> BytesOf(const IconBytes& icon) {
  return icon ? std::span<const uint8_t>(*icon) : std::span<const uint8_t>();
}

// An image file as PNG bytes when it is one; the platform's loader converts other formats.
bool ReadPNGFile(const std::string& path, std::vector<uint8_t>& png) {
  static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The size is tested first so that the comparison cannot run past a short file. A file that
  // holds nothing beyond the signature is refused too. `png` keeps the bytes read even when the
  // answer is false.
  return png.size() > sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), png.begin());
}

// The type of a catalogue item by its path: music, then titles, else a montage template.
AssetType CatalogueItemType(const std::string& itemPath) {
  // The order decides for a path that contains both words: it is music. The search is
  // case-sensitive and matches anywhere in the path, folders included.
  if (itemPath.find("Music") != std::string::npos) return atAudio;
  if (itemPath.find("Titles") != std::string::npos) return atTitle;
  return atMontage;
}

// Rewinds a prepared statement and binds its one text; a failed bind is logged with `failure`.
bool RebindText(SQLite::Statement& statement, const std::string& text, Foundation::FormatLiteral failure) {
  // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset comes
  // first.
  statement.Reset();
  if (statement.Bind(1, text)) return true;
  PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, failure, statement.ErrorMessage());
  return false;
}

}  // namespace

std::shared_ptr<IAssetLibrary> GetAssetLibrary() { return AssetLibrary::Shared(); }

std::shared_ptr<AssetLibrary> AssetLibrary::Shared() {
  // A local static is built on the first call, and the language makes that first call safe between
  // threads.
  static std::shared_ptr<AssetLibrary> library = std::make_shared<AssetLibrary>();
  return library;
}

PI_LibraryHooks AssetLibrary::PathHooks() {
  return {
      .removeAssetForURL =
          [](const std::string& fileURL) {
            // Both callbacks ask for the shared library when they run, so they hold no pointer to
            // the instance that handed them out.
            std::shared_ptr<IAssetLibrary> shared = GetAssetLibrary();
            if (std::shared_ptr<IAsset> asset = shared->GetAssetForURL(fileURL)) shared->RemoveAsset(asset);
          },
      .reloadCategoriesAndGroups = [] { GetAssetLibrary()->ReloadCategoriesAndGroups(); },
  };
}

AssetLibrary::~AssetLibrary() { CloseLibrary(); }

void AssetLibrary::SetEnumerationHooks(EnumerationHooks hooks) {
  Lock lock;
  hooks_ = std::move(hooks);
}

// Returns a copy, so a caller can let go of the lock before it runs a hook, and a replacement set
// meanwhile does not pull the hook away under it.
EnumerationHooks AssetLibrary::Hooks() {
  Lock lock;
  return hooks_;
}

// Without a hook a run counts as complete. EndEnumeration and SetDeviceCounts ask before they take
// the lock, so the hook runs outside it.
bool AssetLibrary::IsIncompleteRun() {
  EnumerationHooks hooks = Hooks();
  return hooks.isIncompleteRun && hooks.isIncompleteRun();
}

// ---- Opening, closing, clearing ----

bool AssetLibrary::OpenLibrary(bool deleteFirst) {
  Lock lock;
  // An open library is left as it is, even when `deleteFirst` is set; the false answer does not
  // mean that it is unusable.
  if (open_) return false;
  iconCache_.Clear();
  char path[kPathCapacity];
  if (!PI_Paths_GetCachesFilePath(kFileName, path, sizeof path)) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::OpenLibrary, no path for %s\n", kFileName);
    return false;
  }
  if (deleteFirst) {
    PI_Paths_RemoveFile(path);
    PI_Paths_RemoveOldLibraryFiles(kFileName);  // with its journal
  }

  openError_.clear();
  std::error_code fileError;
  // Noted before the open, which creates a missing file. It decides at the end whether a failed
  // open takes the file away again: one that was there before stays.
  const bool existed = std::filesystem::exists(path, fileError);
  OpenResult result = OpenDatabase(path);
  // Just an unreadable file is thrown away and built anew. A plain failure, such as a schema that
  // could not be written, goes on to the error branch below.
  if (result == OpenResult::Unreadable) {
    // The database is a cache of the device's media: start a new one, the next enumeration refills it.
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::OpenLibrary, unreadable library database %s (%s); building a new one\n",
           path, db_.ErrorMessage());
    // Assigning an empty set finalizes the prepared statements. This comes before the close
    // because SQLite does not fully close a connection that still has statements.
    statements_ = Statements();
    db_.Close();
    PI_Paths_RemoveFile(path);
    PI_Paths_RemoveOldLibraryFiles(kFileName);
    result = OpenDatabase(path);
  }
  // Only now: the journal of an interrupted write, which also carries the file's name, has been
  // played back by the first read and is gone.
  PI_Paths_RemoveOldLibraryFiles(kFileName);
  if (result == OpenResult::Failed || !db_.IsOpen()) {
    // Nothing half-made stays: a database without its tables would answer every query with an
    // error. The next open tries again.
    openError_ = db_.IsOpen() ? db_.ErrorMessage() : "the database could not be opened";
    const std::filesystem::space_info space = std::filesystem::space(std::filesystem::path(path).parent_path(), fileError);
    // The message was taken before the close and is replaced by the system's text for a full disk
    // when little space is left. If the free space cannot be read, the database's own message
    // stands.
    if (!fileError && space.available < kFullDiskBytes) openError_ = std::strerror(ENOSPC);
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::OpenLibrary, the library cannot be used: %s\n", openError_);
    statements_ = Statements();
    db_.Close();
    if (!existed) PI_Paths_RemoveFile(path);
    return false;
  }
  if (IsBuildUnfinished()) {
    // Killed or stopped during a full build: what it wrote is cleared and the build runs again.
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::OpenLibrary, the last library build did not finish; it runs again\n");
    // With no assets left, the next BeginEnumeration counts zero and runs as a first build.
    ClearLibrary();
  }
  ReloadCategoriesAndGroups();
  open_ = true;
  return result == OpenResult::Ready;
}

std::string AssetLibrary::OpenError() {
  Lock lock;
  return openError_;
}

// The mark is SQLite's user version, kept in the database file itself, so it needs no table and
// can be read before anything else is loaded.
bool AssetLibrary::IsBuildUnfinished() {
  Lock lock;
  SQLite::Statement version = db_.Prepare("PRAGMA user_version;");
  return version.Step() == StepResult::Row && version.ColumnInt(0) == kBuildUnfinished;
}

bool AssetLibrary::MarkBuildUnfinished(bool unfinished) {
  Lock lock;
  const bool marked = db_.Execute(unfinished ? "PRAGMA user_version = 1;" : "PRAGMA user_version = 0;");
  if (!marked) PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary: the build's state was not written, error = %s\n", db_.ErrorMessage());
  return marked;
}

// Sorts the outcome by what the caller may do next: Unreadable lets it delete the file and start
// again, Failed does not. SQLite puts off reading the file until the first query, so the lookup of
// the Assets table is the real test of whether this is a usable database.
AssetLibrary::OpenResult AssetLibrary::OpenDatabase(const std::string& path) {
  if (!db_.Open(path, SQLite::OpenMode::ReadWriteCreate)) return OpenResult::Unreadable;
  SQLite::Statement check = db_.Prepare("SELECT name FROM sqlite_master WHERE name='Assets';");
  StepResult found = check.Step();
  check.Finalize();
  bool created = false;
  if (found == StepResult::Error) {
    if (db_.IsCorruptionError()) return OpenResult::Unreadable;
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::OpenLibrary, error = %s\n", db_.ErrorMessage());
    return OpenResult::Failed;
  }
  // Done without a row means that the query worked and there is no Assets table: a new or empty
  // file.
  if (found == StepResult::Done) {
    if (!CreateSchema()) return OpenResult::Failed;
    created = true;
  }
  // A schema just created passes through here as well, because it starts with five count columns
  // and gets the two for names from the upgrade.
  if (!UpgradeSchema()) return OpenResult::Failed;
  if (!PrepareStatements()) {
    // A schema our statements cannot run against is as unusable as a damaged file.
    return created ? OpenResult::Failed : OpenResult::Unreadable;
  }
  return OpenResult::Ready;
}

// Builds the tables in one transaction. OpenDatabase tells a finished schema by the Assets table
// alone, so a partly built one must not stay behind: it would be taken for complete at the next
// open.
bool AssetLibrary::CreateSchema() {
  Transaction schema = Transaction::Begin(db_);
  if (!schema.IsActive()) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::OpenLibrary, error = %s\n", schema.ErrorMessage());
    return false;
  }
  for (const char* statement : kSchema) {
    if (!db_.Execute(statement)) {
      PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::OpenLibrary, error = %s\n", db_.ErrorMessage());
      return false;  // the guard rolls back
    }
  }
  if (!schema.Commit()) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::OpenLibrary, error = %s\n", schema.ErrorMessage());
    return false;
  }
  return true;
}

bool AssetLibrary::UpgradeSchema() {
  bool photoNames = false, musicNames = false;
  {
    // The inner block ends this listing before the table it describes is altered. Column 1 of the
    // listing is the column's name.
    SQLite::Statement columns = db_.Prepare("PRAGMA table_info(DeviceCount);");
    while (columns.Step() == StepResult::Row) {
      photoNames = photoNames || columns.ColumnText(1) == "pvnames";
      musicNames = musicNames || columns.ColumnText(1) == "anames";
    }
  }
  // A library of an earlier build has no names prints: its first check sees them changed, and the
  // run that follows takes in what was renamed meanwhile.
  for (const auto& [present, statement] : {std::pair{photoNames, "ALTER TABLE DeviceCount ADD COLUMN pvnames INTEGER DEFAULT 0;"},
                                           std::pair{musicNames, "ALTER TABLE DeviceCount ADD COLUMN anames INTEGER DEFAULT 0;"}}) {
    // Each column is tested by itself, so an upgrade that stopped after the first one goes on with
    // the second. `pvnames` must be added before `anames`: ReadDeviceCounts reads them by
    // position, as columns 5 and 6.
    if (present) continue;
    if (!db_.Execute(statement)) {
      PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::OpenLibrary, error = %s\n", db_.ErrorMessage());
      return false;
    }
  }
  return true;
}

// Prepares the statements that live as long as the open database. Each has one cursor and one set
// of bindings, so two users of the same statement share a position. INDEXED BY makes SQLite fail
// the preparation when the named index is missing, and OpenDatabase then treats an existing file
// as unusable.
bool AssetLibrary::PrepareStatements() {
  Statements& s = statements_;
  // In `LIMIT ?, ?` the first number is the offset and the second the count. The joins select
  // `Assets.*`, so their rows have the same column positions as a plain Assets row.
  const std::pair<SQLite::Statement*, const char*> table[] = {
      {&s.countOfType, "SELECT COUNT(assetid) FROM Assets INDEXED BY atIndex WHERE assetType = ?;"},
      {&s.countAll, "SELECT COUNT(assetid) FROM Assets;"},
      {&s.allOfTypeByDate, "SELECT * FROM Assets INDEXED BY atIndex WHERE assetType = ? ORDER BY creationDate ;"},
      {&s.allByDate, "SELECT * FROM Assets ORDER BY creationDate;"},
      {&s.byURL, "SELECT * FROM Assets WHERE url = ?;"},
      {&s.byTitle, "SELECT * FROM Assets WHERE title = ?;"},
      {&s.oneOfAllByIndex, "SELECT * FROM Assets ORDER BY creationDate LIMIT ?, 1;"},
      {&s.oneOfTypeByIndex,
       "SELECT * FROM Assets INDEXED BY atIndex WHERE assetType = ? ORDER BY creationDate LIMIT ?, 1"},
      {&s.pageOfAll, "SELECT * FROM Assets ORDER BY creationDate LIMIT ?, ?;"},
      {&s.pageOfType, "SELECT * FROM Assets INDEXED BY atIndex WHERE assetType = ? ORDER BY creationDate LIMIT ?, ?;"},
      {&s.inputsOfAsset, "SELECT * FROM AssetInputs WHERE assetid = ?;"},
      {&s.keyValuesOfAsset, "SELECT * FROM AssetKeyValues WHERE assetid = ?;"},
      {&s.groupByName,
       "SELECT * FROM Groups INDEXED BY gcIndex WHERE assetType = ? AND categoryname = ? ORDER BY groupname "
       "LIMIT ?, 1;"},
      {&s.groupStoredOrder,
       "SELECT * FROM Groups INDEXED BY cIndex WHERE assetType = ? AND categoryname = ? LIMIT ?, 1;"},
      {&s.groupAssetCount,
       "SELECT COUNT(Assets.assetid) FROM Assets, AssetKeyValues INDEXED BY akvIndex WHERE Assets.assetid = "
       "AssetKeyValues.assetid AND Assets.assetType = ? AND key = ? AND value = ?;"},
      {&s.groupAssetByIndex,
       "SELECT Assets.* FROM Assets, AssetKeyValues INDEXED BY akvIndex WHERE Assets.assetid = "
       "AssetKeyValues.assetid AND Assets.assetType = ? AND key = ? AND value = ? ORDER BY creationDate LIMIT ?, 1;"},
      {&s.pageOfGroup,
       "SELECT Assets.* FROM Assets, AssetKeyValues INDEXED BY akvIndex WHERE Assets.assetid = "
       "AssetKeyValues.assetid AND Assets.assetType = ? AND key = ? AND value = ? ORDER BY creationDate LIMIT ?, ?;"},
      {&s.oneKeyOfAsset, "SELECT * FROM AssetKeyValues INDEXED BY akvIndex WHERE assetid = ? AND key = ?;"},
      {&s.iconOfAsset, "SELECT icon FROM Assets WHERE assetid = ?"},
      {&s.byID, "SELECT * FROM Assets WHERE assetid = ?;"},
      {&s.collectionCount, "SELECT COUNT(collectionName) FROM Collections;"},
      {&s.collectionByIndex, "SELECT * FROM Collections ORDER BY collectionName LIMIT ?, 1;"},
      {&s.collectionItemOfTypeByIndex,
       "SELECT * FROM CollectionAssets WHERE assetType = ? AND collectionName = ? LIMIT ?, 1;"},
      {&s.collectionItemByIndex, "SELECT * FROM CollectionAssets WHERE collectionName = ? LIMIT ?, 1;"},
      {&s.collectionItemsOfTypeCount,
       "SELECT COUNT(url) FROM CollectionAssets WHERE assetType = ? AND collectionName = ?;"},
  };
  for (const auto& [statement, sql] : table) {
    *statement = db_.Prepare(sql);
    if (!statement->IsValid()) {
      PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::OpenLibrary, error = %s\n", statement->ErrorMessage());
      return false;
    }
  }
  return true;
}

void AssetLibrary::CloseLibrary() {
  Lock lock;
  if (!open_) return;
  // The statements go before the connection they were prepared on.
  statements_ = Statements();
  db_.Close();
  open_ = false;
  iconCache_.Clear();
  // The ids it holds are the closed database's: a database opened next has others.
  urlCache_.clear();
}

// Puts the run's state, the caches and the name lists back to their starting values. The database
// with its rows, the prepared statements and the hooks stay as they are.
void AssetLibrary::ResetForTesting() {
  Lock lock;
  enumerating_ = false;
  runOpen_ = false;
  firstBuild_ = false;
  changed_ = false;
  unbatched_ = false;
  changeMask_ = 0;
  seenIDs_.clear();
  enumerationCounter_ = 0;
  urlCache_.clear();
  ForgetTitles();
  pendingGroupCounts_.clear();
  for (auto& categories : categories_) categories.clear();
  for (auto& groups : groups_) groups.clear();
  heldCounts_ = DeviceCounts();
  deviceChanged_ = false;
  majorChange_ = false;
  iconCache_.Clear();
}

// Empties the tables but leaves DeviceCount, which BeginEnumeration still reads after clearing. A
// delete that fails is logged and the others still run. It opens no transaction itself, so outside
// one SQLite commits each delete on its own.
void AssetLibrary::ClearLibrary() {
  Lock lock;
  struct Delete {
    const char* sql;
    Foundation::FormatLiteral failure;
  };
  const Delete deletes[] = {
      {"DELETE FROM Collections;", "Error deleting from Collections, error=%s"},
      {"DELETE FROM CollectionAssets;", "Error deleting from CollectionAssets, error=%s"},
      {"DELETE FROM ContentVersion;", "Error deleting from ContentVersion, error=%s"},
      {"DELETE FROM AssetKeyValues;", "Error deleting from AssetKeyValues, error=%s"},
      {"DELETE FROM AssetInputs;", "Error deleting from AssetInputs, error=%s"},
      {"DELETE FROM Assets;", "Error deleting from Assets, error=%s"},
      {"DELETE FROM Groups;", "Error deleting from Groups, error=%s"},
      {"DELETE FROM Categories;", "Error deleting from Categories, error=%s"},
  };
  for (const auto& [sql, failure] : deletes) {
    if (!db_.Execute(sql)) PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, failure, db_.ErrorMessage());
  }
  iconCache_.Clear();  // new rows reuse the ids of the old ones
  ForgetTitles();
}

// ---- Built-in catalogue ----

void AssetLibrary::ImportContentCatalogue() {
  Lock lock;
  char contentFolder[kPathCapacity];
  if (!PI_Paths_GetContentFolder(contentFolder, sizeof contentFolder)) return;
  SQLite::Database catalogue;
  // Without a catalogue that opens, the collections stay as they are. Opening it read-only also
  // keeps SQLite from creating an empty file in its place.
  if (!catalogue.Open(std::string(contentFolder) + "/" + kContentCatalogueName, SQLite::OpenMode::ReadOnly)) return;

  // Tells a table that cannot be read from one that has no row: both give version 0, but the first
  // also clears `readable`.
  auto readVersion = [](SQLite::Database& db, bool& readable) {
    SQLite::Statement version = db.Prepare("SELECT * FROM ContentVersion;");
    StepResult step = version.Step();
    readable = step != StepResult::Error;
    return step == StepResult::Row ? version.ColumnInt(0) : 0;
  };
  bool catalogueReadable = false, libraryReadable = false;
  int32_t catalogueVersion = readVersion(catalogue, catalogueReadable);
  int32_t libraryVersion = readVersion(db_, libraryReadable);
  if (!catalogueReadable) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Reading %s: error=%s", kContentCatalogueName, catalogue.ErrorMessage());
    return;
  }
  // A library at version 0 has imported nothing yet, so it is not current even when the catalogue
  // says 0 as well.
  bool current = libraryVersion != 0 && libraryVersion == catalogueVersion;
  // On a first build a current catalogue is gone through too, but then just the collection items
  // are written again; the collections and the version stay.
  if (current && !firstBuild_) return;

  // A catalogue that cannot be read to its end leaves the collections as they were.
  Transaction import = Transaction::Savepoint(db_, "content_import");
  if (!current) {
    if (!db_.Execute("DELETE FROM Collections;"))
      PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Error deleting from Collections, error=%s", db_.ErrorMessage());
    if (!db_.Execute("UPDATE ContentVersion SET version = ?;", catalogueVersion))
      PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Error Updating ContentVersion, error=%s", db_.ErrorMessage());
    EnumerationHooks hooks = Hooks();
    SQLite::Statement collections = catalogue.Prepare("SELECT * FROM Collections;");
    StepResult step;
    while ((step = collections.Step()) == StepResult::Row) {
      std::string name = collections.ColumnText(0);
      std::string iconPath = PI_Paths_GetContentFilePath(collections.ColumnText(1));
      std::vector<uint8_t> png;
      // The hook, when set, replaces the built-in reader, which accepts PNG alone. A collection
      // whose icon cannot be loaded is still added, with a NULL icon.
      bool hasIcon = hooks.loadIconPNG ? hooks.loadIconPNG(iconPath, png) : ReadPNGFile(iconPath, png);
      bool added = hasIcon ? db_.Execute("INSERT INTO Collections VALUES (?, ?);", name, std::span<const uint8_t>(png))
                           : db_.Execute("INSERT INTO Collections VALUES (?, ?);", name, nullptr);
      if (added) {
        PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "Added collection '%s'", name);
      } else {
        PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Error adding collection '%s', error=%s", name, db_.ErrorMessage());
      }
    }
    // An error ends the loop just as the last row does, so the two are told apart here. The
    // rollback takes back the new version number too, so a later import tries again.
    if (step == StepResult::Error) {
      PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Reading %s: error=%s", kContentCatalogueName, collections.ErrorMessage());
      return;  // the savepoint rolls back
    }
  }

  if (!db_.Execute("DELETE FROM CollectionAssets;"))
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Error deleting from CollectionAssets, error=%s", db_.ErrorMessage());
  SQLite::Statement insert = db_.Prepare("INSERT INTO CollectionAssets VALUES (?, ?, ?);");
  if (!insert.IsValid()) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Adding collection assets: error=%s", insert.ErrorMessage());
    return;
  }
  SQLite::Statement items = catalogue.Prepare("SELECT * FROM Items;");
  StepResult step;
  while ((step = items.Step()) == StepResult::Row) {
    std::string collection = items.ColumnText(0);
    if (collection.empty()) continue;
    std::string itemPath = items.ColumnText(1);
    insert.Reset();
    // The URL is stored in token form, as AddAssetWithIcon stores it in Assets, because
    // GetAssetForCollection looks one up by the other. An item that fails is logged and the rest
    // go on.
    if (insert.BindAll(collection, PI_Paths_GetContentTokenURL(itemPath), CatalogueItemType(itemPath)) &&
        insert.Run()) {
      PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "Added collection asset '%s' / '%s'", collection, itemPath);
    } else {
      PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Error adding collection '%s' / '%s', error=%s", collection, itemPath,
             insert.ErrorMessage());
    }
  }
  if (step == StepResult::Error) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Reading %s: error=%s", kContentCatalogueName, items.ErrorMessage());
    return;
  }
  if (!import.Commit())
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Importing %s: error=%s", kContentCatalogueName, import.ErrorMessage());
}

// ---- Device check and enumeration protocol ----

AssetLibrary::DeviceCounts AssetLibrary::ReadDeviceCounts() {
  Lock lock;
  DeviceCounts counts;
  SQLite::Statement row = db_.Prepare("SELECT * FROM DeviceCount;");
  if (row.Step() == StepResult::Row) {
    counts = {row.ColumnInt(0), row.ColumnInt(1), row.ColumnInt(2), row.ColumnInt(3), row.ColumnInt(4)};
    // The two columns for names are there from seven columns up; on a narrower row the names keep
    // their default values.
    if (row.ColumnCount() > 6) {
      counts.photoNames = row.ColumnInt64(5);
      counts.musicNames = row.ColumnInt64(6);
    }
  }
  return counts;
}

// The UPDATE has no WHERE clause because the table is used as a single row; it changes that row
// and does not add one.
void AssetLibrary::WriteDeviceCounts(const DeviceCounts& c) {
  Lock lock;
  if (!db_.Execute("UPDATE DeviceCount SET pvcount = ?, acount = ?, crcount = ?, ucount = ?, ccount = ?, pvnames = ?, "
                   "anames = ?;",
                   c.pvcount, c.acount, c.crcount, c.ucount, c.ccount, c.photoNames, c.musicNames)) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::WriteDeviceCounts, error = %s\n", db_.ErrorMessage());
  }
}

// Takes the one flag that counting the device and enumerating it share, so the two exclude each
// other. The exchange tests and sets in one step: of two threads that try at once, one gets true
// and the other false, without a log line. Whoever gets true must see the flag cleared again, by
// SetDeviceCounts, EndEnumeration, StopEnumeration or a start that fails.
bool AssetLibrary::ClaimEnumerating(bool canStart, Foundation::FormatLiteral cannotStart) {
  if (!canStart) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, cannotStart);
    return false;
  }
  bool idle = false;
  return enumerating_.compare_exchange_strong(idle, true);
}

// True means that the count was asked for, not that it is there. The answer comes through
// SetDeviceCounts, which also gives back the claim.
bool AssetLibrary::StartDeviceCount() {
  EnumerationHooks hooks = Hooks();
  if (!ClaimEnumerating(bool(hooks.startDeviceCount), "AssetLibrary::StartDeviceCount, nothing to count the device\n"))
    return false;
  {
    Lock lock;
    // Cleared before the hook runs, because the answer may arrive during the call and set them
    // again.
    deviceChanged_ = false;
    majorChange_ = false;
  }
  hooks.startDeviceCount(*this);  // without the lock: the answer may come on another thread
  return true;
}

// For a caller that has counts but no names prints: the stored prints are filled in, so that their
// absence does not look like a renaming.
void AssetLibrary::SetDeviceCounts(int32_t pvcount, int32_t acount, int32_t crcount, int32_t ucount,
                                   int32_t ccount) {
  DeviceCounts counts{pvcount, acount, crcount, ucount, ccount};
  {
    Lock lock;
    const DeviceCounts stored = ReadDeviceCounts();
    counts.photoNames = stored.photoNames;
    counts.musicNames = stored.musicNames;
  }
  SetDeviceCounts(counts);
}

// Takes the answer to StartDeviceCount, in one of two roles. After a first build the counts are
// stored as the reference. Otherwise they are held and compared with the stored ones, and the
// result stays in the two change flags for the caller to act on; the stored counts are left alone.
void AssetLibrary::SetDeviceCounts(const DeviceCounts& counts) {
  bool incomplete = IsIncompleteRun();
  Lock lock;
  enumerating_ = false;
  if (firstBuild_) {
    // The count of a freshly built library: it becomes the reference for the next checks, and
    // with it, last, the build is recorded as finished.
    if (!incomplete) {
      // Skipped after an incomplete run: the counts stay unwritten and the unfinished mark stays
      // set, so the next open clears the library and builds it again.
      Transaction finish = Transaction::Begin(db_);
      WriteDeviceCounts(counts);
      MarkBuildUnfinished(false);
      if (!finish.Commit())
        PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::SetDeviceCounts, error = %s\n", finish.ErrorMessage());
    }
    firstBuild_ = false;
    changed_ = true;
    unbatched_ = false;
    deviceChanged_ = false;
    majorChange_ = false;
    db_.ReleaseMemory(kReleaseMemoryBytes);
    return;
  }
  // Held even when nothing changed: BeginEnumeration derives its source bits from these counts and
  // EndEnumeration stores them.
  heldCounts_ = counts;
  DeviceCounts stored = ReadDeviceCounts();
  if (counts == stored) return;
  deviceChanged_ = true;
  // Two of the counts decide whether a change is major. With 100 stored and 160 now, the `pvcount`
  // ratio is 1.6 and the library will be rebuilt; with 140 it is 1.4 and a normal run will do.
  majorChange_ = !(RatioInRange(counts.pvcount, stored.pvcount) && RatioInRange(counts.acount, stored.acount));
}

bool AssetLibrary::IsDeviceChanged() {
  Lock lock;
  return deviceChanged_;
}

bool AssetLibrary::IsMajorDeviceChange() {
  Lock lock;
  return majorChange_;
}

void AssetLibrary::ClearDeviceChangeFlags() {
  Lock lock;
  deviceChanged_ = false;
  majorChange_ = false;
}

// Makes the counts of the last check the reference without a run, so the same counts no longer
// read as a change.
void AssetLibrary::SaveDeviceCounts() { WriteDeviceCounts(heldCounts_); }

// `atUndefined` counts the assets of all types. A failed query gives 0, the same as an empty
// library.
int32_t AssetLibrary::CountOfType(int32_t type) {
  Lock lock;
  SQLite::Statement& count = type == atUndefined ? statements_.countAll : statements_.countOfType;
  count.Reset();
  if (type != atUndefined && !count.Bind(1, type)) return 0;
  int32_t result = count.Step() == StepResult::Row ? count.ColumnInt(0) : 0;
  // The reset ends the read that a statement stopped on a row would keep open.
  count.Reset();
  return result;
}

// Starts a run in four steps: claim the flag, work out which sources changed, open the first batch
// transaction, and call the hook without the lock. The hook gets the source bits, or 0 when the
// library is empty or being rebuilt. When it declines, the transaction is rolled back and the
// claim given back.
bool AssetLibrary::BeginEnumeration() {
  EnumerationHooks hooks = Hooks();
  if (!ClaimEnumerating(bool(hooks.startEnumeration), "AssetLibrary::BeginEnumeration, no enumeration to start\n"))
    return false;
  int32_t mask = 0;
  {
    Lock lock;
    // Done before the batch transaction opens, so a hook that declines does not bring the old rows
    // back. The count below then finds no assets and makes this a first build.
    if (majorChange_) ClearLibrary();  // rebuilt from nothing
    DeviceCounts stored = ReadDeviceCounts();
    const DeviceCounts& held = heldCounts_;
    if (!majorChange_ && CountOfType(atUndefined) > 0) {
      // A camera-roll change moves pvcount by as much as crcount and needs only the camera roll.
      int64_t pvMove = std::llabs(static_cast<int64_t>(held.pvcount) - stored.pvcount);
      // The counts are widened before subtracting, since the difference of two 32-bit values may
      // not fit in 32 bits.
      int64_t crMove = std::llabs(static_cast<int64_t>(held.crcount) - stored.crcount);
      // Stored 100 and 40, held 105 and 45: both moved by 5, so this bit stays clear and the
      // camera-roll bit alone is set. Had `pvcount` gone to 107, the moves would be 7 and 5 and
      // both bits would be set.
      if (held.pvcount != stored.pvcount && pvMove != crMove) mask |= 0x01;
      if (held.acount != stored.acount) mask |= 0x02;
      if (held.crcount != stored.crcount) mask |= 0x04;
      if (held.ucount != stored.ucount) mask |= 0x08;
      if (held.ccount != stored.ccount) mask |= 0x10;
      // A renaming leaves the counts equal, so the names prints can set the same two bits by
      // themselves.
      if (held.photoNames != stored.photoNames) mask |= 0x01;
      if (held.musicNames != stored.musicNames) mask |= 0x02;
    }
    deviceChanged_ = false;
    majorChange_ = false;
    unbatched_ = false;
    urlCache_.clear();
    ForgetTitles();
    seenIDs_.clear();
    enumerationCounter_ = 0;
    // Counted after a possible clearing and before the run adds anything: zero here is what makes
    // a first build.
    firstBuild_ = CountOfType(atUndefined) == 0;
    pendingGroupCounts_.clear();
    changeMask_ = mask;
    // Set before the hook is called, since assets may come in during that call. From here on group
    // counts are held back and titles are looked up in memory.
    runOpen_ = true;
    if (!db_.Execute("BEGIN"))
      PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::BeginEnumeration, error = %s\n", db_.ErrorMessage());
    // Committed with the build's first assets: a library that holds any of them knows it is unfinished.
    if (firstBuild_) MarkBuildUnfinished(true);
  }
  if (!hooks.startEnumeration(*this, mask)) {
    Lock lock;
    // The rollback also takes back the unfinished mark, which was written inside this transaction.
    db_.Execute("ROLLBACK");
    runOpen_ = false;
    enumerating_ = false;
    return false;
  }
  return true;
}

// Runs an enumeration of the camera roll alone, whatever the device counts say. It opens no batch
// transaction, so each asset commits on its own. For such a run EndEnumeration still removes
// unseen assets, but stores no counts, reloads no name lists and imports no catalogue.
bool AssetLibrary::ForceEnumeration(bool bumpPhotoCount) {
  EnumerationHooks hooks = Hooks();
  if (!ClaimEnumerating(bool(hooks.startEnumeration), "AssetLibrary::ForceEnumeration, no enumeration to start\n"))
    return false;
  constexpr int32_t kCameraRoll = 0x04;
  {
    Lock lock;
    unbatched_ = true;
    urlCache_.clear();
    ForgetTitles();
    seenIDs_.clear();
    pendingGroupCounts_.clear();
    enumerationCounter_ = 0;
    // Even on an empty library this is not treated as a first build, so no device count follows
    // the run.
    firstBuild_ = false;
    if (bumpPhotoCount) {
      DeviceCounts counts = ReadDeviceCounts();
      counts.pvcount += 1;  // the next device check sees a change
      WriteDeviceCounts(counts);
    }
    changeMask_ = kCameraRoll;
    runOpen_ = true;
  }
  if (!hooks.startEnumeration(*this, kCameraRoll)) {
    Lock lock;
    runOpen_ = false;
    unbatched_ = false;
    enumerating_ = false;
    return false;
  }
  return true;
}

// Saves what the run has written so far and goes on in a new transaction: an interruption then
// loses the work since the last batch instead of the whole run.
void AssetLibrary::CommitEnumerationBatch() {
  Lock lock;
  // Only inside the batch transaction of a running enumeration: a step that outlives a stop
  // must not open a transaction that nobody commits.
  if (unbatched_ || !runOpen_) return;
  // The held group counts go in before the COMMIT, so the assets of a batch and their counts are
  // saved together.
  FlushGroupCounts();
  if (!db_.Execute("COMMIT"))
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::CommitEnumerationBatch, error = %s\n", db_.ErrorMessage());
  if (!db_.Execute("BEGIN"))
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::CommitEnumerationBatch, error = %s\n", db_.ErrorMessage());
}

// Drops the assets of the enumerated sources that the run did not come across. It begins a
// transaction of its own, so the batch must have ended before.
void AssetLibrary::RemoveUnseenAssets() {
  Lock lock;
  if (changeMask_ == 0) return;  // no source bit: no asset can qualify, and nothing needs reindexing
  Transaction removal = Transaction::Begin(db_);
  // The ids are gathered first and removed afterwards, so the walk over the table is not disturbed
  // by its own deletes.
  std::vector<std::pair<int32_t, AssetType>> unseen;
  SQLite::Statement& all = statements_.allByDate;
  all.Reset();
  while (all.Step() == StepResult::Row) {
    int32_t id = all.ColumnInt(acID);
    // With mask 0x04, an unseen asset with flag 0x04 goes. One with flag 0x01 stays although it
    // was not seen either, because its source was not part of the run; so does one with flag 0.
    if (!seenIDs_.contains(id) && (all.ColumnInt(acEnumerateFlag) & changeMask_) != 0) {
      unseen.emplace_back(id, static_cast<AssetType>(all.ColumnInt(acType)));
    }
  }
  all.Reset();
  for (const auto& [id, type] : unseen) {
    PI_Log(AREA_ASSETLIBRARY, LOG_WARNING, "Removing asset that was not checked during enumeration %d", id);
    RemoveAsset(id, type);
  }
  if (!removal.Commit())
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::EndEnumeration, error = %s\n", removal.ErrorMessage());
  db_.Execute("REINDEX;");
}

// Closes the run in an order that matters: batch commit, removal of unseen assets, device counts,
// group counts, name lists. The lists are read from the Groups rows, and flushing can delete rows
// whose count fell to zero, so the reload comes last. A call without an open run does nothing.
void AssetLibrary::EndEnumeration() {
  bool incomplete = IsIncompleteRun();
  bool countAfterFirstBuild = false;
  {
    Lock lock;
    if (!runOpen_) return;  // also after SetEnumerating(false): the batch must still be committed
    if (!unbatched_ && !db_.Execute("COMMIT")) {
      PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::EndEnumeration, error = %s\n", db_.ErrorMessage());
      if (db_.InTransaction()) db_.Execute("ROLLBACK");  // never leave the batch open behind the run
    }
    // After an incomplete run an unseen asset may just not have been reached, so it is kept. The
    // counts stay unwritten as well, and the next device check still finds the change. On a first
    // build there is nothing older to remove.
    if (!firstBuild_ && !incomplete) RemoveUnseenAssets();
    if (!firstBuild_ && !unbatched_ && !incomplete) WriteDeviceCounts(heldCounts_);
    // The removal above ran with the run still open, so its group decrements were held in memory
    // and reach the rows here.
    FlushGroupCounts();
    if (!unbatched_) {
      ReloadCategoriesAndGroups();
      ImportContentCatalogue();
    }
    urlCache_.clear();
    ForgetTitles();
    pendingGroupCounts_.clear();
    seenIDs_.clear();
    runOpen_ = false;
    // Must be given back before the device count below, which claims the same flag.
    enumerating_ = false;
    if (firstBuild_) {
      // `firstBuild_` stays set: it tells SetDeviceCounts that the next answer is the reference
      // for a new library. The count starts after this block because its hook must run without the
      // lock.
      countAfterFirstBuild = true;
    } else {
      changed_ = true;
      unbatched_ = false;
      db_.ReleaseMemory(kReleaseMemoryBytes);
    }
  }
  // Its answer stores the counts of the library just built.
  if (countAfterFirstBuild) StartDeviceCount();
}

// Ends a run early. What was written is committed, but no unseen asset is removed and no device
// count stored, so the next check still finds the change. A first build keeps its unfinished mark
// and is cleared and run again at the next open.
void AssetLibrary::StopEnumeration() {
  {
    Lock lock;
    if (!runOpen_) return;
  }
  EnumerationHooks hooks = Hooks();
  if (hooks.stopEnumeration) hooks.stopEnumeration();  // may complete the run, which needs the lock
  Lock lock;
  if (!runOpen_) return;  // the run completed while we waited
  FlushGroupCounts();     // the counts of what this commit keeps
  if (!unbatched_ && !db_.Execute("COMMIT"))
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::StopEnumeration, error = %s\n", db_.ErrorMessage());
  runOpen_ = false;
  enumerating_ = false;
  firstBuild_ = false;
  seenIDs_.clear();
  ForgetTitles();
}

// Reading the flag clears it, so a change is reported once, to whichever caller asks first.
bool AssetLibrary::CheckAndClearChanged() {
  Lock lock;
  return std::exchange(changed_, false);
}

int32_t AssetLibrary::GetEnumerationCounter() {
  Lock lock;
  return enumerationCounter_;
}

// ---- Reading assets ----

std::shared_ptr<IAsset> AssetLibrary::ReadAssetRow(SQLite::Statement& row, int32_t flags) {
  auto asset = std::make_shared<Asset>();
  int32_t id = row.ColumnInt(acID);
  asset->SetAssetID(id);
  // URLs are stored in token form and expanded for the caller, here and for the inputs;
  // AddAssetWithIcon does the opposite.
  asset->SetURL(PI_Paths_TokenToFull(row.ColumnText(acURL)));
  asset->SetAssetType(static_cast<AssetType>(row.ColumnInt(acType)));
  asset->SetAssetSource(static_cast<AssetSource>(row.ColumnInt(acSource)));
  asset->SetTitle(row.ColumnText(acTitle));
  asset->SetDuration(row.ColumnDouble(acDuration));
  asset->SetProtected(row.ColumnInt(acProtected) != 0);
  asset->SetSignature(row.ColumnText(acSignature));
  asset->SetEnumerateFlag(row.ColumnInt(acEnumerateFlag));
  // The values come from the row, so `save` is false here and for the key values below: true would
  // write them straight back to the library.
  asset->SetMarks(row.ColumnInt64(acMarkIn), row.ColumnInt64(acMarkOut), false);
  asset->SetCreationDate(row.ColumnDouble(acCreationDate));

  // Inputs and key values have statements of their own, so the caller's statement keeps its place
  // in its walk over the assets.
  SQLite::Statement& inputs = statements_.inputsOfAsset;
  inputs.Reset();
  if (inputs.Bind(1, id)) {
    while (inputs.Step() == StepResult::Row) {
      // The input goes to its stored index, so the order in which the rows come back does not
      // matter.
      asset->SetInput(inputs.ColumnInt(1), inputs.ColumnInt(6) != 0, inputs.ColumnText(4),
                      PI_Paths_TokenToFull(inputs.ColumnText(5)), inputs.ColumnDouble(2), inputs.ColumnDouble(3));
    }
  }
  inputs.Reset();
  // Saves a query per asset in long lists. A record read this way has no keys at all, so it must
  // not be passed to ReplaceAsset, which would store the asset without them.
  if (!(flags & kReadWithoutKeyValues)) {
    SQLite::Statement& keyValues = statements_.keyValuesOfAsset;
    keyValues.Reset();
    if (keyValues.Bind(1, id)) {
      while (keyValues.Step() == StepResult::Row) {
        asset->SetValueForKey(keyValues.ColumnText(1), keyValues.ColumnText(2), false);
      }
    }
    keyValues.Reset();
  }
  return asset;
}

// The caller has reset and bound the statement. Null stands for the end of the rows and for a
// failed step alike.
std::shared_ptr<IAsset> AssetLibrary::StepAndRead(SQLite::Statement& statement, int32_t flags) {
  if (statement.Step() != StepResult::Row) return nullptr;
  return ReadAssetRow(statement, flags);
}

int32_t AssetLibrary::GetAssetCount(AssetType type) { return CountOfType(type); }

// Starts a walk in order of creation date and leaves the statement on its row for GetNextAsset.
// The position lives in the shared statement, not with the caller: another GetFirstAsset for the
// same type starts the walk over for both.
std::shared_ptr<IAsset> AssetLibrary::GetFirstAsset(AssetType type) {
  Lock lock;
  SQLite::Statement& walk = type == atUndefined ? statements_.allByDate : statements_.allOfTypeByDate;
  walk.Reset();
  if (type != atUndefined && !walk.Bind(1, type)) return nullptr;
  return StepAndRead(walk, 0);
}

// Goes on where GetFirstAsset stopped. The type selects the statement, so it must be the one given
// there; it is not bound again here.
std::shared_ptr<IAsset> AssetLibrary::GetNextAsset(AssetType type) {
  Lock lock;
  return StepAndRead(type == atUndefined ? statements_.allByDate : statements_.allOfTypeByDate, 0);
}

// The index counts in order of creation date, from 0 for the oldest; past the end the answer is
// null. Adding or removing an older asset shifts it.
std::shared_ptr<IAsset> AssetLibrary::GetAssetAtIndex(AssetType type, int32_t index) {
  Lock lock;
  SQLite::Statement& one = type == atUndefined ? statements_.oneOfAllByIndex : statements_.oneOfTypeByIndex;
  one.Reset();
  bool bound = type == atUndefined ? one.BindAll(index) : one.BindAll(type, index);
  std::shared_ptr<IAsset> asset = bound ? StepAndRead(one, 0) : nullptr;
  one.Reset();
  return asset;
}

// Starts a page: offset 40 and count 20 give the 41st to the 60th asset by creation date, the
// first here and the others through GetNextAssetInRange with the same type. The page has its own
// statement, so it does not disturb a GetFirstAsset walk.
std::shared_ptr<IAsset> AssetLibrary::GetFirstAssetInRange(AssetType type, int32_t offset, int32_t count,
                                                           int32_t flags) {
  Lock lock;
  SQLite::Statement& page = type == atUndefined ? statements_.pageOfAll : statements_.pageOfType;
  page.Reset();
  bool bound = type == atUndefined ? page.BindAll(offset, count) : page.BindAll(type, offset, count);
  return bound ? StepAndRead(page, flags) : nullptr;
}

std::shared_ptr<IAsset> AssetLibrary::GetNextAssetInRange(AssetType type, int32_t flags) {
  Lock lock;
  return StepAndRead(type == atUndefined ? statements_.pageOfAll : statements_.pageOfType, flags);
}

// Compares in token form, the form in which URLs are stored. During a run the question has a side
// effect: the asset found is noted as seen.
bool AssetLibrary::HasAssetForURL(const std::string& url) {
  Lock lock;
  std::string token = PI_Paths_FullToTokenURL(url);
  if (urlCache_.contains(token)) return true;
  SQLite::Statement& byURL = statements_.byURL;
  if (!RebindText(byURL, token, "Error binding text in HasAssetForURL, error=%s")) return false;
  bool found = byURL.Step() == StepResult::Row;
  // The note is what keeps the asset from being removed at the end of the run. Outside a run
  // nothing is noted or cached here.
  if (found && runOpen_) {
    int32_t id = byURL.ColumnInt(acID);
    seenIDs_.insert(id);
    urlCache_[token] = id;
  }
  byURL.Reset();
  return found;
}

// Reads the asset without noting it as seen, so during a run this call alone does not keep it from
// removal.
std::shared_ptr<IAsset> AssetLibrary::GetAssetForURL(const std::string& url) {
  Lock lock;
  SQLite::Statement& byURL = statements_.byURL;
  if (!RebindText(byURL, PI_Paths_FullToTokenURL(url), "Error binding text in GetAssetForURL, error=%s")) return nullptr;
  std::shared_ptr<IAsset> asset = StepAndRead(byURL, 0);
  byURL.Reset();
  return asset;
}

// During a run this notes the asset as seen, as HasAssetForURL does for URLs.
bool AssetLibrary::HasAssetForTitle(const std::string& title) {
  Lock lock;
  int32_t id = AssetIDForTitle(title);
  if (id >= 0 && runOpen_) seenIDs_.insert(id);
  return id >= 0;
}

// Gives the id, or -1 when there is none. The title column has no index, so a query may have to
// scan the table; a run, which can ask for many titles, loads them once and then looks them up in
// memory.
int32_t AssetLibrary::AssetIDForTitle(const std::string& title) {
  Lock lock;
  if (runOpen_) {
    if (!titleCacheLoaded_) {
      titleCache_.clear();
      // `emplace` keeps the first entry of a title, and the rows come by rising id: when assets 3
      // and 8 share a title, the answer is 3.
      SQLite::Statement titles = db_.Prepare("SELECT assetid, title FROM Assets ORDER BY assetid;");
      while (titles.Step() == StepResult::Row) titleCache_.emplace(titles.ColumnText(1), titles.ColumnInt(0));
      titleCacheLoaded_ = true;
    }
    auto found = titleCache_.find(title);
    return found == titleCache_.end() ? -1 : found->second;
  }
  SQLite::Statement& byTitle = statements_.byTitle;
  if (!RebindText(byTitle, title, "Error binding text in GetAssetForTitle, error=%s")) return -1;
  int32_t id = byTitle.Step() == StepResult::Row ? byTitle.ColumnInt(acID) : -1;
  byTitle.Reset();
  return id;
}

// Clearing the flag along with the map makes the next lookup load the titles again; an empty map
// still marked as loaded would mean that no asset has a title.
void AssetLibrary::ForgetTitles() {
  titleCache_.clear();
  titleCacheLoaded_ = false;
}

std::shared_ptr<IAsset> AssetLibrary::GetAssetForTitle(const std::string& title) {
  Lock lock;
  SQLite::Statement& byTitle = statements_.byTitle;
  if (!RebindText(byTitle, title, "Error binding text in GetAssetForTitle, error=%s")) return nullptr;
  std::shared_ptr<IAsset> asset = StepAndRead(byTitle, 0);
  byTitle.Reset();
  return asset;
}

// An empty signature is refused, since it would match some asset that merely has none.
std::shared_ptr<IAsset> AssetLibrary::GetAssetForSignature(const std::string& signature) {
  if (signature.empty()) return nullptr;
  Lock lock;
  SQLite::Statement bySignature = db_.Prepare("SELECT * FROM Assets WHERE signature = ?;");
  if (!bySignature.Bind(1, signature)) return nullptr;
  return StepAndRead(bySignature, 0);
}

std::vector<std::shared_ptr<IAsset>> AssetLibrary::GetAssetsForSignature(const std::string& signature) {
  std::vector<std::shared_ptr<IAsset>> assets;
  if (signature.empty()) return assets;
  Lock lock;
  SQLite::Statement bySignature = db_.Prepare("SELECT * FROM Assets WHERE signature = ?;");
  if (!bySignature.Bind(1, signature)) return assets;
  while (std::shared_ptr<IAsset> asset = StepAndRead(bySignature, 0)) assets.push_back(std::move(asset));
  return assets;
}

// Looking for "v2" returns an asset signed "v1-abc" and leaves out "v2-abc" as well as assets with
// an empty signature. The records come without key values.
std::vector<std::shared_ptr<IAsset>> AssetLibrary::GetAssetsWhoseSignatureLacks(const std::string& text) {
  std::vector<std::shared_ptr<IAsset>> assets;
  Lock lock;
  SQLite::Statement older = db_.Prepare("SELECT * FROM Assets WHERE signature != '' AND instr(signature, ?) = 0;");
  if (!older.Bind(1, text)) return assets;
  while (std::shared_ptr<IAsset> asset = StepAndRead(older, kReadWithoutKeyValues)) assets.push_back(std::move(asset));
  return assets;
}

// Finds the id by title, from memory during a run, and then reads the row by its primary key. The
// record comes without key values.
std::shared_ptr<IAsset> AssetLibrary::GetStoredAssetForTitle(const std::string& title) {
  Lock lock;
  const int32_t id = AssetIDForTitle(title);
  if (id < 0) return nullptr;
  SQLite::Statement& byID = statements_.byID;
  byID.Reset();
  std::shared_ptr<IAsset> asset = byID.Bind(1, id) ? StepAndRead(byID, kReadWithoutKeyValues) : nullptr;
  byID.Reset();
  return asset;
}

bool AssetLibrary::SetAssetURL(int32_t assetID, const std::string& url) {
  Lock lock;
  const std::string token = PI_Paths_FullToTokenURL(url);
  // The URL column is unique, so moving an asset to a URL that another one holds fails here,
  // before the cache is touched.
  if (!db_.Execute("UPDATE Assets SET url = ? WHERE assetid = ?;", token, assetID)) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::SetAssetURL, error = %s\n", db_.ErrorMessage());
    return false;
  }
  // The cache is keyed by URL, so the asset's old entry has to be found by its id. Left in, it
  // would make HasAssetForURL go on answering true for the old URL.
  std::erase_if(urlCache_, [assetID](const auto& cached) { return cached.second == assetID; });
  urlCache_[token] = assetID;
  // During a run the flag is left to EndEnumeration, which reports the run as one change; the
  // other writers do the same.
  if (!runOpen_) changed_ = true;
  return true;
}

bool AssetLibrary::SetAssetSignature(int32_t assetID, const std::string& signature) {
  Lock lock;
  if (db_.Execute("UPDATE Assets SET signature = ? WHERE assetid = ?;", signature, assetID)) return true;
  PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::SetAssetSignature, error = %s\n", db_.ErrorMessage());
  return false;
}

std::shared_ptr<IAsset> AssetLibrary::CreateAsset() { return std::make_shared<Asset>(); }

// ---- Writing assets ----

bool AssetLibrary::CommitWithGroupDeltas(Transaction& write, AssetType type, const std::vector<GroupDelta>& deltas) {
  // A key and its value double as category and group: an asset with key K and value V is one item
  // of group V in category K. The sign of a delta picks the direction, and each delta counts for
  // one item.
  auto apply = [&] {
    for (const GroupDelta& d : deltas) {
      if (d.delta > 0) {
        IncrementGroupCount(type, d.category, d.group);
      } else {
        DecrementGroupCount(type, d.category, d.group);
      }
    }
  };
  // Counts written to the rows belong inside the write; pending counts follow a committed write.
  bool pending = runOpen_;
  if (!pending) apply();
  if (!write.Commit()) return false;
  // Held counts are plain memory that no rollback can undo, so they change just when the write has
  // gone through.
  if (pending) apply();
  return true;
}

// The record supplies the icon: its own bytes if it holds some, otherwise those stored for its
// current id.
bool AssetLibrary::AddAsset(const std::shared_ptr<IAsset>& asset) {
  if (!asset) return false;
  return AddAssetWithIcon(*asset, asset->GetIcon());
}

// Writes the row, its inputs and its key values, then the group counts. The record learns its new
// id just on success.
bool AssetLibrary::AddAssetWithIcon(IAsset& asset, const IconBytes& icon) {
  Lock lock;
  // One savepoint per asset: a failed addition leaves no part of the asset behind, inside a batch
  // as well as on its own (where the savepoint is the whole transaction).
  Transaction write = Transaction::Savepoint(db_, "add_asset");
  if (!write.IsActive()) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::AddAsset, error = %s\n", write.ErrorMessage());
    return false;
  }
  try {
    std::string token = PI_Paths_FullToTokenURL(asset.GetURL());
    SQLite::Statement insert = db_.Prepare(kInsertAsset);
    // Parameters 1 to 11 are bound together and the icon as 12. No icon is stored as NULL, not as
    // an empty blob, and LoadIcon tells the two apart.
    bool ok = insert.BindAll(token, asset.GetAssetType(), asset.GetAssetSource(), asset.GetTitle(),
                             asset.GetDuration(), asset.IsProtected() ? 1 : 0, asset.GetSignature(),
                             asset.GetEnumerateFlag(), asset.GetMarkIn(), asset.GetMarkOut(),
                             asset.GetCreationDate()) &&
              (icon ? insert.Bind(12, BytesOf(icon)) : insert.Bind(12, nullptr)) && insert.Run();
    if (!ok) {
      PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::AddAsset, error = %s\n", insert.ErrorMessage());
      return false;
    }
    // Read at once: the inserts for inputs and key values below change SQLite's last row id.
    int32_t id = static_cast<int32_t>(db_.LastInsertRowID());
    for (int32_t i = 0; i < asset.GetInputCount(); ++i) {
      double start = 0.0, duration = 0.0;
      bool placeholder = false;
      std::string filePath = PI_Paths_FullToTokenURL(asset.GetInput(i, start, duration, placeholder));
      if (!db_.Execute("INSERT INTO AssetInputs VALUES (?, ?, ?, ?, ?, ?, ?);", id, i, start, duration,
                       asset.GetInputSourceRefID(i), filePath, placeholder ? 1 : 0)) {
        PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::AddAsset, error = %s\n", db_.ErrorMessage());
        return false;
      }
    }
    std::vector<GroupDelta> deltas;
    for (int32_t i = 0; i < asset.GetKeyValueCount(); ++i) {
      if (!db_.Execute("INSERT INTO AssetKeyValues VALUES (?, ?, ?);", id, asset.GetKey(i), asset.GetValue(i))) {
        PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::AddAsset, error = %s\n", db_.ErrorMessage());
        return false;
      }
      // Collected while writing and applied in one go at the end, so an asset that fails halfway
      // has not touched the group counts.
      deltas.push_back({asset.GetKey(i), asset.GetValue(i), +1});
    }
    if (!CommitWithGroupDeltas(write, asset.GetAssetType(), deltas)) {
      PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::AddAsset, error = %s\n", write.ErrorMessage());
      return false;
    }
    // From here the asset is stored, and memory may follow. Noting the id as seen keeps a new
    // asset from being removed at the end of the run that added it.
    asset.SetAssetID(id);
    seenIDs_.insert(id);
    urlCache_[token] = id;
    if (titleCacheLoaded_) titleCache_.emplace(asset.GetTitle(), id);
    if (!runOpen_) changed_ = true;
    return true;
  } catch (const std::exception& e) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "CAUGHT exception in AddAsset\n");
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::AddAsset, error = %s\n", e.what());
    return false;
  }
}

// Works from the id and type in the record, so the record must come from this database. An id
// without a row deletes nothing and still counts as success.
bool AssetLibrary::RemoveAsset(const std::shared_ptr<IAsset>& asset) {
  if (!asset) return false;
  Lock lock;
  urlCache_.erase(PI_Paths_FullToTokenURL(asset->GetURL()));
  return RemoveAsset(asset->GetAssetID(), asset->GetAssetType());
}

// The type is needed because group counts are kept per type. A failure on the way returns without
// a commit, and the savepoint takes back the deletes already made.
bool AssetLibrary::RemoveAsset(int32_t assetID, AssetType type) {
  Lock lock;
  Transaction write = Transaction::Savepoint(db_, "remove_asset");
  auto fail = [&](const std::string& error) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::RemoveAsset, error = %s\n", error);
    return false;
  };
  if (!write.IsActive()) return fail(write.ErrorMessage());
  if (!db_.Execute("DELETE FROM Assets WHERE assetid = ?;", assetID) ||
      !db_.Execute("DELETE FROM AssetInputs WHERE assetid = ?;", assetID)) {
    return fail(db_.ErrorMessage());
  }
  std::vector<GroupDelta> deltas;
  // The key values are read before they are deleted, because they name the groups that lose an
  // item.
  SQLite::Statement keyValues = db_.Prepare("SELECT * FROM AssetKeyValues WHERE assetid = ?;");
  if (!keyValues.Bind(1, assetID)) return fail(keyValues.ErrorMessage());
  StepResult step;
  while ((step = keyValues.Step()) == StepResult::Row) {
    deltas.push_back({keyValues.ColumnText(1), keyValues.ColumnText(2), -1});
  }
  if (step == StepResult::Error) return fail(keyValues.ErrorMessage());
  keyValues.Finalize();
  if (!db_.Execute("DELETE FROM AssetKeyValues WHERE assetid = ?;", assetID)) return fail(db_.ErrorMessage());
  if (!CommitWithGroupDeltas(write, type, deltas)) return fail(write.ErrorMessage());
  iconCache_.Remove(assetID);  // a later asset may get this id
  // Forgotten as a whole, not by title: another asset with the same title may now be the first
  // one.
  ForgetTitles();
  if (!runOpen_) changed_ = true;
  return true;
}

// The new row is written from the record and not from the old row, so inputs and key values
// missing in the record are gone afterwards. The insert gives the asset its id anew, and the
// record carries it on return.
bool AssetLibrary::ReplaceAsset(const std::shared_ptr<IAsset>& asset) {
  if (!asset) return false;
  Lock lock;
  IconBytes icon = asset->GetIcon();  // taken before its row goes: the new row keeps it
  if (!RemoveAsset(asset)) return false;
  return AddAssetWithIcon(*asset, icon);
}

// Expects the token form and gives -1 when there is no asset or the bind fails. It takes no lock
// itself, so the caller must hold it. It neither fills the cache nor notes the asset as seen.
int32_t AssetLibrary::AssetIDForTokenURL(const std::string& tokenURL, Foundation::FormatLiteral bindFailure) {
  auto cached = urlCache_.find(tokenURL);
  if (cached != urlCache_.end()) return cached->second;
  SQLite::Statement& byURL = statements_.byURL;
  if (!RebindText(byURL, tokenURL, bindFailure)) return -1;
  int32_t id = byURL.Step() == StepResult::Row ? byURL.ColumnInt(acID) : -1;
  byURL.Reset();
  return id;
}

// Sets one key of one asset, by an update when the key is there and an insert otherwise, and moves
// the asset between groups to match. The type is taken on trust for the group counts, so it must
// be the asset's own.
void AssetLibrary::StoreKeyValue(int32_t assetID, AssetType type, const std::string& key, const std::string& value,
                                 Foundation::FormatLiteral failure) {
  SQLite::Statement& oneKey = statements_.oneKeyOfAsset;
  oneKey.Reset();
  if (!oneKey.BindAll(assetID, key)) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, failure, oneKey.ErrorMessage());
    return;
  }
  bool found = oneKey.Step() == StepResult::Row;
  // Copied before the reset, which ends access to the row. The old value is needed below to take
  // the asset out of its former group.
  std::string oldValue = found ? oneKey.ColumnText(2) : std::string();
  oneKey.Reset();
  // An equal value needs no write, and going on would move the group count down and up again for
  // nothing.
  if (found && oldValue == value) return;

  Transaction write = Transaction::Savepoint(db_, "key_value");
  if (!write.IsActive()) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, failure, write.ErrorMessage());
    return;
  }
  // Changing a key from "A" to "B" gives -1 for group A and +1 for group B; a new key gives just
  // the +1.
  std::vector<GroupDelta> deltas;
  bool stored;
  if (found) {
    stored = db_.Execute("UPDATE AssetKeyValues SET value = ? WHERE assetid = ? AND key = ?", value, assetID, key);
    deltas.push_back({key, oldValue, -1});
  } else {
    stored = db_.Execute("INSERT INTO AssetKeyValues VALUES (?, ?, ?);", assetID, key, value);
  }
  deltas.push_back({key, value, +1});
  if (!stored) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, failure, db_.ErrorMessage());
    return;
  }
  if (!CommitWithGroupDeltas(write, type, deltas)) PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, failure, write.ErrorMessage());
}

// A URL without an asset is passed over silently, while AddKeyValueForAssetTitle logs a title that
// it cannot find.
void AssetLibrary::AddKeyForAssetURL(const std::string& url, AssetType type, const std::string& key,
                                     const std::string& value) {
  if (url.empty()) return;
  Lock lock;
  int32_t id = AssetIDForTokenURL(PI_Paths_FullToTokenURL(url), "Error binding text in AddKeyForAssetURL, error=%s");
  if (id < 0) return;
  StoreKeyValue(id, type, key, value, "AssetLibrary::AddKeyForAssetURL, error = %s\n");
}

void AssetLibrary::AddKeyValueForAssetTitle(const std::string& title, AssetType type, const std::string& key,
                                            const std::string& value) {
  Lock lock;
  int32_t id = AssetIDForTitle(title);
  if (id < 0) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::AddKeyValueForAssetTitle, asset not found");
    return;
  }
  StoreKeyValue(id, type, key, value, "AssetLibrary::AddKeyValueForAssetTitle, error = %s\n");
}

// Finds the row by the record's id, so a record that was not stored yet, with id -1, changes
// nothing.
void AssetLibrary::UpdateAssetMarkInMarkOut(const IAsset& asset) {
  Lock lock;
  if (!db_.Execute("UPDATE Assets SET markIn = ?, markOut = ? WHERE assetid = ?", asset.GetMarkIn(),
                   asset.GetMarkOut(), asset.GetAssetID())) {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::UpdateAssetMarkInMarkOut, error = %s\n", db_.ErrorMessage());
  }
}

void AssetLibrary::ClearAllMarks() {
  Lock lock;
  if (!db_.Execute("UPDATE Assets SET markIn = 0, markOut = 0;"))
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::ClearAllMarks, error = %s\n", db_.ErrorMessage());
}

// ---- Icons ----

IconCache::IconData AssetLibrary::LoadIcon(int32_t assetID) {
  Lock lock;
  // An entry without bytes is an answer too: it says that the asset has no icon and saves asking
  // the database again.
  if (std::optional<IconCache::IconData> cached = iconCache_.Find(assetID)) return *cached;
  SQLite::Statement& icon = statements_.iconOfAsset;
  icon.Reset();
  // This result, for an id without a row, is returned but not cached, so an asset that gets the id
  // later is looked up afresh.
  IconCache::IconData loaded{assetID, nullptr};
  if (icon.Bind(1, assetID) && icon.Step() == StepResult::Row) {
    IconBytes bytes;
    if (!icon.IsNull(0)) bytes = std::make_shared<const std::vector<uint8_t>>(icon.ColumnBlob(0));
    loaded = iconCache_.Add(assetID, std::move(bytes));
  }
  icon.Reset();
  return loaded;
}

int32_t AssetLibrary::GetAssetIconSize(const IAsset& asset) { return LoadIcon(asset.GetAssetID()).size(); }

IconBytes AssetLibrary::GetAssetIcon(const IAsset& asset) { return LoadIcon(asset.GetAssetID()).bytes; }

// ---- Categories and groups ----

bool AssetLibrary::AddCategory(AssetType type, const std::string& category) {
  Lock lock;
  SQLite::Statement existing = db_.Prepare("SELECT * FROM Categories WHERE assetType = ? AND categoryname = ?");
  // Comparing with Done refuses an existing category and a failed lookup alike; an insert follows
  // just when the table surely has no such row.
  if (!existing.BindAll(type, category) || existing.Step() != StepResult::Done) return false;
  // The lists in memory do not change: GetCategoryCount and GetCategoryName show the new category
  // after the next ReloadCategoriesAndGroups.
  return db_.Execute("INSERT INTO Categories VALUES (NULL, ?, ?);", type, category);
}

// Adds the group with a count of 0; the counts follow from its assets' key values. A count is
// dropped when its group has no row by the time it is written, so outside a run the group must
// come before its assets, and during a run before the next flush.
bool AssetLibrary::AddGroup(AssetType type, const std::string& category, const std::string& group, int32_t iconSize,
                            const void* icon) {
  Lock lock;
  SQLite::Statement existing =
      db_.Prepare("SELECT * FROM Groups WHERE assetType = ? AND categoryname = ? AND groupname = ?;");
  // A failed bind is treated as an error of the lookup: the insert is skipped and the lookup's
  // message is logged.
  StepResult found = existing.BindAll(type, category, group) ? existing.Step() : StepResult::Error;
  if (found == StepResult::Row) {
    PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, " - Skipping group since it already exists type=%d cat=%s group=%s", type,
           category, group);
    return false;
  }
  bool added = false;
  std::string error = existing.ErrorMessage();
  if (found == StepResult::Done) {
    SQLite::Statement insert = db_.Prepare("INSERT INTO Groups VALUES (NULL, ?, ?, ?, ?, 0);");
    // A null pointer or a size of 0 or less gives an empty span, which is stored as NULL.
    std::span<const uint8_t> bytes(static_cast<const uint8_t*>(icon), icon && iconSize > 0 ? iconSize : 0);
    added = insert.BindAll(type, category, group) &&
            (bytes.empty() ? insert.Bind(4, nullptr) : insert.Bind(4, bytes)) && insert.Run();
    error = insert.ErrorMessage();
  }
  if (added) {
    PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "AddGroup type=%d cat=%s group=%s iconSize=%d", type, category, group,
           iconSize);
  } else {
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "Error adding group type=%d cat=%s group=%s, error=%s", type, category,
           group, error);
  }
  return added;
}

// During a run the change goes into a map and not to the row: 200 assets added to one group in a
// batch become a single update by 200 at the next flush.
void AssetLibrary::IncrementGroupCount(AssetType type, const std::string& category, const std::string& group) {
  Lock lock;
  if (runOpen_) {
    pendingGroupCounts_[{type, category, group}] += 1;
  } else {
    UpdateGroupCount(type, category, group, +1);
  }
}

// The mirror of IncrementGroupCount. A held entry may go below zero when a run removes more than
// it adds, and the flush then lowers the row by that much.
void AssetLibrary::DecrementGroupCount(AssetType type, const std::string& category, const std::string& group) {
  Lock lock;
  if (runOpen_) {
    pendingGroupCounts_[{type, category, group}] -= 1;
  } else {
    UpdateGroupCount(type, category, group, -1);
  }
}

// A group without a row is left alone: counting does not create groups, AddGroup does.
void AssetLibrary::UpdateGroupCount(AssetType type, const std::string& category, const std::string& group,
                                    int32_t delta) {
  Lock lock;
  SQLite::Statement count =
      db_.Prepare("SELECT itemCount FROM Groups WHERE assetType=? AND categoryname=? AND groupname=?");
  if (!count.BindAll(type, category, group) || count.Step() != StepResult::Row) return;
  int32_t oldCount = count.ColumnInt(0);
  count.Finalize();
  // With 3 items, a delta of -1 writes 2 and a delta of -3 gives 0, which deletes the group's row.
  // An asset that comes later does not bring the group back by itself.
  int32_t newCount = oldCount + delta;
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "UpdateGroupCount %d-%s-%s, oldCount=%ld newCount=%ld", type, category, group,
         oldCount, newCount);
  bool written =
      newCount == 0
          ? db_.Execute("DELETE FROM Groups WHERE assetType=? AND categoryname=? AND groupname=?", type, category,
                        group)
          : db_.Execute("UPDATE Groups SET itemCount=? WHERE assetType=? AND categoryname=? AND groupname=?", newCount,
                        type, category, group);
  if (!written)
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::UpdateGroupCount, error = %s\n", db_.ErrorMessage());
}

// Writes the held counts to the group rows, reporting progress through the hook. It works inside a
// batch transaction as well as outside one, since it uses a savepoint.
void AssetLibrary::FlushGroupCounts() {
  Lock lock;
  // Hooks locks again under the lock held here, as other nested calls in this class do, so Lock
  // must allow the same thread to enter twice. The progress hook below is called with the lock
  // held, so it must not wait for another thread that needs the library.
  EnumerationHooks hooks = Hooks();
  int32_t total = static_cast<int32_t>(pendingGroupCounts_.size());
  int32_t done = 0;
  if (hooks.setProgress) hooks.setProgress(done, total);
  if (pendingGroupCounts_.empty()) return;

  // The rows are listed before the first change because UpdateGroupCount may delete rows of the
  // table being read.
  std::vector<GroupKey> rows;
  SQLite::Statement groups = db_.Prepare("SELECT * FROM Groups;");
  while (groups.Step() == StepResult::Row) {
    rows.emplace_back(groups.ColumnInt(1), groups.ColumnText(2), groups.ColumnText(3));
  }
  groups.Finalize();
  Transaction write = Transaction::Savepoint(db_, "group_counts");
  for (const GroupKey& row : rows) {
    auto pending = pendingGroupCounts_.find(row);
    if (pending != pendingGroupCounts_.end() && pending->second != 0) {
      UpdateGroupCount(static_cast<AssetType>(std::get<0>(row)), std::get<1>(row), std::get<2>(row), pending->second);
    }
    // The total is the number of held counts while the steps are group rows, so progress stops at
    // the total: with 3 held and 10 rows it reports 1, 2 and 3 and then nothing more. With 10 held
    // and 3 rows it ends at 3 of 10.
    if (done < total && hooks.setProgress) hooks.setProgress(++done, total);
  }
  if (!write.Commit())
    PI_Log(AREA_ASSETLIBRARY, LOG_ERROR, "AssetLibrary::FlushGroupCounts, error = %s\n", write.ErrorMessage());
  pendingGroupCounts_.clear();  // deltas of groups without a row are dropped
}

// Rebuilds the name lists from the tables. GetCategoryCount, GetCategoryName and GetGroupCount
// answer from these lists, so new categories and groups show there after a reload.
void AssetLibrary::ReloadCategoriesAndGroups() {
  Lock lock;
  for (auto& list : categories_) list.clear();
  for (auto& map : groups_) map.clear();
  SQLite::Statement categories = db_.Prepare("SELECT * FROM Categories;");
  while (categories.Step() == StepResult::Row) {
    int32_t type = categories.ColumnInt(1);
    // The type indexes an array, so a row with a type outside the range is left out.
    if (IsCachedType(type)) categories_[type].push_back(categories.ColumnText(2));
  }
  SQLite::Statement groups = db_.Prepare("SELECT * FROM Groups ORDER BY assetType, categoryname;");
  while (groups.Step() == StepResult::Row) {
    int32_t type = groups.ColumnInt(1);
    if (IsCachedType(type)) groups_[type][groups.ColumnText(2)].push_back(groups.ColumnText(3));
  }
}

int32_t AssetLibrary::GetCategoryCount(AssetType type) {
  Lock lock;
  return IsCachedType(type) ? static_cast<int32_t>(categories_[type].size()) : 0;
}

std::string AssetLibrary::GetCategoryName(AssetType type, int32_t index) {
  Lock lock;
  if (!IsCachedType(type) || index < 0 || index >= static_cast<int32_t>(categories_[type].size())) return "";
  return categories_[type][static_cast<size_t>(index)];
}

// Counts the names of the last reload, while GetGroupData asks the table, so the two can differ
// until the lists are loaded again.
int32_t AssetLibrary::GetGroupCount(AssetType type, const std::string& category) {
  Lock lock;
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetGroupCount - start");
  if (IsCachedType(type)) {
    auto found = groups_[type].find(category);
    if (found != groups_[type].end()) {
      PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetGroupCount - end");
      return static_cast<int32_t>(found->second.size());
    }
  }
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetGroupCount - end (0)");
  return 0;
}

// The index is a position in the order chosen below, from 0. Null outputs are skipped, but the
// icon and its size are given just when both pointers are set. When nothing is found the outputs
// keep their old contents.
bool AssetLibrary::GetGroupData(AssetType type, const std::string& category, int32_t index, std::string* name,
                                int32_t* iconSize, std::vector<uint8_t>* icon, int32_t* itemCount) {
  Lock lock;
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetGroupData - start");
  // Events keep the order in which they were enumerated; every other category lists by name.
  SQLite::Statement& group = category == "Event" ? statements_.groupStoredOrder : statements_.groupByName;
  group.Reset();
  bool found = group.BindAll(type, category, index) && group.Step() == StepResult::Row;
  if (found) {
    if (name) *name = group.ColumnText(3);
    if (iconSize && icon) {
      *icon = group.ColumnBlob(4);
      *iconSize = static_cast<int32_t>(icon->size());
    }
    if (itemCount) *itemCount = group.ColumnInt(5);
  }
  group.Reset();
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetGroupData - end");
  return found;
}

// Swapping with an empty temporary releases the memory, which clearing a string or vector would
// normally keep. Null pointers are skipped.
void AssetLibrary::FreeGroupData(std::string* name, int32_t* iconSize, std::vector<uint8_t>* icon) {
  if (name) std::string().swap(*name);
  if (iconSize) *iconSize = 0;
  if (icon) std::vector<uint8_t>().swap(*icon);
}

// Counts the stored assets that have the category as key and the group as value. It does not read
// the group's own item count, which lags behind while a run holds counts back.
int32_t AssetLibrary::GetAssetForGroupCount(AssetType type, const std::string& category, const std::string& group) {
  Lock lock;
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetAssetForGroupCount - start");
  SQLite::Statement& count = statements_.groupAssetCount;
  count.Reset();
  int32_t result = count.BindAll(type, category, group) && count.Step() == StepResult::Row ? count.ColumnInt(0) : 0;
  count.Reset();
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetAssetForGroupCount - end");
  return result;
}

// Finds one asset by its position in the group, in order of creation date, with a fresh query per
// call; GetAssetForGroupCached suits a run of neighbours better.
std::shared_ptr<IAsset> AssetLibrary::GetAssetForGroup(AssetType type, const std::string& category,
                                                       const std::string& group, int32_t index) {
  Lock lock;
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetAssetForGroup - start");
  SQLite::Statement& one = statements_.groupAssetByIndex;
  one.Reset();
  std::shared_ptr<IAsset> asset = one.BindAll(type, category, group, index) ? StepAndRead(one, 0) : nullptr;
  one.Reset();
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetAssetForGroup - end");
  return asset;
}

// Starts a page of the group and leaves the statement in place for GetNextAssetForGroupCached.
// There is one such walk for the whole library, and starting another page, even of a different
// group, ends the earlier one.
std::shared_ptr<IAsset> AssetLibrary::GetAssetForGroupCached(AssetType type, const std::string& category,
                                                             const std::string& group, int32_t offset, int32_t count,
                                                             int32_t flags) {
  Lock lock;
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetAssetForGroupCached - start");
  SQLite::Statement& page = statements_.pageOfGroup;
  page.Reset();
  std::shared_ptr<IAsset> asset =
      page.BindAll(type, category, group, offset, count) ? StepAndRead(page, flags) : nullptr;
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetAssetForGroupCached - end");
  return asset;
}

// Takes no type or group, because it goes on with the page begun last. Null marks the end of the
// page.
std::shared_ptr<IAsset> AssetLibrary::GetNextAssetForGroupCached(int32_t flags) {
  Lock lock;
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetNextAssetForGroupCached - start");
  std::shared_ptr<IAsset> asset = StepAndRead(statements_.pageOfGroup, flags);
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetNextAssetForGroupCached - end");
  return asset;
}

// ---- Collections ----

int32_t AssetLibrary::GetCollectionCount() {
  Lock lock;
  SQLite::Statement& count = statements_.collectionCount;
  count.Reset();
  int32_t result = count.Step() == StepResult::Row ? count.ColumnInt(0) : 0;
  count.Reset();
  return result;
}

// The index is a position in name order. As with groups, the icon and its size are given just when
// both pointers are set.
bool AssetLibrary::GetCollectionData(int32_t index, std::string* name, int32_t* iconSize,
                                     std::vector<uint8_t>* icon) {
  Lock lock;
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetCollectionData - start");
  SQLite::Statement& collection = statements_.collectionByIndex;
  collection.Reset();
  bool found = collection.Bind(1, index) && collection.Step() == StepResult::Row;
  if (found) {
    if (name) *name = collection.ColumnText(0);
    if (iconSize && icon) {
      *icon = collection.ColumnBlob(1);
      *iconSize = static_cast<int32_t>(icon->size());
    }
  }
  collection.Reset();
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetCollectionData - end");
  return found;
}

void AssetLibrary::FreeCollectionData(std::string* name, int32_t* iconSize, std::vector<uint8_t>* icon) {
  FreeGroupData(name, iconSize, icon);
}

// Counts the items that the catalogue lists for the collection, whether or not their assets are in
// the library.
int32_t AssetLibrary::GetAssetForCollectionCount(AssetType type, const std::string& collection) {
  Lock lock;
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetAssetForCollectionCount - start");
  SQLite::Statement& count = statements_.collectionItemsOfTypeCount;
  auto countOf = [&](int32_t itemType) {
    count.Reset();
    int32_t n = count.BindAll(itemType, collection) && count.Step() == StepResult::Row ? count.ColumnInt(0) : 0;
    count.Reset();
    return n;
  };
  int32_t total = 0;
  // The statement counts one type at a time, so for all types the counts from `atVideo` to
  // `atPreset` are added up.
  if (type == atUndefined) {
    for (int32_t itemType = atVideo; itemType <= atPreset; ++itemType) total += countOf(itemType);
  } else {
    total = countOf(type);
  }
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetAssetForCollectionCount - end");
  return total;
}

// Takes two steps: the item at this position gives a URL, and the URL gives the asset. For
// `atUndefined` the position counts items of all types.
std::shared_ptr<IAsset> AssetLibrary::GetAssetForCollection(AssetType type, const std::string& collection,
                                                            int32_t index) {
  Lock lock;
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetAssetForCollection - start");
  SQLite::Statement& item =
      type == atUndefined ? statements_.collectionItemByIndex : statements_.collectionItemOfTypeByIndex;
  item.Reset();
  bool bound = type == atUndefined ? item.BindAll(collection, index) : item.BindAll(type, collection, index);
  std::string url = bound && item.Step() == StepResult::Row ? item.ColumnText(1) : std::string();
  item.Reset();
  std::shared_ptr<IAsset> asset;
  // An item may name a URL that has no asset in the library. The answer is then null even for an
  // index below the count, so callers must expect gaps.
  if (!url.empty()) {
    SQLite::Statement& byURL = statements_.byURL;  // the item's URL is stored in token form already
    byURL.Reset();
    if (byURL.Bind(1, url)) asset = StepAndRead(byURL, 0);
    byURL.Reset();
  }
  PI_Log(AREA_ASSETLIBRARY, LOG_DETAIL, "GetAssetForCollection - end");
  return asset;
}

}  // namespace LibraryModel
