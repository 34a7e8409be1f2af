// The drag in progress as the drop handlers see it.
#include "App/Story/DragState.h"

#include "App/Editor/IEditorController.h"
#include "App/Shell/DragSource.h"
#include "App/Shell/KivGlobals.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"

namespace Story {

// Gives drop handlers access to drag state that lives in ClipView and the shared globals, and
// undoes a drag whose drop is refused; nothing is stored here.
std::shared_ptr<ClipView> FloatingTile() { return ClipView::dragView(); }

std::shared_ptr<TimelineModel::IClip> TravellingTransition() {
  return Shell::KivGlobals::sharedGlobals().getDragTransition();
}

void SetTravellingTransition(const std::shared_ptr<TimelineModel::IClip>& transition) {
  Shell::KivGlobals::sharedGlobals().setDragTransition(transition);
}

bool IsTransitionClip(const std::shared_ptr<TimelineModel::IClip>& clip) {
  return clip && clip->GetAssetType() == LibraryModel::atVTransition;
}

std::shared_ptr<UI::UIView> CurrentEditorView() {
  auto editor = Editor::CurrentEditor();
  // An editor whose view is not loaded counts as no editor.
  return editor && editor->isViewLoaded() ? editor->view() : nullptr;
}

// The clip must not be null. A montage without an asset gets the page event alone.
void TrackDropEvents(const std::shared_ptr<TimelineModel::IClip>& clip, const std::string& page) {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  const int type = clip->GetAssetType();
  globals.trackWithPage(page, Shell::KivGlobals::getStringForAssetType(type));
  if (type == LibraryModel::atMontage)
    if (const auto asset = clip->GetAsset()) globals.trackWithPage("Montage-Drop", asset->GetValueForKey("Library"));
}

void RefuseDrop(const std::shared_ptr<TimelineModel::IClip>& clip) {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  const auto& timeline = globals.timeline();
  // Lifted means the clip came from somewhere other than the album and now sits on no track.
  const bool lifted =
      clip && timeline && globals.dragSource != Shell::DragSourceAlbum && !timeline->GetTrackForClip(clip.get());
  if (!lifted) {
    globals.updateTypeOnDrop = Shell::KivUpdateTypeNone;
    return;
  }
  // The rollback comes first because it puts the clip back. That is why its track is looked up
  // again below, with the first primary video track as the fallback.
  globals.abortTransaction();
  globals.commitOnDrop = false;
  const auto track = timeline->GetTrackForClip(clip.get());
  globals.postUpdateTimeline(nullptr, Shell::KivUpdateTypeRebuild,
                             track ? track : timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0), clip,
                             globals.currentTime());
}

}  // namespace Story
