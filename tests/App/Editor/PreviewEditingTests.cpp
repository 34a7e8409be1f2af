// Editing on the preview: moves, pinches and turns of a title, a montage picture and pan-and-zoom
// keys on a render-model player that holds a real title instance with the bundle's small scenes;
// the inline title editor; the gestures on a previewed album asset.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "App/Editor/EditorFactories.h"
#include "App/Tools/UITitleAccessoryView.h"
#include "Components/ObjectModels/RenderPipeline/IManager.h"
#include "Components/ObjectModels/RenderPipeline/IRender.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGObject.h"
#include "Components/REZEngine/REZAdapter/IIMGTextLayer.h"
#include "Host/Foundation/Folders.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Music/MusicLibrary.h"
#include "tests/Host/AV/MediaFixtures.h"
#include <taglib/mp4file.h>
#include <taglib/tpropertymap.h>
#include <fstream>
#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Host/UI/UIPanGestureRecognizer.h"
#include "Host/UI/UIPinchGestureRecognizer.h"
#include "Host/UI/UIRotationGestureRecognizer.h"
#include "Host/UI/UISwipeGestureRecognizer.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Editor/EditorFixture.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Support/PumpUntil.h"

namespace EditorTest {
namespace {

using State = UI::UIGestureRecognizerState;

// The render-model player of the preview with a real title instance on the scene a test loads.
class ScenePlayer : public AppTest::FakeRenderPlayer {
 public:
  // Null until the first Load, and replaced by each later one. Object ids, layers and references
  // taken from an earlier instance then belong to a scene the player no longer shows.
  std::shared_ptr<REZAdapter::IIMGInstance> instance;
  // When false, GetREZInstance returns null while Layer, GetText and WriteSceneToString still use
  // the scene. A test can so play a player with no instance to give and go on reading the scene
  // through I().
  bool handOutInstance = true;
  // Makes WriteSceneToString give an empty string while the scene stays loaded, which plays an
  // edit whose result can't be written back.
  bool writeNothing = false;

  // Builds a new instance each time instead of reusing the old one, so edits made to the live
  // scene are dropped and the values are those of the given XML again. False means the XML gave no
  // scene.
  bool Load(const std::string& xml) {
    instance = REZAdapter::CreateREZInstance();
    instance->Initialize("instanceInternal", 0);
    return instance->GetSceneEdit()->CreateSceneFromString(xml.c_str(), true);
  }
  std::shared_ptr<REZAdapter::IIMGInstance> GetREZInstance(bool) override {
    return handOutInstance ? instance : nullptr;
  }
  // Null before the first Load and for an id the scene doesn't know. The overrides below rest on
  // this: without a layer they give an empty text or -1, or change nothing.
  std::shared_ptr<REZAdapter::IIMGTextLayer> Layer(int32_t id) {
    const auto object = instance ? instance->GetSceneEdit()->GetObjectByID(id) : nullptr;
    return object ? object->GetTextLayer() : nullptr;
  }
  std::string GetText(int32_t id) override {
    const auto layer = Layer(id);
    // GetText may return null, and building a std::string from a null pointer is undefined, so the
    // pointer is tested before it is converted.
    const char* text = layer ? layer->GetText() : nullptr;
    return text ? text : "";
  }
  int32_t GetFontID(int32_t id, int32_t index) override {
    const auto layer = Layer(id);
    return layer ? layer->GetFontID(index) : -1;
  }
  // Without a layer the four outputs are left as they were, so a caller has to give them values
  // beforehand.
  void GetTextFillColor(int32_t id, double* r, double* g, double* b, double* a) override {
    if (const auto layer = Layer(id)) layer->GetTextFillColor(r, g, b, a);
  }
  void SetText(int32_t id, const std::string& text) override {
    if (const auto layer = Layer(id)) layer->ReplaceText(text.c_str());
  }
  std::string WriteSceneToString() override {
    if (writeNothing || !instance) return "";
    const char* text = instance->GetSceneEdit()->WriteSceneToString("");
    return text ? text : "";
  }
};

// A recogniser whose state, place, scale and turn the test sets.
template <class Base>
class Scripted : public Base {
 public:
  // Returned whatever view is asked about, so the recogniser needn't be attached to one. The
  // caller has to choose coordinates that make sense in the view the handler uses.
  UI::Point at;
  UI::Point locationInView(const UI::UIView*) const override { return at; }
  // The tests call the matching handler on comp() themselves after each state. The `this->` is
  // needed because Base depends on the template parameter, and an unqualified setState wouldn't be
  // looked up in it.
  void to(State state) { this->setState(state); }
};

std::string Content(const std::string& relative) { return Foundation::BundleContentFolder() + "/" + relative; }

class PreviewEditing : public EditorFixture {
 public:
  explicit PreviewEditing(const UI::ScreenProfile& profile = TabletProfile(false)) : EditorFixture(profile) {
    // The member initialiser of `scenes` has already run when this body starts, so the pointer is
    // valid here. The player is in place before a test calls OpenEditor.
    renderModel->player = scenes;
  }

  // A scene clip of the bundle's file as the only clip, selected, with the playhead inside it
  // and its scene loaded in the player.
  Shell::ClipPtr AddScene(LibraryModel::AssetType type, const std::string& relative, double at = 1.0) {
    const std::string path = Content(relative);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    auto asset = MakeAsset(type, PI_Paths_FileURLForPath(path), 4.0);
    asset->SetTitle(std::filesystem::path(path).stem().string());
    library->AddAsset(asset);  // a second clip of the same file shares the library's entry
    auto track = Track();
    auto clip = track->CreateClipWithDuration(asset, Time::FromSeconds(TimelineModel::Timecode(globals().timeCode()), 4));
    EXPECT_TRUE(clip && track->InsertClip(clip, nullptr));
    globals().timeline()->SetDuration(track->GetDuration());
    // Posted after the clip is in the track and the timeline has its new duration, so that
    // listeners find both up to date. Settle then lets them finish before the scene is loaded and
    // the clip selected.
    globals().postUpdateTimeline(nullptr, Shell::KivUpdateTypeInsert, track, clip, globals().currentTime());
    Settle();
    // The player's instance and the clip now start from the same scene. Gestures change the
    // instance, and a test sees in the clip's XML whether the change was written back.
    EXPECT_TRUE(scenes->Load(sceneOverride.empty() ? clip->GetIMGXML() : sceneOverride));
    globals().setSelectedClip(clip, nullptr, false);
    SetTime(at);
    return clip;
  }
  // Dereferences without a check, so a scene must have been loaded first. Call it anew after
  // another Load rather than keep the reference.
  REZAdapter::IIMGInstance& I() { return *scenes->instance; }
  int First(const char* type) { return I().GetSceneEdit()->GetObject(type, 0); }
  // Nothing here resets the count, so tests take it just before a gesture and compare the
  // difference.
  int Undos() { return globals().timeline()->GetUndoCount(); }
  // Counts over all posts the recorder still holds, so a test clears recorder->posts before the
  // action it wants to measure.
  int Appearances() {
    int n = 0;
    for (const auto& post : recorder->posts) n += post.type == Shell::KivUpdateTypeAppearance;
    return n;
  }
  // The measure for moves: a drag over the whole width is 1.0 in PositionX, and one over the whole
  // height is 1.0 in PositionY.
  UI::Size PreviewSize() { return comp().playerParentView()->bounds().size; }

  // A pan from the middle of the preview by (dx, dy) points in `steps` moves.
  void Pan(double dx, double dy, int steps = 4) {
    auto panp = std::make_shared<Scripted<UI::UIPanGestureRecognizer>>();
    auto& pan = *panp;
    const UI::Point start{200, 150};
    pan.at = start;
    pan.to(State::Began);
    comp().playerMoveGesture(pan);
    // Each point is worked out from the start and not from the point before, so rounding doesn't
    // add up and the last one is the full distance away. With dx 100 and four steps, x goes 225,
    // 250, 275, 300.
    for (int i = 1; i <= steps; ++i) {
      pan.at = UI::Point{start.x + dx * i / steps, start.y + dy * i / steps};
      pan.to(State::Changed);
      comp().playerMoveGesture(pan);
    }
    // Taken before Ended is sent, so a render caused by the end of the gesture isn't counted. The
    // number runs from the last ClearCalls, which the test has to make itself.
    rendersDuringGesture = scenes->Count("RenderSample");
    pan.to(State::Ended);
    comp().playerMoveGesture(pan);
    Settle();
  }
  // One Changed event carries the whole scale, which is set after Began so that the pinch starts
  // from the recogniser's initial value. The factor applies to the object's scale at that moment:
  // 0.5 pinched by 0.5 gives 0.25.
  void Pinch(double scale) {
    auto pinchp = std::make_shared<Scripted<UI::UIPinchGestureRecognizer>>();
    auto& pinch = *pinchp;
    pinch.to(State::Began);
    comp().playerPinchGesture(pinch);
    pinch.setScale(scale);
    pinch.to(State::Changed);
    comp().playerPinchGesture(pinch);
    pinch.to(State::Ended);
    comp().playerPinchGesture(pinch);
    Settle();
  }
  // Takes radians with clockwise positive, while the scene's RotationZ is in degrees and falls for
  // a clockwise turn: a turn by pi/2 lowers it by 90.
  void Rotate(double radians) {
    auto rotationp = std::make_shared<Scripted<UI::UIRotationGestureRecognizer>>();
    auto& rotation = *rotationp;
    rotation.to(State::Began);
    comp().playerRotateGesture(rotation);
    rotation.setRotation(radians);
    rotation.to(State::Changed);
    comp().playerRotateGesture(rotation);
    rotation.to(State::Ended);
    comp().playerRotateGesture(rotation);
    Settle();
  }
  // One handler serves several purposes, chosen by the state of comp(): over a title it opens the
  // inline editor, with the editor open it closes it, and in full screen it toggles the controls.
  void Tap() {
    auto tapp = std::make_shared<Scripted<UI::UITapGestureRecognizer>>();
    auto& tap = *tapp;
    tap.to(State::Ended);
    comp().playerTapGesture(tap);
    Settle();
  }

  // What the clip's stored scene says of a parameter, read by an instance of its own.
  double Stored(const Shell::ClipPtr& clip, const char* type, const char* parm) {
    // Reading through a second instance shows what has been saved, where I() would also show edits
    // that never reached the clip. The value has been through the scene's text form, so callers
    // allow a wider tolerance than for live values.
    auto reader = REZAdapter::CreateREZInstance();
    reader->Initialize("instanceInternal", 0);
    EXPECT_TRUE(reader->GetSceneEdit()->CreateSceneFromString(clip->GetIMGXML().c_str(), true));
    return reader->GetParmDouble(reader->GetSceneEdit()->GetObject(type, 0), parm);
  }

  std::shared_ptr<ScenePlayer> scenes = std::make_shared<ScenePlayer>();
  std::string sceneOverride;
  // Filled by Pan just before its Ended event, and overwritten by the next Pan.
  size_t rendersDuringGesture = 0;
};

constexpr const char* kTitle = "Titles/Standard Titles/01 - Centered.ixl";
constexpr const char* kMontage = "REZ-Templates/Montage/Nine Up.ixl";
constexpr const char* kPanAndZoom = "Presets/Pan and Zoom/panandzoom.ixl";

TEST_F(PreviewEditing, AMoveOfATitleFollowsThePreviewSizeStopsAtNineTenthsAndIsOneUnitAtTheEnd) {
  OpenEditor();
  auto clip = AddScene(LibraryModel::atTitle, kTitle);
  const int text = First("TextLayer");
  // Starting values that keep the first drag clear of the limits. One full width gives -0.5 + 1.0
  // = 0.5, and a quarter of the height downwards gives 0.2 - 0.25 = -0.05, because the scene's y
  // grows upwards and the screen's grows downwards.
  I().SetParmDouble(text, "PositionX", -0.5);
  I().SetParmDouble(text, "PositionY", 0.2);
  const int undos = Undos();
  scenes->ClearCalls();
  recorder->posts.clear();
  // A full-width drag to the right and a quarter-height drag down.
  Pan(PreviewSize().width, PreviewSize().height / 4);
  EXPECT_NEAR(I().GetParmDouble(text, "PositionX"), 0.5, 1e-9) << "moved by 1.0";
  EXPECT_NEAR(I().GetParmDouble(text, "PositionY"), -0.05, 1e-9) << "down lowers it";
  // Four is Pan's default number of Changed events, so Began must not render.
  EXPECT_EQ(rendersDuringGesture, 4u) << "one render per move event";
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_EQ(Appearances(), 1);
  EXPECT_NEAR(Stored(clip, "TextLayer", "PositionX"), 0.5, 1e-4) << "written back into the clip";
  // Twice the width the other way stops at -0.9; far up stops at 0.9.
  Pan(-2 * PreviewSize().width, -3 * PreviewSize().height);
  // The second drag starts from where the first ended. Unlimited, x would be 0.5 - 2 = -1.5 and y
  // -0.05 + 3 = 2.95; both are cut to the limit of 0.9 on their side.
  EXPECT_NEAR(I().GetParmDouble(text, "PositionX"), -0.9, 1e-9);
  EXPECT_NEAR(I().GetParmDouble(text, "PositionY"), 0.9, 1e-9);
  EXPECT_EQ(Undos(), undos + 2);
}

TEST_F(PreviewEditing, PinchScalesBothAxesAlikeWithinLimitsAndATurnIsInvertedDegrees) {
  OpenEditor();
  auto clip = AddScene(LibraryModel::atTitle, kTitle);
  const int text = First("TextLayer");
  struct Case {
    double start, scale, expected;
  };
  // The first and last cases stay inside the limits. In the second, 1 x 0.001 = 0.001 is raised to
  // 0.01, and in the third, 2 x 100 = 200 is cut to 8.
  for (const Case& c : {Case{1, 2, 2}, Case{1, 0.001, 0.01}, Case{2, 100, 8}, Case{0.5, 0.5, 0.25}}) {
    I().SetParmDouble(text, "ScaleX", c.start);
    I().SetParmDouble(text, "ScaleY", c.start);
    Pinch(c.scale);
    EXPECT_NEAR(I().GetParmDouble(text, "ScaleX"), c.expected, 1e-9) << c.start << " x " << c.scale;
    EXPECT_NEAR(I().GetParmDouble(text, "ScaleY"), c.expected, 1e-9) << c.start << " x " << c.scale;
  }
  // Set on the live scene after the pinches, with the undo count taken after it, so that the one
  // step expected below can come only from the turn: 10 - 90 = -80.
  I().SetParmDouble(text, "RotationZ", 10);
  const int undos = Undos();
  Rotate(M_PI / 2);
  EXPECT_NEAR(I().GetParmDouble(text, "RotationZ"), -80, 1e-6) << "clockwise lowers it by 90";
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_NEAR(Stored(clip, "TextLayer", "RotationZ"), -80, 1e-3);
}

TEST_F(PreviewEditing, PanAndZoomMovesTheFirstKeyAtTheStartTheSecondAtTheEndAndNothingBetween) {
  OpenEditor();
  auto clip = AddScene(LibraryModel::atPreset, kPanAndZoom, 0);
  // Looks up the keyframer that drives PositionX on every call, since each case loads a new
  // instance. The pair holds copies of the values of keys 0 and 1, so a reading taken before the
  // pan isn't changed by it.
  const auto keys = [&] {
    const auto edit = I().GetSceneEdit();
    int positions = -1;
    for (int i = 0; i < edit->GetObjectCount("Keyframer"); ++i) {
      const int id = edit->GetObject("Keyframer", i);
      if (std::string(I().GetParmString(id, "ModifyParameters")).find("PositionX") != std::string::npos) positions = id;
    }
    auto keyframer = edit->GetObjectByID(positions)->GetKeyframer();
    return std::pair{keyframer->GetKey("PositionX", 0).value, keyframer->GetKey("PositionX", 1).value};
  };
  struct Case {
    const char* name;
    double at;  // seconds into the clip; -1 the last frame
    bool first, second;
  };
  // One frame step before the clip's end at 4 s, because the time 4 s itself already lies behind
  // the last frame. With a step of 1/30 s this would be about 3.967.
  const double last = 4 - Time::ToSeconds(globals().singleStepTime());
  for (const Case& c : {Case{"start", 0, true, false}, Case{"end", last, false, true}, Case{"middle", 2, false, false}}) {
    // Starts each case from the clip's stored scene. AddScene loaded the first one, and a pan in
    // an earlier case may have moved a key since.
    ASSERT_TRUE(scenes->Load(clip->GetIMGXML()));
    const auto before = keys();
    SetTime(c.at);
    // Called after the playhead has moved, so that what follows works with the new time:
    // isAtStartFrame is checked next, and the pan must pick the key that belongs to this frame.
    comp().updatePanAndZoom();
    EXPECT_EQ(comp().isAtStartFrame(), c.first) << c.name;
    const int undos = Undos();
    Pan(PreviewSize().width / 10, 0);
    const auto after = keys();
    // Compares for a change and not for an amount: the test fixes which key a pan may touch, not
    // how far the key moves.
    EXPECT_EQ(after.first != before.first, c.first) << c.name;
    EXPECT_EQ(after.second != before.second, c.second) << c.name;
    // In the middle neither key may change, and a gesture without effect must not leave an empty
    // undo step behind.
    EXPECT_EQ(Undos(), undos + (c.first || c.second ? 1 : 0)) << c.name;
  }
}

TEST_F(PreviewEditing, AMontageMovesOnlyByAMovablePicture) {
  OpenEditor();
  AddScene(LibraryModel::atMontage, kMontage);
  const auto edit = I().GetSceneEdit();
  int movable = -1;
  // Stops at the first geometry with the flag. The flags are one string that may name several, so
  // the name is searched for in it and not compared with the whole.
  for (int i = 0; i < edit->GetObjectCount("Geometry") && movable == -1; ++i) {
    const int id = edit->GetObject("Geometry", i);
    if (std::string(I().GetParmString(id, "Flags")).find("fMoveable") != std::string::npos) movable = id;
  }
  ASSERT_NE(movable, -1);
  const double x = I().GetParmDouble(movable, "PositionX");
  Pan(PreviewSize().width / 4, 0);
  // A quarter of the width is 0.25. The starting position comes from the bundle's scene, so the
  // expected value has to be clamped too: from 0.8 the picture would stop at 0.9, not reach 1.05.
  EXPECT_NEAR(I().GetParmDouble(movable, "PositionX"), std::clamp(x + 0.25, -0.9, 0.9), 1e-9);
}

TEST_F(PreviewEditing, NothingIsEditedOffThePlayheadWithoutATitleInstanceOrAMovablePicture) {
  OpenEditor();
  struct Case {
    const char* name;
    LibraryModel::AssetType type;
    const char* scene;
    bool offPlayhead, noInstance, noMovable;
  };
  for (const Case& c : {Case{"off the playhead", LibraryModel::atTitle, kTitle, true, false, false},
                        Case{"no instance", LibraryModel::atTitle, kTitle, false, true, false},
                        Case{"no movable picture", LibraryModel::atMontage, kMontage, false, false, true}}) {
    // The argument is evaluated before AddScene inserts anything, so it is the length of the clips
    // of earlier cases plus one second, which puts the playhead one second into the new clip. In
    // the first case the timeline is empty and the result is 1.
    auto clip = AddScene(c.type, c.scene, globals().timeline()->GetDuration().value / double(globals().timeScale()) + 1);
    if (c.noMovable) {
      std::string fixed = clip->GetIMGXML();
      const std::string flag = "<rezParm Name=\"Flags\">fMoveable</rezParm>";
      ASSERT_NE(fixed.find(flag), std::string::npos);
      // Every occurrence has to go, since a single picture left movable could still take the
      // gesture. The text is changed in a copy for the player; the clip keeps its own scene.
      for (size_t at; (at = fixed.find(flag)) != std::string::npos;) fixed.erase(at, flag.size());
      ASSERT_TRUE(scenes->Load(fixed));
    }
    if (c.offPlayhead) {
      // Gives the playhead a place beyond the selected clip, half a second into the next one. The
      // check on selectedClip makes sure that the position alone, and not a lost selection, is
      // what stops the edit.
      AddClip(2);
      SetTime(Time::ToSeconds(clip->GetStartTime() + clip->GetDuration()) + 0.5);
      ASSERT_EQ(globals().selectedClip(), clip);
    }
    scenes->handOutInstance = !c.noInstance;
    // Read once the case is fully set up, so that anything different afterwards comes from the
    // three gestures.
    const std::string stored = clip->GetIMGXML();
    const int undos = Undos();
    scenes->ClearCalls();
    Pan(100, 50);
    Pinch(2);
    Rotate(1);
    EXPECT_EQ(Undos(), undos) << c.name;
    EXPECT_EQ(scenes->Count("RenderSample"), 0u) << c.name;
    EXPECT_EQ(clip->GetIMGXML(), stored) << c.name;
    // The player is shared by all cases of the loop, so the switch is put back before the next
    // one.
    scenes->handOutInstance = true;
  }
}

TEST_F(PreviewEditing, PinchAndRotationRecogniseTogetherAndNothingElseDoes) {
  OpenEditor();
  UI::UIPinchGestureRecognizer pinch;
  UI::UIRotationGestureRecognizer rotation;
  UI::UIPanGestureRecognizer pan;
  EXPECT_TRUE(comp().gestureRecognizerShouldRecognizeSimultaneouslyWith(pinch, rotation));
  EXPECT_TRUE(comp().gestureRecognizerShouldRecognizeSimultaneouslyWith(rotation, pinch));
  EXPECT_FALSE(comp().gestureRecognizerShouldRecognizeSimultaneouslyWith(pinch, pinch));
  EXPECT_FALSE(comp().gestureRecognizerShouldRecognizeSimultaneouslyWith(pan, rotation));
  // Scripted is a subclass of the pinch recogniser, and the rule compares exact classes, so it is
  // refused where a plain pinch is accepted. That is why the accepted pairs above use plain
  // recognisers.
  auto derivedp = std::make_shared<Scripted<UI::UIPinchGestureRecognizer>>();
    auto& derived = *derivedp;
  EXPECT_FALSE(comp().gestureRecognizerShouldRecognizeSimultaneouslyWith(derived, rotation)) << "classes exactly";
}

// --- The inline text editor.

struct EditorCase {
  const char* name;
  UI::ScreenProfile profile;
  // A value for JustifyHorizontal. Empty leaves the parameter as the scene has it.
  const char* justify;
  double size;
  UI::NSTextAlignment alignment;
};

class InlineEditor : public ::testing::TestWithParam<EditorCase> {};

TEST_P(InlineEditor, OpensWithTheTitlesTextFontSizeAndAlignmentOverTheHiddenLayer) {
  // The screen profile has to reach the fixture's constructor, so the fixture is built inside the
  // test from its parameter. TestBody is overridden because testing::Test is abstract without it.
  // gtest doesn't run this object, so it calls neither SetUp nor TearDown on it.
  struct F : PreviewEditing {
    explicit F(const UI::ScreenProfile& p) : PreviewEditing(p) {}
    void TestBody() override {}
  } f(GetParam().profile);
  f.OpenEditor();
  f.editor->closeAlbum(true);
  f.AddScene(LibraryModel::atTitle, kTitle);
  const int text = f.First("TextLayer");
  // Tests the first character, so an empty string sets nothing and the case checks the scene's own
  // alignment. It has to be set before the tap, as the editor takes the alignment over when it
  // opens.
  if (*GetParam().justify) f.I().SetParmString(text, "JustifyHorizontal", GetParam().justify);
  f.Tap();
  ASSERT_TRUE(f.comp().isTextEditing());
  const auto& view = *f.comp().textEditView();
  EXPECT_EQ(view.text(), "Your Text Here");
  EXPECT_EQ(view.font().Name(), "HelveticaNeue-Bold");
  EXPECT_NEAR(view.font().PointSize(), GetParam().size, 1e-9);
  EXPECT_EQ(view.textAlignment(), GetParam().alignment);
  EXPECT_FALSE(f.I().GetParmBool(text, "Visible")) << "the layer is hidden while the editor is open";
  EXPECT_TRUE(view.isFirstResponder());
  const auto frame = f.comp().playerParentView()->frame();
  // The editor lies 8 points inside the preview on each side, so it is 16 smaller both ways. A
  // preview of 400 by 225 at the origin would give 8, 8, 384, 209.
  EXPECT_EQ(view.frame(), UI::Rect(frame.origin.x + 8, frame.origin.y + 8, frame.size.width - 16, frame.size.height - 16));
  f.Tap();
  EXPECT_FALSE(f.comp().isTextEditing());
  EXPECT_TRUE(f.I().GetParmBool(text, "Visible"));
}

// The expected sizes are 48 x 0.63 = 30.24 on the tablet and 48 x 0.34 = 16.32 on the phone. The
// names become part of the test names, so they have to be unique and made of characters gtest
// accepts.
INSTANTIATE_TEST_SUITE_P(
    Screens, InlineEditor,
    ::testing::Values(EditorCase{"TabletCentred", TabletProfile(false), "", 48 * 0.63, UI::NSTextAlignment::Center},
                      EditorCase{"TabletLeft", TabletProfile(false), "tjhLeft", 48 * 0.63, UI::NSTextAlignment::Left},
                      EditorCase{"PhoneRight", PhoneProfile(false), "tjhRight", 48 * 0.34, UI::NSTextAlignment::Right}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewEditing, TypedMarkupCharactersAndComposedTextRoundTripThroughTheSceneInOneUndoStep) {
  OpenEditor();
  auto clip = AddScene(LibraryModel::atTitle, kTitle);
  Tap();
  ASSERT_TRUE(comp().isTextEditing());
  auto view = comp().textEditView();
  ASSERT_FALSE(comp().clearButton()->isHidden());
  comp().clearText();
  EXPECT_TRUE(view->text().empty());
  EXPECT_TRUE(comp().clearButton()->isHidden()) << "hidden for an empty text";
  view->insertText("<b> & \"quotes\" 'too' ");
  EXPECT_FALSE(comp().clearButton()->isHidden()) << "shown as soon as text is typed";
  // Composed text as an input method sends it: the second marked text takes the place of the
  // first, and unmarkText makes it permanent. Only the two last characters may therefore remain,
  // behind the space that ends the typed part.
  view->setMarkedText("にほん", 3);
  view->setMarkedText("日本", 2);
  view->unmarkText();
  const std::string typed = "<b> & \"quotes\" 'too' 日本";
  ASSERT_EQ(view->text(), typed);
  // Taken while the editor is still open, because the change is stored when the closing tap ends
  // the edit.
  const int undos = Undos();
  recorder->posts.clear();
  Tap();
  EXPECT_FALSE(comp().isTextEditing());
  EXPECT_EQ(Undos(), undos + 1) << "one undo step";
  EXPECT_EQ(Appearances(), 1);
  // The clip's own scene, read afresh, has the text as typed.
  auto reader = REZAdapter::CreateREZInstance();
  reader->Initialize("instanceInternal", 0);
  ASSERT_TRUE(reader->GetSceneEdit()->CreateSceneFromString(clip->GetIMGXML().c_str(), true));
  const auto layer = reader->GetSceneEdit()->GetObjectByID(reader->GetSceneEdit()->GetObject("TextLayer", 0))->GetTextLayer();
  ASSERT_TRUE(layer);
  EXPECT_EQ(std::string(layer->GetText()), typed);
  // The live layer is hidden while the editor is open. Were the scene written before the layer is
  // shown again, the clip would keep an invisible title.
  EXPECT_TRUE(reader->GetParmBool(reader->GetSceneEdit()->GetObject("TextLayer", 0), "Visible"));
  // Undo brings the old text back.
  editor->performUndo();
  Settle();
  ASSERT_TRUE(reader->GetSceneEdit()->CreateSceneFromString(clip->GetIMGXML().c_str(), true));
  // Looked up again because the reader has just built another scene; the layer found above belongs
  // to the one before.
  const auto old = reader->GetSceneEdit()->GetObjectByID(reader->GetSceneEdit()->GetObject("TextLayer", 0))->GetTextLayer();
  EXPECT_EQ(std::string(old->GetText()), "Your Text Here");
}

TEST_F(PreviewEditing, AnEmptySceneTextWritesNothingAndFullScreenTapsOnlyToggleTheControls) {
  OpenEditor();
  auto clip = AddScene(LibraryModel::atTitle, kTitle);
  Tap();
  ASSERT_TRUE(comp().isTextEditing());
  // Switched on after the editor has opened, so that only the write at the end fails. The editor
  // must still close and let go of its view, while the clip's scene and the undo count stay as
  // they were.
  scenes->writeNothing = true;
  const int undos = Undos();
  const std::string stored = clip->GetIMGXML();
  comp().textEditView()->insertText("lost");
  comp().dismissTextEditing(true);
  EXPECT_FALSE(comp().isTextEditing());
  EXPECT_FALSE(comp().textEditView());
  EXPECT_EQ(Undos(), undos);
  EXPECT_EQ(clip->GetIMGXML(), stored);
  scenes->writeNothing = false;

  // A double tap goes full screen; there taps only fade and bring back the controls.
  auto twicep = std::make_shared<Scripted<UI::UITapGestureRecognizer>>();
    auto& twice = *twicep;
  twice.to(State::Ended);
  comp().playerDoubleTapGesture(twice);
  // Gives the change to full screen time to finish on the test clock before the taps are sent.
  Advance(0.4);
  ASSERT_TRUE(comp().isFullscreen());
  Tap();
  EXPECT_FALSE(comp().isTextEditing());
  EXPECT_TRUE(comp().hiddenControls());
  Tap();
  EXPECT_FALSE(comp().hiddenControls());
  EXPECT_FALSE(comp().isTextEditing());
}

// --- Gestures on a previewed album asset.

TEST_F(PreviewEditing, SwipesStepFramesAndSetMarksButNotOnPhotosOrAtTheEnds) {
  OpenEditor();
  // Casting to a reference throws if the indicator isn't the test's double, so a wrong setup fails
  // here and not in a later comparison.
  auto& flashes = dynamic_cast<ActionIndicatorViewDouble&>(*comp().actionIndicator());
  // The number of touches is part of the meaning: sideways, one finger steps one frame and two
  // fingers step ten; downwards, one finger sets the in mark and two set the out mark.
  const auto swipe = [&](uint32_t direction, int touches) {
    auto sp = std::make_shared<Scripted<UI::UISwipeGestureRecognizer>>();
    auto& s = *sp;
    s.setDirection(direction);
    s.setNumberOfTouchesRequired(touches);
    s.to(State::Ended);
    comp().playerSwipeGesture(s);
    Settle();
  };
  // The photo comes first, while the list of flashes is still empty. The list is never cleared in
  // this test, so later checks compare it as a whole or look at its end.
  Preview(Asset(LibraryModel::atPhoto, 3));
  for (uint32_t d : {UI::UISwipeGestureRecognizerDirectionLeft, UI::UISwipeGestureRecognizerDirectionDown,
                     UI::UISwipeGestureRecognizerDirectionUp})
    swipe(d, 1);
  EXPECT_TRUE(flashes.flashes().empty()) << "nothing on photos";

  Preview(Asset(LibraryModel::atVideo, 3));
  ASSERT_EQ(player().playerMode(), Editor::PlayerModeAsset);
  swipe(UI::UISwipeGestureRecognizerDirectionRight, 1);
  EXPECT_TRUE(flashes.flashes().empty()) << "nothing before the start";
  // The four swipes go through frames 1, 11, 1 and 0. Their order matters: a step back from frame
  // 0 shows nothing, as the swipe above has just proved.
  swipe(UI::UISwipeGestureRecognizerDirectionLeft, 1);
  swipe(UI::UISwipeGestureRecognizerDirectionLeft, 2);
  swipe(UI::UISwipeGestureRecognizerDirectionRight, 2);
  swipe(UI::UISwipeGestureRecognizerDirectionRight, 1);
  EXPECT_EQ(flashes.flashes(), (std::vector<int>{Editor::ActionIndicatorOneFrameForward,
                                                 Editor::ActionIndicatorTenFramesForward,
                                                 Editor::ActionIndicatorTenFramesBack,
                                                 Editor::ActionIndicatorOneFrameBack}));
  swipe(UI::UISwipeGestureRecognizerDirectionDown, 1);
  swipe(UI::UISwipeGestureRecognizerDirectionDown, 2);
  swipe(UI::UISwipeGestureRecognizerDirectionUp, 1);
  // The list still holds the four flashes of the frame steps, so only the last three are compared.
  // An upward swipe with one finger sets the out mark, like a downward one with two.
  EXPECT_EQ(std::vector<int>(flashes.flashes().end() - 3, flashes.flashes().end()),
            (std::vector<int>{Editor::ActionIndicatorMarkIn, Editor::ActionIndicatorMarkOut,
                              Editor::ActionIndicatorMarkOut}));
}

TEST_F(PreviewEditing, TheHoldDragsAClipOfTheMarkedRangeUntilItEnds) {
  OpenEditor();
  auto asset = Asset(LibraryModel::atVideo, 6);
  Preview(asset);
  const auto& trimmer = comp().trimmer();
  const int scale = globals().timeScale();
  trimmer->setMarkOutTime(Time(4 * scale, scale));
  trimmer->setMarkInTime(Time(1 * scale, scale));
  auto holdp = std::make_shared<Scripted<UI::UILongPressGestureRecognizer>>();
  auto& hold = *holdp;
  hold.to(State::Began);
  comp().playerHoldGesture(hold);
  // A shared pointer of the test's own, so the clip can still be compared after the controller has
  // dropped it.
  const auto dragged = comp().previewDragClip();
  ASSERT_TRUE(dragged);
  EXPECT_EQ(dragged->GetAsset(), asset);
  // From the in mark at 1 s to the out mark at 4 s are 3 s, counted in ticks of the time scale: at
  // a scale of 600 the value would be 1800.
  EXPECT_EQ(dragged->GetDuration().value, 3 * scale);
  EXPECT_EQ(Track()->GetClipCount(), 0) << "not inserted by the preview";
  EXPECT_TRUE(globals().isDragging) << "handed to the globals' bracket";
  EXPECT_EQ(globals().dragClip, dragged);
  hold.to(State::Changed);
  comp().playerHoldGesture(hold);
  EXPECT_EQ(comp().previewDragClip(), dragged) << "the same clip for every event";
  hold.to(State::Ended);
  comp().playerHoldGesture(hold);
  EXPECT_FALSE(comp().previewDragClip());
  EXPECT_FALSE(globals().isDragging);
  // The bracket switched the preview to the project when the drag began; the hold works only
  // on a previewed asset.
  EXPECT_EQ(player().playerMode(), Editor::PlayerModeTimeline);
  EXPECT_FALSE(comp().holdGesture()->isEnabled());
}

TEST_F(PreviewEditing, AnAudioAssetWithoutArtworkShowsTheAudioIcon) {
  OpenEditor();
  Preview(Asset(LibraryModel::atAudio, 3));
  // Called directly, so the test doesn't depend on what else would start the update.
  comp().setAlbumArtwork();
  const auto icon = Shell::KivImage::imageNamed("audioicon");
  ASSERT_TRUE(comp().songArtwork()->image());
  // Only the widths are compared, which is enough as long as no other picture shown here is as
  // wide as the icon.
  EXPECT_EQ(comp().songArtwork()->image().PixelWidth(), icon.PixelWidth());
}

}  // namespace
}  // namespace EditorTest

namespace EditorTest {
namespace {

TEST_F(PreviewEditing, GoldenTheInlineEditorOpenOverATitle) {
  OpenEditor();
  AddScene(LibraryModel::atTitle, kTitle);
  Tap();
  ASSERT_TRUE(comp().isTextEditing());
  comp().textEditView()->insertText("Summer <2026> & \"friends\"");
  // Lets the opening animation run out, so that the snapshot doesn't depend on how far it has
  // come.
  Advance(0.5);
  EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(), TARNWICK_EDITOR_GOLDEN_DIR "/inline-title-editor.png"));
  comp().dismissTextEditing(true);
  Advance(0.5);
}

}  // namespace
}  // namespace EditorTest

namespace EditorTest {
namespace {

// The same gestures on the app's own render-model player, drawing the title live.
class RealPreviewEditing : public EditorFixture {
 public:
  explicit RealPreviewEditing(const UI::ScreenProfile& profile = TabletProfile(false)) : EditorFixture(profile) {
    // Puts the app's render model in place of the fixture's fake before any test opens the editor.
    globals().setRenderModelForTesting(RenderModel::GetManager());
  }
  // Until the title is drawn live and its scene is ready, on the test clock.
  testing::AssertionResult ShowsLive() {
    const auto rm = globals().getRMPlayer();
    return AppTest::PumpUntil(
        [&] {
          // A ready scene isn't enough, as it may still be the one of another clip. The loaded
          // clip has to be the selected one too.
          return player().viewType() == Editor::PlayerViewRender && rm && rm->IsSceneReady() &&
                 rm->GetLoadedClip() == globals().selectedClip();
        },
        [&] { Advance(1.0 / 60); });
  }
  // A clip of the bundle's scene as the only clip, selected, with the playhead at 2 s.
  Shell::ClipPtr AddLiveScene(LibraryModel::AssetType type, const std::string& relative) {
    auto asset = MakeAsset(type, PI_Paths_FileURLForPath(Content(relative)), 4.0);
    library->AddAsset(asset);
    auto track = Track();
    auto clip = track->CreateClip(asset);
    EXPECT_TRUE(clip && track->InsertClip(clip, nullptr));
    globals().timeline()->SetDuration(track->GetDuration());
    globals().postUpdateTimeline(nullptr, Shell::KivUpdateTypeInsert, track, clip, globals().currentTime());
    globals().setSelectedClip(clip, nullptr, false);
    SetTime(2);
    return clip;
  }
  // A move on the preview across that share of its width, in one step.
  void MoveAcross(double share) {
    auto pan = std::make_shared<Scripted<UI::UIPanGestureRecognizer>>();
    pan->at = UI::Point{100, 100};
    pan->to(State::Began);
    comp().playerMoveGesture(*pan);
    // The height stays at 100, so the move changes x alone. There is no Settle at the end; callers
    // wait in the way their test needs.
    pan->at = UI::Point{100 + comp().playerParentView()->bounds().size.width * share, 100};
    pan->to(State::Changed);
    comp().playerMoveGesture(*pan);
    pan->to(State::Ended);
    comp().playerMoveGesture(*pan);
  }
};

TEST_F(RealPreviewEditing, AMoveAndAnInlineEditChangeTheLiveSceneAndAreEachOneUndoStep) {
  OpenEditor();
  auto clip = AddLiveScene(LibraryModel::atTitle, kTitle);
  ASSERT_TRUE(ShowsLive());
  // Held across the move, so the new position is read from the live instance itself and not from
  // the clip.
  auto instance = globals().getRMPlayer()->GetREZInstance(true);
  ASSERT_TRUE(instance);
  const int text = instance->GetSceneEdit()->GetObject("TextLayer", 0);
  const double x = instance->GetParmDouble(text, "PositionX");
  const int undos = globals().timeline()->GetUndoCount();

  MoveAcross(0.2);
  Settle();
  // A fifth of the width is 0.2, limited to 0.9 on either side because the start is whatever the
  // bundle's scene has.
  EXPECT_NEAR(instance->GetParmDouble(text, "PositionX"), std::clamp(x + 0.2, -0.9, 0.9), 1e-6);
  EXPECT_EQ(globals().timeline()->GetUndoCount(), undos + 1);
  EXPECT_NE(clip->GetIMGXML().find("PositionX"), std::string::npos);

  // The move has just changed the clip, so the test waits until its scene is live again before it
  // taps.
  ASSERT_TRUE(ShowsLive());
  auto tap = std::make_shared<Scripted<UI::UITapGestureRecognizer>>();
  tap->to(State::Ended);
  comp().playerTapGesture(*tap);
  ASSERT_TRUE(comp().isTextEditing());
  EXPECT_EQ(comp().textEditView()->text(), "Your Text Here");
  // With everything selected, the inserted text replaces the old one instead of being added to it.
  // The tap object used again below is still in the Ended state.
  comp().textEditView()->selectAll();
  comp().textEditView()->insertText("A & <B>");
  comp().playerTapGesture(*tap);
  Settle();
  EXPECT_FALSE(comp().isTextEditing());
  // The move made the first step and the text edit the second.
  EXPECT_EQ(globals().timeline()->GetUndoCount(), undos + 2);
  auto reader = REZAdapter::CreateREZInstance();
  reader->Initialize("instanceInternal", 0);
  ASSERT_TRUE(reader->GetSceneEdit()->CreateSceneFromString(clip->GetIMGXML().c_str(), true));
  const auto layer =
      reader->GetSceneEdit()->GetObjectByID(reader->GetSceneEdit()->GetObject("TextLayer", 0))->GetTextLayer();
  EXPECT_EQ(std::string(layer->GetText()), "A & <B>");
}

// The outline of the object a move edits, against the object's own outline on the frame.
testing::AssertionResult OutlineFollows(Editor::CompositionController& area, RenderModel::IPlayer& player) {
  // An overlay that is hidden or has no object may still hold bounds from earlier, so this is
  // ruled out before anything is compared.
  if (area.transformOverlay()->isHidden() || area.transformObjectID() == -1)
    return testing::AssertionFailure() << "no outline shown";
  const REZEngine::Bounds object = player.GetGeometryBounds(area.transformObjectID());
  const REZEngine::Bounds outline = area.transformOverlay()->rezBounds();
  const auto near = [](const REZEngine::BoundsPoint& a, const REZEngine::BoundsPoint& b) {
    return std::abs(a.x - b.x) < 1e-4 && std::abs(a.y - b.y) < 1e-4;
  };
  // Two opposite corners and the centre have to agree to within 1e-4 on both axes. The failure
  // text gives just the centres, which may look equal when it is a corner that differs.
  if (near(object.leftTop, outline.leftTop) && near(object.rightBottom, outline.rightBottom) &&
      near(object.center, outline.center))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the outline's centre is at " << outline.center.x << "," << outline.center.y
                                     << ", the object's at " << object.center.x << "," << object.center.y;
}

struct MovedObject {
  const char* name;
  LibraryModel::AssetType type;
  const char* scene;
};

// Takes WithParamInterface and not TestWithParam, because the fixture already derives from
// testing::Test and a second copy of that base would be ambiguous.
class MovedOutline : public RealPreviewEditing, public ::testing::WithParamInterface<MovedObject> {
 public:
  // Until the scene is drawn live and the player has done all it was asked, and what it tells the
  // screens has been heard.
  void Quiet() {
    const auto rm = globals().getRMPlayer();
    // A failed ASSERT leaves this helper and not the test that called it, so a test goes on after
    // a timeout here with the failure recorded.
    ASSERT_TRUE(ShowsLive());
    ASSERT_TRUE(AppTest::PumpUntil([&] { return rm->GetProcessState() == RenderModel::psNotRunning; },
                                   [&] { Advance(1.0 / 60); }));
    Settle();
  }
};

TEST_P(MovedOutline, FollowsTheObjectThroughUndoAndRedo) {
  OpenEditor();
  AddLiveScene(GetParam().type, GetParam().scene);
  Quiet();
  auto rm = globals().getRMPlayer();
  ASSERT_TRUE(OutlineFollows(comp(), *rm));
  const REZEngine::Bounds before = comp().transformOverlay()->rezBounds();

  MoveAcross(0.25);
  Quiet();
  EXPECT_TRUE(OutlineFollows(comp(), *rm)) << "after the move";
  const REZEngine::Bounds moved = comp().transformOverlay()->rezBounds();
  // Without this the test would also pass if neither the object nor the outline had moved. A
  // quarter of the width has to shift the centre clearly to the right.
  EXPECT_GT(moved.center.x, before.center.x + 0.1);

  // Undo has to come first, as there is nothing to redo before it. Each pass leaves the state that
  // the next one starts from.
  for (bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    if (redo)
      editor->performRedo();
    else
      editor->performUndo();
    // The step reaches the player through its queue, which may not have started on it yet: the
    // wait is for the outline over the object where the step puts it, and fails if it never is.
    const double expected = (redo ? moved : before).center.x;
    EXPECT_TRUE(AppTest::PumpUntil(
        [&] {
          return rm->GetProcessState() == RenderModel::psNotRunning && OutlineFollows(comp(), *rm) &&
                 std::abs(comp().transformOverlay()->rezBounds().center.x - expected) < 1e-4;
        },
        [&] { Advance(1.0 / 60); }));
    // The wait ends at the first moment the outline fits. Settling once more and checking again
    // shows that it stays there when the remaining notifications have been heard.
    Quiet();
    EXPECT_TRUE(OutlineFollows(comp(), *rm));
    EXPECT_NEAR(comp().transformOverlay()->rezBounds().center.x, expected, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(Objects, MovedOutline,
                         ::testing::Values(MovedObject{"Title", LibraryModel::atTitle, kTitle},
                                           MovedObject{"PictureInPicture", LibraryModel::atMontage,
                                                       "REZ-Templates/Picture in Picture/PiP.ixl"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A title as its clip stores it, read by an instance of its own: the first layer's text, whether
// it is shown, its font and size, its laid-out width and its fill colour.
struct StoredTitle {
  std::string text, font;
  bool visible = false;
  double size = 0, width = 0;
  double red = 0, green = 0, blue = 0;
  // Compares the doubles exactly. That works because both sides are read from stored scenes, and
  // an undo has to bring back the same scene and not a near one.
  bool operator==(const StoredTitle&) const = default;
};

// gtest finds this operator through the type's namespace and uses it to print both titles when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const StoredTitle& t) {
  return out << "\"" << t.text << "\"" << (t.visible ? "" : " hidden") << " in " << t.font << " size " << t.size
             << " width " << t.width << " colour " << t.red << "," << t.green << "," << t.blue;
}

StoredTitle ReadStoredTitle(const Shell::ClipPtr& clip) {
  auto reader = REZAdapter::CreateREZInstance();
  reader->Initialize("instanceInternal", 0);
  StoredTitle title;
  // A scene that can't be read gives a title with no text, not visible and of size 0, which
  // differs from any real title a test expects.
  if (!reader->GetSceneEdit()->CreateSceneFromString(clip->GetIMGXML().c_str(), true)) return title;
  const int id = reader->GetSceneEdit()->GetObject("TextLayer", 0);
  const auto layer = reader->GetSceneEdit()->GetObjectByID(id)->GetTextLayer();
  if (const char* text = layer ? layer->GetText() : nullptr) title.text = text;
  title.visible = reader->GetParmBool(id, "Visible");
  if (layer) {
    // Size and family are parameters of the font object and not of the text layer, so they are
    // read through the id of the layer's first font.
    title.size = reader->GetParmDouble(layer->GetFontID(0), "PointsHeight");
    if (const char* family = reader->GetParmString(layer->GetFontID(0), "FontFamily")) title.font = family;
    // The call needs a place for the alpha, but StoredTitle doesn't keep it.
    double alpha = 0;
    layer->GetTextFillColor(&title.red, &title.green, &title.blue, &alpha);
  }
  title.width = reader->GetParmDouble(id, "TextWidth");
  return title;
}

// Still frames of a clip as the offline renderer makes them for its tiles and its movie.
struct StillFrame {
  bool ended = false;
  Graphics::Image image;
  // Static because the renderer takes a plain function with a context pointer. The StillFrame
  // passed as context must live until the job has reported.
  static void Record(void* context, std::shared_ptr<TimelineModel::IClip>, RenderModel::RenderJobResult result,
                     void* image) {
    auto* self = static_cast<StillFrame*>(context);
    if (image && result == RenderModel::rjCompleted) self->image = *static_cast<Graphics::Image*>(image);
    // Set for failed jobs too, so that a waiting test goes on and finds the image empty instead of
    // running into its time limit.
    self->ended = true;
  }
};

// The pixels of the frame near white: the letters of a white title over a dark scene.
int WhitePixels(const Graphics::Image& image) {
  int count = 0;
  for (int y = 0; y < image.PixelHeight(); ++y)
    for (int x = 0; x < image.PixelWidth(); ++x) {
      const uint32_t p = image.PixelAt(x, y);
      // Each of the three low bytes must be above 200, so the order of the colours doesn't matter
      // and the top byte is ignored. 0xFFC9C9C9 counts, 0xFFC8C8C8, at exactly 200, does not.
      count += (p & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) > 200;
    }
  return count;
}

class RealInlineEditing : public RealPreviewEditing, public ::testing::WithParamInterface<bool> {
 public:
  // GetParam is static, so it can be used here although the WithParamInterface base is constructed
  // after RealPreviewEditing.
  RealInlineEditing() : RealPreviewEditing(GetParam() ? PhoneProfile(false) : TabletProfile(false)) {
    // Installed before a test opens the editor, so the text view gets the real title bar. The
    // lambda captures nothing and stays usable when this fixture is gone.
    Editor::SetTitleAccessoryViewFactory([](const std::shared_ptr<UI::UITextView>& text) -> std::shared_ptr<UI::UIView> {
      return Tools::UITitleAccessoryView::createAccessoryViewForTextView(text);
    });
  }
  // The white pixels of the clip's frame at the time, from its stored scene.
  int Drawn(const Shell::ClipPtr& clip, double seconds) {
    // Lives on the stack and is written to by the callback, so the wait for `ended` has to come
    // before the return.
    StillFrame frame;
    const auto render = globals().getRMRender();
    EXPECT_TRUE(render && render->RenderClipFrame(clip, Time::FromSeconds(TimelineModel::Timecode(globals().timeCode()), seconds),
                                                  globals().timeline(), &StillFrame::Record, &frame, 320, 180, 1.0));
    EXPECT_TRUE(AppTest::PumpUntil([&] { return frame.ended; }));
    EXPECT_TRUE(frame.image);
    // No image counts as 0, which the caller's check for more than 0 white pixels before the edit
    // would catch.
    return frame.image ? WhitePixels(frame.image) : 0;
  }
};

TEST_P(RealInlineEditing, UndoBringsBackTheTitleAsItWasAndTheEditIsOneStep) {
  OpenEditor();
  editor->closeAlbum(true);
  auto clip = AddLiveScene(LibraryModel::atTitle, kTitle);
  ASSERT_TRUE(ShowsLive());
  const StoredTitle before = ReadStoredTitle(clip);
  const int drawnBefore = Drawn(clip, 2);
  ASSERT_GT(drawnBefore, 0);
  const int undos = globals().timeline()->GetUndoCount();

  auto tap = std::make_shared<Scripted<UI::UITapGestureRecognizer>>();
  tap->to(State::Ended);
  comp().playerTapGesture(*tap);
  ASSERT_TRUE(comp().isTextEditing());
  auto view = comp().textEditView();
  view->selectAll();
  view->insertText("WALK");
  // The title bar comes from the factory that the fixture installed. With any other accessory view
  // the pointer is null and the test stops here.
  auto bar = std::dynamic_pointer_cast<Tools::UITitleAccessoryView>(view->inputAccessoryView());
  ASSERT_TRUE(bar);
  // Imitates a drag of the slider: two changes of value, then the release below. The last value,
  // 120, is the one that must be stored, and the values on the way must not become steps of their
  // own.
  for (double size : {80.0, 120.0}) {
    bar->sizeSlider()->setValue(size);
    bar->sizeSlider()->sendActionsForControlEvents(UI::UIControlEventValueChanged);
  }
  bar->sizeSlider()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  auto picker = std::make_shared<Tools::ColorPickerController>();
  // The green of 0.9 sets this colour apart from white in the stored title. At about 229 of 255 it
  // still lies above the limit of 200 in WhitePixels, so the letters go on being counted.
  bar->colorPickerControllerColorChanged(*picker, Tools::RGBAColor{1, 0.9, 1, 1});
  auto chooser = std::make_shared<Tools::FontChooserController>();
  bar->fontChooserViewControllerDidSelectFont(*chooser, "Georgia");
  Settle();
  // Text, size, colour and font have all been changed by now, yet the clip and the undo list must
  // not know of it until the editor closes.
  EXPECT_EQ(globals().timeline()->GetUndoCount(), undos) << "nothing is stored while the editor is open";
  EXPECT_EQ(ReadStoredTitle(clip), before);
  bar->doneButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  Settle();
  ASSERT_FALSE(comp().isTextEditing());
  EXPECT_EQ(globals().timeline()->GetUndoCount(), undos + 1) << "the inline edit is one step";
  const StoredTitle edited = ReadStoredTitle(clip);
  EXPECT_EQ(edited.text, "WALK");
  EXPECT_TRUE(edited.visible);
  EXPECT_EQ(edited.font, "Georgia");
  EXPECT_EQ(edited.size, 120);
  EXPECT_NEAR(edited.green, 0.9, 1e-6);
  EXPECT_NE(edited.width, before.width) << "laid out anew";
  const int drawnEdited = Drawn(clip, 2);
  EXPECT_GT(drawnEdited, drawnBefore) << "four large letters";

  editor->performUndo();
  Settle();
  EXPECT_EQ(ReadStoredTitle(clip), before);
  // The same scene at the same time and size has to give the same count again, so undo is checked
  // in what is drawn as well as in what is stored.
  EXPECT_EQ(Drawn(clip, 2), drawnBefore);
  // The undo has changed the clip's scene again, so the test waits for it to be live before it
  // asks for the redo.
  ASSERT_TRUE(ShowsLive());
  editor->performRedo();
  Settle();
  EXPECT_EQ(ReadStoredTitle(clip), edited);
  EXPECT_EQ(Drawn(clip, 2), drawnEdited);
}

// Bool() runs the test with false and with true, which the fixture's constructor turns into the
// tablet and the phone layout.
INSTANTIATE_TEST_SUITE_P(Layouts, RealInlineEditing, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Phone" : "Tablet"; });

}  // namespace
}  // namespace EditorTest

namespace EditorTest {
namespace {

// A song in the music folder with a red cover and the title as its tag.
std::string WriteSongWithCover(const std::string& folder, const std::string& title) {
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + title + ".m4a";
  MediaFixtures::ClipRecipe recipe;
  recipe.fileType = AV::FileType::MPEG4;
  recipe.withVideo = false;
  recipe.withAudio = true;
  recipe.frameCount = 6;
  EXPECT_TRUE(MediaFixtures::WriteClip(path, recipe));
  // TagLib opens the finished media file a second time to add the tags. Title and cover are
  // changed in memory, and only save() at the end writes them.
  TagLib::MP4::File file(path.c_str());
  EXPECT_TRUE(file.isValid());
  TagLib::PropertyMap properties;
  properties["TITLE"] = TagLib::StringList(TagLib::String(title, TagLib::String::UTF8));
  file.setProperties(properties);
  std::vector<uint8_t> red(32 * 32 * 4);
  // Four bytes a pixel: index 2 is red and index 3 alpha, both full. Blue and green keep the zeros
  // the vector was filled with.
  for (size_t i = 0; i < red.size(); i += 4) red[i + 2] = red[i + 3] = 255;  // BGRA
  const auto jpeg = Graphics::EncodeJPEG(Graphics::Image::FromPixels(32, 32, red.data(), 32 * 4), 0.9);
  TagLib::MP4::CoverArtList covers;
  covers.append(TagLib::MP4::CoverArt(
      TagLib::MP4::CoverArt::JPEG,
      TagLib::ByteVector(reinterpret_cast<const char*>(jpeg.data()), static_cast<unsigned>(jpeg.size()))));
  // "covr" is the MP4 metadata item for cover art. It is set after setProperties, so that
  // replacing the properties can't disturb it.
  file.tag()->setItem("covr", covers);
  EXPECT_TRUE(file.save());
  return path;
}

TEST_F(PreviewEditing, AnAudioAssetShowsTheCoverOfTheMusicItemWithItsTitleAndFile) {
  const std::string folder = Music::MusicLibrary::Shared().Root();
  // The song is on disk before the editor opens, so it is there whenever the music library looks
  // through its folder.
  const std::string path = WriteSongWithCover(folder, "Sunrise");
  OpenEditor();
  struct Case {
    const char* name;
    std::string url, title;
    bool cover;
  };
  // The title and the file both have to match. Each of the other two cases gets one of them wrong
  // and must not show the cover.
  for (const Case& c : {Case{"same title and file", PI_Paths_FileURLForPath(path), "Sunrise", true},
                        Case{"other file", "file:///elsewhere/Sunrise.m4a", "Sunrise", false},
                        Case{"other title", PI_Paths_FileURLForPath(path), "Moonrise", false}}) {
    auto asset = MakeAsset(LibraryModel::atAudio, c.url, 1.0);
    asset->SetTitle(c.title);
    globals().setSelectedAsset(asset);
    editor->switchToSourcePlayer();
    Settle();
    comp().setAlbumArtwork();
    const auto& image = comp().songArtwork()->image();
    // An image is expected in every case: an asset without a matching song falls back to another
    // picture and not to an empty view.
    ASSERT_TRUE(image) << c.name;
    const uint32_t middle = image.PixelAt(image.PixelWidth() / 2, image.PixelHeight() / 2);
    // Red sits in bits 16 to 23. The limits of 200 and 60 leave room for what JPEG and scaling do
    // to pure red, whose channels are 255, 0 and 0.
    const bool red = ((middle >> 16) & 0xFF) > 200 && ((middle >> 8) & 0xFF) < 60 && (middle & 0xFF) < 60;
    EXPECT_EQ(red, c.cover) << c.name;
  }
}

}  // namespace
}  // namespace EditorTest
