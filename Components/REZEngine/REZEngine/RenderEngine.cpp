// The base of the object that renders a title scene graph.
#include "Components/REZEngine/REZEngine/RenderEngine.h"

namespace REZEngine {

// Supplies the defaults a back end inherits: its type object, built through ObjectType::Finish,
// makes plain engines, and the three rendering calls report success without touching any resource.
RenderEngine::MyType::MyType(const std::string& className, int32_t attributes)
    : Object::MyType(className, attributes) {
  AddClassName("RenderEngine");
}

std::shared_ptr<Object> RenderEngine::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<RenderEngine>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> RenderEngine::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("RenderEngine", BaseClass | DoNotShowType));
}

// Runs the base step but drops its result, so this level reports success regardless.
bool RenderEngine::Process() {
  Object::Process();
  return true;
}

bool RenderEngine::ResourceBegin() { return true; }
bool RenderEngine::ResourceEnd() { return true; }

}  // namespace REZEngine
