// The project database's tables and migration chain.
#include "Components/ObjectModels/TimelineModel/ProjectSchema.h"

#include <array>
#include <ctime>

namespace TimelineModel {

namespace {

// Holds the SQL that creates a new project database and the steps that bring an older one forward,
// and formats the current time as text. The statements are only handed out here, not run. A new
// column belongs both at the end of its table here and in a new last migration, because the
// project load reads Tracks and Clips by position: speed has to be column 9 of Clips, counted from
// 0, in new and migrated files alike. Media differs, as a migrated table has extra columns such as
// streams before startTime, so the load names its columns instead.
constexpr std::array<std::string_view, 4> kTables = {
    "CREATE TABLE Timeline (version INTEGER, projectDate TEXT, icon BLOB, durationValue INTEGER, "
    "durationScale INTEGER, timecode INTEGER, renderID INTEGER, notes TEXT, modDate TEXT, volume REAL);",
    "CREATE TABLE Tracks (trackid INTEGER PRIMARY KEY, trackType INTEGER, trackIndex INTEGER KEY, volume REAL);",
    "CREATE TABLE Clips (clipid INTEGER PRIMARY KEY, trackid INTEGER, assetUrl TEXT, startTime INTEGER, "
    "duration INTEGER, renderRequired INTEGER, renderedURL TEXT, imgxml BLOB, assetTitle TEXT, speed REAL);",
    "CREATE TABLE Media (mediaid INTEGER PRIMARY KEY, clipid INTEGER, mediaIndex INTEGER, assetUrl TEXT, "
    "renderedUrl TEXT, startTime INTEGER, duration INTEGER, fitMode INTEGER, volume REAL, placeHolder INTEGER, "
    "sourceRefID TEXT, fadeInDuration INTEGER, fadeOutDuration INTEGER, speed REAL,  rotation INTEGER, "
    "signature TEXT);",
};

// Columns are only ever added at the end, so the Timeline, Tracks and Clips tables of a migrated
// file have the column positions of a new one. Of each pair of PiP renames, the longer name goes
// first: "Pip-Fade" would otherwise turn "Pip-Fade-Angled" into a name that exists nowhere. The
// catch-all "Pip" to "PiP" is for the bundle's own content only: on a case-sensitive file system a
// user's "Pippa Swims.mov" would never be found again.
const std::vector<ProjectMigration>& Migrations() {
  // The number pairs run from 1 to 25 without gap or overlap: {14, 15} is followed by {16, 16}.
  // Later steps build on earlier ones: in Media, ?{app}/Documents/a.mov becomes
  // ?{app}Documents/a.mov in 17 and ?{doc}a.mov in 24, whose pattern would not match with the
  // slash still there. An added column is NULL in existing rows, which is why speed, signature and
  // volume are filled straight away. In 13 the Media renames also empty renderedUrl, and their
  // WHERE clauses spare the rendered movies of other rows. ESCAPE '!' makes the percent sign
  // before 2008 literal instead of a wildcard.
  static const std::vector<ProjectMigration> migrations = {
      {1, 1, {"ALTER TABLE Clips ADD COLUMN renderRequired INTEGER;", "ALTER TABLE Clips ADD COLUMN renderedURL TEXT;"}},
      {2, 2,
       {"CREATE TABLE Media (mediaid INTEGER PRIMARY KEY, clipid INTEGER, mediaIndex INTEGER, assetUrl TEXT, "
        "renderedUrl TEXT, streams INTEGER, videoTrackID INTEGER, audioTrackID INTEGER, startTime INTEGER, "
        "duration INTEGER, fitMode INTEGER, volume REAL, placeHolder INTEGER, a REAL, b REAL, c REAL, d REAL, "
        "tx REAL, ty REAL);"}},
      {3, 3, {"ALTER TABLE Media ADD COLUMN maxDuration INTEGER;"}},
      {4, 4, {"ALTER TABLE Media ADD COLUMN sourceRefID TEXT;"}},
      {5, 5, {"ALTER TABLE Timeline ADD COLUMN projectDate TEXT;", "ALTER TABLE Timeline ADD COLUMN icon BLOB;"}},
      {6, 6,
       {"ALTER TABLE Timeline ADD COLUMN durationValue INTEGER;", "ALTER TABLE Timeline ADD COLUMN durationScale INTEGER;",
        "ALTER TABLE Timeline ADD COLUMN timecode INTEGER;"}},
      {7, 7, {"ALTER TABLE Clips ADD COLUMN imgxml BLOB;"}},
      {8, 8, {"ALTER TABLE Timeline ADD COLUMN renderID INTEGER;"}},
      {9, 9,
       {"ALTER TABLE Media ADD COLUMN fadeInDuration INTEGER;", "ALTER TABLE Media ADD COLUMN fadeOutDuration INTEGER;"}},
      {10, 10,
       {"ALTER TABLE Clips ADD COLUMN assetTitle TEXT;",
        "UPDATE Clips SET assetUrl=replace(assetURL, 'Tarnwick.app/crossdissolve.mov', "
        "'Tarnwick.app/Content/Transitions/crossdissolve.mov');",
        "UPDATE Clips SET assetUrl=replace(assetURL, 'Tarnwick.app/diptoblack.mov', "
        "'Tarnwick.app/Content/Transitions/diptoblack.mov');"}},
      {11, 11, {"ALTER TABLE Clips ADD COLUMN speed REAL;", "UPDATE Clips SET speed = 1.0"}},
      {12, 12, {"ALTER TABLE Media ADD COLUMN speed REAL;", "UPDATE Media SET speed = 1.0"}},
      {13, 13,
       {"UPDATE Clips SET assetUrl=replace(assetUrl, 'Pip-Fade-Angled', 'PiP%20Fade%20Angled');",
        "UPDATE Clips SET assetUrl=replace(assetUrl, 'Pip-Fade', 'PiP%20Fade');",
        "UPDATE Clips SET assetUrl=replace(assetUrl, 'Pip-Flip', 'PiP%20Flip');",
        "UPDATE Clips SET assetUrl=replace(assetUrl, 'Pips-Moving', '2%20PiPs%20Moving');",
        "UPDATE Clips SET assetUrl=replace(assetUrl, 'MultiPip-Lower3rd', '3%20PiPs%20Lower%203rd');",
        "UPDATE Clips SET assetUrl=replace(assetUrl, 'Pip', 'PiP') "
        "WHERE assetUrl LIKE '%Tarnwick.app/%' OR assetUrl LIKE '%Tarnwick-iPhone.app/%';",
        "UPDATE Clips SET assetUrl=replace(assetUrl, 'Motion%2008', 'Motion%2007');",
        "UPDATE Media SET assetUrl=replace(assetUrl, 'Pip-Fade-Angled', 'PiP%20Fade%20Angled'), renderedUrl='' "
        "WHERE assetUrl LIKE '%Pip-Fade-Angled%';",
        "UPDATE Media SET assetUrl=replace(assetUrl, 'Pip-Fade', 'PiP%20Fade'), renderedUrl='' "
        "WHERE assetUrl LIKE '%Pip-Fade%';",
        "UPDATE Media SET assetUrl=replace(assetUrl, 'Pip-Flip', 'PiP%20Flip'), renderedUrl='' "
        "WHERE assetUrl LIKE '%Pip-Flip%';",
        "UPDATE Media SET assetUrl=replace(assetUrl, 'Pips-Moving', '2%20PiPs%20Moving'), renderedUrl='' "
        "WHERE assetUrl LIKE '%Pips-Moving%';",
        "UPDATE Media SET assetUrl=replace(assetUrl, 'MultiPip-Lower3rd', '3%20PiPs%20Lower%203rd'), renderedUrl='' "
        "WHERE assetUrl LIKE '%MultiPip-Lower3rd%';",
        "UPDATE Media SET assetUrl=replace(assetUrl, 'Pip', 'PiP'), renderedUrl='' WHERE assetUrl LIKE '%Pip%' "
        "AND (assetUrl LIKE '%Tarnwick.app/%' OR assetUrl LIKE '%Tarnwick-iPhone.app/%');",
        "UPDATE Media SET assetUrl=replace(assetUrl, 'Motion%2008', 'Motion%2007'), renderedUrl='' "
        "WHERE assetUrl LIKE '%Motion!%2008%' ESCAPE '!';"}},
      {14, 15, {"ALTER TABLE Media ADD COLUMN signature TEXT;", "UPDATE Media SET signature = '';"}},
      {16, 16,
       {"UPDATE Clips SET assetUrl=replace(assetUrl, '01M%20-%20Opening', '01%20-%20Opening');",
        "UPDATE Clips SET assetUrl=replace(assetUrl, '03M%20-%20Ending', '04%20-%20Ending');",
        "UPDATE Clips SET assetUrl=replace(assetUrl, '02M%20-%20Segue%20A', '02%20-%20Segue%20A');",
        "UPDATE Clips SET assetUrl=replace(assetUrl, '02M%20-%20Ending', '04%20-%20Ending');",
        "UPDATE Clips SET assetUrl=replace(assetUrl, 'REZ-Templates/Tribute/02M%20-%20Lower%203rd', "
        "'Titles/Tribute/01%20-%20Lower%203rd%20A');",
        "UPDATE Media SET assetUrl=replace(assetUrl, '01M%20-%20Opening', '01%20-%20Opening');",
        "UPDATE Media SET assetUrl=replace(assetUrl, '03M%20-%20Ending', '04%20-%20Ending');",
        "UPDATE Media SET assetUrl=replace(assetUrl, '02M%20-%20Segue%20A', '02%20-%20Segue%20A');",
        "UPDATE Media SET assetUrl=replace(assetUrl, '02M%20-%20Ending', '04%20-%20Ending');",
        "UPDATE Media SET assetUrl=replace(assetUrl, 'REZ-Templates/Tribute/02M%20-%20Lower%203rd', "
        "'Titles/Tribute/01%20-%20Lower%203rd%20A');"}},
      {17, 18,
       {"UPDATE Clips SET assetUrl=replace(assetUrl, 'file://?{app}/', '?{app}');",
        "UPDATE Media SET assetUrl=replace(assetUrl, 'file://?{app}/', '?{app}');",
        "UPDATE Clips SET assetUrl=replace(assetUrl, 'file://localhost?{app}/', '?{app}');",
        "UPDATE Media SET assetUrl=replace(assetUrl, 'file://localhost?{app}/', '?{app}');",
        "UPDATE Media SET assetUrl=replace(assetUrl, '?{app}/', '?{app}');"}},
      {19, 19, {"ALTER TABLE Timeline ADD COLUMN notes TEXT;"}},
      {20, 20, {"ALTER TABLE Timeline ADD modDate TEXT;"}},
      {21, 21, {"ALTER TABLE Media ADD rotation INTEGER;"}},
      {22, 23, {"UPDATE Media SET rotation = 0 WHERE rotation is null;"}},
      {24, 24,
       {"UPDATE Clips SET assetUrl=replace(assetUrl, '?{app}Documents/', '?{doc}');",
        "UPDATE Media SET assetUrl=replace(assetUrl, '?{app}Documents/', '?{doc}');"}},
      {25, 25,
       {"ALTER TABLE Timeline ADD volume REAL", "UPDATE Timeline SET volume=1.0", "ALTER TABLE Tracks ADD volume REAL",
        "UPDATE Tracks SET volume=1.0"}},
  };
  // The list is static, so the reference outlives the call; with a local vector, the span made
  // from it would dangle.
  return migrations;
}

}  // namespace

// These are for an empty database: without IF NOT EXISTS, each statement fails where its table is
// already there. Nor can the migrations follow them from the start, since step 1 would add
// renderRequired to a Clips table that has it. The span stays valid for the whole run because the
// array and its literals are static.
std::span<const std::string_view> GetProjectTableStatements() { return kTables; }

// The first call builds the list, once even if several threads arrive together. The vector is
// const, so nothing reallocates it and the span can be kept until static objects are destroyed at
// exit. Entries come oldest first, the order they depend on.
std::span<const ProjectMigration> GetProjectMigrations() { return Migrations(); }

// Gives local time to the second with its UTC offset, so two calls within one second return the
// same text. Sorting such texts is not sorting by time across zones: on the same day, 23:30:00
// +0100 is earlier than 23:00:00 +0000 but compares as greater.
std::string ProjectDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the caller's own struct, where plain localtime may share one buffer between threads. It
  // also sets the zone data that %z prints.
  localtime_r(&now, &local);
  char text[32];
  // The date takes 10 characters, the time 8 and the offset 5; with two spaces that is 25, or 26
  // with the terminator, which fits in 32.
  const size_t length = std::strftime(text, sizeof text, "%F %T %z", &local);
  // The length leaves out the terminator. If the text did not fit, it would be 0 and the result an
  // empty string, without reading the buffer, whose contents are then unspecified.
  return std::string(text, length);
}

}  // namespace TimelineModel
