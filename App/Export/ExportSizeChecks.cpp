// Export size estimates, the upload limit, the step-down loop and the warnings.
#include "App/Export/ExportSizeChecks.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>

#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/Foundation/FileSystem.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Locale.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Platform/Paths/PI_Paths.h"

namespace Export {
namespace {

// Estimates how large an export will be, works out how much the destination and the device's disks
// can take, and chooses the alert when the two don't agree. Limits and disk room are gathered
// first, then passed with an estimate to the fit test, which the step-down loop repeats while it
// lowers the presets. The alert functions read the same figures again to pick their message.
// Nothing is kept between calls; only the step-down loop changes an argument, the caller's
// dictionary.
std::string Bytes(int64_t count) { return Foundation::ByteCountString(count); }

// Counts above INT64_MAX are capped before the cast, which would otherwise turn them negative.
std::string Bytes(uint64_t count) { return Foundation::ByteCountString(int64_t(std::min<uint64_t>(count, INT64_MAX))); }

// Unknown free space never refuses an export. The test for a positive need comes before the
// unsigned cast, where a negative number would become a huge one. A true result also guarantees
// that freeSpace holds a value, which the alerts rely on when they dereference it.
bool MoreThanFree(int64_t estimate, const DeviceRoom& room) {
  const int64_t need = room.need(estimate);
  return room.freeSpace && need > 0 && uint64_t(need) > *room.freeSpace;
}

}  // namespace

int64_t MovieSizeEstimate(const RenderModel::OutputSettings& settings, double durationSeconds) {
  // Converting to double first keeps width times height times seconds from overflowing an integer.
  // With multiplier 1, 60 seconds and 1920 x 1080 this gives 2,073,600 * 60 / 10 = 12,441,600
  // bytes.
  const double bytes = double(settings.compressionSettings.bitRateMultiplier) * durationSeconds *
                       double(settings.resolutionSettings.pixelWidth) * double(settings.resolutionSettings.pixelHeight) / 10;
  return int64_t(bytes);
}

// Lists one entry per use, so an asset used in three clips appears three times;
// ProjectSizeEstimate drops the repeats. Empty tracks, clips and media without an asset are
// skipped.
std::vector<ProjectMediaFacts> CollectProjectMedia(const TimelineModel::ITimeline& timeline, TimelineModel::Timecode mode) {
  std::vector<ProjectMediaFacts> facts;
  for (int32_t t = 0; t < timeline.GetTrackCount(); ++t) {
    auto track = timeline.GetTrack(t);
    if (!track) continue;
    for (int32_t c = 0; c < track->GetClipCount(); ++c) {
      auto clip = track->GetClip(c);
      if (!clip) continue;
      for (int32_t m = 0; m < clip->GetMediaCount(); ++m) {
        auto media = clip->GetMedia(m);
        auto asset = media ? media->GetAsset() : nullptr;
        if (!asset) continue;
        facts.push_back({asset->GetURL(), asset->GetAssetType(), asset->IsBlankVideo(),
                         TimelineModel::Time::ToSeconds(media->GetMaxDurationForTimecode(mode)),
                         media->GetEstimatedDataRate()});
      }
    }
  }
  return facts;
}

int64_t ProjectSizeEstimate(const std::vector<ProjectMediaFacts>& media) {
  int64_t total = 0;
  std::set<std::string> seen;
  for (const auto& item : media) {
    // Only the first entry of a URL counts, since a file used several times is needed once.
    if (!seen.insert(item.url).second) continue;
    switch (item.type) {
      case LibraryModel::atVideo:
        // Blank video adds nothing; other video falls through to the sum shared with audio.
        if (item.blankVideo) break;
        [[fallthrough]];
      case LibraryModel::atAudio:
        // The rate is in bits per second, hence the division by 8: 10 seconds at 8,000,000 add
        // 10,000,000 bytes.
        total = int64_t(double(total) + item.fullSeconds * double(item.dataRate / 8));
        break;
      case LibraryModel::atPhoto:
        total += kPhotoSizeEstimate;
        break;
      default:
        break;
    }
  }
  return total;
}

DestinationLimits DestinationLimits::ofUser(const WebEngine::WEUser* user) {
  if (!user) return {};
  return {user->maxUploadSize, user->spaceAllowed, user->spaceUsed, double(user->maxDurationSeconds)};
}

// Both values become signed before subtracting, so 100 allowed and 130 used give -30 rather than a
// wrapped unsigned number.
int64_t DestinationLimits::remainingSpace() const { return int64_t(spaceAllowed) - int64_t(spaceUsed); }

int64_t UploadLimit(const DestinationLimits& limits) {
  const int64_t remaining = limits.remainingSpace();
  const int64_t maximum = int64_t(std::min<uint64_t>(limits.maxUploadSize, INT64_MAX));
  // A maximum of zero means no limit per file, leaving the quota alone. The result may then be
  // zero or negative, which EstimateFits takes as no limit.
  if (maximum == 0) return remaining;
  if (limits.spaceAllowed == limits.spaceUsed) return maximum;
  // More used than allowed counts as no quota at all, so the file limit alone holds.
  if (remaining < 0) return maximum;
  // The tighter bound wins: a maximum of 500 with 1000 allowed and 800 used gives 200.
  return std::min(maximum, remaining);
}

ExportFolder ExportFolder::of(const std::string& path) {
  // A folder not made yet is made on the disk of the nearest folder above it that is there; one
  // below a file cannot be made at all.
  std::filesystem::path there(path);
  // With an error code these calls return false instead of throwing. If only /data exists,
  // /data/a/b is measured at /data, but the result keeps the path that was asked for.
  std::error_code error;
  while (!std::filesystem::exists(there, error) && there.has_relative_path()) there = there.parent_path();
  if (!std::filesystem::is_directory(there, error)) return {path, std::nullopt, std::nullopt};
  return {path, Foundation::FileSystemDevice(there.string()), Foundation::FileSystemFreeSize(there.string())};
}

std::vector<std::string> MovieExportFolders(const std::string& providerName, const std::string& documents,
                                            const std::string& photoLibrary) {
  if (providerName == "file") return {documents, photoLibrary};
  return {documents};
}

DeviceRoom RoomForFiles(const std::vector<ExportFolder>& folders) {
  // Each disk once, with the number of files it takes.
  std::vector<DeviceRoom> disks;
  std::vector<std::optional<uint64_t>> ids;
  for (const ExportFolder& folder : folders) {
    // A folder whose disk is unknown is never merged with another and gets its own entry. The two
    // vectors grow together, so an index found in ids is valid in disks.
    auto same = folder.disk ? std::find(ids.begin(), ids.end(), folder.disk) : ids.end();
    if (same != ids.end()) {
      ++disks[size_t(same - ids.begin())].copies;
      continue;
    }
    ids.push_back(folder.disk);
    disks.push_back({folder.freeSpace, 1, folder.path});
  }
  if (disks.empty()) return {};
  // Least room per file; an unknown free space has room for anything.
  auto perFile = [](const DeviceRoom& room) {
    return room.freeSpace ? double(*room.freeSpace) / room.copies : std::numeric_limits<double>::infinity();
  };
  // Picks the disk with the least room per file, not the least free space: 900 free for two files
  // (450 each) is tighter than 600 free for one.
  return *std::min_element(disks.begin(), disks.end(),
                           [&](const DeviceRoom& a, const DeviceRoom& b) { return perFile(a) < perFile(b); });
}

DeviceRoom MovieExportRoom(const std::string& providerName) {
  std::vector<ExportFolder> folders;
  for (const std::string& folder :
       MovieExportFolders(providerName, PI_Paths_GetDocumentsPath(), Photos::PhotoLibrary::Shared().Root()))
    folders.push_back(ExportFolder::of(folder));
  return RoomForFiles(folders);
}

// A limit below 1 means unlimited, matching what UploadLimit can return; an estimate equal to the
// limit still fits.
bool EstimateFits(int64_t estimate, int64_t limit, const DeviceRoom& room) {
  return (limit < 1 || estimate <= limit) && !MoreThanFree(estimate, room);
}

// Lowers one preset per pass and estimates again, compression first and resolution only once
// compression has no lower step. From COMPHIGH and HD1080 that is at most five changes, so the
// loop ends. The dictionary keeps the last presets tried, even when nothing fits.
StepDownOutcome StepDownPresets(ExportMetaDictionary& dictionary,
                                const std::function<int64_t(const ExportMetaDictionary&)>& estimate, int64_t limit,
                                const DeviceRoom& room) {
  StepDownOutcome outcome;
  for (;;) {
    outcome.estimate = estimate(dictionary);
    if (EstimateFits(outcome.estimate, limit, room)) break;
    const std::string compression = dictionary.stringForKey(ExportMetaCompressionPreset);
    const std::string resolution = dictionary.stringForKey(ExportMetaResolutionPreset);
    if (compression == "COMPHIGH") {
      dictionary.setString(ExportMetaCompressionPreset, "COMPMEDIUM");
    } else if (compression == "COMPMEDIUM") {
      dictionary.setString(ExportMetaCompressionPreset, "COMPLOW");
    } else if (resolution == "HD1080") {
      dictionary.setString(ExportMetaResolutionPreset, "HIGH");
    } else if (resolution == "HIGH") {
      dictionary.setString(ExportMetaResolutionPreset, "MEDIUM");
    } else if (resolution == "MEDIUM") {
      dictionary.setString(ExportMetaResolutionPreset, "LOW");
    } else {
      // A resolution outside the known steps also stops the loop, but without being reported as
      // the bottom.
      outcome.atBottom = resolution == "LOW";
      break;
    }
    outcome.adjusted = true;
  }
  return outcome;
}

// Arguments are passed in order, so their order and kinds in each SizeAlert must match the
// placeholders of its message text.
std::string SizeAlert::formatMessage(std::string_view format) const {
  std::vector<Foundation::FormatArg> list;
  list.reserve(arguments.size() + 1);
  for (const auto& argument : arguments) {
    if (const auto* text = std::get_if<std::string>(&argument)) {
      list.emplace_back(*text);
    } else {
      list.emplace_back(std::get<int64_t>(argument));
    }
  }
  return Foundation::FormatWithArgs(format, list);
}

std::vector<std::string> SizeAlert::argumentTexts() const {
  std::vector<std::string> texts;
  for (const auto& argument : arguments) {
    if (const auto* text = std::get_if<std::string>(&argument)) {
      texts.push_back(*text);
    } else {
      texts.push_back(std::to_string(std::get<int64_t>(argument)));
    }
  }
  return texts;
}

std::optional<SizeAlert> StepDownAlert(const StepDownOutcome& outcome, const std::string& providerTitle, int64_t limit,
                                       const DeviceRoom& room) {
  // The order matters: a run can be both adjusted and at the bottom, and the failure must be told
  // before the plain notice of changed settings.
  if (MoreThanFree(outcome.estimate, room))
    return SizeAlert{
        "WARNING", "SHARE_DEVICESPACE", {providerTitle, Bytes(room.need(outcome.estimate)), Bytes(*room.freeSpace)}, 0};
  if (outcome.atBottom)
    return SizeAlert{"WARNING", "CANTFIT", {providerTitle, Bytes(outcome.estimate), Bytes(limit)}, 0};
  if (outcome.adjusted) return SizeAlert{"SETTINGSADJUSTED", "ADJUSTEDSETTINGS", {providerTitle}, 1};
  return std::nullopt;
}

std::optional<SizeAlert> SizeErrorAlert(int64_t estimate, const DestinationLimits& limits, const DeviceRoom& room,
                                        const std::string& providerTitle) {
  // The device's text names the destination too, in both checks.
  if (MoreThanFree(estimate, room))
    return SizeAlert{
        "WARNING", "SHARE_DEVICESPACE", {providerTitle, Bytes(room.need(estimate)), Bytes(*room.freeSpace)}, 2};
  // Zero means no file limit, and the positive test protects the unsigned cast. With a maximum of
  // 500 and 200 remaining, an estimate of 300 passes here and is caught by the quota check below.
  if (limits.maxUploadSize != 0 && estimate > 0 && uint64_t(estimate) > limits.maxUploadSize)
    return SizeAlert{"WARNING", "UPLOAD_PROJECT_FILETOOBIG", {Bytes(limits.maxUploadSize), providerTitle}, 2};
  const int64_t remaining = limits.remainingSpace();
  if (remaining >= 1 && estimate > remaining)
    return SizeAlert{"WARNING", "UPLOAD_PROJECT_FILEEXCEEDSQUOTA", {providerTitle, providerTitle, Bytes(remaining)}, 2};
  return std::nullopt;
}

std::optional<SizeAlert> DurationAlert(double durationSeconds, const DestinationLimits& limits,
                                       const std::string& providerName, const std::string& providerTitle) {
  // Written as negated comparisons so that a zero, negative or NaN limit, or a NaN duration, gives
  // no alert.
  if (!(limits.maxDurationSeconds > 0) || !(durationSeconds > limits.maxDurationSeconds)) return std::nullopt;
  // Whole minutes, rounded down: a limit of 930 seconds is shown as 15.
  const int64_t minutes = int64_t(limits.maxDurationSeconds / 60);
  return SizeAlert{"UPLOAD_PROJECT_TOOLONG_WARN_CAPTION",
                   providerName == "Youtube" ? "UPLOAD_PROJECT_TOOLONG_WARN" : "UPLOAD_PROJECT_TOOLONG",
                   {providerTitle, minutes},
                   3};
}

}  // namespace Export
