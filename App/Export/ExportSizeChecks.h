// How big an export will be and whether it fits: the movie and project estimates, the
// destination's upload limit, the stepping down of the presets until the movie fits, and the
// warnings the form shows (an alert with one "OK" button), and the room on the device for every
// file the export writes, which the process page refuses a movie by before it starts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "App/Export/ExportMetaDictionary.h"
#include "Components/ObjectModels/MediaLibrary/AssetTypes.h"
#include "Components/ObjectModels/RenderPipeline/OutputSettings.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/WebEngine/WebEngine/WEUser.h"

namespace Export {

// Bytes: bit-rate multiplier x seconds x width x height / 10, truncated.
int64_t MovieSizeEstimate(const RenderModel::OutputSettings& settings, double durationSeconds);

// One media of the project, as the project estimate counts it.
struct ProjectMediaFacts {
  std::string url;
  LibraryModel::AssetType type = LibraryModel::atUnknown;
  bool blankVideo = false;
  double fullSeconds = 0;    // the source's whole length
  int64_t dataRate = 0;      // bits per second
};

// Every media with an asset, track by track and clip by clip; lengths in the mode's timescale.
std::vector<ProjectMediaFacts> CollectProjectMedia(const TimelineModel::ITimeline& timeline, TimelineModel::Timecode mode);

// Bytes of the files an archive carries: each asset URL once; a video (not the blank one) or an
// audio file its length times its data rate / 8, a photo 622,080, anything else nothing.
int64_t ProjectSizeEstimate(const std::vector<ProjectMediaFacts>& media);
inline constexpr int64_t kPhotoSizeEstimate = 622080;

// What the destination allows; a provider without a user allows everything (all zero).
struct DestinationLimits {
  uint64_t maxUploadSize = 0;  // bytes per file, 0 for none
  uint64_t spaceAllowed = 0;
  uint64_t spaceUsed = 0;
  double maxDurationSeconds = 0;  // 0 for none
  static DestinationLimits ofUser(const WebEngine::WEUser* user);
  // Allowed less used; negative when more is used than allowed.
  int64_t remainingSpace() const;
};

// The upload limit L in bytes; below 1 means no limit.
int64_t UploadLimit(const DestinationLimits& limits);

// Where an export's files go, as the device check counts them: the free space of the disk with
// the least room for them (none when unknown: no device limit), how many files of the estimate's
// size that disk takes, and one of its folders (for the messages).
struct DeviceRoom {
  std::optional<uint64_t> freeSpace;
  int copies = 1;
  std::string folder;
  // The bytes the files need on that disk.
  int64_t need(int64_t estimate) const { return estimate * copies; }
};

// A folder an export writes one file of the estimate's size to, with its disk (none when it
// cannot be told: a disk of its own) and that disk's free space.
struct ExportFolder {
  std::string path;
  std::optional<uint64_t> disk;
  std::optional<uint64_t> freeSpace;
  // The folder's facts as its file system tells them now; for a folder not made yet, those of
  // the folder above it that it would be made in.
  static ExportFolder of(const std::string& path);
};

// The folders a movie export to `providerName` writes the movie's size to: the movie (for any
// provider but "Other App" a temporary copy, on its way to the provider) in `documents`, and for
// "file" its copy in `photoLibrary` too.
std::vector<std::string> MovieExportFolders(const std::string& providerName, const std::string& documents,
                                            const std::string& photoLibrary);

// The room for the files of those folders: the files of folders on one disk add up there; the
// disk that has the least room per file is the answer.
DeviceRoom RoomForFiles(const std::vector<ExportFolder>& folders);
// The room for a movie export to `providerName` as the disks of Documents and of the photo
// library tell it now.
DeviceRoom MovieExportRoom(const std::string& providerName);

// Whether an estimate fits the limit and the device's room (unknown space: no device limit).
bool EstimateFits(int64_t estimate, int64_t limit, const DeviceRoom& room);

struct StepDownOutcome {
  int64_t estimate = 0;  // of the settings the loop stopped at
  bool adjusted = false;
  bool atBottom = false;  // it does not fit even at "LOW" and "COMPLOW"
};

// Steps the dictionary's presets down, one at a time (compression "COMPHIGH" to "COMPMEDIUM" to
// "COMPLOW", then resolution "HD1080" to "HIGH" to "MEDIUM" to "LOW"), until the estimate of
// the dictionary fits or nothing is left to step.
StepDownOutcome StepDownPresets(ExportMetaDictionary& dictionary,
                                const std::function<int64_t(const ExportMetaDictionary&)>& estimate, int64_t limit,
                                const DeviceRoom& room);

// One warning: its texts by key, the message's arguments in order (byte counts already written
// out) and the alert's tag (0 size, 1 settings adjusted, 2 does not fit, 3 too long).
struct SizeAlert {
  using Argument = std::variant<std::string, int64_t>;
  std::string titleKey;
  std::string messageKey;
  std::vector<Argument> arguments;
  int tag = 0;
  // The message: `format` (the localised text of the message key) filled with the arguments.
  std::string formatMessage(std::string_view format) const;
  // The arguments as text, numbers in decimal.
  std::vector<std::string> argumentTexts() const;
};

// Names as the user reads them: `providerTitle` is the localised provider name. The device's
// message gives the bytes all the files need on the disk and its free space.
// After the step-down of a movie: no free space, at the bottom, or adjusted; none when the
// duration check is next.
std::optional<SizeAlert> StepDownAlert(const StepDownOutcome& outcome, const std::string& providerTitle, int64_t limit,
                                       const DeviceRoom& room);
// The one check of an estimate against the device, the file limit and the quota.
std::optional<SizeAlert> SizeErrorAlert(int64_t estimate, const DestinationLimits& limits, const DeviceRoom& room,
                                        const std::string& providerTitle);
// A movie longer than the destination takes; `providerName` picks the video service's own text.
std::optional<SizeAlert> DurationAlert(double durationSeconds, const DestinationLimits& limits,
                                       const std::string& providerName, const std::string& providerTitle);

}  // namespace Export
