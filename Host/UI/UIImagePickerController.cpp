// The picker's stand-ins for the user's answer.
#include "Host/UI/UIImagePickerController.h"

#include <atomic>

namespace UI {
namespace {

// Answers which picker sources exist and passes the user's answer to the delegate. This
// process-wide flag alone makes a source available, and only the camera; media types follow from
// it. Finishing and cancelling do nothing when the delegate is gone.
std::atomic<bool> gCameraForTesting{false};

}  // namespace

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType type) {
  return type == UIImagePickerControllerSourceType::Camera && gCameraForTesting;
}

std::vector<std::string> UIImagePickerController::availableMediaTypesForSourceType(UIImagePickerControllerSourceType type) {
  if (!isSourceTypeAvailable(type)) return {};
  return {kUTTypeImage, kUTTypeMovie};
}

void UIImagePickerController::setCameraAvailableForTesting(bool available) { gCameraForTesting = available; }

void UIImagePickerController::finishPicking(const UIImagePickerMediaInfo& info) {
  // Holds the picker through the callback, in which the delegate may release it.
  auto keep = sharedController();
  if (auto d = delegate()) d->didFinishPickingMediaWithInfo(*this, info);
}

void UIImagePickerController::cancel() {
  auto keep = sharedController();
  if (auto d = delegate()) d->imagePickerControllerDidCancel(*this);
}

}  // namespace UI
