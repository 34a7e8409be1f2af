// The inspector's value mappings and row records: the speed table both ways, the volume curve,
// the fade maximum and the labels, the section header's layout and the row tags.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/App/Tools/InspectorFixture.h"

namespace InspectorTest {
namespace {

using Tools::AttrHeaderView;
using Tools::AttrSpeedCell;

// Checks the inspector's conversions between stored values and what its sliders and labels show,
// then the section header's frames and the row tags. The speed and volume mappings are static
// functions tested with tables in both directions; where a mapping is not reversible, the tables
// show which way it falls. The label tests need a project, since the fade maximum is taken from a
// clip.
TEST(SpeedTableTest, SpeedToSliderAndBack) {
  const std::pair<double, double> toSlider[] = {{1.0, 12}, {0.875, 11}, {0.9, 12}, {5, 20}, {-1, 0},
                                                {0.0, 0},  {0.05, 1},   {4.0, 20}, {0.72, 10}};
  // A speed between two entries takes the upper one: 0.9 lies between 0.875 (11) and 1.0 (12) and
  // gives 12. Speeds beyond the table stop at its ends, 0 and 20.
  for (const auto& [speed, index] : toSlider) EXPECT_EQ(AttrSpeedCell::sliderValueForSpeed(speed), index) << speed;
  const std::pair<double, double> toSpeed[] = {{0.99, 0.0}, {12.5, 1.0}, {25, 4.0}, {12.9, 1.0}, {20, 4.0}, {1, 0.05}};
  // The slider's value is cut to a whole index, so 12.9 is still 12, and 25 stops at the last
  // entry.
  for (const auto& [value, speed] : toSpeed) EXPECT_EQ(AttrSpeedCell::speedForSliderValue(value), speed) << value;
  // Every entry comes back to its own index.
  for (size_t i = 0; i < AttrSpeedCell::kSpeeds.size(); ++i)
    EXPECT_EQ(AttrSpeedCell::sliderValueForSpeed(AttrSpeedCell::kSpeeds[i]), double(i)) << i;
}

TEST(VolumeCurveTest, SliderToVolumeAndBack) {
  struct Case {
    float slider;
    float volume;
    const char* label;
  };
  // Up to 0.67 the volume is slider / 0.67, so 0.5 gives 0.7463. Above it the rest of the slider
  // covers 1 to 5: 0.7 gives 1 + 0.03 / 0.33 * 4 = 1.3636. Close to 0.67 the slider sticks at full
  // volume: 0.66 would otherwise give 0.985.
  const Case toVolume[] = {{0.5f, 0.7463f, "74%"},  {0.65f, 0.9701f, "97%"}, {0.66f, 1.0f, "100%"},
                           {0.67f, 1.0f, "100%"},   {0.672f, 1.0f, "100%"}, {0.675f, 1.0606f, "106%"},
                           {0.7f, 1.3636f, "136%"}, {1.0f, 5.0f, "500%"},   {0.0f, 0.0f, "0%"}};
  for (const Case& c : toVolume) {
    const float volume = AttributesController::sliderToVolume(c.slider);
    EXPECT_NEAR(volume, c.volume, 0.0001) << c.slider;
    // Percentages are cut, not rounded: 74.63 reads 74%.
    EXPECT_EQ(AttributesController::percentText(volume), c.label) << c.slider;
  }
  // The dead zone gives exactly full volume.
  EXPECT_EQ(AttributesController::sliderToVolume(0.66f), 1.0f);
  // The way back has no dead zone: a volume of 2 gives 0.67 + 0.33 / 4 = 0.7525. A slider at 0.66
  // therefore comes back as 0.67.
  const std::pair<float, float> toSlider[] = {{1.0f, 0.67f}, {0.5f, 0.335f}, {2.0f, 0.7525f}, {5.0f, 1.0f}};
  for (const auto& [volume, slider] : toSlider)
    EXPECT_NEAR(AttributesController::volumeToSlider(volume), slider, 1e-6) << volume;
}

class LabelTest : public InspectorFixture {};

TEST_F(LabelTest, FadeMaximaAndTimecodeTexts) {
  // The tables below are in ticks and hold only for 600 a second and 20 a frame.
  ASSERT_EQ(globals().timeScale(), 600);
  ASSERT_EQ(globals().timeStep(), 20);
  const AssetPtr asset = photo("still.png");
  // The maxima are whole frames below half the clip. Four frames (80 ticks) leave no room for a
  // fade, and a clip of 120 s gets 30 s.
  const std::pair<int64_t, double> maxima[] = {{3000, 1440}, {600, 260}, {100, 20}, {80, 0}, {60, 0}, {72000, 18000}};
  for (const auto& [ticks, maximum] : maxima) {
    const ClipPtr clip = globals().timeline()->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)->CreateClipWithDuration(
        asset, Time(ticks, 600));
    ASSERT_TRUE(clip);
    EXPECT_EQ(AttributesController::fadeMaximum(*clip), maximum) << ticks;
  }
  // The part after the point is frames, with halves rounded up: 690 is one second and 90 ticks,
  // 4.5 frames, shown as 05.
  const std::pair<double, const char*> texts[] = {{690, "1.05"}, {24060, "40.03"}, {42000, "1:10.00"}, {1440, "2.12"},
                                                  {0, "0.00"}};
  for (const auto& [ticks, text] : texts) EXPECT_EQ(AttributesController::shortTimecodeText(ticks), text) << ticks;
  EXPECT_EQ(AttributesController::fontSizeText(36.6), "37");
  const std::pair<double, const char*> speeds[] = {{0.05, "5%"}, {1.25, "125%"}, {0.0, "0%"}, {4.0, "400%"}};
  for (const auto& [speed, text] : speeds) EXPECT_EQ(AttributesController::percentText(speed), text) << speed;
}

TEST_F(LabelTest, HeaderLayoutAndRowTags) {
  struct Case {
    bool canDelete, canRotate;
    UI::Rect deleteFrame, rotateFrame;
    double labelWidth;
  };
  // A 300 by 44 header: icon 71 x 40 at (18, 2).
  const Case cases[] = {
      {true, true, UI::Rect(256, 0, 44, 44), UI::Rect(204, 0, 44, 44), 300 - 44 - 44 - 71 - 18},
      {false, true, UI::Rect(), UI::Rect(248, 0, 44, 44), 300 - 44 - 71 - 18},
      {false, false, UI::Rect(), UI::Rect(), 300 - 71 - 18},
  };
  for (const Case& c : cases) {
    // A new header for each case, so a hidden button still has its empty first frame.
    auto header = std::make_shared<AttrHeaderView>("attr-header");
    header->setFrame(UI::Rect(0, 0, 300, 44));
    header->deleteButton->setHidden(!c.canDelete);
    header->rotateButton->setHidden(!c.canRotate);
    header->layoutIfNeeded();
    EXPECT_EQ(header->icon->frame(), UI::Rect(18, 2, 71, 40));
    EXPECT_EQ(header->deleteButton->frame(), c.deleteFrame) << c.canDelete << c.canRotate;
    EXPECT_EQ(header->rotateButton->frame(), c.rotateFrame) << c.canDelete << c.canRotate;
    EXPECT_EQ(header->label->frame(), UI::Rect(97, 2, c.labelWidth, 40)) << c.canDelete << c.canRotate;
  }
  // The section sits above the low 16 bits and the row in them: 2 * 65536 + row.
  EXPECT_EQ(AttributesController::rowTag(2, 0), 131072);
  EXPECT_EQ(AttributesController::rowTag(2, 4), 131076);
  EXPECT_TRUE(Tools::AttrSection::sectionWithSectionName("x", false, false, nullptr, nullptr, -1)->items.empty());
}

}  // namespace
}  // namespace InspectorTest
