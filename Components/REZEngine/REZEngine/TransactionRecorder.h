// The journal of one edit of a scene graph. While a transaction is open the graph factory, the
// title adapter and the objects report each change; closing it gives the journal as a
// "rezTransaction" document, which the caller keeps and later hands back to undo (replayed last
// item first) or redo (first item first). In state mode the whole scene is journaled instead,
// once when the transaction opens and once when it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Value.h"

namespace REZEngine {

class Archive;
class ArchiveItem;
class Connection;
class GraphFactory;
class Object;

class TransactionRecorder {
 public:
  TransactionRecorder();
  ~TransactionRecorder();
  TransactionRecorder(const TransactionRecorder&) = delete;
  TransactionRecorder& operator=(const TransactionRecorder&) = delete;

  void SetGraphFactory(const std::shared_ptr<GraphFactory>& factory);

  // False, and the open transaction goes on, when one is open already.
  bool BeginTransaction(bool recordState);
  // The journal text; "" when no transaction is open.
  std::string EndTransaction();
  bool IsInTransaction() const { return inTransaction_; }
  bool IsRecordingState() const { return recordState_; }

  // Each journals only inside a transaction that is not in state mode.
  void RecordCreateObject(const std::shared_ptr<Object>& object);
  void RecordDestroyObject(const std::shared_ptr<Object>& object);
  // The connection's places in its parent's child list and its child's parent list (within
  // its type) are journaled too, so replays put it back where it was.
  void RecordCreateConnection(const std::shared_ptr<Connection>& connection, int32_t childListIndex,
                              int32_t parentListIndex);
  void RecordDestroyConnection(const std::shared_ptr<Connection>& connection, int32_t childListIndex,
                               int32_t parentListIndex);
  // Called before the value changes: the parameter's current value is the old value.
  // Division -1 is the object's own parameter list, else the item of that division.
  void RecordSetValue(const std::shared_ptr<Object>& object, int32_t division, int32_t itemIndex,
                      const std::string& parameterName, const Value& newValue);
  void RecordCustom(const std::shared_ptr<Object>& object, const ArchiveItem& item);
  // "BeforeState" or "AfterState": the scene's state document.
  void RecordState(const std::string& itemName);

  // False when the text cannot be read; items naming what no longer exists are skipped.
  bool UndoTransaction(const std::string& text);
  bool RedoTransaction(const std::string& text);
  // Replaces the scene by the state document the item holds.
  void ApplyState(const ArchiveItem& item);

 private:
  bool IsJournaling() const { return inTransaction_ && !recordState_ && record_; }
  void Append(ArchiveItem&& item);
  void RecordConnection(const std::string& itemName, const std::shared_ptr<Connection>& connection,
                        int32_t childListIndex, int32_t parentListIndex);
  std::unique_ptr<Archive> ReadRecord(const std::string& text) const;
  // The replays of single items.
  void CreateObjectFrom(GraphFactory& factory, const ArchiveItem& item, bool restoreState);
  void DestroyObjectOf(GraphFactory& factory, const ArchiveItem& item);
  void CreateConnectionFrom(GraphFactory& factory, const ArchiveItem& item);
  void DestroyConnectionOf(GraphFactory& factory, const ArchiveItem& item);
  void SetValueFrom(GraphFactory& factory, const ArchiveItem& item, const char* valueName);

  bool recordState_ = false;
  bool inTransaction_ = false;
  std::unique_ptr<Archive> record_;
  std::weak_ptr<GraphFactory> graphFactory_;
};

}  // namespace REZEngine
