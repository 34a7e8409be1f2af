// The metadata form's output settings and their checks against the destination and the device.
#include "App/Export/ExportMetadataViewController.h"

#include "App/Shell/KivGlobals.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Paths/PI_Paths.h"

namespace Export {
namespace {

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

}  // namespace

void ExportMetadataViewController::fillOutputSettingsFromDictionary() {
  FillOutputSettings(outputSettings_, metaDictionary_, timeline_ ? timeline_->GetTimecode() : TimelineModel::kDefaultTimecode);
}

DeviceRoom ExportMetadataViewController::deviceRoom() const {
  // A movie's temporary copy and the photo library's copy count too, on their own disks.
  if (processType_ == ExportProcessShareMovie) return MovieExportRoom(provider_ ? provider_->providerName() : "");
  return {deviceFreeSpace_, 1, PI_Paths_GetDocumentsPath()};
}

DestinationLimits ExportMetadataViewController::destinationLimits() const {
  auto user = provider_ ? provider_->currentUser() : nullptr;
  return DestinationLimits::ofUser(user.get());
}

int64_t ExportMetadataViewController::currentEstimate() {
  fillOutputSettingsFromDictionary();
  if (!timeline_) return 0;
  if (processType_ == ExportProcessShareProject)
    return ProjectSizeEstimate(CollectProjectMedia(*timeline_, timeline_->GetTimecode()));
  return MovieSizeEstimate(outputSettings_, TimelineModel::Time::ToSeconds(timeline_->GetDuration()));
}

void ExportMetadataViewController::checkSizeAndAdjustSettings() {
  if (processType_ != ExportProcessShareMovie) return;
  const int64_t limit = UploadLimit(destinationLimits());
  const double seconds = timeline_ ? TimelineModel::Time::ToSeconds(timeline_->GetDuration()) : 0;
  const TimelineModel::Timecode mode = timeline_ ? timeline_->GetTimecode() : TimelineModel::kDefaultTimecode;
  const DeviceRoom room = deviceRoom();
  // Stepped presets live in this form only: the remembered choices stay as the user made them.
  const StepDownOutcome outcome = StepDownPresets(
      metaDictionary_,
      [&](const ExportMetaDictionary& dictionary) {
        FillOutputSettings(outputSettings_, dictionary, mode);
        return MovieSizeEstimate(outputSettings_, seconds);
      },
      limit, room);
  fillOutputSettingsFromDictionary();
  // The rows show the presets the movie will be written with, whatever the warning.
  if (outcome.adjusted) reloadRows();
  if (auto alert = StepDownAlert(outcome, providerTitle(), limit, room)) {
    showAlert(*alert);
    return;
  }
  checkDurationAndShowError();
}

void ExportMetadataViewController::checkSizeAndShowError() {
  if (processType_ != ExportProcessShareMovie && processType_ != ExportProcessShareProject) return;
  const int64_t estimate = currentEstimate();
  if (auto alert = SizeErrorAlert(estimate, destinationLimits(), deviceRoom(), providerTitle())) showAlert(*alert);
}

void ExportMetadataViewController::checkDurationAndShowError() {
  if (processType_ != ExportProcessShareMovie || !timeline_) return;
  const double seconds = TimelineModel::Time::ToSeconds(timeline_->GetDuration());
  const std::string name = provider_ ? provider_->providerName() : std::string();
  if (auto alert = DurationAlert(seconds, destinationLimits(), name, providerTitle())) showAlert(*alert);
}

void ExportMetadataViewController::showAlert(const SizeAlert& alert) {
  // The device's texts name the device by its model.
  const bool device = alert.messageKey == "SHARE_DEVICESPACE";
  const std::string format =
      device ? Shell::KivGlobals::sharedGlobals().localizedWithModel(alert.messageKey) : L(alert.messageKey);
  showAlert(L(alert.titleKey), alert.formatMessage(format), alert.tag);
}

void ExportMetadataViewController::showAlert(const std::string& title, const std::string& message, int tag) {
  auto alert = std::make_shared<UI::UIAlertView>(title, message, self(), L("OK"));
  alert->setTag(tag);
  currentAlert_ = alert;
  alert->show();
}

void ExportMetadataViewController::didDismissWithButtonIndex(UI::UIAlertView& alert, int index) {
  // Only the settings-adjusted warning leads on, to the length check.
  if (alert.tag() == 1) checkDurationAndShowError();
}

}  // namespace Export
