// The story area of the editor: the storyboard above the multi-track timeline, the backgrounds of
// their bands, the searchlight that joins the selected tile to its span on the timeline, and the
// playhead line. It lays the two out by device, orientation and collapse mode, routes drags to
// both, inserts a new clip at the playhead, and forwards the editor's requests.
#pragma once

#include <memory>

#include "App/Editor/IStorylineController.h"
#include "App/Shell/KivObserver.h"
#include "App/Story/StoryboardController.h"
#include "App/Story/StorylineSearchlightView.h"
#include "App/Story/TimelineController.h"
#include "App/Story/TrackBgdView.h"
#include "Host/UI/UIImageView.h"

namespace Story {

// Four rounded corner brackets around its bounds; the story area keeps it at a zero frame.
class StoryboardSegmentProgressView : public UI::UIView {
 public:
  explicit StoryboardSegmentProgressView(const UI::Rect& frame = UI::Rect()) : UI::UIView(frame) {}
  void drawRect(Graphics::Context& context, const UI::Rect& rect) override;
};

class StorylineController : public Editor::IStorylineController, public Shell::KivObserverProtocol {
 public:
  StorylineController();
  ~StorylineController() override;

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  void observeUpdateTimeline(const void* sender) override;
  void observeSelectedClip(const void* sender) override;

  // --- What the editor asks.
  bool insertClipAtPlayhead(const std::shared_ptr<TimelineModel::IClip>& clip) override;
  void animateClipDelete(const std::shared_ptr<TimelineModel::IClip>& clip) override;
  void searchlightUpdate() override;
  void stopScrubbing() override;
  void dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture) override;
  void enableFrame(bool enable) override { highlightFrameEnabled_ = enable; }
  void makeStoryboardClipVisible(int index) override;
  int collapseMode() const override { return collapseMode_; }
  void setCollapseMode(int mode) override;
  void handleReplaceAtCurrentTime(const std::shared_ptr<TimelineModel::IClip>& clip, UI::Rect rect,
                                  const std::shared_ptr<UI::UIView>& view) override;
  UI::Rect getClipRect(int index) const override;
  UI::Rect getTrackRect(int track) const override;
  void enablePrecisionTrimmer(bool enable) override;
  void setVoiceoverFreeze(bool freeze) override;
  void setVoiceoverStartTime(TimelineModel::Time start, TimelineModel::Time stop) override;
  UI::Rect storyFrame() const override { return storyFrame_; }
  UI::Rect timelineFrame() const override { return timelineFrame_; }
  std::vector<std::shared_ptr<UI::UIView>> selectedTileViews() override;

  void resetPlayhead();
  void setPlayhead(double x);
  // A tap on the story area away from every tile (the children's empty-area taps too).
  void handleSingleTap(UI::UIGestureRecognizer& gesture);
  void handleDoubleTap(UI::UIGestureRecognizer& gesture);

  // --- Parts, for the children and tests.
  const std::shared_ptr<StoryboardController>& storyboardController() const { return storyboardController_; }
  const std::shared_ptr<TimelineController>& getTimelineController() const { return timelineController_; }
  const std::shared_ptr<TrackBgdView>& storyboardBackground() const { return storyboardBackground_; }
  const std::shared_ptr<TrackBgdView>& timelineVideoBackground() const { return timelineVideoBackground_; }
  const std::shared_ptr<TrackBgdView>& timelineAudioBackground() const { return timelineAudioBackground_; }
  const std::shared_ptr<StorylineSearchlightView>& searchlight() const { return searchlight_; }
  const std::shared_ptr<UI::UIImageView>& playHead() const { return playHead_; }
  const std::shared_ptr<StoryboardSegmentProgressView>& playbackProgress() const { return playbackProgress_; }
  bool highlightFrameEnabled() const { return highlightFrameEnabled_; }
  // The story area's band heights: storyboard h, timeline top T, searchlight bottom d.
  struct Bands {
    double h, top, d;
  };
  static Bands bandsFor(bool phone, bool portrait, int collapseMode);

 private:
  std::shared_ptr<StorylineController> self();
  // The step of searchlightUpdate queued on the main queue.
  void placeSearchlight();

  int videoTrackCount_ = 0;
  int audioTrackCount_ = 0;
  std::shared_ptr<TrackBgdView> storyboardBackground_, timelineVideoBackground_, timelineAudioBackground_;
  std::shared_ptr<StorylineSearchlightView> searchlight_;
  std::shared_ptr<StoryboardController> storyboardController_;
  std::shared_ptr<TimelineController> timelineController_;
  std::shared_ptr<UI::UIImageView> playHead_;
  std::shared_ptr<StoryboardSegmentProgressView> playbackProgress_;
  std::shared_ptr<UI::UIGestureRecognizerDelegate> rootTapDelegate_;
  int collapseMode_ = 0;
  UI::Rect storyFrame_, timelineFrame_;
  bool highlightFrameEnabled_ = false;
};

}  // namespace Story
