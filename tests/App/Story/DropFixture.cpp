/*
 * Plays a drag through the story area by hand and lets tests inspect what it left behind. begin()
 * fills the shared globals and opens a transaction, step() passes a phase to the story area, and
 * end() settles the transaction from what the handlers wrote into those same globals. Calls must
 * therefore come as begin(), then moves, then one end(). The scene helpers all load a clip's scene
 * into the single title instance of the render model, and exportedFrame() renders a clip to a
 * movie and decodes one picture of it.
 */
#include "tests/App/Story/DropFixture.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>

#include "Host/UI/UIMenuController.h"

#include "App/Story/ClipView.h"
#include "Components/ObjectModels/RenderPipeline/IRender.h"
#include "Components/ObjectModels/RenderPipeline/Manager.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/AV/Asset.h"
#include "Host/AV/FrameGenerator.h"
#include "Components/REZEngine/REZAdapter/IIMGObject.h"
#include "Components/REZEngine/REZAdapter/IIMGTextLayer.h"
#include "Platform/Paths/PI_Paths.h"

namespace StoryTest {

using State = UI::UIGestureRecognizerState;

SceneRenderModel::SceneRenderModel() : instance(REZAdapter::CreateREZInstance()) {
  instance->Initialize("instanceInternal", 0);
}

DropFixture::DropFixture() {
  // The member initialiser in the header has already built the render model, so the globals
  // receive a live title instance before a test body runs.
  globals().setRenderModelForTesting(renderModel);
}

DropFixture::~DropFixture() {
  // The menu controller is shared by the whole process, so a menu left visible would carry over
  // into the next test.
  UI::UIMenuController::sharedMenuController().setMenuVisible(false);
  runUntilIdle();
}

void DropFixture::begin(const ClipPtr& clip, int source, UI::Point at) {
  auto& g = globals();
  dragged = clip;
  g.dragClip = clip;
  g.dragSource = source;
  g.commitOnDrop = true;
  // Remove is in force while the Began phase runs, and for sources other than the album it stays
  // the default: a drop that no handler claims takes the clip out.
  g.updateTypeOnDrop = Shell::KivUpdateTypeRemove;
  g.beginTransaction();
  g.isDragging = true;
  const int representation = source == Shell::DragSourceAlbum ? Story::ClipRepresentationDragView
                                                                : Story::ClipRepresentationStoryboard;
  // The tile is centred on the finger: a start at (400, 330) gives a 100 by 100 frame with its
  // origin at (350, 280).
  floating = Story::ClipView::initWithClip(clip, representation, source, -1,
                                           UI::Rect(at.x - 50, at.y - 50, 100, 100));
  g.dragView = floating;
  editor->view()->addSubview(floating);
  finger = std::make_shared<PanFinger>(at, editor->view().get());
  step(State::Began, at);
  // The album's sources abandon a drop that no handler takes.
  if (source == Shell::DragSourceAlbum) g.updateTypeOnDrop = Shell::KivUpdateTypeNone;
}

void DropFixture::step(State state, UI::Point at) {
  // The recogniser is updated first because the story area gets the phase and place only through
  // it.
  finger->set(state, at);
  story->dragClip(dragged, *finger);
}

void DropFixture::end(UI::Point at, State state) {
  auto& g = globals();
  // The flag is cleared and the tile taken off the view before the last phase, so the handler sees
  // the drag as already over.
  g.isDragging = false;
  floating->removeFromSuperview();
  step(state, at);
  // Cancellation is tested first and rolls back whatever update type the handlers chose. Otherwise
  // commitOnDrop and then the type, both possibly changed during the drag, decide the outcome.
  if (state == State::Cancelled) {
    g.abortTransaction();
  } else if (!g.commitOnDrop) {
    // The handler finishes the unit itself.
  } else if (g.updateTypeOnDrop == Shell::KivUpdateTypeNone) {
    g.abortTransaction();
  } else {
    const int type = g.updateTypeOnDrop;
    // An insert is posted at the clip's own start time, any other type at the current time.
    const TimelineModel::Time time = type == Shell::KivUpdateTypeInsert ? dragged->GetStartTime() : g.currentTime();
    g.postUpdateTimeline(&g, type, timeline->GetTrackForClip(dragged.get()), dragged, time);
    if (type == Shell::KivUpdateTypeInsert) g.setSelectedClip(dragged, &g, true);
    if (type == Shell::KivUpdateTypeRemove) g.setSelectedClip(nullptr, &g, false);
    g.commitTransaction();
  }
  floating.reset();
  g.dragView.reset();
  g.dragClip.reset();
  g.dragTransition.reset();
  runUntilIdle();
}

UI::Point DropFixture::tile(int index, double across) const {
  // An index without a tile throws from at() instead of giving a wrong place. For a tile 100 wide
  // at x 200, an `across` of 0.02 gives x 202 before the conversion.
  const UI::Rect r = board().clipRects().at(size_t(index));
  return board().scrollView()->convertPointToView(UI::Point(r.origin.x + r.size.width * across, r.MidY()),
                                                  editor->view().get());
}

UI::Point DropFixture::onTimeline(int64_t value, int row) const {
  const UI::Rect r = line().getTrackRect(row);
  return line().scrollView()->convertPointToView(UI::Point(line().timeValueToPixels(value), r.MidY()),
                                                 editor->view().get());
}

AssetPtr DropFixture::sceneAsset(const std::string& file, LibraryModel::AssetType type, const std::string& title,
                                 int inputs) {
  // A copy per asset: the library holds one asset per file.
  std::ifstream in(std::string(TARNWICK_STORY_CONTENT_DIR) + "/" + file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty()) << file;
  const std::string path = writeFile("scene-" + std::to_string(++scenes_) + ".ixl", bytes);
  AssetPtr asset = library->CreateAsset();
  asset->SetURL(PI_Paths_FileURLForPath(path));
  asset->SetAssetType(type);
  asset->SetAssetSource(LibraryModel::asAppContent);
  asset->SetTitle(title);
  // Identifiers and pictures run in step: two inputs get "1002" with DropZone1.jpg and "1003" with
  // DropZone2.jpg.
  for (int i = 0; i < inputs; ++i)
    asset->SetInput(i, true, std::to_string(1002 + i),
                    PI_Paths_FileURLForPath(std::string(TARNWICK_STORY_CONTENT_DIR) + "/REZ-Templates/-Assets/DropZone" +
                                            std::to_string(i + 1) + ".jpg"),
                    0.0, 1.0);
  EXPECT_TRUE(library->AddAsset(asset)) << file;
  AssetPtr stored = library->GetAssetForURL(asset->GetURL());
  EXPECT_TRUE(stored && stored->GetInputCount() == inputs) << file;
  // Tests go on with the library's own record. The asset made here is returned only when the
  // lookup fails, so callers never get null.
  return stored ? stored : asset;
}

Graphics::Image DropFixture::exportedFrame(const ClipPtr& clip, double seconds, int width, int height) {
  auto manager = std::make_shared<RenderModel::Manager>();
  manager->Initialize();
  struct Outcome {
    std::atomic<int> calls{0};
    std::atomic<int> result{-1};
  } outcome;
  // The callback captures nothing and reaches the outcome through the context pointer.
  const auto ended = [](void* context, std::shared_ptr<TimelineModel::IClip>, RenderModel::RenderJobResult result,
                        void*) {
    auto* o = static_cast<Outcome*>(context);
    // The result is stored before the count rises, so a waiter that sees a call also sees its
    // result.
    o->result = result;
    ++o->calls;
  };
  EXPECT_TRUE(manager->GetRender()->RenderClip(clip, timeline, ended, &outcome, width, height, 1.0));
  const testing::AssertionResult rendered = waitUntil([&] { return outcome.calls > 0; });
  manager->GetRender()->Shutdown();
  manager->Shutdown();
  EXPECT_TRUE(rendered) << "the render did not end";
  EXPECT_EQ(outcome.result, RenderModel::rjCompleted);
  const auto media = clip->GetMedia(0);
  if (!rendered || outcome.result != RenderModel::rjCompleted || !media || !media->HasRenderedURL()) return {};
  const auto movie = AV::Asset::Open(PI_Paths_LocalPathForURL(media->GetRenderedURL()));
  EXPECT_TRUE(movie) << media->GetRenderedURL();
  if (!movie) return {};
  AV::FrameGenerator generator(movie);
  std::mutex mutex;
  Graphics::Image frame;
  bool answered = false;
  // The time is cut down to whole 600ths: 0.5 seconds asks for 300/600, and 0.0333 for 19/600.
  generator.GenerateImagesAsynchronously({AV::Time(int64_t(seconds * 600), 600)},
                                         [&](const AV::Time&, std::shared_ptr<AV::VideoFrame> picture, const AV::Time&,
                                             const AV::Error&) {
                                           std::lock_guard lock(mutex);
                                           if (picture) frame = AV::ImageOfFrame(*picture);
                                           // Set even without a picture, so a failed decode ends
                                           // the wait and yields an empty image.
                                           answered = true;
                                         });
  EXPECT_TRUE(waitUntil([&] {
    std::lock_guard lock(mutex);
    return answered;
  })) << "no frame read back";
  // A wait that timed out also gets here, so the frame is still read under the lock.
  std::lock_guard lock(mutex);
  return frame;
}

ClipPtr DropFixture::loose(const AssetPtr& asset, int64_t duration) {
  // Durations count 600ths of a second, so 600 makes a one-second clip.
  return primary()->CreateClipWithDuration(asset, TimelineModel::Time(duration, 600));
}

namespace {

std::shared_ptr<REZAdapter::IIMGTextLayer> TextLayer(REZAdapter::IIMGSceneEdit& edit) {
  const int32_t id = edit.GetObject("TextLayer", 0);
  // An id of -1 means the scene has no such object; callers then get null.
  const auto object = id == -1 ? nullptr : edit.GetObjectByID(id);
  return object ? object->GetTextLayer() : nullptr;
}

}  // namespace

std::string DropFixture::sceneText(const ClipPtr& clip) const {
  const auto edit = renderModel->instance->GetSceneEdit();
  std::string text;
  if (edit->CreateSceneFromString(clip->GetIMGXML().c_str(), false))
    if (const auto layer = TextLayer(*edit)) text = layer->GetText() ? layer->GetText() : "";
  // Runs whether or not the load succeeded, so the shared instance does not keep this clip's
  // scene.
  edit->CreateNewScene();
  return text;
}

bool DropFixture::dropZoneShown(const ClipPtr& clip) const {
  const auto edit = renderModel->instance->GetSceneEdit();
  bool shown = false;
  if (edit->CreateSceneFromString(clip->GetIMGXML().c_str(), false)) {
    const int32_t id = edit->GetObjectByName("Drop 1.Object");
    // The id is checked first, so a scene without that object reads as not shown.
    shown = id != -1 && renderModel->instance->GetParmBool(id, "Visible");
  }
  edit->CreateNewScene();
  return shown;
}

void DropFixture::setSceneText(const ClipPtr& clip, const std::string& text) const {
  const auto edit = renderModel->instance->GetSceneEdit();
  ASSERT_TRUE(edit->CreateSceneFromString(clip->GetIMGXML().c_str(), false));
  const auto layer = TextLayer(*edit);
  ASSERT_TRUE(layer);
  layer->ReplaceText(text.c_str());
  // The scene has to be written back to the clip before the new one below replaces it.
  clip->SetIMGXML(edit->WriteSceneToString(""), true, false);
  edit->CreateNewScene();
}

std::vector<int> DropFixture::postTypes() const {
  std::vector<int> types;
  for (const auto& post : posts->posts) types.push_back(post.type);
  return types;
}

}  // namespace StoryTest
