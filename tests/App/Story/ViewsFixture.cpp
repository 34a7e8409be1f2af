// The story area's view fixture.
#include "tests/App/Story/ViewsFixture.h"

#include <algorithm>

#include "App/Shell/KivGlobals.h"
#include "App/Story/ClipView.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "tests/App/Support/NoLibrary.h"

namespace StoryTest {
// A plain view of fixed size, enough for the shell to put an editor on screen.
void RecordingEditor::loadView() { setView(std::make_shared<UI::UIView>(UI::Rect(0, 0, 1024, 768))); }

void RecordingEditor::showAttributesForSelectedClip(UI::Point point) {
  inspectorPoints.push_back(point);
  note("showAttributesForSelectedClip");
}

void RecordingEditor::showPrecisionTrimmerForCurrentLocation() {
  // The flag is set as an open trimmer would set it, because the views read it from the globals to
  // decide what a tap does.
  Shell::KivGlobals::sharedGlobals().isPrecisionEditor = true;
  note("showPrecisionTrimmerForCurrentLocation");
}

void RecordingEditor::hidePrecisionTrimmer() {
  Shell::KivGlobals::sharedGlobals().isPrecisionEditor = false;
  note("hidePrecisionTrimmer");
}

// Compares whole entries, so a call noted with its argument, such as "closeAlbum YES", has to be
// asked for in full.
int RecordingEditor::count(const std::string& call) const { return int(std::count(log.begin(), log.end(), call)); }

ViewsFixture::ViewsFixture(double scale, Foundation::UserInterfaceIdiom idiom)
    : StoryFixture(scale, [] { return std::make_shared<RecordingService>(); }, idiom) {}

ViewsFixture::~ViewsFixture() {
  // Work still queued may use the editor, so it runs while the editor and the delegate are alive.
  harness->runUntilIdle();
  editor.reset();
}

void ViewsFixture::openEditor(const std::string& project, TimelineModel::Timecode mode) {
  // The order matters: the delegate has its window before the controllers are made, and the
  // project exists before the editor opens over it.
  delegate_ = std::make_shared<Shell::KivAppDelegate>(std::make_shared<AppTest::NoLibrary>());
  delegate_->setWindow(harness->window());
  globals().createControllers(*delegate_);
  globals().switchToProjects();
  harness->runUntilIdle();
  makeProject(project, mode);
  editor = std::make_shared<RecordingEditor>();
  auto made = editor;
  // The factory returns the editor already held by the fixture, so tests can read the log of the
  // one the shell shows.
  Shell::SetEditorFactory([made] { return made; });
  globals().switchToEditor();
  harness->advance(1);
  // The factory is cleared once the editor is up, as it holds a reference to it. The log is
  // emptied next, so a test sees only its own calls.
  Shell::SetEditorFactory({});
  editor->log.clear();
  Shell::SetDragTileFactory(&Story::ClipView::makeDragTile);
}

AssetPtr ViewsFixture::photo() {
  if (!photo_)
    photo_ = addAsset(writeFile("photo.png", PictureBytes(32, 24, Graphics::Color{0.2, 0.5, 0.8, 1})),
                      LibraryModel::atPhoto);
  return photo_;
}

AssetPtr ViewsFixture::sound(double seconds) {
  // Looked up by exact length, so equal lengths share one asset and one file.
  for (const auto& [length, asset] : sounds_)
    if (length == seconds) return asset;
  // One channel at 8000 samples a second: 2 seconds are 16000 zero samples.
  std::vector<int16_t> values(size_t(8000 * seconds), 0);
  AssetPtr asset = addAsset(writeFile("sound-" + std::to_string(int(seconds * 1000)) + ".wav", WaveBytes(values, 8000, 1)),
                            LibraryModel::atAudio);
  sounds_.emplace_back(seconds, asset);
  return asset;
}

AssetPtr ViewsFixture::movie(bool withAudio) {
  // The reference picks which of the two cached movies is returned or filled in.
  AssetPtr& slot = withAudio ? movieWithSound_ : silentMovie_;
  if (!slot) {
    MediaFixtures::ClipRecipe recipe;
    recipe.frameCount = 60;
    recipe.withAudio = withAudio;
    slot = addAsset(writeMovie(withAudio ? "sound.mp4" : "silent.mp4", recipe), LibraryModel::atVideo);
  }
  return slot;
}

ClipPtr ViewsFixture::place(const AssetPtr& asset, TimelineModel::TrackType type, int64_t start, int64_t duration,
                            int32_t trackIndex) {
  const auto track = timeline->GetTrackOfType(type, trackIndex);
  EXPECT_TRUE(track);
  // A function that returns a value cannot use ASSERT, so the failure is recorded and null
  // returned.
  if (!track) return nullptr;
  ClipPtr clip = track->CreateClipWithDuration(asset, TimelineModel::Time(duration, 600));
  EXPECT_TRUE(clip);
  if (!clip) return nullptr;
  // The start counts only off the primary track.
  const bool inserted = type == TimelineModel::ttPrimaryVideo
                            ? track->InsertClip(clip, nullptr)
                            : track->InsertClipAtTime(clip, TimelineModel::Time(start, 600));
  EXPECT_TRUE(inserted);
  return clip;
}

}  // namespace StoryTest
