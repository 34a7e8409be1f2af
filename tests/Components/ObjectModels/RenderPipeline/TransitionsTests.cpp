// Transition instructions by name and the audio cross-fades, read back as the layers' values over
// the transition's range.
#include <gtest/gtest.h>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/RenderPipeline/Transitions.h"
#include "Components/ObjectModels/TimelineModel/Media.h"

using namespace RenderModel;
using AV::Time;
using AV::TimeRange;
using Graphics::AffineTransform;

namespace {

// The frame size handed to the transitions; a slide or push is expected to travel exactly one of
// these lengths per axis.
constexpr double W = 1280, H = 720;

// Builds media in memory with an empty archive pointer; the URL is mere text and no file is
// needed. Aperture and presentation size are equal and pixels are square, so width and height
// alone give the shape.
std::shared_ptr<TimelineModel::Media> Picture(TimelineModel::FitMode fit, int width, int height) {
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(LibraryModel::atVideo);
  asset->SetURL("file:///media/clip.mov");
  auto media = std::make_shared<TimelineModel::Media>(asset, std::weak_ptr<TimelineModel::TimelineArchive>(), false);
  media->SetFitMode(fit, false);
  media->SetCleanApertureWidth(width);
  media->SetCleanApertureHeight(height);
  media->SetPresentationWidth(width);
  media->SetPresentationHeight(height);
  media->SetPixelAspectHorizontalSpacing(1);
  media->SetPixelAspectVerticalSpacing(1);
  return media;
}

// Track A has ID 1 and B has ID 2, and the transition runs from 1 s to 2 s. Make returns a
// reference to an instruction and clears instructions_ first, so a result, and a layer taken from
// it, must not be used after the next Make.
class TransitionTest : public ::testing::Test {
 protected:
  const AV::VideoCompositionInstruction& Make(const std::string& name, bool incomingOnTop,
                                              TimelineModel::FitMode fitA = TimelineModel::fmAspectFill,
                                              TimelineModel::FitMode fitB = TimelineModel::fmAspectFill) {
    instructions_.clear();
    // A has the shape of the frame and B is square. Both base transforms are the identity, so an
    // offset read back later is the transition's own.
    return AddTransitionInstruction(name, instructions_, range_, a_, b_, Picture(fitA, 1920, 1080),
                                    Picture(fitB, 1080, 1080), incomingOnTop, W, H, false, AffineTransform{},
                                    AffineTransform{});
  }
  // The layer of track A (1) or B (2).
  static const AV::VideoCompositionLayerInstruction& Layer(const AV::VideoCompositionInstruction& i, int64_t track) {
    // Looks up by track ID because the order of the layers changes with the transition and the
    // flag. It expects two layers and takes the second without checking its ID.
    return i.layerInstructions[0].TrackID() == track ? i.layerInstructions[0] : i.layerInstructions[1];
  }
  // Share 0 gives tick 600, 0.5 gives 900 and 1 gives 1200. The numbers are fixed and do not
  // follow range_, so a test that changes the range writes its own times.
  static Time At(double share) { return Time(600 + static_cast<int64_t>(600 * share), 600); }
  // Names the front layer first: "B,A" means B covers A.
  static std::string Order(const AV::VideoCompositionInstruction& i) {
    return i.layerInstructions[0].TrackID() == 1 ? "A,B" : "B,A";
  }

  TimeRange range_{Time(600, 600), Time(600, 600)};
  AV::CompositionTrack a_{1, AV::MediaType::Video};
  AV::CompositionTrack b_{2, AV::MediaType::Video};
  std::vector<AV::VideoCompositionInstruction> instructions_;
};

TEST_F(TransitionTest, SlidesAndPushesMoveThePicturesByAFrame) {
  // aEnd is where A's offset ends and bStart where B's begins. In a slide A stays put, in a push
  // both travel. Positive y is down, so Slide Up brings B in from +H. Slides put B in front
  // whatever the flag says; pushes follow it.
  struct Case {
    const char* name;
    bool flag;
    Graphics::Point aEnd, bStart;
    std::string order;
  } cases[] = {
      {"Slide Right", false, {0, 0}, {-W, 0}, "B,A"},
      {"Slide Up", false, {0, 0}, {0, H}, "B,A"},
      {"Slide DownLeft", true, {0, 0}, {W, -H}, "B,A"},
      {"Push Right", false, {W, 0}, {-W, 0}, "A,B"},
      {"Push Up", true, {0, -H}, {0, H}, "B,A"},
  };
  for (const Case& c : cases) {
    const AV::VideoCompositionInstruction& made = Make(c.name, c.flag);
    const auto& a = Layer(made, 1);
    const auto& b = Layer(made, 2);
    EXPECT_EQ(Order(made), c.order) << c.name;
    EXPECT_EQ(b.TransformAt(At(0)).tx, c.bStart.x) << c.name;
    EXPECT_EQ(b.TransformAt(At(0)).ty, c.bStart.y) << c.name;
    EXPECT_EQ(b.TransformAt(At(1)), AffineTransform{}) << c.name;
    EXPECT_EQ(a.TransformAt(At(1)).tx, c.aEnd.x) << c.name;
    EXPECT_EQ(a.TransformAt(At(1)).ty, c.aEnd.y) << c.name;
    EXPECT_EQ(a.OpacityAt(At(0.5)), 1.0f) << c.name;
    EXPECT_EQ(b.OpacityAt(At(0.5)), 1.0f) << c.name;
  }
  EXPECT_TRUE(IsSlideOrShrinkTransition("Slide Left"));
  EXPECT_TRUE(IsSlideOrShrinkTransition("Shrink Dissolve"));
  EXPECT_FALSE(IsSlideOrShrinkTransition("Push Left"));
  // Matching is case-sensitive.
  EXPECT_FALSE(IsSlideOrShrinkTransition("slide left"));
}

TEST_F(TransitionTest, DissolvesFadeByShapeAndName) {
  // With two filling clips A fades over an opaque B: 0.75 at a quarter, 0.5 at half. For the
  // fitted photo A waits a quarter and fades over the other three: at half (0.5 - 0.25) / 0.75 =
  // 1/3 is gone and 2/3 left, while B fades in from the start.
  struct Case {
    const char* what;
    const char* name;
    bool flag;
    TimelineModel::FitMode fitA, fitB;
    // Opacities of A and B at a quarter, a half and the end.
    float a25, a50, b25, b50;
    std::string order;
  } cases[] = {
      {"two filling clips fade only A", "Cross Dissolve", false, TimelineModel::fmAspectFill,
       TimelineModel::fmAspectFill, 0.75f, 0.5f, 1.0f, 1.0f, "A,B"},
      {"with the flag only B fades in, on top", "Cross Dissolve", true, TimelineModel::fmAspectFill,
       TimelineModel::fmAspectFill, 1.0f, 1.0f, 0.25f, 0.5f, "B,A"},
      {"a letterboxed photo's fade-out starts a quarter in", "Cross Dissolve", false, TimelineModel::fmAspectFit,
       TimelineModel::fmAspectFill, 1.0f, 2.0f / 3.0f, 0.25f, 0.5f, "A,B"},
      {"a name in other letter case is a cross-dissolve", "slide left", false, TimelineModel::fmAspectFill,
       TimelineModel::fmAspectFill, 0.75f, 0.5f, 1.0f, 1.0f, "A,B"},
      {"fade to black: A out in the first half, B in in the second", "Fade To Black", false,
       TimelineModel::fmAspectFill, TimelineModel::fmAspectFill, 0.5f, 0.0f, 0.0f, 0.0f, "A,B"},
      {"shrink: B on top fades in", "Shrink Dissolve", false, TimelineModel::fmAspectFill, TimelineModel::fmAspectFill,
       1.0f, 1.0f, 0.25f, 0.5f, "B,A"},
  };
  for (const Case& c : cases) {
    const AV::VideoCompositionInstruction& made = Make(c.name, c.flag, c.fitA, c.fitB);
    const auto& a = Layer(made, 1);
    const auto& b = Layer(made, 2);
    EXPECT_NEAR(a.OpacityAt(At(0.25)), c.a25, 1e-4) << c.what;
    EXPECT_NEAR(a.OpacityAt(At(0.5)), c.a50, 1e-4) << c.what;
    EXPECT_NEAR(b.OpacityAt(At(0.25)), c.b25, 1e-4) << c.what;
    EXPECT_NEAR(b.OpacityAt(At(0.5)), c.b50, 1e-4) << c.what;
    EXPECT_EQ(Order(made), c.order) << c.what;
  }
  // Shrink: B starts 1.5 times its size about the centre and comes to its place.
  const auto& shrink = Layer(Make("Shrink Dissolve", false), 2);
  // Scaling by 1.5 about the centre moves the origin by W / 2 * (1 - 1.5) = -W / 4, that is -320,
  // and by -180 in height.
  EXPECT_EQ(shrink.TransformAt(At(0)), (AffineTransform{1.5, 0, 0, 1.5, -W / 4 * 1.0, -H / 4 * 1.0}));
  EXPECT_EQ(shrink.TransformAt(At(1)), AffineTransform{});
}

TEST_F(TransitionTest, FadeToBlackSplitsAnOddLengthIntoEqualHalves) {
  // 61 ticks give halves of 30: A fades from 600 to 630, B from 630 to 660, and B is already full
  // for the odd tick left over.
  range_ = TimeRange{Time(600, 600), Time(61, 600)};
  const AV::VideoCompositionInstruction& made = Make("Fade To Black", false);
  const auto& a = Layer(made, 1);
  const auto& b = Layer(made, 2);
  EXPECT_NEAR(a.OpacityAt(Time(615, 600)), 0.5f, 1e-4);  // A over (600, 30)
  // Both are at 0 at this tick, which is the black moment between the halves.
  EXPECT_EQ(a.OpacityAt(Time(630, 600)), 0.0f);
  EXPECT_EQ(b.OpacityAt(Time(630, 600)), 0.0f);  // B over (630, 30)
  EXPECT_NEAR(b.OpacityAt(Time(645, 600)), 0.5f, 1e-4);
  EXPECT_EQ(b.OpacityAt(Time(660, 600)), 1.0f);
}

// Reuses Picture with a size of 0, as only volume and fades matter here. Fades are in ticks of
// 1/600 s.
std::shared_ptr<TimelineModel::Media> Sound(double volume, int64_t fadeIn, int64_t fadeOut) {
  auto media = Picture(TimelineModel::fmAspectFill, 0, 0);
  media->SetVolume(volume);
  media->SetFadeInDuration(TimelineModel::Time(fadeIn, 600));
  media->SetFadeOutDuration(TimelineModel::Time(fadeOut, 600));
  return media;
}

TEST(AudioTransitionTest, CrossFadesAndFadesThroughSilence) {
  // Volume 0.5 is squared to 0.25, while 1.2 is expected as it stands, so half-way through the
  // cross-fade A is at 0.125 and B at 0.6.
  struct Case {
    const char* what;
    const char* name;
    double volumeA, volumeB;
    int64_t fadeOutA, fadeInB;
    int64_t length;
    // Volumes of A and B at the start, the middle and the end of the range; the cursors after.
    float a0, aMid, b0, bMid, bEnd;
    int64_t cursorA, cursorB;
  } cases[] = {
      {"cross-fade", "Cross Dissolve", 0.5, 1.2, 0, 0, 600, 0.25f, 0.125f, 0.0f, 0.6f, 1.2f, 1200, 1200},
      {"an outgoing clip's own fade-out is kept", "Cross Dissolve", 1.0, 1.0, 300, 0, 600, 1.0f, 1.0f, 0.0f, 0.5f,
       1.0f, 0, 1200},
      {"fade through silence: A out over 29 ticks, B in after them", "Fade To Black", 1.0, 1.0, 0, 0, 60, 1.0f, 0.0f,
       0.0f, 0.0f, 1.0f, 660, 660},
  };
  for (const Case& c : cases) {
    AV::AudioMixInputParameters a(3), b(4);
    // Each cursor is passed in at 0 and comes back at the end of the range, 600 + 600 = 1200 or
    // 600 + 60 = 660. A's stays at 0 when its own fade-out is kept, as the transition then adds
    // nothing for A.
    Time cursorA(0, 600), cursorB(0, 600);
    const TimeRange range{Time(600, 600), Time(c.length, 600)};
    AddAudioTransition(c.name, &a, Sound(c.volumeA, 0, c.fadeOutA), &b, Sound(c.volumeB, c.fadeInB, 0), range,
                       cursorA, cursorB, 1.0);
    // The fade through silence is read one tick before the middle: 60 / 2 - 1 = 29, where A has
    // just reached 0 and B has not begun.
    const int64_t half = std::string(c.name) == "Fade To Black" ? c.length / 2 - 1 : c.length / 2;
    const double start = 1.0, mid = (600 + half) / 600.0, end = (600 + c.length - 2) / 600.0;
    EXPECT_NEAR(a.VolumeAtSeconds(start), c.a0, 1e-3) << c.what;
    EXPECT_NEAR(a.VolumeAtSeconds(mid), c.aMid, 1e-3) << c.what;
    EXPECT_NEAR(b.VolumeAtSeconds(start), c.b0, 1e-3) << c.what;
    EXPECT_NEAR(b.VolumeAtSeconds(mid), c.bMid, 1e-3) << c.what;
    // The reading is taken two ticks before the end, where B's ramp is not quite finished, hence
    // the wider tolerance.
    EXPECT_NEAR(b.VolumeAtSeconds(end), c.bEnd, 0.05) << c.what;
    EXPECT_EQ(cursorA.value, c.cursorA) << c.what;
    EXPECT_EQ(cursorB.value, c.cursorB) << c.what;
  }
}

}  // namespace
