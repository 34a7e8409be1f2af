// The composition area's tool actions on real projects: the split menu and the splits, the marks
// of an album asset, the jumps, play and pause, pan-and-zoom creation, the delete of a user file,
// and drops on the preview; with the scene rewrite and the drop-zone input match on their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <libxml/parser.h>

#include "App/Editor/DropZones.h"
#include "App/Editor/PanAndZoomScene.h"
#include "App/Shell/DragSource.h"
#include "App/Shell/LibraryAccess.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIMenuController.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Editor/EditorFixture.h"

namespace EditorTest {
namespace {

namespace fs = std::filesystem;

class ToolActions : public EditorFixture {
 protected:
  // Copies the titles while the menu is showing, then hides it. The menu controller is shared, so
  // a menu left open would carry over into the next step.
  std::vector<std::string> MenuTitles() {
    comp().pressedSplit();
    auto titles = UI::UIMenuController::sharedMenuController().visibleTitles();
    UI::UIMenuController::sharedMenuController().setMenuVisible(false);
    Settle();
    return titles;
  }
};

TEST_F(ToolActions, TheSplitMenuListsTheTracksThatCanSplitAndAllTracksSplitsInOneUnit) {
  OpenEditor();
  AddClip(4);
  SetTime(2);
  // Expected titles go through the same localization as the menu, so the test does not depend on
  // the language.
  const auto L = [](const char* key) { return Foundation::LocalizedString(key); };
  // With one track to split there is no "All Tracks" entry; it appears below once a second track
  // has a clip under the playhead.
  EXPECT_EQ(MenuTitles(), std::vector<std::string>{L("Video")});
  EXPECT_TRUE(UI::UIMenuController::sharedMenuController().menuItems().empty()) << "cleared when it hides";
  AddClip(4, LibraryModel::atAudio, TimelineModel::ttBackgroundAudio, 0);
  EXPECT_EQ(MenuTitles(), (std::vector<std::string>{L("Video"), L("Audio 1"), L("All Tracks")}));

  // Read after the clips are added, so the later difference counts the split alone.
  const int undos = globals().timeline()->GetUndoCount();
  // Drops the posts of the two inserts; otherwise Types() would list them ahead of the splits.
  recorder->posts.clear();
  comp().performAction("splitAllTracks", nullptr);
  Settle();
  EXPECT_EQ(Track()->GetClipCount(), 2);
  EXPECT_EQ(Track(TimelineModel::ttBackgroundAudio, 0)->GetClipCount(), 2);
  EXPECT_EQ(recorder->Types(), (std::vector<int>{Shell::KivUpdateTypeSplit, Shell::KivUpdateTypeSplit}));
  EXPECT_EQ(globals().timeline()->GetUndoCount(), undos + 1) << "one unit for all tracks";
  // One undo has to rejoin both tracks, which shows that the two splits share the unit.
  editor->performUndo();
  Settle();
  EXPECT_EQ(Track()->GetClipCount(), 1);
  EXPECT_EQ(Track(TimelineModel::ttBackgroundAudio, 0)->GetClipCount(), 1);

  // A single split that finds nothing leaves no unit behind.
  SetTime(10);
  // At 10 seconds the playhead is past the 4-second clips, so there is nothing to cut.
  const int before = globals().timeline()->GetUndoCount();
  comp().splitVideoTrack();
  EXPECT_EQ(globals().timeline()->GetUndoCount(), before);
}

class MarkActions : public EditorFixture {};

// The trimmer works in the project's timescale while the asset stores its marks in
// kAssetMarkTimescale. The test sets marks at 2 and 6 seconds, checks the stored numbers, then
// previews the asset again to check the way back.
TEST_F(MarkActions, MarksAreKeptAtOneTimescaleAndReadBackInTheProjects) {
  // A project whose timescale is not the marks' own.
  OpenEditor(TimelineModel::tc2997);
  AddClip(2);
  const int scale = globals().timeScale();
  // If the two scales were equal, a missing conversion would go unnoticed.
  ASSERT_NE(scale, Shell::kAssetMarkTimescale);
  auto video = Asset(LibraryModel::atVideo, 10);
  Preview(video);
  auto& trimmer = *comp().trimmer();
  EXPECT_EQ(trimmer.markInTime().value, 0) << "no marks: the whole asset";
  EXPECT_EQ(trimmer.markOutTime(), Time(Time::FromSeconds(TimelineModel::tc2997, 10).value, scale));

  trimmer.setCurrentTime(Time(Time::FromSeconds(TimelineModel::tc2997, 2).value, scale));
  comp().pressedMarkIn();
  trimmer.setCurrentTime(Time(Time::FromSeconds(TimelineModel::tc2997, 6).value, scale));
  comp().pressedMarkOut();
  // Exact equality is wanted here: the stored mark is 2 whole seconds in the asset's scale, not
  // the trimmer's own value copied over.
  EXPECT_EQ(video->GetMarkIn(), 2 * Shell::kAssetMarkTimescale);
  EXPECT_EQ(video->GetMarkOut(), 6 * Shell::kAssetMarkTimescale);
  auto* indicator = dynamic_cast<ActionIndicatorViewDouble*>(comp().actionIndicator().get());
  ASSERT_TRUE(indicator);
  // The flashes are compared in order, one for each button pressed.
  EXPECT_EQ(indicator->flashes(), (std::vector<int>{Editor::ActionIndicatorMarkIn, Editor::ActionIndicatorMarkOut}));

  // Shown again: the marks come back at the project's timescale, the playhead on the mark-in.
  editor->switchToTimelinePlayer();
  Settle();
  Preview(video);
  Advance(0.5);
  // The marks have been through two timescales, so a small rounding difference is allowed.
  EXPECT_NEAR(Time::ToSeconds(trimmer.markInTime()), 2.0, 0.01);
  EXPECT_NEAR(Time::ToSeconds(trimmer.markOutTime()), 6.0, 0.01);
  EXPECT_LE(std::abs(trimmer.currentTime().value - trimmer.markInTime().value), int64_t(globals().timeStep()))
      << "the playhead on the mark-in's frame";

  // Mark in at or after the mark-out pushes the mark-out one step on.
  trimmer.setCurrentTime(trimmer.markOutTime());
  // The playhead sits on the mark-out, so the new mark-in would leave an empty range; moving the
  // mark-out by one timeStep() keeps one step between them.
  comp().pressedMarkIn();
  EXPECT_EQ(trimmer.markOutTime().value, trimmer.markInTime().value + globals().timeStep());
  // Marks do nothing in timeline mode.
  editor->switchToTimelinePlayer();
  Settle();
  // The value is taken after the switch and compared with itself after the press, so whatever the
  // earlier steps stored does not matter.
  const auto in = video->GetMarkIn();
  comp().pressedMarkIn();
  EXPECT_EQ(video->GetMarkIn(), in);
}

// The clips last 2 and 3 seconds, so the jump to the end lands one single step before 5 seconds:
// the duration itself is already past the last frame. The story area is asked to show the clip at
// the index jumped to, 1 and then 0.
TEST_F(ToolActions, JumpToEndLandsOnTheLastFrameAndPlayWhileScrubHeldPauses) {
  OpenEditor();
  AddClip(2, LibraryModel::atVideo);
  AddClip(3, LibraryModel::atVideo);
  comp().pressedJumpToEnd();
  Settle();
  EXPECT_EQ(globals().currentTime(), globals().timeline()->GetDuration() - globals().singleStepTime());
  EXPECT_EQ(story->visibleClipIndex(), 1);
  comp().pressedJumpToStart();
  Settle();
  EXPECT_EQ(globals().currentTime().value, 0);
  EXPECT_EQ(story->visibleClipIndex(), 0);

  // The state is set directly, which stands for a scrub in progress without sending touches.
  player().setPlayerState(Editor::PlayerStateSeeking);
  comp().playPauseComposition();
  Settle();
  EXPECT_NE(player().playerState(), Editor::PlayerStatePlaying) << "held by a scrub: pause, not play";
  EXPECT_FALSE(Control("comp-play")->isSelected());
  // The first press took the player out of seeking, so this one starts playback.
  comp().playPauseComposition();
  Advance(0.3);
  EXPECT_EQ(player().playerState(), Editor::PlayerStatePlaying);
  EXPECT_TRUE(Control("comp-play")->isSelected());
  // The button is still found as "comp-play" while it plays; its accessibility label is what
  // changes to name the action of the next press.
  EXPECT_EQ(Control("comp-play")->accessibilityLabel(), "comp-pause");
  comp().playPauseComposition();
  EXPECT_EQ(Control("comp-play")->accessibilityLabel(), "comp-play");
}

class PanAndZoom : public EditorFixture {
 protected:
  // Puts the pan-and-zoom preset into the library; both tests call it before they open the editor.
  // The ASSERT needs a void function and, on failure, leaves this helper but not the test that
  // called it.
  void AddPreset() {
    auto preset = library->CreateAsset();
    preset->SetAssetType(LibraryModel::atPreset);
    preset->SetTitle("panandzoom");
    preset->SetURL(PI_Paths_FileURLForPath(Foundation::BundleFolder() + "/Content/Presets/Pan and Zoom/panandzoom.ixl"));
    preset->SetDuration(4);
    preset->SetInput(0, true, "1002", "", 0, 100);
    ASSERT_TRUE(library->AddAsset(preset));
  }
  // Every curve key's attributes, and whether the text is a well-formed scene.
  static std::vector<std::string> KeyTypes(const std::string& xml, bool* wellFormed) {
    // A failed parse gives a null document, for which unique_ptr does not call xmlFreeDoc. The two
    // flags keep libxml2 from printing errors and warnings.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.data(), int(xml.size()), nullptr, nullptr, XML_PARSE_NOERROR | XML_PARSE_NOWARNING), xmlFreeDoc);
    *wellFormed = bool(doc);
    std::vector<std::string> types;
    // A std::function rather than a plain auto lambda, because the walk calls itself.
    std::function<void(xmlNode*)> walk = [&](xmlNode* n) {
      for (; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "rezCurveKey")) {
          // xmlGetProp returns a copy that the caller must free, or null when the attribute is
          // missing. A key without a type is recorded as an empty string, so it still counts and
          // fails the comparison with "cktLinear".
          xmlChar* type = xmlGetProp(n, BAD_CAST "Type");
          types.push_back(type ? reinterpret_cast<const char*>(type) : "");
          xmlFree(type);
        }
        // Children are visited before the next sibling, so the types come out in document order.
        walk(n->children);
      }
    };
    // After a failed parse the list stays empty, so a caller must look at wellFormed before it
    // trusts an empty result.
    if (doc) walk(xmlDocGetRootElement(doc.get()));
    return types;
  }
};

// The photo lasts 6 seconds and the preset 4, so a made clip of the photo's length cannot have
// kept the preset's. The clip count shows that the photo was replaced and not joined by a second
// clip.
TEST_F(PanAndZoom, TheClipKeepsThePhotosLengthAndFitInOneUndoStep) {
  AddPreset();
  OpenEditor();
  const auto photo = AddClip(6);
  photo->GetMedia(0)->SetFitMode(TimelineModel::FitMode(1), false);
  globals().setSelectedClip(photo, nullptr, false);
  SetTime(1);
  const int undos = globals().timeline()->GetUndoCount();
  comp().pressedPanAndZoomCreate();
  Settle();
  ASSERT_EQ(Track()->GetClipCount(), 1);
  const auto made = Track()->GetClip(0);
  EXPECT_EQ(made->GetAssetType(), LibraryModel::atPreset);
  EXPECT_EQ(made->GetDuration(), photo->GetDuration()) << "the photo's length";
  // The photo now sits in the preset's placeholder, and is recognized by its URL.
  EXPECT_EQ(made->GetFirstPlaceholderMedia()->GetAsset()->GetURL(), photo->GetAsset()->GetURL());
  EXPECT_EQ(made->GetMedia(0)->GetFitMode(), TimelineModel::FitMode(1));
  EXPECT_EQ(globals().selectedClip(), made);
  EXPECT_EQ(globals().timeline()->GetUndoCount(), undos + 1);
  editor->performUndo();
  Settle();
  // The same single undo that removes the preset clip must also bring the photo back.
  EXPECT_EQ(Track()->GetClip(0)->GetAssetType(), LibraryModel::atPhoto);
}

TEST_F(PanAndZoom, WithoutAccelerationEveryKeyOfTheParsedSceneIsLinearEvenOverAType) {
  AddPreset();
  // Set before the button is pressed, so that the scene is made with acceleration off.
  Foundation::UserDefaults::Standard().Set("kivDefaultPZAccel", false);
  OpenEditor();
  const auto photo = AddClip(4);
  globals().setSelectedClip(photo, nullptr, false);
  SetTime(1);
  comp().pressedPanAndZoomCreate();
  Settle();
  bool wellFormed = false;
  const auto types = KeyTypes(Track()->GetClip(0)->GetIMGXML(), &wellFormed);
  // XML forbids the same attribute twice on an element, so adding a second Type to a key that has
  // one would make the parse fail here.
  EXPECT_TRUE(wellFormed) << "the preset's keys already name their type; the scene stays readable";
  // Position and scale, each in x and y, keyed at the start and the end.
  ASSERT_EQ(types.size(), 8u);
  // The loop would pass on an empty list, which is why the count is asserted first.
  for (const auto& type : types) EXPECT_EQ(type, "cktLinear");
}

// An expected nullopt means the text could not be read as a scene, as distinct from a scene that
// comes back with nothing to change.
TEST(PanAndZoomScene, KeysBecomeLinearWithOneTypeAttributeAndAnUnreadableSceneChangesNothing) {
  struct Case {
    const char* xml;
    std::optional<std::string> expected;
  };
  // In order: a key without a type gets one after its other attributes; an existing type is
  // replaced in place, and a tab after the element name comes back as a space; rezCurveKeys is
  // left alone because it only begins like the key's name; unclosed and empty text give no result.
  const Case cases[] = {
      {R"(<rezDocument><rezCurveKey Time="0" Value="1"/></rezDocument>)",
       R"(<rezDocument><rezCurveKey Time="0" Value="1" Type="cktLinear"/></rezDocument>)"},
      {R"(<rezDocument><rezCurveKey Time="0" Type="cktBezier"/><rezCurveKey	Time="1"/></rezDocument>)",
       R"(<rezDocument><rezCurveKey Time="0" Type="cktLinear"/><rezCurveKey Time="1" Type="cktLinear"/></rezDocument>)"},
      {R"(<rezDocument><rezCurveKeys Time="0"/></rezDocument>)", R"(<rezDocument><rezCurveKeys Time="0"/></rezDocument>)"},
      {R"(<rezDocument><rezCurveKey Time="0">)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Editor::WithLinearCurveKeys(c.xml), c.expected) << c.xml;
}

TEST(DropZones, AnInputIsFilledOnlyWhenTheZoneNamesItsIdExactly) {
  struct Case {
    const char* ids;
    const char* input;
    bool names;
  };
  // Ids may be parted by a comma and space or by a semicolon. "Drop 1" and "Drop 10" are tried
  // both ways round, since a substring search would match one of them. An empty input matches
  // nothing, not even an empty list.
  const Case cases[] = {{"Drop 1", "Drop 1", true},      {"Drop 10", "Drop 1", false}, {"Drop 1, Drop 2", "Drop 2", true},
                        {"1002;1003", "1003", true},     {"1002", "", false},          {"", "", false},
                        {"Drop 1", "Drop 10", false}};
  for (const auto& c : cases) EXPECT_EQ(Editor::SourceRefNamesInput(c.ids, c.input), c.names) << c.ids << " / " << c.input;
}

class UserFiles : public EditorFixture {
 protected:
  // A movie file of the user's own, previewed, with the delete alert answered.
  std::string DeleteAnswering(const std::string& path, int button) {
    // The folder must exist first, because ofstream does not create it.
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the asset is previewed.
    std::ofstream(path) << "movie";
    auto own = Asset(LibraryModel::atVideo, 5);
    own->SetURL(PI_Paths_FileURLForPath(path));
    own->SetEnumerateFlag(8);
    // The delete button acts on the previewed asset, so the preview has to come before the press.
    Preview(own);
    comp().pressedDelete();
    auto alert = comp().deleteAlert();
    // ASSERT cannot be used in a function that returns a value, so the check is followed by an
    // early return that keeps a null alert from being dereferenced.
    EXPECT_TRUE(alert);
    if (!alert) return "";
    EXPECT_EQ(alert->title(), Foundation::LocalizedString("DELETE_ASSET"));
    // The answer goes straight to the handler: button 0 is Cancel and 1 is OK.
    comp().clickedButtonAtIndex(*alert, button);
    Settle();
    return own->GetURL();
  }
};

TEST_F(UserFiles, OKDeletesAFileOfTheUsersDocumentsThatNoProjectUses) {
  OpenEditor();
  AddClip(2);
  const std::string documents = PI_Paths_GetDocumentsPath();
  const std::string kept = documents + "/Inbox/kept.mov";
  DeleteAnswering(kept, 0);
  EXPECT_TRUE(fs::exists(kept)) << "Cancel deletes nothing";
  const std::string gone = documents + "/Inbox/gone.mov";
  // Adds up two kinds of recorded library check. Only a rise is tested, so the test does not
  // depend on how many checks one refresh makes.
  const auto looks = [&] { return checks->count("begin") + checks->count("count"); };
  const int checked = looks();
  DeleteAnswering(gone, 1);
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_GT(looks(), checked) << "the library looks again";
  // The previewed asset is gone, so the player must have left asset mode.
  EXPECT_EQ(player().playerMode(), Editor::PlayerModeTimeline);

  // Outside the documents nothing is removed.
  const std::string outside = fs::path(documents).parent_path().string() + "/elsewhere.mov";
  DeleteAnswering(outside, 1);
  EXPECT_TRUE(fs::exists(outside));
  // This path begins with the documents folder as text but leads to its parent, so comparing
  // prefixes without resolving ".." would wrongly accept it.
  const std::string escaping = documents + "/../escape.mov";
  DeleteAnswering(escaping, 1);
  EXPECT_TRUE(fs::exists(escaping));
}

TEST_F(UserFiles, AFileAnotherProjectUsesIsNeverRemoved) {
  // The file lies inside the documents and the alert is answered with OK, so its use by the other
  // project is what must stop the removal.
  const std::string path = PI_Paths_GetDocumentsPath() + "/Inbox/shared.mov";
  // Another project on disk uses the file.
  {
    auto other = TimelineModel::GetTimelineManager()->CreateTimeline("Other", TimelineModel::tc30);
    auto asset = Asset(LibraryModel::atVideo, 5);
    asset->SetURL(PI_Paths_FileURLForPath(path));
    auto track = other->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
    // Asserted because without this clip no other project would use the file and the test would
    // prove nothing.
    ASSERT_TRUE(track->InsertClip(track->CreateClip(asset), nullptr));
  }
  OpenEditor();
  AddClip(2);
  DeleteAnswering(path, 1);
  EXPECT_TRUE(fs::exists(path));
}

}  // namespace
}  // namespace EditorTest

namespace EditorTest {
namespace {

// A finished drag step at a point of the view it is attached to.
class DragStep : public UI::UIGestureRecognizer {
 public:
  UI::Point at;
  // The same point is returned whichever view asks, so a test gives it directly in the coordinates
  // of the view being tested.
  UI::Point locationInView(const UI::UIView* view) const override { return at; }
};

class Drops : public EditorFixture {
 protected:
  // Builds a gesture already in the given state. Callers dereference the returned temporary, which
  // lives until the end of the dragClip() call.
  std::shared_ptr<DragStep> Step(UI::UIGestureRecognizerState state, UI::Point at) {
    auto step = std::make_shared<DragStep>();
    step->at = at;
    step->setState(state);
    return step;
  }
};

TEST_F(Drops, AnAlbumDropPreviewsInAnEmptyProjectAndOpensTheReplaceMenuOtherwise) {
  OpenEditor();
  ASSERT_TRUE(renderModel->player->IsInitialized()) << "the preview's render-model player is up";
  // Set by hand, since no real drag runs here that would name its source.
  globals().dragSource = Shell::DragSourceAlbum;
  auto asset = Asset(LibraryModel::atVideo, 4);
  auto dragged = globals().createClipForAsset(asset);
  comp().dragClip(dragged, *Step(UI::UIGestureRecognizerState::Ended, UI::Point{20, 20}));
  Settle();
  EXPECT_EQ(globals().selectedAsset(), asset) << "an empty project previews the drop";
  EXPECT_EQ(player().playerMode(), Editor::PlayerModeAsset);

  // The first drop left the player in asset mode; the replace menu is tested from timeline mode
  // with a clip in the project.
  editor->switchToTimelinePlayer();
  AddClip(2);
  comp().dragClip(dragged, *Step(UI::UIGestureRecognizerState::Changed, UI::Point{20, 20}));
  EXPECT_FALSE(story->replaceClip()) << "only the lift counts";
  // The x of -5 is left of the picture's edge, while the state is the one that counts as a drop.
  comp().dragClip(dragged, *Step(UI::UIGestureRecognizerState::Ended, UI::Point{-5, 20}));
  EXPECT_FALSE(story->replaceClip()) << "outside the picture";
  comp().dragClip(dragged, *Step(UI::UIGestureRecognizerState::Ended, UI::Point{20, 20}));
  // The story double keeps the clip it is handed, so this shows that the drop reached
  // handleReplaceAtCurrentTime().
  EXPECT_EQ(story->replaceClip(), dragged);

  // Sounds are not replaced from the preview, and drags from the story area are not this drop.
  auto sound = globals().createClipForAsset(Asset(LibraryModel::atAudio, 4));
  comp().dragClip(sound, *Step(UI::UIGestureRecognizerState::Ended, UI::Point{20, 20}));
  // The double never clears the kept clip, so finding the earlier one still there means that the
  // sound was not passed on.
  EXPECT_EQ(story->replaceClip(), dragged);
  globals().dragSource = Shell::DragSourceStoryboard;
  auto other = globals().createClipForAsset(Asset(LibraryModel::atPhoto, 4));
  // A photo at a valid point, so the drag source is what rules this drop out.
  comp().dragClip(other, *Step(UI::UIGestureRecognizerState::Ended, UI::Point{20, 20}));
  EXPECT_EQ(story->replaceClip(), dragged);
}

TEST_F(Drops, TheTimecodeShowsAtMostEveryThirdFrameInPlay) {
  OpenEditor();
  AddClip(4, LibraryModel::atVideo);
  const int step = globals().timeStep();
  // Idle lets the label take time 0 and gives the count of frames a known start.
  player().setPlayerState(Editor::PlayerStateIdle);
  comp().playerUpdateTime(Time(0, globals().timeScale()));
  const std::string start = comp().timecodeLabel()->text();
  EXPECT_EQ(comp().lastTimecode().value, 0);
  player().setPlayerState(Editor::PlayerStatePlaying);
  // Asset mode reports its own time; in timeline mode the label takes the current time.
  for (int frame = 1; frame <= 3; ++frame) {
    // The player's own reports wait for the main queue; this one comes straight.
    globals().setCurrentTime(Time(int64_t(frame) * step, globals().timeScale()), nullptr);
    comp().playerUpdateTime(Time(int64_t(frame) * step, globals().timeScale()));
    // Frames 1 and 2 leave the last shown time at 0; frame 3 is three steps on from it and moves
    // it to 3 * step.
    EXPECT_EQ(comp().lastTimecode().value, frame < 3 ? 0 : 3 * step) << "frame " << frame;
  }
  // Checks the visible text as well, since lastTimecode() alone would not show that the label was
  // redrawn.
  EXPECT_NE(comp().timecodeLabel()->text(), start);
}

}  // namespace
}  // namespace EditorTest
