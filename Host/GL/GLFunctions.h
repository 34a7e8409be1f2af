// The GL ES functions the app calls, as one table of function pointers. Every caller goes through
// Api(), so a test can put a recording table in place and see exactly which calls are issued.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#define TARNWICK_GL_FUNCTIONS(X)                                                                            \
  X(ActiveTexture) X(AttachShader) X(BindAttribLocation) X(BindBuffer) X(BindFramebuffer) X(BindRenderbuffer) \
  X(BindTexture) X(BlendColor) X(BlendEquationSeparate) X(BlendFuncSeparate) X(BufferData) X(BufferSubData)  \
  X(CheckFramebufferStatus) X(Clear) X(ClearColor) X(ClearStencil) X(CompileShader) X(CreateProgram)         \
  X(CreateShader) X(CullFace) X(DeleteBuffers) X(DeleteFramebuffers) X(DeleteProgram) X(DeleteRenderbuffers) \
  X(DeleteShader) X(DeleteTextures) X(DepthFunc) X(DepthMask) X(Disable) X(DisableVertexAttribArray)         \
  X(DrawElements) X(Enable) X(EnableVertexAttribArray) X(Finish) X(Flush) X(FramebufferRenderbuffer)         \
  X(FramebufferTexture2D) X(FrontFace) X(GenBuffers) X(GenFramebuffers) X(GenRenderbuffers) X(GenTextures)   \
  X(GetActiveUniform) X(GetBooleanv) X(GetError) X(GetIntegerv) X(GetProgramiv) X(GetRenderbufferParameteriv) \
  X(GetShaderInfoLog) X(GetShaderiv) X(GetString) X(GetTexParameteriv) X(GetUniformLocation) X(IsTexture)    \
  X(LinkProgram) X(PixelStorei) X(PolygonOffset) X(ReadPixels) X(RenderbufferStorage) X(Scissor)            \
  X(ShaderSource) X(StencilFunc) X(StencilMask) X(StencilOp) X(TexImage2D) X(TexParameterf) X(TexParameteri) \
  X(TexSubImage2D) X(Uniform1f) X(Uniform1i) X(Uniform2f) X(Uniform2i) X(Uniform3f) X(Uniform3i)             \
  X(Uniform4f) X(Uniform4i) X(UniformMatrix3fv) X(UniformMatrix4fv) X(UseProgram) X(VertexAttribPointer)     \
  X(Viewport) X(MapBufferOES) X(UnmapBufferOES)

namespace GL {

struct Functions {
#define TARNWICK_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
  TARNWICK_GL_FUNCTIONS(TARNWICK_GL_MEMBER)
#undef TARNWICK_GL_MEMBER
};

// The table in use: the driver's own until a test installs another.
const Functions& Api();
// The driver's functions, looked up once.
const Functions& DriverApi();
// Installs a table (a test's recorder); null goes back to the driver's.
void SetApi(const Functions* table);

}  // namespace GL
