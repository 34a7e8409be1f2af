// An editor for the screens' test programs that does nothing and shows nothing: fixtures derive
// from it and record only the calls their screen makes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Editor/IEditorController.h"

namespace AppTest {

// Answers the whole editor interface with empty bodies, null controllers, an empty name and
// default rectangles, so that a fixture overrides just what its screen calls. It holds no state
// and needs no order of calls.
class IdleEditor : public Editor::IEditorController {
 public:
  // The asset is not kept: an override has to store it if the case is to check which one was
  // inserted.
  void insertAssetAtPlayhead(const std::shared_ptr<LibraryModel::IAsset>&) override {}
  void performUndo() override {}
  void performRedo() override {}
  void deleteSelectedClip() override {}
  void removeEffectFromSelectedClip() override {}
  void splitTrack(const std::shared_ptr<TimelineModel::ITrack>&) override {}
  void showAttributesForSelectedClip(UI::Point) override {}
  void openAlbum() override {}
  void closeAlbum(bool) override {}
  // Ends at once and calls neither exportImportCancelled nor exportImportCompleteWithError, so a
  // case that needs an export to finish must bring that about itself.
  void exportProjectFromRect(UI::Rect, const std::shared_ptr<UI::UIView>&) override {}
  void backToProjects() override {}
  std::string getTimelineName() const override { return {}; }
  void dragClip(const std::shared_ptr<TimelineModel::IClip>&, UI::UIGestureRecognizer&) override {}
  // Starts no clock and reports nothing back; a screen that follows playback sees no change until
  // the fixture makes one.
  void startPlayback() override {}
  void pausePlayback() override {}
  void switchToSourcePlayer() override {}
  void switchToTrimPlayer(const std::shared_ptr<TimelineModel::IMedia>&, double, TimelineModel::Time) override {}
  void seekDuringTrim(TimelineModel::Time) override {}
  void dismissTextEditing(bool) override {}
  void enableFrame(bool) override {}
  void makeStoryboardClipVisible(int) override {}
  void showPrecisionTrimmerForCurrentLocation() override {}
  void hidePrecisionTrimmer() override {}
  void selectPrecisionTrimmerClip(bool) override {}
  void showAudioMixer() override {}
  void setVoiceoverAnchors() override {}
  void setVoiceoverFreeze(bool) override {}
  void setVoiceoverStartTime(TimelineModel::Time, TimelineModel::Time) override {}
  void doVoiceover() override {}
  void finishVoiceover() override {}
  void doRender() override {}
  // This getter and the two after it give null, so a fixture whose screen reaches through one of
  // these controllers must override it to supply a double.
  std::shared_ptr<Editor::ICompositionController> compositionController() const override { return nullptr; }
  std::shared_ptr<Editor::IAlbumController> albumController() const override { return nullptr; }
  std::shared_ptr<Editor::IStorylineController> storylineController() const override { return nullptr; }
  // The three frames are default rectangles; a case whose layout is measured from them needs its
  // own.
  UI::Rect albumFrame() const override { return UI::Rect(); }
  UI::Rect storyFrame() const override { return UI::Rect(); }
  UI::Rect compFrame() const override { return UI::Rect(); }
  void hideAudioMixer() override {}
  void exportImportCancelled() override {}
  void exportImportCompleteWithError(const Shell::ExportErrorRef&,
                                     const std::optional<std::vector<std::string>>&) override {}
};

}  // namespace AppTest
