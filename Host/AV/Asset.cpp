// Reading a media file's track facts through libavformat.
#include "Host/AV/Asset.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Host/AV/LibAVSupport.h"

extern "C" {
#include <libavutil/display.h>
}

namespace AV {

namespace {

// Opens a media file, turns each of its streams into a plain AssetTrack and keeps the result in an
// immutable Asset. Open first settles the track numbers for the whole file, then has DescribeTrack
// fill in one track at a time, and last derives the duration from the playable ones. The lookups
// at the end only search that stored list, while the two path checks read a file's beginning
// without building an Asset.
Graphics::AffineTransform TransformFromDisplayMatrix(const int32_t* m) {
  // The matrix is the container's track matrix: a b u / c d v / tx ty w, 16.16 fixed point.
  Graphics::AffineTransform t;
  // Dividing by 65536 undoes the 16.16 format: 65536 becomes 1.0 and -32768 becomes -0.5. Elements
  // 2, 5 and 8 are the u, v, w column, which an affine transform has no place for.
  t.a = m[0] / 65536.0;
  t.b = m[1] / 65536.0;
  t.c = m[3] / 65536.0;
  t.d = m[4] / 65536.0;
  t.tx = m[6] / 65536.0;
  t.ty = m[7] / 65536.0;
  return t;
}

// The container's track number where it has one above 0 (MP4 and MOV track ids), else the
// position from 1. Where that gives two tracks one number (AVI numbers its streams from 0), every
// track is numbered by its position instead.
std::vector<int64_t> TrackNumbers(const AVFormatContext* input) {
  std::vector<int64_t> numbers;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* stream = input->streams[i];
    numbers.push_back(stream->id > 0 ? stream->id : stream->index + 1);
  }
  std::vector<int64_t> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  // Sorting a copy puts equal numbers side by side and leaves the stream order of the result
  // alone. AVI ids 0 and 1 first give 1 (position) and 1 (id); the clash renumbers them 1 and 2.
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    for (unsigned i = 0; i < input->nb_streams; ++i) numbers[i] = input->streams[i]->index + 1;
  }
  return numbers;
}

AssetTrack DescribeTrack(const AVFormatContext* input, const AVStream* stream, int64_t trackID) {
  const AVCodecParameters* par = stream->codecpar;
  AssetTrack track;
  track.streamIndex = stream->index;
  track.trackID = trackID;
  track.codecName = avcodec_get_name(par->codec_id);
  track.naturalTimeScale = stream->time_base.den;

  for (int i = 0, n = avformat_index_get_entries_count(stream); i < n; ++i) {
    if (const AVIndexEntry* entry = avformat_index_get_entry(const_cast<AVStream*>(stream), i)) {
      track.totalSampleDataLength += entry->size;
    }
  }
  if (par->codec_tag != 0) {
    // The tag holds its first character in the lowest byte: 0x31637661 reads as 61 76 63 31,
    // "avc1". Zero bytes are dropped, so a shorter code has no embedded nulls.
    for (int shift = 0; shift < 32; shift += 8) {
      char c = static_cast<char>((par->codec_tag >> shift) & 0xFF);
      if (c != 0) track.formatName.push_back(c);
    }
  }

  if (LibAV::IsPlayableVideo(stream)) {
    track.mediaType = MediaType::Video;
  } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->sample_rate > 0 && par->ch_layout.nb_channels > 0) {
    track.mediaType = MediaType::Audio;
  }
  if (track.mediaType != MediaType::Other && !avcodec_find_decoder(par->codec_id)) {
    track.mediaType = MediaType::Other;  // nothing here can decode it
  }

  // Start times are made relative to the origin, and a stream without a start time begins at 0.
  int64_t origin = LibAV::OriginTicks(input, stream);
  int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time - origin;
  int64_t duration = stream->duration;
  // Without a usable length of its own, the stream takes the file's, converted from microseconds:
  // 2,500,000 in a 1/600 time base is 1500 ticks.
  if (duration == AV_NOPTS_VALUE || duration <= 0) {
    duration = input->duration == AV_NOPTS_VALUE ? 0
                                                  : av_rescale_q(input->duration, AV_TIME_BASE_Q, stream->time_base);
  }
  track.timeRange = TimeRange{LibAV::StreamTime(start, stream->time_base),
                              LibAV::StreamTime(duration, stream->time_base)};

  track.estimatedDataRate = static_cast<double>(par->bit_rate);
  // The file's overall rate covers all its streams, so it stands in for a missing track rate only
  // when there is a single stream.
  if (track.estimatedDataRate <= 0 && input->nb_streams == 1 && input->bit_rate > 0) {
    track.estimatedDataRate = static_cast<double>(input->bit_rate);
  }

  if (track.mediaType == MediaType::Video) {
    track.naturalWidth = par->width;
    track.naturalHeight = par->height;
    // The container's pixel aspect wins over the codec's. av_reduce brings it to lowest terms, so
    // 80:66 is stored as 40:33.
    AVRational sar = stream->sample_aspect_ratio.num > 0 ? stream->sample_aspect_ratio : par->sample_aspect_ratio;
    if (sar.num > 0 && sar.den > 0) {
      av_reduce(&sar.num, &sar.den, sar.num, sar.den, 1 << 30);
      track.hasPixelAspect = true;
      track.pixelAspect = PixelAspect{sar.num, sar.den};
    }
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // Nine 32-bit values, 36 bytes, must be there before they are read. They are copied out
    // because the side data is a plain byte pointer with no promised int32_t alignment.
    if (matrix && size >= 9 * sizeof(int32_t)) {
      int32_t m[9];
      std::memcpy(m, matrix, sizeof m);
      track.preferredTransform = TransformFromDisplayMatrix(m);
    }
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) track.nominalFrameRate = static_cast<float>(av_q2d(rate));
  } else if (track.mediaType == MediaType::Audio) {
    track.channelCount = par->ch_layout.nb_channels;
    track.sampleRate = par->sample_rate;
  }
  return track;
}

}  // namespace

std::shared_ptr<const Asset> Asset::Open(const std::string& path, Error* error) {
  LibAV::InputPtr input = LibAV::OpenInput(path, error);
  if (!input) return nullptr;

  // The constructor is private, which rules out std::make_shared. The asset becomes const for
  // callers on return.
  std::shared_ptr<Asset> asset(new Asset());
  asset->path_ = path;
  asset->formatName_ = input->iformat->name;
  bool playable = false;
  const std::vector<int64_t> numbers = TrackNumbers(input.get());
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    AssetTrack track = DescribeTrack(input.get(), input->streams[i], numbers[i]);
    // Tracks of kind Other are stored too, so the list keeps the file's order, but they alone do
    // not make the file an asset.
    playable = playable || track.mediaType != MediaType::Other;
    asset->tracks_.push_back(std::move(track));
  }
  if (!playable) {
    LibAV::SetError(error, ErrorCode::NotReadable, "no audio or video track in \"" + path + "\"");
    return nullptr;
  }

  // The asset lasts until its longest audio or video track ends.
  for (const AssetTrack& track : asset->tracks_) {
    if (track.mediaType == MediaType::Other) continue;
    Time end = track.timeRange.End();
    if (end.IsValid() && (!asset->duration_.IsValid() || asset->duration_ < end)) asset->duration_ = end;
  }
  // With no valid end on any audio or video track, the duration becomes a zero time instead of
  // staying unset.
  if (!asset->duration_.IsValid()) asset->duration_ = Time(0, 600);
  if (error) *error = Error{};
  return asset;
}

bool Asset::BeginsAsMedia(const std::string& path) { return LibAV::StartsAsTakenContainer(path); }

std::string Asset::ExtensionForContents(const std::string& path) {
  std::vector<uint8_t> head;
  const char* container = LibAV::TakenContainerOf(path, &head);
  if (!container) return std::string();
  const std::string name = container;
  // An "ftyp" box has its name in bytes 4 to 7 and its major brand in bytes 8 to 11. Brand "3gp5"
  // gives "3gp" by its prefix, "isom" falls through to "mp4", and a file without the box counts as
  // QuickTime.
  if (name.rfind("mov,", 0) == 0) {
    // The family of the MPEG-4 file: its brand tells a QuickTime movie, a sound and a phone's movie.
    const std::string brand = head.size() >= 12 && std::equal(head.begin() + 4, head.begin() + 8, "ftyp")
                                  ? std::string(head.begin() + 8, head.begin() + 12)
                                  : std::string("qt  ");
    if (brand == "qt  ") return "mov";
    if (brand == "M4A " || brand == "M4B ") return "m4a";
    if (brand.rfind("3gp", 0) == 0) return "3gp";
    if (brand.rfind("3g2", 0) == 0) return "3g2";
    return "mp4";
  }
  static const std::pair<const char*, const char*> kExtensions[] = {
      {"mp3", "mp3"},   {"wav", "wav"}, {"aiff", "aiff"}, {"caf", "caf"}, {"avi", "avi"},          {"mpeg", "mpg"},
      {"mpegts", "ts"}, {"aac", "aac"}, {"flac", "flac"}, {"ogg", "ogg"}, {"matroska,webm", "mkv"}};
  // The whole format name must match, so WebM, which shares its name with Matroska, also gives
  // "mkv". A container outside the table gives "".
  for (const auto& [format, extension] : kExtensions) {
    if (name == format) return extension;
  }
  return std::string();
}

// The pointers lead into tracks_, so they are good only while the caller keeps the Asset alive.
std::vector<const AssetTrack*> Asset::TracksWithMediaType(MediaType type) const {
  std::vector<const AssetTrack*> result;
  for (const AssetTrack& track : tracks_) {
    if (track.mediaType == type) result.push_back(&track);
  }
  return result;
}

const AssetTrack* Asset::FirstTrack(MediaType type) const {
  for (const AssetTrack& track : tracks_) {
    if (track.mediaType == type) return &track;
  }
  return nullptr;
}

// TrackNumbers leaves no duplicates, so at most one track can match; an unknown number gives null.
const AssetTrack* Asset::TrackWithID(int64_t trackID) const {
  for (const AssetTrack& track : tracks_) {
    if (track.trackID == trackID) return &track;
  }
  return nullptr;
}

}  // namespace AV
