// The frame reader: the frame at or after a time in its colour, the last frame past the end,
// aspect-fit bars, quarter-turn media upright, photos with transparent bars, kept sessions, and
// the decoders kept beneath single-frame reads, with the frames they read ahead.
#include <fstream>
#include <thread>

#include "Components/ObjectModels/RenderPipeline/PI_FrameReader.h"
#include "Host/AV/Asset.h"
#include "Host/AV/VideoReader.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Graphics/ImageCodec.h"
#include "tests/Components/ObjectModels/RenderPipeline/RenderModelFixture.h"

namespace RenderModelTest {
namespace {

using MediaFixtures::FrameColour;
using RenderModel::pjError;
using RenderModel::pjSuccess;
using TimelineModel::Time;

struct Answer {
  int calls = 0;
  RenderModel::ProviderJobResult result = pjError;
  Time requested;
  Time delivered;
};

void Record(std::shared_ptr<TimelineModel::IMedia>, Time requested, std::shared_ptr<Orsa::IBuffer>,
            RenderModel::ProviderJobResult result, void* context, Time delivered) {
  auto* answer = static_cast<Answer*>(context);
  ++answer->calls;
  answer->result = result;
  answer->requested = requested;
  answer->delivered = delivered;
}

class FrameReaderTest : public MediaTest {
 protected:
  Answer Read(const std::shared_ptr<TimelineModel::IMedia>& media, Time time, const std::shared_ptr<MemoryBuffer>& buffer,
              const PI_ReaderSession& session = nullptr) {
    Answer answer;
    PI_RenderAndScaleMediaSampleToOrsaBuffer(session, media, time, buffer, Record, &answer, kMode);
    EXPECT_EQ(answer.calls, 1);
    return answer;
  }
};

TEST_F(FrameReaderTest, TheFrameAtOrAfterTheTimeInItsColourAndTheLastPastTheEnd) {
  auto media = Movie("frames.mp4");
  struct Case {
    Time asked;
    int frame;
    int64_t delivered;
  };
  const Case cases[] = {
      {Time(0, 600), 0, 0},    {Time(20, 600), 1, 20},  {Time(30, 600), 2, 40},     // between frames: the next
      {Time(100, 600), 5, 100}, {Time(580, 600), 29, 580}, {Time(600, 600), 29, 580},  // the end: the last frame
      {Time(9000, 600), 29, 580}, {Time(1, 30), 1, 20},                              // other timescales
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked.value);
    auto buffer = std::make_shared<MemoryBuffer>(160, 120);
    const Answer answer = Read(media, c.asked, buffer);
    ASSERT_EQ(answer.result, pjSuccess);
    EXPECT_EQ(answer.delivered.value, c.delivered);
    EXPECT_EQ(answer.delivered.timescale, 600);
    for (auto [x, y] : {std::pair{0, 0}, {80, 60}, {159, 119}}) EXPECT_TRUE(IsColour(buffer->Pixel(x, y), FrameColour(c.frame)));
  }
}

TEST_F(FrameReaderTest, KeptDecodersGiveTheFramesANewReaderGives) {
  auto media = Movie("kept.mp4");
  auto other = Movie("other.mp4");
  // Forward by a frame, the same time again, between frames, back, far ahead, another video
  // between two reads of the first, a different buffer size, and back from a decoder that was
  // new at a later time.
  struct Case {
    std::shared_ptr<TimelineModel::Media> media;
    int64_t asked;
    int frame;
    int width = 160;
  };
  const Case cases[] = {{media, 0, 0},   {media, 20, 1},  {media, 20, 1},  {media, 30, 2},  {media, 40, 2},
                        {media, 60, 3},  {media, 20, 1},  {other, 40, 2},  {media, 80, 4},  {media, 560, 28},
                        {media, 580, 29}, {media, 900, 29}, {media, 100, 5}, {media, 120, 6, 80}, {media, 140, 7},
                        {media, 400, 20, 40}, {media, 200, 10, 40}};
  for (bool readAhead : {false, true}) {
    for (size_t limit : {size_t{4}, size_t{1}, size_t{0}}) {
      PI_SetKeptDecoderLimit(limit);
      for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(limit) + " decoders" + (readAhead ? " reading ahead" : "") + ", asked " +
                     std::to_string(c.asked));
        auto buffer = std::make_shared<MemoryBuffer>(c.width, 120);
        const Answer answer = Read(c.media, Time(c.asked, 600), buffer);
        ASSERT_EQ(answer.result, pjSuccess);
        EXPECT_EQ(answer.delivered.value, c.frame * 20);
        EXPECT_TRUE(IsColour(buffer->Pixel(c.width / 2, 60), FrameColour(c.frame)));
        if (readAhead) PI_ReadAheadKeptDecoders();
      }
      PI_EndKeptDecoders();
    }
  }
  PI_SetKeptDecoderLimit(4);
}

TEST_F(FrameReaderTest, AFrameReadAheadIsThePictureAFreshReadGives) {
  // Stepping on frame by frame with the next frame read ahead, filling the buffer as it is and
  // placed with bars, against the same frames read by a new decoder each.
  auto fills = Movie("ahead-fills.mp4");
  auto fit = Movie("ahead-fit.mp4", {}, TimelineModel::fmAspectFit);
  struct Case {
    const char* what;
    std::shared_ptr<TimelineModel::Media> media;
    int width, height;
  };
  const Case cases[] = {{"fills", fills, 320, 240}, {"aspect fit", fit, 200, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<uint8_t>> fresh;
    PI_SetKeptDecoderLimit(0);
    for (int frame = 3; frame < 9; ++frame) {
      auto buffer = std::make_shared<MemoryBuffer>(c.width, c.height);
      ASSERT_EQ(Read(c.media, Time(frame * 20, 600), buffer).result, pjSuccess);
      fresh.push_back(buffer->pixels_);
    }
    PI_SetKeptDecoderLimit(4);
    for (int frame = 3; frame < 9; ++frame) {
      SCOPED_TRACE(frame);
      auto buffer = std::make_shared<MemoryBuffer>(c.width, c.height);
      const Answer answer = Read(c.media, Time(frame * 20, 600), buffer);
      ASSERT_EQ(answer.result, pjSuccess);
      EXPECT_EQ(answer.delivered.value, frame * 20);
      EXPECT_TRUE(buffer->pixels_ == fresh[static_cast<size_t>(frame - 3)]);
      PI_ReadAheadKeptDecoders();
    }
    PI_EndKeptDecoders();
  }
}

TEST_F(FrameReaderTest, AReadWhileTheDecoderReadsAheadGetsItsOwnFrame) {
  // Each read races the read ahead of the one before on another thread: whichever comes first,
  // the answer is the frame asked, and ending the decoders waits for the read ahead.
  auto media = Movie("race.mp4");
  for (int frame = 0; frame < 30; ++frame) {
    SCOPED_TRACE(frame);
    std::thread ahead([] { PI_ReadAheadKeptDecoders(); });
    auto buffer = std::make_shared<MemoryBuffer>(160, 120);
    const Answer answer = Read(media, Time(frame * 20, 600), buffer);
    ahead.join();
    ASSERT_EQ(answer.result, pjSuccess);
    EXPECT_EQ(answer.delivered.value, frame * 20);
    EXPECT_TRUE(IsColour(buffer->Pixel(80, 60), FrameColour(frame)));
  }
  std::thread ahead([] { PI_ReadAheadKeptDecoders(); });
  PI_EndKeptDecoders();
  ahead.join();
}

TEST_F(FrameReaderTest, AFrameThatFillsTheBufferIsTheReadersOwnPictureByteForByte) {
  // Converted straight into the buffer: the picture the reader gives, opaque, in every byte,
  // from a kept session and from a single-frame read alike.
  auto media = Movie("fills.mp4");
  const std::string path = folder_ + "/fills.mp4";
  auto asset = AV::Asset::Open(path);
  ASSERT_TRUE(asset);
  auto reader = AV::VideoReader::Create(*asset, *asset->FirstTrack(AV::MediaType::Video), {320, 240},
                                        {AV::Time(100, 600), AV::Time::Invalid()});
  ASSERT_TRUE(reader);
  std::shared_ptr<AV::VideoFrame> expected = reader->CopyNextFrame();
  ASSERT_TRUE(expected);
  PI_ReaderSession session = PI_OpenReaderSession(media, Time(100, 600), Time(500, 600), 320, 240);
  ASSERT_TRUE(session);
  for (bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "session" : "single read");
    auto buffer = std::make_shared<MemoryBuffer>(320, 240);
    ASSERT_EQ(Read(media, Time(100, 600), buffer, kept ? session : nullptr).result, pjSuccess);
    int differing = 0;
    for (int y = 0; y < 240; ++y) {
      const uint8_t* row = expected->Row(y);
      for (int x = 0; x < 320; ++x) {
        const std::vector<int> got = buffer->Pixel(x, y);
        for (int k = 0; k < 3; ++k) differing += got[static_cast<size_t>(k)] != row[x * 4 + k];
        differing += got[3] != 255;
      }
    }
    EXPECT_EQ(differing, 0);
  }
  PI_EndReaderSession(session);
}

TEST_F(FrameReaderTest, AspectFitLeavesOpaqueBlackBarsAndFillCoversTheBuffer) {
  auto fit = Movie("fit.mp4", {}, TimelineModel::fmAspectFit);
  auto buffer = std::make_shared<MemoryBuffer>(200, 100);  // 4:3 into 2:1: bars left and right
  ASSERT_EQ(Read(fit, Time(0, 600), buffer).result, pjSuccess);
  EXPECT_EQ(buffer->Pixel(5, 50), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(buffer->Pixel(194, 50), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_TRUE(IsColour(buffer->Pixel(100, 50), FrameColour(0)));

  auto stretch = MediaFor(LibraryModel::atVideo, folder_ + "/fit.mp4", TimelineModel::fmStretchToFill);
  auto full = std::make_shared<MemoryBuffer>(200, 100);
  ASSERT_EQ(Read(stretch, Time(0, 600), full).result, pjSuccess);
  EXPECT_TRUE(IsColour(full->Pixel(2, 50), FrameColour(0)));
  EXPECT_TRUE(IsColour(full->Pixel(197, 50), FrameColour(0)));
}

TEST_F(FrameReaderTest, AQuarterTurnMediaIsDrawnUpright) {
  MediaFixtures::ClipRecipe spec;
  spec.orientationMark = true;  // white top-left quarter of the stored picture
  spec.withAudio = false;
  ASSERT_TRUE(MediaFixtures::WriteClip(folder_ + "/plain.mov", spec));
  // Shown turned a quarter clockwise: the stored top-left lands at the shown top-right.
  ASSERT_TRUE(MediaFixtures::Remux(folder_ + "/plain.mov", folder_ + "/turned.mov",
                                   Graphics::AffineTransform{0, 1, -1, 0, 240, 0}, std::nullopt));
  auto media = MediaFor(LibraryModel::atVideo, folder_ + "/turned.mov", TimelineModel::fmStretchToFill);
  auto buffer = std::make_shared<MemoryBuffer>(120, 160);  // portrait, as shown
  ASSERT_EQ(Read(media, Time(0, 600), buffer).result, pjSuccess);
  const MediaFixtures::Colour white{255, 255, 255};
  EXPECT_TRUE(IsColour(buffer->Pixel(100, 20), white));
  EXPECT_TRUE(IsColour(buffer->Pixel(20, 20), FrameColour(0)));
  EXPECT_TRUE(IsColour(buffer->Pixel(20, 140), FrameColour(0)));
  EXPECT_TRUE(IsColour(buffer->Pixel(100, 140), FrameColour(0)));
}

TEST_F(FrameReaderTest, AKeptSessionReadsForwardAndEndsInAnError) {
  auto media = Movie("session.mp4");
  PI_ReaderSession session = PI_OpenReaderSession(media, Time(100, 600), media->GetMaxDurationForTimecode(kMode), 64, 48);
  ASSERT_NE(session, nullptr);
  auto buffer = std::make_shared<MemoryBuffer>(64, 48);
  EXPECT_EQ(Read(media, Time(100, 600), buffer, session).delivered.value, 100);
  EXPECT_EQ(Read(media, Time(200, 600), buffer, session).delivered.value, 200);
  // Behind the reader: the first frame it still has.
  const Answer behind = Read(media, Time(0, 600), buffer, session);
  EXPECT_EQ(behind.result, pjSuccess);
  EXPECT_EQ(behind.delivered.value, 220);
  EXPECT_TRUE(IsColour(buffer->Pixel(32, 24), FrameColour(11)));
  EXPECT_EQ(Read(media, Time(580, 600), buffer, session).result, pjSuccess);
  EXPECT_EQ(Read(media, Time(580, 600), buffer, session).result, pjError);  // run out
  PI_EndReaderSession(session);
}

TEST_F(FrameReaderTest, UnreadableSourcesAnswerAnErrorAndLeaveTheBuffer) {
  std::ofstream(folder_ + "/garbage.mp4") << std::string(2048, 'x');
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(LibraryModel::atVideo);
  asset->SetURL("http://127.0.0.1:9/remote.mp4");  // never opened: only local files are read
  auto remote = std::make_shared<TimelineModel::Media>(asset, std::weak_ptr<TimelineModel::TimelineArchive>(), false);
  remote->SetMaxDuration(Time(600, 600));
  auto garbageAsset = std::make_shared<LibraryModel::Asset>();
  garbageAsset->SetAssetType(LibraryModel::atVideo);
  garbageAsset->SetURL(PI_Paths_FileURLForPath(folder_ + "/garbage.mp4"));
  auto garbage =
      std::make_shared<TimelineModel::Media>(garbageAsset, std::weak_ptr<TimelineModel::TimelineArchive>(), false);
  garbage->SetMaxDuration(Time(600, 600));
  for (const auto& media : {remote, garbage}) {
    auto buffer = std::make_shared<MemoryBuffer>(16, 16, 0x33);
    const Answer answer = Read(media, Time(0, 600), buffer);
    EXPECT_EQ(answer.result, pjError);
    EXPECT_EQ(buffer->Pixel(8, 8), (std::vector<int>{0x33, 0x33, 0x33, 0x33}));
  }
}

TEST_F(FrameReaderTest, APhotoLeavesTransparentBarsAndArrivesWithoutWaiting) {
  std::vector<uint8_t> red(100 * 100 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i + 2] = red[i + 3] = 255;
  ASSERT_TRUE(Graphics::WritePNGFile(Graphics::Image::FromPixels(100, 100, red.data(), 400), folder_ + "/red.png"));
  auto photo = MediaFor(LibraryModel::atPhoto, folder_ + "/red.png", TimelineModel::fmAspectFit);
  auto buffer = std::make_shared<MemoryBuffer>(200, 100);
  Answer answer;
  PI_RenderAndScalePhotoToOrsaBuffer(photo, Time(0, 600), buffer, Record, &answer);
  // Files arrive on the main queue: the test runs the main loop, it never blocks on it.
  ASSERT_TRUE(Dispatch::RunLoop::Main().RunUntil([&] { return answer.calls > 0; }, 10));
  EXPECT_EQ(answer.calls, 1);
  EXPECT_EQ(answer.result, pjSuccess);
  EXPECT_EQ(buffer->Pixel(10, 50), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(buffer->Pixel(190, 50), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(buffer->Pixel(100, 50), (std::vector<int>{0, 0, 255, 255}));

  auto missing = MediaFor(LibraryModel::atPhoto, folder_ + "/none.png");
  Answer failed;
  auto untouched = std::make_shared<MemoryBuffer>(8, 8, 0x44);
  PI_RenderAndScalePhotoToOrsaBuffer(missing, Time(0, 600), untouched, Record, &failed);
  ASSERT_TRUE(Dispatch::RunLoop::Main().RunUntil([&] { return failed.calls > 0; }, 10));
  EXPECT_EQ(failed.result, pjError);
  EXPECT_EQ(untouched->Pixel(4, 4), (std::vector<int>{0x44, 0x44, 0x44, 0x44}));
}

}  // namespace
}  // namespace RenderModelTest
