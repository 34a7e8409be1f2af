// Texture layers: three textures of a share group, handed between a producer and the compositor
// with EGL fences (or finishing the GL work where the driver has no fences).
#include "Host/GL/TextureLayer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Host/GL/ContextScope.h"
#include "Host/GL/GLFunctions.h"

namespace GL {

namespace {

// The fence entry points of a display, looked up once per display.
struct Fences {
  // This pointer, destroy and clientWait are set together or not at all, so a non-null create
  // means the other two can be called.
  PFNEGLCREATESYNCKHRPROC create = nullptr;
  PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
  PFNEGLCLIENTWAITSYNCKHRPROC clientWait = nullptr;
  // Null without EGL_KHR_wait_sync; waits then block the calling thread instead of the GPU's
  // queue.
  PFNEGLWAITSYNCKHRPROC serverWait = nullptr;

  static const Fences& Of(EGLDisplay display) {
    static std::mutex mutex;
    static std::vector<std::pair<EGLDisplay, Fences>> known;
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [d, f] : known) {
      if (d == display) return f;
    }
    Fences fences;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    auto has = [extensions](const char* name) {
      if (!extensions) return false;
      const size_t length = std::strlen(name);
      // Accepts whole names only: a hit inside a longer name fails the test of the characters
      // around it, and the search resumes one character further on.
      for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
      }
      return false;
    };
    if (has("EGL_KHR_fence_sync")) {
      fences.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
      fences.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
      fences.clientWait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
      // A driver that lists the extension but lacks one of its functions counts as having no
      // fences.
      if (!fences.create || !fences.destroy || !fences.clientWait) fences = Fences();
    }
    if (fences.create && has("EGL_KHR_wait_sync")) {
      fences.serverWait = reinterpret_cast<PFNEGLWAITSYNCKHRPROC>(eglGetProcAddress("eglWaitSyncKHR"));
    }
    known.emplace_back(display, fences);
    return known.back().second;
  }

  // A fence after the GL work issued so far by the current context; null without fences, when
  // that work is finished instead.
  void* Insert(EGLDisplay display) const {
    if (create) {
      EGLSyncKHR sync = create(display, EGL_SYNC_FENCE_KHR, nullptr);
      if (sync != EGL_NO_SYNC_KHR) {
        Api().Flush();  // the fence must reach the GPU for another context to see it pass
        return sync;
      }
    }
    // Once this returns the work is complete, so the null handed back needs no waiting later.
    Api().Finish();
    return nullptr;
  }

  // The current context's later work waits for the fence, which then goes.
  void WaitAndDestroy(EGLDisplay display, void* sync) const {
    if (!sync) return;
    // The server wait queues the dependency on the GPU and lets this thread go on. If it is
    // missing or fails, the client wait blocks the thread until the fence passes.
    if (!serverWait || serverWait(display, sync, 0) != EGL_TRUE) {
      clientWait(display, sync, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
    }
    destroy(display, sync);
  }

  void Destroy(EGLDisplay display, void* sync) const {
    if (sync) destroy(display, sync);
  }
};

}  // namespace

// Only a reference to share is kept, so that context must outlive the layer. Sizes below 1 become
// 1.
TextureLayer::TextureLayer(Context& share, int pixelWidth, int pixelHeight)
    : share_(share), width_(std::max(pixelWidth, 1)), height_(std::max(pixelHeight, 1)) {}

TextureLayer::~TextureLayer() {
  EGLDisplay display = share_.GetDisplay()->Handle();
  const Fences& fences = Fences::Of(display);
  // Deleting textures needs a context of their share group to be current, while destroying fences
  // needs only the display. If the switch fails, the GL deletes are skipped.
  ContextScope scope(share_);
  for (Slot& slot : slots_) {
    fences.Destroy(display, slot.drawn);
    fences.Destroy(display, slot.released);
    if (slot.texture != 0 && scope.IsCurrent()) Api().DeleteTextures(1, &slot.texture);
  }
}

void TextureLayer::SetPixelSize(int width, int height) {
  std::lock_guard<std::mutex> lock(mutex_);
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

int TextureLayer::PixelWidth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return width_;
}

int TextureLayer::PixelHeight() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return height_;
}

void TextureLayer::SetFrameHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(handler);
}

// The caller holds mutex_. While nothing is being drawn a slot is always free, because ready_ and
// shown_ occupy at most two of the three: with ready_ 0 and shown_ 2 the answer is 1.
int TextureLayer::FreeSlotLocked() const {
  for (int i = 0; i < 3; ++i) {
    if (i != drawing_ && i != ready_ && i != shown_) return i;
  }
  return -1;
}

TextureLayer::Frame TextureLayer::FrameOfLocked(int slot) const {
  if (slot < 0) return Frame();
  const Slot& s = slots_[slot];
  return Frame{s.texture, s.width, s.height, s.number};
}

// Call with the producer's context current, since framebuffer objects are not shared between
// contexts. A slot already being drawn is kept, so a repeated call with another size resizes it
// instead of claiming a second one. GL work runs on a local copy of the slot with mutex_ released,
// and the outcome is stored back at the end.
bool TextureLayer::AttachDrawTexture(uint32_t framebuffer, int width, int height) {
  EGLDisplay display = share_.GetDisplay()->Handle();
  width = std::max(width, 1);
  height = std::max(height, 1);
  int index;
  Slot slot;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (drawing_ < 0) drawing_ = FreeSlotLocked();
    index = drawing_;
    slot = slots_[index];
    // The local copy now owns the fence; leaving it here too would get it destroyed twice.
    slots_[index].released = nullptr;
    drawWidth_ = width;
    drawHeight_ = height;
  }
  // The compositor may still be sampling it from its last turn on screen.
  Fences::Of(display).WaitAndDestroy(display, slot.released);
  const Functions& gl = Api();
  GLint previousTexture = 0, previousFramebuffer = 0;
  gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
  if (slot.texture == 0) {
    gl.GenTextures(1, &slot.texture);
    // Forces the allocation below, because the requested width is at least 1.
    slot.width = 0;
  }
  gl.BindTexture(GL_TEXTURE_2D, slot.texture);
  if (slot.width != width || slot.height != height) {
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minification filter expects mipmaps, which are never made here, and core ES 2
    // samples sizes that are not powers of two only with clamped edges.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    slot.width = width;
    slot.height = height;
  }
  gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot.texture, 0);
  const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
  std::lock_guard<std::mutex> lock(mutex_);
  slots_[index].texture = slot.texture;
  slots_[index].width = slot.width;
  slots_[index].height = slot.height;
  // Remembered so that PublishFrame can attach the next texture to the same framebuffer.
  framebuffer_ = framebuffer;
  return complete;
}

// Also runs in the producer's context, as the fence covers the work of the current one. With slot
// 0 drawing, 1 ready and 2 shown, slot 0 becomes ready and slot 1 is free, so the next frame is
// drawn into 1.
void TextureLayer::PublishFrame() {
  EGLDisplay display = share_.GetDisplay()->Handle();
  const Fences& fences = Fences::Of(display);
  // Done before locking, because without fences this waits for the GPU and would hold up the
  // compositor on mutex_.
  void* drawn = fences.Insert(display);
  void* dropped = nullptr;
  uint32_t framebuffer;
  int width, height;
  std::function<void()> handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (drawing_ < 0) {
      // No slot is being drawn, so nothing would take ownership of the fence.
      fences.Destroy(display, drawn);
      return;
    }
    // A frame finished but never taken is overtaken: it was never sampled, so it is free at once.
    if (ready_ >= 0) std::swap(dropped, slots_[ready_].drawn);
    slots_[drawing_].drawn = drawn;
    slots_[drawing_].number = ++finished_;
    ready_ = drawing_;
    drawing_ = -1;
    framebuffer = framebuffer_;
    width = drawWidth_;
    height = drawHeight_;
    handler = handler_;
  }
  fences.Destroy(display, dropped);
  if (framebuffer != 0) AttachDrawTexture(framebuffer, width, height);
  // Called on the producer's thread with mutex_ released, so the handler may call back into the
  // layer without deadlocking.
  if (handler) handler();
}

// Abandons the unfinished slot, which becomes free again. Ready and shown frames are untouched, so
// AcquireFrame can still hand them out.
void TextureLayer::DetachProducer() {
  std::lock_guard<std::mutex> lock(mutex_);
  drawing_ = -1;
  framebuffer_ = 0;
}

// Moves the newest finished frame on screen, or repeats the shown one when nothing new is ready;
// before the first frame that is an empty Frame.
TextureLayer::Frame TextureLayer::AcquireFrame() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ready_ < 0) return FrameOfLocked(shown_);
  }
  EGLDisplay display = share_.GetDisplay()->Handle();
  const Fences& fences = Fences::Of(display);
  ContextScope scope(share_);
  if (!scope.IsCurrent()) {
    std::lock_guard<std::mutex> lock(mutex_);
    return FrameOfLocked(shown_);
  }
  // After everything the compositor has drawn so far, so also after its last use of the frame
  // that is about to leave the screen.
  void* released = fences.Insert(display);
  void* drawn;
  Frame frame;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const int leaving = shown_;
    // PublishFrame may have replaced ready_ since the check above, but only with a newer frame,
    // which is then the one taken.
    shown_ = ready_;
    ready_ = -1;
    drawn = slots_[shown_].drawn;
    slots_[shown_].drawn = nullptr;
    if (leaving >= 0) {
      // The outgoing slot carries the fence until AttachDrawTexture picks it up and waits on it.
      // With shown_ 0 and ready_ 1, slot 0 gets it; on the first frame no slot leaves and the
      // fence is destroyed below.
      slots_[leaving].released = released;
      released = nullptr;
    }
    frame = FrameOfLocked(shown_);
  }
  fences.Destroy(display, released);
  // Runs while share_ is still current, so that context's later sampling is held back until the
  // producer's drawing is done.
  fences.WaitAndDestroy(display, drawn);
  return frame;
}

uint64_t TextureLayer::FinishedFrameCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_;
}

}  // namespace GL
