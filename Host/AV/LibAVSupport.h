// Internal glue to FFmpeg shared by the asset, readers, writer and image generator: owning
// pointers, error texts, and the one way a media file is opened (local regular files only).
#pragma once

#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "Host/AV/Error.h"
#include "Host/AV/Time.h"

namespace AV::LibAV {

struct InputDeleter {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleDeleter {
  void operator()(SwsContext* c) const { sws_freeContext(c); }
};
struct ResampleDeleter {
  void operator()(SwrContext* c) const { swr_free(&c); }
};

using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using ScalePtr = std::unique_ptr<SwsContext, ScaleDeleter>;
using ResamplePtr = std::unique_ptr<SwrContext, ResampleDeleter>;

FramePtr MakeFrame();
PacketPtr MakePacket();

// "what: library error text (last library message)".
std::string Describe(const std::string& what, int libraryError);
// Described so, with the system's error number when the library's error is one.
Error MakeError(ErrorCode code, const std::string& what, int libraryError);

// Routes the library's log lines into our error texts (once per process).
void InstallLogCapture();

// Opens a local media file and reads its stream facts. Only absolute paths of regular files are
// taken; the file protocol is the only one allowed and only the containers a video editor takes
// from users can be probed, so a stored path can never reach the network or nested playlists.
InputPtr OpenInput(const std::string& path, Error* error);

// Whether the first bytes of the local file at `path` are those of one of the containers
// OpenInput takes, whole or not: a file that starts so and does not open is a damaged one.
bool StartsAsTakenContainer(const std::string& path);
// The library's name of that container ("mov,mp4,m4a,3gp,3g2,mj2", "mp3", ...), null for none;
// `head` (optional) gets the first bytes looked at.
const char* TakenContainerOf(const std::string& path, std::vector<uint8_t>* head);

// A decoder for one stream of an open input (threads as the machine allows).
// `threads`: the decoder's threads, 0 for as many as the machine suits.
CodecPtr OpenDecoder(AVFormatContext* input, int streamIndex, Error* error, int threads = 0);

// A sample converter between two layouts, formats and rates, made ready. A downmix (5.1 to
// stereo) keeps the gains into each output channel summing to at most 1, so a full-scale source
// never clips; stereo and mono go through at their level. Null with the library's error in
// `result`.
ResamplePtr OpenResampler(const AVChannelLayout& outLayout, AVSampleFormat outFormat, int outRate,
                          const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate, int* result);

// Stream timestamps <-> media times.
Time StreamTime(int64_t pts, AVRational timeBase);
int64_t StreamTicks(const Time& time, AVRational timeBase);  // rounded to the nearest tick

void SetError(Error* out, ErrorCode code, const std::string& description);

}  // namespace AV::LibAV

namespace AV::LibAV {

// Ticks of a stream at which the media's time 0 lies: the container's start when it starts
// later than 0 (transport streams), else 0.
int64_t OriginTicks(const AVFormatContext* input, const AVStream* stream);

// True for streams that carry pictures to play (cover art is not a video track).
bool IsPlayableVideo(const AVStream* stream);

}  // namespace AV::LibAV
