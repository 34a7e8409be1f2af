// What the globals object tells the screens: the observer protocol, its flags, the registry's
// record and the update types of a timeline post.
#pragma once

#include <memory>

namespace Shell {

enum KivObserverFlags : int {
  KivObserveUpdateTimeline = 1,
  KivObserveCurrentTime = 2,
  KivObserveSelectedClip = 4,
  KivObservePrecisionTrimmerClips = 8,
  KivObservePrecisionTrimmerState = 16,
  KivObserveSeekComplete = 32,
};

enum KivUpdateType : int {
  KivUpdateTypeInsert = 1,
  KivUpdateTypeRemove = 2,
  KivUpdateTypeSplit = 3,
  KivUpdateTypeClipStart = 4,
  KivUpdateTypeClipEnd = 5,
  KivUpdateTypeAppearance = 6,
  KivUpdateTypeRebuild = 7,
  KivUpdateTypeRefresh = 8,
  KivUpdateTypeTimecode = 11,
  KivUpdateTypeTrimHead = 12,
  KivUpdateTypeTrimTail = 13,
  KivUpdateTypePreviewResolution = 14,
  KivUpdateTypeNone = 15,
};

// Every callback takes the poster (nil for seek complete); the posted state is read from the
// globals object during the call.
class KivObserverProtocol {
 public:
  virtual ~KivObserverProtocol() = default;
  virtual void observeUpdateTimeline(const void* sender) {}
  virtual void observeCurrentTime(const void* sender) {}
  virtual void observeSelectedClip(const void* sender) {}
  virtual void observePrecisionTrimmerClips(const void* sender) {}
  virtual void observePrecisionTrimmerState(const void* sender) {}
  virtual void observeSeekComplete(const void* sender) {}
};

// One registration; it never keeps its observer alive.
struct KivObserverData {
  std::weak_ptr<KivObserverProtocol> observer;
  int flags = 0;
};

}  // namespace Shell
