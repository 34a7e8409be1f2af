// The title instance's transactions (undo and redo by id) and its queue of notifications.
#include <cstring>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZAdapter {

using REZEngine::Log;

namespace {
// Keeps the text records of finished transactions and replays them by id, and holds the queue of
// notifications that the caller polls. An id is the record's index in transactionRecords_; records
// are appended and not removed here, so ids stay valid. BeginTransaction opens a record in the
// factory, then EndTransaction stores it or CancelTransaction plays it back and discards it. For
// notifications, read the count, fetch by index, then clear.
constexpr const char* kWord = "IIMGTransactionManager";
}  // namespace

bool CIMGInstance::BeginTransaction(bool recordState) {
  return Guarded(kWord, this, "BeginTransaction", false, [&] {
    Log(REZEngine::kLogAdapterTransaction, "BeginTransaction(recordState=%d)\n", recordState);
    if (!graphFactory_) return false;
    inTransaction_ = true;
    return graphFactory_->BeginTransaction(recordState);
  });
}

int32_t CIMGInstance::EndTransaction() {
  return Guarded(kWord, this, "EndTransaction", -1, [&] {
    // Cleared before the recorder is asked, so IsInTransaction turns false even when no record was
    // open.
    inTransaction_ = false;
    // Without an open record there is nothing to keep, and no id is used up.
    if (!graphFactory_ || !graphFactory_->GetTransactionRecorder().IsInTransaction()) return -1;
    std::string record = graphFactory_->EndTransaction();
    transactionRecords_.push_back(std::move(record));
    // The id is the index of the record just added: with two records stored, the third gets id 2.
    const int32_t id = static_cast<int32_t>(transactionRecords_.size()) - 1;
    Log(REZEngine::kLogAdapterTransaction, "EndTransaction() - id=%d\n", id);
    return id;
  });
}

// Closes the open record and undoes it at once. The record is not stored, so no id is used and a
// cancelled transaction cannot be redone.
bool CIMGInstance::CancelTransaction() {
  return Guarded(kWord, this, "CancelTransaction", false, [&] {
    Log(REZEngine::kLogAdapterTransaction, "CancelTransaction\n");
    inTransaction_ = false;
    if (!graphFactory_ || !graphFactory_->GetTransactionRecorder().IsInTransaction()) return false;
    const std::string record = graphFactory_->EndTransaction();
    const bool replayed = graphFactory_->UndoTransaction(record);
    RestoreSelectionsFromScene();
    return replayed;
  });
}

bool CIMGInstance::UndoTransaction(int32_t transactionID) {
  return Guarded(kWord, this, "UndoTransaction", false, [&] {
    Log(REZEngine::kLogAdapterTransaction, "UndoTransaction(id=%d)\n", transactionID);
    // With three records stored, ids 0 to 2 pass. The -1 that EndTransaction returns for "nothing
    // recorded" is turned away here as well.
    if (!graphFactory_ || transactionID < 0 || transactionID >= static_cast<int32_t>(transactionRecords_.size())) {
      return false;
    }
    // A copy, so the replay does not depend on the vector's storage staying in place.
    const std::string record = transactionRecords_[static_cast<size_t>(transactionID)];
    return graphFactory_->UndoTransaction(record);
  });
}

bool CIMGInstance::RedoTransaction(int32_t transactionID) {
  return Guarded(kWord, this, "RedoTransaction", false, [&] {
    Log(REZEngine::kLogAdapterTransaction, "RedoTransaction(id=%d)\n", transactionID);
    if (!graphFactory_ || transactionID < 0 || transactionID >= static_cast<int32_t>(transactionRecords_.size())) {
      return false;
    }
    const std::string record = transactionRecords_[static_cast<size_t>(transactionID)];
    const bool replayed = graphFactory_->RedoTransaction(record);
    // The replay can change the objects that selections refer to, so the selections are rebuilt
    // after it.
    RestoreSelectionsFromScene();
    return replayed;
  });
}

// The pointer refers to the stored record itself. A later EndTransaction may make the vector
// reallocate, so copy the text before then.
const char* CIMGInstance::GetTransactionRecord(int32_t transactionID) {
  APILock lock;
  if (transactionID < 0 || transactionID >= static_cast<int32_t>(transactionRecords_.size())) return "";
  return transactionRecords_[static_cast<size_t>(transactionID)].c_str();
}

bool CIMGInstance::IsInTransaction() {
  APILock lock;
  return inTransaction_;
}

// The number is stored as given; 0 means off and other values mean on.
void CIMGInstance::SetNotificationsEnabled(int32_t enabled) {
  APILock lock;
  notificationsEnabled_ = enabled;
}

int32_t CIMGInstance::AreNotificationsEnabled() {
  APILock lock;
  return notificationsEnabled_;
}

int32_t CIMGInstance::GetNotificationCount() {
  APILock lock;
  return static_cast<int32_t>(notifications_.size());
}

// An index out of range yields a default record and not an error.
Notification CIMGInstance::GetNotification(int32_t index) {
  APILock lock;
  if (index >= 0 && index < static_cast<int32_t>(notifications_.size())) return notifications_[static_cast<size_t>(index)];
  return Notification{};
}

void CIMGInstance::ClearNotifications() {
  APILock lock;
  notifications_.clear();
}

void CIMGInstance::AddNotification(int32_t type, int32_t objectID1, int32_t objectID2, int32_t objectID3,
                                   const char* parameter) {
  APILock lock;
  const char* text = parameter ? parameter : "";
  Log(REZEngine::kLogAdapterNotification,
      "Adding notification type=%d objectID1=%d objectID2=%d objectID3=%d parameter=%s\n", type, objectID1, objectID2,
      objectID3, text);
  // While switched off, notifications are logged but dropped, so switching on again does not bring
  // them back.
  if (notificationsEnabled_ == 0) return;
  Notification record;
  record.type = type;
  record.objectID1 = objectID1;
  record.objectID2 = objectID2;
  record.objectID3 = objectID3;
  // Longer texts are cut to the field's 31 characters.
  std::strncpy(record.parameter, text, sizeof(record.parameter) - 1);
  // strncpy adds no terminator when the text fills all the bytes it may copy, so the last byte is
  // set here.
  record.parameter[sizeof(record.parameter) - 1] = '\0';
  notifications_.push_back(record);
}

}  // namespace REZAdapter
