// The render bridge's phases, its scene sets and the services it offers its handlers.
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"

#include <string>
#include <unordered_set>

#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZEngine/Traverser.h"
#include "Components/REZEngine/REZRenderOrsa/FilterHandler.h"
#include "Components/REZEngine/REZRenderOrsa/GeometryHandler.h"
#include "Components/REZEngine/REZRenderOrsa/Handler.h"
#include "Components/REZEngine/REZRenderOrsa/ImageHandler.h"
#include "Components/REZEngine/REZRenderOrsa/MaterialHandler.h"
#include "Components/REZEngine/REZRenderOrsa/SceneHandler.h"
#include "Components/REZEngine/REZRenderOrsa/SegmentHandler.h"
#include "Components/REZEngine/REZRenderOrsa/ShaderHandler.h"

namespace REZRenderOrsa {

using REZEngine::Log;
using REZEngine::Object;
using REZEngine::Value;

namespace {

// Log numbers: phase lines go out under 69 with no check here, while the per-object lines under 70
// are sent only when detailLog_ is set.
constexpr int32_t kLogPhases = 69;
constexpr int32_t kLogObjects = 70;

// Kept for documents that carry them; the bridge never reads or writes them.
const std::vector<REZEngine::ParameterType>& ParameterTypes() {
  using namespace REZEngine;
  const int32_t privateUsage = usageInternal | usageNoSerialize | usageNoStateSerialize | usageNoFlags;
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers.
  static const std::vector<ParameterType> types = {
      {"OrsaInstance", nullptr, Value(int64_t{0}), "", "", privateUsage},
      {"OrsaScene", nullptr, Value(int64_t{0}), "", "", privateUsage},
      {"OrsaSample", nullptr, Value(int64_t{0}), "", "", privateUsage},
  };
  return types;
}

}  // namespace

// Makes three traversers over the same scene, one for each class order, so a pass picks its order
// by picking its traverser. The factory is used without a check: the caller must pass one that is
// not null, as HandleNotification does.
SceneSet::SceneSet(const std::shared_ptr<REZEngine::GraphFactory>& graphFactory, const std::shared_ptr<Object>& sceneObject)
    : factory(graphFactory), scene(sceneObject) {
  beginTraverser = factory->CreateTraverser(RenderOrsa::kBeginOrder);
  endTraverser = factory->CreateTraverser(RenderOrsa::kEndOrder);
  processTraverser = factory->CreateTraverser(RenderOrsa::kProcessOrder);
  for (const auto& traverser : {beginTraverser, endTraverser, processTraverser}) {
    if (traverser) traverser->SetRootObject(scene);
  }
}

// Traversers are handed back to the factory that made them. The set's own shared pointer keeps
// that factory alive until this body has finished.
SceneSet::~SceneSet() {
  if (!factory) return;
  for (const auto& traverser : {processTraverser, beginTraverser, endTraverser}) {
    if (traverser) factory->DestroyTraverser(traverser);
  }
}

RenderOrsa::MyType::MyType(const std::string& className, int32_t attributes)
    : REZEngine::RenderEngine::MyType(className, attributes) {
  AddClassName("RenderOrsa");
  // Named with its class because the object is still under construction: a virtual call made here
  // could not reach an override in a further derived type.
  MyType::RegisterParameters();
}

void RenderOrsa::MyType::RegisterParameters() {
  for (const REZEngine::ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> RenderOrsa::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<RenderOrsa>(objectID, GetSelf());
}

std::shared_ptr<REZEngine::ObjectType> RenderOrsa::MyType::Create() {
  using REZEngine::ObjectType;
  return ObjectType::Finish(std::make_shared<MyType>(
      "RenderOrsa", ObjectType::DoNotShowType | ObjectType::SingleInstanceOnly | ObjectType::VideoRenderEngine));
}

RenderOrsa::RenderOrsa(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type)
    : REZEngine::RenderEngine(objectID, type) {}

RenderOrsa::~RenderOrsa() {
  // Objects destroyed while still built wait in the factory's queue, which holds them and so
  // the factory itself; with the bridge gone nothing else would let them go.
  if (const std::shared_ptr<REZEngine::GraphFactory>& factory = GetGraphFactory()) {
    while (std::shared_ptr<Object> object = factory->GetFirstDestroyedObject()) {
      // The record pointer and the handler are dropped before the object is finalized, since the
      // records themselves are freed just below by ReleasePool.
      object->SetRenderData(nullptr);
      object->SetRenderHandler(nullptr);
      // Stops when the factory refuses an object; otherwise a refused object that stays first in
      // the queue would keep this loop running forever.
      if (!factory->FinalizeDestroyedObject(object)) break;
    }
  }
  ReleasePool();
  sceneSets_.clear();
}

// Only stores the pointers; nothing is built or removed here. ResourceEnd works on whichever scene
// is set at that moment, so it has to run before a different scene is handed over if the old one
// is to be emptied.
void RenderOrsa::SetOrsaInterfaces(const std::shared_ptr<Orsa::IInstance>& instance,
                                   const std::shared_ptr<Orsa::IScene>& scene) {
  instance_ = instance;
  scene_ = scene;
}

void RenderOrsa::SetOrsaSample(const std::shared_ptr<Orsa::ISample>& sample) { sample_ = sample; }

// The answer is cached because the handlers' log lines are tested for each object in each pass. It
// is asked again at the start of every phase, so switching the log takes effect at the next one.
void RenderOrsa::RefreshDetailLog() { detailLog_ = REZEngine::IsLogEnabled(kLogObjects); }

bool RenderOrsa::Initialize(bool createDependents) {
  (void)createDependents;
  // The bridge observes itself: HandleNotification accepts a connected scene only when the bridge
  // is the sender.
  AddObserver(GetSelf());
  RefreshDetailLog();
  return true;
}

bool RenderOrsa::HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                                    const std::shared_ptr<Object>& changedObject, const std::string&) {
  if (!changedObject) return true;
  // Only a child connected directly to the bridge becomes a scene set; connections deeper in the
  // graph have another sender and are passed over. Disconnection needs no such test, because it
  // acts only on an object that already is the scene of a set.
  if (reason == REZEngine::nrChildConnected && sender.get() == this) {
    RefreshDetailLog();
    for (const auto& set : sceneSets_) {
      // A scene that is reported twice keeps its one set; a second would run all its objects twice
      // in each pass.
      if (set->scene == changedObject) return true;
    }
    const std::shared_ptr<REZEngine::GraphFactory>& factory = GetGraphFactory();
    if (!factory) return true;
    factory->FixupSceneForOrsa(changedObject);
    sceneSets_.push_back(std::make_shared<SceneSet>(factory, changedObject));
  } else if (reason == REZEngine::nrChildDisconnected) {
    for (auto it = sceneSets_.begin(); it != sceneSets_.end(); ++it) {
      if ((*it)->scene == changedObject) {
        // Erasing invalidates the iterator, so the loop must end here. One match is enough, as the
        // connecting branch never adds the same scene twice.
        sceneSets_.erase(it);
        break;
      }
    }
  }
  return true;
}

// Picks the handler for an object. One stored on the object wins; otherwise the type is tested
// from top to bottom and the first match decides, so the order matters for a type that is a kind
// of several of these classes.
Handler& RenderOrsa::GetHandler(const std::shared_ptr<Object>& object) {
  // The cast is unchecked: whatever is stored as an object's render handler must really be a
  // Handler.
  if (auto* stored = static_cast<Handler*>(object->GetRenderHandler())) return *stored;
  const REZEngine::ObjectType& type = *object->GetType();
  if (type.IsKindOf("Scene")) return SceneHandler::Shared();
  if (type.IsKindOf("ImageProvider")) return ImageHandler::Shared();
  if (type.IsKindOf("Material")) return MaterialHandler::Shared();
  if (type.IsKindOf("Shader")) return ShaderHandler::Shared();
  if (type.IsKindOf("Filter")) return FilterHandler::Shared();
  if (type.IsKindOf("SegmentObject")) return SegmentHandler::Shared();
  if (type.IsKindOf("Geometry")) {
    const int32_t index = object->GetParameterList().GetIndex("OrsaObject");
    // A geometry gets a drawing handler only if it has an OrsaObject parameter with text in it. A
    // missing parameter gives a negative index, and like an empty text it leads to the plain
    // handler.
    const bool drawn = index >= 0 && !object->GetParameterList().GetParameter(index).GetCalcValue().AsString().empty();
    return drawn ? GeometryHandler::Shared() : Handler::Plain();
  }
  return Handler::Plain();
}

bool RenderOrsa::HandleResourceBegin(const std::shared_ptr<Object>& object) {
  // An object that already holds a handler counts as built, so reaching it again does not make its
  // nodes twice.
  if (object->GetRenderHandler()) return true;
  if (detailLog_) Log(kLogObjects, "  HandleResourceBegin(object=%s) start\n", object->GetNameText());
  const bool result = GetHandler(object).ResourceBegin(*this, object);
  if (detailLog_) Log(kLogObjects, "  HandleResourceBegin(object=%s) end\n", object->GetNameText());
  return result;
}

bool RenderOrsa::HandleResourceEnd(const std::shared_ptr<Object>& object) {
  if (detailLog_) Log(kLogObjects, "  HandleResourceEnd(object=%s) start\n", object->GetNameText());
  const bool result = GetHandler(object).ResourceEnd(*this, object);
  if (detailLog_) Log(kLogObjects, "  HandleResourceEnd(object=%s) end\n", object->GetNameText());
  return result;
}

bool RenderOrsa::HandleProcess(const std::shared_ptr<Object>& object) { return GetHandler(object).Process(*this, object); }

bool RenderOrsa::HandleDestroyedObject(const std::shared_ptr<Object>& object) {
  if (detailLog_) Log(kLogObjects, "  HandleDestroyedObjects(object=%s) start\n", object->GetNameText());
  // Runs the same release as the end pass, but for an object taken from the factory's queue.
  const bool result = GetHandler(object).ResourceEnd(*this, object);
  if (detailLog_) Log(kLogObjects, "  HandleDestroyedObjects(object=%s) end\n", object->GetNameText());
  return result;
}

void RenderOrsa::ProcessDestroyedObjects() {
  const std::shared_ptr<REZEngine::GraphFactory>& factory = GetGraphFactory();
  // Without the interfaces the queue is left as it is, because the handlers need the render-engine
  // scene to remove nodes from. The objects wait for a later pass or for the destructor.
  if (!LoadInterfaces() || !factory) return;
  if (detailLog_) Log(kLogObjects, "  ProcessDestroyedObjects - start\n");
  while (std::shared_ptr<Object> object = factory->GetFirstDestroyedObject()) {
    // The handler comes before finalizing, while the object still has the record that tells which
    // nodes are its own.
    HandleDestroyedObject(object);
    factory->FinalizeDestroyedObject(object);
  }
  if (detailLog_) Log(kLogObjects, "  ProcessDestroyedObjects - end\n");
}

// Builds the nodes of all connected scenes. For each scene the objects are rebuilt where needed,
// their values are computed, and only then do the handlers make nodes. It must be paired with
// ResourceEnd: until that has run, a further call returns true and builds nothing.
bool RenderOrsa::ResourceBegin() {
  if (!LoadInterfaces()) {
    Log(kLogPhases, "RenderOrsa:ResourceBegin - Interfaces not set, returning false!\n");
    return false;
  }
  if (resourcesCreated_) {
    Log(kLogPhases, "RenderOrsa:ResourceBegin - ResourceBegin already called, returning true!\n");
    return true;
  }
  // While this is set, SetNodeParameter writes into the nodes themselves and IsParameterDirty also
  // accepts values that merely differ from their default. It has to be set before any handler
  // runs.
  inResourceBegin_ = true;
  RefreshDetailLog();
  Log(kLogPhases, "RenderOrsa:ResourceBegin - start\n");
  REZEngine::RenderEngine::ResourceBegin();
  ProcessDestroyedObjects();
  for (size_t i = 0; i < sceneSets_.size(); ++i) {
    currentSet_ = static_cast<int32_t>(i);
    const std::shared_ptr<SceneSet> set = sceneSets_[i];
    // Done for the first scene only: resetting the index for a later one would hand out records
    // already in use. The size is a first estimate, so 30 objects in that scene give 60 records,
    // and AllocateObjectData adds more if the scenes together need them.
    if (i == 0) {
      objectDataPool_.resize(2 * static_cast<size_t>(set->processTraverser->GetObjectCount()));
      nextObjectData_ = 0;
    }
    set->beginTraverser->ProcessMemberFunction(&Object::Rebuild, &Object::GetNeedRebuild, true, true);
    Log(kLogPhases, "- Prepare()\n");
    set->processTraverser->ProcessFunction(&Object::Prepare, true);
    Log(kLogPhases, "- PreProcess()\n");
    set->processTraverser->ProcessFunction(&Object::PreProcess, true);
    Log(kLogPhases, "- Process()\n");
    set->processTraverser->ProcessFunction(&Object::Process, true);
    // The handlers run last so that they read values the passes above have just computed. The
    // begin order lists ImageProvider ahead of Material, whose handler links the nodes of images.
    set->beginTraverser->ProcessObjectMemberFunction(*this, &RenderOrsa::HandleResourceBegin, true);
  }
  // No scene is being worked on from here; GetCurrentScene then falls back to the first set.
  currentSet_ = -1;
  if (const std::shared_ptr<REZEngine::GraphFactory>& factory = GetGraphFactory()) {
    // Cleared only after the build, so changes the build itself made do not cause Process to
    // refuse the first frame.
    factory->SetResourceValuesChanged(false);
  }
  inResourceBegin_ = false;
  resourcesCreated_ = true;
  Log(kLogPhases, "RenderOrsa:ResourceBegin - end\n");
  return true;
}

bool RenderOrsa::Process() {
  if (!LoadInterfaces()) return false;
  const std::shared_ptr<REZEngine::GraphFactory>& factory = GetGraphFactory();
  // A changed resource value cannot be sent as an override, so the frame is refused until the
  // nodes are rebuilt. ResourceBegin alone does not help: while resourcesCreated_ is set it
  // returns before clearing this mark, so ResourceEnd must come first.
  if (factory && factory->GetResourceValuesChanged()) {
    Log(kLogPhases, "RenderOrsa::Process - returning false because resource values changed since ResourceBegin\n");
    return false;
  }
  RefreshDetailLog();
  Log(kLogPhases, "RenderOrsa::Process - start\n");
  Object::Process();
  for (size_t i = 0; i < sceneSets_.size(); ++i) {
    currentSet_ = static_cast<int32_t>(i);
    const std::shared_ptr<SceneSet> set = sceneSets_[i];
    Log(kLogPhases, "- Prepare()\n");
    set->processTraverser->ProcessFunction(&Object::Prepare, true);
    Log(kLogPhases, "- PreProcess()\n");
    set->processTraverser->ProcessFunction(&Object::PreProcess, true);
    Log(kLogPhases, "- Process()\n");
    set->processTraverser->ProcessFunction(&Object::Process, true);
    // The build flag is off here, so what the handlers send lands in the frame's sample and the
    // nodes keep their built values. PostProcess follows only after the handlers have read this
    // frame's values.
    set->processTraverser->ProcessObjectMemberFunction(*this, &RenderOrsa::HandleProcess, true);
    Log(kLogPhases, "- PostProcess()\n");
    set->processTraverser->ProcessFunction(&Object::PostProcess, true);
  }
  currentSet_ = -1;
  Log(kLogPhases, "RenderOrsa::Process - End\n");
  return true;
}

bool RenderOrsa::ResourceEnd() {
  if (!LoadInterfaces()) {
    resourcesCreated_ = false;
    return false;
  }
  RefreshDetailLog();
  Log(kLogPhases, "RenderOrsa::ResourceEnd - start\n");
  REZEngine::RenderEngine::ResourceEnd();
  // Objects in the destroyed queue are released first, apart from the end pass over the connected
  // scenes.
  ProcessDestroyedObjects();
  for (size_t i = 0; i < sceneSets_.size(); ++i) {
    currentSet_ = static_cast<int32_t>(i);
    sceneSets_[i]->endTraverser->ProcessObjectMemberFunction(*this, &RenderOrsa::HandleResourceEnd, true);
  }
  currentSet_ = -1;
  // Whatever a handler left in the render-engine scene goes too: a rebuild on the same scene
  // starts empty, so no node of a deleted object keeps drawing.
  while (scene_->GetNodeCount() > 0) {
    // Takes the last node each time and reads the count again, as removing a node changes it. A
    // node that cannot be destroyed ends the loop, which would otherwise never finish.
    if (!scene_->DestroyNode(scene_->GetNodeByIndex(scene_->GetNodeCount() - 1))) break;
  }
  resourcesCreated_ = false;
  // Comes after the handlers and the node sweep, since the handlers may still read their records
  // while releasing.
  ReleasePool();
  Log(kLogPhases, "RenderOrsa::ResourceEnd - end\n");
  return true;
}

void RenderOrsa::ReleasePool() {
  // No object keeps a record of the pool beyond it, even one the end pass did not reach.
  if (const std::shared_ptr<REZEngine::GraphFactory>& factory = GetGraphFactory();
      factory && (nextObjectData_ > 0 || !adoptedData_.empty())) {
    // Collects the addresses of all records handed out, from the pool and adopted, so that one
    // walk over the factory's objects finds every holder. Render data pointing anywhere else is
    // left alone.
    std::unordered_set<const void*> records;
    for (size_t i = 0; i < nextObjectData_ && i < objectDataPool_.size(); ++i) records.insert(&objectDataPool_[i]);
    for (const auto& record : adoptedData_) records.insert(record.get());
    const int32_t count = factory->GetObjectCount();
    for (int32_t i = 0; i < count; ++i) {
      std::shared_ptr<Object> object = factory->GetObject(i);
      if (object && records.count(object->GetRenderData()) != 0) {
        object->SetRenderData(nullptr);
        // The handler must go together with the record: HandleResourceBegin would take an object
        // with a stored handler as built and skip it in the next build.
        object->SetRenderHandler(nullptr);
      }
    }
  }
  objectDataPool_.clear();
  nextObjectData_ = 0;
  adoptedData_.clear();
}

ObjectData* RenderOrsa::AdoptObjectData(std::unique_ptr<ObjectData> record) {
  // The vector may move its owning pointers when it grows, but not the records they own, so the
  // address returned stays valid.
  adoptedData_.push_back(std::move(record));
  return adoptedData_.back().get();
}

// Frees an adopted record early. A null, unknown or pool record matches nothing and is ignored.
// The object's own pointer is not cleared here; that is up to the caller.
void RenderOrsa::ReleaseObjectData(const ObjectData* record) {
  for (auto it = adoptedData_.begin(); it != adoptedData_.end(); ++it) {
    if (it->get() == record) {
      adoptedData_.erase(it);
      return;
    }
  }
}

ObjectData* RenderOrsa::AllocateObjectData() {
  // With 60 records all handed out, the index is 60: a 61st is appended, returned, and the index
  // moves to 61.
  if (nextObjectData_ >= objectDataPool_.size()) objectDataPool_.emplace_back();
  return &objectDataPool_[nextObjectData_++];
}

// The scene of the running pass, or the first connected one outside a pass; null only when no
// scene is connected.
std::shared_ptr<Object> RenderOrsa::GetCurrentScene() const {
  if (sceneSets_.empty()) return nullptr;
  const size_t index = currentSet_ >= 0 && static_cast<size_t>(currentSet_) < sceneSets_.size()
                           ? static_cast<size_t>(currentSet_)
                           : 0;
  return sceneSets_[index]->scene;
}

Orsa::Value RenderOrsa::ToOrsaValue(const Value& value) {
  switch (value.GetType()) {
    case REZEngine::vtBool:
    case REZEngine::vtLong:
      // Booleans travel as whole numbers, so true arrives as 1.
      return Orsa::Value(int32_t{value.AsLong()});
    case REZEngine::vtDouble:
      return Orsa::Value(value.AsDouble());
    case REZEngine::vtString:
      return Orsa::Value(value.AsString().c_str());
    case REZEngine::vtData: {
      const int32_t length = value.GetDataLength();
      // A negative length is sent as 0; cast straight to unsigned, -1 would become 4294967295
      // bytes.
      return Orsa::Value(value.AsData(), static_cast<uint32_t>(length > 0 ? length : 0));
    }
    default:
      return Orsa::Value();
  }
}

void RenderOrsa::SetNodeParameter(const ObjectName& node, const std::string& parameterName, const Value& value) {
  const Orsa::Value converted = ToOrsaValue(value);
  if (inResourceBegin_) {
    if (!scene_) return;
    if (node.name.empty()) {
      scene_->SetParameterValue(parameterName, converted);
    } else if (std::shared_ptr<Orsa::INode> target = scene_->GetNode(node.name)) {
      // A node that the scene does not hold is skipped silently, so a handler may send values
      // without first checking that its node exists.
      target->SetParameterValue(parameterName, converted);
    }
    return;
  }
  // No node is looked up here: the override is stored by name, and it is dropped when no sample is
  // set.
  if (sample_) sample_->SetParameterValue(node.name, parameterName, converted);
}

bool RenderOrsa::IsParameterDirty(const std::shared_ptr<Object>& object, int32_t index) const {
  REZEngine::ParameterList& parameters = object->GetParameterList();
  // An index out of range counts as not changed, so the Update methods can be given the -1 of a
  // failed lookup and do nothing.
  if (index < 0 || index >= parameters.GetCount()) return false;
  const REZEngine::Parameter& parameter = parameters.GetParameter(index);
  if (parameter.HasChanged()) return true;
  // Example: a parameter at 0.5 whose default is 1.0 is sent in a build even if it has not changed
  // lately, because the node is new. One at its default is not sent, and the node keeps its
  // initial value.
  return inResourceBegin_ && !parameter.IsCalcValueDefault();
}

void RenderOrsa::UpdateNodeParameter(const std::shared_ptr<Object>& object, int32_t index, const ObjectName& node,
                                     const std::string& parameterName) {
  if (!IsParameterDirty(object, index)) return;
  SetNodeParameter(node, parameterName, object->GetParameterList().GetParameter(index).GetCalcValue());
}

void RenderOrsa::UpdateNodeDoubleParameter(const std::shared_ptr<Object>& object, int32_t index,
                                           const ObjectName& node, const std::string& parameterName) {
  if (!IsParameterDirty(object, index)) return;
  // ToOrsaValue picks the type from the stored value, so a whole number 3 would go out as an
  // integer; the conversion makes it 3.0 for node parameters that take a double.
  SetNodeParameter(node, parameterName, Value(object->GetParameterList().GetParameter(index).GetCalcValue().AsDouble()));
}

void RenderOrsa::UpdateNodeEnumParameter(const std::shared_ptr<Object>& object, int32_t index, const ObjectName& node,
                                         const std::string& parameterName) {
  if (!IsParameterDirty(object, index)) return;
  const REZEngine::Parameter& parameter = object->GetParameterList().GetParameter(index);
  // The text is looked up in the parameter's own range and its position is sent, so the order of
  // names in that range must agree with the node's numbering.
  const int32_t position = REZEngine::GetEnumStringIndex(parameter.GetCalcValue().AsString(), parameter.GetRange());
  SetNodeParameter(node, parameterName, Value(position));
}

bool RenderOrsa::DestroyNode(const ObjectName& node) {
  // An empty name stands for the scene itself, which is not a node to destroy.
  if (!scene_ || node.name.empty()) return false;
  std::shared_ptr<Orsa::INode> target = scene_->GetNode(node.name);
  return target && scene_->DestroyNode(target);
}

}  // namespace REZRenderOrsa
