// The drawing glue of the render engine's GL back end: contexts with their view framebuffer,
// presentation and the texture cache for video frames. Failures are logged to the system log.
// A view is a window or a texture layer (its framebuffer draws into the layer's textures, and
// presenting hands the frame to the view that shows it); without one the view framebuffer is a
// renderbuffer-backed framebuffer object.
#pragma once

#include <cstdint>

#include "Host/GL/Context.h"
#include "Host/GL/TextureCache.h"
#include "Host/GL/VideoFrame.h"
#include "Host/GL/Window.h"

using PI_GLContext = GL::Context*;

// Null when no GL ES 2 context can be had or made current: no other API is tried.
PI_GLContext PI_GL_CreateContext(GL::Window* view, int32_t& width, int32_t& height, uint32_t& framebuffer,
                                 uint32_t& renderbuffer);
void PI_GL_MakeCurrent(PI_GLContext context);
void PI_GL_SetDefaultRenderTarget(PI_GLContext context, uint32_t framebuffer);
bool PI_GL_PresentRenderBuffer(PI_GLContext context, uint32_t renderbuffer);
void PI_GL_ResizeRenderBuffer(PI_GLContext context, GL::Window* view, int32_t& width, int32_t& height,
                              uint32_t framebuffer, uint32_t renderbuffer);
void PI_GL_DestroyContext(PI_GLContext context, uint32_t framebuffer, uint32_t renderbuffer);

bool PI_GL_HasTextureCache();
GL::TextureCache* PI_GL_CreateTextureCache();
void PI_GL_ReleaseObject(GL::TextureCache* cache);
GL::FrameTexture* PI_CreateTextureFromBuffer(GL::TextureCache* cache, const GL::VideoFrame* frame,
                                             uint32_t* textureName);
void PI_ReleaseTextureFromBuffer(GL::TextureCache* cache, GL::FrameTexture* texture);
