// The render bridge: an object of the title graph that turns the scene connected below it into
// render-engine nodes (ResourceBegin), sends what changed in each frame as overrides of the
// frame's sample (Process) and releases the nodes again (ResourceEnd), through one render
// handler per kind of object.
//
// The render engine's instance, scene and sample are handed over by typed calls and kept as plain
// members: they are never parameters, so no journal or document ever holds or restores them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/RenderEngine.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"
#include "Components/RenderEngine/IInstance.h"
#include "Components/RenderEngine/IScene.h"
#include "Components/RenderEngine/ISample.h"

namespace REZEngine {
class GraphFactory;
class Traverser;
}  // namespace REZEngine

namespace REZRenderOrsa {

class Handler;

// The traversers of one scene connected below the bridge.
struct SceneSet {
  SceneSet(const std::shared_ptr<REZEngine::GraphFactory>& factory, const std::shared_ptr<REZEngine::Object>& scene);
  ~SceneSet();
  SceneSet(const SceneSet&) = delete;
  SceneSet& operator=(const SceneSet&) = delete;

  std::shared_ptr<REZEngine::GraphFactory> factory;
  std::shared_ptr<REZEngine::Object> scene;
  std::shared_ptr<REZEngine::Traverser> beginTraverser;
  std::shared_ptr<REZEngine::Traverser> endTraverser;
  std::shared_ptr<REZEngine::Traverser> processTraverser;
};

class RenderOrsa : public REZEngine::RenderEngine {
 public:
  class MyType : public REZEngine::RenderEngine::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  static constexpr const char* kBeginOrder = "Scene,ImageProvider,Camera,Light,Filter,Transform,Shader,Material,Template,Object,Behavior";
  static constexpr const char* kEndOrder = "-Behavior,Template,Material,Shader,Filter,Transform,Light,Camera,ImageProvider,Scene,Object";
  static constexpr const char* kProcessOrder = "-Behavior,Template,ImageProvider,Filter,Transform,Material,Shader,Light,Camera,Scene,Object";

  RenderOrsa(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);
  ~RenderOrsa() override;

  // The host's render-engine objects; the bridge builds only while the instance and the scene
  // are set, and a sample is needed for each frame.
  void SetOrsaInterfaces(const std::shared_ptr<Orsa::IInstance>& instance, const std::shared_ptr<Orsa::IScene>& scene);
  void SetOrsaSample(const std::shared_ptr<Orsa::ISample>& sample);

  bool Initialize(bool createDependents) override;
  bool Process() override;
  bool HandleNotification(int32_t reason, const std::shared_ptr<REZEngine::Object>& sender,
                          const std::shared_ptr<REZEngine::Object>& changedObject,
                          const std::string& parameterName) override;
  bool ResourceBegin() override;
  bool ResourceEnd() override;

  // Services for the handlers.
  const std::shared_ptr<Orsa::IInstance>& GetOrsaInstance() const { return instance_; }
  const std::shared_ptr<Orsa::IScene>& GetOrsaScene() const { return scene_; }
  const std::shared_ptr<Orsa::ISample>& GetOrsaSample() const { return sample_; }
  void ResetMixupInputIndex() { nextMixupInput_ = 0; }
  int32_t NextMixupInputIndex() { return nextMixupInput_++; }
  bool IsInResourceBegin() const { return inResourceBegin_; }
  // A record that keeps its address until the next ResourceEnd.
  ObjectData* AllocateObjectData();
  // An extended record a handler made, kept until the handler lets it go or the next ResourceEnd.
  ObjectData* AdoptObjectData(std::unique_ptr<ObjectData> record);
  void ReleaseObjectData(const ObjectData* record);
  std::shared_ptr<REZEngine::Object> GetCurrentScene() const;
  // Into the node itself during a build, else as an override of the frame's sample; an empty
  // name means the render-engine scene.
  void SetNodeParameter(const ObjectName& node, const std::string& parameterName, const REZEngine::Value& value);
  // Changed since the flags were cleared, or, during a build, different from its default.
  bool IsParameterDirty(const std::shared_ptr<REZEngine::Object>& object, int32_t index) const;
  void UpdateNodeParameter(const std::shared_ptr<REZEngine::Object>& object, int32_t index, const ObjectName& node,
                           const std::string& parameterName);
  void UpdateNodeDoubleParameter(const std::shared_ptr<REZEngine::Object>& object, int32_t index,
                                 const ObjectName& node, const std::string& parameterName);
  void UpdateNodeEnumParameter(const std::shared_ptr<REZEngine::Object>& object, int32_t index,
                               const ObjectName& node, const std::string& parameterName);
  // Removes a node this bridge made, with its links; false when the scene does not hold it.
  bool DestroyNode(const ObjectName& node);

  static Handler& GetHandler(const std::shared_ptr<REZEngine::Object>& object);
  static Orsa::Value ToOrsaValue(const REZEngine::Value& value);

  int32_t GetSceneSetCount() const { return static_cast<int32_t>(sceneSets_.size()); }
  size_t GetObjectDataPoolSize() const { return objectDataPool_.size(); }

 private:
  bool LoadInterfaces() const { return instance_ && scene_; }
  void RefreshDetailLog();
  bool HandleResourceBegin(const std::shared_ptr<REZEngine::Object>& object);
  bool HandleResourceEnd(const std::shared_ptr<REZEngine::Object>& object);
  bool HandleProcess(const std::shared_ptr<REZEngine::Object>& object);
  bool HandleDestroyedObject(const std::shared_ptr<REZEngine::Object>& object);
  void ProcessDestroyedObjects();
  void ReleasePool();

  std::vector<std::shared_ptr<SceneSet>> sceneSets_;
  int32_t currentSet_ = -1;
  bool detailLog_ = false;
  std::shared_ptr<Orsa::IInstance> instance_;
  std::shared_ptr<Orsa::IScene> scene_;
  std::shared_ptr<Orsa::ISample> sample_;
  int32_t nextMixupInput_ = 0;
  bool inResourceBegin_ = false;
  bool resourcesCreated_ = false;
  // A deque: growing it keeps the records handed out in place.
  std::deque<ObjectData> objectDataPool_;
  size_t nextObjectData_ = 0;
  std::vector<std::unique_ptr<ObjectData>> adoptedData_;
};

}  // namespace REZRenderOrsa
