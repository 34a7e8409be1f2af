// A view backed by a GL layer: the render-model preview draws into the view's texture layer on
// the player's queue, and each finished frame is shown on the next turn of the main queue. The
// layer is opaque RGBA8 without retained backing: every frame replaces the whole picture.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Host/GL/Window.h"
#include "Host/UI/UIGLContentView.h"

namespace Shell {

class EAGLView : public UI::UIGLContentView {
 public:
  EAGLView();
  ~EAGLView() override;

  // What the render-model player draws into; null when nothing is composited (no GL ES 2). The
  // player must be shut down before the view goes.
  GL::Window* glLayer();
  // Frames put on screen so far.
  uint64_t shownFrameCount() const { return shown_; }

  // The layer follows the view's size in pixels at once, so a resize of the render target asked
  // for right after a new frame gets the new size.
  void setFrame(const UI::Rect& frame) override;
  void setBounds(const UI::Rect& bounds) override;
  void layoutSubviews() override;

 private:
  struct FrameNotice;
  void showNewestFrame();
  void followSize();

  std::unique_ptr<GL::Window> layer_;
  std::shared_ptr<FrameNotice> notice_;
  uint64_t shown_ = 0;
  uint64_t lastFrame_ = 0;
};

}  // namespace Shell
