// Scene-graph documents: what is written, ids kept or renumbered on reading, reference ids,
// class filters, the root class, attaching, several roots, files, and bad documents.
#include <gtest/gtest.h>

#include <filesystem>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/PathMacros.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"
#include "tests/Support/TestHome.h"

namespace REZEngine {
namespace {

using Testing::GraphTest;

// Builds one small scene graph, writes parts of it as XML and reads the text back into the same
// factory, comparing ids, connections, parameters and object counts. Write and Read wrap the
// factory calls with the usual arguments, so a test names just the options it varies. Because the
// factory is shared, objects from before a read still occupy their ids; tests that expect ids to
// be kept destroy the originals first. Object counts are compared with a value taken just before
// the read, as earlier reads leave their objects behind.
class SceneArchiveTest : public GraphTest {
 protected:
  // scene -> top -> (a, b); top -> material (showing the image); scene -> image.
  void SetUp() override {
    GraphTest::SetUp();
    // The order of creation fixes the ids that the tests use as literals: scene 1, top 2, a 3, b
    // 4, material 5, image 6. An object inserted earlier would shift them.
    scene = New("Scene");
    top = New("Geometry");
    a = New("Plane");
    b = New("Plane");
    material = New("RecordingMaterial");
    image = New("ImageProvider");
    Link(scene, top, ctSceneToRoot);
    Link(top, a);
    Link(top, b);
    Link(top, material, ctObjectToMaterial);
    Link(scene, image, ctSceneToImage);
    // The material refers to the image in two ways, by object id here and by reference id in
    // HostRef. Reading maps the two by different rules, so both are needed.
    SetParm(material, "MainImage", Value(image->GetObjectID()));
    SetParm(material, "HostRef", Parm(image, "SourceRefID"));
    // Gives one parameter a value that can be recognised after a round trip.
    SetParm(a, "Visible", Value(false));
  }
  std::string Write(const std::shared_ptr<Object>& root, bool followReferences = false) {
    Value text = factory->WriteToArchiveXML(root, followReferences, "", false);
    EXPECT_EQ(text.GetType(), vtString);
    return text.AsString();
  }
  // The false after the text is the variant without a parent object; tests that attach below an
  // object call the factory directly. Roots are collected when a vector is passed.
  std::shared_ptr<Object> Read(const std::string& text, bool freshRefIDs = false, const std::string& include = "",
                               const std::string& exclude = "", const std::string& rootClass = "",
                               std::vector<std::shared_ptr<Object>>* roots = nullptr) {
    return factory->ReadFromArchiveXMLString(text, false, include, exclude, freshRefIDs, rootClass, false, roots);
  }
  // Callers put a space after "<rezObject" so that "<rezObjectList" is not counted as well.
  static size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
  }

  std::shared_ptr<Object> scene, top, a, b, material, image;
};

TEST_F(SceneArchiveTest, WhatAWriteHolds) {
  std::string text = Write(top);
  EXPECT_NE(text.find("<rezDocument Name=\"\" Type=\"Scene\" Version=\"1.2\">"), std::string::npos) << text;
  EXPECT_NE(text.find("<rezObjectList FrameAspect=\"1.33333\" Language=\"ENU\">"), std::string::npos);
  // The four are top, both planes and the material. The scene above and the image beside them are
  // left out.
  EXPECT_EQ(Count(text, "<rezObject "), 4u);
  EXPECT_LT(text.find("Type=\"Geometry\""), text.find("Type=\"Plane\""));  // the root first
  // The root's own parent connection is written, though its parent is not.
  EXPECT_NE(text.find("<rezConnection FromID=\"1\" ToID=\"2\" Type=\"ctSceneToRoot\"/>"), std::string::npos);
  EXPECT_NE(text.find("<rezConnection FromID=\"2\" ToID=\"3\" Type=\"ctParentToChild\"/>"), std::string::npos);
  EXPECT_NE(text.find("<rezConnection FromID=\"2\" ToID=\"5\" Type=\"ctObjectToMaterial\"/>"), std::string::npos);
  // The four are 1 to 2, 2 to 3, 2 to 4 and 2 to 5. The scene's connection to the image has
  // neither end in the written part.
  EXPECT_EQ(Count(text, "<rezConnection "), 4u);
  // Following references takes the image along.
  EXPECT_EQ(Count(Write(top, true), "<rezObject "), 5u);
}

TEST_F(SceneArchiveTest, IdsAreKeptWhenFreeAndRenumberedOtherwise) {
  std::string text = Write(top, true);
  int32_t imageRef = Parm(image, "SourceRefID").AsLong();
  // Frees ids 2 to 5. The image hangs below the scene, not below top, so it needs its own call to
  // free id 6.
  factory->DestroyObject(top, true);
  factory->DestroyObject(image, false);

  std::shared_ptr<Object> root = Read(text);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetObjectID(), 2);
  EXPECT_EQ(root->GetParentConnections().GetCount(ctSceneToRoot), 0);  // its parent was not in the document
  auto readMaterial = std::static_pointer_cast<Testing::RecordingMaterial>(factory->GetObjectByID(5));
  ASSERT_NE(readMaterial, nullptr);
  // The ids were free and kept, so there was nothing to tell the material.
  EXPECT_EQ(readMaterial->fixups, 0);
  EXPECT_FALSE(Parm(factory->GetObjectByID(3), "Visible").AsBool());
  EXPECT_EQ(Parm(factory->GetObjectByID(6), "SourceRefID").AsLong(), imageRef);  // reference ids taken over

  // Read again: every id is taken now, so the objects are renumbered and told.
  std::shared_ptr<Object> second = Read(text);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->GetObjectID(), 2);
  ASSERT_EQ(second->GetChildConnections().GetCount(ctParentToChild), 2);
  std::shared_ptr<Object> secondMaterial = second->GetChildConnections().Get(ctObjectToMaterial, 0)->GetChild();
  EXPECT_EQ(std::static_pointer_cast<Testing::RecordingMaterial>(secondMaterial)->fixups, 1);
  // The stored value was 6 in the document. It must lead to the new copy, not to the object from
  // the first read that now holds id 6.
  std::shared_ptr<Object> secondImage = factory->GetObjectByID(Parm(secondMaterial, "MainImage").AsLong());
  ASSERT_NE(secondImage, nullptr);
  EXPECT_NE(secondImage->GetObjectID(), 6);
  EXPECT_EQ(secondImage->GetType()->GetSimpleClassName(), "ImageProvider");
  // Without fresh reference ids the copies carry the document's, so nothing is mapped.
  EXPECT_EQ(Parm(secondMaterial, "HostRef").AsLong(), imageRef);

  // With fresh ones each object keeps its own and references follow.
  std::shared_ptr<Object> third = Read(text, true);
  std::shared_ptr<Object> thirdMaterial = third->GetChildConnections().Get(ctObjectToMaterial, 0)->GetChild();
  std::shared_ptr<Object> thirdImage = factory->GetObjectByID(Parm(thirdMaterial, "MainImage").AsLong());
  EXPECT_NE(Parm(thirdImage, "SourceRefID").AsLong(), imageRef);
  // Both sides are compared with each other since the new reference id is not known beforehand.
  // HostRef has to move along with it, or the copy would still point at the first image.
  EXPECT_EQ(Parm(thirdMaterial, "HostRef").AsLong(), Parm(thirdImage, "SourceRefID").AsLong());
}

TEST_F(SceneArchiveTest, AttachingBelowAnObject) {
  std::string text = Write(a);
  auto holder = New("Geometry");
  std::vector<std::shared_ptr<Object>> roots;
  std::shared_ptr<Object> root =
      factory->ReadFromArchiveXMLString(text, holder, "", "", false, "", false, &roots);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(roots, std::vector<std::shared_ptr<Object>>{root});
  EXPECT_EQ(Children(holder), std::vector<Object*>{root.get()});
  // A class that cannot go below it stays unconnected.
  auto font = New("Font");
  std::shared_ptr<Object> lone = factory->ReadFromArchiveXMLString(Write(material), font, "", "", false, "", false);
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(lone->GetParentConnections().GetCount(ctObjectToMaterial), 0);
  EXPECT_EQ(lone->GetParentConnections().GetCount(ctParentToChild), 0);
}

TEST_F(SceneArchiveTest, RootChoiceAndClassFilters) {
  // Image first, then a layer: the layer is the root unless the image's class is asked for.
  std::string layered = "<rezDocument Name=\"\" Type=\"Scene\" Version=\"1.2\"><rezObjectList>"
                        "<rezObject ID=\"40\" Type=\"ImageProvider\"/><rezObject ID=\"41\" Type=\"TextLayer\"/>"
                        "<rezObject ID=\"42\" Type=\"Material\"/></rezObjectList></rezDocument>";
  EXPECT_EQ(Read(layered)->GetType()->GetSimpleClassName(), "TextLayer");
  // Set as a side effect of meeting a text layer in the document.
  EXPECT_TRUE(factory->GetReadLayers());
  EXPECT_EQ(Read(layered, false, "", "", "ImageProvider")->GetType()->GetSimpleClassName(), "ImageProvider");
  int32_t before = factory->GetObjectCount();
  // No object has the requested root class, so the result is null, yet the three objects stay in
  // the factory. A null result therefore does not mean that nothing was created.
  EXPECT_EQ(Read(layered, false, "", "", "Scene"), nullptr);  // objects made, no root
  EXPECT_EQ(factory->GetObjectCount(), before + 3);

  // Filters by class chain; a layer left out still counts as read.
  factory->SetReadLayers(false);
  before = factory->GetObjectCount();
  // Of the two classes let through, the image comes first in the document but the material becomes
  // the root, as an image provider gives way to other candidates.
  std::shared_ptr<Object> root = Read(layered, false, "Material;ImageProvider", "");
  EXPECT_EQ(factory->GetObjectCount(), before + 2);
  EXPECT_EQ(root->GetType()->GetSimpleClassName(), "Material");
  EXPECT_TRUE(factory->GetReadLayers());
  before = factory->GetObjectCount();
  // The class filter also matches base classes and accepts a comma as well as a semicolon. With
  // the layer and the image left out, the material alone remains, hence one new object.
  Read(layered, false, "", "SegmentObject,ImageProvider");  // the text layer is a segmented object
  EXPECT_EQ(factory->GetObjectCount(), before + 1);
}

TEST_F(SceneArchiveTest, ChildrenWhoseParentIsNotReadGoBelowTheScene) {
  auto group = New("GroupLayer"), inner = New("Plane");
  Link(scene, group, ctSceneToRoot);
  Link(group, inner);
  std::string text = Write(group);
  int32_t rootConnections = scene->GetChildConnections().GetCount(ctSceneToRoot);
  // Leaving out the group takes away the plane's parent. The plane then becomes the root and is
  // returned without a connection to the scene.
  std::shared_ptr<Object> root = Read(text, false, "", "GroupLayer");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetType()->GetSimpleClassName(), "Plane");
  // The root itself is not attached; an orphan that is not the root is.
  EXPECT_EQ(scene->GetChildConnections().GetCount(ctSceneToRoot), rootConnections);
  auto deeper = New("Plane");
  Link(inner, deeper);
  // No object is a Material, so there is no root, and the first plane is now an orphan that goes
  // below the scene. The deeper plane still has its parent, which is why the count rises by one
  // and not two.
  root = Read(Write(group), false, "", "GroupLayer", "Material");
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(scene->GetChildConnections().GetCount(ctSceneToRoot), rootConnections + 1);
}

TEST_F(SceneArchiveTest, StateWritesHoldWhatOrdinaryWritesLeaveOut) {
  auto shader = New("GlyphShader"), generated = New("Plane");
  Link(material, shader, ctMaterialToShader);
  Link(top, generated);
  // Generated objects are skipped by an ordinary write, so the count stays at four although top
  // has another child.
  generated->SetIsGenerated(true);
  std::string ordinary = Write(top);
  std::string state = factory->WriteStateToArchiveXML(top, "").AsString();
  EXPECT_EQ(ordinary.find("GlyphShader"), std::string::npos);
  EXPECT_EQ(Count(ordinary, "<rezObject "), 4u);
  EXPECT_NE(state.find("GlyphShader"), std::string::npos);
  // The four ordinary objects plus the shader and the generated plane.
  EXPECT_EQ(Count(state, "<rezObject "), 6u);
}

TEST_F(SceneArchiveTest, AnObjectReachedTwiceIsWrittenOnce) {
  Link(a, b);  // b is now below top and below a
  std::string text = Write(top);
  EXPECT_EQ(Count(text, "<rezObject "), 4u);
  // Object 4 appears once, but both connections to it are kept, from 2 and from 3. Reading must
  // restore both parents from the single object.
  EXPECT_EQ(Count(text, "ToID=\"4\""), 2u);
  // Frees the ids so that the copy of b can be looked up as 4 again.
  factory->DestroyObject(top, true);
  int32_t before = factory->GetObjectCount();
  std::shared_ptr<Object> root = Read(text);
  EXPECT_EQ(factory->GetObjectCount(), before + 4);
  EXPECT_EQ(factory->GetObjectByID(4)->GetParentConnections().GetCount(ctParentToChild), 2);
}

TEST_F(SceneArchiveTest, SeveralRoots) {
  std::shared_ptr<Object> roots[] = {a, material};
  std::string text = factory->MultiWriteToArchiveXML(roots, 2, false, "", false).AsString();
  // The object and connection lists are written once per root and not merged, which lets the
  // reader find a root for each.
  EXPECT_EQ(Count(text, "<rezObjectList"), 2u);
  EXPECT_EQ(Count(text, "<rezConnectionList"), 2u);
  std::vector<std::shared_ptr<Object>> read;
  std::shared_ptr<Object> last = Read(text, false, "", "", "", &read);
  ASSERT_EQ(read.size(), 2u);
  // With several roots the return value is the last one; the vector holds them in document order.
  EXPECT_EQ(last, read[1]);
  EXPECT_EQ(read[0]->GetType()->GetSimpleClassName(), "Plane");
  EXPECT_EQ(read[1]->GetType()->GetSimpleClassName(), "RecordingMaterial");
  // A count of zero gives the same text whether or not an array is passed.
  EXPECT_EQ(factory->MultiWriteToArchiveXML(roots, 0, false, "", false).AsString(),
            factory->MultiWriteToArchiveXML(nullptr, 0, false, "", false).AsString());
  // A null root gives an undefined value, which callers can tell apart from a text by its type.
  EXPECT_EQ(factory->WriteToArchiveXML(nullptr, false, "", false).GetType(), vtUndefined);
}

TEST_F(SceneArchiveTest, DocumentNamesAndFiles) {
  std::string folder = TestSupport::MakeTempFolder("scenes");
  std::string path = folder + "/title.ixl";
  SetParm(scene, "FileName", Value(path));
  std::string text = Write(scene);
  // The name comes from the scene's FileName with its folder folded into a token where one
  // matches. Writing top leaves it empty, although the scene above has a file name.
  EXPECT_NE(text.find("Name=\"" + SystemToPath(path) + "\""), std::string::npos);
  EXPECT_NE(Write(top).find("Name=\"\""), std::string::npos);

  ASSERT_TRUE(factory->WriteToArchiveXML(path, top, false, "", false));
  auto holder = New("Geometry");
  std::shared_ptr<Object> attached = factory->ReadFromArchiveXML(path, holder, "", "", "", false);
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(Children(holder), std::vector<Object*>{attached.get()});
  // Set before the read, whose last argument asks for the default time; the object then carries 3
  // and 4 instead of its own time.
  factory->SetDefaultObjectTime(ObjectTime(3, 4));
  std::shared_ptr<Object> timed = factory->ReadFromArchiveXML(path, true, "", "", "", true);
  ASSERT_NE(timed, nullptr);
  EXPECT_FALSE(timed->GetObjectTime() != ObjectTime(3, 4));
  EXPECT_EQ(factory->ReadFromArchiveXML(folder + "/missing.ixl", false, "", "", "", false), nullptr);
  // Missing folders are not created on a write; the call reports failure.
  EXPECT_FALSE(factory->WriteToArchiveXML(folder + "/no/such/folder/title.ixl", top, false, "", false));
}

TEST_F(SceneArchiveTest, BadDocumentsCreateNothingHarmful) {
  int32_t before = factory->GetObjectCount();
  // Malformed text and a wrong outer element both end with null, before any object is made.
  EXPECT_EQ(Read("<rezDocument><rezObjectList>"), nullptr);
  EXPECT_EQ(Read("<other/>"), nullptr);
  EXPECT_EQ(factory->GetObjectCount(), before);

  // Unknown and abstract classes are skipped with their connections; a huge id is not
  // honoured; connections that would close a cycle or name no type are refused.
  std::string text =
      "<rezDocument Name=\"\" Type=\"Scene\" Version=\"1.2\"><rezObjectList>"
      "<rezObject ID=\"50\" Type=\"Plane\"/><rezObject ID=\"51\" Type=\"NoSuchClass\"/>"
      "<rezObject ID=\"52\" Type=\"Object\"/><rezObject ID=\"2000000000\" Type=\"Plane\"/>"
      "<rezObject ID=\"-4\" Type=\"Plane\"/></rezObjectList><rezConnectionList>"
      "<rezConnection FromID=\"50\" ToID=\"51\" Type=\"ctParentToChild\"/>"
      "<rezConnection FromID=\"50\" ToID=\"2000000000\" Type=\"ctParentToChild\"/>"
      "<rezConnection FromID=\"2000000000\" ToID=\"50\" Type=\"ctParentToChild\"/>"
      "<rezConnection FromID=\"50\" ToID=\"50\" Type=\"ctParentToChild\"/>"
      "<rezConnection FromID=\"50\" ToID=\"-4\" Type=\"nothing\"/>"
      "</rezConnectionList></rezDocument>";
  std::shared_ptr<Object> root = Read(text);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetObjectID(), 50);
  // The three are the planes with ids 50, 2000000000 and -4. The unknown class and the abstract
  // Object add nothing.
  EXPECT_EQ(factory->GetObjectCount(), before + 3);
  // Of five connections, the one from 50 to 2000000000 remains. The others lack an end, run back
  // from child to parent, join 50 to itself or have an unknown type.
  ASSERT_EQ(root->GetChildConnections().GetCount(ctParentToChild), 1);
  std::shared_ptr<Object> far = root->GetChildConnections().Get(ctParentToChild, 0)->GetChild();
  // The object got a small id of its own, yet the connection naming the document's id still found
  // it, so connections go through the mapping from old to new ids.
  EXPECT_LT(far->GetObjectID(), 100);
  // The reversed connection comes second in the document and is refused because the first already
  // made this object the parent.
  EXPECT_EQ(root->GetParentConnections().GetCount(ctParentToChild), 0);
  EXPECT_EQ(far->GetChildConnections().GetCount(ctParentToChild), 0);
}

}  // namespace
}  // namespace REZEngine
