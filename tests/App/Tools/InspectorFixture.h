// The clip inspector under test: the story area's fixture (a headless screen, a fresh globals
// object, the library and projects in the case's own home) with an editor double that undoes
// and deletes as the editor does, a preview player double that holds a real title-adapter scene
// of the clip it has loaded, a thumbnail service that records strip requests, and the media,
// titles, montages and presets of the built-in content.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/Editor/IAlbumController.h"
#include "App/Editor/IEditorController.h"
#include "tests/App/Support/IdleEditor.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Tools/AttributesController.h"
#include "App/Tools/UIKivSlipTrimmer.h"
#include "Components/ObjectModels/RenderPipeline/Player.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGObject.h"
#include "Components/REZEngine/REZAdapter/IIMGTextLayer.h"
#include "tests/App/Story/StoryFixture.h"
#include "tests/App/Support/FakeRenderModel.h"

namespace InspectorTest {

using StoryTest::AssetPtr;
using StoryTest::ClipPtr;
using TimelineModel::Time;
using Tools::AttributesController;

// Holds the scene of the clip it was told to load in a real title-adapter instance.
class ScenePlayer : public AppTest::FakeRenderPlayer {
 public:
  ScenePlayer();
  // The clip's scene becomes the loaded one; an empty clip unloads.
  void load(const ClipPtr& clip);
  std::shared_ptr<REZAdapter::IIMGInstance> GetREZInstance(bool) override { return loadedClip ? instance : nullptr; }
  std::string WriteSceneToString() override;
  std::string GetText(int32_t objectID) override;
  int32_t GetFontID(int32_t objectID, int32_t index) override;
  void SetResourceValuesChanged() override { ++resourceChanges; }
  void SetText(int32_t objectID, const std::string& text) override;
  void GetTextFillColor(int32_t objectID, double* red, double* green, double* blue, double* alpha) override;
  void SetTextFillColor(int32_t objectID, double red, double green, double blue, double alpha) override;
  void RenderSample() override { ++renders; }
  std::shared_ptr<REZAdapter::IIMGTextLayer> layer(int32_t objectID);
  int resourceChanges = 0;
  int renders = 0;
  int sceneWrites = 0;
  std::shared_ptr<REZAdapter::IIMGInstance> instance;
};

// The real preview player over a one-clip timeline holding the clip's scene, standing in for the
// clip's own: what the inspector asks of the player goes to it; frames are counted as shown.
class RealScenePlayer : public AppTest::FakeRenderPlayer {
 public:
  RealScenePlayer(const ClipPtr& clip, int width, int height);
  ~RealScenePlayer() override;
  // False without GL ES (or when the scene did not load).
  bool ready() const { return ready_; }
  RenderModel::Player& real() { return *real_; }
  // Until the player has shown a frame after the count.
  testing::AssertionResult WaitForFrame(int before);
  std::shared_ptr<TimelineModel::IClip> GetLoadedClip() override { return clip_; }
  std::shared_ptr<REZAdapter::IIMGInstance> GetREZInstance(bool wait) override;
  void RenderSample() override;
  void SetResourceValuesChanged() override;
  std::string GetText(int32_t id) override;
  int32_t GetFontID(int32_t id, int32_t index) override;
  void GetTextFillColor(int32_t id, double* r, double* g, double* b, double* a) override;
  void SetText(int32_t id, const std::string& text) override;
  void SetTextFillColor(int32_t id, double r, double g, double b, double a) override;
  std::string WriteSceneToString() override;
  int frames = 0;

 private:
  ClipPtr clip_;
  std::shared_ptr<TimelineModel::ITimeline> timeline_;
  std::unique_ptr<RenderModel::Player> real_;
  bool ready_ = false;
};

// Strip and picture requests, answered when the test says.
class StripService : public Shell::IPiconWaveformManager {
 public:
  struct Strip {
    std::string url;
    std::vector<AV::Time> times;
    Shell::PiconStripCompletion completion;
    int32_t id = 0;
  };
  std::vector<Strip> strips;
  int pictureRequests = 0;
  int32_t requestPiconForMedia(const std::string&, const std::shared_ptr<LibraryModel::IAsset>&, TimelineModel::Time,
                               bool* hasResult, Shell::PiconCompletion) override;
  int32_t requestPiconsForMedia(const std::string& url, const std::shared_ptr<LibraryModel::IAsset>& asset,
                                std::vector<AV::Time> times, Shell::PiconStripCompletion completion) override;
  // Recorded with the clip.
  int32_t requestPiconForClip(const std::shared_ptr<TimelineModel::IClip>& clip, bool* hasResult,
                              Shell::PiconCompletion) override {
    ++pictureRequests;
    clipPictures.push_back(clip);
    if (hasResult) *hasResult = false;
    return next_++;
  }
  std::vector<std::shared_ptr<TimelineModel::IClip>> clipPictures;
  int32_t requestWaveformForMedia(const std::string&, const std::shared_ptr<LibraryModel::IAsset>&,
                                  Shell::WaveformCompletion) override {
    return 0;
  }
  int32_t requestPiconForTimeline(const std::shared_ptr<TimelineModel::ITimeline>&, Shell::PiconCompletion) override {
    return 0;
  }
  void cancelRequest(int32_t) override {}
  void purgeCache() override {}

 private:
  int32_t next_ = 1;
};

// The editor as far as the inspector reaches it: undo and redo select the unit's clip and post
// a rebuild, delete removes the selected clip in one unit; the trim player calls are written down.
// The album as far as the chooser reaches it: reloads are counted.
class CountingAlbum : public Editor::IAlbumController {
 public:
  void updateData() override { ++reloads; }
  void updateTabButtons() override {}
  int reloads = 0;
};

class InspectorEditor : public AppTest::IdleEditor {
 public:
  std::vector<std::string> calls;
  std::shared_ptr<CountingAlbum> album = std::make_shared<CountingAlbum>();
  std::shared_ptr<Editor::IAlbumController> albumController() const override { return album; }
  void performUndo() override;
  void performRedo() override;
  void deleteSelectedClip() override;
  void switchToTrimPlayer(const std::shared_ptr<TimelineModel::IMedia>& media, double clipSpeed, Time seekTo) override;
  void seekDuringTrim(Time time) override;
  void switchToTimelinePlayer() override { calls.push_back("timeline"); }
  void setVoiceoverStartTime(Time, Time) override {}
  UI::Rect albumFrame() const override { return {}; }
  UI::Rect storyFrame() const override { return {}; }
  UI::Rect compFrame() const override { return {}; }
  void loadView() override;
};

// The update types posted, with the clip each names (-1 for none).
class UpdateListener : public Shell::KivObserverProtocol {
 public:
  std::vector<std::pair<int, int32_t>>* updates = nullptr;
  void observeUpdateTimeline(const void* sender) override;
};

class InspectorFixture : public StoryTest::StoryFixture {
 public:
  explicit InspectorFixture(Foundation::UserInterfaceIdiom idiom = Foundation::UserInterfaceIdiom::Tablet,
                            bool portrait = false);
  ~InspectorFixture() override;

  StripService& strips() { return *stripService; }
  ScenePlayer& player() { return *scenePlayer; }

  // --- Media: movies at 30 fps made in the case's folder.
  AssetPtr movie(const std::string& name, int width = 320, int height = 180, double seconds = 4, bool audio = true);
  // A 320 x 180 movie stored turned a quarter (a portrait recording).
  AssetPtr portraitMovie(const std::string& name);
  AssetPtr photo(const std::string& name);
  // A built-in title, montage or preset of the content bundle.
  AssetPtr content(const std::string& relativePath, LibraryModel::AssetType type, const std::string& title);
  // The title "01 - Centered" with one background drop zone.
  AssetPtr title();
  // A clip of the asset on the primary track (or at 0 on the other type).
  ClipPtr clipOf(const AssetPtr& asset, TimelineModel::TrackType track = TimelineModel::ttPrimaryVideo,
                 Time duration = Time());
  // The placeholder takes the asset, saved.
  void fill(const ClipPtr& clip, int placeholder, const AssetPtr& asset);

  // --- The inspector: made from its scene, shown as a popover from a rectangle of the window,
  // laid out, with the player holding `sceneOf` (the clip itself by default).
  std::shared_ptr<AttributesController> open(const ClipPtr& clip);
  std::shared_ptr<AttributesController> openWithScene(const ClipPtr& clip, const ClipPtr& sceneOf);
  // Main queue and the table's layout.
  void settle();
  // The row names of each section, as "name: row row".
  std::vector<std::string> layout(const AttributesController& controller) const;
  // The cell of a row kind, on screen.
  template <class Cell>
  std::shared_ptr<Cell> cell(const AttributesController& controller, const std::string& parmName) const {
    for (size_t s = 0; s < controller.sections().size(); ++s) {
      const auto& items = controller.sections()[s]->items;
      for (size_t r = 0; r < items.size(); ++r) {
        if (items[r]->parmName != parmName) continue;
        return std::dynamic_pointer_cast<Cell>(controller.cellForTag(AttributesController::rowTag(int(s), int(r))));
      }
    }
    return nullptr;
  }
  int32_t undoCount() const { return timeline ? timeline->GetUndoCount() : 0; }
  // A clip of the timeline read back by its id (what undo and redo leave).
  ClipPtr clipWithID(int32_t id) const;

  std::shared_ptr<Shell::KivAppDelegate> delegate;
  std::shared_ptr<InspectorEditor> editor;
  std::shared_ptr<AppTest::FakeRenderModel> renderModel = std::make_shared<AppTest::FakeRenderModel>();
  std::shared_ptr<ScenePlayer> scenePlayer = std::make_shared<ScenePlayer>();
  std::shared_ptr<StripService> stripService;
  bool dismissed = false;
  std::vector<std::pair<int, int32_t>> updates;
  std::shared_ptr<UpdateListener> listener = std::make_shared<UpdateListener>();
};

}  // namespace InspectorTest
