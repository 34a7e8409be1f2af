// Transactions: the journal's items, undo and redo of seeded random edit sequences back to the
// exact states, connections that get their ids back, state-mode transactions, bad records.
#include <gtest/gtest.h>

#include <random>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

using Testing::GraphTest;

// Runs edits inside transactions, then plays the returned records backwards and forwards and
// compares the graph as text. The fixture supplies an engine with a scene linked below it, text
// dumps of the graph and the scene, and a journaled parameter write. RandomEditor makes seeded
// edits through the factory for the long round trip. The other tests take single cases: connection
// ids, the items of a journal, records that do not apply, and state mode, which keeps the scene
// before and after instead of single edits.
class TransactionTest : public GraphTest {
 protected:
  // The base class goes first, because New and Link work on the graph it sets up.
  void SetUp() override {
    GraphTest::SetUp();
    engine = New("RenderOrsa");
    scene = New("Scene");
    Link(engine, scene, ctRenderToScene);
  }

  // Everything the graph holds, connections with their ids and places in both lists.
  std::string GraphText() {
    Archive archive("", "graph", "1", adStateWrite, "");
    for (int32_t n = 0; n < factory->GetObjectCount(); ++n) {
      std::shared_ptr<Object> object = factory->GetObject(n);
      ArchiveItem item;
      object->Serialize(item, adStateWrite);
      // Both directions are written in list order, so a connection that comes back at the wrong
      // place among its parent's children or its child's parents changes the text.
      for (bool children : {true, false}) {
        const ConnectionList& list = children ? object->GetChildConnections() : object->GetParentConnections();
        for (int32_t kind = 0; kind < ctMAX; ++kind) {
          for (int32_t i = 0; i < list.GetCount(kind); ++i) {
            std::shared_ptr<Connection> connection = list.Get(kind, i);
            ArchiveItem entry(children ? "child" : "parent");
            entry.SetAttribute("id", Value(connection->GetConnectionID()));
            entry.SetAttribute("type", Value(kind));
            entry.SetAttribute("to", Value(connection->GetChild()->GetObjectID()));
            entry.SetAttribute("from", Value(connection->GetParent()->GetObjectID()));
            item.AddChild(std::move(entry));
          }
        }
      }
      archive.GetRootItem().AddChild(std::move(item));
    }
    return archive.WriteArchiveToString();
  }
  std::string SceneText() { return factory->WriteStateToArchiveXML(factory->GetScene(), "").AsString(); }

  // A parameter write as the title adapter makes it: journaled, then set.
  void Set(const std::shared_ptr<Object>& object, const std::string& name, const Value& value) {
    // The recorder is handed only the new value, yet the record also holds the old one, so this
    // call has to come before the write. The two -1 arguments match the division and itemIndex
    // attributes of a SetValue item.
    factory->GetTransactionRecorder().RecordSetValue(object, -1, -1, name, value);
    SetParm(object, name, value);
  }
  // Gives the names of the record's top items in journal order. A record that fails to parse is
  // reported, but the function still returns.
  std::vector<std::string> ItemNames(const std::string& record) {
    Archive archive("", "rezTransaction", "1.0", adRead, "");
    EXPECT_TRUE(archive.ReadArchiveFromString(record));
    std::vector<std::string> names;
    for (const ArchiveItem& item : archive.GetRootItem().GetChildren()) names.push_back(item.GetName());
    return names;
  }

  std::shared_ptr<Object> engine, scene;
};

// Random edits of the kinds the adapter makes, over the objects that are there.
class RandomEditor {
 public:
  // The seed fixes the generator's raw output, but the standard leaves the algorithm of
  // uniform_int_distribution to the library, so a seed can give other edits under another standard
  // library.
  RandomEditor(GraphFactory& factory, std::shared_ptr<Object> scene, uint32_t seed)
      : factory_(factory), scene_(std::move(scene)), random_(seed) {}

  void Edit() {
    switch (Pick(6)) {
      case 0: CreateBelowSomething(); break;
      case 1: DestroySomething(); break;
      case 2: Disconnect(); break;
      case 3: Connect(); break;
      case 4: SetSomething(); break;
      case 5: Duplicate(); break;
    }
  }

 private:
  // Both ends of the distribution are included, hence count - 1. The count must be at least 1;
  // callers rule out an empty choice beforehand.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  // Takes a snapshot of the factory's objects. With editable set it leaves out the scene and the
  // render engine, so that no edit destroys, disconnects or duplicates them.
  std::vector<std::shared_ptr<Object>> Live(bool editable) {
    std::vector<std::shared_ptr<Object>> objects;
    for (int32_t n = 0; n < factory_.GetObjectCount(); ++n) {
      std::shared_ptr<Object> object = factory_.GetObject(n);
      bool fixed = object == scene_ || object->GetType()->IsKindOf("RenderEngine");
      if (!editable || !fixed) objects.push_back(object);
    }
    return objects;
  }
  // Null means there was nothing to choose from, which callers drawing editable objects must
  // expect.
  std::shared_ptr<Object> Any(bool editable) {
    std::vector<std::shared_ptr<Object>> objects = Live(editable);
    return objects.empty() ? nullptr : objects[static_cast<size_t>(Pick(static_cast<int>(objects.size())))];
  }
  // A connection of an allowed type that keeps the graph acyclic, placed anywhere among the
  // parent's children.
  void Join(const std::shared_ptr<Object>& parent, const std::shared_ptr<Object>& child) {
    if (!parent || !child) return;
    ConnectionType type = parent->GetChildConnectionType(*child);
    // A link is refused if the child is the parent itself or stands above it, as that would close
    // a cycle. The scene's link to the engine is left to the fixture.
    if (type == ctMAX || type == ctRenderToScene || factory_.IsObjectOrAncestor(child, parent)) return;
    const ConnectionList& siblings = parent->GetChildConnections();
    // One more position than there are siblings: with two of them, 0 and 1 go before an existing
    // child and 2 passes null, naming no child to go before.
    int position = Pick(siblings.GetCount(type) + 1);
    std::shared_ptr<Connection> before = position < siblings.GetCount(type) ? siblings.Get(type, position) : nullptr;
    factory_.CreateConnection(type, parent, child, before);
  }
  void CreateBelowSomething() {
    static const char* const classes[] = {"Geometry", "Plane", "GroupLayer", "Material", "Font"};
    // The parent is drawn before the object exists, so an object is never offered itself as
    // parent. If Join refuses the pair, the new object stays in the graph unconnected.
    std::shared_ptr<Object> parent = Any(false);
    std::shared_ptr<Object> object = factory_.CreateObject(classes[Pick(5)], true);
    Join(parent, object);
  }
  void DestroySomething() {
    if (std::shared_ptr<Object> object = Any(true)) factory_.DestroyObject(object, Pick(2) == 0);
  }
  void Disconnect() {
    std::shared_ptr<Object> object = Any(true);
    if (!object) return;
    const ConnectionList& parents = object->GetParentConnections();
    // Only the first kind found with a parent loses a connection, so one edit removes at most one
    // link directly. Kind 0 is not looked at.
    for (int32_t kind = 1; kind < ctMAX; ++kind) {
      if (parents.GetCount(kind) == 0) continue;
      factory_.DestroyConnection(parents.Get(kind, Pick(parents.GetCount(kind))));
      return;
    }
  }
  // C++ does not fix which argument is evaluated first, and both draw from the same generator, so
  // the pair chosen for a seed can differ between compilers.
  void Connect() { Join(Any(false), Any(true)); }
  // A value of the parameter's own type, as the adapter's typed setters pass them.
  void SetSomething() {
    std::shared_ptr<Object> object = Any(false);
    static const char* const common[] = {"Visible", "Name", "Locked"};
    std::string name = common[Pick(3)];
    // Half the writes to the scene or a material go to a parameter particular to that class, the
    // rest to the common three.
    if (object == scene_ && Pick(2) == 0) {
      static const char* const own[] = {"SceneVersion", "Opacity", "IconFileName"};
      name = own[Pick(3)];
    } else if (object->GetType()->IsKindOf("Material") && Pick(2) == 0) {
      name = "MainImage";
    }
    // Integers run from -1 to 10, so an image reference may name an object that is there or none
    // at all. Opacity gets long fractions on purpose of the division: 100 / 7.0 is 14.285714...,
    // which a record keeps as 14.2857.
    Value value = name == "Name" || name == "IconFileName" ? Value(name + " " + std::to_string(Pick(100)))
                  : name == "SceneVersion" || name == "MainImage" ? Value(static_cast<int32_t>(Pick(12)) - 1)
                  : name == "Opacity"                     ? Value(Pick(100000) / 7.0)
                                                          : Value(Pick(2) == 0);
    // Recorded before the write, for the same reason as in the fixture's Set.
    factory_.GetTransactionRecorder().RecordSetValue(object, -1, -1, name, value);
    object->GetParameterList().FindParameter(name).SetValue(value);
  }
  void Duplicate() {
    if (std::shared_ptr<Object> object = Any(true)) factory_.DuplicateObject(object, Pick(2) == 0, false);
  }

  GraphFactory& factory_;
  std::shared_ptr<Object> scene_;
  std::mt19937 random_;
};

TEST_F(TransactionTest, UndoAllAndRedoAllGiveBackTheStatesExactly) {
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    // The engine survives this, so only the scene has to be made and linked again for each seed.
    factory->DestroyAllButRenderEngine();
    scene = New("Scene");
    Link(engine, scene, ctRenderToScene);
    RandomEditor editor(*factory, scene, seed);
    for (int i = 0; i < 6; ++i) editor.Edit();  // a graph to start from, outside any record
    std::string initialGraph = GraphText(), initialScene = SceneText();

    std::vector<std::string> records;
    // Sizes come from a generator of their own, so they do not depend on how many numbers the
    // edits use up. Each transaction gets 1 to 4 edits.
    std::mt19937 sizes(seed);
    for (int t = 0; t < 12; ++t) {
      ASSERT_TRUE(factory->BeginTransaction(false));
      for (int e = 1 + static_cast<int>(sizes() % 4); e > 0; --e) editor.Edit();
      records.push_back(factory->EndTransaction());
    }
    std::string finalGraph = GraphText(), finalScene = SceneText();

    // Newest first: a record can only be undone from the state its transaction left behind, which
    // is the state reached once all later records are undone.
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
      ASSERT_TRUE(factory->UndoTransaction(*record));
    }
    EXPECT_EQ(GraphText(), initialGraph);
    EXPECT_EQ(SceneText(), initialScene);
    // Redo goes oldest first and starts from the initial state checked just above.
    for (const std::string& record : records) ASSERT_TRUE(factory->RedoTransaction(record));
    EXPECT_EQ(GraphText(), finalGraph);
    EXPECT_EQ(SceneText(), finalScene);
    // A failed EXPECT does not leave the loop, so this stops after the first bad seed instead of
    // repeating the report for the rest.
    if (HasFailure()) break;
  }
}

// A connection destroyed and re-made by an undo must come back under its own id: later
// records name connections by id.
TEST_F(TransactionTest, UndoneConnectionsGetTheirIdsBack) {
  auto a = New("Geometry"), b = New("Geometry"), c = New("Geometry"), d = New("Geometry");
  Link(scene, a, ctSceneToRoot);
  auto ab = Link(a, b);
  Link(scene, c, ctSceneToRoot);
  factory->BeginTransaction(false);
  auto cd = Link(c, d);
  std::string first = factory->EndTransaction();
  factory->BeginTransaction(false);
  // One of these links is older than both records and the other was made in the first, so undoing
  // the second must bring back two connections without mixing up their ids.
  factory->DestroyConnection(ab);
  factory->DestroyConnection(cd);
  std::string second = factory->EndTransaction();

  factory->UndoTransaction(second);
  ASSERT_EQ(Children(a), std::vector<Object*>{b.get()});
  // The test's own pointer keeps the destroyed connection object alive, so its id can still be
  // read for comparison.
  EXPECT_EQ(a->GetChildConnections().Get(ctParentToChild, 0)->GetConnectionID(), ab->GetConnectionID());
  // This record names the link from c to d by id. Had the link from a to b come back under that
  // id, the undo would take b away from a.
  factory->UndoTransaction(first);
  EXPECT_EQ(Children(a), std::vector<Object*>{b.get()});
  EXPECT_TRUE(Children(c).empty());
}

TEST_F(TransactionTest, JournalItems) {
  // Ending without a begin is harmless and gives an empty record.
  EXPECT_EQ(factory->EndTransaction(), "");
  ASSERT_TRUE(factory->BeginTransaction(false));
  // Transactions do not nest: the second begin is refused and the first stays open.
  EXPECT_FALSE(factory->BeginTransaction(true));
  std::string empty = factory->EndTransaction();
  // A transaction with no edits still gives a whole document, just without items.
  EXPECT_NE(empty.find("<rezDocument Name=\"\" Type=\"rezTransaction\" Version=\"1.0\"/>"), std::string::npos)
      << empty;
  EXPECT_FALSE(factory->GetTransactionRecorder().IsInTransaction());

  // Outside a transaction nothing is journaled.
  Set(scene, "Opacity", Value(0.75));
  factory->BeginTransaction(false);
  auto plane = New("Plane");
  auto connection = Link(scene, plane, ctSceneToRoot);
  Set(scene, "Opacity", Value(1.23456789));
  std::string record = factory->EndTransaction();
  // Items stand in the order of the edits, and the earlier Opacity write is missing because no
  // transaction was open.
  EXPECT_EQ(ItemNames(record), (std::vector<std::string>{"CreateObject", "CreateConnection", "SetValue"}));
  EXPECT_NE(record.find("connectionType=\"7\""), std::string::npos);  // a number, not a name
  EXPECT_NE(record.find("oldValue=\"0.75\""), std::string::npos);

  int32_t planeID = plane->GetObjectID(), connectionID = connection->GetConnectionID();
  ASSERT_TRUE(factory->UndoTransaction(record));
  // Undoing a creation destroys the object, though the test's pointer still holds it.
  EXPECT_TRUE(plane->IsDestroyed());
  EXPECT_EQ(factory->GetConnectionByID(connectionID), nullptr);
  EXPECT_DOUBLE_EQ(Parm(scene, "Opacity").AsDouble(), 0.75);
  ASSERT_TRUE(factory->RedoTransaction(record));
  std::shared_ptr<Object> again = factory->GetObjectByID(planeID);
  ASSERT_NE(again, nullptr);
  // Redo builds a new object under the old id. The old one is still held here, so the two cannot
  // share an address.
  EXPECT_NE(again, plane);
  EXPECT_EQ(Parm(again, "SourceRefID").AsLong(), Parm(plane, "SourceRefID").AsLong());
  // The connection's id is kept as well, and it leads to the new object.
  EXPECT_EQ(factory->GetConnectionByID(connectionID)->GetChild(), again);
  EXPECT_DOUBLE_EQ(Parm(scene, "Opacity").AsDouble(), 1.23457);  // six significant digits
}

TEST_F(TransactionTest, BadRecordsChangeNothing) {
  std::string before = GraphText();
  // Text that cannot be parsed is the case that answers false.
  EXPECT_FALSE(factory->UndoTransaction("<rezDocument"));
  EXPECT_FALSE(factory->RedoTransaction(""));
  // Unknown items, and items naming what is not there, are passed over.
  std::string odd =
      "<rezDocument Name=\"\" Type=\"rezTransaction\" Version=\"1.0\"><Unknown/><AfterState/>"
      "<CreateObject objectID=\"77\" simpleClassName=\"Plane\"/>"
      "<CreateObject objectID=\"1\" simpleClassName=\"Plane\"/>"
      "<DestroyConnection connectionID=\"9\" connectionType=\"8\" fromObjectID=\"70\" toObjectID=\"71\"/>"
      "<CreateConnection connectionID=\"0\" connectionType=\"55\" fromObjectID=\"0\" toObjectID=\"1\"/>"
      "<SetValue division=\"3\" itemIndex=\"0\" newValue=\"1\" objectID=\"1\" oldValue=\"1\" parmName=\"SceneVersion\"/>"
      "<SetValue division=\"-1\" itemIndex=\"-1\" newValue=\"1\" objectID=\"1\" oldValue=\"1\" parmName=\"Nope\"/>"
      "<Custom objectID=\"1\"/></rezDocument>";
  // A well-formed record is accepted even if no item in it applies. The unchanged graph text shows
  // that each was skipped without a partial effect.
  EXPECT_TRUE(factory->UndoTransaction(odd));
  EXPECT_EQ(GraphText(), before);
}

TEST_F(TransactionTest, StateModeReplacesTheWholeScene) {
  auto plane = New("Plane");
  Link(scene, plane, ctSceneToRoot);
  std::string before = SceneText();
  ASSERT_TRUE(factory->BeginTransaction(true));
  // The argument of BeginTransaction chooses the mode: true keeps whole states, false keeps single
  // items.
  EXPECT_TRUE(factory->GetTransactionRecorder().IsRecordingState());
  Set(scene, "IconFileName", Value("changed"));
  Link(plane, New("Geometry"));
  factory->DestroyObject(plane, false);
  std::string record = factory->EndTransaction();
  // Three kinds of edit were made, yet the record holds just the two states.
  EXPECT_EQ(ItemNames(record), (std::vector<std::string>{"BeforeState", "AfterState"}));
  // The link to the engine lies above the scene, so the record notes it in a flag for the undo to
  // restore.
  EXPECT_NE(record.find("IsRenderConnected=\"1\""), std::string::npos);
  std::string after = SceneText();

  ASSERT_TRUE(factory->UndoTransaction(record));
  EXPECT_EQ(SceneText(), before);
  // The undo puts a new scene in place, so the fixture's pointer has to be fetched again.
  scene = factory->GetScene();
  EXPECT_EQ(scene->GetParentConnections().Get(ctRenderToScene, 0)->GetParent(), engine);
  EXPECT_EQ(Parm(scene, "IconFileName").AsString(), "");
  ASSERT_TRUE(factory->RedoTransaction(record));
  EXPECT_EQ(SceneText(), after);
  // Exactly one link: the replaced scene must not leave a second one behind.
  EXPECT_EQ(factory->GetScene()->GetParentConnections().GetCount(ctRenderToScene), 1);

  // Without a scene there is no state to keep.
  factory->DestroyObject(factory->GetScene(), true);
  factory->BeginTransaction(true);
  EXPECT_EQ(ItemNames(factory->EndTransaction()), std::vector<std::string>{});
}

}  // namespace
}  // namespace REZEngine
