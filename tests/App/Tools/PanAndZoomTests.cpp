// The inspector's pan-and-zoom rows on the built-in preset, whose scene keys position and scale
// at the start and the end: reset, copy both ways and swap keep the key times and move the
// playhead; the curve switch makes the eight keys eased or even; each press is one unit. A
// curve without the key (as scenes keyed only in x are) gets no key written.
#include <gtest/gtest.h>

#include <array>

#include "App/Shell/KivObserver.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGKeyframer.h"
#include "Components/REZEngine/REZAdapter/IIMGObject.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/UserDefaults.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Tools/InspectorFixture.h"

namespace InspectorTest {
namespace {

using Tools::AttrPanAndZoomCell;
using Tools::AttrSwitchCell;
using Values = std::array<double, 4>;  // PositionX, PositionY, ScaleX, ScaleY

// The order must match the places in Values, since setKeys and values pair the two by index.
constexpr const char* kParameters[] = {"PositionX", "PositionY", "ScaleX", "ScaleY"};
const Values kUntouched{0, 0, 1, 1};
const Values kMoved{0.2, 0.1, 1.5, 1.5};

class PanAndZoomTest : public InspectorFixture {
 public:
  // Builds the state each test starts from: the preset with its drop zone filled, a clip made from
  // it with a photo in that zone, and the inspector open on the clip. The keys are written after
  // the inspector is open, because the keyframers are reached through its player.
  void SetUp() override {
    AssetPtr asset = content("Presets/Pan and Zoom/panandzoom.ixl", LibraryModel::atPreset, "Pan and Zoom");
    asset->SetInput(0, true, "drop-1",
                    PI_Paths_FileURLForPath(Foundation::BundleContentFolder() + "/REZ-Templates/-Assets/DropZone01.jpg"),
                    0, 1);
    clip = clipOf(asset);
    ASSERT_TRUE(clip);
    fill(clip, 0, photo("moved.png"));
    controller = open(clip);
    ASSERT_TRUE(controller);
    pz = cell<AttrPanAndZoomCell>(*controller, "pz");
    curve = cell<AttrSwitchCell>(*controller, "pzCurve");
    ASSERT_TRUE(pz && curve);
    // From (0.2, 0.1) at 1.5 to the untouched picture.
    setKeys(0, kMoved);
    setKeys(1, kUntouched);
    // Taken once here as the reference for the tests, which expect edits to change values and
    // curve shapes but not key times.
    startTime = key("PositionX", 0).time;
    endTime = key("PositionX", 1).time;
    ASSERT_GT(endTime, startTime);
  }
  // Every keyframer of the player's scene that animates the parameter.
  std::vector<std::shared_ptr<REZAdapter::IIMGKeyframer>> keyframers(const char* parameter) {
    // The parameter is looked for as a part of the keyframer's list of names, so a keyframer that
    // animates several parameters is found under each of them. Objects without such a list are
    // passed over.
    std::vector<std::shared_ptr<REZAdapter::IIMGKeyframer>> found;
    auto& instance = *player().instance;
    auto edit = instance.GetSceneEdit();
    for (int32_t i = 0; i < edit->GetObjectCount("Keyframer"); ++i) {
      const int32_t id = edit->GetObject("Keyframer", i);
      const char* modified = instance.GetParmString(id, "ModifyParameters");
      if (modified && std::string(modified).find(parameter) != std::string::npos) {
        found.push_back(edit->GetObjectByID(id)->GetKeyframer());
      }
    }
    return found;
  }
  REZAdapter::CurveKey key(const char* parameter, int32_t index) {
    auto found = keyframers(parameter);
    // With several keyframers the last one found speaks for the parameter. With none, a default
    // key is returned rather than a failure.
    return found.empty() ? REZAdapter::CurveKey() : found.back()->GetKey(parameter, index);
  }
  void setKeys(int32_t index, const Values& values) {
    for (size_t p = 0; p < 4; ++p) {
      for (auto& keyframer : keyframers(kParameters[p])) {
        // The key is read, changed in its value and written back, so its time and curve shape
        // stay. An index of -1 means that the curve has no such key.
        REZAdapter::CurveKey k = keyframer->GetKey(kParameters[p], index);
        ASSERT_NE(k.index, -1) << kParameters[p];
        k.value = values[p];
        keyframer->SetKey(kParameters[p], k, false);
      }
    }
  }
  Values values(int32_t index) {
    Values v{};
    for (size_t p = 0; p < 4; ++p) v[p] = key(kParameters[p], index).value;
    return v;
  }
  // The time of the last frame is one step before the clip's end, since the end itself already
  // lies outside the clip.
  Time lastFrame() const { return clip->GetStartTime() + clip->GetDuration() - globalsRef().singleStepTime(); }
  Shell::KivGlobals& globalsRef() const { return Shell::KivGlobals::sharedGlobals(); }

  ClipPtr clip;
  std::shared_ptr<AttributesController> controller;
  std::shared_ptr<AttrPanAndZoomCell> pz;
  std::shared_ptr<AttrSwitchCell> curve;
  double startTime = 0, endTime = 0;
};

struct ButtonCase {
  const char* name;
  // A pointer to the cell's member rather than a button, so that the table can name buttons before
  // one is looked up; it is applied to the cell at the press.
  std::weak_ptr<Shell::UIKivPopButton> AttrPanAndZoomCell::*button;
  // Where the playhead must go: to the clip's last frame if true, to its first if false.
  bool toLastFrame;
  Values start, end;
};

TEST_F(PanAndZoomTest, EachButtonKeepsTheKeyTimesMovesThePlayheadAndIsOneUnit) {
  const ButtonCase cases[] = {
      {"swap", &AttrPanAndZoomCell::swapButton, true, kUntouched, kMoved},
      {"copy start", &AttrPanAndZoomCell::startCopyButton, true, kMoved, kMoved},
      {"copy end", &AttrPanAndZoomCell::endCopyButton, false, kUntouched, kUntouched},
      {"reset start", &AttrPanAndZoomCell::startResetButton, false, kUntouched, kUntouched},
      {"reset end", &AttrPanAndZoomCell::endResetButton, true, kMoved, kUntouched},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same two keys, whatever the press before it left behind.
    setKeys(0, kMoved);
    setKeys(1, kUntouched);
    // The end already has the untouched values, so resetting it would show no change; here it gets
    // the moved ones first.
    if (std::string(c.name) == "reset end") setKeys(1, kMoved);
    // Moves the playhead away from where the last case left it, so that the position checked below
    // comes from this press. The updates are cleared afterwards, so that they belong to the press
    // as well.
    globalsRef().setCurrentTime(Time(300, 600), nullptr);
    updates.clear();
    const int32_t before = undoCount();
    ((*pz).*c.button).lock()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
    settle();
    EXPECT_EQ(values(0), c.start);
    EXPECT_EQ(values(1), c.end);
    for (const char* parameter : kParameters) {
      // Swapping and copying exchange the values of the keys, never their times.
      EXPECT_EQ(key(parameter, 0).time, startTime) << parameter;
      EXPECT_EQ(key(parameter, 1).time, endTime) << parameter;
    }
    const Time expected = c.toLastFrame ? lastFrame() : clip->GetStartTime();
    EXPECT_EQ(globalsRef().currentTime().value, expected.value);
    EXPECT_EQ(undoCount(), before + 1);
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.back().first, Shell::KivUpdateTypeAppearance);
  }
}

TEST_F(PanAndZoomTest, TheSwitchEasesOrEvensAllEightKeysAndIsRemembered) {
  auto control = curve->switchControl.lock();
  for (bool on : {true, false, true}) {
    SCOPED_TRACE(on);
    const int32_t before = undoCount();
    // The press toggles the switch, so it is first put in the opposite state and then arrives at
    // the wanted one. This also makes the first round independent of the remembered setting.
    if (control->isSelected() == on) control->setSelected(!on);
    control->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
    settle();
    EXPECT_EQ(control->isSelected(), on);
    EXPECT_EQ(controller->isPanAndZoomBezier(), on);
    EXPECT_EQ(Foundation::UserDefaults::Standard().GetBool("kivDefaultPZAccel"), on);
    EXPECT_EQ(undoCount(), before + 1);
    // Four parameters with two keys each make the eight keys. Eased means key type 1 with both
    // handles at 0.5, even means type 0 with both at 0.
    for (const char* parameter : kParameters) {
      for (int32_t index : {0, 1}) {
        const REZAdapter::CurveKey k = key(parameter, index);
        EXPECT_EQ(k.keyType, on ? 1 : 0) << parameter << index;
        EXPECT_EQ(k.ckcInX, on ? 0.5 : 0) << parameter << index;
        EXPECT_EQ(k.ckcOutX, on ? 0.5 : 0) << parameter << index;
        EXPECT_EQ(k.time, index == 0 ? startTime : endTime);
      }
    }
  }
  EXPECT_EQ(values(0), kMoved) << "the values stay";
}

TEST_F(PanAndZoomTest, ACurveWithoutTheKeyGetsNoKeyWritten) {
  // Keyed in x only, as scenes of this kind used to be: the y curves have no keys.
  for (const char* parameter : {"PositionY", "ScaleY"}) {
    for (auto& keyframer : keyframers(parameter)) {
      while (keyframer->GetKeyCount(parameter) > 0) keyframer->DeleteKey(parameter, 0);
    }
    ASSERT_EQ(key(parameter, 0).index, -1);
  }
  // The order matters for the checks at the end: the two resets come last, so whatever swap and
  // copy did, both ends finish untouched.
  for (auto button : {pz->swapButton, pz->startCopyButton, pz->endCopyButton, pz->startResetButton, pz->endResetButton}) {
    button.lock()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  }
  curve->switchControl.lock()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  settle();
  for (const char* parameter : {"PositionY", "ScaleY"}) {
    // A count of zero shows that the presses neither restored the deleted keys nor added new ones.
    for (auto& keyframer : keyframers(parameter)) EXPECT_EQ(keyframer->GetKeyCount(parameter), 0) << parameter;
  }
  // The x curves were still edited: both ends untouched after the resets.
  EXPECT_EQ(key("PositionX", 0).value, 0);
  EXPECT_EQ(key("ScaleX", 1).value, 1);
  // Still two keys: the edits replaced the existing ones in place instead of adding more.
  EXPECT_EQ(keyframers("PositionX").back()->GetKeyCount("PositionX"), 2);
}

TEST_F(PanAndZoomTest, UndoTakesAPressBack) {
  // The clip's whole XML is compared, so a leftover of the press anywhere in the scene would show,
  // not just in the four parameters.
  const std::string before = clip->GetIMGXML();
  pz->swapButton.lock()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  settle();
  ASSERT_NE(clip->GetIMGXML(), before);
  controller->pressedUndo();
  settle();
  // The clip is looked up by its ID instead of through the fixture's pointer, so the check holds
  // even if undo puts another clip object in its place.
  EXPECT_EQ(clipWithID(clip->GetClipID())->GetIMGXML(), before);
}

}  // namespace
}  // namespace InspectorTest
