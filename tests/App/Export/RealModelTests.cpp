// The export page over the real models: the movie writer, the archive engine, the photo library,
// the sign-in through the loopback listener and uploads to a service on the local server; and
// bad input on the way (a full disk while the movie is written, the network cut mid-upload).
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Export/Archive/ArchiveFiles.h"
#include "App/Export/ExportMetadataCells.h"
#include "App/Export/ExportSizeChecks.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Locale.h"
#include "Host/Foundation/Localization.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Net/Fetcher.h"
#include "Host/Net/URL.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/UIDocumentInteractionController.h"
#include "Platform/Paths/PI_Paths.h"
#include "ProcessFixture.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/LocalServer/LocalServer.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/FullDisk.h"

namespace ExportTest {
namespace {

namespace fs = std::filesystem;
using namespace Export;
using namespace WebEngine;
using TestSupport::Answer;
using TestSupport::LocalServer;

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

std::string QueryValue(const std::string& url, const std::string& name) {
  const size_t question = url.find('?');
  if (question == std::string::npos) return {};
  return Net::ParameterValue(Net::FormDecode(url.substr(question + 1)), name).value_or("");
}

std::vector<fs::path> MoviesUnder(const std::string& folder) {
  std::vector<fs::path> movies;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".mp4" || it->path().extension() == ".mov") movies.push_back(it->path());
  return movies;
}

// The names of the files (not folders) right in `folder`.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (!entry.is_directory()) names.push_back(entry.path().filename().string());
  return names;
}

// A listener that takes one connection, reads a little of the request and hangs up.
class CuttingServer {
 public:
  CuttingServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 4);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      const int connection = accept(fd_, nullptr, nullptr);
      if (connection < 0) return;
      char buffer[4096];
      ssize_t got = recv(connection, buffer, sizeof buffer, 0);
      received_ = got > 0;
      close(connection);
    });
  }
  ~CuttingServer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  bool received() const { return received_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> received_{false};
};

class RealModelTest : public ProcessFixture {
 public:
  testing::AssertionResult waitFor(const std::function<bool()>& done) { return pumpUntil(done, 120); }
  void answerAlertAndSettle() {
    answerAlert();
    harness->advance(1);
  }
};

TEST_F(RealModelTest, AMovieOfTwoClipsAndATitleSavedToPhotosLandsInThePhotoLibrary) {
  makeProject("Seaside", 1);
  auto track = project->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  auto photo = track->GetClip(0)->GetMedia(0)->GetAsset();
  auto second = track->CreateClipWithDuration(photo, TimelineModel::Time(600, 600));
  ASSERT_TRUE(second && track->InsertClip(second, nullptr));
  // The title's movie is rendered already, at least as large as any output.
  sceneClip(TimelineModel::ttPrimaryVideo, UI::Size{1920, 1080});
  const std::string library = Photos::PhotoLibrary::Shared().Root();
  const size_t before = MoviesUnder(library).size();

  openPage(ExportProcessShareMovie, "file");
  formDone();
  ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr || shownOverlay() != nullptr; }));
  ASSERT_TRUE(shownAlert()) << (shownOverlay() ? shownOverlay()->descriptionLabel()->text() : "");
  EXPECT_EQ(shownAlert()->title(), L("SHARE_COMPLETE"));
  EXPECT_EQ(shownAlert()->message(), L("CAMERAROLLCOMPLETE"));
  EXPECT_TRUE(render->rendered.empty()) << "the title's movie was large enough";
  EXPECT_TRUE(recorder->calls == Calls{"login"});
  const std::string movie = page->outputFilePath();
  answerAlertAndSettle();
  EXPECT_EQ(recorder->calls, (Calls{"login", "complete nil"}));
  const auto movies = MoviesUnder(library);
  ASSERT_EQ(movies.size(), before + 1) << "the movie is in the photo library";
  // The media library takes the saved movie in from the photo library.
  ASSERT_TRUE(pumpUntil([&] { return !globals().library().IsEnumerating(); }));
  EXPECT_TRUE(LibraryModel::AssetLibrary::Shared()->GetAssetForURL(PI_Paths_FileURLForPath(movies.back().string())));
  EXPECT_FALSE(fs::exists(movie)) << "its copy in Documents is gone";
}

// A movie for Photos stands in Documents only under a partial name: killed while it is written,
// or once it stands in the photo library, the export leaves nothing there after the next start.
TEST_F(RealModelTest, AnExportToPhotosKilledMidWayLeavesNothingInDocumentsAfterTheNextStart) {
  makeProject("Killed", 1);
  // The library of this case's home, where a fresh process keeps it.
  const std::string library = Photos::PhotoLibrary::DefaultFolder();
  const std::string& role = TestSupport::ChildRole();
  if (!role.empty()) {
    if (role == "writing") {
      ExportProcessViewController::SetExportEntry(
          [](const std::shared_ptr<TimelineModel::ITimeline>& timeline, TimelineModel::Time start,
             TimelineModel::Time length, RenderModel::OutputSettings settings, PI_ExportCompletion completion) {
            PI_CreateIOSCompositionForExport(timeline, start, length, settings,
                                             [completion](std::shared_ptr<RenderModel::PIAssetExportSession> session) {
                                               if (session)
                                                 session->setProgressObserverForTesting([](float done) {
                                                   if (done >= 0.5f) kill(getpid(), SIGKILL);
                                                 });
                                               completion(session);
                                             });
          });
    }
    openPage(ExportProcessShareMovie, "file");
    formDone();
    // "in photos": the completion alert is up, the movie in the library, its copy not yet removed.
    waitFor([&] { return shownAlert() != nullptr || shownOverlay() != nullptr; });
    if (shownAlert() && !MoviesUnder(library).empty()) kill(getpid(), SIGKILL);
    _exit(1);
  }
  for (const char* step : {"writing", "in photos"}) {
    SCOPED_TRACE(step);
    const int status = TestSupport::RunCaseAsChild(step);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::vector<std::string> left = FilesIn(documents());
    // Once in Photos the movie's copy is gone at once, before its alert is answered.
    EXPECT_EQ(left.empty(), std::string(step) == "in photos") << "the kill left the movie's partial files";
    for (const std::string& name : left) EXPECT_TRUE(PI_Paths_IsPartialName(name)) << name;
    EXPECT_EQ(MoviesUnder(library).size(), std::string(step) == "in photos" ? 1u : 0u);
    PI_Paths_RemoveLeftPartialFiles();  // as the next start does
    EXPECT_TRUE(FilesIn(documents()).empty()) << "nothing is left in Documents";
  }
}

// An upload killed while the service has not answered yet, or with "Share Complete" still on
// screen, leaves nothing in Documents after the next start: the movie never stands under its own
// name, and goes as soon as the upload ends.
TEST_F(RealModelTest, AnUploadKilledMidWayOrAtItsEndLeavesNothingInDocumentsAfterTheNextStart) {
  makeProject("Uploaded", 1);
  const std::string& role = TestSupport::ChildRole();
  if (!role.empty()) {
    LocalServer server;
    Answer answer = Answer::JSON(R"({"id":"m-1"})");
    if (role == "uploading") {
      // The service takes the movie and does not answer while the child lives.
      answer.pieces = {answer.body};
      answer.gate = std::make_shared<TestSupport::PieceGate>();
    }
    server.script("POST", "/upload", {answer});
    auto s = script("Youtube");
    s->base = server.baseURL();
    s->upload = ServiceScript::Upload::Http;
    openPage(ExportProcessShareMovie, "Youtube");
    formDone();
    if (role == "uploading" && waitFor([&] { return server.count("/upload") > 0; })) kill(getpid(), SIGKILL);
    if (role == "share complete" && waitFor([&] { return shownAlert() != nullptr; })) kill(getpid(), SIGKILL);
    _exit(1);
  }
  for (const char* step : {"uploading", "share complete"}) {
    SCOPED_TRACE(step);
    const int status = TestSupport::RunCaseAsChild(step);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::vector<std::string> left = FilesIn(documents());
    EXPECT_EQ(left.empty(), std::string(step) == "share complete") << "only the movie on its way is left";
    for (const std::string& name : left) EXPECT_TRUE(PI_Paths_IsPartialName(name)) << name;
    PI_Paths_RemoveLeftPartialFiles();  // as the next start does
    EXPECT_TRUE(FilesIn(documents()).empty()) << "nothing is left in Documents";
  }
}

TEST_F(RealModelTest, AnArchiveSavedToDocumentsReplacesAnOlderOneAndSubstitutesAreWarnedOf) {
  struct Case {
    const char* name;
    bool removeMedia;
    std::string message;
  } cases[] = {{"all media there", false, L("EXPORT_SUCCESSMESSAGE")},
               {"the photo gone", true, Foundation::FormatLocalised(L("EXPORT_SUCCESSMISSING"), 1)}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->calls.clear();
    makeProject("Archive " + std::to_string(++n), 1);
    // A photo of the user's own from outside the app's folders, copied into the archive.
    const std::string away = writeMovie("away" + std::to_string(n) + ".mp4", 64, 48, 30);
    auto library = LibraryModel::AssetLibrary::Shared();
    auto asset = library->CreateAsset();
    asset->SetURL(PI_Paths_FileURLForPath(away));
    asset->SetAssetType(LibraryModel::atVideo);
    asset->SetAssetSource(LibraryModel::asUserFile);
    asset->SetTitle("away");
    ASSERT_TRUE(library->AddAsset(asset));
    auto track = project->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
    auto clip = track->CreateClipWithDuration(library->GetAssetForURL(asset->GetURL()), TimelineModel::Time(600, 600));
    ASSERT_TRUE(clip && track->InsertClip(clip, nullptr));
    if (c.removeMedia) fs::remove(away);
    openPage(ExportProcessShareProject, "file");
    auto form = shownForm();
    ASSERT_TRUE(form);
    const std::string name = form->metaDictionary().stringForKey(WEMetadataFileName);
    ASSERT_FALSE(name.empty());
    const std::string archive = documents() + "/" + name + ".rado";
    std::ofstream(archive) << "an older archive";
    formDone();
    ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr || shownOverlay() != nullptr; }));
    ASSERT_TRUE(shownAlert()) << (shownOverlay() ? shownOverlay()->descriptionLabel()->text() : "");
    EXPECT_EQ(shownAlert()->message(), c.message);
    EXPECT_EQ(page->outputFilePath(), archive);
    answerAlertAndSettle();
    EXPECT_EQ(recorder->calls, (Calls{"login", "complete nil"}));
    ASSERT_TRUE(fs::exists(archive)) << "a file share keeps its archive";
    EXPECT_GT(fs::file_size(archive), 100u) << "the older one was replaced";
    EXPECT_TRUE(Archive::ArchiveEngine::getFormatForExtension(archive).has_value());
  }
}

// The whole way over the network: the sign-in page's redirect reaches the page's own loopback
// listener on the port it was given, the token comes from the service, the movie goes up.
TEST_F(RealModelTest, ASignInThroughTheLoopbackListenerThenTheMovieUploadedToTheService) {
  LocalServer server;
  server.script("POST", "/oauth2/token",
                {Answer::JSON(R"({"access_token":"ACCESS-1","refresh_token":"REFRESH-1","expires_in":3600})")});
  server.script("POST", "/upload", {Answer::JSON(R"({"id":"m-1"})")});
  auto s = script("Dropbox");
  s->auth = WEAuthTypeOAuth2;
  s->base = server.baseURL();
  s->upload = ServiceScript::Upload::Http;

  openPage(ExportProcessShareMovie, "Dropbox");
  ASSERT_TRUE(waitFor([&] { return !page->webView()->request().URL.empty(); }));
  ASSERT_TRUE(page->redirectListener());
  const std::string authorization = page->webView()->request().URL;
  const std::string redirect = QueryValue(authorization, "redirect_uri");
  EXPECT_EQ(redirect, page->redirectListener()->redirectURI("/oauth2callback"));
  EXPECT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_FALSE(page->loginView()->isHidden());

  // The browser follows the service's redirect to the listener.
  auto browser = Net::FetcherService::Create();
  auto fetch = browser->fetcherWithURLString(redirect + "?code=THE-CODE&state=" +
                                             Net::PercentEncode(QueryValue(authorization, "state")));
  bool answered = false;
  fetch->beginFetch([&](const std::string&, Net::ErrorRef) { answered = true; });
  ASSERT_TRUE(waitFor([&] { return shownForm() != nullptr; }));
  EXPECT_EQ(recorder->calls, Calls{"login"});
  EXPECT_EQ(page->redirectListener(), nullptr) << "the listener goes with the sign-in";
  ASSERT_EQ(server.count("/oauth2/token"), 1u);
  EXPECT_EQ(server.requests("/oauth2/token")[0].parameter("redirect_uri"), redirect);
  EXPECT_EQ(server.requests("/oauth2/token")[0].parameter("code"), "THE-CODE");
  ASSERT_TRUE(waitFor([&] { return answered; }));

  formDone();
  ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr || shownOverlay() != nullptr; }));
  ASSERT_TRUE(shownAlert()) << (shownOverlay() ? shownOverlay()->descriptionLabel()->text() : "");
  EXPECT_EQ(shownAlert()->message(), Foundation::FormatLocalised(L("UPLOADCOMPLETE_TO"), L("Dropbox")));
  ASSERT_EQ(server.count("/upload"), 1u);
  const std::string body = server.requests("/upload")[0].body;
  EXPECT_GT(body.size(), 1000u);
  EXPECT_EQ(body.substr(4, 4), "ftyp") << "an MPEG-4 movie went up";
  const std::string movie = page->outputFilePath();
  answerAlertAndSettle();
  EXPECT_EQ(recorder->calls, (Calls{"login", "complete nil"}));
  EXPECT_FALSE(fs::exists(movie));
}

TEST_F(RealModelTest, TheNetworkCutMidUploadShowsTheOverlayAndTellsTheDelegateOnce) {
  CuttingServer cut;
  auto s = script("Youtube");
  s->base = cut.base();
  s->upload = ServiceScript::Upload::Http;
  openPage(ExportProcessShareMovie, "Youtube");
  formDone();
  ASSERT_TRUE(waitFor([&] { return shownOverlay() != nullptr || shownAlert() != nullptr; }));
  ASSERT_TRUE(shownOverlay());
  EXPECT_TRUE(cut.received());
  EXPECT_EQ(shownOverlay()->recoveryLabel()->text(), L("SHARE_RECOVER"));
  const std::string movie = page->outputFilePath();
  shownOverlay()->pressedOk();
  harness->advance(2);
  ASSERT_EQ(recorder->calls.size(), 2u);
  EXPECT_EQ(recorder->calls[0], "login");
  EXPECT_EQ(recorder->calls[1].rfind("complete Transport", 0), 0u) << recorder->calls[1];
  EXPECT_FALSE(fs::exists(movie));
}

// A damaged source, a movie or a photo cut short or a movie whose sound does not decode, fails
// the export as a damaged file, to a file as to another app: the overlay names the file and says
// what to do about it, not to check the connection and the free space. The photo stays missing,
// as the preview shows it, and nothing of the movie is left.
TEST_F(RealModelTest, AnExportOverADamagedMovieOrPhotoIsRefusedNamingTheFile) {
  namespace MF = MediaFixtures;
  struct Case {
    const char* name;
    LibraryModel::AssetType type;
    const char* says;
    bool damagedSound = false;
    const char* provider = "file";
  } cases[] = {{"a movie cut short", LibraryModel::atVideo, "\" breaks off at "},
               {"a photo cut short", LibraryModel::atPhoto, "\" cannot be decoded"},
               {"a movie whose sound does not decode", LibraryModel::atVideo,
                "\" cannot be decoded: its sound data is damaged", true},
               {"the same, for another app", LibraryModel::atVideo, "\" cannot be decoded: its sound data is damaged",
                true, "Other App"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->calls.clear();
    makeProject("Damaged " + std::to_string(++n), 0);
    std::string path;
    if (c.damagedSound) {
      // Its pictures whole, nearly every byte of its sound packets changed.
      const std::string whole = folder + "/sound" + std::to_string(n) + ".mp4";
      path = folder + "/noise" + std::to_string(n) + ".mp4";
      std::string why;
      ASSERT_TRUE(MF::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=30:duration=4", "-f", "lavfi", "-i",
                                 "sine=frequency=440:duration=4", "-c:v", "libx264", "-c:a", "aac", "-shortest",
                                 whole},
                                &why))
          << why;
      ASSERT_TRUE(MF::RunFfmpeg({"-i", whole, "-c", "copy", "-bsf:a", "noise=amount=1", path}, &why)) << why;
    } else if (c.type == LibraryModel::atVideo) {
      // Its index in front, its data cut to 40 %.
      const std::string whole = writeMovie("whole" + std::to_string(n) + ".mp4", 64, 48, 60);
      path = folder + "/cut" + std::to_string(n) + ".mp4";
      std::string why;
      ASSERT_TRUE(MF::RunFfmpeg({"-i", whole, "-c", "copy", "-movflags", "+faststart", path}, &why)) << why;
      fs::resize_file(path, fs::file_size(path) * 2 / 5);
    } else {
      std::vector<uint8_t> pixels(640 * 480 * 4, 200);
      const std::vector<uint8_t> jpeg =
          Graphics::EncodeJPEG(Graphics::Image::FromPixels(640, 480, pixels.data(), 640 * 4), 0.9);
      path = documents() + "/UserPhotos/cut" + std::to_string(n) + ".jpg";
      fs::create_directories(fs::path(path).parent_path());
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size() / 2));
    }
    auto library = LibraryModel::AssetLibrary::Shared();
    auto asset = library->CreateAsset();
    asset->SetURL(PI_Paths_FileURLForPath(path));
    asset->SetAssetType(c.type);
    asset->SetAssetSource(LibraryModel::asUserFile);
    asset->SetTitle(fs::path(path).filename().string());
    ASSERT_TRUE(library->AddAsset(asset));
    auto track = project->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
    auto clip = track->CreateClipWithDuration(library->GetAssetForURL(asset->GetURL()), TimelineModel::Time(1200, 600));
    ASSERT_TRUE(clip && track->InsertClip(clip, nullptr));
    const size_t movies = MoviesUnder(Photos::PhotoLibrary::Shared().Root()).size();

    openPage(ExportProcessShareMovie, c.provider);
    formDone();
    ASSERT_TRUE(waitFor([&] { return shownOverlay() != nullptr || shownAlert() != nullptr; }));
    ASSERT_TRUE(shownOverlay()) << "no Share Complete";
    EXPECT_EQ(shownOverlay()->descriptionLabel()->text(), L("EXPORT_ERROR_MEDIA"));
    const std::string reason = shownOverlay()->reasonLabel()->text();
    EXPECT_NE(reason.find("\"" + path + c.says), std::string::npos) << reason;
    EXPECT_EQ(shownOverlay()->recoveryLabel()->text(), L("EXPORT_RECOVER_DAMAGED"));
    if (c.type == LibraryModel::atPhoto) {
      EXPECT_TRUE(clip->GetMedia(0)->IsMissing()) << "the placeholder stays";
    }
    shownOverlay()->pressedOk();
    harness->advance(1);
    EXPECT_EQ(recorder->calls, (Calls{"login", "complete AVFoundationErrorDomain -11800"}));
    EXPECT_EQ(MoviesUnder(Photos::PhotoLibrary::Shared().Root()).size(), movies);
    for (const auto& entry : fs::directory_iterator(documents()))
      EXPECT_TRUE(entry.is_directory()) << entry.path() << " left";
  }
}

// A movie for another app under a name as long as the form keeps (a longer one is cut to it) is
// written whole under that name, its partial name making room for it in Documents, and handed on;
// a name the folder cannot take at all is told as too long (the overlay's table).
TEST_F(RealModelTest, AMovieForAnotherAppUnderTheLongestNameTheFormKeepsIsWrittenWhole) {
  makeProject("Long name", 1);
  std::vector<std::string> handed;
  UI::UIDocumentInteractionController::setApplicationChooser(
      [](const std::string&) { return std::optional<std::string>("viewer"); });
  UI::UIDocumentInteractionController::setHandOff([&](const std::string& path, const std::string&) {
    handed.push_back(path);
    return true;
  });
  openPage(ExportProcessShareMovie, "Other App");
  auto form = shownForm();
  ASSERT_TRUE(form);
  const auto& rows = form->cellArray();
  const auto row = std::find(rows.begin(), rows.end(), "filename");
  ASSERT_NE(row, rows.end());
  auto field = std::dynamic_pointer_cast<ExportTextFieldCell>(form->cellForRow(int(row - rows.begin())));
  ASSERT_TRUE(field);
  ASSERT_TRUE(field->textField()->becomeFirstResponder());
  field->textField()->setText(std::string(255, 'n'));
  formDone();
  ASSERT_TRUE(waitFor([&] { return shownOverlay() != nullptr || shownAlert() != nullptr; }));
  ASSERT_TRUE(shownAlert()) << (shownOverlay() ? shownOverlay()->descriptionLabel()->text() + " " +
                                                     shownOverlay()->recoveryLabel()->text()
                                               : "");
  const std::string told = shownAlert()->message();
  answerAlertAndSettle();
  EXPECT_EQ(recorder->calls, (Calls{"login", "complete nil"}));
  ASSERT_EQ(handed.size(), 1u);
  const fs::path kept = handed[0];
  EXPECT_EQ(kept.parent_path(), fs::path(documents()));
  EXPECT_EQ(kept.extension(), ".mp4");
  EXPECT_EQ(kept.filename().string().size(), Archive::kLongestSafeName) << "the name as long as the form keeps";
  EXPECT_NE(told.find(kept.filename().string()), std::string::npos) << "the completion names the file: " << told;
  ASSERT_TRUE(fs::exists(kept));
  EXPECT_GT(fs::file_size(kept), 1000u) << "whole";
  UI::UIDocumentInteractionController::setApplicationChooser(nullptr);
  UI::UIDocumentInteractionController::setHandOff(nullptr);
}

// A project's movie and sound removed, while files of the same signatures and other bytes stay
// (uncompressed pictures with PCM sound of one length; WAV files of one length and format): the
// project opens with both missing, and its movie shows neither look-alike, in picture or sound.
TEST_F(RealModelTest, AMovieAndASoundThatWentAreMissingInTheExportNotTakenFromTheirLookAlikes) {
  namespace MF = MediaFixtures;
  makeProject("Colours", 0);
  auto library = LibraryModel::AssetLibrary::Shared();
  const std::string videos = documents() + "/UserVideos", sounds = documents() + "/UserAudio";
  fs::create_directories(videos);
  fs::create_directories(sounds);
  std::string why;
  for (const char* colour : {"red", "blue"}) {
    ASSERT_TRUE(MF::RunFfmpeg({"-f", "lavfi", "-i", std::string("color=c=") + colour + ":s=64x48:r=10:d=2", "-f",
                               "lavfi", "-i", "anullsrc=r=44100:cl=mono", "-t", "2", "-c:v", "rawvideo", "-pix_fmt",
                               "rgb24", "-c:a", "pcm_s16le", videos + "/" + colour + ".mov"},
                              &why))
        << why;
  }
  for (const auto& [name, frequency] : {std::pair{"tone_a", "440"}, std::pair{"tone_b", "1000"}}) {
    ASSERT_TRUE(MF::RunFfmpeg({"-f", "lavfi", "-i", std::string("sine=frequency=") + frequency + ":sample_rate=44100:duration=2",
                               "-c:a", "pcm_s16le", sounds + "/" + name + ".wav"},
                              &why))
        << why;
  }
  for (const std::string& path :
       {videos + "/red.mov", videos + "/blue.mov", sounds + "/tone_a.wav", sounds + "/tone_b.wav"})
    ASSERT_TRUE(PI_Library_AddUserFile(*library, PI_Paths_FileURLForPath(path))) << path;
  ASSERT_EQ(PI_Library_MediaSignature(PI_Paths_FileURLForPath(videos + "/red.mov")),
            PI_Library_MediaSignature(PI_Paths_FileURLForPath(videos + "/blue.mov")));
  ASSERT_EQ(PI_Library_MediaSignature(PI_Paths_FileURLForPath(sounds + "/tone_a.wav")),
            PI_Library_MediaSignature(PI_Paths_FileURLForPath(sounds + "/tone_b.wav")));

  const TimelineModel::Time second(TimelineModel::Time::GetTimeScale(TimelineModel::tc30),
                                   TimelineModel::Time::GetTimeScale(TimelineModel::tc30));
  auto video = project->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  auto red = video->CreateClipWithDuration(library->GetAssetForURL(PI_Paths_FileURLForPath(videos + "/red.mov")), second);
  ASSERT_TRUE(red && video->InsertClip(red, nullptr));
  auto audio = project->GetTrackOfType(TimelineModel::ttBackgroundAudio, 0);
  auto tone = audio->CreateClipWithDuration(library->GetAssetForURL(PI_Paths_FileURLForPath(sounds + "/tone_a.wav")), second);
  ASSERT_TRUE(tone && audio->InsertClipAtTime(tone, TimelineModel::Time(0, 600)));
  auto manager = TimelineModel::GetTimelineManager();
  globals().setTimeline(nullptr);
  ASSERT_TRUE(manager->CloseTimeline(project));
  project.reset();
  red.reset();
  tone.reset();
  // Gone from the folders, and from the library as its next run leaves them out.
  for (const std::string& path : {videos + "/red.mov", sounds + "/tone_a.wav"}) {
    fs::remove(path);
    ASSERT_TRUE(library->RemoveAsset(library->GetAssetForURL(PI_Paths_FileURLForPath(path))));
  }

  project = manager->OpenTimeline(manager->GetTimelineIndexForName("Colours"), 2);
  ASSERT_TRUE(project);
  globals().setTimeline(project);
  EXPECT_EQ(project->GetMissingMediaCount(), 2) << "the open says both are missing";
  for (TimelineModel::TrackType type : {TimelineModel::ttPrimaryVideo, TimelineModel::ttBackgroundAudio}) {
    auto clip = project->GetTrackOfType(type, 0)->GetClip(0);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->GetMedia(0)->IsMissing());
    EXPECT_EQ(clip->GetAssetURL().find("blue"), std::string::npos) << clip->GetAssetURL();
    EXPECT_EQ(clip->GetAssetURL().find("tone_b"), std::string::npos) << clip->GetAssetURL();
  }

  openPage(ExportProcessShareMovie, "file");
  formDone();
  ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr || shownOverlay() != nullptr; }));
  ASSERT_TRUE(shownAlert()) << (shownOverlay() ? shownOverlay()->reasonLabel()->text() : "");
  const auto movies = MoviesUnder(Photos::PhotoLibrary::Shared().Root());
  ASSERT_FALSE(movies.empty());
  const std::string movie = movies.back().string();
  answerAlertAndSettle();
  // Each frame as one averaged pixel, and the sound as samples: no blue, and no tone.
  const std::string pixels = folder + "/frames.rgb", samples = folder + "/sound.pcm";
  ASSERT_TRUE(MF::RunFfmpeg({"-i", movie, "-vf", "scale=1:1", "-f", "rawvideo", "-pix_fmt", "rgb24", pixels}, &why))
      << why;
  // A movie without sound has nothing to hear; one with sound must be silent.
  const bool sounded = MF::RunFfmpeg({"-i", movie, "-vn", "-ac", "1", "-f", "s16le", samples}, &why);
  if (!sounded) {
    ASSERT_NE(why.find("does not contain any stream"), std::string::npos) << why;
  }
  std::ifstream frames(pixels, std::ios::binary);
  const std::string rgb((std::istreambuf_iterator<char>(frames)), std::istreambuf_iterator<char>());
  ASSERT_GE(rgb.size(), 3u * 10);
  for (size_t at = 0; at + 2 < rgb.size(); at += 3) {
    const int r = static_cast<unsigned char>(rgb[at]), g = static_cast<unsigned char>(rgb[at + 1]),
              b = static_cast<unsigned char>(rgb[at + 2]);
    EXPECT_FALSE(b > r + 40 && b > g + 40) << "frame " << at / 3 << " is blue: " << r << "," << g << "," << b;
  }
  if (!sounded) return;
  std::ifstream sound(samples, std::ios::binary);
  const std::string pcm((std::istreambuf_iterator<char>(sound)), std::istreambuf_iterator<char>());
  int peak = 0;
  for (size_t at = 0; at + 1 < pcm.size(); at += 2) {
    int16_t value = 0;
    std::memcpy(&value, pcm.data() + at, 2);
    peak = std::max(peak, std::abs(int(value)));
  }
  EXPECT_LT(peak, 300) << "the other tone is heard";
}

// On a Documents folder that cannot be written the movie export says so and names the folder,
// not that media may be damaged or the connection be checked; nothing of the movie is left. The
// child that meets the folder runs as a user other than root, who writes anywhere.
TEST_F(RealModelTest, OnAReadOnlyDocumentsTheMovieExportSaysTheFolderCannotBeWritten) {
  makeProject("Read-only", 1);
  if (TestSupport::ChildRole() == "read-only") {
    ASSERT_TRUE(TestSupport::BecomeUnprivilegedUser());
    const std::string library = Photos::PhotoLibrary::DefaultFolder();
    const size_t movies = MoviesUnder(library).size();
    fs::permissions(documents(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    openPage(ExportProcessShareMovie, "file");
    formDone();
    ASSERT_TRUE(waitFor([&] { return shownOverlay() != nullptr || shownAlert() != nullptr; }));
    ASSERT_TRUE(shownOverlay());
    EXPECT_EQ(shownOverlay()->descriptionLabel()->text(), L("EXPORT_ERROR_WRITE"));
    EXPECT_EQ(shownOverlay()->recoveryLabel()->text(), PI_Paths_WriteFailureCause(EACCES, documents()));
    shownOverlay()->pressedOk();
    harness->advance(1);
    EXPECT_EQ(recorder->calls, (Calls{"login", "complete NSPOSIXErrorDomain " + std::to_string(EACCES)}));
    EXPECT_EQ(MoviesUnder(library).size(), movies);
    for (const auto& entry : fs::directory_iterator(documents())) EXPECT_TRUE(entry.is_directory()) << entry.path();
    std::fflush(nullptr);
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  const int status = TestSupport::RunCaseAsChild("read-only");
  fs::permissions(documents(), fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(TestSupport::ExitCodeOf(status), 0) << "the child's checks failed (status " << status << ")";
}

// On a nearly full disk with room for the movie at its lowest settings but not for the photo
// library's copy as well, an export to Photos is refused before anything of it is written, with
// the space it needs.
TEST_F(RealModelTest, AMovieThatCannotFitIsRefusedBeforeItStartsWithTheSpaceItNeeds) {
  const std::string home = getenv("TARNWICK_HOME");
  makeProject("Nearly full", 60);
  const int result = TestSupport::RunOnFullDisk(home, [&] {
    constexpr uintmax_t kLeft = 6 << 20;  // the movie at "LOW" and "COMPLOW" is 4.9 MB, with its copy 9.8 MB
    const fs::path filler = fs::path(home) / ".filler";
    fs::resize_file(filler, fs::file_size(filler) - kLeft);
    const std::string library = Photos::PhotoLibrary::DefaultFolder();
    openPage(ExportProcessShareMovie, "file");
    // The form steps down to the bottom and warns that even that does not fit.
    if (!shownForm()) return 1;
    const std::string needed = Foundation::ByteCountString(2 * MovieSizeEstimate(shownForm()->outputSettings(), 60));
    EXPECT_TRUE(shownAlert() && shownAlert()->message().find(needed) != std::string::npos)
        << (shownAlert() ? shownAlert()->message() : "no warning");
    answerAlert();
    formDone();
    EXPECT_TRUE(waitFor([&] { return shownOverlay() != nullptr || shownAlert() != nullptr; }));
    if (!shownOverlay()) return 1;
    EXPECT_EQ(page->errorStage(), ExportStageMetadata) << "refused before it started";
    EXPECT_EQ(shownOverlay()->descriptionLabel()->text(), L("EXPORT_ERROR_SPACE"));
    const std::string told = shownOverlay()->recoveryLabel()->text();
    EXPECT_NE(told.find(needed), std::string::npos) << told;
    EXPECT_NE(told.find(documents()), std::string::npos) << told;
    shownOverlay()->pressedOk();
    harness->advance(1);
    EXPECT_EQ(recorder->calls, (Calls{"login", "complete NSPOSIXErrorDomain " + std::to_string(ENOSPC)}));
    for (const auto& entry : fs::directory_iterator(documents())) EXPECT_TRUE(entry.is_directory()) << entry.path();
    EXPECT_TRUE(MoviesUnder(library).empty());
    return testing::Test::HasFailure() ? 1 : 0;
  });
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system of its own can be mounted here";
  EXPECT_EQ(result, 0) << "the child's checks failed";
}

// A file-size limit stands for the full disk: it is set once the session is made, so only the
// movie's own writes meet it.
TEST_F(RealModelTest, AFullDiskWhileTheMovieIsWrittenShowsTheOverlayAndLeavesNoMovie) {
  rlimit original{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
  auto restore = [&] { setrlimit(RLIMIT_FSIZE, &original); };
  ExportProcessViewController::SetExportEntry([&](const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                                                  TimelineModel::Time start, TimelineModel::Time length,
                                                  RenderModel::OutputSettings settings, PI_ExportCompletion completion) {
    PI_CreateIOSCompositionForExport(timeline, start, length, settings,
                                     [&, completion](std::shared_ptr<RenderModel::PIAssetExportSession> session) {
                                       signal(SIGXFSZ, SIG_IGN);
                                       rlimit small = original;
                                       small.rlim_cur = 2048;
                                       setrlimit(RLIMIT_FSIZE, &small);
                                       completion(session);
                                     });
  });
  makeProject("Full", 3);
  script("Youtube");
  openPage(ExportProcessShareMovie, "Youtube");
  formDone();
  const testing::AssertionResult ended = waitFor([&] { return shownOverlay() != nullptr || shownAlert() != nullptr; });
  restore();
  ASSERT_TRUE(ended);
  ASSERT_TRUE(shownOverlay());
  // Told as the full disk of the folder, not as media that may be damaged.
  EXPECT_EQ(shownOverlay()->descriptionLabel()->text(), L("EXPORT_ERROR_WRITE"));
  EXPECT_EQ(shownOverlay()->recoveryLabel()->text(), PI_Paths_WriteFailureCause(EFBIG, documents()));
  EXPECT_TRUE(script("Youtube")->uploadedFiles.empty()) << "nothing went up";
  const std::string movie = page->outputFilePath();
  shownOverlay()->pressedOk();
  harness->advance(1);
  EXPECT_EQ(recorder->calls, (Calls{"login", "complete NSPOSIXErrorDomain " + std::to_string(EFBIG)}));
  EXPECT_FALSE(fs::exists(movie)) << "no movie is left";
}

}  // namespace
}  // namespace ExportTest

namespace ExportTest {
namespace {

// "Other App" over the app's Open In presenter: a program chosen takes the movie or the archive
// under the metadata's file name; no program chosen is the user's cancel. Either way the file
// stays in Documents, where the program may read it later, until "Clean Up Shared Files".
TEST_F(RealModelTest, OtherAppHandsTheFileToTheChosenProgramAndKeepsItForTheCleanUp) {
  struct Case {
    const char* name;
    int type;
    std::optional<std::string> program;
    Calls expected;
  } cases[] = {{"a movie, a program chosen", ExportProcessShareMovie, std::string("viewer"), {"login", "complete nil"}},
               {"a movie, none chosen", ExportProcessShareMovie, std::nullopt, {"login", "cancelled"}},
               {"an archive, a program chosen", ExportProcessShareProject, std::string("mailer"),
                {"login", "complete nil"}}};
  makeProject("Handed", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->calls.clear();
    std::vector<std::string> handed;
    UI::UIDocumentInteractionController::setApplicationChooser([&](const std::string&) { return c.program; });
    UI::UIDocumentInteractionController::setHandOff([&](const std::string& path, const std::string& program) {
      handed.push_back(path + " to " + program);
      return true;
    });
    openPage(c.type, "Other App");
    formDone();
    const std::string name = page->metadata().stringForKey(WEMetadataFileName);
    const std::string kept = documents() + "/" + name;
    ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr || shownOverlay() != nullptr || recorder->calls.size() >= 2; }));
    if (c.program) {
      ASSERT_TRUE(shownAlert()) << (shownOverlay() ? shownOverlay()->descriptionLabel()->text() : "");
      const std::string done = c.type == ExportProcessShareMovie
                                   ? Foundation::FormatLocalised(L("UPLOADCOMPLETE_TO"), L("Other App"))
                                   : Foundation::FormatLocalised(L("UPLOADCOMPLETE_PROJECT_TO"), L("Other App"));
      EXPECT_EQ(shownAlert()->message(),
                done + " " + Foundation::FormatLocalised(L("SHARE_FILE_KEPT"), name, documents()))
          << "the completion says where the file is";
      EXPECT_EQ(handed, std::vector<std::string>{kept + " to " + *c.program});
      answerAlertAndSettle();
    } else {
      harness->advance(1);
      EXPECT_TRUE(handed.empty());
    }
    EXPECT_EQ(recorder->calls, c.expected);
    EXPECT_EQ(shownOverlay(), nullptr);
    ASSERT_TRUE(fs::exists(kept)) << "the program may read it later";
    EXPECT_GT(fs::file_size(kept), 1000u) << "whole";
    const auto shared = globals().sharedFiles();
    EXPECT_NE(std::find(shared.begin(), shared.end(), kept), shared.end()) << "listed by the clean-up";
  }
  EXPECT_EQ(globals().sharedFiles().size(), 2u) << "the two movies share one name; the second replaced the first";
  globals().continueCleanupShare();
  harness->runUntilIdle();
  EXPECT_TRUE(globals().sharedFiles().empty()) << "Clean Up Shared Files removes them";
  if (auto alert = globals().currentAlert()) alert->dismissWithClickedButtonIndex(0, false);
  UI::UIDocumentInteractionController::setApplicationChooser(nullptr);
  UI::UIDocumentInteractionController::setHandOff(nullptr);
}

// Sharing an archive again under the same name: the older archive stays until the new one is
// whole, so a share cancelled halfway leaves it as it was.
TEST_F(RealModelTest, AShareCancelledHalfwayOverAnExistingArchiveKeepsTheOlderOne) {
  makeProject("Again", 1);
  openPage(ExportProcessShareProject, "file");
  auto form = shownForm();
  ASSERT_TRUE(form);
  const std::string name = form->metaDictionary().stringForKey(WEMetadataFileName);
  const std::string archive = documents() + "/" + name + ".rado";
  std::ofstream(archive) << "the older archive";
  auto contents = [&] {
    std::ifstream in(archive, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The archive queue is held until the engine's observer is in place.
  std::promise<void> release;
  auto held = release.get_future().share();
  Archive::ArchiveEngine::getQueue().Async([held] { held.wait(); });
  formDone();
  ASSERT_TRUE(page->archiveEngine());
  std::atomic<bool> halfway{false};
  std::promise<void> pressed;
  auto cancelled = pressed.get_future().share();
  page->archiveEngine()->setProgressObserverForTesting([&halfway, cancelled](int32_t stage, const std::string&, float progress) {
    // Part of the new archive written: it waits there for the user's cancel.
    if (stage != Archive::asWriting || progress <= 0 || halfway.exchange(true)) return;
    cancelled.wait_for(std::chrono::seconds(60));
  });
  release.set_value();
  ASSERT_TRUE(waitFor([&] { return halfway.load(); }));
  EXPECT_EQ(contents(), "the older archive") << "still there while the new one is written";
  page->pressedCancel();
  pressed.set_value();
  ASSERT_TRUE(waitFor([&] { return recorder->calls.size() >= 2; }));
  harness->advance(1);
  EXPECT_EQ(recorder->calls, (Calls{"login", "cancelled"}));
  EXPECT_EQ(contents(), "the older archive") << "the cancelled share left the older archive";
  for (const auto& entry : fs::directory_iterator(documents()))
    EXPECT_FALSE(PI_Paths_IsPartialName(entry.path().filename().string())) << entry.path();
}

}  // namespace
}  // namespace ExportTest
