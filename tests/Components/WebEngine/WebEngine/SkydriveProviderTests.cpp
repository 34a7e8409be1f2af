// The second online drive provider on local listeners for its sign-in and API hosts: the
// profile and quota, listings of an item and its files, new folders, and the one streamed PUT
// after a token refresh, with its names, overwrite words, failures and cancel.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Components/WebEngine/WebEngine/WEKeychainHelper.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "tests/Components/WebEngine/WebEngine/StorageTestSupport.h"

using namespace WebEngine;
using namespace WebEngineTests;
using TestSupport::Answer;

namespace {

// Runs the provider against two local listeners, one for sign-in and one for the API, and judges
// it by the answers it turns into objects and by the requests the listeners recorded. A test
// scripts its answers first, then makes a facade and calls it, and turns the run loop until the
// callback has come. Loading a folder takes two requests, the item and then its files under the id
// just received, so both are scripted together. An upload passes through such a folder load and a
// token refresh before its PUT.
struct SkydriveService : StorageService {
  SkydriveService() : StorageService("OneDrive", {"hostOAuth", "hostAPI"}) {}
  TestSupport::LocalServer& api() { return host("hostAPI"); }
  TestSupport::LocalServer& oauth() { return host("hostOAuth"); }
  void root() {
    api().script("GET", "/v5.0/me/skydrive", {Answer::JSON(R"({"id":"folder.r","name":"SkyDrive","type":"folder"})")});
    api().script("GET", "/v5.0/folder.r/files", {Answer::JSON(R"({"data":[]})")});
  }
};

}  // namespace

TEST(WEProviderSkydrive, TheProfileAndQuotaAndTheirFailures) {
  struct Case {
    const char* what;
    std::string profile;
    int profileStatus;
    std::string quota;
    int quotaStatus;
    int64_t code;  // 0: success
    std::string description;
    // Used space is the quota less what is available: 26843545600 - 26843535600 = 10000 in the
    // first case.
    uint64_t allowed, used;
    // Of these failures, the 401 on the profile ends the sign-in. Unreadable JSON and the 503 on
    // the quota are reported as errors but leave the account signed in.
    bool signedInAfter;
  } cases[] = {
      {"quota", R"({"name":"Anna Berg"})", 200, R"({"quota":26843545600,"available":26843535600})", 200, 0, "", 26843545600u, 10000u, true},
      // More available than the quota leaves nothing used, never a wrapped-around number.
      {"over", R"({"name":"Anna Berg"})", 200, R"({"quota":100,"available":150})", 200, 0, "", 100u, 0u, true},
      {"bad profile", "<html>", 200, "{}", 200, 1, "Bad JSON data", 0, 0, true},
      {"profile refused", R"({"error":{"code":"request_token_expired","message":"The token expired."}})", 401, "{}", 200, 401, "The token expired.", 0, 0,
       false},
      {"quota refused", R"({"name":"Anna"})", 200, R"({"error":{"message":"Busy"}})", 503, 503, "Busy", 0, 0, true},
  };
  for (const auto& test : cases) {
    WEKeychainHelper::removePasswordForService("Tarnwick: OneDrive", "OAuth");  // every case signs in through the page
    SkydriveService skydrive;
    skydrive.api().script("GET", "/v5.0/me", {Answer::JSON(test.profile, test.profileStatus)});
    skydrive.api().script("GET", "/v5.0/me/skydrive/quota", {Answer::JSON(test.quota, test.quotaStatus)});
    auto facade = skydrive.facade();
    WEErrorRef error = skydrive.signIn(facade, "hostOAuth", "/oauth20_token.srf");
    // A search that may match only at position 0 is a prefix test, so the query after the address
    // is left unchecked.
    EXPECT_EQ(skydrive.view->pages.at(0).url.rfind(skydrive.oauth().url("/oauth20_authorize.srf"), 0), 0u) << test.what;
    EXPECT_EQ(facade->isAuthenticated(), test.signedInAfter) << test.what;
    if (test.code == 0) {
      ASSERT_EQ(error, nullptr) << test.what;
      auto user = facade->currentUser();
      // The profile answer carries a single name, which serves as both login and display name.
      EXPECT_EQ(user->userLogin, "Anna Berg");
      EXPECT_EQ(user->userName, "Anna Berg");
      // No scripted answer contains this limit. It is the same for both quotas, even the one of
      // 100 bytes.
      EXPECT_EQ(user->maxUploadSize, 100000000u);
      EXPECT_EQ(user->spaceAllowed, test.allowed) << test.what;
      EXPECT_EQ(user->spaceUsed, test.used) << test.what;
      // A success has no error object, so the checks below would fail on it.
      continue;
    }
    ASSERT_NE(error, nullptr) << test.what;
    // A refused request gives its HTTP status as the code, with the server's own message as the
    // description. JSON that cannot be used gives code 1 and a fixed text.
    EXPECT_EQ(error->code, test.code) << test.what;
    EXPECT_EQ(error->localizedDescription(), test.description) << test.what;
  }
}

TEST(WEProviderSkydrive, AnItemThenItsFilesAndNewFolders) {
  SkydriveService skydrive;
  skydrive.api().script("GET", "/v5.0/me/skydrive", {Answer::JSON(R"({"id":"folder.r","name":"SkyDrive","type":"folder","parent_id":null,
      "upload_location":"https://upload.example/folder.r/files/"})")});
  skydrive.api().script("GET", "/v5.0/folder.r/files", {Answer::JSON(R"({"data":[
      {"id":"folder.a","name":"Holiday","type":"album","parent_id":"folder.r"},
      {"id":"file.m","name":"trip.mp4","type":"video","size":2048,"description":"summer","parent_id":"folder.r"}]})")});
  skydrive.api().script("GET", "/v5.0/file.m", {Answer::JSON(R"({"id":"file.m","name":"trip.mp4","type":"video","size":2048})")});
  skydrive.api().script("GET", "/v5.0/folder.x", {Answer::JSON(R"({"id":"folder.x","name":"X","type":"folder"})")});
  skydrive.api().script("GET", "/v5.0/folder.x/files", {Answer::JSON(R"({"items":[]})")});
  skydrive.api().script("POST", "/v5.0/folder.r", {Answer::JSON(R"({"id":"folder.n","name":"New","type":"folder","parent_id":"folder.r"})", 201)});
  auto facade = skydrive.facade();

  // An empty id means the root, which is asked for by its own path and takes its real id from the
  // answer.
  auto root = Object("");
  ASSERT_EQ(Load(facade, root), nullptr);
  EXPECT_EQ(root->objectId, "folder.r");
  // The null parent_id in the answer becomes an empty string.
  EXPECT_EQ(root->parentId, "");
  EXPECT_EQ(root->uploadLocation, "https://upload.example/folder.r/files/");
  EXPECT_TRUE(root->isFullInfoLoaded);
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->children[0]->type, WEFileObjectTypeFolder);  // an album is a folder
  EXPECT_EQ(root->children[1]->type, WEFileObjectTypeFile);
  EXPECT_EQ(root->children[1]->size, 2048u);
  EXPECT_EQ(root->children[1]->desc, "summer");
  for (const auto& child : root->children) {
    EXPECT_EQ(child->parentId, "folder.r");
    // The listing holds parent ids but no parent names, so the name comes from the folder loaded
    // just before.
    EXPECT_EQ(child->parentName, "SkyDrive");
  }
  // A file is one request and then fully loaded.
  auto file = Object("file.m");
  ASSERT_EQ(Load(facade, file), nullptr);
  EXPECT_TRUE(file->isFullInfoLoaded);
  EXPECT_EQ(skydrive.api().count("/v5.0/file.m/files"), 0u);
  // A folder answer without "data".
  WEErrorRef bad = Load(facade, Object("folder.x"));
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->code, 1);
  EXPECT_EQ(bad->localizedDescription(), "Bad JSON data");

  auto folder = Object("");
  folder->name = "New";
  folder->parentId = "folder.r";
  // Success is a null error, so null cannot also mean "not called yet". The placeholder's domain
  // marks the waiting state, and the loop below ends on null or on an error of another domain.
  WEErrorRef created = Net::MakeError("pending", 1);
  facade->createFolder(folder, [&](WEErrorRef e) { created = e; });
  ASSERT_TRUE(Pump([&] { return !created || created->domain != "pending"; }));
  EXPECT_EQ(created, nullptr);
  // The object passed in is itself filled from the answer, so the caller's pointer now has the new
  // id.
  EXPECT_EQ(folder->objectId, "folder.n");
  EXPECT_EQ(folder->type, WEFileObjectTypeFolder);
  EXPECT_TRUE(folder->isFullInfoLoaded);
  // The parent is named by the request path and the body has just the name. Parsing both sides
  // keeps spacing out of the comparison.
  EXPECT_EQ(nlohmann::json::parse(skydrive.api().requests("/v5.0/folder.r").back().body), nlohmann::json::parse(R"({"name":"New"})"));
}

TEST(WEProviderSkydrive, OneStreamedPutAfterATokenRefreshWithItsNameAndOverwriteWord) {
  SkydriveService skydrive;
  skydrive.root();
  skydrive.api().script("GET", "/v5.0/me", {Answer::JSON(R"({"name":"Anna"})")});
  skydrive.api().script("GET", "/v5.0/me/skydrive/quota", {Answer::JSON(R"({"quota":10,"available":5})")});
  auto facade = skydrive.facade();
  ASSERT_EQ(skydrive.signIn(facade, "hostOAuth", "/oauth20_token.srf"), nullptr);
  std::string movie = WriteFile(TestSupport::MakeTempFolder("skydrive") + "/render.mp4", Pattern(600000));
  // RENAME is sent as ChooseNewName, "no" as false, and "yes" sends no parameter at all. An empty
  // file name falls back to the title, and an empty or absent folder id leads to the root's files
  // path.
  struct Case {
    WEMetadata metadata;
    std::string path;
    std::string overwrite;  // the "overwrite" parameter sent, empty for none
  } cases[] = {
      {{{WEMetadataFileName, std::string("trip one.mp4")}, {WEMetadataFolderID, std::string("")}, {WEMetadataOverwrite, std::string("RENAME")}},
       "/v5.0/me/skydrive/files/trip one.mp4", "ChooseNewName"},
      {{{WEMetadataFileName, std::string("")}, {WEMetadataTitle, std::string("A Title")}, {WEMetadataOverwrite, std::string("no")}},
       "/v5.0/me/skydrive/files/A Title", "false"},
      {{{WEMetadataFileName, std::string("x.mp4")}, {WEMetadataOverwrite, std::string("yes")}}, "/v5.0/me/skydrive/files/x.mp4", ""},
  };
  // Counts the finished refreshes. Sign-in made the first token request, so the first upload is
  // answered with ACCESS-2 and leaves two token requests, and the third with ACCESS-4 and leaves
  // four.
  int refreshes = 0;
  for (const auto& test : cases) {
    // Scripted anew before each upload, so that its refresh hands out a token the earlier uploads
    // did not have.
    skydrive.oauth().script("POST", "/oauth20_token.srf",
                            {Answer::JSON(R"({"access_token":"ACCESS-)" + std::to_string(refreshes + 2) + R"(","refresh_token":"REFRESH-1","expires_in":3600})")});
    skydrive.api().script("PUT", test.path, {Answer::JSON(R"({"id":"file.new","name":"stored.mp4"})", 201)});
    UploadOutcome outcome;
    outcome.start(facade, movie, test.metadata);
    ASSERT_TRUE(outcome.wait()) << test.path;
    ASSERT_EQ(outcome.error, nullptr) << test.path;
    ++refreshes;
    // The folder was loaded first; a refresh was asked for just before the PUT.
    auto tokens = skydrive.oauth().requests("/oauth20_token.srf");
    EXPECT_EQ(tokens.back().parameter("grant_type"), "refresh_token");
    EXPECT_EQ(tokens.size(), static_cast<size_t>(1 + refreshes));
    auto put = skydrive.api().requests(test.path);
    ASSERT_EQ(put.size(), 1u);
    // The new token in the header shows that the PUT waited for the refresh to finish.
    EXPECT_EQ(put[0].header("Authorization"), "Bearer ACCESS-" + std::to_string(refreshes + 1));
    EXPECT_EQ(put[0].parameter("downsize_photo_uploads"), "false");
    EXPECT_EQ(put[0].parameter("overwrite"), test.overwrite);
    // The full file size is announced up front and the body is sent without chunked encoding.
    EXPECT_EQ(put[0].header("Content-Length"), "600000");
    EXPECT_FALSE(put[0].chunked);
    EXPECT_TRUE(put[0].body == ReadFile(movie));
    EXPECT_EQ(outcome.result->at(WEUploadResultObjectID), "file.new");
    // The title is the name the server stored, which may differ from the one sent.
    EXPECT_EQ(outcome.result->at(WEUploadResultFileTitle), "stored.mp4");
    ASSERT_FALSE(outcome.progress.empty());
  }
  // A lower bound, because the test leaves open how often the three uploads load the folder.
  EXPECT_GE(skydrive.api().count("/v5.0/folder.r/files"), 1u);

  // A refused PUT passes the HTTP client's error on.
  skydrive.api().script("PUT", "/v5.0/me/skydrive/files/full.mp4", {Answer::JSON(R"({"error":{"message":"Quota exceeded"}})", 507)});
  UploadOutcome full;
  full.start(facade, movie, {{WEMetadataFileName, std::string("full.mp4")}});
  ASSERT_TRUE(full.wait());
  ASSERT_NE(full.error, nullptr);
  // Domain and status arrive unchanged, so a caller can tell a full drive (507) from other
  // refusals.
  EXPECT_EQ(full.error->domain, Net::kHTTPStatusDomain);
  EXPECT_EQ(full.error->code, 507);
}

TEST(WEProviderSkydrive, APictureThatRedirectsIsFollowed) {
  SkydriveService skydrive;
  // The id contains an exclamation mark, which has to reach the server as part of the path.
  skydrive.api().script("GET", "/v5.0/file.p!12/picture", {Answer::Redirect(skydrive.api().url("/pictures/p.png"))});
  skydrive.api().script("GET", "/pictures/p.png", {PNGAnswer(16)});
  auto facade = skydrive.facade();
  auto thumbnail = std::make_shared<WEFileThumbnail>();
  WEErrorRef error = Net::MakeError("pending", 1);
  facade->loadThumbnailForObjectId(thumbnail, "file.p!12", [&](WEErrorRef e) { error = e; });
  ASSERT_TRUE(Pump([&] { return !error || error->domain != "pending"; }));
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(skydrive.api().requests("/v5.0/file.p!12/picture").at(0).parameter("type"), "thumbnail");
  ASSERT_TRUE(thumbnail->image);
  // The width of 16 belongs to the picture behind the redirect, so the second answer was fetched
  // and decoded.
  EXPECT_EQ(thumbnail->image.PixelWidth(), 16);
}

TEST(WEProviderSkydrive, ACancelDuringTheFolderLoadSendsNoPut) {
  SkydriveService skydrive;
  Answer slow = Answer::JSON(R"({"id":"folder.r","name":"SkyDrive","type":"folder"})");
  slow.pieces = {slow.body};
  // The gate holds back the body of the first folder answer, which keeps the load unfinished until
  // the test releases it.
  slow.gate = std::make_shared<TestSupport::PieceGate>();
  skydrive.api().script("GET", "/v5.0/me/skydrive", {slow});
  skydrive.api().script("GET", "/v5.0/folder.r/files", {Answer::JSON(R"({"data":[]})")});
  auto facade = skydrive.facade();
  std::string movie = WriteFile(TestSupport::MakeTempFolder("skydrive") + "/render.mp4", Pattern(1000));
  UploadOutcome outcome;
  auto upload = outcome.start(facade, movie, {{WEMetadataFileName, std::string("x.mp4")}});
  // Cancelling before the request has arrived would test a different moment, so the test waits for
  // it here.
  ASSERT_TRUE(skydrive.api().waitForRequests("/v5.0/me/skydrive", 1));
  facade->cancelUpload(upload);
  // The callback has run by the time the cancel call returns, with no turn of the run loop in
  // between.
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(outcome.error->code, 8);
  slow.gate->release();
  // The folder load goes on to its second request in spite of the cancel. Waiting for that request
  // brings the provider up to the point where an upload would move on. Without it, the zero PUT
  // count below would prove little.
  ASSERT_TRUE(PollUntil([&] { return skydrive.api().count("/v5.0/folder.r/files") == 1; }));
  // Running transfers end first and the loop is emptied afterwards, so that late callbacks have
  // had their chance to run before the counts are checked.
  Net::WaitForTransfers(10);
  Dispatch::RunLoop::Main().RunUntilIdle();
  // Still one call: the end of the folder load must not report the cancelled upload a second time.
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(skydrive.api().count("/v5.0/me/skydrive/files/x.mp4"), 0u);
}
