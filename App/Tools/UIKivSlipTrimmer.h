// The slip trimmer of the inspector's trim row: the whole source of one media item as a strip of
// thumbnails dragged under a fixed window as wide as the clip, so the clip keeps its place and
// length while the part of the source it plays changes. While dragged the preview shows the media
// alone at the window's start; at rest the control sends value-changed, then touch-up-inside.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "App/Shell/StyledWidgets.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/AV/Time.h"
#include "Host/UI/UIControl.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UIScrollView.h"

namespace Tools {

// The thumbnail strip of one media item: at most 100 thumbnails over the whole source, asked of
// the thumbnail service in one request, never a second while one is in flight.
class UIKivMediaView : public UI::UIView {
 public:
  static constexpr int kMaxIcons = 100;
  explicit UIKivMediaView(const UI::Rect& frame = UI::Rect());
  void setMedia(std::shared_ptr<TimelineModel::IMedia> media);
  std::shared_ptr<TimelineModel::IMedia> media() const { return media_; }
  void layoutSubviews() override;

  // Looked at by tests.
  double totalWidth() const { return totalWidth_; }
  double iconWidth() const { return iconWidth_; }
  int iconCount() const { return iconCount_; }
  double iconDistance() const { return iconDistance_; }
  const std::vector<AV::Time>& imageTimeArray() const { return imageTimeArray_; }
  const std::vector<std::shared_ptr<UI::UIImageView>>& imageViewArray() const { return imageViewArray_; }
  int32_t requestID() const { return requestID_; }

 private:
  void deliver(int32_t requestID, const AV::Time& time, const UI::UIImage& image);
  std::shared_ptr<TimelineModel::IMedia> media_;
  // What the strip was last built for: a layout pass that changes none of it keeps the strip.
  std::shared_ptr<TimelineModel::IMedia> builtMedia_;
  double builtHeight_ = -1;
  int32_t builtTimeScale_ = 0;
  int32_t builtTurns_ = 0;  // the user's quarter turns the strip shows
  double totalWidth_ = 0;
  double iconWidth_ = 0;
  int iconCount_ = 0;
  double iconDistance_ = 0;
  std::vector<AV::Time> imageTimeArray_;
  std::vector<std::shared_ptr<UI::UIImageView>> imageViewArray_;
  int32_t requestID_ = 0;
};

class UIKivSlipTrimmer : public UI::UIControl {
 public:
  static constexpr double kMaxMediaPixels = 2000;
  static constexpr double kMinPixelsPerTime = 0.00001;
  // Made with its subviews in place (they need the trimmer shared first).
  static std::shared_ptr<UIKivSlipTrimmer> make(const UI::Rect& frame = UI::Rect());
  explicit UIKivSlipTrimmer(const UI::Rect& frame = UI::Rect());
  ~UIKivSlipTrimmer() override;

  // Both set: a new layout. The inspector sets the clip first, then the media.
  void setClip(std::shared_ptr<TimelineModel::IClip> clip);
  void setMedia(std::shared_ptr<TimelineModel::IMedia> media);
  std::shared_ptr<TimelineModel::IClip> clip() const { return clip_; }
  std::shared_ptr<TimelineModel::IMedia> media() const { return media_; }

  // The media start the window shows now, cut down to the frame step.
  TimelineModel::Time getStartTimeFromControl() const;
  // Reads the model again at the next layout (the slip range follows the speed).
  void updateControlFromMedia();
  void updateLabelsFromMedia();
  void updateLabelsUsingStartTime(TimelineModel::Time start);
  void updateContentOffsetFromMedia();

  void layoutSubviews() override;

  // The scroll view's delegate calls, public so a test can drive a drag.
  void scrollViewWillBeginDragging();
  void scrollViewDidScroll();
  void scrollViewDidEndDragging(bool decelerate);
  void scrollViewDidEndDecelerating();

  // Looked at by tests.
  const std::shared_ptr<UI::UIImageView>& missingMediaView() const { return missingMediaView_; }
  const std::shared_ptr<UI::UIScrollView>& mediaScrollView() const { return mediaScrollView_; }
  const std::shared_ptr<UIKivMediaView>& mediaView() const { return mediaView_; }
  const std::shared_ptr<UI::UIImageView>& clipFrameView() const { return clipFrameView_; }
  const std::shared_ptr<Shell::UIKivPopLabel>& beforeDurationLabel() const { return beforeDurationLabel_; }
  const std::shared_ptr<Shell::UIKivPopLabel>& duringDurationLabel() const { return duringDurationLabel_; }
  const std::shared_ptr<Shell::UIKivPopLabel>& afterDurationLabel() const { return afterDurationLabel_; }
  TimelineModel::Time inputDuration() const { return inputDuration_; }
  double pixelsPerTime() const { return pixelsPerTime_; }
  double inputPixels() const { return inputPixels_; }
  double mediaPixels() const { return mediaPixels_; }
  bool isDragging() const { return isDragging_; }

 private:
  class Relay;
  void sharedInit();
  void addParts();
  void finishDrag();
  std::shared_ptr<UI::UIImageView> missingMediaView_;
  std::shared_ptr<UI::UIScrollView> mediaScrollView_;
  std::shared_ptr<UIKivMediaView> mediaView_;
  std::shared_ptr<UI::UIImageView> clipFrameView_;
  std::shared_ptr<Shell::UIKivPopLabel> beforeDurationLabel_, duringDurationLabel_, afterDurationLabel_;
  std::shared_ptr<Relay> relay_;
  TimelineModel::Time inputDuration_;
  double pixelsPerTime_ = kMinPixelsPerTime;
  double inputPixels_ = 0;
  double mediaPixels_ = 0;
  bool isDragging_ = false;
  std::shared_ptr<TimelineModel::IClip> clip_;
  std::shared_ptr<TimelineModel::IMedia> media_;
};

}  // namespace Tools
