// The export process page under test: a recording delegate, an offline renderer that the case
// steps through its jobs, a web service the case scripts (sign-in kind and answers, uploads kept,
// failed, held or sent to the local server), scene clips with rendered movies of a chosen size,
// and the page opened as an opener would open it.
#pragma once

#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Export/ExportImportDelegate.h"
#include "App/Export/ExportProcessViewController.h"
#include "ExportFixture.h"
#include "tests/App/Support/PumpUntil.h"

namespace ExportTest {

using Calls = std::vector<std::string>;

// "login", "logout", "cancelled", "complete nil" or "complete <domain> <code>" (with " items N").
class RecordingDelegate : public Export::ExportImportDelegate {
 public:
  Calls calls;
  std::optional<std::vector<std::string>> items;
  Export::ExportErrorRef error;
  void exportImportCancelled() override { calls.push_back("cancelled"); }
  void exportImportCompleteWithError(const Export::ExportErrorRef& e,
                                     const std::optional<std::vector<std::string>>& importedItems) override {
    error = e;
    items = importedItems;
    calls.push_back(e ? "complete " + e->domain + " " + std::to_string(e->code) : "complete nil");
  }
  void exportImportLogin(const std::shared_ptr<WebEngine::WEProvider>&) override { calls.push_back("login"); }
  void exportImportLogout(const std::shared_ptr<WebEngine::WEProvider>&) override { calls.push_back("logout"); }
};

// Jobs stay queued until the case finishes them.
class FakeRender : public RenderModel::IRender {
 public:
  Calls calls;
  std::deque<std::shared_ptr<TimelineModel::IClip>> jobs;
  std::vector<std::shared_ptr<TimelineModel::IClip>> rendered;  // every clip asked for
  void finishJob() {
    if (!jobs.empty()) jobs.pop_front();
  }

  void Shutdown() override { calls.push_back("Shutdown"); jobs.clear(); }
  bool RenderClip(std::shared_ptr<TimelineModel::IClip> clip, std::shared_ptr<TimelineModel::ITimeline>,
                  RenderModel::RenderJobCallback, void*, int32_t, int32_t, double) override {
    calls.push_back("RenderClip");
    rendered.push_back(clip);
    jobs.push_back(clip);
    return true;
  }
  bool RenderClipFrame(std::shared_ptr<TimelineModel::IClip>, TimelineModel::Time, std::shared_ptr<TimelineModel::ITimeline>,
                       RenderModel::RenderJobCallback, void*, int32_t, int32_t, double) override {
    return false;
  }
  bool CancelRender(const std::shared_ptr<TimelineModel::IClip>&) override { return true; }
  bool CancelAll() override {
    calls.push_back("CancelAll");
    jobs.clear();
    return true;
  }
  std::shared_ptr<TimelineModel::IClip> GetCurrentClip() override { return jobs.empty() ? nullptr : jobs.front(); }
  double GetProgress() override { return 0.5; }
  bool WaitForCompletion() override { return true; }
  void FreeExtraMemory() override {}
  bool IsRendering() override { return !jobs.empty(); }
  int32_t GetJobCount() override { return int32_t(jobs.size()); }
  void Pause() override { calls.push_back("Pause"); }
  void Resume() override { calls.push_back("Resume"); }
};

// What the scripted service does.
struct ServiceScript {
  enum class Upload { Keep, Fail, Hold, Http };
  WebEngine::WEAuthType auth = WebEngine::WEAuthTypeNone;
  WebEngine::WEProviderType type = WebEngine::WEProviderTypeUploadOnly;
  // User-name sign-ins: the answer codes in order (0 signs in); the last one stays.
  std::vector<int> loginCodes{0};
  std::vector<std::string> logins;  // "user/password/optional"
  Upload upload = Upload::Keep;
  int failCode = 500;
  std::string base;                           // the local server, for OAuth and Http uploads
  std::vector<std::string> uploadedFiles;     // copies of the uploaded files' bytes, by name
  std::vector<std::string> uploadedNames;     // the metadata's file names
  std::vector<std::string> toldNames;         // the names the uploads tell the service (WEUpload::fileName)
  std::shared_ptr<WebEngine::WEUpload> held;  // the held upload
  int cancels = 0;
  // Downloads: the bytes by object id are written to the local file (Copy), the download fails
  // with failCode, waits with half its bytes written (Hold), or is fetched from the local server
  // at base + "/files/" + id (Http).
  enum class Download { Copy, Fail, Hold, Http };
  Download download = Download::Copy;
  std::map<std::string, std::string> files;
  std::vector<std::string> downloadedTo;  // the local paths asked for, in order
  std::vector<int> stagesAtDownload;      // the page's stage as each download was queued
  std::shared_ptr<WebEngine::WEDownload> heldDownload;
  int downloadCancels = 0;
};

class ProcessFixture : public ExportFixture {
 public:
  explicit ProcessFixture(const UI::ScreenProfile& profile = Tablet());
  ~ProcessFixture() override;

  std::shared_ptr<ServiceScript> script(const std::string& registryName);
  // Makes and shows the page as the chooser does; lets it appear.
  std::shared_ptr<Export::ExportProcessViewController> openPage(int type, const std::string& provider,
                                                                bool withDelegate = true);
  // The form on screen: Done, then the step it queued.
  void formDone();
  void formCancel();
  // The overlay on screen, if any.
  std::shared_ptr<Export::ErrorViewController> shownOverlay() const;
  bool pageShown() const;
  // A scene clip on the track of that type, its rendered movie of that size (none: no movie).
  std::shared_ptr<TimelineModel::IClip> sceneClip(TimelineModel::TrackType track, std::optional<UI::Size> rendered);
  // A project of two photo clips and a title (no rendered movie), as the real-model cases share.
  void makeSmallProject(const std::string& name);
  // A movie file written in the case's folder.
  std::string writeMovie(const std::string& name, int width, int height, int frames = 10);
  // Turns the main run loop in real time until `done` or `seconds` pass (the movie writer and the
  // local server work on their own threads).
  testing::AssertionResult pumpUntil(const std::function<bool()>& done, double seconds = AppTest::kHungWaitSeconds);
  std::string documents() const;

  std::shared_ptr<RecordingDelegate> recorder = std::make_shared<RecordingDelegate>();
  std::shared_ptr<FakeRender> render = std::make_shared<FakeRender>();
  std::shared_ptr<Export::ExportProcessViewController> page;
  std::map<std::string, std::shared_ptr<ServiceScript>> scripts;
  std::string folder;
};

}  // namespace ExportTest
