// The drop-zone chooser: its row of zone buttons and the fill of the zone touched.
#include "App/Tools/DropZoneViewController.h"

#include <algorithm>
#include <span>

#include "App/Editor/IAlbumController.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"
#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/UI/UIImageNamed.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Tools {
namespace {

using TimelineModel::Time;

Shell::KivGlobals& G() { return Shell::KivGlobals::sharedGlobals(); }
std::string L(const std::string& key) { return Foundation::LocalizedString(key, "Localizable", key); }

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not matched again. The searched text must not be empty: find would match it at each position and
// the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

DropZoneViewController::DropZoneViewController() {
  const bool small = G().isSmallScreen;
  // Border and spacing share one value, and the layout relies on it: loadView counts the gaps
  // between buttons with spacing_, viewWillLayoutSubviews steps by borderWidth_.
  borderHeight_ = borderWidth_ = spacing_ = small ? 8 : 10;
  iconSize_ = small ? 60 : 80;
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "DropZoneViewController::init");
}

DropZoneViewController::~DropZoneViewController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "DropZoneViewController::dealloc"); }

// Call this before the view loads: loadView builds the buttons from the montage clip once, and a
// later change does not rebuild them.
void DropZoneViewController::setClipAndMontageClip(const std::shared_ptr<TimelineModel::IClip>& clip,
                                                   const std::shared_ptr<TimelineModel::IClip>& montageClip) {
  clip_ = clip;
  montageClip_ = montageClip;
}

UI::UIImage DropZoneViewController::buttonImageForDropZoneURL(const std::string& url) {
  const std::string path = PI_Paths_LocalPathForURL(PI_Paths_TokenToFull(url));
  const std::string folder = PI_Paths_GetContentFilePath(kDropZoneFolder);
  // A project may name any file here (an imported archive sets the URL): only the content's
  // own drop-zone pictures lead to a button picture, found by file name in that folder.
  const std::string inside = PI_Paths_PathInsideFolder(path, folder);
  if (inside.empty()) return {};
  // With no slash in the path find_last_of returns npos, and npos + 1 wraps to 0, which keeps the
  // whole name.
  std::string name = inside.substr(inside.find_last_of('/') + 1);
  // Zone pictures of different shapes share one button picture: "Sky.jpg" and "Sky14x3.png" both
  // become "SkyButton.png". The replacement contains none of the endings, so a later pass leaves
  // it alone.
  for (const char* ending : {".jpg", "8x3.png", "11x3.png", "14x3.png"}) ReplaceAll(name, ending, "Button.png");
  const std::string button = PI_Paths_PathInsideFolder(folder + "/" + name, folder);
  if (button.empty() || !PI_Paths_FileExists(button)) return {};
  return UI::imageWithContentsOfFile(button);
}

UI::UIImage DropZoneViewController::imageForZone(const TimelineModel::IMedia& zone) const {
  const auto asset = zone.GetAsset();
  if (!asset) return {};
  const std::string& url = asset->GetURL();
  // This test only picks the branch. buttonImageForDropZoneURL makes the stricter folder check and
  // gives an empty image when it fails.
  if (PI_Paths_LocalPathForURL(PI_Paths_TokenToFull(url)).find("DropZone") != std::string::npos) {
    return buttonImageForDropZoneURL(url);
  }
  // User media: its stored icon, else the picture of its kind.
  const auto bytes = asset->GetIcon();
  const int32_t size = asset->GetIconSize();
  // The sign is tested before the cast below, where a negative size would turn into a huge one.
  if (bytes && size > 0) {
    // The stated size and the real buffer may differ, so the shorter wins: 5000 stated over 3000
    // stored bytes reads 3000.
    const std::span<const uint8_t> view(bytes->data(), std::min<size_t>(bytes->size(), size_t(size)));
    // An icon that does not decode falls through to the picture of its kind.
    if (UI::UIImage image = Graphics::DecodeImage(view).image) return image;
  }
  switch (asset->GetAssetType()) {
    case LibraryModel::atVideo: return Shell::KivImage::imageNamed("videoicon");
    case LibraryModel::atPhoto: return Shell::KivImage::imageNamed("photoicon");
    default: return {};
  }
}

void DropZoneViewController::loadView() {
  auto background = std::make_shared<Shell::UIKivPopBackground>();
  background->setAccessibilityIdentifier("drop-zone-chooser");
  auto header = std::make_shared<Shell::UIKivPopHeader>();
  auto title = std::make_shared<Shell::UIKivPopTitle>();
  title->setText(L("SELECT_DROP_ZONE"));
  title->setTextAlignment(UI::NSTextAlignment::Center);
  background->addSubview(header);
  header->addSubview(title);
  background_ = background;
  header_ = header;
  titleLabel_ = title;
  setView(background);

  double w = borderWidth_;
  // Keeps a second load from leaving the old view's buttons in the row.
  buttons_.clear();
  if (montageClip_) {
    auto me = std::static_pointer_cast<DropZoneViewController>(sharedController());
    const int32_t count = montageClip_->GetPlaceholderCount();
    for (int32_t i = 0; i < count; ++i) {
      const auto zone = montageClip_->GetPlaceholderMedia(i);
      // Missing placeholders get no button, so a button's position in buttons_ can differ from its
      // placeholder index. The tag carries the index, and fillDropZone looks the zone up by it.
      if (!zone) continue;
      auto button = std::make_shared<UI::UIButton>(UI::Rect(0, 0, iconSize_, iconSize_));
      button->setImage(imageForZone(*zone), UI::UIControlStateNormal);
      button->addTarget(me, &DropZoneViewController::fillDropZone, UI::UIControlEventTouchDown);
      button->setTag(i);
      button->setAccessibilityLabel(Foundation::Format("drop-%d", i));
      background->addSubview(button);
      buttons_.push_back(button);
      if (i != 0) w += spacing_;
      w += iconSize_;
    }
  }
  // w already holds the left border, the icons and the gaps; the right border is added here. Three
  // zones on a small screen give 8 + 60 + 8 + 60 + 8 + 60 + 8 = 212.
  preferredRect_ = UI::Rect(0, 0, w + borderWidth_, iconSize_ + 2 * borderHeight_ + headerHeight_);
  background->setFrame(preferredRect_);
  setPreferredContentSize(preferredRect_.size);
}

void DropZoneViewController::viewWillLayoutSubviews() {
  const UI::Rect bounds = view()->bounds();
  const double w = bounds.size.width;
  if (auto background = background_.lock()) background->setFrame(bounds);
  if (auto header = header_.lock()) header->setFrame(UI::Rect(0, 0, w, headerHeight_));
  if (auto title = titleLabel_.lock()) title->setFrame(UI::Rect(0, 0, w, headerHeight_));
  double x = borderWidth_;
  for (const auto& button : buttons_) {
    button->setFrame(UI::Rect(x, headerHeight_ + borderHeight_, iconSize_, iconSize_));
    x += iconSize_ + borderWidth_;
  }
}

// Copies the clip's first media into the touched zone, fits its mode and duration to the montage,
// then announces the change and closes the popover. The edits, the save and the timeline post all
// sit between beginTransaction and commitTransaction, so keep any new edit inside that pair and
// add no early return there.
void DropZoneViewController::fillDropZone(UI::UIControl& button) {
  if (dropzoneFilled_ || !montageClip_ || !clip_) return;
  const auto zone = montageClip_->GetPlaceholderMedia(int32_t(button.tag()));
  const auto source = clip_->GetMedia(0);
  if (!zone || !source) return;
  // Set only after the lookups succeed, so a failed touch leaves the chooser usable. From here on
  // further touches are ignored, including those that land while the popover is closing.
  dropzoneFilled_ = true;
  auto& globals = G();
  // Inside a drag's open unit this joins it: its commit closes the drag's unit as one step.
  globals.beginTransaction();
  source->CopyTo(zone.get());
  // Follows the copy because CopyTo writes to the zone as well; the zone then takes the fit mode
  // of the montage's first media.
  if (const auto first = montageClip_->GetMedia(0)) zone->SetFitMode(first->GetFitMode(), true);
  const Time montage = montageClip_->GetDuration();
  // Read after the copy, so the kind tested is that of the media just placed, not of the zone's
  // earlier content.
  const auto asset = zone->GetAsset();
  if (asset && asset->GetAssetType() == LibraryModel::atPhoto) {
    // A still picture has no length of its own to run out of, so it fills the whole montage.
    zone->SetDuration(montage);
  } else {
    const Time longest = zone->GetMaxDurationForTimecode(TimelineModel::Timecode(globals.timeCode()));
    // Other media cannot outlast its source: a montage of 300 with 180 available gives 180. The
    // raw values are compared, so both times must be in the project's time scale, which the result
    // is given.
    zone->SetDuration(Time(std::min(montage.value, longest.value), globals.timeScale()));
  }
  zone->SetMissing(false);
  zone->Save();
  // The zone's content has changed, so the URL of an earlier render no longer stands for this
  // montage.
  montageClip_->ClearRenderedURL();
  if (auto player = globals.getRMPlayer()) player->SetResourceValuesChanged();
  const auto& timeline = globals.timeline();
  // Without a timeline the track is null, and the update is still posted with the montage clip.
  const auto track = timeline ? timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0) : nullptr;
  globals.postUpdateTimeline(this, Shell::KivUpdateTypeAppearance, track, montageClip_, globals.currentTime());
  globals.commitTransaction();
  globals.trackWithPage("Montage", "fillDropZone");
  // The chooser may go with the popover: what follows needs nothing of it.
  const auto keep = sharedController();
  Shell::KivStyle::dismissPopover(true);
  if (auto editor = Editor::CurrentEditor()) {
    if (auto album = editor->albumController()) album->updateData();
  }
}

}  // namespace Tools
