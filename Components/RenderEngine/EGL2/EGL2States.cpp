// The GL ES 2 back end's render states.
#include "Components/RenderEngine/EGL2/EGL2States.h"

#include "Host/GL/GLFunctions.h"

namespace OrsaRender {

namespace {

// Turns state records into GL calls, sending only the values that differ from the state set
// before. Each Apply gets the slot's previous state, and PreviousRecord turns it into a record, or
// null when the slot was empty or held another class; null makes every value count as changed.
// Numeric codes become GL enums through tables, with a fallback for codes outside them. The
// comparison is only right while the previous record still describes what GL holds, so GL state
// changed elsewhere must be put back.
template <size_t N>
GLenum FromTable(const GLenum (&table)[N], int32_t code, GLenum outside) {
  // With the five blend operations, code 4 gives GL_MAX_EXT, while 5 and -1 both give the
  // fallback.
  return code >= 0 && static_cast<size_t>(code) < N ? table[code] : outside;
}

// 3 and 4 are the minimum and the maximum (the blend-minmax extension), which the geometry
// node's darken and lighten blends ask for.
const GLenum kBlendOperations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};
// The position in the table is the stored code, so entries cannot be reordered: 6 as source and 7
// as destination give ordinary alpha blending.
const GLenum kBlendFactors[] = {GL_ZERO,
                                GL_ONE,
                                GL_SRC_COLOR,
                                GL_ONE_MINUS_SRC_COLOR,
                                GL_DST_COLOR,
                                GL_ONE_MINUS_DST_COLOR,
                                GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_ALPHA,
                                GL_DST_ALPHA,
                                GL_ONE_MINUS_DST_ALPHA,
                                GL_CONSTANT_COLOR,
                                GL_ONE_MINUS_CONSTANT_COLOR,
                                GL_CONSTANT_ALPHA,
                                GL_ONE_MINUS_CONSTANT_ALPHA,
                                GL_SRC_ALPHA_SATURATE};
const GLenum kDepthFunctions[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_ALWAYS};
// The order differs from the depth table, so the two cannot be shared: code 0 is GL_ALWAYS here
// but GL_NEVER there, and code 2 is GL_LESS here but GL_EQUAL there.
const GLenum kStencilFunctions[] = {GL_ALWAYS, GL_NEVER,  GL_LESS,    GL_LEQUAL,
                                    GL_EQUAL,  GL_GEQUAL, GL_GREATER, GL_NOTEQUAL};
const GLenum kStencilOperations[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                     GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
// Codes 2 to 5 choose between mipmap levels, which GL accepts for minification only; magnification
// takes 0 or 1.
const GLenum kFilters[] = {GL_NEAREST,
                           GL_LINEAR,
                           GL_NEAREST_MIPMAP_NEAREST,
                           GL_LINEAR_MIPMAP_NEAREST,
                           GL_NEAREST_MIPMAP_LINEAR,
                           GL_LINEAR_MIPMAP_LINEAR};
// Codes 0, 1 and 2 all clamp to the edge; only 3 and 4 repeat the image.
const GLenum kWraps[] = {GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_REPEAT, GL_MIRRORED_REPEAT};

void Switch(GLenum capability, bool on) {
  if (on) {
    GL::Api().Enable(capability);
  } else {
    GL::Api().Disable(capability);
  }
}

}  // namespace

void EGL2StateBlend::Apply(const std::shared_ptr<IState>& previous, unsigned) {
  // A record compared with itself shows no difference, so the same object returns before the cast.
  if (previous.get() == this) return;
  const BlendSettings* before = PreviousRecord(previous);
  const BlendSettings& s = settings_;
  // Two different objects with equal records also cost no GL call.
  if (before && !(*before != s)) return;
  const GL::Functions& gl = GL::Api();
  if (!before || before->enabled != s.enabled) Switch(GL_BLEND, s.enabled);
  if (!before || before->colorOperation != s.colorOperation || before->alphaOperation != s.alphaOperation) {
    gl.BlendEquationSeparate(FromTable(kBlendOperations, s.colorOperation, GL_FUNC_ADD),
                             FromTable(kBlendOperations, s.alphaOperation, GL_FUNC_ADD));
  }
  if (!before || before->sourceColor != s.sourceColor || before->destinationColor != s.destinationColor ||
      before->sourceAlpha != s.sourceAlpha || before->destinationAlpha != s.destinationAlpha) {
    // GL takes all four factors in one call, so a change in one of them sends the other three
    // again.
    gl.BlendFuncSeparate(FromTable(kBlendFactors, s.sourceColor, GL_ZERO),
                         FromTable(kBlendFactors, s.destinationColor, GL_ZERO),
                         FromTable(kBlendFactors, s.sourceAlpha, GL_ZERO),
                         FromTable(kBlendFactors, s.destinationAlpha, GL_ZERO));
  }
  if (!before || before->color[0] != s.color[0] || before->color[1] != s.color[1] ||
      before->color[2] != s.color[2] || before->color[3] != s.color[3]) {
    // Red, green, blue, alpha in the order they are stored.
    gl.BlendColor(static_cast<float>(s.color[0]), static_cast<float>(s.color[1]), static_cast<float>(s.color[2]),
                  static_cast<float>(s.color[3]));
  }
}

void EGL2StateDepth::Apply(const std::shared_ptr<IState>& previous, unsigned) {
  if (previous.get() == this) return;
  const DepthSettings* before = PreviousRecord(previous);
  const DepthSettings& s = settings_;
  if (before && !(*before != s)) return;
  const GL::Functions& gl = GL::Api();
  if (!before || before->testEnabled != s.testEnabled) Switch(GL_DEPTH_TEST, s.testEnabled);
  if (!before || before->writeEnabled != s.writeEnabled) gl.DepthMask(s.writeEnabled ? GL_TRUE : GL_FALSE);
  if (!before || before->polygonOffset != s.polygonOffset) {
    // The one stored offset serves as both the slope factor and the constant units.
    gl.PolygonOffset(static_cast<float>(s.polygonOffset), static_cast<float>(s.polygonOffset));
  }
  if (!before || before->function != s.function) gl.DepthFunc(FromTable(kDepthFunctions, s.function, GL_LESS));
}

void EGL2StateRaster::Apply(const std::shared_ptr<IState>& previous, unsigned) {
  if (previous.get() == this) return;
  const RasterSettings* before = PreviousRecord(previous);
  const RasterSettings& s = settings_;
  const GL::Functions& gl = GL::Api();
  // Mode 0 turns culling off, 1 culls back faces and any other value culls front faces. Enable is
  // repeated when going from 1 to 2, which GL accepts without effect.
  if (!before || before->cullMode != s.cullMode) {
    if (s.cullMode == 0) {
      gl.Disable(GL_CULL_FACE);
    } else {
      gl.Enable(GL_CULL_FACE);
      gl.CullFace(s.cullMode == 1 ? GL_BACK : GL_FRONT);
    }
  }
  // Only 1 selects counter-clockwise front faces; any other value means clockwise.
  if (!before || before->frontFace != s.frontFace) gl.FrontFace(s.frontFace == 1 ? GL_CCW : GL_CW);
}

void EGL2StateStencil::Apply(const std::shared_ptr<IState>& previous, unsigned) {
  if (previous.get() == this) return;
  const StencilSettings* before = PreviousRecord(previous);
  const StencilSettings& s = settings_;
  if (before && !(*before != s)) return;
  const GL::Functions& gl = GL::Api();
  if (!before || before->enabled != s.enabled) Switch(GL_STENCIL_TEST, s.enabled);
  if (!before || before->writeMask != s.writeMask) gl.StencilMask(s.writeMask);
  // Function, reference and read mask share one GL call, so they are compared and sent as a group.
  if (!before || before->function != s.function || before->reference != s.reference ||
      before->readMask != s.readMask) {
    gl.StencilFunc(FromTable(kStencilFunctions, s.function, GL_LESS), s.reference, s.readMask);
  }
  if (!before || before->failOperation != s.failOperation || before->depthFailOperation != s.depthFailOperation ||
      before->passOperation != s.passOperation) {
    // The order of the arguments is fixed by GL: stencil test failed, depth test failed, both
    // passed.
    gl.StencilOp(FromTable(kStencilOperations, s.failOperation, GL_ZERO),
                 FromTable(kStencilOperations, s.depthFailOperation, GL_ZERO),
                 FromTable(kStencilOperations, s.passOperation, GL_ZERO));
  }
}

// Compares with the slot's previous state. The renderer comes here only when it knows of no bound
// texture on the unit; otherwise it calls ApplyOver with the texture's own record.
void EGL2StateTexture::Apply(const std::shared_ptr<IState>& previous, unsigned unit) {
  if (previous.get() == this) return;
  ApplyOver(PreviousRecord(previous), unit);
}

// Changes the texture bound to the unit, so that texture must be bound first and its record must
// be the one passed in. The unit stays active afterwards if anything was sent.
void EGL2StateTexture::ApplyOver(const TextureStateSettings* before, unsigned unit) const {
  const TextureStateSettings& s = settings_;
  if (before && !(*before != s)) return;
  const bool minFilter = !before || before->minFilter != s.minFilter;
  const bool magFilter = !before || before->magFilter != s.magFilter;
  const bool wrapS = !before || before->wrapS != s.wrapS;
  const bool wrapT = !before || before->wrapT != s.wrapT;
  const bool anisotropy = !before || before->maxAnisotropy != s.maxAnisotropy;
  // A difference outside these five values needs no GL call, and returning here leaves the active
  // unit as it was.
  if (!minFilter && !magFilter && !wrapS && !wrapT && !anisotropy) return;
  const GL::Functions& gl = GL::Api();
  // TexParameteri works on the texture of the active unit, so the unit is chosen before any
  // parameter is sent.
  gl.ActiveTexture(GL_TEXTURE0 + unit);
  if (minFilter) {
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                     static_cast<GLint>(FromTable(kFilters, s.minFilter, GL_NEAREST)));
  }
  if (magFilter) {
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                     static_cast<GLint>(FromTable(kFilters, s.magFilter, GL_NEAREST)));
  }
  if (wrapS) {
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(FromTable(kWraps, s.wrapS, GL_CLAMP_TO_EDGE)));
  }
  if (wrapT) {
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(FromTable(kWraps, s.wrapT, GL_CLAMP_TO_EDGE)));
  }
  if (anisotropy) {
    // GL rejects an anisotropy below 1, so a stored 0 is sent as 1, which means no anisotropic
    // filtering.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, s.maxAnisotropy == 0 ? 1 : s.maxAnisotropy);
  }
}

}  // namespace OrsaRender
