// The media queue and the natural size of a movie's video, read with libavformat.
#include "Platform/Media/PI_Media.h"

#include <optional>

#include "Platform/Paths/PI_Paths.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

const std::shared_ptr<Dispatch::SerialQueue>& PI_Media_GetQueue() {
  // Made once (a function-local static is thread-safe to initialise) and never destroyed, so
  // work queued late in the process does not race its end.
  static const auto* queue = new std::shared_ptr<Dispatch::SerialQueue>(
      std::make_shared<Dispatch::SerialQueue>("com.quindle.mediaQueue", Dispatch::Priority::Default));
  return *queue;
}

namespace {

// The local path a URL names: a file URL's path, or a plain absolute path.
std::string LocalPathOf(const std::string& url) {
  std::string path = PI_Paths_PathForFileURL(url);
  if (path.empty() && !url.empty() && url.front() == '/') path = url;
  return path;
}

// The coded size of the first video stream; nothing when there is none.
std::optional<PI_VideoSize> FirstVideoSize(const AVFormatContext* format) {
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* stream = format->streams[i];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;  // cover art is no track
    return PI_VideoSize{stream->codecpar->width, stream->codecpar->height};
  }
  return std::nullopt;
}

bool IsKnown(const std::optional<PI_VideoSize>& size) { return size && size->width > 0 && size->height > 0; }

}  // namespace

PI_VideoSize PI_Media_GetVideoNaturalSize(const std::string& url) {
  std::string path = LocalPathOf(url);
  if (path.empty()) return {};
  AVDictionary* options = nullptr;
  // Only the file protocol: a movie must not make us open network or other resources.
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* format = nullptr;
  std::string location = "file:" + path;
  int result = avformat_open_input(&format, location.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (result < 0) return {};
  std::optional<PI_VideoSize> size = FirstVideoSize(format);
  // Streams whose header lists no streams or tells no size need a look at their first packets.
  bool sizeUnknown = size ? !IsKnown(size) : (format->ctx_flags & AVFMTCTX_NOHEADER) != 0;
  if (sizeUnknown && avformat_find_stream_info(format, nullptr) >= 0) size = FirstVideoSize(format);
  avformat_close_input(&format);
  return IsKnown(size) ? *size : PI_VideoSize{};
}
