// What the library needs of the enumeration that fills it. The platform's enumeration registers
// these with AssetLibrary::SetEnumerationHooks; without them no device check or run can start.
// The library calls the first three without its lock (they may wait for a run that needs it) and
// the last two with it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace LibraryModel {

class IAssetLibrary;

struct EnumerationHooks {
  // Counts the sources and answers through IAssetLibrary::SetDeviceCounts, now or later, on any thread.
  std::function<void(IAssetLibrary& library)> startDeviceCount;
  // Starts a run over the sources of `mask` (0: every source); its completion calls EndEnumeration.
  std::function<bool(IAssetLibrary& library, int32_t mask)> startEnumeration;
  // Asks the running enumeration to stop and waits a little for it to complete.
  std::function<void()> stopEnumeration;
  // True when the run that ends must neither save the device counts nor remove unseen assets.
  std::function<bool()> isIncompleteRun;
  // Progress of the group-count flush, shown by the first-time progress screen.
  std::function<void(int32_t count, int32_t total)> setProgress;
  // The PNG form of an image file; false when it cannot be read. Without it, PNG files are read
  // as they are and other files give no icon.
  std::function<bool(const std::string& path, std::vector<uint8_t>& png)> loadIconPNG;
};

}  // namespace LibraryModel
