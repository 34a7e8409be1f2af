// The drawing glue of the render engine's GL back end.
#include "Platform/GL/PI_GL.h"

#include "Host/GL/GLFunctions.h"
#include "Platform/Log/PI_Log.h"

namespace {

// Rows of one-byte and odd-width images are tightly packed.
void SetPixelPacking() {
  // GL starts with an alignment of 4, where a row of three one-byte pixels would take up 4 bytes.
  // The setting belongs to the current context, so this runs after MakeCurrent.
  GL::Api().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GL::Api().PixelStorei(GL_PACK_ALIGNMENT, 1);
}

// Width and height go in as the wanted size and come back as what the driver allocated. Both
// objects stay bound afterwards, and an incomplete framebuffer is logged without stopping the
// caller.
void AllocateOffscreenStorage(int32_t& width, int32_t& height, uint32_t framebuffer, uint32_t renderbuffer) {
  const GL::Functions& gl = GL::Api();
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
  GLint actualWidth = 0, actualHeight = 0;
  gl.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &actualWidth);
  gl.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &actualHeight);
  width = actualWidth;
  height = actualHeight;
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
  const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) PI_SystemLog("Failed to make complete framebuffer object %x", status);
}

}  // namespace

// The caller owns the returned context and ends it with PI_GL_DestroyContext. A non-zero
// framebuffer on entry means one exists already: the context is made current and the sizes and
// names stay as they were. Otherwise they are filled in for a layer, a window or an offscreen
// target, in that order.
PI_GLContext PI_GL_CreateContext(GL::Window* view, int32_t& width, int32_t& height, uint32_t& framebuffer,
                                 uint32_t& renderbuffer) {
  GL::TextureLayer* layer = view ? view->GetTextureLayer() : nullptr;
  std::unique_ptr<GL::Context> context = GL::Context::Create(
      view ? view->GetDisplay() : GL::Display::Default(), layer ? &layer->ShareContext() : nullptr, view);
  if (!context) {
    PI_SystemLog("Failed to create ES context");
    return nullptr;
  }
  if (!context->MakeCurrent()) {
    PI_SystemLog("Failed to set ES context current");
    return nullptr;
  }
  SetPixelPacking();
  if (framebuffer != 0) return context.release();
  if (layer) {
    // The view's framebuffer is one of our own, drawing into the layer's textures in turn.
    GL::Api().GenFramebuffers(1, &framebuffer);
    renderbuffer = 0;
    width = layer->PixelWidth();
    height = layer->PixelHeight();
    if (!layer->AttachDrawTexture(framebuffer, width, height)) PI_SystemLog("Failed to make complete framebuffer object for the layer");
    return context.release();
  }
  if (view) {
    // On screen the view is the window's own framebuffer.
    framebuffer = 0;
    // Zero is GL's name for the window's own framebuffer, and PI_GL_DestroyContext skips names
    // that are zero.
    renderbuffer = 0;
    width = view->PixelWidth();
    height = view->PixelHeight();
    return context.release();
  }
  const GL::Functions& gl = GL::Api();
  // With no view, the caller's width and height are the size asked for.
  gl.GenFramebuffers(1, &framebuffer);
  gl.GenRenderbuffers(1, &renderbuffer);
  AllocateOffscreenStorage(width, height, framebuffer, renderbuffer);
  return context.release();
}

void PI_GL_MakeCurrent(PI_GLContext context) {
  if (context) context->MakeCurrent();
}

// Leaves the context current and the framebuffer bound, also when the status check logs a problem.
void PI_GL_SetDefaultRenderTarget(PI_GLContext context, uint32_t framebuffer) {
  if (!context) return;
  context->MakeCurrent();
  GL::Api().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  const GLenum status = GL::Api().CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) PI_SystemLog("Failed to set default render target %x", status);
}

// A layer's frame is published without swapping buffers. The renderbuffer matters only when the
// context has no window, where it is bound before the swap.
bool PI_GL_PresentRenderBuffer(PI_GLContext context, uint32_t renderbuffer) {
  if (!context) return false;
  if (!context->MakeCurrent()) return false;
  if (GL::Window* view = context->GetWindow(); view && view->GetTextureLayer()) {
    view->GetTextureLayer()->PublishFrame();
    return true;
  }
  if (!context->GetWindow()) GL::Api().BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  return context->SwapBuffers();
}

// The framebuffer and renderbuffer names are kept and only their storage or attachment changes, so
// the caller's copies stay valid. New offscreen storage starts with undefined contents and has to
// be drawn again.
void PI_GL_ResizeRenderBuffer(PI_GLContext context, GL::Window* view, int32_t& width, int32_t& height,
                              uint32_t framebuffer, uint32_t renderbuffer) {
  if (!context) return;
  if (GL::TextureLayer* layer = view ? view->GetTextureLayer() : nullptr) {
    // The next frame is drawn at the size the layer's view asks for now.
    context->MakeCurrent();
    width = layer->PixelWidth();
    height = layer->PixelHeight();
    layer->AttachDrawTexture(framebuffer, width, height);
    return;
  }
  if (view) {
    // The window surface follows the window by itself; only the size changes.
    const int viewWidth = view->PixelWidth();
    const int viewHeight = view->PixelHeight();
    // If either side is zero both are reported as zero: 640 by 0 becomes 0 by 0.
    if (viewWidth == 0 || viewHeight == 0) {
      width = 0;
      height = 0;
      return;
    }
    width = viewWidth;
    height = viewHeight;
    return;
  }
  context->MakeCurrent();
  AllocateOffscreenStorage(width, height, framebuffer, renderbuffer);
}

// The context is made current first because GL deletes names in the current context. The layer
// lets go of its producer before the framebuffer is deleted, and the thread's current context is
// cleared before the object itself goes.
void PI_GL_DestroyContext(PI_GLContext context, uint32_t framebuffer, uint32_t renderbuffer) {
  if (!context) return;
  context->MakeCurrent();
  if (GL::Window* view = context->GetWindow(); view && view->GetTextureLayer()) view->GetTextureLayer()->DetachProducer();
  if (framebuffer != 0) GL::Api().DeleteFramebuffers(1, &framebuffer);
  if (renderbuffer != 0) GL::Api().DeleteRenderbuffers(1, &renderbuffer);
  GL::Context::ClearCurrent();
  delete context;
}

bool PI_GL_HasTextureCache() { return true; }

// The caller owns the cache and gives it back through PI_GL_ReleaseObject.
GL::TextureCache* PI_GL_CreateTextureCache() { return new GL::TextureCache(); }

void PI_GL_ReleaseObject(GL::TextureCache* cache) { delete cache; }

// The caller owns the result and returns it through PI_ReleaseTextureFromBuffer. On failure
// textureName is left unwritten; it may be null when the name is not wanted.
GL::FrameTexture* PI_CreateTextureFromBuffer(GL::TextureCache* cache, const GL::VideoFrame* frame,
                                             uint32_t* textureName) {
  if (!cache || !frame) {
    PI_SystemLog("PI_CreateTextureFromBuffer: Error creating texture");
    return nullptr;
  }
  // Leaves texture unit 0 active for the caller too.
  GL::Api().ActiveTexture(GL_TEXTURE0);
  std::unique_ptr<GL::FrameTexture> texture = cache->CreateTexture(*frame);
  if (!texture) {
    PI_SystemLog("PI_CreateTextureFromBuffer: Error creating texture");
    return nullptr;
  }
  if (textureName) *textureName = texture->Name();
  return texture.release();
}

void PI_ReleaseTextureFromBuffer(GL::TextureCache* cache, GL::FrameTexture* texture) {
  // Submits the commands issued so far, which may still draw from this texture, before it is given
  // up.
  GL::Api().Flush();
  if (cache) {
    cache->ReleaseTexture(std::unique_ptr<GL::FrameTexture>(texture));
    cache->Flush();
  } else {
    delete texture;
  }
}
