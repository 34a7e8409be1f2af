// The journal of one scene-graph edit, replayed backwards for undo and forwards for redo.
#include "Components/REZEngine/REZEngine/TransactionRecorder.h"

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {
namespace {

// Turns changes to a scene graph into items of an archive and plays such an archive back through
// the graph factory. BeginTransaction opens the archive, the Record methods append items in the
// order the changes happen, and EndTransaction writes it out as text and drops it. UndoTransaction
// and RedoTransaction work from that text alone, parsed afresh, and hand its items to shared
// helpers, so undoing a creation and redoing a destruction run the same code. Objects and
// connections are named by id, so replays recreate them under their old ids for other items to
// find. In state mode the single-change records are suppressed and ApplyState swaps the whole
// scene.
const char* const kRecordType = "rezTransaction";
const char* const kRecordVersion = "1.0";

// These item names are both written into the journal and compared during replay. Texts already
// handed to callers contain them, so renaming one makes replay pass over such items without an
// error.
const char* const kBeforeState = "BeforeState";
const char* const kAfterState = "AfterState";
const char* const kCreateObject = "CreateObject";
const char* const kDestroyObject = "DestroyObject";
const char* const kCreateConnection = "CreateConnection";
const char* const kDestroyConnection = "DestroyConnection";
const char* const kSetValue = "SetValue";
const char* const kCustom = "Custom";

const char* const kIsRenderConnected = "IsRenderConnected";
const char* const kSimpleClassName = "simpleClassName";
const char* const kObjectID = "objectID";
const char* const kRefID = "refID";
const char* const kConnectionID = "connectionID";
const char* const kConnectionType = "connectionType";
// In a connection item "from" is the parent and "to" is the child.
const char* const kFromObjectID = "fromObjectID";
const char* const kToObjectID = "toObjectID";
const char* const kFromListIndex = "fromListIndex";
const char* const kToListIndex = "toListIndex";
const char* const kDivision = "division";
const char* const kItemIndex = "itemIndex";
const char* const kParmName = "parmName";
const char* const kOldValue = "oldValue";
const char* const kNewValue = "newValue";

// Keeps an attribute left out of the document apart from one holding 0. Replays pass -1 as the
// fallback, the same number that stands for the object's own list in a division.
int32_t AttributeOr(const ArchiveItem& item, const char* name, int32_t otherwise) {
  return item.HasAttribute(name) ? item.GetAttributeAsLong(name) : otherwise;
}

// The parameters a "SetValue" names: the object's own (division -1) or one item's; null for an
// item the object does not have.
ParameterList* ParametersOf(Object& object, int32_t division, int32_t itemIndex) {
  if (division == -1) return &object.GetParameterList();
  // Indexes can come from a journal text while the object has changed since, so they are checked
  // against its present size: item 2 of a division holding 2 items gives null.
  if (division < 0 || division >= object.GetDivisionCount() || itemIndex < 0 ||
      itemIndex >= object.GetItemCount(division)) {
    return nullptr;
  }
  return &object.GetItem(division, itemIndex);
}

}  // namespace

// Both are defined here, where Archive is a complete type, because the header only declares it and
// destroying the unique_ptr to it needs the full definition.
TransactionRecorder::TransactionRecorder() = default;
TransactionRecorder::~TransactionRecorder() = default;

// The factory is held weakly: the recorder does not keep it alive, and once it is gone undo and
// redo return false.
void TransactionRecorder::SetGraphFactory(const std::shared_ptr<GraphFactory>& factory) { graphFactory_ = factory; }

bool TransactionRecorder::BeginTransaction(bool recordState) {
  Log(kLogTransaction, "BeginTransaction - start\n");
  if (inTransaction_) {
    Log(kLogTransaction, " *** Transaction already active\n");
    return false;
  }
  record_ = std::make_unique<Archive>("", kRecordType, kRecordVersion, adWrite, "");
  // Both flags and the record must be set before RecordState runs, since it returns at once when
  // any of them is missing.
  inTransaction_ = true;
  recordState_ = recordState;
  if (recordState) RecordState(kBeforeState);
  Log(kLogTransaction, "BeginTransaction - end\n");
  return true;
}

std::string TransactionRecorder::EndTransaction() {
  Log(kLogTransaction, "EndTransaction\n");
  if (!inTransaction_ || !record_) return std::string();
  // The closing state has to be appended while the transaction still counts as open and before the
  // text is written, or it would be missing from the journal.
  if (recordState_) RecordState(kAfterState);
  std::string text = record_->WriteArchiveToString();
  inTransaction_ = false;
  recordState_ = false;
  record_.reset();
  return text;
}

// Needs an open record: record_ is used unchecked, so callers test IsJournaling or the flags
// first.
void TransactionRecorder::Append(ArchiveItem&& item) { record_->GetRootItem().AddChild(std::move(item)); }

// Does nothing outside state mode or when the factory has no scene; the journal then simply lacks
// that item.
void TransactionRecorder::RecordState(const std::string& itemName) {
  if (!inTransaction_ || !recordState_ || !record_) return;
  std::shared_ptr<GraphFactory> factory = graphFactory_.lock();
  std::shared_ptr<Object> scene = factory ? factory->GetScene() : nullptr;
  if (!scene) return;
  // Whether the scene hangs on a render parent is noted beside the state document, so that
  // ApplyState knows whether to make that connection again.
  bool connected = scene->GetParentConnections().GetCount(ctRenderToScene) > 0;
  Value state = factory->WriteStateToArchiveXML(scene, "");
  ArchiveItem item(itemName);
  item.SetAttribute(kIsRenderConnected, Value(connected));
  // A result that is not a string is stored as empty text, which ApplyState takes as nothing to
  // restore.
  item.SetContent(Value(state.GetType() == vtString ? state.AsString() : std::string()));
  Append(std::move(item));
}

// Stores just class, id and reference id, not the parameters. Values set later in the transaction
// are journaled as their own items, and redo applies them after the creation.
void TransactionRecorder::RecordCreateObject(const std::shared_ptr<Object>& object) {
  if (!IsJournaling() || !object) return;
  ArchiveItem item(kCreateObject);
  item.SetAttribute(kSimpleClassName, Value(object->GetType()->GetSimpleClassName()));
  item.SetAttribute(kObjectID, Value(object->GetObjectID()));
  // Redo gives the object back its reference id, which references to it rely on.
  item.SetAttribute(kRefID, object->GetParameterList().GetParameter(Object::indexSourceRefID).GetValue());
  Append(std::move(item));
}

// Has to run while the object is still intact, because its full serialized state goes into the
// item as child 0, where undo looks for it.
void TransactionRecorder::RecordDestroyObject(const std::shared_ptr<Object>& object) {
  if (!IsJournaling() || !object) return;
  ArchiveItem item(kDestroyObject);
  item.SetAttribute(kSimpleClassName, Value(object->GetType()->GetSimpleClassName()));
  item.SetAttribute(kObjectID, Value(object->GetObjectID()));
  ArchiveItem state;
  object->Serialize(state, adWrite);
  item.AddChild(std::move(state));
  Append(std::move(item));
}

// Shared by creation and destruction, which differ in the item name alone. Both ends must still be
// attached, as their ids are read here; a connection lacking one is not journaled.
void TransactionRecorder::RecordConnection(const std::string& itemName, const std::shared_ptr<Connection>& connection,
                                           int32_t childListIndex, int32_t parentListIndex) {
  if (!IsJournaling() || !connection || !connection->GetParent() || !connection->GetChild()) return;
  ArchiveItem item(itemName);
  item.SetAttribute(kConnectionID, Value(connection->GetConnectionID()));
  item.SetAttribute(kConnectionType, Value(static_cast<int32_t>(connection->GetType())));
  item.SetAttribute(kFromObjectID, Value(connection->GetParent()->GetObjectID()));
  item.SetAttribute(kToObjectID, Value(connection->GetChild()->GetObjectID()));
  // A negative index means the place is unknown and is left out; replay reads the missing
  // attribute back as -1. Places 2 and 0 are written as fromListIndex 2 and toListIndex 0.
  if (childListIndex >= 0) item.SetAttribute(kFromListIndex, Value(childListIndex));
  if (parentListIndex >= 0) item.SetAttribute(kToListIndex, Value(parentListIndex));
  Append(std::move(item));
}

void TransactionRecorder::RecordCreateConnection(const std::shared_ptr<Connection>& connection,
                                                 int32_t childListIndex, int32_t parentListIndex) {
  RecordConnection(kCreateConnection, connection, childListIndex, parentListIndex);
}

void TransactionRecorder::RecordDestroyConnection(const std::shared_ptr<Connection>& connection,
                                                  int32_t childListIndex, int32_t parentListIndex) {
  RecordConnection(kDestroyConnection, connection, childListIndex, parentListIndex);
}

void TransactionRecorder::RecordSetValue(const std::shared_ptr<Object>& object, int32_t division, int32_t itemIndex,
                                         const std::string& parameterName, const Value& newValue) {
  if (!IsJournaling() || !object) return;
  // If the object has no such item, the change is still journaled, with an empty old value.
  ParameterList* parameters = ParametersOf(*object, division, itemIndex);
  ArchiveItem item(kSetValue);
  item.SetAttribute(kObjectID, Value(object->GetObjectID()));
  item.SetAttribute(kDivision, Value(division));
  item.SetAttribute(kItemIndex, Value(itemIndex));
  item.SetAttribute(kParmName, Value(parameterName));
  item.SetAttribute(kOldValue, parameters ? parameters->FindParameter(parameterName).GetValue() : Value(""));
  item.SetAttribute(kNewValue, newValue);
  Append(std::move(item));
}

// The object's own change is copied in as the item's single child. The recorder does not interpret
// it; replay passes it back to UndoCustom or RedoCustom of the object with this id.
void TransactionRecorder::RecordCustom(const std::shared_ptr<Object>& object, const ArchiveItem& custom) {
  if (!IsJournaling() || !object) return;
  ArchiveItem item(kCustom);
  item.SetAttribute(kObjectID, Value(object->GetObjectID()));
  item.AddChild(custom);
  Append(std::move(item));
}

// Null when the text does not read as an archive of this record type and version, so callers can
// give up before touching the scene.
std::unique_ptr<Archive> TransactionRecorder::ReadRecord(const std::string& text) const {
  auto archive = std::make_unique<Archive>("", kRecordType, kRecordVersion, adRead, "");
  if (!archive->ReadArchiveFromString(text)) return nullptr;
  return archive;
}

// With restoreState (undo of a destruction) the object gets its whole serialized state back;
// without it (redo of a creation) just its reference id. Either way it is created under its old
// object id, which later items use to find it.
void TransactionRecorder::CreateObjectFrom(GraphFactory& factory, const ArchiveItem& item, bool restoreState) {
  std::string className = item.GetAttribute(kSimpleClassName).AsString();
  std::shared_ptr<Object> object = factory.CreateObject(className, false, AttributeOr(item, kObjectID, -1));
  if (!object) return;
  if (restoreState) {
    if (item.GetChildCount() == 0) return;
    // Serialize takes a modifiable item, while the journal's is const, so it reads from a copy.
    ArchiveItem state = item.GetChild(0);
    object->Serialize(state, adRead);
  } else if (item.HasAttribute(kRefID)) {
    int32_t refID = item.GetAttributeAsLong(kRefID);
    object->GetParameterList().GetParameter(Object::indexSourceRefID).SetValue(Value(refID));
    // The factory is told of the reference id put back by hand, since it did not hand it out in
    // this call.
    factory.UpdateNextRefID(refID);
  }
}

void TransactionRecorder::DestroyObjectOf(GraphFactory& factory, const ArchiveItem& item) {
  std::shared_ptr<Object> object = factory.GetObjectByID(AttributeOr(item, kObjectID, -1));
  // An id alone is not proof of identity: if it now belongs to an object of another class, nothing
  // is destroyed.
  if (!object || object->GetType()->GetSimpleClassName() != item.GetAttribute(kSimpleClassName).AsString()) return;
  factory.DestroyObject(object, false);
}

void TransactionRecorder::CreateConnectionFrom(GraphFactory& factory, const ArchiveItem& item) {
  int32_t type = AttributeOr(item, kConnectionType, -1);
  std::shared_ptr<Object> parent = factory.GetObjectByID(AttributeOr(item, kFromObjectID, -1));
  std::shared_ptr<Object> child = factory.GetObjectByID(AttributeOr(item, kToObjectID, -1));
  // The type is a plain number from the document and is checked before the cast to the enum. A
  // connection whose parent or child is gone is skipped.
  if (!IsConnectionType(type) || !parent || !child) return;
  // The connection comes back with its own id and in its places, so later items naming that
  // id find it and the children keep their order.
  factory.RestoreConnection(static_cast<ConnectionType>(type), parent, child, AttributeOr(item, kConnectionID, -1),
                            AttributeOr(item, kFromListIndex, -1), AttributeOr(item, kToListIndex, -1));
}

void TransactionRecorder::DestroyConnectionOf(GraphFactory& factory, const ArchiveItem& item) {
  int32_t type = AttributeOr(item, kConnectionType, -1);
  int32_t from = AttributeOr(item, kFromObjectID, -1);
  int32_t to = AttributeOr(item, kToObjectID, -1);
  // True when the connection has the journaled type and joins the same two objects; null is
  // accepted and gives false.
  auto joins = [&](const std::shared_ptr<Connection>& connection) {
    return connection && connection->GetType() == type && connection->GetParent()->GetObjectID() == from &&
           connection->GetChild()->GetObjectID() == to;
  };
  std::shared_ptr<Connection> connection = factory.GetConnectionByID(AttributeOr(item, kConnectionID, -1));
  if (!joins(connection)) {
    // The id went to another connection (records replayed out of order): the one between the
    // same two objects is meant.
    connection = nullptr;
    std::shared_ptr<Object> parent = factory.GetObjectByID(from);
    // This points into the parent object, which the shared pointer above keeps alive during the
    // search.
    const ConnectionList* children = parent ? &parent->GetChildConnections() : nullptr;
    for (int32_t i = 0; children && i < children->GetCount(type) && !connection; ++i) {
      if (joins(children->Get(type, i))) connection = children->Get(type, i);
    }
  }
  if (connection) factory.DestroyConnection(connection);
}

// valueName picks the direction: the old value for undo, the new one for redo.
void TransactionRecorder::SetValueFrom(GraphFactory& factory, const ArchiveItem& item, const char* valueName) {
  std::shared_ptr<Object> object = factory.GetObjectByID(AttributeOr(item, kObjectID, -1));
  if (!object) return;
  ParameterList* parameters =
      ParametersOf(*object, AttributeOr(item, kDivision, -1), AttributeOr(item, kItemIndex, -1));
  if (!parameters) return;
  Parameter& parameter = parameters->FindParameter(item.GetAttribute(kParmName).AsString());
  // A parameter without a name is taken as not found and left alone.
  if (!parameter.GetName().empty()) parameter.SetValue(item.GetAttribute(valueName));
}

bool TransactionRecorder::UndoTransaction(const std::string& text) {
  std::unique_ptr<Archive> record = ReadRecord(text);
  std::shared_ptr<GraphFactory> factory = graphFactory_.lock();
  if (!record || !factory) return false;
  const std::vector<ArchiveItem>& items = record->GetRootItem().GetChildren();
  // Backwards, so that dependent changes come off first. After creating object 7 and then
  // connecting it, undo removes the connection before the object. A value changed from 1 to 2 and
  // then to 3 goes to 2 and ends at 1.
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    const std::string& name = item->GetName();
    // An "AfterState" item matches no branch here and is passed over; redo does the same with
    // "BeforeState".
    if (name == kBeforeState) {
      ApplyState(*item);
    } else if (name == kCreateObject) {
      DestroyObjectOf(*factory, *item);
    } else if (name == kDestroyObject) {
      CreateObjectFrom(*factory, *item, true);
    } else if (name == kCreateConnection) {
      DestroyConnectionOf(*factory, *item);
    } else if (name == kDestroyConnection) {
      CreateConnectionFrom(*factory, *item);
    } else if (name == kSetValue) {
      SetValueFrom(*factory, *item, kOldValue);
    } else if (name == kCustom) {
      std::shared_ptr<Object> object = factory->GetObjectByID(AttributeOr(*item, kObjectID, -1));
      if (object && item->GetChildCount() > 0) object->UndoCustom(item->GetChildren().front());
    }
  }
  // True means the text was read and walked through, not that each item found its target.
  return true;
}

bool TransactionRecorder::RedoTransaction(const std::string& text) {
  std::unique_ptr<Archive> record = ReadRecord(text);
  std::shared_ptr<GraphFactory> factory = graphFactory_.lock();
  if (!record || !factory) return false;
  // Forwards, as first recorded: an object exists again before the connections and values that
  // name it.
  for (const ArchiveItem& item : record->GetRootItem().GetChildren()) {
    const std::string& name = item.GetName();
    if (name == kAfterState) {
      ApplyState(item);
    } else if (name == kCreateObject) {
      CreateObjectFrom(*factory, item, false);
    } else if (name == kDestroyObject) {
      DestroyObjectOf(*factory, item);
    } else if (name == kCreateConnection) {
      CreateConnectionFrom(*factory, item);
    } else if (name == kDestroyConnection) {
      DestroyConnectionOf(*factory, item);
    } else if (name == kSetValue) {
      SetValueFrom(*factory, item, kNewValue);
    } else if (name == kCustom) {
      std::shared_ptr<Object> object = factory->GetObjectByID(AttributeOr(item, kObjectID, -1));
      if (object && item.GetChildCount() > 0) object->RedoCustom(item.GetChildren().front());
    }
  }
  return true;
}

void TransactionRecorder::ApplyState(const ArchiveItem& item) {
  std::string state = item.GetContentText();
  std::shared_ptr<GraphFactory> factory = graphFactory_.lock();
  // Checked before anything is destroyed, so an item without a state document leaves the present
  // scene in place.
  if (state.empty() || !factory) return;
  bool connected = item.GetAttribute(kIsRenderConnected).AsBool();
  if (std::shared_ptr<Object> scene = factory->GetScene()) factory->DestroyObject(scene, true);
  std::shared_ptr<Object> root = factory->ReadStateFromArchiveXMLString(state);
  if (!connected || !root) return;
  // The new root is a different object from the scene just destroyed, so the link from the render
  // engine is made anew, and only if the journaled scene had one.
  if (std::shared_ptr<Object> engine = factory->GetObjectOfClass("RenderEngine", 0)) {
    factory->CreateConnection(ctRenderToScene, engine, root);
  }
}

}  // namespace REZEngine
