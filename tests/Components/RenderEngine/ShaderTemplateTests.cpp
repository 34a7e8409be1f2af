// Node parameters by name and shader-template assembly: insertion points, texture units switched on
// by the usage word, the lit templates' markers, and the hash names programs are shared under.
#include <gtest/gtest.h>

#include <algorithm>

#include "Components/RenderEngine/OrsaException.h"

#include "Components/RenderEngine/ShaderTemplate.h"
#include "tests/Components/RenderEngine/TestNodes.h"

namespace {

using Orsa::AssembleShader;

// Checks node parameters set and read by name, then the text AssembleShader builds from a
// template, a usage word, a top-down flag and a list of named pieces. The shader tests assemble a
// template and search the result for fragments with Has, a plain substring match in which case and
// spaces count. A leading blank in a fragment such as " uniform sampler2D sampler0;" matters:
// while a marker is still in front of the line, the word follows a digit and the search fails.
// Last come the hash names, compared with each other and with fixed results.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The same four sets run forwards and backwards on a fresh node, so neither the order nor the
// refused name among them may change what the node holds afterwards.
TEST(NodeParameterTest, SetsInEitherOrderGiveTheSameValuesAndAnUnknownNameIsRefused) {
  for (bool reverse : {false, true}) {
    OrsaTest::TestFilterNode node;
    Orsa::Matrix shifted;
    shifted.m[3] = 2.0f;
    struct Set {
      const char* name;
      Orsa::Value value;
      // The return value expected from SetParameterValue: true for a registered name, false for a
      // refused one.
      bool known;
    } sets[] = {{"ModelView", Orsa::Value(shifted), true},
                {"Nothing", Orsa::Value(1.0), false},
                {"Projection", Orsa::Value(shifted), true},
                {"Visible", Orsa::Value(int32_t{0}), true}};
    if (reverse) std::reverse(std::begin(sets), std::end(sets));
    for (const Set& set : sets) EXPECT_EQ(node.SetParameterValue(set.name, set.value), set.known) << set.name;
    EXPECT_EQ(static_cast<int>(node.GetParameterValue("Visible")), 0);
    EXPECT_EQ(node.GetParameterValue("ModelView").Floats()[3], 2.0f);
    EXPECT_EQ(node.GetParameterValue("Projection").Floats()[3], 2.0f);
    // The refused set must not leave an entry behind, so the name still has no type.
    EXPECT_EQ(node.GetParameterType("Nothing"), Orsa::vtNone);
  }
  OrsaTest::TestFilterNode node;
  EXPECT_EQ(node.GetParameterType("Visible"), Orsa::vtInt32);
  node.SetParameterValue("Visible", Orsa::Value(1.0));
  EXPECT_EQ(node.GetParameterType("Visible"), Orsa::vtDouble);  // the assignment replaces the type
}

TEST(NodeParameterTest, TextureSlotsFollowTheInputs) {
  OrsaTest::TestFilterNode node;
  auto producer = std::make_shared<OrsaTest::TestFilterNode>();
  auto stranger = std::make_shared<OrsaTest::TestFilterNode>();
  node.SetInput(0, producer);
  auto texture = std::shared_ptr<OrsaRender::IResource>(nullptr);
  node.SetInputResourceForNode(stranger.get(), texture);  // not an input: ignored
  EXPECT_EQ(node.GetInputResourceForNode(stranger.get()), nullptr);
  node.SetInputResource(5, texture);  // beyond a fixed input count: ignored
  EXPECT_EQ(node.GetInputCount(), 1u);
  // TestFilterNode has no Render of its own, so this reaches the inherited one, which must throw.
  EXPECT_THROW(node.Render(nullptr, nullptr, nullptr, nullptr), Orsa::OrsaException);
}

TEST(ShaderTemplateTest, TheGenericPixelTemplateWithoutUnitsKeepsEverySamplerACommentAndWritesWhite) {
  const std::string text = AssembleShader(Orsa::kGenericPixelTemplate, 0, false, {});
  // Each marker begins with the two slashes of a line comment, so a unit that is off leaves valid
  // shader text even with the placeholder TX0TYPE unreplaced.
  EXPECT_TRUE(Has(text, "//SM0uniform sampler2D sampler0;"));
  EXPECT_TRUE(Has(text, "//TX0varying TX0TYPE OutTexCoord0;"));
  EXPECT_TRUE(Has(text, "vec4 color = vec4(1.0, 1.0, 1.0, 1.0);"));
  EXPECT_TRUE(Has(text, "/*~PixelOperation~*/"));
}

TEST(ShaderTemplateTest, UsageWordsSwitchUnitsOn) {
  // The usage word holds four bits per unit, unit 0 lowest: 0x21 gives unit 0 the value 1 and unit
  // 1 the value 2, and both are sampled.
  const std::string fillAndShape = AssembleShader(Orsa::kLitPixelTemplate, 0x21, false, {});
  EXPECT_TRUE(Has(fillAndShape, " uniform sampler2D sampler0;"));
  EXPECT_TRUE(Has(fillAndShape, " uniform sampler2D sampler1;"));
  EXPECT_TRUE(Has(fillAndShape, " varying vec2 OutTexCoord0;"));
  EXPECT_TRUE(Has(fillAndShape, " varying vec2 OutTexCoord1;"));
  EXPECT_TRUE(Has(fillAndShape, "texture2D(sampler0, OutTexCoord0.st)"));
  EXPECT_TRUE(Has(fillAndShape, "texture2D(sampler1, OutTexCoord1.st)"));
  // Placeholders of the lit template; one left in the result would be an undeclared name in the
  // shader.
  EXPECT_FALSE(Has(fillAndShape, "FILSAM"));
  EXPECT_FALSE(Has(fillAndShape, "SHPCRD"));

  const std::string coordinates = AssembleShader(Orsa::kGenericVertexTemplate, Orsa::txuCoord, false, {});
  EXPECT_TRUE(Has(coordinates, " attribute vec2 TexCoord0;"));
  EXPECT_TRUE(Has(coordinates, " OutTexCoord0 = TexCoord0;"));
  const std::string pixel = AssembleShader(Orsa::kGenericPixelTemplate, Orsa::txuCoord, false, {});
  // Coordinates alone pass through the vertex shader without declaring a sampler.
  EXPECT_TRUE(Has(pixel, "//SM0uniform"));

  const std::string colour = AssembleShader(Orsa::kLitPixelTemplate, Orsa::txuColor, false, {});
  EXPECT_TRUE(Has(colour, " varying vec4 OutTexCoord0;"));
  // The vertex colour is premultiplied first: (1, 0.5, 0) with alpha 0.5 multiplies the colour by
  // (0.5, 0.25, 0, 0.5).
  EXPECT_TRUE(Has(colour, "color *= vec4(OutTexCoord0.rgb * OutTexCoord0.a, OutTexCoord0.a);"));
}

TEST(ShaderTemplateTest, PiecesGoInFirstAndTheirMarkersAreSwitchedToo) {
  // The piece carries a //TX1 marker of its own, and 0x30 switches unit 1 on. Were markers
  // switched before pieces went in, this line would stay a comment.
  const std::string text = AssembleShader(Orsa::kGenericPixelTemplate, 0x30, false,
                                          {{"PixelOperation", "//TX1color = texture2D(sampler1, OutTexCoord1);"}});
  EXPECT_TRUE(Has(text, "color = texture2D(sampler1, OutTexCoord1);"));
  EXPECT_FALSE(Has(text, "//TX1color"));
  EXPECT_FALSE(Has(text, "/*~PixelOperation~*/"));
  // The top-down sampler prefix is for renderers that store rows top first only.
  const std::string topDown = AssembleShader(" //DX-SM0 x;", 0x3, true, {});
  const std::string bottomUp = AssembleShader(" //DX-SM0 x;", 0x3, false, {});
  // The marker goes and the blanks on both sides of it stay, hence two spaces.
  EXPECT_EQ(topDown, "  x;");
  EXPECT_EQ(bottomUp, " //DX-SM0 x;");
}

TEST(ShaderTemplateTest, HashNames) {
  EXPECT_EQ(Orsa::GetHashName(""), "0d");
  EXPECT_EQ(Orsa::GetHashName("abc"), Orsa::GetHashName("abc"));
  EXPECT_NE(Orsa::GetHashName("abc"), Orsa::GetHashName("abd"));
  // Every tail length (0 to 3 trailing bytes) is read.
  EXPECT_NE(Orsa::SuperFastHash("abcde", 5), Orsa::SuperFastHash("abcdf", 5));
  // Six bytes leave two after a group of four and seven leave three; the texts differ in the last
  // byte alone, so a skipped tail would give equal hashes.
  EXPECT_NE(Orsa::SuperFastHash("abcdef", 6), Orsa::SuperFastHash("abcdeg", 6));
  EXPECT_NE(Orsa::SuperFastHash("abcdefg", 7), Orsa::SuperFastHash("abcdefh", 7));
  // A trailing byte above 127 counts as negative.
  EXPECT_EQ(Orsa::SuperFastHash("\xff\xfe\xfd", 3), 1417302142u);
  EXPECT_EQ(Orsa::SuperFastHash("abc", 3), 3535673738u);
}

}  // namespace
