// The export screens' test fixture and its fake web service.
#include "ExportFixture.h"

#include <filesystem>
#include <fstream>

#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Foundation/Locale.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/ShellReset.h"
#include "tests/Support/TestHome.h"

namespace ExportTest {
namespace {

namespace fs = std::filesystem;
using namespace WebEngine;

// Stored-path roots follow each case's own home.
const TestSupport::ResetBeforeEachTest resetPaths(PI_Paths_ResetForTesting);

// Stands a scripted web service behind the provider registry and builds a fresh app shell around
// it for a case. A provider keeps no answers of its own: it reads the shared FakeService when
// called, so a case can change the service after registration and the next call sees it. open()
// makes a project if there is none, signs a provider in and presents the form; shownForm() and
// shownAlert() then search the live view tree for what is on screen. The fixture resets the shell
// and the registry at both ends, so neither carries over to the next case.
class FakeProvider : public WEProviderProtocol {
 public:
  FakeProvider(std::string name, std::shared_ptr<FakeService> service) : name_(std::move(name)), service_(std::move(service)) {}

  std::string getProviderName() override { return name_; }
  WEProviderType getProviderType() override { return service_->type; }
  WEAuthType getAuthType() override { return WEAuthTypeNone; }
  // Copies the user into the object the caller already holds, then completes before returning.
  void fillUser(const std::shared_ptr<WEUser>& user, Completion completion) override {
    *user = service_->user;
    completion(nullptr);
  }
  std::vector<std::string> getMetadataKeys() override { return service_->keys; }
  // A key missing from the map gives nullopt, while a key present without choices gives an empty
  // list, so a case can script either answer. Looking up with find keeps a question from adding
  // the key.
  std::optional<std::vector<std::string>> getMetadataValuesForKey(const std::string& key) override {
    auto found = service_->values.find(key);
    if (found == service_->values.end()) return std::nullopt;
    return found->second;
  }
  WEMetadataValue getMetadataDefaultValueForKey(const std::string& key) override {
    auto found = service_->defaults.find(key);
    return found == service_->defaults.end() ? std::string() : found->second;
  }
  std::optional<std::vector<std::string>> getMetadataDisplayNamesForKey(const std::string& key) override {
    auto found = service_->displayNames.find(key);
    if (found == service_->displayNames.end()) return std::nullopt;
    return found->second;
  }

  // The id is recorded before the hold is checked, so listed shows a request even if its answer is
  // never run. The root is asked for as "" at first, and as "root" once its object has taken that
  // id.
  void loadFileObject(const std::shared_ptr<WEFileObject>& object, Completion completion) override {
    service_->listed.push_back(object->objectId);
    // Held answers live in the service: they keep it only weakly.
    std::weak_ptr<FakeService> weak = service_;
    // The folder's contents are looked up when the answer runs, not when it was asked for, so a
    // held listing shows changes made in the meantime. The object is held strongly and can still
    // be filled late.
    auto answer = [weak, object, completion] {
      auto service = weak.lock();
      if (!service) return;
      // The root comes back with the service's own id for it, as the services' roots do.
      if (object->objectId.empty()) object->objectId = "root";
      // Read after the root's id is filled in, so that the lookups below use "root". An id the
      // case never described gives an empty name, parent and listing.
      const std::string id = object->objectId;
      object->name = service->folderNames[id];
      object->parentId = service->parents[id];
      // The same object can be listed again, and its children would otherwise double up.
      object->children.clear();
      for (const auto& entry : service->folders[id]) {
        auto child = std::make_shared<WEFileObject>();
        child->type = entry.type;
        child->objectId = entry.id;
        child->name = entry.name;
        child->parentId = id;
        child->size = entry.size;
        child->sizeString = Foundation::ByteCountString(int64_t(entry.size));
        object->children.push_back(child);
      }
      completion(nullptr);
    };
    if (service_->holdListings) {
      service_->heldListings.push_back(answer);
    } else {
      answer();
    }
  }
  bool providesThumbnails() override { return service_->thumbnails; }
  void loadThumbnail(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::shared_ptr<WEFileObject>& object,
                     Completion completion) override {
    // The same picture serves whatever object is asked about: 4 by 4 pixels of 4 bytes, so 16
    // bytes a row. Holding the thumbnail strongly lets a late answer land after the asking row has
    // gone.
    auto answer = [thumbnail, completion] {
      std::vector<uint8_t> pixels(4 * 4 * 4, 200);
      thumbnail->image = Graphics::Image::FromPixels(4, 4, pixels.data(), 16);
      completion(nullptr);
    };
    if (service_->holdThumbnails) {
      service_->heldThumbnails.push_back(answer);
    } else {
      answer();
    }
  }
  void createFolder(const std::shared_ptr<WEFileObject>& folder, Completion completion) override {
    // A scripted error answers before anything changes, so the folder tree and createdFolders stay
    // as they were.
    if (service_->createFolderError) {
      completion(service_->createFolderError);
      return;
    }
    // The id is the path below the parent: "Summer" made in "root" becomes "root/Summer".
    const std::string id = folder->parentId + "/" + folder->name;
    service_->createdFolders.push_back(id);
    service_->folders[folder->parentId].push_back({WEFileObjectTypeFolder, id, folder->name, 0});
    service_->folders[id];
    service_->folderNames[id] = folder->name;
    service_->parents[id] = folder->parentId;
    // Set before completing, so that the completion can already open the new folder by its id.
    folder->objectId = id;
    completion(nullptr);
  }

 private:
  std::string name_;
  std::shared_ptr<FakeService> service_;
};

}  // namespace

// A phone in portrait, 320 by 568 points; a tablet in landscape, 1024 by 768.
UI::ScreenProfile Phone() {
  UI::ScreenProfile phone = UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Phone, true);
  phone.size = UI::Size{320, 568};
  return phone;
}

UI::ScreenProfile Tablet() { return UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, false); }

void RegisterFakeProvider(const std::string& name, const std::shared_ptr<FakeService>& service) {
  // The creator shares ownership of the service, so providers made under this name all answer from
  // the one FakeService.
  WEProvider::registerProvider(name, [service](const std::shared_ptr<WEProvider>&, const std::string& registered) {
    return std::make_unique<FakeProvider>(registered, service);
  });
}

std::shared_ptr<WEProvider> SignedInProvider(const std::string& name) {
  auto provider = WEProvider::initWithProviderName(name, {});
  provider->authenticateWithDelegate(nullptr);
  return provider;
}

ExportFixture::ExportFixture(const UI::ScreenProfile& profile) {
  Shell::ResetShellForTesting();
  WEProvider::resetRegistryForTesting();
  // Before anything can make the globals object: it finds its storyboards when it is made.
  Wiring::RegisterScenes();
  harness = std::make_unique<UI::TestHarness>(profile);
  Wiring::RegisterScenes();
  // Called for its effect: the shared globals object is made here, with the scenes registered and
  // the harness in place.
  globals();
  delegate = std::make_shared<Shell::KivAppDelegate>();
  delegate->setWindow(harness->window());
  globals().createControllers(*delegate);
  harness->runUntilIdle();
}

// Alerts and the popover are closed while the window and the globals still exist, and the loop is
// run before and after so that pending work ends there too.
ExportFixture::~ExportFixture() {
  harness->runUntilIdle();
  AppTest::DismissAlerts();
  Shell::KivStyle::dismissPopover(false);
  harness->runUntilIdle();
  // The window goes first: its last layout pass still asks the globals object.
  harness.reset();
  Shell::ResetShellForTesting();
  WEProvider::resetRegistryForTesting();
  project.reset();
  delegate.reset();
}

// With 0 seconds the timeline stays empty and no photo is written. If the timeline cannot be made,
// the result is null and the current project is left as it was.
std::shared_ptr<TimelineModel::ITimeline> ExportFixture::makeProject(const std::string& name, double seconds,
                                                                     const std::string& notes) {
  Wiring::RegisterStartHooks();
  auto library = LibraryModel::AssetLibrary::Shared();
  library->CloseLibrary();
  EXPECT_TRUE(library->OpenLibrary(true));
  auto manager = TimelineModel::GetTimelineManager();
  // The list follows this case's own home.
  manager->Refresh();
  auto timeline = manager->CreateTimeline(name, TimelineModel::tc30);
  EXPECT_TRUE(timeline);
  if (!timeline) return nullptr;
  if (!notes.empty()) timeline->SetNotes(notes);
  if (seconds > 0) {
    const std::string path = PI_Paths_GetDocumentsPath() + "/UserPhotos/still.png";
    fs::create_directories(fs::path(path).parent_path());
    std::vector<uint8_t> pixels(8 * 6 * 4, 128);
    const std::vector<uint8_t> png = Graphics::EncodePNG(Graphics::Image::FromPixels(8, 6, pixels.data(), 32));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the asset refers to it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    auto asset = library->CreateAsset();
    asset->SetURL(PI_Paths_FileURLForPath(path));
    asset->SetAssetType(LibraryModel::atPhoto);
    asset->SetAssetSource(LibraryModel::asUserFile);
    asset->SetTitle("still.png");
    asset->SetSignature("still");
    EXPECT_TRUE(library->AddAsset(asset));
    // The clip is made from the asset the library gives back for the URL, not from the local
    // object passed to AddAsset.
    auto stored = library->GetAssetForURL(asset->GetURL());
    auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
    // One undo unit, as an edit of the user's.
    EXPECT_TRUE(timeline->BeginTransaction("insert", TimelineModel::Time(0, 600), nullptr));
    // Time counts in 600ths of a second: 2.5 seconds becomes 1500/600, and any remainder below one
    // 600th is cut off.
    auto clip = track->CreateClipWithDuration(stored, TimelineModel::Time(int64_t(seconds * 600), 600));
    EXPECT_TRUE(clip && track->InsertClip(clip, nullptr));
    EXPECT_TRUE(timeline->CommitTransaction(TimelineModel::Time(0, 600), clip));
  }
  project = timeline;
  globals().setTimeline(timeline);
  return timeline;
}

std::shared_ptr<FakeService> ExportFixture::service(const std::string& name, WebEngine::WEProviderType type) {
  // A reference into the map, so filling an empty slot also stores it. Later calls return the same
  // service, with its type set to the one now given.
  auto& slot = services[name];
  if (!slot) {
    slot = std::make_shared<FakeService>();
    RegisterFakeProvider(name, slot);
  }
  slot->type = type;
  return slot;
}

// The page member is the form's delegate, so its calls show what the form reported. Half a second
// is run for the overlay to appear; the result is null if no form did.
std::shared_ptr<Export::ExportMetadataViewController> ExportFixture::open(const std::string& providerName, int processType) {
  if (!project) makeProject("Holiday", 0);
  Export::ExportMetadataViewController::presentWithDelegate(page, SignedInProvider(providerName), processType, project);
  harness->advance(0.5);
  return shownForm();
}

std::shared_ptr<Export::ExportMetadataViewController> ExportFixture::shownForm() const {
  const auto& root = Shell::KivGlobals::sharedGlobals().rootViewController();
  if (!root) return nullptr;
  // The form is looked for among the root view controller's direct children, so null is how a case
  // sees that it has closed.
  for (const auto& child : root->childViewControllers())
    if (auto form = std::dynamic_pointer_cast<Export::ExportMetadataViewController>(child)) return form;
  return nullptr;
}

std::shared_ptr<UI::UIAlertView> ExportFixture::shownAlert() const {
  for (const auto& window : UI::UIApplication::shared().windows()) {
    if (!window) continue;
    // An alert still attached but no longer visible does not count.
    for (const auto& view : window->subviews())
      if (auto alert = std::dynamic_pointer_cast<UI::UIAlertView>(view); alert && alert->isVisible()) return alert;
  }
  return nullptr;
}

void ExportFixture::answerAlert() {
  if (auto alert = shownAlert()) alert->dismissWithClickedButtonIndex(0, false);
  harness->runUntilIdle();
}

}  // namespace ExportTest
