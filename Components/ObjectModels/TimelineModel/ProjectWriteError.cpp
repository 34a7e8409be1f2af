// The database's result codes as the reasons the user is told.
#include "Components/ObjectModels/TimelineModel/ProjectWriteError.h"

#include <sqlite3.h>

namespace TimelineModel {

ProjectWriteError ProjectWriteErrorFor(int resultCode, const std::string& message) {
  switch (resultCode & 0xFF) {
    case SQLITE_FULL: return {ProjectWriteFailure::DiskFull, message};
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {ProjectWriteFailure::InUse, message};
    default: return {ProjectWriteFailure::Other, message};
  }
}

}  // namespace TimelineModel
