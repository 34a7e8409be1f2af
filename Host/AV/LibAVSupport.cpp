// FFmpeg glue: log capture for error texts and the guarded opening of media files.
#include "Host/AV/LibAVSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "Host/Foundation/FileSystem.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace AV::LibAV {

namespace {

// The library's own error lines are kept per thread and added to our error texts instead of
// being printed.
thread_local std::string lastMessage;

void CaptureLog(void* object, int level, const char* format, va_list args) {
  if (level > AV_LOG_ERROR) return;
  char line[512];
  int printPrefix = 1;
  av_log_format_line2(object, level, format, args, line, sizeof line, &printPrefix);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (!text.empty()) lastMessage = text;
}

// Containers that user media, the photo library and our own renders come in. Playlists (hls),
// concatenation lists and image sequences are left out on purpose: they open other files.
constexpr const char* kFormatWhitelist =
    "mov,mp4,m4a,3gp,3g2,mj2,avi,mpeg,mpegts,mp3,aac,caf,aiff,wav,flac,ogg,matroska";

}  // namespace

void InstallLogCapture() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(CaptureLog); });
}

FramePtr MakeFrame() { return FramePtr(av_frame_alloc()); }
PacketPtr MakePacket() { return PacketPtr(av_packet_alloc()); }

std::string Describe(const std::string& what, int libraryError) {
  std::string text = what;
  if (libraryError < 0) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(libraryError, buffer, sizeof buffer);
    text += ": ";
    text += buffer;
  }
  if (!lastMessage.empty()) {
    text += " (" + lastMessage + ")";
    lastMessage.clear();
  }
  return text;
}

Error MakeError(ErrorCode code, const std::string& what, int libraryError) {
  Error error{code, Describe(what, libraryError)};
  // The library gives the system's errors as their negated numbers, its own as large tags.
  if (libraryError < 0 && libraryError > -4096) error.systemError = -libraryError;
  return error;
}

ResamplePtr OpenResampler(const AVChannelLayout& outLayout, AVSampleFormat outFormat, int outRate,
                          const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate, int* result) {
  SwrContext* raw = nullptr;
  // This FFmpeg takes the layouts by pointer to non-const; it only reads them.
  int status = swr_alloc_set_opts2(&raw, const_cast<AVChannelLayout*>(&outLayout), outFormat, outRate,
                                   const_cast<AVChannelLayout*>(&inLayout), inFormat, inRate, 0, nullptr);
  ResamplePtr resampler(raw);
  // The converter scales a downmix to at most 1 only for integer output unless asked to.
  if (status >= 0) status = av_opt_set_double(resampler.get(), "rematrix_maxval", 1.0, 0);
  if (status >= 0) status = swr_init(resampler.get());
  if (result) *result = status;
  if (status < 0) return nullptr;
  return resampler;
}

void SetError(Error* out, ErrorCode code, const std::string& description) {
  if (out) *out = Error{code, description};
}

InputPtr OpenInput(const std::string& path, Error* error) {
  InstallLogCapture();
  lastMessage.clear();
  if (path.empty() || path.front() != '/') {
    SetError(error, ErrorCode::NotLocalFile, "not a local file path: \"" + path + "\"");
    return nullptr;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    int err = errno;
    SetError(error, err == ENOENT ? ErrorCode::FileNotFound : ErrorCode::NotReadable,
             "cannot open \"" + path + "\": " + std::strerror(err));
    return nullptr;
  }
  // Pipes and devices could block forever or never end.
  if (!S_ISREG(info.st_mode)) {
    SetError(error, ErrorCode::NotReadable, "not a regular file: \"" + path + "\"");
    return nullptr;
  }
  if (info.st_size == 0) {
    SetError(error, ErrorCode::NotReadable, "empty file: \"" + path + "\"");
    return nullptr;
  }

  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", kFormatWhitelist, 0);
  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) {
    av_dict_free(&options);
    SetError(error, ErrorCode::NotReadable, "out of memory");
    return nullptr;
  }
  raw->protocol_whitelist = av_strdup("file");
  raw->format_whitelist = av_strdup(kFormatWhitelist);
  // "file:" keeps any colon in the path from being read as a protocol name.
  std::string url = "file:" + path;
  int result = avformat_open_input(&raw, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (result < 0) {
    // avformat_open_input frees the context on failure.
    if (error) *error = MakeError(ErrorCode::NotReadable, "not a readable media file \"" + path + "\"", result);
    return nullptr;
  }
  InputPtr input(raw);
  result = avformat_find_stream_info(input.get(), nullptr);
  if (result < 0) {
    if (error) *error = MakeError(ErrorCode::NotReadable, "cannot read the streams of \"" + path + "\"", result);
    return nullptr;
  }
  return input;
}

const char* TakenContainerOf(const std::string& path, std::vector<uint8_t>* head) {
  // As much as the library itself looks at before it gives up on a file.
  constexpr size_t kProbeBytes = 1 << 20;
  std::vector<uint8_t> bytes = Foundation::ReadFileHead(path, kProbeBytes);
  if (bytes.empty()) return nullptr;
  const int size = int(bytes.size());
  bytes.resize(bytes.size() + AVPROBE_PADDING_SIZE, 0);
  // The bytes alone decide: no file name, whose extension would count for a container.
  AVProbeData probe{};
  probe.filename = "";
  probe.buf = bytes.data();
  probe.buf_size = size;
  int score = AVPROBE_SCORE_RETRY;
  const AVInputFormat* format = av_probe_input_format2(&probe, 1, &score);
  if (!format || av_match_list(format->name, kFormatWhitelist, ',') <= 0) return nullptr;
  if (head) {
    bytes.resize(size_t(size));
    *head = std::move(bytes);
  }
  return format->name;
}

bool StartsAsTakenContainer(const std::string& path) { return TakenContainerOf(path, nullptr) != nullptr; }

CodecPtr OpenDecoder(AVFormatContext* input, int streamIndex, Error* error, int threads) {
  AVStream* stream = input->streams[streamIndex];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) {
    SetError(error, ErrorCode::DecodeFailed,
             std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id));
    return nullptr;
  }
  CodecPtr context(avcodec_alloc_context3(codec));
  if (!context) {
    SetError(error, ErrorCode::DecodeFailed, "out of memory");
    return nullptr;
  }
  int result = avcodec_parameters_to_context(context.get(), stream->codecpar);
  if (result >= 0) {
    context->pkt_timebase = stream->time_base;
    context->thread_count = std::max(threads, 0);
    context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    result = avcodec_open2(context.get(), codec, nullptr);
  }
  if (result < 0) {
    if (error) *error = MakeError(ErrorCode::DecodeFailed, "cannot open the decoder", result);
    return nullptr;
  }
  return context;
}

Time StreamTime(int64_t pts, AVRational timeBase) {
  if (pts == AV_NOPTS_VALUE || timeBase.num <= 0 || timeBase.den <= 0) return Time::Invalid();
  if (timeBase.num == 1) return Time(pts, timeBase.den);
  // Rare time bases like 1001/30000 are brought to a whole-tick timescale.
  int64_t scale = timeBase.den;
  return Time(av_rescale_q(pts, timeBase, AVRational{1, static_cast<int>(scale)}), static_cast<int32_t>(scale));
}

int64_t StreamTicks(const Time& time, AVRational timeBase) {
  return av_rescale_q_rnd(time.value, AVRational{1, time.timescale}, timeBase,
                          static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

}  // namespace AV::LibAV

namespace AV::LibAV {

int64_t OriginTicks(const AVFormatContext* input, const AVStream* stream) {
  if (input->start_time == AV_NOPTS_VALUE || input->start_time <= 0) return 0;
  return av_rescale_q(input->start_time, AV_TIME_BASE_Q, stream->time_base);
}

bool IsPlayableVideo(const AVStream* stream) {
  return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
         !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && stream->codecpar->width > 0 &&
         stream->codecpar->height > 0;
}

}  // namespace AV::LibAV
