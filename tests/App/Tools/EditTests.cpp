// The inspector's edits on real projects: one undo unit each with its update type, none for a
// speed or slip that ends where it began, the rebuilds, section deletes, duplicate and delete,
// the Undo and Redo buttons (also with a full journal), volume undo, rows off screen, and the
// scene commit that writes only the inspected clip's own scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "App/Shell/KivObserver.h"
#include "App/Shell/KivStyle.h"
#include "Host/Foundation/Folders.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Tools/InspectorFixture.h"

namespace InspectorTest {
namespace {

using Lines = std::vector<std::string>;
using Update = std::pair<int, int32_t>;

// Opens the clip inspector on real clips, works its controls by sending them touch events, and
// checks what reached the project. EditTest::edit() wraps an action and returns how many undo
// units it added and which updates were posted, as pairs of update type and clip ID. Most tests
// then compare the clip's media, the inspector's sections and the undo and redo buttons with the
// expected state. Some edits rebuild the table or replace the clip, so cells, headers and clips
// are fetched again after them. The helper here makes a title whose one input is a default
// drop-zone picture, for the tests that delete one of the two layers.
AssetPtr TitleOverPicture(InspectorFixture& f) {
  AssetPtr asset = f.content("REZ-Templates/Tribute/01 - Opening.ixl", LibraryModel::atTitle, "Opening");
  asset->SetInput(0, true, "drop-1",
                  PI_Paths_FileURLForPath(Foundation::BundleContentFolder() + "/REZ-Templates/-Assets/DropZone01.jpg"),
                  0, 1);
  return asset;
}

// Adds the two helpers the tests share; the project, the player and the list of updates come from
// the base fixture.
class EditTest : public InspectorFixture {
 public:
  // Runs the edit and answers the units it made and the updates posted meanwhile.
  std::pair<int32_t, std::vector<Update>> edit(const std::function<void()>& change) {
    // Work still queued from the setup is run first, so its posts are not counted as part of the
    // edit. The second run, after the change, lets the edit's own posts arrive before the result
    // is read.
    runUntilIdle();
    updates.clear();
    const int32_t before = undoCount();
    change();
    runUntilIdle();
    // The first number is a difference of undo counts, so it stays 0 when a full journal drops an
    // old unit for each new one.
    return {undoCount() - before, updates};
  }
  template <class Control>
  void send(const std::shared_ptr<Control>& control, uint32_t events) {
    // A failed ASSERT leaves only this function, not the test that called it. It guards the call
    // below against a null control.
    ASSERT_TRUE(control);
    control->sendActionsForControlEvents(events);
  }
};

TEST_F(EditTest, EachEditIsOneUnitWithItsUpdateType) {
  // 2400 ticks at 600 a second put 4 s of the 6 s movie on the timeline.
  const ClipPtr clip = clipOf(movie("old.mp4", 320, 240, 6), TimelineModel::ttPrimaryVideo, Time(2400, 600));
  const auto media = clip->GetMedia(0);
  auto controller = open(clip);
  ASSERT_TRUE(controller);
  // Making the clip is not something done in this inspector, so both buttons start disabled.
  EXPECT_FALSE(controller->undoButton()->isEnabled());
  EXPECT_FALSE(controller->redoButton()->isEnabled());
  const int32_t id = clip->GetClipID();

  auto fit = cell<Tools::AttrFitModeCell>(*controller, "fitmode");
  ASSERT_TRUE(fit);
  auto [units, posted] = edit([&] { send(fit->buttonStretch.lock(), UI::UIControlEventTouchUpInside); });
  EXPECT_EQ(units, 1);
  EXPECT_EQ(posted, (std::vector<Update>{{Shell::KivUpdateTypeAppearance, id}}));
  // Stretch is stored as fit mode 2, the value other tests here look for after pressing the same
  // button.
  EXPECT_EQ(int(media->GetFitMode()), 2);
  EXPECT_TRUE(fit->buttonStretch.lock()->isSelected());
  EXPECT_FALSE(fit->buttonAspectFit.lock()->isSelected());
  EXPECT_TRUE(controller->undoButton()->isEnabled());

  auto fade = cell<Tools::AttrSliderCell>(*controller, "fadein");
  ASSERT_TRUE(fade);
  std::tie(units, posted) = edit([&] {
    // The slider counts ticks and the fraction is cut: 300.7 becomes 300, which is half a second
    // at 600. The label writes that length as 0.15, so it must not be read as decimal seconds.
    fade->slider.lock()->setValue(300.7);
    send(fade->slider.lock(), UI::UIControlEventValueChanged);
    EXPECT_EQ(fade->sliderValueLabel.lock()->text(), "0.15");
    send(fade->slider.lock(), UI::UIControlEventTouchUpInside);
  });
  EXPECT_EQ(units, 1);
  EXPECT_EQ(posted, (std::vector<Update>{{Shell::KivUpdateTypeAppearance, id}}));
  EXPECT_EQ(media->GetFadeInDuration(), Time(300, 600));

  // Four rotations: four units, and back to no turn.
  for (int turn = 1; turn <= 4; ++turn) {
    // The header is fetched again on each turn instead of keeping one from before the edit.
    auto header = std::dynamic_pointer_cast<Tools::AttrHeaderView>(controller->tableView()->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->rotateButton->tag(), 0);
    std::tie(units, posted) = edit([&] { send(header->rotateButton, UI::UIControlEventTouchUpInside); });
    EXPECT_EQ(units, 1) << turn;
    EXPECT_EQ(posted, (std::vector<Update>{{Shell::KivUpdateTypeAppearance, id}})) << turn;
    // Quarter turns wrap: after the fourth press 4 % 4 is 0, the unturned picture.
    EXPECT_EQ(media->GetRotation(), turn % 4);
    settle();
  }
}

TEST_F(EditTest, SpeedRebuildsOnlyWhenItLeavesNormal) {
  // 1200 ticks are 2 s of an 8 s movie, which leaves material for the clip to change length when
  // its speed does.
  const ClipPtr clip = clipOf(movie("wide.mp4", 320, 180, 8), TimelineModel::ttPrimaryVideo, Time(1200, 600));
  auto controller = open(clip);
  ASSERT_TRUE(controller);
  // A copy of the section list. Comparing its first entry with a later one tells whether the
  // sections were built anew or kept.
  const auto firstSections = controller->sections();
  auto speed = cell<Tools::AttrSpeedCell>(*controller, "speed");
  ASSERT_TRUE(speed);
  auto slider = speed->slider.lock();

  // Back where it began: nothing.
  auto [units, posted] = edit([&] {
    // Slider values are cut to whole steps, and step 12 is normal speed, so 12.4 falls back to
    // where the slider began. The release then stores nothing.
    slider->setValue(12.4);
    send(slider, UI::UIControlEventValueChanged);
    send(slider, UI::UIControlEventTouchUpInside);
  });
  EXPECT_EQ(units, 0);
  EXPECT_TRUE(posted.empty());

  std::tie(units, posted) = edit([&] {
    // 8.6 is cut to 8, which is half speed. Four steps halve or double the speed: 8 is 0.5, 12 is
    // 1.0 and 16 is 2.0.
    slider->setValue(8.6);
    send(slider, UI::UIControlEventValueChanged);
    EXPECT_EQ(slider->value(), 8);
    EXPECT_EQ(speed->sliderValueLabel.lock()->text(), "50%");
    send(slider, UI::UIControlEventTouchUpInside);
  });
  EXPECT_EQ(units, 1);
  // The update type is the one for a moved clip end, because an unlocked clip changes length with
  // its speed.
  EXPECT_EQ(posted, (std::vector<Update>{{Shell::KivUpdateTypeClipEnd, clip->GetClipID()}}));
  EXPECT_EQ(clip->GetMedia(0)->GetSpeed(), 0.5);
  EXPECT_NE(controller->sections()[0], firstSections[0]) << "1.0 to 0.5 rebuilds";
  settle();

  const auto secondSections = controller->sections();
  // Leaving normal speed rebuilt the sections, so the earlier cell no longer stands for the row on
  // screen.
  speed = cell<Tools::AttrSpeedCell>(*controller, "speed");
  auto trimmer = cell<Tools::AttrSlipTrimCell>(*controller, "sliptrim")->slipTrimmer.lock();
  const Time before = trimmer->inputDuration();
  auto slipCell = cell<Tools::AttrSlipTrimCell>(*controller, "sliptrim");
  std::tie(units, posted) = edit([&] {
    // No value-changed event is sent this time: the release alone must read the slider and store
    // the speed.
    speed->slider.lock()->setValue(16);
    send(speed->slider.lock(), UI::UIControlEventTouchUpInside);
  });
  EXPECT_EQ(units, 1);
  // Going from one changed speed to another must keep the same section and the same row. Only the
  // trimmer takes in the clip's new length.
  EXPECT_EQ(controller->sections()[0], secondSections[0]) << "0.5 to 2.0 refreshes the trimmer only";
  EXPECT_EQ(cell<Tools::AttrSlipTrimCell>(*controller, "sliptrim"), slipCell) << "the row stays";
  // Any pending layout is done before the trimmer's length is read.
  trimmer->layoutIfNeeded();
  EXPECT_EQ(trimmer->inputDuration(), clip->GetDuration());
  EXPECT_LT(trimmer->inputDuration(), before) << "the trimmer read the new length";
}

TEST_F(EditTest, TheDurationLockIsKeptAsTheUsersDefault) {
  const ClipPtr clip = clipOf(movie("wide.mp4"));
  auto controller = open(clip);
  auto speed = cell<Tools::AttrSpeedCell>(*controller, "speed");
  ASSERT_TRUE(speed);
  auto lock = speed->lockButton.lock();
  EXPECT_FALSE(lock->isSelected());
  auto [units, posted] = edit([&] { send(lock, UI::UIControlEventTouchUpInside); });
  // The lock is a setting of the user and not part of the project, so switching it adds nothing to
  // undo.
  EXPECT_EQ(units, 0);
  EXPECT_TRUE(lock->isSelected());
  const auto stored = globals().getSetting("durationLocked");
  ASSERT_TRUE(stored);
  // std::get throws if the setting was stored as another type, so this checks the type as well as
  // the value.
  EXPECT_EQ(std::get<bool>(*stored), true);
  // With the lock the clip keeps its length at a new speed.
  const Time length = clip->GetDuration();
  speed->slider.lock()->setValue(16);
  send(speed->slider.lock(), UI::UIControlEventTouchUpInside);
  // Without the lock, step 16 would shorten the clip, as the test before this one shows.
  EXPECT_EQ(clip->GetDuration(), length);
}

TEST_F(EditTest, UndoAndRedoButtonsFollowWhatWasDoneHere) {
  const ClipPtr clip = clipOf(photo("still.png"));
  auto controller = open(clip);
  ASSERT_TRUE(controller);
  // Presses a button and waits until posts and layout are done, because the state of the undo and
  // redo buttons is read straight afterwards.
  auto press = [&](const std::shared_ptr<Shell::UIKivPopButton>& button) {
    send(button, UI::UIControlEventTouchUpInside);
    runUntilIdle();
    settle();
  };
  EXPECT_FALSE(controller->undoButton()->isEnabled());
  EXPECT_FALSE(controller->redoButton()->isEnabled());
  press(cell<Tools::AttrFitModeCell>(*controller, "fitmode")->buttonStretch.lock());
  EXPECT_TRUE(controller->undoButton()->isEnabled());
  EXPECT_FALSE(controller->redoButton()->isEnabled());
  press(controller->undoButton());
  // The inspector does not undo by itself; it asks the editor, and the fake one records the
  // request.
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"undo"}));
  EXPECT_FALSE(controller->undoButton()->isEnabled());
  EXPECT_TRUE(controller->redoButton()->isEnabled());
  ASSERT_TRUE(controller->clip());
  // The clip is compared by ID and read through the controller, since an undo may leave the
  // inspector with another object for the same clip.
  EXPECT_EQ(controller->clip()->GetClipID(), clip->GetClipID());
  EXPECT_NE(int(controller->clip()->GetMedia(0)->GetFitMode()), 2);
  press(controller->redoButton());
  EXPECT_TRUE(controller->undoButton()->isEnabled());
  EXPECT_FALSE(controller->redoButton()->isEnabled());
  EXPECT_EQ(int(controller->clip()->GetMedia(0)->GetFitMode()), 2);
  EXPECT_EQ(layout(*controller), (Lines{" Photo: fitmode [rotate]"}));
}

TEST_F(EditTest, UndoOfAVolumeChangeRestoresIt) {
  const ClipPtr clip = clipOf(movie("loud.mp4"));
  auto controller = open(clip);
  auto volume = cell<Tools::AttrSliderCell>(*controller, "volume");
  ASSERT_TRUE(volume);
  auto slider = volume->slider.lock();
  auto [units, posted] = edit([&] {
    // Two moves before the release must still give one unit, holding the last value.
    for (double value : {0.4, 0.5}) {
      slider->setValue(value);
      send(slider, UI::UIControlEventValueChanged);
    }
    // The inspector uses the same curve as the mixer: 0.5 / 0.67 = 0.7463, and the percentage is
    // cut to 74.
    EXPECT_EQ(volume->sliderValueLabel.lock()->text(), "74%");
    send(slider, UI::UIControlEventTouchUpInside);
  });
  EXPECT_EQ(units, 1);
  EXPECT_NEAR(clip->GetMedia(0)->GetVolume(), 0.7463, 1e-4);
  send(controller->undoButton(), UI::UIControlEventTouchUpInside);
  runUntilIdle();
  ASSERT_TRUE(controller->clip());
  EXPECT_EQ(controller->clip()->GetMedia(0)->GetVolume(), 1.0);
  // Looked up in the project as well, so the test sees the stored volume and not only the
  // inspector's copy of it.
  const ClipPtr stored = clipWithID(clip->GetClipID());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->GetMedia(0)->GetVolume(), 1.0);
  // A move of the thumb alone snaps into the dead zone and shows exactly full volume.
  settle();
  volume = cell<Tools::AttrSliderCell>(*controller, "volume");
  // 0.66 lies in the zone that snaps to 0.67, the place of full volume. The thumb itself moves
  // there, not just the label.
  volume->slider.lock()->setValue(0.66);
  send(volume->slider.lock(), UI::UIControlEventValueChanged);
  EXPECT_FLOAT_EQ(float(volume->slider.lock()->value()), 0.67f);
  EXPECT_EQ(volume->sliderValueLabel.lock()->text(), "100%");
}

TEST_F(EditTest, WithAFullJournalUndoStillEnables) {
  const ClipPtr clip = clipOf(photo("still.png"));
  // The journal holds 20 units, so 22 of them fill it and push out the oldest. The rotation goes
  // 1, 2, 3, 0 and round again, so each unit really changes the clip.
  for (int i = 0; i < 22; ++i) {
    globals().beginTransaction();
    clip->GetMedia(0)->SetRotation((i + 1) % 4);
    clip->GetMedia(0)->Save();
    globals().postUpdateTimeline(nullptr, Shell::KivUpdateTypeAppearance, nullptr, clip, Time());
    globals().commitTransaction();
  }
  runUntilIdle();
  ASSERT_EQ(undoCount(), 20);
  auto controller = open(clip);
  // A full journal of earlier edits must not enable the button, which follows the edits made since
  // the inspector opened.
  EXPECT_FALSE(controller->undoButton()->isEnabled());
  auto [units, posted] = edit([&] {
    send(cell<Tools::AttrFitModeCell>(*controller, "fitmode")->buttonStretch.lock(), UI::UIControlEventTouchUpInside);
  });
  EXPECT_EQ(units, 0) << "the journal stays at 20";
  EXPECT_EQ(posted.size(), 1u);
  // The undo count stays at 20 here, so the button cannot depend on that count going up.
  EXPECT_TRUE(controller->undoButton()->isEnabled());
  send(controller->undoButton(), UI::UIControlEventTouchUpInside);
  runUntilIdle();
  EXPECT_FALSE(controller->undoButton()->isEnabled()) << "only what was done here is undone";
  EXPECT_TRUE(controller->redoButton()->isEnabled());
}

TEST_F(EditTest, DeletingTheTitleLeavesThePictureAsAPlainClip) {
  const ClipPtr before = clipOf(photo("first.png"));
  const ClipPtr clip = clipOf(TitleOverPicture(*this), TimelineModel::ttPrimaryVideo, Time(3000, 600));
  const AssetPtr video = movie("under.mp4", 320, 180, 8);
  fill(clip, 0, video);
  const auto under = clip->GetPlaceholderMedia(0);
  // Each setting gets a value away from its default, so one that was lost on the way to the new
  // clip would show below. They are saved before the inspector opens.
  under->SetFitMode(TimelineModel::FitMode(2), false);
  under->SetVolume(0.5);
  under->SetFadeInDuration(Time(100, 600));
  under->SetRotation(2);
  ASSERT_TRUE(under->Save());
  const Time start = clip->GetStartTime(), length = clip->GetDuration();
  auto controller = open(clip);
  ASSERT_EQ(layout(*controller)[0], "TITLE: text font [delete]");
  auto header = std::dynamic_pointer_cast<Tools::AttrHeaderView>(controller->tableView()->headerViewForSection(0));
  ASSERT_TRUE(header);
  auto [units, posted] = edit([&] { send(header->deleteButton, UI::UIControlEventTouchUpInside); });
  EXPECT_EQ(units, 1);
  ASSERT_EQ(posted.size(), 1u);
  // To observers the change is an insertion, since a plain clip takes the title's place on the
  // track.
  EXPECT_EQ(posted[0], (Update{Shell::KivUpdateTypeInsert, clip->GetClipID()}));
  const auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  // One tick past the start, so the lookup falls inside the clip and not on its edge.
  const ClipPtr plain = track->GetClipAtTime(start + Time(1, 600));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->IsREZScene());
  // The replacement must become both the inspected and the selected clip; otherwise later edits
  // would go to a clip that has left the track.
  EXPECT_EQ(plain, controller->clip());
  EXPECT_EQ(plain, globals().selectedClip());
  EXPECT_EQ(plain->GetStartTime(), start);
  EXPECT_EQ(plain->GetDuration(), length);
  const auto media = plain->GetMedia(0);
  EXPECT_EQ(media->GetAsset()->GetURL(), video->GetURL());
  EXPECT_EQ(int(media->GetFitMode()), 2);
  EXPECT_EQ(media->GetVolume(), 0.5);
  EXPECT_EQ(media->GetFadeInDuration(), Time(100, 600));
  EXPECT_EQ(media->GetRotation(), 2);
  // With the title gone, the picture's own rows return, among them the trimmer, speed, volume and
  // fades of a video.
  EXPECT_EQ(layout(*controller), (Lines{" Video: fitmode sliptrim speed volume fadein fadeout [rotate]"}));
}

TEST_F(EditTest, DeletingTheBackgroundPutsTheDropZoneBack) {
  const ClipPtr clip = clipOf(TitleOverPicture(*this));
  fill(clip, 0, photo("under.png"));
  auto controller = open(clip);
  ASSERT_EQ(layout(*controller), (Lines{"TITLE: text font [delete]", "Background Photo: fitmode [delete] [rotate]"}));
  // Section 0 is the title; the picture below it is section 1 and has its own delete button.
  auto header = std::dynamic_pointer_cast<Tools::AttrHeaderView>(controller->tableView()->headerViewForSection(1));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->deleteButton->tag(), 65536);
  auto [units, posted] = edit([&] { send(header->deleteButton, UI::UIControlEventTouchUpInside); });
  EXPECT_EQ(units, 1);
  EXPECT_EQ(posted, (std::vector<Update>{{Shell::KivUpdateTypeAppearance, clip->GetClipID()}}));
  EXPECT_FALSE(clip->GetPlaceholderMedia(0)->IsNotDropZone());
  // GetObjectByName answers -1 for an unknown name, so the object is checked before its parameter
  // is read.
  const int32_t drop = player().instance->GetSceneEdit()->GetObjectByName("Drop 1.Object");
  ASSERT_NE(drop, -1);
  EXPECT_FALSE(player().instance->GetParmBool(drop, "Visible"));
  // The clip must hold the scene as the player now has it, with the drop zone hidden; otherwise
  // loading the clip again would bring back the old state.
  EXPECT_EQ(clip->GetIMGXML(), player().WriteSceneToString());
  // With no picture left below it, the title also loses its delete button.
  EXPECT_EQ(layout(*controller), (Lines{"TITLE: text font"}));
}

TEST_F(EditTest, DuplicateSelectsTheCopyAndCloses) {
  const ClipPtr clip = clipOf(photo("still.png"));
  auto controller = open(clip);
  auto [units, posted] = edit([&] { send(controller->duplicateButton(), UI::UIControlEventTouchUpInside); });
  EXPECT_EQ(units, 1);
  EXPECT_TRUE(dismissed);
  const auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  ASSERT_EQ(track->GetClipCount(), 2);
  // The original stays at index 0 and the copy follows it. The selection and the post must both
  // name the copy.
  const ClipPtr copy = track->GetClip(1);
  EXPECT_EQ(globals().selectedClip(), copy);
  EXPECT_EQ(posted, (std::vector<Update>{{Shell::KivUpdateTypeInsert, copy->GetClipID()}}));
}

TEST_F(EditTest, DeleteGoesThroughTheEditor) {
  const ClipPtr clip = clipOf(photo("still.png"));
  auto controller = open(clip);
  auto [units, posted] = edit([&] { send(controller->deleteButton(), UI::UIControlEventTouchUpInside); });
  // Like undo, deletion is handed to the editor. The unit and the empty track show that it was
  // carried out once.
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"delete"}));
  EXPECT_EQ(units, 1);
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)->GetClipCount(), 0);
}

TEST_F(EditTest, TheSceneIsWrittenOnlyWhileThePlayerHoldsTheInspectedClip) {
  const AssetPtr asset = title();
  // Both clips come from one asset, so only the clip itself can tell whose scene the player holds.
  const ClipPtr other = clipOf(asset);
  const ClipPtr clip = clipOf(asset);
  auto controller = open(clip);
  auto text = cell<Tools::AttrTextCell>(*controller, "text");
  ASSERT_TRUE(text);
  // The player's scene changed, as the title edits change it.
  player().layer(controller->sections()[0]->objectID)->ReplaceText("Changed");
  const std::string scene = player().WriteSceneToString();
  ASSERT_FALSE(scene.empty());
  auto [units, posted] = edit([&] { controller->updateREZForCell(*text); });
  EXPECT_EQ(units, 1);
  EXPECT_EQ(posted, (std::vector<Update>{{Shell::KivUpdateTypeAppearance, clip->GetClipID()}}));
  EXPECT_EQ(clip->GetIMGXML(), scene);

  // Another clip's scene in the player: logged, nothing written.
  std::vector<std::string> lines;
  // The sink holds a reference to the local list of lines, so it is taken away again right after
  // the edit, before the list goes out of scope.
  PI_SystemLog_SetSink([&](std::string_view line) { lines.emplace_back(line); });
  const std::string kept = other->GetIMGXML();
  player().loadedClip = clip;
  const std::string clipScene = clip->GetIMGXML();
  // The player now holds the other clip's scene while the row still belongs to the inspected one.
  // Writing it would give one clip the other's scene, so neither may change.
  player().load(other);
  text->clip = clip;
  std::tie(units, posted) = edit([&] { controller->updateREZForCell(*text); });
  PI_SystemLog_SetSink({});
  EXPECT_EQ(units, 0);
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(clip->GetIMGXML(), clipScene);
  EXPECT_EQ(other->GetIMGXML(), kept);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("nothing written") != std::string::npos; }));
}

TEST_F(EditTest, ARowOffScreenDropsItsEdit) {
  const ClipPtr clip = clipOf(movie("old.mp4", 320, 240));
  auto controller = open(clip);
  auto fade = cell<Tools::AttrSliderCell>(*controller, "fadeout");
  ASSERT_TRUE(fade);
  const int64_t tag = fade->slider.lock()->tag();
  // Scrolled out of view: no cell answers the tag.
  controller->tableView()->setFrame(UI::Rect(0, 0, 420, 100));
  controller->tableView()->setContentOffset(UI::Point{0, 0});
  settle();
  ASSERT_FALSE(controller->cellForTag(tag));
  auto stray = std::make_shared<Shell::UIKivPopSlider>();
  stray->setTag(tag);
  // The maximum is raised first because a UIKit slider limits its value to its range, which ends
  // at 1 by default.
  stray->setMaximumValue(1000);
  stray->setValue(500);
  auto [units, posted] = edit([&] {
    // Both handlers are called directly with a slider that carries the missing row's tag. With no
    // cell to match it, neither the move nor the release may reach the clip.
    controller->sliderChanged(*stray);
    controller->sliderReleased(*stray);
  });
  EXPECT_EQ(units, 0);
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(clip->GetMedia(0)->GetFadeOutDuration().value, 0);
}

// A turned clip's header picture keeps to its frame at the header's left, below the popover's
// top border, at every quarter turn: opened turned, and turned by the header's button.
TEST_F(EditTest, TheHeaderPictureStaysInItsFrameAtEveryTurn) {
  // 36 * 1.77777 is 63.99, cut to 63. A top of 2 and a height of 36 leave 2 points below the
  // picture in the 40-point header.
  const UI::Rect frame(18, 2, 63, 36);  // in a 40-point header: 36 high, 36 x 1.77777 wide
  for (int opened = 0; opened < 4; ++opened) {
    const ClipPtr clip = clipOf(movie("wide" + std::to_string(opened) + ".mp4", 320, 180, 8),
                                TimelineModel::ttPrimaryVideo, Time(1200, 600));
    // Turned before the inspector opens, so the first pass checks a header that was built for a
    // turned clip.
    clip->GetMedia(0)->SetRotation(opened);
    auto controller = open(clip);
    ASSERT_TRUE(controller);
    for (int press = 0; press < 4; ++press) {
      // Both starts and presses run from 0 to 3, so each turn is reached by opening as well as by
      // pressing: opened at 3 and pressed twice gives 5 % 4 = 1.
      const int turns = (opened + press) % 4;
      SCOPED_TRACE(testing::Message() << "opened at " << opened << ", at " << turns << " turns");
      auto header = std::dynamic_pointer_cast<Tools::AttrHeaderView>(controller->tableView()->headerViewForSection(0));
      ASSERT_TRUE(header);
      header->layoutIfNeeded();
      EXPECT_EQ(clip->GetMedia(0)->GetRotation(), turns);
      EXPECT_EQ(header->icon->frame(), frame);
      EXPECT_TRUE(header->bounds().Contains(header->icon->frame()));
      // Converted to the inspector's own coordinates, because a turned picture could have the
      // right frame in its header and still be drawn above it.
      const UI::Rect inView = header->icon->convertRectToView(header->icon->bounds(), controller->view().get());
      EXPECT_GE(inView.MinY(), header->convertRectToView(header->bounds(), controller->view().get()).MinY());
      send(header->rotateButton, UI::UIControlEventTouchUpInside);
      settle();
    }
    // Takes this inspector off the window before the next one is opened on another clip.
    controller->view()->removeFromSuperview();
  }
}

}  // namespace
}  // namespace InspectorTest
