// What the other screens ask of the editor screen. They reach it through the globals object
// (`CurrentEditor`), never through a reference of their own, so a test can put a double there.
#pragma once

#include <memory>
#include <string>

#include "App/Editor/EditorOverlays.h"
#include "App/Shell/EditorScreen.h"
#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/UI/Geometry.h"

namespace UI {
class UIGestureRecognizer;
class UIView;
}  // namespace UI

namespace Editor {

class ICompositionController;
class IStorylineController;
class IAlbumController;

class IEditorController : public Shell::EditorScreen, public AudioMixerDelegate, public ExportImportDelegate {
 public:
  // --- Edits that several screens start.
  // One undo unit: the asset's new clip goes in at the playhead; nothing for an empty pointer
  // beyond ending text editing and closing the precision trimmer.
  virtual void insertAssetAtPlayhead(const std::shared_ptr<LibraryModel::IAsset>& asset) = 0;
  virtual void performUndo() = 0;
  virtual void performRedo() = 0;
  // Animated for 0.3 s, then removed in one undo unit.
  virtual void deleteSelectedClip() = 0;
  virtual void removeEffectFromSelectedClip() = 0;
  virtual void splitTrack(const std::shared_ptr<TimelineModel::ITrack>& track) = 0;
  // The clip inspector, anchored at a point of the editor's view.
  virtual void showAttributesForSelectedClip(UI::Point point) = 0;
  // --- The album panel (small screens).
  virtual void openAlbum() = 0;
  // With onlySmallPortrait, only on a phone in portrait.
  virtual void closeAlbum(bool onlySmallPortrait) = 0;
  // --- Leaving and exporting (both refused while a playback composition is built).
  virtual void exportProjectFromRect(UI::Rect rect, const std::shared_ptr<UI::UIView>& view) = 0;
  virtual void backToProjects() = 0;
  virtual std::string getTimelineName() const = 0;
  // One step of a drag: to the story area, then to the composition area.
  virtual void dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture) = 0;
  // --- Forwarded to the composition area.
  virtual void startPlayback() = 0;
  virtual void pausePlayback() = 0;
  virtual void switchToSourcePlayer() = 0;
  virtual void switchToTrimPlayer(const std::shared_ptr<TimelineModel::IMedia>& media, double clipSpeed,
                                  TimelineModel::Time seekTo) = 0;
  virtual void seekDuringTrim(TimelineModel::Time time) = 0;
  virtual void dismissTextEditing(bool commit) = 0;
  // --- Forwarded to the story area.
  virtual void enableFrame(bool enable) = 0;
  virtual void makeStoryboardClipVisible(int index) = 0;
  // --- Overlays and flows.
  virtual void showPrecisionTrimmerForCurrentLocation() = 0;
  virtual void hidePrecisionTrimmer() = 0;
  // YES: the out side of the cut; NO: the in side.
  virtual void selectPrecisionTrimmerClip(bool outSide) = 0;
  virtual void showAudioMixer() = 0;
  virtual void setVoiceoverAnchors() = 0;
  virtual void setVoiceoverFreeze(bool freeze) = 0;
  virtual void setVoiceoverStartTime(TimelineModel::Time start, TimelineModel::Time stop) = 0;
  virtual void doVoiceover() = 0;
  virtual void finishVoiceover() = 0;
  virtual void doRender() = 0;
  // --- Children and the frames of the last layout, in the editor view.
  virtual std::shared_ptr<ICompositionController> compositionController() const = 0;
  virtual std::shared_ptr<IAlbumController> albumController() const = 0;
  virtual std::shared_ptr<IStorylineController> storylineController() const = 0;
  virtual UI::Rect albumFrame() const = 0;
  virtual UI::Rect storyFrame() const = 0;
  virtual UI::Rect compFrame() const = 0;
};

// The globals object's editor as the editor's interface; empty while no editor is open.
std::shared_ptr<IEditorController> CurrentEditor();

}  // namespace Editor
