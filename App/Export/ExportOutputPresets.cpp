// The preset tables and choice lists, and the filling of the output settings.
#include "App/Export/ExportOutputPresets.h"

#include "App/Export/Archive/ArchiveEngine.h"
#include "Host/Foundation/TextNumbers.h"

namespace Export {

// Holds the resolution and compression presets, builds the choice lists for the pickers and copies
// the chosen presets into the output settings. The lists and FillOutputSettings read the same two
// tables, so a preset's name is both the picker's value and the key it is found by later. In a
// choice list, display and value strings belong together by position and must stay equally long.
const std::vector<ResolutionPreset>& ResolutionPresets() {
  static const std::vector<ResolutionPreset> presets = {
      {"LOW", 854, 480}, {"MEDIUM", 960, 540}, {"HIGH", 1280, 720}, {"HD1080", 1920, 1080}};
  return presets;
}

const std::vector<CompressionPreset>& CompressionPresets() {
  // File type 1 (MPEG-4) throughout; the profile indexes the export session's H.264 table.
  static const std::vector<CompressionPreset> presets = {
      {"COMPLOW", 0, 1, 7, 2, 30}, {"COMPMEDIUM", 0, 1, 10, 6, 15}, {"COMPHIGH", 0, 1, 10, 10, 10}};
  return presets;
}

ChoiceList ResolutionChoices(bool isBaseIPhone4) {
  ChoiceList list;
  for (const auto& preset : ResolutionPresets()) {
    if (isBaseIPhone4 && std::string(preset.name) == "HD1080") continue;
    list.displayStrings.push_back(preset.name);
    list.valueStrings.push_back(preset.name);
  }
  return list;
}

ChoiceList CompressionChoices() {
  ChoiceList list;
  for (const auto& preset : CompressionPresets()) {
    list.displayStrings.push_back(preset.name);
    list.valueStrings.push_back(preset.name);
  }
  return list;
}

ChoiceList FormatChoices() { return {{"AEFORMATIOS", "AEFORMATTW16"}, {Archive::kFormatTWiOS, Archive::kFormatTW16}}; }

ChoiceList FramerateChoices() {
  // The values are the numbers FillOutputSettings turns into a Timecode, not row indexes: 2 is
  // left out, so "30 fps" is the third row but has the value 3.
  return {{"24 fps", "25 fps", "30 fps", "50 fps", "60 fps", "23.98 fps", "29.97 fps", "59.94 fps"},
          {"0", "1", "3", "4", "5", "6", "7", "8"}};
}

ChoiceList AudiorateChoices() {
  // The values are the rates in hertz as text, 22.05 KHz being "22050", and FillOutputSettings
  // parses them as numbers.
  return {{"16 KHz", "22.05 KHz", "32 KHz", "44.1 KHz", "48 KHz"}, {"16000", "22050", "32000", "44100", "48000"}};
}

void FillOutputSettings(RenderModel::OutputSettings& settings, const ExportMetaDictionary& dictionary,
                        TimelineModel::Timecode projectMode) {
  // Every resolution row counts here, also the one the oldest phones are not offered.
  const std::string resolution = dictionary.stringForKey(ExportMetaResolutionPreset);
  for (const auto& preset : ResolutionPresets()) {
    // A name that is in no row leaves the size the settings came with; "HIGH" sets 1280 by 720.
    if (resolution != preset.name) continue;
    settings.resolutionSettings.pixelWidth = preset.pixelWidth;
    settings.resolutionSettings.pixelHeight = preset.pixelHeight;
  }
  const std::string compression = dictionary.stringForKey(ExportMetaCompressionPreset);
  for (const auto& preset : CompressionPresets()) {
    // Looked up apart from the resolution, so either preset can be applied without the other.
    if (compression != preset.name) continue;
    auto& c = settings.compressionSettings;
    c.compressionType = preset.compressionType;
    c.fileType = preset.fileType;
    c.h264ProfileType = preset.h264ProfileType;
    c.bitRateMultiplier = preset.bitRateMultiplier;
    c.keyInterval = preset.keyInterval;
  }
  TimelineModel::Timecode mode = projectMode;
  // Tests for the key and not for a particular value, because "0" is a real choice (24 fps).
  // Without the key the project's own mode stays.
  if (dictionary.contains(ExportMetaFramerate))
    mode = TimelineModel::Timecode(Foundation::IntegerFromText(dictionary.stringForKey(ExportMetaFramerate)));
  settings.audioSettings.audioSampleRate = float(Foundation::DoubleFromText(dictionary.stringForKey(ExportMetaAudioRate)));
  RenderModel::SetOutputTimeBase(settings, mode);
}

}  // namespace Export
