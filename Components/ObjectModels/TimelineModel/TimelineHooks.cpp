// The registered media bridge, title scene reader and asset library access.
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"

#include <mutex>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"

namespace TimelineModel {

namespace {

// Registered once at start, but read from the media queue too.
struct Registry {
  std::mutex mutex;
  FillMediaHook fillMedia;
  TitleSceneReaderHook titleSceneReader;
  std::shared_ptr<IAssetLibraryAccess> assetLibrary;
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void SetFillMediaHook(FillMediaHook hook) {
  std::lock_guard<std::mutex> lock(GetRegistry().mutex);
  GetRegistry().fillMedia = std::move(hook);
}

bool FillMediaFromDevice(Media& media, Timecode mode) {
  FillMediaHook hook;
  {
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    hook = GetRegistry().fillMedia;
  }
  return hook ? hook(media, mode) : false;
}

void SetTitleSceneReaderHook(TitleSceneReaderHook hook) {
  std::lock_guard<std::mutex> lock(GetRegistry().mutex);
  GetRegistry().titleSceneReader = std::move(hook);
}

std::shared_ptr<ITitleSceneReader> GetTitleSceneReader() {
  TitleSceneReaderHook hook;
  {
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    hook = GetRegistry().titleSceneReader;
  }
  return hook ? hook() : nullptr;
}

void SetAssetLibraryAccess(std::shared_ptr<IAssetLibraryAccess> library) {
  std::lock_guard<std::mutex> lock(GetRegistry().mutex);
  GetRegistry().assetLibrary = std::move(library);
}

std::shared_ptr<IAssetLibraryAccess> GetAssetLibraryAccess() {
  std::lock_guard<std::mutex> lock(GetRegistry().mutex);
  return GetRegistry().assetLibrary;
}

}  // namespace TimelineModel
