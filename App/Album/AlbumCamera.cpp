// The album's camera: the picker over the whole app, the capture saved into the photo library and
// announced as just added, then the picker closed and playback audio back.
#include "App/Album/AlbumController.h"

#include "App/Shell/KivGlobals.h"
#include "App/Shell/RootViewController.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Host/AV/AudioRecorder.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIApplication.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Album {
namespace {

using Shell::KivGlobals;

// The audio session's names and option bits.
constexpr const char* kCategoryRecord = "AVAudioSessionCategoryRecord";
constexpr const char* kCategoryPlayback = "AVAudioSessionCategoryPlayback";
constexpr const char* kModeVideoRecording = "AVAudioSessionModeVideoRecording";
constexpr const char* kModeMoviePlayback = "AVAudioSessionModeMoviePlayback";
constexpr uint32_t kOptionAllowBluetooth = 0x4;
constexpr uint32_t kOptionDefaultToSpeaker = 0x8;

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

}  // namespace

// Opens the system camera over the root view controller. The location check comes first, with this
// controller as the alert's delegate, and a false answer ends the call before anything is created
// or changed. The audio session, isCameraVisible and cameraUI_ set here stay in force until
// hideCamera() undoes them.
void AlbumController::showCamera() {
  auto& globals = KivGlobals::sharedGlobals();
  if (!globals.checkLocationServicesWithDelegate(std::static_pointer_cast<UI::UIAlertViewDelegate>(self()))) return;
  globals.trackWithPage("Album ", "capture");
  using Source = UI::UIImagePickerControllerSourceType;
  if (!UI::UIImagePickerController::isSourceTypeAvailable(Source::Camera)) return;
  cameraUI_ = std::make_shared<UI::UIImagePickerController>();
  cameraUI_->setSourceType(Source::Camera);
  cameraUI_->setMediaTypes(UI::UIImagePickerController::availableMediaTypesForSourceType(Source::Camera));
  cameraUI_->setDelegate(std::static_pointer_cast<UI::UIImagePickerControllerDelegate>(self()));
  // Only a tab that holds photos opens the camera in photo mode. Every other tab, and a position
  // that names no tab (a null pointer here), opens it for video.
  const TabInfo* tab = navigation_.tab(position_.tab);
  cameraUI_->setCameraCaptureMode(tab && tab->assetType == LibraryModel::atPhoto
                                      ? UI::UIImagePickerControllerCameraCaptureMode::Photo
                                      : UI::UIImagePickerControllerCameraCaptureMode::Video);
  cameraUI_->setVideoQuality(UI::UIImagePickerControllerQualityType::High);
  cameraUI_->setVideoMaximumDuration(kCameraMaximumDuration);
  // Category and mode change as a pair before the picker is presented. The finish step of
  // hideCamera() puts the playback pair back.
  AV::AudioSession::Shared().SetCategory(kCategoryRecord, kOptionAllowBluetooth);
  AV::AudioSession::Shared().SetMode(kModeVideoRecording);
  globals.isCameraVisible = true;
  UI::UIApplication::shared().setStatusBarHidden(true);
  if (const auto& root = globals.rootViewController()) root->presentViewController(cameraUI_, true);
}

// Closes the picker from any state. The work is queued on the main queue, so a picker callback
// that calls this has a chance to return before its picker is released. The captures are weak, so
// a controller that is gone by then is left alone.
void AlbumController::hideCamera() {
  std::weak_ptr<AlbumController> weak = self();
  Dispatch::MainQueue().Async([weak] {
    auto me = weak.lock();
    if (!me) return;
    auto& globals = KivGlobals::sharedGlobals();
    globals.isCameraVisible = false;
    // Runs as the completion of the dismissal, or at once when there is nothing to dismiss.
    // Releasing the picker and restoring playback audio here keeps both from happening while the
    // picker is still animating out.
    auto finish = [weak] {
      auto me = weak.lock();
      if (!me) return;
      me->cameraUI_.reset();
      me->pickerActivity_.reset();
      const auto& root = KivGlobals::sharedGlobals().rootViewController();
      if (root && root->isViewLoaded()) root->view()->setNeedsLayout();
      AV::AudioSession::Shared().SetCategory(kCategoryPlayback, kOptionDefaultToSpeaker);
      AV::AudioSession::Shared().SetMode(kModeMoviePlayback);
      UI::UIViewController::attemptRotationToDeviceOrientation();
    };
    const auto& root = globals.rootViewController();
    // Only our own picker is dismissed. If the root shows another controller, or none, that one
    // stays and the cleanup still runs.
    if (root && me->cameraUI_ && root->presentedViewController() == me->cameraUI_) root->dismissViewController(true, finish);
    else finish();
  });
}

void AlbumController::imagePickerControllerDidCancel(UI::UIImagePickerController&) {
  hideCamera();
  hideActivity();
}

// Saves what the picker delivered, reads it back from the library and hands the outcome to
// savedCapture(). The location check is repeated here, and a false answer closes the camera
// without saving the capture.
void AlbumController::didFinishPickingMediaWithInfo(UI::UIImagePickerController& picker,
                                                    const UI::UIImagePickerMediaInfo& info) {
  auto& globals = KivGlobals::sharedGlobals();
  if (!globals.checkLocationServicesWithDelegate(std::static_pointer_cast<UI::UIAlertViewDelegate>(self()))) {
    hideCamera();
    return;
  }
  // This spinner belongs to the picker's view and is separate from the album's activityIndicator_.
  // It is released in the finish step of hideCamera().
  pickerActivity_ = std::make_shared<UI::UIActivityIndicatorView>(UI::UIActivityIndicatorViewStyle::WhiteLarge);
  pickerActivity_->setHidesWhenStopped(true);
  pickerActivity_->setFrame(picker.view()->bounds());
  picker.view()->addSubview(pickerActivity_);
  pickerActivity_->startAnimating();

  Photos::PhotoLibrary& photos = PI_Library_PhotoLibrary();
  const bool movie = info.mediaType == UI::kUTTypeMovie;
  // Stays empty when the media type is neither movie nor image, the movie has no local path, there
  // is no image, or the save yields no identifier. All of these end as "not saved" below.
  std::optional<std::string> identifier;
  int writeError = 0;
  if (movie) {
    const std::string path = PI_Paths_LocalPathForURL(info.mediaURL);
    if (!path.empty()) identifier = photos.SaveVideoFile(path);
  } else if (info.mediaType == UI::kUTTypeImage) {
    // An edited image takes precedence over the original one.
    const UI::UIImage& image = info.editedImage ? info.editedImage : info.originalImage;
    if (image) identifier = photos.SaveImage(image, "", &writeError);
  }
  // A capture counts as saved only when the library returns an asset for the new identifier; an
  // identifier alone is not enough.
  std::optional<Photos::PhotoAsset> item = identifier ? photos.AssetWithLocalIdentifier(*identifier) : std::nullopt;
  // A write the folder refused is told with its cause (no room, a folder that cannot be written).
  const std::string cause = writeError != 0 && PI_Paths_WriteCauseOf(writeError) != PI_WriteCause::Other
                                ? PI_Paths_WriteFailureCause(writeError, photos.Root())
                                : std::string();
  // writeError is filled by the image branch alone, so a movie that fails to save arrives here
  // with an empty cause and the user sees the general message.
  savedCapture(item.has_value(), item ? PI_Library_PhotoLibraryURL(*item) : std::string(), cause);
}

// Announces the capture through globals.addedAsset, which checkAddedAsset() picks up on a later
// poll. Systems before 8 announce the asset's URL; later ones announce a marker for the newest
// item.
void AlbumController::savedCapture(bool saved, const std::string& libraryURL, const std::string& cause) {
  auto& globals = KivGlobals::sharedGlobals();
  if (!saved) {
    // Nothing was written: no older item may stand in for the capture.
    PI_Log(AREA_UIALBUM, LOG_ERROR, "the capture could not be saved to the photo library");
    const std::string message = cause.empty() ? L("CAPTURE_NOT_SAVED") : L("CAPTURE_NOT_SAVED") + " " + cause;
    auto alert = std::make_shared<UI::UIAlertView>(L("ERROR"), message, nullptr, L("OK"));
    alert->show();
    hideCamera();
    return;
  }
  if (globals.osMainVersion() < 8) {
    const std::string group = Foundation::UserDefaults::Standard().GetString("cameraRollName");
    // Announced once the library holds it, so that the poll finds it.
    PI_Library_AddAssetForURL(*library_, "CameraRoll", group, libraryURL, [libraryURL, keep = library_](bool found) {
      // The answer is passed to the main queue, where the poll timer also reads addedAsset. A
      // result of false leaves addedAsset untouched, so nothing gets selected.
      Dispatch::MainQueue().Async([libraryURL, found] {
        if (found && KivGlobals::exists()) KivGlobals::sharedGlobals().addedAsset = libraryURL;
      });
    });
  } else {
    // A run already under way may have read the roll before the save: another one follows it.
    if (library_->IsEnumerating()) {
      cameraRollRunPending_ = true;
    } else if (globals.checkAndUpdateFromCameraRollOnly(true)) {
      // If the update was accepted but no run is in progress, the flag stays set and the poll asks
      // for another run. If one is in progress, it began after the save and is enough.
      cameraRollRunPending_ = !library_->IsEnumerating();
    } else {
      hideCamera();  // the user was told why the roll cannot be read
      return;
    }
    // resolveAddedAsset() recognises the "last-asset:" prefix and takes the last item of the
    // library. The failing branch above returns before this line, so no older item is selected by
    // mistake.
    globals.addedAsset = "last-asset://latest";
  }
  hideCamera();
}

}  // namespace Album
