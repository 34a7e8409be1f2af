// Editing on the preview: moving, scaling and turning a title's text, a montage's movable picture
// or a pan-and-zoom key on the render-model player's live scene, the inline title text editor,
// and the gestures on a previewed album asset (frame steps, marks, the drag into the story).
#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "App/Editor/CompositionController.h"
#include "App/Editor/EditorFactories.h"
#include "App/Editor/IEditorController.h"
#include "App/Editor/IStorylineController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/ShellViews.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGObject.h"
#include "Host/Music/MusicLibrary.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UIPinchGestureRecognizer.h"
#include "Host/UI/UIRotationGestureRecognizer.h"
#include "Host/UI/UISwipeGestureRecognizer.h"
#include "Platform/Paths/PI_Paths.h"

namespace Editor {

using Shell::KivGlobals;
using UI::UIGestureRecognizerState;

namespace {

// The recogniser's rotation (radians, clockwise positive on screen) as the title engine's
// counter-clockwise degrees.
constexpr double kDegreesPerRadianInverted = -57.29577951308232;
// Positions are fractions of the preview, because the move handler divides the finger's travel by
// the preview's width and height. Both axes stop at 0.9 either way, however long the drag is.
constexpr double kMoveLimit = 0.9;
// The lower bound stays above zero because a pinch multiplies the stored factor: an object once
// saved with scale 0 could never be pinched back to a visible size.
constexpr double kMinScale = 0.01;
constexpr double kMaxScale = 8.0;

bool Began(const UI::UIGestureRecognizer& g) { return g.state() == UIGestureRecognizerState::Began; }
bool Changed(const UI::UIGestureRecognizer& g) { return g.state() == UIGestureRecognizerState::Changed; }
// A cancelled gesture counts as finished, so the move, pinch and rotate handlers store what has
// been done so far instead of rolling it back, and the hold handler lets go of its clip.
bool Finished(const UI::UIGestureRecognizer& g) {
  return g.state() == UIGestureRecognizerState::Ended || g.state() == UIGestureRecognizerState::Cancelled;
}

// Null while there is no timeline. The tap handler stops on that, while writeBack passes the
// result on as it is.
Shell::TrackPtr PrimaryTrack() {
  const auto& timeline = KivGlobals::sharedGlobals().timeline();
  return timeline ? timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0) : nullptr;
}

// The keyframer of a scene object; none for a missing object.
std::shared_ptr<REZAdapter::IIMGKeyframer> KeyframerOf(REZAdapter::IIMGInstance& instance, int objectID) {
  const auto scene = instance.GetSceneEdit();
  const auto object = scene ? scene->GetObjectByID(objectID) : nullptr;
  return object ? object->GetKeyframer() : nullptr;
}

// The first "TextLayer" of the scene, -1 for none.
int FirstTextLayer(REZAdapter::IIMGInstance& instance) {
  const auto scene = instance.GetSceneEdit();
  if (!scene || scene->GetObjectCount("TextLayer") <= 0) return -1;
  return scene->GetObject("TextLayer", 0);
}

}  // namespace

// A plain, case-sensitive substring search. The unescaped names need their closing slash, so
// "Motion Titles/Fade" matches and "Motion Titles 2/Fade" does not; the escaped names match
// wherever they occur. findTarget relies on this to tell which title clips can be edited on the
// preview.
bool CompositionController::isTitleFolderURL(const std::string& url) {
  // Our file URLs keep the folders' spaces as they are; escaped ones come from elsewhere.
  for (const char* folder : {"Motion%20Titles", "Standard%20Titles", "Motion Titles/", "Standard Titles/"})
    if (url.find(folder) != std::string::npos) return true;
  return false;
}

std::shared_ptr<REZAdapter::IIMGInstance> CompositionController::titleInstance() const {
  // Before the player is initialised and after its shutdown it has none: nothing is touched then.
  return compPlayer_ ? compPlayer_->GetREZInstance(true) : nullptr;
}

// Clips with a fixed duration, or with no rendered movie, are left alone. The current time is set
// to the value it already has, so the playhead stays where it is.
void CompositionController::showLive(const std::shared_ptr<TimelineModel::IClip>& clip) {
  if (!clip || !clip->HasInfiniteDuration() || !clip->HasRenderedURL()) return;
  // Without its rendered movie the clip is drawn from its scene, which the gestures edit.
  clip->ClearRenderedURL();
  auto& globals = KivGlobals::sharedGlobals();
  globals.setCurrentTime(globals.currentTime(), sender());
}

// Starts each gesture afresh: the selected clip becomes touchClip_ only if it also lies under the
// playhead, and the target is reset for findTarget to fill in. With scenesOnly, a clip that is not
// a scene is refused as well. Whenever null is returned touchClip_ is null too, and the handlers
// use that to ignore the rest of the gesture.
std::shared_ptr<REZAdapter::IIMGInstance> CompositionController::chooseTouchClip(bool scenesOnly) {
  auto& globals = KivGlobals::sharedGlobals();
  touchClip_ = globals.selectedClip();
  touchTarget_ = TouchTarget::None;
  if (touchClip_ && scenesOnly && !touchClip_->IsREZScene()) touchClip_.reset();
  // The player's live scene belongs to the clip at the current time. Without this check, a
  // selected clip elsewhere on the timeline would be given the scene of the clip on show.
  if (touchClip_ && touchClip_ != globals.videoClipAtCurrentTime()) touchClip_.reset();
  if (!touchClip_) return nullptr;
  showLive(touchClip_);
  auto instance = titleInstance();
  // Without the player's title instance no scene is touched: the gesture does nothing.
  if (!instance) touchClip_.reset();
  return instance;
}

// Decides what the gesture edits and leaves the object's ID in keyframerPosId_ or
// keyframerScaleId_. Pan-and-zoom keys come first when the caller allows them and the playhead is
// on the clip's start or end frame; then titles, then montages. For titles and montages
// keyframerPosId_ holds the text layer or geometry itself, not a keyframer, and it serves for
// position, scale and rotation alike.
CompositionController::TouchTarget CompositionController::findTarget(REZAdapter::IIMGInstance& instance,
                                                                      const char* keyParameter, bool keyframes) {
  const auto scene = instance.GetSceneEdit();
  if (!scene || !touchClip_) return TouchTarget::None;
  if (keyframes && (isAtStartFrame_ || isAtEndFrame_)) {
    // The keyframer that animates the parameter, else the last one looked at.
    int found = -1;
    const int count = scene->GetObjectCount("Keyframer");
    for (int i = 0; i < count; ++i) {
      found = scene->GetObject("Keyframer", i);
      const char* modified = instance.GetParmString(found, "ModifyParameters");
      // Stops at the first keyframer whose parameter list names the wanted channel, leaving its ID
      // in found. The test is a substring search, so "PositionX" is also found inside a longer
      // list.
      if (modified && std::strstr(modified, keyParameter)) break;
    }
    (std::strcmp(keyParameter, "PositionX") == 0 ? keyframerPosId_ : keyframerScaleId_) = found;
    return TouchTarget::PanAndZoom;
  }
  const int type = touchClip_->GetAssetType();
  if (type == LibraryModel::atTitle && isTitleFolderURL(touchClip_->GetAssetURL())) {
    keyframerPosId_ = scene->GetObject("TextLayer", 0);
    return TouchTarget::Title;
  }
  if (type == LibraryModel::atMontage) {
    const int count = scene->GetObjectCount("Geometry");
    for (int i = 0; i < count; ++i) {
      const int id = scene->GetObject("Geometry", i);
      const char* flags = instance.GetParmString(id, "Flags");
      // The first geometry with this flag wins, in scene order; later movable ones are not reached
      // by the gestures.
      if (flags && std::strstr(flags, "fMoveable")) {
        keyframerPosId_ = id;
        return TouchTarget::Montage;
      }
    }
    // A montage without a movable picture cannot be edited on the preview.
    touchClip_.reset();
  }
  return TouchTarget::None;
}

// Loads the keys that setPair will change. Index 0 is the key of the start frame and index 1 that
// of the end frame; findTarget picks pan and zoom only when one of those flags is set, so "not at
// the start" means the end here. Without a keyframer both keys are defaults.
void CompositionController::readScaleKeys(REZAdapter::IIMGInstance& instance) {
  const auto keyframer = KeyframerOf(instance, keyframerScaleId_);
  const int index = isAtStartFrame_ ? 0 : 1;
  keyX_ = keyframer ? keyframer->GetKey("ScaleX", index) : REZAdapter::CurveKey();
  keyY_ = keyframer ? keyframer->GetKey("ScaleY", index) : REZAdapter::CurveKey();
}

// Writes an X/Y pair where the current target keeps it: straight into the object's parameters for
// titles and montages, or into the two keys of a pan and zoom. In the second case keyX_ and keyY_
// must already hold the keys of the same two channels, since everything but the value is written
// back from them.
void CompositionController::setPair(REZAdapter::IIMGInstance& instance, int objectID, const char* nameX,
                                    const char* nameY, double x, double y) {
  if (touchTarget_ != TouchTarget::PanAndZoom) {
    instance.SetParmDouble(objectID, nameX, x);
    instance.SetParmDouble(objectID, nameY, y);
    return;
  }
  // Only the values change; time, type and handles stay as the keys had them.
  if (const auto keyframer = KeyframerOf(instance, objectID)) {
    keyX_.value = x;
    keyY_.value = y;
    keyframer->SetKey(nameX, keyX_, false);
    keyframer->SetKey(nameY, keyY_, false);
  }
}

// Called once at the end of a gesture. The steps before it change only the player's live scene;
// here that scene is turned into text and stored in the clip. If the player returns an empty
// string, the clip keeps its former scene.
void CompositionController::writeBack(const char* channel) {
  if (!touchClip_ || !compPlayer_) return;
  const std::string scene = compPlayer_->WriteSceneToString();
  if (scene.empty()) return;
  auto& globals = KivGlobals::sharedGlobals();
  // The clip's change and its timeline update sit in one transaction, so the whole drag, pinch or
  // turn is recorded as a single edit, not one for each movement.
  globals.beginTransaction();
  touchClip_->SetIMGXML(scene, true, false);
  globals.postUpdateTimeline(sender(), Shell::KivUpdateTypeAppearance, PrimaryTrack(), touchClip_,
                             globals.currentTime());
  globals.commitTransaction();
  globals.trackWithPage("Composition", channel);
}

// On the first event the handler picks the clip and target and notes the starting position; each
// change then computes the new position from that start, and the end stores the scene. Working
// from the start keeps rounding and clamping from adding up over the events.
void CompositionController::playerMoveGesture(UI::UIGestureRecognizer& gesture) {
  const UI::Point location = gesture.locationInView(playerControlsView_.get());
  if (Began(gesture)) {
    touchStart_ = location;
    const auto instance = chooseTouchClip(false);
    if (!instance) return;
    touchTarget_ = findTarget(*instance, "PositionX", true);
    // Dropping the clip here makes later events of this gesture return at once, and it also skips
    // the overlay update below.
    if (touchTarget_ == TouchTarget::None) touchClip_.reset();
    if (touchTarget_ == TouchTarget::PanAndZoom) {
      // The whole keys are fetched, not just their values, because setPair writes them back with
      // their other fields. They are read once here and reused through the drag, while the pinch
      // handler reads its keys again on each event.
      const auto keyframer = KeyframerOf(*instance, keyframerPosId_);
      const int index = isAtStartFrame_ ? 0 : 1;
      keyX_ = keyframer ? keyframer->GetKey("PositionX", index) : REZAdapter::CurveKey();
      keyY_ = keyframer ? keyframer->GetKey("PositionY", index) : REZAdapter::CurveKey();
      origPosX_ = keyX_.value;
      origPosY_ = keyY_.value;
    } else if (touchClip_) {
      origPosX_ = instance->GetParmDouble(keyframerPosId_, "PositionX");
      origPosY_ = instance->GetParmDouble(keyframerPosId_, "PositionY");
    }
    if (touchClip_) {
      dismissTextEditing(true);
      updatePanAndZoom();
    }
    return;
  }
  if (!touchClip_ || touchTarget_ == TouchTarget::None) return;
  if (Finished(gesture)) return writeBack("moveObject");
  if (!Changed(gesture)) return;
  const auto instance = titleInstance();
  if (!instance) return;
  // The travel is divided by these sizes, so a preview that has not been laid out yet must be
  // turned away.
  const UI::Rect bounds = playerParentView_->bounds();
  if (bounds.size.width <= 0 || bounds.size.height <= 0) return;
  // With a preview 640 wide and a start of 0.1, a drag of 160 to the right gives 0.1 + 160/640 =
  // 0.35. A drag of 600 would give 1.0375 and is held at 0.9.
  const double x =
      std::clamp(origPosX_ + (location.x - touchStart_.x) / bounds.size.width, -kMoveLimit, kMoveLimit);
  // Subtracted, because screen y grows downwards while the scene's grows upwards: dragging up by
  // 90 on a preview 360 high adds 0.25.
  const double y =
      std::clamp(origPosY_ - (location.y - touchStart_.y) / bounds.size.height, -kMoveLimit, kMoveLimit);
  setPair(*instance, keyframerPosId_, "PositionX", "PositionY", x, y);
  compPlayer_->RenderSample();
  updatePanAndZoom();
}

// Unlike the move handler, the first event does not return early but falls through, so the scale
// it already carries is applied at once.
void CompositionController::playerPinchGesture(UI::UIGestureRecognizer& gesture) {
  auto* pinch = dynamic_cast<UI::UIPinchGestureRecognizer*>(&gesture);
  if (!pinch) return;
  if (Began(gesture)) {
    const auto instance = chooseTouchClip(true);
    if (!instance) return;
    // Comes before the scales are read: closing the editor makes the text layer visible again and
    // stores its text in the scene.
    dismissTextEditing(true);
    touchTarget_ = findTarget(*instance, "ScaleX", true);
    if (touchTarget_ == TouchTarget::PanAndZoom) {
      readScaleKeys(*instance);
      origScaleX_ = keyX_.value;
      origScaleY_ = keyY_.value;
    } else if (touchTarget_ != TouchTarget::None) {
      origScaleX_ = instance->GetParmDouble(keyframerPosId_, "ScaleX");
      origScaleY_ = instance->GetParmDouble(keyframerPosId_, "ScaleY");
    }
  }
  if (!touchClip_ || touchTarget_ == TouchTarget::None) return;
  if (Finished(gesture)) {
    if (touchClip_->IsREZScene()) writeBack("scale");
    return;
  }
  const auto instance = titleInstance();
  if (!instance) return;
  // The recogniser's scale counts from the start of the pinch, so it multiplies the starting
  // factors and not the last result. From 2.0, a scale of 1.5 gives 3.0 and a scale of 5 is held
  // at 8.0. The axes are clamped separately: 4.0 by 2.0 pinched by 3 ends at 8.0 by 6.0, so
  // proportions can change at a limit.
  const double sx = std::clamp(origScaleX_ * pinch->scale(), kMinScale, kMaxScale);
  const double sy = std::clamp(origScaleY_ * pinch->scale(), kMinScale, kMaxScale);
  // Pan-and-zoom keys are read again on every event: they may have moved since the last one.
  if (touchTarget_ == TouchTarget::PanAndZoom) readScaleKeys(*instance);
  // findTarget stored the scale keyframer in its own member; the other targets share the position
  // ID.
  setPair(*instance, touchTarget_ == TouchTarget::PanAndZoom ? keyframerScaleId_ : keyframerPosId_, "ScaleX",
          "ScaleY", sx, sy);
  compPlayer_->RenderSample();
}

// Turns the target by the recogniser's angle since the start of the gesture, added to the angle
// read at that start. The result is neither limited nor wrapped, so several turns add up past 360
// degrees.
void CompositionController::playerRotateGesture(UI::UIGestureRecognizer& gesture) {
  auto* rotation = dynamic_cast<UI::UIRotationGestureRecognizer*>(&gesture);
  if (!rotation) return;
  dismissTextEditing(true);
  if (Began(gesture)) {
    const auto instance = chooseTouchClip(true);
    if (!instance) return;
    // Titles and montages only: pan-and-zoom keys have no turn.
    touchTarget_ = findTarget(*instance, "RotationZ", false);
    if (touchTarget_ != TouchTarget::None) origRot_ = instance->GetParmDouble(keyframerPosId_, "RotationZ");
  }
  if (!touchClip_ || touchTarget_ == TouchTarget::None) return;
  if (Finished(gesture)) return writeBack("rotate");
  const auto instance = titleInstance();
  if (!instance) return;
  // A quarter turn clockwise is about 1.5708 radians, which becomes -90 degrees; from a start of
  // 30 the text ends at -60.
  instance->SetParmDouble(keyframerPosId_, "RotationZ", origRot_ + rotation->rotation() * kDegreesPerRadianInverted);
  compPlayer_->RenderSample();
}

// Allows pinch and rotation together, in either order, and no other pair. The types are compared
// exactly, so a class derived from either recogniser would not qualify. Both handlers work on the
// same touchClip_ and touchTarget_, which the one that begins later sets again.
bool CompositionController::gestureRecognizerShouldRecognizeSimultaneouslyWith(UI::UIGestureRecognizer& recognizer,
                                                                               UI::UIGestureRecognizer& other) {
  const auto& a = typeid(recognizer);
  const auto& b = typeid(other);
  const auto& pinch = typeid(UI::UIPinchGestureRecognizer);
  const auto& rotation = typeid(UI::UIRotationGestureRecognizer);
  return (a == pinch && b == rotation) || (a == rotation && b == pinch);
}

// --- The inline text editor.

void CompositionController::playerTapGesture(UI::UIGestureRecognizer& gesture) {
  if (gesture.state() != UIGestureRecognizerState::Ended) return;
  // In full screen a tap brings the faded controls back, or fades them.
  if (isFullscreen_) {
    if (hiddenControls_)
      showFullscreenControls();
    else
      hideFullscreenControls(false);
    return;
  }
  if (playerController_->playerMode() != PlayerModeTimeline) return;
  if (const auto editor = CurrentEditor(); editor && editor->storylineController())
    editor->storylineController()->stopScrubbing();
  // With the editor open, a tap on the preview closes it and keeps the text, rather than opening
  // it anew.
  if (isTextEditing_) return dismissTextEditing(true);

  auto& globals = KivGlobals::sharedGlobals();
  const auto clip = globals.selectedClip();
  const auto track = PrimaryTrack();
  if (!clip || !track || clip->GetAssetType() != LibraryModel::atTitle) return;
  // The clip under the playhead must be the selected one, by index and by identity; otherwise the
  // editor would show the text of one clip and store it in another.
  const int index = track->GetClipIndexAtTime(globals.currentTime());
  if (index != globals.selectedClipIndex() || track->GetClip(index) != clip) return;
  showLive(clip);
  const auto instance = titleInstance();
  if (!instance) return;
  const int layer = FirstTextLayer(*instance);
  if (layer == -1) return;
  // Remembered separately from the selection, so dismissTextEditing stores the text in this clip
  // even if another is selected by then.
  textEditingClip_ = clip;

  double red = 0, green = 0, blue = 0, alpha = 1;
  // The fill colour is darkened by 15 percent for use in the editor, and the backing is chosen
  // from the darkened values. White averages 0.85 and gets the dark backing; a grey of 0.7 becomes
  // 0.595, below 0.65, and gets the light one.
  compPlayer_->GetTextFillColor(layer, &red, &green, &blue, &alpha);
  red *= 0.85;
  green *= 0.85;
  blue *= 0.85;
  // The text stands in the editor while it is open, not twice.
  instance->SetParmBool(layer, "Visible", false);
  compPlayer_->RenderSample();

  const UI::Rect frame = playerParentView_->frame();
  textEditView_ = std::make_shared<UI::UITextView>(
      UI::Rect(frame.origin.x + 8, frame.origin.y + 8, frame.size.width - 16, frame.size.height - 16));
  textEditView_->setAccessibilityIdentifier("comp-textedit");
  textEditView_->setDelegate(std::dynamic_pointer_cast<UI::UITextViewDelegate>(sharedController()));
  textEditView_->setKeyboardAppearance(UI::UIKeyboardAppearance::Dark);
  textEditView_->setInputAccessoryView(CreateAccessoryViewForTextView(textEditView_));
  textEditView_->setText(compPlayer_->GetText(layer));

  clearButton_ = UI::UIButton::buttonWithType(UI::UIButtonType::Custom);
  clearButton_->setImage(Shell::KivImage::imageNamed("cleartext"), UI::UIControlStateNormal);
  clearButton_->setFrame(UI::Rect(textEditView_->frame().size.width - 32, 0, 32, 32));
  clearButton_->setAlpha(0.25);
  clearButton_->setAccessibilityIdentifier("comp-cleartext");
  clearButton_->setHidden(textEditView_->text().empty());
  // The controller owns the button and the button owns its action, so a strong pointer in the
  // lambda would keep all of them alive in a circle.
  std::weak_ptr<CompositionController> weak = self();
  clearButton_->addAction([weak](UI::UIControl&) {
    if (auto area = weak.lock()) area->clearText();
  }, UI::UIControlEventTouchUpInside);
  textEditView_->addSubview(clearButton_);

  const int font = compPlayer_->GetFontID(layer, 0);
  const char* family = instance->GetParmString(font, "FontFamily");
  // The title's point height is reduced to suit the preview: 50 becomes 17 on a small screen and
  // 31.5 on a large one. A missing or zero height falls back to 17.
  const double size = instance->GetParmDouble(font, "PointsHeight") * (globals.isSmallScreen ? 0.34 : 0.63);
  textEditView_->setFont(Graphics::Font(family ? family : "", size > 0 ? size : 17));
  const char* justify = instance->GetParmString(layer, "JustifyHorizontal");
  // A layer without a setting gives an empty string here, which ends up centred like any value
  // other than the two tested.
  const std::string alignment = justify ? justify : "";
  textEditView_->setTextAlignment(alignment == "tjhLeft"    ? UI::NSTextAlignment::Left
                                  : alignment == "tjhRight" ? UI::NSTextAlignment::Right
                                                            : UI::NSTextAlignment::Center);
  // A light backing under dark letters, a dark one under light letters.
  if ((red + green + blue) / 3 < 0.65)
    textEditView_->setBackgroundColor(UI::Color{1, 1, 1, 0.5});
  else
    textEditView_->setBackgroundColor(UI::Color{0.4, 0.4, 0.4, 0.75});
  textEditView_->setTextColor(UI::Color{red, green, blue, alpha});

  view()->addSubview(textEditView_);
  textEditView_->becomeFirstResponder();
  textEditView_->selectAll();
  // Set only once the editor is complete. Until then dismissTextEditing returns at its first line,
  // so nothing can tear down a half-built editor.
  isTextEditing_ = true;
  updateControls();
  globals.trackWithPage("Title", "editTextInline");
}

void CompositionController::playerDoubleTapGesture(UI::UIGestureRecognizer& gesture) {
  if (gesture.state() != UIGestureRecognizerState::Ended) return;
  // Closes the editor before the mode changes, so its text is stored first.
  dismissTextEditing(true);
  pressedFullscreen();
}

// Stores the typed text in the clip and removes the editor; safe to call when none is open. If
// there is no title instance or text layer the text is not stored, yet the views are still
// removed.
void CompositionController::dismissTextEditing(bool resign) {
  if (!isTextEditing_) return;
  // Must be cleared before resignFirstResponder below, whose end-of-editing callback calls this
  // method again; with the flag still set it would run the teardown twice.
  isTextEditing_ = false;
  if (const auto clip = std::exchange(textEditingClip_, nullptr)) {
    const auto instance = titleInstance();
    const int layer = instance ? FirstTextLayer(*instance) : -1;
    if (layer != -1) {
      // The tap handler hid the layer. It has to be visible again before the scene is written out,
      // or the clip would be saved with its text hidden.
      instance->SetParmBool(layer, "Visible", true);
      compPlayer_->SetText(layer, textEditView_ ? textEditView_->text() : std::string());
      const std::string scene = compPlayer_->WriteSceneToString();
      if (!scene.empty()) {
        auto& globals = KivGlobals::sharedGlobals();
        globals.beginTransaction();
        clip->SetIMGXML(scene, true, false);
        // The track is looked up from the clip itself, since the selection or playhead may have
        // moved on while the editor was open.
        const auto& timeline = globals.timeline();
        globals.postUpdateTimeline(sender(), Shell::KivUpdateTypeAppearance,
                                   timeline ? timeline->GetTrackForClip(clip.get()) : nullptr, clip,
                                   globals.currentTime());
        globals.commitTransaction();
        globals.trackWithPage("Composition", "editTextFinished");
        updatePanAndZoom();
      }
    }
  }
  if (textEditView_) {
    // The end of editing this brings comes back here and finds the editor closed.
    if (resign) textEditView_->resignFirstResponder();
    textEditView_->removeFromSuperview();
  }
  clearButton_.reset();
  textEditView_.reset();
  updateControls();
}

void CompositionController::textViewDidChange(UI::UITextView& textView) {
  if (clearButton_) clearButton_->setHidden(textView.text().empty());
}

void CompositionController::textViewDidEndEditing(UI::UITextView&) { dismissTextEditing(true); }

void CompositionController::clearText() {
  if (!textEditView_) return;
  textEditView_->setText("");
  // Called directly so that the clear button hides along with the text it removed.
  textViewDidChange(*textEditView_);
}

// --- Gestures on a previewed album asset.

void CompositionController::playerSwipeGesture(UI::UIGestureRecognizer& gesture) {
  auto* swipe = dynamic_cast<UI::UISwipeGestureRecognizer*>(&gesture);
  if (!swipe || gesture.state() != UIGestureRecognizerState::Ended) return;
  if (playerController_->playerMode() != PlayerModeAsset) return;
  const auto asset = playerController_->playerAsset();
  // A photo has neither frames to step through nor marks to set.
  if (!asset || asset->GetAssetType() == LibraryModel::atPhoto) return;
  const bool two = swipe->numberOfTouchesRequired() == 2;
  const bool timed = asset->GetAssetType() == LibraryModel::atVideo || asset->GetAssetType() == LibraryModel::atAudio;
  const int64_t now = playerController_->getCurrentTime();
  switch (swipe->direction()) {
    case UI::UISwipeGestureRecognizerDirectionLeft:
      // At the end there is nothing to step to, so neither the player nor the indicator reacts;
      // the opposite direction has the same guard at zero.
      if (now >= playerController_->getDuration().value) return;
      if (playerController_->playerState() == PlayerStatePlaying) playerController_->pause();
      playerController_->stepFrames(two ? 10 : 1);
      actionIndicator_->animateWithType(two ? ActionIndicatorTenFramesForward : ActionIndicatorOneFrameForward);
      break;
    case UI::UISwipeGestureRecognizerDirectionRight:
      if (now <= 0) return;
      if (playerController_->playerState() == PlayerStatePlaying) playerController_->pause();
      playerController_->stepFrames(two ? -10 : -1);
      actionIndicator_->animateWithType(two ? ActionIndicatorTenFramesBack : ActionIndicatorOneFrameBack);
      break;
    case UI::UISwipeGestureRecognizerDirectionDown:
      if (!timed) return;
      // Downwards, one finger sets the mark in and two set the mark out. Upwards sets the mark out
      // with either number of fingers.
      if (two)
        pressedMarkOut();
      else
        pressedMarkIn();
      break;
    case UI::UISwipeGestureRecognizerDirectionUp:
      if (timed) pressedMarkOut();
      break;
    default:
      break;
  }
}

// A hold on a previewed asset creates a clip from the marked range and hands each following event
// to the globals, which carry out the drag. isDragging_ is set even if no clip could be made; the
// events then go nowhere until the gesture ends and the state is reset.
void CompositionController::playerHoldGesture(UI::UIGestureRecognizer& gesture) {
  auto& globals = KivGlobals::sharedGlobals();
  const auto asset = playerController_->playerMode() == PlayerModeAsset ? playerController_->playerAsset() : nullptr;
  if (Began(gesture) && !isFullscreen_ && asset) {
    dismissTextEditing(true);
    isDragging_ = true;
    if (auto editor = CurrentEditor(); editor && globals.isPrecisionEditor) editor->hidePrecisionTrimmer();
    const auto& timeline = globals.timeline();
    const auto track = timeline ? timeline->GetTrack(0) : nullptr;
    // Prevents a second clip while one is still held here or another drag is under way elsewhere.
    if (!dragClip_ && !globals.isDragging && track) {
      globals.prepareToDrag();
      dragClip_ = track->CreateClip(asset);
      if (dragClip_) {
        // The clip takes only the marked range: marks at 2 and 5 seconds give a start of 2 and a
        // duration of 3.
        const Time in = trimmer_->markInTime();
        dragClip_->SetMediaStartAndDuration(in, trimmer_->markOutTime() - in);
        globals.replaceDefaultTextForClip(dragClip_);
        globals.dragSource = 0;
      }
    }
  }
  // Runs before the cleanup below, so the final event, which ends the drag, still reaches the
  // globals with its clip.
  if (isDragging_ && dragClip_) globals.dragClipWithGesture(dragClip_, gesture, nullptr);
  if (Finished(gesture)) {
    dragClip_.reset();
    isDragging_ = false;
    holdGesture_->setEnabled(playerController_->playerMode() == PlayerModeAsset);
  }
}

void CompositionController::setAlbumArtwork() {
  const auto asset = playerController_->playerAsset();
  bool shown = false;
  if (asset) {
    const std::string title = asset->GetTitle();
    const std::string url = asset->GetURL();
    const UI::Size size = songArtwork_->bounds().size;
    for (const auto& item : Music::MusicLibrary::Shared().Items()) {
      // The library title only has to contain the asset's title, but the file URL must be equal,
      // so songs with similar names are told apart by their files.
      if (item.title.find(title) == std::string::npos || PI_Paths_FileURLForPath(item.path) != url) continue;
      if (!item.hasArtwork) continue;
      Graphics::Image art = Music::MusicLibrary::Shared().Artwork(item, int(size.width), int(size.height));
      if (!art) continue;
      songArtwork_->setImage(art);
      // The loop goes on after a hit, so if several entries match, the last one with usable
      // artwork stays.
      shown = true;
    }
  }
  if (!shown) songArtwork_->setImage(Shell::KivImage::imageNamed("audioicon"));
}

}  // namespace Editor
