// The inspector's pan-and-zoom rows: reset, copy and swap of the start and end keys of the four
// parameters, and the switch between an even motion and one that eases in and out. Each press
// is one scene commit, one undo unit.
#include <cstring>
#include <vector>

#include "App/Shell/KivGlobals.h"
#include "App/Tools/AttributesController.h"
#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGKeyframer.h"
#include "Components/REZEngine/REZAdapter/IIMGObject.h"
#include "Host/Foundation/UserDefaults.h"

namespace Tools {
namespace {

using REZAdapter::CurveKey;
using TimelineModel::Time;

Shell::KivGlobals& G() { return Shell::KivGlobals::sharedGlobals(); }

// The handlers run over all four names. A name's first five letters also decide its reset value: 1
// for the two that begin with "Scale", 0 for the others.
constexpr const char* kParameters[] = {"PositionX", "PositionY", "ScaleX", "ScaleY"};
constexpr int32_t kLinear = 0;
constexpr int32_t kBezier = 1;

// Looks for the name as a substring of the object's "ModifyParameters" string; a null string
// counts as not animating it. None of the four names above contains another, so one cannot match
// in place of another.
bool Animates(REZAdapter::IIMGInstance& instance, int32_t id, const char* parameter) {
  const char* modified = instance.GetParmString(id, "ModifyParameters");
  return modified && std::strstr(modified, parameter) != nullptr;
}

// Every keyframer that animates the parameter, in scene order.
std::vector<std::shared_ptr<REZAdapter::IIMGKeyframer>> Keyframers(REZAdapter::IIMGInstance& instance,
                                                                   const char* parameter) {
  std::vector<std::shared_ptr<REZAdapter::IIMGKeyframer>> found;
  auto scene = instance.GetSceneEdit();
  // Without a scene to edit the list is empty, and the callers' loops then change nothing.
  if (!scene) return found;
  const int32_t count = scene->GetObjectCount("Keyframer");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = scene->GetObject("Keyframer", i);
    if (id == -1 || !Animates(instance, id, parameter)) continue;
    auto object = scene->GetObjectByID(id);
    if (auto keyframer = object ? object->GetKeyframer() : nullptr) found.push_back(keyframer);
  }
  return found;
}

// Null without a player or without a scene. It does not ask which clip the player holds;
// panAndZoomButton and switchChanged settle that through playerFor before they change a key.
std::shared_ptr<REZAdapter::IIMGInstance> PlayerScene() {
  const auto player = G().getRMPlayer();
  return player ? player->GetREZInstance(true) : nullptr;
}

// A key the curve lacks comes back with index -1; written back it would add a key.
bool Present(const CurveKey& key) { return key.index != -1; }

}  // namespace

// Reads the whole key, replaces only its value and writes it back, so the curve type and the other
// fields stay as they were read.
void AttributesController::setKeyParameter(const char* parameter, int32_t keyIndex, double value) {
  const auto instance = PlayerScene();
  if (!instance) return;
  for (const auto& keyframer : Keyframers(*instance, parameter)) {
    CurveKey key = keyframer->GetKey(parameter, keyIndex);
    if (!Present(key)) continue;
    key.value = value;
    keyframer->SetKey(parameter, key, false);
  }
}

// Only the value travels. The target key is read first and keeps its own index and curve fields,
// so the copy never lands on the source key's place.
void AttributesController::copyKeyParameter(const char* parameter, int32_t fromKeyIndex, int32_t toKeyIndex) {
  const auto instance = PlayerScene();
  if (!instance) return;
  for (const auto& keyframer : Keyframers(*instance, parameter)) {
    const CurveKey from = keyframer->GetKey(parameter, fromKeyIndex);
    CurveKey to = keyframer->GetKey(parameter, toKeyIndex);
    // Both keys must exist: a missing source has no value to give, and a missing target would be
    // added by the write.
    if (!Present(from) || !Present(to)) continue;
    to.value = from.value;
    keyframer->SetKey(parameter, to, false);
  }
}

// Both keys are read before either is written, so the first write cannot spoil the second. With
// values 1 and 1.5 at keys 0 and 1, the curve ends with 1.5 and 1, each key keeping its index and
// curve type.
void AttributesController::swapKeyParameter(const char* parameter, int32_t fromKeyIndex, int32_t toKeyIndex) {
  const auto instance = PlayerScene();
  if (!instance) return;
  for (const auto& keyframer : Keyframers(*instance, parameter)) {
    CurveKey a = keyframer->GetKey(parameter, fromKeyIndex);
    CurveKey b = keyframer->GetKey(parameter, toKeyIndex);
    if (!Present(a) || !Present(b)) continue;
    std::swap(a.value, b.value);
    keyframer->SetKey(parameter, b, false);
    keyframer->SetKey(parameter, a, false);
  }
}

// The shared path of the five buttons: closes an open text, moves the playhead to the end of the
// clip being edited, runs the change once for each parameter, then commits through
// updateREZForCell.
void AttributesController::panAndZoomButton(UI::UIControl& sender, bool toLastFrame,
                                            const std::function<void(const char*)>& change) {
  // Stores a text still being typed first, so it is committed apart from this press.
  dismissTextEditing();
  auto cell = cellForTag(sender.tag());
  if (!cell || !cell->clip) return;
  auto& globals = G();
  const Time start = cell->clip->GetStartTime();
  // Start plus duration is the first moment after the clip, so one frame step is taken off. A clip
  // at 100 lasting 50, with a step of 1, gives 149.
  const Time time = toLastFrame ? start + cell->clip->GetDuration() - globals.singleStepTime() : start;
  globals.setCurrentTime(time, this);
  // Only the clip's own scene is changed.
  if (playerFor(*cell)) {
    for (const char* parameter : kParameters) change(parameter);
  }
  updateREZForCell(*cell);
}

// Key 0 is the start of the motion and key 1 its end; the playhead goes to the frame whose key is
// changed.
void AttributesController::pressedResetStart(UI::UIControl& sender) {
  // strncmp gives 0 on a match, so the first branch is for the other names: "PositionX" resets to
  // 0 and "ScaleX" to 1.
  panAndZoomButton(sender, false, [this](const char* p) { setKeyParameter(p, 0, std::strncmp(p, "Scale", 5) ? 0 : 1); });
}

void AttributesController::pressedCopyStart(UI::UIControl& sender) {
  panAndZoomButton(sender, true, [this](const char* p) { copyKeyParameter(p, 0, 1); });
}

void AttributesController::pressedSwap(UI::UIControl& sender) {
  panAndZoomButton(sender, true, [this](const char* p) { swapKeyParameter(p, 0, 1); });
}

void AttributesController::pressedResetEnd(UI::UIControl& sender) {
  panAndZoomButton(sender, true, [this](const char* p) { setKeyParameter(p, 1, std::strncmp(p, "Scale", 5) ? 0 : 1); });
}

void AttributesController::pressedCopyEnd(UI::UIControl& sender) {
  panAndZoomButton(sender, false, [this](const char* p) { copyKeyParameter(p, 1, 0); });
}

// Answers false, an even motion, when there is no scene or no keyframer for the position. The type
// is read from key 1.
bool AttributesController::isPanAndZoomBezier() const {
  const auto instance = PlayerScene();
  if (!instance) return false;
  // The first keyframer of the position decides.
  const auto found = Keyframers(*instance, "PositionX");
  return !found.empty() && found.front()->GetKey("PositionX", 1).keyType == kBezier;
}

// Each list is looked up by its X name alone, and the same keyframer then serves Y. Nothing is
// written unless both a position and a scale keyframer exist.
void AttributesController::SetPanAndZoomBezier(bool bezier) {
  const auto instance = PlayerScene();
  if (!instance) return;
  // The last keyframer of each.
  const auto positions = Keyframers(*instance, "PositionX");
  const auto scales = Keyframers(*instance, "ScaleX");
  if (positions.empty() || scales.empty()) return;
  const auto& position = positions.back();
  const auto& scale = scales.back();
  // Plain pointers are enough here, as the two lists own the keyframers until the method returns.
  const std::pair<REZAdapter::IIMGKeyframer*, const char*> curves[] = {
      {position.get(), "PositionX"}, {position.get(), "PositionY"}, {scale.get(), "ScaleX"}, {scale.get(), "ScaleY"}};
  for (const auto& [keyframer, parameter] : curves) {
    for (int32_t index : {0, 1}) {
      CurveKey key = keyframer->GetKey(parameter, index);
      if (!Present(key)) continue;
      key.keyType = bezier ? kBezier : kLinear;
      // The linear case writes 0 to both fields, so no 0.5 from an earlier bezier setting stays in
      // the key.
      key.ckcInX = bezier ? 0.5 : 0;
      key.ckcOutX = bezier ? 0.5 : 0;
      keyframer->SetKey(parameter, key, false);
    }
  }
}

// Flips the switch here and reads the new state afterwards. Rows other than "pzCurve" get no
// further than the flip.
void AttributesController::switchChanged(UI::UIControl& sender) {
  dismissTextEditing();
  sender.setSelected(!sender.isSelected());
  auto cell = cellForTag(sender.tag());
  if (!cell || cell->parmName != "pzCurve") return;
  const bool bezier = sender.isSelected();
  if (playerFor(*cell)) SetPanAndZoomBezier(bezier);
  // The editor's next pan-and-zoom follows it.
  Foundation::UserDefaults::Standard().SetBool(kPanAndZoomAccelSetting, bezier);
  updateREZForCell(*cell);
}

}  // namespace Tools
