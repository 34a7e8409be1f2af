// The clip inspector's presentation, its sections and headers, its size, the row tags, the undo
// unit and scene commit every edit shares, Undo and Redo enabling, and the value mappings.
#include "App/Tools/AttributesController.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/ShellViews.h"
#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Log/PI_Log.h"

namespace Tools {
namespace {

using TimelineModel::Time;

Shell::KivGlobals& G() { return Shell::KivGlobals::sharedGlobals(); }
std::string L(const std::string& key) { return Foundation::LocalizedString(key, "Localizable", key); }

// These are single bits of the stream mask, tested with &. Media with both picture and sound has
// both set, which makes 0x101.
constexpr int64_t kVideoStream = 0x1;
constexpr int64_t kAudioStream = 0x100;

// Missing media or a missing asset counts as not being of the type, so callers need no null test
// of their own.
bool IsAssetType(const MediaPtr& media, LibraryModel::AssetType type) {
  const auto asset = media ? media->GetAsset() : nullptr;
  return asset && asset->GetAssetType() == type;
}

LibraryModel::AssetType ClipAssetType(const ClipPtr& clip) {
  const auto asset = clip ? clip->GetAsset() : nullptr;
  return asset ? asset->GetAssetType() : LibraryModel::AssetType(0);
}

// Builds a row record from its kind. The heights feed both the table and the total used to size
// the popover. A kind not listed gets its own name as the caption and a height of 60, but the
// table has no cell for it until IdentifierFor knows it too.
std::shared_ptr<AttrItem> Row(const std::string& parmName) {
  struct Kind {
    const char* parm;
    const char* caption;
    double height;
  };
  static constexpr Kind kinds[] = {
      {"fitmode", "VIDEOATT_FIT", 60},   {"sliptrim", "TRIM", 80},          {"speed", "SPEED", 60},
      {"volume", "AUDIOATT_VOLUME", 60}, {"fadein", "AUDIOATT_FADEIN", 60}, {"fadeout", "AUDIOATT_FADEOUT", 60},
      {"text", "TITLEATT_TEXT", 80},     {"font", "TITLEATT_FONT", 110},    {"pz", "PAN_AND_ZOOM", 60},
      {"pzCurve", "ACCEL_DECEL", 60},
  };
  for (const Kind& kind : kinds) {
    if (parmName == kind.parm) return AttrItem::itemWithParmName(kind.parm, kind.caption, kind.height);
  }
  return AttrItem::itemWithParmName(parmName, parmName, 60);
}

}  // namespace

// --- Presentation.

void AttributesController::registerScene() {
  // The storyboard is registered before the scene that belongs to it. The factory makes a new
  // controller for each presentation, so no undo counters carry over from the last one.
  Shell::SceneRegistry::registerStoryboard(kStoryboard);
  Shell::SceneRegistry::registerScene(kStoryboard, kScene, [] { return std::make_shared<AttributesController>(); });
}

// Makes the controller, gives it the clip, loads its view and then shows it in a popover. If no
// controller can be made, nothing is shown and the completion is not called.
void AttributesController::presentAttributesForClip(const ClipPtr& clip, UI::Rect rect,
                                                    const std::shared_ptr<UI::UIView>& view,
                                                    std::function<void()> completion) {
  auto storyboard = Shell::Storyboard::storyboardWithName(kStoryboard);
  auto controller = std::dynamic_pointer_cast<AttributesController>(
      storyboard ? storyboard->instantiateViewControllerWithIdentifier(kScene) : nullptr);
  if (!controller) return;  // logged by the storyboard
  // This must come before view(), because loading the view runs viewDidLoad, which looks up the
  // clip's track and builds the sections from the clip.
  controller->setClip(clip);
  controller->view();  // loads it: the sections and the size are known before it shows
  const uint32_t arrows = G().isPortrait ? kArrowUp : kArrowRight;
  Shell::KivStyle::presentPopoverWithViewController(
      controller, rect, view, arrows, true, false,
      [completion = std::move(completion)](const std::shared_ptr<UI::UIViewController>&) {
        // Calling an empty std::function throws, so callers may leave the completion out.
        if (completion) completion();
      });
}

AttributesController::AttributesController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "AttributesController::initWithCoder");
}

AttributesController::~AttributesController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "AttributesController::dealloc"); }

// The cast is unchecked, so it relies on sharedController handing back this very object.
std::shared_ptr<AttributesController> AttributesController::self() {
  return std::static_pointer_cast<AttributesController>(sharedController());
}

void AttributesController::loadView() {
  // This frame is provisional. viewDidLoad replaces it once the sections, and with them the
  // height, are known.
  auto view = std::make_shared<Shell::UIKivPopBackground>(UI::Rect(0, 0, 420, 320));
  view->setAccessibilityIdentifier(kScene);
  auto table = std::make_shared<Shell::UIKivPopTableView>(UI::Rect(), UI::UITableViewStyle::Grouped);
  table->setAccessibilityIdentifier("attributes-table");
  view->addSubview(table);
  // The member is a weak reference and the view owns the table. The same holds for the button
  // slots below, which is why their users lock them and test the result.
  tableView_ = table;
  struct Button {
    const char* key;
    const char* id;
    std::weak_ptr<Shell::UIKivPopButton>* slot;
  };
  const Button buttons[] = {{"DELETE", "attributes-delete", &deleteButton_},
                            {"DUPLICATE", "attributes-duplicate", &duplicateButton_},
                            {"UNDO", "attributes-undo", &undoButton_},
                            {"REDO", "attributes-redo", &redoButton_},
                            {"DONE", "attributes-done", &doneButton_}};
  for (const Button& b : buttons) {
    auto button = std::make_shared<Shell::UIKivPopButton>();
    button->setTitle(L(b.key), UI::UIControlStateNormal);
    button->setAccessibilityIdentifier(b.id);
    view->addSubview(button);
    *b.slot = button;
  }
  setView(view);
}

// The order of the steps matters. The track is found before buildAttributeData, which asks for its
// type. The undo counts are taken before the buttons are updated. The size is computed last, since
// it needs the total height that buildAttributeData adds up and the screen test above it has no
// say in that.
void AttributesController::viewDidLoad() {
  auto me = self();
  if (auto button = deleteButton()) button->addTarget(me, &AttributesController::pressedDelete, UI::UIControlEventTouchUpInside);
  if (auto button = duplicateButton())
    button->addTarget(me, &AttributesController::pressedDuplicate, UI::UIControlEventTouchUpInside);
  if (auto button = undoButton()) button->addTarget(me, &AttributesController::pressedUndo, UI::UIControlEventTouchUpInside);
  if (auto button = redoButton()) button->addTarget(me, &AttributesController::pressedRedo, UI::UIControlEventTouchUpInside);
  if (auto button = doneButton()) button->addTarget(me, &AttributesController::pressedDone, UI::UIControlEventTouchUpInside);

  if (auto table = tableView()) {
    table->registerHeaderFooterClass<AttrHeaderView>(kHeaderIdentifier);
    // The factories live in the table, which this controller's view owns. A strong pointer in them
    // would close a cycle and keep the controller from being destroyed.
    std::weak_ptr<AttributesController> weak = me;
    // Wraps a maker so that each new cell is wired once, at creation. If the controller is already
    // gone, the cell is returned without handlers.
    auto prototype = [weak](auto make) {
      return [weak, make](const std::string& id) -> std::shared_ptr<UI::UITableViewCell> {
        auto cell = make(id);
        if (auto controller = weak.lock()) controller->wireCell(*cell);
        return cell;
      };
    };
    // The type_identity argument carries no data. It just brings the cell class into the generic
    // lambda, so that each maker builds its own type.
    auto maker = [](auto tag) {
      using Cell = typename decltype(tag)::type;
      return [](const std::string& id) { return std::make_shared<Cell>(UI::UITableViewCellStyle::Default, id); };
    };
    // These identifiers must equal the ones IdentifierFor returns. A mismatch leaves the row
    // without a cell.
    table->registerCellFactory("attr-fitmode-cell", prototype(maker(std::type_identity<AttrFitModeCell>())));
    table->registerCellFactory("attr-slider-cell", prototype(maker(std::type_identity<AttrSliderCell>())));
    table->registerCellFactory("attr-speed-cell", prototype(maker(std::type_identity<AttrSpeedCell>())));
    table->registerCellFactory("attr-sliptrim-cell", prototype(maker(std::type_identity<AttrSlipTrimCell>())));
    table->registerCellFactory("attr-text-cell", prototype(maker(std::type_identity<AttrTextCell>())));
    table->registerCellFactory("attr-font-cell", prototype(maker(std::type_identity<AttrFontCell>())));
    table->registerCellFactory("attr-pz-cell", prototype(maker(std::type_identity<AttrPanAndZoomCell>())));
    table->registerCellFactory("attr-switch-cell", prototype(maker(std::type_identity<AttrSwitchCell>())));
    // The same height is added for each section in buildAttributeData. If the two differed, the
    // popover would no longer fit its rows.
    table->setSectionHeaderHeight(kHeaderHeight);
    table->setSectionFooterHeight(0);
    table->setDataSource(me);
    table->setDelegate(me);
  }

  auto& globals = G();
  const auto& timeline = globals.timeline();
  track_ = timeline && clip_ ? timeline->GetTrackForClip(clip_.get()) : nullptr;
  // The counts at opening are the baseline for updateUndoRedoButtons, so edits made before the
  // inspector opened do not enable Undo by their number alone.
  initialUndoCount_ = timeline ? timeline->GetUndoCount() : 0;
  initialRedoCount_ = timeline ? timeline->GetRedoCount() : 0;
  updateUndoRedoButtons();
  buildAttributeData();
  // Done is shown on small screens only. The zero width is what viewWillLayoutSubviews checks to
  // leave the button out when it divides the bar.
  if (!globals.isSmallScreen) {
    if (auto done = doneButton()) done->setHidden(true);
    doneWidth_ = 0;
  }
  const UI::Size size = computedContentSize();
  setPreferredContentSize(size);
  view()->setFrame(UI::Rect(0, 0, size.width, size.height));
}

void AttributesController::viewWillDisappear(bool animated) {
  // Text editing ends first, while the controller and its cells are still in place, and then the
  // base class takes over.
  dismissTextEditing();
  UI::UIViewController::viewWillDisappear(animated);
}

void AttributesController::viewWillLayoutSubviews() {
  const UI::Rect bounds = view()->bounds();
  const double w = bounds.size.width, h = bounds.size.height;
  // The table takes what the button bar leaves. The lower bound keeps its height from going
  // negative when the view is shorter than the bar.
  if (auto table = tableView()) table->setFrame(UI::Rect(0, 0, w, std::max(0.0, h - kButtonBarHeight)));
  // The bar's buttons share its width: Delete, Duplicate, Undo, Redo, and Done where shown.
  const double y = h - kButtonBarHeight + 4, bh = kButtonBarHeight - 8;
  std::vector<std::shared_ptr<Shell::UIKivPopButton>> shown;
  for (auto* slot : {&deleteButton_, &duplicateButton_, &undoButton_, &redoButton_, &doneButton_}) {
    // A button left out takes no share of the width, so the others spread over the whole bar.
    if (auto button = slot->lock(); button && !(slot == &doneButton_ && doneWidth_ == 0)) shown.push_back(button);
  }
  // This also guards the division by the number of buttons below.
  if (shown.empty()) return;
  const double gap = 4, margin = 8;
  // The margins and gaps come off first and the rest is shared equally, rounded down so that the
  // row cannot overrun. Four buttons in a width of 420 get (420 - 16 - 12) / 4 = 98 each. Five in
  // 320 get 57, from 57.6.
  const double bw = std::floor((w - 2 * margin - gap * double(shown.size() - 1)) / double(shown.size()));
  double x = margin;
  for (const auto& button : shown) {
    button->setFrame(UI::Rect(x, y, bw, bh));
    x += bw + gap;
  }
}

UI::Size AttributesController::computedContentSize() const {
  // A special size with a positive width replaces the computed one entirely. Otherwise the width
  // is fixed by the screen class and the height follows the content up to a cap: a total of 900
  // gives 700 on a large screen and 320 on a small one.
  if (specialSize_.width > 0) return specialSize_;
  const bool small = G().isSmallScreen;
  return UI::Size{small ? 320.0 : 420.0, std::min(totalHeight_, small ? 320.0 : 700.0)};
}

// --- Sections.

void AttributesController::addPhotoOrVideoForMedia(const MediaPtr& media, const std::string& prefix, bool canDelete,
                                                   bool addAudio, bool isAudioTrack) {
  // Adds one section for the media: photo, sound or video, tested in that order. Missing media
  // adds none. The rows pushed here decide which cells the table shows, and the prefix goes before
  // the localized kind in the section's name.
  if (!media) return;
  auto name = [&](const char* kind) { return prefix + " " + L(kind); };
  if (IsAssetType(media, LibraryModel::atPhoto)) {
    auto section = AttrSection::sectionWithSectionName(name("PHOTO"), canDelete, true, clip_, media, -1);
    section->items.push_back(Row("fitmode"));
    sections_.push_back(section);
    return;
  }
  const int64_t streams = media->GetStreams();
  const bool hasAudio = (streams & kAudioStream) != 0;
  // On an audio track the media is treated as sound even if it has a picture. Such a section
  // cannot be rotated. Without addAudio, or without a sound stream, it stays a header with no
  // rows.
  if ((streams & kVideoStream) == 0 || isAudioTrack) {
    auto section = AttrSection::sectionWithSectionName(name("AUDIOTIME"), canDelete, false, clip_, media, -1);
    if (addAudio && hasAudio) {
      for (const char* row : {"volume", "fadein", "fadeout", "speed"}) section->items.push_back(Row(row));
    }
    sections_.push_back(section);
    return;
  }
  auto section = AttrSection::sectionWithSectionName(name("Video"), canDelete, true, clip_, media, -1);
  const TimelineModel::PreferredTransform transform = media->GetPreferredTransform();
  // The fit row is offered when the picture may not fill a 16:9 frame: it is rotated, its ratio is
  // off by more than 0.001, or its transform has a b of 1 or -1, as a quarter turn does. Unrotated
  // 1920 by 1080 media gets no row, while 4:3 media, at 1.333, does.
  const bool turned = media->GetRotation() != 0 || std::fabs(media->GetDisplayAspectRatio() - 16.0 / 9.0) > 0.001 ||
                      transform.b == -1 || transform.b == 1;
  if (turned) section->items.push_back(Row("fitmode"));
  section->items.push_back(Row("sliptrim"));
  section->items.push_back(Row("speed"));
  // addAudio governs the volume and fade rows. Slip trim and speed are already in, so a video
  // section has them with or without sound.
  if (addAudio && hasAudio) {
    for (const char* row : {"volume", "fadein", "fadeout"}) section->items.push_back(Row(row));
  }
  sections_.push_back(section);
}

// Rebuilds the sections, the picture-in-picture flag and the total height from scratch, so it can
// be run again after any edit that changes the clip's make-up. It uses track_, which must be set
// before. Without a clip there are no sections, and the height is the button bar's alone.
void AttributesController::buildAttributeData() {
  sections_.clear();
  isPIP_ = false;
  if (clip_) {
    if (track_ && track_->GetTrackType() == TimelineModel::ttBackgroundAudio) {
      addPhotoOrVideoForMedia(clip_->GetMedia(0), "", false, true, true);
    } else if (!clip_->IsREZScene()) {
      addPhotoOrVideoForMedia(clip_->GetMedia(0), "", false, true, false);
    } else {
      const auto type = ClipAssetType(clip_);
      // The title branches below count the scene as filled when this first placeholder exists and
      // is not a drop zone.
      const MediaPtr first = clip_->GetFirstPlaceholderMedia();
      const bool filled = first && first->IsNotDropZone();
      // The text layer of the scene the player holds, and only when that scene is this clip's.
      const auto player = playerHolding(clip_);
      const auto instance = player ? player->GetREZInstance(true) : nullptr;
      const auto sceneEdit = instance ? instance->GetSceneEdit() : nullptr;
      // An id of -1 means no text layer. It also results when no player holds this clip or when
      // there is no scene to ask, and the text section is then left out.
      const int32_t textLayer = sceneEdit ? sceneEdit->GetObject("TextLayer", 0) : -1;
      if (textLayer != -1) {
        // The layer's id becomes the section's objectID, by which fillCell reads the text, font
        // and colour. The section can be deleted just when the scene is a title with filled media.
        auto section = AttrSection::sectionWithSectionName("TITLE", type == LibraryModel::atTitle && filled, false,
                                                           clip_, clip_->GetMedia(0), textLayer);
        section->items.push_back(Row("text"));
        section->items.push_back(Row("font"));
        sections_.push_back(section);
      }
      const auto asset = clip_->GetAsset();
      // The match is on the asset's title and is case-sensitive. Titles and presets are tested
      // before the flag is used, and a montage comes after it, so a montage so named with two or
      // more placeholders gets the two sections below.
      isPIP_ = asset && asset->GetTitle().find("PiP") != std::string::npos;
      if (type == LibraryModel::atTitle) {
        if (filled) addPhotoOrVideoForMedia(first, L("Background"), true, true, false);
      } else if (type == LibraryModel::atPreset) {
        addPhotoOrVideoForMedia(first, "", false, true, false);
        auto section = AttrSection::sectionWithSectionName("PAN_AND_ZOOM", true, false, clip_, clip_->GetMedia(0), 0);
        section->items.push_back(Row("pz"));
        section->items.push_back(Row("pzCurve"));
        sections_.push_back(section);
      } else if (isPIP_ && clip_->GetPlaceholderCount() >= 2) {
        addPhotoOrVideoForMedia(clip_->GetPlaceholderMedia(0), L("Background"), false, true, false);
        // The inset's section can be deleted but gets no volume or fade rows, as addAudio is
        // false. Those rows go with the background.
        addPhotoOrVideoForMedia(clip_->GetPlaceholderMedia(1), L("PIP"), true, false, false);
      } else if (type == LibraryModel::atMontage) {
        for (int32_t n = 0; n < clip_->GetPlaceholderCount(); ++n) {
          const MediaPtr media = clip_->GetPlaceholderMedia(n);
          // The number in the name follows the placeholder's index, so a gap does not renumber the
          // rest: with the second one missing, the names end in 1 and 3.
          if (!media) continue;
          addPhotoOrVideoForMedia(media, Foundation::Format("%s %d", L("DROPZONE"), n + 1), false, n == 0, false);
        }
      }
    }
  }
  // The height the whole content would need: the button bar, then a header and the row heights for
  // each section. A video section with sound and no fit row adds 80 + 4 * 60 = 320 besides its
  // header. computedContentSize caps the result.
  totalHeight_ = kButtonBarHeight;
  for (const auto& section : sections_) {
    totalHeight_ += kHeaderHeight;
    for (const auto& item : section->items) totalHeight_ += item->height;
  }
}

// For edits that add or remove rows or sections. The data is rebuilt first, since both the table's
// reload and the new size read it. The popover shown is then resized to match.
void AttributesController::rebuildAndResize() {
  buildAttributeData();
  if (auto table = tableView()) table->reloadData();
  const UI::Size size = computedContentSize();
  setPreferredContentSize(size);
  Shell::KivStyle::adjustPopoverSize(size);
}

// --- Table.

int AttributesController::numberOfSectionsInTableView(UI::UITableView&) { return int(sections_.size()); }

// A section out of range has no rows. The sign is tested before the cast, as a negative index
// would become a large one.
int AttributesController::numberOfRowsInSection(UI::UITableView&, int section) {
  return section >= 0 && size_t(section) < sections_.size() ? int(sections_[size_t(section)]->items.size()) : 0;
}

double AttributesController::heightForRowAtIndexPath(UI::UITableView&, UI::NSIndexPath indexPath) {
  if (indexPath.section < 0 || size_t(indexPath.section) >= sections_.size()) return 0;
  const auto& items = sections_[size_t(indexPath.section)]->items;
  return indexPath.row >= 0 && size_t(indexPath.row) < items.size() ? items[size_t(indexPath.row)]->height : 0;
}

double AttributesController::heightForHeaderInSection(UI::UITableView&, int) { return kHeaderHeight; }
double AttributesController::heightForFooterInSection(UI::UITableView&, int) { return 0; }

// Headers are reused, so each call sets the buttons, tags, label and icon again. Unlike the cells,
// which are wired once at creation, a header is wired here each time.
std::shared_ptr<UI::UIView> AttributesController::viewForHeaderInSection(UI::UITableView& tableView, int index) {
  if (index < 0 || size_t(index) >= sections_.size()) return nullptr;
  auto header = std::dynamic_pointer_cast<AttrHeaderView>(tableView.dequeueReusableHeaderFooterViewWithIdentifier(kHeaderIdentifier));
  if (!header) return nullptr;
  const AttrSection& section = *sections_[size_t(index)];
  auto me = self();
  // The section index goes in the bits above the low 16, where cellForTag looks for it, and the
  // row bits stay 0. Section 2 gives 131072.
  const int64_t tag = int64_t(index) * 65536;
  header->deleteButton->setHidden(!section.canDelete);
  header->deleteButton->setTag(tag);
  header->rotateButton->setHidden(!section.canRotate);
  header->rotateButton->setTag(tag);
  // A reused header drops its former wiring first.
  header->deleteButton->removeTarget(this, UI::UIControlEventTouchUpInside);
  header->rotateButton->removeTarget(this, UI::UIControlEventTouchUpInside);
  header->deleteButton->addTarget(me, &AttributesController::pressedSectionDelete, UI::UIControlEventTouchUpInside);
  header->rotateButton->addTarget(me, &AttributesController::pressedSectionRotate, UI::UIControlEventTouchUpInside);
  header->label->setText(L(section.sectionName));
  // This must come after the label is set, because for an audio asset it replaces the section name
  // with the asset's title.
  fillHeaderIcon(*header, section);
  header->setNeedsLayout();
  return header;
}

// Also called by refreshHeaderIcons after each edit, so it must work on a header already on show.
// It clears the picture, applies the rotation and then tries the sources in turn, with the asset's
// stored icon as the last one.
void AttributesController::fillHeaderIcon(AttrHeaderView& header, const AttrSection& section) {
  auto& icon = *header.icon;
  icon.setImage({});
  // Recorded before the request below, whose callback compares it with the media it was made for.
  header.shownMedia = section.media;
  const int32_t turns = section.media ? section.media->GetRotation() : 0;
  // The stored turns are multiplied by minus a quarter circle, so one turn gives -90 degrees and
  // two give -180.
  icon.setTransform(Graphics::TransformMakeRotation(-M_PI / 2 * turns));
  // A new layout is asked for only when the number of turns has changed, not at each refresh.
  if (header.iconTurns != turns) {
    header.iconTurns = turns;
    header.setNeedsLayout();
  }
  const auto asset = section.media ? section.media->GetAsset() : nullptr;
  if (!asset) return;
  const auto& clip = section.clip;
  if (clip && clip->IsREZScene() && section.media == clip->GetMedia(0)) {
    // The scene section: the scene as it now is (its text, look and inputs), the stored icon
    // meanwhile.
    if (const auto& service = G().piconWaveformManager()) {
      // If the service sets this during the call, the stored icon is not loaded at all. Otherwise
      // control goes on to the sources below, and the callback replaces their picture when it
      // comes.
      bool hasResult = false;
      auto holder = std::static_pointer_cast<AttrHeaderView>(header.shared_from_this());
      const auto media = section.media;
      service->requestPiconForClip(clip, &hasResult, [holder, media](int32_t, const UI::UIImage& image) {
        // A header reused for another section since keeps its own picture.
        if (image && holder->shownMedia.lock() == media) holder->icon->setImage(image);
      });
      if (hasResult) return;
    }
  }
  if (asset->GetAssetType() == LibraryModel::atAudio) {
    icon.setImage(Shell::KivImage::imageNamed("audioicon"));
    header.label->setText(L(asset->GetTitle()));
    return;
  }
  if (asset->GetAssetType() == LibraryModel::atPhoto) {
    if (const auto& service = G().piconWaveformManager()) {
      bool hasResult = false;
      std::weak_ptr<UI::UIImageView> weakIcon = header.icon;
      auto holder = std::static_pointer_cast<AttrHeaderView>(header.shared_from_this());
      service->requestPiconForMedia(asset->GetURL(), asset, section.media->GetStartTime(), &hasResult,
                                    [holder](int32_t, const UI::UIImage& image) {
                                      if (image) holder->icon->setImage(image);
                                    });
      if (hasResult) return;
    }
  }
  const auto bytes = asset->GetIcon();
  const int32_t size = asset->GetIconSize();
  if (!bytes || size <= 0) return;
  // The span ends at the smaller of the buffer's length and the stated size, so a stated size that
  // is too large cannot lead to a read past the end.
  const std::span<const uint8_t> view(bytes->data(), std::min<size_t>(bytes->size(), size_t(size)));
  // Bytes that do not decode leave the icon empty, as it was cleared at the start.
  if (UI::UIImage image = Graphics::DecodeImage(view).image) icon.setImage(image);
}

// Turns a control's tag back into its cell: the low 16 bits are the row and the next 12 the
// section. Tag 131075 is section 2, row 3. The result is null without a table, or if the table has
// no cell of this kind to give, so callers must test it.
std::shared_ptr<AttrCell> AttributesController::cellForTag(int64_t tag) const {
  auto table = tableView();
  if (!table) return nullptr;
  const int row = int(tag & 0xFFFF);
  const int section = int((tag >> 16) & 0xFFF);
  return std::dynamic_pointer_cast<AttrCell>(table->cellForRowAtIndexPath(UI::NSIndexPath{section, row}));
}

// --- Undo units.

void AttributesController::commitUnit(int updateType, const ClipPtr& named, const std::function<void()>& change,
                                      bool refreshButtons) {
  // Uses the current time as the new time, for edits that do not move the playhead.
  commitUnitAt(updateType, named, G().currentTime(), change, refreshButtons);
}

void AttributesController::commitUnitAt(int updateType, const ClipPtr& named, Time newTime,
                                        const std::function<void()>& change, bool refreshButtons) {
  // The path shared by the inspector's edits. The change and its update notice lie inside one
  // transaction, so they form one undo unit. After the commit come the count, which needs the
  // outcome of the write, then the buttons, which need the count, and last the icons. The change
  // runs before this returns, so it may capture locals by reference.
  auto& globals = G();
  globals.beginTransaction();
  change();
  globals.postUpdateTimeline(this, updateType, track_, named, newTime);
  globals.commitTransaction();
  countStoredUnit();
  if (refreshButtons) updateUndoRedoButtons();
  refreshHeaderIcons();
}

void AttributesController::refreshHeaderIcons() {
  const auto table = tableView();
  if (!table) return;
  // A section whose header the table does not have at the moment gives null here and is passed
  // over. It is filled when viewForHeaderInSection hands one out.
  for (size_t i = 0; i < sections_.size(); ++i)
    if (auto header = std::dynamic_pointer_cast<AttrHeaderView>(table->headerViewForSection(int(i))))
      fillHeaderIcon(*header, *sections_[i]);
}

void AttributesController::countStoredUnit() {
  const auto& timeline = G().timeline();
  // A write that failed is not counted, so it cannot enable Undo. A stored unit resets the undone
  // count, because a new edit ends what could be redone.
  if (timeline && !timeline->GetLastWriteError()) {
    ++unitsMade_;
    unitsUndone_ = 0;
  }
}

void AttributesController::updateUndoRedoButtons() {
  const auto& timeline = G().timeline();
  // Either sign is enough: the undo count has grown since the inspector opened, or units were
  // stored here and the timeline can still undo. The second covers a count that has not risen
  // above its starting value. Redo follows the same pattern with the undone units.
  const bool canUndo =
      timeline && (timeline->GetUndoCount() > initialUndoCount_ || (unitsMade_ > 0 && timeline->CanUndo()));
  const bool canRedo =
      timeline && (timeline->GetRedoCount() > initialRedoCount_ || (unitsUndone_ > 0 && timeline->CanRedo()));
  if (auto button = undoButton()) button->setEnabled(canUndo);
  if (auto button = redoButton()) button->setEnabled(canRedo);
}

// Gives the scene text of the clip as the player now has it. An empty string means failure, and
// callers must then write nothing. The player has to hold this very clip, or the text of another
// clip's scene would be stored in it.
std::string AttributesController::sceneTextFor(const ClipPtr& clip, const char* what) const {
  if (!clip) return {};
  const auto player = playerHolding(clip);
  if (!player) {
    // Looked up just for the message, where -1 stands for a player with no clip or no player at
    // all.
    const auto any = G().getRMPlayer();
    const auto loaded = any ? any->GetLoadedClip() : nullptr;
    PI_Log(AREA_UIAPP, LOG_ERROR, "AttributesController %s: the player holds clip %d, not clip %d; nothing written",
           what, loaded ? loaded->GetClipID() : -1, clip->GetClipID());
    return {};
  }
  std::string text = player->WriteSceneToString();
  if (text.empty()) PI_Log(AREA_UIAPP, LOG_ERROR, "AttributesController %s: the player's scene text is empty", what);
  return text;
}

void AttributesController::updateREZForCell(const AttrCell& cell) {
  // A copy of the pointer, so the clip stays alive through the commit even if the cell is filled
  // for another row meanwhile.
  const ClipPtr clip = cell.clip;
  if (!clip) return;
  // The text is fetched before the transaction opens, so a failure leaves no empty unit on the
  // undo stack.
  const std::string text = sceneTextFor(clip, "scene commit");
  if (text.empty()) return;
  commitUnit(Shell::KivUpdateTypeAppearance, clip, [&] { clip->SetIMGXML(text, true, false); });
}

// --- Value mappings.

float AttributesController::sliderToVolume(float slider) {
  const double s = slider;
  // Two straight pieces meet at 0.67. Below it the volume runs from 0 to 1, and above it from 1 to
  // 5, which leaves most of the travel for ordinary levels. A position of 0.335 gives 0.5, and
  // 0.835 gives 0.165 / 0.33 * 4 + 1 = 3.
  double v = s < 0.67 ? s / 0.67 : (s - 0.67) / 0.33 * 4 + 1;
  // Values close to 1 snap to it, so that full volume is easy to hit by hand. A position of 0.66
  // gives 0.985 and so becomes 1.
  if (v >= 0.98 && v < 1.05) v = 1.0;
  return float(v);
}

float AttributesController::volumeToSlider(float volume) {
  const double v = volume;
  // The inverse of sliderToVolume apart from its snap. Volume 3 gives 2 * 0.25 * 0.33 + 0.67 =
  // 0.835, and volume 5 gives 1. A change to the constants in one must be made in the other.
  return float(v < 1 ? v * 0.67 : (v - 1) * 0.25 * 0.33 + 0.67);
}

double AttributesController::fadeMaximum(const TimelineModel::IClip& clip) {
  auto& globals = G();
  // Two time steps are taken off the clip's length first, and each fade may then use 49% of the
  // rest, so a fade in and a fade out together stay shorter than the clip. With a scale of 600 and
  // a step of 20, a clip of 6000 ticks leaves 5960, and the limit is about 2920.
  const Time room = clip.GetDuration() - Time(2 * int64_t(globals.timeStep()), globals.timeScale());
  int64_t ticks = room.value > 0 ? Time::FractionOf(room, TimelineModel::Timecode(globals.timeCode()), 0.49).value : 0;
  // The cap is 30 seconds, expressed in ticks: 18000 at a scale of 600. A clip too short to leave
  // any room gives 0.
  ticks = std::clamp<int64_t>(ticks, 0, 30 * int64_t(globals.timeScale()));
  return double(ticks);
}

std::string AttributesController::shortTimecodeText(double ticks) {
  auto& globals = G();
  // Converting an infinite or NaN double to an integer is undefined, so such a value reads as 0.
  // Fractions of a tick are dropped.
  const int64_t whole = std::isfinite(ticks) ? int64_t(ticks) : 0;
  return Time::ToTimecodeString(Time(whole, globals.timeScale()), TimelineModel::Timecode(globals.timeCode()), true);
}

std::string AttributesController::percentText(double value) {
  const double percent = value * 100;
  // The percentage is cut and not rounded, so 0.256 reads 25%. A value that is not finite reads
  // 0%.
  return Foundation::Format("%d%%", std::isfinite(percent) ? int64_t(percent) : int64_t(0));
}

// Rounds to a whole number for display alone: 23.6 reads "24".
std::string AttributesController::fontSizeText(double height) { return Foundation::Format("%0.f", height); }

}  // namespace Tools
