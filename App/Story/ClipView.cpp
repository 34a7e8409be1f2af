// The clip tile's data, look, labels, thumbnail request and layout.
#include "App/Story/ClipView.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Graphics/Text.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Log/PI_Log.h"

namespace Story {
namespace {

using LibraryModel::AssetType;
using TimelineModel::Time;

Shell::KivGlobals& Globals() { return Shell::KivGlobals::sharedGlobals(); }

bool IsVideo(AssetType type) { return type == LibraryModel::atVideo; }
bool IsAudio(AssetType type) { return type == LibraryModel::atAudio; }

// A scene clip whose first filled drop zone holds a video (montages included).
bool SceneWithVideo(const TimelineModel::IClip& clip) {
  // The first filled drop zone alone decides: a scene with a photo in it and a video in a later
  // one gives false. An empty scene, or a medium without an asset, gives false too.
  if (!clip.IsREZScene()) return false;
  const auto media = clip.GetFirstFilledPlaceholderMedia();
  const auto asset = media ? media->GetAsset() : nullptr;
  return asset && asset->GetAssetType() == LibraryModel::atVideo;
}

UI::Rect WithOrigin(UI::Point origin, UI::Size size) { return UI::Rect(origin, size); }

template <class Resources>
std::optional<Resources>& ResourceStorage() {
  // Allocated once and never freed, so the fonts and images inside are not destroyed while the
  // process exits. The optional stays empty until initGlobals fills it.
  static auto* resources = new std::optional<Resources>();
  return *resources;
}

}  // namespace

// Null when nothing is being dragged, and also when the dragged view is some other kind of tile,
// because the cast fails.
std::shared_ptr<ClipView> ClipView::dragView() {
  return std::dynamic_pointer_cast<ClipView>(Globals().dragView);
}

std::shared_ptr<Shell::DragTile> ClipView::makeDragTile(const ClipPtr& clip, int representation, int dragSource,
                                                        int index, const UI::Rect& frame) {
  return initWithClip(clip, representation, dragSource, index, frame);
}

// Builds a tile in a fixed order: the fields are set first, then the picture and waveform are
// requested, and updateClipInfo comes last because it derives the labels, colours and flags from
// everything before it. The tile must be owned by a shared_ptr, as requestPicon calls
// shared_from_this; that is why this work is done here and not in the constructor.
std::shared_ptr<ClipView> ClipView::initWithClip(const ClipPtr& clip, int32_t representation, int32_t dragSource,
                                                 int32_t index, const UI::Rect& frame) {
  initGlobals();
  auto view = std::make_shared<ClipView>(Passkey{}, frame);
  Shell::KivGlobals& globals = Globals();
  view->clip_ = clip;
  view->representation_ = representation;
  view->dragSource_ = dragSource;
  view->index_ = index;
  PI_Log(AREA_UICLIPVIEW, LOG_DETAIL, "initWithClip:%d andRep=%d", view->clipID(), representation);
  // The background goes in first so that it lies under the picture and shows as a rim around it.
  view->addSubview(view->piconBackgroundView_);
  view->addSubview(view->piconImageView_);
  const auto& timeline = globals.timeline();
  // An index of -1 asks for the clip's place to be looked up; it stays -1 when there is no
  // timeline or the clip is on no track.
  if (view->index_ == -1 && timeline && clip) {
    if (const auto track = timeline->GetTrackForClip(clip.get())) view->index_ = track->GetClipIndex(clip.get());
  }
  // A time of -1 stands for "no picture yet": it differs from any real start time, so the
  // comparison in requestPicon lets the first request through.
  view->lastRequestTime_ = Time(-1, globals.timeScale());
  if (!globals.isTimelineZooming) view->requestPicon();
  if (clip && IsVideo(clip->GetAssetType()) && timeline) {
    const auto track = timeline->GetTrackForClip(clip.get());
    // Set directly and not through the setter, since updateClipInfo runs below anyway. A clip
    // found on no track counts as not on an audio track.
    view->isVideoOnAudioTrack_ = track && track->GetTrackType() != TimelineModel::ttPrimaryVideo;
  }
  if (clip) {
    const AssetType type = clip->GetAssetType();
    // This value serves just the first waveform request; updateClipInfo works the flag out again
    // and clears it for tiles that are not on the timeline.
    view->hasWaveform_ = IsAudio(type) || IsVideo(type) || (SceneWithVideo(*clip) && type != LibraryModel::atMontage);
  }
  if (view->hasWaveform_) view->requestWaveform();
  view->updateClipInfo();
  return view;
}

ClipView::ClipView(Passkey, const UI::Rect& frame) : UITiledView(frame) {
  setClipsToBounds(true);
  setBackgroundColor(std::nullopt);
  setContentMode(UI::ContentMode::Redraw);
  piconBackgroundView_ = std::make_shared<UI::UIView>(UI::Rect());
  piconBackgroundView_->setBackgroundColor(Shell::KivStyle::getKivColor(8));
  piconBackgroundView_->layer().setCornerRadius(1);
  piconImageView_ = std::make_shared<UI::UIImageView>(UI::Rect());
  piconImageView_->setBackgroundColor(UI::Color::Black());
  piconImageView_->layer().setCornerRadius(1);
  piconImageView_->setClipsToBounds(true);
}

ClipView::~ClipView() = default;

// Cheap to call repeatedly: it returns at once while the screen class and scale are unchanged.
// Otherwise a full new set is built aside and then moved over the old one, so references from
// sharedResources see the new fonts and icons.
void ClipView::initGlobals() {
  const bool smallScreen = Globals().isSmallScreen;
  const double scale = UI::UIScreen::mainScreen().scale();
  auto& resources = ResourceStorage<SharedResources>();
  // Made once; again only for a screen of another class or scale.
  if (resources && resources->smallScreen == smallScreen && resources->scale == scale) return;
  SharedResources made;
  made.smallScreen = smallScreen;
  made.scale = scale;
  made.timecodeFont = Shell::KivStyle::getFontWithSize(smallScreen ? 8 : 10);
  made.songFont = Shell::KivStyle::getFontWithSize(10);
  made.speedFont = Shell::KivStyle::getFontWithSize(10);
  made.renderIcon = Shell::KivImage::imageNamed("editorStoryboardRenderIcon");
  made.titleIcon = Shell::KivImage::imageNamed("editorStoryboardTitleIcon");
  made.speedIcon = Shell::KivImage::imageNamed("speedClipIcon");
  made.missingMedia =
      Shell::KivImage::imageNamed("missingMedia").Resizable(Graphics::EdgeInsets{}, Graphics::ResizingMode::Tile);
  resources = std::move(made);
}

const ClipView::SharedResources& ClipView::sharedResources() {
  // Must come before the dereference below, which needs a filled optional.
  initGlobals();
  return *ResourceStorage<SharedResources>();
}

int32_t ClipView::clipID() const { return clip_ ? clip_->GetClipID() : -1; }

// The picture does not depend on the representation, so lastRequestTime_ is left alone and a
// picture already fetched is not asked for again; labels, colours and opacity are worked out anew.
void ClipView::setRepresentation(int32_t representation) {
  if (representation == representation_) return;
  PI_Log(AREA_UICLIPVIEW, LOG_DETAIL, "setRepresentation clip:%d oldRep=%d, newRep=%d", clipID(), representation_,
         representation);
  representation_ = representation;
  updateClipInfo();
}

void ClipView::setIsVideoOnAudioTrack(bool onAudioTrack) {
  if (onAudioTrack == isVideoOnAudioTrack_) return;
  isVideoOnAudioTrack_ = onAudioTrack;
  updateClipInfo();
}

// For a clip that was edited but is still the same object. Resetting the time and the request id
// opens both gates in requestPicon, and the raised generation makes an older answer be dropped.
// The present picture stays up until the new one arrives.
void ClipView::updateClip() {
  PI_Log(AREA_UICLIPVIEW, LOG_DETAIL, "updateClip forClip:%d andRep=%d", clipID(), representation_);
  lastRequestTime_ = Time(-1, Globals().timeScale());
  // A picture still coming shows the clip before this change: the next request replaces it.
  ++pictureGeneration_;
  piconRequestID_ = 0;
  updateClipInfo();
}

void ClipView::changeClip(const ClipPtr& clip) {
  PI_Log(AREA_UICLIPVIEW, LOG_DETAIL, "changeClip oldClip=%d newClip:%d andRep=%d", clipID(),
         clip ? clip->GetClipID() : -1, representation_);
  lastRequestTime_ = Time(-1, Globals().timeScale());
  clip_ = clip;
  needsIcon_ = true;
  ++pictureGeneration_;
  piconRequestID_ = 0;
  updateClipInfo();
}

// Derives everything the tile shows from the clip, the representation and the globals. The setters
// and both clip-changing methods end here, so a new displayed value belongs here, reset before it
// is filled. Safe without a clip: the texts are then empty and no picture is requested.
void ClipView::updateClipInfo() {
  PI_Log(AREA_UICLIPVIEW, LOG_DETAIL, "updateClipInfo forClip:%d andRep=%d", clipID(), representation_);
  Shell::KivGlobals& globals = Globals();
  const SharedResources& resources = sharedResources();
  if (globals.isPrecisionEditor) {
    // The check for a clip matters: without it an empty tile would equal an empty trim clip and
    // look selected. The same holds for the selected clip below.
    isSelected_ = clip_ && (clip_ == globals.precisionTrimOutClip() || clip_ == globals.precisionTrimInClip());
  } else {
    isSelected_ = isDragging_ || (clip_ && clip_ == globals.selectedClip());
  }
  // This relies on the order of the representation values: those from ClipRepresentationTimeline
  // upwards count as timeline tiles, except the drag ghost, which is labelled with a timecode like
  // a storyboard tile.
  isTimeline_ = representation_ >= ClipRepresentationTimeline && representation_ != ClipRepresentationDragGhost;

  const AssetType type = clip_ ? clip_->GetAssetType() : LibraryModel::atUnknown;
  isMissing_ = false;
  if (clip_ && (IsVideo(type) || IsAudio(type) || type == LibraryModel::atPhoto)) {
    const auto media = clip_->GetMedia(0);
    isMissing_ = !media || media->IsMissing();
  }
  switch (type) {
    case LibraryModel::atPhoto: colorSet_ = 1; break;
    case LibraryModel::atAudio: colorSet_ = 2; break;
    case LibraryModel::atTitle: colorSet_ = 3; break;
    case LibraryModel::atMontage:
    case LibraryModel::atPreset: colorSet_ = 4; break;
    case LibraryModel::atVTransition: colorSet_ = 5; break;
    default: colorSet_ = 0; break;
  }
  // Later rules win over the type: a video on an audio track takes the audio set 2, and a changed
  // speed overrides both. Such a video at double speed ends with 6.
  if (isVideoOnAudioTrack_) colorSet_ = 2;
  const double speed = clip_ ? clip_->GetSpeed() : 1.0;
  if (speed != 1.0) colorSet_ = 6;

  // Each text is filled in one branch only, so all are cleared first; otherwise a tile moved from
  // storyboard to timeline would keep its old timecode.
  timecodeText_.clear();
  timecodeRect_ = {};
  speedText_.clear();
  speedLabelRect_ = {};
  hasWaveform_ = false;
  songText_.clear();
  songLabelRect_ = {};

  const UI::Rect b = bounds();
  if (clip_ && isTimeline_) {
    hasWaveform_ = IsAudio(type) || IsVideo(type) || SceneWithVideo(*clip_);
    if (hasWaveform_) requestWaveform();
    if (IsAudio(type) && !isVideoOnAudioTrack_) {
      songText_ = clip_->GetAssetTitle();
      const auto asset = clip_->GetAsset();
      // Titles of the app's own content and "Voiceover" serve as localisation keys; other titles
      // are shown as they are.
      if ((asset && asset->GetAssetSource() == LibraryModel::asAppContent) || songText_ == "Voiceover") {
        songText_ = Foundation::LocalizedString(songText_);
      }
      songLabelRect_ = WithOrigin({5, 2}, Graphics::MeasureText(songText_, resources.songFont));
    }
  } else if (clip_) {
    timecodeText_ = Time::ToTimecodeString(clip_->GetDuration(), TimelineModel::Timecode(globals.timeCode()), true);
    const UI::Size size = Graphics::MeasureText(timecodeText_, resources.timecodeFont);
    // Kept 8 from the right edge and 3 from the bottom. In a 120 by 90 tile, a text of 40 by 12
    // starts at (72, 75). layoutSubviews repeats this when the bounds change, reusing the size
    // measured here.
    timecodeRect_ = WithOrigin({b.MaxX() - size.width - 8, b.MaxY() - size.height - 3}, size);
    if (speed != 1.0) {
      // The cast cuts off the fraction: a speed of 1.5 reads "150%", one of 0.333 reads "33%".
      speedText_ = Foundation::Format("%d%%", static_cast<int>(speed * 100));
      speedLabelRect_ = WithOrigin({speedIconRect_.MaxX() + 2, speedIconRect_.MinY()},
                                   Graphics::MeasureText(speedText_, resources.speedFont));
    }
  }
  if (!globals.isPlaying() && !globals.isTimelineZooming) requestPicon();
  setAlpha(representation_ == ClipRepresentationDragGhost ? 0.5 : 1.0);
  calcWaveform();
  setNeedsDisplay();
}

void ClipView::showStoredIcon() {
  if (!clip_) return;
  const auto asset = clip_->GetAsset();
  const LibraryModel::IconBytes icon = clip_->GetIcon();
  const int32_t size = asset ? asset->GetIconSize() : 0;
  // A clip without an asset has size 0 and stops here. Testing the sign also matters for the cast
  // below, where a negative size would become a huge one.
  if (!icon || size <= 0) return;
  // The shorter length wins, so the span never runs past the bytes: 1000 bytes with a stated size
  // of 800 give 800.
  const std::span<const uint8_t> bytes(icon->data(), std::min<size_t>(icon->size(), size_t(size)));
  if (UI::UIImage image = Graphics::DecodeImage(bytes).image) piconImageView_->setImage(image);
}

// Picks a picture source by the kind and state of the clip, then either shows the stored icon or
// asks the service, whose answer arrives through the completion. The order of the branches
// matters: an unrendered scene must be caught before the cases that read a rendered movie or a
// drop zone.
void ClipView::requestPicon() {
  if (!clip_) return;
  const AssetType type = clip_->GetAssetType();
  if (IsAudio(type)) {
    piconImageView_->setImage(Shell::KivImage::imageNamed("audioicon"));
    return;
  }
  // One request at a time. updateClip and changeClip set the id to 0 to get past this.
  if (piconRequestID_ != 0) return;
  std::string url;
  std::shared_ptr<LibraryModel::IAsset> asset;
  Time time(0, 600);
  bool storedIcon = false;
  // The service draws the clip itself: a turned medium, or a scene from its text and inputs.
  bool asClip = false;
  const auto media = clip_->GetMedia(0);
  if ((IsVideo(type) || type == LibraryModel::atPhoto) && media && !media->IsMissing()) {
    if (const auto display = clip_->GetDisplayMedia()) {
      asset = display->GetAsset();
      url = asset ? asset->GetURL() : std::string();
      time = display->GetStartTime();
      // Full turns count as unturned: 0 and 4 use the medium's own frame, 1 and 5 have the clip
      // drawn.
      asClip = display->GetRotation() % 4 != 0;
    } else {
      storedIcon = true;
    }
  } else if (media && clip_->IsREZScene() && !clip_->HasRenderedURL()) {
    // Not rendered yet: drawn from the scene as it now is, with its inputs.
    asClip = true;
    url = clip_->GetAssetURL();
    time = media->GetStartTime();
  } else if (media && clip_->HasInfiniteDuration() && clip_->HasRenderedURL()) {
    // A rendered title, montage or preset: a frame of its movie.
    url = media->GetRenderedURL();
    asset = media->GetAsset();
    time = media->GetStartTime();
    if (type == LibraryModel::atMontage || type == LibraryModel::atTitle) {
      const auto clipAsset = clip_->GetAsset();
      double fraction = clipAsset ? std::atof(clipAsset->GetValueForKey("IconPercent").c_str()) : 0;
      // A missing or unreadable entry also reads as 0, so 0 means the middle: a 10 second movie
      // starting at 0 is asked for its picture at about 5 seconds.
      if (fraction == 0) fraction = 0.5;
      time = time + Time::FractionOf(media->GetDuration(), TimelineModel::Timecode(Globals().timeCode()), fraction);
    }
  } else if (type != LibraryModel::atMontage && clip_->HasInfiniteDuration()) {
    const auto filled = clip_->GetFirstFilledPlaceholderMedia();
    if (filled && !filled->IsMissing()) {
      asset = filled->GetAsset();
      url = asset ? asset->GetURL() : std::string();
      time = filled->GetStartTime();
    } else {
      storedIcon = true;
    }
  } else {
    storedIcon = true;
  }
  const auto& service = Globals().piconWaveformManager();
  if (storedIcon || (url.empty() && !asClip) || !service) {
    // Only the time is compared, not the address or the clip, so whatever changes those must reset
    // lastRequestTime_ as updateClip and changeClip do.
    showStoredIcon();
  } else if (!(time == lastRequestTime_)) {
    PI_Log(AREA_UICLIPVIEW, LOG_DETAIL, "requestPicon clip:%d, rep=%d, url=%s", clipID(), representation_, url);
    bool hasResult = false;
    std::shared_ptr<ClipView> self = std::static_pointer_cast<ClipView>(shared_from_this());
    const ClipPtr askedFor = clip_;
    const int32_t generation = pictureGeneration_;
    // The completion holds the tile strongly, keeping it alive while the service keeps the
    // completion. A stale answer leaves piconRequestID_ alone, because that id may belong to a
    // newer request. An empty image clears the id but not the time, so a later call asks again.
    const Shell::PiconCompletion completion = [self, askedFor, generation, time, url](int32_t, const UI::UIImage& image) {
      // A picture of a clip the tile no longer shows, of the clip before its last change, or none
      // made: the tile keeps what it has.
      if (self->clip_ != askedFor || self->pictureGeneration_ != generation) return;
      self->piconRequestID_ = 0;
      if (!image) return;
      PI_Log(AREA_UICLIPVIEW, LOG_DETAIL, " - got image clip:%d, rep=%d, url=%s", self->clipID(), self->representation_,
             url);
      self->lastRequestTime_ = time;
      self->piconImageView_->setImage(image);
      // The thumbnail's rectangle follows the picture's proportions, so a new picture needs a new
      // layout.
      self->setNeedsLayout();
    };
    const int32_t requestID = asClip ? service->requestPiconForClip(clip_, &hasResult, completion)
                                     : service->requestPiconForMedia(url, asset, time, &hasResult, completion);
    // An id is kept only while an answer is awaited; kept after an immediate result, it would
    // block later requests.
    piconRequestID_ = hasResult ? 0 : requestID;
    if (!hasResult && needsIcon_) showStoredIcon();
  }
  // The early returns above do not get here, so the flag then stays set and layoutSubviews tries
  // again.
  needsIcon_ = false;
}

void ClipView::layoutSubviews() {
  const UI::Rect b = bounds();
  const double w = b.Width(), h = b.Height();
  if (clip_ && w > 0 && h > 0) {
    PI_Log(AREA_UICLIPVIEW, LOG_DETAIL, "layoutSubViews forClip:%d andRep=%d (width=%f, height=%f)", clipID(),
           representation_, w, h);
    Shell::KivGlobals& globals = Globals();
    const SharedResources& resources = sharedResources();
    if (w > 20 && needsIcon_ && !globals.isTimelineZooming) requestPicon();
    backgroundRect_ = b;
    // Cleared before the branches below, as layoutThumbnail takes an empty rectangle to mean that
    // the icon is not shown. The icons must therefore be placed before it runs.
    piconBackgroundRect_ = piconRect_ = renderIconRect_ = titleIconRect_ = speedIconRect_ = {};
    const AssetType type = clip_->GetAssetType();
    if (isTimeline_) {
      setTileWidth(kTimelineStripWidth);
      if (IsAudio(type) && !isVideoOnAudioTrack_) songLabelRect_.origin = {5, 2};
    } else {
      setTileWidth(w);
      timecodeRect_.origin = {b.MaxX() - timecodeRect_.size.width - 8, b.MaxY() - timecodeRect_.size.height - 3};
      const double icon = 0.13 * h;
      if (clip_->HasInfiniteDuration() && type != LibraryModel::atPhoto && !clip_->HasRenderedURL()) {
        renderIconRect_ = UI::Rect(6, 3, icon, icon);
      }
      if (type == LibraryModel::atTitle) titleIconRect_ = UI::Rect(6, b.MaxY() - icon - 3, icon, icon);
      if (clip_->GetSpeed() != 1.0) {
        speedIconRect_ = WithOrigin({6, 3}, resources.speedIcon.PointSize());
        speedLabelRect_.origin = {speedIconRect_.MaxX() + 2, speedIconRect_.MinY()};
      }
    }
    layoutThumbnail(w, h);
    cornerRadius_ = isTimeline_ ? 2 : 0.07 * h;
    calcWaveform();
    setNeedsDisplay();
  }
  UITiledView::layoutSubviews();
}

// Needs a clip and a tile size above zero, which layoutSubviews checks.
void ClipView::layoutThumbnail(double w, double h) {
  const UI::Rect b = bounds();
  const AssetType type = clip_->GetAssetType();
  const UI::UIImage& image = piconImageView_->image();
  bool shown = false;
  if (image && !IsAudio(type) && representation_ != ClipRepresentationDragGhost) {
    Shell::KivGlobals& globals = Globals();
    double inset = globals.isSmallScreen ? (globals.isPortrait ? 6 : 4) : 8;
    if (type == LibraryModel::atVTransition) inset = 4;
    const double iw = image.PointSize().width, ih = image.PointSize().height;
    UI::Rect rect;
    if (representation_ == ClipRepresentationTimeline) {
      // Leaves 4 above and below and keeps the proportions: in a tile 60 high, a 160 by 90 picture
      // becomes 92 by 52 at (4, 4).
      const double height = h - 8;
      rect = UI::Rect(4, b.MinY() + std::floor((h - height) / 2), std::floor(height * iw / ih), height);
    } else {
      double top = 0;
      if (!speedIconRect_.IsEmpty() || !renderIconRect_.IsEmpty()) {
        top = std::max(speedIconRect_.IsEmpty() ? 0 : speedIconRect_.MaxY(),
                       renderIconRect_.IsEmpty() ? 0 : renderIconRect_.MaxY());
      }
      double bottom = titleIconRect_.IsEmpty() ? b.MaxY() : titleIconRect_.MinY() - 2;
      if (!timecodeRect_.IsEmpty()) bottom = std::min(bottom, timecodeRect_.MinY() - 2);
      // The room between the icons at the top and the title icon or timecode at the bottom. In a
      // 120 by 90 tile with inset 8, no icons and the timecode at 75, bottom is 73 and 65 remain;
      // a 160 by 90 picture then takes 104 by 58 at (8, 11).
      const double available = bottom - (inset + top);
      double width = 0, height = 0;
      if (iw > ih) {
        width = w - 2 * inset;
        height = std::floor(width / (iw / ih));
        if (height > std::floor(available)) {
          const double shrink = std::trunc(height - std::floor(available));
          width -= 2 * shrink;
          height -= 2 * shrink;
        }
      } else {
        height = std::floor(available);
        width = std::floor(height / (ih / iw));
      }
      rect = UI::Rect(b.MinX() + std::floor((w - width) / 2), inset + top + std::floor((available - height) / 2),
                      width, height);
    }
    piconBackgroundRect_ = rect;
    // One point smaller on each side, which leaves the background visible as a thin frame.
    piconRect_ = rect.Inset(1, 1);
    // A picture that would fill or exceed the tile, or has no size left, is hidden along with its
    // background; their frames then keep the last values.
    shown = piconRect_.size.width < w && piconRect_.size.height < h && piconRect_.size.width > 0 &&
            piconRect_.size.height > 0;
  }
  if (shown) {
    piconBackgroundView_->setFrame(piconBackgroundRect_);
    piconImageView_->setFrame(piconRect_);
  }
  piconBackgroundView_->setHidden(!shown);
  piconImageView_->setHidden(!shown);
}

}  // namespace Story
