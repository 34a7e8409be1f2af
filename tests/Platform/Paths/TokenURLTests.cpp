// Stored URL form: token round trips, URLs that must pass unchanged, re-rooting, file URL helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Host/Foundation/Folders.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/TestHome.h"

namespace {

// Every case of the program has its own home: the cached roots must follow it.
const TestSupport::ResetBeforeEachTest resetPaths(PI_Paths_ResetForTesting);

// Ends with a slash, so a case can append a relative path directly. "?{doc}" stands for this whole
// text, slash included: DocumentsURL() + "a/b" is stored as "?{doc}a/b".
std::string DocumentsURL() { return "file://" + Foundation::DocumentsFolder() + "/"; }
// Names the folder that holds the bundle, not the bundle itself, so the bundle's own name stays in
// the stored text right after "?{app}".
std::string AppURL() {
  return "file://" + std::filesystem::path(Foundation::BundleFolder()).parent_path().string() + "/";
}
std::string BundleName() { return std::filesystem::path(Foundation::BundleFolder()).filename().string(); }

// Collects the lines sent to the system log during one case, so that a case can check both what
// was reported and that nothing was.
class TokenURLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink keeps a pointer to this fixture, which lives for one case only, so TearDown has to
    // replace it before the fixture goes. Each view is copied into a string of its own and stays
    // readable after the call.
    PI_SystemLog_SetSink([this](std::string_view line) { systemLog.emplace_back(line); });
  }
  void TearDown() override { PI_SystemLog_SetSink({}); }
  std::vector<std::string> systemLog;
};

TEST_F(TokenURLTest, FullURLsRoundTripThroughTheStoredForm) {
  struct Case {
    std::string full;
    std::string stored;
  };
  // Every row is checked in both directions. An apostrophe becomes %27 in the stored form and
  // comes back as an apostrophe, while a space stays a space. The last three rows have other
  // schemes and are the same text in both columns.
  const Case cases[] = {
      {DocumentsURL() + "Projects/Trip", "?{doc}Projects/Trip"},
      {DocumentsURL() + "UserVideos/Anna's clip.mov", "?{doc}UserVideos/Anna%27s clip.mov"},
      {DocumentsURL() + "a'b'c", "?{doc}a%27b%27c"},
      {AppURL() + BundleName() + "/Content/Titles/Basic.rez", "?{app}" + BundleName() + "/Content/Titles/Basic.rez"},
      {"assets-library://asset/asset.MOV?id=1&ext=MOV", "assets-library://asset/asset.MOV?id=1&ext=MOV"},
      {"photoid:///ABC-123/L0/001", "photoid:///ABC-123/L0/001"},
      {"ipod-library://item/item.m4a?id=42", "ipod-library://item/item.m4a?id=42"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PI_Paths_FullToTokenURL(c.full), c.stored) << c.full;
    EXPECT_EQ(PI_Paths_TokenToFull(c.stored), c.full) << c.stored;
  }
  // None of these inputs, the foreign schemes included, may be reported as a mistake by the
  // caller.
  EXPECT_TRUE(systemLog.empty());
}

TEST_F(TokenURLTest, StoredFormsAndPlainTextsPassUnchanged) {
  const std::string unchanged[] = {"?{doc}Projects/Trip", "?{app}Tarnwick.app/Content/x.png", "", "relative/path",
                                   "/home/u/clip.mov"};
  // A text that already begins with a token must not get a second one, whatever bundle name
  // follows it. Empty and relative texts pass without a log line.
  for (const std::string& url : unchanged) EXPECT_EQ(PI_Paths_FullToTokenURL(url), url) << url;
  // Only the plain path beginning with "/" is reported, once.
  ASSERT_EQ(systemLog.size(), 1u);
  EXPECT_EQ(systemLog[0], "PI_Paths_FullToTokenURL got filePath instead of URL, /home/u/clip.mov");
  // A file URL of another folder keeps its full form with the quote escaped, and still names the file.
  EXPECT_EQ(PI_Paths_FullToTokenURL("file:///media/usb/clip's.mov"), "file:///media/usb/clip%27s.mov");
  // Without a token in front, %27 is left as it is; after "?{doc}" the same escape is turned back
  // into an apostrophe. The path is unescaped only by PI_Paths_PathForFileURL.
  EXPECT_EQ(PI_Paths_TokenToFull("file:///media/usb/clip%27s.mov"), "file:///media/usb/clip%27s.mov");
  EXPECT_EQ(PI_Paths_PathForFileURL("file:///media/usb/clip%27s.mov"), "/media/usb/clip's.mov");
  EXPECT_EQ(PI_Paths_TokenToFull("assets-library://a%27b"), "assets-library://a%27b");
}

TEST_F(TokenURLTest, NullStoredURLLogsAndGivesEmptyText) {
  // The cast passes a typed null pointer, which std::string could not represent; the result is the
  // same empty text as for no URL, and the log line tells the two apart.
  EXPECT_EQ(PI_Paths_TokenToFull(static_cast<const char*>(nullptr)), "");
  // Stops the case when the count is wrong, so that systemLog[0] is not read from an empty vector.
  ASSERT_EQ(systemLog.size(), 1u);
  EXPECT_EQ(systemLog[0], "[AREA_PI_LIBRARY,LOG_ERROR] PI_Paths_TokenToFull: NULL tokenPath");
}

TEST_F(TokenURLTest, UserSubFolderIsPartOfTheRelativeStoredPath) {
  ASSERT_TRUE(PI_Paths_SetUserFolder("anna"));
  // With the user "anna" the documents path ends in "/anna", but the token still replaces only the
  // common Documents folder. The rest, "anna/Projects/Trip", therefore stays visible in the stored
  // URL.
  std::string full = "file://" + PI_Paths_GetDocumentsPath() + "/Projects/Trip";
  EXPECT_EQ(PI_Paths_FullToTokenURL(full), "?{doc}anna/Projects/Trip");
  EXPECT_EQ(PI_Paths_TokenToFull("?{doc}anna/Projects/Trip"), full);
  // The prefixes do not follow the user: signing out keeps stored URLs valid.
  ASSERT_TRUE(PI_Paths_SetUserFolder(""));
  EXPECT_EQ(PI_Paths_TokenToFull("?{doc}anna/Projects/Trip"), full);
}

TEST_F(TokenURLTest, UnrelatedDocumentsFoldersAreNotCaptured) {
  // What "Documents minus two components" would have taken for an earlier installation.
  std::string container = std::filesystem::path(Foundation::DocumentsFolder()).parent_path().parent_path().string();
  const std::string urls[] = {
      "file:///home/u/Downloads/Documents/x.mov",
      "file:///home/u/Documents/x.mov",
      "file://" + container + "/OtherApp/Documents/y.mov",
  };
  for (const std::string& url : urls) {
    EXPECT_EQ(PI_Paths_FullToTokenURL(url), url);
    EXPECT_EQ(PI_Paths_TokenToFull(url), url);
  }
}

// Unlike the token conversion, this one deliberately accepts any folder in front of Documents and
// replaces everything up to and including it.
TEST_F(TokenURLTest, RerootingMovesTheRestAfterDocumentsIntoOurDocumentsFolder) {
  struct Case {
    std::string url;
    std::string expected;
  };
  // The match needs a slash on both sides: "/x/Documents" lacks the one behind and
  // "/x/MyDocuments/a" the one in front, so both come back unchanged. With "/x/Documents/" the
  // rest is empty and only our folder's URL remains.
  const Case cases[] = {
      {"file:///var/mobile/Applications/OLD-ID/Documents/UserVideos/a.mov", DocumentsURL() + "UserVideos/a.mov"},
      {"file:///x/Documents/a/Documents/b", DocumentsURL() + "a/Documents/b"},  // first occurrence wins
      {"file:///x/Documents/", DocumentsURL()},
      {"file:///x/Documents", "file:///x/Documents"},
      {"file:///x/MyDocuments/a", "file:///x/MyDocuments/a"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PI_Paths_RerootDocumentsURL(c.url), c.expected) << c.url;
}

// The roots are reset before each case and DocumentsURL() asks Foundation directly, so the threads
// themselves make the case's first conversions.
TEST_F(TokenURLTest, ConcurrentFirstConversionsAgree) {
  std::string full = DocumentsURL() + "Projects/Trip";
  // Sized before any thread starts: each thread writes its own element and the vector never
  // reallocates, so no lock is needed.
  std::vector<std::string> results(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i) {
    // The index is captured by value because the loop goes on changing it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, i] { results[i] = PI_Paths_FullToTokenURL(full); });
  }
  for (auto& thread : threads) thread.join();
  for (const std::string& result : results) EXPECT_EQ(result, "?{doc}Projects/Trip");
}

TEST_F(TokenURLTest, ContentURLsAreStoredUnderTheAppToken) {
  EXPECT_EQ(PI_Paths_GetContentTokenURL("Transitions/Fade.rez"),
            "?{app}" + BundleName() + "/Content/Transitions/Fade.rez");
  EXPECT_EQ(PI_Paths_GetContentFilePath("BlankVideo.mov"), Foundation::BundleFolder() + "/Content/BlankVideo.mov");
  // The stored form counts as a content path too, without being expanded first. "/Contents/" is
  // one letter longer than "/Content/" and must not match.
  EXPECT_TRUE(PI_Paths_IsContentPath("?{app}Tarnwick.app/Content/x.png"));
  EXPECT_FALSE(PI_Paths_IsContentPath("/home/u/Contents/x.png"));
}

TEST(FileURLTest, PathsAndFileURLs) {
  struct Case {
    std::string url;
    std::string path;
  };
  // Valid escapes are decoded byte by byte, and a "%" without two digits behind it stays as it is.
  // An empty host and "localhost" name this machine; another host, another scheme or a plain path
  // gives empty text.
  const Case cases[] = {
      {"file:///home/u/a b.mov", "/home/u/a b.mov"},
      {"file:///home/u/a%20b.mov", "/home/u/a b.mov"},  // escaped elsewhere
      {"file://localhost/tmp/x", "/tmp/x"},
      {"file:///tmp/%E2%82%AC", "/tmp/\xE2\x82\xAC"},
      {"file:///tmp/100%", "/tmp/100%"},
      {"file:///tmp/a%00b", ""},  // a NUL would cut the path short
      {"file://server/share", ""},
      {"http://example.com/x", ""},
      {"/tmp/x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PI_Paths_PathForFileURL(c.url), c.path) << c.url;
  // Space and "#" are written unescaped, so this form is meant to be read back by
  // PI_Paths_PathForFileURL, as the next check does.
  EXPECT_EQ(PI_Paths_FileURLForPath("/home/u/a b#1.mov"), "file:///home/u/a b#1.mov");
  EXPECT_EQ(PI_Paths_PathForFileURL(PI_Paths_FileURLForPath("/home/u/a b#1.mov")), "/home/u/a b#1.mov");
  EXPECT_EQ(PI_Paths_FileURLForPath(""), "");
}

// The file's name really contains the three characters "%20". Decoding them blindly would lead to
// "50 off.mov", which does not exist.
TEST(FileURLTest, ALiteralPercentNameIsFoundByItsOwnURL) {
  std::string folder = Foundation::CachesFolder() + "/percent";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // checks look for it.
  std::ofstream(folder + "/50%20off.mov") << "x";
  std::string url = PI_Paths_FileURLForPath(folder + "/50%20off.mov");
  EXPECT_EQ(PI_Paths_PathForFileURL(url), folder + "/50%20off.mov");
  // The same question is asked with a URL and with a plain path, as PI_Paths_FileExists takes
  // both.
  EXPECT_TRUE(PI_Paths_FileExists(url));
  EXPECT_TRUE(PI_Paths_FileExists(folder + "/50%20off.mov"));
  EXPECT_FALSE(PI_Paths_FileExists(PI_Paths_FileURLForPath(folder + "/missing.mov")));
}

// Slashes stay, so a whole relative path can be passed at once. Each byte of a UTF-8 character
// gets its own escape, and "%" itself becomes %25. The apostrophe stays here, although the stored
// URL form escapes it.
TEST(FileURLTest, PercentEscapes) {
  EXPECT_EQ(PI_Paths_AddPercentEscapes("My Trip/1.mp4"), "My%20Trip/1.mp4");
  EXPECT_EQ(PI_Paths_AddPercentEscapes("100% \xE2\x82\xAC"), "100%25%20%E2%82%AC");
  EXPECT_EQ(PI_Paths_AddPercentEscapes("Anna's-clip_(2)~.mov"), "Anna's-clip_(2)~.mov");
  EXPECT_EQ(PI_Paths_AddPercentEscapes("a\"<b>{c}"), "a%22%3Cb%3E%7Bc%7D");
}

TEST(PhotoLibraryTest, UnknownAssetURLsGiveNoPhotoID) {
  // The URL is well formed; it is the asset that is not known. The answer is the same empty text
  // as for an empty URL.
  EXPECT_EQ(PI_Library_AssetURLToPhotoID("assets-library://asset/asset.JPG?id=1&ext=JPG"), "");
  EXPECT_EQ(PI_Library_AssetURLToPhotoID(""), "");
}

}  // namespace
