// The media queue under concurrent first calls, and natural sizes of movies made at test time.
#include "Platform/Media/PI_Media.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <latch>
#include <thread>
#include <vector>

#include "tests/Support/TestHome.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
}

namespace {

// Writes a few MPEG-4 frames of `width` x `height` into a QuickTime movie; with `rotation` the
// track carries a display matrix turning it by that many degrees.
void WriteMovie(const std::string& path, int width, int height, double rotation = 0) {
  // Tests that the media queue is made once however many threads ask for it first, and that a
  // movie's natural size comes from its first video track. The movies are encoded on the spot with
  // FFmpeg and the sound file is written field by field, so no media files have to be kept with
  // the tests. The rotation is read back from the turned movie before sizes are compared, since a
  // missing display matrix would make that case pass for nothing. Inputs without a readable video
  // track are expected to give 0 x 0.
  AVFormatContext* out = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, "mov", path.c_str()), 0);
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  // A failed ASSERT returns from this helper only; the calling test carries on and then fails on
  // the size of the incomplete movie.
  ASSERT_NE(codec, nullptr);
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  encoder->width = width;
  encoder->height = height;
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  encoder->time_base = {1, 25};
  encoder->framerate = {25, 1};
  // Such a container keeps the codec's setup data in its header, so the flag must be set before
  // the encoder is opened and its parameters are copied to the stream.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  ASSERT_GE(avcodec_open2(encoder, codec, nullptr), 0);
  AVStream* stream = avformat_new_stream(out, nullptr);
  avcodec_parameters_from_context(stream->codecpar, encoder);
  stream->time_base = encoder->time_base;
  if (rotation != 0) {
    // A display matrix is nine 32-bit values, hence 9 * 4 bytes. It is attached before the header
    // is written and only describes how to show the picture; the coded frames keep their width and
    // height.
    auto* matrix = reinterpret_cast<int32_t*>(av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * 4));
    av_display_rotation_set(matrix, rotation);
  }
  ASSERT_GE(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
  ASSERT_GE(avformat_write_header(out, nullptr), 0);

  AVFrame* frame = av_frame_alloc();
  frame->format = encoder->pix_fmt;
  frame->width = width;
  frame->height = height;
  ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
  AVPacket* packet = av_packet_alloc();
  auto drain = [&] {
    while (avcodec_receive_packet(encoder, packet) == 0) {
      // Writing the header may have changed the stream's time base, so the encoder's ticks of 1/25
      // s are converted to whatever it is now.
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      av_interleaved_write_frame(out, packet);
    }
  };
  for (int i = 0; i < 3; ++i) {
    // The encoder may still hold a reference to the previous picture's buffer; this gives the
    // frame its own copy before it is overwritten.
    av_frame_make_writable(frame);
    for (int plane = 0; plane < 3; ++plane) {
      // The two colour planes of YUV420P have half the rows, rounded up: a height of 36 gives 18.
      int rows = plane == 0 ? height : (height + 1) / 2;
      std::memset(frame->data[plane], 16 + 40 * i + plane, static_cast<size_t>(frame->linesize[plane]) * rows);
    }
    frame->pts = i;
    ASSERT_GE(avcodec_send_frame(encoder, frame), 0);
    drain();
  }
  // A null frame tells the encoder that the input has ended. The second drain collects packets it
  // held back, which must be in the file before the trailer.
  avcodec_send_frame(encoder, nullptr);
  drain();
  av_write_trailer(out);
  avio_closep(&out->pb);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&encoder);
  avformat_free_context(out);
}

// A valid WAV file of a tenth of a second of silence: sound, no video track.
void WriteWave(const std::string& path) {
  const uint32_t rate = 8000, samples = 800, dataBytes = samples * 2;
  std::ofstream file(path, std::ios::binary);
  // Both helpers write the host's byte order, which matches WAV on a little-endian machine.
  auto u32 = [&](uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
  file.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes minus 8, plus 1600 data bytes,
  // is 1636.
  u32(36 + dataBytes);
  file.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  file.write("data", 4);
  u32(dataBytes);
  std::vector<char> silence(dataBytes, 0);
  file.write(silence.data(), dataBytes);
}

// The rotation the first stream of the file is shown with, as the fixture check.
double RotationOf(const std::string& path) {
  AVFormatContext* format = nullptr;
  // A file that cannot be opened gives 0, just like one without a matrix, so only a nonzero result
  // says something about the file.
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return 0;
  double rotation = 0;
  if (format->nb_streams > 0) {
    const uint8_t* matrix = av_stream_get_side_data(format->streams[0], AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (matrix) rotation = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  }
  avformat_close_input(&format);
  return rotation;
}

TEST(PI_Media, ConcurrentFirstCallsMakeOneMediaQueue) {
  constexpr int kThreads = 16;
  std::latch start(kThreads);
  std::vector<Dispatch::SerialQueue*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // All 16 threads are released together, so that their first calls race to create the queue.
      start.arrive_and_wait();
      seen[i] = PI_Media_GetQueue().get();
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_NE(seen[0], nullptr);
  for (auto* queue : seen) EXPECT_EQ(queue, seen[0]);
  const auto& queue = PI_Media_GetQueue();
  EXPECT_EQ(queue->Label(), "com.quindle.mediaQueue");
  EXPECT_EQ(queue->GetPriority(), Dispatch::Priority::Default);
  bool onQueue = false;
  // Sync returns only after the block has run, so `onQueue` is set before it is read and the
  // captured reference stays valid.
  queue->Sync([&] { onQueue = PI_Media_GetQueue()->IsCurrent(); });
  EXPECT_TRUE(onQueue);
}

TEST(PI_Media, NaturalSizeIsTheCodedSizeOfTheFirstVideoTrack) {
  std::string folder = TestSupport::MakeTempFolder("movies");
  WriteMovie(folder + "/wide.mov", 64, 36);
  WriteMovie(folder + "/Tom's trip.mov", 48, 64);
  WriteMovie(folder + "/turned.mov", 64, 36, 90);
  WriteWave(folder + "/sound.wav");
  std::ofstream(folder + "/notes.mov") << "This is a text file, not a movie.\n";
  // Only the size of the angle is compared, so the test does not depend on which direction counts
  // as positive.
  ASSERT_EQ(std::abs(RotationOf(folder + "/turned.mov")), 90.0);

  struct Case {
    std::string url;
    PI_VideoSize want;
  };
  // One movie is asked for both as a file URL and as a plain path, and the name with an apostrophe
  // and a space both raw and percent-encoded. The 0 x 0 rows cover sound only, text, a missing
  // file, a folder, an empty string and other schemes.
  const Case cases[] = {
      {"file://" + folder + "/wide.mov", {64, 36}},
      {folder + "/wide.mov", {64, 36}},
      {"file://" + folder + "/Tom's trip.mov", {48, 64}},
      {"file://" + folder + "/Tom%27s%20trip.mov", {48, 64}},
      // Shown turned, but the natural size is the size before the turn.
      {"file://" + folder + "/turned.mov", {64, 36}},
      {"file://" + folder + "/sound.wav", {0, 0}},
      {"file://" + folder + "/notes.mov", {0, 0}},
      {"file://" + folder + "/missing.mov", {0, 0}},
      {"file://" + folder, {0, 0}},
      {"", {0, 0}},
      {"photoid:///1234-ABCD", {0, 0}},
      {"http://127.0.0.1:9/wide.mov", {0, 0}},
  };
  for (const auto& c : cases) {
    PI_VideoSize got = PI_Media_GetVideoNaturalSize(c.url);
    EXPECT_EQ(got.width, c.want.width) << c.url;
    EXPECT_EQ(got.height, c.want.height) << c.url;
  }
}

}  // namespace
