// CPU compositing of premultiplied BGRA layers.
#include "Host/AV/VideoCompositor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

#include "Host/AV/LibAVSupport.h"
#include "Host/AV/RowWorkers.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace AV {

namespace {

// Builds a picture by painting a pooled frame black and blending the layers of that time over it,
// bottom first. LayersAt lists them, FirstShownLayer skips those hidden under an opaque full-size
// picture, and DrawLayer fetches the source frame, converts it through a cache per track and
// blends it. Upright layers are scaled during conversion and copied by BlendAt; rotated, skewed or
// mirrored ones are sampled by BlendTransformed. PassThroughFrame avoids all this when one decoded
// frame already is the whole picture. Both entry points share the decoders in source_, so a later
// call may change a frame handed out earlier.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Mirrored pictures (negative a or d) fail this too and take the sampling path, since the scaler
// is given only a positive size and a position.
bool IsAxisAligned(const Graphics::AffineTransform& t) {
  return std::fabs(t.b) < 1e-9 && std::fabs(t.c) < 1e-9 && t.a > 0 && t.d > 0;
}

bool Invert(const Graphics::AffineTransform& t, Graphics::AffineTransform& out) {
  double det = t.a * t.d - t.b * t.c;
  // A determinant near zero means the picture is flattened to a line or point, which cannot be
  // mapped back. `out` is untouched then.
  if (std::fabs(det) < 1e-12) return false;
  out.a = t.d / det;
  out.b = -t.b / det;
  out.c = -t.c / det;
  out.d = t.a / det;
  // Undoes the move after the scale: with a = d = 2 and tx = 10, out.a is 0.5 and out.tx is -5.
  out.tx = -(out.a * t.tx + out.c * t.ty);
  out.ty = -(out.b * t.tx + out.d * t.ty);
  return true;
}

// Premultiplied source over the target, the source scaled by `alpha` (0..256).
inline void Over(uint8_t* dst, const uint8_t* src, unsigned alpha) {
  // 256 stands for full opacity so that the shift by 8 gives the source back exactly. At alpha 128
  // an opaque pixel gets sa = 127, and inv = 128 of the target stays.
  unsigned sa = (src[3] * alpha) >> 8;
  unsigned inv = 255 - sa;
  for (int k = 0; k < 4; ++k) {
    unsigned s = (src[k] * alpha) >> 8;
    // With s = 50, inv = 128 and a target value of 200 this gives 50 + 100 = 150. The minimum
    // matters only for source colours larger than their alpha, which would otherwise wrap around.
    dst[k] = static_cast<uint8_t>(std::min(255u, s + (dst[k] * inv + 127) / 255));
  }
}

// Rows are independent: each is blended alone, whichever thread takes it.
void BlendAt(VideoFrame& target, const VideoFrame& source, int x0, int y0, float opacity, int threads) {
  // Clips the source to the target. A source 100 wide at x0 = -20 fills target columns 0 to 79,
  // read from its column 20 onwards.
  int xStart = std::max(0, x0), yStart = std::max(0, y0);
  int xEnd = std::min(target.Width(), x0 + source.Width());
  int yEnd = std::min(target.Height(), y0 + source.Height());
  if (xStart >= xEnd || yStart >= yEnd) return;
  unsigned alpha = static_cast<unsigned>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 256));
  RowWorkers::Shared().ForRows(
      yEnd - yStart,
      [&](int begin, int end) {
        for (int y = yStart + begin; y < yStart + end; ++y) {
          uint8_t* d = target.Row(y) + xStart * 4;
          const uint8_t* s = source.Row(y - y0) + (xStart - x0) * 4;
          int n = xEnd - xStart;
          // At full opacity a row without transparency would come out of Over unchanged, so a copy
          // gives the same bytes faster. One pixel with alpha below 255 sends the whole row
          // through the blend.
          if (alpha >= 256) {
            bool opaque = true;
            for (int i = 0; i < n && opaque; ++i) opaque = s[i * 4 + 3] == 255;
            if (opaque) {
              std::memcpy(d, s, static_cast<size_t>(n) * 4);
              continue;
            }
          }
          for (int i = 0; i < n; ++i, d += 4, s += 4) Over(d, s, alpha);
        }
      },
      threads);
}

// Any transform: each target pixel's centre mapped back into the source, sampled bilinearly.
void BlendTransformed(VideoFrame& target, const VideoFrame& source, const Graphics::AffineTransform& t, float opacity,
                      int threads) {
  Graphics::AffineTransform inv;
  // A flattened picture covers no area, so nothing is drawn and the layer does not count as
  // failed.
  if (!Invert(t, inv)) return;
  double w = source.Width(), h = source.Height();
  // Rotation or mirroring can bring any corner to the outside, so all four are needed for the
  // bounds.
  Graphics::Point corners[4] = {t.Apply({0, 0}), t.Apply({w, 0}), t.Apply({0, h}), t.Apply({w, h})};
  double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const auto& p : corners) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  int x0 = std::max(0, static_cast<int>(std::floor(minX))),
      x1 = std::min(target.Width(), static_cast<int>(std::ceil(maxX)));
  int y0 = std::max(0, static_cast<int>(std::floor(minY))),
      y1 = std::min(target.Height(), static_cast<int>(std::ceil(maxY)));
  unsigned alpha = static_cast<unsigned>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 256));
  // An empty range of columns needs no test: the inner loop then does not run.
  if (y0 >= y1) return;
  RowWorkers::Shared().ForRows(
      y1 - y0,
      [&](int begin, int end) {
        for (int y = y0 + begin; y < y0 + end; ++y) {
          uint8_t* d = target.Row(y) + x0 * 4;
          for (int x = x0; x < x1; ++x, d += 4) {
            Graphics::Point s = inv.Apply({x + 0.5, y + 0.5});
            // The bounding box of a turned picture also holds pixels outside it; these keep what
            // lies below.
            if (s.x < 0 || s.y < 0 || s.x >= w || s.y >= h) continue;
            // Sample centres lie at half coordinates, hence the 0.5. For s.x = 3.25, fx is 2.75: a
            // quarter of column 2 and three quarters of column 3. The clamp repeats the edge
            // pixels within half a pixel of the border.
            double fx = std::clamp(s.x - 0.5, 0.0, w - 1), fy = std::clamp(s.y - 0.5, 0.0, h - 1);
            int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
            // In the last column or row the neighbour is the pixel itself, which keeps the read
            // inside the source.
            int jx = std::min(ix + 1, source.Width() - 1), jy = std::min(iy + 1, source.Height() - 1);
            double ax = fx - ix, ay = fy - iy;
            const uint8_t* p00 = source.Row(iy) + ix * 4;
            const uint8_t* p10 = source.Row(iy) + jx * 4;
            const uint8_t* p01 = source.Row(jy) + ix * 4;
            const uint8_t* p11 = source.Row(jy) + jx * 4;
            uint8_t px[4];
            for (int k = 0; k < 4; ++k) {
              double v = (p00[k] * (1 - ax) + p10[k] * ax) * (1 - ay) + (p01[k] * (1 - ax) + p11[k] * ax) * ay;
              px[k] = static_cast<uint8_t>(std::lround(v));
            }
            Over(d, px, alpha);
          }
        }
      },
      threads);
}

}  // namespace

VideoCompositor::VideoCompositor(std::shared_ptr<const Composition> composition, VideoComposition videoComposition)
    : composition_(std::move(composition)), videoComposition_(std::move(videoComposition)) {
  // At least one pixel each way, so an unset or zero render size still gives a picture that can be
  // allocated.
  width_ = std::max(1, static_cast<int>(std::lround(videoComposition_.renderSize.width)));
  height_ = std::max(1, static_cast<int>(std::lround(videoComposition_.renderSize.height)));
}

VideoCompositor::~VideoCompositor() = default;

std::vector<VideoCompositor::Layer> VideoCompositor::LayersAt(const Time& time) const {
  std::vector<Layer> layers;
  if (videoComposition_.instructions.empty()) {
    // No instructions: every video track as it is, later tracks on top.
    for (const auto& track : composition_->TracksWithMediaType(MediaType::Video)) {
      layers.push_back(Layer{track->TrackID(), 1.0f, {}});
    }
    return layers;
  }
  // No instruction at this time gives no layers, and the picture stays black.
  for (const VideoCompositionInstruction* instruction : videoComposition_.InstructionsAt(time)) {
    const auto& list = instruction->layerInstructions;
    // The list has its top layer first while drawing goes from the bottom, so it is read
    // backwards. Instructions with layers A, B and then C give B, A, C.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      layers.push_back(Layer{it->TrackID(), it->OpacityAt(time), it->TransformAt(time)});
    }
  }
  return layers;
}

// True also when there is nothing to draw (faded out, no track, a gap); false only when a frame
// could not be got or converted, which makes Compose fail.
bool VideoCompositor::DrawLayer(VideoFrame& target, const Layer& layer, const Time& time, Error* error) {
  if (layer.opacity <= 0.0f) return true;
  std::shared_ptr<CompositionTrack> track = composition_->TrackWithID(layer.trackID);
  if (!track) return true;
  const CompositionTrackSegment* segment = track->SegmentAt(time);
  if (!segment || segment->IsEmpty()) return true;
  Time frameTime;
  const auto decodeStart = std::chrono::steady_clock::now();
  const AVFrame* frame = source_.FrameAt(*segment, time, &frameTime, error);
  decodeSeconds_ += SecondsSince(decodeStart);
  if (!frame) return false;

  // The placement is made for the picture as shown: stored pixels are first stretched by their
  // aspect (a 480 x 360 picture of 4:3 pixels is shown 640 x 360).
  Graphics::AffineTransform t = layer.transform;
  const double pixelAspect = source_.PixelAspectRatio(*segment);
  // Only a and b multiply the source's x, so scaling these two stretches the stored pixels before
  // the rest of the transform applies.
  t.a *= pixelAspect;
  t.b *= pixelAspect;
  bool aligned = IsAxisAligned(t);
  // A layer that is not aligned keeps the frame's own size here; BlendTransformed does its
  // scaling.
  int x0 = 0, y0 = 0, w = frame->width, h = frame->height;
  if (aligned) {
    // Scale and convert in one pass of the scaler, straight to the placed size.
    x0 = static_cast<int>(std::lround(t.tx));
    y0 = static_cast<int>(std::lround(t.ty));
    // Both edges are rounded, not the width, so neighbours meet without a gap or overlap: edges at
    // 0, 33.4 and 66.8 give widths 33 and 34.
    w = static_cast<int>(std::lround(t.tx + frame->width * t.a)) - x0;
    h = static_cast<int>(std::lround(t.ty + frame->height * t.d)) - y0;
    // Scaled down to less than a pixel, the layer may vanish; that is no error.
    if (w <= 0 || h <= 0) return true;
  }
  LayerCache& cache = caches_[layer.trackID];
  // The address alone does not identify a picture, because an AVFrame can be filled again with
  // another one; its time is compared as well. The size changes when a ramp scales the layer.
  bool reuse = cache.picture && cache.frame == frame && cache.frameTime == frameTime && cache.picture->Width() == w &&
               cache.picture->Height() == h;
  if (!reuse) {
    if (!cache.picture || cache.picture->Width() != w || cache.picture->Height() != h) {
      cache.picture = std::make_shared<VideoFrame>(w, h, false);
    }
    if (!cache.converter.ToBGRA(frame, *cache.picture)) {
      LibAV::SetError(error, ErrorCode::DecodeFailed, "cannot convert a decoded picture");
      // The failed conversion may have overwritten part of the picture while frame and frameTime
      // still describe the old one. Without a picture the next call cannot reuse it.
      cache.picture.reset();
      return false;
    }
    cache.frame = frame;
    cache.frameTime = frameTime;
  }
  if (aligned) {
    BlendAt(target, *cache.picture, x0, y0, layer.opacity, rowThreads_);
  } else {
    BlendTransformed(target, *cache.picture, t, layer.opacity, rowThreads_);
  }
  return true;
}

// Asks the cheap questions first, since the frame's size and format are known only after decoding.
// No error is passed on: an unreadable frame just does not cover, and DrawLayer meets and reports
// the failure if it gets to that layer.
bool VideoCompositor::Covers(const Layer& layer, const Time& time) {
  if (layer.opacity < 1.0f || !(layer.transform == Graphics::AffineTransform{})) return false;
  std::shared_ptr<CompositionTrack> track = composition_->TrackWithID(layer.trackID);
  const CompositionTrackSegment* segment = track ? track->SegmentAt(time) : nullptr;
  if (!segment || segment->IsEmpty() || source_.PixelAspectRatio(*segment) != 1.0) return false;
  const auto decodeStart = std::chrono::steady_clock::now();
  const AVFrame* frame = source_.FrameAt(*segment, time);
  decodeSeconds_ += SecondsSince(decodeStart);
  if (!frame || frame->width != width_ || frame->height != height_) return false;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  // A format without a description counts as not opaque, so the layers below are still drawn.
  return desc && !(desc->flags & AV_PIX_FMT_FLAG_ALPHA);
}

size_t VideoCompositor::FirstShownLayer(const std::vector<Layer>& layers, const Time& time) {
  // An opaque picture of the render size placed as it is hides every layer under it, which then
  // need neither decoding nor drawing.
  for (size_t i = layers.size(); i-- > 0;) {
    // An invisible layer is passed over before Covers, so it costs no decoding.
    if (layers[i].opacity <= 0.0f) continue;
    if (Covers(layers[i], time)) return i;
  }
  // Nothing covers the picture: draw from the bottom.
  return 0;
}

std::shared_ptr<VideoFrame> VideoCompositor::Compose(const Time& time, Error* error) {
  const auto start = std::chrono::steady_clock::now();
  const double decodedBefore = decodeSeconds_;
  source_.CloseIdleDecoders(time);
  std::shared_ptr<VideoFrame> output;
  for (const auto& picture : outputs_) {
    // A count of one means only outputs_ holds the picture. Assigning it to `output` takes it out
    // of the free ones at once.
    if (picture.use_count() == 1) {
      // The last holder may have let go on another thread (the export converts on one of its
      // own): its reads of the picture come before this reuse.
      std::atomic_thread_fence(std::memory_order_acquire);
      output = picture;
      break;
    }
  }
  if (!output) {
    output = std::make_shared<VideoFrame>(width_, height_, false);
    // The pool grows to the largest number of pictures held at the same time and does not shrink.
    outputs_.push_back(output);
  }
  VideoFrame& out = *output;
  // The memory is either uninitialised or holds an earlier picture, so every visible pixel is
  // painted before blending.
  RowWorkers::Shared().ForRows(
      height_,
      [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
          // On a little-endian machine the top byte of the value lands at index 3, where Over
          // reads alpha.
          uint32_t* row = reinterpret_cast<uint32_t*>(out.Row(y));
          std::fill(row, row + width_, 0xff000000u);  // opaque black
        }
      },
      rowThreads_);
  bool drawn = true;
  const std::vector<Layer> layers = LayersAt(time);
  for (size_t i = FirstShownLayer(layers, time); i < layers.size(); ++i) {
    const Layer& layer = layers[i];
    // The first failure gives up the whole picture; the half-drawn frame stays in the pool and is
    // painted over on its next use.
    if (!DrawLayer(out, layer, time, error)) {
      drawn = false;
      break;
    }
  }
  // Decoding inside DrawLayer and Covers is counted in decodeSeconds_ already: of 12 ms with 8 ms
  // of decoding, 4 ms are added here.
  composeSeconds_ += SecondsSince(start) - (decodeSeconds_ - decodedBefore);
  if (!drawn) return nullptr;
  out.presentationTime = time;
  out.duration = videoComposition_.frameDuration;
  if (error) *error = Error{};
  return output;
}

const AVFrame* VideoCompositor::PassThroughFrame(const Time& time) {
  source_.CloseIdleDecoders(time);
  std::vector<Layer> layers = LayersAt(time);
  // Layers that draw nothing do not count.
  std::vector<Layer> drawn;
  for (const Layer& layer : layers) {
    auto track = composition_->TrackWithID(layer.trackID);
    const CompositionTrackSegment* segment = track ? track->SegmentAt(time) : nullptr;
    if (layer.opacity > 0 && segment && !segment->IsEmpty()) drawn.push_back(layer);
  }
  // Two visible layers rule this out even if the upper one hides the other; Compose handles that
  // case.
  if (drawn.size() != 1 || drawn[0].opacity < 1.0f || !(drawn[0].transform == Graphics::AffineTransform{})) {
    return nullptr;
  }
  auto track = composition_->TrackWithID(drawn[0].trackID);
  // The segment exists here: the loop above kept only layers with one that is not empty.
  if (source_.PixelAspectRatio(*track->SegmentAt(time)) != 1.0) return nullptr;
  const auto decodeStart = std::chrono::steady_clock::now();
  const AVFrame* frame = source_.FrameAt(*track->SegmentAt(time), time);
  decodeSeconds_ += SecondsSince(decodeStart);
  if (!frame || frame->width != width_ || frame->height != height_) return nullptr;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  if (!desc || (desc->flags & AV_PIX_FMT_FLAG_ALPHA)) return nullptr;
  caches_.erase(drawn[0].trackID);  // the frame behind a cached picture may have moved on
  return frame;
}

}  // namespace AV
