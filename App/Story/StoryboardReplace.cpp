// A clip let go over a storyboard tile of its kind (or an album asset over the preview): what the
// two become, chosen from their asset types, and the menu's actions on the project and on the
// scenes of titles, montages and presets.
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "App/Editor/EditorFactories.h"
#include "App/Editor/EditorOverlays.h"
#include "App/Editor/IAlbumController.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/DragSource.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Story/StoryboardController.h"
#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGObject.h"
#include "Components/REZEngine/REZAdapter/IIMGTextLayer.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Log/PI_Log.h"

namespace Story {
namespace {

using Shell::KivGlobals;
using TimelineModel::Time;
using ClipPtr = StoryboardController::ClipPtr;
using MediaPtr = std::shared_ptr<TimelineModel::IMedia>;

// Carries a drop on a tile from decision to committed edit. replaceClip remembers the dragged clip
// and the tile's index, then replaces a transition at once, opens the drop-zone chooser or shows a
// menu built from the decision table. A menu action comes back through performAction and runs
// between beginAction, which joins the drag's open undo unit, and endAction, which commits it.
// Closing without a choice takes that unit back, and performedReplace_ tells the two cases apart.
// Scene edits go through one shared instance, so a scene must be read, changed and stored before
// the next is loaded.
bool IsVideoOrPhoto(int type) { return type == LibraryModel::atVideo || type == LibraryModel::atPhoto; }

void ReloadAlbum() {
  auto editor = Editor::CurrentEditor();
  if (auto album = editor ? editor->albumController() : nullptr) album->updateData();
}

std::shared_ptr<TimelineModel::ITrack> PrimaryTrack() {
  const auto& timeline = KivGlobals::sharedGlobals().timeline();
  return timeline ? timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0) : nullptr;
}

// A scene clip's inputs: its placeholder media after the scene itself, in order.
std::vector<MediaPtr> Inputs(const ClipPtr& clip) {
  // Positions in the result are not media indices: with a scene, an input, a fixed medium and
  // another input, the result holds media 1 and 3.
  std::vector<MediaPtr> inputs;
  for (int32_t i = 1; i < clip->GetMediaCount(); ++i)
    if (auto media = clip->GetMedia(i); media && media->IsPlaceholder()) inputs.push_back(media);
  return inputs;
}

// The first placeholder medium from media 0 on, optionally only a filled one.
MediaPtr FirstPlaceholder(const ClipPtr& clip, bool filled) {
  for (int32_t i = 0; i < clip->GetMediaCount(); ++i)
    if (auto media = clip->GetMedia(i); media && media->IsPlaceholder() && (!filled || media->IsNotDropZone()))
      return media;
  return nullptr;
}

// A scene clip's first medium takes the tile's fit mode.
void TakeFitMode(const ClipPtr& scene, const ClipPtr& from) {
  const auto target = scene->GetMedia(0);
  const auto source = from->GetMedia(0);
  if (target && source) target->SetFitMode(source->GetFitMode(), true);
}

// One edit of a scene through the shared title instance: load, look up, change, store, clear.
// Nothing is stored from a load that failed or a scene the adapter cannot write, so a clip
// never takes another clip's scene or an empty one.
class SceneSession {
 public:
  // Without a shared instance edit_ stays empty, load fails, and the other methods then do
  // nothing.
  SceneSession()
      : instance_(KivGlobals::sharedGlobals().getRMInstance()), edit_(instance_ ? instance_->GetSceneEdit() : nullptr) {}
  // The instance is shared, so it is emptied on every way out and the next user does not find this
  // scene in it.
  ~SceneSession() { clear(); }

  bool load(const ClipPtr& clip) {
    const std::string text = clip ? clip->GetIMGXML() : std::string();
    // A clip without scene text counts as a failed load, and the flag set here guards each later
    // read and write.
    loaded_ = edit_ && !text.empty() && edit_->CreateSceneFromString(text.c_str(), false);
    if (!loaded_ && edit_) PI_Log(AREA_UISTORYBOARD, LOG_WARNING, "scene of clip %d could not be read", clip ? clip->GetClipID() : -1);
    return loaded_;
  }
  bool hasTextLayer() const { return textLayer() != nullptr; }
  // No value means that the scene has no text layer; an empty string means a layer without text.
  // Callers rely on the difference, because an empty text is still carried over and clears the new
  // clip's sample text.
  std::optional<std::string> readText() const {
    const auto layer = textLayer();
    const char* text = layer ? layer->GetText() : nullptr;
    if (!layer) return std::nullopt;
    return std::string(text ? text : "");
  }
  void writeText(const std::string& text) const {
    if (const auto layer = textLayer()) layer->ReplaceText(text.c_str());
  }
  // -1 stands for no drop zone as well as no loaded scene, so callers need only one test.
  int32_t dropZone() const { return loaded_ ? edit_->GetObjectByName("Drop 1.Object") : -1; }
  void showDropZone() const {
    if (const int32_t id = dropZone(); id != -1) instance_->SetParmBool(id, "Visible", true);
  }
  bool dropZoneVisible() const {
    const int32_t id = dropZone();
    return id != -1 && instance_->GetParmBool(id, "Visible");
  }
  bool store(const ClipPtr& clip) const {
    // False leaves the clip's previous scene untouched, also when the adapter writes out nothing.
    if (!loaded_ || !clip) return false;
    const char* text = edit_->WriteSceneToString("");
    if (!text || !*text) {
      PI_Log(AREA_UISTORYBOARD, LOG_WARNING, "scene of clip %d could not be written; left as it was", clip->GetClipID());
      return false;
    }
    clip->SetIMGXML(text, true, false);
    return true;
  }
  void clear() {
    if (edit_) edit_->CreateNewScene();
    loaded_ = false;
  }

 private:
  std::shared_ptr<REZAdapter::IIMGTextLayer> textLayer() const {
    if (!loaded_) return nullptr;
    // Looks up the first text layer only; further layers of a scene are neither read nor changed.
    const int32_t id = edit_->GetObject("TextLayer", 0);
    const auto object = id == -1 ? nullptr : edit_->GetObjectByID(id);
    return object ? object->GetTextLayer() : nullptr;
  }

  std::shared_ptr<REZAdapter::IIMGInstance> instance_;
  std::shared_ptr<REZAdapter::IIMGSceneEdit> edit_;
  bool loaded_ = false;
};

// The text of old's first text layer carried into new's; new is stored only when both have one.
void CarryText(SceneSession& scene, const ClipPtr& oldClip, const ClipPtr& newClip) {
  // The text is held in a string of its own before the second load, since both clips pass through
  // the same instance and the old scene is gone by then.
  if (!scene.load(oldClip)) return;
  const auto text = scene.readText();
  if (!text || !scene.load(newClip) || !scene.hasTextLayer()) return;
  scene.writeText(*text);
  scene.store(newClip);
}

}  // namespace

namespace {

using Pair = std::pair<const char*, const char*>;

// The kind stays at its default, Menu, so a list that ends up empty is still recognised as a menu
// with nothing to offer.
StoryboardController::ReplaceChoice Menu(std::initializer_list<Pair> list) {
  StoryboardController::ReplaceChoice c;
  for (const auto& [title, action] : list) c.items.push_back({title, action});
  return c;
}

StoryboardController::ReplaceChoice Only(StoryboardController::ReplaceChoice::Kind kind) {
  StoryboardController::ReplaceChoice c;
  c.kind = kind;
  return c;
}

// The decision table of the drop, before the composites that would lose a medium are taken out.
StoryboardController::ReplaceChoice TableChoice(int oldType, bool oldScene, int newType, bool newScene, bool same) {
  using ReplaceChoice = StoryboardController::ReplaceChoice;
  using LibraryModel::atMontage, LibraryModel::atTitle, LibraryModel::atPreset, LibraryModel::atPhoto,
      LibraryModel::atVideo, LibraryModel::atVTransition;
  const bool oldVP = IsVideoOrPhoto(oldType), newVP = IsVideoOrPhoto(newType);
  const bool oldTitleOrPreset = oldType == atTitle || oldType == atPreset;
  const bool oldMontageOrPreset = oldType == atMontage || oldType == atPreset;
  // The rows are tested from top to bottom and the first match wins, so the narrow pairs have to
  // stay above the general scene rows further down.
  if (newType == atVTransition) return Only(ReplaceChoice::Transition);
  // A title takes a video or a photo here, a preset only a video. A 4 s title and a 6 s video get
  // all three entries; at equal lengths the two replace entries would do the same and become one.
  if (oldTitleOrPreset && (oldType == atTitle ? newVP : newType == atVideo)) {
    if (same) return Menu({{"Replace", "replace"}, {"Composite", "compositeKeepLength"}});
    return Menu({{"USENEWLENGTH", "replace"}, {"KEEPLENGTH", "replaceKeepLength"}, {"Composite", "compositeKeepLength"}});
  }
  // Titled as a replacement, but the photo goes into the preset's input. The entry therefore
  // disappears with the composites when the preset has no input.
  if (oldType == atPreset && newType == atPhoto) return Menu({{"Replace", "compositeKeepLength"}});
  if (oldVP && newType == atMontage) return Menu({{"Composite", "compositeKeepLength"}});
  if (oldType == atTitle && newType == atMontage) return Menu({{"Replace", "replaceTitleWithMontage"}});
  if (oldMontageOrPreset && newType == atMontage) return Menu({{"Replace", "replaceMontageWithMontage"}});
  if (oldMontageOrPreset && newType == atTitle) return Menu({{"Replace", "replaceMontageWithTitle"}});
  // A montage can have several inputs, so the user picks one in the chooser instead of a menu.
  if (oldType == atMontage && newVP) return Only(ReplaceChoice::Chooser);
  if (oldVP && newType == atTitle) return Menu({{"Composite", "compositeKeepLength"}});
  // General scene rows: pairs with a title, montage or preset that matched above do not get here.
  if ((oldScene && newVP) || (oldVP && newScene)) {
    if (same) return Menu({{"Replace", "replace"}, {"Composite", "composite"}});
    return Menu({{"USENEWLENGTH", "replace"}, {"Composite", "composite"}});
  }
  if (oldScene && newScene) return Menu({{"Replace", "replaceKeepLength"}});
  // What is left has no scene row. A 4 s video on a 6 s one offers both lengths and picture in
  // picture; two of 5 s offer a plain replace and picture in picture.
  const Pair last = newVP ? Pair{"PICTURE_IN_PICTURE", "compositePip"} : Pair{"Composite", "composite"};
  if (same) return Menu({{"Replace", "replace"}, last});
  return Menu({{"USENEWLENGTH", "replace"}, {"KEEPLENGTH", "replaceKeepLength"}, last});
}

}  // namespace

StoryboardController::ReplaceChoice StoryboardController::replaceChoiceFor(int oldType, bool oldScene, bool oldInput,
                                                                           int newType, bool newScene, bool newInput,
                                                                           bool same) {
  ReplaceChoice choice = TableChoice(oldType, oldScene, newType, newScene, same);
  // A dragged scene takes the tile's medium, else the tile's scene takes the dragged one.
  if (!(newScene ? newInput : oldInput))
    std::erase_if(choice.items, [](const ReplaceItem& item) {
      // Only these two actions move a medium into a single existing input; compositePip brings its
      // own template and stays. A title without an input dropped on a video loses its only entry,
      // which leaves the menu empty and makes replaceClip take the drop back.
      return item.action == "composite" || item.action == "compositeKeepLength";
    });
  return choice;
}

void StoryboardController::replaceClip(const ClipPtr& oldClip, const ClipPtr& newClip, UI::Rect rect,
                                       const std::shared_ptr<UI::UIView>& inView) {
  if (!oldClip || !newClip || !track_) return;
  auto& globals = KivGlobals::sharedGlobals();
  // This state outlives the call, because the menu or chooser answers later. The tile is kept as
  // an index and looked up again when the action runs.
  activeClip_ = newClip;
  replaceIndex_ = track_->GetClipIndex(oldClip.get());
  // Keeps the undo unit open past the end of the drag, so the chosen action and the lift off the
  // row become one undo step.
  globals.commitOnDrop = false;
  replaceDragSource_ = globals.dragSource;
  const ReplaceChoice choice =
      replaceChoiceFor(oldClip->GetAssetType(), oldClip->IsREZScene(), oldClip->GetPlaceholderCount() > 0,
                       newClip->GetAssetType(), newClip->IsREZScene(), newClip->GetPlaceholderCount() > 0,
                       oldClip->GetDuration().value == newClip->GetDuration().value);
  if (choice.kind == ReplaceChoice::Menu && choice.items.empty()) {
    // Nothing the two can become without losing a medium: the drop is taken back.
    PI_Log(AREA_UISTORYBOARD, LOG_INFO, "nothing to offer for this drop; it is taken back");
    closeReplaceWithoutChoice(replaceDragSource_);
    ReloadAlbum();
    return;
  }
  switch (choice.kind) {
    case ReplaceChoice::Transition:
      // At once: the bracket posts the drop and commits the unit.
      globals.commitOnDrop = true;
      track_->ReplaceClip(newClip, oldClip, true);
      globals.postUpdateTimeline(nullptr, Shell::KivUpdateTypeInsert, track_, newClip, getTimeForClip(newClip));
      break;
    case ReplaceChoice::Chooser:
      showDropZoneChooser(rect, inView);
      break;
    case ReplaceChoice::Menu: {
      std::vector<UI::UIMenuItem> items;
      for (const auto& item : choice.items) items.push_back({Foundation::LocalizedString(item.titleKey), item.action});
      showReplaceMenu(std::move(items), rect, inView);
      break;
    }
  }
  ReloadAlbum();
}

// The clip under the playhead plays the part of the tile, so a drop on the preview gets the same
// choices as one on the row.
void StoryboardController::handleReplaceAtCurrentTime(const ClipPtr& newClip, UI::Rect rect,
                                                      const std::shared_ptr<UI::UIView>& inView) {
  const auto old = KivGlobals::sharedGlobals().videoClipAtCurrentTime();
  // The globals object's clip may belong to a project closed before.
  if (!old || !track_ || track_->GetClipIndex(old.get()) < 0) return;
  replaceClip(old, newClip, rect, inView);
}

void StoryboardController::showDropZoneChooser(UI::Rect rect, const std::shared_ptr<UI::UIView>& inView) {
  const auto old = track_->GetClip(replaceIndex_);
  auto chooser = Editor::MakeDropZoneViewController();
  // With no chooser or no tile left, this counts as closed unfilled, so the undo unit is not left
  // open.
  if (!chooser || !old) return dropZoneChooserClosed(false);
  chooser->setClipAndMontageClip(activeClip_, old);
  std::weak_ptr<StoryboardController> weak = self();
  // The callback holds the chooser itself so that it can still be asked for its result on closing,
  // but the controller only weakly.
  Shell::KivStyle::presentPopoverWithViewController(
      chooser, rect, inView, 15, true, false, [weak, chooser](const std::shared_ptr<UI::UIViewController>&) {
        if (auto me = weak.lock()) me->dropZoneChooserClosed(chooser->dropzoneFilled());
      });
}

void StoryboardController::dropZoneChooserClosed(bool filled) {
  // A filled zone needs nothing here; only the unfilled case has a change to take back.
  if (!filled) closeReplaceWithoutChoice(replaceDragSource_);
}

void StoryboardController::showReplaceMenu(std::vector<UI::UIMenuItem> items, UI::Rect rect,
                                           const std::shared_ptr<UI::UIView>& inView) {
  // Has to be reset before the menu can hide, because didHideEditMenu reads it to tell a choice
  // from a dismissal.
  performedReplace_ = false;
  // The menu sends its actions to the first responder, which must be this controller for
  // performAction to be reached.
  becomeFirstResponder();
  std::weak_ptr<StoryboardController> weak = self();
  menuObserver_ = Foundation::NotificationCenter::Default().AddScopedObserver(
      UI::UIMenuControllerDidHideMenuNotification, nullptr, [weak](const Foundation::Notification&) {
        if (auto me = weak.lock()) me->didHideEditMenu();
      });
  auto& menu = UI::UIMenuController::sharedMenuController();
  menu.setMenuItems(std::move(items));
  menu.setTargetRect(rect, inView);
  menu.setArrowDirection(UI::UIMenuControllerArrowDirection::Default);
  menu.setMenuVisible(true, true);
  // A menu that cannot show (no window) is closed without a choice, so the unit does not stay open.
  if (!menu.isMenuVisible()) didHideEditMenu();
}

void StoryboardController::didHideEditMenu() {
  UI::UIMenuController::sharedMenuController().setMenuItems({});
  // This runs inside the observer's own notification, so the observer is moved into the block and
  // released a turn later, not while its handler is still running.
  auto observer = std::make_shared<Foundation::ScopedObserver>(std::move(menuObserver_));
  // The menu hides before it sends the chosen action: whether one ran is known a turn later.
  std::weak_ptr<StoryboardController> weak = self();
  Dispatch::MainQueue().Async([weak, observer] {
    observer->reset();
    auto me = weak.lock();
    if (me && !me->performedReplace_) {
      // Marks the drop as settled, so a second hide notification does not take the unit back
      // twice.
      me->performedReplace_ = true;
      me->closeReplaceWithoutChoice(me->replaceDragSource_);
    }
  });
}

// The names have to agree with those in the decision table and in performAction: the menu leaves
// out an item that is denied here.
bool StoryboardController::canPerformAction(const std::string& action, const void*) const {
  for (const char* name : {"replace", "replaceKeepLength", "composite", "compositeKeepLength", "compositePip",
                           "replaceTitleWithMontage", "replaceMontageWithMontage", "replaceMontageWithTitle"})
    if (action == name) return true;
  return false;
}

void StoryboardController::performAction(const std::string& action, const void*) {
  if (action == "replace") return replace();
  if (action == "replaceKeepLength") return replaceKeepLength();
  if (action == "composite") return composite();
  if (action == "compositeKeepLength") return compositeKeepLength();
  if (action == "compositePip") return compositePip();
  if (action == "replaceTitleWithMontage") return replaceTitleWithMontage();
  if (action == "replaceMontageWithMontage") return replaceMontageWithMontage();
  if (action == "replaceMontageWithTitle") return replaceMontageWithTitle();
}

// --- The menu's actions.

ClipPtr StoryboardController::beginAction(const std::string& unitName) {
  auto& globals = KivGlobals::sharedGlobals();
  // Set before anything can fail, so that the pending turn of didHideEditMenu leaves the unit to
  // this action.
  performedReplace_ = true;
  // A plain replace gives up first responder itself, at the end of doReplace.
  if (unitName != "Replace Clip") resignFirstResponder();
  // The drag's unit is still open: this change joins it.
  if (const auto& timeline = globals.timeline())
    timeline->BeginTransaction(unitName, globals.currentTime(), globals.selectedClip());
  // Looked up again because the row may have changed while the menu was open. The transaction has
  // already begun when this comes back empty, so a caller must still close it, through endAction
  // without a clip or abandonReplace.
  const auto old = track_ ? track_->GetClip(replaceIndex_) : nullptr;
  return old && activeClip_ ? old : nullptr;
}

void StoryboardController::endAction(const TrackPtr& track, const ClipPtr& clip, Time time) {
  auto& globals = KivGlobals::sharedGlobals();
  if (clip) {
    globals.postUpdateTimeline(nullptr, Shell::KivUpdateTypeInsert, track, clip, time);
    globals.setSelectedClip(clip, this, false);
  }
  // Runs without a clip too, which closes the unit when the tile was gone; with a clip it comes
  // last, after the update and the selection.
  globals.commitTransaction();
}

void StoryboardController::abandonReplace() { closeReplaceWithoutChoice(replaceDragSource_); }

void StoryboardController::doReplace(bool keepLength) {
  const auto old = beginAction("Replace Clip");
  const auto fresh = activeClip_;
  if (!old) {
    endAction(nullptr, nullptr, Time());
    resignFirstResponder();
    return;
  }
  const int oldType = old->GetAssetType();
  // A title dropped on a title or montage keeps what the user had put into the old clip. Medium
  // and text are taken over before the track swaps the clips; other pairs are swapped as they are.
  if (fresh->GetAssetType() == LibraryModel::atTitle &&
      (oldType == LibraryModel::atTitle || oldType == LibraryModel::atMontage)) {
    if (const auto input = FirstPlaceholder(fresh, false))
      if (const auto filled = FirstPlaceholder(old, true)) filled->CopyTo(input.get());
    SceneSession scene;
    std::optional<std::string> text;
    bool visible = false;
    // The test is for a text layer, so a layer with empty text passes as well.
    if (scene.load(old) && (text = scene.readText())) visible = scene.dropZoneVisible();
    if (scene.load(fresh)) {
      // Coming from a montage the drop zone is always shown; coming from a title it is shown only
      // if it was visible there.
      if (oldType == LibraryModel::atMontage || visible) scene.showDropZone();
      if (text && scene.hasTextLayer()) scene.writeText(*text);
      scene.store(fresh);
    }
    scene.clear();
  }
  // For a 6 s clip on a 4 s tile, replaceKeepLength leaves 4 s and replace gives 6 s.
  track_->ReplaceClip(fresh, old, keepLength);
  // The playhead stays where it is, unlike the composites, which move it with getTimeForClip.
  endAction(track_, fresh, KivGlobals::sharedGlobals().currentTime());
  resignFirstResponder();
  ReloadAlbum();
}

// Works in two directions. A dragged scene takes in the tile's medium and then replaces the tile;
// any other dragged clip gives its first medium to the tile's scene, and the tile stays in the
// track.
void StoryboardController::doComposite(bool keepLength) {
  auto& globals = KivGlobals::sharedGlobals();
  const auto old = beginAction("Composite");
  const auto fresh = activeClip_;
  if (!old) return endAction(nullptr, nullptr, Time());
  if (fresh->IsREZScene()) {
    // The dragged scene takes the tile's medium into its drop zone (a preset too).
    TakeFitMode(fresh, old);
    if (const auto input = fresh->GetFirstPlaceholderMedia())
      if (const auto medium = old->GetMedia(0)) medium->CopyTo(input.get());
    {
      // The inner block ends the session, and so empties the shared instance, before the track and
      // the observers of the update are touched.
      SceneSession scene;
      if (scene.load(fresh)) {
        scene.showDropZone();
        scene.store(fresh);
      }
    }
    track_->ReplaceClip(fresh, old, keepLength);
    endAction(PrimaryTrack(), fresh, getTimeForClip(fresh));
  } else {
    const auto input = old->GetFirstPlaceholderMedia();
    const auto medium = fresh->GetMedia(0);
    if (!input || !medium) {
      // Nothing to fill: the drop changed nothing, and a clip lifted off the row goes back.
      abandonReplace();
      ReloadAlbum();
      return;
    }
    medium->CopyTo(input.get());
    // Done after the copy, so the input ends up with the tile's length whatever the copied medium
    // brought along.
    input->SetDuration(old->GetDuration());
    // Kept beyond the session, because the player's own instance of the same scene is addressed
    // with this id below.
    int32_t zone = -1;
    {
      SceneSession scene;
      if (scene.load(old)) {
        zone = scene.dropZone();
        scene.showDropZone();
        scene.store(old);
      }
    }
    // If the player has this clip loaded, storing the scene in the clip is not enough: the zone is
    // also shown in the player's instance, and the player is told that its resources changed.
    if (const auto player = globals.getRMPlayer(); player && player->GetLoadedClip() == old) {
      if (const auto instance = player->GetREZInstance(true); instance && zone != -1)
        instance->SetParmBool(zone, "Visible", true);
      player->SetResourceValuesChanged();
    }
    // A 9 s video dropped into a 4 s scene makes the tile 9 s long, unless the length is to be
    // kept.
    if (!keepLength) track_->SetClipDuration(old, fresh->GetDuration());
    endAction(PrimaryTrack(), old, getTimeForClip(old));
  }
  ReloadAlbum();
}

void StoryboardController::compositePip() {
  auto& globals = KivGlobals::sharedGlobals();
  const auto asset = globals.library().GetAssetForTitle("PiP");
  const auto pip = asset && track_ ? track_->CreateClip(asset) : nullptr;
  const auto old = beginAction("CompositePip");
  const auto inputs = pip ? Inputs(pip) : std::vector<MediaPtr>{};
  // Both media need an input of their own, so a template with fewer than two is refused before
  // anything is copied.
  if (!old || inputs.size() < 2) {
    // No usable template: nothing changes and the drag's unit does not stay open.
    PI_Log(AREA_UISTORYBOARD, LOG_WARNING, "picture in picture needs a \"PiP\" template with two inputs");
    abandonReplace();
    return;
  }
  TakeFitMode(pip, old);
  // The order is fixed: the tile's medium goes into the first input and the dragged one into the
  // second, which then takes the first one's fit mode.
  if (const auto medium = old->GetMedia(0)) medium->CopyTo(inputs[0].get());
  if (const auto medium = activeClip_->GetMedia(0)) medium->CopyTo(inputs[1].get());
  inputs[1]->SetFitMode(inputs[0]->GetFitMode(), true);
  track_->ReplaceClip(pip, old, true);
  endAction(track_, pip, pip->GetStartTime());
  ReloadAlbum();
}

// `carry` runs while the old clip is still in the track and the new one is not, so it may read the
// first and fill the second. Opening and closing the undo unit is done here, and a callback must
// do neither.
void StoryboardController::replaceCarrying(const std::function<void(const ClipPtr&, const ClipPtr&)>& carry) {
  const auto old = beginAction("Replace");
  const auto fresh = activeClip_;
  if (!old) return endAction(nullptr, nullptr, Time());
  TakeFitMode(fresh, old);
  carry(old, fresh);
  // The new clip keeps the tile's length for all replacements that come through here.
  track_->ReplaceClip(fresh, old, true);
  endAction(PrimaryTrack(), fresh, getTimeForClip(fresh));
}

void StoryboardController::replaceTitleWithMontage() {
  replaceCarrying([](const ClipPtr& old, const ClipPtr& fresh) {
    // Looks for the first filled input, so an empty one in front of it does not matter; any
    // further filled inputs are not carried.
    if (const auto filled = old->GetFirstFilledPlaceholderMedia())
      if (const auto input = fresh->GetFirstPlaceholderMedia()) filled->CopyTo(input.get());
    SceneSession scene;
    CarryText(scene, old, fresh);
  });
}

void StoryboardController::replaceMontageWithMontage() {
  replaceCarrying([](const ClipPtr& old, const ClipPtr& fresh) {
    const auto from = Inputs(old), to = Inputs(fresh);
    // Pairs inputs by position up to the shorter list. From three to two the third medium is not
    // carried; from two to three the last input stays as the template has it.
    for (size_t k = 0; k < from.size() && k < to.size(); ++k) {
      from[k]->CopyTo(to[k].get());
      to[k]->Save();
    }
    SceneSession scene;
    CarryText(scene, old, fresh);
  });
}

void StoryboardController::replaceMontageWithTitle() {
  replaceCarrying([](const ClipPtr& old, const ClipPtr& fresh) {
    bool carried = false;
    // Only the very first input counts here: if it is empty, nothing is carried even when a later
    // one is filled.
    if (const auto first = old->GetFirstPlaceholderMedia(); first && first->IsNotDropZone())
      if (const auto input = fresh->GetFirstPlaceholderMedia()) {
        first->CopyTo(input.get());
        input->Save();
        carried = true;
      }
    SceneSession scene;
    std::optional<std::string> text;
    if (scene.load(old)) text = scene.readText();
    if (scene.load(fresh)) {
      // The zone is shown only when a medium went into it, so a title without one does not show an
      // empty drop zone.
      if (carried) scene.showDropZone();
      if (text && scene.hasTextLayer()) scene.writeText(*text);
      // Stored with or without a text layer, because the drop zone may have changed as well;
      // CarryText stores only when there is text to carry.
      scene.store(fresh);
    }
  });
}

Time StoryboardController::getTimeForClip(const ClipPtr& clip) const {
  auto& globals = KivGlobals::sharedGlobals();
  const Time t = globals.currentTime();
  if (!clip) return t;
  const Time start = clip->GetStartTime();
  if (clip->IsREZScene()) {
    const auto asset = clip->GetAsset();
    double f = asset ? std::atof(asset->GetValueForKey("IconPercent").c_str()) : 0;
    // A missing or unreadable value is read as 0 and becomes the middle. A scene starting at 10 s
    // with a first medium of 4 s then gives 12 s; a value of 0.25 would give 11 s.
    if (f == 0) f = 0.5;
    const auto medium = clip->GetMedia(0);
    const Time length = medium ? medium->GetDuration() : clip->GetDuration();
    return start + Time::FractionOf(length, TimelineModel::Timecode(globals.timeCode()), f);
  }
  // Both ends count as on the clip: for one from 10 to 14 s a playhead at 14 s stays, while one at
  // 15 s goes to 10 s.
  if (t < start || t > start + clip->GetDuration()) return start;
  return t;
}

}  // namespace Story
