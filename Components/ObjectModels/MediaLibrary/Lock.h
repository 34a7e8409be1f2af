// The asset library's scoped lock: every operation on the library database or its caches holds it.
// One process-wide recursive mutex, so an operation may call others that lock again.
#pragma once

#include "Host/Dispatch/ProcessLock.h"

namespace LibraryModel {

struct AssetLibraryLockTag;
using Lock = Dispatch::ProcessLock<AssetLibraryLockTag>;

}  // namespace LibraryModel
