// The glyph shader's pixel operation on the real render engine: of an atlas texel it takes the
// channel its "Channel" names into colour and alpha.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZRenderOrsa/ShaderHandler.h"
#include "tests/Components/REZEngine/REZRenderOrsa/TitleRenderFixture.h"

namespace TitleRenderTest {
namespace {

using REZRenderOrsa::ShaderHandler;

class GlyphShaderTest : public TitleRenderFixture {};

TEST_F(GlyphShaderTest, TheOperationReadsTheNamedChannelOfTheAtlas) {
  constexpr int32_t kSide = 8;
  MakeTitle(kSide, kSide);
  // Every texel holds a different value in each of its four bytes (blue, green, red, alpha).
  const uint8_t bytes[4] = {10, 60, 120, 200};
  std::vector<uint8_t> atlas(static_cast<size_t>(kSide) * kSide * 4);
  for (size_t i = 0; i < atlas.size(); ++i) atlas[i] = bytes[i % 4];
  auto input = orsaScene->CreateNode("InputNode", "atlas");
  auto glyph = orsaScene->CreateNode("CustomFilterNode", "glyph");
  auto target = orsaScene->CreateNode("TargetNode", "out");
  ASSERT_TRUE(input && glyph && target);
  orsaScene->ConnectNodes(input, glyph, 0);
  orsaScene->ConnectNodes(glyph, target, 0);
  orsaScene->SetTargetNode(target);
  Orsa::ImageSettings image = BGRA(kSide, kSide);
  std::shared_ptr<Orsa::IBuffer> buffer = instance->GetBuffer(Orsa::btInputApp, image, 0, 0, false);
  buffer->SetAppBuffer(atlas.data(), false);
  sample->SetInputBuffer("atlas", buffer);
  ASSERT_TRUE(glyph->SetParameterValue("PixelParameters", Orsa::Value(ShaderHandler::kGlyphAdditionalParameters)));
  ASSERT_TRUE(glyph->SetParameterValue("PixelOperation", Orsa::Value(ShaderHandler::kGlyphPixelOperation)));
  for (int32_t channel = 0; channel < 4; ++channel) {
    SCOPED_TRACE(channel);
    glyph->SetParameterValue("Channel", Orsa::Value(static_cast<double>(channel)));
    ASSERT_TRUE(instance->RenderSample(orsaScene, sample));
    ASSERT_TRUE(instance->DoReadback(sample));
    OrsaRender::LockedData locked = output->Lock(false);
    ASSERT_NE(locked.data, nullptr);
    const Pixel p = *static_cast<const Pixel*>(locked.data);
    output->Unlock(false);
    const int want = bytes[channel];
    EXPECT_NEAR(p.b, want, 1);
    EXPECT_NEAR(p.g, want, 1);
    EXPECT_NEAR(p.r, want, 1);
    EXPECT_NEAR(p.a, want, 1);
  }
}

}  // namespace
}  // namespace TitleRenderTest
