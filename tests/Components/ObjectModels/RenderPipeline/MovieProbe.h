// What a written movie holds, read back with libavformat: its container brand, the streams'
// codecs, profile, size, audio rate and channels, and the video frames' times in track ticks.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>
#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace ExportTest {

struct MovieFacts {
  bool opened = false;
  std::string brand;  // the "ftyp" major brand: "qt  " or "isom"
  int width = 0, height = 0;
  int profile = -1;   // FF_PROFILE_H264_*
  int level = -1;
  int videoTimeScale = 0;
  std::vector<int64_t> frameTimes;  // presentation times in videoTimeScale ticks, sorted
  int longestKeyFrameGap = 0;       // most video frames from a key frame to the next (or the end)
  bool hasAudio = false;
  int audioCodec = AV_CODEC_ID_NONE;
  int sampleRate = 0;
  int channels = 0;
};

inline MovieFacts ProbeMovie(const std::string& path) {
  MovieFacts facts;
  {
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    in.read(head, 12);
    if (in) facts.brand.assign(head + 8, 4);
  }
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return facts;
  if (avformat_find_stream_info(format, nullptr) < 0) {
    avformat_close_input(&format);
    return facts;
  }
  facts.opened = true;
  int video = -1;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* p = format->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && video < 0) {
      video = static_cast<int>(i);
      facts.width = p->width;
      facts.height = p->height;
      facts.profile = p->profile;
      facts.level = p->level;
      facts.videoTimeScale = format->streams[i]->time_base.den;
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
      facts.hasAudio = true;
      facts.audioCodec = p->codec_id;
      facts.sampleRate = p->sample_rate;
      facts.channels = p->ch_layout.nb_channels;
    }
  }
  AVPacket* packet = av_packet_alloc();
  int sinceKey = 0;
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == video) {
      facts.frameTimes.push_back(packet->pts);
      if (packet->flags & AV_PKT_FLAG_KEY) sinceKey = 0;
      facts.longestKeyFrameGap = std::max(facts.longestKeyFrameGap, ++sinceKey);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  std::sort(facts.frameTimes.begin(), facts.frameTimes.end());
  avformat_close_input(&format);
  return facts;
}

}  // namespace ExportTest
