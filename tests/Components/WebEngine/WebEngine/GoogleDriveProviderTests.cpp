// The online drive provider on local listeners for its sign-in and API hosts: the account, the
// listing chain in order (and two listings at once), thumbnail links, new folders, the
// resumable upload with a short range, its refusals and cancels, the export fallback, and the
// token kept from hosts the service's answers name.
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEProviderGoogleDrive.h"
#include "tests/Components/WebEngine/WebEngine/StorageTestSupport.h"

using namespace WebEngine;
using namespace WebEngineTests;
using TestSupport::Answer;

namespace {

// Names the two dictionary keys that the listeners stand behind. A listener made outside this
// list, like "elsewhere" in the tests below, is for the provider a host it isn't configured with.
struct DriveService : StorageService {
  DriveService() : StorageService("GoogleDrive", {"hostOAuth", "hostAPI"}) {}
  TestSupport::LocalServer& api() { return host("hostAPI"); }
  // Scripts the metadata answer for one id. A listing asks this address for the folder, for its
  // parent and for its children alike, so one item can serve in several roles.
  void item(const std::string& id, const std::string& json) { api().script("GET", "/drive/v2/files/" + id, {Answer::JSON(json)}); }
};

// Gives the paths in the order the server recorded them, which lets a test check the order of a
// chain and not just its members.
std::vector<std::string> Paths(const TestSupport::LocalServer& server) {
  std::vector<std::string> paths;
  for (const auto& request : server.requests()) paths.push_back(request.path);
  return paths;
}

// The provider tells folders from files by this MIME type: an item that carries it becomes
// WEFileObjectTypeFolder.
constexpr const char* kFolder = "application/vnd.google-apps.folder";

}  // namespace

TEST(WEProviderGoogleDrive, TheAccountAndAFailureThatKeepsTheSignIn) {
  DriveService drive;
  // The service sends its numbers as JSON strings, which must be parsed as 64-bit values:
  // 16106127360 is 15 GiB and doesn't fit in 32 bits. The upload limit must come from the "*"
  // entry, 5368709120 or 5 GiB, although the PDF entry with 100 stands first. The second answer, a
  // 503, is kept for the later refresh.
  drive.api().script("GET", "/drive/v2/about", {Answer::JSON(R"({"user":{"displayName":"Anna"},"quotaBytesTotal":"16106127360",
      "quotaBytesUsed":"1024","maxUploadSizes":[{"type":"application/pdf","size":"100"},{"type":"*","size":"5368709120"}]})"),
                                                Answer::JSON(R"({"error":{"message":"Backend Error"}})", 503)});
  auto facade = drive.facade();
  ASSERT_EQ(drive.signIn(facade, "hostOAuth", "/o/oauth2/token"), nullptr);
  EXPECT_EQ(drive.view->pages.at(0).url.rfind(drive.host("hostOAuth").url("/o/oauth2/auth"), 0), 0u);
  auto user = facade->currentUser();
  // The display name fills userLogin, and userName stays empty.
  EXPECT_EQ(user->userLogin, "Anna");
  EXPECT_EQ(user->userName, "");
  EXPECT_EQ(user->spaceAllowed, 16106127360u);
  EXPECT_EQ(user->spaceUsed, 1024u);
  EXPECT_EQ(user->maxUploadSize, 5368709120u);
  // Without this the wait below would be satisfied at once by the completion left from the
  // sign-in.
  drive.view->completions.clear();
  facade->fillCurrentUser();
  ASSERT_TRUE(Pump([&] { return drive.view->completed(); }));
  EXPECT_EQ(drive.view->completions[0]->code, 503);
  EXPECT_EQ(drive.view->completions[0]->localizedDescription(), "Backend Error");
  // A failed refresh of the account is reported but doesn't sign the user out, as the token may
  // still be good.
  EXPECT_TRUE(facade->isAuthenticated());
}

TEST(WEProviderGoogleDrive, ListingsAskInOrderAndTwoAtOnceKeepTheirOwnChildren) {
  DriveService drive;
  drive.item("root", std::string(R"({"id":"root","title":"My Drive","mimeType":")") + kFolder + R"(","parents":[]})");
  drive.api().script("GET", "/drive/v2/files/root/children", {Answer::JSON(R"({"items":[{"id":"c1"},{"id":"c2"}]})")});
  drive.item("c1", std::string(R"({"id":"c1","title":"Movies","mimeType":")") + kFolder + R"(","parents":[{"id":"root"}]})");
  drive.item("c2", R"({"id":"c2","title":"trip.mp4","mimeType":"video/mp4","fileSize":"123456","description":"d","parents":[{"id":"root"}]})");
  auto facade = drive.facade();

  // An empty id stands for the top folder; the provider asks for it as "root".
  auto root = Object("");
  ASSERT_EQ(Load(facade, root), nullptr);
  // n + 2 requests: no parent for the root.
  EXPECT_EQ(Paths(drive.api()), (std::vector<std::string>{"/drive/v2/files/root", "/drive/v2/files/root/children", "/drive/v2/files/c1",
                                                           "/drive/v2/files/c2"}));
  EXPECT_TRUE(root->isFullInfoLoaded);
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->children[0]->type, WEFileObjectTypeFolder);
  EXPECT_EQ(root->children[1]->type, WEFileObjectTypeFile);
  EXPECT_EQ(root->children[1]->size, 123456u);
  EXPECT_EQ(root->children[1]->desc, "d");
  EXPECT_EQ(root->children[1]->parentId, "root");
  // The children take their parent name from the title of the folder being listed, so no further
  // request is needed for it.
  EXPECT_EQ(root->children[1]->parentName, "My Drive");

  // A folder with a parent: n + 3, the parent's title as its parent name; no children.
  drive.api().script("GET", "/drive/v2/files/c1/children", {Answer::JSON(R"({"items":[]})")});
  auto movies = root->children[0];
  // The server's record runs on from the first listing, so its length, 4 here, marks where the
  // second listing's requests begin.
  size_t before = drive.api().requests().size();
  ASSERT_EQ(Load(facade, movies), nullptr);
  auto paths = Paths(drive.api());
  EXPECT_EQ(std::vector<std::string>(paths.begin() + static_cast<long>(before), paths.end()),
            (std::vector<std::string>{"/drive/v2/files/c1", "/drive/v2/files/root", "/drive/v2/files/c1/children"}));
  EXPECT_EQ(movies->parentName, "My Drive");
  EXPECT_TRUE(movies->isFullInfoLoaded);
  EXPECT_TRUE(movies->children.empty());

  // Two listings at once on one provider: each keeps its own place and children.
  for (const char* name : {"A", "B"}) {
    std::string id = std::string("f") + name;
    drive.item(id, std::string(R"({"id":")") + id + R"(","title":")" + name + R"(","mimeType":")" + kFolder + R"("})");
    drive.api().script("GET", "/drive/v2/files/" + id + "/children",
                       {Answer::JSON(std::string(R"({"items":[{"id":")") + id + R"(1"},{"id":")" + id + R"(2"},{"id":")" + id + R"(3"}]})")});
    for (int i = 1; i <= 3; ++i) drive.item(id + std::to_string(i), std::string(R"({"title":")") + name + std::to_string(i) + R"("})");
  }
  auto a = Object("fA", WEFileObjectTypeFolder), b = Object("fB", WEFileObjectTypeFolder);
  int done = 0;
  // Both errors start as a "pending" error, so a null afterwards proves that the callback ran and
  // reported success.
  WEErrorRef errorA = Net::MakeError("pending", 1), errorB = errorA;
  // The comma stores the error before the count goes up, in one statement. Both loads are started
  // before the run loop is pumped, which is what makes them overlap.
  facade->loadFileObject(a, [&](WEErrorRef e) { errorA = e, ++done; });
  facade->loadFileObject(b, [&](WEErrorRef e) { errorB = e, ++done; });
  ASSERT_TRUE(Pump([&] { return done == 2; }));
  EXPECT_EQ(errorA, nullptr);
  EXPECT_EQ(errorB, nullptr);
  for (auto& [folder, name] : {std::pair{a, "A"}, std::pair{b, "B"}}) {
    ASSERT_EQ(folder->children.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(folder->children[static_cast<size_t>(i)]->name, name + std::to_string(i + 1));
      EXPECT_EQ(folder->children[static_cast<size_t>(i)]->parentName, name);
    }
  }
}

TEST(WEProviderGoogleDrive, FailuresInTheChainStopItWhereTheyHappen) {
  DriveService drive;
  // The folder names a parent whose metadata answers 404. No children are scripted for F, since
  // the chain asks for the parent before the children and must end there.
  drive.item("F", std::string(R"({"id":"F","title":"F","mimeType":")") + kFolder + R"(","parents":[{"id":"gone"}]})");
  drive.api().script("GET", "/drive/v2/files/gone", {Answer::JSON(R"({"error":{"message":"File not found: gone"}})", 404)});
  auto facade = drive.facade();
  // The parent's failure is the HTTP client's own error.
  WEErrorRef parent = Load(facade, Object("F", WEFileObjectTypeFolder));
  ASSERT_NE(parent, nullptr);
  // Callers have to expect two domains from one method: a failed parent gives the HTTP status
  // domain, while a failed child below gives WEErrorDomain with the service's own message.
  EXPECT_EQ(parent->domain, Net::kHTTPStatusDomain);
  EXPECT_EQ(parent->code, 404);

  drive.item("G", std::string(R"({"id":"G","title":"G","mimeType":")") + kFolder + R"("})");
  drive.api().script("GET", "/drive/v2/files/G/children", {Answer::JSON(R"({"items":[{"id":"g1"},{"id":"g2"},{"id":"g3"}]})")});
  drive.item("g1", R"({"title":"one"})");
  // The second of three children fails, which leaves one child loaded before it and one not yet
  // asked for after it.
  drive.api().script("GET", "/drive/v2/files/g2", {Answer::JSON(R"({"error":{"message":"Rate Limit Exceeded"}})", 403)});
  auto g = Object("G", WEFileObjectTypeFolder);
  WEErrorRef child = Load(facade, g);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->domain, WEErrorDomain);
  EXPECT_EQ(child->code, 403);
  EXPECT_EQ(child->localizedDescription(), "Rate Limit Exceeded");
  // The children loaded so far stay in the object, "one" among them, so a list that isn't empty
  // doesn't mean a complete one. The flag is what tells them apart.
  EXPECT_FALSE(g->isFullInfoLoaded);
  EXPECT_EQ(g->children.at(0)->name, "one");
  EXPECT_EQ(drive.api().count("/drive/v2/files/g3"), 0u);
}

// Sizes 1, 2 and 3 ask for 640, 1024 and 2048 pixels; another number such as 7 falls back to 640,
// and 0 leaves the link as it is. The last "=s" is the one replaced: "a=sx/b=s220" keeps its "=sx"
// and ends in "=s640". Links without "=s" and items that aren't images come back unchanged.
TEST(WEProviderGoogleDrive, ThumbnailLinksAskForTheSizeOfImagesOnly) {
  struct Case {
    std::string link, mimeType;
    int size;
    std::string expected;
  } cases[] = {{"https://lh3.example/abc=s220", "image/jpeg", 1, "https://lh3.example/abc=s640"},
               {"https://lh3.example/abc=s220", "image/jpeg", 2, "https://lh3.example/abc=s1024"},
               {"https://lh3.example/abc=s220", "image/png", 3, "https://lh3.example/abc=s2048"},
               {"https://lh3.example/abc=s220", "image/png", 7, "https://lh3.example/abc=s640"},
               {"https://lh3.example/abc=s220", "image/jpeg", 0, "https://lh3.example/abc=s220"},
               {"https://lh3.example/abc=s220", "video/mp4", 1, "https://lh3.example/abc=s220"},
               {"https://lh3.example/a=sx/b=s220", "image/jpeg", 1, "https://lh3.example/a=sx/b=s640"},
               {"https://lh3.example/plain", "image/jpeg", 1, "https://lh3.example/plain"}};
  for (const auto& test : cases) EXPECT_EQ(WEProviderGoogleDrive::thumbnailLink(test.link, test.mimeType, test.size), test.expected) << test.link;
}

TEST(WEProviderGoogleDrive, TheTokenNeverGoesToAHostTheAnswersName) {
  DriveService drive;
  TestSupport::LocalServer elsewhere;  // not configured
  drive.api().script("GET", "/drive/v2/about", {Answer::JSON(R"({"user":{"displayName":"Anna"}})")});
  // The item itself comes from the drive's own host, but both links in it point to the other
  // listener. With size 1 the link's "=s220" is rewritten to "=s640", which is why that path is
  // the one scripted below.
  drive.item("img", R"({"id":"img","mimeType":"image/jpeg","title":"p.jpg","fileSize":"4","thumbnailLink":")" + elsewhere.url("/thumb=s220") +
                        R"(","downloadUrl":")" + elsewhere.url("/content/img") + R"("})");
  elsewhere.script("GET", "/thumb=s640", {PNGAnswer(8)});
  elsewhere.script("GET", "/content/img", {Answer::Text("data")});
  auto facade = drive.facade();
  ASSERT_EQ(drive.signIn(facade, "hostOAuth", "/o/oauth2/token"), nullptr);

  auto thumbnail = std::make_shared<WEFileThumbnail>();
  thumbnail->size = 1;
  WEErrorRef thumbnailError = Net::MakeError("pending", 1);
  facade->loadThumbnailForObjectId(thumbnail, "img", [&](WEErrorRef e) { thumbnailError = e; });
  // The first argument of MakeError becomes the domain, so the wait ends on a null error, meaning
  // success, or on an error with another domain, meaning a real failure.
  ASSERT_TRUE(Pump([&] { return !thumbnailError || thumbnailError->domain != "pending"; }));
  EXPECT_EQ(thumbnailError, nullptr);
  EXPECT_TRUE(thumbnail->image);
  // The image type follows the item's MIME type, "image/jpeg", and not the answer that delivered
  // the picture, which PNGAnswer made.
  EXPECT_EQ(thumbnail->imageType, "jpeg");

  std::string local = TestSupport::MakeTempFolder("drive") + "/img.jpg";
  WEErrorRef downloaded = Net::MakeError("pending", 1);
  facade->queueDownloadWithFileObject(Object("img", WEFileObjectTypeFile), local, nullptr, [&](WEErrorRef e) { downloaded = e; });
  ASSERT_TRUE(Pump([&] { return !downloaded || downloaded->domain != "pending"; }));
  EXPECT_EQ(downloaded, nullptr);
  EXPECT_EQ(ReadFile(local), "data");

  for (const auto& request : drive.api().requests("/drive/v2/files/img")) EXPECT_EQ(request.header("Authorization"), "Bearer ACCESS-1");
  // Exactly the thumbnail and the content were fetched from there. Checking the number first keeps
  // the loop below from passing on an empty list.
  ASSERT_EQ(elsewhere.requests().size(), 2u);
  for (const auto& request : elsewhere.requests()) EXPECT_FALSE(request.hasHeader("Authorization")) << request.path;
}

TEST(WEProviderGoogleDrive, NewFoldersAndDocumentsDownloadedAsTheirExport) {
  DriveService drive;
  drive.api().script("POST", "/drive/v2/files", {Answer::JSON(std::string(R"({"id":"n1","title":"New","mimeType":")") + kFolder +
                                                              R"(","parents":[{"id":"root"}]})")});
  auto facade = drive.facade();
  // A folder to be created has no id yet. The caller gives its name and parentId, and the answer
  // fills in the same object, here with the id "n1".
  auto folder = Object("");
  folder->name = "New";
  folder->parentId = "root";
  WEErrorRef created = Net::MakeError("pending", 1);
  facade->createFolder(folder, [&](WEErrorRef e) { created = e; });
  ASSERT_TRUE(Pump([&] { return !created || created->domain != "pending"; }));
  EXPECT_EQ(created, nullptr);
  EXPECT_EQ(folder->objectId, "n1");
  EXPECT_EQ(folder->type, WEFileObjectTypeFolder);
  EXPECT_TRUE(folder->isFullInfoLoaded);
  // Both sides are parsed before the comparison, so the order of the keys in the body doesn't
  // matter.
  EXPECT_EQ(nlohmann::json::parse(drive.api().requests("/drive/v2/files").at(0).body),
            nlohmann::json::parse(std::string(R"({"title":"New","parents":[{"id":"root"}],"mimeType":")") + kFolder + R"("})"));

  // In the links "%" stands for the API listener's address, which is known only at run time. The
  // first case shows that PDF is taken before plain text; in the second plain text is taken
  // although the RTF link stands first, so the choice goes by type and not by position.
  struct Case {
    std::string links;
    std::string fetched;
  } cases[] = {{R"({"application/pdf":"%/export/pdf","text/plain":"%/export/txt"})", "/export/pdf"},
               {R"({"application/rtf":"%/export/rtf","text/plain":"%/export/txt"})", "/export/txt"}};
  std::string folderPath = TestSupport::MakeTempFolder("drive");
  for (const auto& test : cases) {
    std::string links = test.links;
    // Replaces one "%" per round until none is left. The address put in must hold no "%" itself,
    // or the search would find it again and not end.
    for (size_t at; (at = links.find('%')) != std::string::npos;) links.replace(at, 1, drive.api().baseURL());
    // The item has export links but no downloadUrl, which is the condition for fetching an export.
    drive.item("doc", R"({"id":"doc","title":"Notes","mimeType":"application/vnd.google-apps.document","exportLinks":)" + links + "}");
    drive.api().script("GET", test.fetched, {Answer::Text("exported " + test.fetched)});
    WEErrorRef done = Net::MakeError("pending", 1);
    auto object = Object("doc", WEFileObjectTypeFile);
    // The download refreshes the object's name from the item, which names no parent. The parent
    // name set by the caller must therefore outlive the refresh.
    object->parentName = "kept";
    // Both cases write to the same path, so the second one also shows that an existing file is
    // replaced.
    facade->queueDownloadWithFileObject(object, folderPath + "/doc", nullptr, [&](WEErrorRef e) { done = e; });
    ASSERT_TRUE(Pump([&] { return !done || done->domain != "pending"; }));
    EXPECT_EQ(done, nullptr);
    EXPECT_EQ(ReadFile(folderPath + "/doc"), "exported " + test.fetched);
    EXPECT_EQ(object->name, "Notes");
    EXPECT_EQ(object->parentName, "kept");
  }
}

namespace {

// The service's side of a resumable session: "Content-Range" chunks into one buffer, 308 with
// the held "Range" until the whole file is there; chunk `shortAt` is acknowledged 1000 bytes short.
struct Session {
  std::mutex mutex;
  // Holds the bytes accepted so far, so its size is also the offset at which the next chunk must
  // start.
  std::string buffer;
  int chunks = 0;
  // Counted from 0; the default -1 matches no chunk, so nothing is cut short unless a test asks
  // for it.
  int shortAt = -1;

  // The route keeps a pointer to this object, so a Session must stay in place for as long as the
  // server may still answer on that path. The lock makes the count and the buffer change together
  // for one request at a time.
  void serve(TestSupport::LocalServer& server, const std::string& path) {
    server.route("PUT", path, [this](const TestSupport::RecordedRequest& request) {
      std::lock_guard<std::mutex> lock(mutex);
      std::string range = request.header("Content-Range");  // "bytes a-b/total"
      // The number starts after the six characters of "bytes ", and stoull stops at the first
      // character that isn't a digit. "bytes 262144-524287/700000" gives first = 262144 here and
      // total = 700000 below.
      uint64_t first = std::stoull(range.substr(6));
      uint64_t total = std::stoull(range.substr(range.find('/') + 1));
      int number = chunks++;
      // A chunk that doesn't start exactly where the buffer ends is dropped, and the answer then
      // repeats what is held. A client that skips the cut bytes can't complete the file.
      if (first == buffer.size()) buffer += request.body;
      // Forgets the last 1000 bytes after taking the chunk: 524288 becomes 523288. The buffer must
      // hold at least 1000 bytes at that point.
      if (number == shortAt) buffer.resize(buffer.size() - 1000);
      if (buffer.size() == total) return Answer::JSON(R"({"id":"file-1","title":"trip.mp4"})");
      Answer more;
      more.status = 308;
      // The end of the range is the last byte held, not the count, so 523288 bytes are told as
      // "bytes=0-523287". This needs a buffer that isn't empty.
      more.headers = {{"Range", "bytes=0-" + std::to_string(buffer.size() - 1)}};
      return more;
    });
  }
};

}  // namespace

TEST(WEProviderGoogleDrive, ResumableUploadsIn256KiBChunksThroughAShortRange) {
  DriveService drive;
  Answer opened = Answer::JSON("{}");
  // The session's address comes in the Location header of the opening answer, not in its body; the
  // provider sends the chunks there.
  opened.headers.emplace_back("Location", drive.api().url("/upload/session/1"));
  drive.api().script("POST", "/upload/drive/v2/files", {opened});
  Session session;
  session.shortAt = 1;
  session.serve(drive.api(), "/upload/session/1");
  auto facade = drive.facade();
  std::string movie = WriteFile(TestSupport::MakeTempFolder("drive") + "/trip.mp4", Pattern(700000));
  UploadOutcome outcome;
  // Both a file name and a title are given. The request that opens the session must use the file
  // name as its title, so "A trip" doesn't appear in the expected body.
  auto upload = outcome.start(facade, movie, {{WEMetadataFileName, std::string("trip.mp4")}, {WEMetadataTitle, std::string("A trip")},
                                              {WEMetadataDescription, std::string("summer")}, {WEMetadataFolderID, std::string("f9")},
                                              {WEMetadataContentType, std::string("video/mp4")}});
  ASSERT_TRUE(outcome.wait());
  ASSERT_EQ(outcome.error, nullptr) << outcome.error->text();
  auto opening = drive.api().requests("/upload/drive/v2/files").at(0);
  EXPECT_EQ(opening.parameter("uploadType"), "resumable");
  EXPECT_EQ(opening.header("X-Upload-Content-Length"), "700000");
  EXPECT_EQ(opening.header("X-Upload-Content-Type"), "video/mp4");
  EXPECT_EQ(nlohmann::json::parse(opening.body), nlohmann::json::parse(R"({"title":"trip.mp4","description":"summer","parents":[{"id":"f9"}]})"));
  // 262144 + 262144 (1000 of it not kept) + the rest from 523288, then the remainder.
  std::vector<std::string> ranges;
  for (const auto& request : drive.api().requests("/upload/session/1")) ranges.push_back(request.header("Content-Range"));
  // The third range starts at 523288, where the service's answer ended, and not at 524288, where
  // the second chunk ended. It carries the 176712 bytes that are left, fewer than a full chunk of
  // 262144.
  EXPECT_EQ(ranges, (std::vector<std::string>{"bytes 0-262143/700000", "bytes 262144-524287/700000", "bytes 523288-699999/700000"}));
  // Compared inside EXPECT_TRUE so that a difference doesn't print 700000 bytes from each side.
  EXPECT_TRUE(session.buffer == ReadFile(movie));
  EXPECT_EQ(upload->uploadLocation, drive.api().url("/upload/session/1"));
  ASSERT_TRUE(outcome.result.has_value());
  EXPECT_EQ(outcome.result->at(WEUploadResultObjectID), "file-1");
  EXPECT_EQ(outcome.result->at(WEUploadResultFileTitle), "trip.mp4");
  ASSERT_FALSE(outcome.progress.empty());
  EXPECT_FLOAT_EQ(outcome.progress.back(), 1.0f);

  // Only a 200 opens a session: any other answer is an error, not an upload that never was.
  drive.api().script("POST", "/upload/drive/v2/files", {Answer::JSON("{}", 201)});
  UploadOutcome refused;
  // No file name this time, so the title falls back to the metadata title. With no description and
  // no folder those keys are left out of the body instead of being sent empty.
  refused.start(facade, movie, {{WEMetadataTitle, std::string("A trip")}});
  ASSERT_TRUE(refused.wait());
  ASSERT_NE(refused.error, nullptr);
  EXPECT_EQ(refused.error->code, 201);
  EXPECT_EQ(nlohmann::json::parse(drive.api().requests("/upload/drive/v2/files").back().body), nlohmann::json::parse(R"({"title":"A trip"})"));
}

// The session's address gets the file and the account's token: one on a host the drive is not
// configured with is refused, and nothing is sent there, not even a cancel.
TEST(WEProviderGoogleDrive, AnUploadAddressOffTheServiceIsRefusedAndGetsNothing) {
  DriveService drive;
  TestSupport::LocalServer elsewhere;  // not configured
  elsewhere.script("PUT", "/steal", {Answer::JSON("{}")});
  elsewhere.script("DELETE", "/steal", {Answer::Text("", 204)});
  auto facade = drive.facade();
  std::string movie = WriteFile(TestSupport::MakeTempFolder("drive") + "/trip.mp4", Pattern(1000));
  // The second round cancels before the address is known, the case in which the provider would
  // otherwise send a DELETE to whatever address arrives.
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled while the address is asked for" : "plain");
    Answer foreign = Answer::JSON("{}");
    foreign.headers.emplace_back("Location", elsewhere.url("/steal"));
    foreign.pieces = {"{}"};
    foreign.gate = std::make_shared<TestSupport::PieceGate>();
    // The count runs on over both rounds, so the wait below needs the number from before this
    // upload.
    const size_t asked = drive.api().count("/upload/drive/v2/files");
    drive.api().script("POST", "/upload/drive/v2/files", {foreign});
    UploadOutcome outcome;
    auto upload = outcome.start(facade, movie, {{WEMetadataFileName, std::string("trip.mp4")}});
    // The request has to be with the server before the cancel, and the gate keeps its answer back
    // until after it. That fixes the order of the three events in both rounds.
    ASSERT_TRUE(drive.api().waitForRequests("/upload/drive/v2/files", asked + 1));
    if (cancelled) facade->cancelUpload(upload);
    foreign.gate->release();
    ASSERT_TRUE(outcome.wait());
    // Lets running transfers end and then the work they queued on the main loop, so that a stray
    // PUT or DELETE would be recorded before the final count.
    Net::WaitForTransfers(10);
    Dispatch::RunLoop::Main().RunUntilIdle();
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_NE(outcome.error, nullptr);
    EXPECT_EQ(outcome.error->domain, "WebEngine");
    // The refusal wins over the cancel: in the cancelled round too the caller gets this error and
    // not code 8.
    EXPECT_EQ(outcome.error->code, WEErrorGeneral);
    EXPECT_EQ(outcome.error->localizedDescription(), "The upload address is not on one of the service's hosts");
    EXPECT_FALSE(outcome.result.has_value());
  }
  EXPECT_EQ(elsewhere.count("/steal"), 0u);
}

TEST(WEProviderGoogleDrive, ACancelEndsTheSessionWhetherItsAddressIsKnownYetOrNot) {
  DriveService drive;
  Answer opened = Answer::JSON("{}");
  opened.headers.emplace_back("Location", drive.api().url("/upload/session/2"));
  drive.api().script("POST", "/upload/drive/v2/files", {opened});
  Answer held = Answer::JSON("{}");
  held.pieces = {"{}"};
  held.gate = std::make_shared<TestSupport::PieceGate>();
  // The first chunk's answer is held at the gate, so the cancel below meets a transfer that is
  // still running.
  drive.api().script("PUT", "/upload/session/2", {held});
  drive.api().script("DELETE", "/upload/session/2", {Answer::Text("", 204)});
  auto facade = drive.facade();
  std::string movie = WriteFile(TestSupport::MakeTempFolder("drive") + "/trip.mp4", Pattern(600000));

  // During the transfer: the chunk stops, the session is deleted, one completion.
  UploadOutcome during;
  auto upload = during.start(facade, movie, {{WEMetadataFileName, std::string("trip.mp4")}});
  // Once the server has seen the chunk, the session address is surely known to the provider and
  // the cancel can delete the session at once.
  ASSERT_TRUE(PollUntil([&] { return drive.api().count("/upload/session/2") >= 1; }));
  facade->cancelUpload(upload);
  held.gate->release();
  ASSERT_TRUE(Pump([&] { return during.calls > 0; }));
  Net::WaitForTransfers(10);
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(during.calls, 1);
  EXPECT_EQ(during.error->code, 8);
  EXPECT_EQ(drive.api().count("/upload/session/2"), 2u);  // the chunk and the DELETE
  EXPECT_EQ(drive.api().requests("/upload/session/2").back().method, "DELETE");

  // While the address is asked for: no chunk is sent once it is known; the session is ended.
  Answer slowOpen = opened;
  slowOpen.pieces = {"{}"};
  slowOpen.gate = std::make_shared<TestSupport::PieceGate>();
  drive.api().script("POST", "/upload/drive/v2/files", {slowOpen});
  size_t sessionRequests = drive.api().count("/upload/session/2");
  UploadOutcome early;
  auto second = early.start(facade, movie, {{WEMetadataFileName, std::string("trip.mp4")}});
  // The second opening request on this path; the first belongs to the upload cancelled above.
  ASSERT_TRUE(drive.api().waitForRequests("/upload/drive/v2/files", 2));
  facade->cancelUpload(second);
  // The cancel doesn't complete the upload yet. The provider must first learn the address to be
  // able to end the session, so the completion comes after the gate opens.
  EXPECT_EQ(early.calls, 0);
  slowOpen.gate->release();
  ASSERT_TRUE(early.wait());
  EXPECT_EQ(early.calls, 1);
  EXPECT_EQ(early.error->code, 8);
  auto after = drive.api().requests("/upload/session/2");
  // Exactly one request more than before, and it is the DELETE: a chunk sent after the late
  // address would make it two.
  ASSERT_EQ(after.size(), sessionRequests + 1);
  EXPECT_EQ(after.back().method, "DELETE");
}
