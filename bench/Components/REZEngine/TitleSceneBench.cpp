// Evaluating a title scene frame by frame: 50 text layers of 10 letters, each with a staggered
// behaviour on its letters, over 10 s at 30 fps. The goal is a tenth of the frame's time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/Behavior.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/SegmentObject.h"

namespace REZEngine {
namespace {

// Together these give 500 letters and 300 frames per benchmark iteration. Durations are in
// seconds, and a frame's time is its number divided by kFPS.
constexpr int kLayers = 50;
constexpr int kLettersPerLayer = 10;
constexpr double kFPS = 30;
constexpr double kSeconds = 10;

// Stand-ins for the standard objects: a scene, a text layer with the real one's divisions, and
// a behaviour that moves, turns and scales each letter by its progress.
class SceneType : public Object::MyType {
 public:
  SceneType() : Object::MyType("Scene", 16) {
    AddClassName("Scene");
    for (const char* name : {"SceneWidth", "SceneHeight"}) AddParameterType({name, nullptr, Value(int32_t{720}), "", "", 0});
  }
  // The override is empty, so the base class's registration does not run for this type. Its size
  // parameters come from the constructor instead, each with the integer value 720.
  void RegisterParameters() override {}
  std::shared_ptr<Object> ConstructObject(int32_t id) override { return Object::Make<Object>(id, GetSelf()); }
};

class TextLayer : public SegmentObject {
 public:
  // The order of the divisions matters, because segments name theirs by index: with "Layer" at 0,
  // the 3 passed for each letter is "Letters", the division the movers are told to affect. The
  // letters hang straight from the one root segment, with no line or word segments between, and
  // sit 0.1 apart, from 0 to 0.9.
  TextLayer(int32_t id, const std::shared_ptr<ObjectType>& type) : SegmentObject(id, type) {
    for (const char* division : {"Layer", "Lines", "Words", "Letters", "Details"}) AddDivision(division);
    auto layer = CreateSegment(0, true, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1);
    AddRootSegment(layer);
    for (int i = 0; i < kLettersPerLayer; ++i) {
      layer->AddChild(CreateSegment(3, false, i * 0.1, 0, 0.1, 0.2, 0, 0, 0, 1, 1, 0, 0, 1, 1));
    }
  }
};

class TextLayerType : public SegmentObject::MyType {
 public:
  TextLayerType() : SegmentObject::MyType("TextLayer", 0) { AddClassName("TextLayer"); }
  std::shared_ptr<Object> ConstructObject(int32_t id) override { return Object::Make<TextLayer>(id, GetSelf()); }
};

class Mover : public Behavior {
 public:
  using Behavior::Behavior;
  // Adds the same progress to each parameter the behaviour modifies. The sum is read from the
  // plain value and written to the calc value, so progress does not pile up from call to call: a
  // value of 0.2 at progress 0.5 gives 0.7, however often this runs.
  bool CalculateAffected(ParameterList& parameters) override {
    double p = GetMultiPercent();
    for (int32_t i = 0; i < GetModifyParametersCount(); ++i) {
      Parameter& parameter = parameters.FindParameter(GetModifyParameter(i));
      parameter.SetCalcValue(Value(parameter.GetValue().AsDouble() + p));
    }
    return true;
  }
};

class MoverType : public Behavior::MyType {
 public:
  MoverType() : Behavior::MyType("Mover", 1024) {
    AddClassName("Mover");
    // The connection type has to match the one TitleScene uses to attach a mover to its layer.
    AddAllowedParent(AllowedConnection("Transform", ctObjectToBehavior));
  }
  std::shared_ptr<Object> ConstructObject(int32_t id) override { return Object::Make<Mover>(id, GetSelf()); }
};

struct TitleScene {
  TitleScene() {
    // The local types are added to the core ones, not put in their place, and the list is handed
    // over before Initialize and before the factory creates anything by name.
    std::vector<GraphFactory::ObjectTypeCreator> creators = GraphFactory::GetCoreObjectTypeCreators();
    creators.push_back([] { return ObjectType::Finish(std::make_shared<SceneType>()); });
    creators.push_back([] { return ObjectType::Finish(std::make_shared<TextLayerType>()); });
    creators.push_back([] { return ObjectType::Finish(std::make_shared<MoverType>()); });
    GraphFactory::SetObjectTypeCreators(creators);
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
    factory->SetDuration(tmNoChange, kSeconds);
    factory->SetFPS(kFPS);
    auto scene = factory->CreateObject("Scene", true);
    for (int i = 0; i < kLayers; ++i) {
      auto layer = factory->CreateObject("TextLayer", true);
      factory->CreateConnection(ctSceneToRoot, scene, layer);
      auto mover = factory->CreateObject("Mover", true);
      // The time spans start 0.1 s apart and last 5 s: mover 0 runs from 0 to 5, mover 49 from 4.9
      // to 9.9. All fit in the 10 s scene, and around 4.95 s all 50 overlap, which is the heaviest
      // stretch.
      mover->SetObjectTime(ObjectTime(0.1 * i, 0.1 * i + 5));
      mover->GetParameterList().FindParameter("AffectsDivision").SetValue(Value("Letters"));
      mover->GetParameterList().FindParameter("MultiTiming").SetValue(Value(0.5));
      mover->GetParameterList().FindParameter("Order").SetValue(Value("ordCenterOut"));
      factory->CreateConnection(ctObjectToBehavior, layer, mover);
    }
    // Collected once everything is built, so Frame walks a ready list. An object created after
    // this would not be evaluated.
    for (int32_t n = 0; n < factory->GetObjectCount(); ++n) objects.push_back(factory->GetObject(n));
  }
  ~TitleScene() {
    // The list's references go first, then the factory's objects, then the factory itself, and the
    // shared type registry is shut down last.
    objects.clear();
    factory->DestroyAllObjects();
    factory.reset();
    GraphFactory::Shutdown();
  }
  // What the adapter runs for a frame before the render engine object.
  void Frame(double time) {
    factory->SetCurrentTime(time);
    // Each phase finishes for every object before the next begins, so no object is processed while
    // another is still unprepared. Merging the loops would break that.
    for (const auto& object : objects) object->Prepare();
    for (const auto& object : objects) object->PreProcess();
    for (const auto& object : objects) object->Process();
    for (const auto& object : objects) object->PostProcess();
    // Cleared at the end, so a change flagged during this frame does not carry over into the next.
    factory->SetResourceValuesChanged(false);
  }
  std::shared_ptr<GraphFactory> factory;
  std::vector<std::shared_ptr<Object>> objects;
};

void BM_TitleSceneFrames(benchmark::State& state) {
  TitleScene scene;
  const int frames = static_cast<int>(kSeconds * kFPS);
  // The slowest single frame over all iterations, in wall-clock seconds. It is never reset, so the
  // very first frames count too.
  double worst = 0;
  for (auto _ : state) {
    for (int f = 0; f < frames; ++f) {
      auto start = std::chrono::steady_clock::now();
      scene.Frame(f / kFPS);
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (seconds > worst) worst = seconds;
    }
  }
  // The goal: one frame's evaluation within a tenth of the frame's time.
  const double budget = 0.1 / kFPS;
  state.SetItemsProcessed(state.iterations() * frames);
  // A rate divides by the elapsed seconds and the inversion turns that over, leaving time per
  // frame. With 300 frames in 0.15 s: 0.3 / 0.15 = 2, inverted 0.5 ms.
  state.counters["ms_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations() * frames) / 1000.0,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The same inversion with the allowed time as the amount: 300 frames may take 1 s in all, so
  // 0.15 s gives 0.15. Above 1 the average frame misses the goal.
  state.counters["budget_ratio"] = benchmark::Counter(
      static_cast<double>(state.iterations() * frames) * budget, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["worst_frame_budget_ratio"] = worst / budget;
}
BENCHMARK(BM_TitleSceneFrames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace REZEngine
