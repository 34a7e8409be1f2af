// One frame's request for a scene.
#include "Components/RenderEngine/OrsaSample.h"

#include <atomic>

#include "Components/RenderEngine/OrsaLog.h"

namespace Orsa {

namespace {

// Collects what one rendered frame needs and hands the parameter overrides on to a scene. The
// setters store their arguments, and the overrides gather in a list that ApplyParameters later
// replays against the scene and its nodes. Setting the scene before the input buffers lets their
// node names be checked. The counter is shared by all samples and serves the log lines and
// GetLiveCount.
std::atomic<int32_t> liveSamples{0};

}  // namespace

OrsaSample::OrsaSample() {
  const int32_t count = ++liveSamples;
  Log(kLogSample, "OrsaSample(%X)::OrsaSample(), count=%d\n", static_cast<const void*>(this), count);
}

OrsaSample::~OrsaSample() {
  const int32_t count = --liveSamples;
  Log(kLogSample, "OrsaSample(%X)::~OrsaSample(), count=%d\n", static_cast<const void*>(this), count);
}

int32_t OrsaSample::GetLiveCount() { return liveSamples; }

bool OrsaSample::SetScene(const std::shared_ptr<IScene>& scene) {
  scene_ = scene;
  return true;
}

bool OrsaSample::SetHostContext(void* context) {
  hostContext_ = context;
  return true;
}

bool OrsaSample::SetSampleNumber(int32_t number) {
  sampleNumber_ = number;
  return true;
}

bool OrsaSample::SetFieldMode(FieldMode mode) {
  fieldMode_ = mode;
  return true;
}

bool OrsaSample::SetInputBuffer(const std::string& nodeName, const std::shared_ptr<IBuffer>& buffer) {
  // The name can be checked only once a scene is set; before that, a buffer is accepted under any
  // name.
  if (scene_ && !scene_->GetNode(nodeName)) return false;
  inputBuffers_[nodeName] = buffer;
  return true;
}

std::shared_ptr<IBuffer> OrsaSample::GetInputBuffer(const std::string& nodeName) const {
  auto found = inputBuffers_.find(nodeName);
  return found == inputBuffers_.end() ? nullptr : found->second;
}

bool OrsaSample::SetOutputBuffer(const std::shared_ptr<IBuffer>& buffer) {
  outputBuffer_ = buffer;
  return true;
}

bool OrsaSample::SetParameterValue(const std::string& nodeName, const std::string& parameterName,
                                   const Value& value) {
  parameters_.push_back(ParameterMap{nodeName, parameterName, value});
  return true;
}

Value OrsaSample::GetParameterValue(const std::string& nodeName, const std::string& parameterName) const {
  for (const ParameterMap& entry : parameters_) {
    if (entry.nodeName == nodeName && entry.parameterName == parameterName) return entry.value;
  }
  return Value();
}

std::string OrsaSample::GetParameterNodeName(uint32_t index) const {
  return index < parameters_.size() ? parameters_[index].nodeName : std::string();
}

std::string OrsaSample::GetParameterName(uint32_t index) const {
  return index < parameters_.size() ? parameters_[index].parameterName : std::string();
}

// The pointer aims into the vector, so use it before the next SetParameterValue, which may move
// the entries.
const ParameterMap* OrsaSample::GetParameterEntry(uint32_t index) const {
  return index < parameters_.size() ? &parameters_[index] : nullptr;
}

void OrsaSample::ApplyParameters(IScene& scene) const {
  std::shared_ptr<INode> node;
  const std::string* nodeName = nullptr;
  for (const ParameterMap& entry : parameters_) {
    if (entry.nodeName.empty()) {
      scene.SetParameterValue(entry.parameterName, entry.value);
      continue;
    }
    // Neighbouring entries for one node share a single lookup, a failed one included. Entries
    // named A, A, empty, A call GetNode once, because an entry for the scene leaves the remembered
    // name alone.
    if (!nodeName || *nodeName != entry.nodeName) {
      node = scene.GetNode(entry.nodeName);
      nodeName = &entry.nodeName;
    }
    // An override for a node that the scene lacks is skipped.
    if (node) node->SetParameterValue(entry.parameterName, entry.value);
  }
}

}  // namespace Orsa
