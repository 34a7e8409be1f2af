// The plain-FFmpeg peer of the media benchmarks: libx264 into MPEG-4 with the movie writer's
// settings, and a decoder of a file's video track, driven by FFmpeg's own calls only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace FFmpegPeer {

struct EncoderSettings {
  int width = 1920;
  int height = 1080;
  int timeScale = 600;
  int frameStep = 20;     // ticks a frame
  int keyInterval = 10;
  int64_t bitRate = 0;
};

class Encoder {
 public:
  ~Encoder();
  bool Open(const std::string& path, const EncoderSettings& settings);
  // A 4:2:0 frame of the encoder's size; its pts in the track's ticks.
  bool Encode(AVFrame* frame);
  bool Finish();
  // A writable frame of the encoder's format and size.
  AVFrame* Frame();

 private:
  void Drain();
  AVFormatContext* output_ = nullptr;
  AVCodecContext* context_ = nullptr;
  AVStream* stream_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  bool ok_ = false;
};

// Decodes every picture of the file's best video track in presentation order (the decoder's
// threads as the framework's), handing each to `take`; how many it decoded.
int DecodeVideo(const std::string& path, const std::function<void(AVFrame*)>& take);

}  // namespace FFmpegPeer
