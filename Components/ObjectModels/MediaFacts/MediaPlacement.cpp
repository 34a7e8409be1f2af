// Reads the placement facts of a timeline media item.
#include "Components/ObjectModels/MediaFacts/MediaPlacement.h"

#include "Components/ObjectModels/TimelineModel/FitMode.h"

// The platform's placement reads the model's fit modes as plain numbers.
namespace {

// Gathers a media item's placement facts into one plain struct and passes them, with the caller's
// sizes and flags, to the platform's arithmetic, which returns the transform. The fit mode crosses
// over as a bare number, so a compile-time comparison ties the two enumerations together:
// renumbering one of the four compared modes on one side stops the build instead of placing
// pictures wrongly.
constexpr bool SameFitModes() {
  return int32_t{PI_FitAspectFit} == int32_t{TimelineModel::fmAspectFit} &&
         int32_t{PI_FitAspectFill} == int32_t{TimelineModel::fmAspectFill} &&
         int32_t{PI_FitStretchToFill} == int32_t{TimelineModel::fmStretchToFill} &&
         int32_t{PI_FitAspectFillFocus} == int32_t{TimelineModel::fmAspectFillFocus};
}
static_assert(SameFitModes());

}  // namespace

Graphics::AffineTransform PI_Media_GetPlacementTransform(const std::shared_ptr<TimelineModel::IMedia>& media,
                                                   int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                                   int32_t targetHeight, bool useCleanAperture, bool useSourceAspect,
                                                   bool useMediaSizes, bool yAxisUp) {
  // Without an item there is nothing to place: the caller gets a default-constructed transform.
  if (!media) return Graphics::AffineTransform{};
  PI_PlacementMedia facts;
  TimelineModel::PreferredTransform o = media->GetPreferredTransform();
  facts.preferredTransform = Graphics::AffineTransform{o.a, o.b, o.c, o.d, o.tx, o.ty};
  facts.rotation = media->GetRotation();
  facts.presentationWidth = media->GetPresentationWidth();
  facts.presentationHeight = media->GetPresentationHeight();
  facts.cleanApertureWidth = media->GetCleanApertureWidth();
  facts.cleanApertureHeight = media->GetCleanApertureHeight();
  facts.displayAspectRatio = media->GetDisplayAspectRatio();
  facts.fitMode = media->GetFitMode();
  // A placeholder counts as an empty drop zone unless the item says it is not one.
  facts.isEmptyDropZone = media->IsPlaceholder() && !media->IsNotDropZone();
  std::shared_ptr<LibraryModel::IAsset> asset = media->GetAsset();
  // The asset is tested for null first, since its type is read next.
  facts.isRenderedPhoto = asset && asset->GetAssetType() == LibraryModel::atPhoto && media->HasRenderedURL();
  return PI_Media_ComputePlacementTransform(facts, sourceWidth, sourceHeight, targetWidth, targetHeight,
                                            PI_PlacementFlags{useCleanAperture, useSourceAspect, useMediaSizes, yAxisUp});
}
