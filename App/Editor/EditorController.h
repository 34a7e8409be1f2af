// The screen of an open project. It owns the story area, the composition area (preview and tool
// bars) and the media album and places them; it carries out the edit flows that several screens
// start (insert at the playhead, undo and redo, delete, remove an effect, split a track, the
// inspector, the album panel, export, back to the project list) and hosts the overlays.
#pragma once

#include <memory>

#include "App/Editor/CompositionController.h"
#include "App/Editor/EditorOverlays.h"
#include "App/Editor/IAlbumController.h"
#include "App/Editor/IEditorController.h"
#include "App/Editor/IStorylineController.h"
#include "Components/ObjectModels/RenderPipeline/OutputSettings.h"
#include "Host/Dispatch/Timer.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIAlertView.h"

namespace Editor {

// The voice-over overlay's scene.
inline constexpr const char* kVoiceOverStoryboard = "VoiceOver";
inline constexpr const char* kVoiceOverScene = "voiceover";

class EditorController : public IEditorController, public UI::UIAlertViewDelegate {
 public:
  EditorController();
  ~EditorController() override;

  // --- Life cycle and layout.
  void loadView() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void didRotateFromInterfaceOrientation(UI::UIInterfaceOrientation fromOrientation) override;
  bool canBecomeFirstResponder() const override { return true; }

  // --- The shell's calls.
  void prepareToDisappear() override;
  void prepareToRemove() override;
  void verifyProject() override;
  // The missing-media check: true when nothing is missing, else the alert is up.
  bool checkProject();
  void switchToTimelinePlayer() override;
  void updateAlbumData() override;
  bool isFullscreen() const override;
  void updateControls() override;

  // --- Edits and flows.
  void insertAssetAtPlayhead(const std::shared_ptr<LibraryModel::IAsset>& asset) override;
  void performUndo() override;
  void performRedo() override;
  void deleteSelectedClip() override;
  void removeEffectFromSelectedClip() override;
  void splitTrack(const std::shared_ptr<TimelineModel::ITrack>& track) override;
  void showAttributesForSelectedClip(UI::Point point) override;
  void openAlbum() override;
  void closeAlbum(bool onlySmallPortrait) override;
  void exportProjectFromRect(UI::Rect rect, const std::shared_ptr<UI::UIView>& view) override;
  void backToProjects() override;
  std::string getTimelineName() const override;
  void dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture) override;
  void startPlayback() override;
  void pausePlayback() override;
  void switchToSourcePlayer() override;
  void switchToTrimPlayer(const std::shared_ptr<TimelineModel::IMedia>& media, double clipSpeed,
                          TimelineModel::Time seekTo) override;
  void seekDuringTrim(TimelineModel::Time time) override;
  void dismissTextEditing(bool commit) override;
  void enableFrame(bool enable) override;
  void makeStoryboardClipVisible(int index) override;
  void storySearchlightUpdate() override;
  std::vector<std::shared_ptr<UI::UIView>> selectedTileViews() override;

  // --- Overlays.
  void showPrecisionTrimmerForCurrentLocation() override;
  void hidePrecisionTrimmer() override;
  void selectPrecisionTrimmerClip(bool outSide) override;
  void showAudioMixer() override;
  void hideAudioMixer() override;
  void setVoiceoverAnchors() override;
  void setVoiceoverFreeze(bool freeze) override;
  void setVoiceoverStartTime(TimelineModel::Time start, TimelineModel::Time stop) override;
  void doVoiceover() override;
  void finishVoiceover() override;
  void doRender() override;
  void exportImportCancelled() override;
  void exportImportCompleteWithError(const Shell::ExportErrorRef& error,
                                     const std::optional<std::vector<std::string>>& importedItems) override;
  void ratingTimer();
  // The record a render from the needs-render button writes with.
  static RenderModel::OutputSettings renderOutputSettings();
  // Coming back to the foreground finishes an export's or render's end that came meanwhile.
  void didBecomeActive();

  // The editor's alerts have one button; nothing to do.
  void clickedButtonAtIndex(UI::UIAlertView& alert, int index) override {}

  // --- Children and frames.
  std::shared_ptr<ICompositionController> compositionController() const override { return compositionController_; }
  std::shared_ptr<IAlbumController> albumController() const override { return albumController_; }
  std::shared_ptr<IStorylineController> storylineController() const override { return storylineController_; }
  const std::shared_ptr<CompositionController>& composition() const { return compositionController_; }
  UI::Rect albumFrame() const override { return albumFrame_; }
  UI::Rect storyFrame() const override { return storyFrame_; }
  UI::Rect compFrame() const override { return compFrame_; }
  const std::shared_ptr<IAudioMixController>& audioMixer() const { return audioMixer_; }
  const std::shared_ptr<IPrecisionTrimController>& precisionTrimController() const { return precisionTrimController_; }
  const std::shared_ptr<IVoiceOverController>& voiceoverController() const { return voiceoverController_; }
  const std::shared_ptr<UI::UIViewController>& processViewController() const { return processViewController_; }
  const std::shared_ptr<TimelineModel::IClip>& voiceoverFiller() const { return voiceoverFiller_; }
  const std::shared_ptr<Dispatch::Timer>& ratingTimerForTesting() const { return ratingTimer_; }
  // The sender this editor gives the globals object.
  const void* sender() const { return static_cast<const EditorController*>(this); }

 private:
  std::shared_ptr<EditorController> self();
  void undoOrRedo(bool redo);
  // The alert for an insert at the playhead that the story area refused, saying why.
  void tellWhyTheInsertWasRefused(const TimelineModel::IClip& clip);
  void setAlbumClosed(bool closed);
  void showHelpNextTurn();
  bool removeVoiceoverFiller();
  void endExportImport();
  void finishExportImportEnd();

  std::shared_ptr<UI::UIView> editorView_;
  std::shared_ptr<IPrecisionTrimController> precisionTrimController_;
  std::shared_ptr<IVoiceOverController> voiceoverController_;
  std::shared_ptr<UI::UIViewController> processViewController_;
  std::shared_ptr<Dispatch::Timer> ratingTimer_;
  std::shared_ptr<IAudioMixController> audioMixer_;
  bool mixerClosing_ = false;
  std::shared_ptr<TimelineModel::IClip> voiceoverFiller_;
  bool endPending_ = false;
  Foundation::ScopedObserver activeObserver_;
  std::shared_ptr<CompositionController> compositionController_;
  std::shared_ptr<IAlbumController> albumController_;
  std::shared_ptr<IStorylineController> storylineController_;
  UI::Rect albumFrame_, storyFrame_, compFrame_;
};

}  // namespace Editor
