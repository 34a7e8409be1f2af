// The placement of a timeline media item: what it reads of the item.
#include <gtest/gtest.h>

#include "Components/ObjectModels/MediaFacts/MediaPlacement.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/Media.h"

namespace {

constexpr double kWide = 1920.0f / 1080.0f;  // 16:9 in float
constexpr double kTall = 1080.0f / 1920.0f;

}  // namespace

namespace {

std::shared_ptr<TimelineModel::Media> TimelineMedia(LibraryModel::AssetType type, const std::string& url) {
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(type);
  asset->SetURL(url);
  return std::make_shared<TimelineModel::Media>(asset, std::weak_ptr<TimelineModel::TimelineArchive>(), false);
}

TEST(PlacementOfMediaTest, ReadsTheMediaItem) {
  // An empty drop zone fills its place keeping its proportions whatever its fit mode.
  auto dropZone = TimelineMedia(LibraryModel::atPhoto, "file:///content/REZ-Templates/-Assets/DropZone01.jpg");
  dropZone->SetPlaceholder(true);
  dropZone->SetFitMode(TimelineModel::fmAspectFit, false);
  Graphics::AffineTransform t = PI_Media_GetPlacementTransform(dropZone, 1080, 1080, 1920, 1080, false, true, false, false);
  EXPECT_NEAR(t.a, kWide, 1e-4);
  EXPECT_NEAR(t.d, kWide, 1e-4);

  // A user quarter turn and the media's own sizes (composition layers).
  auto video = TimelineMedia(LibraryModel::atVideo, "file:///clip.mp4");
  video->SetPresentationWidth(1920);
  video->SetPresentationHeight(1080);
  video->SetCleanApertureWidth(1920);
  video->SetCleanApertureHeight(1080);
  video->SetFitMode(TimelineModel::fmStretchToFill, false);
  video->SetRotation(1);
  t = PI_Media_GetPlacementTransform(video, 0, 0, 1920, 1080, false, false, true, false);
  EXPECT_NEAR(t.b, -kTall, 1e-4);
  EXPECT_NEAR(t.c, kWide, 1e-4);
  EXPECT_NEAR(t.ty, 1080, 1e-2);

  EXPECT_TRUE(PI_Media_GetPlacementTransform(nullptr, 1, 1, 1, 1, false, false, false, false) == Graphics::AffineTransform{});
}

}  // namespace
