// What the multi-pick popover tells when it has gone: changed or not.
#pragma once

namespace Export {

class ExportMultiPickerController;

class ExportMultiPickerDelegateProtocol {
 public:
  virtual ~ExportMultiPickerDelegateProtocol() = default;
  // At least one row was tapped; the delegate reads `pickedValues`.
  virtual void exportMultiPickComplete(ExportMultiPickerController& picker) = 0;
  virtual void exportMultiPickCancelled(ExportMultiPickerController& picker) = 0;
};

}  // namespace Export
