// A GL shader program of the GL ES 2 back end.
#include "Components/RenderEngine/EGL2/EGL2ResShaderGPU.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Components/RenderEngine/IRender.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Host/GL/GLFunctions.h"

namespace OrsaRender {

using Orsa::OrsaException;

namespace {

// Compiles two shader stages into a GL program, links it on first need, and sends uniform values
// to it by name. Compile and link failures do not throw: they are collected in buildLog_, and
// IsUsable reports whether the program can draw. Parameters are kept in two maps, which Bind sends
// again, and a change made while bound also goes out at once. Uniform calls write to the program
// in use, so UseProgram has to come before them.
const char* const kAttributes[] = {"Position",  "Normal",    "Color",     "TexCoord0",
                                   "TexCoord1", "TexCoord2", "TexCoord3", "TexCoord4"};

// The floats a vector or matrix uniform reads: the inline payload, or a data block long enough.
const float* FloatsOf(const Orsa::Value& value, size_t count) {
  if (value.type == Orsa::vtData) {
    // The length is in bytes: a three-float vector needs at least 12, and a longer block is
    // accepted with its tail ignored.
    if (value.length < count * sizeof(float)) throw OrsaException{Orsa::ecInvalidArgument, 0};
    return reinterpret_cast<const float*>(value.Data());
  }
  return value.Floats();
}

const GLint* IntsOf(const Orsa::Value& value, size_t count) {
  // Integer vectors come only from data blocks; for another type the null result makes the caller
  // leave the uniform as it was.
  if (value.type != Orsa::vtData) return nullptr;
  if (value.length < count * sizeof(GLint)) throw OrsaException{Orsa::ecInvalidArgument, 0};
  return reinterpret_cast<const GLint*>(value.Data());
}

float FloatOf(const Orsa::Value& value) {
  switch (value.type) {
    case Orsa::vtFloat:
    case Orsa::vtFloat2:
    case Orsa::vtFloat3:
    case Orsa::vtFloat4:
    case Orsa::vtMatrix:
    case Orsa::vtDouble:
    case Orsa::vtShort:
    case Orsa::vtInt32:
    // Numeric types all go through the value's conversion to double and are then narrowed, so
    // large integers may lose precision.
    case Orsa::vtInt64: return static_cast<float>(static_cast<double>(value));
    case Orsa::vtData: {
      // A float list of one number, as vector uniforms read their lists.
      float first = 0.0f;
      // Copied bytewise, so the block needs no float alignment; a block shorter than 4 bytes
      // yields 0.
      if (value.length >= sizeof(float)) std::memcpy(&first, value.Data(), sizeof(float));
      return first;
    }
    default: return 0.0f;
  }
}

}  // namespace

void SetProgramUniform(uint32_t program, const std::string& name, const Orsa::Value& value) {
  const GL::Functions& gl = GL::Api();
  GLint count = 0, longest = 0;
  gl.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  gl.GetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  // Room for the longest active name, and never an empty buffer, even when the program reports no
  // uniforms and a longest length of 0.
  std::vector<char> buffer(static_cast<size_t>(longest > 0 ? longest : 1) + 1);
  GLenum type = 0;
  bool found = false;
  for (GLint i = 0; i < count && !found; ++i) {
    GLint size = 0;
    GLsizei length = 0;
    gl.GetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), &length, &size, &type,
                        buffer.data());
    // The match is on the exact name GL reports, and GL reports an array uniform with [0] at its
    // end.
    found = name == std::string(buffer.data(), static_cast<size_t>(length));
  }
  // Compilers drop uniforms that do not affect the output, so an unknown name is normal and not an
  // error.
  if (!found) return;
  const GLint location = gl.GetUniformLocation(program, name.c_str());
  switch (type) {
    case GL_INT: gl.Uniform1i(location, static_cast<int>(value)); break;
    case GL_FLOAT: gl.Uniform1f(location, FloatOf(value)); break;
    case GL_FLOAT_VEC2: {
      const float* f = FloatsOf(value, 2);
      gl.Uniform2f(location, f[0], f[1]);
      break;
    }
    case GL_FLOAT_VEC3: {
      const float* f = FloatsOf(value, 3);
      gl.Uniform3f(location, f[0], f[1], f[2]);
      break;
    }
    case GL_FLOAT_VEC4: {
      const float* f = FloatsOf(value, 4);
      gl.Uniform4f(location, f[0], f[1], f[2], f[3]);
      break;
    }
    case GL_INT_VEC2:
      if (const GLint* v = IntsOf(value, 2)) gl.Uniform2i(location, v[0], v[1]);
      break;
    case GL_INT_VEC3:
      if (const GLint* v = IntsOf(value, 3)) gl.Uniform3i(location, v[0], v[1], v[2]);
      break;
    case GL_INT_VEC4:
      if (const GLint* v = IntsOf(value, 4)) gl.Uniform4i(location, v[0], v[1], v[2], v[3]);
      break;
    // Nine floats in column order, thus 36 bytes when they come from a data block; GL ES 2 demands
    // GL_FALSE for the transpose argument.
    case GL_FLOAT_MAT3: gl.UniformMatrix3fv(location, 1, GL_FALSE, FloatsOf(value, 9)); break;
    case GL_FLOAT_MAT4:
      // Stricter than the 3x3 case: a data block is refused here even if it holds sixteen floats.
      if (value.type != Orsa::vtMatrix) throw OrsaException{Orsa::ecInvalidArgument, 0};
      gl.UniformMatrix4fv(location, 1, GL_FALSE, value.Floats());
      break;
    case GL_SAMPLER_2D:
    // A sampler takes the number of a texture unit, not a texture name; it must equal the unit the
    // texture was bound to.
    case GL_SAMPLER_CUBE: gl.Uniform1i(location, static_cast<GLint>(static_cast<long long>(value))); break;
    default: break;
  }
  // Takes one pending error flag off GL, so a mismatch in the calls above does not show up in a
  // later error check.
  gl.GetError();
}

EGL2ResShaderGPU::~EGL2ResShaderGPU() { ReleaseDroppedResource(*this, settings_.render); }

void EGL2ResShaderGPU::GetSettings(ResourceSettings& out) const { CopySettings(settings_, out); }

// Returns the shader name, or 0 after deleting a shader that failed and adding its message to
// buildLog_ under the stage's label.
uint32_t EGL2ResShaderGPU::Compile(unsigned stage, const std::string& text, const char* label) {
  const GL::Functions& gl = GL::Api();
  GLuint shader = gl.CreateShader(stage);
  const char* source = text.c_str();
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint status = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status) return shader;
  GLint length = 0;
  gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the closing null, so a length of 1 is an empty log and gets the
  // fixed message instead.
  if (length >= 2) {
    // A hostile text must not flood standard error.
    const GLint shown = length < 4096 ? length : 4096;
    std::vector<char> log(static_cast<size_t>(shown));
    gl.GetShaderInfoLog(shader, shown, nullptr, log.data());
    std::fprintf(stderr, "%s Shader Compile Error: %s\n", label, log.data());
    buildLog_ += std::string(label) + ": " + log.data();
  } else {
    buildLog_ += std::string(label) + ": does not compile\n";
  }
  gl.DeleteShader(shader);
  return 0;
}

void EGL2ResShaderGPU::Create(const std::weak_ptr<IRender>& render, const ResourceSettings& settings) {
  const auto* record = dynamic_cast<const ShaderSettings*>(&settings);
  if (!record) throw OrsaException{Orsa::ecInvalidArgument, 0};
  settings_ = *record;
  settings_.render = render;
  const GL::Functions& gl = GL::Api();
  program_ = gl.CreateProgram();
  vertexShader_ = Compile(GL_VERTEX_SHADER, settings_.vertexText, "Vertex");
  pixelShader_ = Compile(GL_FRAGMENT_SHADER, settings_.pixelText, "Pixel");
  // A stage that failed is left out and the program object is still made ready; the missing stage
  // then shows up as a failed link.
  if (vertexShader_) gl.AttachShader(program_, vertexShader_);
  if (pixelShader_) gl.AttachShader(program_, pixelShader_);
  settings_.state = rsReady;
}

bool EGL2ResShaderGPU::IsLinked() const {
  GLint status = 0;
  // Without a link attempt the status stays 0, so this answers false rather than asking GL about
  // an unlinked program.
  if (program_ && linked_) GL::Api().GetProgramiv(program_, GL_LINK_STATUS, &status);
  return status == GL_TRUE;
}

void EGL2ResShaderGPU::Bind(unsigned) {
  if (settings_.state != rsReady && settings_.state != rsBound) throw OrsaException{Orsa::ecWrongState, 0};
  settings_.state = rsBound;
  const GL::Functions& gl = GL::Api();
  // Linking has to precede UseProgram, which accepts only a successfully linked program; on later
  // binds the link itself is skipped.
  Link();
  gl.UseProgram(program_);
  if (!IsLinked()) return;
  for (const auto& [name, value] : vertexParameters_) SetProgramUniform(program_, name, value);
  // Both stages share one set of uniform names in the program, so a name stored in both maps ends
  // up with the pixel value.
  for (const auto& [name, value] : pixelParameters_) SetProgramUniform(program_, name, value);
}

void EGL2ResShaderGPU::Link() {
  const GL::Functions& gl = GL::Api();
  // Attribute locations take effect only at a link, so they must be set before LinkProgram. The
  // order matches the buffers' slots: position 0, normal 1, color 2, texture coordinates from 3.
  for (GLuint i = 0; i < 8; ++i) gl.BindAttribLocation(program_, i, kAttributes[i]);
  if (linked_) return;
  gl.LinkProgram(program_);
  // Records that a link was tried, not that it worked; a failed link is therefore not repeated,
  // and IsLinked asks GL for the outcome.
  linked_ = true;
  GLint status = 0;
  gl.GetProgramiv(program_, GL_LINK_STATUS, &status);
  // Compile messages take precedence, since a stage that did not compile is what makes the link
  // fail.
  if (status != GL_TRUE && buildLog_.empty()) buildLog_ = "Link: the stages do not link\n";
}

bool EGL2ResShaderGPU::IsUsable() {
  if (!program_ || settings_.state == rsReleased) return false;
  // Links ahead of the first Bind, so a caller can test the program without putting it in use.
  Link();
  return IsLinked();
}

void EGL2ResShaderGPU::Unbind(unsigned) {
  if (settings_.state != rsBound) throw OrsaException{Orsa::ecWrongState, 0};
  GL::Api().UseProgram(0);
  // Binds are not counted here, unlike those of buffers: one Unbind ends the use after several
  // Binds.
  settings_.state = rsReady;
}

void EGL2ResShaderGPU::SetVertexParameter(const std::string& name, const Orsa::Value& value) {
  vertexParameters_[name] = value;
  // While unbound the value only waits in the map for the next Bind, because a uniform call now
  // would reach another program.
  if (settings_.state == rsBound && IsLinked()) SetProgramUniform(program_, name, value);
}

void EGL2ResShaderGPU::SetPixelParameter(const std::string& name, const Orsa::Value& value) {
  pixelParameters_[name] = value;
  if (settings_.state == rsBound && IsLinked()) SetProgramUniform(program_, name, value);
}

void EGL2ResShaderGPU::SetUniform(const std::string& name, const Orsa::Value& value) {
  // Not stored, so a stored parameter of the same name replaces it at the next Bind. The program
  // must be in use when this is called.
  if (IsLinked()) SetProgramUniform(program_, name, value);
}

void EGL2ResShaderGPU::SetAsRenderTarget(unsigned) { throw OrsaException{Orsa::ecNotSupported, 0}; }

void EGL2ResShaderGPU::TransferTo(const std::shared_ptr<IResource>&) { throw OrsaException{Orsa::ecNotSupported, 0}; }

void EGL2ResShaderGPU::Release() {
  // Takes the program out of use first; GL would otherwise put off its deletion for as long as it
  // is current.
  if (settings_.state == rsBound) Unbind(0);
  const GL::Functions& gl = GL::Api();
  if (program_) gl.DeleteProgram(program_);
  if (vertexShader_) gl.DeleteShader(vertexShader_);
  if (pixelShader_) gl.DeleteShader(pixelShader_);
  program_ = vertexShader_ = pixelShader_ = 0;
  settings_.state = rsReleased;
}

}  // namespace OrsaRender
