// The picture-in-picture node: the image of input 0 as a rectangle of a given centre and size,
// optionally cropped, with rounded corners, a coloured frame and a drop shadow. Without frame and
// shadow it draws the picture mesh straight into its output; otherwise it draws shadow, frame and
// picture into a pooled texture in box space and composites that at the box's place.
#pragma once

#include <memory>

#include "Components/RenderEngine/GeometryNode.h"
#include "Components/RenderEngine/NodesStandard/PipMesh.h"
#include "Components/RenderEngine/NodesStandard/TextureFootprint.h"

namespace OrsaNodesStandard {

class PipNode : public Orsa::GeometryNode {
 public:
  // What the parameters give each frame; a change empties the cached meshes.
  struct PipParameters {
    float inverseAspect = 0;
    float borderWidth = 0;
    float borderHeight = 0;
    bool hasFrame = false;
    float cornerWidth = 0;
    float cornerHeight = 0;
    float cropLeft = 0;
    float cropRight = 0;
    float cropTop = 0;
    float cropBottom = 0;
    float centerX = 0.5f;
    float centerY = 0.5f;
    float pipWidth = 1;
    float pipHeight = 1;
    float shadowOffset = 0;
    float shadowDirection = 45;
    float shadowOffsetX = 0;
    float shadowOffsetY = 0;
    bool operator!=(const PipParameters& other) const;
  };
  // Positions, normals, texture coordinates, indices.
  struct PipMesh {
    Orsa::ResourcePtr positions, normals, coordinates, indices;
    bool Empty() const { return !positions; }
    void Reset() { positions.reset(), normals.reset(), coordinates.reset(), indices.reset(); }
  };

  PipNode();
  static std::shared_ptr<Orsa::INode> Create();

  Orsa::NodeParmMap& GetParameterMap() const override;
  void RegisterParameters() override;
  bool Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
              const std::shared_ptr<Orsa::ISample>& sample, const Orsa::RenderPtr& renderer) override;

  void UpdatePipParameters(const Orsa::IInstanceInternal& instance);
  bool RenderSimple(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
                    const std::shared_ptr<Orsa::ISample>& sample, const Orsa::RenderPtr& renderer);
  // Puts every parameter it changes back also when an exception leaves it, and always returns
  // the pooled texture.
  bool RenderFull(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
                  const std::shared_ptr<Orsa::ISample>& sample, const Orsa::RenderPtr& renderer);
  // Builds the mesh on the CPU with the current crop amounts and uploads its four buffers.
  void BuildMesh(const Orsa::RenderPtr& renderer, PipMesh& mesh, unsigned segments, bool frame, float borderX,
                 float borderY, float radiusX, float radiusY, float centerX, float centerY, float width, float height);
  // True when the frame, border or shadow needs the full path.
  bool UsesFullPath() const;

  const PipParameters& CurrentParameters() const { return current_; }
  const PipMesh& PictureMesh() const { return pictureMesh_; }
  const PipMesh& FrameMesh() const { return frameMesh_; }
  const Orsa::ResourcePtr& CompositeQuad() const { return compositeQuad_; }

  Orsa::Value BorderSize{0.0}, BorderWidth{0.0}, BorderHeight{0.0};
  Orsa::Value BorderRed{0.0}, BorderGreen{0.0}, BorderBlue{0.0};
  Orsa::Value BorderCurve{0.0}, BorderSoftness{0.0}, BorderOpacity{1.0};
  Orsa::Value ShadowOffsetX{0.0}, ShadowOffsetY{0.0};
  Orsa::Value ShadowRed{0.0}, ShadowGreen{0.0}, ShadowBlue{0.0};
  Orsa::Value ShadowSoftness{0.0}, ShadowOpacity{0.5}, ShadowOffset{0.0}, ShadowDirection{0.0};
  Orsa::Value CropLeft{0.0}, CropRight{0.0}, CropTop{0.0}, CropBottom{0.0};
  Orsa::Value PipX{0.0}, PipY{0.0}, PipWidth{1.0}, PipHeight{1.0};

 private:
  // Whether the picture's draw with the current matrices onto that target shows more than one
  // texel per pixel of the texture on the unit (fill 0, shape 1).
  bool PictureMinifies(uint32_t unit, const Orsa::ImageSettings& target) const;
  // Unsets whatever of the node's resources an interrupted draw left bound.
  void ReleaseBindings(const Orsa::RenderPtr& renderer, const Orsa::ResourcePtr& intermediate);

  PipParameters current_;
  PipParameters applied_;
  Orsa::ResourcePtr fullScreenNormals_;
  Orsa::ResourcePtr fullScreenTexCoords_;
  Orsa::ResourcePtr fullScreenIndices_;
  PipMesh frameMesh_;
  PipMesh pictureMesh_;
  // The picture mesh's middle rectangle in node units and texture coordinates (0 to 1): how the
  // picture maps onto the quad, for the minification test.
  TexturedQuad pictureQuad_{};
  Orsa::ResourcePtr compositeQuad_;
  std::shared_ptr<OrsaRender::IResShaderGPU> frameProgram_;
  std::shared_ptr<OrsaRender::IResShaderGPU> shadowProgramOneSource_;
  std::shared_ptr<OrsaRender::IResShaderGPU> shadowProgramTwoSource_;
  std::shared_ptr<OrsaRender::IState> boxBlendState_;
};

}  // namespace OrsaNodesStandard
