// The plain handler: it records itself on the object and makes nothing.
#include "Components/REZEngine/REZRenderOrsa/Handler.h"

#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"

namespace REZRenderOrsa {

// Stores the handler as a plain pointer, so it must outlive the object's use of it; a derived
// class calling this records itself.
bool Handler::ResourceBegin(RenderOrsa&, const std::shared_ptr<REZEngine::Object>& object) {
  object->SetRenderHandler(this);
  return true;
}

bool Handler::ResourceEnd(RenderOrsa&, const std::shared_ptr<REZEngine::Object>& object) {
  object->SetRenderHandler(nullptr);
  return true;
}

bool Handler::Process(RenderOrsa&, const std::shared_ptr<REZEngine::Object>&) { return true; }

bool Handler::UpdateParameters(RenderOrsa&, const std::shared_ptr<REZEngine::Object>&) { return true; }

// The node goes first because its name is read from the render data, which is dropped next. An
// object without render data just has both pointers cleared.
void Handler::ReleaseOwnNode(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) {
  if (auto* data = static_cast<ObjectData*>(object->GetRenderData())) bridge.DestroyNode(data->name);
  object->SetRenderData(nullptr);
  object->SetRenderHandler(nullptr);
}

// Built at the first call and kept until the program ends, so objects may hold its address.
Handler& Handler::Plain() {
  static Handler handler;
  return handler;
}

}  // namespace REZRenderOrsa
