// GL ES 2 compositing of view trees. Colours are premultiplied throughout; targets hold the
// window's top row first, so a read-back needs no flip.
#include "Host/UI/Compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "Host/Foundation/Format.h"
#include "Host/GL/Display.h"
#include "Host/GL/GLFunctions.h"
#include "Host/Graphics/Context.h"
#include "Host/UI/BackingStore.h"
#include "Host/UI/CALayer.h"
#include "Host/UI/Letterbox.h"
#include "Host/UI/Transform.h"
#include "Host/UI/UILog.h"
#include "Host/UI/UIScreen.h"
#include "Host/UI/UIView.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

// Draws a window's view tree into a texture kept for that window, redrawing only the pixels that
// changed. compositeWindow notes the tree with collect, compares the notes with the last frame's,
// and merges the differences into a few rectangles; drawWindow then walks the tree once for each.
// present lays the kept texture on the host window, while snapshots use targets of their own.
// Nested clips are counted in the stencil, and translucent views with subviews pass through group
// targets. Textures released elsewhere wait in a locked list until the context is current.
const char* const kVertexShader = R"(
attribute vec2 a_unit;
uniform mat3 u_matrix;
uniform vec4 u_rect;
uniform vec4 u_uvRect;
varying vec2 v_local;
varying vec2 v_uv;
void main() {
  vec2 local = u_rect.xy + a_unit * u_rect.zw;
  v_local = local;
  v_uv = mix(u_uvRect.xy, u_uvRect.zw, a_unit);
  vec3 p = u_matrix * vec3(local, 1.0);
  gl_Position = vec4(p.xy, 0.0, 1.0);
}
)";

// Signed distance to a rounded box, and its coverage over one pixel (u_aa points wide).
const char* const kShapeFunctions = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_local;
varying vec2 v_uv;
uniform float u_aa;
float roundedBox(vec2 p, vec4 box, float r) {
  vec2 halfSize = box.zw * 0.5;
  vec2 q = abs(p - (box.xy + halfSize)) - (halfSize - vec2(r));
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float coverage(vec4 box, float r) {
  if (box.z <= 0.0 || box.w <= 0.0) return 0.0;
  return clamp(0.5 - roundedBox(v_local, box, r) / u_aa, 0.0, 1.0);
}
)";

// With a ring, the coverage of an inset box is taken away from the outer one: a 100 x 50 box with
// radius 8 and ring 2 loses a 96 x 46 box with radius 6. For the stencil a pixel is either in or
// out, so those less than half covered are discarded, which also keeps their stencil value from
// changing.
const char* const kShapeShader = R"(
uniform vec4 u_color;
uniform vec4 u_shape;
uniform float u_radius;
uniform float u_ring;
uniform float u_stencilOnly;
void main() {
  float c = coverage(u_shape, u_radius);
  if (u_ring > 0.0) {
    vec4 inner = vec4(u_shape.xy + vec2(u_ring), u_shape.zw - vec2(2.0 * u_ring));
    c = max(c - coverage(inner, max(u_radius - u_ring, 0.0)), 0.0);
  }
  if (u_stencilOnly > 0.5) {
    if (c < 0.5) discard;
    gl_FragColor = vec4(0.0);
  } else {
    gl_FragColor = u_color * c;
  }
}
)";

// The texture is premultiplied, so fading scales all four channels together. The swizzle undoes
// BGRA bytes having been uploaded as RGBA. The clip is measured in the view's local points, so it
// follows the view's transform.
const char* const kTextureShader = R"(
uniform sampler2D u_texture;
uniform float u_alpha;
uniform float u_swizzle;
uniform vec4 u_clip;
uniform float u_clipRadius;
uniform float u_clipOn;
void main() {
  vec4 t = texture2D(u_texture, v_uv);
  if (u_swizzle > 0.5) t = t.bgra;
  float c = u_clipOn > 0.5 ? coverage(u_clip, u_clipRadius) : 1.0;
  gl_FragColor = t * (u_alpha * c);
}
)";

const GL::Functions& gl() { return GL::Api(); }

std::mutex& ReleasedMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

// Kept to the very end: stores destroyed during the process's exit still hand textures back.
std::vector<uint32_t>& Released() {
  static auto* released = new std::vector<uint32_t>();
  return *released;
}

// Answers 0 after logging the driver's message, with the failed shader already deleted, so callers
// have nothing to free.
uint32_t Compile(GLenum type, const std::string& source) {
  const GLuint shader = gl().CreateShader(type);
  const char* text = source.c_str();
  gl().ShaderSource(shader, 1, &text, nullptr);
  gl().CompileShader(shader);
  GLint ok = 0;
  gl().GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl().GetShaderInfoLog(shader, sizeof log, nullptr, log);
    LogUIProblem(std::string("Compositor: a shader does not compile: ") + log);
    gl().DeleteShader(shader);
    return 0;
  }
  return shader;
}

// A new texture, bound, smoothed when scaled and clamped at its edges.
uint32_t MakeTexture() {
  GLuint texture = 0;
  gl().GenTextures(1, &texture);
  gl().BindTexture(GL_TEXTURE_2D, texture);
  gl().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

Color Premultiplied(const Color& c, double alpha) {
  // Half-transparent red in a view at alpha 0.5 gives a = 0.25 and the colour {0.25, 0, 0, 0.25}.
  const double a = std::clamp(c.alpha * alpha, 0.0, 1.0);
  return {c.red * a, c.green * a, c.blue * a, a};
}

// Local view coordinates to the superview's: about the bounds' middle, then to the centre.
// Views are drawn as their animations show them (UIView::presentation).
AffineTransform LocalToParent(const UIView& view) {
  const UIViewPresentation shown = view.presentation();
  const Rect& b = shown.bounds;
  // For bounds of 100 x 50 at the origin and a centre of (200, 100), the corner (0, 0) first
  // becomes (-50, -25) and ends at (150, 75). The view's own transform comes between the two
  // moves, so it turns and scales about the middle.
  const AffineTransform toMiddle =
      TransformMakeTranslation(-(b.origin.x + b.size.width / 2), -(b.origin.y + b.size.height / 2));
  const Point c = shown.center;
  return TransformConcat(TransformConcat(toMiddle, shown.transform), TransformMakeTranslation(c.x, c.y));
}

// Decides whether a translucent view needs a group. collect and drawView both ask it, so that
// their records and drawing agree.
bool HasShownSubviews(const UIView& view) {
  return std::any_of(view.subviews().begin(), view.subviews().end(),
                     [](const auto& s) { return !s->isHidden() && s->presentation().alpha > 0; });
}

double CornerRadius(const UIView& view) {
  const Rect b = view.bounds().Standardized();
  // At most half the shorter side: a 100 x 40 view with radius 30 is drawn with radius 20.
  return std::clamp(view.layer().cornerRadius(), 0.0, std::min(b.size.width, b.size.height) / 2);
}

// One pass of a box blur of radius r over rows of `width` bytes, `count` rows, `step` apart.
void BoxBlurLine(uint8_t* data, int length, int stride, int r, std::vector<int>& line) {
  line.resize(size_t(length));
  // The values are copied out first, because the results are written over the data and must not
  // feed later sums.
  for (int i = 0; i < length; ++i) line[size_t(i)] = data[size_t(i) * size_t(stride)];
  // The sum slides along instead of being added up for each pixel, and what lies past the ends
  // counts as 0. With r = 1, the values 0, 90, 0 give a sum of 90 at each place and so 30, 30, 30.
  const int window = 2 * r + 1;
  int sum = 0;
  for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < length) ? line[size_t(i)] : 0;
  for (int i = 0; i < length; ++i) {
    data[size_t(i) * size_t(stride)] = uint8_t((sum + window / 2) / window);
    const int leaving = i - r, entering = i + r + 1;
    if (leaving >= 0) sum -= line[size_t(leaving)];
    if (entering < length) sum += line[size_t(entering)];
  }
}

// Three box blurs in each direction: close to a Gaussian of that sigma (in pixels).
void BlurAlpha(std::vector<uint8_t>& alpha, int width, int height, double sigma) {
  // A box of width w has variance (w * w - 1) / 12, and three passes add up, so w = sqrt(12 *
  // sigma^2 / 3 + 1) and r = (w - 1) / 2. Sigma 3 gives w = 6.08 and r = 3 after rounding; sigma
  // 0.5 gives r = 0 and no blur.
  const int r = int(std::lround((std::sqrt(12 * sigma * sigma / 3 + 1) - 1) / 2));
  if (r <= 0) return;
  std::vector<int> line;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < height; ++y) BoxBlurLine(alpha.data() + size_t(y) * size_t(width), width, 1, r, line);
    for (int x = 0; x < width; ++x) BoxBlurLine(alpha.data() + x, height, width, r, line);
  }
}

using PixelRect = Compositor::PixelRect;

// More rectangles than this are merged until they fit: each costs a pass over the tree.
constexpr size_t kMaxDamageRects = 4;
// Two rectangles are drawn as one when that adds fewer pixels than this to the frame.
constexpr int64_t kMergeSlack = 64 * 64;
// Pixels added around a view's outline: the shapes' smoothed edges reach one pixel out.
constexpr int kEdgePixels = 2;

// Widened before multiplying, so that large rectangles and the sums made of them do not overflow
// an int.
int64_t Area(const PixelRect& r) { return r.isEmpty() ? 0 : int64_t(r.width) * int64_t(r.height); }

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that only touch do not intersect: {0, 0, 10, 10} and {10, 0, 5, 5} give x0 = x1 =
  // 10 and an empty result.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Intersects(const PixelRect& a, const PixelRect& b) { return !Intersect(a, b).isEmpty(); }

PixelRect Unite(const PixelRect& a, const PixelRect& b) {
  // An empty rectangle must not count, or its 0, 0 origin would stretch the union to the target's
  // corner.
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// The target pixels a rectangle of local points may touch, within `within`.
PixelRect ToPixels(const Rect& local, const AffineTransform& toTarget, double scale, const PixelRect& within) {
  if (local.IsEmpty()) return {};
  const Rect r = TransformApplyToRect(toTarget, local.Standardized());
  const double x0 = r.MinX() * scale, y0 = r.MinY() * scale, x1 = r.MaxX() * scale, y1 = r.MaxY() * scale;
  // A position that cannot be worked out counts as touching everything: drawing too much is
  // harmless, missing pixels are not.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return within;
  // Clamped before the conversion, because turning a double beyond int's range into an int is
  // undefined.
  auto edge = [](double v) { return int(std::clamp(v, -double(1 << 24), double(1 << 24))); };
  // Rounded outwards and then widened: an extent from 10.3 to 20.2 runs from 8 to 23.
  const int left = edge(std::floor(x0)) - kEdgePixels, top = edge(std::floor(y0)) - kEdgePixels;
  const int right = edge(std::ceil(x1)) + kEdgePixels, bottom = edge(std::ceil(y1)) + kEdgePixels;
  return Intersect({left, top, right - left, bottom - top}, within);
}

// Merges overlapping rectangles and those cheaper drawn together, then down to the most a frame
// draws apart.
void MergeDamage(std::vector<PixelRect>& rects) {
  std::erase_if(rects, [](const PixelRect& r) { return r.isEmpty(); });
  // The pixels a union adds beyond its two parts. Two 100 x 100 squares 40 pixels apart cost 24000
  // - 20000 = 4000 and are joined; 50 apart they cost 5000, above the slack of 4096, and stay
  // separate.
  auto cost = [](const PixelRect& a, const PixelRect& b) { return Area(Unite(a, b)) - Area(a) - Area(b); };
  // Starts over after each merge, since the grown rectangle may now reach one already checked.
  // Each merge removes a rectangle, so the loop ends.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        if (Intersects(rects[i], rects[j]) || cost(rects[i], rects[j]) <= kMergeSlack) {
          rects[i] = Unite(rects[i], rects[j]);
          rects.erase(rects.begin() + std::ptrdiff_t(j));
          merged = true;
          break;
        }
      }
    }
  }
  // Joins the cheapest pair until the number fits. A union made here may overlap another
  // rectangle; those pixels are just drawn twice, as each pass clears its area first.
  while (rects.size() > kMaxDamageRects) {
    size_t bestI = 0, bestJ = 1;
    int64_t best = cost(rects[0], rects[1]);
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        if (const int64_t c = cost(rects[i], rects[j]); c < best) {
          best = c;
          bestI = i;
          bestJ = j;
        }
      }
    }
    rects[bestI] = Unite(rects[bestI], rects[bestJ]);
    rects.erase(rects.begin() + std::ptrdiff_t(bestJ));
  }
}

}  // namespace

// --- Making and finding the compositor

std::unique_ptr<Compositor>& Compositor::instance() {
  static std::unique_ptr<Compositor>* compositor = new std::unique_ptr<Compositor>();  // lives to the end
  return *compositor;
}

// Answers the existing compositor, including one made by attachHostWindow, before looking at the
// failure flag. Otherwise it makes one without a window; a failure is remembered, so later calls
// answer null without trying or logging again.
Compositor* Compositor::shared() {
  auto& compositor = instance();
  if (compositor) return compositor.get();
  static bool failed = false;
  if (failed) return nullptr;
  auto context = GL::Context::Create(GL::Display::Surfaceless());
  if (context) compositor.reset(new Compositor(std::move(context), nullptr));
  if (!compositor || !compositor->setUp()) {
    compositor.reset();
    failed = true;
    LogUIProblem("Compositor: no GL ES 2 context; nothing is composited");
    return nullptr;
  }
  return compositor.get();
}

bool Compositor::attachHostWindow(std::unique_ptr<GL::Window> window) {
  auto& compositor = instance();
  // Works only while there is no compositor, so it has to come before the first successful
  // shared(). The window is owned from the call on: when this answers false, it is destroyed.
  if (compositor || !window) return false;
  auto context = GL::Context::Create(window->GetDisplay(), nullptr, window.get());
  if (!context) return false;
  compositor.reset(new Compositor(std::move(context), std::move(window)));
  if (!compositor->setUp()) {
    compositor.reset();
    return false;
  }
  return true;
}

void Compositor::shutDown() { instance().reset(); }

// Only queues the name, so the caller needs no current context and may be on another thread.
// deleteReleasedTextures does the deleting.
void Compositor::releaseTexture(uint32_t name) {
  if (name == 0) return;
  std::lock_guard<std::mutex> lock(ReleasedMutex());
  Released().push_back(name);
}

Compositor::Compositor(std::unique_ptr<GL::Context> context, std::unique_ptr<GL::Window> window)
    : context_(std::move(context)), hostWindow_(std::move(window)) {}

Compositor::~Compositor() {
  // GL names can only be deleted with their context current; without it the calls would reach no
  // context or a different one.
  if (!makeCurrent()) return;
  for (auto& [window, frame] : windowFrames_) destroyTarget(frame.target);
  destroyTarget(windowSnapshotTarget_);
  destroyTarget(snapshotTarget_);
  for (auto& target : groupTargets_) destroyTarget(target);
  deleteReleasedTextures();
}

bool Compositor::makeCurrent() {
  if (context_ && context_->MakeCurrent()) return true;
  // What the frames hold can no longer be trusted.
  invalidateFrames();
  return false;
}

void Compositor::invalidateFrames() {
  // An invalid frame is drawn in full by the next compositeWindow, and until then presentedFrame
  // answers an empty image for it.
  for (auto& [window, frame] : windowFrames_) frame.valid = false;
}

void Compositor::setNeedsFullFrame() { invalidateFrames(); }

bool Compositor::setUp() {
  if (!makeCurrent()) return false;
  auto link = [](Program& program, const char* fragment) {
    const uint32_t vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    const uint32_t pixel = Compile(GL_FRAGMENT_SHADER, std::string(kShapeFunctions) + fragment);
    if (!vertex || !pixel) return false;
    program.id = gl().CreateProgram();
    gl().AttachShader(program.id, vertex);
    gl().AttachShader(program.id, pixel);
    // Takes effect at linking, so it must come first. setMatrix feeds the corners to attribute 0
    // for both programs.
    gl().BindAttribLocation(program.id, 0, "a_unit");
    gl().LinkProgram(program.id);
    // GL keeps a deleted shader for as long as it is attached to a program, so the program stays
    // usable.
    gl().DeleteShader(vertex);
    gl().DeleteShader(pixel);
    GLint ok = 0;
    gl().GetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
      LogUIProblem("Compositor: a program does not link");
      return false;
    }
    // Each program has only some of these uniforms. The others come back as -1, which GL ignores
    // when a value is set.
    auto at = [&](const char* name) { return gl().GetUniformLocation(program.id, name); };
    program.matrix = at("u_matrix");
    program.rect = at("u_rect");
    program.uvRect = at("u_uvRect");
    program.aa = at("u_aa");
    program.color = at("u_color");
    program.shape = at("u_shape");
    program.radius = at("u_radius");
    program.ring = at("u_ring");
    program.stencilOnly = at("u_stencilOnly");
    program.texture = at("u_texture");
    program.alpha = at("u_alpha");
    program.swizzle = at("u_swizzle");
    program.clip = at("u_clip");
    program.clipRadius = at("u_clipRadius");
    program.clipOn = at("u_clipOn");
    return true;
  };
  if (!link(shapeProgram_, kShapeShader) || !link(textureProgram_, kTextureShader)) return false;
  // The corners of a unit square, which the vertex shader stretches over u_rect; the indices make
  // two triangles that share the edge between corners 1 and 2.
  const float unit[] = {0, 0, 1, 0, 0, 1, 1, 1};
  const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
  gl().GenBuffers(1, &quadBuffer_);
  gl().BindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
  gl().BufferData(GL_ARRAY_BUFFER, sizeof unit, unit, GL_STATIC_DRAW);
  gl().GenBuffers(1, &indexBuffer_);
  gl().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  gl().BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
  // A target is a texture with a stencil buffer: both must fit what the driver can make.
  GLint textureSide = 0, bufferSide = 0;
  gl().GetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
  gl().GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &bufferSide);
  // A result of 0 means the limits are unknown, and ensureTarget then leaves its size check out.
  largestTargetSide_ = std::max(0, std::min(textureSide, bufferSide));
  return gl().GetError() == GL_NO_ERROR;
}

void Compositor::deleteReleasedTextures() {
  std::vector<uint32_t> names;
  {
    std::lock_guard<std::mutex> lock(ReleasedMutex());
    // Swapped out under the lock, so that threads handing textures back do not wait for GL.
    names.swap(Released());
  }
  if (!names.empty()) gl().DeleteTextures(GLsizei(names.size()), names.data());
}

// --- Targets

bool Compositor::ensureTarget(Target& target, int width, int height) {
  // A target of the right size keeps its pixels, which partial redraws build on. With any other
  // size it is made anew and its contents are undefined until drawn.
  if (target.framebuffer && target.width == width && target.height == height) return true;
  destroyTarget(target);
  if (width <= 0 || height <= 0) return false;
  // Drivers are not asked for more than they can make: some fail far worse than with an error.
  if (largestTargetSide_ > 0 && (width > largestTargetSide_ || height > largestTargetSide_)) {
    // Remembering the refused size keeps a window that stays too large from logging the same line
    // at each frame.
    if (refusedTargetSize_ != std::pair{width, height})
      LogUIProblem(
          Foundation::Format("Compositor: a target of %@ x %@ pixels is larger than the GL can make (%@ a side)", width,
                             height, largestTargetSide_));
    refusedTargetSize_ = {width, height};
    return false;
  }
  // MakeTexture leaves the new texture bound, which is what the next call allocates storage for.
  target.texture = MakeTexture();
  gl().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl().GenRenderbuffers(1, &target.stencil);
  gl().BindRenderbuffer(GL_RENDERBUFFER, target.stencil);
  gl().RenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
  gl().GenFramebuffers(1, &target.framebuffer);
  gl().BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  gl().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
  gl().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.stencil);
  target.width = width;
  target.height = height;
  if (gl().CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    LogUIProblem("Compositor: cannot make a framebuffer");
    destroyTarget(target);
    return false;
  }
  return true;
}

void Compositor::destroyTarget(Target& target) {
  if (target.framebuffer) gl().DeleteFramebuffers(1, &target.framebuffer);
  if (target.texture) gl().DeleteTextures(1, &target.texture);
  if (target.stencil) gl().DeleteRenderbuffers(1, &target.stencil);
  // The names go back to 0, so destroying the target twice does nothing and ensureTarget sees that
  // it has to be made.
  target = Target();
}

void Compositor::forgetWindow(const UIWindow* window) {
  auto it = windowFrames_.find(window);
  if (it == windowFrames_.end()) return;
  if (makeCurrent()) destroyTarget(it->second.target);
  // Frames are found by the window's address, so the entry goes even when the context cannot be
  // made current; a later window at that address would otherwise inherit these records.
  windowFrames_.erase(it);
}

void Compositor::beginPass(Pass& pass) {
  gl().BindFramebuffer(GL_FRAMEBUFFER, pass.target->framebuffer);
  gl().Viewport(0, 0, pass.target->width, pass.target->height);
  gl().Disable(GL_DEPTH_TEST);
  gl().Disable(GL_CULL_FACE);
  gl().Enable(GL_BLEND);
  // The source is added unscaled because its colour already carries its alpha: (0.5, 0, 0, 0.5)
  // over opaque blue (0, 0, 1, 1) gives (0.5, 0, 0.5, 1).
  gl().BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl().Enable(GL_STENCIL_TEST);
  gl().StencilMask(0xFF);
  gl().StencilFunc(GL_EQUAL, 0, 0xFF);
  gl().StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  // Clearing and drawing keep to the pass's area; the rest of the target stays as it was.
  gl().Enable(GL_SCISSOR_TEST);
  // The area's y is used as it is, although GL counts rows from the bottom, because row 0 of a
  // target is the window's top.
  gl().Scissor(pass.area.x, pass.area.y, pass.area.width, pass.area.height);
  gl().ClearColor(0, 0, 0, 0);
  gl().ClearStencil(0);
  gl().Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Matches the stencil just cleared to 0: drawing passes only where the stencil equals this
  // level.
  pass.stencilLevel = 0;
}

// --- Frames

Compositor::Target* Compositor::compositeWindow(UIWindow& window) {
  // Answers null when there is no context or no target of the needed size; otherwise the window's
  // kept target, whether or not anything had to be drawn.
  if (!makeCurrent()) return nullptr;
  deleteReleasedTextures();
  const double scale = UIScreen::mainScreen().scale();
  const Size points = window.bounds().size;
  const int width = int(std::ceil(points.width * scale - 1e-9)), height = int(std::ceil(points.height * scale - 1e-9));
  WindowFrame& frame = windowFrames_[&window];
  // Must be worked out before ensureTarget, which changes the target's size. A window seen for the
  // first time has no framebuffer and so counts as resized.
  const bool resized = !frame.target.framebuffer || frame.target.width != width || frame.target.height != height;
  if (!ensureTarget(frame.target, width, height)) {
    frame.valid = false;
    frame.records.clear();
    frame.damage.clear();
    return nullptr;
  }
  const PixelRect whole{0, 0, width, height};
  Records now;
  now.reserve(frame.records.size() + 16);
  PixelRect all;
  const Rect b = window.bounds();
  // The window is the root: it has no parent and is moved so that its bounds begin at 0, 0, just
  // as drawWindow does. The two must agree, or the damage would lie beside the pixels drawn.
  collect(window, TransformMakeTranslation(-b.origin.x, -b.origin.y), window.alpha(), 0, 0, whole, nullptr, 0, scale,
          now, all);

  std::vector<PixelRect> damage;
  // The old records are in pixels of the old scale, so a new scale makes them useless for
  // comparing even at an unchanged target size.
  const bool full = resized || !frame.valid || frame.scale != scale;
  if (full) {
    damage.push_back(whole);
  } else {
    const Records& before = frame.records;
    // Views that came, went or changed: their pixels before and now.
    for (const auto& [view, record] : now) {
      auto old = before.find(view);
      // An expired reference means that a new view was made at a dead one's address, so the old
      // look is not its own. The dead view's pixels are added by the next loop.
      if (old == before.end() || old->second.view.expired()) {
        damage.push_back(record.own);
      } else if (record.external || old->second.look != record.look) {
        // Both places are needed: the old one to show what was behind the view, the new one to
        // show the view. An external texture comes here at each frame, since its pixels can change
        // without a trace in the look.
        damage.push_back(old->second.own);
        damage.push_back(record.own);
      }
    }
    for (const auto& [view, record] : before) {
      auto kept = now.find(view);
      if (kept == now.end() || record.view.expired()) damage.push_back(record.own);
    }
    // Siblings drawn in another order than before: the fewest that moved (those off the longest
    // run kept in order) and everything under them.
    struct Placed {
      size_t now, before;
      const ViewRecord *newRecord, *oldRecord;
    };
    std::unordered_map<const UIView*, std::vector<Placed>> byParent;
    for (const auto& [view, record] : now) {
      if (!record.look.parent) continue;
      auto old = before.find(view);
      // Order numbers are places in one parent's subview list, so they can be compared only while
      // the parent is the same.
      if (old == before.end() || old->second.view.expired() || old->second.look.parent != record.look.parent) continue;
      byParent[record.look.parent].push_back({record.order, old->second.order, &record, &old->second});
    }
    for (auto& [parent, placed] : byParent) {
      std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.now < b.now; });
      // Views that came or went shift the numbers but leave them rising, so they are not taken for
      // a change of order.
      const bool reordered = std::adjacent_find(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
                               return a.before > b.before;
                             }) != placed.end();
      if (!reordered) continue;
      // The longest run whose earlier order rises, by patience sorting.
      std::vector<size_t> tails, previous(placed.size(), size_t(-1));
      // tails[k] is the view ending a run of k + 1 with the smallest earlier place, and previous
      // links each view to the one before it. If the last of four views is now first, the earlier
      // places read 3, 0, 1, 2: the run 0, 1, 2 stays, and only the view from place 3 has moved.
      for (size_t i = 0; i < placed.size(); ++i) {
        auto at = std::lower_bound(tails.begin(), tails.end(), placed[i].before,
                                   [&](size_t t, size_t before) { return placed[t].before < before; });
        if (at != tails.begin()) previous[i] = *(at - 1);
        if (at == tails.end()) {
          tails.push_back(i);
        } else {
          *at = i;
        }
      }
      std::vector<bool> stayed(placed.size(), false);
      // Follows the links back from the end of the longest run; size_t(-1) marks its beginning.
      for (size_t i = tails.empty() ? size_t(-1) : tails.back(); i != size_t(-1); i = previous[i]) stayed[i] = true;
      for (size_t i = 0; i < placed.size(); ++i) {
        if (stayed[i]) continue;
        // The whole subtree, because what is below a view changes its place in the drawing order
        // along with it.
        damage.push_back(placed[i].oldRecord->subtree);
        damage.push_back(placed[i].newRecord->subtree);
      }
    }
    for (PixelRect& r : damage) r = Intersect(r, whole);
    MergeDamage(damage);
  }
  // Stored before drawing, because drawWindow reads the new records from the frame to leave out
  // views outside each area.
  frame.records = std::move(now);
  frame.scale = scale;
  frame.valid = true;
  frame.damage = damage;
  // Nothing changed, so the kept texture is still right and the frame is not counted.
  if (damage.empty()) return &frame.target;
  // A full frame passes no records: with the whole target as its area, looking them up would leave
  // out little.
  drawWindow(window, frame.target, full ? nullptr : &frame.records, damage);
  ++frameCount_;
  if (full) ++fullFrameCount_;
  return &frame.target;
}

void Compositor::drawWindow(UIWindow& window, Target& target, const Records* records,
                            const std::vector<PixelRect>& areas) {
  const double scale = UIScreen::mainScreen().scale();
  const Rect b = window.bounds();
  // Each area is a pass of its own over the whole tree, with its own scissor and a cleared
  // stencil.
  for (const PixelRect& area : areas) {
    Pass pass;
    pass.target = &target;
    pass.points = b.size;
    pass.scale = scale;
    pass.records = records;
    pass.area = area;
    beginPass(pass);
    // The window stands at the top left of its target whatever its frame says.
    drawLayerTree(window, TransformMakeTranslation(-b.origin.x, -b.origin.y), window.alpha(), pass);
  }
  gl().Disable(GL_SCISSOR_TEST);
}

void Compositor::present(UIWindow& window) {
  // Composited even without a host window, so that presentedFrame has something to read.
  Target* frame = compositeWindow(window);
  if (!frame || !hostWindow_) return;
  // The frame is kept in its own texture and laid on the whole back buffer each time: what the
  // back buffer held before is never relied on.
  const int width = hostWindow_->PixelWidth(), height = hostWindow_->PixelHeight();
  gl().BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl().Viewport(0, 0, width, height);
  gl().Disable(GL_STENCIL_TEST);
  gl().Disable(GL_SCISSOR_TEST);
  // What the window's rectangle leaves uncovered stays opaque black, as the bars around it.
  gl().ClearColor(0, 0, 0, 1);
  gl().Clear(GL_COLOR_BUFFER_BIT);
  const Letterbox box(window.bounds().size, {double(width), double(height)});
  // Stands for the host window's own framebuffer, bound as 0 above; only its size is used. Points
  // equal pixels in this pass, so box.screenInHost() must be in host pixels.
  Target screen;
  screen.width = width;
  screen.height = height;
  Pass pass;
  pass.target = &screen;
  pass.points = {double(width), double(height)};
  TextureDraw draw;
  draw.texture = frame->texture;
  draw.rect = box.screenInHost();
  // Drawn with y turned over: the window's framebuffer has its bottom row first, the kept texture
  // its top row.
  drawTexture(draw, AffineTransform(), pass, true);
  // After a failed swap the kept frames are no longer relied on, so the next one is drawn in full.
  if (!context_->SwapBuffers()) invalidateFrames();
}

Graphics::Image Compositor::presentedFrame(const UIWindow& window) {
  auto it = windowFrames_.find(&window);
  // Reads the kept pixels without drawing, so changes made since the last composite do not show.
  if (it == windowFrames_.end() || !it->second.valid || !makeCurrent()) return Graphics::Image();
  return readTarget(it->second.target, it->second.scale);
}

std::vector<Compositor::PixelRect> Compositor::lastDamage(const UIWindow& window) const {
  auto it = windowFrames_.find(&window);
  return it == windowFrames_.end() ? std::vector<PixelRect>() : it->second.damage;
}

Graphics::Image Compositor::readTarget(const Target& target, double scale) {
  std::vector<uint8_t> pixels(size_t(target.width) * size_t(target.height) * 4);
  gl().BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  gl().PixelStorei(GL_PACK_ALIGNMENT, 4);
  gl().ReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL hands back RGBA, so red and blue change places. The rows need no turning, as the first one
  // read is the window's top.
  for (size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);  // to BGRA
  return Graphics::Image::FromPixels(target.width, target.height, pixels.data(), size_t(target.width) * 4, scale);
}

Graphics::Image Compositor::snapshot(UIWindow& window) {
  window.updateIfNeeded();
  if (!makeCurrent()) return Graphics::Image();
  deleteReleasedTextures();
  const double scale = UIScreen::mainScreen().scale();
  const Size points = window.bounds().size;
  const int width = int(std::ceil(points.width * scale - 1e-9)), height = int(std::ceil(points.height * scale - 1e-9));
  // A target apart from the window's kept frame, whose records and damage therefore stay as they
  // were.
  if (!ensureTarget(windowSnapshotTarget_, width, height)) return Graphics::Image();
  drawWindow(window, windowSnapshotTarget_, nullptr, {PixelRect{0, 0, width, height}});
  ++frameCount_;
  return readTarget(windowSnapshotTarget_, scale);
}

Graphics::Image Compositor::snapshot(UIView& view) {
  if (auto window = view.window()) window->updateIfNeeded();
  if (!makeCurrent()) return Graphics::Image();
  deleteReleasedTextures();
  const double scale = UIScreen::mainScreen().scale();
  const Rect b = view.bounds().Standardized();
  if (!ensureTarget(snapshotTarget_, int(std::ceil(b.size.width * scale - 1e-9)),
                    int(std::ceil(b.size.height * scale - 1e-9)))) {
    return Graphics::Image();
  }
  Pass pass;
  pass.target = &snapshotTarget_;
  pass.points = b.size;
  pass.scale = scale;
  pass.area = {0, 0, snapshotTarget_.width, snapshotTarget_.height};
  beginPass(pass);
  // Goes straight to drawLayerTree, past drawView, so the view's own transform, place and hidden
  // flag play no part; its alpha still does.
  drawLayerTree(view, TransformMakeTranslation(-b.origin.x, -b.origin.y), view.alpha(), pass);
  gl().Disable(GL_SCISSOR_TEST);
  return readTarget(snapshotTarget_, scale);
}

// --- The tree

void Compositor::drawView(UIView& view, const AffineTransform& parentToTarget, double inheritedAlpha, Pass& pass) {
  const double shownAlpha = view.presentation().alpha;
  if (view.isHidden() || shownAlpha <= 0) return;
  if (pass.records) {
    // Nothing of it or below it reaches the area: left out, group and clip steps included.
    auto record = pass.records->find(&view);
    // A view without a record is drawn, so a missing note costs time rather than pixels.
    if (record != pass.records->end() && !Intersects(record->second.subtree, pass.area)) return;
  }
  const AffineTransform toTarget = TransformConcat(LocalToParent(view), parentToTarget);
  // A transform that flattens the view, such as a scale of 0, leaves nothing to see. collect skips
  // such views too.
  if (!TransformIsInvertible(toTarget)) return;
  const double alpha = shownAlpha * inheritedAlpha;
  // Without a group, an opaque subview over its parent's background, both at 0.5, would let 0.25
  // of that background show through. Drawn as one picture, the mix is half subview and half what
  // lies behind.
  if (shownAlpha >= 1 || !HasShownSubviews(view)) {
    drawLayerTree(view, toTarget, alpha, pass);
    return;
  }
  // A translucent view with subviews fades as one picture: drawn apart, then laid on at its alpha.
  if (groupTargets_.size() <= pass.groupDepth) groupTargets_.resize(pass.groupDepth + 1);
  // One target for each depth of nesting: groups side by side take turns with it, while a group
  // inside another needs its own.
  Target& group = groupTargets_[pass.groupDepth];
  // As large as the outer target, so transforms and the scissor area hold in both. If it cannot be
  // made, the parts fade one by one instead of vanishing.
  if (!ensureTarget(group, pass.target->width, pass.target->height)) {
    drawLayerTree(view, toTarget, alpha, pass);
    return;
  }
  // A copy, so that beginPass sets only the inner stencil level to 0 and the outer level is still
  // there to go back to.
  Pass inner = pass;
  inner.target = &group;
  inner.groupDepth = pass.groupDepth + 1;
  beginPass(inner);
  // Drawn at full strength, since the alpha is applied once, when the group is laid on.
  drawLayerTree(view, toTarget, 1, inner);
  // Back to the outer target, its stencil as it was (the scissor is the same for both).
  gl().BindFramebuffer(GL_FRAMEBUFFER, pass.target->framebuffer);
  gl().Viewport(0, 0, pass.target->width, pass.target->height);
  gl().StencilFunc(GL_EQUAL, pass.stencilLevel, 0xFF);
  gl().StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  TextureDraw draw;
  draw.texture = group.texture;
  draw.rect = Rect(Point{}, pass.points);
  draw.alpha = alpha;
  drawTexture(draw, AffineTransform(), pass);
}

// Walks the tree as drawView does, noting each drawn view's look and the pixels it may touch.
void Compositor::collect(UIView& view, const AffineTransform& toTarget, double alpha, size_t groupDepth, int clipDepth,
                         const PixelRect& clip, const UIView* parent, size_t order, double scale, Records& into,
                         PixelRect& parentSubtree) {
  CALayer& layer = view.layer();
  const UIViewPresentation shown = view.presentation();
  ViewRecord record;
  record.view = view.weak_from_this();
  record.order = order;
  // Two equal looks mean that the view need not be redrawn, so whatever the drawing code comes to
  // depend on has to be noted here as well; otherwise a change to it would leave old pixels
  // standing.
  Look& look = record.look;
  look.parent = parent;
  look.toTarget = toTarget;
  look.bounds = shown.bounds.Standardized();
  // Kept beside the presented bounds because the corner radius and the shadow are worked out from
  // the view's own bounds, which may differ during an animation.
  look.modelBounds = view.bounds().Standardized();
  // The product of the alphas from the window down, so a fade of an ancestor changes the look of
  // the views below it.
  look.alpha = alpha;
  // The same test as in drawView. The root is left out because it goes straight to drawLayerTree
  // and is not drawn as a group.
  look.group = parent && shown.alpha < 1 && HasShownSubviews(view);
  look.groupDepth = groupDepth + (look.group ? 1 : 0);
  look.background = shown.backgroundColor;
  look.modelBackground = view.backgroundColor();
  look.cornerRadius = layer.cornerRadius();
  look.borderWidth = layer.borderWidth();
  look.borderColor = layer.borderColor();
  look.shadowOpacity = layer.shadowOpacity();
  look.shadowRadius = layer.shadowRadius();
  look.shadowColor = layer.shadowColor();
  look.shadowOffset = layer.shadowOffset();
  look.clips = view.clipsToBounds();
  look.contentMode = view.contentMode();
  // A view can stand still while an ancestor's clip moves over it; with the clip in the look, it
  // is redrawn.
  look.clip = clip;

  // What it draws: its bounds (background, border, clipped content), content of another size
  // placed by the content mode, and the shadow around the bounds.
  const Rect b = look.bounds;
  Rect drawn = b;
  const BackingStore& store = layer.contents();
  if (layer.externalTexture()) {
    record.external = true;
  } else if (!store.isEmpty()) {
    look.contents = store.generation;
    look.contentSize = store.pointSize();
    look.contentScale = store.scale();
    if (store.pointSize() != b.size) drawn = drawn.Union(ContentModeRect(view.contentMode(), store.pointSize(), b));
  }
  if (layer.shadowOpacity() > 0 && layer.shadowColor().alpha > 0) {
    // The padding of makeShadow in points, with a pixel to spare: radius 3 at scale 2 gives 9 + 2
    // = 11 pixels, or 5.5 points, against 10 pixels there.
    const double pad = (std::ceil(3 * layer.shadowRadius() / 2 * scale) + 2) / scale;
    const Size offset = layer.shadowOffset();
    const Rect m = look.modelBounds;
    const Rect shadow(m.MidX() - m.size.width / 2 - pad + offset.width, m.MidY() - m.size.height / 2 - pad + offset.height,
                      m.size.width + 2 * pad, m.size.height + 2 * pad);
    drawn = drawn.Union(shadow);
  }
  // Shapes reach a pixel past their outline, measured in local points as drawShape does.
  const double pixelsPerPoint = scale * std::sqrt(std::abs(toTarget.a * toTarget.d - toTarget.b * toTarget.c));
  // The root of the determinant is the transform's mean scale: at screen scale 2 and a view scaled
  // by 1.5, a point is 3 pixels and the margin 1/3 point.
  const double margin = pixelsPerPoint > 0 ? 1 / pixelsPerPoint : 1;
  record.own = ToPixels(drawn.Inset(-margin, -margin), toTarget, scale, clip);
  record.subtree = record.own;
  if (HasShownSubviews(view)) {
    // A group is drawn apart with a stencil of its own; the clips around it apply when it is laid on.
    if (look.group) clipDepth = 0;
    // The stencil has 8 bits, so it counts at most 255 nested clips. drawLayerTree has the same
    // limit, and the two must stay alike.
    const bool clips = view.clipsToBounds() && clipDepth < 255;
    // The box around the clip in pixels. For a turned view it is larger than the clip itself,
    // which only makes the damage larger.
    const PixelRect inner = clips ? ToPixels(b, toTarget, scale, clip) : clip;
    const auto& subviews = view.subviews();
    for (size_t i = 0; i < subviews.size(); ++i) {
      UIView& subview = *subviews[i];
      const double shownAlpha = subview.presentation().alpha;
      if (subview.isHidden() || shownAlpha <= 0) continue;
      const AffineTransform subToTarget = TransformConcat(LocalToParent(subview), toTarget);
      if (!TransformIsInvertible(subToTarget)) continue;
      // Each subview widens this record's subtree, so by the end it covers all that is drawn below
      // the view. The index i is the place that later tells whether siblings changed their order.
      collect(subview, subToTarget, alpha * shownAlpha, look.groupDepth, clipDepth + (clips ? 1 : 0), inner, &view, i,
              scale, into, record.subtree);
    }
  }
  parentSubtree = Unite(parentSubtree, record.subtree);
  into[&view] = std::move(record);
}

void Compositor::drawLayerTree(UIView& view, const AffineTransform& toTarget, double alpha, Pass& pass) {
  CALayer& layer = view.layer();
  const UIViewPresentation shown = view.presentation();
  const Rect b = shown.bounds.Standardized();
  const double radius = CornerRadius(view);
  bool drawsHere = true;
  if (pass.records) {
    auto record = pass.records->find(&view);
    // Only the view's own drawing is left out here. Its subviews are still visited, as they may
    // reach the area where the view does not.
    drawsHere = record == pass.records->end() || Intersects(record->second.own, pass.area);
  }
  if (drawsHere) {
    if (layer.shadowOpacity() > 0 && layer.shadowColor().alpha > 0) drawShadow(view, toTarget, alpha, radius, pass);
    if (const auto& background = shown.backgroundColor; background && background->alpha > 0) {
      drawShape(b, radius, 0, Premultiplied(*background, alpha), false, toTarget, pass);
    }
    drawContents(view, toTarget, alpha, radius, pass);
  }
  if (HasShownSubviews(view)) {
    const bool clips = view.clipsToBounds() && pass.stencilLevel < 255;
    // Entering and leaving must use the same shape, radius and transform, or some pixels would
    // keep a wrong depth and shut out later drawing.
    if (clips) stepClip(b, radius, toTarget, pass, +1);
    // Compositing runs no view code, so the list cannot change under the loop.
    for (const auto& subview : view.subviews()) drawView(*subview, toTarget, alpha, pass);
    if (clips) stepClip(b, radius, toTarget, pass, -1);
  }
  if (drawsHere && layer.borderWidth() > 0 && layer.borderColor().alpha > 0) {
    // A border takes at most half the shorter side: width 3 on a 10 x 4 view is drawn as 2 and
    // fills it.
    drawShape(b, radius, std::min(layer.borderWidth(), std::min(b.size.width, b.size.height) / 2),
              Premultiplied(layer.borderColor(), alpha), false, toTarget, pass);
  }
}

void Compositor::drawContents(UIView& view, const AffineTransform& toTarget, double alpha, double radius, Pass& pass) {
  CALayer& layer = view.layer();
  const Rect b = view.presentation().bounds.Standardized();
  TextureDraw draw;
  draw.alpha = alpha;
  // The stencil clip is raised only for the subviews, so the view's own content is clipped in the
  // shader, which also smooths the edge.
  draw.clip = view.clipsToBounds();
  draw.clipRect = b;
  draw.clipRadius = radius;
  if (const ExternalTexture& external = layer.externalTexture()) {
    draw.texture = external.name;
    draw.rect = b;
    draw.swizzle = external.blueFirst;
    // The texture's v runs from 1 down to 0, which puts the last row stored at the top.
    if (external.bottomRowFirst) draw.uv = Rect(0, 1, 1, -1);
    drawTexture(draw, toTarget, pass);
    return;
  }
  BackingStore& store = layer.contents();
  if (store.isEmpty()) return;
  // Must come before the name is read, since a store's texture is made at its first upload.
  upload(store);
  draw.texture = store.texture;
  draw.swizzle = true;
  const Size drawn = store.pointSize();
  draw.rect = drawn == b.size ? b : ContentModeRect(view.contentMode(), drawn, b);
  drawTexture(draw, toTarget, pass);
}

void Compositor::upload(BackingStore& store) {
  if (store.isEmpty()) return;
  const int width = store.pixelWidth(), height = store.pixelHeight();
  // A resized store keeps its texture name but has its noted size set to 0, so the same texture
  // gets new storage here.
  const bool fresh = !store.texture || store.textureWidth != width || store.textureHeight != height;
  if (!fresh && !store.isDirty()) return;
  if (!store.texture) store.texture = MakeTexture();
  gl().BindTexture(GL_TEXTURE_2D, store.texture);
  cairo_surface_t* surface = store.surface();
  // Cairo may hold back drawing, so the surface is flushed before its bytes are read directly.
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const size_t stride = size_t(cairo_image_surface_get_stride(surface));
  std::vector<uint8_t> packed;
  if (stride != size_t(width) * 4) {
    // GL ES 2 reads rows packed: copy them so.
    packed.resize(size_t(width) * 4 * size_t(height));
    for (int y = 0; y < height; ++y) std::memcpy(&packed[size_t(y) * size_t(width) * 4], data + size_t(y) * stride, size_t(width) * 4);
    data = packed.data();
  }
  const size_t row = size_t(width) * 4;
  gl().PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (fresh) {
    gl().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    store.textureWidth = width;
    store.textureHeight = height;
  } else {
    // Sends whole rows, and only the dirty span: for rows 10 to 14 of a surface 100 pixels wide,
    // reading begins at byte 10 * 400 = 4000.
    gl().TexSubImage2D(GL_TEXTURE_2D, 0, 0, store.dirtyTop(), width, store.dirtyBottom() - store.dirtyTop(), GL_RGBA,
                       GL_UNSIGNED_BYTE, data + size_t(store.dirtyTop()) * row);
  }
  store.clearDirty();
  ++textureUploadCount_;
}

// --- Shadows

void Compositor::makeShadow(UIView& view, double radius, double scale) {
  CALayer& layer = view.layer();
  const Rect b = view.bounds().Standardized();
  const Color background = view.backgroundColor().value_or(Color::Clear());
  // Holds what the shadow's pixels are made from. The view's alpha and the shadow's offset are
  // left out because drawShadow applies them, so fading a view or moving its shadow needs no new
  // blur.
  CALayer::ShadowKey key{b.size, scale, layer.shadowRadius(), layer.shadowOpacity(), radius, layer.shadowColor(),
                         background, layer.contents().generation};
  BackingStore& shadow = layer.shadowStore();
  if (key == layer.shadowKey && !shadow.isEmpty()) return;
  layer.shadowKey = key;
  const double sigma = layer.shadowRadius() / 2 * scale;
  // The blur has all but faded out at three sigma. Radius 3 at scale 2 gives sigma 3 and a pad of
  // 10, so a 50 x 20 point view needs 120 x 60 pixels.
  const int pad = int(std::ceil(3 * sigma)) + 1;
  const int width = int(std::ceil(b.size.width * scale)) + 2 * pad;
  const int height = int(std::ceil(b.size.height * scale)) + 2 * pad;
  // Dividing by the scale makes prepare arrive at the same pixel size again. A surface kept from
  // before need not be cleared, as each of its pixels is written below.
  if (!shadow.prepare({width / scale, height / scale}, scale)) return;

  // The silhouette: the background's shape and the drawn content, in an alpha mask.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  {
    Graphics::Context context = Graphics::Context::ForSurface(mask, scale);
    context.TranslateBy(pad / scale, pad / scale);
    if (background.alpha > 0) {
      // The mask holds only alpha, so the colour does not matter, and a translucent background
      // casts a fainter shadow.
      context.SetFillColor(Color::Black(background.alpha));
      context.BeginPath();
      context.AddRoundedRect(Rect(Point{}, b.size), radius);
      context.FillPath();
    }
    BackingStore& contents = layer.contents();
    if (!contents.isEmpty()) {
      cairo_t* cr = context.Native();
      cairo_save(cr);
      if (view.clipsToBounds()) {
        context.BeginPath();
        context.AddRoundedRect(Rect(Point{}, b.size), radius);
        context.Clip();
      }
      // One unit of the source surface is a pixel, so contents kept at 2 pixels a point are drawn
      // at half size to match the context's points.
      cairo_scale(cr, 1 / contents.scale(), 1 / contents.scale());
      cairo_set_source_surface(cr, contents.surface(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
  cairo_surface_flush(mask);
  const int maskStride = cairo_image_surface_get_stride(mask);
  std::vector<uint8_t> alpha(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    // Copied row by row because Cairo pads the mask's rows, while BlurAlpha expects them to follow
    // one another directly.
    std::memcpy(&alpha[size_t(y) * size_t(width)], cairo_image_surface_get_data(mask) + size_t(y) * size_t(maskStride),
                size_t(width));
  }
  cairo_surface_destroy(mask);
  BlurAlpha(alpha, width, height, sigma);

  const Color tint = layer.shadowColor();
  const double strength = layer.shadowOpacity() * tint.alpha;
  uint8_t* out = cairo_image_surface_get_data(shadow.surface());
  const size_t outStride = size_t(cairo_image_surface_get_stride(shadow.surface()));
  for (int y = 0; y < height; ++y) {
    uint8_t* row = out + size_t(y) * outStride;
    for (int x = 0; x < width; ++x) {
      // Written premultiplied in BGRA order: a full mask value of 255 under a black tint with
      // strength 0.5 gives a = 0.5, and so the bytes 0, 0, 0, 128.
      const double a = alpha[size_t(y) * size_t(width) + size_t(x)] / 255.0 * strength;
      row[4 * x + 0] = uint8_t(std::lround(tint.blue * a * 255));
      row[4 * x + 1] = uint8_t(std::lround(tint.green * a * 255));
      row[4 * x + 2] = uint8_t(std::lround(tint.red * a * 255));
      row[4 * x + 3] = uint8_t(std::lround(a * 255));
    }
  }
  // Cairo has to be told of bytes written behind its back; the next line tells upload.
  cairo_surface_mark_dirty(shadow.surface());
  shadow.markAllDirty();
}

void Compositor::drawShadow(UIView& view, const AffineTransform& toTarget, double alpha, double radius, Pass& pass) {
  CALayer& layer = view.layer();
  makeShadow(view, radius, pass.scale);
  BackingStore& shadow = layer.shadowStore();
  // Still empty when no surface could be made; the view is then drawn without its shadow.
  if (shadow.isEmpty()) return;
  upload(shadow);
  const Rect b = view.bounds().Standardized();
  const Size size = shadow.pointSize();
  const Size offset = layer.shadowOffset();
  TextureDraw draw;
  draw.texture = shadow.texture;
  draw.swizzle = true;
  draw.alpha = alpha;
  // Centred on the bounds, so the padding reaches out evenly. The offset is in the view's own
  // points and turns with its transform.
  draw.rect = Rect(b.MidX() - size.width / 2 + offset.width, b.MidY() - size.height / 2 + offset.height, size.width,
                   size.height);
  drawTexture(draw, toTarget, pass);
}

// --- Clipping through the stencil: inside the clip the stencil holds the clip depth.

// Steps the stencil up (entering a clip) or back down (leaving it) by one inside the shape, where
// it holds the current depth, leaving the colours alone.
void Compositor::stepClip(const Rect& rect, double radius, const AffineTransform& toTarget, Pass& pass, int step) {
  gl().StencilFunc(GL_EQUAL, pass.stencilLevel, 0xFF);
  // A clip within a clip raises 1 to 2 only where the outer one already left 1, so the depth is
  // reached just where both cover. Leaving lowers those pixels from 2 back to 1.
  gl().StencilOp(GL_KEEP, GL_KEEP, step > 0 ? GL_INCR : GL_DECR);
  gl().BlendFuncSeparate(GL_ZERO, GL_ONE, GL_ZERO, GL_ONE);
  drawShape(rect, radius, 0, Color::Clear(), true, toTarget, pass);
  gl().BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Changed only after the shape is drawn, as that draw has to test against the old depth.
  pass.stencilLevel += step;
  gl().StencilFunc(GL_EQUAL, pass.stencilLevel, 0xFF);
  gl().StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// --- Quads

void Compositor::setMatrix(const Program& program, const AffineTransform& t, const Pass& pass, bool yUp) {
  const double w = pass.points.width, h = pass.points.height;
  const double flip = yUp ? -1 : 1;
  // Written column by column, it maps points to GL's -1 to 1: across 200 points, x = 0 goes to -1,
  // 50 to -0.5 and 200 to 1. Without yUp, y = 0 goes to -1, the target's first row, which is how
  // the window's top comes to be stored first.
  const float m[9] = {float(2 * t.a / w),          float(flip * 2 * t.b / h),              0,
                      float(2 * t.c / w),          float(flip * 2 * t.d / h),              0,
                      float(2 * t.tx / w - 1),     float(flip * (2 * t.ty / h - 1)),       1};
  gl().UniformMatrix3fv(program.matrix, 1, GL_FALSE, m);
  // One target pixel, in local points.
  const double pixelsPerPoint = pass.target->width / w * std::sqrt(std::abs(t.a * t.d - t.b * t.c));
  // The width over which the shaders smooth an edge. It shrinks as the view is enlarged, so edges
  // stay one pixel soft at any scale.
  gl().Uniform1f(program.aa, float(pixelsPerPoint > 0 ? 1 / pixelsPerPoint : 1));
  gl().BindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
  gl().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  gl().EnableVertexAttribArray(0);
  gl().VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
}

void Compositor::drawShape(const Rect& shape, double radius, double ring, const Color& color, bool stencilOnly,
                           const AffineTransform& toTarget, const Pass& pass) {
  const Program& p = shapeProgram_;
  gl().UseProgram(p.id);
  setMatrix(p, toTarget, pass, false);
  // The quad reaches a little past the shape so its edge can be smoothed.
  const double pixelsPerPoint = pass.target->width / pass.points.width *
                                std::sqrt(std::abs(toTarget.a * toTarget.d - toTarget.b * toTarget.c));
  const double margin = pixelsPerPoint > 0 ? 1 / pixelsPerPoint : 1;
  const Rect quad = shape.Inset(-margin, -margin);
  gl().Uniform4f(p.rect, float(quad.origin.x), float(quad.origin.y), float(quad.size.width), float(quad.size.height));
  gl().Uniform4f(p.uvRect, 0, 0, 1, 1);
  // The shape itself goes over without the margin, because the shader measures each pixel's
  // distance from the true outline.
  gl().Uniform4f(p.shape, float(shape.origin.x), float(shape.origin.y), float(shape.size.width), float(shape.size.height));
  gl().Uniform1f(p.radius, float(radius));
  gl().Uniform1f(p.ring, float(ring));
  gl().Uniform1f(p.stencilOnly, stencilOnly ? 1.f : 0.f);
  gl().Uniform4f(p.color, float(color.red), float(color.green), float(color.blue), float(color.alpha));
  gl().DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
}

void Compositor::drawTexture(const TextureDraw& d, const AffineTransform& toTarget, const Pass& pass, bool yUp) {
  if (!d.texture) return;
  const Program& p = textureProgram_;
  gl().UseProgram(p.id);
  setMatrix(p, toTarget, pass, yUp);
  gl().ActiveTexture(GL_TEXTURE0);
  gl().BindTexture(GL_TEXTURE_2D, d.texture);
  gl().Uniform1i(p.texture, 0);
  gl().Uniform4f(p.rect, float(d.rect.origin.x), float(d.rect.origin.y), float(d.rect.size.width),
                 float(d.rect.size.height));
  // The shader takes two corners instead of an origin and a size, so a negative size simply runs
  // backwards: (0, 1, 1, -1) becomes (0, 1) to (1, 0).
  gl().Uniform4f(p.uvRect, float(d.uv.origin.x), float(d.uv.origin.y), float(d.uv.origin.x + d.uv.size.width),
                 float(d.uv.origin.y + d.uv.size.height));
  gl().Uniform1f(p.alpha, float(d.alpha));
  gl().Uniform1f(p.swizzle, d.swizzle ? 1.f : 0.f);
  gl().Uniform1f(p.clipOn, d.clip ? 1.f : 0.f);
  gl().Uniform4f(p.clip, float(d.clipRect.origin.x), float(d.clipRect.origin.y), float(d.clipRect.size.width),
                 float(d.clipRect.size.height));
  gl().Uniform1f(p.clipRadius, float(d.clipRadius));
  gl().DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
}

}  // namespace UI
