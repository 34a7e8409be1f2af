// The file-sync provider on local listeners for its sign-in page, API and content hosts: the
// account, path listings under the storage root, new folders, and the chunked upload with its
// resume, commit paths, overwrite words, endless-resume guard and cancel.
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "Components/WebEngine/WebEngine/WEKeychainHelper.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "tests/Components/WebEngine/WebEngine/StorageTestSupport.h"

using namespace WebEngine;
using namespace WebEngineTests;
using TestSupport::Answer;

namespace {

struct DropboxService : StorageService {
  DropboxService() : StorageService("Dropbox", {"hostWeb", "hostAPI", "hostContent"}) {}
  TestSupport::LocalServer& api() { return host("hostAPI"); }
  TestSupport::LocalServer& content() { return host("hostContent"); }
};

// The service's side of chunked uploads: one buffer per upload id; `special` may answer a
// chunk (by its number, from 0) in its own way.
struct ChunkStore {
  std::mutex mutex;
  std::map<std::string, std::string> buffers;
  int chunks = 0;
  std::function<std::optional<Answer>(int chunk, uint64_t offset, std::string& buffer)> special;

  void serve(TestSupport::LocalServer& server) {
    server.route("PUT", "/1/chunked_upload", [this](const TestSupport::RecordedRequest& request) {
      std::lock_guard<std::mutex> lock(mutex);
      std::string id = request.parameter("upload_id");
      if (id.empty()) id = "U" + std::to_string(buffers.size() + 1);
      std::string& buffer = buffers[id];
      uint64_t offset = std::stoull(request.parameter("offset"));
      int number = chunks++;
      if (special) {
        if (auto answer = special(number, offset, buffer)) return *answer;
      }
      if (offset != buffer.size()) return Answer::JSON(nlohmann::json{{"offset", buffer.size()}}.dump(), 400);
      buffer += request.body;
      return Answer::JSON(nlohmann::json{{"upload_id", id}, {"offset", buffer.size()}}.dump());
    });
  }
  std::string buffer(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex);
    return buffers[id];
  }
};

std::vector<std::string> Offsets(TestSupport::LocalServer& server) {
  std::vector<std::string> offsets;
  for (const auto& request : server.requests("/1/chunked_upload")) offsets.push_back(request.parameter("offset"));
  return offsets;
}

}  // namespace

TEST(WEProviderDropbox, SignInAccountAndPathListingsUnderTheRoot) {
  DropboxService dropbox;
  dropbox.api().script("GET", "/1/account/info",
                       {Answer::JSON(R"({"display_name":"Anna Berg","quota_info":{"normal":680031877871,"shared":0,"quota":2147483648}})"),
                        Answer::JSON(R"({"error":"Access token not found."})", 401)});
  dropbox.api().script("GET", "/1/metadata/dropbox/", {Answer::JSON(R"({"path":"/","is_dir":true,"bytes":0,"contents":[
      {"path":"/Photos","is_dir":true,"bytes":0},{"path":"/trip.rado","is_dir":false,"bytes":2048},"not an object"]})")});
  dropbox.api().script("GET", "/1/metadata/dropbox/Photos/A b&c.jpg", {Answer::JSON(R"({"path":"/Photos/A b&c.jpg","bytes":10})")});
  dropbox.api().script("POST", "/1/fileops/create_folder", {Answer::JSON(R"({"path":"/New","is_dir":true,"bytes":0})")});
  auto facade = dropbox.facade();
  ASSERT_EQ(dropbox.signIn(facade, "hostAPI", "/1/oauth2/token"), nullptr);
  EXPECT_EQ(dropbox.view->pages.at(0).url.rfind(dropbox.host("hostWeb").url("/1/oauth2/authorize"), 0), 0u);
  EXPECT_EQ(facade->currentUser()->userLogin, "Anna Berg");
  EXPECT_EQ(facade->currentUser()->userName, "Anna Berg");
  EXPECT_EQ(facade->currentUser()->spaceAllowed, 680031877871u);

  auto root = Object("");
  ASSERT_EQ(Load(facade, root), nullptr);
  EXPECT_EQ(root->objectId, "/");
  EXPECT_EQ(root->parentId, "");
  EXPECT_EQ(root->parentName, "/");
  EXPECT_TRUE(root->isFullInfoLoaded);
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->children[0]->objectId, "/Photos");
  EXPECT_EQ(root->children[0]->name, "Photos");
  EXPECT_EQ(root->children[0]->type, WEFileObjectTypeFolder);
  EXPECT_FALSE(root->children[0]->isFullInfoLoaded);
  EXPECT_EQ(root->children[1]->type, WEFileObjectTypeFile);
  EXPECT_TRUE(root->children[1]->isFullInfoLoaded);
  EXPECT_EQ(root->children[1]->size, 2048u);
  for (const auto& child : root->children) {
    EXPECT_EQ(child->parentId, "/");
    EXPECT_EQ(child->parentName, "/");
  }
  // A name with a space and "&" stays one path.
  auto picture = Object("/Photos/A b&c.jpg", WEFileObjectTypeFile);
  ASSERT_EQ(Load(facade, picture), nullptr);
  EXPECT_EQ(picture->name, "A b&c.jpg");
  EXPECT_EQ(picture->parentId, "/Photos");
  EXPECT_EQ(picture->parentName, "Photos");
  EXPECT_EQ(dropbox.api().requests("/1/metadata/dropbox/Photos/A b&c.jpg").at(0).header("Authorization"), "Bearer ACCESS-1");

  auto folder = Object("");
  folder->name = "New";
  folder->parentId = "/";
  WEErrorRef created = Net::MakeError("pending", 1);
  facade->createFolder(folder, [&](WEErrorRef e) { created = e; });
  ASSERT_TRUE(Pump([&] { return !created || created->domain != "pending"; }));
  EXPECT_EQ(created, nullptr);
  EXPECT_EQ(folder->objectId, "/New");
  EXPECT_EQ(folder->type, WEFileObjectTypeFolder);
  auto createRequest = dropbox.api().requests("/1/fileops/create_folder").at(0);
  EXPECT_EQ(createRequest.parameter("root"), "dropbox");
  EXPECT_EQ(createRequest.parameter("path"), "/New");

  // A failed account signs out; the reason is the service's "error".
  dropbox.view->completions.clear();
  facade->fillCurrentUser();
  ASSERT_TRUE(Pump([&] { return dropbox.view->completed(); }));
  EXPECT_EQ(dropbox.view->completions[0]->code, 401);
  EXPECT_EQ(dropbox.view->completions[0]->localizedDescription(), "Access token not found.");
  EXPECT_FALSE(facade->isAuthenticated());
}

TEST(WEProviderDropbox, TheStorageRootComesFromTheAppDictionary) {
  DropboxService dropbox;
  dropbox.extra[WEKeyDefaultRoot] = "sandbox";
  dropbox.api().script("GET", "/1/metadata/sandbox/Photos", {Answer::JSON(R"({"path":"/Photos","is_dir":true,"contents":[]})")});
  auto facade = dropbox.facade();
  auto photos = Object("/Photos", WEFileObjectTypeFolder);
  ASSERT_EQ(Load(facade, photos), nullptr);
  EXPECT_TRUE(photos->children.empty());
  EXPECT_EQ(dropbox.api().count("/1/metadata/sandbox/Photos"), 1u);
}

TEST(WEProviderDropbox, ChunksOfAMillionBytesResumeFromTheServicesOffsetAndCommit) {
  DropboxService dropbox;
  ChunkStore store;
  store.serve(dropbox.content());
  // The second chunk is refused: the service holds only the first 500,000 bytes.
  store.special = [](int chunk, uint64_t, std::string& buffer) -> std::optional<Answer> {
    if (chunk != 1) return std::nullopt;
    buffer.resize(500000);
    return Answer::JSON(R"({"error":"Submitted input out of alignment","offset":500000})", 400);
  };
  dropbox.content().script("POST", "/1/commit_chunked_upload/dropbox/Movies/trip.mp4",
                           {Answer::JSON(R"({"path":"/Movies/trip.mp4","title":"trip.mp4","bytes":2500000})")});
  auto facade = dropbox.facade();
  std::string folder = TestSupport::MakeTempFolder("dropbox");
  std::string movie = WriteFile(folder + "/trip.mp4", Pattern(2500000));
  UploadOutcome outcome;
  outcome.start(facade, movie, {{WEMetadataFileName, std::string("trip.mp4")}, {WEMetadataFolderID, std::string("/Movies")}});
  ASSERT_TRUE(outcome.wait());
  ASSERT_EQ(outcome.error, nullptr) << outcome.error->text();
  EXPECT_EQ(Offsets(dropbox.content()), (std::vector<std::string>{"0", "1000000", "500000", "1500000"}));
  for (const auto& request : dropbox.content().requests("/1/chunked_upload")) EXPECT_EQ(request.body.size(), 1000000u);
  EXPECT_EQ(dropbox.content().requests("/1/chunked_upload").at(0).parameter("upload_id"), "");
  EXPECT_EQ(dropbox.content().requests("/1/chunked_upload").at(1).parameter("upload_id"), "U1");
  EXPECT_TRUE(store.buffer("U1") == ReadFile(movie));
  auto commit = dropbox.content().requests("/1/commit_chunked_upload/dropbox/Movies/trip.mp4");
  ASSERT_EQ(commit.size(), 1u);
  EXPECT_EQ(commit[0].parameter("upload_id"), "U1");
  EXPECT_FALSE(commit[0].query.find("overwrite") != std::string::npos);
  ASSERT_TRUE(outcome.result.has_value());
  EXPECT_EQ(outcome.result->at(WEUploadResultObjectID), "/Movies/trip.mp4");
  EXPECT_EQ(outcome.result->at(WEUploadResultFileTitle), "trip.mp4");
  EXPECT_EQ(outcome.progress, (std::vector<float>{0.4f, 0.6f, 1.0f}));
}

TEST(WEProviderDropbox, CommitPathsSizesAndOverwriteWords) {
  struct Case {
    size_t size;
    std::string folderId, folderRoot, overwrite, name;
    std::string commitPath;
    std::vector<std::string> offsets;
    bool overwriteFalse;
  } cases[] = {
      // An empty file commits at once, with an empty upload id.
      {0, "/Movies", "", "", "empty.mp4", "/1/commit_chunked_upload/dropbox/Movies/empty.mp4", {}, false},
      // Exactly one chunk, then an empty read, then the commit.
      {1000000, "/Movies", "", "yes", "one.mp4", "/1/commit_chunked_upload/dropbox/Movies/one.mp4", {"0"}, false},
      // Into the root: the folder id "/" and the separating "/" give two slashes.
      {10, "/", "", "Rename", "root.mp4", "/1/commit_chunked_upload/dropbox//root.mp4", {"0"}, true},
      {10, "", "", "NO", "plain.mp4", "/1/commit_chunked_upload/dropbox/plain.mp4", {"0"}, true},
      {10, "/Movies", "sandbox", "rEnAmE", "other.mp4", "/1/commit_chunked_upload/sandbox/Movies/other.mp4", {"0"}, true},
      {10, "/Movies", "", "no", "n.mp4", "/1/commit_chunked_upload/dropbox/Movies/n.mp4", {"0"}, true},
  };
  std::string folder = TestSupport::MakeTempFolder("dropbox");
  for (const auto& test : cases) {
    DropboxService dropbox;
    ChunkStore store;
    store.serve(dropbox.content());
    dropbox.content().script("POST", test.commitPath, {Answer::JSON(R"({"path":"/x"})")});
    auto facade = dropbox.facade();
    std::string file = WriteFile(folder + "/" + test.name, Pattern(test.size));
    WEMetadata metadata = {{WEMetadataFileName, test.name}, {WEMetadataFolderID, test.folderId}, {WEMetadataOverwrite, test.overwrite}};
    if (!test.folderRoot.empty()) metadata[WEMetadataFolderRoot] = test.folderRoot;
    UploadOutcome outcome;
    outcome.start(facade, file, metadata);
    ASSERT_TRUE(outcome.wait()) << test.name;
    EXPECT_EQ(outcome.error, nullptr) << test.name;
    EXPECT_EQ(Offsets(dropbox.content()), test.offsets) << test.name;
    auto commit = dropbox.content().requests(test.commitPath);
    ASSERT_EQ(commit.size(), 1u) << test.name;
    EXPECT_EQ(commit[0].query.find("overwrite=false") != std::string::npos, test.overwriteFalse) << test.name;
    EXPECT_EQ(commit[0].parameter("upload_id"), test.size == 0 ? "" : "U1") << test.name;
    EXPECT_EQ(outcome.result->at(WEUploadResultObjectID), "/x");
  }
}

TEST(WEProviderDropbox, ARefusalWithoutAnOffsetOrTheSameOffsetAgainEndsTheUpload) {
  std::string folder = TestSupport::MakeTempFolder("dropbox");
  std::string movie = WriteFile(folder + "/m.mp4", Pattern(1500000));
  struct Case {
    const char* what;
    std::string answer;
    size_t chunksSent;
  } cases[] = {{"no offset", R"({"error":"Unknown upload_id"})", 2}, {"same offset", R"({"error":"out of alignment","offset":1000})", 4}};
  for (const auto& test : cases) {
    DropboxService dropbox;
    ChunkStore store;
    store.serve(dropbox.content());
    std::string answer = test.answer;
    store.special = [answer](int chunk, uint64_t, std::string&) -> std::optional<Answer> {
      if (chunk == 0) return std::nullopt;
      return Answer::JSON(answer, 400);
    };
    auto facade = dropbox.facade();
    UploadOutcome outcome;
    outcome.start(facade, movie, {{WEMetadataFileName, std::string("m.mp4")}, {WEMetadataFolderID, std::string("/")}});
    ASSERT_TRUE(outcome.wait()) << test.what;
    ASSERT_NE(outcome.error, nullptr) << test.what;
    EXPECT_EQ(outcome.error->code, 400) << test.what;
    EXPECT_EQ(dropbox.content().count("/1/chunked_upload"), test.chunksSent) << test.what;
    EXPECT_EQ(dropbox.content().count("/1/commit_chunked_upload/dropbox///m.mp4") + dropbox.content().count("/1/commit_chunked_upload/dropbox//m.mp4"),
              0u);
  }

  // A file that cannot be opened.
  DropboxService dropbox;
  auto facade = dropbox.facade();
  UploadOutcome unreadable;
  unreadable.start(facade, folder + "/missing.mp4", {{WEMetadataFileName, std::string("x.mp4")}});
  ASSERT_EQ(unreadable.calls, 1);
  EXPECT_EQ(unreadable.error->code, 3);
  EXPECT_EQ(unreadable.error->localizedDescription(), "Cannot read input file");
}

TEST(WEProviderDropbox, ACancelDuringAChunkCompletesOnceAndCommitsNothing) {
  DropboxService dropbox;
  Answer held = Answer::JSON(R"({"upload_id":"U1","offset":1000000})");
  held.pieces = {R"({"upload_id":"U1","offset":1000000})"};
  held.gate = std::make_shared<TestSupport::PieceGate>();
  dropbox.content().script("PUT", "/1/chunked_upload", {held});
  auto facade = dropbox.facade();
  std::string movie = WriteFile(TestSupport::MakeTempFolder("dropbox") + "/m.mp4", Pattern(1500000));
  UploadOutcome outcome;
  auto upload = outcome.start(facade, movie, {{WEMetadataFileName, std::string("m.mp4")}, {WEMetadataFolderID, std::string("/")}});
  ASSERT_TRUE(dropbox.content().waitForRequests("/1/chunked_upload", 1));
  facade->cancelUpload(upload);
  held.gate->release();
  Net::WaitForTransfers(10);
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(outcome.error->code, 8);
  EXPECT_EQ(dropbox.content().count("/1/chunked_upload"), 1u);
  EXPECT_TRUE(upload->uploadData.empty());
  facade->cancelUpload(upload);  // a second cancel changes nothing
  EXPECT_EQ(outcome.calls, 1);
}
