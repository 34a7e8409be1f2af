// The size and blur passes that the custom geometry and text layer nodes run after their main
// draw: a separable per-channel maximum or minimum (grows or shrinks a shape) and a separable box
// blur, each a horizontal draw into a temporary texture and a vertical one into the destination.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/RenderEngine/GeometryNode.h"
#include "Components/RenderEngine/ImageSettings.h"

namespace OrsaNodesStandard {

// One pass direction: the radius in pixels, the taps on each side and their spacing in pixels.
struct PassTaps {
  int32_t radius = 0;
  int32_t count = 0;
  double spacing = 1.0;
};

struct PassRadii {
  PassTaps vertical;
  PassTaps horizontal;
};

enum class PassKind {
  Size,       // radius of its magnitude
  Blur,       // the custom geometry node's blur
  TextBlur,   // the text layer's blur: never less than one tap, two on a supersampled drawing above 1079 rows
};

// The taps of a radius: every pixel up to 5, beyond that 5 taps spread over the radius.
PassTaps TapsOfRadius(int32_t radius);
// The radii of an amount (Size or Blur) for an image of that height and pixel aspect. A negative
// blur counts as no blur.
PassRadii MapPassRadii(PassKind kind, double amount, const Orsa::ImageSettings& image, bool supersampled);

class SizeBlurPasses {
 public:
  // The custom geometry node clears pass targets by drawing and draws them with the geometry
  // mixup blend; the text layer clears with the renderer and keeps the blend of its main draw.
  enum class Variant { CustomGeometry, TextLayer };
  explicit SizeBlurPasses(Variant variant) : variant_(variant) {}

  // The instance's full-screen texture coordinates, fetched once by the node.
  void SetCoordinates(const Orsa::ResourcePtr& coordinates) { coordinates_ = coordinates; }
  const Orsa::ResourcePtr& Coordinates() const { return coordinates_; }

  // Source, temp and destination are textures of the image's size; source and destination may be
  // one texture. The custom geometry node's destination is cleared by the renderer when
  // clearedByRenderer is set, else by drawing.
  void SizePass(Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer,
                const Orsa::ResourcePtr& source, const Orsa::ResourcePtr& temp, const Orsa::ResourcePtr& destination,
                const Orsa::ImageSettings& image, const Orsa::Value& amount, bool clearedByRenderer);
  void BlurPass(Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer,
                const Orsa::ResourcePtr& source, const Orsa::ResourcePtr& temp, const Orsa::ResourcePtr& destination,
                const Orsa::ImageSettings& image, const Orsa::Value& amount, bool supersampled);
  // Fills the texture with transparent black by drawing; the caller has switched blending off.
  void ClearTarget(Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                   const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer,
                   const Orsa::ResourcePtr& texture);

  // The programs a pass holds now; empty before its first run.
  const std::shared_ptr<OrsaRender::IResShaderGPU>& SizeProgram(bool horizontal) const {
    return horizontal ? sizeHorizontal_ : sizeVertical_;
  }
  const std::shared_ptr<OrsaRender::IResShaderGPU>& BlurProgram(bool horizontal) const {
    return horizontal ? blurHorizontal_ : blurVertical_;
  }

 private:
  struct Direction {
    std::shared_ptr<OrsaRender::IResShaderGPU>* program;
    int32_t* builtCount;  // the tap count the program was built for
    const char* piece;
    const char* label;
    PassTaps taps;
    double texel;  // 1 / width or 1 / height
  };
  std::shared_ptr<OrsaRender::IResShaderGPU> BuildProgram(Orsa::GeometryNode& node,
                                                          const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                                                          const std::shared_ptr<Orsa::IScene>& scene,
                                                          const Orsa::RenderPtr& renderer, const char* prefix,
                                                          const char* piece, const char* operation, int32_t count);
  void Run(Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
           const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer, const char* prefix,
           const char* operation, Direction horizontal, Direction vertical, const Orsa::ResourcePtr& source,
           const Orsa::ResourcePtr& temp, const Orsa::ResourcePtr& destination, bool clearDestinationByDrawing);
  // Switches blending off, clears by drawing and switches the geometry mixup blend on again.
  void ClearByDrawing(Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                      const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer,
                      const Orsa::ResourcePtr& texture);

  Variant variant_;
  Orsa::ResourcePtr coordinates_;
  std::shared_ptr<OrsaRender::IResShaderGPU> sizeHorizontal_, sizeVertical_;
  std::shared_ptr<OrsaRender::IResShaderGPU> blurHorizontal_, blurVertical_;
  std::shared_ptr<OrsaRender::IResShaderGPU> clear_;
  std::shared_ptr<OrsaRender::IState> sampling_;
  int32_t sizeKey_ = 0;
  int32_t blurKey_ = 0;
  // A new output size may change the taps without changing the keys: programs follow the taps.
  int32_t sizeCounts_[2] = {};
  int32_t blurCounts_[2] = {};
};

}  // namespace OrsaNodesStandard
