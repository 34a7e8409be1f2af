// The editing tools' fixture.
#include "tests/App/Tools/ToolsFixture.h"

#include "App/Editor/PlaybackEntries.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Graphics/Context.h"
#include "Host/Dispatch/RunLoop.h"
#include "tests/App/Support/Golden.h"

namespace ToolsTest {

// Adds one action for each event in the table, so the log holds names in the order the control
// sent them. The actions keep a bare pointer to this log, which must therefore outlive the
// control's events.
void EventLog::attach(UI::UIControl& control) {
  static constexpr std::pair<uint32_t, const char*> kNames[] = {
      {UI::UIControlEventTouchDown, "down"},
      {UI::UIControlEventValueChanged, "value"},
      {UI::UIControlEventTouchUpInside, "up-inside"},
      {UI::UIControlEventTouchUpOutside, "up-outside"},
      {UI::UIControlEventTouchCancel, "cancel"},
  };
  for (const auto& [event, name] : kNames) {
    // Copied into a string that the action captures by value, so each action keeps its own name
    // after the loop has moved on.
    const std::string text = name;
    control.addAction([this, text](UI::UIControl&) { events.push_back(text); }, event);
  }
}

// Not the primary player: a lent player that built the timeline's playback would go on working
// on its threads after the case.
FakeComposition::FakeComposition()
    : player(std::make_shared<Editor::PlayerController>(std::weak_ptr<Editor::PlayerControllerDelegate>(), false)) {}

// Lends the same player on each call and counts the calls; the composition keeps its own
// reference.
std::shared_ptr<Editor::IPlayerController> FakeComposition::detachPlayerController() {
  ++detached;
  return player;
}

ToolsFixture::ToolsFixture() {
  globals().setRenderModelForTesting(renderModel);
  // Photos show at once, in one colour, so pictures do not wait on the loading thread.
  Editor::PlaybackEntries entries = Editor::PlaybackEntries::Platform();
  // The completion runs before this call returns, so a caller gets its picture without waiting.
  entries.loadImage = [](const std::shared_ptr<TimelineModel::IMedia>& media, PI_LoadImageCompletion completion) {
    Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{64, 48});
    context.SetFillColor(Graphics::Color{0.2, 0.5, 0.8, 1});
    context.FillRect(Graphics::Rect(0, 0, 64, 48));
    completion(media, context.MakeImage());
  };
  Editor::SetPlaybackEntries(entries);
}

ToolsFixture::~ToolsFixture() {
  // Order matters: the player is let go first, then the loop runs so that work queued by its
  // release is done while the harness still exists, and last the playback entries are reset so
  // that the next test does not inherit them.
  editor->composition->player.reset();
  harness->runUntilIdle();
  Editor::SetPlaybackEntries(std::nullopt);
}

// The point is given in the view's own coordinates and converted to the window's, with the harness
// clock as the touch's time.
std::shared_ptr<UI::UITouch> ToolsFixture::touchAt(const UI::UIView& view, UI::Point point) const {
  return std::make_shared<UI::UITouch>(1, harness->window(), view.convertPointToView(point, nullptr), harness->now());
}

void ToolsFixture::advance(double seconds) {
  // A hair more, so what is due exactly then has run.
  harness->advance(seconds + 1e-6);
}

// Does not run the loop itself, so pending layout has to be settled by the caller.
testing::AssertionResult ToolsFixture::matchesGolden(UI::UIView& view, const std::string& name) const {
  return AppTest::MatchesGolden(harness->snapshot(view), std::string(TARNWICK_TOOLS_GOLDEN_DIR) + "/" + name);
}

// Writes a real file in the same size and colour that the loadImage entry draws.
StoryTest::AssetPtr ToolsFixture::photo(const std::string& name) {
  return addAsset(writeFile(name, StoryTest::PictureBytes(64, 48, Graphics::Color{0.2, 0.5, 0.8, 1})),
                  LibraryModel::atPhoto);
}

StoryTest::AssetPtr ToolsFixture::movie(const std::string& name, int frames) {
  MediaFixtures::ClipRecipe recipe;
  recipe.width = 64;
  recipe.height = 48;
  recipe.frameCount = frames;
  recipe.withAudio = false;
  return addAsset(writeMovie(name, recipe), LibraryModel::atVideo);
}

// Times are in 600ths of a second: 1.5 seconds become 900, and what is left below one tick is cut
// off. The running number gives each photo its own file name.
StoryTest::ClipPtr ToolsFixture::addPhoto(double seconds) {
  return addClip(photo("p" + std::to_string(++photos_) + ".png"), TimelineModel::ttPrimaryVideo, Time(),
                 Time(int64_t(seconds * 600), 600));
}

// The movie's length and the clip's are given separately. One clip frame is 20 of 600 ticks, a
// thirtieth of a second, so 45 clip frames last 1.5 seconds.
StoryTest::ClipPtr ToolsFixture::addMovie(int frames, int clipFrames) {
  return addClip(movie("m" + std::to_string(++movies_) + ".mp4", frames), TimelineModel::ttPrimaryVideo, Time(),
                 Time(int64_t(clipFrames) * 20, 600));
}

StoryTest::ClipPtr ToolsFixture::addTransition(const StoryTest::ClipPtr& before, int frames) {
  auto asset = library->CreateAsset();
  asset->SetAssetType(LibraryModel::atVTransition);
  asset->SetTitle("Cross Dissolve");
  const auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  auto transition = track->CreateClipWithDuration(asset, Time(int64_t(frames) * 20, 600));
  // A refused insertion is recorded as a failure but does not stop the test, which still gets the
  // transition back.
  EXPECT_TRUE(track->InsertClip(transition, before));
  return transition;
}

}  // namespace ToolsTest
