// A plain story area for the editor's own tests, so they do not depend on the real one.
#pragma once

#include <memory>

#include "App/Editor/IStorylineController.h"
#include "App/Shell/KivObserver.h"

namespace UI {
class UILabel;
}

namespace EditorTest {

// A row of clip names. An inserted clip is appended to its track (audio clips
// to the first audio track, the others to the primary video track), posted as an insert and
// selected.
class StoryDouble : public Editor::IStorylineController, public Shell::KivObserverProtocol {
 public:
  StoryDouble();
  ~StoryDouble() override;
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void observeUpdateTimeline(const void* sender) override { refresh(); }
  void observeSelectedClip(const void* sender) override { refresh(); }

  bool insertClipAtPlayhead(const std::shared_ptr<TimelineModel::IClip>& clip) override;
  void animateClipDelete(const std::shared_ptr<TimelineModel::IClip>& clip) override;
  void searchlightUpdate() override {}
  void stopScrubbing() override { ++stopScrubbingCount_; }
  void dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture) override {}
  void enableFrame(bool enable) override { frameEnabled_ = enable; }
  void makeStoryboardClipVisible(int index) override { visibleClipIndex_ = index; }
  int collapseMode() const override { return collapseMode_; }
  void setCollapseMode(int mode) override { collapseMode_ = mode; }
  void handleReplaceAtCurrentTime(const std::shared_ptr<TimelineModel::IClip>& clip, UI::Rect rect,
                                  const std::shared_ptr<UI::UIView>& view) override;
  UI::Rect getClipRect(int index) const override;
  UI::Rect getTrackRect(int track) const override;
  void enablePrecisionTrimmer(bool enable) override {}
  void setVoiceoverFreeze(bool freeze) override {}
  void setVoiceoverStartTime(TimelineModel::Time start, TimelineModel::Time stop) override {}
  UI::Rect storyFrame() const override;
  UI::Rect timelineFrame() const override;

  // Set by tests: inserts are refused as a story area with no place for them refuses them.
  bool refuseInserts = false;
  // Looked at by tests.
  int stopScrubbingCount() const { return stopScrubbingCount_; }
  int visibleClipIndex() const { return visibleClipIndex_; }
  const std::shared_ptr<TimelineModel::IClip>& replaceClip() const { return replaceClip_; }
  const std::shared_ptr<TimelineModel::IClip>& deletingClip() const { return deletingClip_; }

 private:
  void refresh();
  int collapseMode_ = 0;
  bool frameEnabled_ = false;
  int visibleClipIndex_ = -1;
  int stopScrubbingCount_ = 0;
  std::shared_ptr<TimelineModel::IClip> replaceClip_;
  std::shared_ptr<TimelineModel::IClip> deletingClip_;
  std::shared_ptr<UI::UILabel> label_;
};

}  // namespace EditorTest
