// The base of the geometry nodes: transforms, render states, the lit program and its uniforms.
#include "Components/RenderEngine/GeometryNode.h"

#include <cmath>
#include <cstdio>

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/OrsaScene.h"
#include "Components/RenderEngine/StateSettings.h"

namespace Orsa {

// Places geometry nodes in view space, assembles the text of their shaders and fills in the
// uniforms that text declares. UpdateTransform walks down the child links and leaves a ModelView
// in each node it reaches; a derived class then draws by calling the state, shader, texture and
// target steps and their matching unbind steps. BindShader joins the two halves of the lighting
// work: it rebuilds the program when a light type has changed, then has SetShaderParameters send
// the current values. The GLSL snippets, BuildShader and SetShaderParameters form one contract, so
// struct fields, uniform names and the meaning of each w component must change together.
const SceneLightMember kSceneLightMembers[kSceneLightMemberCount] = {
    {"LightType", &SceneLight::LightType},
    {"RotationX", &SceneLight::RotationX},
    {"RotationY", &SceneLight::RotationY},
    {"RotationZ", &SceneLight::RotationZ},
    {"PositionX", &SceneLight::PositionX},
    {"PositionY", &SceneLight::PositionY},
    {"PositionZ", &SceneLight::PositionZ},
    {"DiffuseRed", &SceneLight::DiffuseRed},
    {"DiffuseGreen", &SceneLight::DiffuseGreen},
    {"DiffuseBlue", &SceneLight::DiffuseBlue},
    {"SpecularRed", &SceneLight::SpecularRed},
    {"SpecularGreen", &SceneLight::SpecularGreen},
    {"SpecularBlue", &SceneLight::SpecularBlue},
    {"AmbientRed", &SceneLight::AmbientRed},
    {"AmbientGreen", &SceneLight::AmbientGreen},
    {"AmbientBlue", &SceneLight::AmbientBlue},
    {"FalloffConstant", &SceneLight::FalloffConstant},
    {"FalloffLinear", &SceneLight::FalloffLinear},
    {"FalloffQuadratic", &SceneLight::FalloffQuadratic},
    {"SpotOuter", &SceneLight::SpotOuter},
    {"SpotInner", &SceneLight::SpotInner},
};

namespace {

constexpr double kPi = 3.14159265358979;


// The w components carry scalars that have nothing to do with the vector beside them: the three
// falloff terms, then the cosines of the outer and inner spot angles. SetShaderParameters packs
// them in the same places.
const char* const kLightStructures =
    "struct LightSource {\n"
    "  vec4 PositionAndFall0;\n"
    "  vec4 DirectionAndFall1;\n"
    "  vec4 DiffuseAndFall2;\n"
    "  vec4 SpecularAndSpot0;\n"
    "  vec4 AmbientAndSpot1;\n"
    " };\n"
    " struct Material {\n"
    "  vec4 Diffuse;\n"
    "  vec4 Specular;\n"
    "  vec3 Ambient;\n"
    " };\n";

// The eye sits at the origin here, so outVertex and the light positions have to be in view space.
// specularMultiplier starts at 1 and is changed by directional lights alone; with several of them
// the last one decides it for the whole sum.
const char* const kLightPrologue =
    "vec3 ambientSum = vec3(0.0, 0.0, 0.0);\n"
    " vec3 diffuseSum = vec3(0.0, 0.0, 0.0);\n"
    " vec3 specularSum = vec3(0.0, 0.0, 0.0);\n"
    " float specularMultiplier = 1.0;\n"
    " vec3 Normal = normalize(outNormal);\n"
    " vec3 eyeDirection = -normalize(outVertex);\n";

// Material.Diffuse.w is f, the camera falloff of the highlight. With f = 0.65 a normal with z =
// 0.65 keeps the full highlight, z = 0.825 keeps half and z = 1, facing the viewer, keeps none.
// The test for f == 1.0 avoids a division by zero. Distance falloff plays no part in this light
// type.
const char* const kDirectionalLight =
    " {\n"
    "  vec3 L = normalize(-light{#}.DirectionAndFall1.xyz);\n"
    "  float f = material.Diffuse.w;\n"
    "  specularMultiplier = f == 1.0 ? 1.0 : clamp(1.0 - (Normal.z - f) / (1.0 - f), 0.0, 1.0);\n"
    "  vec3 H = normalize(L + eyeDirection);\n"
    "  ambientSum += light{#}.AmbientAndSpot1.rgb;\n"
    "  diffuseSum += light{#}.DiffuseAndFall2.rgb * max(0.0, dot(Normal, L));\n"
    "  specularSum += light{#}.SpecularAndSpot0.rgb * pow(max(0.0, dot(Normal, H)), material.Specular.w);\n"
    " }\n";

// Falloff is 1 / (constant + linear * r + quadratic * r * r). With the default terms 0, 0.02 and
// 0, a surface 50 units away gets a factor of 1 and one 100 units away gets 0.5; nearer than 50
// the factor rises above 1.
const char* const kPointLight =
    " {\n"
    "  vec3 D = light{#}.PositionAndFall0.xyz - outVertex;\n"
    "  float r = length(D);\n"
    "  vec3 L = normalize(D);\n"
    "  vec3 H = normalize(L + eyeDirection);\n"
    "  float falloff = 1.0 / (light{#}.PositionAndFall0.w + light{#}.DirectionAndFall1.w * r + "
    "light{#}.DiffuseAndFall2.w * r * r);\n"
    "  ambientSum += light{#}.AmbientAndSpot1.rgb * falloff;\n"
    "  diffuseSum += light{#}.DiffuseAndFall2.rgb * max(0.0, dot(Normal, L)) * falloff;\n"
    "  specularSum += light{#}.SpecularAndSpot0.rgb * pow(max(0.0, dot(Normal, H)), material.Specular.w) * falloff;\n"
    " }\n";

// The cone factor runs from 0 at the outer angle to 1 at the inner one, compared as cosines. With
// the defaults of 25 and 20 degrees, a point 22.5 degrees off the axis gets about (0.924 - 0.906)
// / (0.940 - 0.906), roughly 0.53. Diffuse light uses the spot's axis as its direction, while the
// highlight uses the true direction to the light.
const char* const kSpotLight =
    " {\n"
    "  vec3 D = light{#}.PositionAndFall0.xyz - outVertex;\n"
    "  float r = length(D);\n"
    "  vec3 Lv = normalize(D);\n"
    "  vec3 L = normalize(-light{#}.DirectionAndFall1.xyz);\n"
    "  vec3 H = normalize(Lv + eyeDirection);\n"
    "  float falloff = 1.0 / (light{#}.PositionAndFall0.w + light{#}.DirectionAndFall1.w * r + "
    "light{#}.DiffuseAndFall2.w * r * r);\n"
    "  falloff *= clamp((dot(-Lv, normalize(light{#}.DirectionAndFall1.xyz)) - light{#}.SpecularAndSpot0.w) / "
    "(light{#}.AmbientAndSpot1.w - light{#}.SpecularAndSpot0.w), 0.0, 1.0);\n"
    "  ambientSum += light{#}.AmbientAndSpot1.rgb * falloff;\n"
    "  diffuseSum += light{#}.DiffuseAndFall2.rgb * max(0.0, dot(Normal, L)) * falloff;\n"
    "  specularSum += light{#}.SpecularAndSpot0.rgb * pow(max(0.0, dot(Normal, H)), material.Specular.w) * falloff;\n"
    " }\n";

// Runs once after the light blocks. The highlight is added rather than multiplied, so it is scaled
// by color.a to keep it off transparent pixels.
const char* const kLightFinal =
    " color.rgb *= ambientSum * material.Ambient + diffuseSum * material.Diffuse.rgb;\n"
    " color.rgb += specularMultiplier * specularSum * material.Specular.rgb * color.a;\n";

double Number(const Value& value) { return static_cast<double>(value); }
int Integer(const Value& value) { return static_cast<int>(value); }

// Elements 3, 7 and 11 hold the translation, the last column of a row-major matrix. The elements
// not written here keep their default Matrix values, so the result is a pure shift only while that
// default is the identity.
Matrix Translation(double x, double y, double z) {
  Matrix t;
  t.m[3] = static_cast<float>(x);
  t.m[7] = static_cast<float>(y);
  t.m[11] = static_cast<float>(z);
  return t;
}

Matrix Scaling(double a, double b, double c) {
  Matrix s;
  s.m[0] = static_cast<float>(a);
  s.m[5] = static_cast<float>(b);
  s.m[10] = static_cast<float>(c);
  return s;
}

// The cast is to a reference, so a scene of another class throws std::bad_cast instead of giving
// null.
const OrsaScene& SceneOf(const IScene& scene) { return dynamic_cast<const OrsaScene&>(scene); }

Value Float4(double x, double y, double z, double w) {
  return Value(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w));
}

// (multiplier, offset) pairs that show a texture at a size, centred, moved against its placement.
Value MappingValues(double width, double height, double x, double y) {
  // A width of 0.5 gives multiplier 2 and offset -0.5, so coordinates 0.25 to 0.75 cover the whole
  // texture and it appears at half size in the middle. A size of 1 gives multiplier 1 and offset
  // 0.
  const double mx = width == 1.0 ? 1.0 : 1.0 / width;
  const double my = height == 1.0 ? 1.0 : 1.0 / height;
  const double ox = width == 1.0 ? 0.0 : (1.0 - mx) * 0.5;
  const double oy = height == 1.0 ? 0.0 : (1.0 - my) * 0.5;
  // The placement is subtracted because moving the sampling coordinates one way moves the picture
  // the other way. It counts in texture sizes: x = 0.1 at width 0.5 shifts the picture by 0.05 of
  // the surface.
  const float values[4] = {static_cast<float>(mx), static_cast<float>(my), static_cast<float>(ox - x),
                           static_cast<float>(oy - y)};
  // Handed over as 16 raw bytes, unlike Float4, which builds the Value from four separate floats.
  return Value(reinterpret_cast<const uint8_t*>(values), sizeof values);
}

}  // namespace

// Virtual calls made during construction do not reach a derived class, so the qualified call
// registers into this class's own table. A derived class with its own table has to fill it from
// its own constructor, through AddGeometryParameters.
GeometryNode::GeometryNode(const std::string& className) : OrsaNode(ntGeometry, className) {
  SetInputCount(2);
  GeometryNode::RegisterParameters();
}

// One table serves every node that uses this version of the method, not one per object. It
// therefore holds the places of members, not the values of a particular node.
NodeParmMap& GeometryNode::GetParameterMap() const {
  static NodeParmMap map;
  return map;
}

void GeometryNode::RegisterParameters() { AddGeometryParameters(GetParameterMap(), *this); }

void GeometryNode::AddGeometryParameters(NodeParmMap& map, const GeometryNode& node) {
  AddBaseParameters(map);
  using G = GeometryNode;
  struct Entry {
    const char* name;
    Value G::*member;
  };
  const Entry kParameters[] = {
      {"UseDepth", &G::UseDepth},
      {"Distance", &G::Distance},
      {"Width", &G::Width},
      {"Height", &G::Height},
      {"Parent", &G::Parent},
      {"RotationType", &G::RotationType},
      {"PositionX", &G::PositionX},
      {"PositionY", &G::PositionY},
      {"PositionZ", &G::PositionZ},
      {"RotationX", &G::RotationX},
      {"RotationY", &G::RotationY},
      {"RotationZ", &G::RotationZ},
      {"ScaleX", &G::ScaleX},
      {"ScaleY", &G::ScaleY},
      {"ScaleZ", &G::ScaleZ},
      {"PivotX", &G::PivotX},
      {"PivotY", &G::PivotY},
      {"PivotZ", &G::PivotZ},
      {"EdgeSmooth", &G::EdgeSmooth},
      {"TintRed", &G::TintRed},
      {"TintGreen", &G::TintGreen},
      {"TintBlue", &G::TintBlue},
      {"Opacity", &G::Opacity},
      {"CullMode", &G::CullMode},
      {"DrawMode", &G::DrawMode},
      {"FillX", &G::FillX},
      {"FillY", &G::FillY},
      {"FillWidth", &G::FillWidth},
      {"FillHeight", &G::FillHeight},
      {"ShapeX", &G::ShapeX},
      {"ShapeY", &G::ShapeY},
      {"ShapeWidth", &G::ShapeWidth},
      {"ShapeHeight", &G::ShapeHeight},
      {"UseMultipliers", &G::UseMultipliers},
      {"UseLighting", &G::UseLighting},
      {"matDiffuseRed", &G::matDiffuseRed},
      {"matDiffuseGreen", &G::matDiffuseGreen},
      {"matDiffuseBlue", &G::matDiffuseBlue},
      {"matSpecularRed", &G::matSpecularRed},
      {"matSpecularGreen", &G::matSpecularGreen},
      {"matSpecularBlue", &G::matSpecularBlue},
      {"matSpecularShine", &G::matSpecularShine},
      {"matAmbientRed", &G::matAmbientRed},
      {"matAmbientGreen", &G::matAmbientGreen},
      {"matAmbientBlue", &G::matAmbientBlue},
      {"matCameraSpecularFalloff", &G::matCameraSpecularFalloff},
  };
  // Kept apart from the first table because these are added after the light blocks.
  const Entry kOptions[] = {
      {"ShapeInvert", &G::ShapeInvert},
      {"VazeShape", &G::VazeShape},
      {"TintDVDMask", &G::TintDVDMask},
      {"SpecialBlend", &G::SpecialBlend},
      {"TintDVDSim", &G::TintDVDSim},
  };
  for (const auto& parameter : kParameters) map.AddParameter(parameter.name, parameter.member);
  // The light blocks are array elements: their places are measured on the node being registered.
  for (int n = 0; n < 4; ++n) {
    // Gives names such as "lights[2].DiffuseRed"; four blocks of 21 members make 84 parameters.
    const std::string prefix = "lights[" + std::to_string(n) + "].";
    // The loop covers the declared size of the table, so raising kSceneLightMemberCount without
    // adding a row would bring a null name into the string addition below.
    for (const auto& member : kSceneLightMembers) {
      // C++ has no pointer to member that reaches inside an array element, so the value is passed
      // by reference together with the node that contains it.
      map.AddParameterAt(prefix + member.name, node, node.lights[n].*member.member);
    }
  }
  for (const auto& parameter : kOptions) map.AddParameter(parameter.name, parameter.member);
}

// The base draws nothing and reports success; derived classes override it.
bool GeometryNode::Render(const std::shared_ptr<IInstanceInternal>&, const std::shared_ptr<IScene>&,
                          const std::shared_ptr<ISample>&, const RenderPtr&) {
  return true;
}

// Links are weak, so listing a child does not keep it alive. Links to destroyed children stay in
// the list and still count in GetChildCount.
void GeometryNode::AddChild(const std::shared_ptr<GeometryNode>& child) {
  for (const auto& listed : children_) {
    if (listed.lock() == child) return;
  }
  children_.push_back(child);
}

// Null means either an index past the end or a child that no longer exists, so callers looping up
// to GetChildCount must test the result.
std::shared_ptr<GeometryNode> GeometryNode::GetChild(size_t index) const {
  return index < children_.size() ? children_[index].lock() : nullptr;
}

// CameraFovY is a full angle in degrees; dividing by 360 and multiplying by pi gives half of it in
// radians. At 45 degrees and distance 100 the height is 2 * 100 * tan(22.5 degrees), about 82.8,
// and an aspect of 16:9 makes the width about 147.3.
void GeometryNode::GetViewPlaneSize(double& width, double& height, const IInstanceInternal& instance,
                                    const IScene& scene, double distance) const {
  const double fovY = static_cast<double>(scene.GetParameterValue("CameraFovY"));
  height = 2.0 * distance * std::tan(fovY / 360.0 * kPi);
  width = height * instance.GetRenderAspect();
}

// The order of the steps is part of the result: distance, position, rotation, scale, pivot, then
// the node's size. The children branch off just before the size is applied.
bool GeometryNode::UpdateTransform(const std::shared_ptr<IInstanceInternal>& instance,
                                   const std::shared_ptr<IScene>& scene, const RenderPtr& renderer,
                                   const Matrix& parent, double parentDistance) {
  const double d = Number(Distance);
  double w = 0.0, h = 0.0;
  GetViewPlaneSize(w, h, *instance, *scene, d);
  // Width and Height are fractions of the visible rectangle at the node's own distance, so 1 by 1
  // fills the view whatever the Distance is.
  const double nodeWidth = Number(Width) * w;
  const double nodeHeight = Number(Height) * h;
  Matrix m = parent;
  // A parentDistance of 0 marks a root, which is pushed away from the camera by its Distance.
  // Children receive their parent's distance and skip this, since the parent matrix already
  // contains the push.
  if (parentDistance == 0.0) m = Translation(0.0, 0.0, -d).Multiply(m);
  // X and Y are in multiples of the node's own size, so PositionX = 0.5 moves it by half its
  // width; Z is in plain scene units.
  m = Translation(Number(PositionX) * nodeWidth, Number(PositionY) * nodeHeight, Number(PositionZ)).Multiply(m);
  // Any other RotationType leaves the three angles unused. X and Y are negated here, whereas the
  // light rotations in SetShaderParameters use their angles as they are.
  if (Integer(RotationType) == 0) {
    m.RotateX(-Number(RotationX));
    m.RotateY(-Number(RotationY));
    m.RotateZ(Number(RotationZ));
  }
  m = Scaling(Number(ScaleX), Number(ScaleY), Number(ScaleZ)).Multiply(m);
  // A pivot of 1 or -1 lies on an edge, hence the factor of one half: PivotX = 1 on a node 40
  // units wide shifts it by -20. PivotZ is neither scaled nor negated.
  m = Translation(-0.5 * Number(PivotX) * nodeWidth, -0.5 * Number(PivotY) * nodeHeight, Number(PivotZ)).Multiply(m);
  for (const auto& link : children_) {
    // Passing m before the size scaling below lets children inherit placement, rotation and scale
    // without being stretched to the parent's width and height.
    if (auto child = link.lock()) child->UpdateTransform(instance, scene, renderer, m, d);
  }
  // Scales geometry of unit size up to scene units. Depth is scaled by the height of the view
  // plane, not by the node's height. With UseMultipliers at 0 the geometry must already be in
  // scene units.
  if (static_cast<double>(GetParameterValue("UseMultipliers")) != 0.0) {
    m = Scaling(nodeWidth, nodeHeight, h).Multiply(m);
  }
  ModelView = Value(m);
  return true;
}

// Depth is set on every call, but raster and blend states only when their parameters ask for them.
// With the defaults of CullMode 0, DrawMode 0 and SpecialBlend 1, neither is set here and the ones
// in force stay.
bool GeometryNode::SetRenderStates(const std::shared_ptr<IInstanceInternal>&, const std::shared_ptr<IScene>&,
                                   const RenderPtr& renderer, bool forceDepth) {
  const bool depth = forceDepth || Integer(UseDepth) != 0;
  // A reference to the member, so the state created below is kept in the node and reused by later
  // draws. Raster and blend states are created anew on each call that needs them.
  std::shared_ptr<OrsaRender::IState>& state = depth ? depthOn_ : depthOff_;
  if (!state) {
    OrsaRender::DepthSettings settings;
    settings.testEnabled = settings.writeEnabled = depth;
    settings.polygonOffset = 0.0;
    settings.function = 3;
    state = renderer->CreateState(settings);
  }
  renderer->SetState(state, 0);

  const int cull = Integer(CullMode);
  const int draw = Integer(DrawMode);
  if (cull != 0 || draw != 0) {
    OrsaRender::RasterSettings raster;
    // The parameter and the renderer number the two culling modes the other way round: CullMode 1
    // becomes 2 and 2 becomes 1, and anything else becomes 0. DrawMode 1 gives fill mode 1, every
    // other value gives 2.
    raster.cullMode = cull == 2 ? 1 : cull == 1 ? 2 : 0;
    raster.fillMode = draw == 1 ? 1 : 2;
    raster.frontFace = 1;
    renderer->SetState(renderer->CreateState(raster), 0);
  }

  const int blend = Integer(SpecialBlend);
  if (blend != 1) {
    OrsaRender::BlendSettings record;
    record.enabled = true;
    // Arguments are the source and destination factors for color, then the same pair for alpha.
    auto factors = [&record](int sc, int dc, int sa, int da) {
      record.sourceColor = sc;
      record.destinationColor = dc;
      record.sourceAlpha = sa;
      record.destinationAlpha = da;
    };
    switch (blend) {
      case 0: factors(1, 0, 12, 0); break;
      case 2: factors(4, 1, 8, 1); break;
      case 8: factors(3, 2, 7, 6); break;
      case 9: factors(2, 1, 0, 1); break;
      // Both modes share their factors and differ in the blend operation alone, 3 for mode 20 and
      // 4 for mode 21.
      case 20:
      case 21:
        factors(1, 6, 1, 7);
        record.colorOperation = record.alphaOperation = blend == 20 ? 3 : 4;
        break;
      // A mode without a case of its own turns blending off explicitly, unlike mode 1, which sets
      // no blend state at all.
      default:
        record.enabled = false;
        factors(1, 7, 1, 7);
        break;
    }
    renderer->SetState(renderer->CreateState(record), 0);
  }
  return true;
}

// The choice is made per index, so a node can override light 1 and still take light 0 from the
// scene. The pointer is never null and refers into the node or the scene, so it must not outlive
// them.
const SceneLight* GeometryNode::ChosenLight(const IScene& scene, int index) const {
  if (Integer(lights[index].LightType) != -1) return &lights[index];
  return &SceneOf(scene).lights[index];
}

// Blocks 0 and 1, the node's or the scene's, decide whether the node is lit. Blocks 2 and 3 add
// their light once one of those is set.
bool GeometryNode::UsesLighting(const IScene& scene) const {
  if (Integer(UseLighting) == 0) return false;
  const OrsaScene& own = SceneOf(scene);
  return Integer(lights[0].LightType) != -1 || Integer(own.lights[0].LightType) != -1 ||
         Integer(lights[1].LightType) != -1 || Integer(own.lights[1].LightType) != -1;
}

// Asking uses the change up: the new types are stored, so a second call returns false. A caller
// that gets true has to act on it, because BindShader will not see that change again.
bool GeometryNode::LightTypesChanged() {
  bool same = true;
  for (int i = 0; i < 4; ++i) same = same && lights[i].LightType == lightTypes_[i];
  if (same) return false;
  for (int i = 0; i < 4; ++i) lightTypes_[i] = lights[i].LightType;
  return true;
}

bool GeometryNode::LightTypesChanged(const IScene& scene) {
  // Evaluated into a variable first so that both stored copies are refreshed. Joining the two
  // checks with a short-circuit would leave the scene's copy stale whenever the node's own types
  // had changed.
  const bool own = LightTypesChanged();
  const OrsaScene& lit = SceneOf(scene);
  bool same = true;
  for (int i = 0; i < 4; ++i) same = same && lit.lights[i].LightType == sceneLightTypes_[i];
  if (!same) {
    for (int i = 0; i < 4; ++i) sceneLightTypes_[i] = lit.lights[i].LightType;
  }
  return own || !same;
}

// The shape input is tested first, so a node with a shape gives 0x21 whether or not it has a fill.
// Fill alone gives 0x1 and no input gives 0x4.
int32_t GeometryNode::TextureUsageWord() const {
  if (GetInputCount() > 1 && GetInput(1)) return 0x21;
  if (GetInputCount() > 0 && GetInput(0)) return 0x1;
  return 0x4;
}

bool GeometryNode::BindShader(const std::shared_ptr<IInstanceInternal>& instance,
                              const std::shared_ptr<IScene>& scene, const RenderPtr& renderer) {
  const bool lighting = UsesLighting(*scene);
  const int32_t word = TextureUsageWord();
  // Light types are compiled into the pixel shader, so a change needs a new program. Other values
  // that shape the text, such as ShapeInvert, are read when it is built; DropProgram is how a
  // derived class asks for a new build.
  if (LightTypesChanged(*scene)) program_.reset();
  if (!program_) {
    const std::string vertex = BuildShader(0, lighting, word, instance, scene, renderer);
    const std::string pixel = BuildShader(1, lighting, word, instance, scene, renderer);
    // The name is a hash of both texts, so nodes with identical shaders ask for the same program.
    // That is why the uniforms are set again at each bind.
    program_ = FindOrCreateProgram(*instance, *renderer, GetHashName(vertex + pixel), vertex, pixel);
  }
  // Without a program nothing is bound, yet the result is still true; callers cannot detect a
  // failed build from it.
  if (!program_) return true;
  SetShaderParameters(*program_, lighting, word, instance, scene, renderer);
  renderer->SetResource(program_, 0);
  return true;
}

std::string GeometryNode::BuildShader(int32_t kind, bool lighting, int32_t usage,
                                      const std::shared_ptr<IInstanceInternal>&, const std::shared_ptr<IScene>& scene,
                                      const RenderPtr& renderer, const ShaderPieces& pieces) {
  // The templates carry their optional features commented out. The replacements below remove
  // comment markers or fill placeholders, and a feature not asked for simply stays a comment.
  std::string text = AssembleShader(kind == 0 ? kLitVertexTemplate : kLitPixelTemplate, usage,
                                    renderer && renderer->IsTopDown(), pieces);
  if (kind == 1 && Number(EdgeSmooth) > 0.0) {
    ReplaceAll(text, "/*EDG", "");
    ReplaceAll(text, "EDG*/", "");
  }
  if (lighting) ReplaceAll(text, "//LIT", "");
  if (kind == 1 && lighting && scene) {
    ReplaceAll(text, "/*~LightingStructures~*/", kLightStructures);
    std::string declarations;
    std::string code;
    for (int n = 0; n < 4; ++n) {
      const int type = Integer(ChosenLight(*scene, n)->LightType);
      if (type == -1) continue;
      // The prologue goes in once, ahead of the first active light, since it declares the sums the
      // light blocks add to.
      if (code.empty()) code = kLightPrologue;
      char line[48];
      std::snprintf(line, sizeof line, "uniform LightSource light%d;\n", n);
      declarations += line;
      // A type other than 0, 1 or 2 still gets its uniform declared but contributes no code. Each
      // piece is a block in braces, so names such as L and H can repeat from light to light.
      std::string piece = type == 0 ? kDirectionalLight : type == 1 ? kPointLight : type == 2 ? kSpotLight : "";
      ReplaceAll(piece, "{#}", std::to_string(n));
      code += piece;
    }
    // With no active light the two placeholders remain in the text as ordinary GLSL comments.
    if (!code.empty()) {
      code += kLightFinal;
      declarations += "uniform Material material;\n";
      ReplaceAll(text, "/*~LightingParameters~*/", declarations);
      ReplaceAll(text, "/*~LightingCalls~*/", code);
    }
  }
  if (Integer(ShapeInvert) == 1) ReplaceAll(text, "/*SHPINV*/", "1.0 - ");
  if (Integer(VazeShape) == 1) ReplaceAll(text, "//VZE", "");
  if (Integer(TintDVDMask) == 1) ReplaceAll(text, "//DVDMSK", "");
  // The two options exclude each other, and VazeShape wins when both are set.
  if (Integer(TintDVDSim) == 1 && Integer(VazeShape) == 0) ReplaceAll(text, "//DVDSIM", "");
  return text;
}

void GeometryNode::SetShaderParameters(OrsaRender::IResShaderGPU& shader, bool lighting, int32_t usage,
                                       const std::shared_ptr<IInstanceInternal>& instance,
                                       const std::shared_ptr<IScene>& scene, const RenderPtr& renderer) {
  OrsaNode::SetShaderParameters(shader, lighting, usage, instance, scene, renderer);
  shader.SetVertexParameter("FillValues",
                            MappingValues(Number(FillWidth), Number(FillHeight), Number(FillX), Number(FillY)));
  shader.SetVertexParameter("ShapeValues",
                            MappingValues(Number(ShapeWidth), Number(ShapeHeight), Number(ShapeX), Number(ShapeY)));
  shader.SetPixelParameter("ColorMultiplier",
                           Float4(Number(TintRed), Number(TintGreen), Number(TintBlue), Number(Opacity)));
  shader.SetPixelParameter("EdgeSmoothing", EdgeSmooth);
  // An unlit program is built without the light and material uniforms, so there is nothing more to
  // set.
  if (!lighting) return;
  double w = 0.0, h = 0.0;
  // Light positions are fractions of the view plane at distance 100 whatever the node's own
  // Distance, so a scene light stays in one place for all nodes. At 45 degrees PositionY = 0.5 is
  // about 41.4 units.
  GetViewPlaneSize(w, h, *instance, *scene, 100.0);
  for (int n = 0; n < 4; ++n) {
    // Uses the same choice and the same -1 test as BuildShader, so values go to the lights the
    // program declares.
    const SceneLight& light = *ChosenLight(*scene, n);
    if (Integer(light.LightType) == -1) continue;
    const std::string prefix = "light" + std::to_string(n) + ".";
    Matrix turn;
    turn.RotateX(Number(light.RotationX));
    turn.RotateY(Number(light.RotationY));
    turn.RotateZ(Number(light.RotationZ));
    shader.SetPixelParameter(prefix + "PositionAndFall0",
                             Float4(Number(light.PositionX) * w, Number(light.PositionY) * h, Number(light.PositionZ),
                                    Number(light.FalloffConstant)));
    // The direction is the negated third column of the rotation. Without rotation it is (0, 0,
    // -1), light travelling away from the viewer, which fully lights a surface whose normal is (0,
    // 0, 1).
    shader.SetPixelParameter(prefix + "DirectionAndFall1",
                             Float4(-turn.m[2], -turn.m[6], -turn.m[10], Number(light.FalloffLinear)));
    shader.SetPixelParameter(prefix + "DiffuseAndFall2",
                             Float4(Number(light.DiffuseRed), Number(light.DiffuseGreen), Number(light.DiffuseBlue),
                                    Number(light.FalloffQuadratic)));
    // The shader compares cosines, so the angle in degrees is converted once here instead of per
    // pixel. The outer angle goes with specular, the inner one with ambient.
    shader.SetPixelParameter(prefix + "SpecularAndSpot0",
                             Float4(Number(light.SpecularRed), Number(light.SpecularGreen),
                                    Number(light.SpecularBlue), std::cos(Number(light.SpotOuter) * 0.0174532925)));
    shader.SetPixelParameter(prefix + "AmbientAndSpot1",
                             Float4(Number(light.AmbientRed), Number(light.AmbientGreen), Number(light.AmbientBlue),
                                    std::cos(Number(light.SpotInner) * 0.0174532925)));
  }
  shader.SetPixelParameter("material.Diffuse", Float4(Number(matDiffuseRed), Number(matDiffuseGreen),
                                                      Number(matDiffuseBlue), Number(matCameraSpecularFalloff)));
  // The shine parameter is scaled to the exponent of the shader's pow, so the default of 0.5
  // becomes 64.
  shader.SetPixelParameter("material.Specular", Float4(Number(matSpecularRed), Number(matSpecularGreen),
                                                       Number(matSpecularBlue), Number(matSpecularShine) * 128.0));
  // Three floats, because Material declares Ambient as a vec3 while its other two fields are vec4.
  shader.SetPixelParameter("material.Ambient",
                           Value(static_cast<float>(Number(matAmbientRed)), static_cast<float>(Number(matAmbientGreen)),
                                 static_cast<float>(Number(matAmbientBlue))));
}

bool GeometryNode::BindInputTextures(const std::shared_ptr<IInstanceInternal>& instance, const RenderPtr& renderer,
                                     bool minifies0, bool minifies1) {
  if (!linearTexture_) linearTexture_ = instance->GetNamedState("nsTextureLinear");
  // Made on the first draw that needs it. Copying the settings of the shared linear state and
  // changing the anisotropy alone keeps filtering and addressing the same in both.
  if ((!minifies0 || !minifies1) && !linearIsotropic_ && linearTexture_) {
    OrsaRender::TextureStateSettings settings;
    linearTexture_->GetSettings(settings);
    settings.maxAnisotropy = 1;
    linearIsotropic_ = renderer->CreateState(settings);
  }
  if (GetInput(0)) renderer->SetResource(GetInputResource(0), 0);
  // The sampler state for unit 0 is set even when there is no fill input, whereas unit 1 is
  // touched only with a shape input.
  renderer->SetState(minifies0 ? linearTexture_ : linearIsotropic_, 0);
  if (GetInputCount() > 1 && GetInput(1)) {
    renderer->SetResource(GetInputResource(1), 1);
    renderer->SetState(minifies1 ? linearTexture_ : linearIsotropic_, 1);
  }
  return true;
}

// Repeats the input tests of BindInputTextures, so the inputs must not change between the two
// calls or a texture would stay bound.
bool GeometryNode::UnbindInputTextures(const RenderPtr& renderer) {
  if (GetInputCount() > 1 && GetInput(1)) renderer->UnsetResource(GetInputResource(1), 1);
  if (GetInput(0)) renderer->UnsetResource(GetInputResource(0), 0);
  return true;
}

// The target is set before the clear because a clear acts on the current target. Earlier contents
// of the output are lost, so this comes before the draw.
bool GeometryNode::SetOutputTarget(const RenderPtr& renderer) {
  renderer->SetRenderTarget(GetOutputResource(), 0);
  renderer->Clear(OrsaRender::kClearColor);
  return true;
}

bool GeometryNode::ReleaseOutputTarget(const RenderPtr& renderer) {
  renderer->UnsetResource(GetOutputResource(), 0);
  return true;
}

// Mirrors BindShader, which binds nothing when no program could be had. Dropping the program
// between the two calls would skip the unbinding.
bool GeometryNode::UnbindShader(const RenderPtr& renderer) {
  if (program_) renderer->UnsetResource(program_, 0);
  return true;
}

}  // namespace Orsa
