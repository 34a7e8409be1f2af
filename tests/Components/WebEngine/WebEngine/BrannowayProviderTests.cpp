// The school portal and its sister portal on two local listeners, where the test server works out
// every form's "key" with code of its own and refuses a mismatch: the login through the app's
// form and the switch to the sister portal, both shapes of portal errors, the three listing
// shapes, the upload's parts, thumbnails, and downloads escaped once with progress on the
// quarter-second timer and a cancel that ends once. Nothing secret reaches the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "Components/WebEngine/WebEngine/WEProviderBrannoway.h"
#include "Components/WebEngine/WebEngine/WEServiceHosts.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Net/Trace.h"
#include "tests/Components/WebEngine/WebEngine/SharingTestSupport.h"

namespace fs = std::filesystem;
using namespace WebEngine;
using namespace WebEngineTests;
using namespace SharingTests;
using TestSupport::Answer;
using TestSupport::LocalServer;
using TestSupport::RecordedRequest;

namespace {

// Drives the portal provider against two local portals whose forms are checked for a correct
// signature before anything is answered. Portals owns both listeners and the app dictionary that
// points the provider at them; signedIn goes through the app's login form and hands back a facade
// ready for listings, uploads and downloads. Completions arrive on the main run loop, so each test
// starts a call, pumps until its callback has run, and then inspects the objects, errors and
// recorded requests. Answers belong to a portal and stay in place until replaced, so a test sets
// them before the call that reads them.
constexpr const char* kSharedKey = "throwaway0key0for0the0portal0tests00042";
constexpr const char* kPassword = "pw-Secret-1";

// The channels are out of order by id and by name. Sorted by name they become Alpha, mango, zebra,
// that is c1, c3, c2, which differs from the order of the ids.
const char* kLogin = R"({"user_data":{"TOKEN":"TOK-1","TOKEN_SECRET":"TS-1","UID":"U77","USERNAME":"Anna Berg","EMAIL":"anna@skole.test"},
                         "channel_list":{"c2":"zebra","c1":"Alpha","c3":"mango"}})";
// Math comes before Art here, so a listing sorted by name must swap them; the plain string under
// "c" is no group and has to be skipped.
const char* kRoot = R"({"group_list":{"groups":{"a":{"id":"17","name":"Math","desc":"Matte"},"b":{"id":"9","name":"Art","desc":""},"c":"junk"}}})";

// One portal host: answers by path (and "gid"), after checking the form's key.
struct Portal {
  LocalServer server;
  // Guards answers and badKeys, which the route handlers use while the test changes or reads them.
  std::mutex mutex;
  // Keyed by the path after "/api/", such as "user/media/", or by path, a bar and the group id,
  // such as "list/group/|17".
  std::map<std::string, Answer> answers;
  int badKeys = 0;

  Portal() {
    answers["login/"] = Answer::JSON(kLogin);
    answers["list/group/"] = Answer::JSON(kRoot);
    answers["user/upload/"] = Answer::JSON("{}");
    answers["user/media/"] = Answer::JSON(R"({"usermedia":{"data":[]}})");
    for (const char* path : {"/api/login/", "/api/list/group/", "/api/user/media/", "/api/user/upload/"}) {
      // The handler keeps a pointer to this portal, so the portal must stay where it was built;
      // its mutex already rules out copying and moving.
      server.route("POST", path, [this](const RecordedRequest& request) {
        std::lock_guard<std::mutex> lock(mutex);
        // The key is checked before an answer is looked up, so a wrongly signed form gets no data.
        // The refusal has the portal's own error shape, which the provider turns into code 101.
        if (PartValue(request, "key") != PortalKey(request, kSharedKey)) {
          ++badKeys;
          return Answer::JSON(R"({"errors":["bad key"]})");
        }
        // Drops the five characters of "/api/": "/api/list/group/" becomes "list/group/".
        std::string path = request.path.substr(5);
        // An answer for the exact group wins over the one for the path. With gid 17 the handler
        // tries "list/group/|17" first and then "list/group/"; a path with neither gives 404.
        auto found = answers.find(path + "|" + PartValue(request, "gid"));
        if (found == answers.end()) found = answers.find(path);
        return found == answers.end() ? Answer::Text("no answer", 404) : found->second;
      });
    }
  }
  // Replaces whatever the portal gave for this key and takes effect from the next request on.
  void answer(const std::string& key, Answer reply) {
    std::lock_guard<std::mutex> lock(mutex);
    answers[key] = std::move(reply);
  }
  // The number of forms whose key did not match; tests expect 0 wherever the provider holds the
  // right key.
  int refused() {
    std::lock_guard<std::mutex> lock(mutex);
    return badKeys;
  }
};

struct Portals {
  Portal brannoway;
  Portal tovelund;
  // The two host entries send the provider to the local listeners, and the shared key is the one
  // the portals check against.
  WEAppDictionary dictionary() const {
    return {{WEKeyAppName, std::string("Tarnwick")},
            {WEKeyCustomPartner, std::string("tarnwick-test")},
            {WEKeyCustomSharedKey, std::string(kSharedKey)},
            {"hostBrannoway", brannoway.server.baseURL()},
            {"hostTovelund", tovelund.server.baseURL()}};
  }
  // Signed in through the app's form.
  std::shared_ptr<WEProvider> signedIn(const std::string& name = "Brannoway", std::optional<std::string> portal = std::nullopt) {
    Foundation::UserDefaults::Standard().Remove("Tarnwick: " + name);  // no stored login: the form
    auto facade = WEProvider::initWithProviderName(name, dictionary());
    EXPECT_TRUE(facade->isInitialized());
    auto view = std::make_shared<FakeWebView>();
    facade->authenticateWithDelegate(view);
    // The provider must ask for its own form, and just once, before the login is completed by
    // hand.
    EXPECT_EQ(view->loginForms, std::vector<std::string>{name});
    facade->completeLoginWithUserLogin("anna", kPassword, portal);
    EXPECT_TRUE(Pump([&] { return view->completed(); }));
    // A failed sign-in shows up here and not as a puzzling error later in the test.
    EXPECT_EQ(view->completions.at(0), nullptr);
    return facade;
  }
};

// The cast is unchecked: it holds for a facade made under either of the two portal names.
WEProviderBrannoway& Provider(const std::shared_ptr<WEProvider>& facade) { return *static_cast<WEProviderBrannoway*>(facade->internalProvider()); }

// Part names as a set, so a comparison covers exactly which parts were sent and not their order.
std::set<std::string> Names(const RecordedRequest& request) {
  std::vector<std::string> names = PartNames(request);
  return {names.begin(), names.end()};
}

WEErrorRef Load(const std::shared_ptr<WEProvider>& facade, const std::shared_ptr<WEFileObject>& object) {
  // Starts as a "pending" error, since null means success and a load that did not finish must not
  // look like one.
  WEErrorRef result = Net::MakeError("pending", 1);
  bool done = false;
  facade->loadFileObject(object, [&](WEErrorRef error) {
    result = error;
    done = true;
  });
  EXPECT_TRUE(Pump([&] { return done; }));
  return result;
}

// A folder known by id, with neither loaded flag set here, so that loading it leads to a request.
std::shared_ptr<WEFileObject> Folder(const std::string& id, const std::string& name = "") {
  auto object = std::make_shared<WEFileObject>();
  object->objectId = id;
  object->name = name;
  object->type = WEFileObjectTypeFolder;
  return object;
}

}  // namespace

TEST(WEProviderBrannoway, TheFormsLoginSignsEveryRequestAndFillsTheUserWithItsUIDGroupsAndChannels) {
  Portals portals;
  // The fraction is deliberate: the timestamp must be cut to 1700000000, while rounding would give
  // 1700000001.
  Net::SetWallClockForTesting([] { return 1700000000.75; });
  std::vector<std::string> logged;
  std::mutex logMutex;
  WEProvider::SetLogSink([&](int, const std::string& text) { logged.push_back(text); });
  Net::SetTraceSink([&](const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    logged.push_back(line);
  });
  auto facade = WEProvider::initWithProviderName("Brannoway", portals.dictionary());
  facade->setLogLevel(4);
  auto view = std::make_shared<FakeWebView>();
  facade->authenticateWithDelegate(view);
  facade->completeLoginWithUserLogin("anna", kPassword, std::nullopt);
  ASSERT_TRUE(Pump([&] { return view->completed(); }));
  ASSERT_EQ(view->completions[0], nullptr);
  Settle();
  Net::SetTraceSink(nullptr);
  EXPECT_EQ(portals.brannoway.refused(), 0);
  // A login that names no portal must leave the sister portal untouched.
  EXPECT_EQ(portals.tovelund.server.requests().size(), 0u);
  EXPECT_EQ(facade->providerName(), "Brannoway");
  EXPECT_EQ(facade->getType(), WEProviderTypePortal);

  auto login = portals.brannoway.server.requests("/api/login/").at(0);
  // The login form carries neither user id nor token, because both come from its answer.
  EXPECT_EQ(Names(login), (std::set<std::string>{"key", "mode", "partner", "password", "timestamp", "username"}));
  EXPECT_EQ(PartValue(login, "username"), "anna");
  EXPECT_EQ(PartValue(login, "password"), kPassword);
  EXPECT_EQ(PartValue(login, "partner"), "tarnwick-test");
  EXPECT_EQ(PartValue(login, "mode"), "json");
  EXPECT_EQ(PartValue(login, "timestamp"), "1700000000");
  // The values are joined in the order of their keys, mode, partner, password, timestamp,
  // username, then the shared key is added and the whole hashed. The names themselves take no
  // part.
  EXPECT_EQ(PartValue(login, "key"), MD5HexOf(std::string("json") + "tarnwick-test" + kPassword + "1700000000" + "anna" + kSharedKey));
  EXPECT_EQ(login.parts.at(0).header("Content-Disposition").rfind("form-data; name=\"", 0), 0u);
  EXPECT_EQ(login.header("Content-Type").rfind("multipart/form-data, boundary=", 0), 0u);
  EXPECT_EQ(login.header("Content-Length"), std::to_string(login.body.size()));

  auto root = portals.brannoway.server.requests("/api/list/group/").at(0);
  // After the login, the user id and both tokens are part of each form and therefore of its
  // signature. The root listing sends no group id.
  EXPECT_EQ(Names(root), (std::set<std::string>{"key", "mode", "order", "partner", "sort", "timestamp", "token", "token_secret", "uid"}));
  EXPECT_EQ(PartValue(root, "uid"), "U77");
  EXPECT_EQ(PartValue(root, "token"), "TOK-1");
  EXPECT_EQ(PartValue(root, "token_secret"), "TS-1");
  EXPECT_EQ(PartValue(root, "order"), "name");
  EXPECT_EQ(PartValue(root, "sort"), "asc");

  auto user = facade->currentUser();
  // The login is what was typed into the form and not the address in the answer; the display name
  // and id do come from the answer.
  EXPECT_EQ(user->userLogin, "anna");
  EXPECT_EQ(user->userName, "Anna Berg");
  EXPECT_EQ(user->userId, "U77");
  EXPECT_EQ(user->maxUploadSize, 0u);
  EXPECT_EQ(facade->getMetadataKeys(), (std::vector<std::string>{"mdtitle", "mddesc", "mdtags", "mdchannel", "mdgroups", "mdprivacy", "mdcommons"}));
  // Values and display names are two lists that match by position, so both must follow the same
  // sort: c1, c3, c2 goes with Alpha, mango, zebra.
  EXPECT_EQ(facade->getMetadataValuesForKey("mdchannel"), (std::vector<std::string>{"c1", "c3", "c2"}));
  EXPECT_EQ(facade->getMetadataDisplayNamesForKey("mdchannel"), (std::vector<std::string>{"Alpha", "mango", "zebra"}));
  // The default channel is the first after sorting, not the first in the answer.
  EXPECT_EQ(std::get<std::string>(facade->getMetadataDefaultValueForKey("mdchannel")), "c1");
  // Ordered by name, Art before Math. Sorting the ids as text would put "17" ahead of "9".
  EXPECT_EQ(facade->getMetadataValuesForKey("mdgroups"), (std::vector<std::string>{"9", "17"}));
  EXPECT_EQ(facade->getMetadataDisplayNamesForKey("mdgroups"), (std::vector<std::string>{"Art", "Math"}));
  // Several groups may be chosen, so the default is a list, where the channel's is a single
  // string.
  EXPECT_EQ(std::get<std::vector<std::string>>(facade->getMetadataDefaultValueForKey("mdgroups")), std::vector<std::string>{"9"});
  EXPECT_EQ(facade->getMetadataValuesForKey("mdcommons"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(facade->getMetadataDisplayNamesForKey("mdcommons"),
            (std::vector<std::string>{"BY", "BY-NC", "BY-SA", "BY-ND", "BY-NC-SA", "BY-NC-ND", "Copyright"}));
  EXPECT_EQ(std::get<std::string>(facade->getMetadataDefaultValueForKey("mdcommons")), "7");
  EXPECT_EQ(std::get<std::string>(facade->getMetadataDefaultValueForKey("mdprivacy")), "private");

  // The login's body, its answer and the signing input never reach the log.
  ASSERT_FALSE(logged.empty());
  // The list was found not to be empty just before; otherwise this loop would pass without looking
  // at a single line.
  for (const auto& line : logged) {
    // The computed keys of both forms are searched for as well, besides the password, the shared
    // key and the tokens.
    for (const std::string& secret : {std::string(kPassword), std::string(kSharedKey), std::string("TOK-1"), std::string("TS-1"),
                                     PartValue(login, "key"), PartValue(root, "key")}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

TEST(WEProviderBrannoway, KeysAreSortedWithoutRegardToCaseAndTheKeyIsNotPartOfItself) {
  std::map<std::string, std::string> parameters = {
      {"video_desc", "d"}, {"token_secret", "s"}, {"Token", "t"}, {"video_channel", "c"}, {"B", "2"}, {"a", "1"}, {"key", "ignored"}};
  // Without regard to case the order is a, B, Token, token_secret, video_channel, video_desc,
  // giving "12tscd", and "key" is left out. A case-sensitive sort would put B and Token ahead of a
  // and give "2t1scd".
  EXPECT_EQ(WEProviderBrannoway::signature(parameters, kSharedKey), MD5HexOf(std::string("12tscd") + kSharedKey));
  EXPECT_EQ(WEProviderBrannoway::md5HexString(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(WEProviderBrannoway, AFormSignedWithAnotherKeyIsRefusedByThePortal) {
  Portals portals;
  WEAppDictionary dictionary = portals.dictionary();
  dictionary[WEKeyCustomSharedKey] = std::string("not0the0key0the0portal0knows0000000000000");
  auto facade = WEProvider::initWithProviderName("Brannoway", dictionary);
  WEErrorRef result;
  bool done = false;
  // Calls the provider behind the facade, so the error comes straight to this callback and not
  // through a web view.
  Provider(facade).loginWithUserLogin("anna", kPassword, std::nullopt, [&](WEErrorRef error) {
    result = error;
    done = true;
  });
  ASSERT_TRUE(Pump([&] { return done; }));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->code, 101);
  EXPECT_EQ(result->localizedDescription(), "bad key");
  EXPECT_EQ(portals.brannoway.refused(), 1);
  // Every later form is refused the same way, its token empty.
  WEErrorRef listing = Load(facade, Folder("usermedia", "User Media"));
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->code, 101);
  EXPECT_EQ(portals.brannoway.refused(), 2);
  // The token part is sent with an empty value; it is not left out.
  EXPECT_EQ(PartValue(portals.brannoway.server.requests("/api/user/media/").at(0), "token"), "");
}

TEST(WEProviderBrannoway, ALoginNamingTheSisterPortalMovesItAndEveryLaterRequestToItsHost) {
  Portals portals;
  auto facade = portals.signedIn("Brannoway", std::string("Tovelund"));
  EXPECT_EQ(facade->providerName(), "Tovelund");
  // Even the login itself goes to the sister portal, so the switch has to happen before the first
  // form is sent.
  EXPECT_EQ(portals.brannoway.server.requests().size(), 0u);
  EXPECT_EQ(portals.tovelund.server.count("/api/login/"), 1u);
  EXPECT_EQ(portals.tovelund.server.count("/api/list/group/"), 1u);
  // The base address is the host followed by "/api"; later calls are built on it.
  EXPECT_EQ(Provider(facade).baseURL(), portals.tovelund.server.url("/api"));
  EXPECT_EQ(Load(facade, Folder("usermedia", "User Media")), nullptr);
  EXPECT_EQ(portals.tovelund.server.count("/api/user/media/"), 1u);
  EXPECT_EQ(portals.brannoway.server.requests().size(), 0u);

  // An empty portal keeps the one the provider was made for; "Tovelund" made as such stays there.
  auto plain = portals.signedIn("Brannoway", std::string(""));
  EXPECT_EQ(plain->providerName(), "Brannoway");
  EXPECT_EQ(portals.brannoway.server.count("/api/login/"), 1u);
  auto sister = portals.signedIn("Tovelund");
  EXPECT_EQ(sister->providerName(), "Tovelund");
  // One login from the facade that switched over and one from the facade made under the sister's
  // name.
  EXPECT_EQ(portals.tovelund.server.count("/api/login/"), 2u);
}

// A list of errors gives its first entry and an object the entry "1"; an object without "1" falls
// back to a general text. An empty list, other JSON and even plain text count as a sign-in with no
// token. Failures by status keep their own code, and 202 is refused although its body is a good
// login.
TEST(WEProviderBrannoway, PortalErrorsOfBothShapesGive101AndOtherAnswersSignIn) {
  struct Case {
    std::string name;
    Answer answer;
    std::string domain;
    int64_t code;  // 0: signed in
    std::string description;
  } cases[] = {
      {"list", Answer::JSON(R"({"errors":["Wrong user name or password"]})"), "WebEngine", 101, "Wrong user name or password"},
      {"object", Answer::JSON(R"({"errors":{"1":"Account locked"}})"), "WebEngine", 101, "Account locked"},
      {"object without 1", Answer::JSON(R"({"errors":{"2":"other"}})"), "WebEngine", 101, "Bad Request to Server"},
      {"empty list", Answer::JSON(R"({"errors":[]})"), "", 0, ""},
      {"neither", Answer::JSON(R"({"status":"ok"})"), "", 0, ""},
      {"no json", Answer::Text("<html>maintenance</html>"), "", 0, ""},
      {"server failure", Answer::Text("down", 500), Net::kHTTPStatusDomain, 500, ""},
      {"unexpected status", Answer::JSON(kLogin, 202), "WebEngine", 202, "The service answered with status 202"},
  };
  for (const auto& test : cases) {
    // Each case gets fresh portals, so index 0 below is a request of that case and no earlier
    // answer is still in place.
    Portals portals;
    portals.brannoway.answer("login/", test.answer);
    auto facade = WEProvider::initWithProviderName("Brannoway", portals.dictionary());
    WEErrorRef result = Net::MakeError("pending", 1);
    bool done = false;
    Provider(facade).loginWithUserLogin("anna", kPassword, std::nullopt, [&](WEErrorRef error) {
      result = error;
      done = true;
    });
    ASSERT_TRUE(Pump([&] { return done; })) << test.name;
    if (test.code == 0) {
      EXPECT_EQ(result, nullptr) << test.name;
      auto user = std::make_shared<WEUser>();
      bool filled = false;
      // Filling the user sends the group listing, whose form shows what token the provider holds
      // after such a login.
      Provider(facade).fillUser(user, [&](WEErrorRef) { filled = true; });
      ASSERT_TRUE(Pump([&] { return filled; }));
      // The answers held no user data, so the id is empty, while the login name still comes from
      // the form.
      EXPECT_EQ(user->userId, "") << test.name;
      EXPECT_EQ(user->userLogin, "anna") << test.name;
      EXPECT_EQ(PartValue(portals.brannoway.server.requests("/api/list/group/").at(0), "token"), "") << test.name;
      continue;
    }
    ASSERT_NE(result, nullptr) << test.name;
    EXPECT_EQ(result->domain, test.domain) << test.name;
    EXPECT_EQ(result->code, test.code) << test.name;
    // An empty description in the table means that the text is not checked.
    if (!test.description.empty()) {
      EXPECT_EQ(result->localizedDescription(), test.description) << test.name;
    }
    // Errors in this domain must also say which address failed.
    if (test.domain == "WebEngine") {
      EXPECT_EQ(result->value(Net::kFailingURLKey), portals.brannoway.server.url("/api/login/")) << test.name;
    }
  }
}

TEST(WEProviderBrannoway, TheThreeListingShapesFillTheirOwnObjects) {
  Portals portals;
  auto facade = portals.signedIn();
  auto& portal = portals.brannoway;
  // The root: "User Media" first, then the groups by name; a value that is no object is skipped.
  auto root = std::make_shared<WEFileObject>();
  // An object without id or type is taken for the root, and loading gives it both.
  ASSERT_EQ(Load(facade, root), nullptr);
  EXPECT_EQ(root->objectId, "root");
  EXPECT_EQ(root->type, WEFileObjectTypeFolder);
  // "User Media" is added by the provider, as the answer has two real groups; with the junk entry
  // skipped that makes three.
  ASSERT_EQ(root->children.size(), 3u);
  EXPECT_EQ(root->children[0]->objectId, "usermedia");
  EXPECT_EQ(root->children[0]->name, "User Media");
  EXPECT_EQ(root->children[1]->objectId, "9");
  EXPECT_EQ(root->children[2]->name, "Math");
  EXPECT_EQ(root->children[2]->desc, "Matte");
  EXPECT_EQ(root->children[2]->parentId, "root");
  EXPECT_TRUE(root->children[2]->isBasicInfoLoaded);
  // Signing in has already asked for this listing, so the count is compared with itself and not
  // with a fixed number.
  size_t asked = portal.server.count("/api/list/group/");
  ASSERT_EQ(Load(facade, root), nullptr);  // loaded: answered at once
  EXPECT_EQ(portal.server.count("/api/list/group/"), asked);

  // A group's media: items without a download address are left out; images fall back.
  portal.answer("list/group/|17", Answer::JSON(R"({"usermedia":{"data":[
      {"VID":"v1","title":"Tur","file_extension":"mp4","description":"Fjell","duration":"01:02","mediatype":"video",
       "downloadhd_url":"http://cdn.test/hd.mp4","download_url":"http://cdn.test/sd.mp4","thumbnail_url":"http://cdn.test/t1.jpg"},
      {"VID":"v2","title":"Borte","file_extension":"mp4","mediatype":"video","download_url":5},
      {"VID":42,"title":"Bilde","file_extension":"jpg","mediatype":"image","image_url":"http://cdn.test/i.jpg","thumbnail_url":"http://cdn.test/t3.jpg"},
      {"VID":"v4","title":"Liten","file_extension":"png","mediatype":"image","thumbnail_url":"http://cdn.test/t4.png"},
      "junk"]}})"));
  // A group whose "groups" is no object leaves the children as they were.
  portal.answer("list/group/|9", Answer::JSON(R"({"group_list":{"groups":[]}})"));
  portal.answer("user/media/", Answer::JSON(R"({"something":"else"})"));
  auto math = root->children[2];
  auto art = root->children[1];
  // A child no answer contains, to show that the list was left alone.
  art->children = {Folder("kept")};
  // Both listings run at once: each answer fills the folder it was asked for.
  int done = 0;
  WEErrorRef mathError, artError;
  // Neither call is waited for before the next, so two answers are outstanding together and a
  // provider with one shared current folder would mix them up.
  facade->loadFileObject(math, [&](WEErrorRef e) { mathError = e, ++done; });
  facade->loadFileObject(art, [&](WEErrorRef e) { artError = e, ++done; });
  ASSERT_TRUE(Pump([&] { return done == 2; }));
  EXPECT_EQ(mathError, nullptr);
  EXPECT_EQ(artError, nullptr);
  // Of five entries three remain: v2 goes because its address is the number 5 and not a string,
  // and "junk" because it is no object.
  ASSERT_EQ(math->children.size(), 3u);
  EXPECT_EQ(math->children[0]->objectId, "v1");
  // The name is the title, a dot and the file extension.
  EXPECT_EQ(math->children[0]->name, "Tur.mp4");
  EXPECT_EQ(math->children[0]->desc, "Fjell");
  // The size text of a media item holds its duration.
  EXPECT_EQ(math->children[0]->sizeString, "01:02");
  // The HD address is preferred when an item has both.
  EXPECT_EQ(math->children[0]->uploadLocation, "http://cdn.test/hd.mp4");
  EXPECT_EQ(math->children[0]->thumbnailURL, "http://cdn.test/t1.jpg");
  EXPECT_EQ(math->children[0]->type, WEFileObjectTypeFile);
  EXPECT_EQ(math->children[0]->parentId, "17");
  EXPECT_EQ(math->children[0]->parentName, "Math");
  // The id arrives as the number 42 and is turned into text.
  EXPECT_EQ(math->children[1]->objectId, "42");
  EXPECT_EQ(math->children[1]->uploadLocation, "http://cdn.test/i.jpg");
  // With no image address of its own, an image is fetched from its thumbnail address.
  EXPECT_EQ(math->children[2]->uploadLocation, "http://cdn.test/t4.png");
  ASSERT_EQ(art->children.size(), 1u);
  EXPECT_EQ(art->children[0]->objectId, "kept");
  // An answer that changes nothing still counts as loaded, so the folder is not asked for again.
  EXPECT_TRUE(art->isFullInfoLoaded);
  auto groupRequest = portal.server.requests("/api/list/group/").back();
  // Either of the two group requests may be the later one; both carry this limit, so the check
  // does not depend on which it is.
  EXPECT_EQ(PartValue(groupRequest, "result"), "9999");

  // Neither shape: "User Media" alone.
  auto media = Folder("usermedia", "User Media");
  ASSERT_EQ(Load(facade, media), nullptr);
  auto mediaRequest = portal.server.requests("/api/user/media/").at(0);
  // For "User Media" the group id sent is the object's own id.
  EXPECT_EQ(PartValue(mediaRequest, "gid"), "usermedia");
  EXPECT_EQ(PartValue(mediaRequest, "result"), "9999");
  ASSERT_EQ(media->children.size(), 1u);
  EXPECT_EQ(media->children[0]->objectId, "usermedia");
  EXPECT_EQ(portal.refused(), 0);

  // A portal error in a listing is error 101 and leaves the object unloaded.
  portal.answer("list/group/|55", Answer::JSON(R"({"errors":["Session expired"]})"));
  auto expired = Folder("55");
  WEErrorRef error = Load(facade, expired);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->code, 101);
  // Left unloaded, the folder is asked for again on the next try and not answered from memory.
  EXPECT_FALSE(expired->isFullInfoLoaded);
}

TEST(WEProviderBrannoway, TheUploadSendsItsSignedPartsThenTheFileLast) {
  Portals portals;
  auto facade = portals.signedIn();
  std::string content(400000, 'u');
  std::string movie = WriteFile(TestSupport::MakeTempFolder("portal") + "/Klassetur.mov", content);
  // The cases cover what is sent for thin metadata: an empty description becomes a fixed Norwegian
  // text, several groups are joined as "9, 17", and with no groups the part is left out
  // altogether.
  struct Case {
    std::string description;
    std::vector<std::string> groups;
    std::string sentDescription, sentGroups;
  } cases[] = {{"", {"9", "17"}, "ingen beskrivelse", "9, 17"}, {"Vår tur", {}, "Vår tur", "<absent>"}, {"En", {"9"}, "En", "9"}};
  // The portal keeps every upload it receives, so the index moves on by one to find the request
  // that belongs to each case.
  size_t index = 0;
  for (const auto& test : cases) {
    WEMetadata metadata = {{WEMetadataTitle, std::string("Tur")},         {WEMetadataDescription, test.description},
                           {WEMetadataTags, std::string("skole, vår")},  {WEMetadataChannel, std::string("c3")},
                           {WEMetadataGroups, test.groups},               {WEMetadataPrivacy, std::string("public")},
                           {WEMetadataCommons, std::string("2")},         {WEMetadataContentType, std::string("video/quicktime")}};
    UploadRecord record;
    record.start(facade, movie, metadata);
    ASSERT_TRUE(Pump([&] { return record.calls > 0; }));
    // Counting after things have settled catches a completion that is called twice.
    Settle();
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.error, nullptr);
    ASSERT_FALSE(record.progress.empty());
    EXPECT_FLOAT_EQ(record.progress.back(), 1.0f);
    auto post = portals.brannoway.server.requests("/api/user/upload/").at(index++);
    EXPECT_EQ(PartValue(post, "video_title"), "Tur");
    EXPECT_EQ(PartValue(post, "video_desc"), test.sentDescription);
    EXPECT_EQ(PartValue(post, "video_group"), test.sentGroups);
    EXPECT_EQ(PartValue(post, "video_keyword"), "skole, vår");
    EXPECT_EQ(PartValue(post, "video_channel"), "c3");
    EXPECT_EQ(PartValue(post, "video_privacy"), "public");
    EXPECT_EQ(PartValue(post, "ccommon"), "2");
    EXPECT_EQ(PartValue(post, "uid"), "U77");
    // The length has to be worked out before sending, across all the parts and the file.
    EXPECT_EQ(post.header("Content-Length"), std::to_string(post.body.size()));
    // The file must be the last part, after all the signed fields.
    const auto& file = post.parts.back();
    EXPECT_EQ(file.header("Content-Disposition"), "form-data; name=\"videoupload\"; filename=\"Klassetur.mov\"");
    // The type of the file part is fixed text; the video/quicktime given in the metadata does not
    // replace it.
    EXPECT_EQ(file.header("Content-Type"), "application/octect-stream");
    EXPECT_EQ(file.body, content);
  }
  EXPECT_EQ(portals.brannoway.refused(), 0);

  // A movie still under a partial name goes up under the name the facade is told.
  const std::string partial = WriteFile(TestSupport::MakeTempFolder("portal") + "/.render.mov.tw-partial-1", content);
  UploadRecord named;
  // The last argument overrides the name taken from the path, so the portal does not see the
  // partial one.
  named.start(facade, partial, {{WEMetadataTitle, std::string("Tur")}}, "render.mov");
  ASSERT_TRUE(Pump([&] { return named.calls > 0; }));
  EXPECT_EQ(named.error, nullptr);
  EXPECT_EQ(
      portals.brannoway.server.requests("/api/user/upload/").at(index++).parts.back().header("Content-Disposition"),
      "form-data; name=\"videoupload\"; filename=\"render.mov\"");

  portals.brannoway.answer("user/upload/", Answer::JSON(R"({"errors":{"1":"File too large"}})"));
  UploadRecord refused;
  refused.start(facade, movie, {{WEMetadataTitle, std::string("Tur")}});
  ASSERT_TRUE(Pump([&] { return refused.calls > 0; }));
  ASSERT_NE(refused.error, nullptr);
  // Upload answers go through the same error reading as the login, here in the object shape.
  EXPECT_EQ(refused.error->code, 101);
  EXPECT_EQ(refused.error->localizedDescription(), "File too large");

  Answer held = Answer::JSON("{}");
  held.pieces = {"{}"};
  // Holds back the answer's body so that the upload is still running when it is cancelled.
  held.gate = std::make_shared<TestSupport::PieceGate>();
  portals.brannoway.answer("user/upload/", held);
  UploadRecord cancelled;
  cancelled.start(facade, movie, {{WEMetadataTitle, std::string("Tur")}});
  // Three cases, the renamed movie and the refused one make five; the sixth request is the upload
  // to cancel.
  ASSERT_TRUE(PollUntil([&] { return portals.brannoway.server.count("/api/user/upload/") == 6; }));
  facade->cancelUpload(cancelled.upload);
  // Lets the answer go after the cancel, to show that a late reply does not complete the upload
  // again.
  held.gate->release(2);
  Settle();
  EXPECT_EQ(cancelled.calls, 1);
  // A cancelled upload completes with no error, unlike a cancelled download, which reports
  // WEErrorCancelled. A caller cannot tell a cancelled upload from a finished one by the error.
  EXPECT_EQ(cancelled.error, nullptr);
}

TEST(WEProviderBrannoway, ThumbnailsComeFromTheItemsAddressAndFailuresCarryThePortalsReason) {
  Portals portals;
  auto facade = portals.signedIn();
  // Two by two pixels of four bytes are 16 bytes in all, 8 to a row.
  Graphics::Image picture = Graphics::Image::FromPixels(2, 2, std::vector<uint8_t>(16, 200).data(), 8);
  std::vector<uint8_t> png = Graphics::EncodePNG(picture);
  Answer image;
  image.headers = {{"Content-Type", "image/png"}};
  image.body.assign(png.begin(), png.end());
  portals.brannoway.server.script("GET", "/thumbs/v1.png", {image});
  // The reason sits under "err" and "expl" here, a different shape from the "errors" of the signed
  // forms.
  portals.brannoway.server.script("GET", "/thumbs/gone.png", {Answer::JSON(R"({"err":{"expl":"No such thumbnail"}})", 404)});
  auto item = std::make_shared<WEFileObject>();
  item->type = WEFileObjectTypeFile;
  item->thumbnailURL = portals.brannoway.server.url("/thumbs/v1.png");
  struct Case {
    std::string address;
    int64_t code;  // 0: a picture
    std::string description;
  } cases[] = {{"/thumbs/v1.png", 0, ""}, {"/thumbs/gone.png", 404, "No such thumbnail"}, {"", WEErrorInvalidParameter, "The item has no thumbnail address"}};
  for (const auto& test : cases) {
    // An empty address in the table stays empty on the item; it must not turn into the bare host.
    item->thumbnailURL = test.address.empty() ? "" : portals.brannoway.server.url(test.address);
    auto thumbnail = std::make_shared<WEFileThumbnail>();
    thumbnail->size = 1;
    WEErrorRef result = Net::MakeError("pending", 1);
    bool done = false;
    facade->loadThumbnail(thumbnail, item, [&](WEErrorRef error) {
      result = error;
      done = true;
    });
    ASSERT_TRUE(Pump([&] { return done; })) << test.address;
    if (test.code == 0) {
      EXPECT_EQ(result, nullptr);
      // The width proves that the bytes were decoded into a picture and not merely fetched.
      EXPECT_EQ(thumbnail->image.PixelWidth(), 2);
      continue;
    }
    ASSERT_NE(result, nullptr) << test.address;
    EXPECT_EQ(result->code, test.code) << test.address;
    EXPECT_EQ(result->localizedDescription(), test.description) << test.address;
  }
  // By id alone there is no address to fetch: a clear error, not a request.
  size_t before = portals.brannoway.server.requests().size();
  WEErrorRef byId;
  bool done = false;
  facade->loadThumbnailForObjectId(std::make_shared<WEFileThumbnail>(), "v1", [&](WEErrorRef error) {
    byId = error;
    done = true;
  });
  ASSERT_TRUE(Pump([&] { return done; }));
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(byId->code, WEErrorInvalidParameter);
  // The total over all paths is unchanged, so the error was made without asking the portal.
  EXPECT_EQ(portals.brannoway.server.requests().size(), before);
}

TEST(WEProviderBrannoway, DownloadsAreEscapedOnceReportProgressOnTheTimerAndACancelEndsOnce) {
  Portals portals;
  auto facade = portals.signedIn();
  auto& server = portals.brannoway.server;
  Answer slow;
  // 1000 of 4000 bytes arrive first, which makes the first progress value exactly 0.25.
  slow.pieces = {std::string(1000, 'a'), std::string(3000, 'b')};
  slow.gate = std::make_shared<TestSupport::PieceGate>();
  // The listener matches the decoded path, so both the given escape and the plain space must
  // arrive as spaces. Escaping twice would turn %20 into %2520 and miss this answer.
  server.script("GET", "/media/my clip file.mp4", {slow});
  std::string folder = TestSupport::MakeTempFolder("portal");
  // The timer runs on this clock, so time passes in the RunFor calls below and the number of ticks
  // is known.
  Dispatch::VirtualClock clock;

  auto item = std::make_shared<WEFileObject>();
  item->objectId = "v1";
  item->type = WEFileObjectTypeFile;
  item->uploadLocation = server.url("/media/my%20clip file.mp4");  // one escape given, one space not
  std::vector<float> progress;
  int calls = 0;
  WEErrorRef result = Net::MakeError("pending", 1);
  auto download = facade->queueDownloadWithFileObject(item, folder + "/clip.mp4", [&](float f) { progress.push_back(f); }, [&](WEErrorRef e) {
    ++calls;
    result = e;
  });
  slow.gate->release();
  // Waits for the bytes before the clock moves, or the first tick could report less. The fetcher
  // is tested first because it need not exist as soon as the download is queued.
  ASSERT_TRUE(PollUntil([&] { return download->downloadFetcher && download->downloadFetcher->downloadedLength() >= 1000; }));
  Dispatch::RunLoop::Main().RunFor(0.25);
  Dispatch::RunLoop::Main().RunFor(0.25);  // unchanged: not passed on again
  // A quarter is exact as a float, so plain equality is enough.
  EXPECT_EQ(progress, std::vector<float>{0.25f});
  slow.gate->release();
  ASSERT_TRUE(Pump([&] { return calls == 1; }));
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(server.requests("/media/my clip file.mp4").size(), 1u);
  std::ifstream file(folder + "/clip.mp4", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), std::string(1000, 'a') + std::string(3000, 'b'));

  // A failed download carries the portal's reason and leaves no file.
  item->uploadLocation = server.url("/media/gone.mp4");
  // The same item is used again with another address, and the download must follow the address it
  // holds now.
  server.script("GET", "/media/gone.mp4", {Answer::JSON(R"({"err":{"expl":"Removed by the teacher"}})", 410)});
  WEErrorRef failed;
  facade->queueDownloadWithFileObject(item, folder + "/gone.mp4", nullptr, [&](WEErrorRef e) { failed = e; });
  ASSERT_TRUE(Pump([&] { return failed != nullptr; }));
  EXPECT_EQ(failed->code, 410);
  EXPECT_EQ(failed->localizedDescription(), "Removed by the teacher");
  // Neither the error body nor an empty file may be left under the requested name.
  EXPECT_FALSE(fs::exists(folder + "/gone.mp4"));

  // Cancelled while running: one completion, no more progress.
  auto gate = std::make_shared<TestSupport::PieceGate>();
  // The earlier gate has already let its pieces through, so this answer needs a new one to hold
  // the download back.
  slow.gate = gate;
  server.script("GET", "/media/long.mp4", {slow});
  item->uploadLocation = server.url("/media/long.mp4");
  int cancelCalls = 0;
  std::vector<float> cancelProgress;
  WEErrorRef cancelResult;
  auto cancelled = facade->queueDownloadWithFileObject(item, folder + "/long.mp4", [&](float f) { cancelProgress.push_back(f); }, [&](WEErrorRef e) {
    ++cancelCalls;
    cancelResult = e;
  });
  // Cancelling after the request has arrived tests a running fetch; the cancel before the fetch is
  // tested further down.
  ASSERT_TRUE(PollUntil([&] { return server.count("/media/long.mp4") == 1; }));
  facade->cancelDownload(cancelled);
  // Both pieces are let go, so there is data that could still cause progress or a second
  // completion.
  gate->release(2);
  // One second covers four ticks of the quarter-second timer, enough for a timer that was still
  // alive to report.
  Dispatch::RunLoop::Main().RunFor(1.0);
  Settle();
  EXPECT_EQ(cancelCalls, 1);
  ASSERT_NE(cancelResult, nullptr);
  EXPECT_EQ(cancelResult->code, WEErrorCancelled);
  EXPECT_TRUE(cancelProgress.empty());
  // The timer must be gone after the cancel, since its ticks would go on calling back for a
  // finished download.
  EXPECT_EQ(cancelled->progressTimer, nullptr);

  // A cancel before the fetch began (the item's load is still queued) ends once and fetches nothing.
  int earlyCalls = 0;
  auto early = facade->queueDownloadWithFileObject(item, folder + "/early.mp4", nullptr, [&](WEErrorRef) { ++earlyCalls; });
  // No run loop turn lies between queueing and cancelling, so the queued load finds the download
  // already cancelled.
  facade->cancelDownload(early);
  Settle();
  EXPECT_EQ(earlyCalls, 1);
  // The item still points at the long movie, so the single request counted is that of the download
  // cancelled before.
  EXPECT_EQ(server.count("/media/long.mp4"), 1u);
}

// A percent sign followed by two hex digits is taken as an escape and kept, so "a%20b" stays as it
// is, while the one in "100%.mp4" becomes %25. The separators ?, & and = pass through, but quotes,
// braces and angle brackets are escaped. Other characters are escaped byte by byte in UTF-8: ø is
// two bytes and becomes %C3%B8.
TEST(WEProviderBrannoway, AddressesAreEscapedOnce) {
  struct Case {
    std::string given, sent;
  } cases[] = {{"http://cdn.test/a b.mp4", "http://cdn.test/a%20b.mp4"},
               {"http://cdn.test/a%20b.mp4", "http://cdn.test/a%20b.mp4"},
               {"http://cdn.test/v?id=1&name=\"x\"", "http://cdn.test/v?id=1&name=%22x%22"},
               {"http://cdn.test/100%.mp4", "http://cdn.test/100%25.mp4"},
               {"http://cdn.test/{a}<b>", "http://cdn.test/%7Ba%7D%3Cb%3E"},
               {"http://cdn.test/sjø.mp4", "http://cdn.test/sj%C3%B8.mp4"}};
  for (const auto& test : cases) EXPECT_EQ(WEEscapeURLOnce(test.given), test.sent) << test.given;
}
