// The target node. Read-back copies the shader's red, green, blue, alpha into bytes 0 to 3, so a
// BGRA read-back texture is written swapped; packed outputs are U Y0 V Y1 (UYVY) and Y0 U Y1 V
// (YUYV), YUVA is Y Cb Cr A, chroma with its 0.5 offset, full range like the input node.
#include "Components/RenderEngine/NodesStandard/TargetNode.h"

#include <cstring>

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/ISample.h"
#include "Components/RenderEngine/NodesStandard/FitGeometry.h"
#include "Components/RenderEngine/OrsaLog.h"
#include "Components/RenderEngine/TextureSettings.h"

namespace OrsaNodesStandard {

using namespace Orsa;

namespace {

// Render walks this list in order and skips a name for which the output buffer has no texture. The
// field filter and IsDisplayName compare the same strings, so a renamed entry must change there
// too.
const char* const kTextureNames[] = {"gpuIntermediate", "gpuOutput",         "gpuDisplay",        "gpuField1",
                                     "gpuField2",       "gpuIntermediateF1", "gpuIntermediateF2"};

// These declarations and the discard below replace the Interlace markers together. Left alone, a
// marker is just a GLSL comment, so a progressive target compiles without them.
const char* const kInterlaceParameters = "uniform float outPixelHeight;\nuniform int fieldUpper;\n";
// By the target's own rows: the texture coordinates may run flipped against them.
const char* const kInterlaceOperation =
    "float outRow = floor(gl_FragCoord.y);\n"
    "  if (int(mod(outRow, 2.0)) != fieldUpper) discard;\n";

// One packed texel carries two pixels: output column 3 reads input columns 6 and 7, at their
// centres 6.5 and 7.5. Both pixels give their own luma, but chroma comes from the first one alone.
const char* const kPackedParameters = "uniform float inPixelWidth;\nuniform float outPixelWidth;\n/* ~Interlace~ */\n";
// Premultiplied colour on black: a packed picture has no alpha of its own.
const char* const kPackedOperation =
    "float outColumn = floor(OutTexCoord0.x / outPixelWidth);\n"
    "  float inColumn = 2.0 * outColumn;\n"
    "  vec4 s1 = texture2D(sampler0, vec2((inColumn + 0.5) * inPixelWidth, OutTexCoord0.y));\n"
    "  vec4 s2 = texture2D(sampler0, vec2((inColumn + 1.5) * inPixelWidth, OutTexCoord0.y));\n"
    "  float y1 = dot(s1.rgb, vec3(0.299, 0.587, 0.114));\n"
    "  float y2 = dot(s2.rgb, vec3(0.299, 0.587, 0.114));\n"
    "  float cb = clamp((s1.b - y1) * 0.564 + 0.5, 0.0, 1.0);\n"
    "  float cr = clamp((s1.r - y1) * 0.713 + 0.5, 0.0, 1.0);\n"
    "  color = PACKED_ORDER;\n"
    "  /* ~Interlace~ */\n";

// The STRAIGHT and DISPLAY lines are GLSL comments until Render removes their prefix.
// Straightening has to come before the luma, which is computed from the resulting colour. Pure red
// gives y1 = 0.299, cb = -0.299 * 0.564 + 0.5 = 0.331 and cr = 0.701 * 0.713 + 0.5 = 0.9998.
const char* const kYuvaOperation =
    "vec4 sample = texture2D(sampler0, OutTexCoord0);\n"
    "  //STRAIGHT sample.rgb = sample.a > 0.0 ? sample.rgb / sample.a : vec3(0.0, 0.0, 0.0);\n"
    "  //DISPLAY sample.a = 1.0;\n"
    "  float y1 = dot(sample.rgb, vec3(0.299, 0.587, 0.114));\n"
    "  color = vec4(y1, clamp((sample.b - y1) * 0.564 + 0.5, 0.0, 1.0), clamp((sample.r - y1) * 0.713 + 0.5, 0.0, 1.0), "
    "sample.a);\n"
    "  /* ~Interlace~ */\n";

// The order of the optional lines matters: the division needs the real alpha, so it precedes the
// line that sets alpha to 1, and the swizzle comes last because the others address channels by
// name. Zero alpha yields black instead of a division by zero.
const char* const kRgbaOperation =
    "color = texture2D(sampler0, OutTexCoord0);\n"
    "  //STRAIGHT color.rgb = color.a > 0.0 ? color.rgb / color.a : vec3(0.0, 0.0, 0.0);\n"
    "  //DISPLAY color.a = 1.0;\n"
    "  //BGRA color = color.bgra;\n"
    "  /* ~Interlace~ */\n";

// strcmp returns 0 on equality, hence the negations. The names left out, the intermediates and
// gpuOutput, keep their alpha and may be swapped to BGRA.
bool IsDisplayName(const char* name) {
  return !std::strcmp(name, "gpuField1") || !std::strcmp(name, "gpuField2") || !std::strcmp(name, "gpuDisplay");
}

}  // namespace

TargetNode::TargetNode() : OrsaNode(ntTarget, "TargetNode") {
  SetInputCount(1);
  TargetNode::RegisterParameters();
}

std::shared_ptr<INode> TargetNode::Create() { return std::make_shared<TargetNode>(); }

// The function-local static is one map for all target nodes, built on first use. It holds member
// pointers, while the values stay in each node.
NodeParmMap& TargetNode::GetParameterMap() const {
  static NodeParmMap map;
  return map;
}

// The map is shared, so the flag lets the first node fill it and makes later constructors return
// at once.
void TargetNode::RegisterParameters() {
  static bool registered = false;
  if (registered) return;
  AddBaseParameters(GetParameterMap());
  GetParameterMap().AddParameter("FitMode", &TargetNode::FitMode);
  registered = true;
}

// Returns true on every path, so a caller cannot tell from the result that an input, a buffer or a
// program was missing.
bool TargetNode::Render(const std::shared_ptr<IInstanceInternal>& instance, const std::shared_ptr<IScene>& scene,
                        const std::shared_ptr<ISample>& sample, const RenderPtr& renderer) {
  const ResourcePtr input = GetInputCount() > 0 ? GetInputResource(0) : nullptr;
  if (!input) {
    Log(kLogWarning, "TargetNode::Render() - no input resource!\n");
    return true;
  }
  // A null sample also ends here, which is what lets the field mode be read from it further down
  // without another check.
  const auto buffer = sample ? sample->GetOutputBuffer() : nullptr;
  if (!buffer) return true;
  OrsaRender::TextureSettings inSettings;
  input->GetSettings(inSettings);
  const ImageSettings& in = inSettings.image;
  instance->DebugResource(65, input, "TargetNode Input", GetName());
  const FieldMode field = sample->GetFieldMode();
  const int fitMode = static_cast<int>(FitMode);

  for (const char* textureName : kTextureNames) {
    const ResourcePtr destination = buffer->GetNamedResource(textureName);
    if (!destination) continue;
    const bool firstOnly = !std::strcmp(textureName, "gpuField1") || !std::strcmp(textureName, "gpuIntermediateF1");
    const bool secondOnly = !std::strcmp(textureName, "gpuField2") || !std::strcmp(textureName, "gpuIntermediateF2");
    // While the second field is drawn, gpuField1 and gpuIntermediateF1 keep what they hold, and
    // the reverse for the first. Any other field mode writes both sets.
    if ((firstOnly && field == fmSecondField) || (secondOnly && field == fmFirstField)) continue;
    OrsaRender::TextureSettings outSettings;
    destination->GetSettings(outSettings);
    const ImageSettings& out = outSettings.image;

    const bool packed = out.pixelFormat == pfUYVY16 || out.pixelFormat == pfYUYV16;
    std::string parameters = packed ? kPackedParameters : "/* ~Interlace~ */\n";
    std::string operation;
    // The name is the key under which the program is looked up, so every replacement that alters
    // the shader text must also add a suffix. Without one, a target would be drawn with another
    // variant's program.
    std::string name;
    if (packed) {
      operation = kPackedOperation;
      const bool uyvy = out.pixelFormat == pfUYVY16;
      ReplaceAll(operation, "PACKED_ORDER", uyvy ? "vec4(cb, y1, cr, y2)" : "vec4(y1, cb, y2, cr)");
      name = uyvy ? "nrTargetNodeShaderGPU_UYVY" : "nrTargetNodeShaderGPU_YUYV";
    } else if (out.pixelFormat == pfYUVA32) {
      operation = kYuvaOperation;
      name = "nrTargetNodeShaderGPU_YUVA";
    } else {
      operation = kRgbaOperation;
      name = "nrTargetNodeShaderGPU_RGBA";
    }
    // Rows are dropped only when a progressive input goes to an interlaced target; an input with
    // another field mode is drawn with all its rows.
    const bool interlace = out.fieldMode == fmInterlaced && in.fieldMode == fmProgressive;
    // 1 when the field being drawn is the upper one: the first field of an upper-first target or
    // the second of a lower-first one. The second field of an upper-first target gives 0.
    const int fieldFlag =
        (field == fmFirstField && out.fieldOrder == foUpperFirst) || (field == fmSecondField && out.fieldOrder == foLowerFirst);
    if (interlace) {
      ReplaceAll(operation, "/* ~Interlace~ */", kInterlaceOperation);
      ReplaceAll(parameters, "/* ~Interlace~ */", kInterlaceParameters);
      name += ".Interlace";
    }
    // Packed targets are left out because their colour stays premultiplied, as if laid over black.
    if (!out.preMultiplied && !packed) {
      ReplaceAll(operation, "//STRAIGHT ", "");
      name += ".Straight";
    }
    const bool display = IsDisplayName(textureName);
    if (display) {
      ReplaceAll(operation, "//DISPLAY ", "");
      name += ".Display";
    }
    if (out.pixelFormat == pfRGBA32) name += ".RGBA";
    // Shown textures keep the shader's order; a BGRA picture read back to memory is swapped.
    if (out.pixelFormat == pfBGRA32 && !display) {
      ReplaceAll(operation, "//BGRA ", "");
      name += ".BGRA";
    }

    // The shader text is built only when the instance has no program of this name, so the usual
    // frame skips that work.
    auto program = std::dynamic_pointer_cast<OrsaRender::IResShaderGPU>(instance->GetNamedResource(name));
    if (!program) {
      const std::string vertex = BuildShader(0, false, 0x03, instance, scene, renderer);
      const std::string pixel = BuildShader(1, false, 0x03, instance, scene, renderer,
                                            {{"AdditionalParameters", parameters}, {"PixelOperation", operation}});
      program = FindOrCreateProgram(*instance, *renderer, name, vertex, pixel);
    }
    // Only this texture is passed over; the remaining ones are still written.
    if (!program) continue;
    // Differing row orders take the inverted coordinates, which turn the picture over during the
    // draw.
    const ResourcePtr coordinates =
        instance->GetNamedResource(in.rowOrder == out.rowOrder ? "nrFullScreenTB" : "nrFullScreenInvertYTB");
    FitBuffers fit;
    if (fitMode != 0) {
      // An input of 1920 x 1080 gives 1.778; a height of 0 falls back to 1.0 instead of dividing
      // by zero.
      const double aspect = in.height > 0 ? static_cast<double>(in.width) / in.height : 1.0;
      fit.Create(*renderer, FitCorners(fitMode, in.width, in.height, aspect, out.width, out.height), true);
    }
    SetShaderParameters(*program, false, 0x03, instance, scene, renderer);
    // The matrix doubles x and y, so a corner at 0.5 reaches the clip edge at 1. It is set after
    // SetShaderParameters so that this value is the one that stands.
    if (fitMode != 0) {
      Matrix toClip;
      toClip.m[0] = toClip.m[5] = 2.0f;
      program->SetVertexParameter("ModelViewProjection", Value(toClip));
    }
    if (packed) {
      const bool inPacked = in.pixelFormat == pfUYVY16 || in.pixelFormat == pfYUYV16;
      // Packed textures are half as many texels wide as their image has pixels: a 1920 wide UYVY
      // image counts 960 here, and the output width below is halved likewise.
      const int inWidth = inPacked ? in.width / 2 : in.width;
      program->SetPixelParameter("inPixelWidth", Value(1.0 / inWidth));
      program->SetPixelParameter("outPixelWidth", Value(1.0 / (out.width / 2)));
    }
    auto* target = dynamic_cast<OrsaRender::IResTextureGPU*>(destination.get());
    if (interlace) {
      program->SetPixelParameter("outPixelHeight", Value(1.0f / static_cast<float>(out.height)));
      // The rows to keep: the upper field's lines are the even ones from the top.
      const int lineParity = fieldFlag ? 0 : 1;
      const int rowParity = out.rowOrder == roBottomUp ? (out.height - 1 - lineParity) & 1 : lineParity;
      program->SetPixelParameter("fieldUpper", Value(int32_t{rowParity}));
      // The first field of a frame clears the texture, the second draws beside it.
      if (target) target->SetClearAllowed(field != fmSecondField);
    }
    renderer->SetResource(program, 0);
    fit.Bind(*renderer);
    renderer->SetResource(coordinates, 0);
    renderer->SetResource(input, 0);
    renderer->SetState(instance->GetNamedState("nsTextureDefault"), 0);
    renderer->SetRenderTarget(destination, 0);
    // Needed even though a draw follows: a fitted picture may not cover the target, and discarded
    // rows are not written at all.
    renderer->Clear(OrsaRender::kClearColor);
    if (fitMode != 0) {
      renderer->DrawIndexed();
    } else {
      renderer->DrawFullScreenQuad();
    }
    // Everything bound for this texture is unbound before the next turn of the loop, and the fit
    // buffers are released only after they are unbound.
    renderer->UnsetResource(destination, 0);
    renderer->UnsetResource(input, 0);
    fit.Unbind(*renderer);
    renderer->UnsetResource(coordinates, 0);
    renderer->UnsetResource(program, 0);
    fit.Release(*renderer);
    // The flag belongs to the texture, which outlives this draw, so a second field must not leave
    // clearing switched off for later users.
    if (interlace && target) target->SetClearAllowed(true);
    instance->DebugResource(64, destination, std::string("TargetNode Result ") + textureName, GetName());
  }
  return true;
}

}  // namespace OrsaNodesStandard
