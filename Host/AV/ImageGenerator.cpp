// Exact-time frame grabs with orientation and size fitting.
#include "Host/AV/ImageGenerator.h"

#include <algorithm>
#include <cmath>

#include "Host/AV/PixelConverter.h"
#include "Host/AV/StreamDecoder.h"

namespace AV {

namespace {

// A transform made only of quarter turns and mirrors, as integer matrix entries.
struct QuarterTurn {
  int a = 1, b = 0, c = 0, d = 1;
  bool SwapsSides() const { return a == 0; }
};

bool AsQuarterTurn(const Graphics::AffineTransform& t, QuarterTurn& out) {
  auto unit = [](double v, int& n) {
    for (int candidate : {-1, 0, 1}) {
      if (std::fabs(v - candidate) < 1e-6) {
        n = candidate;
        return true;
      }
    }
    return false;
  };
  if (!unit(t.a, out.a) || !unit(t.b, out.b) || !unit(t.c, out.c) || !unit(t.d, out.d)) return false;
  return std::abs(out.a * out.d - out.b * out.c) == 1 && (out.a == 0) == (out.d == 0);
}

std::shared_ptr<VideoFrame> Turn(const VideoFrame& source, const QuarterTurn& q) {
  int w = source.Width(), h = source.Height();
  int outW = q.SwapsSides() ? h : w;
  int outH = q.SwapsSides() ? w : h;
  auto out = std::make_shared<VideoFrame>(outW, outH);
  // The image of the source box, shifted to start at 0.
  int xs[4] = {0, q.a * w, q.c * h, q.a * w + q.c * h};
  int ys[4] = {0, q.b * w, q.d * h, q.b * w + q.d * h};
  int offX = -*std::min_element(xs, xs + 4);
  int offY = -*std::min_element(ys, ys + 4);
  for (int oy = 0; oy < outH; ++oy) {
    uint32_t* row = reinterpret_cast<uint32_t*>(out->Row(oy));
    for (int ox = 0; ox < outW; ++ox) {
      // Pixel centres, doubled to stay in integers; the inverse of a turn is its transpose.
      int px = 2 * (ox - offX) + 1, py = 2 * (oy - offY) + 1;
      int sx = (q.a * px + q.b * py - 1) / 2;
      int sy = (q.c * px + q.d * py - 1) / 2;
      sx = std::clamp(sx, 0, w - 1);
      sy = std::clamp(sy, 0, h - 1);
      row[ox] = reinterpret_cast<const uint32_t*>(source.Row(sy))[sx];
    }
  }
  return out;
}

}  // namespace

ImageGenerator::ImageGenerator(std::shared_ptr<const Asset> asset) : asset_(std::move(asset)) {
  if (asset_) track_ = asset_->FirstTrack(MediaType::Video);
}

ImageGenerator::~ImageGenerator() = default;

void ImageGenerator::SetMaximumSize(int width, int height) {
  maxWidth_ = std::max(width, 0);
  maxHeight_ = std::max(height, 0);
}

std::shared_ptr<VideoFrame> ImageGenerator::CopyImageAtTime(const Time& time, Time* actualTime, Error* error) {
  if (!track_) {
    LibAV::SetError(error, ErrorCode::NoSuchTrack, "the movie has no video track");
    return nullptr;
  }
  if (!time.IsValid()) {
    LibAV::SetError(error, ErrorCode::InvalidArgument, "no time given");
    return nullptr;
  }
  if (!decoder_) {
    decoder_ = StreamDecoder::Open(asset_->Path(), track_->streamIndex, error);
    if (!decoder_) return nullptr;
    converter_ = std::make_unique<PixelConverter>();
  }
  AVRational timeBase = decoder_->Stream()->time_base;
  int64_t target = LibAV::StreamTicks(time, timeBase);
  decoder_->SeekBefore(std::max<int64_t>(target, 0));

  LibAV::FramePtr frame = LibAV::MakeFrame();
  LibAV::FramePtr held = LibAV::MakeFrame();
  int64_t heldTicks = 0;
  bool haveHeld = false;
  int64_t ticks = 0;
  while (decoder_->Next(frame.get(), ticks)) {
    if (ticks > target && haveHeld) break;
    av_frame_unref(held.get());
    av_frame_ref(held.get(), frame.get());
    heldTicks = ticks;
    haveHeld = true;
    if (ticks >= target) break;
  }
  if (!haveHeld) {
    if (error) {
      *error = decoder_->error() ? decoder_->error() : Error{ErrorCode::DecodeFailed, "no frame could be decoded"};
    }
    decoder_.reset();  // start afresh next time
    return nullptr;
  }

  // The upright size a viewer sees, then fitted into the maximum size.
  QuarterTurn turn;
  bool turned = appliesTransform_ && AsQuarterTurn(track_->preferredTransform, turn) &&
                !(turn.a == 1 && turn.d == 1);
  double width = track_->PresentationWidth();
  double height = track_->PresentationHeight();
  if (turned && turn.SwapsSides()) std::swap(width, height);
  double scale = 1.0;
  if (maxWidth_ > 0 && width > maxWidth_) scale = std::min(scale, maxWidth_ / width);
  if (maxHeight_ > 0 && height > maxHeight_) scale = std::min(scale, maxHeight_ / height);
  int outWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
  int outHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
  if (turned && turn.SwapsSides()) std::swap(outWidth, outHeight);

  std::shared_ptr<VideoFrame> picture = converter_->ToBGRA(held.get(), outWidth, outHeight);
  if (!picture) {
    LibAV::SetError(error, ErrorCode::DecodeFailed, "cannot convert the decoded picture");
    return nullptr;
  }
  if (turned) picture = Turn(*picture, turn);
  picture->presentationTime = LibAV::StreamTime(heldTicks, timeBase);
  if (actualTime) *actualTime = picture->presentationTime;
  if (error) *error = Error{};
  return picture;
}

}  // namespace AV
