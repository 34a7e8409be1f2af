// The placement transform as a table of cases: orientation rows, fit modes, flags and sizes.
#include <gtest/gtest.h>

#include "Platform/MediaFacts/PI_MediaPlacement.h"

namespace {

struct PlacementCase {
  const char* name;
  PI_PlacementMedia media;
  int32_t sourceWidth, sourceHeight, targetWidth, targetHeight;
  PI_PlacementFlags flags;
  Graphics::AffineTransform expected;
};

PI_PlacementMedia Picture(int32_t fitMode, Graphics::AffineTransform orientation = {}, int32_t rotation = 0) {
  PI_PlacementMedia media;
  media.fitMode = fitMode;
  media.preferredTransform = orientation;
  media.rotation = rotation;
  return media;
}

PI_PlacementMedia MediaSized(int32_t width, int32_t height, double aspect, int32_t fitMode) {
  PI_PlacementMedia media = Picture(fitMode);
  media.presentationWidth = media.cleanApertureWidth = width;
  media.presentationHeight = media.cleanApertureHeight = height;
  media.displayAspectRatio = aspect;
  return media;
}

// A 1280 x 720 movie (its display aspect as the media reports it: inverted when the file stores it
// turned a quarter), in a fit mode, with the file's orientation and the user's quarter turns.
PI_PlacementMedia Turned(int32_t fitMode, Graphics::AffineTransform orientation, int32_t rotation) {
  PI_PlacementMedia media = MediaSized(1280, 720, 1280.0 / 720.0, fitMode);
  media.preferredTransform = orientation;
  media.rotation = rotation;
  if (orientation.b == 1 || orientation.b == -1) media.displayAspectRatio = 720.0 / 1280.0;
  return media;
}

PI_PlacementMedia EmptyDropZone() {
  PI_PlacementMedia media = Picture(0);
  media.isEmptyDropZone = true;
  return media;
}

PI_PlacementMedia RenderedPhoto(bool rendered, int32_t rotation = 0) {
  PI_PlacementMedia media = MediaSized(1920, 1080, 1920.0 / 1080.0, 0);
  media.isRenderedPhoto = rendered;
  media.rotation = rotation;
  return media;
}

// Flags of the callers: photo-to-video, composition layers, frame reader (frames / stills).
constexpr PI_PlacementFlags kPhotoMovie{false, true, false, false};
constexpr PI_PlacementFlags kComposition{false, false, true, false};
constexpr PI_PlacementFlags kVideoFrame{true, false, false, false};
constexpr PI_PlacementFlags kStillUp{false, true, false, true};

constexpr double kTwoThirds = 1280.0f / 1920.0f;
constexpr double kWide = 1920.0f / 1080.0f;  // 16:9 in float
constexpr double kTall = 1080.0f / 1920.0f;

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, GivesTheTransformOfItsRow) {
  const PlacementCase& c = GetParam();
  Graphics::AffineTransform t = PI_Media_ComputePlacementTransform(c.media, c.sourceWidth, c.sourceHeight, c.targetWidth,
                                                             c.targetHeight, c.flags);
  EXPECT_NEAR(t.a, c.expected.a, 1e-4);
  EXPECT_NEAR(t.b, c.expected.b, 1e-4);
  EXPECT_NEAR(t.c, c.expected.c, 1e-4);
  EXPECT_NEAR(t.d, c.expected.d, 1e-4);
  EXPECT_NEAR(t.tx, c.expected.tx, 1e-2);
  EXPECT_NEAR(t.ty, c.expected.ty, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(
        // Fit modes, upright pictures.
        PlacementCase{"FitWidePictureIntoSmallerWideFrame", Picture(0), 1920, 1080, 1280, 720, kPhotoMovie,
                      {kTwoThirds, 0, 0, kTwoThirds, 0, 0}},
        PlacementCase{"FitSquareIntoWideFrameIsCentred", Picture(0), 1080, 1080, 1920, 1080, kPhotoMovie,
                      {1, 0, 0, 1, 420, 0}},
        PlacementCase{"FillTallPictureIsCentredVertically", Picture(1), 1080, 1920, 1920, 1080, kPhotoMovie,
                      {kWide, 0, 0, 3413.0f / 1920.0f, 0, (1080.0f - 3413.0f) / 2}},
        PlacementCase{"FillAlignedKeepsTheTopEdgeAtTheTop", Picture(3), 1080, 1920, 1920, 1080, kPhotoMovie,
                      {kWide, 0, 0, 3413.0f / 1920.0f, 0, 0}},
        PlacementCase{"FillAlignedWithYAxisUp", Picture(3), 1080, 1920, 1920, 1080, kStillUp,
                      {kWide, 0, 0, 3413.0f / 1920.0f, 0, 1080 - 3413}},
        PlacementCase{"StretchFillsTheTarget", Picture(2), 1080, 1080, 1920, 1080, kPhotoMovie,
                      {kWide, 0, 0, 1, 0, 0}},
        // A drop zone's own picture fills its place keeping its proportions, never stretched.
        PlacementCase{"EmptyDropZoneIsFilledKeepingItsProportionsWhateverItsFitMode", EmptyDropZone(), 1080, 1080,
                      1920, 1080, kPhotoMovie, {kWide, 0, 0, kWide, 0, (1080.0f - 1920.0f) / 2}},
        // Media sizes and aspects (composition layers).
        PlacementCase{"AnamorphicMediaFitsByItsDisplayAspect", MediaSized(1440, 1080, 4.0 / 3.0, 0), 0, 0, 1920, 1080,
                      kComposition, {1, 0, 0, 1, 240, 0}},
        PlacementCase{"RenderedPhotoFillsTheWholeTarget", RenderedPhoto(true), 0, 0, 1080, 1080, kComposition,
                      {kTall, 0, 0, 1, 0, 0}},
        // The movie of a turned photo was written turned: it is not turned again.
        PlacementCase{"TurnedRenderedPhotoFillsTheWholeTargetUnturned", RenderedPhoto(true, 1), 0, 0, 1280, 720,
                      kComposition, {kTwoThirds, 0, 0, kTwoThirds, 0, 0}},
        PlacementCase{"TurnedRenderedPhotoFrameIsNotTurnedAgain", RenderedPhoto(true, 3), 1920, 1080, 960, 540,
                      kVideoFrame, {0.5, 0, 0, 0.5, 0, 0}},
        PlacementCase{"TurnedPhotoWithSourceAspectIsTurned", RenderedPhoto(true, 2), 1920, 1080, 1920, 1080,
                      kPhotoMovie, {-1, 0, 0, -1, 1920, 1080}},
        PlacementCase{"RenderedPhotoWithSourceAspectFollowsItsFitMode", RenderedPhoto(true), 1920, 1080, 1080, 1080,
                      kPhotoMovie, {kTall, 0, 0, 607.0f / 1080.0f, 0, (1080.0f - 607.0f) / 2}},
        PlacementCase{"AudioOnlyMediaWithoutSizesIsLeftAlone", MediaSized(0, 0, 0, 3), 0, 0, 1280, 720, kComposition,
                      {1, 0, 0, 1, 0, 0}},
        // Orientation rows (stretch, so only the row decides).
        PlacementCase{"UserQuarterTurnTakesTheMinusOneRow", Picture(2, {}, 1), 1920, 1080, 1920, 1080, kVideoFrame,
                      {0, -kTall, kWide, 0, 0, 1080}},
        PlacementCase{"UserHalfTurnTakesTheHalfTurnRow", Picture(2, {}, 2), 1920, 1080, 1920, 1080, kVideoFrame,
                      {-1, 0, 0, -1, 1920, 1080}},
        PlacementCase{"UserThreeQuarterTurnsTakeThePlusOneRow", Picture(2, {}, 3), 1920, 1080, 1920, 1080,
                      kVideoFrame, {0, kTall, -kWide, 0, 1920, 0}},
        PlacementCase{"TurnedFileAndUserTurnMakeAHalfTurn", Picture(2, {0, -1, 1, 0, 0, 0}, 1), 1920, 1080, 1920,
                      1080, kVideoFrame, {-1, 0, 0, -1, 1920, 1080}},
        PlacementCase{"MirroredLeftToRight", Picture(2, {-1, 0, 0, 1, 0, 0}), 1920, 1080, 1920, 1080, kVideoFrame,
                      {-1, 0, 0, 1, 1920, 0}},
        PlacementCase{"MirroredTopToBottom", Picture(2, {1, 0, 0, -1, 0, 0}), 1920, 1080, 1920, 1080, kVideoFrame,
                      {1, 0, 0, -1, 0, 1080}},
        // Fit mode 3 in the turned rows: the plus-one row halves the target width in integers;
        // in both the turned picture's top edge is on the frame's top edge.
        PlacementCase{"AlignedPlusOneRow", Picture(3, {}, 3), 1081, 1081, 1081, 1081, kPhotoMovie,
                      {0, 1, -1, 0, 1081.0f / 2 + 540, 0}},
        PlacementCase{"AlignedMinusOneRow", Picture(3, {}, 1), 1000, 500, 1000, 1000, kPhotoMovie,
                      {0, -2, 2, 0, 0, 2000}},
        // A 16:9 movie turned by the user is placed as a movie stored upright in portrait is:
        // fitted, 405 x 720 in the middle of a 1280 x 720 frame; filled, 1280 wide from the top.
        PlacementCase{"UserTurnedMovieFitsAsAPortraitMovie", Turned(0, {}, 1), 0, 0, 1280, 720, kComposition,
                      {0, -0.5625, 0.5625, 0, 437.5, 720}},
        PlacementCase{"PortraitMovieFits", Turned(0, {0, -1, 1, 0, 0, 0}, 0), 0, 0, 1280, 720, kComposition,
                      {0, -0.5625, 0.5625, 0, 437.5, 720}},
        PlacementCase{"UserTurnedMovieFillsAsAPortraitMovie", Turned(3, {}, 3), 1280, 720, 1280, 720, kVideoFrame,
                      {0, 2275.0f / 1280.0f, -1280.0f / 720.0f, 0, 1280, 0}},
        PlacementCase{"PortraitMovieFills", Turned(3, {0, 1, -1, 0, 0, 0}, 0), 1280, 720, 1280, 720, kVideoFrame,
                      {0, 2275.0f / 1280.0f, -1280.0f / 720.0f, 0, 1280, 0}},
        PlacementCase{"UserTurnedMovieFilledFromTheTopTurnedTheOtherWay", Turned(3, {}, 1), 1280, 720, 1280, 720,
                      kVideoFrame, {0, -2275.0f / 1280.0f, 1280.0f / 720.0f, 0, 0, 2275}},
        PlacementCase{"PortraitMovieTurnedBackByTheUserIsUpright", Turned(0, {0, 1, -1, 0, 0, 0}, 1), 0, 0, 1280, 720,
                      kComposition, {1, 0, 0, 1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
