// The base of the object that renders a scene graph. A back end derived from it (the render
// bridge) turns the graph into render-engine nodes: ResourceBegin creates or updates its
// resources, Process renders the current time, ResourceEnd releases them, and both resource
// calls release what the graph factory's destroyed objects still hold and finalise them.
#pragma once

#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZEngine {

class RenderEngine : public Object {
 public:
  class MyType : public Object::MyType {
   public:
    // Back ends pass their own class name after constructing this part.
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override {}
    void Cleanup() override {}
    std::shared_ptr<Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<ObjectType> Create();
  };

  using Object::Object;

  bool Process() override;
  virtual bool ResourceBegin();
  virtual bool ResourceEnd();
};

}  // namespace REZEngine
