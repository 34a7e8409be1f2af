// The export screens under test: a headless screen of a chosen profile, a fresh globals object
// with the app's scenes, the root view controller for overlays, web providers whose service is a
// fake the case describes (metadata keys, choices, folder tree, the user's limits), and small
// projects made at test time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Export/ExportMetadataProtocol.h"
#include "App/Export/ExportMetadataViewController.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/UI/TestHarness.h"

namespace ExportTest {

UI::ScreenProfile Phone();
UI::ScreenProfile Tablet();

// A deployment that configures every web service: each one's sign-in and a host.
inline constexpr const char* kEveryServiceDeployment = R"({"providers": {
    "Facebook": {"o2clientid": "fb", "o2clientsecret": "s", "hostGraph": "https://graph.social.test"},
    "Youtube": {"o2clientid": "yt", "o2clientsecret": "s", "hostOAuth": "https://accounts.video.test",
                "hostAPI": "https://api.video.test"},
    "GoogleDrive": {"hostOAuth": "https://accounts.video.test", "hostAPI": "https://drive.video.test"},
    "Box": {"o2clientid": "box", "o2clientsecret": "s", "hostAPI": "https://api.box.test"},
    "Vimeo": {"o1key": "vi", "o1secret": "s", "hostAPI": "https://api.vimeo.test"},
    "Dropbox": {"o2clientid": "db", "o2clientsecret": "s", "hostAPI": "https://api.drop.test"},
    "OneDrive": {"o2clientid": "od", "o2clientsecret": "s", "hostAPI": "https://api.drive.test"},
    "Brannoway": {"custSharedKey": "k", "hostBrannoway": "https://portal.test"},
    "Tovelund": {"hostTovelund": "https://sister.test"}}})";

// What a fake service answers. Folders are listed by id; the root ("" asked) is "root".
struct FakeService {
  struct Entry {
    int type = WebEngine::WEFileObjectTypeFile;
    std::string id, name;
    uint64_t size = 0;
  };
  WebEngine::WEProviderType type = WebEngine::WEProviderTypeUploadOnly;
  std::vector<std::string> keys;
  std::map<std::string, std::vector<std::string>> values, displayNames;
  std::map<std::string, std::string> defaults;
  WebEngine::WEUser user;
  std::map<std::string, std::vector<Entry>> folders;
  std::map<std::string, std::string> folderNames, parents;
  // Listings and thumbnails answer at once unless held; held ones wait in order.
  bool holdListings = false;
  std::vector<std::function<void()>> heldListings;
  bool thumbnails = false;
  bool holdThumbnails = false;
  std::vector<std::function<void()>> heldThumbnails;
  std::vector<std::string> listed;  // ids, in the order asked
  WebEngine::WEErrorRef createFolderError;
  std::vector<std::string> createdFolders;  // "parent/name"
};

// Registers the fake under the registry name (one of the registry's own names).
void RegisterFakeProvider(const std::string& name, const std::shared_ptr<FakeService>& service);
// The facade of that name, signed in (its user filled).
std::shared_ptr<WebEngine::WEProvider> SignedInProvider(const std::string& name);

// Records what the form tells the process page, with copies of its result at Done.
class RecordingPage : public Export::ExportMetadataProtocol {
 public:
  std::vector<std::string> calls;
  Export::ExportMetaDictionary dictionary;
  RenderModel::OutputSettings settings;
  void metaPressedDone(Export::ExportMetadataViewController& form) override {
    calls.push_back("done");
    dictionary = form.metaDictionary();
    settings = form.outputSettings();
  }
  void metaPressedCancel() override { calls.push_back("cancel"); }
  void metaPressedSignOut() override { calls.push_back("signout"); }
};

class ExportFixture : public ::testing::Test {
 public:
  explicit ExportFixture(const UI::ScreenProfile& profile = Tablet());
  ~ExportFixture() override;
  Shell::KivGlobals& globals() { return Shell::KivGlobals::sharedGlobals(); }

  // A project of `seconds` of one photo clip (none for 0), notes as given.
  std::shared_ptr<TimelineModel::ITimeline> makeProject(const std::string& name, double seconds,
                                                        const std::string& notes = {});
  // Presents the form for the provider and the process type, and lets it appear.
  std::shared_ptr<Export::ExportMetadataViewController> open(const std::string& providerName, int processType);
  std::shared_ptr<Export::ExportMetadataViewController> shownForm() const;
  // The service behind a registry name, registered on first use.
  std::shared_ptr<FakeService> service(const std::string& name, WebEngine::WEProviderType type);
  // Taps Done (or calls an action) and lets the overlay go.
  void settle() { harness->advance(1); }
  // The alert on screen, if any.
  std::shared_ptr<UI::UIAlertView> shownAlert() const;
  // Answers the alert on screen with its button.
  void answerAlert();

  std::unique_ptr<UI::TestHarness> harness;
  std::shared_ptr<Shell::KivAppDelegate> delegate;
  std::shared_ptr<RecordingPage> page = std::make_shared<RecordingPage>();
  std::shared_ptr<TimelineModel::ITimeline> project;
  std::map<std::string, std::shared_ptr<FakeService>> services;
};

}  // namespace ExportTest
