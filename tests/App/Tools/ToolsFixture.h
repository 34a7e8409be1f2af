// The editing tools under test: the story area's fixture (a headless tablet on virtual time, a
// fresh globals object, an empty library and projects) with a recording render model, control
// events written down, synthetic touches, golden pictures, and a double of the editor whose
// composition area lends a real player.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Editor/ICompositionController.h"
#include "App/Editor/IEditorController.h"
#include "tests/App/Support/IdleEditor.h"
#include "App/Editor/PlayerController.h"
#include "Host/UI/UIControl.h"
#include "Host/UI/UITouch.h"
#include "tests/App/Story/StoryFixture.h"
#include "tests/App/Support/FakeRenderModel.h"

namespace ToolsTest {

using TimelineModel::Time;

// The control events a control sends, by name, in order.
class EventLog {
 public:
  void attach(UI::UIControl& control);
  std::vector<std::string> events;
  void clear() { events.clear(); }
};

class FakeComposition : public Editor::ICompositionController {
 public:
  FakeComposition();
  bool isFullscreen() const override { return false; }
  std::shared_ptr<Editor::IPlayerController> playerController() const override { return player; }
  std::shared_ptr<Editor::IPlayerController> detachPlayerController() override;
  void reattachPlayerController() override { ++reattached; }
  void switchToTimelinePlayer() override {}
  void switchToSourcePlayer() override {}
  void switchToTrimPlayer(const std::shared_ptr<TimelineModel::IMedia>&, double, Time) override {}
  void seekDuringTrim(Time) override {}
  void startRender() override {}
  void finishRender() override {}
  void play() override {}
  void pause() override {}
  void updateControls() override {}
  void setCanDeleteButton() override {}
  void setWillDeleteButton() override {}
  void resetDeleteButton() override {}
  void audioMixerHidden() override {}
  void dismissTextEditing(bool) override {}
  void dragClip(const std::shared_ptr<TimelineModel::IClip>&, UI::UIGestureRecognizer&) override {}

  std::shared_ptr<Editor::PlayerController> player;
  int detached = 0;
  int reattached = 0;
};

class FakeEditor : public AppTest::IdleEditor {
 public:
  void closeAlbum(bool onlySmallPortrait) override { calls.push_back("closeAlbum"); }
  void switchToTrimPlayer(const std::shared_ptr<TimelineModel::IMedia>&, double, Time) override {}
  void seekDuringTrim(Time) override {}
  void hidePrecisionTrimmer() override { calls.push_back("hidePrecisionTrimmer"); }
  void setVoiceoverStartTime(Time, Time) override {}
  std::shared_ptr<Editor::ICompositionController> compositionController() const override { return composition; }
  UI::Rect albumFrame() const override { return {}; }
  UI::Rect storyFrame() const override { return {}; }
  UI::Rect compFrame() const override { return {}; }

  std::shared_ptr<FakeComposition> composition = std::make_shared<FakeComposition>();
  std::vector<std::string> calls;
};

class ToolsFixture : public StoryTest::StoryFixture {
 public:
  ToolsFixture();
  ~ToolsFixture() override;

  // A touch of the window at a point of `view`.
  std::shared_ptr<UI::UITouch> touchAt(const UI::UIView& view, UI::Point point) const;
  // Virtual time on, the main queue run in between.
  void advance(double seconds);
  // The view's picture against the tools' golden file of that name.
  testing::AssertionResult matchesGolden(UI::UIView& view, const std::string& name) const;

  // --- Clips: photos last as long as asked; movies are their frames at 30 per second.
  StoryTest::AssetPtr photo(const std::string& name);
  StoryTest::AssetPtr movie(const std::string& name, int frames);
  StoryTest::ClipPtr addPhoto(double seconds);
  StoryTest::ClipPtr addMovie(int frames, int clipFrames = 0);
  // A transition of that many frames put before `before`.
  StoryTest::ClipPtr addTransition(const StoryTest::ClipPtr& before, int frames);

  std::shared_ptr<AppTest::FakeRenderModel> renderModel = std::make_shared<AppTest::FakeRenderModel>();
  std::shared_ptr<FakeEditor> editor = std::make_shared<FakeEditor>();

 private:
  int photos_ = 0;
  int movies_ = 0;
};

}  // namespace ToolsTest
