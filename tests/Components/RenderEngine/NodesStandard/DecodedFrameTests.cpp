// A decoded movie frame through input and target and read back: red stays red and the top stays
// on top, from the media reader to the engine's output memory.
#include <gtest/gtest.h>

#include "Host/AV/Asset.h"
#include "Host/AV/AssetWriter.h"
#include "Host/AV/VideoReader.h"
#include "tests/Components/RenderEngine/NodesStandard/NodesFixture.h"
#include "tests/Support/TestHome.h"

namespace OrsaTest {
namespace {

constexpr int kW = 320;
constexpr int kH = 240;

// Top half red, bottom half blue; premultiplied BGRA as the reader gives it.
AV::VideoFrame RedOverBlue() {
  // The bytes are written row by row through Row, which leaves the distance between rows to the
  // frame.
  AV::VideoFrame frame(kW, kH);
  for (int y = 0; y < kH; ++y) {
    uint8_t* row = frame.Row(y);
    for (int x = 0; x < kW; ++x) {
      const uint8_t bgra[4] = {static_cast<uint8_t>(y < kH / 2 ? 0 : 255), 0,
                               static_cast<uint8_t>(y < kH / 2 ? 255 : 0), 255};
      std::memcpy(row + x * 4, bgra, 4);
    }
  }
  return frame;
}

using DecodedFrameTest = NodesFixture;

TEST_F(DecodedFrameTest, RedStaysRedAndTheTopStaysOnTop) {
  const std::string path = TestSupport::MakeTempFolder("decoded") + "/clip.mp4";
  {
    // The writer lives only in this block, so it is finished and destroyed before the file is
    // opened for reading.
    auto writer = AV::AssetWriter::Create(path, AV::FileType::MPEG4);
    ASSERT_NE(writer, nullptr);
    AV::VideoEncoderSettings settings;
    settings.width = kW;
    settings.height = kH;
    ASSERT_TRUE(writer->AddVideoInput(settings));
    ASSERT_TRUE(writer->StartWriting());
    const AV::VideoFrame picture = RedOverBlue();
    // The same picture three times, 20/600 = 1/30 of a second apart, so the content of the first
    // frame read does not depend on timing.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer->AppendVideoFrame(picture, AV::Time(20 * i, 600)));
    ASSERT_TRUE(writer->FinishWriting());
  }
  auto asset = AV::Asset::Open(path);
  ASSERT_NE(asset, nullptr);
  const AV::AssetTrack* track = asset->FirstTrack(AV::MediaType::Video);
  ASSERT_NE(track, nullptr);
  auto reader = AV::VideoReader::Create(*asset, *track, AV::VideoOutputSettings{}, AV::TimeRange{});
  ASSERT_NE(reader, nullptr);
  auto decoded = reader->CopyNextFrame();
  ASSERT_NE(decoded, nullptr);
  ASSERT_EQ(decoded->Width(), kW);
  // Without padding at the end of the rows, the decoded bytes can be handed on below as one
  // tightly packed image.
  ASSERT_EQ(decoded->BytesPerRow(), kW * 4);

  MakeInstance(kW, kH, Format(Orsa::pfBGRA32, kW, kH));
  BuildInputPlaneTarget();
  std::vector<uint8_t> pixels(decoded->Data(), decoded->Data() + decoded->DataSize());
  SetInput("in", Format(Orsa::pfBGRA32, kW, kH), pixels);
  SetOutput(Format(Orsa::pfBGRA32, kW, kH));
  const auto frame = RenderAndRead();
  ASSERT_EQ(frame.size(), static_cast<size_t>(kW * kH * 4));
  // Byte 0 of a pixel is blue and byte 2 is red; the size check above keeps these accesses inside
  // the frame.
  auto pixel = [&](int x, int y) { return &frame[static_cast<size_t>(y * kW + x) * 4]; };
  for (int y : {10, kH / 4, kH / 2 - 10}) {
    EXPECT_GT(pixel(kW / 2, y)[2], 200) << "red on top, line " << y;
    EXPECT_LT(pixel(kW / 2, y)[0], 50) << "line " << y;
  }
  for (int y : {kH / 2 + 10, kH * 3 / 4, kH - 10}) {
    EXPECT_GT(pixel(kW / 2, y)[0], 200) << "blue below, line " << y;
    EXPECT_LT(pixel(kW / 2, y)[2], 50) << "line " << y;
  }
}

}  // namespace
}  // namespace OrsaTest
