// The base of the geometry nodes: a placed, textured, tinted and lit surface in the scene's 3D space.
// It computes the model-view down the "Parent" hierarchy, assembles and keeps its lit program, sets
// its uniforms and makes the depth, raster and blend states of a draw; derived classes draw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/RenderEngine/OrsaNode.h"

namespace Orsa {

// One light: the same block in the scene and in each geometry node.
struct SceneLight {
  Value LightType{int32_t{-1}};
  Value RotationX{0.0}, RotationY{0.0}, RotationZ{0.0};
  Value PositionX{0.0}, PositionY{0.0}, PositionZ{95.0};
  Value DiffuseRed{1.0}, DiffuseGreen{1.0}, DiffuseBlue{1.0};
  Value SpecularRed{1.0}, SpecularGreen{1.0}, SpecularBlue{1.0};
  Value AmbientRed{0.3}, AmbientGreen{0.3}, AmbientBlue{0.3};
  Value FalloffConstant{0.0}, FalloffLinear{0.02}, FalloffQuadratic{0.0};
  Value SpotOuter{25.0}, SpotInner{20.0};
};

// The names of a light block's values after its "lights[n]." prefix, shared by scene and nodes.
struct SceneLightMember {
  const char* name;
  Value SceneLight::*member;
};
constexpr int kSceneLightMemberCount = 21;
extern const SceneLightMember kSceneLightMembers[kSceneLightMemberCount];

class GeometryNode : public OrsaNode {
 public:
  explicit GeometryNode(const std::string& className);

  NodeParmMap& GetParameterMap() const override;
  void RegisterParameters() override;
  // Adds the base's and every geometry parameter to a derived class's table; the node is the one
  // being constructed.
  static void AddGeometryParameters(NodeParmMap& map, const GeometryNode& node);

  bool Render(const std::shared_ptr<IInstanceInternal>& instance, const std::shared_ptr<IScene>& scene,
              const std::shared_ptr<ISample>& sample, const RenderPtr& renderer) override;
  std::string BuildShader(int32_t kind, bool lighting, int32_t usage, const std::shared_ptr<IInstanceInternal>& instance,
                          const std::shared_ptr<IScene>& scene, const RenderPtr& renderer,
                          const ShaderPieces& pieces = {}) override;
  void SetShaderParameters(OrsaRender::IResShaderGPU& shader, bool lighting, int32_t usage,
                           const std::shared_ptr<IInstanceInternal>& instance, const std::shared_ptr<IScene>& scene,
                           const RenderPtr& renderer) override;

  void SetParent(const std::shared_ptr<GeometryNode>& parent) { parent_ = parent; }
  std::shared_ptr<GeometryNode> GetParent() const { return parent_.lock(); }
  // A child already listed is not added again.
  void AddChild(const std::shared_ptr<GeometryNode>& child);
  size_t GetChildCount() const { return children_.size(); }
  std::shared_ptr<GeometryNode> GetChild(size_t index) const;

  // The drawing steps of a typical derived Render, in this order.
  bool SetRenderStates(const std::shared_ptr<IInstanceInternal>& instance, const std::shared_ptr<IScene>& scene,
                       const RenderPtr& renderer, bool forceDepth);
  bool BindShader(const std::shared_ptr<IInstanceInternal>& instance, const std::shared_ptr<IScene>& scene,
                  const RenderPtr& renderer);
  // A unit whose draw does not minify its texture samples it without anisotropy: the same pixels,
  // without the cost of the anisotropic footprint.
  bool BindInputTextures(const std::shared_ptr<IInstanceInternal>& instance, const RenderPtr& renderer,
                         bool minifies0 = true, bool minifies1 = true);
  bool SetOutputTarget(const RenderPtr& renderer);
  bool ReleaseOutputTarget(const RenderPtr& renderer);
  bool UnbindInputTextures(const RenderPtr& renderer);
  bool UnbindShader(const RenderPtr& renderer);

  bool UsesLighting(const IScene& scene) const;
  bool LightTypesChanged();
  // Whether the node's own or the scene's light types differ from those its program was last
  // built for; both copies are brought up to date. Each node keeps its own copy of the scene's
  // types, so every node sees a change of the scene's lights, not only the first that asks.
  bool LightTypesChanged(const IScene& scene);
  // The visible rectangle at the distance.
  void GetViewPlaneSize(double& width, double& height, const IInstanceInternal& instance, const IScene& scene,
                        double distance) const;
  // Writes "ModelView" for this node and its children. Always true.
  bool UpdateTransform(const std::shared_ptr<IInstanceInternal>& instance, const std::shared_ptr<IScene>& scene,
                       const RenderPtr& renderer, const Matrix& parent, double parentDistance);
  // The usage word the node's inputs give: fill on unit 0, shape on unit 1.
  int32_t TextureUsageWord() const;
  std::shared_ptr<OrsaRender::IResShaderGPU> GetProgram() const { return program_; }

  Value UseDepth{int32_t{0}};
  Value Distance{100.0};
  Value Width{1.0}, Height{1.0};
  Value Parent{""};
  Value RotationType{int32_t{0}};
  Value PositionX{0.0}, PositionY{0.0}, PositionZ{0.0};
  Value RotationX{0.0}, RotationY{0.0}, RotationZ{0.0};
  Value ScaleX{1.0}, ScaleY{1.0}, ScaleZ{1.0};
  Value PivotX{0.0}, PivotY{0.0}, PivotZ{0.0};
  Value EdgeSmooth{0.0};
  Value TintRed{1.0}, TintGreen{1.0}, TintBlue{1.0};
  Value Opacity{1.0};
  Value CullMode{int32_t{0}};
  Value DrawMode{int32_t{0}};
  Value FillX{0.0}, FillY{0.0}, FillWidth{1.0}, FillHeight{1.0};
  Value ShapeX{0.0}, ShapeY{0.0}, ShapeWidth{1.0}, ShapeHeight{1.0};
  Value UseMultipliers{int32_t{1}};
  Value UseLighting{int32_t{0}};
  Value matDiffuseRed{1.0}, matDiffuseGreen{1.0}, matDiffuseBlue{1.0};
  Value matSpecularRed{1.0}, matSpecularGreen{1.0}, matSpecularBlue{1.0};
  Value matSpecularShine{0.5};
  Value matAmbientRed{0.21569}, matAmbientGreen{0.21569}, matAmbientBlue{0.21569};
  Value matCameraSpecularFalloff{0.65};
  SceneLight lights[4];
  Value ShapeInvert{int32_t{0}};
  Value VazeShape{int32_t{0}};
  Value TintDVDMask{int32_t{0}};
  Value SpecialBlend{int32_t{1}};
  Value TintDVDSim{int32_t{0}};

 protected:
  // The next BindShader builds the program again.
  void DropProgram() { program_.reset(); }

 private:
  // The node's own light block when its type is set, else the scene's.
  const SceneLight* ChosenLight(const IScene& scene, int index) const;

  std::shared_ptr<OrsaRender::IState> linearTexture_;
  std::shared_ptr<OrsaRender::IState> linearIsotropic_;
  std::shared_ptr<OrsaRender::IState> depthOn_;
  std::shared_ptr<OrsaRender::IState> depthOff_;
  std::shared_ptr<OrsaRender::IResShaderGPU> program_;
  std::weak_ptr<GeometryNode> parent_;
  std::vector<std::weak_ptr<GeometryNode>> children_;
  Value lightTypes_[4];
  Value sceneLightTypes_[4];
};

}  // namespace Orsa
