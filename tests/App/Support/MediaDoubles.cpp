// Media without files.
#include "tests/App/Support/MediaDoubles.h"

#include "Host/AV/Composition.h"

namespace AppTest {

// Builds player items and library assets in memory. Both item makers lay one video track, id 1,
// over a time range counted in 600ths of a second; one fills it with an empty segment, the other
// with a segment naming a file.
std::shared_ptr<AV::PlayerItem> BlankItem(double seconds) {
  auto composition = std::make_shared<AV::Composition>();
  // For 2 seconds the range runs from 0 to 1200/600.
  const AV::TimeRange all{AV::Time(0, 600), AV::Time::FromSeconds(seconds, 600)};
  composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({AV::CompositionTrackSegment::Empty(all)});
  AV::VideoComposition video;
  video.renderSize = {64, 36};
  // 20/600 is 1/30 of a second, so 30 frames a second.
  video.frameDuration = AV::Time(20, 600);
  AV::VideoCompositionInstruction instruction;
  instruction.timeRange = all;
  // The layer names track 1, the id given to the track above; the two must stay equal.
  instruction.layerInstructions.emplace_back(1);
  video.instructions = {instruction};
  return std::make_shared<AV::PlayerItem>(composition, video, AV::AudioMix{});
}

std::shared_ptr<AV::PlayerItem> FailingItem() {
  auto composition = std::make_shared<AV::Composition>();
  const AV::TimeRange all{AV::Time(0, 600), AV::Time(1200, 600)};
  composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({{"/nowhere/gone.mp4", 1, all, all}});
  return std::make_shared<AV::PlayerItem>(composition, AV::VideoComposition{}, AV::AudioMix{});
}

std::shared_ptr<LibraryModel::Asset> MakeAsset(LibraryModel::AssetType type, const std::string& url, double seconds) {
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(type);
  asset->SetURL(url);
  asset->SetDuration(seconds);
  return asset;
}

}  // namespace AppTest
