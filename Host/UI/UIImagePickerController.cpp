// The picker's stand-ins for the user's answer.
#include "Host/UI/UIImagePickerController.h"

namespace UI {

void UIImagePickerController::finishPicking(const UIImagePickerMediaInfo& info) {
  auto keep = sharedController();
  if (auto d = delegate()) d->didFinishPickingMediaWithInfo(*this, info);
}

void UIImagePickerController::cancel() {
  auto keep = sharedController();
  if (auto d = delegate()) d->imagePickerControllerDidCancel(*this);
}

}  // namespace UI
