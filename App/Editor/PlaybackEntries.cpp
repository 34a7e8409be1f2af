// The platform's playback entries, or a test's.
#include "App/Editor/PlaybackEntries.h"

#include <optional>

#include "Platform/Paths/PI_Paths.h"

namespace Editor {

namespace {

// A function-local static, built on first use, so a caller that runs during static initialisation
// finds it ready. While it is empty, GetPlaybackEntries answers with the platform's entries.
std::optional<PlaybackEntries>& Replacement() {
  static std::optional<PlaybackEntries> entries;
  return entries;
}

}  // namespace

PlaybackEntries PlaybackEntries::Platform() {
  PlaybackEntries entries;
  entries.createComposition = PI_CreateIOSCompositionForPlayback;
  entries.createSingleMedia = PI_CreateIOSSingleMediaCompositionForPlayback;
  entries.createBlank = PI_CreateIOSBlankMediaCompositionForPlayback;
  entries.itemForURL = [](const std::string& url) { return AV::PlayerItem::WithFile(PI_Paths_LocalPathForURL(url)); };
  entries.release = PI_ReleaseIOSCompositionForPlayback;
  entries.loadImage = PI_Media_LoadImage;
  return entries;
}

// A reference to a replacement holds until the next SetPlaybackEntries, which overwrites or
// empties it; the platform's set is built once and stays.
const PlaybackEntries& GetPlaybackEntries() {
  static const PlaybackEntries platform = PlaybackEntries::Platform();
  return Replacement() ? *Replacement() : platform;
}

void SetPlaybackEntries(std::optional<PlaybackEntries> entries) { Replacement() = std::move(entries); }

}  // namespace Editor
