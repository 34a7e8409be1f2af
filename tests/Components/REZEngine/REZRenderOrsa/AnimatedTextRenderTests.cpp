// An animated text layer drawn frame after frame, with edits between the frames, gives at every
// frame the very picture of the same title built anew at that time: what the text layer and the
// bridge keep from frame to frame never shows an old place, colour or letter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/Behavior.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"
#include "Components/RenderEngine/IBuffer.h"
#include "Components/RenderEngine/IEngine.h"
#include "Components/RenderEngine/IInstance.h"
#include "Components/RenderEngine/InstanceSettings.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "tests/Components/REZEngine/REZRenderOrsa/TitleRenderFixture.h"

namespace {

using REZEngine::Object;
using REZEngine::Value;

constexpr int32_t kWidth = 192;
constexpr int32_t kHeight = 108;

// What animates the letters and their details, and the engine's mode: while a title is edited
// (2) an edit of a look's detail reaches the layers that use it; in playback (0) it shows
// where the layer is animated.
struct Motion {
  const char* name;
  bool moveLetters;
  bool fadeDetails;
  int32_t mode;
};
void PrintTo(const Motion& motion, std::ostream* out) { *out << motion.name; }

// Everything an edit may change; a title is built from it, or brought to it by edits.
struct TitleState {
  std::string text = "Quick brown foxes\njump over dogs";
  std::string justify = "tjhCenter";
  int32_t points = 30;
  double faceRed = 1.0, faceOpacity = 1.0;
  double shadowOffsetX = 0.01, shadowOffsetY = -0.01;
  bool shadowVisible = true;
  double positionX = 0.0;
};

void Set(const std::shared_ptr<Object>& object, const char* name, const Value& value) {
  object->GetParameterList().FindParameter(name).SetValue(value);
}

// One title under the bridge and the real render engine, headless: a look of a shadow and a
// face, a font, a text layer whose letters a Transformer may move and turn one after another and
// whose details a Fader may fade.
class AnimatedTitle {
 public:
  AnimatedTitle(const TitleState& state, const Motion& motion) {
    factory_ = REZEngine::GraphFactory::CreateGraphFactory();
    factory_->SetDuration(REZEngine::tmNoChange, 10);
    factory_->SetREZMode(motion.mode);
    factory_->SetResolution(kWidth, kHeight, 1.0);
    bridge_ = std::dynamic_pointer_cast<REZRenderOrsa::RenderOrsa>(factory_->CreateObject("RenderOrsa", true));
    scene_ = factory_->CreateObject("Scene", true);
    Set(scene_, "SceneWidth", Value(kWidth));
    Set(scene_, "SceneHeight", Value(kHeight));
    Set(scene_, "ScenePixelAspect", Value(1.0));
    look_ = factory_->CreateObject("Look", true);
    factory_->CreateConnection(REZEngine::ctSceneToLook, scene_, look_);
    shadow_ = Detail("dtShadow", 0.0, 0.0, 1.0);
    face_ = Detail("dtFace", 1.0, 1.0, 1.0);
    font_ = factory_->CreateObject("Font", true);
    layer_ = factory_->CreateObject("TextLayer", true);
    Set(layer_, "CurrentFontID", Value(font_->GetObjectID()));
    Set(layer_, "CurrentLookID", Value(look_->GetObjectID()));
    Apply(state);
    layer_->Rebuild();
    factory_->CreateConnection(REZEngine::ctSceneToRoot, scene_, layer_);
    if (motion.moveLetters) {
      Behaviour("Transformer", "Letters", [](const std::shared_ptr<Object>& transformer) {
        Set(transformer, "FinalPositionY", Value(0.05));
        Set(transformer, "FinalRotationZ", Value(30.0));
      });
    }
    if (motion.fadeDetails) {
      Behaviour("Fader", "Details", [](const std::shared_ptr<Object>& fader) {
        Set(fader, "OpacityStart", Value(0.2));
        Set(fader, "OpacityEnd", Value(1.0));
      });
    }

    engine_ = Orsa::GetEngine();
    instance_ = engine_->CreateInstance();
    Orsa::InstanceSettings settings(nullptr, kWidth, kHeight, Orsa::pfBGRA32, 1.0, 0, true, "");
    settings.input = Orsa::TopDownImage(Orsa::pfBGRA32, kWidth, kHeight);
    settings.output = settings.input;
    ok_ = bridge_ && instance_ && instance_->Initialize(settings);
    if (!ok_) return;
    orsaScene_ = instance_->CreateScene();
    sample_ = instance_->CreateSample(orsaScene_);
    output_ = instance_->GetBuffer(Orsa::btOutput, settings.output, 0, 0, false);
    sample_->SetOutputBuffer(output_);
    bridge_->SetOrsaInterfaces(instance_, orsaScene_);
    bridge_->SetOrsaSample(sample_);
    factory_->CreateConnection(REZEngine::ctRenderToScene, bridge_, scene_);
  }

  ~AnimatedTitle() {
    if (built_) bridge_->ResourceEnd();
    bridge_.reset();
    factory_->DestroyAllObjects();
    factory_.reset();
    output_.reset();
    sample_.reset();
    orsaScene_.reset();
    if (instance_) instance_->Shutdown();
  }

  bool Ok() const { return ok_; }

  // Brings the title to the state through the objects' parameters, as the inspector does.
  void Apply(const TitleState& state) {
    Set(layer_, "TextString", Value(state.text));
    Set(layer_, "JustifyHorizontal", Value(state.justify));
    Set(layer_, "PositionX", Value(state.positionX));
    if (font_->GetParameterList().FindParameter("PointsHeight").GetValue().AsLong() != state.points) {
      Set(font_, "PointsHeight", Value(state.points));
      // A new size is a new layout: the layer is built again before the next frame.
      Set(layer_, "IsTextChanged", Value(true));
      layer_->SetNeedRebuild(true);
      factory_->SetResourceValuesChanged(true);
    }
    Set(face_, "FillColorRed", Value(state.faceRed));
    Set(face_, "Opacity", Value(state.faceOpacity));
    Set(shadow_, "OffsetX", Value(state.shadowOffsetX));
    Set(shadow_, "OffsetY", Value(state.shadowOffsetY));
    Set(shadow_, "Visible", Value(state.shadowVisible));
  }

  // The frame at the time, built first where the title asks for it, as the preview does.
  std::vector<uint8_t> Frame(double seconds) {
    factory_->SetCurrentTime(seconds);
    if (!built_ || factory_->GetResourceValuesChanged()) {
      if (built_) bridge_->ResourceEnd();
      EXPECT_TRUE(bridge_->ResourceBegin());
      built_ = true;
    }
    EXPECT_TRUE(bridge_->Process());
    EXPECT_TRUE(instance_->RenderSample(orsaScene_, sample_));
    EXPECT_TRUE(instance_->DoReadback(sample_));
    std::vector<uint8_t> bytes;
    OrsaRender::LockedData locked = output_->Lock(false);
    if (locked.data) {
      const auto* data = static_cast<const uint8_t*>(locked.data);
      for (int32_t y = 0; y < kHeight; ++y) {
        const uint8_t* row = data + static_cast<size_t>(locked.pitch) * y;
        bytes.insert(bytes.end(), row, row + static_cast<size_t>(kWidth) * 4);
      }
    }
    output_->Unlock(false);
    return bytes;
  }

 private:
  std::shared_ptr<Object> Detail(const char* type, double red, double green, double blue) {
    std::shared_ptr<Object> detail = factory_->CreateObject("Detail", true);
    Set(detail, "DetailType", Value(type));
    Set(detail, "FillColorRed", Value(red));
    Set(detail, "FillColorGreen", Value(green));
    Set(detail, "FillColorBlue", Value(blue));
    factory_->CreateConnection(REZEngine::ctLookToDetail, look_, detail);
    return detail;
  }
  template <class Setup>
  void Behaviour(const char* className, const char* division, Setup setup) {
    std::shared_ptr<Object> behaviour = factory_->CreateObject(className, true);
    auto* timed = dynamic_cast<REZEngine::Behavior*>(behaviour.get());
    ASSERT_TRUE(timed) << className;
    timed->SetObjectTime(REZEngine::ObjectTime(0, 3));
    Set(behaviour, "AffectsDivision", Value(division));
    Set(behaviour, "MultiTiming", Value(1.0));
    setup(behaviour);
    factory_->CreateConnection(REZEngine::ctObjectToBehavior, layer_, behaviour);
  }

  std::shared_ptr<REZEngine::GraphFactory> factory_;
  std::shared_ptr<REZRenderOrsa::RenderOrsa> bridge_;
  std::shared_ptr<Object> scene_, look_, shadow_, face_, font_, layer_;
  std::shared_ptr<Orsa::IEngine> engine_;
  std::shared_ptr<Orsa::IInstance> instance_;
  std::shared_ptr<Orsa::IScene> orsaScene_;
  std::shared_ptr<Orsa::ISample> sample_;
  std::shared_ptr<Orsa::IBuffer> output_;
  bool ok_ = false;
  bool built_ = false;
};

// The fixture's render back end and object types; each title has its own graph and instance.
class AnimatedTextRenderTests : public TitleRenderTest::TitleRenderFixture,
                                public ::testing::WithParamInterface<Motion> {};

// How many pixels differ, and the first that does. A layer whose text changed keeps its glyphs
// in other places of its atlas than a new layer would: sampled there, an edge may differ by a
// few steps, where an old place or colour differs by far more.
std::string Difference(const std::vector<uint8_t>& shown, const std::vector<uint8_t>& fresh) {
  constexpr int kTolerance = 8;
  if (shown.size() != fresh.size()) return "pictures of different sizes";
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < shown.size(); i += 4) {
    bool same = true;
    for (size_t c = 0; c < 4; ++c) same = same && std::abs(shown[i + c] - fresh[i + c]) <= kTolerance;
    if (same) continue;
    if (differing++ == 0) first = i / 4;
  }
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels differ, the first at (" + std::to_string(first % kWidth) + ", " +
         std::to_string(first / kWidth) + ")";
}

TEST_P(AnimatedTextRenderTests, EveryFrameIsTheFrameOfTheTitleBuiltAnewAtItsTime) {
  // Frames one after another; before some of them an edit, as a user makes it in the preview.
  struct Step {
    const char* what;
    double seconds;
    void (*edit)(TitleState&);
  };
  const Step steps[] = {
      {"the first frame", 0.0, [](TitleState&) {}},
      {"the letters on their way", 0.5, [](TitleState&) {}},
      {"the same time again", 0.5, [](TitleState&) {}},
      {"the layer moved", 0.9, [](TitleState& s) { s.positionX = 0.1; }},
      {"the face's colour and opacity", 1.2, [](TitleState& s) { s.faceRed = 0.2, s.faceOpacity = 0.6; }},
      {"the shadow's offset", 1.4, [](TitleState& s) { s.shadowOffsetX = 0.03, s.shadowOffsetY = 0.02; }},
      {"the justification", 1.7, [](TitleState& s) { s.justify = "tjhLeft"; }},
      {"a larger font", 2.0, [](TitleState& s) { s.points = 40; }},
      {"another text", 2.3, [](TitleState& s) { s.text = "Lazy dogs\nsleep at dawn\ntoday"; }},
      {"the shadow hidden", 2.6, [](TitleState& s) { s.shadowVisible = false; }},
      {"back in time", 0.7, [](TitleState&) {}},
      {"past the end", 4.0, [](TitleState&) {}},
  };
  TitleState state;
  AnimatedTitle shown(state, GetParam());
  ASSERT_TRUE(shown.Ok()) << "no headless render instance";
  bool anyDrawn = false;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.edit(state);
    shown.Apply(state);
    const std::vector<uint8_t> frame = shown.Frame(step.seconds);
    AnimatedTitle fresh(state, GetParam());
    ASSERT_TRUE(fresh.Ok());
    const std::vector<uint8_t> expected = fresh.Frame(step.seconds);
    ASSERT_EQ(frame.size(), static_cast<size_t>(kWidth) * kHeight * 4);
    EXPECT_EQ(Difference(frame, expected), "");
    for (size_t i = 3; i < frame.size(); i += 4) anyDrawn = anyDrawn || frame[i] > 128;
  }
  EXPECT_TRUE(anyDrawn) << "no letter was drawn";
}

INSTANTIATE_TEST_SUITE_P(Motions, AnimatedTextRenderTests,
                         ::testing::Values(Motion{"EditedStill", false, false, 2}, Motion{"MovedLetters", true, false, 0},
                                           Motion{"MovedLettersFadedDetails", true, true, 0},
                                           Motion{"EditedMovedLetters", true, false, 2}),
                         [](const ::testing::TestParamInfo<Motion>& info) { return std::string(info.param.name); });

}  // namespace
