// Replace and composite on a drop over a storyboard tile: the decision table, each menu action on
// a real project with the bundle's scenes edited through a real title instance, the menu or
// chooser closed without a choice, the picture-in-picture template, and where the playhead goes.
#include <gtest/gtest.h>

#include <functional>

#include "App/Editor/EditorFactories.h"
#include "App/Editor/EditorOverlays.h"
#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UIMenuController.h"
#include "tests/App/Story/DropFixture.h"

namespace StoryTest {
namespace {

using State = UI::UIGestureRecognizerState;
using TimelineModel::Time;
using Choice = Story::StoryboardController::ReplaceChoice;
using Item = Story::StoryboardController::ReplaceItem;
using namespace LibraryModel;

// The same scene file serves as a title in one test and as a montage in another: the type passed
// to sceneAsset, not the path, decides which rows of the decision table apply. The last argument
// there is the number of inputs the asset reports, which a test sets to suit itself.
constexpr const char* kOpening = "REZ-Templates/Tribute/01 - Opening.ixl";  // text layer and drop zone
constexpr const char* kLowerThird = "Titles/Tribute/01 - Lower 3rd A.ixl";  // text layer only
constexpr const char* kNineUp = "REZ-Templates/Montage/Nine Up.ixl";        // nine drop zones, no text
constexpr const char* kPip = "REZ-Templates/Picture in Picture/PiP.ixl";

// Checks the decision without a project, board or menu. The tests further down tap the same title
// keys in a real menu, so a key changed in this table has to change in their choose() calls as
// well.
TEST(ReplaceChoice, TheDecisionTable) {
  // The row number goes into the failure trace and is not passed to the function. Several cases
  // share a number where one row covers more than one pair of types, or is tried again without
  // inputs.
  struct Case {
    int row;
    int oldType;
    int newType;
    bool same;
    Choice::Kind kind;
    std::vector<Item> items;
    bool inputs = true;  // whether the scenes of the pair have inputs
  };
  // Offered when both clips have the same length: with nothing to decide about length, one plain
  // "Replace" is enough.
  const std::vector<Item> row2 = {{"Replace", "replace"}, {"Composite", "compositeKeepLength"}};
  // Offered when the lengths differ: replacing splits into taking the dragged clip's length and
  // keeping the tile's. The composite stays a single item, as it keeps the length either way.
  const std::vector<Item> row3 = {
      {"USENEWLENGTH", "replace"}, {"KEEPLENGTH", "replaceKeepLength"}, {"Composite", "compositeKeepLength"}};
  // The old type is the tile's and the new type the dragged clip's. Length splits the replace item
  // for some pairs and not for others: a photo on a title goes from one item to two, while a
  // montage on a montage has a single "Replace" although the lengths differ. Items are compared as
  // a list, so their order in the menu is part of the expectation.
  const Case cases[] = {
      {1, atVideo, atVTransition, true, Choice::Transition, {}},
      {2, atTitle, atPhoto, true, Choice::Menu, row2},
      {3, atTitle, atVideo, false, Choice::Menu, row3},
      {4, atPreset, atPhoto, false, Choice::Menu, {{"Replace", "compositeKeepLength"}}},
      {5, atPreset, atVideo, true, Choice::Menu, row2},
      {5, atPreset, atVideo, false, Choice::Menu, row3},
      {6, atPhoto, atMontage, false, Choice::Menu, {{"Composite", "compositeKeepLength"}}},
      {7, atTitle, atMontage, true, Choice::Menu, {{"Replace", "replaceTitleWithMontage"}}},
      {8, atMontage, atMontage, false, Choice::Menu, {{"Replace", "replaceMontageWithMontage"}}},
      {9, atMontage, atTitle, true, Choice::Menu, {{"Replace", "replaceMontageWithTitle"}}},
      {10, atPreset, atTitle, false, Choice::Menu, {{"Replace", "replaceMontageWithTitle"}}},
      {11, atPreset, atMontage, true, Choice::Menu, {{"Replace", "replaceMontageWithMontage"}}},
      {12, atMontage, atVideo, false, Choice::Chooser, {}},
      {13, atVideo, atTitle, false, Choice::Menu, {{"Composite", "compositeKeepLength"}}},
      {14, atVideo, atPreset, true, Choice::Menu, {{"Replace", "replace"}, {"Composite", "composite"}}},
      {15, atPhoto, atPreset, false, Choice::Menu, {{"USENEWLENGTH", "replace"}, {"Composite", "composite"}}},
      {16, atTitle, atTitle, false, Choice::Menu, {{"Replace", "replaceKeepLength"}}},
      {16, atPreset, atPreset, true, Choice::Menu, {{"Replace", "replaceKeepLength"}}},
      {17, atVideo, atPhoto, true, Choice::Menu, {{"Replace", "replace"}, {"PICTURE_IN_PICTURE", "compositePip"}}},
      {18, atPhoto, atVideo, false, Choice::Menu,
       {{"USENEWLENGTH", "replace"}, {"KEEPLENGTH", "replaceKeepLength"}, {"PICTURE_IN_PICTURE", "compositePip"}}},
      // A composite needs an input in the clip that would take the medium: a plain clip has none.
      {17, atAudio, atAudio, true, Choice::Menu, {{"Replace", "replace"}}},
      {18, atAudio, atAudio, false, Choice::Menu, {{"USENEWLENGTH", "replace"}, {"KEEPLENGTH", "replaceKeepLength"}}},
      // Scenes without inputs: nothing is offered that would drop the other clip's medium.
      {13, atVideo, atTitle, false, Choice::Menu, {}, false},
      {6, atPhoto, atMontage, true, Choice::Menu, {}, false},
      {2, atTitle, atPhoto, true, Choice::Menu, {{"Replace", "replace"}}, false},
      {3, atTitle, atVideo, false, Choice::Menu, {{"USENEWLENGTH", "replace"}, {"KEEPLENGTH", "replaceKeepLength"}},
       false},
      {4, atPreset, atPhoto, false, Choice::Menu, {}, false},
      {14, atVideo, atPreset, true, Choice::Menu, {{"Replace", "replace"}}, false},
      {16, atTitle, atTitle, false, Choice::Menu, {{"Replace", "replaceKeepLength"}}, false},
  };
  // The three types that carry a scene. Video, photo and audio clips count as plain.
  const auto scene = [](int type) { return type == atTitle || type == atMontage || type == atPreset; };
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + (c.inputs ? "" : ", no inputs"));
    const bool oldScene = scene(c.oldType), newScene = scene(c.newType);
    // Inputs are reported for a side that is a scene, so a plain clip is passed as having none
    // even when the case says true. Row 13 without inputs passes (video, false, false) for the
    // tile and (title, true, false) for the dragged clip, and expects a menu with no items.
    const Choice choice = Story::StoryboardController::replaceChoiceFor(
        c.oldType, oldScene, oldScene && c.inputs, c.newType, newScene, newScene && c.inputs, c.same);
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.items, c.items);
  }
}

// The chooser of the montage's zones: records that it was given its clips; a test says whether
// a zone was filled before it closes.
class ChooserDouble : public Editor::IDropZoneViewController {
 public:
  // A bare view with a size is enough for a popover to show; the tests set the result through
  // `filled` instead of tapping zones.
  void loadView() override { setView(std::make_shared<UI::UIView>(UI::Rect(0, 0, 200, 100))); }
  // Keeps both clips so that a test can compare them with the dragged clip and the tile's, which
  // also catches the two being passed in the wrong order.
  void setClipAndMontageClip(const ClipPtr& c, const ClipPtr& m) override {
    clip = c;
    montage = m;
  }
  // Read to tell a chooser closed after a pick from one closed without. It starts as false, so a
  // test that does not touch it plays the user who picks nothing.
  bool dropzoneFilled() const override { return filled; }
  ClipPtr clip, montage;
  bool filled = false;
};

// Adds to the drop fixture the two drags that end over a tile's middle, the tap on a menu item and
// the chooser double. A typical test builds a project, calls build(), drops a clip, calls choose()
// and then reads the track.
class Replace : public DropFixture {
 public:
  Replace() {
    // The factory captures this fixture and makes a new double on each call, leaving the latest
    // one in `chooser`. The lambda must not outlive the fixture, so the destructor puts an empty
    // factory in its place.
    Editor::SetDropZoneViewControllerFactory([this] {
      chooser = std::make_shared<ChooserDouble>();
      return chooser;
    });
  }
  ~Replace() override {
    // This body runs before the members and the base fixture are destroyed, so a popover still
    // open closes while the window and the board exist. The factory is cleared after that.
    Shell::KivStyle::dismissPopover(false);
    Editor::SetDropZoneViewControllerFactory({});
  }
  // An album drag of `clip` let go over the middle of tile `index`.
  void dropOnTile(const ClipPtr& clip, int index) {
    // The drag starts at the same x as the tile's middle and so moves straight down or up onto it.
    // A fraction of 0.5 aims at the centre of the tile, away from its edges.
    const UI::Point at = tile(index, 0.5);
    begin(clip, Shell::DragSourceAlbum, UI::Point(at.x, 320));
    move(at);
    end(at);
  }
  // A storyboard clip picked up from its tile and let go over the middle of `target`'s.
  void moveOnto(const ClipPtr& clip, const ClipPtr& target) {
    // The clip is still on the track here, so its own tile gives the starting point.
    begin(clip, Shell::DragSourceStoryboard, tile(indexOf(clip), 0.5));
    // Looked up after begin(), because lifting a clip can shift the tiles behind it; a point
    // computed earlier could then lie over a neighbour.
    const UI::Point at = tile(indexOf(target), 0.5);
    move(at);
    end(at);
  }
  // Taps the shown menu's item with that title key.
  bool choose(const std::string& key) {
    // Buttons are matched by their localized label, so the tests name keys and do not depend on
    // the language they run in.
    const std::string title = Foundation::LocalizedString(key);
    // Depth-first search that taps the first button with the label and stops. It is a
    // std::function because the lambda calls itself by name, which a variable declared with auto
    // could not do in its own initializer.
    std::function<bool(const std::shared_ptr<UI::UIView>&)> tap = [&](const std::shared_ptr<UI::UIView>& v) {
      if (auto button = std::dynamic_pointer_cast<UI::UIButton>(v); button && button->accessibilityLabel() == title) {
        button->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
        return true;
      }
      for (const auto& sub : v->subviews())
        if (tap(sub)) return true;
      return false;
    };
    // Searches the whole window, since the menu does not have to be a subview of the board. No
    // match taps nothing and returns false, which tests use to show that an item is not offered.
    const bool tapped = tap(harness->window());
    // The chosen action and what it posts are finished before the caller looks at the track.
    runUntilIdle();
    return tapped;
  }
  // Missing media and media without an asset both give an empty string, so callers need no null
  // checks. Two missing media therefore compare equal; where that matters, IsNotDropZone() is
  // checked too.
  std::string url(const std::shared_ptr<TimelineModel::IMedia>& media) const {
    return media && media->GetAsset() ? media->GetAsset()->GetURL() : "";
  }
  std::shared_ptr<ChooserDouble> chooser;
};

TEST_F(Replace, ReplaceTakesTheNewLengthOrKeepsTheTilesAndIsOneUndoStepWithTheDrag) {
  struct Case {
    const char* key;
    int64_t length;
  };
  // The dragged clip lasts 900 and the tile 600. The lengths differ, so the menu has both keys,
  // and the resulting length tells which one was acted on.
  const Case cases[] = {{"USENEWLENGTH", 900}, {"KEEPLENGTH", 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    makeProject(std::string("Replace ") + c.key);
    const auto clips = photos(3);
    build();
    const int undos = timeline->GetUndoCount();
    const auto fresh = loose(photo(), 900);
    dropOnTile(fresh, 1);
    ASSERT_TRUE(choose(c.key));
    EXPECT_EQ(indexOf(fresh), 1);
    EXPECT_FALSE(timeline->GetTrackForClip(clips[1].get()));
    EXPECT_EQ(fresh->GetDuration().value, c.length);
    EXPECT_EQ(globals().selectedClip(), fresh);
    // The drag opened a transaction and the replace finishes inside it, so the count rises by one
    // and not by two.
    EXPECT_EQ(timeline->GetUndoCount(), undos + 1);
    EXPECT_TRUE(board().performedReplace());
    story->view()->removeFromSuperview();
  }
}

TEST_F(Replace, CompositeBothWays) {
  // A montage dragged onto a photo takes the photo into its drop zone, in the photo's place.
  const auto clips = photos(2);
  build();
  // 1500 against the tile's 600, so the length checked below can only have come from the tile.
  const auto montage = loose(sceneAsset(kOpening, atMontage, "Opening", 1), 1500);
  dropOnTile(montage, 1);
  ASSERT_TRUE(choose("Composite"));
  EXPECT_EQ(indexOf(montage), 1);
  EXPECT_EQ(montage->GetDuration().value, 600) << "the tile's length";
  // The photo has left the track, but `clips` still holds it, so its media can be compared.
  EXPECT_EQ(url(montage->GetFirstPlaceholderMedia()), url(clips[1]->GetMedia(0)));
  EXPECT_TRUE(dropZoneShown(montage));
  EXPECT_EQ(globals().selectedClip(), montage);

  // A photo dragged onto a title fills the title's zone; the title stays and takes the photo's length.
  const auto title = place(sceneAsset(kOpening, atTitle, "Opening title", 1), TimelineModel::ttPrimaryVideo, 0, 1200);
  // The title was placed after build(), so the board has to be told of the insert before its tile
  // can be found and dropped on.
  post(nullptr, Shell::KivUpdateTypeInsert);
  const auto picture = loose(photo(), 900);
  dropOnTile(picture, indexOf(title));
  ASSERT_TRUE(choose("Composite"));
  EXPECT_TRUE(primary()->ContainsClip(title.get()));
  EXPECT_FALSE(timeline->GetTrackForClip(picture.get())) << "the photo is not put on the track";
  EXPECT_EQ(url(title->GetFirstPlaceholderMedia()), url(picture->GetMedia(0)));
  EXPECT_TRUE(title->GetFirstPlaceholderMedia()->IsNotDropZone());
  // The title was 1200 and the dropped photo 900, so this is the title's own length.
  EXPECT_EQ(title->GetDuration().value, 1200) << "compositeKeepLength";
  EXPECT_TRUE(dropZoneShown(title));
  EXPECT_EQ(globals().selectedClip(), title);
}

TEST_F(Replace, PictureInPictureTakesTheTilesPlaceWithBothMediaInOrder) {
  // The returned asset is not used here: the replace finds the template by itself, and the title
  // checked below shows that it did. Two inputs are the least that can hold both media.
  sceneAsset(kPip, atMontage, "PiP", 2);
  const auto clips = photos(3);
  build();
  // As long as the tile, 600, so the picture-in-picture clip has the same length whichever of the
  // two it follows.
  const auto fresh = loose(movie(false), 600);
  dropOnTile(fresh, 1);
  ASSERT_TRUE(choose("PICTURE_IN_PICTURE"));
  const auto pip = primary()->GetClip(1);
  ASSERT_TRUE(pip);
  EXPECT_EQ(pip->GetAssetTitle(), "PiP");
  EXPECT_EQ(pip->GetDuration().value, 600);
  // Input 0 takes the medium of the tile that was there, input 1 the dragged one. Swapping them
  // would exchange the full picture and the inset in the tests' terms of order.
  EXPECT_EQ(url(pip->GetPlaceholderMedia(0)), url(clips[1]->GetMedia(0)));
  EXPECT_EQ(url(pip->GetPlaceholderMedia(1)), url(fresh->GetMedia(0)));
  EXPECT_EQ(globals().selectedClip(), pip);
  EXPECT_EQ(globals().currentTime().value, pip->GetStartTime().value);
}

TEST_F(Replace, ATemplateWithFewerThanTwoInputsChangesNothingAndClosesTheUnit) {
  // One input cannot hold two media. The template is still found and the item still offered, so
  // the refusal comes after the choice, when the drag's transaction is already open and has to be
  // closed.
  sceneAsset(kPip, atMontage, "PiP", 1);
  struct Case {
    const char* name;
    int source;
  };
  const Case cases[] = {{"album drag", Shell::DragSourceAlbum}, {"storyboard drag", Shell::DragSourceStoryboard}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeProject(c.name);
    const auto clips = photos(3);
    const auto moving = place(movie(false), TimelineModel::ttPrimaryVideo, 0, 600);
    build();
    const int undos = timeline->GetUndoCount();
    // The clip is recognised by its ID and place: three photos at 0 to 2, the movie at 3. In the
    // storyboard case it has been lifted off the track and must return to index 3.
    const int32_t id = moving->GetClipID();
    if (c.source == Shell::DragSourceAlbum)
      dropOnTile(loose(movie(false), 600), 1);
    else
      moveOnto(moving, clips[1]);
    ASSERT_TRUE(choose("PICTURE_IN_PICTURE"));
    EXPECT_EQ(timeline->GetUndoCount(), undos) << "no unit left open or committed";
    EXPECT_EQ(primary()->GetClipCount(), 4);
    EXPECT_EQ(primary()->GetClip(3)->GetClipID(), id) << "a lifted clip is back";
    EXPECT_EQ(editor->count("performUndo"), 0);
    // The next edit is its own undo step.
    globals().beginTransaction();
    primary()->RemoveClip(primary()->GetClip(0));
    globals().commitTransaction();
    EXPECT_EQ(timeline->GetUndoCount(), undos + 1);
    story->view()->removeFromSuperview();
  }
}

TEST_F(Replace, MontageOnMontagePairsInputsByOrderAndCarriesTheText) {
  photos(1);
  const auto old = place(sceneAsset(kOpening, atMontage, "Old", 2), TimelineModel::ttPrimaryVideo, 0, 1200);
  setSceneText(old, "Grandma at ninety");
  build();
  // The old montage's first input filled from a photo, its second left empty.
  primary()->GetClip(0)->GetMedia(0)->CopyTo(old->GetPlaceholderMedia(0).get());
  // Three inputs against the old two, and 900 against 1200. Inputs 0 and 1 have a counterpart and
  // are overwritten, filled or not; input 2 has none.
  const auto fresh = loose(sceneAsset(kOpening, atMontage, "New", 3), 900);
  // Read before the drop, as the comparison needs the value from before the replace.
  const std::string ownThird = url(fresh->GetPlaceholderMedia(2));
  dropOnTile(fresh, 1);
  ASSERT_TRUE(choose("Replace"));
  EXPECT_EQ(indexOf(fresh), 1);
  EXPECT_EQ(fresh->GetDuration().value, 1200) << "the old one's length";
  EXPECT_EQ(url(fresh->GetPlaceholderMedia(0)), url(old->GetPlaceholderMedia(0)));
  EXPECT_TRUE(fresh->GetPlaceholderMedia(0)->IsNotDropZone());
  EXPECT_FALSE(fresh->GetPlaceholderMedia(1)->IsNotDropZone()) << "an empty input is copied empty";
  EXPECT_EQ(url(fresh->GetPlaceholderMedia(2)), ownThird) << "inputs beyond the old ones keep theirs";
  EXPECT_EQ(sceneText(fresh), "Grandma at ninety");
}

TEST_F(Replace, TitleOnTitleCarriesTextFilledInputAndTheShownZone) {
  photos(1);
  const auto old = place(sceneAsset(kOpening, atTitle, "Old", 1), TimelineModel::ttPrimaryVideo, 0, 1200);
  setSceneText(old, "Summer 1998");
  build();
  primary()->GetClip(0)->GetMedia(0)->CopyTo(old->GetPlaceholderMedia(0).get());
  // Shown in the old title: the replace shows it in the new one.
  {
    // This is the scene editor of the render model's shared title instance, so the old title's
    // scene is loaded into it, changed and written back to the clip.
    const auto edit = renderModel->instance->GetSceneEdit();
    ASSERT_TRUE(edit->CreateSceneFromString(old->GetIMGXML().c_str(), false));
    renderModel->instance->SetParmBool(edit->GetObjectByName("Drop 1.Object"), "Visible", true);
    old->SetIMGXML(edit->WriteSceneToString(""), true, false);
    // Done after the scene is written back: it empties the shared editor, so the old title's scene
    // is not left there for the replace to find.
    edit->CreateNewScene();
  }
  const auto fresh = loose(sceneAsset(kOpening, atTitle, "New", 1), 600);
  dropOnTile(fresh, 1);
  ASSERT_TRUE(choose("Replace"));
  EXPECT_EQ(indexOf(fresh), 1);
  EXPECT_EQ(fresh->GetDuration().value, 1200);
  EXPECT_EQ(sceneText(fresh), "Summer 1998");
  EXPECT_EQ(url(fresh->GetPlaceholderMedia(0)), url(old->GetPlaceholderMedia(0)));
  EXPECT_TRUE(dropZoneShown(fresh));
}

TEST_F(Replace, MontageOnTitleAndTitleOnMontage) {
  photos(1);
  // A montage onto a title: the title's filled input and text; the zone is left alone.
  const auto title = place(sceneAsset(kOpening, atTitle, "Title", 1), TimelineModel::ttPrimaryVideo, 0, 1200);
  setSceneText(title, "Our trip");
  build();
  primary()->GetClip(0)->GetMedia(0)->CopyTo(title->GetPlaceholderMedia(0).get());
  // A throwaway montage from the same file tells whether the zone shows by default, so the test
  // does not fix that value itself.
  const bool zoneBefore = dropZoneShown(loose(sceneAsset(kOpening, atMontage, "Probe", 1), 600));
  const auto montage = loose(sceneAsset(kOpening, atMontage, "Montage", 1), 600);
  dropOnTile(montage, 1);
  ASSERT_TRUE(choose("Replace"));
  EXPECT_EQ(indexOf(montage), 1);
  EXPECT_EQ(url(montage->GetFirstPlaceholderMedia()), url(title->GetFirstPlaceholderMedia()));
  EXPECT_EQ(sceneText(montage), "Our trip");
  EXPECT_EQ(dropZoneShown(montage), zoneBefore);

  // A title onto a montage whose first input is empty: the zone stays hidden.
  struct Case {
    const char* name;
    bool filled;
  };
  for (const Case c : {Case{"empty input", false}, Case{"filled input", true}}) {
    SCOPED_TRACE(c.name);
    // Both cases add to the project of the first half, so the tile's index is looked up rather
    // than written as 1.
    const auto old = place(sceneAsset(kOpening, atMontage, std::string("M ") + c.name, 1), TimelineModel::ttPrimaryVideo,
                           0, 900);
    if (c.filled) primary()->GetClip(0)->GetMedia(0)->CopyTo(old->GetFirstPlaceholderMedia().get());
    post(nullptr, Shell::KivUpdateTypeInsert);
    const auto fresh = loose(sceneAsset(kLowerThird, atTitle, std::string("T ") + c.name, 1), 600);
    dropOnTile(fresh, indexOf(old));
    ASSERT_TRUE(choose("Replace"));
    EXPECT_TRUE(primary()->ContainsClip(fresh.get()));
    // The state of the old input carries over both ways: a filled one arrives filled, an empty one
    // leaves the title's input a drop zone.
    EXPECT_EQ(fresh->GetFirstPlaceholderMedia()->IsNotDropZone(), c.filled);
  }
}

TEST_F(Replace, AnUnreadableSceneIsNeverStored) {
  photos(1);
  const auto old = place(sceneAsset(kOpening, atTitle, "Old", 1), TimelineModel::ttPrimaryVideo, 0, 1200);
  setSceneText(old, "Keep me in the old one");
  build();
  // Eleven plain characters that do not parse as a scene. The clip must end with exactly this
  // text, so a failed load may neither write back an empty scene nor one left over from the old
  // title.
  const std::string broken = writeFile("broken.ixl", {'n', 'o', 't', ' ', 'a', ' ', 's', 'c', 'e', 'n', 'e'});
  const auto fresh = loose(addAsset(broken, atTitle, "Broken", LibraryModel::asUserFile), 600);
  dropOnTile(fresh, 1);
  ASSERT_TRUE(choose("Replace"));
  EXPECT_EQ(indexOf(fresh), 1);
  EXPECT_EQ(fresh->GetIMGXML(), "not a scene") << "neither emptied nor given the old title's scene";
}

// The bundle's titles have a background input: one composited onto a video takes the tile's
// place and length with the video as its background, so the exported frame shows the video
// under the title; nothing of the video is lost, and one undo brings the video back.
TEST_F(Replace, ABuiltInTitleCompositedOntoAVideoLiesOverIt) {
  // The expected frame below counts 20 units a frame, so 180 frames make 3600 units. That covers
  // the start of 300 plus the length of 2400.
  MediaFixtures::ClipRecipe recipe;
  recipe.width = 320;
  recipe.height = 180;
  recipe.frameCount = 180;
  const AssetPtr footage = addAsset(writeMovie("footage.mp4", recipe), atVideo);
  int indexOfCase = 0;
  for (const char* file : {"Titles/Tribute/01 - Lower 3rd A.ixl", "Titles/Standard Titles/01 - Centered.ixl"}) {
    SCOPED_TRACE(file);
    makeProject(std::string("Over ") + std::to_string(indexOfCase++));
    photos(1);
    const auto video = place(footage, TimelineModel::ttPrimaryVideo, 0, 2400);
    // Half a second into the footage. A start other than zero shows whether the composite carries
    // the trim along or begins the video anew.
    video->GetMedia(0)->SetStartTime(Time(300, 600));
    build();
    const int undos = timeline->GetUndoCount();
    const AssetPtr asset = bundleScene(file, atTitle);
    ASSERT_TRUE(asset);
    // The composite is offered because of this input; without it the menu would be empty and
    // choose() below would fail for a less obvious reason.
    ASSERT_EQ(asset->GetInputCount(), 1) << "the title's background";
    const auto title = loose(asset, 1200);
    dropOnTile(title, 1);
    ASSERT_TRUE(choose("Composite"));
    ASSERT_EQ(indexOf(title), 1);
    EXPECT_FALSE(timeline->GetTrackForClip(video.get()));
    EXPECT_EQ(title->GetDuration().value, 2400) << "the video's length";
    const auto background = title->GetFirstPlaceholderMedia();
    ASSERT_TRUE(background);
    EXPECT_EQ(url(background), footage->GetURL()) << "the video is kept in the title";
    EXPECT_EQ(background->GetStartTime().value, 300);
    EXPECT_TRUE(background->IsNotDropZone());
    EXPECT_TRUE(dropZoneShown(title));
    EXPECT_EQ(timeline->GetUndoCount(), undos + 1);

    // The export draws the video's frames under the title's text.
    const Graphics::Image frame = exportedFrame(title, 2.0);
    ASSERT_TRUE(frame);
    const uint32_t corner = frame.PixelAt(8, 8);
    const int index = MediaFixtures::IndexOfColour(ColourAt(frame, 8, 8));
    // Frame colours repeat every 64 frames.
    const int expected = 300 / 20 + 2 * 30;
    EXPECT_GE(index, 0) << std::hex << corner;
    // Distance on a circle of 64 colours. The expected frame is 15 + 60 = 75, which has colour 11:
    // (11 - 75 + 96) % 64 - 32 = 0, and colour 13 gives 2. Adding 96, which is 64 + 32, centres
    // the result and keeps the dividend positive, since % in C++ keeps the sign; an expected frame
    // above 96 would need a larger multiple.
    EXPECT_LE(std::abs((index - expected + 96) % 64 - 32), 2)
        << "the video's frame two seconds in from its start time, not " << index;
    int white = 0;
    for (int y = 0; y < frame.PixelHeight(); ++y)
      for (int x = 0; x < frame.PixelWidth(); ++x) {
        const MediaFixtures::Colour p = ColourAt(frame, x, y);
        // Adds 1 for a pixel with all three channels near full, else 0.
        white += p.r > 230 && p.g > 230 && p.b > 230;
      }
    EXPECT_GT(white, 40) << "the title's text";

    // Undo brings the video back as it was.
    Time at;
    ClipPtr unitClip;
    // Undo may not hand back the same object, so the clip is fetched from the track again and
    // judged by its URL and start time.
    ASSERT_TRUE(timeline->Undo(at, unitClip));
    ASSERT_EQ(primary()->GetClipCount(), 2);
    EXPECT_EQ(primary()->GetClip(1)->GetAssetURL(), footage->GetURL());
    EXPECT_EQ(primary()->GetClip(1)->GetMedia(0)->GetStartTime().value, 300);
    story->view()->removeFromSuperview();
  }
}

// A title without an input offers no composite: dropped on a video it offers nothing and the drop
// is taken back; a video dropped on it may only replace it.
TEST_F(Replace, ATitleWithoutAnInputOffersNoComposite) {
  struct Case {
    const char* name;
    bool titleDragged;
  };
  for (const Case c : {Case{"the title onto a video", true}, Case{"a video onto the title", false}}) {
    SCOPED_TRACE(c.name);
    makeProject(c.name);
    const auto clips = photos(2);
    const auto title = place(sceneAsset(kLowerThird, atTitle, std::string("No zone ") + c.name, 0),
                             TimelineModel::ttPrimaryVideo, 0, 1200);
    const auto moving = place(photo(), TimelineModel::ttPrimaryVideo, 0, 600);
    build();
    const int undos = timeline->GetUndoCount(), redos = timeline->GetRedoCount();
    // IDs in track order, so one comparison shows a clip that is missing, added or moved.
    std::vector<int32_t> order;
    for (int i = 0; i < primary()->GetClipCount(); ++i) order.push_back(primary()->GetClip(i)->GetClipID());
    if (c.titleDragged) {
      moveOnto(title, clips[1]);
      EXPECT_FALSE(UI::UIMenuController::sharedMenuController().isMenuVisible()) << "nothing to offer";
      runUntilIdle();
      std::vector<int32_t> now;
      for (int i = 0; i < primary()->GetClipCount(); ++i) now.push_back(primary()->GetClip(i)->GetClipID());
      EXPECT_EQ(now, order) << "the drop is taken back";
      EXPECT_EQ(timeline->GetUndoCount(), undos);
      EXPECT_EQ(timeline->GetRedoCount(), redos);
    } else {
      moveOnto(moving, title);
      ASSERT_TRUE(UI::UIMenuController::sharedMenuController().isMenuVisible());
      // Returns false without tapping, so the menu is still open for the next choice.
      EXPECT_FALSE(choose("Composite")) << "not offered";
      // The dragged photo lasts 600 and the title 1200, so the replace item is split by length and
      // this key exists.
      ASSERT_TRUE(choose("USENEWLENGTH"));
      EXPECT_FALSE(timeline->GetTrackForClip(title.get()));
    }
    story->view()->removeFromSuperview();
  }
}

// A drag taken back leaves the project as before it, with no undo or redo step of its own.
TEST_F(Replace, AMenuOrChooserClosedWithoutAChoiceTakesTheDragBackWithNoUndoOrRedoStep) {
  struct Case {
    const char* name;
    int source;
    bool montage;  // onto a montage: the chooser, else the menu
    bool filled;   // a zone picked in the chooser
  };
  const Case cases[] = {{"menu, album drag", Shell::DragSourceAlbum, false, false},
                        {"menu, storyboard drag", Shell::DragSourceStoryboard, false, false},
                        {"chooser, album drag", Shell::DragSourceAlbum, true, false},
                        {"chooser, storyboard drag", Shell::DragSourceStoryboard, true, false},
                        {"chooser, a zone filled", Shell::DragSourceStoryboard, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeProject(c.name);
    photos(2);
    // The target decides the path: a photo on a montage opens the chooser, a photo on a photo the
    // menu.
    const auto target = c.montage ? place(sceneAsset(kNineUp, atMontage, "Nine", 2), TimelineModel::ttPrimaryVideo, 0, 1200)
                                  : place(photo(), TimelineModel::ttPrimaryVideo, 0, 900);
    const auto moving = place(photo(), TimelineModel::ttPrimaryVideo, 0, 900);
    build();
    // One step undone before the drag: its redo must survive the drag taken back.
    globals().beginTransaction();
    // Gives the redo stack an entry once it is undone. Taking the drag back by committing and
    // undoing it would wipe that entry and leave a redo of the drag, which the counts below would
    // show.
    primary()->SetClipDuration(primary()->GetClip(0), Time(1200, 600));
    globals().commitTransaction();
    Time undoneAt;
    ClipPtr undoneClip;
    ASSERT_TRUE(timeline->Undo(undoneAt, undoneClip));
    editor->log.clear();
    // Counted after the undo, so the earlier redo step is included.
    const int undos = timeline->GetUndoCount(), redos = timeline->GetRedoCount();
    std::vector<int32_t> order;
    for (int i = 0; i < primary()->GetClipCount(); ++i) order.push_back(primary()->GetClip(i)->GetClipID());
    const auto fresh = c.source == Shell::DragSourceAlbum ? loose(photo(), 900) : moving;
    if (c.source == Shell::DragSourceAlbum)
      dropOnTile(fresh, indexOf(target));
    else
      moveOnto(moving, target);
    if (c.montage) {
      ASSERT_TRUE(chooser);
      // The fixture keeps the double of an earlier case until a new one is made, so this
      // comparison ties the chooser to the current drag.
      EXPECT_EQ(chooser->clip, fresh);
      EXPECT_EQ(chooser->montage, target);
      // The drop must not commit while the chooser is open: the transaction waits for a pick or
      // for the popover to close.
      EXPECT_FALSE(globals().commitOnDrop);
      EXPECT_FALSE(UI::UIMenuController::sharedMenuController().isMenuVisible());
      chooser->filled = c.filled;
      Shell::KivStyle::dismissPopover(false);
    } else {
      ASSERT_TRUE(UI::UIMenuController::sharedMenuController().isMenuVisible());
      UI::UIMenuController::sharedMenuController().setMenuVisible(false);
    }
    // Lets the closing finish before the project is compared with its earlier state.
    runUntilIdle();
    EXPECT_EQ(editor->count("performUndo"), 0);
    // A filled zone counts as a choice, so closing takes nothing back and leaves the transaction
    // open. The checks for a drag taken back do not apply.
    if (c.filled) {
      globals().commitTransaction();  // as the chooser's pick does
      continue;
    }
    EXPECT_EQ(timeline->GetUndoCount(), undos);
    EXPECT_EQ(timeline->GetRedoCount(), redos) << "no step to redo the drag, the earlier one kept";
    std::vector<int32_t> now;
    for (int i = 0; i < primary()->GetClipCount(); ++i) now.push_back(primary()->GetClip(i)->GetClipID());
    EXPECT_EQ(now, order) << "every clip in its place";
    if (c.source == Shell::DragSourceAlbum) {
      EXPECT_FALSE(timeline->GetTrackForClip(fresh.get()));
    }
    // The next edit is one step of its own, and undoing it undoes only it.
    globals().beginTransaction();
    primary()->RemoveClip(primary()->GetClip(0));
    globals().commitTransaction();
    EXPECT_EQ(timeline->GetUndoCount(), undos + 1);
    story->view()->removeFromSuperview();
  }
}

TEST_F(Replace, TheTimeForAClip) {
  photos(1);
  const auto video = place(photo(), TimelineModel::ttPrimaryVideo, 0, 1200);  // 600 to 1800
  const auto quarter = sceneAsset(kLowerThird, atTitle, "Quarter", 0);
  // Set on the asset before the clip is made from it. The value is a share of the clip's length:
  // 0.25 of 2400 is 600.
  quarter->SetValueForKey("IconPercent", "0.25", false);
  const auto withKey = place(quarter, TimelineModel::ttPrimaryVideo, 0, 2400);     // 1800 to 4200
  const auto plain = place(sceneAsset(kLowerThird, atTitle, "Plain", 0), TimelineModel::ttPrimaryVideo, 0, 2400);
  build();
  struct Case {
    const char* name;
    ClipPtr clip;
    int64_t playhead;
    int64_t expected;
  };
  const int64_t step = globals().timeStep();
  // Integer division rounds down to a whole step. With a step of 20, 610 becomes 600. The offset
  // inside the clip is rounded and the clip's start added afterwards.
  const auto frame = [&](int64_t v) { return v / step * step; };
  // For a plain clip the playhead stays when it is inside, with both ends counted as inside, and
  // otherwise goes to the clip's start: 1800 stays, 1900 becomes 600. A title goes to its start
  // plus its share, half when the key is missing: 4200 + 1200.
  const Case cases[] = {
      {"video, playhead before it", video, 100, 600},
      {"video, at its start", video, 600, 600},
      {"video, inside", video, 1000, 1000},
      {"video, at its end", video, 1800, 1800},
      {"video, after it", video, 1900, 600},
      {"title with IconPercent 0.25", withKey, 0, 1800 + frame(600)},
      {"title without the key", plain, 0, 4200 + frame(1200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    globals().setCurrentTime(Time(c.playhead, 600), nullptr);
    EXPECT_EQ(board().getTimeForClip(c.clip).value, c.expected);
  }
}

TEST_F(Replace, AnAlbumDropOnThePreviewUsesTheClipUnderThePlayhead) {
  const auto clips = photos(2);
  build();
  const auto fresh = loose(photo(), 600);
  // The photos cover 0 to 600 and 600 to 1200, so 700 lies in the second.
  globals().setCurrentTime(Time(700, 600), nullptr);
  runUntilIdle();
  ASSERT_EQ(globals().videoClipAtCurrentTime(), clips[1]);
  // The preview's handler is called directly, without begin(), so the test sets the drag source
  // and opens the transaction itself.
  globals().dragSource = Shell::DragSourceAlbum;
  globals().beginTransaction();
  story->handleReplaceAtCurrentTime(fresh, UI::Rect(300, 300, 1, 1), editor->view());
  EXPECT_EQ(board().replaceIndex(), 1);
  EXPECT_TRUE(UI::UIMenuController::sharedMenuController().isMenuVisible());
  // Both clips last 600, hence the single "Replace" item.
  ASSERT_TRUE(choose("Replace"));
  EXPECT_EQ(indexOf(fresh), 1);
}

}  // namespace
}  // namespace StoryTest
