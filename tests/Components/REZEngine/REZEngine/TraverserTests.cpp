// Traversers: order lists, grouping by class, reversed groups, references followed by id,
// the scene included, and the calls over the list.
#include <gtest/gtest.h>

#include "Components/REZEngine/REZEngine/Traverser.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

using Testing::GraphTest;
using Testing::TestTextLayer;

// Builds small graphs and checks which objects a Traverser lists, in which group and in what
// order. An order list names the classes to collect; BuildProcessList walks down from the root and
// sorts each object into a group, and the Process calls then run a function over the result. The
// list is kept until something marks it stale, so several tests change the graph and call
// Invalidate before looking again. Objects are told apart by their Name parameter.
class TraverserTest : public GraphTest {
 protected:
  // The listed objects by name, group by group.
  static std::vector<std::vector<std::string>> Listed(const Traverser& traverser) {
    std::vector<std::vector<std::string>> groups;
    // Empty groups are kept, so a position here matches the position in the order list.
    for (const auto& group : traverser.GetProcessList()) {
      groups.emplace_back();
      for (const auto& object : group.objects) groups.back().push_back(Parm(object, "Name").AsString());
    }
    return groups;
  }
  // The name is what Listed reports, so each test gives its objects distinct ones.
  std::shared_ptr<Object> Named(const std::string& className, const std::string& name) {
    auto object = New(className);
    SetParm(object, "Name", Value(name));
    return object;
  }
  using Groups = std::vector<std::vector<std::string>>;
};

TEST(TraverserOrderListTest, Parsing) {
  struct Case {
    const char* orderList;
    std::vector<std::pair<std::string, bool>> groups;
  };
  // A leading minus marks a reversed group and only the first is taken off: "--Behavior" is the
  // class "-Behavior", reversed. Commas and semicolons both separate, empty entries vanish, blanks
  // stay part of the name, and a repeated class gets a second group.
  const Case cases[] = {
      {"-Behavior,Template,Material", {{"Behavior", true}, {"Template", false}, {"Material", false}}},
      {"Transform,,Material", {{"Transform", false}, {"Material", false}}},
      {"Transform;Material", {{"Transform", false}, {"Material", false}}},
      {"--Behavior, Material", {{"-Behavior", true}, {" Material", false}}},
      {"Look,Look", {{"Look", false}, {"Look", false}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orderList);
    Traverser traverser(c.orderList);
    std::vector<std::pair<std::string, bool>> groups;
    for (const auto& group : traverser.GetProcessList()) groups.emplace_back(group.className, group.reverse);
    EXPECT_EQ(groups, c.groups);
  }
  // Without an order list there is one group, for Object.
  EXPECT_EQ(Traverser().GetProcessList().at(0).className, "Object");
}

TEST_F(TraverserTest, BehavioursFirstEachAfterItsSubgraph) {
  auto root = Named("Geometry", "root"), child = Named("Geometry", "child"), leaf = Named("Geometry", "leaf");
  auto rootBehaviour = Named("RecordingBehavior", "rootBehaviour"),
       childBehaviour = Named("RecordingBehavior", "childBehaviour");
  Link(root, child);
  Link(root, rootBehaviour, ctObjectToBehavior);
  Link(child, leaf);
  Link(child, childBehaviour, ctObjectToBehavior);
  Link(childBehaviour, Named("Geometry", "underBehaviour"));

  Traverser traverser(root, "-Behavior,Object");
  EXPECT_TRUE(traverser.BuildProcessList());
  // Behaviours are visited ahead of ordinary children: underBehaviour precedes leaf although leaf
  // was linked first. In the reversed group rootBehaviour leads because nothing hangs below it.
  EXPECT_EQ(Listed(traverser),
            (Groups{{"rootBehaviour", "childBehaviour"}, {"root", "child", "underBehaviour", "leaf"}}));

  // In a reversed group an object follows everything below it, so leaf comes before child and root
  // comes last.
  Traverser postOrder(root, "-Object");
  postOrder.BuildProcessList();
  EXPECT_EQ(Listed(postOrder),
            (Groups{{"rootBehaviour", "underBehaviour", "childBehaviour", "leaf", "child", "root"}}));
}

TEST_F(TraverserTest, TheMostDerivedListedClassDecides) {
  auto root = Named("GroupLayer", "group"), plane = Named("Plane", "plane"), material = Named("Material", "material");
  Link(root, plane);
  Link(plane, material, ctObjectToMaterial);
  Traverser traverser(root, "Transform,Geometry");
  traverser.BuildProcessList();
  // Both objects match Transform and Geometry. Geometry is the more derived, so it gets them even
  // though Transform is listed first.
  EXPECT_EQ(Listed(traverser), (Groups{{}, {"group", "plane"}}));
  // An unlisted object is left out, its children are not.
  Traverser materials(root, "Material");
  // The build answers false here, where group and plane match no listed class, but the walk still
  // goes on below them to the material.
  EXPECT_FALSE(materials.BuildProcessList());
  EXPECT_EQ(Listed(materials), (Groups{{"material"}}));
  // A child reached through two parents is listed twice.
  auto second = Named("Plane", "second");
  Link(root, second);
  Link(second, material, ctObjectToMaterial);
  // Marks the list stale; GetObjectCount then rebuilds it before counting.
  materials.Invalidate();
  EXPECT_EQ(materials.GetObjectCount(), 2);
}

TEST_F(TraverserTest, ReferencesAreFollowedOnce) {
  auto scene = Named("Scene", "scene"), geometry = Named("Geometry", "geometry");
  auto material = Named("Material", "material"), image = Named("ImageProvider", "image");
  auto text = NewAs<TestTextLayer>("TestTextLayer");
  SetParm(text, "Name", Value("text"));
  auto font = Named("Font", "font"), look = Named("Look", "look");
  Link(scene, geometry, ctSceneToRoot);
  Link(geometry, material, ctObjectToMaterial);
  Link(geometry, text);
  // These references are ids held in parameters, not connections, so the plain walk cannot see
  // them.
  SetParm(material, "MainImage", Value(image->GetObjectID()));
  SetParm(material, "SecondImage", Value(image->GetObjectID()));
  text->fontIDs = {font->GetObjectID()};
  // The same look is named twice and so is the image above; each must be listed only once.
  text->lookIDs = {look->GetObjectID(), look->GetObjectID()};

  Traverser traverser(geometry, "Object");
  traverser.BuildProcessList();
  EXPECT_EQ(Listed(traverser), (Groups{{"geometry", "material", "text"}}));
  // The factory is what turns an id into an object, so following references needs it.
  traverser.SetGraphFactory(factory);
  traverser.SetFollowReferences(true);
  EXPECT_TRUE(traverser.IsRebuildNeeded());
  EXPECT_EQ(traverser.GetObjectCount(), 6);
  // A referenced object comes right after the one that names it: image after material, font and
  // look after text.
  EXPECT_EQ(Listed(traverser), (Groups{{"geometry", "material", "image", "text", "font", "look"}}));

  // A reference to itself lists the object a second time; -1 and unknown ids add nothing.
  SetParm(material, "MainImage", Value(material->GetObjectID()));
  SetParm(material, "SecondImage", Value(int32_t{-1}));
  text->fontIDs = {99};
  text->lookIDs = {};
  // The ids were changed on the objects themselves, so the traverser is told by hand.
  traverser.Invalidate();
  traverser.BuildProcessList();
  EXPECT_EQ(Listed(traverser), (Groups{{"geometry", "material", "material", "text"}}));

  traverser.SetIncludeScene(true);
  traverser.BuildProcessList();
  // The scene leads the list although the root is the geometry below it.
  EXPECT_EQ(Listed(traverser).at(0).at(0), "scene");
  // With Scene listed too, the scene moves to that group, being closer to its class than Object.
  Traverser sceneGroup(geometry, "Object,Scene");
  sceneGroup.SetGraphFactory(factory);
  sceneGroup.SetIncludeScene(true);
  sceneGroup.BuildProcessList();
  EXPECT_EQ(Listed(sceneGroup).at(1), std::vector<std::string>{"scene"});
}

TEST_F(TraverserTest, RootChangesAndStaleLists) {
  auto root = Named("Geometry", "root");
  Traverser traverser(root, "Object");
  EXPECT_EQ(traverser.GetObjectCount(), 1);
  // Setting the same root again leaves the finished list valid.
  traverser.SetRootObject(root);
  EXPECT_FALSE(traverser.IsRebuildNeeded());
  Link(root, Named("Geometry", "child"));  // not registered with the factory: not told
  // The old count stands until the list is marked stale, though the root now has a child.
  EXPECT_EQ(traverser.GetObjectCount(), 1);
  traverser.SetRootObject(nullptr);
  EXPECT_TRUE(traverser.IsRebuildNeeded());
  // No root is not a failure: the build succeeds with nothing listed.
  EXPECT_TRUE(traverser.BuildProcessList());
  EXPECT_EQ(traverser.GetObjectCount(), 0);
}

// Answers false for one id, to show that the walk carries on past it. The raw pointers own
// nothing, so the objects must outlive the counter.
struct CallCounter {
  bool Visit(const std::shared_ptr<Object>& object) {
    visited.push_back(object.get());
    return object->GetObjectID() != 1;
  }
  std::vector<Object*> visited;
};

TEST_F(TraverserTest, CallsReachEveryListedObject) {
  auto root = New("Geometry"), a = New("Geometry"), b = New("Geometry");
  Link(root, a);
  Link(root, b);
  a->SetNeedRebuild(true);
  Traverser traverser(root, "Object");

  // The last argument says whether a stale list is rebuilt first. This list was never built, so
  // nobody is called and the answer is still true.
  EXPECT_TRUE(traverser.ProcessFunction(&Object::Rebuild, false));  // stale and not rebuilt: nobody
  EXPECT_TRUE(a->GetNeedRebuild());
  // Only the objects whose condition answers as wanted are called.
  b->SetNeedRebuild(false);
  // The first flag is the answer wanted from GetNeedRebuild, the second allows the rebuild of the
  // list.
  EXPECT_TRUE(traverser.ProcessMemberFunction(&Object::Rebuild, &Object::GetNeedRebuild, true, true));
  EXPECT_FALSE(a->GetNeedRebuild());
  // A false answer does not stop the walk.
  EXPECT_FALSE(traverser.ProcessFunction(&Object::PostSerializeRead, true));
  CallCounter counter;
  EXPECT_FALSE(traverser.ProcessObjectMemberFunction(counter, &CallCounter::Visit, true));
  // All three were visited in list order, including the one that answered false.
  EXPECT_EQ(counter.visited, (std::vector<Object*>{root.get(), a.get(), b.get()}));
  int handler = 0;
  a->SetRenderHandler(&handler);
  factory->DestroyObject(a, false);
  traverser.Invalidate();
  EXPECT_FALSE(traverser.ProcessFactoryFunction(factory, &GraphFactory::FinalizeDestroyedObject, false));
  // A false answer does not mean that nothing was done: no destroyed object is left waiting in the
  // factory.
  EXPECT_EQ(factory->GetFirstDestroyedObject(), nullptr);
}

}  // namespace
}  // namespace REZEngine
