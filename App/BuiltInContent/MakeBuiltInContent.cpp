// Writes the app bundle's built-in content into a bundle folder: the title, montage-template and
// preset scenes built from the standard title objects and written by the title engine's archive
// writer, each with an icon drawn by the render engine; the default drop-zone pictures; the
// transitions with their property list; the sound effects; the collection catalogue "content.db";
// and the blank video's icon. Run by the build, so the scenes always match the engine that reads them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/BuiltInContent/SceneFrame.h"
#include "Components/ObjectModels/SQLite/Database.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGGeometry.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/ObjectTime.h"
#include "Components/REZEngine/REZObjectsStandard/Keyframer.h"
#include "Host/AV/AssetWriter.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"

namespace fs = std::filesystem;

namespace {

using REZEngine::Object;
using REZEngine::Value;

constexpr int kIconWidth = 160;
constexpr int kIconHeight = 90;
constexpr int kDropZonePictureWidth = 320;
constexpr int kDropZonePictureHeight = 180;
constexpr int kSampleRate = 44100;
// The gap between a text line and the rule below it, as a fraction of the frame's height.
constexpr double kRuleGap = 0.02;

// ---- What the content is ----

// A drop zone: a picture-in-picture at a place of the frame (centre and size as fractions of the
// frame, y up), shown from `start` to `end` (fractions of the scene's duration). A hidden zone
// shows only once it is filled.
struct Zone {
  double x, y, width, height;
  double start = 0.0;
  double end = 1.0;
  bool hidden = false;
};

// A text line of the default text at a height of the frame (the fraction of the frame's height
// from the bottom to the line's middle), over a bar or on a thin rule below it.
struct Caption {
  double y;
  bool bar;
};

struct SceneSpec {
  const char* path;  // below "Content", without ".ixl"
  double duration;
  double iconTime;
  std::vector<Zone> zones;
  std::vector<Caption> captions;
  bool ring = false;    // a ring shape behind the text
  bool motion = false;  // keyframed position and scale of the first drop zone
};

const Zone kFull{0.5, 0.5, 1.0, 1.0};
// A title's background: the whole frame under its text, hidden until the picture the title is
// laid over fills it.
const Zone kBackground{0.5, 0.5, 1.0, 1.0, 0.0, 1.0, true};

const std::vector<SceneSpec>& Scenes() {
  static const std::vector<SceneSpec> scenes = {
      {"Titles/Standard Titles/01 - Centered", 4.0, 2.0, {kBackground}, {{0.5, false}}},
      {"Titles/Standard Titles/02 - Lower Third", 4.0, 2.0, {kBackground}, {{0.2, true}}},
      {"Titles/Motion Titles/Motion 07", 5.0, 2.5, {kBackground}, {{0.5, false}}, true},
      {"Titles/Tribute/01 - Lower 3rd A", 4.0, 2.0, {kBackground}, {{0.18, true}}},
      {"REZ-Templates/Picture in Picture/PiP", 5.0, 2.5, {kFull, {0.74, 0.72, 0.4, 0.4}}, {}},
      {"REZ-Templates/Picture in Picture/PiP Fade", 5.0, 2.5, {kFull, {0.72, 0.5, 0.42, 0.42, 0.1, 0.9}}, {}},
      {"REZ-Templates/Picture in Picture/PiP Fade Angled", 5.0, 2.5, {kFull, {0.28, 0.7, 0.4, 0.4, 0.1, 0.9}}, {}},
      {"REZ-Templates/Picture in Picture/PiP Flip", 5.0, 2.5, {kFull, {0.26, 0.28, 0.4, 0.4}}, {}},
      {"REZ-Templates/Picture in Picture/2 PiPs Moving", 6.0, 3.0,
       {kFull, {0.25, 0.72, 0.36, 0.36, 0.0, 0.75}, {0.75, 0.28, 0.36, 0.36, 0.25, 1.0}}, {}},
      {"REZ-Templates/Picture in Picture/3 PiPs Lower 3rd", 6.0, 3.0,
       {kFull, {0.2, 0.18, 0.3, 0.3}, {0.5, 0.18, 0.3, 0.3}, {0.8, 0.18, 0.3, 0.3}}, {}},
      {"REZ-Templates/Tribute/01 - Opening", 5.0, 2.5, {kFull}, {{0.22, true}}},
      {"REZ-Templates/Tribute/02 - Segue A", 5.0, 2.5, {{0.25, 0.5, 0.48, 0.9}, {0.75, 0.5, 0.48, 0.9}}, {}},
      {"REZ-Templates/Tribute/04 - Ending", 5.0, 2.5, {{0.5, 0.6, 0.6, 0.6}}, {{0.15, false}}},
      {"REZ-Templates/Montage/Nine Up", 6.0, 3.0,
       {{0.17, 0.83, 0.32, 0.32}, {0.5, 0.83, 0.32, 0.32}, {0.83, 0.83, 0.32, 0.32},
        {0.17, 0.5, 0.32, 0.32},  {0.5, 0.5, 0.32, 0.32},  {0.83, 0.5, 0.32, 0.32},
        {0.17, 0.17, 0.32, 0.32}, {0.5, 0.17, 0.32, 0.32}, {0.83, 0.17, 0.32, 0.32}},
       {}},
      {"Presets/Pan and Zoom/panandzoom", 4.0, 0.0, {kFull}, {}, false, true},
  };
  return scenes;
}

// The colour of drop zone n's default picture (1 to 9).
Graphics::Color DropZoneColor(int zone) {
  static const Graphics::Color colors[] = {
      {0.20, 0.35, 0.60, 1}, {0.65, 0.30, 0.25, 1}, {0.25, 0.55, 0.30, 1}, {0.60, 0.50, 0.20, 1}, {0.45, 0.30, 0.60, 1},
      {0.20, 0.55, 0.60, 1}, {0.60, 0.30, 0.50, 1}, {0.40, 0.45, 0.25, 1}, {0.35, 0.35, 0.40, 1},
  };
  return colors[(zone - 1) % 9];
}

// What a transition's movie shows of its two pictures, as the composition does it.
enum class TransitionLook {
  Dissolve,    // the first picture blends into the second
  DipToBlack,  // the first fades to black over the first half, the second comes out of it
  SlideLeft,   // the second slides in from the right over the first, which stays
};

struct TransitionSpec {
  const char* key;
  const char* file;  // below "Content/Transitions", without extension
  const char* title;
  const char* group;
  double duration;
  double aStart, aDuration, bStart, bDuration;
  TransitionLook look;
};

const TransitionSpec kTransitions[] = {
    {"01", "crossdissolve", "Cross Dissolve", "Dissolves", 1.0, 0.0, 1.0, 0.0, 1.0, TransitionLook::Dissolve},
    {"02", "diptoblack", "Fade To Black", "Dissolves", 1.0, 0.0, 0.5, 0.5, 0.5, TransitionLook::DipToBlack},
    {"03", "slideleft", "Slide Left", "Slides", 1.0, 0.0, 1.0, 0.0, 1.0, TransitionLook::SlideLeft},
};

struct SoundSpec {
  const char* path;  // below "Content/Sound Effects"
  double frequency;
  double seconds;
};

const SoundSpec kSounds[] = {
    {"Tones/Chime.wav", 1320.0, 0.6},
    {"Tones/Beep.wav", 880.0, 0.3},
    {"Signals/Low Hum.wav", 110.0, 1.0},
};

// ---- Files ----

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return !bytes.empty() && static_cast<bool>(out);
}

bool WriteText(const fs::path& path, const std::string& text) {
  return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

Graphics::Image Filled(int width, int height, const Graphics::Color& fill, const Graphics::Color& frame) {
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{double(width), double(height)});
  context.SetFillColor(frame);
  context.FillRect(Graphics::Rect(0, 0, width, height));
  const double inset = std::max(2.0, height / 12.0);
  context.SetFillColor(fill);
  context.FillRect(Graphics::Rect(inset, inset, width - 2 * inset, height - 2 * inset));
  return context.MakeImage();
}

Graphics::Color Lighter(const Graphics::Color& color) {
  return {0.5 + color.red / 2, 0.5 + color.green / 2, 0.5 + color.blue / 2, 1};
}

// Mono 16-bit PCM in a WAV file: a tone faded in and out.
bool WriteTone(const fs::path& path, double frequency, double seconds) {
  const int frames = static_cast<int>(kSampleRate * seconds);
  std::vector<uint8_t> file;
  auto put = [&file](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  auto tag = [&file](const char* text) { file.insert(file.end(), text, text + 4); };
  tag("RIFF");
  put(36 + frames * 2, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // channels
  put(kSampleRate, 4);
  put(kSampleRate * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(frames * 2, 4);
  for (int i = 0; i < frames; ++i) {
    const double fade = std::min(1.0, std::min(i, frames - 1 - i) / (kSampleRate * 0.02));
    const double value = 0.4 * fade * std::sin(2 * M_PI * frequency * i / kSampleRate);
    put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767))), 2);
  }
  return WriteBytes(path, file);
}

// The byte at (x, y, channel) of frame `t` (0 to 1) of the transition from `a` to `b`.
uint8_t TransitionByte(TransitionLook look, const Graphics::Image& a, const Graphics::Image& b, int x, int y, int channel,
                       double t) {
  auto byte = [&](const Graphics::Image& image, int column) {
    return double(image.Data()[image.Stride() * y + size_t(column) * 4 + channel]);
  };
  const bool alpha = channel == 3;
  double value = 0;
  switch (look) {
    case TransitionLook::Dissolve:
      value = byte(a, x) + (byte(b, x) - byte(a, x)) * t;
      break;
    case TransitionLook::DipToBlack: {
      const double level = t < 0.5 ? 1.0 - t * 2 : t * 2 - 1.0;
      value = alpha ? 255.0 : (t < 0.5 ? byte(a, x) : byte(b, x)) * level;
      break;
    }
    case TransitionLook::SlideLeft: {
      const int edge = int(std::lround(kIconWidth * (1.0 - t)));  // the second picture's left edge
      value = x >= edge ? byte(b, x - edge) : byte(a, x);
      break;
    }
  }
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

// A short movie of the transition from one picture to the other; its last frame is all the second.
bool WriteTransitionMovie(const fs::path& path, double seconds, TransitionLook look, const Graphics::Image& from,
                          const Graphics::Image& to) {
  std::error_code fsError;
  fs::create_directories(path.parent_path(), fsError);
  AV::Error error;
  std::unique_ptr<AV::AssetWriter> writer = AV::AssetWriter::Create(path.string(), AV::FileType::QuickTimeMovie, &error);
  if (!writer) return false;
  AV::VideoEncoderSettings video;
  video.width = kIconWidth;
  video.height = kIconHeight;
  video.expectedFrameRate = 30;
  video.timeScale = 600;
  if (!writer->AddVideoInput(video) || !writer->StartWriting()) return false;
  const int frames = static_cast<int>(seconds * 30);
  for (int frame = 0; frame < frames; ++frame) {
    const double t = frames > 1 ? double(frame) / (frames - 1) : 1.0;
    std::vector<uint8_t> pixels(static_cast<size_t>(kIconWidth) * kIconHeight * 4);
    for (int y = 0; y < kIconHeight; ++y) {
      for (int x = 0; x < kIconWidth; ++x) {
        for (int channel = 0; channel < 4; ++channel)
          pixels[(static_cast<size_t>(y) * kIconWidth + x) * 4 + channel] = TransitionByte(look, from, to, x, y, channel, t);
      }
    }
    if (!writer->AppendVideoFrame(pixels.data(), kIconWidth, kIconHeight, kIconWidth * 4, AV::Time(int64_t{frame} * 20, 600))) {
      return false;
    }
  }
  return writer->FinishWriting();
}

// ---- Scenes ----

class SceneBuilder {
 public:
  SceneBuilder() : instance_(REZAdapter::CreateREZInstance()) { instance_->Initialize("instanceInternal", 0); }
  ~SceneBuilder() { instance_->Shutdown(); }
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;

  bool Build(const SceneSpec& spec, const fs::path& content, std::string& problem) {
    const std::shared_ptr<REZAdapter::IIMGSceneEdit> edit = instance_->GetSceneEdit();
    auto* concrete = dynamic_cast<REZAdapter::CIMGInstance*>(instance_.get());
    if (!edit || !concrete || !edit->CreateNewScene()) return Problem(problem, "no new scene");
    factory_ = concrete->GetGraphFactory();
    duration_ = spec.duration;
    edit->SetDuration(1, spec.duration);
    factory_->SetDefaultObjectTime(REZEngine::ObjectTime(0.0, spec.duration));
    scene_ = factory_->GetObjectOfClass("Scene", 0);
    if (!scene_) return Problem(problem, "no scene object");
    Set(scene_, "SceneDuration", Value(spec.duration));
    Set(scene_, "IconTime", Value(spec.iconTime));

    for (size_t i = 0; i < spec.zones.size(); ++i) AddZone(static_cast<int>(i) + 1, spec.zones[i], spec.motion && i == 0);
    if (spec.ring) AddRing();
    for (const Caption& caption : spec.captions) {
      if (!AddCaption(caption)) return Problem(problem, "a caption could not be placed");
    }

    const fs::path scenePath = content / (std::string(spec.path) + ".ixl");
    std::error_code error;
    fs::create_directories(scenePath.parent_path(), error);
    if (!edit->WriteSceneToFile(scenePath.c_str(), "")) return Problem(problem, "the scene was not written");

    // The icon is drawn from the written file, as the library reads it.
    if (!edit->CreateSceneFromFile(scenePath.c_str(), true)) return Problem(problem, "the written scene does not read back");
    std::string why;
    const Graphics::Image icon = BuiltInContent::RenderSceneFrame(*instance_, kIconWidth, kIconHeight, spec.iconTime, &why);
    if (!icon) return Problem(problem, "no icon: " + why);
    fs::path iconPath = scenePath;
    iconPath.replace_extension(".png");
    if (!WriteBytes(iconPath, Graphics::EncodePNG(icon))) return Problem(problem, "the icon was not written");
    return true;
  }

 private:
  static bool Problem(std::string& problem, const std::string& why) {
    problem = why;
    return false;
  }
  static void Set(const std::shared_ptr<Object>& object, const char* name, const Value& value) {
    object->GetParameterList().FindParameter(name).SetValue(value);
  }
  std::shared_ptr<Object> Placed(const char* className) {
    std::shared_ptr<Object> object = factory_->CreateObject(className, true);
    factory_->CreateConnection(REZEngine::ctSceneToRoot, scene_, object);
    return object;
  }

  void AddZone(int number, const Zone& zone, bool motion) {
    std::shared_ptr<Object> image = factory_->CreateObject("ImageExplicit", true);
    factory_->CreateConnection(REZEngine::ctSceneToImage, scene_, image);
    Set(image, "DropZone", Value(int32_t{number}));
    Set(image, "Modifiable", Value("mtDrop"));
    image->SetObjectTime(REZEngine::ObjectTime(zone.start * duration_, zone.end * duration_));

    std::shared_ptr<Object> pip = Placed("PIP");
    Set(pip, "Name", Value("Drop " + std::to_string(number) + ".Object"));
    Set(pip, "Flags", Value("fMoveable"));
    // The picture-in-picture node draws a place at twice its distance from the frame's centre.
    Set(pip, "PipX", Value(0.5 + (zone.x - 0.5) / 2));
    Set(pip, "PipY", Value(0.5 + (zone.y - 0.5) / 2));
    Set(pip, "PipWidth", Value(zone.width));
    Set(pip, "PipHeight", Value(zone.height));
    pip->SetObjectTime(REZEngine::ObjectTime(zone.start * duration_, zone.end * duration_));
    if (zone.hidden) Set(pip, "Visible", Value(false));
    if (zone.width < 1.0) {
      Set(pip, "BorderSize", Value(0.02));
      Set(pip, "BorderRed", Value(1.0));
      Set(pip, "BorderGreen", Value(1.0));
      Set(pip, "BorderBlue", Value(1.0));
    }
    if (std::shared_ptr<Object> material = pip->FindChild(REZEngine::ctObjectToMaterial, nullptr)) {
      Set(material, "MainImage", Value(image->GetObjectID()));
    }
    if (motion) AddPanAndZoom(pip);
  }

  // A slow push in: the position (x and y) and the scale (x and y) of the drop zone, each keyed
  // at its start and its end, on one keyframer for the position and one for the scale.
  void AddPanAndZoom(const std::shared_ptr<Object>& target) {
    const struct Curve {
      const char* parameter;
      double from, to;
    } position[] = {{"PositionX", 0.0, 0.05}, {"PositionY", 0.0, 0.03}},
      scale[] = {{"ScaleX", 1.0, 1.15}, {"ScaleY", 1.0, 1.15}};
    const std::pair<const char*, const Curve*> keyframers[] = {{"PositionX;PositionY", position},
                                                               {"ScaleX;ScaleY", scale}};
    for (const auto& [parameters, curves] : keyframers) {
      auto keyframer = std::dynamic_pointer_cast<REZObjectsStandard::Keyframer>(factory_->CreateObject("Keyframer", true));
      if (!keyframer) continue;
      factory_->CreateConnection(REZEngine::ctObjectToBehavior, target, keyframer);
      Set(keyframer, "ModifyParameters", Value(parameters));
      for (int c = 0; c < 2; ++c) {
        keyframer->SetKey(curves[c].parameter, -1, 0, false, 0.0, curves[c].from, 0, 0, 0, 0);
        keyframer->SetKey(curves[c].parameter, -1, 0, false, duration_, curves[c].to, 0, 0, 0, 0);
      }
    }
  }

  // A look of one face filled with the colour.
  std::shared_ptr<Object> NewLook(double red, double green, double blue) {
    std::shared_ptr<Object> look = factory_->CreateObject("Look", true);
    factory_->CreateConnection(REZEngine::ctSceneToLook, scene_, look);
    std::shared_ptr<Object> face = factory_->CreateObject("Detail", true);
    Set(face, "FillColorRed", Value(red));
    Set(face, "FillColorGreen", Value(green));
    Set(face, "FillColorBlue", Value(blue));
    factory_->CreateConnection(REZEngine::ctLookToDetail, look, face);
    return look;
  }

  void AddRing() {
    std::shared_ptr<Object> look = NewLook(0.95, 0.55, 0.15);
    std::shared_ptr<Object> shape = factory_->CreateObject("ShapeLayer", false);
    Set(shape, "LookID", Value(look->GetObjectID()));
    Set(shape, "ScaleX", Value(0.6));
    Set(shape, "ScaleY", Value(0.6));
    shape->Initialize(true);
    factory_->CreateConnection(REZEngine::ctSceneToRoot, scene_, shape);
  }

  // Where an object lies on the frame: its outline's top, middle and bottom (fractions of the
  // frame's height from the top), as the engine that draws it places it.
  struct Extent {
    double top, middle, bottom;
  };
  std::optional<Extent> Measure(const std::shared_ptr<Object>& object) {
    const std::shared_ptr<REZAdapter::IIMGGeometry> geometry = instance_->GetGeometry();
    if (!geometry || !geometry->SetGeometryResolution(kIconWidth * 4, kIconHeight * 4, 1.0, 30) ||
        !geometry->CalculateGeometryBounds())
      return std::nullopt;
    const REZEngine::Bounds bounds = geometry->GetGeometryBounds(object->GetObjectID());
    const double top = std::min({bounds.leftTop.y, bounds.rightTop.y, bounds.leftBottom.y, bounds.rightBottom.y});
    const double bottom = std::max({bounds.leftTop.y, bounds.rightTop.y, bounds.leftBottom.y, bounds.rightBottom.y});
    if (!(bottom > top)) return std::nullopt;
    return Extent{top, (top + bottom) / 2, bottom};
  }

  // Moves the object up or down until its middle lies at `middle` (from the top): the position
  // maps onto the frame in a straight line, found from two trial positions.
  bool PlaceMiddleAt(const std::shared_ptr<Object>& object, double middle) {
    auto middleFor = [&](double position) -> std::optional<double> {
      instance_->SetParmDouble(object->GetObjectID(), "PositionY", position);
      const std::optional<Extent> extent = Measure(object);
      return extent ? std::optional<double>(extent->middle) : std::nullopt;
    };
    const std::optional<double> at0 = middleFor(0.0), at1 = middleFor(1.0);
    if (!at0 || !at1 || std::abs(*at1 - *at0) < 1e-6) return false;
    instance_->SetParmDouble(object->GetObjectID(), "PositionY", (middle - *at0) / (*at1 - *at0));
    const std::optional<Extent> placed = Measure(object);
    return placed && std::abs(placed->middle - middle) < 0.005;
  }

  bool AddCaption(const Caption& caption) {
    std::shared_ptr<Object> bar = Placed("Plane");
    Set(bar, "ObjectColorRed", Value(caption.bar ? 0.1 : 0.95));
    Set(bar, "ObjectColorGreen", Value(caption.bar ? 0.2 : 0.75));
    Set(bar, "ObjectColorBlue", Value(caption.bar ? 0.45 : 0.2));
    Set(bar, "ObjectColorAlpha", Value(0.85));
    Set(bar, "Width", Value(caption.bar ? 1.0 : 0.5));
    Set(bar, "Height", Value(caption.bar ? 0.2 : 0.05));
    std::shared_ptr<Object> look = NewLook(1.0, 1.0, 1.0);
    std::shared_ptr<Object> text = Placed("TextLayer");
    std::shared_ptr<Object> font = factory_->CreateObject("Font", true);
    factory_->CreateConnection(REZEngine::ctSceneToFont, scene_, font);
    Set(font, "FontFamily", Value("HelveticaNeue-Bold"));
    Set(font, "PointsHeight", Value(int32_t{48}));
    Set(text, "CurrentFontID", Value(font->GetObjectID()));
    Set(text, "CurrentLookID", Value(look->GetObjectID()));
    Set(text, "TextString", Value("Your Text Here"));
    text->Rebuild();
    // The text's middle where the design puts it; the bar behind it, or the rule just below it.
    if (!PlaceMiddleAt(text, 1.0 - caption.y)) return false;
    const std::optional<Extent> letters = Measure(text);
    if (!letters) return false;
    if (caption.bar) return PlaceMiddleAt(bar, letters->middle);
    const std::optional<Extent> rule = Measure(bar);
    return rule && PlaceMiddleAt(bar, letters->bottom + kRuleGap + (rule->bottom - rule->top) / 2);
  }

  std::shared_ptr<REZAdapter::IIMGInstance> instance_;
  REZEngine::GraphFactory* factory_ = nullptr;
  std::shared_ptr<Object> scene_;
  double duration_ = 0.0;
};

// ---- The parts of the bundle ----

bool WriteDropZonePictures(const fs::path& content) {
  bool ok = true;
  for (int zone = 1; zone <= 9; ++zone) {
    const Graphics::Color color = DropZoneColor(zone);
    char name[32];
    std::snprintf(name, sizeof name, "DropZone%02d", zone);
    const fs::path folder = content / "REZ-Templates" / "-Assets";
    ok &= WriteBytes(folder / (std::string(name) + ".jpg"),
                     Graphics::EncodeJPEG(Filled(kDropZonePictureWidth, kDropZonePictureHeight, color, Lighter(color)), 0.9));
    ok &= WriteBytes(folder / (std::string(name) + "Button.png"),
                     Graphics::EncodePNG(Filled(kIconHeight, kIconHeight, color, Lighter(color))));
  }
  return ok;
}

std::string PlistString(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

bool WriteTransitions(const fs::path& bundle) {
  const fs::path content = bundle / "Content";
  const Graphics::Image a = Filled(kIconWidth, kIconHeight, DropZoneColor(1), Lighter(DropZoneColor(1)));
  const Graphics::Image b = Filled(kIconWidth, kIconHeight, DropZoneColor(2), Lighter(DropZoneColor(2)));
  std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<plist version=\"1.0\">\n<dict>\n";
  bool ok = true;
  for (const TransitionSpec& t : kTransitions) {
    const std::string movie = std::string("Content/Transitions/") + t.file + ".mov";
    const std::string icon = std::string("Content/Transitions/") + t.file + ".png";
    const bool toBlack = t.look == TransitionLook::DipToBlack;
    ok &= WriteTransitionMovie(bundle / movie, t.duration, t.look, a, b);
    // The icon: the first picture on the left, the second on the right (through black for the dip).
    Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{kIconWidth, kIconHeight});
    context.SetFillColor(DropZoneColor(1));
    context.FillRect(Graphics::Rect(0, 0, kIconWidth / 2.0, kIconHeight));
    context.SetFillColor(DropZoneColor(2));
    context.FillRect(Graphics::Rect(kIconWidth / 2.0, 0, kIconWidth / 2.0, kIconHeight));
    if (toBlack) {
      context.SetFillColor(Graphics::Color::Black());
      context.FillRect(Graphics::Rect(kIconWidth * 0.4, 0, kIconWidth * 0.2, kIconHeight));
    }
    ok &= WriteBytes(bundle / icon, Graphics::EncodePNG(context.MakeImage()));
    char numbers[512];
    std::snprintf(numbers, sizeof numbers,
                  "\t\t<key>duration</key><real>%.3f</real>\n"
                  "\t\t<key>inputastart</key><real>%.3f</real>\n\t\t<key>inputaduration</key><real>%.3f</real>\n"
                  "\t\t<key>inputbstart</key><real>%.3f</real>\n\t\t<key>inputbduration</key><real>%.3f</real>\n",
                  t.duration, t.aStart, t.aDuration, t.bStart, t.bDuration);
    plist += std::string("\t<key>") + t.key + "</key>\n\t<dict>\n";
    plist += "\t\t<key>URL</key><string>" + PlistString(movie) + "</string>\n";
    plist += "\t\t<key>group</key><string>" + PlistString(t.group) + "</string>\n";
    plist += "\t\t<key>title</key><string>" + PlistString(t.title) + "</string>\n";
    plist += numbers;
    plist += "\t\t<key>iconpath</key><string>" + PlistString(icon) + "</string>\n\t</dict>\n";
  }
  plist += "</dict>\n</plist>\n";
  return ok && WriteText(bundle / "Transitions.plist", plist);
}

bool WriteSounds(const fs::path& content) {
  bool ok = true;
  for (const SoundSpec& sound : kSounds) ok &= WriteTone(content / "Sound Effects" / sound.path, sound.frequency, sound.seconds);
  return ok;
}

// The catalogue of collections: a name and its icon, and the items of each collection.
bool WriteCatalogue(const fs::path& content) {
  const fs::path path = content / "content.db";
  std::error_code error;
  fs::remove(path, error);
  const struct {
    const char* name;
    const char* icon;
    std::vector<const char*> items;
  } collections[] = {
      {"Tribute", "Collections/Tribute.png",
       {"REZ-Templates/Tribute/01 - Opening.ixl", "REZ-Templates/Tribute/02 - Segue A.ixl",
        "REZ-Templates/Tribute/04 - Ending.ixl", "Titles/Tribute/01 - Lower 3rd A.ixl"}},
      {"Picture in Picture", "Collections/Picture in Picture.png",
       {"REZ-Templates/Picture in Picture/PiP.ixl", "REZ-Templates/Picture in Picture/2 PiPs Moving.ixl"}},
  };
  SQLite::Database db;
  if (!db.Open(path.string(), SQLite::OpenMode::ReadWriteCreate)) return false;
  bool ok = db.Execute("CREATE TABLE ContentVersion (version INTEGER);") &&
            db.Execute("INSERT INTO ContentVersion VALUES (1);") &&
            db.Execute("CREATE TABLE Collections (name TEXT, iconpath TEXT);") &&
            db.Execute("CREATE TABLE Items (collection TEXT, itempath TEXT);");
  int index = 0;
  for (const auto& collection : collections) {
    ok = ok && db.Execute("INSERT INTO Collections VALUES (?, ?);", std::string(collection.name), std::string(collection.icon));
    for (const char* item : collection.items) {
      ok = ok && db.Execute("INSERT INTO Items VALUES (?, ?);", std::string(collection.name), std::string(item));
    }
    const Graphics::Color color = DropZoneColor(++index);
    ok = ok && WriteBytes(content / collection.icon, Graphics::EncodePNG(Filled(kIconWidth, kIconHeight, color, Lighter(color))));
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <bundle folder>\n", argv[0]);
    return 2;
  }
  const fs::path bundle = fs::absolute(argv[1]);
  const fs::path content = bundle / "Content";
  // The scenes name their pictures inside this bundle.
  setenv("TARNWICK_BUNDLE", bundle.c_str(), 1);
  std::error_code error;
  for (const char* generated : {"Titles", "REZ-Templates", "Presets", "Sound Effects", "Transitions", "Collections"}) {
    fs::remove_all(content / generated, error);
  }
  fs::create_directories(content, error);

  int failed = 0;
  auto check = [&failed](bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "cannot write %s\n", what.c_str());
    ++failed;
  };
  check(WriteDropZonePictures(content), "the drop-zone pictures");
  {
    SceneBuilder builder;
    for (const SceneSpec& spec : Scenes()) {
      std::string problem;
      check(builder.Build(spec, content, problem), std::string(spec.path) + ".ixl: " + problem);
    }
  }
  check(WriteTransitions(bundle), "the transitions");
  check(WriteSounds(content), "the sound effects");
  check(WriteCatalogue(content), "content.db");
  check(WriteBytes(bundle / "BlankVideoIcon.png",
                   Graphics::EncodePNG(Filled(kIconWidth, kIconHeight, Graphics::Color::Black(), Graphics::Color::Gray(0.3)))),
        "BlankVideoIcon.png");
  return failed == 0 ? 0 : 1;
}
