// The cloud box provider on local listeners for its sign-in, API and upload hosts: the account
// (and sign-out when it fails), listings, new folders, the multipart upload and its cancel.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Components/WebEngine/WebEngine/WEKeychainHelper.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "tests/Components/WebEngine/WebEngine/StorageTestSupport.h"

using namespace WebEngine;
using namespace WebEngineTests;
using TestSupport::Answer;

namespace {

// Runs the storage provider against local listeners for its sign-in, API and upload hosts. A test
// scripts answers by method and path, calls the facade, pumps the run loop until the completion
// arrives, and then checks both the objects that were filled and the requests that were recorded.
// The account and listings are asked of the API host, while new folders and uploads go to the
// upload host, so each answer has to be scripted on the right listener before the call that needs
// it.
struct BoxService : StorageService {
  BoxService() : StorageService("Box", {"hostOAuth", "hostAPI", "hostUpload"}) {}
  TestSupport::LocalServer& api() { return host("hostAPI"); }
  TestSupport::LocalServer& upload() { return host("hostUpload"); }
};

}  // namespace

TEST(WEProviderBox, SignInFillsTheAccountAndAFailedAccountSignsOut) {
  BoxService box;
  // The answers are used in turn: signing in takes the account, and the later fillCurrentUser gets
  // the 401.
  box.api().script("GET", "/2.0/users/me",
                   {Answer::JSON(R"({"login":"anna@example.org","name":"Anna","max_upload_size":2147483648,
                                    "space_amount":10737418240,"space_used":1024})"),
                    Answer::JSON(R"({"type":"error","message":"The token expired"})", 401)});
  auto facade = box.facade();
  EXPECT_EQ(facade->getType(), WEProviderTypeStorage);
  EXPECT_EQ(facade->getMetadataKeys(), (std::vector<std::string>{"mdfilename", "mdfolderid"}));
  ASSERT_EQ(box.signIn(facade, "hostOAuth", "/api/oauth2/token"), nullptr);
  ASSERT_EQ(box.view->pages.size(), 1u);
  // Searching backwards from position 0 is a prefix test, so the query after the address is left
  // open.
  EXPECT_EQ(box.view->pages[0].url.rfind(box.host("hostOAuth").url("/api/oauth2/authorize"), 0), 0u);
  EXPECT_EQ(box.api().requests("/2.0/users/me").at(0).header("Authorization"), "Bearer ACCESS-1");
  auto user = facade->currentUser();
  EXPECT_EQ(user->userLogin, "anna@example.org");
  EXPECT_EQ(user->userName, "Anna");
  // 2147483648 is 2^31, one more than a signed 32-bit integer holds; the space below it, 10 *
  // 2^30, does not fit in 32 bits at all.
  EXPECT_EQ(user->maxUploadSize, 2147483648u);
  EXPECT_EQ(user->spaceAllowed, 10737418240u);
  EXPECT_EQ(user->spaceUsed, 1024u);

  // The account no longer answers: the stored sign-in is dropped before the error is reported.
  box.view->completions.clear();
  facade->fillCurrentUser();
  ASSERT_TRUE(Pump([&] { return box.view->completed(); }));
  // The list was emptied after the sign-in, so the first entry belongs to this second account
  // request.
  ASSERT_NE(box.view->completions[0], nullptr);
  EXPECT_EQ(box.view->completions[0]->code, 401);
  EXPECT_EQ(box.view->completions[0]->localizedDescription(), "The token expired");
  EXPECT_FALSE(facade->isAuthenticated());
  // The stored copy has to go as well as the one in memory, or the next start would pick up the
  // refused token again.
  EXPECT_FALSE(WEKeychainHelper::passwordForService("Tarnwick: Box", "OAuth").has_value());
}

TEST(WEProviderBox, ListingsFillTheTreeAndALoadedFolderIsServedFromMemory) {
  BoxService box;
  box.api().script("GET", "/2.0/folders/0", {Answer::JSON(R"({"id":"0","name":"All Files","description":"top","size":4096,
      "item_collection":{"total_count":3,"entries":[{"type":"folder","id":"11","name":"Movies"},
                                                    {"type":"file","id":"12","name":"trip.rado"},
                                                    {"type":"web_link","id":"13","name":"link"}]}})")});
  box.api().script("GET", "/2.0/files/12", {Answer::JSON(R"({"id":"12","name":"trip.rado","description":"a trip","size":1500000,
      "parent":{"id":"0","name":"All Files"}})")});
  box.api().script("GET", "/2.0/folders/11", {Answer::JSON(R"({"id":"11","name":"Movies","size":0})")});
  box.api().script("GET", "/2.0/folders/404", {Answer::JSON(R"({"type":"error","message":"Not Found"})", 404)});
  auto facade = box.facade();

  // An empty id asks for the top folder; the request goes to folder 0, and the object takes its
  // id, type and name from the answer.
  auto root = Object("");
  ASSERT_EQ(Load(facade, root), nullptr);
  EXPECT_EQ(root->objectId, "0");
  EXPECT_EQ(root->type, WEFileObjectTypeFolder);
  EXPECT_EQ(root->name, "All Files");
  EXPECT_EQ(root->desc, "top");
  EXPECT_EQ(root->size, 4096u);
  EXPECT_FALSE(root->sizeString.empty());
  EXPECT_TRUE(root->isFullInfoLoaded);
  ASSERT_EQ(root->children.size(), 3u);
  // The web link is neither file nor folder: it stays in the list with type 0.
  struct Child {
    std::string id, name;
    int type;
  } expected[] = {{"11", "Movies", WEFileObjectTypeFolder}, {"12", "trip.rado", WEFileObjectTypeFile}, {"13", "link", 0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(root->children[i]->objectId, expected[i].id);
    EXPECT_EQ(root->children[i]->name, expected[i].name);
    EXPECT_EQ(root->children[i]->type, expected[i].type) << expected[i].name;
    // The entries name no parent themselves, so it comes from the folder being listed.
    EXPECT_EQ(root->children[i]->parentId, "0");
    EXPECT_EQ(root->children[i]->parentName, "All Files");
    EXPECT_TRUE(root->children[i]->isBasicInfoLoaded);
    // A listing fills in the basics alone; each child still needs its own request for size and
    // description.
    EXPECT_FALSE(root->children[i]->isFullInfoLoaded);
  }

  // Loaded already: no request, and the completion comes after the call has returned.
  bool returned = false, completedInside = false;
  // The callback can set completedInside only if it runs before loadFileObject has returned, so
  // the flag stays false when the completion is posted to the run loop.
  facade->loadFileObject(root, [&](WEErrorRef) { completedInside = !returned; });
  returned = true;
  ASSERT_TRUE(Pump([&] { return completedInside || box.api().count("/2.0/folders/0") > 1 || returned; }));
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_FALSE(completedInside);
  EXPECT_EQ(box.api().count("/2.0/folders/0"), 1u);

  auto file = root->children[1];
  // The child's type chooses the address: a file is asked for under /files/, a folder under
  // /folders/.
  ASSERT_EQ(Load(facade, file), nullptr);
  EXPECT_EQ(file->size, 1500000u);
  EXPECT_EQ(file->desc, "a trip");
  EXPECT_EQ(file->parentId, "0");
  EXPECT_EQ(file->parentName, "All Files");

  // A folder answer without a collection leaves the children as they were.
  auto movies = root->children[0];
  // A marker child that no answer contains, so finding it afterwards shows that the list was not
  // rebuilt.
  movies->children = {Object("kept")};
  ASSERT_EQ(Load(facade, movies), nullptr);
  ASSERT_EQ(movies->children.size(), 1u);
  EXPECT_EQ(movies->children[0]->objectId, "kept");

  WEErrorRef missing = Load(facade, Object("404", WEFileObjectTypeFolder));
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->code, 404);
  EXPECT_EQ(missing->localizedDescription(), "Not Found");
  // The error keeps the address that failed along with the status and the service's own message.
  EXPECT_EQ(missing->value(Net::kFailingURLKey), box.api().url("/2.0/folders/404"));
}

TEST(WEProviderBox, NewFoldersAndTheMultipartUploadWithItsCancel) {
  BoxService box;
  box.upload().script("POST", "/api/2.0/folders", {Answer::JSON(R"({"id":"77","name":"New","parent":{"id":"0","name":"All Files"}})", 201)});
  auto facade = box.facade();
  auto folder = Object("");
  folder->name = "New";
  folder->parentId = "0";
  // Success is reported as a null error, so the variable starts as a recognisable error; otherwise
  // a completion that had not yet run would look like success.
  WEErrorRef created = Net::MakeError("pending", 1);
  facade->createFolder(folder, [&](WEErrorRef e) { created = e; });
  ASSERT_TRUE(Pump([&] { return created == nullptr || created->domain != "pending"; }));
  EXPECT_EQ(created, nullptr);
  EXPECT_EQ(folder->objectId, "77");
  EXPECT_EQ(folder->parentId, "0");
  EXPECT_TRUE(folder->isFullInfoLoaded);
  auto sent = nlohmann::json::parse(box.upload().requests("/api/2.0/folders").at(0).body);
  // Both sides are parsed, so neither key order nor spacing in the sent text matters.
  EXPECT_EQ(sent, nlohmann::json::parse(R"({"name":"New","parent":{"id":"0"}})"));
  EXPECT_EQ(box.upload().requests("/api/2.0/folders").at(0).header("Content-Type"), "application/json");

  std::string folderPath = TestSupport::MakeTempFolder("box");
  std::string movie = WriteFile(folderPath + "/render.mp4", Pattern(700000));
  box.upload().script("POST", "/api/2.0/files/content", {Answer::JSON(R"({"entries":[{"id":"99"}]})", 201)});
  UploadOutcome done;
  done.start(facade, movie, {{WEMetadataFileName, std::string("My \"Trip\".mp4")}, {WEMetadataFolderID, std::string("77")},
                             {WEMetadataContentType, std::string("video/mp4")}});
  ASSERT_TRUE(done.wait());
  Dispatch::RunLoop::Main().RunUntilIdle();  // the stream's last progress posts
  // Counted after the run loop is idle, so a second completion posted late would show.
  EXPECT_EQ(done.calls, 1);
  EXPECT_EQ(done.error, nullptr);
  EXPECT_FALSE(done.result.has_value());  // the answer is not read
  ASSERT_FALSE(done.progress.empty());
  EXPECT_FLOAT_EQ(done.progress.back(), 1.0f);
  auto request = box.upload().requests("/api/2.0/files/content").at(0);
  EXPECT_EQ(request.parameter("parent_id"), "77");
  // The boundary that follows is left unchecked.
  EXPECT_EQ(request.header("Content-Type").rfind("multipart/form-data, boundary=", 0), 0u);
  // The movie travels first, in a part named "filename", and the folder id follows in a part of
  // its own.
  ASSERT_EQ(request.parts.size(), 2u);
  EXPECT_EQ(request.parts[0].name, "filename");
  // The typed name stays inside its quotes.
  EXPECT_EQ(request.parts[0].header("Content-Disposition"), R"(form-data; name="filename"; filename="My \"Trip\".mp4")");
  EXPECT_EQ(request.parts[0].header("Content-Type"), "video/mp4");
  EXPECT_EQ(request.parts[0].header("Content-Transfer-Encoding"), "binary");
  // Compared inside EXPECT_TRUE so that a failure does not print 700000 bytes.
  EXPECT_TRUE(request.parts[0].body == ReadFile(movie));
  EXPECT_EQ(request.parts[1].name, "parent_id");
  EXPECT_EQ(request.parts[1].body, "77");

  // The service refuses: its status and message.
  box.upload().script("POST", "/api/2.0/files/content", {Answer::JSON(R"({"message":"Item with the same name already exists"})", 409)});
  UploadOutcome refused;
  refused.start(facade, movie, {{WEMetadataFileName, std::string("a.mp4")}, {WEMetadataFolderID, std::string("77")}});
  ASSERT_TRUE(refused.wait());
  // The upload's error takes its text from the "message" field of the answer.
  EXPECT_EQ(refused.error->code, 409);
  EXPECT_EQ(refused.error->localizedDescription(), "Item with the same name already exists");

  // Cancelled while the answer is held back: one completion, cancelled.
  Answer held = Answer::JSON("{}", 201);
  held.pieces = {"{}"};
  // The gate keeps the answer's body back until it is released, so the upload is sure to be
  // unfinished when the cancel arrives.
  held.gate = std::make_shared<TestSupport::PieceGate>();
  box.upload().script("POST", "/api/2.0/files/content", {held});
  UploadOutcome cancelled;
  auto running = cancelled.start(facade, movie, {{WEMetadataFileName, std::string("b.mp4")}, {WEMetadataFolderID, std::string("77")}});
  // The finished and the refused upload were the first two requests to this path, so the third is
  // the one to cancel.
  ASSERT_TRUE(box.upload().waitForRequests("/api/2.0/files/content", 3));
  facade->cancelUpload(running);
  // Released after the cancel: the late answer must not bring a second completion, and the
  // listener can finish its reply.
  held.gate->release();
  Net::WaitForTransfers(10);
  Dispatch::RunLoop::Main().RunUntilIdle();
  // The count is read once transfers have ended and the run loop is idle, when both the cancel and
  // the late answer have had their turn.
  EXPECT_EQ(cancelled.calls, 1);
  ASSERT_NE(cancelled.error, nullptr);
  EXPECT_EQ(cancelled.error->code, 8);
}
