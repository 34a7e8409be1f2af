// What the four storage providers share, one table each: the thumbnail sizes they ask for, and
// downloads whose progress comes on the quarter-second timer, with one completion on a cancel
// (while the content runs, and while the item is still being loaded).
#include <gtest/gtest.h>

#include <filesystem>

#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Dispatch/Clock.h"
#include "tests/Components/WebEngine/WebEngine/StorageTestSupport.h"

using namespace WebEngine;
using namespace WebEngineTests;
using TestSupport::Answer;

namespace {

// Gives the dictionary keys under which a service's base addresses are configured; StorageService
// starts one listener for each key. GoogleDrive and OneDrive share the final return, as would any
// name not tested above it, so a service with other hosts needs a branch of its own.
std::vector<std::string> HostsOf(const std::string& provider) {
  if (provider == "Box") return {"hostOAuth", "hostAPI", "hostUpload"};
  if (provider == "Dropbox") return {"hostWeb", "hostAPI", "hostContent"};
  return {"hostOAuth", "hostAPI"};
}

// Starts searching from the beginning after each replacement, which ends only if `what` is not
// empty and `with` does not contain it. Text without `what` stays as it is.
void Replace(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at; (at = text.find(what)) != std::string::npos;) text.replace(at, what.size(), with);
}

}  // namespace

TEST(WEStorageProviders, TheRegistryMakesEachServiceByItsName) {
  for (const char* name : {"Box", "Dropbox", "GoogleDrive", "OneDrive"}) {
    StorageService service(name, HostsOf(name));
    WEErrorRef error;
    auto facade = WEProvider::initWithProviderName(name, service.dictionary(), &error);
    EXPECT_EQ(error, nullptr) << name;
    EXPECT_TRUE(facade->isInitialized()) << name;
    EXPECT_EQ(facade->providerName(), name);
    EXPECT_EQ(facade->getType(), WEProviderTypeStorage) << name;
    EXPECT_EQ(facade->authType(), WEAuthTypeOAuth2) << name;
    EXPECT_EQ(facade->keychainName(), std::string("Tarnwick: ") + name);
    EXPECT_EQ(facade->getMetadataKeys(), (std::vector<std::string>{"mdfilename", "mdfolderid"})) << name;
    EXPECT_FALSE(facade->getMetadataValuesForKey("mdfilename").has_value());
    EXPECT_FALSE(facade->getMetadataDisplayNamesForKey("mdfolderid").has_value());
    EXPECT_EQ(std::get<std::string>(facade->getMetadataDefaultValueForKey("mdfolderid")), "");
    // The sign-in signs only the configured hosts.
    auto hosts = facade->internalProvider()->getAuthorizedHosts();
    // Only the number is compared: three hosts for Box and Dropbox, two for GoogleDrive and
    // OneDrive.
    EXPECT_EQ(hosts.size(), HostsOf(name).size()) << name;
    // Without its client secret the service is not created.
    auto dictionary = service.dictionary();
    // The same dictionary served the successful creation above, so the missing secret is the one
    // difference that can cause the error.
    dictionary.erase(WEKeyOAuth2ClientSecret);
    WEProvider::initWithProviderName(name, dictionary, &error);
    ASSERT_NE(error, nullptr) << name;
    EXPECT_EQ(error->code, 2);
  }
}

TEST(WEStorageProviders, ThumbnailSizesOfEveryService) {
  // `size` is the index the caller sets on the thumbnail, and the rest is the request it must lead
  // to. An empty `parameter` means that the size is part of the path, as with GoogleDrive, and
  // that no query value is checked.
  struct Case {
    std::string provider;
    int size;
    std::string host, path, parameter, value;
  } cases[] = {
      {"Box", 0, "hostAPI", "/2.0/files/F/thumbnail.png", "min_width", "64"},
      {"Box", 1, "hostAPI", "/2.0/files/F/thumbnail.png", "min_height", "128"},
      {"Box", 2, "hostAPI", "/2.0/files/F/thumbnail.png", "min_width", "256"},
      {"Box", 3, "hostAPI", "/2.0/files/F/thumbnail.png", "min_height", "256"},
      {"Dropbox", 0, "hostContent", "/1/thumbnails/dropbox/F", "size", "s"},
      {"Dropbox", 1, "hostContent", "/1/thumbnails/dropbox/F", "size", "m"},
      {"Dropbox", 2, "hostContent", "/1/thumbnails/dropbox/F", "size", "l"},
      {"Dropbox", 3, "hostContent", "/1/thumbnails/dropbox/F", "size", "xl"},
      {"GoogleDrive", 0, "hostAPI", "/thumb/F=s220", "", ""},
      {"GoogleDrive", 1, "hostAPI", "/thumb/F=s640", "", ""},
      {"GoogleDrive", 2, "hostAPI", "/thumb/F=s1024", "", ""},
      {"GoogleDrive", 3, "hostAPI", "/thumb/F=s2048", "", ""},
      {"OneDrive", 0, "hostAPI", "/v5.0/F/picture", "type", "thumbnail"},
      {"OneDrive", 1, "hostAPI", "/v5.0/F/picture", "type", "album"},
      {"OneDrive", 2, "hostAPI", "/v5.0/F/picture", "type", "normal"},
      {"OneDrive", 3, "hostAPI", "/v5.0/F/picture", "type", "full"},
  };
  for (const auto& test : cases) {
    std::string label = test.provider + " " + std::to_string(test.size);
    StorageService service(test.provider, HostsOf(test.provider));
    auto& host = service.host(test.host);
    // The picture's width depends on the size index: 4 << 0 is 4 pixels and 4 << 3 is 32. The
    // width check at the end therefore shows that the decoded image is the one scripted for this
    // case.
    host.script("GET", test.path, {PNGAnswer(4 << test.size)});
    if (test.provider == "GoogleDrive") {
      // GoogleDrive learns the picture's address from the item. The link ends in "=s220" for every
      // case while the expected path varies, so for size 3 the provider has to turn
      // "/thumb/F=s220" into "/thumb/F=s2048" before asking.
      host.script("GET", "/drive/v2/files/F", {Answer::JSON(R"({"mimeType":"image/png","thumbnailLink":")" + host.url("/thumb/F=s220") + R"("})")});
    }
    auto facade = service.facade();
    auto thumbnail = std::make_shared<WEFileThumbnail>();
    thumbnail->size = test.size;
    // Success is reported as a null error, so the variable starts with a placeholder whose domain
    // tells "not called yet" from both success and a real failure.
    WEErrorRef error = Net::MakeError("pending", 1);
    auto done = [&](WEErrorRef e) { error = e; };
    // Both forms: by the object and by its id.
    std::string id = test.provider == "Dropbox" ? "/F" : "F";
    // Sizes 1 and 3 go by the object, 0 and 2 by the id, so every service passes through each form
    // twice.
    if (test.size % 2) {
      facade->loadThumbnail(thumbnail, Object(id), done);
    } else {
      facade->loadThumbnailForObjectId(thumbnail, id, done);
    }
    ASSERT_TRUE(Pump([&] { return !error || error->domain != "pending"; })) << label;
    EXPECT_EQ(error, nullptr) << label;
    ASSERT_EQ(host.count(test.path), 1u) << label;
    if (!test.parameter.empty()) {
      EXPECT_EQ(host.requests(test.path)[0].parameter(test.parameter), test.value) << label;
    }
    ASSERT_TRUE(thumbnail->image) << label;
    EXPECT_EQ(thumbnail->image.PixelWidth(), 4 << test.size) << label;
  }
}

namespace {

// One download takes two requests: the item's information from `infoHost`, then the bytes from
// `contentHost`. Only Dropbox uses different listeners for the two.
struct DownloadCase {
  std::string provider;
  std::string objectId;
  std::string infoHost, infoPath, infoJSON;  // "%CONTENT%" stands for the content's address
  std::string contentHost, contentPath;
};

// Each item announces 4000 bytes, the sum of the two pieces sent below, so the progress fraction
// has a known total. GoogleDrive gives the size as a string and the others as a number, and both
// must be understood.
const DownloadCase kDownloads[] = {
    {"Box", "f1", "hostAPI", "/2.0/files/f1", R"({"id":"f1","name":"a.mov","size":4000})", "hostAPI", "/2.0/files/f1/content"},
    {"Dropbox", "/f1", "hostAPI", "/1/metadata/dropbox/f1", R"({"path":"/f1","bytes":4000})", "hostContent", "/1/files/dropbox/f1"},
    {"GoogleDrive", "f1", "hostAPI", "/drive/v2/files/f1", R"({"title":"a.mov","fileSize":"4000","downloadUrl":"%CONTENT%"})", "hostAPI",
     "/content/f1"},
    {"OneDrive", "f1", "hostAPI", "/v5.0/f1", R"({"id":"f1","name":"a.mov","type":"video","size":4000})", "hostAPI", "/v5.0/f1/content"},
};

// Both handlers capture `this`, so an outcome must stay in place until its download can no longer
// call back. `calls` counts completions, which lets the tests notice a second one as well as a
// missing one.
struct DownloadOutcome {
  int calls = 0;
  WEErrorRef error = Net::MakeError("pending", 1);
  std::vector<float> progress;
  std::shared_ptr<WEDownload> start(const std::shared_ptr<WEProvider>& facade, const std::string& id, const std::string& path) {
    auto object = Object(id, WEFileObjectTypeFile);
    return facade->queueDownloadWithFileObject(object, path, [this](float f) { progress.push_back(f); }, [this](WEErrorRef e) {
      ++calls;
      error = e;
    });
  }
};

}  // namespace

TEST(WEStorageProviders, DownloadsReportOnTheQuarterSecondTimerAndEndOnceWhenCancelled) {
  std::string folder = TestSupport::MakeTempFolder("downloads");
  for (const auto& test : kDownloads) {
    // The three parts below share this service, so its request counts add up from one part to the
    // next.
    StorageService service(test.provider, HostsOf(test.provider));
    auto& content = service.host(test.contentHost);
    std::string info = test.infoJSON;
    // Only GoogleDrive's text contains the placeholder; the content's address depends on the
    // listener started for this round, so it cannot stand in the table.
    Replace(info, "%CONTENT%", content.url(test.contentPath));
    service.host(test.infoHost).script("GET", test.infoPath, {Answer::JSON(info)});
    Answer slow;
    slow.pieces = {std::string(1000, 'a'), std::string(3000, 'b')};
    slow.gate = std::make_shared<TestSupport::PieceGate>();
    content.script("GET", test.contentPath, {slow});
    auto facade = service.facade();
    Dispatch::VirtualClock clock;

    // Progress: a quarter of the file is in, and the timer passes it on once.
    DownloadOutcome whole;
    std::string path = folder + "/" + test.provider + ".mov";
    auto download = whole.start(facade, test.objectId, path);
    slow.gate->release();
    // `downloadFetcher` is tested first because it is not there until the item has been loaded.
    // Arriving bytes are not announced through the loop, so the length has to be polled.
    ASSERT_TRUE(PollUntil([&] { return download->downloadFetcher && download->downloadFetcher->downloadedLength() >= 1000; })) << test.provider;
    Dispatch::RunLoop::Main().RunFor(0.25);
    Dispatch::RunLoop::Main().RunFor(0.25);  // unchanged: not passed on again
    // 1000 of 4000 bytes give 0.25, and the single entry after two timer periods shows that an
    // unchanged value is not repeated.
    EXPECT_EQ(whole.progress, std::vector<float>{0.25f}) << test.provider;
    slow.gate->release();
    ASSERT_TRUE(PollUntil([&] { return whole.calls == 1; })) << test.provider;
    EXPECT_EQ(whole.error, nullptr) << test.provider;
    EXPECT_EQ(ReadFile(path), std::string(1000, 'a') + std::string(3000, 'b')) << test.provider;
    EXPECT_EQ(download->progressTimer, nullptr);

    // Cancelled while the content runs: one completion (cancelled), no timer, no partial file.
    auto gate = std::make_shared<TestSupport::PieceGate>();
    slow.gate = gate;
    content.script("GET", test.contentPath, {slow});
    DownloadOutcome cancelled;
    auto running = cancelled.start(facade, test.objectId, path);
    // The first download made request one, so a count of two means that this download has reached
    // its content and the cancel falls in that phase.
    ASSERT_TRUE(PollUntil([&] { return content.count(test.contentPath) == 2; })) << test.provider;
    facade->cancelDownload(running);
    // Checked before the loop turns again: the completion is delivered inside cancelDownload
    // itself.
    EXPECT_EQ(cancelled.calls, 1) << test.provider;
    // The rest of the answer is let through only after the cancel, and the loop then runs for four
    // timer periods, so a late completion or progress call would be recorded.
    gate->release(2);
    Dispatch::RunLoop::Main().RunFor(1.0);
    Net::WaitForTransfers(10);
    Dispatch::RunLoop::Main().RunUntilIdle();
    EXPECT_EQ(cancelled.calls, 1) << test.provider;
    EXPECT_EQ(cancelled.error->code, 8) << test.provider;
    EXPECT_TRUE(cancelled.progress.empty());
    // The first part left a finished file at this same path, so the cancelled download must leave
    // nothing there, not even the earlier file.
    EXPECT_FALSE(std::filesystem::exists(path)) << test.provider;

    // Cancelled while the item loads: one completion and the content is never asked for.
    Answer held = Answer::JSON(info);
    // Sending the information as a gated piece keeps the item's request open until the release
    // further down.
    held.pieces = {info};
    held.gate = std::make_shared<TestSupport::PieceGate>();
    service.host(test.infoHost).script("GET", test.infoPath, {held});
    DownloadOutcome early;
    auto loading = early.start(facade, test.objectId, path);
    // The two earlier downloads each asked for the item once, so the third request is this one's.
    ASSERT_TRUE(PollUntil([&] { return service.host(test.infoHost).count(test.infoPath) == 3; })) << test.provider;
    facade->cancelDownload(loading);
    held.gate->release();
    Net::WaitForTransfers(10);
    Dispatch::RunLoop::Main().RunUntilIdle();
    EXPECT_EQ(early.calls, 1) << test.provider;
    EXPECT_EQ(early.error->code, 8) << test.provider;
    // Both requests belong to the earlier parts; the released item answer must not start a third.
    EXPECT_EQ(content.count(test.contentPath), 2u) << test.provider;
  }
}

TEST(WEStorageProviders, AnItemThatCannotBeLoadedFailsItsDownloadBeforeAnyFile) {
  std::string folder = TestSupport::MakeTempFolder("downloads");
  for (const auto& test : kDownloads) {
    StorageService service(test.provider, HostsOf(test.provider));
    service.host(test.infoHost).script("GET", test.infoPath, {Answer::JSON(R"({"error":"gone","message":"gone"})", 404)});
    auto facade = service.facade();
    DownloadOutcome outcome;
    std::string path = folder + "/" + test.provider + ".mov";
    outcome.start(facade, test.objectId, path);
    ASSERT_TRUE(Pump([&] { return outcome.calls == 1; })) << test.provider;
    ASSERT_NE(outcome.error, nullptr);
    // The HTTP status of the item's answer becomes the error code of the download.
    EXPECT_EQ(outcome.error->code, 404) << test.provider;
    EXPECT_FALSE(std::filesystem::exists(path)) << test.provider;
    EXPECT_EQ(service.host(test.contentHost).count(test.contentPath), 0u) << test.provider;
  }
}
