// The project databases' process-wide recursive mutex, made on first use.
#include "Components/ObjectModels/TimelineModel/TALock.h"

#include <mutex>

namespace TimelineModel {

namespace {

std::recursive_mutex& ProjectDatabaseMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace

TALock::TALock() { ProjectDatabaseMutex().lock(); }

TALock::~TALock() { ProjectDatabaseMutex().unlock(); }

}  // namespace TimelineModel
