// The size and blur passes of the custom geometry and text layer nodes.
#include "Components/RenderEngine/NodesStandard/SizeBlurPasses.h"

#include <cmath>
#include <cstdio>

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/ShaderTemplate.h"
#include "Components/RenderEngine/StateSettings.h"

namespace OrsaNodesStandard {

namespace {

// Grows, shrinks or blurs a texture with two full-screen draws: a horizontal one from the source
// into a temporary texture, then a vertical one from there into the destination. SizePass and
// BlurPass turn an amount into tap counts and spacings through MapPassRadii, and Run builds
// whatever programs are lacking and does the drawing. The tap count is written into the shader
// text, so a new count needs a new program, while the spacing travels as the uniform
// SampleDistance. Programs are kept between calls until their key or count changes.
const char* const kSampleDistance = "uniform float SampleDistance;\n";

// Keeps the largest or smallest value of each channel among the centre and the taps on both sides.
// With max, bright and opaque areas grow; with min, they shrink. ~OPER~ and ~SAMPLECOUNT~ are
// filled in by BuildProgram.
const char* const kSizeHorizontal =
    "color = texture2D(sampler0, OutTexCoord0);\n"
    "   for (float sampleIndex = 1.0; sampleIndex <= ~SAMPLECOUNT~; ++sampleIndex)\n"
    "   {\n"
    "     color = ~OPER~(color, texture2D(sampler0, vec2(OutTexCoord0.s - sampleIndex * SampleDistance, "
    "OutTexCoord0.t)));\n"
    "     color = ~OPER~(color, texture2D(sampler0, vec2(OutTexCoord0.s + sampleIndex * SampleDistance, "
    "OutTexCoord0.t)));\n"
    "   }\n";

const char* const kSizeVertical =
    "color = texture2D(sampler0, OutTexCoord0);\n"
    "   for (float sampleIndex = 1.0; sampleIndex <= ~SAMPLECOUNT~; ++sampleIndex)\n"
    "   {\n"
    "     color = ~OPER~(color, texture2D(sampler0, vec2(OutTexCoord0.s, OutTexCoord0.t - sampleIndex * "
    "SampleDistance)));\n"
    "     color = ~OPER~(color, texture2D(sampler0, vec2(OutTexCoord0.s, OutTexCoord0.t + sampleIndex * "
    "SampleDistance)));\n"
    "   }\n";

// Averages the centre and the taps on both sides, 2 * count + 1 reads in all: 11 for a count of 5.
// Where the averaged alpha is exactly 1, every tap was opaque and the unblurred pixel is put back,
// so the inside of an opaque area stays sharp and the blur shows around its edges.
const char* const kBlurHorizontal =
    "vec4 pixColor = texture2D(sampler0, OutTexCoord0);\n"
    "   color = pixColor;\n"
    "   for (float sampleIndex = 1.0; sampleIndex <= ~SAMPLECOUNT~; ++sampleIndex)\n"
    "   {\n"
    "     color += texture2D(sampler0, vec2(OutTexCoord0.s - sampleIndex * SampleDistance, OutTexCoord0.t));\n"
    "     color += texture2D(sampler0, vec2(OutTexCoord0.s + sampleIndex * SampleDistance, OutTexCoord0.t));\n"
    "   }\n"
    "   color /= (~SAMPLECOUNT~ * 2.0 + 1.0);\n"
    "   if (color.a == 1.0)\n"
    "     color = pixColor;\n";

const char* const kBlurVertical =
    "vec4 pixColor = texture2D(sampler0, OutTexCoord0);\n"
    "   color = pixColor;\n"
    "   for (float sampleIndex = 1.0; sampleIndex <= ~SAMPLECOUNT~; ++sampleIndex)\n"
    "   {\n"
    "     color += texture2D(sampler0, vec2(OutTexCoord0.s, OutTexCoord0.t - sampleIndex * SampleDistance));\n"
    "     color += texture2D(sampler0, vec2(OutTexCoord0.s, OutTexCoord0.t + sampleIndex * SampleDistance));\n"
    "   }\n"
    "   color /= (~SAMPLECOUNT~ * 2.0 + 1.0);\n"
    "   if (color.a == 1.0)\n"
    "     color = pixColor;\n";

const char* const kClearPiece = "   color = vec4(0, 0, 0, 0);\n ";

// Radii beyond this are spread over 5 taps all the same; the bound keeps the conversion defined.
constexpr double kLargestRadius = 1 << 20;

// Cuts toward zero. Callers add 0.5 first, which rounds positive values to the nearest whole
// number, but 3 becomes 3.5 and then 3, whereas -3 becomes -2.5 and then -2.
int32_t Radius(double value) {
  const double bounded = std::fmax(-kLargestRadius, std::fmin(kLargestRadius, std::trunc(value)));
  return std::isnan(bounded) ? 0 : static_cast<int32_t>(bounded);
}

// Writes 5 as "5.0", because the shader compares the count with a float loop variable and
// multiplies it by 2.0, and stricter GLSL versions do not mix int and float.
std::string CountLiteral(int32_t count) {
  char text[24];
  std::snprintf(text, sizeof text, "%d.0", count);
  return text;
}

}  // namespace

PassTaps TapsOfRadius(int32_t radius) {
  PassTaps taps;
  taps.radius = radius;
  if (radius < 6) {
    taps.count = radius;
    taps.spacing = 1.0;
  } else {
    taps.count = 5;
    taps.spacing = radius / 5.0;
  }
  return taps;
}

// Amounts are in pixels of a 480-line image and scale with the height: 4 at 1080 lines is 9 + 0.5,
// cut to 9. The horizontal radius is derived from the vertical one and divided by the pixel
// aspect, so the effect looks equally wide both ways; 9 at an aspect of 1.5 gives 6. Neither
// radius comes out negative, which the tap loops and the blur's divisor rely on.
PassRadii MapPassRadii(PassKind kind, double amount, const Orsa::ImageSettings& image, bool supersampled) {
  const double height = static_cast<double>(image.height);
  const double aspect = image.pixelAspect > 0.0 ? image.pixelAspect : 1.0;
  int32_t vertical = Radius(height / 480.0 * amount + 0.5);
  // A size keeps its strength here and loses its sign; SizePass picks min or max from the sign
  // instead.
  if (kind == PassKind::Size) vertical = std::abs(vertical);
  if (kind != PassKind::Size && vertical < 0) vertical = 0;
  // A text blur never drops to radius 0: it falls back to 1, or to 2 for a supersampled image of
  // 1080 lines or more. The fallback is applied to each direction separately, since dividing by a
  // large aspect can bring the horizontal radius to 0 again.
  const int32_t fallback = supersampled && image.height > 1079 ? 2 : 1;
  if (kind == PassKind::TextBlur && vertical == 0) vertical = fallback;
  int32_t horizontal = Radius(vertical / aspect + 0.5);
  if (kind == PassKind::TextBlur && horizontal == 0) horizontal = fallback;
  return PassRadii{TapsOfRadius(vertical), TapsOfRadius(horizontal)};
}

std::shared_ptr<OrsaRender::IResShaderGPU> SizeBlurPasses::BuildProgram(
    Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
    const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer, const char* prefix,
    const char* piece, const char* operation, int32_t count) {
  // The qualified call picks OrsaNode's own BuildShader, even where the node's class overrides it.
  const std::string vertex = node.Orsa::OrsaNode::BuildShader(0, false, 3, instance, scene, renderer);
  std::string pixel = node.Orsa::OrsaNode::BuildShader(
      1, false, 3, instance, scene, renderer, {{"AdditionalParameters", kSampleDistance}, {"PixelOperation", piece}});
  // Both replacements must precede the hash below: the program's name is made from the final text,
  // so variants with another operation or count get different names. Blur passes a null operation,
  // as its text has no ~OPER~.
  if (operation) Orsa::ReplaceAll(pixel, "~OPER~", operation);
  Orsa::ReplaceAll(pixel, "~SAMPLECOUNT~", CountLiteral(count));
  return Orsa::OrsaNode::FindOrCreateProgram(*instance, *renderer, prefix + Orsa::GetHashName(vertex + pixel), vertex,
                                             pixel);
}

void SizeBlurPasses::SizePass(Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                              const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer,
                              const Orsa::ResourcePtr& source, const Orsa::ResourcePtr& temp,
                              const Orsa::ResourcePtr& destination, const Orsa::ImageSettings& image,
                              const Orsa::Value& amount, bool clearedByRenderer) {
  const int32_t size = static_cast<int>(amount);
  // Run notices a changed tap count but not a change between min and max. This key covers that,
  // since a change of sign is also a change of size, and both programs are then rebuilt.
  if (size != sizeKey_) {
    sizeHorizontal_.reset();
    sizeVertical_.reset();
    sizeKey_ = size;
  }
  const PassRadii radii = MapPassRadii(PassKind::Size, static_cast<double>(amount), image, false);
  const double texelX = 1.0f / static_cast<float>(image.width);
  const double texelY = 1.0f / static_cast<float>(image.height);
  // Custom geometry has its destination cleared by a drawn quad unless the caller asks for the
  // renderer's clear; the text layer always gets the renderer's clear.
  const bool byDrawing = variant_ == Variant::CustomGeometry && !clearedByRenderer;
  Run(node, instance, scene, renderer, "nrTLNH", size < 0 ? "min" : "max",
      {&sizeHorizontal_, &sizeCounts_[0], kSizeHorizontal, "TextLayer Size Horiz ", radii.horizontal, texelX},
      {&sizeVertical_, &sizeCounts_[1], kSizeVertical, "TextLayer Size Vert", radii.vertical, texelY}, source, temp, destination,
      byDrawing);
}

void SizeBlurPasses::BlurPass(Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                              const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer,
                              const Orsa::ResourcePtr& source, const Orsa::ResourcePtr& temp,
                              const Orsa::ResourcePtr& destination, const Orsa::ImageSettings& image,
                              const Orsa::Value& amount, bool supersampled) {
  const PassKind kind = variant_ == Variant::TextLayer ? PassKind::TextBlur : PassKind::Blur;
  const PassRadii radii = MapPassRadii(kind, static_cast<double>(amount), image, supersampled);
  // The key follows the horizontal radius alone; a vertical count that changes by itself is caught
  // by the count check in Run.
  if (radii.horizontal.radius != blurKey_) {
    blurHorizontal_.reset();
    blurVertical_.reset();
    blurKey_ = radii.horizontal.radius;
  }
  const double texelX = 1.0f / static_cast<float>(image.width);
  const double texelY = 1.0f / static_cast<float>(image.height);
  Run(node, instance, scene, renderer, "nrTLNBH", nullptr,
      {&blurHorizontal_, &blurCounts_[0], kBlurHorizontal, "TextLayer Blur Horiz ", radii.horizontal, texelX},
      {&blurVertical_, &blurCounts_[1], kBlurVertical, "TextLayer Blur Vert", radii.vertical, texelY}, source, temp, destination,
      false);
}

void SizeBlurPasses::Run(Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                         const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer,
                         const char* prefix, const char* operation, Direction horizontal, Direction vertical,
                         const Orsa::ResourcePtr& source, const Orsa::ResourcePtr& temp,
                         const Orsa::ResourcePtr& destination, bool clearDestinationByDrawing) {
  for (Direction* direction : {&horizontal, &vertical}) {
    // The count is a literal in the shader, so a program built for another one cannot be reused.
    // This matters when the image height changes while the amount, and with it the key, stays the
    // same.
    if (*direction->program && *direction->builtCount != direction->taps.count) direction->program->reset();
    if (!*direction->program) {
      *direction->program =
          BuildProgram(node, instance, scene, renderer, prefix, direction->piece, operation, direction->taps.count);
      *direction->builtCount = direction->taps.count;
    }
    if (auto& program = *direction->program) {
      node.SetShaderParameters(*program, false, 3, instance, scene, renderer);
      // Converts the spacing from texels to texture coordinates: 4 texels at a width of 1920 is
      // 4/1920. It is set on every run, so a kept program follows a new radius or image size.
      program->SetPixelParameter("SampleDistance", Orsa::Value(direction->texel * direction->taps.spacing));
    }
  }
  if (!sampling_) {
    // Nearest texels: every tap reads one texel exactly, so an opaque area averages to exactly 1.
    // Filtered (let alone anisotropic) lookups would soften every pass. A supersampled source
    // read at the output's size then gets a box of the drawing's own texels.
    sampling_ = renderer->CreateState(OrsaRender::TextureStateSettings());
  }
  const bool custom = variant_ == Variant::CustomGeometry;

  // Comes before the bindings below, because clearing by drawing binds and unbinds its own
  // program, coordinates and target in the same slots.
  if (custom) ClearByDrawing(node, instance, scene, renderer, temp);
  renderer->SetResource(coordinates_, 0);
  renderer->SetResource(*horizontal.program, 0);
  renderer->SetResource(source, 0);
  renderer->SetState(sampling_, 0);
  renderer->SetRenderTarget(temp, 0);
  // Clear names no texture and acts on the bound target, so it has to follow SetRenderTarget.
  if (!custom) renderer->Clear(OrsaRender::kClearColor);
  renderer->DrawFullScreenQuad();
  // The vertical draw samples temp, so it must stop being the render target first; reading a
  // texture while drawing into it is undefined.
  renderer->UnsetResource(temp, 0);
  renderer->UnsetResource(source, 0);
  renderer->UnsetResource(*horizontal.program, 0);
  // A clear by drawing unbinds the coordinates: each draw binds them itself.
  renderer->UnsetResource(coordinates_, 0);
  instance->DebugResource(63, temp, horizontal.label, node.GetName());

  // The source is no longer read from here on; the second draw takes its input from temp alone.
  if (clearDestinationByDrawing) ClearByDrawing(node, instance, scene, renderer, destination);
  renderer->SetResource(coordinates_, 0);
  renderer->SetResource(*vertical.program, 0);
  renderer->SetResource(temp, 0);
  renderer->SetState(sampling_, 0);
  renderer->SetRenderTarget(destination, 0);
  if (!clearDestinationByDrawing) renderer->Clear(OrsaRender::kClearColor);
  renderer->DrawFullScreenQuad();
  renderer->UnsetResource(destination, 0);
  renderer->UnsetResource(temp, 0);
  renderer->UnsetResource(*vertical.program, 0);
  renderer->UnsetResource(coordinates_, 0);
  instance->DebugResource(63, destination, vertical.label, node.GetName());
}

void SizeBlurPasses::ClearByDrawing(Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                                    const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer,
                                    const Orsa::ResourcePtr& texture) {
  // The clear is itself a draw, so blending applies to it. The state is switched for the quad and
  // afterwards set to nsBlendGeometryMixup, not to whatever was active before, and the following
  // draw runs with that.
  renderer->SetState(instance->GetNamedState("nsBlendDefault"), 0);
  ClearTarget(node, instance, scene, renderer, texture);
  renderer->SetState(instance->GetNamedState("nsBlendGeometryMixup"), 0);
}

void SizeBlurPasses::ClearTarget(Orsa::GeometryNode& node, const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                                 const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer,
                                 const Orsa::ResourcePtr& texture) {
  // The clear shader depends on no amount or count, so it is built once and kept. Blending is left
  // to the caller, as ClearByDrawing shows.
  if (!clear_) {
    const std::string vertex = node.Orsa::OrsaNode::BuildShader(0, false, 4, instance, scene, renderer);
    const std::string pixel =
        node.Orsa::OrsaNode::BuildShader(1, false, 4, instance, scene, renderer, {{"PixelOperation", kClearPiece}});
    clear_ = Orsa::OrsaNode::FindOrCreateProgram(*instance, *renderer, "nrTLCL" + Orsa::GetHashName(vertex + pixel),
                                                 vertex, pixel);
  }
  renderer->SetResource(coordinates_, 0);
  renderer->SetResource(clear_, 0);
  renderer->SetRenderTarget(texture, 0);
  renderer->DrawFullScreenQuad();
  renderer->UnsetResource(texture, 0);
  renderer->UnsetResource(clear_, 0);
  // Each bind is undone, so the shared coordinates are never left marked as bound.
  renderer->UnsetResource(coordinates_, 0);
}

}  // namespace OrsaNodesStandard
