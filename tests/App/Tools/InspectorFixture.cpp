// The inspector's test fixture and its doubles.
#include "tests/App/Tools/InspectorFixture.h"

#include <filesystem>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "Host/Dispatch/RunLoop.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/Components/ObjectModels/RenderPipeline/FakeTimeline.h"
#include "Host/Foundation/Folders.h"
#include "Host/UI/UIWindow.h"
#include "Platform/Paths/PI_Paths.h"

namespace InspectorTest {

// --- The player.

ScenePlayer::ScenePlayer() : instance(REZAdapter::CreateREZInstance()) { instance->Initialize("instanceInternal", 0); }

// An empty clip leaves the old scene inside the instance. The scene and text calls test loadedClip
// first, so that scene can no longer be reached through them.
void ScenePlayer::load(const ClipPtr& clip) {
  loadedClip = clip;
  if (!clip) return;
  if (auto edit = instance->GetSceneEdit()) edit->CreateSceneFromString(clip->GetIMGXML().c_str(), true);
}

std::string ScenePlayer::WriteSceneToString() {
  // Counted before the checks, so a request with no clip loaded counts too.
  ++sceneWrites;
  auto edit = loadedClip ? instance->GetSceneEdit() : nullptr;
  const char* text = edit ? edit->WriteSceneToString("") : nullptr;
  // Building a std::string from a null pointer is undefined, so a missing scene or null text
  // becomes an empty string.
  return text ? text : "";
}

// The one way to a text layer for the text, font and colour calls below. Null when no clip is
// loaded, the instance has no scene edit, the ID is unknown or the object carries no text.
std::shared_ptr<REZAdapter::IIMGTextLayer> ScenePlayer::layer(int32_t objectID) {
  auto edit = loadedClip ? instance->GetSceneEdit() : nullptr;
  auto object = edit ? edit->GetObjectByID(objectID) : nullptr;
  return object ? object->GetTextLayer() : nullptr;
}

std::string ScenePlayer::GetText(int32_t objectID) {
  auto text = layer(objectID);
  const char* letters = text ? text->GetText() : nullptr;
  return letters ? letters : "";
}

int32_t ScenePlayer::GetFontID(int32_t objectID, int32_t index) {
  auto text = layer(objectID);
  return text ? text->GetFontID(index) : -1;
}

void ScenePlayer::SetText(int32_t objectID, const std::string& text) {
  auto text_layer = layer(objectID);
  if (!text_layer) return;
  // A layer without letters has nothing to replace, so the text is inserted at the start with the
  // font and look reported for index 0.
  if (text_layer->GetLetterCount() != 0) {
    text_layer->ReplaceText(text.c_str());
  } else {
    text_layer->InsertString(text.c_str(), false, text_layer->GetFontID(0), text_layer->GetLookID(0), 0, 0);
  }
}

void ScenePlayer::GetTextFillColor(int32_t objectID, double* red, double* green, double* blue, double* alpha) {
  // Without a text layer the four outputs are not written, so the caller has to give them values
  // beforehand.
  if (auto text = layer(objectID)) text->GetTextFillColor(red, green, blue, alpha);
}

void ScenePlayer::SetTextFillColor(int32_t objectID, double red, double green, double blue, double alpha) {
  if (auto text = layer(objectID)) text->SetTextFillColor(red, green, blue, alpha);
}

// --- The real player.

RealScenePlayer::RealScenePlayer(const ClipPtr& clip, int width, int height) : clip_(clip) {
  auto timeline = std::make_shared<RenderModelTest::FakeTimeline>();
  timeline->track->clips.push_back(
      std::make_shared<RenderModelTest::FakeSceneClip>(clip->GetIMGXML(), Time(0, 600), Time(2400, 600)));
  timeline_ = timeline;
  real_ = std::make_unique<RenderModel::Player>(nullptr, std::shared_ptr<RenderModel::ISourceProvider>());
  // The callback is a plain function pointer, so it gets the address of the counter as its
  // context. It is set before Initialize so that no early frame goes uncounted, and the counter
  // must outlive the player.
  real_->SetRenderCompleteCallback([](void* context) { ++*static_cast<int*>(context); }, &frames);
  ready_ = real_->Initialize(nullptr, width, height, timeline_, 1.0, 30.0);
  if (ready_) {
    // 1200 is half way between the clip's 0 and 2400 on the same scale of 600, so the frame asked
    // for lies well inside the scene.
    real_->SetCurrentTime(Time(1200, 600));
    // The counter starts at 0, so this waits for the first frame. The instance is asked for only
    // once that frame has come; if either fails, ready() stays false.
    ready_ = WaitForFrame(0) && real_->GetREZInstance(true) != nullptr;
  }
}

RealScenePlayer::~RealScenePlayer() {
  // The player goes first, then the main queue is drained. The members still exist in the
  // destructor's body, so work left in the queue can still reach the frame counter.
  real_.reset();
  Dispatch::RunLoop::Main().RunUntilIdle();
}

testing::AssertionResult RealScenePlayer::WaitForFrame(int before) {
  // Take the count before the action and pass it here: with 3 frames shown before a render, this
  // returns once the counter reaches 4.
  return AppTest::PumpUntil([&] { return frames > before; });
}

// These calls go straight to the real player without a check; it exists from the constructor until
// the destructor resets it.
std::shared_ptr<REZAdapter::IIMGInstance> RealScenePlayer::GetREZInstance(bool wait) { return real_->GetREZInstance(wait); }
void RealScenePlayer::RenderSample() { real_->RenderSample(); }
void RealScenePlayer::SetResourceValuesChanged() { real_->SetResourceValuesChanged(); }
std::string RealScenePlayer::GetText(int32_t id) { return real_->GetText(id); }
int32_t RealScenePlayer::GetFontID(int32_t id, int32_t index) { return real_->GetFontID(id, index); }
void RealScenePlayer::GetTextFillColor(int32_t id, double* r, double* g, double* b, double* a) {
  real_->GetTextFillColor(id, r, g, b, a);
}
void RealScenePlayer::SetText(int32_t id, const std::string& text) { real_->SetText(id, text); }
void RealScenePlayer::SetTextFillColor(int32_t id, double r, double g, double b, double a) {
  real_->SetTextFillColor(id, r, g, b, a);
}
std::string RealScenePlayer::WriteSceneToString() { return real_->WriteSceneToString(); }

// --- The service.

int32_t StripService::requestPiconForMedia(const std::string&, const std::shared_ptr<LibraryModel::IAsset>&,
                                           TimelineModel::Time, bool* hasResult, Shell::PiconCompletion) {
  // The completion is dropped: the request gets an ID but no picture, now or later. IDs come from
  // the same counter as the strips, so the two kinds do not share one.
  ++pictureRequests;
  if (hasResult) *hasResult = false;
  return next_++;
}

int32_t StripService::requestPiconsForMedia(const std::string& url, const std::shared_ptr<LibraryModel::IAsset>& asset,
                                            std::vector<AV::Time> times, Shell::PiconStripCompletion completion) {
  // IDs start at 1, so 0 tells the caller that nothing was requested. Such a call is not recorded
  // either.
  if (!asset || asset->GetAssetType() != LibraryModel::atVideo) return 0;
  const int32_t id = next_++;
  // The completion is kept with its ID, so a test can answer late, out of order or not at all.
  strips.push_back(Strip{url, std::move(times), std::move(completion), id});
  return id;
}

// --- The editor.

void InspectorEditor::loadView() { setView(std::make_shared<UI::UIView>()); }

void InspectorEditor::performUndo() {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  Time time;
  ClipPtr clip;
  // Undo fills in the time and clip of the step it took back. When there is nothing to undo,
  // nothing is recorded, posted or selected.
  if (!globals.timeline() || !globals.timeline()->Undo(time, clip)) return;
  calls.push_back("undo");
  globals.setCurrentTime(time, this);
  // The rebuild is posted before the selection changes, so observers hear of the changed timeline
  // before they are told of a clip in it.
  globals.postUpdateTimeline(this, Shell::KivUpdateTypeRebuild, nullptr, clip, time);
  globals.setSelectedClip(clip, this, true);
}

void InspectorEditor::performRedo() {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  Time time;
  ClipPtr clip;
  // The mirror of performUndo, with the same order of time, rebuild and selection.
  if (!globals.timeline() || !globals.timeline()->Redo(time, clip)) return;
  calls.push_back("redo");
  globals.setCurrentTime(time, this);
  globals.postUpdateTimeline(this, Shell::KivUpdateTypeRebuild, nullptr, clip, time);
  globals.setSelectedClip(clip, this, true);
}

void InspectorEditor::deleteSelectedClip() {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  // Held by value, so the clip outlives its removal from the track and can still be named in the
  // update.
  const ClipPtr clip = globals.selectedClip();
  const auto track = clip && globals.timeline() ? globals.timeline()->GetTrackForClip(clip.get()) : nullptr;
  // Recorded before the check, unlike undo and redo: the request shows up even when no clip is
  // selected or the clip is on no track.
  calls.push_back("delete");
  if (!track) return;
  // The removal and its update share one transaction, so a single undo brings the clip back. The
  // selection is cleared after the commit.
  globals.beginTransaction();
  track->RemoveClip(clip);
  globals.postUpdateTimeline(this, Shell::KivUpdateTypeRemove, track, clip, globals.currentTime());
  globals.commitTransaction();
  globals.setSelectedClip(nullptr, this, false);
}

void InspectorEditor::switchToTrimPlayer(const std::shared_ptr<TimelineModel::IMedia>& media, double clipSpeed,
                                         Time seekTo) {
  // std::to_string writes a double with six decimals and the time goes in as its bare value, so
  // speed 2 and a time value of 600 read "trim 2.000000 600".
  calls.push_back("trim " + std::to_string(clipSpeed) + " " + std::to_string(seekTo.value) +
                  (media ? "" : " no media"));
}

void InspectorEditor::seekDuringTrim(Time time) { calls.push_back("seek " + std::to_string(time.value)); }

void UpdateListener::observeUpdateTimeline(const void*) {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  // Nothing is recorded until a test or fixture supplies the list. An update that names no clip is
  // stored as -1.
  if (updates) updates->push_back({globals.updateType(), globals.updateClip() ? globals.updateClip()->GetClipID() : -1});
}

// --- The fixture.

InspectorFixture::InspectorFixture(Foundation::UserInterfaceIdiom idiom, bool portrait)
    : StoryFixture(1, [] { return std::make_shared<StripService>(); }, idiom, portrait) {
  // The base fixture made the service through the factory above; the cast gets the same object
  // back with its recorded requests.
  stripService = std::dynamic_pointer_cast<StripService>(globals().piconWaveformManager());
  renderModel->player = scenePlayer;
  globals().setRenderModelForTesting(renderModel);
  delegate = std::make_shared<Shell::KivAppDelegate>();
  delegate->setWindow(harness->window());
  globals().createControllers(*delegate);
  globals().switchToProjects();
  runUntilIdle();
  makeProject("Inspector");
  editor = std::make_shared<InspectorEditor>();
  auto made = editor;
  // Must come before switchToEditor, which builds its editor through this factory. It hands out
  // the same editor each time, so tests can read its calls through the fixture.
  Shell::SetEditorFactory([made] { return made; });
  globals().switchToEditor();
  harness->advance(1);
  // The listener is connected last, so updates posted during set-up stay out of the list and a
  // test starts with an empty one.
  listener->updates = &updates;
  globals().addObserver(listener, Shell::KivObserveUpdateTimeline);
}

InspectorFixture::~InspectorFixture() {
  // The popover's dismissal callback writes to this fixture, so it is closed without animation and
  // the queue drained while the members still exist.
  Shell::KivStyle::dismissPopover(false);
  runUntilIdle();
  // The factory is global and holds a reference to this editor; left in place, it would hand it to
  // the next test.
  Shell::SetEditorFactory({});
}

AssetPtr InspectorFixture::movie(const std::string& name, int width, int height, double seconds, bool audio) {
  MediaFixtures::ClipRecipe recipe;
  recipe.width = width;
  recipe.height = height;
  // At 30 fps, 4 seconds make 120 frames. Fractions are cut off: 0.05 seconds would be 1.5 and
  // gives 1.
  recipe.frameCount = int(30 * seconds);
  recipe.withAudio = audio;
  return addAsset(writeMovie(name, recipe), LibraryModel::atVideo);
}

AssetPtr InspectorFixture::portraitMovie(const std::string& name) {
  MediaFixtures::ClipRecipe recipe;
  recipe.width = 320;
  recipe.height = 180;
  recipe.frameCount = 120;
  const std::string plain = writeMovie("plain-" + name, recipe);
  const std::string turned = folder + "/" + name;
  // The transform maps (x, y) to (180 - y, x), so the 320 x 180 picture shows as 180 x 320; the
  // 180 shifts it back to positive coordinates. The frames are not re-encoded, just given this
  // orientation.
  EXPECT_TRUE(MediaFixtures::Remux(plain, turned, Graphics::AffineTransform{0, 1, -1, 0, 180, 0}, std::nullopt));
  return addAsset(turned, LibraryModel::atVideo);
}

AssetPtr InspectorFixture::photo(const std::string& name) {
  return addAsset(writeFile(name, StoryTest::PictureBytes(64, 48, Graphics::Color{0.2, 0.6, 0.9, 1})),
                  LibraryModel::atPhoto);
}

AssetPtr InspectorFixture::content(const std::string& relativePath, LibraryModel::AssetType type,
                                   const std::string& title) {
  const std::string path = Foundation::BundleContentFolder() + "/" + relativePath;
  // A non-void function cannot use ASSERT, so a missing file is reported with its path and the
  // method carries on.
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  return addAsset(path, type, title, LibraryModel::asAppContent);
}

AssetPtr InspectorFixture::title() {
  return content("Titles/Standard Titles/01 - Centered.ixl", LibraryModel::atTitle, "01 - Centered");
}

ClipPtr InspectorFixture::clipOf(const AssetPtr& asset, TimelineModel::TrackType track, Time duration) {
  return addClip(asset, track, Time(), duration);
}

void InspectorFixture::fill(const ClipPtr& clip, int placeholder, const AssetPtr& asset) {
  auto media = clip->GetPlaceholderMedia(placeholder);
  // ASSERT leaves this method but not the test that called it, which runs on with the placeholder
  // unfilled.
  ASSERT_TRUE(media) << placeholder;
  media->SetAsset(asset);
  EXPECT_TRUE(media->Save());
}

std::shared_ptr<AttributesController> InspectorFixture::open(const ClipPtr& clip) {
  // A clip without a scene, or no clip at all, passes null and so unloads the player instead of
  // leaving the previous scene in it.
  return openWithScene(clip, clip && clip->IsREZScene() ? clip : nullptr);
}

std::shared_ptr<AttributesController> InspectorFixture::openWithScene(const ClipPtr& clip, const ClipPtr& sceneOf) {
  // The scene is loaded and the clip selected before the controller exists, so it finds both in
  // place when it first looks.
  scenePlayer->load(sceneOf);
  globals().setSelectedClip(clip, nullptr, false);
  runUntilIdle();
  auto storyboard = Shell::Storyboard::storyboardWithName(AttributesController::kStoryboard);
  EXPECT_TRUE(storyboard);
  if (!storyboard) return nullptr;
  auto controller = std::dynamic_pointer_cast<AttributesController>(
      storyboard->instantiateViewControllerWithIdentifier(AttributesController::kScene));
  EXPECT_TRUE(controller);
  if (!controller) return nullptr;
  // The clip is set before view() is called, since the first call is what loads the view.
  controller->setClip(clip);
  controller->view();
  const uint32_t arrows = globals().isPortrait ? AttributesController::kArrowUp : AttributesController::kArrowRight;
  // Cleared before presenting, so a true value afterwards belongs to this popover and not to an
  // earlier one.
  dismissed = false;
  Shell::KivStyle::presentPopoverWithViewController(controller, UI::Rect(300, 300, 40, 40), harness->window(), arrows,
                                                    false, false,
                                                    [this](const std::shared_ptr<UI::UIViewController>&) { dismissed = true; });
  settle();
  return controller;
}

void InspectorFixture::settle() {
  // Queued work can change what needs layout, and layout can queue more work, so the queue is run
  // on both sides of it.
  harness->runUntilIdle();
  harness->window()->layoutIfNeeded();
  harness->runUntilIdle();
}

// A section S with rows A and B that can be deleted and rotated reads "S: A B [delete] [rotate]";
// the marks keep this order.
std::vector<std::string> InspectorFixture::layout(const AttributesController& controller) const {
  std::vector<std::string> result;
  for (const auto& section : controller.sections()) {
    std::string line = section->sectionName + ":";
    for (const auto& item : section->items) line += " " + item->parmName;
    if (section->canDelete) line += " [delete]";
    if (section->canRotate) line += " [rotate]";
    result.push_back(line);
  }
  return result;
}

ClipPtr InspectorFixture::clipWithID(int32_t id) const {
  // Walks the tracks in order and returns the first match. Null when the timeline is missing or no
  // longer holds the clip, as after undoing its insertion.
  for (int32_t t = 0; timeline && t < timeline->GetTrackCount(); ++t) {
    const auto track = timeline->GetTrack(t);
    for (int32_t c = 0; c < track->GetClipCount(); ++c) {
      if (auto clip = track->GetClip(c); clip && clip->GetClipID() == id) return clip;
    }
  }
  return nullptr;
}

}  // namespace InspectorTest
