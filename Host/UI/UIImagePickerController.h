// The camera and photo picker. There is no camera on the desktop and no picker screen: every
// source answers that it is not available (tests can switch a camera on), so the screens offer
// no capture button. A picker made
// anyway shows nothing; the calls below stand for the user's answer (tests use them).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Host/UI/UIImageView.h"
#include "Host/UI/UIViewController.h"

namespace UI {

class UIImagePickerController;

enum class UIImagePickerControllerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
enum class UIImagePickerControllerCameraDevice { Rear = 0, Front = 1 };
enum class UIImagePickerControllerCameraCaptureMode { Photo = 0, Video = 1 };
enum class UIImagePickerControllerQualityType { High = 0, Medium = 1, Low = 2, Type640x480 = 3 };

// The media types by their type identifiers.
inline constexpr const char* kUTTypeImage = "public.image";
inline constexpr const char* kUTTypeMovie = "public.movie";

// What a finished pick hands over.
struct UIImagePickerMediaInfo {
  std::string mediaType;  // kUTTypeImage or kUTTypeMovie
  UIImage originalImage;
  UIImage editedImage;    // empty when the user did not edit
  std::string mediaURL;   // a movie's file URL
};

// Held weakly.
class UIImagePickerControllerDelegate {
 public:
  virtual ~UIImagePickerControllerDelegate() = default;
  virtual void didFinishPickingMediaWithInfo(UIImagePickerController& picker, const UIImagePickerMediaInfo& info) {}
  virtual void imagePickerControllerDidCancel(UIImagePickerController& picker) {}
};

class UIImagePickerController : public UIViewController {
 public:
  static bool isSourceTypeAvailable(UIImagePickerControllerSourceType type);
  static bool isCameraDeviceAvailable(UIImagePickerControllerCameraDevice device) { return false; }
  // Empty for every source but a camera made available for tests (photos and movies).
  static std::vector<std::string> availableMediaTypesForSourceType(UIImagePickerControllerSourceType type);
  // Tests: a camera source that is available (none otherwise).
  static void setCameraAvailableForTesting(bool available);

  std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIImagePickerControllerDelegate>& delegate) { delegate_ = delegate; }
  UIImagePickerControllerSourceType sourceType() const { return sourceType_; }
  void setSourceType(UIImagePickerControllerSourceType type) { sourceType_ = type; }
  const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
  void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
  UIImagePickerControllerCameraCaptureMode cameraCaptureMode() const { return captureMode_; }
  void setCameraCaptureMode(UIImagePickerControllerCameraCaptureMode mode) { captureMode_ = mode; }
  UIImagePickerControllerQualityType videoQuality() const { return quality_; }
  void setVideoQuality(UIImagePickerControllerQualityType quality) { quality_ = quality; }
  double videoMaximumDuration() const { return maximumDuration_; }
  void setVideoMaximumDuration(double seconds) { maximumDuration_ = seconds; }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }

  // The user's answer: the delegate hears of it.
  void finishPicking(const UIImagePickerMediaInfo& info);
  void cancel();

 private:
  std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
  UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceType::PhotoLibrary;
  std::vector<std::string> mediaTypes_{kUTTypeImage};
  UIImagePickerControllerCameraCaptureMode captureMode_ = UIImagePickerControllerCameraCaptureMode::Photo;
  UIImagePickerControllerQualityType quality_ = UIImagePickerControllerQualityType::Medium;
  double maximumDuration_ = 600;
  bool allowsEditing_ = false;
};

}  // namespace UI
