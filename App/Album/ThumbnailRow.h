// The rows of the album's thumbnail pages: a `ThumbnailRow` holds a fixed number of
// `ThumbnailImageView`s side by side, each showing one library asset with its length or name, the
// in-use mark and the preview rim. A tap previews the asset, a double tap flies a copy of it to the
// story area and inserts it at the playhead, a long press drags a clip made from it.
#pragma once

#include <memory>
#include <vector>

#include "App/Shell/StyledWidgets.h"
#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Host/UI/UIGestureRecognizer.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UITableViewCell.h"

namespace Album {

class ThumbnailImageView : public UI::UIView {
 public:
  static constexpr double kFlyPhaseSeconds = 0.2;
  static constexpr int kUpdateTypeOnDrop = 15;

  // The view with its picture, label, mark and gestures (a view takes subviews only once shared).
  static std::shared_ptr<ThumbnailImageView> make(const UI::Rect& frame, LibraryModel::AssetType assetType,
                                                  bool isTheme);
  ThumbnailImageView(const UI::Rect& frame, LibraryModel::AssetType assetType, bool isTheme);

  void setAsset(std::shared_ptr<LibraryModel::IAsset> asset);
  void doUpdate();
  void layoutSubviews() override;

  void handleSingleTap(UI::UIGestureRecognizer& gesture);
  void handleDoubleTap(UI::UIGestureRecognizer& gesture);
  void handleLongPress(UI::UIGestureRecognizer& gesture);

  LibraryModel::AssetType assetType() const { return assetType_; }
  const std::shared_ptr<LibraryModel::IAsset>& asset() const { return asset_; }
  const std::shared_ptr<TimelineModel::IClip>& dragClip() const { return dragClip_; }
  const std::shared_ptr<UI::UIImageView>& thumbnailView() const { return thumbnailView_; }
  const std::shared_ptr<UI::UIImageView>& inUseImageView() const { return inUseImageView_; }
  const std::shared_ptr<Shell::UIKivToolLabel>& durationLabel() const { return durationLabel_; }
  bool isTheme() const { return isTheme_; }

 private:
  void assemble();
  void queueInUseCheck();

  LibraryModel::AssetType assetType_;
  std::shared_ptr<LibraryModel::IAsset> asset_;
  std::shared_ptr<TimelineModel::IClip> dragClip_;
  std::shared_ptr<UI::UIImageView> thumbnailView_;
  std::shared_ptr<UI::UIImageView> inUseImageView_;
  std::shared_ptr<Shell::UIKivToolLabel> durationLabel_;
  bool isTheme_;
};

class ThumbnailRow : public UI::UITableViewCell {
 public:
  ThumbnailRow(UI::UITableViewCellStyle style, const std::string& reuseIdentifier, LibraryModel::AssetType assetType,
               int32_t iconsPerRow, double iconWidth, double iconHeight, bool isTheme);
  ~ThumbnailRow() override;

  void setAssetForIndex(int32_t index, std::shared_ptr<LibraryModel::IAsset> asset);
  void clearAssets();
  void layoutSubviews() override;

  LibraryModel::AssetType assetType() const { return assetType_; }
  int32_t iconsPerRow() const { return iconsPerRow_; }
  const std::vector<std::shared_ptr<ThumbnailImageView>>& thumbArray() const { return thumbArray_; }

 private:
  LibraryModel::AssetType assetType_;
  int32_t iconsPerRow_;
  double iconWidth_, iconHeight_;
  bool isTheme_;
  std::vector<std::shared_ptr<ThumbnailImageView>> thumbArray_;
};

}  // namespace Album
