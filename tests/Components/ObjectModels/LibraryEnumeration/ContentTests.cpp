// The content step over the bundle the build writes: every built-in item with its type, title,
// group, duration, inputs and icon; a second run that adds nothing; a scene that does not load
// left out rather than given another scene's values; the shared title instance left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/RenderPipeline/IManager.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Host/Foundation/Folders.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Components/ObjectModels/LibraryEnumeration/LibraryFixtures.h"
#include "tests/Support/TestHome.h"

namespace {

namespace fs = std::filesystem;
using namespace LibraryModel;
using LibraryFixtures::LibraryEnumerationTest;

class ContentEnumerationTest : public LibraryEnumerationTest {
 protected:
  void SetUp() override {
    LibraryEnumerationTest::SetUp();
    // The bundle the build wrote, for the step and for the scenes' own picture paths.
    setenv("TARNWICK_BUNDLE", TARNWICK_BUILD_BUNDLE, 1);
    PI_Library_SetBundleFolderForTesting("");
    bundle = Foundation::BundleFolder();
    content = bundle + "/Content";
  }

  std::shared_ptr<IAsset> AssetAt(const std::string& path) { return library->GetAssetForURL(PI_Paths_FileURLForPath(path)); }

  bool Logged(const std::string& text) {
    std::lock_guard<std::mutex> guard(logMutex);
    for (const std::string& line : logLines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::set<int32_t> AssetIDs() {
    std::set<int32_t> ids;
    for (int32_t i = 0; i < library->GetAssetCount(atUndefined); ++i) ids.insert(library->GetAssetAtIndex(atUndefined, i)->GetAssetID());
    return ids;
  }

  std::string bundle, content;
};

TEST_F(ContentEnumerationTest, EveryBuiltInItemAppearsWithItsTypeTitleGroupDurationInputsAndIcon) {
  Enumerate();

  std::shared_ptr<IAsset> blank = AssetAt(bundle + "/BlankVideo.mov");
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->GetAssetType(), atVideo);
  EXPECT_EQ(blank->GetTitle(), "BlankVideo.mov");
  EXPECT_DOUBLE_EQ(blank->GetDuration(), 4.0);
  EXPECT_EQ(blank->GetAssetSource(), asAppContent);
  EXPECT_EQ(blank->GetEnumerateFlag(), PI_LIBRARY_SOURCE_CONTENT);
  EXPECT_TRUE(blank->GetIcon());
  ASSERT_TRUE(library->GetAssetForTitle("BlankVideo.mov"));
  EXPECT_EQ(library->GetAssetForTitle("BlankVideo.mov")->GetAssetID(), blank->GetAssetID());

  std::shared_ptr<IAsset> dissolve = library->GetAssetForTitle("Cross Dissolve");
  ASSERT_TRUE(dissolve);
  EXPECT_EQ(dissolve->GetAssetType(), atVTransition);
  EXPECT_EQ(dissolve->GetURL(), PI_Paths_FileURLForPath(content + "/Transitions/crossdissolve.mov"));
  EXPECT_TRUE(fs::exists(content + "/Transitions/crossdissolve.mov"));
  EXPECT_EQ(dissolve->GetValueForKey("Library"), "Dissolves");
  EXPECT_TRUE(dissolve->GetIcon());
  std::shared_ptr<IAsset> fade = library->GetAssetForTitle("Fade To Black");
  ASSERT_TRUE(fade);
  ASSERT_EQ(fade->GetInputCount(), 2);
  double start = 0, length = 0;
  bool placeholder = true;
  EXPECT_EQ(fade->GetInput(1, start, length, placeholder), "");
  EXPECT_DOUBLE_EQ(start, 0.5);
  EXPECT_DOUBLE_EQ(length, 0.5);
  EXPECT_FALSE(placeholder);
  EXPECT_EQ(library->GetAssetCount(atVTransition), 3);

  // The scenes: title after the first " - ", filed under their folder unless an unfiled title.
  struct Scene {
    const char* path;
    AssetType type;
    const char* title;
    const char* group;  // "" for none
    int32_t inputs;
  } scenes[] = {
      // A title's one input is its background: the picture it is laid over.
      {"Titles/Standard Titles/01 - Centered.ixl", atTitle, "Centered", "Standard Titles", 1},
      {"Titles/Motion Titles/Motion 07.ixl", atTitle, "Motion 07", "Motion Titles", 1},
      {"Titles/Tribute/01 - Lower 3rd A.ixl", atTitle, "Lower 3rd A", "", 1},
      {"REZ-Templates/Picture in Picture/PiP.ixl", atMontage, "PiP", "Picture in Picture", 2},
      {"REZ-Templates/Picture in Picture/3 PiPs Lower 3rd.ixl", atMontage, "3 PiPs Lower 3rd", "Picture in Picture", 4},
      {"REZ-Templates/Tribute/02 - Segue A.ixl", atMontage, "Segue A", "Tribute", 2},
      {"REZ-Templates/Montage/Nine Up.ixl", atMontage, "Nine Up", "Montage", 9},
      {"Presets/Pan and Zoom/panandzoom.ixl", atPreset, "panandzoom", "Pan and Zoom", 1},
  };
  for (const Scene& expected : scenes) {
    SCOPED_TRACE(expected.path);
    std::shared_ptr<IAsset> asset = AssetAt(content + "/" + expected.path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->GetAssetType(), expected.type);
    EXPECT_EQ(asset->GetTitle(), expected.title);
    EXPECT_EQ(asset->GetValueForKey("Library"), expected.group);
    EXPECT_EQ(asset->HasKey("Library"), *expected.group != '\0');
    EXPECT_EQ(asset->GetInputCount(), expected.inputs);
  }
  EXPECT_EQ(library->GetAssetForTitle("PiP")->GetInputCount(), 2);

  // Every scene file of the bundle is an asset with a duration, an icon and an icon fraction;
  // every input is a drop zone showing its default picture over a span of the scene.
  int32_t sceneFiles = 0;
  for (const char* folder : {"Titles", "REZ-Templates", "Presets"}) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(content + "/" + folder)) {
      if (entry.path().extension() != ".ixl") continue;
      ++sceneFiles;
      SCOPED_TRACE(entry.path().string());
      std::shared_ptr<IAsset> asset = AssetAt(entry.path().string());
      ASSERT_TRUE(asset);
      EXPECT_GT(asset->GetDuration(), 0.0);
      EXPECT_TRUE(asset->GetIcon());
      EXPECT_EQ(asset->GetAssetSource(), asAppContent);
      EXPECT_EQ(asset->GetEnumerateFlag(), PI_LIBRARY_SOURCE_CONTENT);
      const double iconPercent = std::atof(asset->GetValueForKey("IconPercent").c_str());
      EXPECT_TRUE(asset->HasKey("IconPercent"));
      EXPECT_GE(iconPercent, 0.0);
      EXPECT_LE(iconPercent, 1.0);
      EXPECT_LE(asset->GetInputCount(), 9);
      for (int32_t i = 0; i < asset->GetInputCount(); ++i) {
        const std::string file = asset->GetInput(i, start, length, placeholder);
        EXPECT_TRUE(placeholder) << i;
        EXPECT_FALSE(asset->GetInputSourceRefID(i).empty()) << i;
        EXPECT_NE(file.find("REZ-Templates/-Assets/DropZone0"), std::string::npos) << file;
        EXPECT_TRUE(fs::exists(PI_Paths_LocalPathForURL(file))) << file;
        EXPECT_GE(start, 0.0);
        EXPECT_GT(length, 0.0);
        EXPECT_LE(start + length, 1.0 + 1e-9);
      }
    }
  }
  EXPECT_GE(sceneFiles, 8);
  EXPECT_EQ(library->GetAssetCount(atTitle) + library->GetAssetCount(atMontage) + library->GetAssetCount(atPreset),
            sceneFiles);

  // A drop zone shown over part of the scene gets that part as its fractions.
  std::shared_ptr<IAsset> moving = library->GetAssetForTitle("2 PiPs Moving");
  ASSERT_TRUE(moving);
  ASSERT_EQ(moving->GetInputCount(), 3);
  EXPECT_NEAR(moving->GetInputStartPercent(1), 0.0, 1e-9);
  EXPECT_NEAR(moving->GetInputDurationPercent(1), 0.75, 1e-9);
  EXPECT_NEAR(moving->GetInputStartPercent(2), 0.25, 1e-9);
  EXPECT_NEAR(moving->GetInputDurationPercent(2), 0.75, 1e-9);
  EXPECT_NEAR(std::atof(moving->GetValueForKey("IconPercent").c_str()), 0.5, 1e-6);

  // The sound effects, with their media durations, filed under their folders.
  std::shared_ptr<IAsset> chime = AssetAt(content + "/Sound Effects/Tones/Chime.wav");
  ASSERT_TRUE(chime);
  EXPECT_EQ(chime->GetAssetType(), atAudio);
  EXPECT_EQ(chime->GetTitle(), "Chime");
  EXPECT_NEAR(chime->GetDuration(), 0.6, 0.01);
  EXPECT_EQ(chime->GetValueForKey("Sound Effects"), "Tones");
  std::set<std::string> audioCategories;
  for (int32_t i = 0; i < library->GetCategoryCount(atAudio); ++i) audioCategories.insert(library->GetCategoryName(atAudio, i));
  for (const char* category : {"Album", "Artist", "Playlist", "Songs", "Sound Effects"}) {
    EXPECT_TRUE(audioCategories.count(category)) << category;
  }
  EXPECT_EQ(library->GetAssetForGroupCount(atMontage, "Library", "Picture in Picture"), 6);
  EXPECT_EQ(library->GetAssetForGroupCount(atAudio, "Sound Effects", "Tones"), 2);

  // The bundle's catalogue of collections came in at the end of the run.
  ASSERT_EQ(library->GetCollectionCount(), 2);
  std::set<std::string> collections;
  for (int32_t i = 0; i < library->GetCollectionCount(); ++i) {
    std::string name;
    int32_t iconSize = 0;
    std::vector<uint8_t> icon;
    ASSERT_TRUE(library->GetCollectionData(i, &name, &iconSize, &icon));
    EXPECT_GT(iconSize, 0) << name;
    collections.insert(name);
  }
  EXPECT_EQ(collections, (std::set<std::string>{"Picture in Picture", "Tribute"}));
  EXPECT_EQ(library->GetAssetForCollectionCount(atMontage, "Tribute"), 3);
  EXPECT_EQ(library->GetAssetForCollectionCount(atTitle, "Tribute"), 1);

  // A second run over the same bundle adds nothing and keeps every asset.
  const std::set<int32_t> before = AssetIDs();
  Enumerate();
  EXPECT_EQ(AssetIDs(), before);
}

// Writes `text` into a file, making its folder.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST_F(ContentEnumerationTest, ASceneThatDoesNotLoadIsLeftOutNotGivenThePreviousScenesValues) {
  // A small bundle: a good template read first, then a broken one and an empty file.
  const std::string fixture = TestSupport::MakeTempFolder("FixtureBundle");
  const std::string templates = fixture + "/Content/REZ-Templates/Mixed";
  fs::create_directories(templates);
  fs::copy_file(content + "/REZ-Templates/Picture in Picture/PiP.ixl", templates + "/01 - Good.ixl");
  WriteFile(templates + "/02 - Broken.ixl", "<not a scene");
  WriteFile(templates + "/03 - Empty.ixl", "");
  WriteFile(templates + "/04 - Notes.txt", "not a scene file");
  PI_Library_SetBundleFolderForTesting(fixture);
  Enumerate();

  std::shared_ptr<IAsset> good = AssetAt(templates + "/01 - Good.ixl");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->GetTitle(), "Good");
  EXPECT_EQ(good->GetInputCount(), 2);
  EXPECT_FALSE(good->GetIcon());  // no icon beside it: still an asset
  EXPECT_FALSE(AssetAt(templates + "/02 - Broken.ixl"));
  EXPECT_TRUE(Logged("02 - Broken.ixl is left out: the scene does not load"));
  EXPECT_FALSE(AssetAt(templates + "/03 - Empty.ixl"));
  EXPECT_FALSE(AssetAt(templates + "/04 - Notes.txt"));
  EXPECT_EQ(library->GetAssetCount(atMontage), 1);
  // Without a property list, sound effects or blank icon there is only the blank video besides.
  EXPECT_EQ(library->GetAssetCount(atVTransition), 0);
  EXPECT_EQ(library->GetAssetCount(atUndefined), 2);
}

TEST_F(ContentEnumerationTest, TheSharedTitleInstanceKeepsTheSceneBeingEdited) {
  std::shared_ptr<RenderModel::IManager> manager = RenderModel::GetManager();
  manager->Initialize();
  std::shared_ptr<REZAdapter::IIMGInstance> shared = manager->GetREZInstance();
  ASSERT_TRUE(shared);
  std::shared_ptr<REZAdapter::IIMGSceneEdit> edit = shared->GetSceneEdit();
  ASSERT_TRUE(edit->CreateNewScene());
  const int32_t text = edit->CreateObject("TextLayer", edit->GetSceneObjectID(), -1, false);
  ASSERT_GE(text, 0);
  shared->SetParmString(text, "Name", "being edited");
  const int32_t objects = edit->GetObjectCount("");

  Enumerate();
  ASSERT_TRUE(library->GetAssetForTitle("PiP"));
  EXPECT_EQ(edit->GetObjectCount(""), objects);
  EXPECT_EQ(edit->GetObjectCount("PIP"), 0);
  EXPECT_STREQ(shared->GetParmString(text, "Name"), "being edited");
  manager->Shutdown();
}

}  // namespace
