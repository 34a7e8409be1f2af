// Every input and output pixel format of the input and target nodes, straight and premultiplied,
// with and without a separate alpha plane, and interlaced output from two field samples: an 8 x 4
// fixture goes through input -> target and is read back against CPU encodings of the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/Components/RenderEngine/NodesStandard/NodesFixture.h"

namespace OrsaTest {
namespace {

using Orsa::PixelFormat;

// Eight columns hold four bars of two pixels, and each of the four rows has its own entry in
// kAlpha. The width must stay even for the formats that store pixels in pairs.
constexpr int kW = 8;
constexpr int kH = 4;

// The same type also carries straight colours after Straight and in the encoding of straight
// formats, so the meaning depends on where a value comes from.
struct Rgba {
  double r, g, b, a;  // premultiplied, 0 to 1
};

// Colour bars two pixels wide (so 4:2:2 chroma is exact), a different alpha per row, one of them 0.
Rgba Fixture(int x, int y, bool opaque) {
  static const double kBars[4][3] = {{1.0, 0.1, 0.1}, {0.1, 0.9, 0.2}, {0.2, 0.3, 1.0}, {0.9, 0.8, 0.1}};
  static const double kAlpha[kH] = {1.0, 0.5, 0.0, 0.75};
  // Each row starts one bar further, so neighbouring rows differ and a flipped or shifted picture
  // shows. For x = 2, y = 1 the bar is (1 + 1) % 4 = 2.
  const double* bar = kBars[(x / 2 + y) % 4];
  const double a = opaque ? 1.0 : kAlpha[y];
  return {bar[0] * a, bar[1] * a, bar[2] * a, a};
}

// The limits are written as long because lround returns long and clamp needs one type. Halves
// round up, so 0.5 becomes 128.
uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L)); }
double Unit(uint8_t v) { return v / 255.0; }

double Luma(const Rgba& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }
double Cb(const Rgba& c) { return std::clamp((c.b - Luma(c)) * 0.564 + 0.5, 0.0, 1.0); }
double Cr(const Rgba& c) { return std::clamp((c.r - Luma(c)) * 0.713 + 0.5, 0.0, 1.0); }

Rgba Straight(Rgba c) {
  // A pixel without alpha has no colour to recover, so it becomes transparent black and the
  // division by zero is avoided.
  if (c.a <= 0.0) return {0, 0, 0, 0};
  return {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
}

// The 8-bit picture in the format, from premultiplied colours already rounded to bytes.
std::vector<uint8_t> Encode(PixelFormat format, bool premultiplied, bool opaque) {
  auto at = [&](int x, int y) {
    Rgba c = Fixture(x, y, opaque);
    // Rounding to bytes comes before the division, because the working image has only 8 bits.
    // Green 0.3 at alpha 0.5 is stored as 38 over 128, which gives back 75.7 and not 76.5.
    c = {Unit(Byte(c.r)), Unit(Byte(c.g)), Unit(Byte(c.b)), Unit(Byte(c.a))};
    return premultiplied ? c : Straight(c);
  };
  std::vector<uint8_t> bytes;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const Rgba c = at(x, y);
      switch (format) {
        case Orsa::pfBGRA32: bytes.insert(bytes.end(), {Byte(c.b), Byte(c.g), Byte(c.r), Byte(c.a)}); break;
        case Orsa::pfRGBA32: bytes.insert(bytes.end(), {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}); break;
        case Orsa::pfYUVA32: bytes.insert(bytes.end(), {Byte(Luma(c)), Byte(Cb(c)), Byte(Cr(c)), Byte(c.a)}); break;
        case Orsa::pfUYVY16:
        case Orsa::pfYUYV16:
          // One group of four bytes covers two pixels, so odd columns add nothing. Chroma is taken
          // from the even pixel alone, which is exact because both pixels of a pair lie in the
          // same bar.
          if (x % 2 == 0) {
            const Rgba next = at(x + 1, y);
            if (format == Orsa::pfUYVY16) {
              bytes.insert(bytes.end(), {Byte(Cb(c)), Byte(Luma(c)), Byte(Cr(c)), Byte(Luma(next))});
            } else {
              bytes.insert(bytes.end(), {Byte(Luma(c)), Byte(Cb(c)), Byte(Luma(next)), Byte(Cr(c))});
            }
          }
          break;
        default: break;
      }
    }
  }
  return bytes;
}

// Decodes Y Cb Cr bytes as the input node does.
Rgba FromYuv(uint8_t y, uint8_t cb, uint8_t cr, double a) {
  // Chroma is stored around the middle of the byte range and is moved to around zero first. The
  // results are clamped because rounded bytes can decode to slightly less than 0 or more than 1.
  const double Y = Unit(y), U = Unit(cb) - 0.5, V = Unit(cr) - 0.5;
  return {std::clamp(Y + 1.402 * V, 0.0, 1.0), std::clamp(Y - 0.344136 * U - 0.714136 * V, 0.0, 1.0),
          std::clamp(Y + 1.772 * U, 0.0, 1.0), a};
}

// What an input of the format should become: premultiplied BGRA bytes.
std::vector<uint8_t> ExpectedWorkingImage(PixelFormat format, bool premultiplied, const std::vector<uint8_t>& in,
                                          const std::vector<uint8_t>* alpha) {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      Rgba c{};
      const size_t i = static_cast<size_t>(y * kW + x);
      const uint8_t* p = &in[i * 4];
      // Finds the pair that holds the pixel by rounding x down to an even column, at two bytes per
      // pixel. For x = 5, y = 1 that is (8 + 4) * 2 = 24.
      const uint8_t* pair = &in[(static_cast<size_t>(y * kW) + static_cast<size_t>(x / 2 * 2)) * 2];
      switch (format) {
        case Orsa::pfBGRA32: c = {Unit(p[2]), Unit(p[1]), Unit(p[0]), Unit(p[3])}; break;
        case Orsa::pfRGBA32: c = {Unit(p[0]), Unit(p[1]), Unit(p[2]), Unit(p[3])}; break;
        case Orsa::pfYUVA32:
          c = FromYuv(p[0], p[1], p[2], Unit(p[3]));
          // Decoding rounded bytes can push a colour above its alpha, which a premultiplied pixel
          // may not have, so each colour is limited to the alpha.
          if (premultiplied) c = {std::min(c.r, c.a), std::min(c.g, c.a), std::min(c.b, c.a), c.a};
          break;
        // Both pixels of a pair share the chroma bytes; only the luma byte depends on whether the
        // column is odd.
        case Orsa::pfUYVY16: c = FromYuv(x % 2 ? pair[3] : pair[1], pair[0], pair[2], 1.0); break;
        case Orsa::pfYUYV16: c = FromYuv(x % 2 ? pair[2] : pair[0], pair[1], pair[3], 1.0); break;
        default: break;
      }
      // Formats stored in pairs carry no alpha, so they stay opaque unless a separate plane
      // supplies it, and are then multiplied by that plane. The four-byte formats are multiplied
      // by their own alpha only when they are straight.
      const bool packed = format == Orsa::pfUYVY16 || format == Orsa::pfYUYV16;
      if (packed && alpha) {
        const double a = Unit((*alpha)[i]);
        c = {c.r * a, c.g * a, c.b * a, a};
      } else if (!packed && !premultiplied) {
        c = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
      }
      bytes.insert(bytes.end(), {Byte(c.b), Byte(c.g), Byte(c.r), Byte(c.a)});
    }
  }
  return bytes;
}

void ExpectBytes(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected, int tolerance,
                 const std::string& label) {
  // A different size ends the function here, before the loop reads both vectors with one index.
  ASSERT_EQ(actual.size(), expected.size()) << label;
  int failures = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (std::abs(actual[i] - expected[i]) > tolerance && failures++ < 4) {
      ADD_FAILURE() << label << ": byte " << i << " is " << int(actual[i]) << ", expected " << int(expected[i]);
    }
  }
}

const char* Name(PixelFormat format) {
  // Indexed directly by the enum value, so the order must follow PixelFormat. A8 holds its place
  // although no case uses it.
  static const char* const kNames[] = {"BGRA", "RGBA", "YUVA", "A8", "UYVY", "YUYV"};
  return kNames[format];
}

class FormatTest : public NodesFixture {
 protected:
  // Makes a new instance and graph on each call, so the format loops can start every case without
  // resources from the one before.
  void Build(Orsa::ImageSettings output = Format(Orsa::pfBGRA32, kW, kH)) {
    MakeInstance(kW, kH, output);
    auto in = Node("InputNode", "in");
    auto target = Node("TargetNode", "out");
    scene->ConnectNodes(in, target, 0);
    scene->SetTargetNode(target);
  }
};

TEST_F(FormatTest, EveryInputFormatBecomesThePremultipliedWorkingImage) {
  struct Case {
    PixelFormat format;
    bool premultiplied;
    bool alphaPlane;
  } cases[] = {
      {Orsa::pfBGRA32, true, false},  {Orsa::pfBGRA32, false, false}, {Orsa::pfRGBA32, true, false},
      {Orsa::pfRGBA32, false, false}, {Orsa::pfYUVA32, true, false},  {Orsa::pfYUVA32, false, false},
      {Orsa::pfUYVY16, true, false},  {Orsa::pfUYVY16, true, true},   {Orsa::pfYUYV16, true, false},
      {Orsa::pfYUYV16, true, true},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(Name(c.format)) + (c.premultiplied ? " premultiplied" : " straight") +
                              (c.alphaPlane ? " with alpha plane" : "");
    SCOPED_TRACE(label);
    Build();
    const bool packed = c.format == Orsa::pfUYVY16 || c.format == Orsa::pfYUYV16;
    // A format stored in pairs is encoded from opaque colours, as its bytes have no place for
    // alpha. The alpha plane below still varies per row, which the cases with a plane then show.
    std::vector<uint8_t> bytes = Encode(c.format, c.premultiplied, packed);
    std::vector<uint8_t> alpha;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) alpha.push_back(Byte(Fixture(x, y, false).a));
    }
    SetInput("in", Format(c.format, kW, kH, c.premultiplied), bytes, c.alphaPlane ? &alpha : nullptr);
    SetOutput(Format(Orsa::pfBGRA32, kW, kH));
    ExpectBytes(RenderAndRead(), ExpectedWorkingImage(c.format, c.premultiplied, bytes, c.alphaPlane ? &alpha : nullptr),
                3, label);
    // Ends this case's instance before the next Build. The test framework calls TearDown once more
    // after the loop, so it has to cope with being called twice.
    TearDown();
  }
}

TEST_F(FormatTest, EveryOutputFormatIsWrittenInItsByteOrder) {
  struct Case {
    PixelFormat format;
    bool premultiplied;
  } cases[] = {
      {Orsa::pfBGRA32, true},  {Orsa::pfBGRA32, false}, {Orsa::pfRGBA32, true}, {Orsa::pfRGBA32, false},
      {Orsa::pfYUVA32, true},  {Orsa::pfYUVA32, false}, {Orsa::pfUYVY16, true}, {Orsa::pfYUYV16, true},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(Name(c.format)) + (c.premultiplied ? " premultiplied" : " straight");
    SCOPED_TRACE(label);
    Build();
    const bool packed = c.format == Orsa::pfUYVY16 || c.format == Orsa::pfYUYV16;
    // For packed output the source is opaque too, because the alpha would be lost and the expected
    // bytes are encoded without it.
    std::vector<uint8_t> bytes = Encode(Orsa::pfBGRA32, true, packed);
    SetInput("in", Format(Orsa::pfBGRA32, kW, kH), bytes);
    SetOutput(Format(c.format, kW, kH, c.premultiplied));
    const auto frame = RenderAndRead();
    ExpectBytes(frame, Encode(c.format, c.premultiplied, packed), 3, label);
    // Row 2 has alpha 0, which puts its bytes at 64 to 95. YUVA is left out because black has
    // chroma 0.5 there, stored as 128 and not 0.
    if (!c.premultiplied && c.format != Orsa::pfYUVA32) {
      // The transparent row is transparent black, never a division of nothing by nothing.
      for (int x = 0; x < kW * 4; ++x) EXPECT_EQ(frame[static_cast<size_t>(2 * kW * 4 + x)], 0) << x;
    }
    TearDown();
  }
}

TEST_F(FormatTest, TwoFieldSamplesMakeOneInterlacedFrame) {
  Orsa::ImageSettings interlaced = Format(Orsa::pfBGRA32, kW, kH);
  interlaced.fieldMode = Orsa::fmInterlaced;
  interlaced.fieldOrder = Orsa::foUpperFirst;
  Build(interlaced);
  std::vector<uint8_t> first(kW * kH * 4), second(kW * kH * 4);
  for (size_t i = 0; i < first.size(); i += 4) {
    // Blue marks the first field and red the second, so a line shows which sample wrote it.
    const uint8_t a[4] = {200, 10, 10, 255}, b[4] = {10, 10, 200, 255};
    std::memcpy(&first[i], a, 4);
    std::memcpy(&second[i], b, 4);
  }
  // Distinct lines so the line doubling of the input's field shows: line y carries y in green.
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      first[static_cast<size_t>(y * kW + x) * 4 + 1] = static_cast<uint8_t>(40 * y);
      second[static_cast<size_t>(y * kW + x) * 4 + 1] = static_cast<uint8_t>(40 * y);
    }
  }
  auto firstInput = SetInput("in", Format(Orsa::pfBGRA32, kW, kH), first);
  SetOutput(interlaced);
  auto line = [this](const std::vector<uint8_t>& frame, int y) { return &frame[static_cast<size_t>(y * kW) * 4]; };

  // A lone second field, as after a seek, must not keep the first field of the next frame from clearing.
  sample->SetFieldMode(Orsa::fmSecondField);
  SetInput("in", Format(Orsa::pfBGRA32, kW, kH), second);
  RenderAndRead();
  // The first field starts a new frame: it fills the even lines, as the upper field comes first,
  // and clears the odd ones left over from the lone second field.
  sample->SetFieldMode(Orsa::fmFirstField);
  SetInput("in", Format(Orsa::pfBGRA32, kW, kH), first);
  auto frame = RenderAndRead();
  for (int y = 0; y < kH; ++y) {
    if (y % 2 == 0) {
      EXPECT_EQ(line(frame, y)[0], 200) << y;
      EXPECT_NEAR(line(frame, y)[1], 40 * y, 1) << y;
    } else {
      EXPECT_EQ(line(frame, y)[3], 0) << "odd line " << y << " is cleared by the first field";
    }
  }
  // The second field adds the odd lines and must not clear, so the even lines keep their blue from
  // the render before. The green check shows that each line still carries its own number.
  sample->SetFieldMode(Orsa::fmSecondField);
  SetInput("in", Format(Orsa::pfBGRA32, kW, kH), second);
  frame = RenderAndRead();
  for (int y = 0; y < kH; ++y) {
    EXPECT_EQ(line(frame, y)[0], y % 2 == 0 ? 200 : 10) << y;
    EXPECT_EQ(line(frame, y)[2], y % 2 == 0 ? 10 : 200) << y;
    EXPECT_NEAR(line(frame, y)[1], 40 * y, 1) << y;
  }
}

TEST_F(FormatTest, EveryShaderVariantCompiles) {
  // Each variant that the format cases above build is linked; a failed compile leaves no program.
  Build();
  std::vector<uint8_t> bytes = Encode(Orsa::pfBGRA32, true, true);
  SetInput("in", Format(Orsa::pfBGRA32, kW, kH), bytes);
  SetOutput(Format(Orsa::pfBGRA32, kW, kH));
  // The progressive frame uses the plain input program and the field frame the one with the
  // DeInterlace suffix, so both frames must be rendered before the programs are looked up by name.
  const Orsa::FieldMode fields[] = {Orsa::fmProgressive, Orsa::fmFirstField};
  for (Orsa::FieldMode field : fields) {
    sample->SetFieldMode(field);
    RenderAndRead();
  }
  for (const char* name : {"nrInputNodeShaderGPU_RGB", "nrInputNodeShaderGPU_RGB.DeInterlace",
                           "nrTargetNodeShaderGPU_RGBA.BGRA"}) {
    // The cast yields null for a resource of another type, so the check below covers the kind of
    // resource before its link state is asked.
    auto program = std::dynamic_pointer_cast<OrsaRender::EGL2ResShaderGPU>(instance->GetNamedResource(name));
    ASSERT_NE(program, nullptr) << name;
    EXPECT_TRUE(program->IsLinked()) << name;
  }
}

}  // namespace
}  // namespace OrsaTest
