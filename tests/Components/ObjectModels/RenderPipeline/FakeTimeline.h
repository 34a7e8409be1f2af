// A fake one-track timeline of scene clips over real media items, and title scenes made as the
// title editor writes them: for the player's tests and benchmark.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZEngine/Connection.h"
#include "tests/Components/ObjectModels/RenderPipeline/TimelineStubs.h"

namespace RenderModelTest {

// A title, montage or preset clip: media 0 is the scene, media 1 to n its inputs.
class FakeSceneClip : public ClipStub {
 public:
  FakeSceneClip(std::string xml, Time start, Time duration) : xml_(std::move(xml)), start_(start), duration_(duration) {
    asset_ = std::make_shared<LibraryModel::Asset>();
    asset_->SetAssetType(LibraryModel::atTitle);
    asset_->SetURL("file:///Content/Titles/title.rez");
    media_.push_back(std::make_shared<Media>(asset_, std::weak_ptr<TimelineArchive>(), false));
  }
  // A video input of the scene, over the whole clip unless told.
  std::shared_ptr<Media> AddVideoInput(const std::string& refID, double startShare = 0.0, double share = 1.0,
                                       const std::string& url = "file:///Media/input.mov") {
    auto asset = std::make_shared<LibraryModel::Asset>();
    asset->SetAssetType(LibraryModel::atVideo);
    asset->SetURL(url);
    auto media = std::make_shared<Media>(asset, std::weak_ptr<TimelineArchive>(), false);
    media->SetMaxDuration(Time(6000, 600));
    AddInput(media, refID, startShare, share);
    return media;
  }
  // Any media item as the next input, under the source reference id the scene gives it.
  void AddInput(const std::shared_ptr<Media>& media, const std::string& refID, double startShare = 0.0,
                double share = 1.0) {
    media->SetSourceRefID(refID);
    asset_->SetInput(static_cast<int32_t>(media_.size()) - 1, false, refID, "", startShare, share);
    media_.push_back(media);
  }
  LibraryModel::Asset& SceneAsset() { return *asset_; }

  std::shared_ptr<LibraryModel::IAsset> GetAsset() const override { return asset_; }
  LibraryModel::AssetType GetAssetType() const override { return LibraryModel::atTitle; }
  bool IsREZScene() const override { return true; }
  Time GetStartTime() const override { return start_; }
  Time GetDuration() const override { return duration_; }
  int32_t GetMediaCount() const override { return static_cast<int32_t>(media_.size()); }
  std::shared_ptr<IMedia> GetMedia(int32_t index) const override {
    return index >= 0 && index < GetMediaCount() ? media_[static_cast<size_t>(index)] : nullptr;
  }
  bool HasRenderedURL() const override { return false; }
  std::string GetIMGXML() override { return xml_; }

 private:
  std::string xml_;
  Time start_;
  Time duration_;
  std::shared_ptr<LibraryModel::Asset> asset_;
  std::vector<std::shared_ptr<IMedia>> media_;
};

class FakeTrack : public TrackStub {
 public:
  std::shared_ptr<IClip> GetClipAtTime(Time t) const override {
    for (const auto& clip : clips) {
      if (t >= clip->GetStartTime() && t < clip->GetStartTime() + clip->GetDuration()) return clip;
    }
    return nullptr;
  }
  std::vector<std::shared_ptr<IClip>> clips;
};

class FakeTimeline : public TimelineStub {
 public:
  Timecode GetTimecode() const override { return tc30; }
  std::shared_ptr<ITrack> GetTrackOfType(TrackType type, int32_t n) const override {
    return type == ttPrimaryVideo && n == 0 ? track : nullptr;
  }
  std::shared_ptr<FakeTrack> track = std::make_shared<FakeTrack>();
};

// A scene with one plane of the colour (0 to 1 a channel) at a scale, as the title editor writes it.
inline std::string OnePlaneScene(double red, double green, double blue, double scale = 1.0) {
  std::shared_ptr<REZAdapter::IIMGInstance> title = REZAdapter::CreateREZInstance();
  title->Initialize("instanceInternal", 0);
  std::shared_ptr<REZAdapter::IIMGSceneEdit> edit = title->GetSceneEdit();
  edit->SetDuration(0, 2.0);  // before the objects, which take the scene's span
  edit->CreateNewScene();
  const int32_t scene = edit->GetSceneObjectID();
  title->SetParmDouble(scene, "SceneDuration", 2.0);
  const int32_t plane = edit->CreateObject("Plane", scene, -1, false);
  title->SetParmDouble(plane, "ObjectColorRed", red);
  title->SetParmDouble(plane, "ObjectColorGreen", green);
  title->SetParmDouble(plane, "ObjectColorBlue", blue);
  title->SetParmDouble(plane, "ObjectColorAlpha", 1.0);
  title->SetParmDouble(plane, "ScaleX", scale);
  title->SetParmDouble(plane, "ScaleY", scale);
  const std::string text = edit->WriteSceneToString("");
  title->Shutdown();
  return text;
}

// A montage: one plane per picture input, side by side, each showing its input; the inputs' source
// reference ids in order.
inline std::string MontageScene(int inputs, std::vector<std::string>* refIDs) {
  std::shared_ptr<REZAdapter::IIMGInstance> title = REZAdapter::CreateREZInstance();
  title->Initialize("instanceInternal", 0);
  std::shared_ptr<REZAdapter::IIMGSceneEdit> edit = title->GetSceneEdit();
  edit->SetDuration(0, 10.0);
  edit->CreateNewScene();
  const int32_t scene = edit->GetSceneObjectID();
  title->SetParmDouble(scene, "SceneDuration", 10.0);
  for (int i = 0; i < inputs; ++i) {
    const int32_t plane = edit->CreateObject("Plane", scene, -1, false);
    title->SetParmDouble(plane, "ScaleX", 1.0 / inputs);
    title->SetParmDouble(plane, "PositionX", (i + 0.5) / inputs - 0.5);
    const int32_t image = edit->CreateObject("ImageExplicit", scene, -1, false);
    const int32_t material = edit->GetObjectByID(plane)->GetChild(REZEngine::ctObjectToMaterial, 0);
    title->SetParmLong(material, "MainImage", image);
    refIDs->push_back(title->GetParmString(image, "SourceRefID"));
  }
  const std::string text = edit->WriteSceneToString("");
  title->Shutdown();
  return text;
}

}  // namespace RenderModelTest
