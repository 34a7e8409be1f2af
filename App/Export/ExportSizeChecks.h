// How big an export will be and whether it fits: the movie and project estimates, the
// destination's upload limit, the stepping down of the presets until the movie fits, and the
// warnings the form shows (an alert with one "OK" button; none of them blocks the export).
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

// Whether an estimate fits the limit and the device's free space (unknown space: no device limit).
bool EstimateFits(int64_t estimate, int64_t limit, std::optional<uint64_t> freeSpace);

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
                                std::optional<uint64_t> freeSpace);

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

// Names as the user reads them: `providerTitle` is the localised provider name.
// After the step-down of a movie: no free space, at the bottom, or adjusted; none when the
// duration check is next.
std::optional<SizeAlert> StepDownAlert(const StepDownOutcome& outcome, const std::string& providerTitle, int64_t limit,
                                       std::optional<uint64_t> freeSpace);
// The one check of an estimate against the device, the file limit and the quota.
std::optional<SizeAlert> SizeErrorAlert(int64_t estimate, const DestinationLimits& limits,
                                        std::optional<uint64_t> freeSpace, const std::string& providerTitle);
// A movie longer than the destination takes; `providerName` picks the video service's own text.
std::optional<SizeAlert> DurationAlert(double durationSeconds, const DestinationLimits& limits,
                                       const std::string& providerName, const std::string& providerTitle);

}  // namespace Export
