// Transactions and notifications, scene round trips between instances, unreadable archives,
// reading objects below the scene, wrappers of destroyed objects and the clip scene reader.
#include <gtest/gtest.h>

#include <string>

#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZAdapter/TitleSceneReader.h"

namespace {

using namespace REZAdapter;

// Each test starts on a new scene with notifications off and no transaction recorded, so ids and
// queue positions count from 0.
class AdapterSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    instance = CreateREZInstance();
    instance->Initialize("instanceInternal", 0);
    edit = instance->GetSceneEdit();
    transactions = instance->GetTransactionManager();
    ASSERT_TRUE(edit->CreateNewScene());
    scene = edit->GetSceneObjectID();
  }
  std::shared_ptr<IIMGInstance> instance;
  std::shared_ptr<IIMGSceneEdit> edit;
  std::shared_ptr<IIMGTransactionManager> transactions;
  int32_t scene = -1;
};

// Follows one parameter through its history: 0 by default, 2 after the first record, 5 only until
// the cancel. Ids are given out when a transaction ends, not when it begins.
TEST_F(AdapterSceneTest, TransactionIdsUndoRedoAndCancel) {
  const int32_t plane = edit->CreateObject("Plane", scene, -1, false);
  ASSERT_GE(plane, 0);
  ASSERT_TRUE(transactions->BeginTransaction(false));
  EXPECT_TRUE(transactions->IsInTransaction());
  // A false here does not mean that nothing is open. The first record goes on collecting, and a
  // single EndTransaction closes it.
  EXPECT_FALSE(transactions->BeginTransaction(false));  // the open record continues
  instance->SetParmDouble(plane, "PositionX", 2.0);
  EXPECT_EQ(transactions->EndTransaction(), 0);
  EXPECT_FALSE(transactions->IsInTransaction());
  // An ended transaction can be read back as text by its id.
  EXPECT_NE(std::string(transactions->GetTransactionRecord(0)).find("rezTransaction"), std::string::npos);

  // Undoing leaves the record in place, which is why the same id can be redone straight
  // afterwards.
  EXPECT_TRUE(transactions->UndoTransaction(0));
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(plane, "PositionX"), 0.0);
  EXPECT_TRUE(transactions->RedoTransaction(0));
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(plane, "PositionX"), 2.0);

  ASSERT_TRUE(transactions->BeginTransaction(false));
  instance->SetParmDouble(plane, "PositionX", 5.0);
  EXPECT_TRUE(transactions->CancelTransaction());
  // Cancelling restores the value from before the transaction, 2, not the default of 0.
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(plane, "PositionX"), 2.0);
  ASSERT_TRUE(transactions->BeginTransaction(false));
  // Even a transaction without changes gets an id when it ends, and it is the one directly after
  // 0.
  EXPECT_EQ(transactions->EndTransaction(), 1);  // the cancel used up no id

  // Ids that were not given out are answered with false or an empty text.
  EXPECT_FALSE(transactions->UndoTransaction(7));
  EXPECT_STREQ(transactions->GetTransactionRecord(-1), "");
  EXPECT_EQ(transactions->EndTransaction(), -1);  // nothing open
}

// Counts one queue through the whole test: 2 entries from creating a plane, 2 added by hand, then
// none after clearing.
TEST_F(AdapterSceneTest, NotificationQueueOnOffOutOfRangeAndLongParameters) {
  edit->CreateObject("Plane", scene, -1, true);
  EXPECT_EQ(transactions->GetNotificationCount(), 0);  // off when made
  transactions->SetNotificationsEnabled(1);
  const int32_t plane = edit->CreateObject("Plane", scene, -1, true);
  // Creating one object queues two entries, the connection to the scene first and the creation
  // second. Code that reacts to the connection therefore hears of the object before its creation
  // is announced.
  ASSERT_EQ(transactions->GetNotificationCount(), 2);
  EXPECT_EQ(transactions->GetNotification(0).type, ntObjectConnected);
  EXPECT_EQ(transactions->GetNotification(1).type, ntObjectCreated);
  EXPECT_EQ(transactions->GetNotification(1).objectID1, plane);
  // The queue holds entries 0 and 1, so these are the nearest invalid indexes on either side.
  for (int32_t index : {-1, 2}) {
    const Notification none = transactions->GetNotification(index);
    EXPECT_EQ(none.type, ntNone);
    EXPECT_EQ(none.objectID1, -1);
    EXPECT_EQ(none.objectID3, -1);
    EXPECT_STREQ(none.parameter, "");
  }
  auto* concrete = static_cast<CIMGInstance*>(instance.get());
  // A notification's parameter keeps at most 31 characters. The first text just fits; the second
  // has 35 and loses its last 4, so both must read the same.
  const std::string exact(31, 'p');
  concrete->AddNotification(ntParameterChanged, plane, 0, 0, exact.c_str());
  concrete->AddNotification(ntParameterChanged, plane, 0, 0, (exact + "tail").c_str());
  EXPECT_EQ(std::string(transactions->GetNotification(2).parameter), exact);
  EXPECT_EQ(std::string(transactions->GetNotification(3).parameter), exact);
  transactions->SetNotificationsEnabled(0);
  edit->CreateObject("Plane", scene, -1, true);
  EXPECT_EQ(transactions->GetNotificationCount(), 4);  // off keeps what was queued
  transactions->ClearNotifications();
  EXPECT_EQ(transactions->GetNotificationCount(), 0);
}

// The text and the plane get names, because ids need not be the same on the instance that reads
// the archive.
TEST_F(AdapterSceneTest, ASceneWrittenOnOneInstanceReadsBackOnAnotherWithItsClassesAndParameters) {
  const int32_t text = edit->CreateObject("TextLayer", scene, -1, false);
  const int32_t plane = edit->CreateObject("Plane", scene, -1, false);
  ASSERT_GE(text, 0);
  ASSERT_GE(plane, 0);
  instance->SetParmString(text, "Name", "Caption");
  instance->SetParmDouble(plane, "PositionX", 0.25);
  instance->SetParmString(plane, "Name", "Backdrop");
  // Kept as a string of its own, so the archive does not depend on the first instance while the
  // second one reads it.
  const std::string archive = edit->WriteSceneToString("");
  ASSERT_NE(archive.find("rezDocument"), std::string::npos);

  std::shared_ptr<IIMGInstance> other = CreateREZInstance();
  other->Initialize("instanceInternal", 0);
  std::shared_ptr<IIMGSceneEdit> otherEdit = other->GetSceneEdit();
  ASSERT_TRUE(otherEdit->CreateSceneFromString(archive.c_str(), true));
  EXPECT_EQ(otherEdit->GetObjectCount("TextLayer"), 1);
  // Compared with the count on the writing instance rather than a fixed number, so the check holds
  // however many planes the scene contains.
  EXPECT_EQ(otherEdit->GetObjectCount("Plane"), edit->GetObjectCount("Plane"));
  const int32_t readText = otherEdit->GetObjectByName("Caption");
  const int32_t readPlane = otherEdit->GetObjectByName("Backdrop");
  ASSERT_GE(readText, 0);
  ASSERT_GE(readPlane, 0);
  EXPECT_STREQ(otherEdit->GetObjectByID(readText)->GetOTSimpleName(), "TextLayer");
  // The value 0.25 has an exact binary form, so the comparison does not hinge on how many digits
  // the archive writes.
  EXPECT_DOUBLE_EQ(other->GetParmDouble(readPlane, "PositionX"), 0.25);
  EXPECT_STREQ(otherEdit->GetObjectByID(otherEdit->GetSceneObjectID())->GetOTSimpleName(), "Scene");
}

// After a failed read the instance still has a usable scene, but that scene refuses to be written
// until a new one is made. Otherwise an empty scene could overwrite the stored text that could not
// be read.
TEST_F(AdapterSceneTest, AnUnreadableArchiveReportsFailureAndItsStandInIsNeverWrittenBack) {
  transactions->SetNotificationsEnabled(1);
  // Two ways to fail: text that is not XML, and well-formed XML with a foreign root element.
  for (const char* bad : {"not xml at all", "<other/>"}) {
    transactions->ClearNotifications();
    EXPECT_FALSE(edit->CreateSceneFromString(bad, true)) << bad;
    const int32_t standIn = edit->GetSceneObjectID();
    ASSERT_GE(standIn, 0);
    EXPECT_STREQ(edit->GetObjectByID(standIn)->GetOTSimpleName(), "Scene");
    // The scene was replaced even though reading failed, so listeners are told about the change
    // all the same.
    EXPECT_EQ(transactions->GetNotification(transactions->GetNotificationCount() - 1).type, ntSceneChanged);
    EXPECT_STREQ(edit->WriteSceneToString(""), "");  // nothing to store over the clip's text
    EXPECT_FALSE(edit->WriteSceneToFile("/nonexistent/never.xml", ""));
  }
  // Making a scene on purpose lifts the block, and writing gives a document again.
  EXPECT_TRUE(edit->CreateNewScene());
  EXPECT_NE(std::string(edit->WriteSceneToString("")).find("rezDocument"), std::string::npos);
}

// Writes two objects into one archive and reads them into a fresh scene, first below the scene and
// then without a parent.
TEST_F(AdapterSceneTest, ObjectsReadBelowTheSceneSelectOneRootPerObjectList) {
  const int32_t group = edit->CreateObject("TextLayer", scene, -1, false);
  const int32_t plane = edit->CreateObject("Plane", scene, -1, false);
  const int32_t ids[] = {group, plane};
  const std::string archive = edit->WriteObjectsToString(ids, 2, 0, false);
  ASSERT_TRUE(edit->CreateNewScene());
  // The new scene is another object, so the id from SetUp must be fetched again before it is used.
  scene = edit->GetSceneObjectID();
  transactions->SetNotificationsEnabled(1);
  // A parent of -1 puts the objects below the scene. The call returns a single id although two
  // roots are read, so the others have to be found through the scene or the selection.
  const int32_t root = edit->CreateObjectsFromString(archive.c_str(), -1, "", "", true, "", false, true);
  ASSERT_GE(root, 0);
  auto* concrete = static_cast<CIMGInstance*>(instance.get());
  EXPECT_EQ(concrete->GetSelectedObjectCount(), 2);
  EXPECT_EQ(edit->GetObjectCount("TextLayer"), 1);
  std::shared_ptr<IIMGObject> sceneObject = edit->GetObjectByID(scene);
  // The new scene had no children of its own, so exactly the two roots from the archive hang below
  // it.
  EXPECT_EQ(sceneObject->GetChildCount(REZEngine::ctSceneToRoot), 2);
  // The group is announced as a whole in the last entry, after whatever the single objects caused.
  const Notification last = transactions->GetNotification(transactions->GetNotificationCount() - 1);
  EXPECT_EQ(last.type, ntObjectsCreated);
  EXPECT_STREQ(last.parameter, "layers");
  // Without a parent (-2) the objects stay free-standing.
  const int32_t loose = edit->CreateObjectsFromString(archive.c_str(), -2, "", "", true, "", false, false);
  ASSERT_GE(loose, 0);
  EXPECT_EQ(edit->GetObjectByID(loose)->GetParentCount(REZEngine::ctSceneToRoot), 0);
}

// A wrapper must remember which object it was made for, not just the id. The object and its
// parameter are each wrapped before the destruction, because both kinds can be held on to by
// callers.
TEST_F(AdapterSceneTest, AWrapperOfADestroyedObjectNeverReachesItAlsoWhenItsIdIsReused) {
  const int32_t plane = edit->CreateObject("Plane", scene, -1, false);
  instance->SetParmString(plane, "Name", "Old");
  std::shared_ptr<IIMGObject> wrapper = edit->GetObjectByID(plane);
  std::shared_ptr<IIMGParameter> name = wrapper->GetParameterByName("Name");
  ASSERT_STREQ(wrapper->GetName(), "Old");
  ASSERT_TRUE(edit->DestroyObject(plane, true, false, false, false));
  EXPECT_EQ(edit->GetObjectByID(plane), nullptr);
  const int32_t reused = edit->CreateObject("TextLayer", scene, -1, false);
  // Without this reuse the checks below would prove little, since an unused id leads nowhere
  // anyway.
  ASSERT_EQ(reused, plane);  // freed ids are taken again
  instance->SetParmString(reused, "Name", "New");
  // The stale wrapper answers with empty or neutral values instead of those of the text layer that
  // now has its id.
  EXPECT_STREQ(wrapper->GetName(), "");
  EXPECT_EQ(wrapper->GetParameterCount(), 0);
  EXPECT_EQ(wrapper->GetParent(REZEngine::ctSceneToRoot, 0), -1);
  EXPECT_STREQ(name->GetString(), "");
  // A write through the old parameter wrapper reports false, and the new object's name is read
  // back to make sure that it was not touched.
  EXPECT_FALSE(name->SetString("Changed"));
  EXPECT_STREQ(instance->GetParmString(reused, "Name"), "New");
  // SetName is not checked for a result here, so only the text layer's unchanged name shows that
  // the call had no effect.
  wrapper->SetName("Renamed");
  EXPECT_STREQ(instance->GetParmString(reused, "Name"), "New");
  // A wrapper that outlives its instance answers neutrally too.
  std::shared_ptr<IIMGObject> live = edit->GetObjectByID(reused);
  // All of the fixture's pointers are released, so that none of them keeps the instance alive
  // while the wrapper is asked.
  edit.reset();
  transactions.reset();
  instance.reset();
  EXPECT_EQ(live->GetParameterCount(), 0);
  EXPECT_STREQ(live->GetName(), "");
}

// Compares two ways of writing a parameter: SetParmDouble on the instance is undone with its
// transaction, as the undo test shows, while a write through the wrapper is announced but not
// recorded.
TEST_F(AdapterSceneTest, ParameterWrapperReadsDefinitionsAndSetsWithoutJournal) {
  const int32_t plane = edit->CreateObject("Plane", scene, -1, false);
  std::shared_ptr<IIMGObject> object = edit->GetObjectByID(plane);
  EXPECT_STREQ(object->GetParameterByName("Visible")->GetValueType(), "vtBool");
  EXPECT_STREQ(object->GetParameterByName("PositionX")->GetValueType(), "vtDouble");
  // An index far out of range still yields a wrapper, one with an empty name, so the call can be
  // chained without a null check.
  EXPECT_STREQ(object->GetParameterByIndex(100000)->GetName(), "");
  transactions->SetNotificationsEnabled(1);
  // The write happens inside an open transaction, so that it would be recorded if the wrapper took
  // part in the journal.
  ASSERT_TRUE(transactions->BeginTransaction(false));
  EXPECT_TRUE(object->GetParameterByName("PositionX")->SetDouble(1.5));
  transactions->EndTransaction();
  EXPECT_STREQ(object->GetParameterByName("PositionX")->GetString(), "1.5");
  // Notifications were off while the plane was made, so the first entry belongs to the write.
  const Notification changed = transactions->GetNotification(0);
  EXPECT_EQ(changed.type, ntParameterChanged);
  EXPECT_STREQ(changed.parameter, "PositionX");
  EXPECT_TRUE(transactions->UndoTransaction(0));  // the wrapper's write was not journaled
  // The undo succeeds but finds nothing to take back, so 1.5 stays instead of returning to 0.
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(plane, "PositionX"), 1.5);
  // A name the object lacks changes nothing, not even the engine's shared empty parameter.
  EXPECT_TRUE(object->GetParameterByName("Missing")->SetBool(true));
  // A second missing name is asked for on purpose. Had the write landed in the shared parameter,
  // it would appear under every name the object lacks. The write itself still returned true.
  EXPECT_FALSE(object->GetParameterByName("OtherMissing")->GetBool());
}

// Besides the queries, this fixes a side effect of DestroyObject: a group that loses its last
// member is removed as well, so a caller must not go on using the group's id.
TEST_F(AdapterSceneTest, ConnectionQueriesAndGroupCleanUp) {
  const int32_t group = edit->CreateObject("GroupLayer", scene, -1, false);
  const int32_t a = edit->CreateObject("TextLayer", group, -1, false);
  ASSERT_GE(a, 0);
  std::shared_ptr<IIMGObject> member = edit->GetObjectByID(a);
  EXPECT_EQ(member->GetParent(REZEngine::ctParentToChild, 0), group);
  // The member has one parent of this type, so index 1 is past the end and gives -1.
  EXPECT_EQ(member->GetParent(REZEngine::ctParentToChild, 1), -1);
  EXPECT_EQ(member->CanConnectParent("NoSuchClass"), 20);
  // A layer inside a group hangs on the group by the parent-to-child type, not on the scene by the
  // scene-to-root type used for top-level objects.
  EXPECT_EQ(edit->GetMainParentConnectionType(a), REZEngine::ctParentToChild);
  EXPECT_EQ(edit->GetParentDefault(a), group);
  EXPECT_TRUE(edit->DestroyObject(a, true, false, false, false));
  EXPECT_FALSE(edit->IsValidObjectID(group));  // the emptied group went with its last member
}

// Three scenes are in play: the shared one being edited, one that only produces the clip's text,
// and the one the reader builds. The first must come through both a successful and a failed read
// unchanged.
TEST(TitleSceneReaderTest, ReadingAClipSceneLeavesTheSharedInstanceAlone) {
  std::shared_ptr<IIMGInstance> shared = CreateREZInstance();
  shared->Initialize("instanceInternal", 0);
  std::shared_ptr<IIMGSceneEdit> edit = shared->GetSceneEdit();
  edit->CreateNewScene();
  const int32_t layer = edit->CreateObject("TextLayer", edit->GetSceneObjectID(), -1, false);
  shared->SetParmString(layer, "Name", "Being edited");
  // The snapshot is taken before the reader exists and compared as full text at the end, so any
  // change to the written scene would show.
  const std::string editedScene = edit->WriteSceneToString("");

  std::shared_ptr<IIMGInstance> clipScene = CreateREZInstance();
  clipScene->Initialize("instanceInternal", 0);
  clipScene->GetSceneEdit()->CreateNewScene();
  const int32_t keyframer = clipScene->GetSceneEdit()->CreateObject("Keyframer", -1, -1, false);
  clipScene->SetParmString(keyframer, "ModifyParameters", ";PositionX;PositionY");
  // The text holds a single free-standing keyframer instead of a whole scene, and the reader
  // accepts that as well.
  const std::string clipText = clipScene->GetSceneEdit()->WriteObjectToString(keyframer, 0, false);

  std::shared_ptr<TimelineModel::ITitleSceneReader> reader = CreateTitleSceneReader();
  ASSERT_TRUE(reader->CreateSceneFromString(clipText));
  ASSERT_EQ(reader->GetObjectCount("Keyframer"), 1);
  const int32_t read = reader->GetObject("Keyframer", 0);
  // The leading semicolon belongs to the stored value and must come back as it was written.
  EXPECT_EQ(reader->GetParmString(read, "ModifyParameters"), ";PositionX;PositionY");
  EXPECT_FALSE(reader->CreateSceneFromString("broken"));

  // The layer is looked up by name and must still have its old id, which would not be certain if
  // the scene had been rebuilt from text.
  EXPECT_EQ(edit->GetObjectByName("Being edited"), layer);
  EXPECT_EQ(std::string(edit->WriteSceneToString("")), editedScene);
}

}  // namespace
