// The custom filter node: programs from pieces and from complete texts, the inputs it binds, its
// extra parameters as uniforms (float lists, values passed as they are, texts that set nothing),
// the pixel-size uniforms, and shader texts that are too long or do not compile.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/Components/RenderEngine/NodesStandard/CompositeFixture.h"

namespace OrsaTest {
namespace {

using OrsaNodesStandard::CustomFilterNode;

// Eight keeps the Gradient channels inside a byte: at index 7 they reach 150, 130 and 210. It also
// makes one pixel an eighth of the view, the number behind the expected 64 in the pixel-size test.
constexpr int kSide = 8;

// Pixel lists blue, green, red, alpha, so blue follows the row while green and red follow the
// column. A picture that is flipped, shifted or has red and blue exchanged therefore no longer
// matches.
Pixel Gradient(int x, int y) {
  return {static_cast<uint8_t>(20 * y + 10), static_cast<uint8_t>(200 - 10 * x), static_cast<uint8_t>(30 * x), 255};
}

// The expected colour comes from a plain function pointer, so a lambda passed here cannot capture
// anything. That is why helpers such as half in the mixed test are declared inside the lambda
// itself.
void ExpectEveryPixel(const std::vector<uint8_t>& bytes, Pixel (*want)(int, int), int tolerance, const char* label) {
  int failures = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const Pixel got = PixelAt(bytes, kSide, x, y);
      const Pixel w = want(x, y);
      const bool near = std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
                        std::abs(got.b - w.b) <= tolerance && std::abs(got.a - w.a) <= tolerance;
      // The short circuit makes failures count mismatches only. The first three are printed with
      // their colours, and the check after the loops still reports the full number.
      if (!near && failures++ < 3) {
        ADD_FAILURE() << label << " at " << x << "," << y << ": " << int(got.r) << " " << int(got.g) << " "
                      << int(got.b) << " " << int(got.a) << " want " << int(w.r) << " " << int(w.g) << " " << int(w.b)
                      << " " << int(w.a);
      }
    }
  }
  EXPECT_EQ(failures, 0) << label;
}

class CustomFilterTest : public CompositeFixture {
 protected:
  // Leaves a complete in -> filter -> out chain, so a test only has to set parameters before it
  // renders. No parameter of the filter is set here, which the bound test needs because it fills
  // the extra parameters from zero.
  void SetUp() override {
    MakeSquare(kSide, kSide);
    filter = Node("CustomFilterNode", "filter");
    node = dynamic_cast<CustomFilterNode*>(filter.get());
    scene->ConnectNodes(Input("in", MakeImage(kSide, kSide, Gradient)), filter, 0);
    Target(filter);
  }
  std::shared_ptr<Orsa::INode> filter;
  // Points into the object that filter owns, for the methods INode does not offer; it is valid
  // only while filter holds the node.
  CustomFilterNode* node = nullptr;
};

TEST_F(CustomFilterTest, TheDefaultPieceCopiesInputZero) {
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(filter->GetNodeType(), Orsa::ntFilter);
  EXPECT_EQ(filter->GetInputCount(), 4u);
  // Input 0 alone gives 0x03. Connecting input 2 as well gives 0x303, so that input adds 0x300,
  // the same two bits moved up by eight.
  EXPECT_EQ(node->TextureUsageWord(), 0x03);
  ExpectEveryPixel(RenderAndRead(), Gradient, 1, "copy");
  EXPECT_EQ(node->GetError(), "");
}

TEST_F(CustomFilterTest, PiecesGoIntoTheTemplatesAndLaterChangesKeepTheProgram) {
  Set(filter, "PixelOperation", Orsa::Value("color = texture2D(sampler0, OutTexCoord0).bgra;\n"));
  // The sampler hands out colours as rgba, so .bgra exchanges red and blue. The expected pixel
  // does the same by putting r into the first place, which is blue.
  auto swapped = [](int x, int y) {
    const Pixel p = Gradient(x, y);
    return Pixel{p.r, p.g, p.b, p.a};
  };
  ExpectEveryPixel(RenderAndRead(), swapped, 1, "swapped");
  const auto program = node->GetProgram();
  // The program was built by the first frame, and a piece set afterwards does not rebuild it: the
  // picture stays swapped instead of turning red, and the program object is the same one. Tests
  // that need another shader must set it before the first render or use a new node.
  Set(filter, "PixelOperation", Orsa::Value("color = vec4(1.0, 0.0, 0.0, 1.0);\n"));
  ExpectEveryPixel(RenderAndRead(), swapped, 1, "after a change of the piece");
  EXPECT_EQ(node->GetProgram(), program);
}

TEST_F(CustomFilterTest, InputsZeroAndTwoAreBoundOnTheirOwnUnits) {
  auto second = Input("second", MakeImage(kSide, kSide, [](int, int) { return Pixel{200, 100, 50, 255}; }));
  scene->ConnectNodes(second, filter, 2);
  EXPECT_EQ(node->TextureUsageWord(), 0x303);
  Set(filter, "PixelOperation",
      Orsa::Value("color = 0.5 * texture2D(sampler0, OutTexCoord0) + 0.5 * texture2D(sampler2, OutTexCoord2);\n"));
  auto mixed = [](int x, int y) {
    const Pixel p = Gradient(x, y);
    // Adding one before halving rounds a half upwards. At 0,0 blue is (10 + 200 + 1) / 2 = 105,
    // and the tolerance of one absorbs the other way of rounding.
    auto half = [](int a, int b) { return static_cast<uint8_t>((a + b + 1) / 2); };
    return Pixel{half(p.b, 200), half(p.g, 100), half(p.r, 50), 255};
  };
  ExpectEveryPixel(RenderAndRead(), mixed, 1, "inputs 0 and 2");
}

TEST_F(CustomFilterTest, CompleteShadersAreUsedOnlyAsAPair) {
  const char* vertex =
      "attribute vec4 Position;\n attribute vec2 TexCoord0;\n uniform mat4 ModelViewProjection;\n"
      " varying vec2 uv;\n void main() { uv = TexCoord0; gl_Position = Position * ModelViewProjection; }\n";
  // The pixel text copies green into all three colours, so grey output can only come from the
  // complete pair and not from the default copy.
  const char* pixel =
      "precision mediump float;\n uniform sampler2D sampler0;\n varying vec2 uv;\n"
      " void main() { vec4 c = texture2D(sampler0, uv); gl_FragColor = vec4(c.g, c.g, c.g, 1.0); }\n";
  // Only the vertex text: the pieces are used, so the default copy draws.
  Set(filter, "CompleteVertexShader", Orsa::Value("this is no shader"));
  ExpectEveryPixel(RenderAndRead(), Gradient, 1, "one complete text");

  // A new node is needed because filter has already built its program from the pieces. The old
  // connections are taken off both ends before the new node takes its place.
  auto other = Node("CustomFilterNode", "complete");
  scene->DisconnectNodes(filter, scene->GetNode("out"), 0);
  scene->DisconnectNodes(scene->GetNode("in"), filter, 0);
  scene->ConnectNodes(scene->GetNode("in"), other, 0);
  scene->ConnectNodes(other, scene->GetNode("out"), 0);
  Set(other, "CompleteVertexShader", Orsa::Value(vertex));
  Set(other, "CompletePixelShader", Orsa::Value(pixel));
  auto grey = [](int x, int y) {
    const uint8_t g = Gradient(x, y).g;
    return Pixel{g, g, g, 255};
  };
  ExpectEveryPixel(RenderAndRead(), grey, 1, "complete pair");
}

TEST_F(CustomFilterTest, ExtraParametersBecomeUniformsOfBothStages) {
  // The declarations and the operation are set before the first render, since the program is then
  // kept. Offset gives red and green, Gain gives blue, and the second half of Pair adds to blue
  // and alpha.
  Set(filter, "PixelParameters", Orsa::Value("uniform vec2 Offset;\nuniform float Gain;\nuniform vec2 Pair;\n"));
  Set(filter, "PixelOperation", Orsa::Value("color = vec4(Offset.x, Offset.y, Gain, 1.0) + vec4(0.0, 0.0, Pair);\n"));
  Set(filter, "Offset", Orsa::Value("#{0.25,0.5}"));
  Set(filter, "Gain", Orsa::Value(0.75));
  Set(filter, "Pair", Orsa::Value(0.0f, 0.0f));
  // The parameter keeps the text it was given; reading it as a list does not change the stored
  // type.
  EXPECT_EQ(filter->GetParameterType("Offset"), Orsa::vtString);
  EXPECT_EQ(static_cast<double>(filter->GetParameterValue("Gain")), 0.75);
  EXPECT_EQ(filter->GetParameterType("Missing"), Orsa::vtNone);
  // Offset 0.25, 0.5 and Gain 0.75 become red 64, green 128 and blue 191, written here in blue,
  // green, red order.
  ExpectEveryPixel(RenderAndRead(), [](int, int) { return Pixel{191, 128, 64, 255}; }, 1, "list and double");
  // A text without a list sets nothing, so the uniform keeps its last value; a vector goes as it is.
  Set(filter, "Offset", Orsa::Value("12"));
  Set(filter, "Pair", Orsa::Value(0.25f, 0.0f));
  // Red and green still show the old Offset. Blue is Gain 0.75 plus 0.25 from Pair, which is 1.0
  // or 255; the next step lowers Gain to 0.5 and so comes back to 191.
  ExpectEveryPixel(RenderAndRead(), [](int, int) { return Pixel{255, 128, 64, 255}; }, 1, "text and vector");
  // A list of one number reaches a float uniform as that number.
  Set(filter, "Gain", Orsa::Value("#{0.5}"));
  ExpectEveryPixel(RenderAndRead(), [](int, int) { return Pixel{191, 128, 64, 255}; }, 1, "list of one");
}

TEST_F(CustomFilterTest, FloatListsAreReadWithinTheirText) {
  const struct {
    const char* text;
    std::vector<float> floats;  // empty: no list
  } cases[] = {
      {"#{0.5,1,0.25}", {0.5f, 1.0f, 0.25f}},
      {"#{1,2}", {1.0f, 2.0f}},
      {"12", {}},
      {"#{}", {}},
      {"#{", {}},
      {"a#{3,4}", {3.0f, 4.0f}},  // the length rule keeps the brace, which the number reading stops at
      {"#{x,7}", {0.0f, 7.0f}},
  };
  for (const auto& c : cases) {
    Orsa::Value out;
    const bool parsed = CustomFilterNode::ParseFloatList(c.text, std::strlen(c.text), out);
    EXPECT_EQ(parsed, !c.floats.empty()) << c.text;
    if (!parsed) continue;
    ASSERT_EQ(out.type, Orsa::vtData) << c.text;
    // The length has to match before the copy below, because got has room for exactly the expected
    // floats.
    ASSERT_EQ(out.length, c.floats.size() * sizeof(float)) << c.text;
    std::vector<float> got(c.floats.size());
    std::memcpy(got.data(), out.Data(), out.length);
    EXPECT_EQ(got, c.floats) << c.text;
  }
  std::string longList = "#{";
  // This makes 101 numbers with the final 1, which is enough as long as kMaxFloatList is not above
  // 101. Numbers beyond the limit are dropped and the parse still succeeds.
  for (int i = 0; i < 100; ++i) longList += std::to_string(i) + ",";
  longList += "1}";
  Orsa::Value out;
  ASSERT_TRUE(CustomFilterNode::ParseFloatList(longList.c_str(), longList.size(), out));
  EXPECT_EQ(out.length, CustomFilterNode::kMaxFloatList * sizeof(float));
}

// Both uniforms are declared, yet only the width arrives: 2 * 1/8 = 0.25 gives red 64, while green
// stays 0 because PixelHeight is never set.
TEST_F(CustomFilterTest, PixelWidthWinsOverPixelHeight) {
  Set(filter, "PixelParameters", Orsa::Value("uniform float PixelWidth;\nuniform float PixelHeight;\n"));
  Set(filter, "PixelOperation", Orsa::Value("color = vec4(PixelWidth * 2.0, PixelHeight * 2.0, 0.0, 1.0);\n"));
  ExpectEveryPixel(RenderAndRead(), [](int, int) { return Pixel{0, 0, 64, 255}; }, 1, "width only");
}

TEST_F(CustomFilterTest, ShaderTextsThatDoNotBuildGiveTransparentBlackAndAReason) {
  const struct {
    const char* label;
    std::string piece;
    const char* reason;
  } cases[] = {
      {"does not compile", "color = undefinedThing(1.0);\n", "does not build"},
      {"too long", std::string(CustomFilterNode::kMaxShaderText + 1, ' '), "more than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto bad = Node("CustomFilterNode", c.label);
    auto* badNode = dynamic_cast<CustomFilterNode*>(bad.get());
    // In the first round this is filter, in the second the failed node of the first round, so each
    // case takes over the chain from whatever feeds the target at the time.
    auto previous = scene->GetNode("out")->GetInput(0);
    scene->DisconnectNodes(previous, scene->GetNode("out"), 0);
    scene->DisconnectNodes(scene->GetNode("in"), previous, 0);
    scene->ConnectNodes(scene->GetNode("in"), bad, 0);
    scene->ConnectNodes(bad, scene->GetNode("out"), 0);
    Set(bad, "PixelOperation", Orsa::Value(c.piece.c_str()));
    // The second frame shows that a failed build stays a transparent frame when the node is
    // rendered again. The tolerance is zero because nothing may be drawn.
    for (int frame = 0; frame < 2; ++frame) {
      ExpectEveryPixel(RenderAndRead(), [](int, int) { return Pixel{0, 0, 0, 0}; }, 0, c.label);
    }
    EXPECT_NE(badNode->GetError().find(c.reason), std::string::npos) << badNode->GetError();
    EXPECT_EQ(badNode->GetProgram(), nullptr);
  }
}

TEST_F(CustomFilterTest, ExtraParametersAreBounded) {
  for (size_t i = 0; i < CustomFilterNode::kMaxExtraParameters; ++i) {
    ASSERT_TRUE(filter->SetParameterValue("p" + std::to_string(i), Orsa::Value(1.0)));
  }
  EXPECT_FALSE(filter->SetParameterValue("one-too-many", Orsa::Value(1.0)));
  EXPECT_TRUE(filter->SetParameterValue("p0", Orsa::Value(2.0)));  // replacing is always allowed
  EXPECT_EQ(static_cast<double>(filter->GetParameterValue("p0")), 2.0);
  // A declared parameter is still accepted when the extra ones are full, so it does not count
  // towards their limit.
  EXPECT_TRUE(filter->SetParameterValue("PixelOperation", Orsa::Value("color = vec4(0.0);\n")));
}

}  // namespace
}  // namespace OrsaTest
