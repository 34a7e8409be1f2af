// The picture-in-picture node: its parameters, the simple path and the full path through a pooled
// box texture.
#include "Components/RenderEngine/NodesStandard/PipNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "Components/RenderEngine/BufferSettings.h"
#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/IScene.h"
#include "Components/RenderEngine/ShaderSettings.h"
#include "Components/RenderEngine/StateSettings.h"
#include "Components/RenderEngine/TextureSettings.h"

namespace OrsaNodesStandard {

namespace {

// Any numeric value as a float: the float kinds give their first component; other kinds read 0.
float Read(const Orsa::Value& value) {
  switch (value.type) {
    case Orsa::vtFloat:
    case Orsa::vtFloat2:
    case Orsa::vtFloat3:
    case Orsa::vtFloat4: return value.Floats()[0];
    case Orsa::vtDouble: return static_cast<float>(value.payload.d);
    case Orsa::vtShort: return static_cast<float>(value.payload.s);
    case Orsa::vtInt32: return static_cast<float>(value.payload.i);
    case Orsa::vtInt64: return static_cast<float>(value.payload.l);
    default: return 0.0f;
  }
}

// Sets the three offset elements and leaves the others as the matrix is constructed.
Orsa::Matrix Translation(float x, float y, float z) {
  Orsa::Matrix t;
  t.m[3] = x;
  t.m[7] = y;
  t.m[11] = z;
  return t;
}

// The shadow keeps the alpha sampled from the picture but takes its colour from ColorMultiplier,
// multiplied by that alpha so the result is premultiplied.
const char* const kShadowPiece =
    "\tcolor.rgb = ColorMultiplier.rgb * color.a; // alpha comes from standard calc, but color is only "
    "ColorMultiplier\n";

}  // namespace

// Compares the values that shape the meshes and the box layout. Colours, opacities and softness
// are absent because they reach the programs as parameters at each draw and need no new mesh.
bool PipNode::PipParameters::operator!=(const PipParameters& o) const {
  // Floats compare by value, so a field that is not a number always counts as changed.
  return !(inverseAspect == o.inverseAspect && borderWidth == o.borderWidth && borderHeight == o.borderHeight &&
           hasFrame == o.hasFrame && cornerWidth == o.cornerWidth && cornerHeight == o.cornerHeight &&
           cropLeft == o.cropLeft && cropRight == o.cropRight && cropTop == o.cropTop &&
           cropBottom == o.cropBottom && centerX == o.centerX && centerY == o.centerY && pipWidth == o.pipWidth &&
           pipHeight == o.pipHeight && shadowOffset == o.shadowOffset && shadowDirection == o.shadowDirection &&
           shadowOffsetX == o.shadowOffsetX && shadowOffsetY == o.shadowOffsetY);
}

PipNode::PipNode() : GeometryNode("PipNode") {
  // Input 0 is the picture; input 1 is an optional shape, and the render paths test for its
  // presence.
  SetInputCount(2);
  PipNode::RegisterParameters();
}

std::shared_ptr<Orsa::INode> PipNode::Create() { return std::make_shared<PipNode>(); }

Orsa::NodeParmMap& PipNode::GetParameterMap() const {
  static Orsa::NodeParmMap map;
  return map;
}

void PipNode::RegisterParameters() {
  // The map belongs to the class, so the first node fills it for all.
  static bool registered = false;
  if (registered) return;
  Orsa::NodeParmMap& map = GetParameterMap();
  AddGeometryParameters(map, *this);
  using P = PipNode;
  // Pairs each name with a pointer to member, so a new parameter needs one entry here and no
  // further call.
  const struct {
    const char* name;
    Orsa::Value P::*member;
  } kParameters[] = {
      {"BorderSize", &P::BorderSize},       {"BorderWidth", &P::BorderWidth},
      {"BorderHeight", &P::BorderHeight},   {"BorderRed", &P::BorderRed},
      {"BorderGreen", &P::BorderGreen},     {"BorderBlue", &P::BorderBlue},
      {"BorderCurve", &P::BorderCurve},     {"BorderSoftness", &P::BorderSoftness},
      {"BorderOpacity", &P::BorderOpacity}, {"ShadowOffsetX", &P::ShadowOffsetX},
      {"ShadowOffsetY", &P::ShadowOffsetY}, {"ShadowRed", &P::ShadowRed},
      {"ShadowGreen", &P::ShadowGreen},     {"ShadowBlue", &P::ShadowBlue},
      {"ShadowSoftness", &P::ShadowSoftness}, {"ShadowOpacity", &P::ShadowOpacity},
      {"ShadowOffset", &P::ShadowOffset},   {"ShadowDirection", &P::ShadowDirection},
      {"CropLeft", &P::CropLeft},           {"CropRight", &P::CropRight},
      {"CropTop", &P::CropTop},             {"CropBottom", &P::CropBottom},
      {"PipX", &P::PipX},                   {"PipY", &P::PipY},
      {"PipWidth", &P::PipWidth},           {"PipHeight", &P::PipHeight},
  };
  for (const auto& parameter : kParameters) map.AddParameter(parameter.name, parameter.member);
  registered = true;
}

// Reads the parameters into current_, derives border, corner and crop sizes, and drops the meshes
// when anything differs from applied_. The render paths rebuild whatever they then find empty.
void PipNode::UpdatePipParameters(const Orsa::IInstanceInternal& instance) {
  PipParameters& p = current_;
  p.inverseAspect = static_cast<float>(1.0 / instance.GetRenderAspect());
  p.cropLeft = Read(CropLeft);
  p.cropRight = Read(CropRight);
  p.cropTop = Read(CropTop);
  p.cropBottom = Read(CropBottom);
  // Crops that overlap are reduced by equal amounts until they meet: 0.7 and 0.5 exceed 1 by 0.2,
  // so each loses 0.1 and they become 0.6 and 0.4, leaving a width of zero and not a negative one.
  if (p.cropLeft + p.cropRight > 1) {
    const float over = (p.cropLeft + p.cropRight - 1) / 2;
    p.cropLeft -= over;
    p.cropRight -= over;
  }
  if (p.cropTop + p.cropBottom > 1) {
    const float over = (p.cropTop + p.cropBottom - 1) / 2;
    p.cropTop -= over;
    p.cropBottom -= over;
  }
  // A positive BorderSize overrides the separate width and height. A size of 0.2 gives a height of
  // 0.05; the width is also multiplied by the inverse aspect, so the border looks equally thick on
  // both axes.
  const float size = Read(BorderSize);
  if (size > 0) {
    p.borderHeight = size * 0.25f;
    p.borderWidth = size * 0.25f * p.inverseAspect;
  } else {
    p.borderHeight = Read(BorderHeight) * 0.25f;
    p.borderWidth = Read(BorderWidth) * 0.25f * p.inverseAspect;
  }
  p.hasFrame = p.borderWidth != 0 || p.borderHeight != 0;
  // Half the shorter side of the cropped picture with its border, taking the full picture as 1. It
  // is the corner radius at a BorderCurve of 1: no crop and borders of 0.05 give 1.1 * 0.5 = 0.55.
  const float q = std::min(1 - p.cropLeft - p.cropRight + 2 * p.borderWidth,
                           1 - p.cropTop - p.cropBottom + 2 * p.borderHeight) *
                  0.5f;
  // The inverse aspect narrows the horizontal radius so that a corner looks round, not stretched.
  p.cornerWidth = q * Read(BorderCurve) * p.inverseAspect;
  p.cornerHeight = q * Read(BorderCurve);
  // Rounded corners without a border also count as a frame, which sends the node down the full
  // path.
  if (!p.hasFrame) p.hasFrame = p.cornerWidth != 0 || p.cornerHeight != 0;
  p.centerX = 2 * Read(PipX);
  p.centerY = 2 * Read(PipY);
  p.pipWidth = Read(PipWidth);
  p.pipHeight = Read(PipHeight);
  p.shadowOffset = Read(ShadowOffset);
  p.shadowDirection = Read(ShadowDirection);
  p.shadowOffsetX = Read(ShadowOffsetX);
  p.shadowOffsetY = Read(ShadowOffsetY);
  // Both paths keep their picture mesh in pictureMesh_, but in different units. That works because
  // whatever UsesFullPath tests is part of this comparison, so a switch of path also empties the
  // mesh.
  if (current_ != applied_) {
    frameMesh_.Reset();
    pictureMesh_.Reset();
    compositeQuad_.reset();
    applied_ = current_;
  }
}

// Needs current_ to be up to date. A ShadowOffset of zero or less does not count, and RenderFull
// then uses the X and Y offsets in its place.
bool PipNode::UsesFullPath() const {
  return current_.hasFrame || Read(ShadowOffset) > 0 || Read(ShadowOffsetX) != 0 || Read(ShadowOffsetY) != 0;
}

bool PipNode::Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                     const std::shared_ptr<Orsa::IScene>& scene, const std::shared_ptr<Orsa::ISample>& sample,
                     const Orsa::RenderPtr& renderer) {
  // Comes first because the choice of path and both paths read current_.
  UpdatePipParameters(*instance);
  // Asked once for both paths and all the node's programs: the frame program and the picture's
  // own were built for the lights as they were.
  if (LightTypesChanged(*scene)) {
    DropProgram();
    frameProgram_.reset();
  }
  if (UsesFullPath()) {
    RenderFull(instance, scene, sample, renderer);
  } else {
    RenderSimple(instance, scene, sample, renderer);
  }
  return true;
}

// Generates the mesh on the stack and uploads it as four buffers. The settings point into the
// local arrays, so the renderer has to take the data during CreateResourceGPU.
void PipNode::BuildMesh(const Orsa::RenderPtr& renderer, PipMesh& mesh, unsigned segments, bool frame, float borderX,
                        float borderY, float radiusX, float radiusY, float centerX, float centerY, float width,
                        float height) {
  PipMeshArrays arrays;
  const PipCrop crop{current_.cropLeft, current_.cropRight, current_.cropTop, current_.cropBottom};
  GeneratePipMesh(arrays, segments, frame, borderX, borderY, radiusX, radiusY, centerX, centerY, width, height, crop);
  auto upload = [&](OrsaRender::BufferKind kind, OrsaRender::ElementFormat format, uint32_t count, const void* data) {
    OrsaRender::BufferSettings settings;
    settings.bufferKind = kind;
    settings.elementFormat = format;
    settings.elementCount = count;
    settings.initialData = data;
    return renderer->CreateResourceGPU(settings);
  };
  if (!frame) {
    // The first rectangle is the middle one: corners bottom left, bottom right, right top, left top.
    for (int k = 0; k < 3; ++k) {
      // Three corners are enough to describe how image coordinates run across a flat rectangle:
      // the origin, one along x and one along y. The third is therefore vertex 3, top left, whose
      // position starts at float 9 and whose coordinates start at float 6.
      const unsigned vertex = k == 2 ? 3u : static_cast<unsigned>(k);
      pictureQuad_.position[k][0] = arrays.positions[3 * vertex];
      pictureQuad_.position[k][1] = arrays.positions[3 * vertex + 1];
      pictureQuad_.texel[k][0] = arrays.coordinates[2 * vertex];
      pictureQuad_.texel[k][1] = arrays.coordinates[2 * vertex + 1];
    }
  }
  mesh.positions = upload(OrsaRender::bkPosition, OrsaRender::efFloat3, arrays.vertexCount, arrays.positions);
  mesh.normals = upload(OrsaRender::bkNormal, OrsaRender::efFloat3, arrays.vertexCount, arrays.normals);
  mesh.coordinates = upload(OrsaRender::bkTexCoord, OrsaRender::efFloat2, arrays.vertexCount, arrays.coordinates);
  mesh.indices = upload(OrsaRender::bkIndex, OrsaRender::efUShort1, arrays.indexCount, arrays.indices);
}

// Tells whether the picture is drawn smaller than its pixels, for the choice of sampling. It works
// with the current ModelView and the last picture mesh built, so both have to be in place before
// the call.
bool PipNode::PictureMinifies(uint32_t unit, const Orsa::ImageSettings& target) const {
  const Orsa::ImageSettings image = ImageOf(GetInputResource(unit));
  // An unknown size on either side counts as minified.
  if (image.width <= 0 || image.height <= 0 || target.width <= 0 || target.height <= 0) return true;
  const double spanX = Span(image.width, unit == 0 ? FillWidth : ShapeWidth);
  const double spanY = Span(image.height, unit == 0 ? FillHeight : ShapeHeight);
  // Works on a copy: pictureQuad_ keeps its fractions and each call scales them to texels for its
  // own input.
  TexturedQuad quad = pictureQuad_;
  for (auto& texel : quad.texel) {
    texel[0] *= spanX;
    texel[1] *= spanY;
  }
  return Minifies(ModelView, Projection, target.width, target.height, quad);
}

// Draws the picture straight into the output, with no border, shadow or box texture. The mesh is
// in node units, so the node's own transform places it.
bool PipNode::RenderSimple(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                           const std::shared_ptr<Orsa::IScene>& scene, const std::shared_ptr<Orsa::ISample>&,
                           const Orsa::RenderPtr& renderer) {
  const PipParameters& p = current_;
  if (pictureMesh_.Empty()) {
    BuildMesh(renderer, pictureMesh_, 10, false, 0, 0, 0, 0, p.centerX, p.centerY, p.pipWidth, p.pipHeight);
  }
  SetRenderStates(instance, scene, renderer, false);
  BindShader(instance, scene, renderer);
  const bool shape = GetInputResource(1) != nullptr;
  renderer->SetResource(pictureMesh_.positions, 0);
  renderer->SetResource(pictureMesh_.indices, 0);
  renderer->SetResource(pictureMesh_.normals, 0);
  renderer->SetResource(pictureMesh_.coordinates, 0);
  // The shape is sampled through the same coordinates as the picture, on the second unit.
  if (shape) renderer->SetResource(pictureMesh_.coordinates, 1);
  const Orsa::ImageSettings target = ImageOf(GetOutputResource());
  // Without a shape the second answer is true at once and input 1 is never measured.
  BindInputTextures(instance, renderer, PictureMinifies(0, target), !shape || PictureMinifies(1, target));
  SetOutputTarget(renderer);
  renderer->DrawIndexed();
  // From here the bindings are undone before the node returns, so the output can be read by
  // whatever comes next.
  ReleaseOutputTarget(renderer);
  UnbindInputTextures(renderer);
  if (shape) renderer->UnsetResource(pictureMesh_.coordinates, 1);
  renderer->UnsetResource(pictureMesh_.coordinates, 0);
  renderer->UnsetResource(pictureMesh_.normals, 0);
  renderer->UnsetResource(pictureMesh_.indices, 0);
  renderer->UnsetResource(pictureMesh_.positions, 0);
  UnbindShader(renderer);
  instance->DebugResource(63, GetOutputResource(), "PipNode Result (Simple)", GetName());
  return true;
}

// Undoes whatever an interrupted full render left bound. It cannot know how far the passes got, so
// it goes through all the resources they use and skips those that are not in a bound state.
void PipNode::ReleaseBindings(const Orsa::RenderPtr& renderer, const Orsa::ResourcePtr& intermediate) {
  auto unset = [&](const std::shared_ptr<OrsaRender::IResource>& resource, unsigned unit) {
    if (!resource) return;
    const OrsaRender::ResourceState state = resource->GetLifeState();
    if (state != OrsaRender::rsBound && state != OrsaRender::rsRenderTarget) return;
    // This runs from a destructor during unwinding, where an escaping exception would end the
    // program. A failure on one resource also must not stop the release of the others.
    try {
      renderer->UnsetResource(resource, unit);
    } catch (...) {
    }
  };
  unset(intermediate, 0);
  unset(GetOutputResource(), 0);
  unset(GetInputResource(1), 1);
  unset(GetInputResource(0), 0);
  for (const PipMesh* mesh : {&frameMesh_, &pictureMesh_}) {
    unset(mesh->coordinates, 1);
    for (const auto* buffer : {&mesh->positions, &mesh->normals, &mesh->coordinates, &mesh->indices}) unset(*buffer, 0);
  }
  // The coordinate buffers can sit on two units, so unit 1 is handled apart from the loop over
  // unit 0.
  unset(fullScreenTexCoords_, 1);
  for (const auto* buffer : {&compositeQuad_, &fullScreenNormals_, &fullScreenTexCoords_, &fullScreenIndices_}) {
    unset(*buffer, 0);
  }
  unset(frameProgram_, 0);
  unset(shadowProgramOneSource_, 0);
  unset(shadowProgramTwoSource_, 0);
  unset(GetProgram(), 0);
}

// Draws shadow, border and picture flat into a box texture, one over the other, then places that
// texture in the output with the node's own transform. The passes borrow the node's parameters for
// this by overwriting ModelView, UseDepth, EdgeSmooth and the fills, so the guard below has to
// exist before the first change.
bool PipNode::RenderFull(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                         const std::shared_ptr<Orsa::IScene>& scene, const std::shared_ptr<Orsa::ISample>&,
                         const Orsa::RenderPtr& renderer) {
  const PipParameters& p = current_;
  const auto output = GetOutputResource();

  // What the passes change, put back however the call ends; the box texture goes back to its pool.
  struct Restore {
    PipNode& node;
    Orsa::IInstanceInternal& instance;
    double edgeSmooth;
    int useDepth;
    Orsa::Value modelView;
    // Stays false until the fills have been saved, so an earlier exit does not overwrite them with
    // the defaults below.
    bool fillsKept = false;
    float fills[4] = {0, 0, 1, 1};
    Orsa::ResourcePtr intermediate;
    const Orsa::RenderPtr& renderer;
    // Counted at entry and compared in the destructor: a higher count means this call is being
    // left by an exception, even if the render itself began during another unwinding.
    int exceptions = std::uncaught_exceptions();
    ~Restore() {
      // An exception leaves bindings behind: undo them, so the next node and frame start clean.
      if (std::uncaught_exceptions() > exceptions) node.ReleaseBindings(renderer, intermediate);
      if (fillsKept) {
        node.FillX = Orsa::Value(fills[0]);
        node.FillY = Orsa::Value(fills[1]);
        node.FillWidth = Orsa::Value(fills[2]);
        node.FillHeight = Orsa::Value(fills[3]);
      }
      // Comes after the release of bindings, so the texture is unbound before the pool gets it
      // back.
      if (intermediate) instance.ReturnBufferResource("PipNode", Orsa::brGpuTexture, intermediate);
      node.UseDepth = Orsa::Value(int32_t{useDepth == 1 ? 1 : 0});
      node.ModelView = modelView;
      node.EdgeSmooth = Orsa::Value(edgeSmooth);
    }
  } restore{*this, *instance, static_cast<double>(EdgeSmooth), static_cast<int>(UseDepth), ModelView, false, {0, 0, 1, 1},
            nullptr, renderer};

  // 1. Set-up.
  EdgeSmooth = Orsa::Value(0.0);
  // The box texture takes the image settings of the output; without an output the default settings
  // stand.
  OrsaRender::TextureSettings outputSettings;
  if (output) output->GetSettings(outputSettings);
  // Kept in the guard at once, so each way out of the function returns it to the pool.
  restore.intermediate =
      instance->GetBufferResource("PipNode", Orsa::brGpuTexture, outputSettings.image, true, 0, 2000);
  if (!restore.intermediate) {
    // Without a box texture the node would draw into whatever is bound: it leaves its output empty.
    renderer->SetRenderTarget(output, 0);
    renderer->Clear(OrsaRender::kClearColor);
    renderer->UnsetResource(output, 0);
    return true;
  }
  const auto intermediate = restore.intermediate;
  const Orsa::ImageSettings boxImage = ImageOf(intermediate);
  renderer->SetRenderTarget(intermediate, 0);
  // A pooled texture can still hold an earlier picture.
  renderer->Clear(OrsaRender::kClearColor);
  // The layers lie in one plane and are painted back to front, so the drawing order decides and a
  // depth test would get in the way.
  UseDepth = Orsa::Value(int32_t{0});
  SetRenderStates(instance, scene, renderer, false);
  const bool lit = UsesLighting(*scene);

  // 2. Programs: the lit template with edge smoothing switched on.
  auto texts = [&](int32_t usage, const Orsa::ShaderPieces& pieces) {
    std::string vertex = GeometryNode::BuildShader(0, lit, usage, instance, scene, renderer, pieces);
    std::string pixel = GeometryNode::BuildShader(1, lit, usage, instance, scene, renderer, pieces);
    // The template carries its edge code inside a comment marked EDG. Removing both markers turns
    // that code on.
    Orsa::ReplaceAll(pixel, "/*EDG", "");
    Orsa::ReplaceAll(pixel, "EDG*/", "");
    return std::make_pair(vertex, pixel);
  };
  if (!frameProgram_) {
    const auto [vertex, pixel] = texts(0x4, {});
    // The name contains a hash of the text, so different texts get different programs and equal
    // ones can be shared through the instance.
    frameProgram_ = FindOrCreateProgram(*instance, *renderer, "nrPN" + Orsa::GetHashName(vertex + pixel), vertex, pixel);
  }
  if (!shadowProgramOneSource_) {
    const auto [vertex, pixel] = texts(0x1, {{"PostSampleOperation", kShadowPiece}});
    // With no frame the shadow has to follow the picture's own transparency, so these two programs
    // sample the inputs: one for the picture alone, one for picture and shape.
    shadowProgramOneSource_ = FindOrCreateProgram(*instance, *renderer, "nrPipShadowOnlyOneSourcePS", vertex, pixel);
  }
  if (!shadowProgramTwoSource_) {
    const auto [vertex, pixel] = texts(0x21, {{"PostSampleOperation", kShadowPiece}});
    shadowProgramTwoSource_ = FindOrCreateProgram(*instance, *renderer, "nrPipShadowOnlyTwoSourcePS", vertex, pixel);
  }

  // 3. Premultiplied over-blending inside the box.
  if (!boxBlendState_) {
    OrsaRender::BlendSettings blend;
    // Colour and alpha blend with the same factors, which keeps the box premultiplied: a border of
    // alpha 0.5 over a shadow of alpha 0.4 leaves 0.5 + 0.4 * 0.5 = 0.7.
    blend.enabled = true;
    blend.colorOperation = 0;
    blend.sourceColor = 1;
    blend.destinationColor = 7;
    blend.alphaOperation = 0;
    blend.sourceAlpha = 1;
    blend.destinationAlpha = 7;
    boxBlendState_ = renderer->CreateState(blend);
  }
  // Set after SetRenderStates, so that this blending is the one in force for the passes that
  // follow.
  renderer->SetState(boxBlendState_, 0);

  // 4. Box layout in node units.
  float dx = p.shadowOffsetX, dy = p.shadowOffsetY;
  if (p.shadowOffset > 0) {
    // The direction is in degrees. Subtracting RotationZ takes the node's own turn out of it, as
    // the composite turns the whole box. At rotation 0, an offset of 0.1 at 90 degrees gives dx
    // close to 0 and dy = 0.1.
    const float a = (p.shadowDirection - Read(RotationZ)) * 3.1415927f / 180.0f;
    dx = p.shadowOffset * std::cos(a);
    dy = p.shadowOffset * std::sin(a);
  }
  // The box just holds the bordered picture and its shifted shadow: a width of 0.5, borders of
  // 0.05 and dx = 0.1 give 0.7.
  const float boxWidth = std::abs(dx) + p.pipWidth + 2 * p.borderWidth;
  const float boxHeight = std::abs(dy) + p.pipHeight + 2 * p.borderHeight;
  // The picture sits on the side away from the shadow. In that box of 0.7 its centre is at 0.3 for
  // dx = 0.1, and the shadow ends at 0.3 + 0.1 + 0.3 = 0.7. For dx = -0.1 the centre is at 0.4.
  const float cx = dx > 0 ? p.borderWidth + p.pipWidth / 2 : boxWidth - (p.borderWidth + p.pipWidth / 2);
  const float cy = dy > 0 ? p.borderHeight + p.pipHeight / 2 : boxHeight - (p.borderHeight + p.pipHeight / 2);
  // The centre as a fraction of the box, used again to place the composite quad around the
  // picture.
  const float fx = cx / boxWidth, fy = cy / boxHeight;

  // 5. Meshes in box space.
  const float centreX = fx - 0.5f, centreY = fy - 0.5f;
  // In box space the whole box runs from -0.5 to 0.5, so sizes, borders and radii are all divided
  // by the box size.
  const float sizeX = p.pipWidth / boxWidth, sizeY = p.pipHeight / boxHeight;
  if (p.hasFrame) {
    if (frameMesh_.Empty()) {
      BuildMesh(renderer, frameMesh_, 10, true, p.borderWidth / boxWidth, p.borderHeight / boxHeight,
                p.cornerWidth / boxWidth, p.cornerHeight / boxHeight, centreX, centreY, sizeX, sizeY);
    }
    if (pictureMesh_.Empty()) {
      // The inner radius is the frame's radius less the border, so the two curves run parallel:
      // 0.08 with a border of 0.05 leaves 0.03. A border thicker than the radius gives square
      // inner corners.
      BuildMesh(renderer, pictureMesh_, 10, false, 0, 0,
                std::max(p.cornerWidth / boxWidth - p.borderWidth / boxWidth, 0.0f),
                std::max(p.cornerHeight / boxHeight - p.borderHeight / boxHeight, 0.0f), centreX, centreY, sizeX,
                sizeY);
    }
  } else if (pictureMesh_.Empty()) {
    BuildMesh(renderer, pictureMesh_, 10, false, 0, 0, 0, 0, centreX, centreY, sizeX, sizeY);
  }

  // 6. The box transform: in front of the camera at the node's distance, stretched to the view plane.
  const float distance = Read(Distance);
  Orsa::Matrix box = Translation(0, 0, -distance);
  // The unit box is scaled to the view plane at this distance, which makes it fill the box
  // texture.
  if (static_cast<double>(GetParameterValue("UseMultipliers")) != 0.0) {
    double viewWidth = 1, viewHeight = 1;
    GetViewPlaneSize(viewWidth, viewHeight, *instance, *scene, distance);
    Orsa::Matrix scale;
    scale.m[0] = static_cast<float>(viewWidth);
    scale.m[5] = static_cast<float>(viewHeight);
    scale.m[10] = static_cast<float>(viewHeight);
    box = scale.Multiply(box);
  }
  // From here to the composite, shader parameters and sampling choices are worked out with the box
  // transform in place of the node's own.
  ModelView = Orsa::Value(box);
  const float opacity = Read(Opacity);
  auto bindMesh = [&](const PipMesh& mesh, bool bind) {
    for (const auto* buffer : {&mesh.positions, &mesh.normals, &mesh.coordinates, &mesh.indices}) {
      if (bind) {
        renderer->SetResource(*buffer, 0);
      } else {
        renderer->UnsetResource(*buffer, 0);
      }
    }
  };

  // 7. Shadow pass.
  if (dx / boxWidth != 0 || dy / boxHeight != 0) {
    const auto shape = GetInputResource(1);
    // With a frame the shadow is that of the frame's outline; without one it is that of the
    // picture, cut by the shape if there is one.
    const auto program = p.hasFrame ? frameProgram_ : shape ? shadowProgramTwoSource_ : shadowProgramOneSource_;
    const PipMesh& mesh = p.hasFrame ? frameMesh_ : pictureMesh_;
    // The mesh is in box space, so the offset is a fraction of the box too: 0.1 in a box 0.7 wide
    // is about 0.143.
    ModelView = Orsa::Value(Translation(dx / boxWidth, dy / boxHeight, 0).Multiply(box));
    if (program) {
      SetShaderParameters(*program, lit, 0, instance, scene, renderer);
      // Set after the common parameters so that the shadow's colour is the value that stands. The
      // node's opacity and the shadow's own are multiplied.
      program->SetPixelParameter("ColorMultiplier", Orsa::Value(Read(ShadowRed), Read(ShadowGreen), Read(ShadowBlue),
                                                                opacity * Read(ShadowOpacity)));
      program->SetPixelParameter("EdgeSmoothing", Orsa::Value(std::min(Read(ShadowSoftness), 1.0f)));
      bindMesh(mesh, true);
      renderer->SetResource(program, 0);
      // The frame program is drawn without any input texture, so these bindings are needed just
      // for the frameless shadow.
      if (!p.hasFrame) {
        // Sampled as the picture pass samples it, not as the texture's last draw left it.
        BindInputTextures(instance, renderer, PictureMinifies(0, boxImage), !shape || PictureMinifies(1, boxImage));
        if (shape) renderer->SetResource(pictureMesh_.coordinates, 1);
      }
      renderer->DrawIndexed();
      if (!p.hasFrame) {
        if (shape) renderer->UnsetResource(pictureMesh_.coordinates, 1);
        UnbindInputTextures(renderer);
      }
      renderer->UnsetResource(program, 0);
      bindMesh(mesh, false);
    }
    // The border and the picture are drawn unshifted.
    ModelView = Orsa::Value(box);
    instance->DebugResource(63, output, "PipNode Shadow", GetName());
  }

  // 8. Border pass.
  if (p.hasFrame && frameProgram_) {
    // The shadow pass may have used this same program, so colour and softness are set afresh.
    SetShaderParameters(*frameProgram_, lit, 0, instance, scene, renderer);
    frameProgram_->SetPixelParameter("ColorMultiplier", Orsa::Value(Read(BorderRed), Read(BorderGreen),
                                                                      Read(BorderBlue), opacity * Read(BorderOpacity)));
    // Softness is relative to the border: 0.5 with a border height of 0.05 gives 0.5 * 2 * 0.05 =
    // 0.05.
    frameProgram_->SetPixelParameter("EdgeSmoothing", Orsa::Value(Read(BorderSoftness) * 2 * p.borderHeight));
    bindMesh(frameMesh_, true);
    renderer->SetResource(frameProgram_, 0);
    renderer->DrawIndexed();
    renderer->UnsetResource(frameProgram_, 0);
    bindMesh(frameMesh_, false);
    instance->DebugResource(63, output, "PipNode Border", GetName());
  }

  // 9. Picture pass.
  EdgeSmooth = Orsa::Value(restore.edgeSmooth);
  // Follows the return of the node's edge smoothing, which applies to the picture in this pass.
  BindShader(instance, scene, renderer);
  const bool shaped = GetInputResource(1) != nullptr;
  // Measured against the box texture, the target of this pass, and not against the output.
  BindInputTextures(instance, renderer, PictureMinifies(0, boxImage), !shaped || PictureMinifies(1, boxImage));
  renderer->SetResource(pictureMesh_.positions, 0);
  renderer->SetResource(pictureMesh_.normals, 0);
  renderer->SetResource(pictureMesh_.coordinates, 0);
  renderer->SetResource(pictureMesh_.coordinates, 1);
  renderer->SetResource(pictureMesh_.indices, 0);
  renderer->DrawIndexed();
  renderer->UnsetResource(pictureMesh_.indices, 0);
  renderer->UnsetResource(pictureMesh_.coordinates, 1);
  renderer->UnsetResource(pictureMesh_.coordinates, 0);
  renderer->UnsetResource(pictureMesh_.normals, 0);
  renderer->UnsetResource(pictureMesh_.positions, 0);
  UnbindInputTextures(renderer);
  UnbindShader(renderer);
  // The box stops being a render target here, because the composite reads it as a texture and it
  // cannot be both at once.
  renderer->UnsetResource(intermediate, 0);

  // 10. Composite the box texture at the box's place in the output.
  restore.fills[0] = Read(FillX);
  restore.fills[1] = Read(FillY);
  restore.fills[2] = Read(FillWidth);
  restore.fills[3] = Read(FillHeight);
  // Set once all four values are saved, so the guard never writes back a partly filled set.
  restore.fillsKept = true;
  // The picture pass has already applied the fill. The box texture is now read whole, from 0 to 1,
  // as a second application would shift and scale it again.
  FillX = Orsa::Value(0.0);
  FillY = Orsa::Value(0.0);
  FillWidth = Orsa::Value(1.0);
  FillHeight = Orsa::Value(1.0);
  // The node's own transform returns for placing the finished box.
  ModelView = restore.modelView;
  if (!compositeQuad_) {
    // Puts the picture's centre, not the box's, at the node's position. A box of 0.7 with its
    // centre at 0.3 and centerX 0 runs from -0.3 to 0.4, the extra 0.1 on the right being the
    // shadow.
    const float left = p.centerX - boxWidth * fx, right = p.centerX + boxWidth * (1 - fx);
    const float bottom = p.centerY - boxHeight * fy, top = p.centerY + boxHeight * (1 - fy);
    const float corners[12] = {left, bottom, 0, right, bottom, 0, right, top, 0, left, top, 0};
    OrsaRender::BufferSettings settings;
    settings.bufferKind = OrsaRender::bkPosition;
    settings.elementFormat = OrsaRender::efFloat3;
    settings.elementCount = 4;
    settings.initialData = corners;
    compositeQuad_ = renderer->CreateResourceGPU(settings);
    fullScreenNormals_ = instance->GetNamedResource("nrFullScreenNB");
    fullScreenTexCoords_ = instance->GetNamedResource("nrFullScreenTB");
    fullScreenIndices_ = instance->GetNamedResource("nrFullScreenIB");
  }
  // The finished box is placed like any other geometry, so depth is used again if the node asks
  // for it.
  UseDepth = Orsa::Value(int32_t{restore.useDepth == 1 ? 1 : 0});
  // The edges were smoothed inside the box; doing it again would fade the rim of the box itself.
  EdgeSmooth = Orsa::Value(0.0);
  SetRenderStates(instance, scene, renderer, false);
  BindShader(instance, scene, renderer);
  const auto linear = instance->GetNamedState("nsTextureLinear");
  const bool picture = GetInput(0) != nullptr;
  const auto shape = GetInput(1) ? GetInputResource(1) : nullptr;
  if (picture) renderer->SetResource(intermediate, 0);
  renderer->SetState(linear, 0);
  if (shape) {
    renderer->SetResource(shape, 1);
    renderer->SetState(linear, 1);
  }
  renderer->SetResource(compositeQuad_, 0);
  renderer->SetResource(fullScreenNormals_, 0);
  renderer->SetResource(fullScreenTexCoords_, 0);
  renderer->SetResource(fullScreenTexCoords_, 1);
  renderer->SetResource(fullScreenIndices_, 0);
  renderer->SetRenderTarget(output, 0);
  // The output is cleared just before the composite, so what lies outside the box stays empty.
  renderer->Clear(OrsaRender::kClearColor);
  renderer->DrawIndexed();
  renderer->UnsetResource(fullScreenIndices_, 0);
  renderer->UnsetResource(fullScreenTexCoords_, 1);
  renderer->UnsetResource(fullScreenTexCoords_, 0);
  renderer->UnsetResource(fullScreenNormals_, 0);
  renderer->UnsetResource(compositeQuad_, 0);
  if (shape) renderer->UnsetResource(shape, 1);
  if (picture) renderer->UnsetResource(intermediate, 0);
  UnbindShader(renderer);
  // Released last, which leaves the output free to be read by the nodes that follow.
  renderer->UnsetResource(output, 0);

  // 11. The guard puts the fill parameters, depth, transform and edge smoothing back.
  instance->DebugResource(63, output, "PipNode Result", GetName());
  return true;
}

}  // namespace OrsaNodesStandard
