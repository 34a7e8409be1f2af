// The one lock of every project database in the process. It is recursive, so a write called from
// inside another locked operation (the replay of an undo, a write that calls another) takes it again.
#pragma once

#include "Host/Dispatch/ProcessLock.h"

namespace TimelineModel {

struct ProjectDatabaseLockTag;
using TALock = Dispatch::ProcessLock<ProjectDatabaseLockTag>;

}  // namespace TimelineModel
