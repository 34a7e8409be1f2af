// Drags onto the story area under test, entered the way the globals object's bracket enters them:
// the drag fields set at the start, the unit open, a floating tile on the editor's view, every
// phase handed to the story area, and at the end the bracket's post and commit (or roll-back).
// Scenes are the bundle's built-in ones, edited through a real title instance.
#pragma once

#include <memory>
#include <string>

#include "App/Shell/DragSource.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "tests/App/Story/StoryAreaFixture.h"
#include "tests/App/Support/FakeRenderModel.h"

namespace StoryTest {

// A render model whose shared title instance is a real one.
class SceneRenderModel : public AppTest::FakeRenderModel {
 public:
  SceneRenderModel();
  std::shared_ptr<REZAdapter::IIMGInstance> GetREZInstance() const override { return instance; }
  std::shared_ptr<REZAdapter::IIMGInstance> instance;
};

class DropFixture : public StoryArea {
 public:
  DropFixture();
  ~DropFixture() override;

  // --- The drag.
  void begin(const ClipPtr& clip, int source, UI::Point inEditor);
  void move(UI::Point inEditor) { step(UI::UIGestureRecognizerState::Changed, inEditor); }
  void step(UI::UIGestureRecognizerState state, UI::Point inEditor);
  // The last phase, then the bracket's end of the drag.
  void end(UI::Point inEditor, UI::UIGestureRecognizerState state = UI::UIGestureRecognizerState::Ended);

  // --- Places, in the editor's view.
  // Across storyboard tile `index` (0 its left edge, 1 its right edge), at its middle height.
  UI::Point tile(int index, double across) const;
  // On the timeline at time value `value`, on row 0 (video) or 1 to 3 (audio).
  UI::Point onTimeline(int64_t value, int row) const;

  // --- Scenes and clips.
  // A scene asset of the bundle's file (below "Content") with `inputs` unfilled inputs.
  AssetPtr sceneAsset(const std::string& file, LibraryModel::AssetType type, const std::string& title, int inputs);
  // The frame at `seconds` of the clip's movie as the export renders it (the offline renderer of a
  // real render model, then the movie read back); empty when either fails.
  Graphics::Image exportedFrame(const ClipPtr& clip, double seconds, int width = 320, int height = 180);
  // A clip of `asset` lasting `duration` ticks, not on a track.
  ClipPtr loose(const AssetPtr& asset, int64_t duration);
  // The clip's first text layer's text, and its drop zone's visibility ("" and false when none).
  std::string sceneText(const ClipPtr& clip) const;
  bool dropZoneShown(const ClipPtr& clip) const;
  void setSceneText(const ClipPtr& clip, const std::string& text) const;

  std::vector<int> postTypes() const;
  int indexOf(const ClipPtr& clip) const { return primary()->GetClipIndex(clip.get()); }

  // The floating tile of the drag, held by the globals object as the bracket holds it.
  std::shared_ptr<Story::ClipView> floating;
  std::shared_ptr<SceneRenderModel> renderModel = std::make_shared<SceneRenderModel>();
  std::shared_ptr<PanFinger> finger;
  ClipPtr dragged;

 private:
  int scenes_ = 0;
};

}  // namespace StoryTest
