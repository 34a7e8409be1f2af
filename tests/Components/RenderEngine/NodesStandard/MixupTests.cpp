// The mixup node: every blend mode on small premultiplied images against a CPU reference of its
// formula, the opacities, the mode clamping and the programs kept per mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "tests/Components/RenderEngine/NodesStandard/CompositeFixture.h"

namespace OrsaTest {
namespace {

// Renders 4 by 4 images through one node and compares the bytes read back with values worked out
// on the CPU. MixupTest::SetUp feeds the node from BasePixel and BlendPixel, and ExpectMode calls
// the same two functions again for its reference, so both sides start from the same pixels.
// ExpectMode takes the node as it stands: a test first sets mode and opacities, then passes the
// same numbers on. The last test swaps the blend image and compares pixels directly.
constexpr int kSide = 4;

using Color = std::array<double, 4>;  // r, g, b, a

// Pixel stores b, g, r, a; the order is turned here, so index 0 is red in the formulas and in the
// failure text.
Color Read(Pixel p) { return {p.r / 255.0, p.g / 255.0, p.b / 255.0, p.a / 255.0}; }

// Sixteen premultiplied pairs: opaque and translucent, dark and light, and a transparent base
// (the Behind mode's case). Channels stay off 0 and 1 where the burn and dodge divisions would
// meet 0 / 0.
Pixel BasePixel(int x, int y) {
  const int i = y * kSide + x;
  // The blend pixel of the same index is opaque (5 % 4 is 1), so mode 2 has to show it unchanged
  // here.
  if (i == 5) return {0, 0, 0, 0};
  const uint8_t a = i % 3 == 0 ? 255 : static_cast<uint8_t>(120 + 8 * i);
  // The factor runs from 20 to 219 out of 255, which keeps a channel below its alpha, as
  // premultiplied data needs. For i = 1 and k = 0, alpha is 128 and the factor 57, giving 128 * 57
  // / 255 = 28.
  auto channel = [&](int k) { return static_cast<uint8_t>((a * ((37 * i + 53 * k) % 200 + 20)) / 255); };
  return {channel(2), channel(1), channel(0), a};
}

Pixel BlendPixel(int x, int y) {
  const int i = y * kSide + x;
  // A period of 4 against the base's 3 mixes the cases: both opaque at i = 9, only the blend at i
  // = 1, only the base at i = 0, neither at i = 2.
  const uint8_t a = i % 4 == 1 ? 255 : static_cast<uint8_t>(60 + 11 * i);
  auto channel = [&](int k) { return static_cast<uint8_t>((a * ((71 * i + 29 * k) % 190 + 25)) / 255); };
  return {channel(2), channel(1), channel(0), a};
}

// Alpha counts with full weight, so an opaque pixel reaches at least 1.0 and takes the high branch
// of the overlay modes however dark it is.
double Luminance(const Color& c) { return 0.2125 * c[0] + 0.7154 * c[1] + 0.0721 * c[2] + 1.0 * c[3]; }

// The mode's formula, channel by channel, then the alpha line of modes 0 to 17.
Color Reference(int mode, Color base, Color blend, double opacity1, double opacity2) {
  // Opacity scales alpha too and comes before the formulas, so modes that read blend[3] or a
  // luminance see the scaled value.
  for (double& v : base) v *= opacity1;
  for (double& v : blend) v *= opacity2;
  Color out{1.0, 1.0, 1.0, 1.0};
  auto each = [&](auto f) {
    for (int c = 0; c < 4; ++c) out[c] = f(base[c], blend[c]);
  };
  auto overlay = [&](double l) {
    each([l](double a, double b) {
      const double low = 2.0 * b * a;
      const double high = 1.0 - 2.0 * (1.0 - b) * (1.0 - a);
      if (l < 0.45) return low;
      if (l > 0.55) return high;
      // The ramp joins the two formulas without a jump: weight 0 at l = 0.45, one half at 0.5 and
      // 1 at 0.55.
      return low + (high - low) * (l - 0.45) * 10.0;
    });
  };
  switch (mode) {
    case 0: each([&](double a, double b) { return b + a * (1.0 - blend[3]); }); break;
    case 1: each([](double a, double b) { return (a + b) * 0.5; }); break;
    case 2: out = base[3] == 0.0 ? blend : base; break;
    // The colour is cleared, but the alpha line below still applies, so the result is black with
    // the combined alpha and not transparent.
    case 3: out = {0.0, 0.0, 0.0, 0.0}; break;
    case 4: each([](double a, double b) { return std::min(a, b); }); break;
    case 5: each([](double a, double b) { return std::max(a, b); }); break;
    case 6: each([](double a, double b) { return a * b; }); break;
    case 7: each([](double a, double b) { return 1.0 - (1.0 - b) * (1.0 - a); }); break;
    case 8: each([](double a, double b) { return 1.0 - (1.0 - a) / b; }); break;
    // An opaque blend pixel divides by zero in the alpha channel; that value is overwritten by the
    // alpha line below.
    case 9: each([](double a, double b) { return a / (1.0 - b); }); break;
    case 10: overlay(Luminance(base)); break;
    case 11:
      for (int c = 0; c < 3; ++c) {
        const double a = base[c], b = blend[c];
        out[c] = 2.0 * a * b + a * a - 2.0 * a * a * b;
      }
      break;
    case 12: overlay(Luminance(blend)); break;
    case 13: each([](double a, double b) { return a + b; }); break;
    case 14: each([](double a, double b) { return a - b; }); break;
    case 15: each([](double a, double b) { return std::abs(b - a); }); break;
    case 16: each([](double a, double b) { return 1.0 - std::abs(1.0 - a - b); }); break;
    case 17: each([](double a, double b) { return a + b - 2.0 * a * b; }); break;
    case 18: each([&](double a, double) { return a * blend[3]; }); break;
    // Same sum as mode 13, but alpha is added as well: two alphas of 0.5 give 1.0 here and 0.75
    // there.
    case 19: each([](double a, double b) { return a + b; }); break;
    default: break;
  }
  if (mode < 18) out[3] = base[3] * (1.0 - blend[3]) + blend[3];
  // NaN would pass through std::clamp unchanged, so non-finite values are settled apart: positive
  // infinity becomes 1, negative infinity and NaN become 0.
  for (double& v : out) v = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : (v > 0 ? 1.0 : 0.0);
  return out;
}

class MixupTest : public CompositeFixture {
 protected:
  void SetUp() override {
    MakeSquare(kSide, kSide);
    auto base = Input("base", MakeImage(kSide, kSide, BasePixel));
    auto blend = Input("blend", MakeImage(kSide, kSide, BlendPixel));
    mixup = Node("MixupNode", "mixup");
    scene->ConnectNodes(base, mixup, 0);
    // Slot 0 is the base and slot 1 the blend; swapped, the modes that are not symmetric, such as
    // 14 (a - b), would fail.
    scene->ConnectNodes(blend, mixup, 1);
    Target(mixup);
  }
  // Renders and checks every pixel against the reference of `mode`.
  void ExpectMode(int mode, double opacity1, double opacity2, int tolerance) {
    const std::vector<uint8_t> bytes = RenderAndRead();
    // The pixel reads below rely on this size, 64 bytes. A failed ASSERT leaves just this helper,
    // and the calling test goes on.
    ASSERT_EQ(bytes.size(), size_t{kSide * kSide * 4});
    int failures = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const Color want = Reference(mode, Read(BasePixel(x, y)), Read(BlendPixel(x, y)), opacity1, opacity2);
        const Color got = Read(PixelAt(bytes, kSide, x, y));
        for (int c = 0; c < 4; ++c) {
          // The counter moves only on a mismatch, because && stops earlier otherwise. The first
          // four are printed, the rest are still counted.
          if (std::abs(got[c] - want[c]) * 255.0 > tolerance && failures++ < 4) {
            ADD_FAILURE() << "mode " << mode << " pixel " << x << "," << y << " channel " << "rgba"[c] << ": "
                          << got[c] * 255.0 << " vs " << want[c] * 255.0;
          }
        }
      }
    }
    EXPECT_EQ(failures, 0) << "mode " << mode;
  }
  std::shared_ptr<Orsa::INode> mixup;
};

TEST_F(MixupTest, ParametersAndDefaults) {
  EXPECT_EQ(mixup->GetNodeType(), Orsa::ntBlend);
  EXPECT_EQ(mixup->GetInputCount(), 2u);
  EXPECT_EQ(mixup->GetParameterType("Opacity1"), Orsa::vtDouble);
  EXPECT_EQ(static_cast<double>(mixup->GetParameterValue("Opacity2")), 1.0);
  EXPECT_EQ(mixup->GetParameterType("BlendMode"), Orsa::vtInt32);
  EXPECT_EQ(static_cast<int>(mixup->GetParameterValue("BlendMode")), 0);
  EXPECT_EQ(mixup->GetParameterType("Opacity3"), Orsa::vtNone);
}

TEST_F(MixupTest, EveryModeMatchesItsFormula) {
  for (int mode = 0; mode < 20; ++mode) {
    Set(mixup, "BlendMode", Orsa::Value(int32_t{mode}));
    ExpectMode(mode, 1.0, 1.0, 2);
    EXPECT_NE(instance->GetNamedResource(OrsaNodesStandard::MixupNode::ProgramName(mode)), nullptr) << mode;
  }
}

TEST_F(MixupTest, OpacitiesScaleAllFourChannelsOfEachImage) {
  // Modes 18 and 19 make their own alpha, the others use the shared line. Opacity 0.6 in mode 10
  // also changes branches: base pixel 1 has luminance 0.70 unscaled (high) and 0.42 scaled (low).
  const struct {
    int mode;
    double opacity1, opacity2;
  } cases[] = {{19, 0.25, 0.75}, {0, 1.0, 0.5}, {6, 0.5, 0.8}, {10, 0.6, 1.0}, {18, 0.7, 0.4}};
  for (const auto& c : cases) {
    Set(mixup, "BlendMode", Orsa::Value(int32_t{c.mode}));
    Set(mixup, "Opacity1", Orsa::Value(c.opacity1));
    Set(mixup, "Opacity2", Orsa::Value(c.opacity2));
    ExpectMode(c.mode, c.opacity1, c.opacity2, 2);
  }
}

TEST_F(MixupTest, ModesOutsideTheTableAreClamped) {
  auto* node = dynamic_cast<OrsaNodesStandard::MixupNode*>(mixup.get());
  ASSERT_NE(node, nullptr);
  // Too large a mode falls to 18, not to the last mode 19, which is still accepted when set
  // itself; a negative one becomes 0.
  const struct {
    int32_t set, used;
  } cases[] = {{25, 18}, {20, 18}, {19, 19}, {-3, 0}};
  for (const auto& c : cases) {
    Set(mixup, "BlendMode", Orsa::Value(c.set));
    EXPECT_EQ(node->EffectiveMode(), c.used) << c.set;
    ExpectMode(c.used, 1.0, 1.0, 2);
  }
  // The program is filed under the mode used, not the one set, so asking for 25 leaves an entry
  // for 18.
  EXPECT_EQ(instance->GetNamedResource("nrMixupNodeShaderGPU-25"), nullptr);
  EXPECT_NE(instance->GetNamedResource("nrMixupNodeShaderGPU-18"), nullptr);
}

TEST_F(MixupTest, NormalShowsAnOpaqueLayerAndKeepsTheBaseUnderATransparentOne) {
  // Mode 0 over an opaque blend image is the blend image; under a transparent one the base.
  for (const bool opaque : {true, false}) {
    auto blend = scene->GetNode("blend");
    std::vector<uint8_t> layer =
        MakeImage(kSide, kSide, [&](int, int) { return opaque ? Pixel{10, 200, 30, 255} : Pixel{0, 0, 0, 0}; });
    // SetInput passes the raw address of the bytes to the buffer, so they are kept in the fixture;
    // layer ends with this loop pass.
    inputs_.push_back(layer);
    SetInput("blend", Format(Orsa::pfBGRA32, kSide, kSide), inputs_.back());
    const std::vector<uint8_t> bytes = RenderAndRead();
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const Pixel got = PixelAt(bytes, kSide, x, y);
        const Pixel want = opaque ? Pixel{10, 200, 30, 255} : BasePixel(x, y);
        EXPECT_NEAR(got.r, want.r, 1);
        EXPECT_NEAR(got.g, want.g, 1);
        EXPECT_NEAR(got.b, want.b, 1);
        EXPECT_NEAR(got.a, want.a, 1);
      }
    }
  }
}

}  // namespace
}  // namespace OrsaTest
