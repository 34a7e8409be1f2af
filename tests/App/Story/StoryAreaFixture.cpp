/*
 * Builds the story area inside the editor's view and drives it by hand: views appear and are laid
 * out parent first, then the post log starts listening and the main queue is run. Clips go onto
 * the primary track of the fixture's project. Updates are posted through the globals object, which
 * the log reads back.
 */
#include "tests/App/Story/StoryAreaFixture.h"

#include "Components/ObjectModels/TimelineModel/ITimeline.h"

namespace StoryTest {

// Type and time are not passed in, so they are read from the globals object during the call,
// before a later post can change them.
void PostLog::observeUpdateTimeline(const void* sender) {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  posts.push_back({sender, globals.updateType(), globals.currentTime()});
}

void StoryArea::build(bool phone, bool portrait, double width, double height) {
  globals().isSmallScreen = phone;
  globals().isPortrait = portrait;
  story = std::make_shared<Story::StorylineController>();
  story->view()->setFrame(UI::Rect(0, 0, width, height));
  editor->view()->addSubview(story->view());
  story->viewWillAppear(false);
  board().viewWillAppear(false);
  line().viewWillAppear(false);
  layout();
  globals().addObserver(posts, Shell::KivObserveUpdateTimeline);
  runUntilIdle();
}

void StoryArea::layout() {
  story->viewWillLayoutSubviews();
  board().viewWillLayoutSubviews();
  line().viewWillLayoutSubviews();
}

std::vector<ClipPtr> StoryArea::photos(int count, int64_t duration) {
  std::vector<ClipPtr> clips;
  for (int i = 0; i < count; ++i) clips.push_back(place(photo(), TimelineModel::ttPrimaryVideo, 0, duration));
  return clips;
}

// The asset takes seconds and the clip takes ticks: 300 ticks are 0.5 seconds.
ClipPtr StoryArea::transitionBefore(const ClipPtr& before, int64_t duration) {
  auto asset = library->CreateAsset();
  asset->SetAssetType(LibraryModel::atVTransition);
  asset->SetTitle("Cross Dissolve");
  asset->SetDuration(double(duration) / 600);
  auto clip = primary()->CreateClipWithDuration(asset, TimelineModel::Time(duration, 600));
  EXPECT_TRUE(clip && primary()->InsertClip(clip, before));
  return clip;
}

// Without a clip the update names the primary track.
void StoryArea::post(const void* sender, int type, const ClipPtr& clip) {
  globals().postUpdateTimeline(sender, type, clip ? timeline->GetTrackForClip(clip.get()) : primary(), clip,
                               globals().currentTime());
  runUntilIdle();
}

}  // namespace StoryTest
