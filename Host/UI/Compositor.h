// The compositor: draws a window's views with GL ES 2 into a framebuffer of the window's pixel
// size (their backing stores and GL textures with their transforms, alpha and clipping, the
// layers' rounded corners, borders and shadows), then shows that framebuffer in the host window,
// letterboxed. Headless it draws the same way on EGL's surfaceless display, for snapshots.
// A presented frame composites only what changed since the window's last one: the views whose
// looks, place or content changed, or that came or went, leave rectangles of damage; the frame
// redraws inside those alone (scissored) and keeps the rest of its framebuffer as it was.
// Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Host/GL/Context.h"
#include "Host/GL/Window.h"
#include "Host/Graphics/Image.h"
#include "Host/UI/Geometry.h"

namespace UI {

class BackingStore;
class CALayer;
class UIResponder;
class UIView;
class UIWindow;

class Compositor {
 public:
  // A rectangle of a target's pixels, top row first.
  struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
  };

  // The process's compositor, made on first use: on the host window when one was attached,
  // else headless. Null when no GL ES 2 context can be had (then nothing is composited).
  static Compositor* shared();
  // The compositor if one was made; never makes one.
  static Compositor* existing() { return instance().get(); }
  // Windows are shown in `window` from now on; false when a compositor already exists or no
  // context can be made for the window.
  static bool attachHostWindow(std::unique_ptr<GL::Window> window);
  // A texture of a store that went away: deleted when the compositor next has its context.
  static void releaseTexture(uint32_t name);
  // Lets go of the compositor with its GL objects, context and host window, before the program
  // ends: the driver frees what it still keeps for the context only when the context goes.
  static void shutDown();

  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // The context other contexts share textures with (GL content views).
  GL::Context& context() { return *context_; }
  GL::Window* hostWindow() const { return hostWindow_.get(); }

  // Composites what changed in the window into its frame and, on a host window, shows the frame.
  // The first frame, and the first after the window's size, the screen's scale or the context
  // changed or setNeedsFullFrame, composites all of it.
  void present(UIWindow& window);
  // The window's frame as its last present left it, read back without compositing; empty before
  // the first present or when GL fails.
  Graphics::Image presentedFrame(const UIWindow& window);
  // The rectangles the window's last present composited (none when nothing had changed).
  std::vector<PixelRect> lastDamage(const UIWindow& window) const;
  // Every window's next present composites all of it.
  void setNeedsFullFrame();
  // The window, or one view in its own bounds (its position and transform left out, its alpha
  // kept), at the screen's scale; empty when GL fails. Always a whole frame, drawn apart from
  // the window's presented frame.
  Graphics::Image snapshot(UIWindow& window);
  Graphics::Image snapshot(UIView& view);
  // The window is gone: its framebuffer can go too.
  void forgetWindow(const UIWindow* window);

  // Counts for tests and benchmarks.
  uint64_t frameCount() const { return frameCount_; }
  uint64_t textureUploadCount() const { return textureUploadCount_; }
  // Presents that composited the whole frame.
  uint64_t fullFrameCount() const { return fullFrameCount_; }

 private:
  struct Target {
    uint32_t framebuffer = 0, texture = 0, stencil = 0;
    int width = 0, height = 0;
  };
  struct Program {
    uint32_t id = 0;
    int matrix = -1, rect = -1, uvRect = -1;
    int color = -1, shape = -1, radius = -1, ring = -1, aa = -1, stencilOnly = -1;
    int texture = -1, alpha = -1, swizzle = -1, clip = -1, clipRadius = -1, clipOn = -1;
  };
  // How a view was drawn in a frame: anything that changes its pixels changes this.
  struct Look {
    const UIView* parent = nullptr;
    AffineTransform toTarget;
    Rect bounds, modelBounds;
    double alpha = 1;
    size_t groupDepth = 0;
    bool group = false;
    std::optional<Color> background, modelBackground;
    double cornerRadius = 0, borderWidth = 0;
    Color borderColor;
    double shadowOpacity = 0, shadowRadius = 0;
    Color shadowColor;
    Size shadowOffset;
    bool clips = false;
    ContentMode contentMode = ContentMode::ScaleToFill;
    uint64_t contents = 0;
    Size contentSize;
    double contentScale = 0;
    PixelRect clip;
    friend bool operator==(const Look&, const Look&) = default;
  };
  // A drawn view of a frame: its look, where it stands among its siblings and the pixels that
  // it (own) and it with everything below it (subtree) may touch.
  struct ViewRecord {
    std::weak_ptr<const UIResponder> view;  // tells a view from a later one at the same address
    size_t order = 0;
    bool external = false;  // shows a texture drawn elsewhere: damaged in every frame
    Look look;
    PixelRect own, subtree;
  };
  using Records = std::unordered_map<const UIView*, ViewRecord>;
  // A window's presented frame: the pixels kept between presents and the views drawn into them.
  struct WindowFrame {
    Target target;
    double scale = 0;
    bool valid = false;
    Records records;
    std::vector<PixelRect> damage;
  };
  // One drawing into a target: its size in points and pixels and the clip depth in its stencil.
  // With records, only views that touch `area` are drawn; the scissor keeps to it either way.
  struct Pass {
    Target* target = nullptr;
    Size points;
    double scale = 1;
    int stencilLevel = 0;
    size_t groupDepth = 0;
    const Records* records = nullptr;
    PixelRect area;
  };

  Compositor(std::unique_ptr<GL::Context> context, std::unique_ptr<GL::Window> window);
  static std::unique_ptr<Compositor>& instance();
  bool setUp();
  bool makeCurrent();
  void deleteReleasedTextures();
  bool ensureTarget(Target& target, int width, int height);
  void destroyTarget(Target& target);
  void beginPass(Pass& pass);
  // Draws what changed in the window into its frame; the frame's target, or null on failure.
  Target* compositeWindow(UIWindow& window);
  // Draws the window into `target` inside each of `areas`, culling by `records` when given.
  void drawWindow(UIWindow& window, Target& target, const Records* records, const std::vector<PixelRect>& areas);
  void collect(UIView& view, const AffineTransform& toTarget, double alpha, size_t groupDepth, int clipDepth,
               const PixelRect& clip, const UIView* parent, size_t order, double scale, Records& into,
               PixelRect& parentSubtree);
  void invalidateFrames();
  Graphics::Image readTarget(const Target& target, double scale);

  void drawView(UIView& view, const AffineTransform& parentToTarget, double inheritedAlpha, Pass& pass);
  void drawLayerTree(UIView& view, const AffineTransform& toTarget, double alpha, Pass& pass);
  void drawContents(UIView& view, const AffineTransform& toTarget, double alpha, double cornerRadius, Pass& pass);
  void drawShadow(UIView& view, const AffineTransform& toTarget, double alpha, double cornerRadius, Pass& pass);
  void makeShadow(UIView& view, double cornerRadius, double scale);
  void stepClip(const Rect& rect, double radius, const AffineTransform& toTarget, Pass& pass, int step);
  void drawShape(const Rect& shape, double radius, double ring, const Color& premultiplied, bool stencilOnly,
                 const AffineTransform& toTarget, const Pass& pass);
  struct TextureDraw {
    uint32_t texture = 0;
    Rect rect;
    Rect uv{0, 0, 1, 1};
    bool swizzle = false;
    double alpha = 1;
    bool clip = false;
    Rect clipRect;
    double clipRadius = 0;
  };
  void drawTexture(const TextureDraw& draw, const AffineTransform& toTarget, const Pass& pass, bool yUp = false);
  void upload(BackingStore& store);
  void setMatrix(const Program& program, const AffineTransform& toTarget, const Pass& pass, bool yUp);

  std::unique_ptr<GL::Context> context_;
  std::unique_ptr<GL::Window> hostWindow_;
  Program shapeProgram_;
  Program textureProgram_;
  uint32_t quadBuffer_ = 0, indexBuffer_ = 0;
  std::map<const UIWindow*, WindowFrame> windowFrames_;
  Target windowSnapshotTarget_;
  Target snapshotTarget_;
  // By depth of nested group opacity. A deeper group's target is added while the one above it is
  // being drawn into, so growing must leave the existing targets where they are.
  std::deque<Target> groupTargets_;
  int largestTargetSide_ = 0;              // pixels, as the driver tells; 0 while not known
  std::pair<int, int> refusedTargetSize_;  // the last told, so it is told once
  uint64_t frameCount_ = 0;
  uint64_t textureUploadCount_ = 0;
  uint64_t fullFrameCount_ = 0;
};

}  // namespace UI
