// The database's result codes as the reasons the user is told.
#include "Components/ObjectModels/TimelineModel/ProjectWriteError.h"

#include <sqlite3.h>

namespace TimelineModel {

ProjectWriteError ProjectWriteErrorFor(int resultCode, const std::string& message) {
  switch (resultCode & 0xFF) {
    case SQLITE_FULL: return {ProjectWriteFailure::DiskFull, message};
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {ProjectWriteFailure::InUse, message};
    // The file, its folder (no journal can be made beside it) or its disk may not be written.
    case SQLITE_READONLY:
    case SQLITE_PERM: return {ProjectWriteFailure::ReadOnly, message};
    default: return {ProjectWriteFailure::Other, message};
  }
}

}  // namespace TimelineModel
