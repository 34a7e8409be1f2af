// The main queue: blocks run by the main run loop on the main thread.
#pragma once

#include "Host/Dispatch/Queue.h"

namespace Dispatch {

// The queue whose blocks the main run loop runs (Sync waits until the loop has run the block).
Queue& MainQueue();

// True on the process's first thread, the one that runs the main run loop.
bool IsMainThread();

}  // namespace Dispatch
