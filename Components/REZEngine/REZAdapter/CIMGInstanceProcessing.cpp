// The title instance's render scene: one render bridge tied to the title scene, its three render
// phases, the render time and the scene's explicit picture inputs.
#include <string>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/PathMacros.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"

namespace REZAdapter {

using REZEngine::Log;
using REZEngine::Object;

namespace {

// A requested duration from here on stands for an open-ended clip: the graph keeps its own.
constexpr double kOpenEndedDuration = 1209599.9916;

// The scene must not be null; InitializeRenderScene checks it before the first call.
double SceneDouble(const std::shared_ptr<Object>& scene, const char* name) {
  return scene->GetParameterList().FindParameter(name).GetValue().AsDouble();
}

// One buffer per operation, shared by every instance (the callers copy at once).
std::string& ExplicitImageBuffer() {
  // The buffer outlives the instances, so a returned pointer stays usable until the next call of
  // the same operation on any of them. Since the other operation has its own buffer, a picture
  // name survives a call for its reference id.
  static std::string buffer;
  return buffer;
}
std::string& ExplicitImageRefIDBuffer() {
  static std::string buffer;
  return buffer;
}

}  // namespace

// Returns null for an unset id, a vanished object or one of another class. The phase methods and
// SetOrsaSample turn that into false.
std::shared_ptr<REZRenderOrsa::RenderOrsa> CIMGInstance::FindRenderObject() const {
  // Only a render bridge takes the render-engine objects: an id freed and taken again by another
  // object must not pass them on to it.
  return std::dynamic_pointer_cast<REZRenderOrsa::RenderOrsa>(FindObject(renderObjectID_));
}

// The result is filled in step by step and ok is set last. After an early return or an exception
// some ids may already be present, so callers must go by ok and not by the ids.
RenderSceneInfo CIMGInstance::InitializeRenderScene(const std::shared_ptr<Orsa::IInstance>& instance,
                                                    const std::shared_ptr<Orsa::IScene>& scene, int32_t width,
                                                    int32_t height, double pixelAspect, double fps, double duration) {
  APILock lock;
  RenderSceneInfo info;
  try {
    Log(REZEngine::kLogAdapterProcessing, "REZInterface::InitializeRenderScene() - started\n");
    if (!graphFactory_) return info;
    // An existing bridge is reused, so initialising repeatedly does not pile up render objects.
    std::shared_ptr<Object> found = graphFactory_->GetObjectOfClass("RenderOrsa", 0);
    if (!found) found = graphFactory_->CreateObject("RenderOrsa", true, -1);
    auto render = std::dynamic_pointer_cast<REZRenderOrsa::RenderOrsa>(found);
    if (!render) {
      Log(REZEngine::kLogAdapterProcessing, "  - could not create render object\n");
      return info;
    }
    render->SetOrsaInterfaces(instance, scene);
    info.renderObjectID = render->GetObjectID();
    // Stored before the scene is checked, so that DestroyRenderScene can find the bridge and
    // release its interfaces even if this method stops below.
    renderObjectID_ = info.renderObjectID;

    std::shared_ptr<Object> sceneObject = graphFactory_->GetScene();
    if (!sceneObject || sceneObject->GetObjectID() == -1) {
      Log(REZEngine::kLogAdapterProcessing, "  - could not create or get scene\n");
      return info;
    }
    info.sceneObjectID = sceneObject->GetObjectID();

    // A reused bridge may still be tied to the scene from an earlier call. Its connections are
    // removed first, or the one created at the end would come on top of the old one.
    if (render->GetChildConnections().GetCount(REZEngine::ctRenderToScene) > 0) {
      graphFactory_->DestroyConnectionsForObject(render);
    }

    // Must be read before SetDuration below changes the graph. With a graph of 10 seconds, a
    // request for 1209600 passes the limit and becomes 10.
    info.graphDuration = graphFactory_->GetDuration();
    if (duration >= kOpenEndedDuration) duration = info.graphDuration;
    info.origLeadin = SceneDouble(sceneObject, "OrigLeadin");
    info.currLeadin = SceneDouble(sceneObject, "CurrLeadin");
    info.origLeadout = SceneDouble(sceneObject, "OrigLeadout");
    info.currLeadout = SceneDouble(sceneObject, "CurrLeadout");
    const double sceneDuration = SceneDouble(sceneObject, "SceneDuration");
    info.duration = sceneDuration;
    info.stretch = sceneObject->GetParameterList().FindParameter("SceneTimeMode").GetValue().AsString() == "tmStretch";

    // A zero in any of the three values leaves the graph's resolution alone, and a zero rate
    // likewise keeps its frame rate.
    if (width != 0 && height != 0 && pixelAspect != 0.0) graphFactory_->SetResolution(width, height, pixelAspect);
    if (fps != 0.0) graphFactory_->SetFPS(fps);
    info.end = info.start + sceneDuration;

    Log(REZEngine::kLogSceneDuration, "REZInterface::InitializeRenderScene SetDuration(gf=%X) - started\n",
        static_cast<const void*>(graphFactory_.get()));
    // A positive request stretches the graph: with a scene of 8 seconds and a request for 5, the
    // info reads start 0, duration 5, end 5. Zero or a negative value keeps the scene's 8 seconds.
    if (duration > 0.0) {
      info.start = 0.0;
      info.duration = duration;
      info.end = duration;
      graphFactory_->SetDuration(REZEngine::tmStretch, duration);
    } else {
      graphFactory_->SetDuration(REZEngine::tmNoChange, sceneDuration);
    }
    Log(REZEngine::kLogSceneDuration, "REZInterface::InitializeRenderScene SetDuration(gf=%X) - finished\n",
        static_cast<const void*>(graphFactory_.get()));

    graphFactory_->CreateConnection(REZEngine::ctRenderToScene, render, sceneObject);
    info.ok = true;
    Log(REZEngine::kLogAdapterProcessing, "REZInterface::InitializeRenderScene() - finished\n");
  } catch (...) {
    // Exceptions end here and go to both log channels; the caller notices them only by ok not
    // having been set.
    Log(REZEngine::kLogAdapterProcessing, "REZInterface::InitializeRenderScene() - EXCEPTION CAUGHT\n");
    Log(REZEngine::kLogAdapterProcessingError, "REZInterface::InitializeRenderScene() - EXCEPTION CAUGHT\n");
  }
  return info;
}

bool CIMGInstance::SetOrsaSample(const std::shared_ptr<Orsa::ISample>& sample) {
  APILock lock;
  std::shared_ptr<REZRenderOrsa::RenderOrsa> render = FindRenderObject();
  if (!render) return false;
  render->SetOrsaSample(sample);
  return true;
}

// Safe to repeat in the sense that a second call finds no bridge and returns early.
void CIMGInstance::DestroyRenderScene() {
  APILock lock;
  std::shared_ptr<REZRenderOrsa::RenderOrsa> render = FindRenderObject();
  // The id goes with the object, so a later object under the same id is never taken for it.
  renderObjectID_ = -1;
  if (!render) return;
  // Resources are ended while the bridge still holds the caller's interfaces and sample, which are
  // cleared just after.
  render->ResourceEnd();
  // The caller's render-engine objects are let go with the scene, not when the object is freed.
  render->SetOrsaSample(nullptr);
  render->SetOrsaInterfaces(nullptr, nullptr);
  // The scene is a child of the bridge through ctRenderToScene, so the bridge is destroyed without
  // its children.
  graphFactory_->DestroyObject(render, false);
}

// Like Process and ResourceEnd, returns false only for a missing bridge. True says that the call
// was passed on, not how the rendering went.
bool CIMGInstance::ResourceBegin() {
  APILock lock;
  std::shared_ptr<REZRenderOrsa::RenderOrsa> render = FindRenderObject();
  if (!render) return false;
  Log(REZEngine::kLogAdapterProcessing, "REZInterface::ResourceBegin() - start\n");
  render->ResourceBegin();
  Log(REZEngine::kLogAdapterProcessing, "REZInterface::ResourceBegin() - end\n");
  return true;
}

bool CIMGInstance::Process() {
  APILock lock;
  std::shared_ptr<REZRenderOrsa::RenderOrsa> render = FindRenderObject();
  if (!render) return false;
  Log(REZEngine::kLogAdapterProcessing, "REZInterface::Process() - start\n");
  render->Process();
  Log(REZEngine::kLogAdapterProcessing, "REZInterface::Process() - end\n");
  return true;
}

bool CIMGInstance::ResourceEnd() {
  APILock lock;
  std::shared_ptr<REZRenderOrsa::RenderOrsa> render = FindRenderObject();
  if (!render) return false;
  Log(REZEngine::kLogAdapterProcessing, "REZInterface::ResourceEnd() - start\n");
  render->ResourceEnd();
  Log(REZEngine::kLogAdapterProcessing, "REZInterface::ResourceEnd() - end\n");
  return true;
}

// Keeps the time within the graph. With 10 seconds at 25 frames per second, 12 becomes 9.96 and -1
// becomes 0.
void CIMGInstance::SetRenderTime(double time) {
  APILock lock;
  if (!graphFactory_) return;
  double t = time < 0.0 ? 0.0 : time;
  const double duration = graphFactory_->GetDuration();
  const double fps = graphFactory_->GetFPS();
  // The start of the last frame; without a frame rate there is no last frame to step back to.
  if (t >= duration) t = fps > 0.0 ? duration - 1.0 / fps : duration;
  // Needed a second time for graphs shorter than one frame: 0.02 seconds at 25 frames per second
  // would give -0.02 above.
  if (t < 0.0) t = 0.0;
  graphFactory_->SetCurrentTime(t);
  graphFactory_->SetNeedCalculateBounds();
}

// Gives the upper limit for the index taken by the explicit image methods below.
int32_t CIMGInstance::GetExplicitImageCount() {
  APILock lock;
  return graphFactory_ ? graphFactory_->GetObjectCountOfClass("ImageExplicit") : 0;
}

// Returns an empty string when there is no such provider, and then leaves start and end untouched.
// Either pointer may be null if the caller does not need that time.
const char* CIMGInstance::GetExplicitImage(int32_t index, double* start, double* end) {
  APILock lock;
  std::string& buffer = ExplicitImageBuffer();
  buffer.clear();
  std::shared_ptr<Object> provider = graphFactory_ ? graphFactory_->GetObjectOfClass("ImageExplicit", index) : nullptr;
  if (!provider) return buffer.c_str();
  if (start) *start = provider->GetObjectTime().GetStart();
  if (end) *end = provider->GetObjectTime().GetEnd();
  buffer = provider->GetParameterList().FindParameter("ImageName").GetValue().AsString();
  // A provider without a picture shows the placeholder of its drop zone: drop zone 3 gives a file
  // name ending in DropZone03.jpg.
  if (buffer.empty()) {
    const std::string dropZone = provider->GetParameterList().FindParameter("DropZone").GetValue().AsString();
    buffer = REZEngine::PathToSystem("?{TarnwickContent}REZ-Templates/-Assets/DropZone0" + dropZone + ".jpg");
  }
  return buffer.c_str();
}

const char* CIMGInstance::GetExplicitImageSourceRefID(int32_t index) {
  APILock lock;
  std::string& buffer = ExplicitImageRefIDBuffer();
  buffer.clear();
  std::shared_ptr<Object> provider = graphFactory_ ? graphFactory_->GetObjectOfClass("ImageExplicit", index) : nullptr;
  if (provider) buffer = provider->GetParameterList().FindParameter("SourceRefID").GetValue().AsString();
  return buffer.c_str();
}

// Returns 0 for a missing provider, so 0 alone does not prove that the provider exists.
int32_t CIMGInstance::GetExplicitImageDropZone(int32_t index) {
  APILock lock;
  std::shared_ptr<Object> provider = graphFactory_ ? graphFactory_->GetObjectOfClass("ImageExplicit", index) : nullptr;
  return provider ? provider->GetParameterList().FindParameter("DropZone").GetValue().AsLong() : 0;
}

// Finds the shape through the PIP that shows the provider: the first one whose material has it as
// MainImage. A PipWidth of 320 and a PipHeight of 240 give about 1.33.
double CIMGInstance::GetExplicitImageShape(int32_t index) {
  APILock lock;
  std::shared_ptr<Object> provider = graphFactory_ ? graphFactory_->GetObjectOfClass("ImageExplicit", index) : nullptr;
  if (!provider) return 0.0;
  const int32_t id = provider->GetObjectID();
  for (int32_t i = 0;; ++i) {
    std::shared_ptr<Object> pip = graphFactory_->GetObjectOfClass("PIP", i);
    // Running out of PIP objects is the loop's normal end and means that none of them shows this
    // provider.
    if (!pip) return 0.0;
    std::shared_ptr<Object> material = pip->FindChild(REZEngine::ctObjectToMaterial, nullptr);
    if (!material || material->GetParameterList().FindParameter("MainImage").GetValue().AsLong() != id) continue;
    const double width = pip->GetParameterList().FindParameter("PipWidth").GetValue().AsDouble();
    const double height = pip->GetParameterList().FindParameter("PipHeight").GetValue().AsDouble();
    // The first matching PIP decides, even without a usable size. The test also keeps a zero
    // height out of the division.
    return width > 0 && height > 0 ? width / height : 0.0;
  }
}

}  // namespace REZAdapter
