// The scene's icon limit, its archive reading (older documents, proxies, icons) and how it follows
// and leads the graph factory's format.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/IEmbeddedIcons.h"
#include "Components/REZEngine/REZObjectsStandard/Scene.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"

namespace {

using namespace REZEngine;
using REZObjectsStandard::Scene;

// Starts each test with a fresh factory. Most tests build a scene, turn it into text with
// Document, which also empties the graph, and read that text back with Read.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();
    REZObjectsStandard::UseStandardObjectTypes();
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
  }
  void TearDown() override {
    factory->DestroyAllObjects();
    factory.reset();
    GraphFactory::Shutdown();
  }
  static void Set(const std::shared_ptr<Object>& object, const char* name, const Value& value) {
    object->GetParameterList().FindParameter(name).SetValue(value);
  }
  static Value Get(const std::shared_ptr<Object>& object, const char* name) {
    return object->GetParameterList().FindParameter(name).GetValue();
  }
  // The document of a scene, then the graph emptied so it can be read back.
  std::string Document(const std::shared_ptr<Object>& scene) {
    // The text has to be written before the graph is emptied. The caller's scene is no longer part
    // of the graph afterwards, so tests go on with the object that Read returns.
    std::string text = factory->WriteToArchiveXML(scene, false, "", true).AsString();
    factory->DestroyAllObjects();
    return text;
  }
  std::shared_ptr<Object> Read(const std::string& text) {
    factory->ReadFromArchiveXMLString(text, true, "", "", false, "", false);
    // The scene is taken from the factory and not from the reader's result, so this also checks
    // that the scene read becomes the factory's scene.
    return factory->GetScene();
  }
  std::shared_ptr<GraphFactory> factory;
};

TEST_F(SceneTest, IconSizeLimit) {
  auto scene = std::dynamic_pointer_cast<Scene>(factory->CreateObject("Scene", true));
  ASSERT_TRUE(scene);
  auto* icons = dynamic_cast<IEmbeddedIcons*>(scene->GetInterface("IEmbeddedIcons"));
  ASSERT_NE(icons, nullptr);
  // The buffer is as large as the limit, so even the refused call below has real bytes behind its
  // pointer.
  std::vector<uint8_t> bytes(Scene::MaxEmbeddedIconSize, 7);
  // The limit is exclusive: one byte less is accepted, the limit itself is refused.
  EXPECT_TRUE(icons->SetIcon(Scene::MaxEmbeddedIconSize - 1, bytes.data()));
  EXPECT_EQ(icons->GetIconSize(), Scene::MaxEmbeddedIconSize - 1);
  EXPECT_EQ(icons->GetIconData()[10], 7);
  EXPECT_FALSE(icons->SetIcon(Scene::MaxEmbeddedIconSize, bytes.data()));
  // A refused icon also removes the one that was there, leaving size 0 and no data.
  EXPECT_EQ(icons->GetIconSize(), 0);
  EXPECT_EQ(icons->GetIconData(), nullptr);
  // A small icon is set first so that ClearIcon has something to remove; the refusal above had
  // already emptied the scene.
  EXPECT_TRUE(icons->SetIcon(3, bytes.data()));
  EXPECT_TRUE(icons->ClearIcon());
  EXPECT_EQ(icons->GetIconSize(), 0);
}

TEST_F(SceneTest, OlderDocumentGetsTenSecondsAtNtscRate) {
  std::shared_ptr<Object> scene = factory->CreateObject("Scene", true);
  std::string text = Document(scene);
  // An older document: its time element carries no version.
  text = std::regex_replace(text, std::regex(" Ver=\"[^\"]*\""), "");
  // The scene was left at its defaults and its duration was not written. The 10 seconds checked
  // below must therefore come from the reading and not from the text.
  ASSERT_EQ(text.find("SceneDuration"), std::string::npos);
  std::shared_ptr<Object> read = Read(text);
  ASSERT_TRUE(read);
  EXPECT_DOUBLE_EQ(Get(read, "SceneDuration").AsDouble(), 10.0);
  EXPECT_DOUBLE_EQ(Get(read, "SceneFPS").AsDouble(), 29.97);
  // The values chosen for the older document must reach the factory too, not only the scene.
  EXPECT_DOUBLE_EQ(factory->GetDuration(), 10.0);
  EXPECT_DOUBLE_EQ(factory->GetFPS(), 29.97);
}

TEST_F(SceneTest, CurrentDocumentKeepsItsFormatAndSetsTheFactory) {
  std::shared_ptr<Object> scene = factory->CreateObject("Scene", true);
  Set(scene, "SceneDuration", Value(4.0));
  Set(scene, "SceneFPS", Value(25.0));
  Set(scene, "SceneWidth", Value(int32_t{1280}));
  Set(scene, "SceneHeight", Value(int32_t{720}));
  Set(scene, "ScenePixelAspect", Value(1.0));
  std::shared_ptr<Object> read = Read(Document(scene));
  ASSERT_TRUE(read);
  // Duration, rate and resolution travel from the scene that was read into the factory; the calls
  // further down test the opposite direction.
  EXPECT_DOUBLE_EQ(factory->GetDuration(), 4.0);
  EXPECT_DOUBLE_EQ(factory->GetFPS(), 25.0);
  EXPECT_EQ(factory->GetWidth(), 1280);
  EXPECT_EQ(factory->GetHeight(), 720);
  // The factory leads from here: a new resolution comes back into the scene.
  factory->SetResolution(640, 360, 1.0);
  EXPECT_EQ(Get(read, "SceneWidth").AsLong(), 640);
  EXPECT_EQ(Get(read, "SceneHeight").AsLong(), 360);
  // Only the duration is given a new value here. The scene must take it as its parameter and also
  // as the end of its own object time.
  factory->SetDuration(tmNoChange, 6.0);
  EXPECT_DOUBLE_EQ(Get(read, "SceneDuration").AsDouble(), 6.0);
  EXPECT_DOUBLE_EQ(read->GetObjectTime().GetEnd(), 6.0);
}

TEST_F(SceneTest, ProxySceneLeavesTheFactoryAlone) {
  std::shared_ptr<Object> scene = factory->CreateObject("Scene", true);
  Set(scene, "SceneDuration", Value(4.0));
  Set(scene, "SceneFPS", Value(25.0));
  Set(scene, "Flags", Value("fProxy"));
  const std::string text = Document(scene);
  // Set after the document was written, and different from its 25. A proxy scene that wrongly led
  // the factory would change the 30 checked below.
  factory->SetFPS(30.0);
  std::shared_ptr<Object> read = Read(text);
  ASSERT_TRUE(read);
  // The scene still reads its own values; the flag only stops them from reaching the factory.
  EXPECT_DOUBLE_EQ(Get(read, "SceneDuration").AsDouble(), 4.0);
  EXPECT_DOUBLE_EQ(factory->GetFPS(), 30.0);
}

TEST_F(SceneTest, IconTravelsOnlyWhenItsFileNameSaysInternal) {
  struct Case {
    const char* writtenName;
    int32_t size;
    bool kept;
  };
  // The name has to be exactly "internal". A name that merely begins with it does not keep the
  // icon, nor does an empty one.
  for (const Case& c : {Case{"internal", 16, true}, Case{"internal.png", 16, false}, Case{"", 16, false}}) {
    SCOPED_TRACE(c.writtenName);
    auto scene = std::dynamic_pointer_cast<Scene>(factory->CreateObject("Scene", true));
    Set(scene, "IconFileName", Value(c.writtenName));
    std::vector<uint8_t> bytes(static_cast<size_t>(c.size));
    // Gives 0, 3, 6 up to 45, all different, so lost or reordered bytes are noticed.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 3);
    scene->SetIcon(c.size, bytes.data());
    auto read = std::dynamic_pointer_cast<Scene>(Read(Document(scene)));
    ASSERT_TRUE(read);
    // This has to stop the test on a mismatch, because the comparison below reads c.size bytes
    // from the icon's pointer.
    ASSERT_EQ(read->GetIconSize(), c.kept ? c.size : 0);
    if (c.kept) {
      EXPECT_EQ(std::vector<uint8_t>(read->GetIconData(), read->GetIconData() + c.size), bytes);
    }
    // The scene read in this round is removed, so the next one starts with an empty graph.
    factory->DestroyAllObjects();
  }
}

TEST_F(SceneTest, OversizedIconInADocumentIsDropped) {
  auto scene = std::dynamic_pointer_cast<Scene>(factory->CreateObject("Scene", true));
  Set(scene, "IconFileName", Value("internal"));
  // A small valid icon is needed first, so that the document has an icon element whose content can
  // be replaced.
  std::vector<uint8_t> bytes(8, 1);
  scene->SetIcon(8, bytes.data());
  std::string text = Document(scene);
  // The document's icon content replaced by one at the limit.
  const std::string big(static_cast<size_t>(Scene::MaxEmbeddedIconSize) * 2, 'A');
  // Only the digits after the CDATA opening are replaced. "$1" puts the opening back; the 'A' that
  // follows cannot be taken for a second digit of the group number.
  text = std::regex_replace(text, std::regex("(<rezSceneIcon[^>]*><!\\[CDATA\\[)[0-9A-Fa-f]+"), "$1" + big);
  auto read = std::dynamic_pointer_cast<Scene>(Read(text));
  // The scene itself must still be read; only its icon is dropped.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetIconSize(), 0);
}

}  // namespace
