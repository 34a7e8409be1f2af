// A GL vertex or index buffer of the GL ES 2 back end.
#include "Components/RenderEngine/EGL2/EGL2ResBufferGPU.h"

#include <cstring>

#include "Components/RenderEngine/EGL2/EGL2Formats.h"
#include "Components/RenderEngine/IRender.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Host/GL/GLFunctions.h"

namespace OrsaRender {

using Orsa::OrsaException;

// Allocates a GL buffer object, hooks it to the index target or a vertex attribute for drawing,
// and rewrites it through mapped memory. The state in settings_ gates these steps: Bind accepts
// ready or bound, while Lock and Update accept ready or created, so a bound buffer cannot be
// written. Binds are counted, and the last Unbind brings the state back to ready. The GL calls act
// on whichever context is current on the calling thread, so one must be current.
EGL2ResBufferGPU::~EGL2ResBufferGPU() { ReleaseDroppedResource(*this, settings_.render); }

void EGL2ResBufferGPU::GetSettings(ResourceSettings& out) const { CopySettings(settings_, out); }

unsigned EGL2ResBufferGPU::Target() const {
  return settings_.bufferKind == bkIndex ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
}

unsigned EGL2ResBufferGPU::Attribute(unsigned unit) const {
  switch (settings_.bufferKind) {
    case bkPosition: return 0;
    case bkNormal: return 1;
    case bkColor: return 2;
    // Texture coordinates start after the three fixed slots, so unit 2 gives location 5, the index
    // at which the shader program binds TexCoord2.
    default: return 3 + unit;
  }
}

size_t EGL2ResBufferGPU::GetByteSize() const {
  // Widened before multiplying, so the product is not cut to int: 4-byte components, 3 an element,
  // 100 elements give 1200 bytes.
  return static_cast<size_t>(BytesPerComponent(settings_.elementFormat)) *
         static_cast<size_t>(ComponentCount(settings_.elementFormat)) * settings_.elementCount;
}

void EGL2ResBufferGPU::Create(const std::weak_ptr<IRender>& render, const ResourceSettings& settings) {
  const auto* record = dynamic_cast<const BufferSettings*>(&settings);
  if (!record) throw OrsaException{Orsa::ecInvalidArgument, 0};
  settings_ = *record;
  settings_.type = rtBufferGPU;
  settings_.render = render;
  if (settings_.elementSize == 0) {
    settings_.elementSize =
        static_cast<uint32_t>(BytesPerComponent(settings_.elementFormat) * ComponentCount(settings_.elementFormat));
  }
  const GL::Functions& gl = GL::Api();
  gl.GenBuffers(1, &name_);
  gl.BindBuffer(Target(), name_);
  // A null initialData still allocates the full size, but leaves the contents undefined until an
  // Update or a Lock writes them.
  gl.BufferData(Target(), static_cast<GLsizeiptr>(GetByteSize()), settings_.initialData, BufferUsage(settings_.usage));
  gl.BindBuffer(Target(), 0);
  settings_.initialData = nullptr;
  settings_.state = rsReady;
}

void EGL2ResBufferGPU::Bind(unsigned unit) {
  if (settings_.state != rsReady && settings_.state != rsBound) throw OrsaException{Orsa::ecWrongState, 0};
  settings_.state = rsBound;
  ++bindCount_;
  const GL::Functions& gl = GL::Api();
  if (settings_.bufferKind == bkIndex) {
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, name_);
    return;
  }
  // Kinds ordered after bkTexCoord have no attribute; they are only marked bound and counted, and
  // Unbind skips them by the same comparison.
  if (settings_.bufferKind > bkTexCoord) return;
  gl.BindBuffer(GL_ARRAY_BUFFER, name_);
  gl.EnableVertexAttribArray(Attribute(unit));
  // The attribute remembers the buffer bound at this call, so clearing GL_ARRAY_BUFFER afterwards
  // does not detach it. Stride 0 means tightly packed elements, and the null pointer is offset 0
  // in the buffer.
  gl.VertexAttribPointer(Attribute(unit), ComponentCount(settings_.elementFormat),
                         ComponentType(settings_.elementFormat), GL_FALSE, 0, nullptr);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

void EGL2ResBufferGPU::Unbind(unsigned unit) {
  if (settings_.state != rsBound) throw OrsaException{Orsa::ecWrongState, 0};
  if (settings_.bufferKind == bkIndex) {
    GL::Api().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  } else if (settings_.bufferKind <= bkTexCoord) {
    GL::Api().DisableVertexAttribArray(Attribute(unit));
  }
  // After two binds the first Unbind takes the count from 2 to 1 and the state stays bound; the
  // second one makes it ready.
  if (bindCount_-- == 1) settings_.state = rsReady;
}

void EGL2ResBufferGPU::SetAsRenderTarget(unsigned) { throw OrsaException{Orsa::ecNotSupported, 0}; }

void EGL2ResBufferGPU::TransferTo(const std::shared_ptr<IResource>&) { throw OrsaException{Orsa::ecNotSupported, 0}; }

LockedData EGL2ResBufferGPU::Lock() {
  if (settings_.state != rsReady && settings_.state != rsCreated) throw OrsaException{Orsa::ecWrongState, 0};
  settings_.state = rsLocked;
  GL::Api().BindBuffer(Target(), name_);
  // The mapping is write-only, so callers must not read old contents through the pointer. It is
  // valid until Unlock unmaps the buffer.
  void* data = GL::Api().MapBufferOES(Target(), GL_WRITE_ONLY_OES);
  return LockedData{BytesPerComponent(settings_.elementFormat) * ComponentCount(settings_.elementFormat), data};
}

void EGL2ResBufferGPU::Unlock() {
  GL::Api().BindBuffer(Target(), name_);
  GL::Api().UnmapBufferOES(Target());
  GL::Api().BindBuffer(Target(), 0);
  settings_.state = rsReady;
}

void EGL2ResBufferGPU::Update(const void* source, int32_t length, uint32_t offset) {
  if ((settings_.state != rsReady && settings_.state != rsCreated) || settings_.render.expired()) {
    throw OrsaException{Orsa::ecWrongState, 0};
  }
  const size_t size = GetByteSize();
  // Length 0 stands for the whole buffer and so fits only offset 0: with 64 bytes and offset 16,
  // count 64 exceeds the 48 left and the call throws.
  const size_t count = length == 0 ? size : static_cast<size_t>(length);
  // Nothing is written outside the buffer.
  if (length < 0 || offset > size || count > size - offset) throw OrsaException{Orsa::ecInvalidArgument, 0};
  if (!source && count > 0) throw OrsaException{Orsa::ecInvalidArgument, 0};
  LockedData locked = Lock();
  if (locked.data && count > 0) std::memcpy(static_cast<uint8_t*>(locked.data) + offset, source, count);
  Unlock();
}

void EGL2ResBufferGPU::Release() {
  if (settings_.state == rsBound) {
    // Forces the count to its last bind, so the single Unbind below ends the bound state however
    // often Bind was called.
    bindCount_ = 1;
    Unbind(0);
  }
  if (name_ != 0) GL::Api().DeleteBuffers(1, &name_);
  name_ = 0;
  settings_.state = rsReleased;
}

}  // namespace OrsaRender
