// The export process page (scene "export-process-page" of "ExportImport"): runs one process from
// start to end (render the project's scene clips, share it as a movie or an archive, or only sign
// in), showing a sign-in panel, a user-name form or a progress panel, stepping through numbered
// stages, polling long work every 0.25 s and letting the user cancel. At the end it removes itself
// and tells its delegate once. Sign-ins catch their redirect on a loopback listener of their own.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Export/ErrorViewController.h"
#include "App/Export/ExportError.h"
#include "App/Export/ExportImportDelegate.h"
#include "App/Export/ExportMetaDictionary.h"
#include "App/Export/ExportMetadataProtocol.h"
#include "App/Export/ExportProcessType.h"
#include "App/Shell/StyledWidgets.h"
#include "App/Shell/WebProviderTable.h"
#include "Components/ObjectModels/RenderPipeline/CompositionEntries.h"
#include "Components/ObjectModels/RenderPipeline/IRender.h"
#include "Components/ObjectModels/RenderPipeline/OutputSettings.h"
#include "Components/ObjectModels/RenderPipeline/PIAssetExportSession.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/LoopbackRedirectListener.h"
#include "Host/UI/UIActivityIndicatorView.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UITextField.h"
#include "Host/UI/UIViewController.h"
#include "Host/UI/UIWebView.h"

namespace Dispatch {
class Timer;
}
namespace Archive {
class ArchiveEngine;
}

namespace Export {

enum ExportProcessStage : int {
  ExportStageIdle = 0,
  ExportStageLogin = 1,
  ExportStageMetadata = 2,
  ExportStageRender = 3,
  ExportStagePrepareMovie = 4,
  ExportStageWriteMovie = 5,
  ExportStageWriteArchive = 6,
  ExportStagePublish = 7,
  ExportStageCancelled = 8,
  ExportStageDone = 9,
  ExportStageDownload = 10,
  ExportStageImportArchive = 11,
  ExportStageFailed = 12,
};

class ExportProcessViewController : public UI::UIViewController,
                                    public WebEngine::WEAuthenticationDelegateProtocol,
                                    public ExportMetadataProtocol,
                                    public ErrorViewControllerDelegateProtocol,
                                    public UI::UIWebViewDelegate,
                                    public UI::UITextFieldDelegate,
                                    public UI::UIAlertViewDelegate {
 public:
  static constexpr double kPollInterval = 0.25;
  static constexpr const char* kUserAgentKey = "UserAgent";
  static constexpr const char* kLoginProviderNameKey = Shell::kLoginProviderNameKey;

  // Where the page gets its movie export session and its offline renderer; tests put fakes in,
  // an empty function puts the app's own back.
  using ExportEntry = std::function<void(const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                                         TimelineModel::Time start, TimelineModel::Time length,
                                         RenderModel::OutputSettings settings, PI_ExportCompletion completion)>;
  static void SetExportEntry(ExportEntry entry);
  using RenderSource = std::function<std::shared_ptr<RenderModel::IRender>()>;
  static void SetRenderSource(RenderSource source);
  // The app dictionary a provider is made with (the web-provider table's, unless set); the
  // shell keeps the source, as the project browser's sign-in makes its provider too.
  using AppDictionarySource = Shell::AppDictionarySource;
  static void SetAppDictionarySource(AppDictionarySource source);
  // The app dictionary a provider of that name is made with: the web-provider table's, with the
  // set source's values over it.
  static WebEngine::WEAppDictionary appDictionaryForProvider(const std::string& providerName, const UI::Rect& popupRect,
                                                             const std::shared_ptr<UI::UIView>& popupView);
  // Whether a clip is rendered before a movie of that size is written: a scene clip of infinite
  // duration without a rendered movie, or whose rendered movie is smaller in either direction.
  static bool clipNeedsRender(const TimelineModel::IClip& clip, int32_t width, int32_t height);
  // The completion alert's message for a share that ended well ("" for the other types); with
  // `keptFile`, where that file stays.
  static std::string completionMessage(int processType, const std::string& providerName, int missingMediaCount,
                                       const std::string& keptFile = std::string());
  // The file name a user's or service's name becomes inside Documents or the caches folder.
  static std::string outputFileName(const std::string& name, const std::string& fallback);

  ExportProcessViewController();
  ~ExportProcessViewController() override;

  // --- What openers set before presenting.
  int processType() const { return processType_; }
  void setProcessType(int type) { processType_ = type; }
  const std::string& providerName() const { return providerName_; }
  void setProviderName(std::string name) { providerName_ = std::move(name); }
  const std::shared_ptr<WebEngine::WEProvider>& webProvider() const { return webProvider_; }
  void setWebProvider(std::shared_ptr<WebEngine::WEProvider> provider) { webProvider_ = std::move(provider); }
  std::shared_ptr<ExportImportDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ExportImportDelegate>& delegate) { delegate_ = delegate; }
  const std::string& importURL() const { return importURL_; }
  // The form's result, as `metaPressedDone` takes it.
  void setMetadata(ExportMetaDictionary metadata) { metadata_ = std::move(metadata); }
  void setImportURL(std::string url) { importURL_ = std::move(url); }
  bool showLoginSwitch() const { return showLoginSwitch_; }
  void setShowLoginSwitch(bool show) { showLoginSwitch_ = show; }
  const RenderModel::OutputSettings& outputSettings() const { return outputSettings_; }
  void setOutputSettings(const RenderModel::OutputSettings& settings) { outputSettings_ = settings; }
  const UI::Rect& popupRect() const { return popupRect_; }
  void setPopupRect(const UI::Rect& rect) { popupRect_ = rect; }
  std::shared_ptr<UI::UIView> popupView() const { return popupView_.lock(); }
  void setPopupView(const std::shared_ptr<UI::UIView>& view) { popupView_ = view; }

  // --- Results and state.
  const std::string& outputFilePath() const { return outputFilePath_; }
  void setOutputFilePath(std::string path) { outputFilePath_ = std::move(path); }
  const std::string& importedProjectName() const { return importedProjectName_; }
  const std::optional<std::vector<std::string>>& importedItems() const { return importedItems_; }
  int processStage() const { return processStage_; }
  int errorStage() const { return errorStage_; }
  const ExportErrorRef& processError() const { return processError_; }
  const ExportMetaDictionary& metadata() const { return metadata_; }
  const std::string& optionalString() const { return optionalString_; }
  const std::shared_ptr<RenderModel::PIAssetExportSession>& exportSession() const { return exportSession_; }
  const std::shared_ptr<Archive::ArchiveEngine>& archiveEngine() const { return archiveEngine_; }
  const std::shared_ptr<WebEngine::WEUpload>& webUpload() const { return webUpload_; }
  const std::shared_ptr<WebEngine::WEDownload>& webDownload() const { return webDownload_; }
  const std::string& downloadFilePath() const { return downloadFilePath_; }
  // The sign-in's redirect listener while a sign-in runs.
  UI::LoopbackRedirectListener* redirectListener() const { return redirectListener_.get(); }
  // The completion alert while it is up.
  std::shared_ptr<UI::UIAlertView> completionAlert() const { return completionAlert_.lock(); }

  // --- Steps.
  void startLogin();
  void startMetadata();
  void startRenderClips();
  void startWriteMovie();
  void finishWriteMovie();
  void startWriteArchive();
  void startProcessArchive();
  void finishArchive();
  void startPublish();
  void finishPublish(const ExportErrorRef& error);
  void finishProcess(const ExportErrorRef& error);
  void completeAfterAlert();
  void startAlert();

  // --- Imports.
  // After the form of an import: the picked files ("empFileObjects" of `metadata`) are taken in.
  void startImport();
  void startDownloadArchive();
  void finishDownload();
  void startImportArchive();
  void finishImportArchive(const ExportErrorRef& error);
  void startDownloadMedia();
  void startDownloadMediaItem();
  void finishDownloadMediaItem();
  void finishDownloadMedia();
  std::string getLocalFilePathForMediaItem(const WebEngine::WEFileObject& object) const;
  // Where a picked archive is downloaded to (for "file": where it lies).
  std::string archiveDownloadPath(const WebEngine::WEFileObject& object) const;
  // A remote name as the import stores it: for the portal providers without the characters they
  // refuse, and always one path component.
  static std::string localNameForRemoteName(const std::string& name, const std::string& providerName,
                                            const std::string& fallback);
  // The media folder of a file name ("UserPhotos", "UserVideos", "UserAudio", "" for Documents).
  static std::string mediaFolderForName(const std::string& name);
  // The folder a received archive is deleted from after its import; files elsewhere stay.
  static std::string inboxFolder();
  void handleTimer();

  // --- Actions.
  void pressedCancel();
  void pressedPrev();
  void pressedNext();
  void pressedUserLogin();
  void pressedUserLoginSwitch();

  // --- Sign-in.
  void webEngineLoadRequest(const Net::URLRequest& request) override;
  void webEngineComplete(WebEngine::WEErrorRef error) override;
  void presentLoginWithProviderName(const std::string& providerName) override;
  void setUIFromOptionalString();
  // A target the loopback listener caught, offered to the provider as its redirect.
  void handleRedirectTarget(const std::string& target);
  bool shouldStartLoadWithRequest(UI::UIWebView& webView, const UI::NSURLRequest& request,
                                  UI::UIWebViewNavigationType navigationType) override;
  void webViewDidStartLoad(UI::UIWebView& webView) override;
  void webViewDidFinishLoad(UI::UIWebView& webView) override;
  bool textFieldShouldReturn(UI::UITextField& field) override;

  // --- The form, the overlay, the alert.
  void metaPressedDone(ExportMetadataViewController& form) override;
  void metaPressedCancel() override;
  void metaPressedSignOut() override;
  void completedError() override;
  void clickedButtonAtIndex(UI::UIAlertView& alert, int index) override;
  void didDismissWithButtonIndex(UI::UIAlertView& alert, int index) override;

  // --- Application life cycle while shown.
  void willResignActive();
  void didBecomeActive();
  void didEnterBackground();

  // --- The scene.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  std::shared_ptr<UI::UIView> loginView() const { return loginView_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> loginLabel() const { return loginLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> cancelButton() const { return cancelButton_.lock(); }
  std::shared_ptr<UI::UIWebView> webView() const { return webView_.lock(); }
  std::shared_ptr<UI::UIActivityIndicatorView> activityIndicator() const { return activityIndicator_.lock(); }
  std::shared_ptr<UI::UIView> progressView() const { return progressView_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> progressMainLabel() const { return progressMainLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> progressDetailLabel() const { return progressDetailLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> progressItemLabel() const { return progressItemLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopProgressView> progressBar() const { return progressBar_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> progressCancelButton() const { return progressCancelButton_.lock(); }
  std::shared_ptr<UI::UIActivityIndicatorView> progressCancelActivityIndicator() const {
    return progressCancelActivityIndicator_.lock();
  }
  std::shared_ptr<Shell::UIKivPopBackground> userLoginView() const { return userLoginView_.lock(); }
  std::shared_ptr<UI::UIImageView> userLoginImageView() const { return userLoginImageView_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> userLoginSwitchButton() const { return userLoginSwitchButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> userLoginLoginButton() const { return userLoginLoginButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopTextField> userLoginUserID() const { return userLoginUserID_.lock(); }
  std::shared_ptr<Shell::UIKivPopTextField> userLoginPassword() const { return userLoginPassword_.lock(); }

 private:
  std::shared_ptr<ExportProcessViewController> self();
  std::shared_ptr<RenderModel::IRender> render() const;
  std::shared_ptr<TimelineModel::ITimeline> timeline() const;
  void queue(std::function<void(ExportProcessViewController&)> step);
  void showProgressPanel();
  void setDetail(const std::string& text);
  void setItem(const std::string& text);
  void setBar(double fraction, bool shown = true);
  void sessionReady(const std::shared_ptr<RenderModel::PIAssetExportSession>& session);
  void archiveProgress(int32_t stage, const std::string& item, float progress);
  void archiveComplete(const ExportErrorRef& error);
  void uploadComplete(const WebEngine::WEErrorRef& error);
  void startRedirectListener();
  void stopRedirectListener();
  void removeAndTell(bool animated, std::function<void(ExportProcessViewController&)> tell);
  // The output is a file of the user's that stays after the process (until the user or "Clean
  // Up Shared Files" removes it), not a copy made only for the provider.
  bool outputFileStays() const;
  // Removes a copy made only for the provider; a file that stays is left.
  void deleteOutputFile() const;
  // Where a movie for a provider goes once whole, "render.<type>" in Documents.
  std::string movieOutputPath() const;
  // The output is made for `finalPath`: at that path when it stays; else under a partial name for
  // its whole life, so that a kill at any moment leaves nothing the next start keeps, while the
  // provider is told the final name.
  void placeOutput(const std::string& finalPath);
  // Why the movie cannot be written before anything of it is: a folder it goes to cannot be
  // written, or its files do not fit on their disks. None when it can go ahead.
  ExportErrorRef movieRefusal() const;

  int processType_ = 0;
  std::string providerName_;
  std::shared_ptr<WebEngine::WEProvider> webProvider_;
  std::weak_ptr<ExportImportDelegate> delegate_;
  std::string importURL_;
  bool showLoginSwitch_ = false;
  RenderModel::OutputSettings outputSettings_;
  UI::Rect popupRect_;
  std::weak_ptr<UI::UIView> popupView_;
  ExportMetaDictionary metadata_;
  int processStage_ = ExportStageIdle;
  int errorStage_ = ExportStageIdle;
  ExportErrorRef processError_;
  std::shared_ptr<Dispatch::Timer> exportTimer_;
  std::shared_ptr<RenderModel::PIAssetExportSession> exportSession_;
  std::string exportDurationString_;
  std::shared_ptr<Archive::ArchiveEngine> archiveEngine_;
  std::shared_ptr<WebEngine::WEUpload> webUpload_;
  std::string optionalString_;
  std::string outputFilePath_;
  std::string outputFileName_;  // the output's final name, which a partial path does not show
  std::shared_ptr<WebEngine::WEFileObject> downloadFileObject_;
  std::string downloadFilePath_;
  // The import made the file at `downloadFilePath_` (it was not there before): only then may
  // it delete it.
  bool downloadMadeFile_ = false;
  std::shared_ptr<WebEngine::WEDownload> webDownload_;
  ExportMetaDictionary::FileObjects mediaFileObjects_;
  size_t mediaFileObjectIndex_ = 0;
  std::string lastMediaURL_;
  void showDownloadPanel();
  void queueDownload();
  void downloadComplete(const WebEngine::WEErrorRef& error);
  void deleteDownloadedFile();
  std::string importedProjectName_;
  std::optional<std::vector<std::string>> importedItems_;
  std::unique_ptr<UI::LoopbackRedirectListener> redirectListener_;
  std::vector<Foundation::ScopedObserver> observers_;
  std::weak_ptr<UI::UIAlertView> completionAlert_;
  // Set once the page has ended for its delegate (the end of the process, or the background):
  // every late completion of a step is ignored after it.
  bool ended_ = false;
  bool finished_ = false;

  std::weak_ptr<UI::UIView> loginView_;
  std::weak_ptr<Shell::UIKivPopLabel> loginLabel_;
  std::weak_ptr<Shell::UIKivPopButton> cancelButton_, prevButton_, nextButton_;
  std::weak_ptr<UI::UIActivityIndicatorView> activityIndicator_;
  std::weak_ptr<UI::UIWebView> webView_;
  std::weak_ptr<UI::UIView> progressView_;
  std::weak_ptr<Shell::UIKivPopLabel> progressMainLabel_, progressDetailLabel_, progressItemLabel_;
  std::weak_ptr<Shell::UIKivPopProgressView> progressBar_;
  std::weak_ptr<Shell::UIKivPopButton> progressCancelButton_;
  std::weak_ptr<UI::UIActivityIndicatorView> progressCancelActivityIndicator_;
  std::weak_ptr<Shell::UIKivPopBackground> userLoginView_;
  std::weak_ptr<UI::UIImageView> userLoginImageView_;
  std::weak_ptr<Shell::UIKivPopButton> userLoginSwitchButton_, userLoginLoginButton_;
  std::weak_ptr<Shell::UIKivPopTextField> userLoginUserID_, userLoginPassword_;
};

}  // namespace Export
