// The frame reader: video frames through the media framework's reader, converted straight into the
// buffer's CPU memory where they fill it as they are and drawn with Cairo otherwise, and photos
// through the image loader, drawn with Cairo.
#include "Components/ObjectModels/RenderPipeline/PI_FrameReader.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "Components/ObjectModels/MediaFacts/MediaImage.h"
#include "Components/ObjectModels/MediaFacts/MediaPlacement.h"
#include "Components/ObjectModels/RenderPipeline/CompositionSegments.h"
#include "Host/AV/Asset.h"
#include "Host/AV/VideoReader.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

struct PI_ReaderSessionState {
  std::mutex mutex;  // one frame read at a time, and never while the session ends
  std::shared_ptr<const AV::Asset> asset;
  std::unique_ptr<AV::VideoReader> reader;
};

namespace {

using RenderModel::pjError;
using RenderModel::pjSuccess;
using TimelineModel::Time;

std::string SourcePath(const std::shared_ptr<TimelineModel::IMedia>& media) {
  if (media->IsMissing()) return RenderModel::SubstituteMoviePath("MissingVideo.mov");
  const std::shared_ptr<LibraryModel::IAsset> asset = media->GetAsset();
  // Only local files: a stored URL must not reach the network or nested protocols.
  return asset ? PI_Paths_LocalPathForURL(asset->GetURL()) : std::string();
}

// value at its timescale brought to `scale`, halves away from zero.
int64_t ToScale(const AV::Time& time, int32_t scale) {
  if (time.timescale == scale || time.timescale == 0) return time.value;
  const __int128 scaled = static_cast<__int128>(time.value) * scale * 2;
  const __int128 divisor = time.timescale;
  __int128 q = scaled / divisor;
  q += q >= 0 ? 1 : -1;
  return static_cast<int64_t>(q / 2);
}

cairo_matrix_t CairoMatrix(const Graphics::AffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  return m;
}

// A drawing context over the buffer's locked memory; null when the memory cannot take one.
cairo_surface_t* BufferSurface(const OrsaRender::LockedData& locked, const Orsa::ImageSettings& settings) {
  if (!locked.data || settings.width <= 0 || settings.height <= 0) return nullptr;
  if (locked.pitch < settings.width * 4 || locked.pitch % 4 != 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(locked.data),
                                                                 CAIRO_FORMAT_ARGB32, settings.width,
                                                                 settings.height, locked.pitch);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

// The placement of a w x h picture into the buffer. A buffer whose pixels are shown other than
// square (it is stretched over a place of another shape than its own, its pixel aspect says how)
// takes the picture placed for the shape it is shown in, so the picture keeps its proportions.
Graphics::AffineTransform BufferPlacement(const std::shared_ptr<TimelineModel::IMedia>& media, int width, int height,
                                          const Orsa::ImageSettings& settings, bool useCleanAperture,
                                          bool useSourceAspect) {
  const double aspect = settings.pixelAspect;
  if (!(aspect > 0) || std::fabs(aspect - 1.0) < 1e-3) {
    return PI_Media_GetPlacementTransform(media, width, height, settings.width, settings.height, useCleanAperture,
                                          useSourceAspect, false, false);
  }
  const int32_t shown = std::max<int32_t>(1, int32_t(std::lround(settings.width * aspect)));
  Graphics::AffineTransform transform = PI_Media_GetPlacementTransform(
      media, width, height, shown, settings.height, useCleanAperture, useSourceAspect, false, false);
  const double across = double(settings.width) / shown;
  transform.a *= across;
  transform.c *= across;
  transform.tx *= across;
  return transform;
}

// Draws `picture` (w x h) through the placement into the buffer. The buffer is y-down like the
// placement transform, so the transform applies as it stands: no flip for quarter turns.
bool DrawPlaced(const std::shared_ptr<Orsa::IBuffer>& buffer, cairo_surface_t* picture, int width, int height,
                const Graphics::AffineTransform& transform, bool opaqueBars, cairo_filter_t filter) {
  Orsa::ImageSettings settings;
  buffer->GetImageSettings(settings);
  OrsaRender::LockedData locked = buffer->Lock(false);
  cairo_surface_t* target = BufferSurface(locked, settings);
  bool drawn = false;
  if (target && picture) {
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (opaqueBars) {
      cairo_set_source_rgba(cr, 0, 0, 0, 1);
    } else {
      cairo_set_source_rgba(cr, 0, 0, 0, 0);
    }
    cairo_paint(cr);
    const cairo_matrix_t matrix = CairoMatrix(transform);
    cairo_transform(cr, &matrix);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(target);
  }
  if (target) cairo_surface_destroy(target);
  buffer->Unlock(false);
  return drawn;
}

}  // namespace

namespace {

// Reads on from where the session is to the first frame at or after t (at `scale`), which becomes
// the reader's current frame; `before` ends as the time of the frame read just before it
// (unchanged when it was the first read). The session's lock is held.
bool AdvanceToFrameAtOrAfter(PI_ReaderSessionState& session, int64_t t, int32_t scale, int64_t* present,
                             int64_t* before) {
  bool found = false;
  AV::Time time;
  while (session.reader && session.reader->AdvanceToNextFrame(&time)) {
    const int64_t at = ToScale(time, scale);
    PI_Log(AREA_PI_MEDIA, LOG_DETAIL, " - got present time %lld", static_cast<long long>(at));
    if (at < t) {
      *before = at;
      continue;
    }
    *present = at;
    found = true;
    break;
  }
  if (session.reader && session.reader->status() != AV::ReaderStatus::Reading &&
      session.reader->status() != AV::ReaderStatus::Completed) {
    PI_Log(AREA_PI_MEDIA, LOG_ERROR, "PI_RenderAndScaleMediaSampleToOrsaBuffer: STATUS=%d, Description=%s",
           static_cast<int>(session.reader->status()), session.reader->error().description);
  }
  return found;
}

// Draws the session's current frame into the buffer through the media's placement, from
// `converted` when it holds that frame already (top row first). A frame that fills the buffer as it
// is goes straight from the decoder through the scaler into the buffer's memory (or is copied
// there); any other placement is drawn with Cairo. The session's lock is held.
bool DrawCurrentFrame(PI_ReaderSessionState& session, const std::shared_ptr<TimelineModel::IMedia>& media,
                      const std::shared_ptr<Orsa::IBuffer>& buffer, const AV::VideoFrame* converted = nullptr) {
  if (!session.reader) return false;
  AV::VideoReader& reader = *session.reader;
  Orsa::ImageSettings settings;
  buffer->GetImageSettings(settings);
  if (settings.videoTexture) return false;
  const int width = reader.OutputWidth(), height = reader.OutputHeight();
  if (converted && (converted->Width() != width || converted->Height() != height)) converted = nullptr;
  const Graphics::AffineTransform transform =
      media->IsMissing() ? Graphics::AffineTransform{} : BufferPlacement(media, width, height, settings, true, false);
  if (transform == Graphics::AffineTransform{} && width == settings.width && height == settings.height &&
      reader.CurrentFrameIsOpaque()) {
    OrsaRender::LockedData locked = buffer->Lock(false);
    const bool fits = locked.data && locked.pitch >= width * 4;
    auto* rows = static_cast<uint8_t*>(locked.data);
    bool drawn = false;
    if (fits && converted) {
      for (int y = 0; y < height; ++y) {
        std::memcpy(rows + static_cast<size_t>(y) * locked.pitch, converted->Row(y), static_cast<size_t>(width) * 4);
      }
      drawn = true;
    } else if (fits) {
      drawn = reader.ConvertCurrentFrame(rows, locked.pitch);
    }
    buffer->Unlock(false);
    if (fits) return drawn;
  }
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, " - using normal draw method");
  std::unique_ptr<AV::VideoFrame> frame;
  if (!converted) {
    frame = std::make_unique<AV::VideoFrame>(width, height, false);
    if (!reader.ConvertCurrentFrame(frame->Data(), frame->BytesPerRow())) return false;
    converted = frame.get();
  }
  // The frame's alpha byte is skipped: a video picture is opaque.
  cairo_surface_t* picture = cairo_image_surface_create_for_data(const_cast<uint8_t*>(converted->Data()),
                                                                 CAIRO_FORMAT_RGB24, converted->Width(),
                                                                 converted->Height(), converted->BytesPerRow());
  bool drawn = false;
  if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
    drawn = DrawPlaced(buffer, picture, converted->Width(), converted->Height(), transform,
                       media->GetFitMode() == TimelineModel::fmAspectFit, CAIRO_FILTER_NEAREST);
  }
  cairo_surface_destroy(picture);
  return drawn;
}

// Decoders of recent single-frame reads, kept open so that the next frame of the same video costs
// a decode instead of an open, a seek and a decode from the key frame before it.
struct KeptDecoder {
  std::string path;
  int width = 0;
  int height = 0;
  int32_t scale = 0;
  PI_ReaderSession session;
  bool hasLast = false;                  // the reader's current frame is the last one read
  int64_t lastPresent = 0;               // its time at `scale`
  int64_t before = 0;                    // times after this, up to lastPresent, are answered by `last`
  // A read of the frame right after the last one asks for the next to be read ahead, once the
  // answer is out.
  bool wantsAhead = false;
  std::unique_ptr<AV::VideoFrame> ahead;  // the current frame converted, when it was read ahead

  bool Matches(const std::string& p, int w, int h, int32_t s) const {
    return path == p && width == w && height == h && scale == s;
  }
};

// Further ahead than this, a new reader's seek is cheaper than decoding on.
constexpr double kMaxDecodeAheadSeconds = 1.0;

struct KeptDecoders {
  std::mutex mutex;
  std::condition_variable returned;  // a decoder reading ahead is idle again
  std::list<KeptDecoder> idle;       // most recently used first
  std::list<KeptDecoder*> readingAhead;
  size_t limit = 4;
};

KeptDecoders& Kept() {
  static KeptDecoders* kept = new KeptDecoders;
  return *kept;
}

bool TakeKeptDecoder(const std::string& path, int width, int height, int32_t scale, int64_t t, KeptDecoder& out) {
  KeptDecoders& kept = Kept();
  std::unique_lock<std::mutex> hold(kept.mutex);
  // A decoder of this video still reading ahead is waited for: it holds the frame most likely asked.
  kept.returned.wait(hold, [&] {
    return std::none_of(kept.readingAhead.begin(), kept.readingAhead.end(),
                        [&](const KeptDecoder* d) { return d->Matches(path, width, height, scale); });
  });
  const int64_t ahead = static_cast<int64_t>(kMaxDecodeAheadSeconds * scale);
  for (auto it = kept.idle.begin(); it != kept.idle.end(); ++it) {
    if (!it->Matches(path, width, height, scale)) continue;
    if (t <= it->before || t > it->lastPresent + ahead) continue;
    out = std::move(*it);
    kept.idle.erase(it);
    return true;
  }
  return false;
}

// Under the lock: the sessions of idle decoders past the limit, for the caller to end unlocked.
std::vector<PI_ReaderSession> TrimToLimit(KeptDecoders& kept) {
  std::vector<PI_ReaderSession> ended;
  while (kept.idle.size() > kept.limit) {
    ended.push_back(kept.idle.back().session);
    kept.idle.pop_back();
  }
  return ended;
}

void KeepDecoder(KeptDecoder decoder) {
  std::vector<PI_ReaderSession> ended;
  {
    KeptDecoders& kept = Kept();
    std::lock_guard<std::mutex> hold(kept.mutex);
    kept.idle.push_front(std::move(decoder));
    ended = TrimToLimit(kept);
  }
  for (const PI_ReaderSession& session : ended) PI_EndReaderSession(session);
}

// Decodes and converts the frame after the last one read; it becomes the last one read, so the
// frame before it is no longer answered by this decoder.
void ReadAhead(KeptDecoder& decoder) {
  std::lock_guard<std::mutex> hold(decoder.session->mutex);
  AV::VideoReader* reader = decoder.session->reader.get();
  AV::Time time;
  if (!reader || !decoder.hasLast || !reader->AdvanceToNextFrame(&time)) {
    // At the end of the range (or failed) the reader has no current frame to answer with.
    decoder.hasLast = false;
    return;
  }
  decoder.before = decoder.lastPresent;
  decoder.lastPresent = ToScale(time, decoder.scale);
  // The picture of the frame read ahead before is written over: it is no longer asked for.
  std::unique_ptr<AV::VideoFrame> picture = std::move(decoder.ahead);
  if (!picture || picture->Width() != reader->OutputWidth() || picture->Height() != reader->OutputHeight()) {
    picture = std::make_unique<AV::VideoFrame>(reader->OutputWidth(), reader->OutputHeight(), false);
  }
  if (reader->ConvertCurrentFrame(picture->Data(), picture->BytesPerRow())) decoder.ahead = std::move(picture);
}

}  // namespace

void PI_SetKeptDecoderLimit(size_t limit) {
  std::vector<PI_ReaderSession> ended;
  {
    KeptDecoders& kept = Kept();
    std::lock_guard<std::mutex> hold(kept.mutex);
    kept.limit = limit;
    ended = TrimToLimit(kept);
  }
  for (const PI_ReaderSession& session : ended) PI_EndReaderSession(session);
}

void PI_EndKeptDecoders() {
  std::list<KeptDecoder> idle;
  {
    KeptDecoders& kept = Kept();
    std::unique_lock<std::mutex> hold(kept.mutex);
    kept.returned.wait(hold, [&] { return kept.readingAhead.empty(); });
    idle.swap(kept.idle);
  }
  for (const KeptDecoder& decoder : idle) PI_EndReaderSession(decoder.session);
}

void PI_ReadAheadKeptDecoders() {
  KeptDecoders& kept = Kept();
  for (;;) {
    KeptDecoder decoder;
    {
      std::lock_guard<std::mutex> hold(kept.mutex);
      auto wanting = std::find_if(kept.idle.begin(), kept.idle.end(), [](const KeptDecoder& d) { return d.wantsAhead; });
      if (wanting == kept.idle.end()) return;
      decoder = std::move(*wanting);
      kept.idle.erase(wanting);
      decoder.wantsAhead = false;
      kept.readingAhead.push_back(&decoder);
    }
    ReadAhead(decoder);
    std::vector<PI_ReaderSession> ended;
    {
      std::lock_guard<std::mutex> hold(kept.mutex);
      kept.readingAhead.remove(&decoder);
      if (decoder.hasLast) {
        kept.idle.push_front(std::move(decoder));
        ended = TrimToLimit(kept);
      } else {
        ended.push_back(decoder.session);
      }
    }
    kept.returned.notify_all();
    for (const PI_ReaderSession& session : ended) PI_EndReaderSession(session);
  }
}

PI_ReaderSession PI_OpenReaderSession(const std::shared_ptr<TimelineModel::IMedia>& media, Time start, Time duration,
                                      int width, int height) {
  if (!media) return nullptr;
  const std::string path = SourcePath(media);
  if (path.empty()) return nullptr;
  auto session = std::make_shared<PI_ReaderSessionState>();
  session->asset = AV::Asset::Open(path);
  if (!session->asset) return nullptr;
  const std::vector<const AV::AssetTrack*> tracks = session->asset->TracksWithMediaType(AV::MediaType::Video);
  if (tracks.empty()) return nullptr;
  const AV::TimeRange range{AV::Time(start.value, start.timescale), AV::Time(duration.value, duration.timescale)};
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "Opening reader session for time %lld, duration %lld",
         static_cast<long long>(start.value), static_cast<long long>(duration.value));
  session->reader = AV::VideoReader::Create(*session->asset, *tracks.front(), AV::VideoOutputSettings{width, height},
                                            range);
  if (!session->reader) return nullptr;
  return session;
}

void PI_EndReaderSession(const PI_ReaderSession& session) {
  if (!session) return;
  std::lock_guard<std::mutex> hold(session->mutex);
  if (session->reader) session->reader->Cancel();
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "Ending reader session");
  session->reader.reset();
  session->asset.reset();
}

void PI_RenderAndScaleMediaSampleToOrsaBuffer(const PI_ReaderSession& session,
                                              const std::shared_ptr<TimelineModel::IMedia>& media, Time time,
                                              const std::shared_ptr<Orsa::IBuffer>& buffer,
                                              RenderModel::ProviderCallback callback, void* context,
                                              TimelineModel::Timecode timecode) {
  const int32_t step = Time::GetTimeStep(timecode);
  const int32_t scale = Time::GetTimeScale(timecode);
  auto report = [&](RenderModel::ProviderJobResult result, Time requested, Time delivered) {
    if (callback) callback(media, requested, buffer, result, context, delivered);
  };
  if (!media || !buffer) {
    report(pjError, time, time);
    return;
  }
  int64_t t = Time::Rescale(time, scale).value;
  const int64_t end = media->GetMaxDurationForTimecode(timecode).value;
  if (t >= end) t = end - step;
  if (t < 0) t = 0;
  const Time asked(t, scale);
  Orsa::ImageSettings settings;
  buffer->GetImageSettings(settings);
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "PI_RenderAndScaleMediaSampleToOrsaBuffer for time %lld", static_cast<long long>(t));

  Time delivered = time;
  bool drawn = false;
  if (session) {
    int64_t present = 0;
    int64_t before = 0;
    std::lock_guard<std::mutex> hold(session->mutex);
    if (AdvanceToFrameAtOrAfter(*session, t, scale, &present, &before)) {
      delivered = Time(present, scale);
      drawn = DrawCurrentFrame(*session, media, buffer);
    }
  } else {
    // One frame without a session of the caller's: from a kept decoder when one is at or just
    // before the time, else from a new one, which is kept for the next frame.
    const std::string path = SourcePath(media);
    KeptDecoder decoder;
    if (!TakeKeptDecoder(path, settings.width, settings.height, scale, t, decoder)) {
      decoder.path = path;
      decoder.width = settings.width;
      decoder.height = settings.height;
      decoder.scale = scale;
      decoder.before = t - 1;
      const Time length(std::max<int64_t>(end - t, step), scale);
      decoder.session = PI_OpenReaderSession(media, asked, length, settings.width, settings.height);
    }
    bool found = false;
    if (decoder.session) {
      std::lock_guard<std::mutex> hold(decoder.session->mutex);
      // The frame already read (or read ahead) may be the first at or after the time.
      found = decoder.hasLast && decoder.before < t && t <= decoder.lastPresent;
      decoder.wantsAhead = false;
      if (!found) {
        const bool stepsOn = decoder.hasLast && t > decoder.lastPresent;
        const int64_t previous = decoder.lastPresent;
        int64_t present = 0;
        // A new decoder answers from the time asked on: nothing earlier, whatever its first frame.
        int64_t before = decoder.hasLast ? decoder.lastPresent : decoder.before;
        decoder.ahead.reset();
        found = AdvanceToFrameAtOrAfter(*decoder.session, t, scale, &present, &before);
        decoder.hasLast = found;
        if (found) {
          decoder.before = before;
          decoder.lastPresent = present;
        }
        // Only a read of the very next frame (none skipped) reads the one after it ahead.
        decoder.wantsAhead = found && stepsOn && before == previous;
      } else {
        // The next read most likely steps on from the frame read ahead.
        decoder.wantsAhead = decoder.ahead != nullptr;
      }
      if (found) drawn = DrawCurrentFrame(*decoder.session, media, buffer, decoder.ahead.get());
    }
    if (found) {
      delivered = Time(decoder.lastPresent, scale);
      KeepDecoder(std::move(decoder));
    } else if (decoder.session) {
      PI_EndReaderSession(decoder.session);
    }
  }
  if (!drawn) {
    PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "PI_RenderAndScaleMediaSampleToOrsaBuffer - error");
    report(pjError, Time::Rescale(asked, time.timescale), time);
    return;
  }
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "PI_RenderAndScaleMediaSampleToOrsaBuffer - finished");
  report(pjSuccess, Time::Rescale(asked, time.timescale), delivered);
}

void PI_RenderAndScalePhotoToOrsaBuffer(const std::shared_ptr<TimelineModel::IMedia>& media, Time time,
                                        const std::shared_ptr<Orsa::IBuffer>& buffer,
                                        RenderModel::ProviderCallback callback, void* context) {
  if (!media || !buffer) {
    if (callback) callback(media, time, buffer, pjError, context, time);
    return;
  }
  PI_Media_LoadImage(media, [time, buffer, callback, context](const std::shared_ptr<TimelineModel::IMedia>& loaded,
                                                              const Graphics::Image& picture) {
    bool drawn = false;
    if (picture) {
      Orsa::ImageSettings settings;
      buffer->GetImageSettings(settings);
      // The buffer is y-down, so the placement is asked for a y-down target.
      const Graphics::AffineTransform transform =
          BufferPlacement(loaded, picture.PixelWidth(), picture.PixelHeight(), settings, false, true);
      drawn = DrawPlaced(buffer, picture.Surface(), picture.PixelWidth(), picture.PixelHeight(), transform, false,
                         CAIRO_FILTER_BEST);
    }
    if (callback) callback(loaded, time, buffer, drawn ? pjSuccess : pjError, context, time);
  });
}
