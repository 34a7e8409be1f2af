// The input node. Textures hold the image's bytes in memory order (byte 0 in the shader's red), so
// the conversion follows each format's byte layout: BGRA swaps, UYVY is U Y0 V Y1, YUYV Y0 U Y1 V,
// YUVA Y Cb Cr A; chroma carries its 0.5 offset, luma and chroma are full range.
#include "Components/RenderEngine/NodesStandard/InputNode.h"

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/ISample.h"
#include "Components/RenderEngine/NodesStandard/FitGeometry.h"
#include "Components/RenderEngine/TextureSettings.h"

namespace OrsaNodesStandard {

using namespace Orsa;

namespace {

// Converts an input picture of any supported pixel layout to premultiplied RGBA in the output
// texture. Render picks a shader template by pixel format, then edits its text by replacing marker
// comments for field handling, channel swap and separate alpha. Each choice is reflected in the
// program's name, under which a finished program is found again. After that it sets the uniforms,
// binds the inputs and draws either the full-screen quad or a fitted one.
const char* const kDeinterlaceParameters = "uniform float InPixelHeight;\nuniform int UpperField;\n";
const char* const kDeinterlaceOperation =
    "float row = floor(texcoord.y / (2.0 * InPixelHeight));\n"
    "  row = 2.0 * row + float(UpperField);\n"
    "  texcoord.y = (row + 0.5) * InPixelHeight;\n";

const char* const kRgbParameters = "uniform int IsPreMultiplied;\n/* ~DeInterlace~ */\n";
// The markers are ordinary shader comments, so a marker that is not replaced leaves valid text
// with that step switched off.
const char* const kRgbOperation =
    "vec2 texcoord = OutTexCoord0.xy;\n"
    "  /* ~DeInterlace~ */\n"
    "  color = texture2D(sampler0, texcoord);\n"
    "  //~BGRA color = color.bgra;\n"
    "  if (IsPreMultiplied == 0) color.rgb *= color.a;\n";

// Colour that is already premultiplied is capped at alpha, since the conversion can yield a
// channel above it; straight colour is multiplied by alpha instead.
const char* const kYuvaOperation =
    "vec2 texcoord = OutTexCoord0.xy;\n"
    "  /* ~DeInterlace~ */\n"
    "  vec4 s = texture2D(sampler0, texcoord);\n"
    "  float Y = s.x;\n"
    "  float U = s.y - 0.5;\n"
    "  float V = s.z - 0.5;\n"
    "  color = clamp(vec4(Y + 1.402 * V, Y - 0.344136 * U - 0.714136 * V, Y + 1.772 * U, 1.0), 0.0, 1.0);\n"
    "  color.a = s.a;\n"
    "  if (IsPreMultiplied == 0) color.rgb *= color.a;\n"
    "  else color.rgb = min(color.rgb, vec3(color.a));\n";

// Width is counted in picture pixels, while one texel holds two of them. At column 3.5 the
// remainder is 1.5, so the second luma is taken; both pixels share U and V.
const char* const kPackedParameters = "uniform float Width;\n/* ~DeInterlace~ */\n";
// PACKED_Y0, PACKED_Y1, PACKED_U and PACKED_V name the texel channels of each layout.
const char* const kPackedOperation =
    "vec2 texcoord = OutTexCoord0.xy;\n"
    "  /* ~DeInterlace~ */\n"
    "  float column = texcoord.x * Width;\n"
    "  vec4 t = texture2D(sampler0, texcoord);\n"
    "  float Y = mod(column, 2.0) < 1.0 ? t.PACKED_Y0 : t.PACKED_Y1;\n"
    "  float U = t.PACKED_U - 0.5;\n"
    "  float V = t.PACKED_V - 0.5;\n"
    "  color = clamp(vec4(Y + 1.402 * V, Y - 0.344136 * U - 0.714136 * V, Y + 1.772 * U, 1.0), 0.0, 1.0);\n"
    "  //~SEPA color *= texture2D(sampler1, OutTexCoord1).a;\n";

}  // namespace

InputNode::InputNode() : OrsaNode(ntInput, "InputNode") {
  // The second input is a separate alpha picture and is used only with the packed formats, which
  // carry no alpha of their own.
  SetInputCount(2);
  InputNode::RegisterParameters();
}

std::shared_ptr<INode> InputNode::Create() { return std::make_shared<InputNode>(); }

NodeParmMap& InputNode::GetParameterMap() const {
  static NodeParmMap map;
  return map;
}

void InputNode::RegisterParameters() {
  static bool registered = false;
  if (registered) return;
  AddBaseParameters(GetParameterMap());
  GetParameterMap().AddParameter("FitMode", &InputNode::FitMode);
  registered = true;
}

bool InputNode::Render(const std::shared_ptr<IInstanceInternal>& instance, const std::shared_ptr<IScene>& scene,
                       const std::shared_ptr<ISample>& sample, const RenderPtr& renderer) {
  const ResourcePtr input = GetInputResource(0);
  const ResourcePtr output = GetOutputResource();
  if (!input || !output) return true;
  OrsaRender::TextureSettings inSettings, outSettings;
  input->GetSettings(inSettings);
  output->GetSettings(outSettings);
  const ImageSettings& in = inSettings.image;
  InstanceSettings instanceSettings;
  instance->GetSettings(instanceSettings);

  const bool packed = in.pixelFormat == pfUYVY16 || in.pixelFormat == pfYUYV16;
  const bool separateAlpha = packed && GetInputCount() > 1 && GetInputResource(1);
  // Four bits for each input: 0x33 gives the second input its own sampler and coordinates, which
  // the separate alpha line in the shader reads.
  const int32_t mask = separateAlpha ? 0x33 : 0x03;

  std::string parameters, operation, name;
  if (packed) {
    const bool uyvy = in.pixelFormat == pfUYVY16;
    parameters = kPackedParameters;
    operation = kPackedOperation;
    ReplaceAll(operation, "PACKED_Y0", uyvy ? "y" : "x");
    ReplaceAll(operation, "PACKED_Y1", uyvy ? "w" : "z");
    ReplaceAll(operation, "PACKED_U", uyvy ? "x" : "y");
    ReplaceAll(operation, "PACKED_V", uyvy ? "z" : "w");
    name = uyvy ? "nrInputNodeShaderGPU_UYVY" : "nrInputNodeShaderGPU_YUYV";
  } else if (in.pixelFormat == pfYUVA32) {
    parameters = kRgbParameters;
    operation = kYuvaOperation;
    name = "nrInputNodeShaderGPU_YUVA";
  } else {
    parameters = kRgbParameters;
    operation = kRgbOperation;
    name = "nrInputNodeShaderGPU_RGB";
  }

  const FieldMode field = sample ? sample->GetFieldMode() : fmProgressive;
  int fieldFlag = 0;
  const bool deinterlace = field != fmProgressive;
  if (deinterlace) {
    // The input's own field order counts only if the input is itself marked as having fields;
    // otherwise the order of the instance's output applies.
    const FieldOrder order = in.fieldMode != fmProgressive ? in.fieldOrder : instanceSettings.output.fieldOrder;
    // The flag is 1 when the wanted field is the upper one: the first field with upper-first
    // order, or the second with lower-first.
    fieldFlag = (field == fmFirstField && order == foUpperFirst) || (field == fmSecondField && order == foLowerFirst);
    ReplaceAll(operation, "/* ~DeInterlace~ */", kDeinterlaceOperation);
    ReplaceAll(parameters, "/* ~DeInterlace~ */", kDeinterlaceParameters);
    name += ".DeInterlace";
  }
  // Every change to the shader text needs its mark in the name, or the lookup below could return a
  // program built from different text. The swap marker exists only in the RGB template, so for the
  // YUV formats the replacement changes nothing.
  if (in.pixelFormat == pfRGBA32) {
    name += ".RGBA";
  } else {
    ReplaceAll(operation, "//~BGRA ", "");
  }
  if (separateAlpha) {
    ReplaceAll(operation, "//~SEPA", "");
    name += ".SA";
  }

  auto program = std::dynamic_pointer_cast<OrsaRender::IResShaderGPU>(instance->GetNamedResource(name));
  // The shader texts are assembled only when no program is stored under this name.
  if (!program) {
    const std::string vertex = BuildShader(0, false, mask, instance, scene, renderer);
    const std::string pixel = BuildShader(1, false, mask, instance, scene, renderer,
                                          {{"AdditionalParameters", parameters}, {"PixelOperation", operation}});
    program = FindOrCreateProgram(*instance, *renderer, name, vertex, pixel);
  }
  if (!program) return true;
  // Differing row orders are evened out by coordinates with Y inverted, not by a change to the
  // shader.
  const ResourcePtr coordinates =
      instance->GetNamedResource(in.rowOrder == outSettings.image.rowOrder ? "nrFullScreenTB" : "nrFullScreenInvertYTB");
  const int fitMode = static_cast<int>(FitMode);
  FitBuffers fit;
  if (fitMode != 0) {
    // Non-square pixels are included: 720x576 with a pixel aspect of 16/15 gives 4/3. A pixel
    // aspect of 0 or less counts as square.
    const double aspect = in.height > 0 ? in.width * (in.pixelAspect > 0 ? in.pixelAspect : 1.0) / in.height : 1.0;
    fit.Create(*renderer, FitCorners(fitMode, in.width, in.height, aspect, outSettings.image.width,
                                     outSettings.image.height), false);
  }

  renderer->SetState(instance->GetNamedState("nsTextureDefault"), 0);
  SetShaderParameters(*program, false, mask, instance, scene, renderer);
  if (fitMode != 0) {
    // Fitted corners are in full-screen-quad units; the quad spans the whole target.
    Matrix toClip;
    // Scaling by 2 takes the half extent of 0.5 to the clip space edge at 1. This is set after
    // SetShaderParameters so that it is the last value given for the matrix.
    toClip.m[0] = toClip.m[5] = 2.0f;
    program->SetVertexParameter("ModelViewProjection", Value(toClip));
  }
  // The templates declare different uniforms: Width exists only in the packed one, IsPreMultiplied
  // only in the other two.
  if (packed) {
    program->SetPixelParameter("Width", Value(static_cast<float>(in.width)));
  } else {
    program->SetPixelParameter("IsPreMultiplied", Value(int32_t{in.preMultiplied ? 1 : 0}));
  }
  if (deinterlace) {
    program->SetPixelParameter("InPixelHeight", Value(1.0f / static_cast<float>(in.height)));
    // The shader counts rows as they are stored. Top-down, the upper field is rows 0, 2, 4, so the
    // flag is inverted; bottom-up with an even height, the top picture row is stored last, at an
    // odd index.
    program->SetPixelParameter("UpperField", Value(int32_t{in.rowOrder == roBottomUp ? fieldFlag : 1 - fieldFlag}));
  }
  // Unit 1 must match the slot where the alpha input is bound below.
  if (separateAlpha) program->SetPixelParameter("sampler1", Value(int64_t{1}));

  renderer->SetResource(program, 0);
  fit.Bind(*renderer);
  renderer->SetResource(coordinates, 0);
  if (separateAlpha) renderer->SetResource(coordinates, 1);
  renderer->SetResource(input, 0);
  if (separateAlpha) renderer->SetResource(GetInputResource(1), 1);
  renderer->SetRenderTarget(output, 0);
  // A fitted quad may leave part of the target uncovered, and the clear keeps old content from
  // showing there.
  renderer->Clear(OrsaRender::kClearColor);
  if (fitMode == 0) {
    renderer->DrawFullScreenQuad();
  } else {
    renderer->DrawIndexed();
  }
  renderer->UnsetResource(output, 0);
  if (separateAlpha) renderer->UnsetResource(GetInputResource(1), 1);
  renderer->UnsetResource(input, 0);
  fit.Unbind(*renderer);
  if (separateAlpha) renderer->UnsetResource(coordinates, 1);
  renderer->UnsetResource(coordinates, 0);
  // The fitted buffers are released only after they are unbound; without a fit mode both calls
  // find null pointers and do nothing.
  fit.Release(*renderer);
  renderer->UnsetResource(program, 0);
  instance->DebugResource(59, output, "InputNode Result", GetName());
  return true;
}

}  // namespace OrsaNodesStandard
