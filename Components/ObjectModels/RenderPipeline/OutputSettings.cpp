// The output settings' profile table and the names derived from the container.
#include "Components/ObjectModels/RenderPipeline/OutputSettings.h"

#include <array>
#include <limits>

#include "Components/ObjectModels/TimelineModel/Time.h"

namespace RenderModel {

namespace {

// Turns output settings into what a movie writer needs: time base, H.264 profile, container names
// and bit rate. Profiles are chosen by position in this table, so reordering it changes what a
// given index means, including the fallback entry. Levels are ten times the H.264 level, so 41 is
// 4.1, and the AutoLevel entries carry 0.
constexpr std::array<H264ProfileLevel, 11> kProfiles{{
    {"Baseline30", AV::H264Profile::Baseline, 30},
    {"Baseline31", AV::H264Profile::Baseline, 31},
    {"Baseline41", AV::H264Profile::Baseline, 41},
    {"Main30", AV::H264Profile::Main, 30},
    {"Main31", AV::H264Profile::Main, 31},
    {"Main32", AV::H264Profile::Main, 32},
    {"Main41", AV::H264Profile::Main, 41},
    {"MainAutoLevel", AV::H264Profile::Main, 0},
    {"High40", AV::H264Profile::High, 40},
    {"High41", AV::H264Profile::High, 41},
    {"HighAutoLevel", AV::H264Profile::High, 0},
}};

}  // namespace

void SetOutputTimeBase(OutputSettings& settings, TimelineModel::Timecode mode) {
  // Scale and step come from the same mode because the step is counted in ticks of that scale.
  settings.timeScale = TimelineModel::Time::GetTimeScale(mode);
  settings.timeStep = TimelineModel::Time::GetTimeStep(mode);
}

H264ProfileLevel H264ProfileForIndex(int32_t index) {
  // An index outside the table, such as -1 or 11, gives entry 4, Main31.
  if (index < 0 || index >= static_cast<int32_t>(kProfiles.size())) return kProfiles[4];
  return kProfiles[static_cast<size_t>(index)];
}

std::string ExtensionForSettings(const OutputSettings& settings) {
  switch (settings.compressionSettings.fileType) {
    case 0: return "mov";
    case 1: return "mp4";
    default: return "";
  }
}

std::string ContentTypeForSettings(const OutputSettings& settings) {
  // The registered type of QuickTime files; "video/mov" is refused by some upload services.
  switch (settings.compressionSettings.fileType) {
    case 0: return "video/quicktime";
    case 1: return "video/mp4";
    default: return "";
  }
}

AV::FileType OutputFileTypeForSettings(const OutputSettings& settings) {
  return settings.compressionSettings.fileType == 0 ? AV::FileType::QuickTimeMovie : AV::FileType::MPEG4;
}

int64_t AverageBitRateForSettings(const OutputSettings& settings) {
  // The cast comes before the first multiplication, so the product can pass the 32-bit range and
  // still be compared below.
  const int64_t rate = static_cast<int64_t>(settings.resolutionSettings.pixelHeight) *
                       settings.resolutionSettings.pixelWidth * settings.compressionSettings.bitRateMultiplier;
  // 3840 x 2160 with multiplier 300 gives 2488320000, above 2147483647, so the result is -1; a
  // zero dimension gives 0.
  if (rate < 0 || rate > std::numeric_limits<int32_t>::max()) return -1;
  return rate;
}

}  // namespace RenderModel
