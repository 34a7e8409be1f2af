// The one description of a movie to be written: picture size, compression and container, audio
// rate and time base. The export screens fill it, the export entry and the movie export session
// read it; each keeps its own copy.
#pragma once

#include <cstdint>
#include <string>

#include "Components/ObjectModels/TimelineModel/Timecode.h"
#include "Host/AV/AssetWriter.h"

namespace RenderModel {

struct ResolutionSettings {
  int32_t pixelWidth = 0;
  int32_t pixelHeight = 0;
};

struct CompressionSettings {
  int32_t compressionType = 0;   // always 0: the session encodes H.264
  int32_t fileType = 1;          // 0 QuickTime movie, 1 MPEG-4
  int32_t h264ProfileType = 4;   // index into the profile-and-level table
  int32_t bitRateMultiplier = 0; // bits per second per pixel of one frame
  int32_t keyInterval = 0;       // frames between key frames at most
};

struct AudioSettings {
  float audioSampleRate = 0;  // 0 or less: 44100
};

struct OutputSettings {
  ResolutionSettings resolutionSettings;
  CompressionSettings compressionSettings;
  AudioSettings audioSettings;
  int32_t timeStep = 20;   // one video frame in ticks of timeScale
  int32_t timeScale = 600; // ticks per second of every time in the written movie
};

// The time base of a timecode mode, for the caller that fills a record from a project.
void SetOutputTimeBase(OutputSettings& settings, TimelineModel::Timecode mode);

// A row of the H.264 profile-and-level table.
struct H264ProfileLevel {
  const char* name;            // "Main31", "HighAutoLevel", ...
  AV::H264Profile profile;
  int level;                   // 30 for 3.0, ...; 0 automatic
};
// Indexes 0 to 10; any other index is Main 3.1 (as 4).
H264ProfileLevel H264ProfileForIndex(int32_t index);
constexpr int32_t kHighAutoLevelIndex = 10;

// Names derived from `fileType` alone.
std::string ExtensionForSettings(const OutputSettings& settings);     // "mov", "mp4", ""
std::string ContentTypeForSettings(const OutputSettings& settings);   // "video/quicktime", "video/mp4", ""
AV::FileType OutputFileTypeForSettings(const OutputSettings& settings);  // MPEG-4 unless 0

// pixelWidth x pixelHeight x bitRateMultiplier; -1 when it does not fit in 32 bits signed.
int64_t AverageBitRateForSettings(const OutputSettings& settings);

}  // namespace RenderModel
