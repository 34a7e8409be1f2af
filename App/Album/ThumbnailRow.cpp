// Thumbnail rows and views: layout, the picture and its label, the rim and the in-use mark, and
// the three gestures that bring an asset into the project.
#include "App/Album/ThumbnailRow.h"

#include <cmath>
#include <span>

#include "App/Album/AlbumImages.h"
#include "App/Album/AlbumPageSupport.h"
#include "App/Album/AssetLabels.h"
#include "App/Editor/IAlbumController.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Host/UI/UITapGestureRecognizer.h"

namespace Album {
namespace {

using LibraryModel::AssetType;
using Shell::KivGlobals;

KivGlobals& globals() { return KivGlobals::sharedGlobals(); }

// The picture for an asset without usable icon bytes; empty for a type without one.
UI::UIImage TypeImage(AssetType type) {
  switch (type) {
    case LibraryModel::atVideo: return AlbumImageNamed("videoicon");
    case LibraryModel::atPhoto: return AlbumImageNamed("photoicon");
    case LibraryModel::atAudio: return AlbumImageNamed("libraryDefaultAudioIcon");
    default: return {};
  }
}

}  // namespace

// --- ThumbnailImageView.

ThumbnailImageView::ThumbnailImageView(const UI::Rect& frame, AssetType assetType, bool isTheme)
    : UIView(frame), assetType_(assetType), isTheme_(isTheme) {
  layer().setCornerRadius(3);
  setClipsToBounds(true);
  setBackgroundColor(UI::Color::Clear());
  setHidden(true);  // no asset yet: touches go to the table

  // The subviews are only created here; assemble() attaches them, since that needs a shared owner,
  // which does not exist during construction. All three start hidden until doUpdate has something
  // to show.
  thumbnailView_ = std::make_shared<UI::UIImageView>();
  thumbnailView_->setBackgroundColor(UI::Color::Black());
  thumbnailView_->setContentMode(UI::ContentMode::ScaleAspectFill);
  thumbnailView_->setClipsToBounds(true);
  thumbnailView_->layer().setCornerRadius(3);
  thumbnailView_->setAccessibilityIdentifier("Thumbnail");
  thumbnailView_->setHidden(true);

  inUseImageView_ = std::make_shared<UI::UIImageView>(AlbumImageNamed("inuse"));
  inUseImageView_->setAccessibilityIdentifier("inuse-overlay");
  inUseImageView_->setHidden(true);

  durationLabel_ = Shell::UIKivToolLabel::make(UI::Rect(), 12, 7);
  durationLabel_->setBackgroundColor(UI::Color{0, 0, 0, 0.6});
  durationLabel_->setAccessibilityIdentifier("Duration");
  durationLabel_->setTextAlignment(UI::NSTextAlignment::Right);
  durationLabel_->setHidden(true);
}

// Views must be created through this function: one built with the constructor alone has no
// subviews attached and reacts to no gesture.
std::shared_ptr<ThumbnailImageView> ThumbnailImageView::make(const UI::Rect& frame, AssetType assetType,
                                                             bool isTheme) {
  auto view = std::make_shared<ThumbnailImageView>(frame, assetType, isTheme);
  view->assemble();
  return view;
}

void ThumbnailImageView::assemble() {
  addSubview(thumbnailView_);
  // The mark and the label sit inside the picture view, so they use its coordinates and disappear
  // with it when it is hidden.
  thumbnailView_->addSubview(inUseImageView_);
  thumbnailView_->addSubview(durationLabel_);
  auto self = std::static_pointer_cast<ThumbnailImageView>(sharedView());
  auto doubleTap = std::make_shared<UI::UITapGestureRecognizer>();
  doubleTap->setNumberOfTapsRequired(2);
  doubleTap->addTarget(self, &ThumbnailImageView::handleDoubleTap);
  auto singleTap = std::make_shared<UI::UITapGestureRecognizer>();
  singleTap->addTarget(self, &ThumbnailImageView::handleSingleTap);
  // The single tap waits until the double tap has failed. Otherwise the first tap of a double tap
  // would already select the asset and close the album.
  singleTap->requireGestureRecognizerToFail(doubleTap);
  auto longPress = std::make_shared<UI::UILongPressGestureRecognizer>();
  longPress->setMinimumPressDuration(globals().holdDurration);
  longPress->addTarget(self, &ThumbnailImageView::handleLongPress);
  addGestureRecognizer(doubleTap);
  addGestureRecognizer(singleTap);
  addGestureRecognizer(longPress);
}

// Passing null empties the slot: the view drops its asset and doUpdate hides it.
void ThumbnailImageView::setAsset(std::shared_ptr<LibraryModel::IAsset> asset) {
  asset_ = std::move(asset);
  if (asset_) {
    // The type given at construction is only a starting value. On a theme page it is atUndefined,
    // while the assets are montages, titles or audio.
    assetType_ = asset_->GetAssetType();
    // Photos, transitions and titles take their length from the user's default for that type;
    // other types get no setting and keep the length they came with.
    const char* setting = assetType_ == LibraryModel::atPhoto         ? "defaultPhotoDuration"
                          : assetType_ == LibraryModel::atVTransition ? "defaultTransitionDuration"
                          : assetType_ == LibraryModel::atTitle       ? "defaultTitleDuration"
                                                                      : nullptr;
    // In memory only: the library's copy keeps its own.
    if (setting) asset_->SetDuration(Foundation::UserDefaults::Standard().GetDouble(setting));
  }
  doUpdate();
}

// Redraws everything from the current asset and the current selection, so it can be called again
// at any time, as handleLongPress does after a drag.
void ThumbnailImageView::doUpdate() {
  if (!asset_) {
    setHidden(true);
    return;
  }
  setHidden(false);

  UI::UIImage picture;
  bool hasPicture = false;
  const LibraryModel::IconBytes icon = asset_->GetIcon();
  const int32_t size = asset_->GetIconSize();
  if (icon && size > 0) {
    // The smaller of the two lengths is used, so the decoder never reads past the buffer: 900
    // bytes with a stated size of 1200 are read as 900.
    const std::span<const uint8_t> bytes(icon->data(), std::min<size_t>(icon->size(), size_t(size)));
    picture = Graphics::DecodeImage(bytes).image;
    hasPicture = bool(picture);
  } else {
    picture = TypeImage(assetType_);
    hasPicture = bool(picture);
  }

  if (hasPicture) {
    thumbnailView_->setImage(picture);
    thumbnailView_->setHidden(false);
    thumbnailView_->setAlpha(1);
    // Views are reused, and a title shown earlier may have left the mode at ScaleAspectFit, so it
    // is set back before the type is examined.
    thumbnailView_->setContentMode(UI::ContentMode::ScaleAspectFill);
    switch (assetType_) {
      case LibraryModel::atVideo:
      case LibraryModel::atAudio: {
        const AssetLength length = AssetLengthFor(*asset_);
        // A marked asset shows its full length followed by the marked part in brackets, in a
        // different colour from an unmarked one.
        if (length.isMarked) {
          durationLabel_->setText(length.full + "  [" + length.marked + "]   ");
          durationLabel_->setTextColor(AlbumColor(9));
        } else {
          durationLabel_->setText(length.full + "  ");
          durationLabel_->setTextColor(AlbumColor(8));
        }
        durationLabel_->setHidden(false);
        break;
      }
      case LibraryModel::atMontage:
        durationLabel_->setText(asset_->GetTitle() + "  ");
        durationLabel_->setHidden(false);
        break;
      case LibraryModel::atTitle:
        thumbnailView_->setContentMode(UI::ContentMode::ScaleAspectFit);
        // Titles carry their name only on theme pages; elsewhere the label is hidden and its old
        // text does not matter.
        if (isTheme_) durationLabel_->setText(asset_->GetTitle() + "  ");
        durationLabel_->setHidden(!isTheme_);
        break;
      default: durationLabel_->setHidden(true); break;
    }
  } else {
    thumbnailView_->setHidden(true);
  }

  // The background shows as a rim around the picture, which layoutSubviews insets by 2. Assets are
  // compared by ID, so another object for the same asset still counts as selected.
  const auto selected = globals().selectedAsset();
  setBackgroundColor(AlbumColor(selected && selected->GetAssetID() == asset_->GetAssetID() ? 9 : 8));
  queueInUseCheck();
}

// The timeline lookup is put off to a later turn of the main queue, so filling a row does not wait
// for one lookup per thumbnail.
void ThumbnailImageView::queueInUseCheck() {
  // The block keeps the view alive until it runs.
  auto self = std::dynamic_pointer_cast<ThumbnailImageView>(weak_from_this().lock());
  if (!self) return;
  Dispatch::MainQueue().Async([self] {
    const auto& timeline = globals().timeline();
    // The asset is read when the block runs, not when it was queued. A view reused in between
    // therefore checks its new asset, and one that was emptied checks nothing.
    if (!self->asset_ || !timeline) return;
    self->inUseImageView_->setHidden(!timeline->IsAssetURLUsed(self->asset_->GetURL()));
  });
}

// In a 100 by 60 view the picture is 96 by 56 at (2, 2). The mark then lies at x 80 in its top
// right corner, and the label fills its width from y 40 down.
void ThumbnailImageView::layoutSubviews() {
  const UI::Rect b = bounds();
  thumbnailView_->setFrame(UI::Rect(b.origin.x + 2, b.origin.y + 2, b.size.width - 4, b.size.height - 4));
  // Read only after the frame has been set, because the mark and the label are placed from the
  // picture's new size.
  const UI::Rect p = thumbnailView_->bounds();
  inUseImageView_->setFrame(UI::Rect(p.MaxX() - 16, p.MinY(), 16, 16));
  durationLabel_->setFrame(UI::Rect(p.origin.x, p.size.height - 16, p.size.width, 16));
}

// Text editing in the album ends on any tap. The selection is stored even when there is no editor;
// only the steps after it need one.
void ThumbnailImageView::handleSingleTap(UI::UIGestureRecognizer&) {
  auto editor = Editor::CurrentEditor();
  EndAlbumEditing(editor.get());
  if (!asset_) return;
  // Stored before updateData(), because doUpdate takes the rim colour from this selection.
  globals().setSelectedAsset(asset_);
  if (!editor) return;
  if (auto album = editor->albumController()) album->updateData();
  editor->switchToSourcePlayer();
  editor->closeAlbum(true);
}

// Nothing is inserted at once: a copy of the picture is sent towards the story area, and the
// insertion is left to the callback given to the animation.
void ThumbnailImageView::handleDoubleTap(UI::UIGestureRecognizer&) {
  auto editor = Editor::CurrentEditor();
  EndAlbumEditing(editor.get());
  if (!asset_ || !editor) return;
  const UI::Rect story = editor->storyFrame();
  const double targetX = story.MidX() + globals().storyboardItemWidth;
  const double targetY = story.MinY();
  const auto root = editor->view();
  auto copy = std::make_shared<UI::UIImageView>(thumbnailView_->image());
  copy->setContentMode(UI::ContentMode::ScaleAspectFill);
  copy->setClipsToBounds(true);
  // The copy is added to the editor's root view, so its starting frame has to be converted into
  // that view's coordinates to cover the thumbnail exactly.
  const UI::Rect r = thumbnailView_->convertRectToView(thumbnailView_->bounds(), root.get());
  copy->setFrame(r);
  copy->setAccessibilityIdentifier("album-fly-in");
  root->addSubview(copy);

  // The callback holds the editor weakly, so a running animation does not keep it alive, and
  // nothing is inserted if it has gone. The asset is captured itself, because this view may show
  // another one by then.
  std::weak_ptr<Editor::IEditorController> weakEditor = editor;
  // The first frame covers three quarters of the horizontal way at the same height, the second is
  // the target. From x 100 to x 500 the copy passes x 400 before it moves vertically.
  FlyIntoStory(copy, UI::Rect(r.origin.x + (targetX - r.origin.x) * 0.75, r.origin.y, r.size.width, r.size.height),
               UI::Rect(targetX, targetY, r.size.width, r.size.height), kFlyPhaseSeconds,
               [weakEditor, asset = asset_] {
                 if (auto editor = weakEditor.lock()) editor->insertAssetAtPlayhead(asset);
               });
}

// Runs once for every state the recognizer reports. dragClip_ carries the drag from Began to its
// end and is empty outside one.
void ThumbnailImageView::handleLongPress(UI::UIGestureRecognizer& gesture) {
  if (!asset_) return;
  auto& g = globals();
  const auto state = gesture.state();
  // A new drag starts only if neither this view nor anything else is already dragging.
  if (state == UI::UIGestureRecognizerState::Began && !dragClip_ && !g.isDragging) {
    g.prepareToDrag();
    dragClip_ = g.createClipForAsset(asset_);
    g.dragSource = 0;
  }
  // A press whose Began was turned down has no clip, so its later states end here and do not
  // disturb the drag in progress.
  if (!dragClip_) return;
  // Every state is passed on, the final one included, so the clip may be released only after this
  // call.
  g.dragClipWithGesture(dragClip_, gesture, nullptr);
  // Assigned after the first drag call, so this value stands whatever that call stores there.
  if (state == UI::UIGestureRecognizerState::Began) g.updateTypeOnDrop = kUpdateTypeOnDrop;
  if (state == UI::UIGestureRecognizerState::Ended || state == UI::UIGestureRecognizerState::Cancelled) {
    // Releasing the clip lets the next long press on this view start a new drag.
    dragClip_.reset();
    // The redraw waits for a later turn of the main queue, after the drag call has returned, and
    // the block keeps the view alive until then.
    if (auto self = std::dynamic_pointer_cast<ThumbnailImageView>(weak_from_this().lock()))
      Dispatch::MainQueue().Async([self] { self->doUpdate(); });
  }
}

// --- ThumbnailRow.

ThumbnailRow::ThumbnailRow(UI::UITableViewCellStyle style, const std::string& reuseIdentifier, AssetType assetType,
                           int32_t iconsPerRow, double iconWidth, double iconHeight, bool isTheme)
    : UITableViewCell(style, reuseIdentifier),
      assetType_(assetType),
      iconsPerRow_(iconsPerRow),
      iconWidth_(iconWidth),
      iconHeight_(iconHeight),
      isTheme_(isTheme) {
  // The count can be 0 before the table has a width. A negative one is raised to 0, as it would
  // turn into a huge size when converted to size_t.
  thumbArray_.reserve(size_t(std::max(iconsPerRow, 0)));
  for (int32_t i = 0; i < iconsPerRow; ++i) {
    // The views start with an empty frame; layoutSubviews places them once the cell has its size.
    auto thumb = ThumbnailImageView::make(UI::Rect(), assetType, isTheme);
    thumb->setAccessibilityIdentifier("Asset");
    thumb->setAccessibilityValue("Index=" + std::to_string(i));
    thumbArray_.push_back(thumb);
    contentView()->addSubview(thumb);
  }
  setSelectionStyle(UI::UITableViewCellSelectionStyle::None);
  contentView()->setBackgroundColor(UI::Color::Clear());
  setBackgroundColor(UI::Color::Clear());
}

ThumbnailRow::~ThumbnailRow() { thumbArray_.clear(); }

// An index outside the row is ignored, so the caller need not check its slot numbers.
void ThumbnailRow::setAssetForIndex(int32_t index, std::shared_ptr<LibraryModel::IAsset> asset) {
  if (index < 0 || size_t(index) >= thumbArray_.size()) return;
  thumbArray_[size_t(index)]->setAsset(std::move(asset));
}

// Each view goes through setAsset with null, which also hides it.
void ThumbnailRow::clearAssets() {
  for (size_t i = 0; i < thumbArray_.size(); ++i) setAssetForIndex(int32_t(i), nullptr);
}

void ThumbnailRow::layoutSubviews() {
  // The base class goes first, as the content view's bounds read below depend on its layout.
  UITableViewCell::layoutSubviews();
  const int n = iconsPerRow_;
  if (n < 1) return;
  const UI::Rect content = contentView()->bounds();
  const float W = float(content.size.width), H = float(content.size.height);
  const float w = float(iconWidth_), h = float(iconHeight_);
  // The floor of 2 is half the smallest pitch of 4 that the controller counts with, so the icons
  // still fit when the spacing is tiny.
  const float g = std::max(float(Shell::KivStyle::getAlbumSpacing()), 2.0f);
  const float total = float(n) * w + float(n - 1) * g;
  // Centres the whole group and rounds down to whole coordinates. For a width of 320 with two
  // icons of 100 and a gap of 5, the total is 205, the first icon starts at 57 and the second at
  // 162.
  const float firstX = std::floor((W - total) / 2);
  const float y = std::floor(H / 2 - h / 2);
  for (int i = 0; i < n; ++i)
    thumbArray_[size_t(i)]->setFrame(UI::Rect(firstX + float(i) * (w + g), y, w, h));
}

}  // namespace Album
