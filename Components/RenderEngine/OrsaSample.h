// One frame's request for a scene; refilled and rendered again for the next frame.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/RenderEngine/UserDataSlots.h"

#include "Components/RenderEngine/ISample.h"

namespace Orsa {

// Holds the data of a frame request: the scene, frame number, field mode, buffers by node name and
// an ordered list of parameter overrides. Callers fill it through the setters, then read the
// values back or let ApplyParameters push the list into a scene. Scene and buffers are held by
// shared pointers, so the sample keeps them alive while it refers to them.
struct ParameterMap {
  std::string nodeName;
  std::string parameterName;
  Value value;
};

class OrsaSample : public ISample {
 public:
  OrsaSample();
  ~OrsaSample() override;
  // A copy would skip the counting constructor yet still run the destructor, which would drive the
  // live count too low.
  OrsaSample(const OrsaSample&) = delete;
  OrsaSample& operator=(const OrsaSample&) = delete;

  void SetUserData(void* data, int32_t index) override { userData_.Set(data, index); }
  void* GetUserData(int32_t index) const override { return userData_.Get(index); }
  bool SetScene(const std::shared_ptr<IScene>& scene) override;
  bool SetHostContext(void* context) override;
  void* GetHostContext() const override { return hostContext_; }
  bool SetSampleNumber(int32_t number) override;
  bool SetFieldMode(FieldMode mode) override;
  int32_t GetSampleNumber() const override { return sampleNumber_; }
  FieldMode GetFieldMode() const override { return fieldMode_; }
  bool SetInputBuffer(const std::string& nodeName, const std::shared_ptr<IBuffer>& buffer) override;
  std::shared_ptr<IBuffer> GetInputBuffer(const std::string& nodeName) const override;
  bool SetOutputBuffer(const std::shared_ptr<IBuffer>& buffer) override;
  std::shared_ptr<IBuffer> GetOutputBuffer() const override { return outputBuffer_; }
  bool SetParameterValue(const std::string& nodeName, const std::string& parameterName,
                         const Value& value) override;
  Value GetParameterValue(const std::string& nodeName, const std::string& parameterName) const override;
  uint32_t GetParameterCount() const override { return static_cast<uint32_t>(parameters_.size()); }
  std::string GetParameterNodeName(uint32_t index) const override;
  std::string GetParameterName(uint32_t index) const override;

  const ParameterMap* GetParameterEntry(uint32_t index) const;
  std::shared_ptr<IScene> GetScene() const { return scene_; }

  // Sets every override on the scene or its nodes, in the order added (the last one wins).
  void ApplyParameters(IScene& scene) const;

  static int32_t GetLiveCount();

 private:
  UserDataSlots userData_;
  std::shared_ptr<IScene> scene_;
  // Stored and returned as is; the sample neither reads through it nor frees it.
  void* hostContext_ = nullptr;
  int32_t sampleNumber_ = 0;
  FieldMode fieldMode_ = fmProgressive;
  std::map<std::string, std::shared_ptr<IBuffer>> inputBuffers_;
  std::shared_ptr<IBuffer> outputBuffer_;
  // Kept in insertion order, since ApplyParameters lets a later entry override an earlier one for
  // the same parameter.
  std::vector<ParameterMap> parameters_;
};

}  // namespace Orsa
