// The project load: each table read once, setters that do not save, and the media bridge for each media.
#include "Components/ObjectModels/TimelineModel/ProjectLoad.h"

#include <strings.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "Components/ObjectModels/SQLite/Database.h"
#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "Platform/Device/PI_Device.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace TimelineModel {

using namespace LibraryModel;

namespace {

// A rendered movie that the archive engine could not bring along.
constexpr const char* kMissingRenderMarker = "Tarnwick.app/Missing";

// Clips table columns.
enum ClipColumn { ccClipID, ccTrackID, ccAssetURL, ccStartTime, ccDuration, ccSceneText = 7, ccTitle, ccSpeed };
// Columns of the media query below.
enum MediaColumn {
  mcMediaID,
  mcClipID,
  mcIndex,
  mcAssetURL,
  mcRenderedURL,
  mcStartTime,
  mcDuration,
  mcFitMode,
  mcVolume,
  mcPlaceholder,
  mcSourceRefID,
  mcFadeIn,
  mcFadeOut,
  mcSpeed,
  mcRotation,
  mcSignature,
};

// Photo-library URLs of the older form become "photoid:" URLs; one the photo library does not know
// is looked up as stored.
std::string ConvertStoredURL(const std::string& url) {
  if (PI_Device_GetIOSMajorVersion() < 8 || url.find("assets-library:") == std::string::npos) return url;
  std::string converted = PI_Library_AssetURLToPhotoID(url);
  return converted.empty() ? url : converted;
}

// The media rows of one clip, in media index order, as the media query reads them.
struct MediaRow {
  int32_t mediaID = -1;
  int32_t index = 0;
  std::string assetURL;
  std::string renderedURL;
  int64_t startTime = 0;
  int64_t duration = 0;
  int32_t fitMode = 0;
  double volume = 0;
  bool placeholder = false;
  std::string sourceRefID;
  int64_t fadeIn = 0;
  int64_t fadeOut = 0;
  double speed = 0;
  int32_t rotation = 0;
  std::string signature;
};

constexpr const char* kMediaColumnNames[] = {
    "mediaid",     "clipid",         "mediaIndex",      "assetUrl", "renderedUrl", "startTime", "duration",  "fitMode",
    "volume",      "placeHolder",    "sourceRefID",     "fadeInDuration", "fadeOutDuration", "speed", "rotation",
    "signature"};

// The media query. A file that could not be brought up to date lacks some columns: they read as
// NULL (a speed, which is never 0, as the 1.0 that the update would have given it).
std::string MakeMediaQuery(SQLite::Database& database) {
  std::vector<std::string> present;
  {
    SQLite::Statement info = database.Prepare("PRAGMA table_info(Media);");
    while (info.Step() == SQLite::StepResult::Row) present.push_back(info.ColumnText(1));
  }
  const auto has = [&present](const char* name) {
    for (const std::string& column : present) {
      if (column.size() == std::strlen(name) && strncasecmp(column.c_str(), name, column.size()) == 0) return true;
    }
    return false;
  };
  std::string sql = "SELECT ";
  for (const char* name : kMediaColumnNames) {
    if (sql.size() > 7) sql += ", ";
    sql += has(name) ? std::string(name) : std::string("NULL AS ") + name;
  }
  return sql + " FROM Media ORDER BY clipid, mediaIndex, mediaid;";
}

// Every media row in one pass, by clip id and then media index.
std::unordered_map<int32_t, std::vector<MediaRow>> ReadMediaRows(SQLite::Database& database) {
  std::unordered_map<int32_t, std::vector<MediaRow>> byClip;
  SQLite::Statement rows = database.Prepare(MakeMediaQuery(database));
  while (rows.Step() == SQLite::StepResult::Row) {
    MediaRow row;
    row.mediaID = rows.ColumnInt(mcMediaID);
    row.index = rows.ColumnInt(mcIndex);
    row.assetURL = rows.ColumnText(mcAssetURL);
    row.renderedURL = rows.ColumnText(mcRenderedURL);
    row.startTime = rows.ColumnInt64(mcStartTime);
    row.duration = rows.ColumnInt64(mcDuration);
    row.fitMode = rows.ColumnInt(mcFitMode);
    row.volume = rows.ColumnDouble(mcVolume);
    row.placeholder = rows.ColumnInt(mcPlaceholder) != 0;
    row.sourceRefID = rows.ColumnText(mcSourceRefID);
    row.fadeIn = rows.ColumnInt64(mcFadeIn);
    row.fadeOut = rows.ColumnInt64(mcFadeOut);
    row.speed = rows.IsNull(mcSpeed) ? 1.0 : rows.ColumnDouble(mcSpeed);
    row.rotation = rows.ColumnInt(mcRotation);
    row.signature = rows.ColumnText(mcSignature);
    byClip[rows.ColumnInt(mcClipID)].push_back(std::move(row));
  }
  return byClip;
}

void LoadMedia(const std::vector<MediaRow>& rows, const TimelineArchive& archive, Clip& clip, Timecode mode,
               int32_t timescale) {
  const std::shared_ptr<IAssetLibraryAccess> library = GetAssetLibraryAccess();
  for (const MediaRow& row : rows) {
    const int32_t index = row.index;
    const std::string url = ConvertStoredURL(row.assetURL);
    const std::string& signature = row.signature;
    std::shared_ptr<IAsset> asset = library ? library->GetAssetForURL(url) : nullptr;
    if (!asset && !signature.empty() && library) {
      // The file moved or was renamed: a file proven to hold the same content takes its place;
      // one that merely looks alike does not.
      asset = library->GetAssetForSignature(signature);
      if (asset && index == 0) clip.SetAsset(asset);
    }
    bool substitute = false;
    if (!asset) {
      PI_Log(AREA_TIMELINE, LOG_WARNING, "Asset not found for media %s, signature=%s", url, signature);
      asset = archive.CreateAssetForURL(url);
      substitute = true;
      if (!asset) continue;
    }
    auto media = std::make_shared<Media>(asset, clip.GetArchive(), false);
    media->SetMediaID(row.mediaID);
    media->SetClipID(clip.GetClipID());
    const std::string rendered = PI_Paths_TokenToFull(row.renderedURL);
    if (rendered.find(kMissingRenderMarker) == std::string::npos) media->SetRenderedURL(rendered, false);
    media->SetStartTime(Time(row.startTime, timescale));
    media->SetDuration(Time(row.duration, timescale));
    media->SetFitMode(static_cast<FitMode>(row.fitMode), false);
    media->SetVolume(row.volume);
    media->SetPlaceholder(row.placeholder);
    media->SetSourceRefID(row.sourceRefID);
    media->SetFadeInDuration(Time(row.fadeIn, timescale));
    media->SetFadeOutDuration(Time(row.fadeOut, timescale));
    media->SetSpeed(row.speed);
    media->SetRotation(row.rotation);
    media->SetSignature(signature);
    if (!clip.SetMediaAt(index, media)) continue;
    PI_Log(AREA_TIMELINE, LOG_DETAIL, "Read media id=%ld index=%ld, type=%d url=%s renderedURL=%s signature=%s\n",
           media->GetMediaID(), index, asset->GetAssetType(), asset->GetURL(), media->GetRenderedURL(), signature);
    FillMediaFromDevice(*media, mode);
    if (substitute && !PI_Paths_FileExists(asset->GetURL())) media->SetMissing(true);
    if (clip.HasRenderedURL() && index == 0 && media->IsMissing()) {
      // The rendered movie still plays; the source is what must be found again.
      clip.ClearRenderedURL();
      media->SetMissing(false);
    }
  }
}

}  // namespace

void FindMovedMedia(Timeline& timeline) {
  const std::shared_ptr<IAssetLibraryAccess> library = GetAssetLibraryAccess();
  if (!library) return;
  for (int32_t t = 0; t < timeline.GetTrackCount(); ++t) {
    const std::shared_ptr<ITrack> track = timeline.GetTrack(t);
    for (int32_t c = 0; track && c < track->GetClipCount(); ++c) {
      auto* clip = dynamic_cast<Clip*>(track->GetClip(c).get());
      for (int32_t m = 0; clip && m < clip->GetMediaCount(); ++m) {
        auto* media = dynamic_cast<Media*>(clip->GetMedia(m).get());
        const std::shared_ptr<IAsset> asset = media ? media->GetAsset() : nullptr;
        if (!asset || media->GetSignature().empty()) continue;
        const std::string url = asset->GetURL();
        // Only files are looked for: a photo-library item keeps its address when its file moves.
        if (!url.starts_with("file:") || PI_Paths_FileExists(url)) continue;
        const std::shared_ptr<IAsset> found = library->GetAssetForSignature(media->GetSignature());
        if (!found || found->GetURL() == url) continue;
        PI_Log(AREA_TIMELINE, LOG_INFO, "The media %s of the open project is now %s", url, found->GetURL());
        media->SetMissing(false);
        media->SetAsset(found);
        if (m == 0) clip->SetAsset(found);
      }
    }
  }
}

void LoadProject(SQLite::Database& database, const TimelineArchive& archive, Timeline& timeline, int32_t clipLimit) {
  {
    SQLite::Statement rows = database.Prepare("SELECT * FROM Tracks ORDER BY trackIndex;");
    while (rows.Step() == SQLite::StepResult::Row) {
      const std::shared_ptr<ITrack> track = timeline.CreateTrack(static_cast<TrackType>(rows.ColumnInt(1)));
      auto* concrete = dynamic_cast<Track*>(track.get());
      if (!concrete) continue;
      concrete->SetTrackID(rows.ColumnInt(0));
      // The stored order is the order; the tracks' own index fields stay unset.
      // Files older than track volumes play their tracks at full volume.
      concrete->SetVolume(rows.ColumnCount() > 3 && !rows.IsNull(3) ? rows.ColumnDouble(3) : 1.0, false);
      timeline.AppendLoadedTrack(track);
    }
  }

  const Timecode mode = timeline.GetTimecode();
  const int32_t timescale = Time::GetTimeScale(mode);
  const std::unordered_map<int32_t, std::vector<MediaRow>> media = ReadMediaRows(database);
  const std::vector<MediaRow> noMedia;
  SQLite::Statement rows = database.Prepare("SELECT * FROM Clips ORDER BY startTime;");
  // Columns that an older layout lacks read as NULL; a speed or a track volume as 1.0.
  const int columns = rows.ColumnCount();
  // Rows left out still count toward the limit: a preview shows the project's first clips.
  for (int32_t read = 0; (clipLimit < 0 || read < clipLimit) && rows.Step() == SQLite::StepResult::Row; ++read) {
    const std::string url = ConvertStoredURL(rows.ColumnText(ccAssetURL));
    const std::shared_ptr<IAssetLibraryAccess> library = GetAssetLibraryAccess();
    std::shared_ptr<IAsset> asset = library ? library->GetAssetForURL(url) : nullptr;
    if (!asset) {
      PI_Log(AREA_TIMELINE, LOG_WARNING, "Asset not found for clip %s", url);
      asset = archive.CreateAssetForURL(url);
      if (!asset) continue;
    }
    const std::shared_ptr<ITrack> track = timeline.GetTrackByID(rows.ColumnInt(ccTrackID));
    auto* owner = dynamic_cast<Track*>(track.get());
    if (!owner) continue;

    auto clip = std::make_shared<Clip>(asset, owner->GetArchive(), mode, false);
    clip->SetClipID(rows.ColumnInt(ccClipID));
    clip->SetTrackID(owner->GetTrackID());
    clip->SetStartTime(Time(rows.ColumnInt64(ccStartTime), timescale));
    clip->SetDuration(Time(rows.ColumnInt64(ccDuration), timescale));
    const std::vector<uint8_t> scene = columns > ccSceneText ? rows.ColumnBlob(ccSceneText) : std::vector<uint8_t>();
    clip->SetIMGXML(std::string(scene.begin(), scene.end()), false, true);
    clip->SetAssetTitle(columns > ccTitle ? rows.ColumnText(ccTitle) : std::string());
    clip->SetSpeed(columns > ccSpeed && !rows.IsNull(ccSpeed) ? rows.ColumnDouble(ccSpeed) : 1.0);
    owner->AppendLoadedClip(clip);
    PI_Log(AREA_TIMELINE, LOG_DETAIL, "Read clip id=%ld start=%lld (type=%d)\n", clip->GetClipID(),
           clip->GetStartTime().value, clip->GetAssetType());
    const auto found = media.find(clip->GetClipID());
    LoadMedia(found == media.end() ? noMedia : found->second, archive, *clip, mode, timescale);
  }
  rows.Finalize();
  timeline.IncrementChangeCount();
}

}  // namespace TimelineModel
