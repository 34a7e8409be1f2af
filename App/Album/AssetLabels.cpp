// Length texts of library assets, with the marks rescaled from their fixed timescale.
#include "App/Album/AssetLabels.h"

#include "App/Shell/KivGlobals.h"
#include "App/Shell/LibraryAccess.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/Foundation/Localization.h"

namespace Album {

using TimelineModel::Time;

AssetLength AssetLengthFor(const LibraryModel::IAsset& asset) {
  const auto& globals = Shell::KivGlobals::sharedGlobals();
  const auto& timeline = globals.timeline();
  return AssetLengthFor(asset, timeline ? timeline->GetTimecode() : TimelineModel::Timecode(globals.timeCode()));
}

AssetLength AssetLengthFor(const LibraryModel::IAsset& asset, TimelineModel::Timecode mode) {
  AssetLength length;
  const Time full = Time::FromSeconds(mode, asset.GetDuration());
  length.full = Time::ToTimecodeString(full, mode, true);
  const int64_t markIn = asset.GetMarkIn(), markOut = asset.GetMarkOut();
  // A negative start or an end below 1 means no usable marks, so only the full length is returned.
  if (markIn < 0 || markOut < 1) return length;
  const int32_t scale = Time::GetTimeScale(mode);
  // Both marks go to the mode's timescale, so that they compare with full.value tick for tick. If
  // marks had 600 ticks a second and the mode 30, marks 600 and 1800 would become 30 and 90, a
  // marked part of 60 ticks.
  const int64_t in = Time::Rescale(Time(markIn, Shell::kAssetMarkTimescale), scale).value;
  const int64_t out = Time::Rescale(Time(markOut, Shell::kAssetMarkTimescale), scale).value;
  // Marks that span the whole asset, from 0 to its end or later, count as unmarked. The start is
  // tested in its raw ticks.
  if (!(out < full.value || markIn >= 1)) return length;
  length.isMarked = true;
  length.marked = Time::ToTimecodeString(Time(out - in, scale), mode, true);
  return length;
}

std::string AlbumString(const std::string& key) { return Foundation::LocalizedString(key, "Localizable", ""); }

std::string LocalizedName(const std::string& name) { return Foundation::LocalizedString(name, "Localizable", name); }

}  // namespace Album
