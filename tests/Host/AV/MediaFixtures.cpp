// Test movies made by the writer, and a remuxer for container-only facts.
#include "tests/Host/AV/MediaFixtures.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Host/AV/AudioBuffer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace MediaFixtures {

// Makes test movies whose frames can be told apart by colour, and finds a frame's index again from
// a decoded pixel. WriteClip paints each picture and computes its share of the tone, then feeds
// both to AV::AssetWriter; PixelAt and IndexOfColour undo the painting after lossy coding. Remux
// rewrites only the container through libavformat, and RunFfmpeg runs the ffmpeg program as a
// child process. Failures come back as false, and WriteClip also records them against the running
// test.
Colour FrameColour(int index) {
  return Colour{32 + 64 * ((index / 16) % 4), 32 + 64 * ((index / 4) % 4), 32 + 64 * (index % 4)};
}

AV::VideoFrame MakeFramePicture(const ClipRecipe& spec, int index) {
  AV::VideoFrame picture(spec.width, spec.height);
  Colour c = FrameColour(index);
  for (int y = 0; y < spec.height; ++y) {
    uint8_t* p = picture.Row(y);
    for (int x = 0; x < spec.width; ++x, p += 4) {
      bool mark = spec.orientationMark && x < spec.width / 2 && y < spec.height / 2;
      // Bytes go blue, green, red, alpha, the order PixelAt reads them in.
      p[0] = static_cast<uint8_t>(mark ? 255 : c.b);
      p[1] = static_cast<uint8_t>(mark ? 255 : c.g);
      p[2] = static_cast<uint8_t>(mark ? 255 : c.r);
      p[3] = 255;
    }
  }
  return picture;
}

// The value depends only on the sample's place in the whole clip, so the wave runs on unbroken
// from one buffer to the next.
float ToneSample(int channel, int64_t sampleIndex, int sampleRate) {
  double frequency = channel == 0 ? 440.0 : 660.0;
  return static_cast<float>(0.5 * std::sin(2.0 * M_PI * frequency * static_cast<double>(sampleIndex) / sampleRate));
}

bool WriteClip(const std::string& path, const ClipRecipe& spec) {
  AV::Error error;
  std::unique_ptr<AV::AssetWriter> writer = AV::AssetWriter::Create(path, spec.fileType, &error);
  EXPECT_TRUE(writer) << error;
  // EXPECT_TRUE records the failure but does not stop, so the null writer has to be turned away
  // here.
  if (!writer) return false;
  AV::VideoEncoderSettings video;
  video.width = spec.width;
  video.height = spec.height;
  video.profile = spec.profile;
  video.level = spec.level;
  // Ten bits a second for each pixel, 768000 for 320 by 240. The cast makes the product 64 bits
  // wide before it can overflow.
  video.averageBitRate = static_cast<int64_t>(spec.width) * spec.height * 10;
  video.maxKeyFrameInterval = spec.keyInterval;
  video.expectedFrameRate = static_cast<double>(spec.timeScale) / spec.timeStep;
  video.timeScale = spec.timeScale;
  AV::AudioEncoderSettings audio;
  audio.sampleRate = spec.sampleRate;
  audio.bitRate = 4 * spec.sampleRate;
  bool ok = true;
  // Tracks are added in the order wanted in the file; audioFirst lets just one of the two audio
  // lines run.
  if (spec.withAudio && spec.audioFirst) ok = ok && writer->AddAudioInput(audio);
  if (spec.withVideo) ok = ok && writer->AddVideoInput(video);
  if (spec.withAudio && !spec.audioFirst) ok = ok && writer->AddAudioInput(audio);
  writer->SetShouldOptimizeForNetworkUse(spec.optimizeForNetwork);
  // Once a step fails, ok stays false and skips the later ones, so the failure is reported once,
  // at the end.
  ok = ok && writer->StartWriting();

  int64_t samplesWritten = 0;
  for (int i = 0; ok && i < spec.frameCount; ++i) {
    if (spec.withVideo) {
      AV::VideoFrame picture = MakeFramePicture(spec, i);
      ok = writer->AppendVideoFrame(picture, AV::Time(static_cast<int64_t>(i) * spec.timeStep, spec.timeScale));
    }
    if (ok && spec.withAudio) {
      // Counted from the clip's start, not frame by frame, so rounding never adds up. At 44100 Hz
      // a 20/600 frame is exactly 1470 samples; with steps of 1001/30000 the buffers would hold
      // 1471, 1471 and 1472.
      int64_t until = static_cast<int64_t>(i + 1) * spec.timeStep * spec.sampleRate / spec.timeScale;
      AV::AudioBuffer buffer;
      buffer.format = AV::SampleFormat::Int16;
      buffer.channelCount = 2;
      buffer.sampleRate = spec.sampleRate;
      buffer.frameCount = until - samplesWritten;
      buffer.presentationTime = AV::Time(samplesWritten, spec.sampleRate);
      // Four bytes hold one 16-bit sample for each of the two channels.
      buffer.data.resize(static_cast<size_t>(buffer.frameCount) * 4);
      auto* samples = reinterpret_cast<int16_t*>(buffer.data.data());
      for (int64_t s = 0; s < buffer.frameCount; ++s) {
        for (int c = 0; c < 2; ++c) {
          samples[s * 2 + c] = static_cast<int16_t>(std::lround(ToneSample(c, samplesWritten + s, spec.sampleRate) * 32767));
        }
      }
      ok = writer->AppendAudio(buffer);
      samplesWritten = until;
    }
  }
  ok = ok && writer->FinishWriting();
  EXPECT_TRUE(ok) << writer->error();
  return ok;
}

bool Remux(const std::string& from, const std::string& to, std::optional<Graphics::AffineTransform> transform,
           std::optional<std::pair<int, int>> pixelAspect) {
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, from.c_str(), nullptr, nullptr) < 0) return false;
  avformat_find_stream_info(input, nullptr);
  AVFormatContext* output = nullptr;
  // The container format is chosen from the extension of the output name.
  avformat_alloc_output_context2(&output, nullptr, nullptr, to.c_str());
  bool ok = output != nullptr;
  for (unsigned i = 0; ok && i < input->nb_streams; ++i) {
    AVStream* in = input->streams[i];
    AVStream* out = avformat_new_stream(output, nullptr);
    avcodec_parameters_copy(out->codecpar, in->codecpar);
    // Codec tags belong to a container format; zero lets the muxer choose one that fits the
    // output.
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;
    if (in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      if (transform) {
        auto* m = reinterpret_cast<int32_t*>(av_stream_new_side_data(out, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        // The first two columns are 16.16 fixed point and the last is 2.30, so 1 is stored as
        // 65536, a shift of 240 as 15728640, and the corner 1 as 1 << 30.
        int32_t values[9] = {static_cast<int32_t>(transform->a * 65536), static_cast<int32_t>(transform->b * 65536), 0,
                             static_cast<int32_t>(transform->c * 65536), static_cast<int32_t>(transform->d * 65536), 0,
                             static_cast<int32_t>(transform->tx * 65536), static_cast<int32_t>(transform->ty * 65536),
                             1 << 30};
        std::memcpy(m, values, sizeof values);
      }
      if (pixelAspect) {
        out->sample_aspect_ratio = AVRational{pixelAspect->first, pixelAspect->second};
        // Both places must agree, as libavformat refuses to write a header when they differ.
        out->codecpar->sample_aspect_ratio = out->sample_aspect_ratio;
      }
    }
  }
  ok = ok && avio_open(&output->pb, to.c_str(), AVIO_FLAG_WRITE) >= 0;
  // Keep the video track's time scale, which the muxer would otherwise raise.
  AVDictionary* options = nullptr;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      av_dict_set_int(&options, "video_track_timescale", input->streams[i]->time_base.den, 0);
    }
  }
  ok = ok && avformat_write_header(output, &options) >= 0;
  // Writing the header leaves the options it did not use in the dictionary, which still has to be
  // freed.
  av_dict_free(&options);
  AVPacket* packet = av_packet_alloc();
  while (ok && av_read_frame(input, packet) >= 0) {
    AVStream* in = input->streams[packet->stream_index];
    AVStream* out = output->streams[packet->stream_index];
    // Output streams were made in input order, so one index serves both. Writing the header may
    // have changed the output time base, hence the rescaling after it.
    av_packet_rescale_ts(packet, in->time_base, out->time_base);
    // The byte position was that of the source file, so it is marked unknown.
    packet->pos = -1;
    ok = av_interleaved_write_frame(output, packet) >= 0;
    // The interleaved write has already taken over the packet's data and left it blank; this call
    // leaves it ready for the next read in either case.
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  ok = ok && av_write_trailer(output) >= 0;
  if (output) {
    // Freeing the context does not close the file it writes to, so that comes first.
    avio_closep(&output->pb);
    avformat_free_context(output);
  }
  avformat_close_input(&input);
  return ok;
}

bool RunFfmpeg(const std::vector<std::string>& arguments, std::string* errorText) {
  std::vector<std::string> all = {"ffmpeg", "-y", "-nostdin", "-loglevel", "error"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of all, which must not change from here until the child is
  // started.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int errorPipe[2];
  if (pipe(errorPipe) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errorPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, errorPipe[0]);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go before the reading starts, or read would never meet
  // the end of the pipe.
  close(errorPipe[1]);
  std::string text;
  char buffer[4096];
  // Read to the end before waiting for the child: one that fills the pipe would block on its
  // writing and never exit.
  for (ssize_t n; (n = read(errorPipe[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(errorPipe[0]);
  int status = 0;
  // When nothing was started there is no child to wait for. A child ended by a signal counts as
  // failed, whatever it printed.
  const bool ran = spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (errorText) *errorText = spawned == 0 ? text : "cannot start ffmpeg";
  return ran;
}

Colour PixelAt(const AV::VideoFrame& frame, int x, int y) {
  const uint8_t* p = frame.Row(y) + x * 4;
  return Colour{p[0], p[1], p[2]};
}

bool Near(const Colour& a, const Colour& b, int tolerance) {
  return std::abs(a.b - b.b) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.r - b.r) <= tolerance;
}

int IndexOfColour(const Colour& colour, int tolerance) {
  // The first match is returned. Colours are 64 apart in a channel, so below a tolerance of 32 no
  // more than one can match. Index 27 is 1, 2, 3 in base four, hence blue 96, green 160, red 224.
  // White is 31 away from the brightest frame colour, so the default 24 gives -1 for the mark.
  for (int i = 0; i < 64; ++i) {
    if (Near(colour, FrameColour(i), tolerance)) return i;
  }
  return -1;
}

}  // namespace MediaFixtures
