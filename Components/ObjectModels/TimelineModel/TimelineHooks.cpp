// The registered media bridge, title scene reader and asset library access; a call while one is
// unset is logged once.
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"

#include <mutex>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Platform/Log/PI_UnsetHook.h"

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
  // Built on the first call, which C++11 makes thread-safe, so a setter may run before this file's
  // other statics exist.
  static Registry registry;
  return registry;
}

}  // namespace

void SetFillMediaHook(FillMediaHook hook) {
  std::lock_guard<std::mutex> lock(GetRegistry().mutex);
  // An empty hook unregisters: later fills return false again.
  GetRegistry().fillMedia = std::move(hook);
}

bool FillMediaFromDevice(Media& media, Timecode mode) {
  FillMediaHook hook;
  {
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    // Copied so that the hook runs unlocked: the mutex is not recursive, and a hook calling back
    // into these functions would deadlock. A fill already under way finishes with the old hook
    // after a replacement.
    hook = GetRegistry().fillMedia;
  }
  if (!hook) {
    PI_Log_UnsetHook(AREA_TIMELINE, "TimelineModel fill media hook");
    return false;
  }
  return hook(media, mode);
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
  if (!hook) {
    PI_Log_UnsetHook(AREA_TIMELINE, "TimelineModel title scene reader hook");
    return nullptr;
  }
  // May be null too, when the registered hook has no reader to give; that case is not logged here.
  return hook();
}

void SetAssetLibraryAccess(std::shared_ptr<IAssetLibraryAccess> library) {
  std::lock_guard<std::mutex> lock(GetRegistry().mutex);
  // Dropping the last owner destroys the old library under the lock, so its destructor must not
  // call back here.
  GetRegistry().assetLibrary = std::move(library);
}

std::shared_ptr<IAssetLibraryAccess> GetAssetLibraryAccess() {
  std::shared_ptr<IAssetLibraryAccess> library;
  {
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    // The caller's share keeps the library alive even if another replaces it.
    library = GetRegistry().assetLibrary;
  }
  if (!library) PI_Log_UnsetHook(AREA_TIMELINE, "TimelineModel asset library access");
  return library;
}

}  // namespace TimelineModel
