// The graph factory's connections (order, ids, notifications, traverser invalidation) and its
// object queries.
#include <gtest/gtest.h>

#include "Components/REZEngine/REZEngine/Traverser.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

using Testing::GraphTest;
using Testing::RecordingGeometry;

// Tests how graph links are ordered, numbered and announced, and how traversers and object queries
// follow changes to the graph. SetUp links three children to one parent, so children[i] belongs to
// connections[i] and the connection ids are 0 to 2; Expect turns child indexes into the pointer
// list that Children is compared with. The tests then link, move or destroy connections through
// the factory and look at the result. The last two tests use the plain GraphTest fixture and so
// start without these four objects.
class ConnectionTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    parent = New("Geometry");
    for (int i = 0; i < 3; ++i) {
      children.push_back(New("Geometry"));
      connections.push_back(Link(parent, children.back()));
    }
  }
  std::vector<Object*> Expect(std::initializer_list<int> indexes) {
    std::vector<Object*> objects;
    for (int i : indexes) objects.push_back(children[static_cast<size_t>(i)].get());
    return objects;
  }

  std::shared_ptr<Object> parent;
  std::vector<std::shared_ptr<Object>> children;
  std::vector<std::shared_ptr<Connection>> connections;
};

TEST_F(ConnectionTest, InsertAndMoveOrderTheChildren) {
  children.push_back(New("Geometry"));
  // The fourth argument names the connection to insert in front of: before connections[1] gives 0,
  // 3, 1, 2.
  factory->CreateConnection(ctParentToChild, parent, children[3], connections[1]);
  EXPECT_EQ(Children(parent), Expect({0, 3, 1, 2}));
  factory->MoveConnection(connections[2], connections[0]);
  EXPECT_EQ(Children(parent), Expect({2, 0, 3, 1}));
  // Without a connection to go before, the moved one goes to the end.
  factory->MoveConnection(connections[2], nullptr);
  EXPECT_EQ(Children(parent), Expect({0, 3, 1, 2}));
  // Other types keep their own lists.
  auto material = New("Material");
  Link(parent, material, ctObjectToMaterial);
  EXPECT_EQ(Children(parent).size(), 4u);
  EXPECT_EQ(Children(parent, ctObjectToMaterial), std::vector<Object*>{material.get()});
}

TEST_F(ConnectionTest, FreedConnectionIdsAreReusedSmallestFirst) {
  auto more = New("Geometry");
  auto last = Link(parent, more);
  EXPECT_EQ(last->GetConnectionID(), 3);
  Link(children[0], New("Geometry"));
  factory->DestroyConnection(connections[2]);
  factory->DestroyConnection(connections[1]);
  EXPECT_EQ(factory->GetConnectionByID(1), nullptr);
  EXPECT_EQ(factory->GetConnectionByID(-1), nullptr);
  EXPECT_EQ(factory->GetConnectionByID(99), nullptr);
  // Connection 2 was destroyed first, but 1 is handed out first. The fixture and the two links
  // above used 0 to 4, so after 1 and 2 the next new id is 5.
  EXPECT_EQ(Link(children[1], New("Geometry"))->GetConnectionID(), 1);
  EXPECT_EQ(Link(children[1], New("Geometry"))->GetConnectionID(), 2);
  EXPECT_EQ(Link(children[1], New("Geometry"))->GetConnectionID(), 5);
  // Destroying the same connection again touches no other connection's id.
  factory->DestroyConnection(connections[1]);
  // connections[1] still holds a connection that once had id 1, while that id now belongs to a
  // newer one; freeing by id alone would take the newer one away.
  EXPECT_NE(factory->GetConnectionByID(1), nullptr);
}

TEST_F(ConnectionTest, ParentsHearFirstOnBothWays) {
  std::vector<std::pair<const Object*, int32_t>> heard;
  auto top = NewAs<RecordingGeometry>("RecordingGeometry"), bottom = NewAs<RecordingGeometry>("RecordingGeometry");
  auto watchTop = NewAs<RecordingGeometry>("RecordingGeometry"), watchBottom = NewAs<RecordingGeometry>("RecordingGeometry");
  top->AddObserver(watchTop);
  bottom->AddObserver(watchBottom);
  // Both observers write into one list, which shows the order across them. The callback reads the
  // last notice, so the recorder has to store a notice before it calls onNotice.
  watchTop->onNotice = [&] { heard.emplace_back(watchTop.get(), watchTop->notices.back().reason); };
  watchBottom->onNotice = [&] { heard.emplace_back(watchBottom.get(), watchBottom->notices.back().reason); };
  factory->SetResourceValuesChanged(false);
  auto connection = Link(top, bottom);
  EXPECT_TRUE(factory->GetResourceValuesChanged());
  EXPECT_TRUE(top->GetHaveConnectionsChanged());
  factory->DestroyConnection(connection);
  using Heard = std::vector<std::pair<const Object*, int32_t>>;
  EXPECT_EQ(heard, (Heard{{watchTop.get(), nrChildConnected},
                          {watchBottom.get(), nrParentConnected},
                          {watchTop.get(), nrChildDisconnected},
                          {watchBottom.get(), nrParentDisconnected}}));
  EXPECT_EQ(watchTop->notices[0].changed, bottom.get());
  EXPECT_EQ(watchBottom->notices[0].changed, top.get());
}

TEST_F(ConnectionTest, AncestorsThroughAnyConnectionType) {
  auto grandchild = New("Material");
  Link(children[0], grandchild, ctObjectToMaterial);
  EXPECT_TRUE(factory->IsObjectOrAncestor(grandchild, grandchild));
  // The way up runs over a material link and then a parent link, so both types count. An object
  // also passes as its own ancestor, but a sibling beside the path does not.
  EXPECT_TRUE(factory->IsObjectOrAncestor(parent, grandchild));
  EXPECT_FALSE(factory->IsObjectOrAncestor(children[1], grandchild));
  EXPECT_FALSE(factory->IsObjectOrAncestor(grandchild, parent));
}

TEST_F(ConnectionTest, GraphChangesMarkTheTraversersAboveThem) {
  auto above = factory->CreateTraverser("Object");
  above->SetRootObject(parent);
  auto aside = factory->CreateTraverser("Object");
  aside->SetRootObject(children[1]);
  auto unrooted = factory->CreateTraverser("Object");
  for (const auto& traverser : {above, aside, unrooted}) traverser->BuildProcessList();
  EXPECT_EQ(above->GetObjectCount(), 4);

  Link(children[0], New("Geometry"));
  EXPECT_TRUE(above->IsRebuildNeeded());
  EXPECT_FALSE(aside->IsRebuildNeeded());
  EXPECT_FALSE(unrooted->IsRebuildNeeded());
  // The stale list is brought up to date by asking for the count, with no BuildProcessList call in
  // between: 4 objects and the new one.
  EXPECT_EQ(above->GetObjectCount(), 5);

  factory->MoveConnection(connections[0], nullptr);
  // A move changes the order and not the members, and still asks for a rebuild.
  EXPECT_TRUE(above->IsRebuildNeeded());
  EXPECT_TRUE(factory->DestroyTraverser(above));
  EXPECT_FALSE(factory->DestroyTraverser(above));
  // Cutting a root off its parent leaves the subgraph below the root as it was.
  factory->DestroyConnection(connections[1]);
  EXPECT_FALSE(aside->IsRebuildNeeded());
  Link(children[1], New("Geometry"));
  EXPECT_TRUE(aside->IsRebuildNeeded());
  // A traverser holds its root and the root its graph: the graph lets go of them only here.
  EXPECT_TRUE(factory->DestroyTraverser(aside));
  EXPECT_TRUE(factory->DestroyTraverser(unrooted));
}

TEST_F(GraphTest, ObjectsByPositionAndByClass) {
  auto groupA = New("GroupLayer"), plane = New("Plane"), groupB = New("GroupLayer"), groupC = New("GroupLayer");
  factory->DestroyObject(plane, false);
  EXPECT_EQ(factory->GetObjectCount(), 3);
  // Positions skip the destroyed plane, so position 1 is the object with id 2, while id 1 has no
  // object.
  EXPECT_EQ(factory->GetObject(1), groupB);
  EXPECT_EQ(factory->GetObject(2), groupC);
  EXPECT_EQ(factory->GetObject(0), groupA);
  EXPECT_EQ(factory->GetObject(3), nullptr);
  EXPECT_EQ(factory->GetObjectByID(-1), nullptr);
  EXPECT_EQ(factory->GetObjectByID(1), nullptr);

  // Counting by class takes in derived classes: the three group layers count as Geometry.
  EXPECT_EQ(factory->GetObjectCountOfClass("Geometry"), 3);
  EXPECT_EQ(factory->GetObjectOfClass("GroupLayer", 0), groupA);
  EXPECT_EQ(factory->GetObjectOfClass("GroupLayer", 1), groupB);
  EXPECT_EQ(factory->GetObjectOfClass("GroupLayer", 2), groupC);
  EXPECT_EQ(factory->GetObjectOfClass("GroupLayer", 0), groupA);
  EXPECT_EQ(factory->GetObjectOfClass("GroupLayer", 3), nullptr);
  EXPECT_EQ(factory->GetObjectOfClass("Scene", 0), nullptr);
}

TEST_F(GraphTest, SceneAndRenderEngineAreFoundAgainWhenTheyGo) {
  auto first = New("Scene"), second = New("Scene"), engine = New("RenderEngine3DServer");
  EXPECT_EQ(factory->GetScene(), first);
  EXPECT_EQ(factory->GetRenderEngine(), engine);
  factory->DestroyObject(first, false);
  // The second scene takes over when the first goes, so the factory must look for another one and
  // not just clear its pointer.
  EXPECT_EQ(factory->GetScene(), second);
  factory->DestroyObject(second, false);
  factory->DestroyObject(engine, false);
  EXPECT_EQ(factory->GetScene(), nullptr);
  EXPECT_EQ(factory->GetRenderEngine(), nullptr);
}

}  // namespace
}  // namespace REZEngine
