// The movie's output settings as named presets: the resolution and compression tables, the
// choice lists of the form's picker rows, and the filling of an OutputSettings record from the
// names the form holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "App/Export/ExportMetaDictionary.h"
#include "Components/ObjectModels/RenderPipeline/OutputSettings.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"

namespace Export {

struct ResolutionPreset {
  const char* name;
  int32_t pixelWidth;
  int32_t pixelHeight;
};

struct CompressionPreset {
  const char* name;
  int32_t compressionType;
  int32_t fileType;
  int32_t h264ProfileType;
  int32_t bitRateMultiplier;
  int32_t keyInterval;
};

// "LOW", "MEDIUM", "HIGH", "HD1080" and "COMPLOW", "COMPMEDIUM", "COMPHIGH", lowest first.
const std::vector<ResolutionPreset>& ResolutionPresets();
const std::vector<CompressionPreset>& CompressionPresets();

// A picker row's choices: display names (localised when shown) and the values they stand for.
struct ChoiceList {
  std::vector<std::string> displayStrings;
  std::vector<std::string> valueStrings;
};

// The oldest phones are offered no "HD1080".
ChoiceList ResolutionChoices(bool isBaseIPhone4);
ChoiceList CompressionChoices();
ChoiceList FormatChoices();
// Timecode modes as values; mode 2 is not offered.
ChoiceList FramerateChoices();
ChoiceList AudiorateChoices();

// Fills the record from the dictionary's preset names: a name not in its table leaves its fields
// as they were. The frame rate chosen ("empFramerate", else the project's mode) sets only the
// record's time base; the project keeps its own mode.
void FillOutputSettings(RenderModel::OutputSettings& settings, const ExportMetaDictionary& dictionary,
                        TimelineModel::Timecode projectMode);

}  // namespace Export
