// The mapping of a size or blur amount to the taps of each pass direction, as a table.
#include <gtest/gtest.h>

#include "Components/RenderEngine/NodesStandard/SizeBlurPasses.h"

namespace OrsaTest {
namespace {

using OrsaNodesStandard::MapPassRadii;
using OrsaNodesStandard::PassKind;

// Runs MapPassRadii over a table of amounts, heights and pixel aspects and compares radius, tap
// count and spacing for both directions. Image supplies the settings the mapping reads, and no
// renderer is involved. A new case is one more row.
Orsa::ImageSettings Image(uint32_t width, uint32_t height, double aspect) {
  Orsa::ImageSettings image;
  image.width = width;
  image.height = height;
  image.pixelAspect = aspect;
  return image;
}

// The rows scale the amount by height / 480: 20 at 1080 gives radius 45. Up to radius 5 there is
// one tap per pixel; beyond that five taps are spread out, here 45 / 5 = 9 apart. The horizontal
// radius is also divided by the aspect.
TEST(PassRadius, AmountsMapToRadiiCountsAndSpacings) {
  struct Case {
    const char* label;
    PassKind kind;
    double amount;
    uint32_t height;
    double aspect;
    bool supersampled;
    int vRadius, vCount;
    // Radius divided by count, and 1.0 when there are no taps, so a zero radius does not lead to a
    // division by zero in the expected values.
    double vSpacing;
    int hRadius, hCount;
    double hSpacing;
  } cases[] = {
      {"size 1 at 480", PassKind::Size, 1, 480, 1.0, false, 1, 1, 1.0, 1, 1, 1.0},
      {"size -3 at 480 shrinks by one less", PassKind::Size, -3, 480, 1.0, false, 2, 2, 1.0, 2, 2, 1.0},
      {"size 3 at 480", PassKind::Size, 3, 480, 1.0, false, 3, 3, 1.0, 3, 3, 1.0},
      {"size 20 at 1080 spreads five taps", PassKind::Size, 20, 1080, 1.0, false, 45, 5, 9.0, 45, 5, 9.0},
      {"size 0", PassKind::Size, 0, 720, 1.0, false, 0, 0, 1.0, 0, 0, 1.0},
      {"blur 1 at 480, aspect 2", PassKind::Blur, 1, 480, 2.0, false, 1, 1, 1.0, 1, 1, 1.0},
      {"blur 1 at 480, aspect 3: no horizontal taps", PassKind::Blur, 1, 480, 3.0, false, 1, 1, 1.0, 0, 0, 1.0},
      {"text blur 1 at 480, aspect 3 falls back to 1", PassKind::TextBlur, 1, 480, 3.0, false, 1, 1, 1.0, 1, 1, 1.0},
      {"text blur 0 at 960 supersampled", PassKind::TextBlur, 0, 960, 1.0, true, 1, 1, 1.0, 1, 1, 1.0},
      {"text blur 0 at 1440 supersampled", PassKind::TextBlur, 0, 1440, 1.0, true, 2, 2, 1.0, 2, 2, 1.0},
      {"text blur 0 at 1080 not supersampled", PassKind::TextBlur, 0, 1080, 1.0, false, 1, 1, 1.0, 1, 1, 1.0},
      {"text blur 4 at 1080", PassKind::TextBlur, 4, 1080, 1.0, false, 9, 5, 1.8, 9, 5, 1.8},
      {"radius 5 still reads every pixel", PassKind::Blur, 5, 480, 1.0, false, 5, 5, 1.0, 5, 5, 1.0},
      {"radius 6 spreads", PassKind::Blur, 6, 480, 1.0, false, 6, 5, 1.2, 6, 5, 1.2},
      {"a negative blur is none", PassKind::Blur, -2, 480, 1.0, false, 0, 0, 1.0, 0, 0, 1.0},
      {"a negative text blur is the filter alone", PassKind::TextBlur, -2, 480, 1.0, false, 1, 1, 1.0, 1, 1, 1.0},
      {"a huge amount stays bounded", PassKind::Size, 2e9, 1080, 1.0, false, 1 << 20, 5, (1 << 20) / 5.0, 1 << 20, 5,
       (1 << 20) / 5.0},
      {"no pixel aspect counts as square", PassKind::Blur, 2, 480, 0.0, false, 2, 2, 1.0, 2, 2, 1.0},
  };
  for (const Case& c : cases) {
    // The rows share the same expectations, so the label is what tells which one failed.
    SCOPED_TRACE(c.label);
    // The width is 640 in every row: the horizontal results vary with height and aspect, as the
    // table shows.
    const auto radii = MapPassRadii(c.kind, c.amount, Image(640, c.height, c.aspect), c.supersampled);
    EXPECT_EQ(radii.vertical.radius, c.vRadius);
    EXPECT_EQ(radii.vertical.count, c.vCount);
    // Spacings such as 9 / 5 = 1.8 have no exact binary form, hence a comparison that allows a few
    // units in the last place.
    EXPECT_DOUBLE_EQ(radii.vertical.spacing, c.vSpacing);
    EXPECT_EQ(radii.horizontal.radius, c.hRadius);
    EXPECT_EQ(radii.horizontal.count, c.hCount);
    EXPECT_DOUBLE_EQ(radii.horizontal.spacing, c.hSpacing);
  }
}

}  // namespace
}  // namespace OrsaTest
