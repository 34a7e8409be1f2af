// A drawing layer that is a texture of another context's share group. A producer context of that
// group draws frames into it through a framebuffer of its own, on its own thread; the owner of the
// share context (the compositor) shows the newest finished frame. Three textures take turns: one
// being drawn, one finished and not yet taken, one on screen. Every hand-over is fenced: a finished
// frame is waited for before it is shown, and a texture taken off the screen is waited for before
// it is drawn into again.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "Host/GL/Context.h"

namespace GL {

class TextureLayer {
 public:
  struct Frame {
    uint32_t texture = 0;  // 0: no frame yet
    int pixelWidth = 0;
    int pixelHeight = 0;
    uint64_t number = 0;  // counts the frames finished, from 1
  };

  // `share` outlives the layer; the textures are deleted with it, in the share context.
  TextureLayer(Context& share, int pixelWidth, int pixelHeight);
  ~TextureLayer();
  TextureLayer(const TextureLayer&) = delete;
  TextureLayer& operator=(const TextureLayer&) = delete;

  Context& ShareContext() const { return share_; }
  // The size the frames should have (at least one pixel), as the view that shows them asks; the
  // producer takes it when it sets up and when it resizes. Any thread.
  void SetPixelSize(int width, int height);
  int PixelWidth() const;
  int PixelHeight() const;
  // Called on the producer's thread after each finished frame, outside any lock.
  void SetFrameHandler(std::function<void()> handler);

  // --- The producer, with its context of the share group current.
  // Attaches the texture to draw into as `framebuffer`'s colour; it and the textures of the
  // frames after it have the size given (the size the producer draws at).
  bool AttachDrawTexture(uint32_t framebuffer, int width, int height);
  // The attached texture holds a finished frame: fenced, handed over, and the next one attached.
  void PublishFrame();
  // The producer goes; the textures stay with the layer.
  void DetachProducer();

  // --- The consumer, on the thread that uses the share context (the share context is made
  // current for the call and the previous one put back).
  // The newest finished frame, now safe to sample; the frame shown before goes back to the
  // producer. Without a newer frame, the one already shown.
  Frame AcquireFrame();
  uint64_t FinishedFrameCount() const;

 private:
  struct Slot {
    uint32_t texture = 0;
    int width = 0;
    int height = 0;
    uint64_t number = 0;
    void* drawn = nullptr;     // fence after the frame was drawn
    void* released = nullptr;  // fence after the consumer last sampled it
  };
  int FreeSlotLocked() const;
  Frame FrameOfLocked(int slot) const;

  Context& share_;
  mutable std::mutex mutex_;
  Slot slots_[3];
  int drawing_ = -1;
  int ready_ = -1;
  int shown_ = -1;
  int width_;
  int height_;
  uint32_t framebuffer_ = 0;
  int drawWidth_ = 1;
  int drawHeight_ = 1;
  uint64_t finished_ = 0;
  std::function<void()> handler_;
};

}  // namespace GL
