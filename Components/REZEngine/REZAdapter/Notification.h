// What a title instance tells its callers changed: the queued records and their types.
#pragma once

#include <cstdint>

namespace REZAdapter {

enum NotificationType : int32_t {
  ntSceneChanged = 0,
  ntObjectCreated = 1,
  ntObjectDestroyed = 2,
  ntObjectConnected = 3,
  ntObjectDisconnected = 4,
  ntObjectOrdered = 5,
  ntObjectReconnected = 6,
  ntSelected = 7,
  ntDeselected = 8,
  ntParameterChanged = 9,
  ntCurrentLookChanged = 10,
  ntCurrentFontChanged = 11,
  ntMotionAdded = 15,
  ntMotionDeleted = 16,
  ntMotionDurationChanged = 17,
  ntObjectTimeChanged = 18,
  ntBackgroundChanged = 19,
  ntNaturalPositionChanged = 20,
  ntLockedChanged = 21,
  ntVisibleChanged = 22,
  ntTextChanged = 23,
  ntSafeAreasChanged = 24,
  ntObjectsCreated = 26,
  ntNone = 27,
};

struct Notification {
  int32_t type = ntNone;
  int32_t objectID1 = -1;
  int32_t objectID2 = -1;
  int32_t objectID3 = -1;
  char parameter[32] = {};  // at most 31 characters, zero-terminated
};

}  // namespace REZAdapter
