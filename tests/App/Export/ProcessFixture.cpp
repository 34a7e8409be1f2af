// The export page's fixture: the scripted service, scene clips and the page's opening.
#include "ProcessFixture.h"

#include "tests/App/Support/PumpUntil.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/WebEngine/WebEngine/WEError.h"
#include "Components/WebEngine/WebEngine/WEDownload.h"
#include "Components/WebEngine/WebEngine/WEUpload.h"
#include "Components/WebEngine/WebEngine/WEUser.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Desktop.h"
#include "Host/Net/Fetcher.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

namespace ExportTest {
namespace {

namespace fs = std::filesystem;
using namespace WebEngine;

// The page the case opened, for the scripted service to look at.
std::weak_ptr<Export::ExportProcessViewController>& PageSlot() {
  // The slot is weak so that it doesn't keep a closed page alive; once the page is gone, Page()
  // gives null and callers must check for it.
  static std::weak_ptr<Export::ExportProcessViewController> page;
  return page;
}
std::shared_ptr<Export::ExportProcessViewController> Page() { return PageSlot().lock(); }

class ScriptedProvider : public WEProviderProtocol {
 public:
  // The script is shared with the fixture's map, so a case can change it after the page is open
  // and the next call here sees the change. The parent is held weakly, so this provider doesn't
  // keep it alive.
  ScriptedProvider(const std::shared_ptr<WEProvider>& parent, std::string name, std::shared_ptr<ServiceScript> script)
      : parent_(parent), name_(std::move(name)), script_(std::move(script)) {}

  std::string getProviderName() override { return name_; }
  WEProviderType getProviderType() override { return script_->type; }
  WEAuthType getAuthType() override { return script_->auth; }
  std::vector<std::string> getAuthorizedHosts() override {
    // Without a local server the list is empty, rather than holding one empty host.
    return script_->base.empty() ? std::vector<std::string>{} : std::vector<std::string>{script_->base};
  }
  std::string getOAuth2TokenURL() override { return script_->base + "/oauth2/token"; }
  std::string getOAuth2AuthorizationURL() override { return script_->base + "/oauth2/authorize"; }
  std::vector<std::string> getMetadataKeys() override { return {WEMetadataFileName}; }
  std::optional<std::vector<std::string>> getMetadataValuesForKey(const std::string&) override { return std::nullopt; }
  WEMetadataValue getMetadataDefaultValueForKey(const std::string&) override { return std::string(); }
  std::optional<std::vector<std::string>> getMetadataDisplayNamesForKey(const std::string&) override { return std::nullopt; }

  void fillUser(const std::shared_ptr<WEUser>& user, Completion completion) override {
    user->userLogin = "lena@example.org";
    user->userName = "Lena";
    // 8ull << 30 is 8 × 1,073,741,824 = 8,589,934,592 bytes. The suffix matters, as the shift
    // would overflow a 32-bit int. With nothing used, the whole allowance is free.
    user->maxUploadSize = user->spaceAllowed = 8ull << 30;
    user->spaceUsed = 0;
    completion(nullptr);
  }
  void loginWithUserLogin(const std::string& login, const std::string& password, const std::optional<std::string>& optional,
                          Completion completion) override {
    // The sign-ins so far pick the answer, and the last code repeats: with {401, 401, 0} the first
    // three calls take indices 0, 1 and 2, and a fourth stays at 2. The list must hold at least
    // one code, because size() - 1 wraps round on an empty one. The index is taken before this
    // attempt is recorded.
    const size_t index = std::min(script_->logins.size(), script_->loginCodes.size() - 1);
    script_->logins.push_back(login + "/" + password + "/" + optional.value_or(""));
    const int code = script_->loginCodes[index];
    // Code 0 becomes a null error, which means success. The answer comes before this call returns,
    // so the caller must be ready for it at once.
    completion(code ? WEError::errorWithCode(code) : nullptr);
  }
  void queueUpload(const std::shared_ptr<WEUpload>& upload) override {
    // The bytes are copied before the switch, because an upload that ends there can make the page
    // remove its movie. A file that can't be opened still adds an empty entry, which keeps the
    // three lists in step.
    std::ifstream in(upload->filePath, std::ios::binary);
    script_->uploadedFiles.push_back(std::string(std::istreambuf_iterator<char>(in), {}));
    script_->uploadedNames.push_back(WEMetadataString(upload->metaData, WEMetadataFileName));
    script_->toldNames.push_back(upload->fileName);
    switch (script_->upload) {
      case ServiceScript::Upload::Keep: upload->complete(WEResult{}, nullptr); break;
      case ServiceScript::Upload::Fail: upload->complete(std::nullopt, WEError::errorWithCode(script_->failCode)); break;
      // Nothing is completed here. The case ends the upload itself through held, or the page does
      // so through cancelUpload.
      case ServiceScript::Upload::Hold: script_->held = upload; break;
      case ServiceScript::Upload::Http: {
        auto parent = parent_.lock();
        Net::URLRequest request(script_->base + "/upload", "POST");
        request.body = script_->uploadedFiles.back();
        // The fetcher is stored on the upload so that cancelUpload can stop it.
        upload->uploadFetcher = parent->fetcherService()->fetcherWithRequest(request);
        // The upload owns the fetcher, and the fetcher holds this callback; a strong pointer in
        // the callback could close a ring that keeps all of them alive.
        std::weak_ptr<WEUpload> weak = upload;
        upload->uploadFetcher->beginFetch([weak](const std::string&, Net::ErrorRef error) {
          if (auto held = weak.lock()) held->complete(error ? std::nullopt : std::optional<WEResult>(WEResult{}), error);
        });
        script_->held = upload;
        break;
      }
    }
  }
  void queueDownload(const std::shared_ptr<WEDownload>& download) override {
    script_->downloadedTo.push_back(download->localFilePath);
    // The stage is noted only while the page lives, so this list can be shorter than downloadedTo.
    if (auto page = Page()) script_->stagesAtDownload.push_back(page->processStage());
    const std::string id = download->fileObject ? download->fileObject->objectId : std::string();
    // The count comes first because operator[] would add an empty entry for an unknown id. Such an
    // id downloads as an empty file.
    const std::string bytes = script_->files.count(id) ? script_->files[id] : std::string();
    switch (script_->download) {
      case ServiceScript::Download::Copy:
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before the page is told that the download ended.
        std::ofstream(download->localFilePath, std::ios::binary) << bytes;
        download->complete(nullptr);
        break;
      case ServiceScript::Download::Fail: download->complete(WEError::errorWithCode(script_->failCode)); break;
      case ServiceScript::Download::Hold:
        // The half is rounded down: 5 bytes leave 2 in the partial file. No completion follows
        // until the case or cancelDownload gives one.
        std::ofstream(download->localFilePath, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        script_->heldDownload = download;
        break;
      case ServiceScript::Download::Http: {
        auto parent = parent_.lock();
        download->beginFetch(parent->fetcherService(), Net::URLRequest(script_->base + "/files/" + id, "GET"));
        script_->heldDownload = download;
        break;
      }
    }
  }
  void cancelDownload(const std::shared_ptr<WEDownload>& download) override {
    ++script_->downloadCancels;
    // A download with a fetcher is left to end through its own cancel; one without has to be
    // completed here, or the page would wait on it for good.
    if (download->downloadFetcher) {
      download->cancel();
    } else {
      // A held download has no transfer of its own: its partial file stays for the page to handle.
      download->complete(WEError::errorWithCode(WEErrorCancelled));
    }
  }
  void cancelUpload(const std::shared_ptr<WEUpload>& upload) override {
    ++script_->cancels;
    // The transfer is stopped before the upload is told of the cancel. The script keeps its held
    // pointer, so a case can still send a late success to the same upload afterwards.
    if (upload->uploadFetcher) upload->uploadFetcher->stopFetching();
    upload->complete(std::nullopt, WEError::errorWithCode(WEErrorCancelled));
  }

 private:
  std::weak_ptr<WEProvider> parent_;
  std::string name_;
  std::shared_ptr<ServiceScript> script_;
};

}  // namespace

ProcessFixture::ProcessFixture(const UI::ScreenProfile& profile) : ExportFixture(profile) {
  folder = TestSupport::MakeTempFolder("process");
  // The lambda reads render when it is called, so a case may put another renderer there before
  // opening the page. It captures this, which is why the destructor has to clear the hook.
  Export::ExportProcessViewController::SetRenderSource([this] { return std::shared_ptr<RenderModel::IRender>(render); });
  // Throw-away registrations: the deployment gives none.
  Export::ExportProcessViewController::SetAppDictionarySource([](const std::string&) {
    return WEAppDictionary{{WEKeyOAuth2ClientID, std::string("throwaway-client")},
                           {WEKeyOAuth2ClientSecret, std::string("throwaway-secret")},
                           {WEKeyCustomSharedKey, std::string("throwaway-key")}};
  });
  // No browser is started by a test.
  Foundation::SetDesktopOpener([](const std::string&) { return true; });
}

ProcessFixture::~ProcessFixture() {
  // Queued work runs first, while the hooks are still in place. An error overlay left open is then
  // answered, and the second run carries out what its OK queued.
  harness->runUntilIdle();
  if (auto overlay = shownOverlay()) overlay->pressedOk();
  harness->runUntilIdle();
  Export::ExportProcessViewController::SetRenderSource(nullptr);
  // The constructor doesn't set this hook, but a case may, with a lambda that refers to its own
  // locals; it must not outlive the case.
  Export::ExportProcessViewController::SetExportEntry(nullptr);
  Export::ExportProcessViewController::SetAppDictionarySource(nullptr);
  Foundation::SetDesktopOpener(nullptr);
  page.reset();
}

std::shared_ptr<ServiceScript> ProcessFixture::script(const std::string& registryName) {
  // The first call for a name creates the script and registers the provider; later calls return
  // the same script without registering again. Providers made for that name share it, so its lists
  // grow from page to page until the case resets them.
  auto& slot = scripts[registryName];
  if (!slot) {
    slot = std::make_shared<ServiceScript>();
    auto shared = slot;
    WEProvider::registerProvider(registryName, [shared](const std::shared_ptr<WEProvider>& parent, const std::string& name) {
      return std::make_unique<ScriptedProvider>(parent, name, shared);
    });
  }
  return slot;
}

std::shared_ptr<Export::ExportProcessViewController> ProcessFixture::openPage(int type, const std::string& provider,
                                                                              bool withDelegate) {
  // The counter lasts for the whole test run, so project names differ between cases too: "Holiday
  // 1", then "Holiday 2".
  static int projects = 0;
  if (!project) makeProject("Holiday " + std::to_string(++projects), 1);
  auto* storyboard = globals().exportStoryboard();
  page = std::dynamic_pointer_cast<Export::ExportProcessViewController>(
      storyboard->instantiateViewControllerWithIdentifier("export-process-page"));
  EXPECT_TRUE(page);
  // ASSERT macros need a void function, so a failed expectation is followed by a plain return;
  // callers check the page themselves.
  if (!page) return nullptr;
  // The slot is filled before the page is presented, so a download queued while it appears already
  // finds its stage.
  PageSlot() = page;
  // Everything is set before the presentation, because the page is at work by the time this
  // returns: a render case finds its job already queued.
  page->setProcessType(type);
  page->setProviderName(provider);
  if (withDelegate) page->setDelegate(recorder);
  RenderModel::OutputSettings settings;
  // The scene cases choose their rendered sizes around this one: 320 by 180 is just large enough.
  settings.resolutionSettings = {320, 180};
  page->setOutputSettings(settings);
  Shell::KivStyle::presentOverlayViewController(page, true);
  harness->advance(0.5);
  return page;
}

void ProcessFixture::formDone() {
  auto form = shownForm();
  // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on.
  ASSERT_TRUE(form) << "no metadata form";
  form->pressedDone();
  harness->advance(0.5);
}

void ProcessFixture::formCancel() {
  auto form = shownForm();
  ASSERT_TRUE(form) << "no metadata form";
  form->pressedCancel();
  harness->advance(1);
}

std::shared_ptr<Export::ErrorViewController> ProcessFixture::shownOverlay() const {
  const auto& root = Shell::KivGlobals::sharedGlobals().rootViewController();
  if (!root) return nullptr;
  // Only direct children of the root are searched, and the first overlay found is returned.
  for (const auto& child : root->childViewControllers())
    if (auto overlay = std::dynamic_pointer_cast<Export::ErrorViewController>(child)) return overlay;
  return nullptr;
}

bool ProcessFixture::pageShown() const {
  const auto& root = Shell::KivGlobals::sharedGlobals().rootViewController();
  if (!root) return false;
  // This finds a page of that type whether or not it is the one in the page member, so an earlier
  // page that failed to remove itself counts as well.
  for (const auto& child : root->childViewControllers())
    if (std::dynamic_pointer_cast<Export::ExportProcessViewController>(child)) return true;
  return false;
}

std::string ProcessFixture::writeMovie(const std::string& name, int width, int height, int frames) {
  MediaFixtures::ClipRecipe recipe;
  recipe.width = width;
  recipe.height = height;
  recipe.frameCount = frames;
  recipe.withAudio = false;
  const std::string path = folder + "/" + name;
  // The path is returned even when writing fails; the failure is recorded and the case goes on.
  EXPECT_TRUE(MediaFixtures::WriteClip(path, recipe)) << path;
  return path;
}

std::shared_ptr<TimelineModel::IClip> ProcessFixture::sceneClip(TimelineModel::TrackType trackType,
                                                                std::optional<UI::Size> rendered) {
  if (!project) makeProject("Scenes", 0);
  auto library = LibraryModel::AssetLibrary::Shared();
  // Assets are looked up by URL in a shared library, so each scene needs a file name of its own,
  // also across cases.
  static int count = 0;
  const std::string name = "scene" + std::to_string(++count) + ".ixl";
  const std::string path = folder + "/" + name;
  std::ofstream(path) << "<?xml version=\"1.0\"?><rezDocument version=\"1.2\"/>";
  auto asset = library->CreateAsset();
  asset->SetURL(PI_Paths_FileURLForPath(path));
  asset->SetAssetType(LibraryModel::atTitle);
  asset->SetAssetSource(LibraryModel::asUserFile);
  asset->SetTitle(name);
  EXPECT_TRUE(library->AddAsset(asset));
  // The clip is made from what the library returns for the URL, so a scene it doesn't know gets no
  // clip.
  auto stored = library->GetAssetForURL(asset->GetURL());
  auto track = project->GetTrackOfType(trackType, 0);
  // A track is added only when the project has none of that type; further scenes of the type join
  // the same track.
  if (!track) {
    track = project->CreateTrack(trackType);
    EXPECT_TRUE(project->InsertTrack(track, nullptr));
  }
  EXPECT_TRUE(track && stored);
  if (!track || !stored) return nullptr;
  auto clip = track->CreateClipWithDuration(stored, TimelineModel::Time(1200, 600));
  // On the primary track the scenes follow one another in the order they were made, which the
  // render-order case relies on. On another track the clip is placed by time, here at zero.
  const bool inserted = trackType == TimelineModel::ttPrimaryVideo ? track->InsertClip(clip, nullptr)
                                                                    : track->InsertClipAtTime(clip, TimelineModel::Time(0, 600));
  EXPECT_TRUE(inserted);
  if (rendered) {
    // The movie takes the scene's name, as in "scene1.ixl.mp4". The casts drop fractions, so sizes
    // should be whole numbers.
    const std::string movie = writeMovie(name + ".mp4", int(rendered->width), int(rendered->height), 60);
    auto media = std::dynamic_pointer_cast<TimelineModel::Media>(clip->GetMedia(0));
    EXPECT_TRUE(media);
    if (media) media->SetRenderedURL(PI_Paths_FileURLForPath(movie), true);
  }
  return clip;
}

void ProcessFixture::makeSmallProject(const std::string& name) {
  makeProject(name, 1);
  auto library = LibraryModel::AssetLibrary::Shared();
  // The photo is the one makeProject has already put in the library; if the lookup fails, the
  // helper stops before building on it.
  auto photo = library->GetAssetForURL(PI_Paths_FileURLForPath(PI_Paths_GetDocumentsPath() + "/UserPhotos/still.png"));
  auto track = project->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  ASSERT_TRUE(photo && track);
  auto second = track->CreateClipWithDuration(photo, TimelineModel::Time(600, 600));
  ASSERT_TRUE(second && track->InsertClip(second, nullptr));
  // The project exists by now, so the scene joins it after the two photos instead of starting one
  // of its own.
  sceneClip(TimelineModel::ttPrimaryVideo, std::nullopt);
}

testing::AssertionResult ProcessFixture::pumpUntil(const std::function<bool()>& done, double seconds) {
  return AppTest::PumpUntil(*harness, done, seconds);
}

std::string ProcessFixture::documents() const { return PI_Paths_GetDocumentsPath(); }

}  // namespace ExportTest
