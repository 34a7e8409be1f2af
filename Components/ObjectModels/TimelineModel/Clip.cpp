// A clip: its construction per asset kind, media list, scene text and time queries.
#include "Components/ObjectModels/TimelineModel/Clip.h"

#include <algorithm>

#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Host/Foundation/Format.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace TimelineModel {

using namespace LibraryModel;

namespace {

// Builds a clip with its media list from an asset, then answers queries about placeholders, scene
// text and timing from that list. Media 0 is the clip's main media: its asset, when set, decides
// the clip's asset and type, and it carries the rendered movie. In a scene (montage, title or
// preset) the inputs follow it. Times are held in the timescale and step of mode_, so a change of
// mode converts them all. Setters that save go through WriteWithMedia, which needs a live archive.
constexpr const char* kBlankVideoTitle = "BlankVideo.mov";

bool IsSceneType(AssetType type) { return type == atMontage || type == atTitle || type == atPreset; }

}  // namespace

Clip::Clip(std::shared_ptr<IAsset> asset, std::weak_ptr<TimelineArchive> archive, Timecode mode, bool createMedia)
    : asset_(std::move(asset)),
      archive_(std::move(archive)),
      mode_(mode),
      step_(Time::GetTimeStep(mode)),
      timescale_(Time::GetTimeScale(mode)) {
  startTime_ = Time(0, timescale_);
  double seconds = 0.0;
  if (asset_) {
    assetURL_ = asset_->GetURL();
    assetTitle_ = asset_->GetTitle();
    assetType_ = asset_->GetAssetType();
    seconds = asset_->GetDuration();
  }
  // An asset without a length, such as one reporting 0, gets one second, so the clip does not
  // start out with no duration.
  if (seconds == 0.0) seconds = 1.0;
  duration_ = Time::TruncateToStep(Time::FromSeconds(mode_, seconds), step_);
  if (!createMedia || !asset_) return;

  switch (assetType_) {
    case atVideo:
    case atAudio: {
      std::shared_ptr<IMedia> media = AddMedia(asset_);
      const Time full = media->GetMaxDurationForTimecode(mode_);
      // The length measured from the media replaces the asset's figure, but a missing file or a
      // zero length keeps the fallback computed above.
      if (!media->IsMissing() && full.value != 0) duration_ = full;
      // The media bridge gives the blank video the asset's length as its duration.
      if (asset_->GetTitle() == kBlankVideoTitle) duration_ = media->GetDuration();
      break;
    }
    case atPhoto:
      AddMedia(asset_)->SetDuration(duration_);
      break;
    case atMontage:
    case atTitle:
    case atPreset: {
      // The scene itself goes in first as media 0; its inputs are appended behind it, which is why
      // GetMaxMediaStartTime subtracts 1 from a media index to get the input number.
      AddMedia(asset_)->SetDuration(duration_);
      const std::shared_ptr<IAssetLibraryAccess> library = GetAssetLibraryAccess();
      const int32_t inputs = asset_->GetInputCount();
      if (inputs > 0 && !library) {
        PI_Log(AREA_TIMELINE, LOG_ERROR, "No asset library for the inputs of %s", assetURL_);
        break;
      }
      for (int32_t i = 0; i < inputs; ++i) {
        double startShare = 0.0, durationShare = 1.0;
        bool placeholder = false;
        const std::string file = asset_->GetInput(i, startShare, durationShare, placeholder);
        std::shared_ptr<IAsset> input = library->CreateAsset();
        if (!input) continue;
        input->SetURL(file);
        input->SetAssetType(atPhoto);
        input->SetAssetSource(asAppContent);
        std::shared_ptr<IMedia> media = AddMedia(input);
        media->SetSourceRefID(asset_->GetInputSourceRefID(i));
        media->SetPlaceholder(placeholder);
        media->SetDuration(duration_);
      }
      break;
    }
    default:
      break;  // transitions, sound effects and the rest have no media
  }
}

Clip::~Clip() = default;

bool Clip::IsScene() const { return IsSceneType(GetAssetType()); }

// The stored title wins, so a name given through SetAssetTitle hides the asset's own.
std::string Clip::GetAssetTitle() const {
  if (!assetTitle_.empty()) return assetTitle_;
  return asset_ ? asset_->GetTitle() : std::string();
}

std::shared_ptr<IAsset> Clip::GetAsset() const {
  if (!media_.empty() && media_[0]->GetAsset()) return media_[0]->GetAsset();
  return asset_;
}

// Follows media 0 like GetAsset, so replacing that media's asset can also change whether the clip
// counts as a scene. The stored type serves only a clip with no asset at all.
AssetType Clip::GetAssetType() const {
  if (!media_.empty() && media_[0]->GetAsset()) return media_[0]->GetAsset()->GetAssetType();
  return asset_ ? asset_->GetAssetType() : assetType_;
}

bool Clip::IsREZScene() const { return asset_ && asset_->IsREZScene(); }

int32_t Clip::GetIconSize() const {
  const std::shared_ptr<IAsset> asset = GetAsset();
  return asset ? asset->GetIconSize() : 0;
}

std::shared_ptr<const std::vector<uint8_t>> Clip::GetIcon() const {
  const std::shared_ptr<IAsset> asset = GetAsset();
  return asset ? asset->GetIcon() : nullptr;
}

std::shared_ptr<IMedia> Clip::GetMedia(int32_t index) const {
  if (index < 0 || index >= GetMediaCount()) return nullptr;
  return media_[index];
}

bool Clip::HasInfiniteDuration() const { return !media_.empty() && media_[0]->HasInfiniteDuration(); }

bool Clip::HasRenderedURL() const { return !media_.empty() && media_[0]->HasRenderedURL(); }

void Clip::ClearRenderedURL() {
  // Without a rendered movie there is nothing to drop, and the archive write is skipped too.
  if (media_.empty() || !media_[0]->HasRenderedURL()) return;
  media_[0]->SetRenderedURL("", false);
  WriteWithMedia();
}

std::string Clip::GetIMGXML() {
  if (!IsScene()) return "";
  if (sceneText_.empty()) {
    // Loading is not an edit: the text is cached without a write, and the rendered movie is kept.
    std::string text;
    // A file that cannot be read leaves the text empty; the next call tries again.
    if (PI_Paths_StringFromFileURL(assetURL_, text)) SetIMGXML(text, false, true);
  }
  return sceneText_;
}

void Clip::SetIMGXML(const std::string& xml, bool save, bool keepRender) {
  if (xml.empty()) return;
  sceneText_ = xml;
  if (!keepRender && !media_.empty()) media_[0]->SetRenderedURL("", false);
  if (save) WriteWithMedia();
}

bool Clip::GetPanAndZoom(PanAndZoom& result) {
  // Looks only at text already held and does not load the file; a scene whose text was never read
  // through GetIMGXML or set gives false here.
  if (sceneText_.empty()) return false;
  const std::shared_ptr<ITitleSceneReader> reader = GetTitleSceneReader();
  if (!reader) return false;  // the render model is not initialised yet
  // A scene that cannot be built must not leave us reading the keys of the previous one.
  if (!reader->CreateSceneFromString(sceneText_)) return false;

  int32_t positionKeyframer = -1;
  int32_t scaleKeyframer = -1;
  const int32_t count = reader->GetObjectCount("Keyframer");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = reader->GetObject("Keyframer", i);
    if (id < 0) continue;
    const std::string modified = reader->GetParmString(id, "ModifyParameters");
    // One keyframer may drive both parameters and then fills both ids. If several match, the last
    // one wins.
    if (modified.find("ScaleX") != std::string::npos) scaleKeyframer = id;
    if (modified.find("PositionX") != std::string::npos) positionKeyframer = id;
  }
  // Checked before the first assignment, so a false return leaves the caller's result untouched.
  if (positionKeyframer < 0 || scaleKeyframer < 0) return false;

  // Key 0 supplies the start and key 1 the end; later keys are not read.
  result.startPositionX = reader->GetKeyValue(positionKeyframer, "PositionX", 0);
  result.startPositionY = reader->GetKeyValue(positionKeyframer, "PositionY", 0);
  result.startScaleX = reader->GetKeyValue(scaleKeyframer, "ScaleX", 0);
  result.startScaleY = reader->GetKeyValue(scaleKeyframer, "ScaleY", 0);
  result.endPositionX = reader->GetKeyValue(positionKeyframer, "PositionX", 1);
  result.endPositionY = reader->GetKeyValue(positionKeyframer, "PositionY", 1);
  result.endScaleX = reader->GetKeyValue(scaleKeyframer, "ScaleX", 1);
  result.endScaleY = reader->GetKeyValue(scaleKeyframer, "ScaleY", 1);
  return true;
}

void Clip::SetMediaStartAndDuration(Time start, Time duration) {
  const AssetType type = GetAssetType();
  if ((type != atVideo && type != atAudio) || media_.empty()) return;
  // The start is the in-point within the media; the clip's own startTime_ on the track stays. The
  // duration goes to both, keeping clip and media equally long.
  media_[0]->SetStartTime(start);
  media_[0]->SetDuration(duration);
  duration_ = duration;
}

std::shared_ptr<IMedia> Clip::GetDisplayMedia() const {
  // An unrendered scene is represented by its first filled input; with none filled, or once
  // rendered, media 0 is used.
  if (IsScene() && !HasRenderedURL()) {
    if (std::shared_ptr<IMedia> filled = GetFirstFilledPlaceholderMedia()) return filled;
  }
  return GetMedia(0);
}

// A scene without placeholders gives null here rather than falling back to media 0.
std::shared_ptr<IMedia> Clip::GetContentMedia() const { return IsScene() ? GetFirstPlaceholderMedia() : GetMedia(0); }

// Collects the placeholders in media order, so placeholder numbers differ from media indexes: if
// media 1 is a fixed input and media 2 a placeholder, media 2 is placeholder 0. The list is built
// per call, but its pointers are the clip's own media, so changes made through them reach the
// clip.
std::vector<std::shared_ptr<IMedia>> Clip::Placeholders() const {
  std::vector<std::shared_ptr<IMedia>> placeholders;
  if (!IsScene()) return placeholders;
  for (const std::shared_ptr<Media>& media : media_) {
    if (media->IsPlaceholder()) placeholders.push_back(media);
  }
  return placeholders;
}

std::shared_ptr<IMedia> Clip::GetFirstPlaceholderMedia() const { return GetPlaceholderMedia(0); }

int32_t Clip::GetPlaceholderCount() const { return static_cast<int32_t>(Placeholders().size()); }

std::shared_ptr<IMedia> Clip::GetPlaceholderMedia(int32_t n) const {
  const std::vector<std::shared_ptr<IMedia>> placeholders = Placeholders();
  if (n < 0 || n >= static_cast<int32_t>(placeholders.size())) return nullptr;
  return placeholders[n];
}

int32_t Clip::GetFilledPlaceholderCount() const {
  int32_t filled = 0;
  for (const std::shared_ptr<IMedia>& media : Placeholders()) filled += media->IsNotDropZone() ? 1 : 0;
  return filled;
}

std::shared_ptr<IMedia> Clip::GetFirstFilledPlaceholderMedia() const {
  for (const std::shared_ptr<IMedia>& media : Placeholders()) {
    if (media->IsNotDropZone()) return media;
  }
  return nullptr;
}

void Clip::ResetPlaceholderMedia(int32_t n, bool save) {
  const std::shared_ptr<IMedia> placeholder = GetPlaceholderMedia(n);
  if (!placeholder) return;
  const std::shared_ptr<IAssetLibraryAccess> library = GetAssetLibraryAccess();
  // The new asset is obtained before the placeholder is touched, so a failure leaves the old
  // picture in place.
  std::shared_ptr<IAsset> dropZone = library ? library->CreateAsset() : nullptr;
  if (!dropZone) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "No asset library to reset placeholder %d", n);
    return;
  }
  // Image numbers start at 1 and have at least two digits: placeholder 0 gets DropZone01.jpg.
  dropZone->SetURL(
      PI_Paths_TokenToFull(Foundation::Format("?{app}Tarnwick.app/Content/REZ-Templates/-Assets/DropZone%02d.jpg", n + 1)));
  dropZone->SetAssetType(atPhoto);
  dropZone->SetAssetSource(asAppContent);
  placeholder->SetAsset(dropZone);
  if (save) WriteWithMedia();
}

std::shared_ptr<IClip> Clip::Clone() const {
  // Media creation is off because the loop below fills the list with copies. The copy shares the
  // asset and the archive link.
  auto copy = std::make_shared<Clip>(asset_, archive_, mode_, false);
  copy->assetURL_ = assetURL_;
  copy->assetTitle_ = assetTitle_;
  copy->assetType_ = assetType_;
  copy->startTime_ = startTime_;
  copy->duration_ = duration_;
  copy->speed_ = speed_;
  // Each index equals the copy's current list size, so SetMediaAt just appends and never pads.
  for (size_t i = 0; i < media_.size(); ++i) copy->SetMediaAt(static_cast<int32_t>(i), media_[i]->Clone());
  copy->sceneText_ = sceneText_;
  return copy;
}

bool Clip::IsBlankVideo() const { return asset_ && asset_->IsBlankVideo(); }

// Works in timeline time, where speed shortens or stretches the media, then converts back. For 10
// s of media at speed 2 in a 3 s clip: 10 / 2 = 5 s on the timeline, 5 - 3 = 2 s of room, 2 * 2 =
// 4 s as the latest in-point. From there the clip uses 6 s and ends exactly at 10.
Time Clip::GetMaxMediaStartTime(const std::shared_ptr<IMedia>& media) const {
  if (!media) return Time(0, timescale_);
  const double speed = media->GetSpeed();
  // A still shows one source frame: its in-point may go up to the last frame.
  if (speed == 0.0) return media->GetLastFrameTime(mode_);

  Time used = duration_;
  if (GetAssetType() == atMontage) {
    const std::shared_ptr<IAsset> montage = GetAsset();
    // A montage input plays for only its share of the clip: 0.5 of a 6 s clip needs 3 s of media.
    const double share = montage ? montage->GetInputDurationPercent(media->GetMediaIndex() - 1) : 1.0;
    used = Time::FractionOf(used, mode_, share);
  }
  const Time fullOnTimeline = Time::Divide(media->GetMaxDurationForTimecode(mode_), mode_, speed);
  Time room = fullOnTimeline - used;
  // Media too short to fill the clip leaves no room, so its in-point can only be 0.
  if (room.value < 0) room.value = 0;
  return Time::Multiply(room, mode_, speed);
}

void Clip::SetTimecode(Timecode mode) {
  mode_ = mode;
  // Step and timescale must change before the snapping below, since the lambda reads them from the
  // clip. It converts to the new timescale first, because the step is counted in those units.
  step_ = Time::GetTimeStep(mode);
  timescale_ = Time::GetTimeScale(mode);
  const auto snap = [this](const Time& t) { return Time::RoundToStep(Time::Rescale(t, timescale_), step_); };
  startTime_ = snap(startTime_);
  duration_ = snap(duration_);
  for (const std::shared_ptr<Media>& media : media_) {
    media->SetStartTime(snap(media->GetStartTime()));
    media->SetDuration(snap(media->GetDuration()));
  }
  WriteWithMedia();
}

void Clip::SetAssetTitle(const std::string& title) {
  if (!title.empty()) assetTitle_ = title;
}

// Leaves the media list alone, so while media 0 has an asset, GetAsset and GetAssetType still
// answer from that one.
void Clip::SetAsset(std::shared_ptr<IAsset> asset) {
  if (!asset) return;
  asset_ = std::move(asset);
  assetURL_ = asset_->GetURL();
  assetTitle_ = asset_->GetTitle();
}

std::shared_ptr<IMedia> Clip::AddMedia(std::shared_ptr<IAsset> asset) {
  auto media = std::make_shared<Media>(std::move(asset), archive_, true);
  // The count before the append is the new entry's position, keeping the media index equal to its
  // place in the list.
  media->SetMediaIndex(GetMediaCount());
  media_.push_back(media);
  return media;
}

bool Clip::SetMediaAt(int32_t index, std::shared_ptr<Media> media) {
  if (!media || index < 0) return false;
  const size_t target = static_cast<size_t>(index);
  // Padding after the first entry uses the blank video; without one nothing is changed.
  std::shared_ptr<IAsset> blank;
  // Slot 0 is padded with the clip's own asset, so a blank is needed only beyond it: an empty list
  // with target 1 needs none, with target 2 it needs one for slot 1. Fetching it before the loop
  // lets a failure return with the list unchanged.
  if (target > std::max<size_t>(media_.size(), 1)) {
    const std::shared_ptr<IAssetLibraryAccess> library = GetAssetLibraryAccess();
    blank = library ? library->GetAssetForTitle(kBlankVideoTitle) : nullptr;
    if (!blank) {
      PI_Log(AREA_TIMELINE, LOG_ERROR, "No blank video to pad the media of %s", assetURL_);
      return false;
    }
  }
  // Slot 0 would need the clip's own asset as padding, and there is none.
  if (target > media_.size() && media_.empty() && !asset_) return false;
  while (media_.size() < target) {
    // Padding entries get zero duration, replacing the length AddMedia took from the file.
    AddMedia(media_.empty() ? asset_ : blank)->SetDuration(Time(0, timescale_));
  }
  media->SetMediaIndex(index);
  // After padding the list reaches at least up to the target: equal size means append, a larger
  // one means replace the entry there.
  if (target == media_.size()) {
    media_.push_back(std::move(media));
  } else {
    media_[target] = std::move(media);
  }
  return true;
}

void Clip::WriteWithMedia() {
  // The archive is held weakly; for a clip living only in memory, or after the archive is gone,
  // the write is silently skipped.
  if (std::shared_ptr<TimelineArchive> archive = archive_.lock()) archive->UpdateClip(*this, true);
}

}  // namespace TimelineModel
