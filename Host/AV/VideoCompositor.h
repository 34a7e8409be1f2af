// Draws the picture of a composition at a time from its video composition: each layer's source
// frame placed by its transform and faded by its opacity, over opaque black, on the CPU. The
// result is premultiplied BGRA of the render size. One thread at a time may use a compositor.
#pragma once

#include <map>
#include <memory>

#include "Host/AV/Composition.h"
#include "Host/AV/Error.h"
#include "Host/AV/PixelConverter.h"
#include "Host/AV/TrackFrameSource.h"
#include "Host/AV/VideoComposition.h"
#include "Host/AV/VideoFrame.h"

struct AVFrame;

namespace AV {

class VideoCompositor {
 public:
  VideoCompositor(std::shared_ptr<const Composition> composition, VideoComposition videoComposition);
  ~VideoCompositor();

  // The composed picture at `time`; null with an error when a source cannot be read. Pictures
  // are reused once the caller has let go of them.
  std::shared_ptr<VideoFrame> Compose(const Time& time, Error* error = nullptr);

  // When the picture at `time` is one opaque, untransformed layer of exactly the render size, the
  // decoder's own frame (valid until the next call), else null: the writer can encode it as it is.
  const AVFrame* PassThroughFrame(const Time& time);

  // Playback: past the break of a source cut short its last good frame is drawn (and the damage
  // told once) where an export fails.
  void SetHoldsLastGoodFrame(bool on) { source_.SetHoldsLastGoodFrame(on); }

  // How many threads share a picture's rows (1: the caller alone; 0, the default: the
  // process's row workers too). The picture is the same either way.
  void SetRowThreads(int threads) { rowThreads_ = threads; }

  // Seconds spent so far in decoding the sources, and in the rest of composing.
  double DecodeSeconds() const { return decodeSeconds_; }
  double ComposeSeconds() const { return composeSeconds_; }

  int RenderWidth() const { return width_; }
  int RenderHeight() const { return height_; }
  const VideoComposition& GetVideoComposition() const { return videoComposition_; }

 private:
  struct Layer {
    int64_t trackID = 0;
    float opacity = 1;
    Graphics::AffineTransform transform;
  };
  struct LayerCache {
    PixelConverter converter;
    std::shared_ptr<VideoFrame> picture;
    const AVFrame* frame = nullptr;
    Time frameTime;
  };
  std::vector<Layer> LayersAt(const Time& time) const;  // bottom first
  // Whether the layer's picture is opaque and fills the render size untransformed.
  bool Covers(const Layer& layer, const Time& time);
  size_t FirstShownLayer(const std::vector<Layer>& layers, const Time& time);
  bool DrawLayer(VideoFrame& target, const Layer& layer, const Time& time, Error* error);

  std::shared_ptr<const Composition> composition_;
  VideoComposition videoComposition_;
  int width_ = 0, height_ = 0;
  TrackFrameSource source_;
  std::map<int64_t, LayerCache> caches_;
  // Composed pictures, each reused once its caller has let go of it.
  std::vector<std::shared_ptr<VideoFrame>> outputs_;
  double decodeSeconds_ = 0, composeSeconds_ = 0;
  int rowThreads_ = 0;
};

}  // namespace AV
