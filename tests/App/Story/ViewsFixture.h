// The story area's views under test: a real project in the globals object, an editor that
// records what it is asked (installed the way the shell opens an editor, so the globals' drag
// bracket hands it every phase of a drag), and the recording thumbnail service, so tiles ask for
// nothing real.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Editor/IAlbumController.h"
#include "App/Editor/IEditorController.h"
#include "tests/App/Support/IdleEditor.h"
#include "App/Shell/KivAppDelegate.h"
#include "Host/UI/UIGestureRecognizer.h"
#include "tests/App/Story/RecordingService.h"
#include "tests/App/Story/StoryFixture.h"

namespace StoryTest {

using Log = std::vector<std::string>;

class RecordingAlbum : public Editor::IAlbumController {
 public:
  Log* log = nullptr;
  void updateData() override { log->push_back("updateData"); }
  void updateTabButtons() override {}
};

class RecordingEditor : public AppTest::IdleEditor {
 public:
  Log log;
  std::vector<UI::Point> inspectorPoints;
  // The last trim player asked for, and the seeks during trims.
  struct TrimPlayer {
    std::shared_ptr<TimelineModel::IMedia> media;
    double speed = 0;
    TimelineModel::Time seekTo;
  } trimPlayer;
  std::vector<TimelineModel::Time> trimSeeks;
  // The phases of the drags handed to the editor, and where it hands them on, as the editor hands
  // them to its story area (none: they stop here).
  std::vector<UI::UIGestureRecognizerState> dragStates;
  std::function<void(const std::shared_ptr<TimelineModel::IClip>&, UI::UIGestureRecognizer&)> dragsTo;
  std::shared_ptr<RecordingAlbum> album = std::make_shared<RecordingAlbum>();
  RecordingEditor() { album->log = &log; }

  void loadView() override;
  void insertAssetAtPlayhead(const std::shared_ptr<LibraryModel::IAsset>&) override { note("insertAssetAtPlayhead"); }
  void performUndo() override { note("performUndo"); }
  void performRedo() override { note("performRedo"); }
  void deleteSelectedClip() override { note("deleteSelectedClip"); }
  void removeEffectFromSelectedClip() override { note("removeEffectFromSelectedClip"); }
  void splitTrack(const std::shared_ptr<TimelineModel::ITrack>&) override { note("splitTrack"); }
  void showAttributesForSelectedClip(UI::Point point) override;
  void openAlbum() override { note("openAlbum"); }
  void closeAlbum(bool onlySmallPortrait) override { note(onlySmallPortrait ? "closeAlbum YES" : "closeAlbum NO"); }
  void exportProjectFromRect(UI::Rect, const std::shared_ptr<UI::UIView>&) override { note("export"); }
  void backToProjects() override { note("backToProjects"); }
  std::string getTimelineName() const override { return "Story"; }
  void dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture) override {
    note("dragClip");
    dragStates.push_back(gesture.state());
    if (dragsTo) dragsTo(clip, gesture);
  }
  void startPlayback() override { note("startPlayback"); }
  void pausePlayback() override { note("pausePlayback"); }
  void switchToSourcePlayer() override { note("switchToSourcePlayer"); }
  void switchToTrimPlayer(const std::shared_ptr<TimelineModel::IMedia>& media, double speed,
                          TimelineModel::Time seekTo) override {
    note("switchToTrimPlayer");
    trimPlayer = {media, speed, seekTo};
  }
  void seekDuringTrim(TimelineModel::Time time) override {
    note("seekDuringTrim");
    trimSeeks.push_back(time);
  }
  void dismissTextEditing(bool commit) override { note(commit ? "dismissTextEditing YES" : "dismissTextEditing NO"); }
  void enableFrame(bool) override { note("enableFrame"); }
  void makeStoryboardClipVisible(int index) override { note("makeStoryboardClipVisible " + std::to_string(index)); }
  void showPrecisionTrimmerForCurrentLocation() override;
  void hidePrecisionTrimmer() override;
  void selectPrecisionTrimmerClip(bool outSide) override {
    note(outSide ? "selectPrecisionTrimmerClip YES" : "selectPrecisionTrimmerClip NO");
  }
  void showAudioMixer() override { note("showAudioMixer"); }
  std::shared_ptr<Editor::IAlbumController> albumController() const override { return album; }
  void switchToTimelinePlayer() override { note("switchToTimelinePlayer"); }

  void note(const std::string& call) { log.push_back(call); }
  // The calls named `call`, counted.
  int count(const std::string& call) const;
};

class ViewsFixture : public StoryFixture {
 public:
  explicit ViewsFixture(double scale = 1, Foundation::UserInterfaceIdiom idiom = Foundation::UserInterfaceIdiom::Tablet);
  ~ViewsFixture() override;

  // The project page, then the recording editor opened over a new project.
  void openEditor(const std::string& project = "Views", TimelineModel::Timecode mode = TimelineModel::tc30);
  // A photo asset and a silent sound asset, made once per case.
  AssetPtr photo();
  AssetPtr sound(double seconds = 60);
  AssetPtr movie(bool withAudio);
  // A clip of the asset lasting `duration` ticks: appended on the primary track, or at `start`
  // on a track of another type (index `trackIndex`).
  ClipPtr place(const AssetPtr& asset, TimelineModel::TrackType type, int64_t start, int64_t duration,
                int32_t trackIndex = 0);

  std::shared_ptr<RecordingEditor> editor;

 private:
  std::shared_ptr<Shell::KivAppDelegate> delegate_;
  AssetPtr photo_, movieWithSound_, silentMovie_;
  std::vector<std::pair<double, AssetPtr>> sounds_;
};

}  // namespace StoryTest
