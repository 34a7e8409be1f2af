// Path macros in the test home's folders: expansion, folding back and the confinement of
// file names to the app's folders.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "Components/REZEngine/REZEngine/PathMacros.h"
#include "Host/Foundation/Folders.h"
#include "tests/Support/TestHome.h"

namespace REZEngine {
namespace {

// Checks that path macros expand to real folders, fold back into tokens, and that file names count
// as inside or outside the app's folders. The fixture points the bundle at a temporary folder and
// keeps the documents, content and app data prefixes with a trailing slash, because a token is
// followed directly by the rest of the path. Expected values are built from these prefixes, so
// nothing depends on the machine's own folders.
class PathMacrosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bundle = TestSupport::MakeTempFolder("Tarnwick.app");
    // Set before the folder queries below, so a bundle folder taken from the environment is the
    // temporary one.
    setenv("TARNWICK_BUNDLE", bundle.c_str(), 1);
    documents = Foundation::DocumentsFolder() + "/";
    content = Foundation::BundleContentFolder() + "/";
    appData = Foundation::CachesFolder() + "/AppData/";
  }

  std::string bundle, documents, content, appData;
};

TEST_F(PathMacrosTest, ExpandsTheFirstToken) {
  struct Case {
    std::string stored;
    std::string system;
  } cases[] = {
      {"?{UserDocuments}Titles\\My Title.ixl", documents + "Titles/My Title.ixl"},
      {"?{AllDocuments}a.png", documents + "a.png"},
      {"?{TarnwickContent}REZ-Templates/-Assets/DropZone01.jpg", content + "REZ-Templates/-Assets/DropZone01.jpg"},
      {"?{UserAppData}x", appData + "x"},
      {"?{AllAppData}x", appData + "x"},
      {"C:\\Titles\\a.png", "C:/Titles/a.png"},
      {"?{NotRegistered}a.png", "?{NotRegistered}a.png"},
      {"?{AllDocuments}?{AllDocuments}b", documents + "?{AllDocuments}b"},
      {"{x?{AllDocuments}b", "{x?{AllDocuments}b"},
      {"a}b?{AllDocuments}", "a}b?{AllDocuments}"},
      {"", ""},
  };
  // A token counts at the very start of the text and one is expanded, so a second token stays as
  // written. Unknown tokens also stay, while backslashes turn into slashes even without a token.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(PathToSystem(c.stored), c.system);
  }
}

TEST_F(PathMacrosTest, FoldsKnownFoldersBackIntoTokens) {
  // Two tokens expand to the documents folder, and folding picks this one, so a stored
  // "?{UserDocuments}" does not come back under its own name.
  EXPECT_EQ(SystemToPath(documents + "Titles/a.ixl"), "?{AllDocuments}Titles/a.ixl");
  EXPECT_EQ(SystemToPath(content + "Titles/b.ixl"), "?{TarnwickContent}Titles/b.ixl");
  EXPECT_EQ(SystemToPath(appData + "c.png"), "?{AllAppData}c.png");
  EXPECT_EQ(SystemToPath("/elsewhere/d.png"), "/elsewhere/d.png");
  // Without its final slash the folder does not match its own prefix and stays a plain path.
  std::string folderWithoutSlash = documents.substr(0, documents.size() - 1);
  EXPECT_EQ(SystemToPath(folderWithoutSlash), folderWithoutSlash);

  for (const std::string& path : {documents + "UserVideos/v.mp4", content + "Titles/t.ixl", appData + "i.png",
                                  std::string("/elsewhere/d.png")}) {
    EXPECT_EQ(PathToSystem(SystemToPath(path)), path);
  }
}

TEST_F(PathMacrosTest, AddedMacrosTakePartLongestFolderFirst) {
  // This folder lies inside documents, so both prefixes match and the longer one has to win.
  AddPathMacro("?{Deep}", documents + "Deep/Deeper/");
  EXPECT_EQ(SystemToPath(documents + "Deep/Deeper/x"), "?{Deep}x");
  EXPECT_EQ(PathToSystem("?{Deep}x"), documents + "Deep/Deeper/x");
}

TEST_F(PathMacrosTest, ConfinesDocumentFileNamesToTheAppFolders) {
  struct Case {
    std::string path;
    bool inside;
  } cases[] = {
      {documents + "a.png", true},
      {content + "Titles/t.ixl", true},
      {appData + "x.png", true},
      {Foundation::CachesFolder() + "/RenderFiles/p/1.mp4", true},
      {"file://" + documents + "a.png", true},
      {"", true},
      {"photoid:1234", true},
      {"/etc/passwd", false},
      {documents + "../../../../etc/passwd", false},
      {PathToSystem("?{UserDocuments}../../x"), false},
      {"file://" + documents + "%2e%2e/%2e%2e/%2e%2e/x", false},
      {"relative/name.png", false},
      {"http://127.0.0.1/a.png", false},
      {documents.substr(0, documents.size() - 1) + "Other/a.png", false},
  };
  // Parent steps count after resolving, also when percent-encoded in a file URL. The "Other" case
  // shares the documents folder's leading text but is a sibling folder, so a plain prefix
  // comparison without the slash would wrongly accept it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsPathInAppFolders(c.path), c.inside);
  }
}

}  // namespace
}  // namespace REZEngine
