// One frame's request for a scene as hosts see it: input buffers by node name, the output buffer,
// the frame and field, and parameter overrides applied before drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/RenderEngine/IBuffer.h"
#include "Components/RenderEngine/IScene.h"
#include "Components/RenderEngine/ImageSettings.h"
#include "Components/RenderEngine/Value.h"

namespace Orsa {

class ISample {
 public:
  virtual void SetUserData(void* data, int32_t index) = 0;
  virtual void* GetUserData(int32_t index) const = 0;
  virtual bool SetScene(const std::shared_ptr<IScene>& scene) = 0;
  virtual bool SetHostContext(void* context) = 0;
  virtual void* GetHostContext() const = 0;
  virtual bool SetSampleNumber(int32_t number) = 0;
  virtual bool SetFieldMode(FieldMode mode) = 0;
  virtual int32_t GetSampleNumber() const = 0;
  virtual FieldMode GetFieldMode() const = 0;
  // False, storing nothing, when the sample's scene has no node of that name.
  virtual bool SetInputBuffer(const std::string& nodeName, const std::shared_ptr<IBuffer>& buffer) = 0;
  virtual std::shared_ptr<IBuffer> GetInputBuffer(const std::string& nodeName) const = 0;
  virtual bool SetOutputBuffer(const std::shared_ptr<IBuffer>& buffer) = 0;
  virtual std::shared_ptr<IBuffer> GetOutputBuffer() const = 0;
  // Appends an override; an empty node name means a scene parameter.
  virtual bool SetParameterValue(const std::string& nodeName, const std::string& parameterName,
                                 const Value& value) = 0;
  // The first matching override, or a none value.
  virtual Value GetParameterValue(const std::string& nodeName, const std::string& parameterName) const = 0;
  virtual uint32_t GetParameterCount() const = 0;
  virtual std::string GetParameterNodeName(uint32_t index) const = 0;
  virtual std::string GetParameterName(uint32_t index) const = 0;
  virtual ~ISample() = default;
};

}  // namespace Orsa
