// The base of every render node: identity, host data, weak links to its inputs and outputs and the
// base parameters "Visible", "Projection" and "ModelView" in the class's parameter table.
// It also holds the texture slots the instance fills while a sample renders, and the drawing hooks:
// the camera projection, shader assembly and the matrix and sampler uniforms.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/RenderEngine/UserDataSlots.h"

#include "Components/RenderEngine/INode.h"
#include "Components/RenderEngine/IRender.h"
#include "Components/RenderEngine/NodeParmMap.h"
#include "Components/RenderEngine/ShaderTemplate.h"

namespace Orsa {

class IInstanceInternal;
class IScene;
class ISample;

using ResourcePtr = std::shared_ptr<OrsaRender::IResource>;
using RenderPtr = std::shared_ptr<OrsaRender::IRender>;

class OrsaNode : public INode {
 public:
  OrsaNode(NodeType kind, const std::string& className);

  void SetUserData(void* data, int32_t index) override { userData_.Set(data, index); }
  void* GetUserData(int32_t index) const override { return userData_.Get(index); }
  NodeType GetNodeType() const override { return kind_; }
  std::string GetClassName() const override { return className_; }
  std::string GetName() const override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  uint32_t GetInputCount() const override { return static_cast<uint32_t>(inputLinks_.size()); }
  std::shared_ptr<INode> GetInput(uint32_t index) const override;
  uint32_t GetOutputCount() const override { return static_cast<uint32_t>(outputLinks_.size()); }
  std::shared_ptr<INode> GetOutput(uint32_t index) const override;
  ValueType GetParameterType(const std::string& name) const override;
  Value GetParameterValue(const std::string& name) const override;
  bool SetParameterValue(const std::string& name, const Value& value) override;

  virtual void SetUserFlag(bool flag) { userFlag_ = flag; }
  virtual bool GetUserFlag() const { return userFlag_; }
  virtual NodeParmMap& GetParameterMap() const;
  virtual void RegisterParameters();
  // Adds "Visible", "Projection" and "ModelView" to a class's table; derived registrations start here.
  static void AddBaseParameters(NodeParmMap& map);

  // All bits set: the node takes any number of inputs.
  void SetInputCount(uint32_t count);
  void SetInput(uint32_t index, const std::shared_ptr<INode>& node);
  void ClearInput(uint32_t index);
  // -1 appends.
  void SetOutput(int32_t index, const std::shared_ptr<INode>& node);
  void RemoveOutput(uint32_t index);
  int32_t IndexOfInput(const INode* node) const;
  int32_t IndexOfOutput(const INode* node) const;

  // Texture slots, filled and emptied by the instance within one sample.
  void SetInputResource(uint32_t index, const ResourcePtr& resource);
  void ClearInputResource(uint32_t index);
  ResourcePtr GetInputResource(uint32_t index) const;
  void SetInputResourceForNode(const INode* producer, const ResourcePtr& resource);
  ResourcePtr GetInputResourceForNode(const INode* producer) const;
  void SetOutputResource(const ResourcePtr& resource) { outputResource_ = resource; }
  void ClearOutputResource() { outputResource_.reset(); }
  ResourcePtr GetOutputResource() const { return outputResource_; }

  // Draws the node from its input slots into its output texture; the base has nothing to draw and
  // throws OrsaException code 5.
  virtual bool Render(const std::shared_ptr<IInstanceInternal>& instance, const std::shared_ptr<IScene>& scene,
                      const std::shared_ptr<ISample>& sample, const RenderPtr& renderer);
  // Writes every parameter under category 20.
  virtual void DumpParameters() const;
  // Kind 0 vertex, 1 pixel; the base takes the generic templates and ignores the lighting flag.
  virtual std::string BuildShader(int32_t kind, bool lighting, int32_t usage,
                                  const std::shared_ptr<IInstanceInternal>& instance,
                                  const std::shared_ptr<IScene>& scene, const RenderPtr& renderer,
                                  const ShaderPieces& pieces = {});
  // The matrix uniforms from "ModelView" and "Projection", and sampler i for each connected input.
  virtual void SetShaderParameters(OrsaRender::IResShaderGPU& shader, bool lighting, int32_t usage,
                                   const std::shared_ptr<IInstanceInternal>& instance,
                                   const std::shared_ptr<IScene>& scene, const RenderPtr& renderer);
  void SetMatrixParameters(OrsaRender::IResShaderGPU& shader, const Matrix& modelView, const Matrix& projection);
  // Rewrites "Projection" from the scene camera, with the half-pixel and field offsets. Always true.
  bool UpdateProjection(const std::shared_ptr<IInstanceInternal>& instance, const std::shared_ptr<IScene>& scene,
                        const std::shared_ptr<ISample>& sample, const RenderPtr& renderer, NodeType kind);
  // The program stored in the instance under the hash of the two texts, or a new one stored there.
  static std::shared_ptr<OrsaRender::IResShaderGPU> FindOrCreateProgram(IInstanceInternal& instance,
                                                                        OrsaRender::IRender& renderer,
                                                                        const std::string& name,
                                                                        const std::string& vertex,
                                                                        const std::string& pixel);

  Value Visible{int32_t{1}};
  Value Projection{Matrix()};
  Value ModelView{Matrix()};

 private:
  UserDataSlots userData_;
  NodeType kind_;
  std::string className_;
  std::string name_;
  bool anyInputs_ = false;
  std::vector<std::weak_ptr<INode>> inputLinks_;
  std::vector<ResourcePtr> inputResources_;
  ResourcePtr outputResource_;
  std::vector<std::weak_ptr<INode>> outputLinks_;
  bool userFlag_ = false;
  // The matrices last used for the uniforms; zeros at first, so the first draw computes.
  Matrix cachedModelView_;
  Matrix cachedProjection_;
  Matrix modelViewProjection_;
  Matrix modelViewInverse_;
  Matrix modelViewInverseTransposed_;
};

}  // namespace Orsa
