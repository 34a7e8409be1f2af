// The audio mixer on a real project: the slider curve both ways, what the panel reads from the
// project, labels while a slider moves, one undo unit per release with its post, refreshes from
// posts, the close button, hidden sliders of tracks a project lacks, and its picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/Editor/EditorFactories.h"
#include "App/Shell/KivObserver.h"
#include "App/Tools/AudioMixController.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "tests/App/Tools/ToolsFixture.h"

namespace ToolsTest {
namespace {

using Tools::AudioMixController;

// Drives the audio mixer panel against a real project and checks three things after an action: the
// panel's labels and sliders, the volumes held by the timeline and its tracks, and the posts sent
// to observers. A test sets volumes if it needs to, calls open() so that the panel reads them,
// then acts through slide(), a direct post or the close button. The recorder below notes what each
// timeline post carried, and the fake editor counts pauses and closes. Posts and redraws settle in
// runUntilIdle(), so expectations about them come after it.
class PostLog : public Shell::KivObserverProtocol {
 public:
  void observeUpdateTimeline(const void*) override {
    // A post carries its details in the globals object, not in the call. They are copied here,
    // during the notification, because a later post can replace them.
    const auto& globals = Shell::KivGlobals::sharedGlobals();
    posts.push_back({globals.updateType(), globals.updateTrack()});
  }
  struct Post {
    int type;
    std::shared_ptr<TimelineModel::ITrack> track;
  };
  std::vector<Post> posts;
};

// Counts the two requests the mixer makes of its surroundings: pausing playback when a slider is
// touched, and hiding the panel when it is closed.
class MixerEditor : public FakeEditor {
 public:
  void pausePlayback() override { ++pauses; }
  void hideAudioMixer() override { ++hides; }
  int pauses = 0;
  int hides = 0;
};

class AudioMixTest : public ToolsFixture {
 protected:
  // The observer is added last, so posts made while the project is built do not count towards the
  // exact post counts in the tests.
  AudioMixTest() {
    makeProject("Mix");
    addPhoto(4);
    globals().addObserver(log, Shell::KivObserveUpdateTimeline);
  }
  // Runs before the base fixture is torn down: the view leaves the window, the controller is
  // released, and work still queued is run while the fixture's objects exist.
  ~AudioMixTest() override {
    if (mixer) mixer->view()->removeFromSuperview();
    mixer.reset();
    runUntilIdle();
  }
  // Volumes set before this call are what the panel first shows. The fake editor is attached
  // before the view is first asked for.
  void open() {
    mixer = std::make_shared<AudioMixController>();
    mixer->setEditorForTesting(mixerEditor);
    mixer->view()->setFrame(UI::Rect(2, 400, 310, 308));
    harness->show(mixer->view());
    runUntilIdle();
  }
  // A finger on the slider: down, moved to `value`, and (when `release`) lifted.
  void slide(int tag, double value, bool release) {
    // The tag is a track's index, or the negative kProjectTag for the whole project. Without the
    // lift the slider stays held, which is how a test looks at the state before anything is
    // stored.
    auto& slider = *mixer->slider(tag);
    slider.sendActionsForControlEvents(UI::UIControlEventTouchDown);
    slider.setValue(value);
    slider.sendActionsForControlEvents(UI::UIControlEventValueChanged);
    if (release) slider.sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
    runUntilIdle();
  }

  std::shared_ptr<PostLog> log = std::make_shared<PostLog>();
  std::shared_ptr<MixerEditor> mixerEditor = std::make_shared<MixerEditor>();
  std::shared_ptr<AudioMixController> mixer;
};

// The curve has two straight parts meeting at 0.67, which is full volume. Below it the volume is
// slider / 0.67, so 0.335 gives 0.5. Above it the last 0.33 of travel covers 1 to 5, so 0.68 gives
// 1 + 0.01 / 0.33 * 4 = 1.1212.
struct CurveCase {
  float slider;
  float volume;
  const char* label;
};

class SliderCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(SliderCurve, MapsTheSliderToAVolumeAndALabel) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(AudioMixController::sliderToVolume(c.slider), c.volume, 1e-4);
  char label[16];
  // The percentage is cut, not rounded: 1.121212 becomes 112.
  std::snprintf(label, sizeof label, "%d%%", int(AudioMixController::sliderToVolume(c.slider) * 100));
  EXPECT_STREQ(label, c.label);
}

// 0.66 and 0.65 mark the lower edge of the snap to full volume: 0.66 / 0.67 would be 98%, but the
// result is exactly 1, while 0.65 still gives 97%.
INSTANTIATE_TEST_SUITE_P(Mixer, SliderCurve,
                         ::testing::Values(CurveCase{0.67f, 1.0f, "100%"}, CurveCase{0.68f, 1.121212f, "112%"},
                                           CurveCase{0.66f, 1.0f, "100%"}, CurveCase{1.0f, 5.0f, "500%"},
                                           CurveCase{0.0f, 0.0f, "0%"}, CurveCase{0.335f, 0.5f, "50%"},
                                           CurveCase{0.65f, 0.970149f, "97%"}));

TEST(AudioMixCurveTest, VolumesGoBackToTheirSliderPlaces) {
  EXPECT_NEAR(AudioMixController::volumeToSlider(1.0f), 0.67, 1e-6);
  EXPECT_NEAR(AudioMixController::volumeToSlider(0.5f), 0.335, 1e-6);
  EXPECT_NEAR(AudioMixController::volumeToSlider(5.0f), 1.0, 1e-6);
  EXPECT_NEAR(AudioMixController::volumeToSlider(2.0f), 0.7525, 1e-6);
}

TEST_F(AudioMixTest, ShowsTheProjectsVolumes) {
  timeline->SetVolume(0.5, true);
  timeline->GetTrack(2)->SetVolume(2.0, true);
  open();
  EXPECT_EQ(mixer->titleLabel()->text(), "Audio Mixer");
  EXPECT_NEAR(mixer->slider(AudioMixController::kProjectTag)->value(), 0.335, 1e-6);
  EXPECT_EQ(mixer->valueLabel(AudioMixController::kProjectTag)->text(), "50%");
  EXPECT_NEAR(mixer->slider(2)->value(), 0.7525, 1e-6);
  EXPECT_EQ(mixer->valueLabel(2)->text(), "200%");
  // The tracks left alone must stay at full volume, which shows that neither the project's value
  // nor track 2's leaks into another row.
  for (int tag : {0, 1, 3}) {
    EXPECT_NEAR(mixer->slider(tag)->value(), 0.67, 1e-6) << tag;
    EXPECT_EQ(mixer->valueLabel(tag)->text(), "100%") << tag;
  }
}

TEST_F(AudioMixTest, MovingChangesOnlyTheLabelAndTouchingPauses) {
  open();
  const int32_t undo = timeline->GetUndoCount();
  slide(1, 0.68, false);
  EXPECT_EQ(mixerEditor->pauses, 1);
  EXPECT_EQ(mixer->valueLabel(1)->text(), "112%");
  EXPECT_EQ(mixer->valueLabel(AudioMixController::kProjectTag)->text(), "100%");
  // The volume is written on release, so a held slider leaves the track at 1.0, adds nothing to
  // undo and posts nothing.
  EXPECT_DOUBLE_EQ(timeline->GetTrack(1)->GetVolume(), 1.0);
  EXPECT_EQ(timeline->GetUndoCount(), undo);
  EXPECT_TRUE(log->posts.empty());
}

// Each release: one unit, one appearance post naming the slider's track (none for the project).
struct ReleaseCase {
  int tag;
  double slider;
  double volume;
};

class AudioMixRelease : public AudioMixTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(AudioMixRelease, StoresTheVolumeAsOneUndoUnit) {
  const ReleaseCase& c = GetParam();
  open();
  const int32_t undo = timeline->GetUndoCount();
  slide(c.tag, c.slider, true);
  // A null track stands for the project, both in the post and here, so track is only dereferenced
  // when the tag is not negative.
  const auto track = c.tag < 0 ? nullptr : timeline->GetTrack(c.tag);
  const double stored = c.tag < 0 ? timeline->GetVolume() : track->GetVolume();
  EXPECT_NEAR(stored, c.volume, 1e-5);
  EXPECT_EQ(timeline->GetUndoCount(), undo + 1);
  ASSERT_EQ(log->posts.size(), 1u);
  EXPECT_EQ(log->posts[0].type, Shell::KivUpdateTypeAppearance);
  EXPECT_EQ(log->posts[0].track, track);
  // The mixer redraws from the project after the post.
  EXPECT_NEAR(mixer->slider(c.tag)->value(), AudioMixController::volumeToSlider(float(c.volume)), 1e-6);

  TimelineModel::Time time;
  std::shared_ptr<TimelineModel::IClip> clip;
  ASSERT_TRUE(timeline->Undo(time, clip));
  // One Undo() must bring back the starting volume of 1.0, which shows that the single unit holds
  // the whole change.
  EXPECT_DOUBLE_EQ(c.tag < 0 ? timeline->GetVolume() : track->GetVolume(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Mixer, AudioMixRelease,
                         ::testing::Values(ReleaseCase{AudioMixController::kProjectTag, 0.335, 0.5},
                                           ReleaseCase{2, 0.7525, 2.0}, ReleaseCase{0, 0.0, 0.0},
                                           ReleaseCase{3, 1.0, 5.0}));

TEST_F(AudioMixTest, PostsOfOthersRefreshThePanel) {
  open();
  // Setting the volume on the track does not touch the panel; the post that follows makes it read
  // the project again.
  timeline->GetTrack(3)->SetVolume(0.25, true);
  globals().postUpdateTimeline(nullptr, Shell::KivUpdateTypeRefresh, nullptr, nullptr, globals().currentTime());
  runUntilIdle();
  EXPECT_EQ(mixer->valueLabel(3)->text(), "25%");
  // Not while it is off screen.
  mixer->view()->removeFromSuperview();
  timeline->GetTrack(3)->SetVolume(0.5, true);
  globals().postUpdateTimeline(nullptr, Shell::KivUpdateTypeRefresh, nullptr, nullptr, globals().currentTime());
  runUntilIdle();
  EXPECT_EQ(mixer->valueLabel(3)->text(), "25%");
}

TEST_F(AudioMixTest, CloseAsksTheDelegateAndNothingWithoutOne) {
  open();
  // Without a delegate the press must do nothing. The delegate is then passed as a weak pointer,
  // and the fixture's own reference keeps it alive.
  mixer->pressedClose();
  EXPECT_EQ(mixerEditor->hides, 0);
  mixer->setMixerDelegate(std::weak_ptr<Editor::AudioMixerDelegate>(mixerEditor));
  mixer->closeButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  EXPECT_EQ(mixerEditor->hides, 1);
}

TEST_F(AudioMixTest, HidesTheSlidersOfMissingTracks) {
  // The last track goes first, so index 2 still means the same track in the next line.
  ASSERT_TRUE(timeline->RemoveTrack(timeline->GetTrack(3).get()));
  ASSERT_TRUE(timeline->RemoveTrack(timeline->GetTrack(2).get()));
  open();
  // The loop starts at the project's row, which stays visible along with tracks 0 and 1.
  for (int tag = AudioMixController::kProjectTag; tag < 4; ++tag) {
    EXPECT_EQ(mixer->slider(tag)->isHidden(), tag >= 2) << tag;
    EXPECT_EQ(mixer->valueLabel(tag)->isHidden(), tag >= 2) << tag;
  }
}

TEST_F(AudioMixTest, TheAppsMixerIsThisOne) {
  EXPECT_TRUE(std::dynamic_pointer_cast<AudioMixController>(Editor::MakeAudioMixController()));
}

TEST_F(AudioMixTest, Picture) {
  timeline->GetTrack(1)->SetVolume(0.5, true);
  timeline->GetTrack(2)->SetVolume(2.0, true);
  open();
  EXPECT_TRUE(matchesGolden(*mixer->view(), "audio-mixer.png"));
}

}  // namespace
}  // namespace ToolsTest
