// The value types the media library shares with the album, the timeline and the archives.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace LibraryModel {

enum AssetType : int32_t {
  atUnknown = 0,
  atVideo = 1,
  atPhoto = 2,
  atAudio = 3,
  atVFilter = 4,
  atAFilter = 5,
  atVTransition = 6,
  atATransition = 7,
  atSoundFX = 8,
  atMontage = 9,
  atScoreFitter = 10,
  atTitle = 11,
  atPreset = 12,
  atUndefined = 13,  // a new asset's type; in library queries it stands for every type
};

// Where an asset comes from.
enum AssetSource : int32_t {
  asDeviceLibrary = 0,  // the device's photo or music library
  asAppContent = 1,     // the app's built-in content
  asUserFile = 2,       // a user file in the Documents folder
  asNotSet = 4,         // every new asset until a setter changes it
};

// Encoded icon bytes (JPEG or PNG). Shared and immutable, so bytes handed out stay valid for as long
// as the holder keeps them, whatever the asset or the library's icon cache does afterwards.
using IconBytes = std::shared_ptr<const std::vector<uint8_t>>;

}  // namespace LibraryModel
